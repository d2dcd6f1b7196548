#pragma once
// The record of an adopted baby and the tables of adopted babies. Stand-in of
// the baby records: the tables, the dependent flag, the unborn offspring and
// the baby's figure record (created with the record);
// reading the adopted-babies folder arrives with the baby records.

#include <memory>

#include "Figure/LnzInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class FuzloInfo : public XSmartObject {
public:
    FuzloInfo();
    ~FuzloInfo() override;

    FuzloInfo(const FuzloInfo&) = delete;
    FuzloInfo& operator=(const FuzloInfo&) = delete;

    // Loads every saved baby of the adopted-babies folder into the tables;
    // reads the new-day flag of the shell settings. Loads nothing yet: the
    // tables keep what they hold.
    static void LoadAdoptedPets();
    // Saves every adopted baby that is not dependent. Nothing is loaded
    // yet, so nothing is saved.
    static void SaveAdoptedPets();
    // Finishes the babies imported from the older file format.
    static void FixUpVersionIIFuzlo(bool);

    bool GetIsDependent() const { return m_IsDependent; }
    // The unborn offspring this baby carries; null when none.
    FuzloInfo* GetUnbornOffspring() const { return m_UnbornOffspring; }

    // The baby's figure record; the saved baby file streams it at its place.
    LnzInfo& GetLnzInfo() { return *m_LnzInfo; }
    const LnzInfo& GetLnzInfo() const { return *m_LnzInfo; }

    bool m_IsDependent = false;
    FuzloInfo* m_UnbornOffspring = nullptr; // not owned here

    std::unique_ptr<LnzInfo> m_LnzInfo;

    static zqvector_safe<XTSmartPtr<FuzloInfo*>> s_AdoptedPetFuzloInfo;
    static zqvector_unsafe<LoadInfo> s_AdoptedPetLoadInfo;
};

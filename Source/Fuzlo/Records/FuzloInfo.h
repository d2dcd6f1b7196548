#pragma once
// The record of an adopted baby and the tables of adopted babies. Stand-in of
// the baby records: the tables, the dependent flag, the unborn offspring and
// the baby's figure record (created with the record);
// reading the adopted-babies folder arrives with the baby records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Figure/Clothing.h"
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
    // Saves every adopted baby that is not dependent. Stand-in: records
    // the file of each (s_StandInSaves) and writes nothing, so that no
    // unreadable ".baby" file lands in a player's folder before the saved
    // baby file exists.
    static void SaveAdoptedPets();
    // Saves one baby's file into the adopted-babies folder. Stand-in as
    // above: records "Adopted Cubbit\<name>.baby" and writes nothing; false,
    // with nothing recorded, for a name that cannot name a file.
    static bool SaveAnAdoptedPet(const LoadInfo& info, FuzloInfo& record, bool);
    // Deletes every adopted record (the tables own them) and empties both
    // tables, at the end of the run.
    static void DeallocateFuzloInfoArray();
    // Finishes the babies imported from the older file format.
    static void FixUpVersionIIFuzlo(bool);

    bool GetIsDependent() const { return m_IsDependent; }
    // The unborn offspring this baby carries; null when none.
    FuzloInfo* GetUnbornOffspring() const { return m_UnbornOffspring; }

    // The baby's figure record; the saved baby file streams it at its place.
    LnzInfo& GetLnzInfo() { return *m_LnzInfo; }
    const LnzInfo& GetLnzInfo() const { return *m_LnzInfo; }

    // The clothes the baby wears.
    Clothing& GetClothing() { return m_Clothing; }

    // The stat records the new-baby creation sets (numbered as the baby's
    // stats: 2 the one tiring and hunger lower, 8 the age).
    static constexpr int c_NumStatRecords = 16;
    int32_t GetStatValue(int stat) const { return m_StatValues[stat]; }
    void SetStatValue(int stat, int32_t value) { m_StatValues[stat] = value; }

    bool m_IsDependent = false;
    FuzloInfo* m_UnbornOffspring = nullptr; // not owned here
    // Accompanies the GUID: the low 32 bits of the high-resolution counter
    // when the baby was made.
    uint32_t m_UniqueNumber = 0;
    // Who adopted the baby, as the player last entered it.
    std::string m_AdoptionText;
    int32_t m_StatValues[c_NumStatRecords] = {};
    // Below this, tiring and hunger do not take stat record 2.
    int32_t m_Stat2LowerBound = 0;
    Clothing m_Clothing;

    std::unique_ptr<LnzInfo> m_LnzInfo;

    static zqvector_safe<XTSmartPtr<FuzloInfo*>> s_AdoptedPetFuzloInfo;
    static zqvector_unsafe<LoadInfo> s_AdoptedPetLoadInfo;
    // The files the stand-in saves would have written, in order.
    static std::vector<std::string> s_StandInSaves;
};

#pragma once
// The ancestry record of a baby or pet: its sex, the figure mixer's flag, its
// unique identifier and its breed. Stand-in of the baby records: it keeps only
// what mating and delivery read and write; the saved file's ancestry list
// arrives with the baby records.

#include <string>

#include "Foundation/XGUID.h"

class AncestryInfo {
public:
    // A record for a new character. The identifier stays the all-zero one
    // until the caller sets it.
    AncestryInfo(bool female, bool flag) : m_IsFemale(female), m_Flag(flag) {}

    bool IsFemale() const { return m_IsFemale; }
    bool GetFlag() const { return m_Flag; }

    const XGUID& GetUniqueID() const { return m_UniqueID; }
    void SetUniqueID(const XGUID& id) { m_UniqueID = id; }

    // The breed: the class name of the breed's catalogue record. Null is
    // taken as empty.
    const std::string& GetBreed() const { return m_Breed; }
    void SetBreed(const char* breed) { m_Breed = breed != nullptr ? breed : ""; }

private:
    bool m_IsFemale;
    bool m_Flag;
    XGUID m_UniqueID;
    std::string m_Breed;
};

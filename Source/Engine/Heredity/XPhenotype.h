#pragma once
// A phenotype: the looks of a figure as heredity sees them. 25 trait values
// (Traits.h numbers them), a list of ancestor figure descriptions that the
// ancestor traits index, and the seed the figure mixer draws with.
//
// Numeric traits carry a value of their own (size, eye and eyelid colour
// indexes, fur colours, factors, drifts); ancestor traits (1, 3 to 11, 21,
// 22) name the ancestor whose part the child takes and range over
// 0..max(0, n - 1) for n ancestors. A trait number outside 0..24 answers
// like trait 0. Traits start at their defaults (ancestor traits 0).
//
// Phenotypes share ancestor lists by reference count: assignment shares the
// source's list and releases the one held before. A phenotype is never
// streamed.

#include <cstdint>

#include "Figure/BodyPlan.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Heredity/Traits.h"

class Linez;
class XLibraryList;

class XPhenotype {
public:
    enum EVal : int32_t {
        eVal_Number = 0,
        eVal_Ancestor = 1,
    };

    // The ancestors' descriptions. Each lives at a stable address for the
    // list's life (the mixer's lookups point into the list); the list owns
    // them.
    class AncestorList : public XRefCountSmartObject {
    public:
        AncestorList() = default;
        AncestorList(const AncestorList&) = delete;
        AncestorList& operator=(const AncestorList&) = delete;
        ~AncestorList() override;

        int32_t GetSize() const { return m_Ancestors.GetSize(); }
        Linez& operator[](int32_t i) const { return *m_Ancestors[i]; }
        // Appends a new empty description; returns it.
        Linez& AppendEmpty();
        // Destroys the last description.
        void RemoveLast();
        // New entries empty, surplus entries destroyed.
        void Resize(int32_t n);

    private:
        zqvector<Linez*> m_Ancestors;
    };

    XPhenotype();
    XPhenotype(const XPhenotype& other);
    XPhenotype& operator=(const XPhenotype& other);
    ~XPhenotype() = default;

    uint32_t GetRandSeed() const { return m_RandSeed; }
    void SetRandSeed(uint32_t seed) { m_RandSeed = seed; }

    // ---- the trait table ----
    // Min, max and default from the table's fixed values; ancestor traits
    // report 0, -32768, 0 here.
    static void GetStaticInfo(ETrait trait, int32_t& min, int32_t& max, int32_t& def);
    static int32_t GetStaticMinVal(ETrait trait);
    static int32_t GetStaticMaxVal(ETrait trait);
    static int32_t GetStaticDefVal(ETrait trait);
    // Min, max and default with ancestor traits ranging over the ancestors.
    EVal GetInfo(ETrait trait, int32_t& min, int32_t& max, int32_t& def) const;
    int32_t GetMinVal(ETrait trait) const;
    int32_t GetMaxVal(ETrait trait) const;
    int32_t GetDefVal(ETrait trait) const;
    EVal GetMinMaxVal(ETrait trait, int32_t& min, int32_t& max) const;
    EVal GetValType(ETrait trait) const;

    // ---- values ----
    // The stored value.
    int32_t GetIndexVal(ETrait trait) const;
    // The value the mixer uses: colour table entries for traits 12 and 13,
    // palette ramps for the fur colours 14 to 18, else the stored value.
    int32_t GetIntVal(ETrait trait) const;
    // Stores the value brought into the trait's range.
    XPhenotype& SetTrait(ETrait trait, int32_t value);

    // A trait's value read out of a figure description.
    static int32_t GetTraitValueFromLnz(ETrait trait, const Linez& lnz);
    // A child's value of a numeric trait from its parents' values.
    static int32_t MixNumericAllele(ETrait trait, int32_t a, int32_t b);

    // Every trait 1 to 24 drawn over its range.
    void ShuffleTraits();
    // Numeric traits drawn over their range, ancestor traits a or b.
    void ShuffleTraits(int32_t a, int32_t b);
    // Below 0: every trait to its default; else the ancestor traits 1 and 3
    // to 11 to the value. The size follows the primary figure and the drifts
    // go back to 0 either way.
    void SetToDefault(int32_t value);
    // The size becomes the primary ancestor's first "[Default Scales]" value.
    void SyncSizeToPrimary();
    // The primary figure: the body-part ancestor whose own scale is nearest
    // the size, the head's on ties. Stored in trait 1 and returned.
    int32_t CalculatePrimaryBreed();
    // Ancestor traits whose ancestor's file name is the name (case ignored)
    // go to mine, the others to others.
    void FindMyTraits(const char* fileName, zqvector<ETrait>& mine, zqvector<ETrait>& others) const;

    // ---- young figures ----
    // This phenotype becomes the young counterpart of the adult: its own list
    // holds the young figures of the adult's ancestors (from their "[Little
    // one]" files) and the size follows the body ancestors' scales.
    XPhenotype& CreateKittenFromAdult(const XPhenotype& adult);
    // Trait 2 scaled by the ratio of this phenotype's and the adult's
    // ancestors of trait u; other traits are left. Returns trait t.
    int32_t AdjustKittenSizeTrait(ETrait t, ETrait u, const XPhenotype& adult);
    XPhenotype& SyncKittenToAdult(const XPhenotype& adult);

    // ---- ancestors ----
    // The index of the ancestor with that file name (case ignored) and seed,
    // appending and loading it when there is none. A failed load takes the
    // appended ancestor out again before the error passes on.
    int32_t AppendAncestor(const char* fileName, uint32_t seed, const XLibraryList* modules);
    int32_t AppendAncestor(const Linez& lnz);
    // Loads ancestor i from the file with the seed and a copy of the modules.
    void _Load(int32_t i, const char* fileName, uint32_t seed, const XLibraryList* modules);
    void ResetAncestorList();
    int32_t GetNumAncestors() const { return m_Ancestors->GetSize(); }
    // Null when there is no such ancestor.
    Linez* GetAncestorByIndex(int32_t i) const;
    // The ancestor the trait's value names, or null.
    Linez* GetAncestor(ETrait trait) const;
    AncestorList& GetAncestorList() const { return *m_Ancestors.Get(); }

private:
    static bool IsTrait(ETrait trait) { return trait >= 0 && trait < c_NumTraits; }
    static bool IsAncestorTrait(ETrait trait);
    // The first "[Default Scales]" value of a description.
    static int32_t FirstScale(const Linez& lnz);

    int32_t m_Traits[c_NumTraits];
    XTRefCountSmartPtr<AncestorList*> m_Ancestors;
    uint32_t m_RandSeed = 1;
};

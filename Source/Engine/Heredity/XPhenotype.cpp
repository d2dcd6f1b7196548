/*
 * Keeps a figure's trait values within their ranges and resolves the ancestor traits to loaded
 * figure descriptions. StaticRange feeds the static queries, and GetInfo replaces its answer for
 * ancestor traits with the current size of the list, so what SetTrait accepts depends on how many
 * ancestors were appended before. GetAncestor goes from a trait to its stored index and from there
 * to a description, and the size methods read the scale of the figure found that way. Copies share
 * one ancestor list, so appending or resetting through one phenotype shows in the others that hold
 * it; CreateKittenFromAdult takes a new list first for that reason.
 */
#include "Heredity/XPhenotype.h"

#include <algorithm>
#include <cstdlib>

#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Heredity/Allele.h"
#include "Heredity/XFurInfo.h"
#include "Platform/System/Random.h"

namespace {

// Min, max and default of the numeric traits; ancestor traits and trait 0
// read {0, -32768, 0}.
struct TraitRange {
    int32_t min;
    int32_t max;
    int32_t def;
};
constexpr TraitRange c_NoRange = {0, -32768, 0};

TraitRange StaticRange(ETrait trait)
{
    switch (static_cast<int32_t>(trait)) {
    case eTrait_Size:
        return {75, 160, 100};
    case eTrait_EyeColor:
        // The default is the middle index, rounded down: a table of 6 colours would give (6 - 1) /
        // 2 = 2.
        return {0, c_NumEyeColors - 1, (c_NumEyeColors - 1) / 2};
    case eTrait_EyelidColor:
        return {0, c_NumEyelidColors - 1, (c_NumEyelidColors - 1) / 2};
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        return {0, FurColor::c_NumFurColors - 1, FurColor::self().GetDefFurColor(trait)};
    case eTrait_MarkFactor:
    case eTrait_SpotFactor:
        return {0, 100, 100};
    case eTrait_LegExtension:
        return {-20, 20, 0};
    case eTrait_BodyExtension:
        return {-50, 30, 0};
    default:
        return c_NoRange;
    }
}

// The eye colour at or above which an eye colour dominates: the first index
// of the eye colour table whose colour is 120.
int32_t EyeDominanceThreshold()
{
    // Searched once, on the first call. If no entry is 120 the threshold equals the table size,
    // which no valid index reaches, so neither parent's colour dominates in MixNumericAllele.
    static const int32_t threshold = [] {
        for (int32_t i = 0; i < c_NumEyeColors; ++i) {
            if (g_EyeColors[i] == 120)
                return i;
        }
        return c_NumEyeColors;
    }();
    return threshold;
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// ---- the ancestor list ------------------------------------------------------

XPhenotype::AncestorList::~AncestorList()
{
    for (int32_t i = 0; i < m_Ancestors.GetSize(); ++i)
        delete m_Ancestors[i];
}

// The new description belongs to this function until Append has taken it; if Append throws, it is
// deleted here and the list is as long as before.
Linez& XPhenotype::AncestorList::AppendEmpty()
{
    Linez* lnz = new Linez(nullptr);
    try {
        m_Ancestors.Append(lnz);
    } catch (...) {
        delete lnz;
        throw;
    }
    return *lnz;
}

// Needs a list that is not empty, since the index of the last entry is computed without a test.
// The entry leaves the list before it is destroyed, so the list never holds a dead pointer.
void XPhenotype::AncestorList::RemoveLast()
{
    Linez* last = m_Ancestors[m_Ancestors.GetSize() - 1];
    m_Ancestors.RemoveLast();
    delete last;
}

// Entries below n stay as they are, with their contents and addresses; only the tail is cut or
// extended.
void XPhenotype::AncestorList::Resize(int32_t n)
{
    while (m_Ancestors.GetSize() > n)
        RemoveLast();
    while (m_Ancestors.GetSize() < n)
        AppendEmpty();
}

// ---- construction -----------------------------------------------------------

XPhenotype::XPhenotype() : m_Ancestors(new AncestorList)
{
    for (int32_t t = 0; t < c_NumTraits; ++t)
        m_Traits[t] = GetStaticDefVal(static_cast<ETrait>(t));
}

// The list is shared, not cloned: an ancestor appended through either phenotype can afterwards be
// reached by index through both.
XPhenotype::XPhenotype(const XPhenotype& other) : m_Ancestors(other.m_Ancestors), m_RandSeed(other.m_RandSeed)
{
    std::copy(other.m_Traits, other.m_Traits + c_NumTraits, m_Traits);
}

XPhenotype& XPhenotype::operator=(const XPhenotype& other)
{
    std::copy(other.m_Traits, other.m_Traits + c_NumTraits, m_Traits);
    m_RandSeed = other.m_RandSeed;
    m_Ancestors = other.m_Ancestors; // shares; the old list goes with its last holder
    return *this;
}

// ---- the trait table --------------------------------------------------------

bool XPhenotype::IsAncestorTrait(ETrait trait)
{
    switch (static_cast<int32_t>(trait)) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

void XPhenotype::GetStaticInfo(ETrait trait, int32_t& min, int32_t& max, int32_t& def)
{
    const TraitRange range = StaticRange(trait);
    min = range.min;
    max = range.max;
    def = range.def;
}

int32_t XPhenotype::GetStaticMinVal(ETrait trait)
{
    return StaticRange(trait).min;
}

int32_t XPhenotype::GetStaticMaxVal(ETrait trait)
{
    return StaticRange(trait).max;
}

int32_t XPhenotype::GetStaticDefVal(ETrait trait)
{
    return StaticRange(trait).def;
}

XPhenotype::EVal XPhenotype::GetInfo(ETrait trait, int32_t& min, int32_t& max, int32_t& def) const
{
    if (IsAncestorTrait(trait)) {
        min = 0;
        // An empty list gives max(0, -1) = 0, so the range is 0..0 and SetTrait stores 0, although
        // GetAncestor then returns null for that index.
        max = std::max(0, GetNumAncestors() - 1);
        def = 0;
        return eVal_Ancestor;
    }
    GetStaticInfo(trait, min, max, def);
    return eVal_Number;
}

int32_t XPhenotype::GetMinVal(ETrait trait) const
{
    int32_t min, max, def;
    GetInfo(trait, min, max, def);
    return min;
}

int32_t XPhenotype::GetMaxVal(ETrait trait) const
{
    int32_t min, max, def;
    GetInfo(trait, min, max, def);
    return max;
}

int32_t XPhenotype::GetDefVal(ETrait trait) const
{
    int32_t min, max, def;
    GetInfo(trait, min, max, def);
    return def;
}

XPhenotype::EVal XPhenotype::GetMinMaxVal(ETrait trait, int32_t& min, int32_t& max) const
{
    int32_t def;
    return GetInfo(trait, min, max, def);
}

XPhenotype::EVal XPhenotype::GetValType(ETrait trait) const
{
    return IsAncestorTrait(trait) ? eVal_Ancestor : eVal_Number;
}

// ---- values -----------------------------------------------------------------

int32_t XPhenotype::GetIndexVal(ETrait trait) const
{
    // A trait number outside the table reads entry 0 and so never indexes past the array.
    return m_Traits[IsTrait(trait) ? trait : 0];
}

// The stored colour index is clamped before the table lookup because the stored value can lie
// outside the table: ShuffleTraits and the copies write m_Traits without going through SetTrait.
int32_t XPhenotype::GetIntVal(ETrait trait) const
{
    const int32_t value = GetIndexVal(trait);
    if (trait == eTrait_EyeColor)
        return g_EyeColors[std::clamp(value, 0, c_NumEyeColors - 1)];
    if (trait == eTrait_EyelidColor)
        return g_EyelidColors[std::clamp(value, 0, c_NumEyelidColors - 1)];
    if (trait >= eTrait_FurColor1 && trait <= eTrait_FurColor5)
        return FurColor::self().GetRampIndex(value);
    return value;
}

XPhenotype& XPhenotype::SetTrait(ETrait trait, int32_t value)
{
    // An unknown trait is ignored, while the reading side answers it with trait 0.
    if (!IsTrait(trait))
        return *this;
    int32_t min, max, def;
    GetInfo(trait, min, max, def);
    // The lower bound first, then the upper: trait 0, whose maximum lies
    // below its minimum, always stores its maximum.
    value = std::max(value, min);
    // The range is the one valid now: with 3 ancestors a value of 7 for an ancestor trait becomes
    // 2. Values stored earlier are not brought into range again when the list changes.
    value = std::min(value, max);
    m_Traits[trait] = value;
    return *this;
}

// ---- reading traits out of a description ------------------------------------

int32_t XPhenotype::GetTraitValueFromLnz(ETrait trait, const Linez& lnz)
{
    switch (static_cast<int32_t>(trait)) {
    case eTrait_EyeColor: {
        // The figure keeps its eye colour as its right iris's outline.
        const int32_t iris = lnz.GetRIris();
        // -1 marks an iris slot that cannot be read; the range test below turns it, like every
        // colour outside 0..255, into the default.
        const int32_t color = XSpeciesInfo::IsBallSlot(iris) ? lnz.m_OutlineColor[iris] : -1;
        if (color < 0 || color > 255)
            return GetStaticDefVal(trait);
        // The answer is an index into the eye colour table, not a colour; GetIntVal makes the way
        // back.
        return NearestPaletteEntry(color, g_EyeColors, c_NumEyeColors);
    }
    case eTrait_EyelidColor: {
        const int32_t color = lnz.m_Eyelid.GetOrigColor();
        if (color < 0 || color > 255)
            return GetStaticDefVal(trait);
        return NearestPaletteEntry(color, g_EyelidColors, c_NumEyelidColors);
    }
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: {
        const XFurInfo* fur = lnz.GetFurInfo();
        if (fur == nullptr)
            return 0;
        // The five fur colour traits map to areas 0 to 4 in order.
        int32_t area = trait - eTrait_FurColor1;
        if (!fur->IsUsed(area)) {
            // Another area that uses a ball stands in: a random one for the
            // first four areas, the first for the fifth.
            int32_t used[XFurInfo::c_NumFurAreas];
            int32_t count = 0;
            for (int32_t a = 0; a < XFurInfo::c_NumFurAreas; ++a) {
                if (fur->IsUsed(a))
                    used[count++] = a;
            }
            if (count > 0)
                area = trait == eTrait_FurColor5 ? used[0] : used[(plat::NextRandom() >> 2) % count];
        }
        if (!fur->IsUsed(area))
            return 0;
        const int32_t ball = fur->Ball2UseColorFrom(area);
        const int32_t color = XSpeciesInfo::IsBallSlot(ball) ? lnz.GetOrigBallColor(ball) : -1;
        // Colour 244 counts as ramp 2 before the ramp test is made, and a colour outside the
        // ramps, or the -1 of a missing ball, counts as ramp 0. The ramp is then turned into a fur
        // colour index, the form in which the trait is stored.
        const int32_t ramp = color == 244 ? 2 : IsRampColor(color) ? RampOfColor(color) : 0;
        return FurColor::self().GetFurIndex(ramp);
    }
    case eTrait_MarkFactor:
    case eTrait_SpotFactor: {
        const XFurInfo* fur = lnz.GetFurInfo();
        if (fur == nullptr)
            return GetStaticDefVal(trait);
        return trait == eTrait_MarkFactor ? fur->GetMarkFactor() : fur->GetSpotFactor();
    }
    case eTrait_LegExtension:
        // The mean of the two values, summed in 64 bits so that large ones cannot overflow;
        // division truncates toward zero, so -5 and 2 give -1.
        return static_cast<int32_t>((int64_t{lnz.m_LegExtension[0]} + lnz.m_LegExtension[1]) / 2);
    case eTrait_BodyExtension:
        return lnz.m_BodyExtension;
    default:
        return 0;
    }
}

// ---- mixing and setting traits ----------------------------------------------

int32_t XPhenotype::MixNumericAllele(ETrait trait, int32_t a, int32_t b)
{
    // The coin is tossed for every trait, also where the value is replaced below, so dropping it
    // there would shift the random draws that follow.
    int32_t value = HeredityCoin(50) ? a : b;
    switch (static_cast<int32_t>(trait)) {
    case eTrait_Size:
    case eTrait_MarkFactor:
    case eTrait_SpotFactor:
    case eTrait_LegExtension:
    case eTrait_BodyExtension:
        // A value drawn between the two parents; the bounds are sorted first because either parent
        // may hold the larger one.
        value = rand2(std::min(a, b), std::max(a, b));
        break;
    case eTrait_EyeColor: {
        const int32_t threshold = EyeDominanceThreshold();
        // Only when the parents lie on different sides of the threshold does the upper one win
        // outright: with a threshold of 4, parents 2 and 6 give 6. On the same side the coin's
        // choice stands.
        if ((a < threshold) != (b < threshold))
            value = a >= threshold ? a : b;
        if (HeredityCoin(20)) {
            const int32_t d = rand2(0, 10) - 5;
            const int64_t stepped = int64_t{value} + d;
            // A step that would land exactly on 0 is refused, but one that passes below 0 is
            // clamped to 0: from 3, a d of -3 leaves 3 while a d of -4 gives 0.
            if (d != 0 && stepped != 0)
                value = static_cast<int32_t>(std::clamp<int64_t>(stepped, 0, c_NumEyeColors - 1));
        }
        break;
    }
    default:
        break;
    }
    return value;
}

void XPhenotype::ShuffleTraits()
{
    for (int32_t t = 1; t < c_NumTraits; ++t) {
        int32_t min, max, def;
        GetInfo(static_cast<ETrait>(t), min, max, def);
        m_Traits[t] = rand2(min, max);
    }
    // Must come after the loop: the primary trait has just been drawn, and the size drawn in the
    // loop is replaced by the scale of that ancestor.
    SyncSizeToPrimary();
}

// a and b are stored without a range check, so they have to be valid ancestor indexes; GetAncestor
// returns null for one that is not.
void XPhenotype::ShuffleTraits(int32_t a, int32_t b)
{
    for (int32_t t = 1; t < c_NumTraits; ++t) {
        int32_t min, max, def;
        if (GetInfo(static_cast<ETrait>(t), min, max, def) == eVal_Ancestor)
            m_Traits[t] = HeredityCoin(50) ? a : b;
        else
            m_Traits[t] = rand2(min, max);
    }
    SyncSizeToPrimary();
}

void XPhenotype::SetToDefault(int32_t value)
{
    for (int32_t t = 1; t < c_NumTraits; ++t) {
        const ETrait trait = static_cast<ETrait>(t);
        if (value < 0)
            m_Traits[t] = GetDefVal(trait);
        else if (t == eTrait_Primary || (t >= eTrait_EarSize && t <= eTrait_TongueColor))
            m_Traits[t] = value;
    }
    // The primary trait may have changed above, so the size is read again; without ancestors it
    // keeps the value it has.
    SyncSizeToPrimary();
    m_Traits[eTrait_LegExtension] = GetStaticDefVal(eTrait_LegExtension);
    m_Traits[eTrait_BodyExtension] = GetStaticDefVal(eTrait_BodyExtension);
}

int32_t XPhenotype::FirstScale(const Linez& lnz)
{
    return lnz.m_DefaultScales[0];
}

void XPhenotype::SyncSizeToPrimary()
{
    // Without ancestors there is no primary figure to follow.
    if (const Linez* primary = GetAncestor(eTrait_Primary))
        m_Traits[eTrait_Size] = FirstScale(*primary);
}

// Starts with the head and moves on only to a strictly smaller gap, which is why ties stay with
// the earlier choice. For size 100, a head ancestor of scale 90 has gap 10; one of 110 does not
// replace it, one of 104 with gap 4 does. The size itself is left alone. A trait without an
// ancestor counts as gap 0.
int32_t XPhenotype::CalculatePrimaryBreed()
{
    const int64_t size = GetIntVal(eTrait_Size);
    auto gap = [size](const Linez* lnz) {
        return lnz != nullptr ? std::llabs(int64_t{FirstScale(*lnz)} - size) : 0;
    };
    ETrait best = eTrait_HeadSize;
    for (int32_t t = eTrait_EarSize; t <= eTrait_FurPattern; ++t) {
        const Linez* candidate = GetAncestor(static_cast<ETrait>(t));
        const Linez* current = GetAncestor(best);
        if (candidate != current && gap(candidate) < gap(current))
            best = static_cast<ETrait>(t);
    }
    m_Traits[eTrait_Primary] = m_Traits[best];
    return m_Traits[eTrait_Primary];
}

// Both lists are emptied first, and each ancestor trait then lands in exactly one of them. With a
// null name, or a trait without an ancestor, the trait goes to others.
void XPhenotype::FindMyTraits(const char* fileName, zqvector<ETrait>& mine, zqvector<ETrait>& others) const
{
    mine.RemoveAll();
    others.RemoveAll();
    for (int32_t t = 1; t < c_NumTraits; ++t) {
        const ETrait trait = static_cast<ETrait>(t);
        if (!IsAncestorTrait(trait))
            continue;
        const Linez* ancestor = GetAncestor(trait);
        if (ancestor != nullptr && fileName != nullptr && SameTextIgnoringCase(ancestor->GetFileName(), fileName))
            mine.Append(trait);
        else
            others.Append(trait);
    }
}

// ---- young figures ----------------------------------------------------------

XPhenotype& XPhenotype::CreateKittenFromAdult(const XPhenotype& adult)
{
    // The list is resized in place: a list shared with the adult would lose
    // the adult's figures, so this phenotype takes a list of its own first.
    if (m_Ancestors.Get() == adult.m_Ancestors.Get() || m_Ancestors->GetRefCount() > 1)
        m_Ancestors = new AncestorList;
    const int32_t n = adult.GetNumAncestors();
    m_Ancestors->Resize(n);
    std::copy(adult.m_Traits, adult.m_Traits + c_NumTraits, m_Traits);
    m_RandSeed = adult.m_RandSeed;
    try {
        for (int32_t i = 0; i < n; ++i) {
            // Young figure i is loaded from parent i, so the ancestor indexes copied from the
            // adult name the matching young figures. Each keeps its parent's seed and modules.
            const Linez& parent = adult.GetAncestorList()[i];
            char young[cMaxPath];
            parent.GetKittenLnzFileName(young);
            _Load(i, young, parent.GetRandSeed(), parent.GetLibraryList());
        }
    } catch (...) {
        // No half-loaded young figure stays behind.
        ResetAncestorList();
        throw;
    }
    // Needs the loaded young figures, because it compares the body ancestors of both phenotypes.
    AdjustKittenSizeTrait(eTrait_Size, eTrait_BodySize, adult);
    return *this;
}

int32_t XPhenotype::AdjustKittenSizeTrait(ETrait t, ETrait u, const XPhenotype& adult)
{
    if (t != eTrait_Size)
        return GetIndexVal(t);
    const Linez* young = GetAncestor(u);
    const Linez* grown = adult.GetAncestor(u);
    if (young == nullptr || grown == nullptr)
        return m_Traits[eTrait_Size];
    // A description may set its scale to 0 or below: that counts as the
    // description default, 100.
    const int64_t adultScale = FirstScale(*grown) > 0 ? FirstScale(*grown) : 100;
    // Example: an adult of size 120 whose body ancestor has scale 100, with a young body ancestor
    // of scale 60, gives 120 * 100 * 60 / (100 * 100) = 72. The product is formed in 64 bits and
    // the quotient clamped to 32.
    m_Traits[eTrait_Size] =
        ClampToInt32(int64_t{adult.m_Traits[eTrait_Size]} * 100 * FirstScale(*young) / (adultScale * 100));
    return m_Traits[eTrait_Size];
}

// Keeps this phenotype's own ancestor list and reloads nothing, so the copied indexes must fit
// that list. The size comes last because it is taken from this list's primary ancestor, not from
// the adult.
XPhenotype& XPhenotype::SyncKittenToAdult(const XPhenotype& adult)
{
    std::copy(adult.m_Traits, adult.m_Traits + c_NumTraits, m_Traits);
    m_RandSeed = adult.m_RandSeed;
    SyncSizeToPrimary();
    return *this;
}

// ---- ancestors --------------------------------------------------------------

int32_t XPhenotype::AppendAncestor(const char* fileName, uint32_t seed, const XLibraryList* modules)
{
    const char* name = fileName != nullptr ? fileName : "";
    AncestorList& list = *m_Ancestors;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        // The same file with another seed is a different ancestor, as the seed takes part in the
        // loading.
        if (list[i].GetRandSeed() == seed && SameTextIgnoringCase(list[i].GetFileName(), name))
            return i;
    }
    const int32_t index = list.GetSize();
    // The new entry goes to the end, so indexes already stored in traits stay valid, also when the
    // load fails and the entry is removed again.
    list.AppendEmpty();
    try {
        _Load(index, name, seed, modules);
    } catch (...) {
        list.RemoveLast();
        throw;
    }
    return index;
}

int32_t XPhenotype::AppendAncestor(const Linez& lnz)
{
    return AppendAncestor(lnz.GetFileName(), lnz.GetRandSeed(), lnz.GetLibraryList());
}

// An index without an ancestor is ignored. The modules are set before the load so that they are in
// place while the file is read.
void XPhenotype::_Load(int32_t i, const char* fileName, uint32_t seed, const XLibraryList* modules)
{
    Linez* lnz = GetAncestorByIndex(i);
    if (lnz == nullptr)
        return;
    lnz->SetLibraryList(modules);
    lnz->LoadSexLinezFile(fileName, seed, nullptr);
    // An ancestor is the bare figure: its clothing stays off.
    if (Clothing* clothing = lnz->GetClothing())
        clothing->TakeOffAll();
}

// Empties the list in place, so every phenotype sharing it loses its ancestors; the stored trait
// values stay, and GetAncestor returns null until ancestors are appended again.
void XPhenotype::ResetAncestorList()
{
    m_Ancestors->Resize(0);
}

Linez* XPhenotype::GetAncestorByIndex(int32_t i) const
{
    return i >= 0 && i < GetNumAncestors() ? &GetAncestorList()[i] : nullptr;
}

Linez* XPhenotype::GetAncestor(ETrait trait) const
{
    return GetAncestorByIndex(GetIndexVal(trait));
}

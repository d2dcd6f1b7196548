// The worn clothing set. The events that dress and undress a character on
// the screen are in ClothingEvents.cpp.

#include "Figure/Clothing.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Foundation/XLibraryList.h"
#include "Sound/CDxSound.h"

namespace {

// The first item of the slot in a list, or -1.
template <class Item>
int32_t FindSlot(const zqvector<Item>& items, int32_t slot)
{
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        if (items[i].m_Type == slot)
            return i;
    }
    return -1;
}

// Takes the first item of the slot off (when worn) and removes it.
template <class Item>
void RemoveFirstOfSlot(zqvector<Item>& items, int32_t slot)
{
    const int32_t i = FindSlot(items, slot);
    if (i < 0)
        return;
    // The item must come off the figure while it still exists; after the removal there is nothing
    // left to call TakeOff on.
    if (items[i].IsBeingWorn())
        items[i].TakeOff();
    items.RemoveAt(i);
}

// Reads every reference line of one clothing section into the set.
template <class Item>
void ReadSection(Clothing& set, LinezCache& cache, ESpecies species)
{
    if (!cache.SetFilePosition(Item::Tag))
        return;
    // Each item reads its text with a reader of its own; the lines of this
    // section are copied first, so nothing depends on this reader's state.
    std::vector<std::string> lines;
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine())
        lines.emplace_back(line);
    for (const std::string& line : lines) {
        Item item;
        int32_t slot = 0;
        // A line has three outcomes: a loaded item replaces whatever holds its slot, a line that
        // gives no item but names a slot empties that slot, and a line without a slot is skipped.
        if (item.InitFromLnz(line.c_str(), species, slot))
            set.AddTo(item, nullptr);
        else if (slot != 0)
            set.RemoveSlot(slot);
    }
}

void WriteSection(std::ostream& os, const char* tag, const ClothingInfo* const* items, int32_t count)
{
    // An empty list writes no heading either, so the text has no section without items.
    if (count == 0)
        return;
    os << tag << '\n';
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ClothingInfo::GetTypeName(items[i]->m_Type);
        os << (name != nullptr ? name : "") << " \"" << items[i]->GetDLLFileName() << "\" \""
           << items[i]->GetLNZFileName() << "\"\n";
    }
}

} // namespace

Clothing::Clothing()
{
    InitClear();
}

Clothing::Clothing(const Clothing& other) : m_FlatItems(other.m_FlatItems), m_AddItems(other.m_AddItems)
{
    // The copies are on no figure. If the worn mark stayed, PutOnAll would skip them.
    for (int32_t i = 0; i < m_FlatItems.GetSize(); ++i)
        m_FlatItems[i].ClearBeingWorn();
    for (int32_t i = 0; i < m_AddItems.GetSize(); ++i)
        m_AddItems[i].ClearBeingWorn();
    InitClear();
}

Clothing::Clothing(LinezCache& cache, ESpecies species)
{
    InitClear();
    // The order matters: AddTo empties the slot in both lists, so an add item read second replaces
    // a flat item of the same slot.
    ReadSection<FlatClothingInfo>(*this, cache, species);
    ReadSection<AddClothingInfo>(*this, cache, species);
}

Clothing::~Clothing() = default;

void Clothing::Init()
{
    // Afterwards the set no longer knows its figure, so TakeOffAll would find nothing to take off.
    // Call that first if the items are being worn.
    m_FlatItems.RemoveAll();
    m_AddItems.RemoveAll();
}

Clothing& Clothing::InitClear()
{
    for (int32_t i = 0; i < XSpeciesInfo::c_MaxBalls; ++i)
        m_ClothingBalls[i] = false;
    return *this;
}

// ------------------------------------------------------ adding, removing

Clothing& Clothing::AddTo(const ClothingInfo& item, XOrbel* figure)
{
    if (!IsClothSlot(item.m_Type)) {
        CDxSound::dsprintf("#### WARNING: clothing item of slot %d not added", item.m_Type);
        return *this;
    }
    // Empties the slot in both lists, which keeps the set at one item per slot across flat and add
    // items. The item passed in must not be one of this set's own, since it would be destroyed
    // here before it is copied.
    RemoveSlot(item.m_Type, figure);
    ClothingInfo* added = nullptr;
    // The kind is found at run time, because the two lists store their items by value and each
    // needs the full type.
    if (const auto* flat = dynamic_cast<const FlatClothingInfo*>(&item))
        added = &m_FlatItems.Append(*flat);
    else if (const auto* add = dynamic_cast<const AddClothingInfo*>(&item))
        added = &m_AddItems.Append(*add);
    if (added == nullptr)
        return *this;
    // The set's copy is its own: never worn until it is put on here.
    added->ClearBeingWorn();
    // Unlike PutOnAll, this method does not itself call ClothesAddOrbelChanged on the figure.
    if (figure != nullptr)
        added->PutOn(figure);
    return *this;
}

Clothing& Clothing::AddTo(const zqvector<ClothingInfo*>& items)
{
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        if (items[i] != nullptr)
            AddTo(*items[i], nullptr);
    }
    return *this;
}

Clothing& Clothing::AddTo(const Clothing& other)
{
    // Adding a set to itself would remove items from the lists being walked.
    if (&other == this)
        return *this;
    // For a slot that both sets fill, the other set's item replaces this one's.
    for (int32_t i = 0; i < other.m_FlatItems.GetSize(); ++i)
        AddTo(other.m_FlatItems[i], nullptr);
    for (int32_t i = 0; i < other.m_AddItems.GetSize(); ++i)
        AddTo(other.m_AddItems[i], nullptr);
    return *this;
}

Clothing& Clothing::RemoveSlot(int32_t slot, XOrbel*)
{
    RemoveFirstOfSlot(m_FlatItems, slot);
    RemoveFirstOfSlot(m_AddItems, slot);
    return *this;
}

// ------------------------------------------------------------ worn state

XOrbel* Clothing::GetOrbelWornOn() const
{
    // One item answers for the whole set, which assumes that the items are worn together on one
    // figure.
    if (m_FlatItems.GetSize() > 0)
        return m_FlatItems[0].GetOrbelWornOn();
    if (m_AddItems.GetSize() > 0)
        return m_AddItems[0].GetOrbelWornOn();
    return nullptr;
}

void Clothing::PutOnAll(XOrbel* figure, bool quiet)
{
    if (figure == nullptr)
        return;
    // Items already worn are left alone, so the call can be repeated; the figure is then not told
    // again, because nothing new went on.
    bool any = false;
    for (int32_t i = 0; i < m_FlatItems.GetSize(); ++i) {
        if (!m_FlatItems[i].IsBeingWorn())
            any = m_FlatItems[i].PutOn(figure) || any;
    }
    for (int32_t i = 0; i < m_AddItems.GetSize(); ++i) {
        if (!m_AddItems[i].IsBeingWorn())
            any = m_AddItems[i].PutOn(figure) || any;
    }
    if (any && !quiet)
        figure->ClothesAddOrbelChanged();
}

XOrbel* Clothing::TakeOffAll()
{
    // Must be read before the loops, because the set can't name its figure once the items are off.
    XOrbel* figure = GetOrbelWornOn();
    bool any = false;
    for (int32_t i = 0; i < m_FlatItems.GetSize(); ++i) {
        if (m_FlatItems[i].IsBeingWorn()) {
            m_FlatItems[i].TakeOff();
            any = true;
        }
    }
    for (int32_t i = 0; i < m_AddItems.GetSize(); ++i) {
        if (m_AddItems[i].IsBeingWorn()) {
            m_AddItems[i].TakeOff();
            any = true;
        }
    }
    // The figure is told once, after both lists are done, and not for each item.
    if (any && figure != nullptr)
        figure->ClothesAddOrbelChanged();
    InitClear();
    return figure;
}

// ---------------------------------------------------------------- queries

bool Clothing::IsBeingWorn(int32_t slot, bool coverage) const
{
    // An item in the slot itself counts whichever list it is in; the coverage rules below look at
    // flat items only.
    if (FindSlot(m_FlatItems, slot) >= 0 || FindSlot(m_AddItems, slot) >= 0)
        return true;
    if (!coverage)
        return false;
    // Which flat slots cover the asked one.
    auto flatHas = [this](std::initializer_list<int32_t> slots) {
        for (const int32_t s : slots) {
            if (FindSlot(m_FlatItems, s) >= 0)
                return true;
        }
        return false;
    };
    // The case is the slot asked about and the list holds the garments that cover it. Coverage is
    // not mutual: worn Pants cover a Diaper, but a worn Diaper does not cover Pants. Likewise a
    // Shirt blocks Coveralls, while Pants and Shirt do not cover each other. Slots without a case
    // are never covered.
    switch (slot) {
    case eClothType_Diaper:
        return flatHas({eClothType_Coveralls, eClothType_Jumper, eClothType_Onesie, eClothType_Pants});
    case eClothType_Coveralls:
    case eClothType_Jumper:
    case eClothType_Onesie:
        return flatHas({eClothType_Coveralls, eClothType_Jumper, eClothType_Onesie, eClothType_Pants,
            eClothType_Shirt});
    case eClothType_Pants:
    case eClothType_Shirt:
        return flatHas({eClothType_Coveralls, eClothType_Jumper, eClothType_Onesie});
    case eClothType_Socks:
        return flatHas({eClothType_Jumper});
    default:
        return false;
    }
}

bool Clothing::IsAClothingBall(int32_t ball) const
{
    // A ball number outside the table is no clothing ball; SetAClothingBall ignores such numbers
    // in the same way.
    return XSpeciesInfo::IsBallSlot(ball) && m_ClothingBalls[ball];
}

Clothing& Clothing::SetAClothingBall(int32_t ball, bool flag)
{
    if (XSpeciesInfo::IsBallSlot(ball))
        m_ClothingBalls[ball] = flag;
    return *this;
}

// ------------------------------------------------------------ persistence

void Clothing::GetClothesSpecs(zqvector<ClothingSpec>& specs) const
{
    // The result is a packed list in item order, unlike SaveClothingSpec, where the position in
    // the array is the slot.
    specs.RemoveAll();
    for (int32_t i = 0; i < m_FlatItems.GetSize(); ++i)
        specs.Append().SetSpec(m_FlatItems[i]);
    for (int32_t i = 0; i < m_AddItems.GetSize(); ++i)
        specs.Append().SetSpec(m_AddItems[i]);
}

void Clothing::SaveClothingSpec(SpecArray& specs) const
{
    // Entries left from an earlier save would otherwise reappear as clothes in slots that are now
    // empty.
    for (int32_t i = 0; i < c_NumClothSlots; ++i)
        specs[i].Clear();
    // The set holds items of real slots only (AddTo refuses others).
    for (int32_t i = 0; i < m_FlatItems.GetSize(); ++i) {
        if (IsClothSlot(m_FlatItems[i].m_Type))
            specs[m_FlatItems[i].m_Type].SetSpec(m_FlatItems[i]);
    }
    for (int32_t i = 0; i < m_AddItems.GetSize(); ++i) {
        if (IsClothSlot(m_AddItems[i].m_Type))
            specs[m_AddItems[i].m_Type].SetSpec(m_AddItems[i]);
    }
}

bool Clothing::LoadClothingSpec(const ClothingSpec& spec, ESpecies species)
{
    if (!IsClothSlot(spec.m_Type))
        return false;
    const std::string dllName = spec.GetDLLFileName();
    const std::string lnzName = spec.GetLNZFileName();
    // Declared before the item, so the item made from this list is destroyed first and the list
    // after it.
    std::unique_ptr<XLibraryListSmall> list(ClothingInfo::OpenToyDLL(dllName.c_str()));
    if (list == nullptr)
        return false;
    std::unique_ptr<ClothingInfo> item(
        ClothingInfo::InitFromFile(lnzName.c_str(), dllName.c_str(), spec.m_Type, species, list.get()));
    if (item == nullptr)
        return false;
    // Reached only when the item has loaded, so a failure leaves the slot's present item in place.
    // The set keeps a copy and puts it on no figure; PutOnAll can do that later.
    AddTo(*item, nullptr);
    return true;
}

bool Clothing::LoadClothingSpec(const SpecArray& specs, ESpecies species)
{
    // The old items go even if none of the named ones can be loaded.
    Init();
    bool all = true;
    for (int32_t slot = eClothType_Diaper; slot <= eClothType_Bubble3; ++slot) {
        const ClothingSpec& spec = specs[slot];
        // An entry lacking either name counts as an empty slot and not as a failure, so it does
        // not make the result false.
        if (spec.m_DLLName[0] == '\0' || spec.m_LnzFileName[0] == '\0')
            continue;
        // The entry's own slot is the one read (a saved record names it).
        if (!LoadClothingSpec(spec, species)) {
            CDxSound::dsprintf("#### ERROR: failed to open %s", spec.GetDLLFileName().c_str());
            all = false;
        }
    }
    return all;
}

void Clothing::StreamOut(std::ostream& os) const
{
    // Pointers to the base type let one WriteSection serve both lists, whose items are stored by
    // value as different types.
    std::vector<const ClothingInfo*> flat;
    std::vector<const ClothingInfo*> add;
    for (int32_t i = 0; i < m_FlatItems.GetSize(); ++i)
        flat.push_back(&m_FlatItems[i]);
    for (int32_t i = 0; i < m_AddItems.GetSize(); ++i)
        add.push_back(&m_AddItems[i]);
    // Flat before add, the same order in which the reading constructor takes the sections.
    WriteSection(os, FlatClothingInfo::Tag, flat.data(), static_cast<int32_t>(flat.size()));
    WriteSection(os, AddClothingInfo::Tag, add.data(), static_cast<int32_t>(add.size()));
}

// ------------------------------------------------------- scoped take-off

StTakeOffClothes::StTakeOffClothes(Linez& linez) : m_Linez(linez), m_Figure(nullptr)
{
    // Without a set, or with one that is not worn, the figure stays null and the destructor puts
    // nothing on.
    if (Clothing* set = m_Linez.GetClothing())
        m_Figure = set->TakeOffAll();
}

StTakeOffClothes::~StTakeOffClothes()
{
    // The set is asked for again because the description may have another one, or none, by the end
    // of the scope. Whatever it then holds is put on, including items added meanwhile. The
    // description and the figure must both outlive this object.
    Clothing* set = m_Linez.GetClothing();
    if (m_Figure != nullptr && set != nullptr)
        set->PutOnAll(m_Figure, false);
}

// Dressing and undressing a character on the screen. Each change notes where
// the character's glue ball shows, changes the clothing of the character's
// own description and then moves the sprite so that the glue ball is where
// it was: added or removed balls change the figure's extent, and with it
// where the frame sits in the draw rectangle.

#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Script/ScriptSprite.h"

namespace {

bool IsBubble(int32_t slot)
{
    return slot >= eClothType_Bubble1 && slot <= eClothType_Bubble3;
}

// Whether a click on `ball`, or a removal by slot `remove`, takes the item
// off. The spared slot never matches; bubbles only go when named by slot.
template <class Item>
bool Matches(const Item& item, int32_t ball, int32_t spare, int32_t remove)
{
    const int32_t slot = item.GetSlot();
    if (slot == spare)
        return false;
    if (IsBubble(slot))
        return remove == slot;
    return remove == 0 ? item.HasThisBall(ball) : slot == remove;
}

// The index of the last item of the list that matches, or -1.
template <class Item>
int32_t FindLastMatch(const zqvector<Item>& items, int32_t ball, int32_t spare, int32_t remove)
{
    for (int32_t i = items.GetSize() - 1; i >= 0; --i) {
        if (Matches(items[i], ball, spare, remove))
            return i;
    }
    return -1;
}

// Takes item i of the list off and out of the set, keeping the character in
// place; its reference goes to spec.
template <class Item>
void RemoveFromChrz(ScriptSprite& chrz, zqvector<Item>& items, int32_t i, ClothingSpec& spec)
{
    const XPoint glue = Clothing::PrepareForClothingEvent(chrz);
    items[i].TakeOff();
    spec.SetSpec(items[i]);
    items.RemoveAt(i);
    Clothing::FixupAfterClothingEvent(chrz, glue);
}

// Takes every item of the list off and out of the set, from the last,
// appending their references.
template <class Item>
void RemoveAllFromChrz(ScriptSprite& chrz, zqvector<Item>& items, zqvector<ClothingSpec>& specs)
{
    while (items.GetSize() > 0) {
        ClothingSpec spec;
        RemoveFromChrz(chrz, items, items.GetSize() - 1, spec);
        specs.Append(spec);
    }
}

// The first item of the list in the slot, or null.
template <class Item>
const ClothingInfo* ItemOfSlot(const zqvector<Item>& items, int32_t slot)
{
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        if (items[i].GetSlot() == slot)
            return &items[i];
    }
    return nullptr;
}

} // namespace

XPoint Clothing::PrepareForClothingEvent(ScriptSprite& chrz)
{
    XPoint point;
    if (XOrbel* figure = chrz.GetOrbel())
        figure->GetBallOffset(point, chrz.GetCurBallState(), chrz.GetDrawRect(), chrz.GetGlueBall(-1));
    return point;
}

void Clothing::FixupAfterClothingEvent(ScriptSprite& chrz, const XPoint& point)
{
    XOrbel* figure = chrz.GetOrbel();
    if (figure == nullptr)
        return;
    figure->ClothesAddOrbelChanged();
    const XPoint now = PrepareForClothingEvent(chrz);
    XRect rect = chrz.GetDrawRect();
    rect.Offset(XPoint(point.x - now.x, point.y - now.y));
    chrz.SetDrawRect(rect);
}

bool Clothing::PutOnNearestEmptySlot(ScriptSprite& chrz, const zqvector<ClothingInfo*>& items, const XPoint& point)
{
    XOrbel* figure = chrz.GetOrbel();
    if (figure == nullptr)
        return false;
    // Distances are measured on the picture the player clicked: the
    // rectangle and the pose the character was last drawn with.
    const XRect rect = chrz.GetDrawRect();
    BallState& drawn = chrz.GetNextBallState();
    const ClothingInfo* choice = nullptr;
    int nearest = 0;
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        const ClothingInfo* item = items[i];
        if (item == nullptr)
            continue;
        const int32_t slot = item->GetSlot();
        if (!IsClothSlot(slot) || IsBeingWorn(slot, true))
            continue;
        // Garments that go over a diaper or socks take them off first, for
        // every candidate that could go on, chosen in the end or not. No
        // reference is handed back for them.
        if (slot >= eClothType_Coveralls && slot <= eClothType_Pants && IsBeingWorn(eClothType_Diaper, true)) {
            ClothingSpec removed;
            RemoveItemFromChrz(chrz, 0, removed, 0, eClothType_Diaper);
        }
        if (slot == eClothType_Jumper && IsBeingWorn(eClothType_Socks, true)) {
            ClothingSpec removed;
            RemoveItemFromChrz(chrz, 0, removed, 0, eClothType_Socks);
        }
        const int distance = figure->HitTestDistance(item->GetBaseBall(), rect, drawn, point);
        if (choice == nullptr || distance < nearest) {
            choice = item;
            nearest = distance;
        }
    }
    if (choice == nullptr)
        return false;
    const int32_t slot = choice->GetSlot();
    const XPoint glue = PrepareForClothingEvent(chrz);
    AddTo(*choice, figure);
    // An item that does not fit this figure stays off: it leaves the set
    // again rather than being kept unworn.
    const ClothingInfo* added = ItemOfSlot(m_FlatItems, slot);
    if (added == nullptr)
        added = ItemOfSlot(m_AddItems, slot);
    const bool worn = added != nullptr && added->IsBeingWorn();
    if (!worn)
        RemoveSlot(slot, figure);
    FixupAfterClothingEvent(chrz, glue);
    return worn;
}

bool Clothing::RemoveItemFromChrz(ScriptSprite& chrz, int32_t ball, ClothingSpec& spec, int32_t spare, int32_t remove)
{
    spec.Clear();
    XOrbel* figure = GetOrbelWornOn();
    const Linez* linez = figure != nullptr ? figure->GetFigureDescription() : nullptr;
    if (linez == nullptr)
        return false;
    const EBodyArea area = linez->GetBodyArea(ball);
    const bool added = area == eBodyArea_Extra || area == eBodyArea_ExtraHead;
    // A flat item marks its balls in the clothing set of the figure's
    // description, which need not be this set (a character's record keeps
    // its own): either marks a clothing ball.
    const Clothing* figureSet = linez->GetClothing();
    const bool clothingBall = IsAClothingBall(ball) || (figureSet != nullptr && figureSet->IsAClothingBall(ball));
    if (!added && !clothingBall && remove == 0)
        return false;
    if (remove != 0 || added) {
        const int32_t i = FindLastMatch(m_AddItems, ball, spare, remove);
        if (i >= 0) {
            RemoveFromChrz(chrz, m_AddItems, i, spec);
            return true;
        }
    }
    if (remove == 0 && added)
        return false;
    const int32_t i = FindLastMatch(m_FlatItems, ball, spare, remove);
    if (i < 0)
        return false;
    RemoveFromChrz(chrz, m_FlatItems, i, spec);
    return true;
}

void Clothing::RemoveAllClothingFromChrz(ScriptSprite& chrz, zqvector<ClothingSpec>& specs)
{
    specs.RemoveAll();
    if (!IsBeingWorn())
        return;
    RemoveAllFromChrz(chrz, m_AddItems, specs);
    RemoveAllFromChrz(chrz, m_FlatItems, specs);
}

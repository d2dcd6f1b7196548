#pragma once
// The worn clothing set of one figure description: at most one item per
// slot, flat and add items kept apart (each list in the order items were
// added), and a flag per ball telling which balls a worn flat item has
// repainted. The set puts its items on its figure and takes them off, says
// whether a slot is worn or covered by another garment, and is saved as a
// 21-entry array of item references.
//
// Its text form is the two sections of a figure description:
//   [Flat Clothing]
//   Diaper "\Resource\Clothes\Plainfold.clo" "\Art\Sprites\Voda\Plainfold\Plainfold.clz"
//   [Add Clothing]
//   Hat "..." "..."
// one reference per line (slot name, module file, description file; any
// quoting character may enclose a name). Later lines override earlier ones
// for the same slot, the add section after the flat one, and module "none"
// empties a slot.

#include <cstdint>
#include <ostream>

#include "Figure/BodyPlan.h"
#include "Figure/ClothingInfo.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

class Linez;
class LinezCache;
class ScriptSprite;
class XOrbel;

class Clothing {
public:
    // The saved clothes block: entry n holds the reference of the item in
    // slot n; entry 0 and empty slots are all zero.
    using SpecArray = zqarray<ClothingSpec, c_NumClothSlots>;

    // Empty, all clothing-ball flags false.
    Clothing();
    // Copies every item, never worn; flags false.
    Clothing(const Clothing& other);
    Clothing& operator=(const Clothing&) = delete;
    // Reads the "[Flat Clothing]" and then "[Add Clothing]" sections; items
    // are not put on.
    Clothing(LinezCache& cache, ESpecies species);
    // Destroys the items without taking them off.
    ~Clothing();

    // Destroys every item without taking it off; the flags stay.
    void Init();
    // Every clothing-ball flag false.
    Clothing& InitClear();

    // ---- adding and removing ----
    // Removes the item's slot, then appends a copy of the item to its kind's
    // list and, with a figure, puts the copy on it. An item that cannot be
    // put on stays in the set, not worn.
    Clothing& AddTo(const ClothingInfo& item, XOrbel* figure);
    // Each non-null item in order, without a figure.
    Clothing& AddTo(const zqvector<ClothingInfo*>& items);
    // The other set's flat items, then its add items, without a figure.
    Clothing& AddTo(const Clothing& other);
    // Takes off (when worn) and destroys the first flat and the first add
    // item of the slot; the others keep their order. The figure is not used.
    Clothing& RemoveSlot(int32_t slot, XOrbel* figure = nullptr);

    // ---- worn state ----
    // The figure of the first flat item, else of the first add item; null
    // when there are no items or they are not worn.
    XOrbel* GetOrbelWornOn() const;
    bool IsBeingWorn() const { return GetOrbelWornOn() != nullptr; }
    // Puts every item that is not worn on the figure, flat items first;
    // unless quiet, tells the figure when any went on.
    void PutOnAll(XOrbel* figure, bool quiet);
    // Takes off every worn item, flat items first; tells the figure when
    // any came off; clears the flags. Returns the figure it was worn on.
    XOrbel* TakeOffAll();

    // ---- queries ----
    // An item of the set has the slot; or, with coverage, a flat item
    // covers it (a Jumper covers Socks, Pants a Diaper, ...).
    bool IsBeingWorn(int32_t slot, bool coverage) const;
    bool IsAClothingBall(int32_t ball) const;
    Clothing& SetAClothingBall(int32_t ball, bool flag);
    int32_t GetNumItems() const { return m_FlatItems.GetSize() + m_AddItems.GetSize(); }

    // ---- persistence ----
    // The references of all items, flat items first.
    void GetClothesSpecs(zqvector<ClothingSpec>& specs) const;
    // Clears the array, then stores each item's reference at its slot.
    void SaveClothingSpec(SpecArray& specs) const;
    // Loads the item the reference names into the set; false when it cannot
    // be found (the slot stays as it was).
    bool LoadClothingSpec(const ClothingSpec& spec, ESpecies species);
    // Replaces the items by those the array names; false when any named
    // item failed (with a debug line); the others are loaded.
    bool LoadClothingSpec(const SpecArray& specs, ESpecies species);
    // Writes the two sections (a section without items is left out).
    void StreamOut(std::ostream& os) const;

    // ---- events on a character: the set is its own description's ----
    // The screen point of the character's glue ball.
    static XPoint PrepareForClothingEvent(ScriptSprite& chrz);
    // Tells the figure its clothes changed and moves the character so that
    // its glue ball is at the point again.
    static void FixupAfterClothingEvent(ScriptSprite& chrz, const XPoint& point);
    // Puts on the candidate for a free, uncovered slot nearest the point.
    bool PutOnNearestEmptySlot(ScriptSprite& chrz, const zqvector<ClothingInfo*>& items, const XPoint& point);
    // Takes off and removes the item on the ball, or the one in slot
    // `remove` when not 0, never one of slot `spare`; its reference goes to
    // spec.
    bool RemoveItemFromChrz(ScriptSprite& chrz, int32_t ball, ClothingSpec& spec, int32_t spare, int32_t remove);
    // Takes off and removes every item; their references go to specs.
    void RemoveAllClothingFromChrz(ScriptSprite& chrz, zqvector<ClothingSpec>& specs);

    const zqvector<FlatClothingInfo>& GetFlatItems() const { return m_FlatItems; }
    const zqvector<AddClothingInfo>& GetAddItems() const { return m_AddItems; }

    zqvector<FlatClothingInfo> m_FlatItems;
    zqvector<AddClothingInfo> m_AddItems;
    zqarray<bool, XSpeciesInfo::c_MaxBalls> m_ClothingBalls;
};

// Takes a description's worn set off for a scope and puts it back on the
// same figure when the scope ends.
class StTakeOffClothes {
public:
    explicit StTakeOffClothes(Linez& linez);
    ~StTakeOffClothes();
    StTakeOffClothes(const StTakeOffClothes&) = delete;
    StTakeOffClothes& operator=(const StTakeOffClothes&) = delete;
    // The figure the set was taken off; null when it was not worn.
    XOrbel* GetFigure() const { return m_Figure; }

private:
    Linez& m_Linez;
    XOrbel* m_Figure;
};

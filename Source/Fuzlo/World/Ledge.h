#pragma once
// A rectangle of an area on which objects and characters rest above the
// floor: a table top, a shelf, a couch seat. The area keeps its ledges,
// physics catches falling objects on them, and a ledge that moves tells the
// sprites that declared an interest in it, so that what rests on it moves
// along.
//
// The bounds are kept in background coordinates; GetBounds answers in window
// coordinates (less the clip offset of the shell globals).

#include <cstdint>

#include "Foundation/XSmartObject.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class ZuraSprite;

class Ledge : public XSmartObject {
public:
    // Bounds unset (empty), no interested sprites, not to lean on, pets
    // allowed, not occupied.
    Ledge();
    // The flags default as for the default constructor.
    explicit Ledge(const XRect& bounds, bool lean = false, bool petsAllowed = true);
    // Copies bounds, interested sprites, the two flags and the seat's
    // values; a copy is never occupied at first.
    Ledge(const Ledge& other);
    // Copies bounds, interested sprites, the two flags and the seat's
    // values; the occupied flag stays this ledge's own.
    Ledge& operator=(const Ledge& other);
    // Virtual operations in slot order: those of XSmartObject (Detach,
    // AttachTo, the destructor); only the destructor is overridden.
    ~Ledge() override;

    // The bounds in window coordinates.
    XRect GetBounds() const;
    // Stores new bounds (background coordinates); when any coordinate
    // changed, every live interested sprite is told (FixLedgeMove) in list
    // order. Returns the stored bounds.
    XRect SetBounds(XRect bounds);
    // Left <= right and top <= bottom.
    bool IsNormal() const;

    bool GetLean() const { return m_Lean; }
    bool GetPetsAllowed() const { return m_PetsAllowed; }
    // Set by whoever sits on the ledge.
    bool GetOccupied() { return m_Occupied; }
    bool SetOccupied(bool occupied) { return m_Occupied = occupied; }

    // A table's or couch's further values, set by the room that makes it
    // (zero unless set): the point a character seats itself from
    // (background coordinates, as the bounds), two values kept as given, and
    // the index of the goal the seat names (the crib's in the nursery). The
    // bounds are not touched.
    void SetSeatValues(const XPoint& point, int32_t first, int32_t second, int32_t goal);
    // The seat point in window coordinates, as GetBounds gives the bounds.
    XPoint GetSeatPoint() const;
    int32_t GetSeatFirst() const { return m_SeatFirst; }
    int32_t GetSeatSecond() const { return m_SeatSecond; }
    int32_t GetSeatGoal() const { return m_SeatGoal; }

    // Ledges are equal when their bounds are; flags and lists play no part.
    bool operator==(const Ledge& other) const { return m_Bounds == other.m_Bounds; }
    bool operator!=(const Ledge& other) const { return !(*this == other); }

    // Adds the sprite once; a sprite that dies leaves a null entry behind.
    void AddInterest(const ZuraSprite& sprite);
    // Removes the sprite's first entry, keeping the others' order.
    void RemInterest(const ZuraSprite& sprite);
    // Tells every live interested sprite, in list order, that the ledge moved.
    void NotifyInterestedSprites() const;

    // The number of entries, null ones included (tests).
    int32_t GetInterestCount() const { return m_InterestedSprites.GetSize(); }

private:
    XRect m_Bounds;
    zqvector<XTSmartPtr<ZuraSprite*>> m_InterestedSprites;
    bool m_Lean = false;
    bool m_PetsAllowed = true;
    bool m_Occupied = false;
    XPoint m_SeatPoint;
    int32_t m_SeatFirst = 0;
    int32_t m_SeatSecond = 0;
    int32_t m_SeatGoal = 0;
};

/*
 * Keeps the rectangle sprites rest on, along with its seat values and the list of sprites to tell
 * when it moves. Bounds and seat point are stored in background coordinates, and the clip offset
 * is subtracted only on reading, so scrolling changes no stored value. A changed rectangle passed
 * to SetBounds goes on to NotifyInterestedSprites, which hands this ledge to each sprite still
 * alive.
 */
#include "World/Ledge.h"

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"

Ledge::Ledge() = default;

Ledge::Ledge(const XRect& bounds, bool lean, bool petsAllowed)
    : m_Bounds(bounds), m_Lean(lean), m_PetsAllowed(petsAllowed)
{
}

Ledge::Ledge(const Ledge& other)
    : XSmartObject(other),
      m_Bounds(other.m_Bounds),
      m_InterestedSprites(other.m_InterestedSprites),
      m_Lean(other.m_Lean),
      m_PetsAllowed(other.m_PetsAllowed),
      m_SeatPoint(other.m_SeatPoint),
      m_SeatFirst(other.m_SeatFirst),
      m_SeatSecond(other.m_SeatSecond),
      m_SeatGoal(other.m_SeatGoal)
{
}

void Ledge::SetSeatValues(const XPoint& point, int32_t first, int32_t second, int32_t goal)
{
    m_SeatPoint = point;
    m_SeatFirst = first;
    m_SeatSecond = second;
    m_SeatGoal = goal;
}

Ledge& Ledge::operator=(const Ledge& other)
{
    // Bounds are replaced directly here, not through SetBounds, so the interested sprites hear
    // nothing of an assignment.
    if (this != &other) {
        m_Bounds = other.m_Bounds;
        m_InterestedSprites = other.m_InterestedSprites;
        m_Lean = other.m_Lean;
        m_PetsAllowed = other.m_PetsAllowed;
        m_SeatPoint = other.m_SeatPoint;
        m_SeatFirst = other.m_SeatFirst;
        m_SeatSecond = other.m_SeatSecond;
        m_SeatGoal = other.m_SeatGoal;
    }
    return *this;
}

Ledge::~Ledge() = default;

namespace {

XPoint ClipOffset()
{
    // Without shell globals the offset is zero, and window and background coordinates coincide.
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint(0, 0);
}

} // namespace

XRect Ledge::GetBounds() const
{
    XRect bounds = m_Bounds;
    const XPoint offset = ClipOffset();
    // With a clip offset of 120 across, a stored left edge of 300 is answered as 180.
    bounds.Offset(XPoint(-offset.x, -offset.y));
    return bounds;
}

XPoint Ledge::GetSeatPoint() const
{
    const XPoint offset = ClipOffset();
    return XPoint(m_SeatPoint.x - offset.x, m_SeatPoint.y - offset.y);
}

XRect Ledge::SetBounds(XRect bounds)
{
    if (bounds != m_Bounds) {
        // Stored before the sprites are told, so one that asks for the bounds from FixLedgeMove
        // gets the new place.
        m_Bounds = bounds;
        NotifyInterestedSprites();
    }
    return m_Bounds;
}

bool Ledge::IsNormal() const
{
    // Equal edges pass, so a rectangle without width or height still counts as normal.
    return m_Bounds.left <= m_Bounds.right && m_Bounds.top <= m_Bounds.bottom;
}

void Ledge::AddInterest(const ZuraSprite& sprite)
{
    // Entries of dead sprites read null and never equal a live sprite's address, so they are
    // passed over and stay in the list.
    for (int32_t i = 0; i < m_InterestedSprites.GetSize(); ++i)
        if (m_InterestedSprites[i].Get() == &sprite)
            return;
    m_InterestedSprites.Append(XTSmartPtr<ZuraSprite*>(const_cast<ZuraSprite*>(&sprite)));
}

void Ledge::RemInterest(const ZuraSprite& sprite)
{
    const int32_t count = m_InterestedSprites.GetSize();
    for (int32_t i = 0; i < count; ++i) {
        if (m_InterestedSprites[i].Get() != &sprite)
            continue;
        // Shifted by assignment, not as bytes: each entry is a link of its
        // sprite's ring.
        for (int32_t j = i; j + 1 < count; ++j)
            m_InterestedSprites[j] = m_InterestedSprites[j + 1];
        // Removing A from A, B, C has left B, C, C by now; the surplus last entry goes.
        m_InterestedSprites.RemoveLast();
        return;
    }
}

void Ledge::NotifyInterestedSprites() const
{
    // A snapshot: a sprite told of the move may change the list (leave the
    // ledge) or die; its snapshot entry then reads null and is skipped.
    const zqvector<XTSmartPtr<ZuraSprite*>> sprites(m_InterestedSprites);
    for (int32_t i = 0; i < sprites.GetSize(); ++i)
        if (ZuraSprite* sprite = sprites[i].Get())
            sprite->FixLedgeMove(*this);
}

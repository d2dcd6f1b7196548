#include "Objects/CursorSprite.h"

#include "Objects/PhysicsMath.h"

namespace {
// The hand's footprint around the pointer.
constexpr int cHandSize = 32;
} // namespace

CursorSprite::CursorSprite()
{
    m_Grabable = false;
    m_Physical = false;
    m_Clipable = false;
    m_CatchesLedges = false;
    m_DrawRect = XRect(0, 0, cHandSize, cHandSize);
}

CursorSprite::~CursorSprite()
{
    if (g_CursorSprite == this)
        g_CursorSprite = nullptr;
}

XPoint CursorSprite::SetDrawPointForSpriteOnly(const XPoint& point)
{
    // Saturating: a pointer far outside the window cannot overflow.
    const XPoint p = ClampPoint(point);
    m_DrawRect = XRect(p.x - cHandSize / 2, p.y - cHandSize / 2, p.x + cHandSize / 2, p.y + cHandSize / 2);
    return p;
}

#pragma once
// The mouse on a container, as its click pass sees it through the shell's
// mouse history: a new press at a point, and the free mouse over a point.

#include "Foundation/CShlGlobals.h"
#include "World/SpriteContainer.h"

namespace containerclicks {

inline XPoint SpotCentre(const SpriteContainer& c, int spot)
{
    const XRect& r = c.GetSpotWindowRect(spot);
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The mouse at the point with the button down or up in this frame (up in
// the last), and the click pass.
inline void MouseFrame(SpriteContainer& c, XPoint at, bool down)
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.m_mouseHistory[0] = at;
    shl.m_leftButtonHistory[1] = false;
    shl.m_leftButtonHistory[0] = down;
    c.RunClicks();
}

// A new press at the point; the button is then left up for the next press.
inline void Press(SpriteContainer& c, XPoint at)
{
    MouseFrame(c, at, true);
    g_ShlGlobals->m_leftButtonHistory[1] = true;
    g_ShlGlobals->m_leftButtonHistory[0] = false;
}

// The free mouse over the point.
inline void Hover(SpriteContainer& c, XPoint at)
{
    MouseFrame(c, at, false);
}

} // namespace containerclicks

#pragma once
// A block let go by the hand just above another, as a drop onto a tower
// does: the tests, demos and benchmarks that build towers share it.

#include "Items/Sprite_Block_X1.h"
#include "Objects/CursorSprite.h"

namespace testsupport {

// Moves `upper` so that its bottom lies `gap` pixels above the top of
// `top` (1: resting on it), left edges aligned, and lets the structure's
// host (`top` itself when loose) take it when its drop test accepts it.
// True when it was taken.
inline bool DropBlockOnto(Sprite_Block_X1& top, Sprite_Block_X1& upper, int gap)
{
    const XRect under = top.GetBlockPhysicsRect();
    const XRect over = upper.GetBlockPhysicsRect();
    const XPoint at = upper.GetDrawPoint();
    upper.SetDrawPoint(XPoint(at.x + under.left - over.left, at.y + (under.top - gap) - over.bottom));
    upper.FixRects(true);
    auto* host = dynamic_cast<Sprite_Block_X1*>(top.GetInHostZura());
    Sprite_Block_X1& taker = host != nullptr ? *host : top;
    return taker.GetDropTest(upper) == 2 && taker.MoveZuraInside(upper, g_CursorSprite);
}

} // namespace testsupport

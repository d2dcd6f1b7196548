#pragma once
// The cursor hand: the holder of every object the player carries. Stand-in
// until its own animation and sounds arrive: it cannot be picked up, runs
// no physics, draws nothing and stands at the mouse each frame.

#include "Objects/ZuraSprite.h"

class CursorSprite : public ZuraSprite {
public:
    CursorSprite();
    // Clears g_CursorSprite when it points here.
    ~CursorSprite() override;

    void DoPhysics() override {}
    void DoDefaultPhysics(bool) override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // Centres the rectangle on the point without the object steps of
    // SetDrawRect (no clipping, no dirt): the hand follows the pointer
    // anywhere.
    XPoint SetDrawPointForSpriteOnly(const XPoint& point);
};

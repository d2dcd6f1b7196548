#pragma once
// A bottle of milk that the player holds up to a baby's mouth: a small
// figure toy held by its ball 1 and put to a mouth by its teat (ball 3),
// tilted and rolled for drinking, that two holders may tug at (it then
// stretches between the character and the hand). It keeps a quarter turn
// about its z axis whether held or lying, is held at ball 0 while no holder
// shifts it, sits 8 pixels below its draw point on a ledge, may also go
// into the bath tub, and carries the lactobot word and the hold mark the
// baby's pick-up and feeding read.
//
// Add-on items derive from this class (the Lactobot package's bottle,
// Sprite_Milk_X1): keep the order of the virtual operations.

#include "Objects/ToySprite3D.h"

class Sprite_Milk : public ToySprite3D {
public:
    static constexpr int cQuarterTurn = 64;
    static constexpr CursorType cGrabCursor = 5;
    // The figure's balls: the hold ball, the two sides a character attaches
    // at, the teat.
    static constexpr int cHoldBall = 0;
    static constexpr int cRightSideBall = 1;
    static constexpr int cLeftSideBall = 2;
    static constexpr int cTeatBall = 3;
    static constexpr int cDrinkTilt = 12;
    static constexpr int cLedgeDrop = 8;

    Sprite_Milk();

    // ---- overrides of the bases ----

    // Ball 0 of the figure while no holder shifts the bottle (and it has a
    // figure); else the ordinary hold point.
    XPoint GetHoldPoint() const override;
    // Attach kind 1: side 2 ball 1 at +64, any other side ball 2 at -64;
    // any other kind ball 0 at 0.
    void GetFreeBallToAttachTo(E3DToyAttach kind, int side, int* ball, int* offset) override;
    XPoint GetCorrectLedgeSitPoint(XRect ledge) override;
    // The figure toy's frame, then the tug step.
    void RunUpdate() override;
    int GetGrabbedZ() override { return cQuarterTurn; }
    int GetRestingZ(bool) override { return GetGrabbedZ(); }
};

#pragma once
// A baby's rattle: a figure toy a character holds in its hand or mouth. It
// rocks over to one side when let go, settles lying a quarter turn round,
// and rattles in every frame in which it moves more than 25 pixels, however
// it is moved (carried, thrown or pushed).
//
// Add-on modules derive their rattles from this class (the starter rattle
// Shakelet does): the order of the members and of the virtual operations is
// part of that interface.

#include "Objects/ToySprite3D.h"

class Sprite_Rattle : public ToySprite3D {
public:
    // The figure's balls: the one in a character's mouth, the one in its
    // hand, and the third one a second hand takes.
    static constexpr int cMouthBall = 2;
    static constexpr int cHandBall = 0;
    static constexpr int cThirdBall = 1;
    // A move of more than this many pixels (rounded) in one frame rattles.
    static constexpr int cRattleDistance = 25;
    // Below this speed a loose rattle rocks toward lying on its side.
    static constexpr double cRockSpeed = 20.0;
    // The roll it lies at, either side, and the rate it rocks over at.
    static constexpr int cLyingRoll = 64;
    static constexpr int cRockAimRate = 2000;
    static constexpr EFoleySound cRattleFoley = 5;

    Sprite_Rattle();
    ~Sprite_Rattle() override = default;

    // The roll aimed while loose and slow, the figure toy's frame, in the
    // hand or rocking over after a drop, the rattle, the last point.
    void RunUpdate() override;
    // Other kinds: the mouth ball at 64; kind 1: the hand ball at 0, or the
    // third ball at 128 when the other hand already has the hand ball.
    void GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* offset) override;
    // Unshifted: its mouth ball's point; shifted by a holder: the ordinary
    // hold point.
    XPoint GetHoldPoint() const override;
    // At rest it lies a quarter turn round, never at a random roll.
    int GetRestingX(bool) override { return 0; }
    int GetRestingY(bool) override { return cLyingRoll; }
    int GetRestingZ(bool) override { return 0; }

    const XPoint& GetLastPoint() const { return m_LastPoint; }

    // The draw point at the end of the previous update.
    XPoint m_LastPoint;
};

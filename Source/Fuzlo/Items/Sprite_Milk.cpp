/*
 * Sets up a bottle that is held, attached and drunk from by numbered balls of its figure. The
 * constructor picks the balls and the drinking pose, the hold and attach methods choose a ball for
 * each holder, and RunUpdate adds the tugging step after the figure toy's frame.
 */
#include "Items/Sprite_Milk.h"

#include "Figure/XOrbel.h"

Sprite_Milk::Sprite_Milk()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_Tubbable = true;
    SetGrabCurs(cGrabCursor);
    m_MouthBall = cTeatBall;
    m_HandBall = cRightSideBall;
    m_Stretch = true;
    m_PreTiltAims[0] = cDrinkTilt;
    m_PreRotationAims[0] = 0;
    m_PreRollAims[0] = cQuarterTurn;
    SetWordConceptIndex(eWordConceptIndex_lactobot);
    m_holdAtSecondHand = 1;
}

XPoint Sprite_Milk::GetHoldPoint() const
{
    auto& self = const_cast<Sprite_Milk&>(*this);
    XOrbel* orbel = GetOrbel();
    // A negative shift ball means that no holder shifts the bottle; if any of these tests fails,
    // the base class supplies the point.
    if (GetShiftBall() < 0 && orbel != nullptr && IsFigureBall(cHoldBall))
        return orbel->GetBallPoint(self.GetCurBallState(), GetDrawRect(), cHoldBall);
    return ToySprite3D::GetHoldPoint();
}

void Sprite_Milk::GetFreeBallToAttachTo(E3DToyAttach kind, int side, int* ball, int* offset)
{
    int b = cHoldBall;
    int o = 0;
    if (kind == 1) {
        b = side == 2 ? cRightSideBall : cLeftSideBall;
        o = side == 2 ? cQuarterTurn : -cQuarterTurn;
    }
    if (ball != nullptr)
        *ball = b;
    if (offset != nullptr)
        *offset = o;
}

XPoint Sprite_Milk::GetCorrectLedgeSitPoint(XRect)
{
    const XPoint at = GetDrawPoint();
    return XPoint(at.x, at.y + cLedgeDrop);
}

void Sprite_Milk::RunUpdate()
{
    ToySprite3D::RunUpdate();
    RunUpdateTugging();
}

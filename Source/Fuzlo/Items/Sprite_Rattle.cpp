/*
 * Drives a held figure toy that tips over when loose and makes a noise when it moves fast. Each
 * update sets the roll to aim for, runs the base figure, deals with the hand or a drop, and last
 * compares the draw point with the one stored before. That stored point is the state carried from
 * update to update, so it has to be written after the comparison.
 */
#include "Items/Sprite_Rattle.h"

#include <cmath>

#include "Figure/XOrbel.h"

Sprite_Rattle::Sprite_Rattle()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_Tubbable = true;
    m_MouthBall = cMouthBall;
    m_HandBall = cHandBall;
    m_ThirdBall = cThirdBall;
    m_GrabCurs = 5;
    const XRect& r = GetDrawRect();
    // Gives the first update a point to measure from.
    m_LastPoint = XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Sprite_Rattle::GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* offset)
{
    int b = m_MouthBall;
    int o = 64;
    if (kind == 1) {
        b = other != m_HandBall ? m_HandBall : m_ThirdBall;
        o = other != m_HandBall ? 0 : 128;
    }
    // Either result may be left out by passing null.
    if (ball != nullptr)
        *ball = b;
    if (offset != nullptr)
        *offset = o;
}

XPoint Sprite_Rattle::GetHoldPoint() const
{
    // A shifted rattle, one without a figure, or a figure without the mouth ball falls back on the
    // ordinary point.
    if (GetShiftBall() >= 0 || GetOrbel() == nullptr || !IsFigureBall(cMouthBall))
        return ZuraSprite::GetHoldPoint();
    // The figure's ball in the state it shows now; the query itself changes
    // nothing.
    auto& self = const_cast<Sprite_Rattle&>(*this);
    XPoint at;
    GetOrbel()->GetBallOffset(at, self.GetCurBallState(), GetDrawRect(), cMouthBall);
    return at;
}

void Sprite_Rattle::RunUpdate()
{
    Fudger& rock = GetFudger(roll);
    if (GetGrabbing() == nullptr && GetSpeed() < cRockSpeed)
        rock.SetAimTarget(-cLyingRoll);
    ToySprite3D::RunUpdate();
    if (GetGrabbing() != nullptr && GetGrabbing() == g_CursorSprite) {
        PutToyInHand();
    } else if (GetDropped()) {
        // Over to the side it already leans to; one lying flat goes left.
        rock.SetAimRate(cRockAimRate);
        // A roll of 10 aims for 64, while 0 or -5 aims for -64.
        rock.SetAimTarget(rock.GetCurVal() <= 0 ? -cLyingRoll : cLyingRoll);
    }
    const XPoint now = GetDrawPoint();
    const double dx = static_cast<double>(now.x) - m_LastPoint.x;
    const double dy = static_cast<double>(now.y) - m_LastPoint.y;
    // A step of 20 by 15 is exactly 25 and stays silent; 20 by 16 is about 25.6, rounds to 26 and
    // rattles.
    if (std::lround(std::sqrt(dx * dx + dy * dy)) > cRattleDistance)
        PlayFoleySound(cRattleFoley, -1);
    m_LastPoint = now;
}

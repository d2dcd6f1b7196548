// Motion without the room model: flat physics for the areas without a floor
// (the object glides in the window's plane, bounces off its edges and slows
// by friction, with no gravity), sub-pixel polar moves, the direction from
// one point to another, and a tossed object bouncing off the baby it lands
// on.
//
// As in room physics, every double that becomes a pixel count goes through
// ToPixels and every rectangle move saturates.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/PhysicsMath.h"
#include "Objects/ZuraSprite.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr double cFlatPi = std::numbers::pi;


// The bounce off a hit baby: a steep angle to either side (256ths of a turn,
// 0 down the screen, so these point up) and the speed it gives.
constexpr int cHitAngleLow = 105;
constexpr int cHitAngleHigh = 128;
constexpr int cHitSpeed = 40;

XRect FlatShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

using xrect::Inside;

using xrect::AllZero;

// Carries the whole part of a remainder over to the pixel count; a
// non-finite remainder is dropped.
void CarryWhole(double& fraction, int64_t& pixels)
{
    if (!std::isfinite(fraction)) {
        fraction = 0.0;
        return;
    }
    const double whole = std::trunc(fraction);
    pixels += ToPixels(whole);
    fraction -= whole;
}

// Counts down to 0 and stays there.
void CountDown(int32_t& timer)
{
    timer = timer > 0 ? timer - 1 : 0;
}

} // namespace

// ---- flat physics ----

void ZuraSprite::Do2DPhysics()
{
    // 1.
    XRect r = GetDrawRect();
    const XRect r0 = r;
    const XRect S = FlatShellRect();
    const double f = FrictionFactor(GetAdjValue(eAdjFriction));

    // 2. A release starts with no remainders.
    if (GetDropped())
        m_Fraction[0] = m_Fraction[1] = 0.0;

    // 3.
    if (!std::isfinite(m_Speed))
        m_Speed = 0.0;
    m_Angle = NormalisedRadians(m_Angle);
    const double a = m_Angle;
    double vx = std::cos(a) * m_Speed;
    double vy = std::sin(a) * m_Speed;

    // 4. Each edge on its own, all against the angle the step started with;
    //    every reversal is heard while the object moves.
    auto bounce = [&](double& component) {
        component = -component;
        if (m_Speed > 0.0)
            PlayFoleySound(cFoleyBounce, -1);
    };
    if (r.left < S.left && (a <= -cFlatPi / 2 || a >= cFlatPi / 2))
        bounce(vx);
    if (r.right > S.right && a >= -cFlatPi / 2 && a < cFlatPi / 2)
        bounce(vx);
    if (r.top < S.top && a >= -cFlatPi && a <= 0.0)
        bounce(vy);
    if (r.bottom > S.bottom && a >= 0.0 && a <= cFlatPi)
        bounce(vy);

    // 5. Friction; a crawl stops at once.
    m_Speed = f * std::hypot(vx, vy);
    m_Angle = NormalisedRadians(std::atan2(vy, vx));
    if (m_Speed < 1.0)
        m_Speed = 0.0;

    // 6. Whole pixels now, the rest kept until it makes a pixel.
    const double v[2] = {std::cos(m_Angle) * m_Speed, std::sin(m_Angle) * m_Speed};
    int64_t d[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        d[k] = ToPixels(v[k]);
        m_Fraction[k] += v[k] - std::trunc(v[k]);
        if (!std::isfinite(m_Fraction[k])) {
            m_Fraction[k] = 0.0;
        } else if (m_Fraction[k] >= 1.0) {
            m_Fraction[k] -= 1.0;
            ++d[k];
        } else if (m_Fraction[k] <= -1.0) {
            m_Fraction[k] += 1.0;
            --d[k];
        }
    }
    MoveRect(r, d[0], d[1]);

    // 7.
    if (!(r == r0))
        SetDrawRect(r);
}

// ---- polar moves and directions ----

void ZuraSprite::SmoothPolarOffset(double distance, double angle)
{
    const XPoint p0 = GetDrawPoint();
    const XRect grab = m_GrabRect;
    const double x = p0.x + std::cos(angle) * distance;
    const double y = p0.y + std::sin(angle) * distance;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    int64_t ix = ToPixels(x);
    int64_t iy = ToPixels(y);
    m_Fraction[0] += x - std::trunc(x);
    m_Fraction[1] += y - std::trunc(y);
    CarryWhole(m_Fraction[0], ix);
    CarryWhole(m_Fraction[1], iy);
    const XPoint now = SetDrawPoint(XPoint(ClampCoord(ix), ClampCoord(iy)));
    // Moving the draw point drops the grab rectangle; one that was set moves
    // along instead.
    if (!AllZero(grab)) {
        XRect moved = grab;
        MoveRect(moved, static_cast<int64_t>(now.x) - p0.x, static_cast<int64_t>(now.y) - p0.y);
        m_GrabRect = moved;
    }
}

int ZuraSprite::PtToPtAngle(const XTPoint<int>* a, const XTPoint<int>* b) const
{
    if (a == nullptr || b == nullptr)
        return cNoAngle;
    const int64_t dy = static_cast<int64_t>(a->y) - b->y;
    const int64_t dx = static_cast<int64_t>(a->x) - b->x;
    if (dx == 0 && dy == 0)
        return cNoAngle;
    // atan2 measures from +x toward +y; a quarter turn more puts 0 up.
    const int t = RoundToInt(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 256.0 / (2.0 * cFlatPi));
    return NormalizeAngleFunc(t + 64);
}

// ---- hits on babies ----

bool ZuraSprite::HandleBabyCollisions()
{
    CountDown(m_ThrowTimerA);
    CountDown(m_ThrowTimerB);
    if (!m_CheckBabyHits)
        return false;
    m_CheckBabyHits = false;
    SetPhysical(true);
    if (GetSpriteHoldingThis(this) != nullptr)
        return false;

    Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    if (here == nullptr)
        return false;
    zqvector<ZuraSprite*> babies;
    here->GetHostList(babies, BabyMatch(), cHostOpenOnly);
    const XPoint p = GetDrawPoint();
    ZuraSprite* thrower = m_Thrower.Get();
    for (int32_t i = 0; i < babies.GetSize(); ++i) {
        ZuraSprite* baby = babies[i];
        if (baby == nullptr || baby == this || baby == thrower || !Inside(p, baby->GetDrawRect()))
            continue;

        // Up and off to one side.
        const int turn = rand2(cHitAngleLow, cHitAngleHigh);
        XPoint v(0, 0);
        ProjectPoint(v, percentChance(50) ? turn : -turn, cHitSpeed);
        SetVelocity(XTPoint<int>(v.x, v.y));
        PlayFoleySound(cFoleyDrop, -1);

        if (baby->GetIsBaby()) {
            if (auto* hit = dynamic_cast<BabySprite*>(baby)) {
                hit->m_hitThrower = thrower;
                hit->m_hitObject = this;
                hit->m_hitThisFrame = true;
            }
            if (thrower != nullptr && thrower->GetIsBaby()) {
                if (auto* tosser = dynamic_cast<BabySprite*>(thrower))
                    tosser->m_throwHitBaby = true;
            }
        }
        return true;
    }
    return false;
}

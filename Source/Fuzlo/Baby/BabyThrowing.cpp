// The baby throws what it holds: on an arc at another baby it faces (the
// flight the environment handling carries each frame), flung to one side
// otherwise, and food blobs at the walls of the room.
#include <algorithm>
#include <cmath>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// A baby within this of facing the viewer may throw either way.
constexpr int cThrowFacingSlack = 15;
constexpr int cThrowFrameLength = 50; // pixels of flight per frame
constexpr int cThrowMinFrames = 2;
constexpr int cThrowArmedExtra = 3;
constexpr int cThrowToyType = 6;     // adjective Type of a toy
constexpr int cThrowFoodBlob = 28;   // item kind of a food blob
constexpr int cThrowBabyReach = 100; // babies nearer than this are never aimed at
constexpr int cThrowWallReach = 150;
constexpr int cThrowWallTries = 10;
constexpr int cThrowWallRegion = 10;
constexpr int cThrowHeadAimRate = 700;

bool ThrowIsToy(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite->GetAdjValue(eAdjType) == cThrowToyType;
}

} // namespace

int BabySprite::ThrowFlightFrames(XPoint start, XPoint end)
{
    const double dx = static_cast<double>(end.x) - start.x;
    const double dy = static_cast<double>(end.y) - start.y;
    return std::max(cThrowMinFrames, RoundToInt(std::sqrt(dx * dx + dy * dy)) / cThrowFrameLength);
}

namespace {

// One flight per baby; a new one replaces the record. A wall throw has no
// target, no look and no thrower.
void ThrowSetUpFlight(BabySprite& baby, ZuraSprite& thrown, XPoint end, ZuraSprite* target)
{
    baby.m_throwTargetPoint = end;
    baby.m_throwStartPoint = thrown.GetDrawPoint();
    baby.m_throwFrame = 0;
    baby.m_throwFrames = BabySprite::ThrowFlightFrames(baby.m_throwStartPoint, end);
    baby.m_throwProgress = 0.0;
    baby.m_thrownSprite = &thrown;
    baby.m_throwTargetSprite = target;
    if (target != nullptr)
        baby.LookAtSprite1(target, false);
    thrown.SetPhysical(false);
    if (target != nullptr)
        thrown.m_Thrower = &baby;
    thrown.m_ThrowTimerA = baby.m_throwFrames;
    thrown.m_ThrowTimerB = baby.m_throwFrames + cThrowArmedExtra;
}

bool ThrowMayGoLeft(int rotation)
{
    return rotation > -cThrowFacingSlack;
}

bool ThrowMayGoRight(int rotation)
{
    return rotation < cThrowFacingSlack;
}

} // namespace

void BabySprite::ThrowSprite(ZuraSprite* sprite, int angle)
{
    if (sprite == nullptr)
        return;
    const int r = GetSpriteRotation1(this);
    // 1. An aimed arc at the second target on the side the baby faces.
    bool aimed = false;
    ZuraSprite* target = m_secondTargetSprite.Get();
    if (target != nullptr && target != g_EmptySprite && ThrowIsToy(sprite)) {
        const XPoint t = target->GetDrawPoint();
        const XPoint b = GetDrawPoint();
        if ((ThrowMayGoLeft(r) && t.x < b.x) || (ThrowMayGoRight(r) && t.x > b.x)) {
            ThrowSetUpFlight(*this, *sprite, t, target);
            aimed = true;
        }
    }
    // 2. Otherwise flung.
    if (!aimed) {
        int a = angle;
        if (a == cNoThrowAngle) {
            a = rand2(96, 128);
            if (!ThrowMayGoLeft(r))
                a = -a;
        }
        XPoint v(0, 0);
        ProjectPoint(v, a, rand2(60, 100));
        sprite->SetVelocity(XTPoint<int>(v.x, v.y));
        sprite->m_ThrowTimerA = rand2(4, 15);
    }
    // 3.
    SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(0), cThrowHeadAimRate, false);
}

bool BabySprite::FindABabyOrWallToThrowAt(ZuraSprite* sprite, XTSmartPtr<ZuraSprite*>& target, bool forced)
{
    // 1.
    if (!ThrowIsToy(sprite))
        return false;
    target = nullptr;
    if (!g_Oberon.HasHere())
        return false;
    Area& here = g_Oberon.GetHere();
    const int r = GetSpriteRotation1(this);
    const XPoint b = GetDrawPoint();
    // 2. Babies on the facing side, beyond reach.
    bool taken = false;
    zqvector<XTSmartPtr<ZuraSprite*>> babies;
    here.GetHostList(babies, BabyMatch(), cHostOpenOnly);
    for (int i = 0; i < babies.GetSize(); ++i) {
        ZuraSprite* other = babies[i].Get();
        if (other == nullptr || other == this || sprite == nullptr)
            continue;
        const int uBall = percentChance(50) ? 1 : 16;
        const XPoint p = other->GetBallPoint(other->MapFromUBall(static_cast<UBall>(uBall)));
        const bool qualifies =
            (ThrowMayGoLeft(r) && p.x < b.x - cThrowBabyReach) || (ThrowMayGoRight(r) && p.x > b.x + cThrowBabyReach);
        if (!qualifies || (!forced && !percentChance(50)))
            continue;
        target = other;
        ThrowSetUpFlight(*this, *sprite, p, other);
        taken = true;
    }
    // 3.
    if (forced || taken)
        return taken;
    // 4. Food at the walls.
    if (sprite->GetAdjValue(eAdjVoda) != cThrowFoodBlob)
        return false;
    const XRegion& walls = here.GetAdjRegion(static_cast<EAreaAdj>(cThrowWallRegion));
    const int count = walls.GetN();
    if (count < 1 || !percentChance(50))
        return false;
    const XPoint clip = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint(0, 0);
    for (int attempt = 0; attempt < cThrowWallTries; ++attempt) {
        // The regions lie in the room's art, the flight in the window.
        XRect wall = walls[RandomDraw() % count];
        wall.Offset(XPoint(-clip.x, -clip.y));
        int x = 0;
        if (ThrowMayGoLeft(r) && wall.left < b.x - cThrowWallReach)
            x = rand2(wall.left, b.x - cThrowWallReach);
        else if (ThrowMayGoRight(r) && wall.right > b.x + cThrowWallReach)
            x = rand2(b.x + cThrowWallReach, wall.right);
        else
            continue;
        const int y = rand2(wall.top, wall.bottom);
        ThrowSetUpFlight(*this, *sprite, XPoint(x, y), nullptr);
        return true;
    }
    return false;
}

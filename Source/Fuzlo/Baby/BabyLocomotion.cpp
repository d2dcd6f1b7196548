// The baby's side of walking: the arrival test of the locomotion request,
// where a sprite stands against the play area, a way back into view, a
// corner to flee to, the head while walking and the bookkeeping of layered
// locomotion. The walking states read the request and call these.
//
// Every sum and product of coordinates, tolerances and rotations is taken
// in 64 bits and clamped back to the point type: the values come from
// callers, add-on behaviours and the figure.
#include "Baby/BabySprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// Angles: a quarter turn, the rotation from which the facing shrink grows
// faster, and the full range.
constexpr int64_t cLocoQuarterTurn = 64;
constexpr int64_t cLocoShrinkSteepFrom = 70;
constexpr int64_t cLocoShrinkSteep = 6;
constexpr int64_t cLocoFullTurn = 256;
constexpr int32_t cLocoHalfTurn = 128;
// The largest tolerance the facing shrinks.
constexpr int64_t cLocoShrinkUpTo = 100;
// The reach point's universal ball.
constexpr UBall cLocoReachBall = 15;
// GetOnscreenIfNeeded: how far inside the play area the baby must stay.
constexpr int64_t cLocoOnscreenMargin = 50;
// DoLocomoteHeadTracking: nearer than this the baby looks at its target.
constexpr int cLocoLookNear = 100;
constexpr int cLocoGazeChangeChance = 90;
constexpr int cLocoLookAtUserChance = 10;
// The walk kind that looks straight ahead, and the one that turns on the
// spot.
constexpr int32_t cLocoKindLookAhead = 5;
constexpr int32_t cLocoKindTurnOnSpot = 11;

XRect LocoPlayArea()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
}

// The rotation lies in min..max, max read as max + 256 when below min.
bool LocoInFacingRange(int64_t r, int64_t min, int64_t max)
{
    if (max < min)
        max += cLocoFullTurn;
    return min <= r && r <= max;
}

XTPoint<int> LocoClampedPoint(int64_t x, int64_t y)
{
    return XTPoint<int>(ClampToInt(x), ClampToInt(y));
}

} // namespace

ScreenArea BabySprite::GetSpriteScreenArea(ZuraSprite* sprite)
{
    const XPoint p = GetSpriteLocation1(sprite);
    const XRect area = LocoPlayArea();
    const int64_t halfWidth = m_internals.m_bodyWidth / 2;
    const int64_t halfHeight = m_internals.m_bodyHeight / 2;
    const bool inner = p.x >= area.left + halfWidth && p.x <= area.right - halfWidth &&
                       p.y >= area.top + halfHeight && p.y <= area.bottom - halfHeight;
    if (inner)
        return eScreenArea_Inside;
    const bool inside = p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
    return inside ? eScreenArea_NearEdge : eScreenArea_Outside;
}

bool BabySprite::IsLocomotionTargetReached(ZuraSprite* target, bool widened)
{
    if (target == nullptr)
        return false;
    // 2. Tolerances: a detour waypoint counts within the body width, any
    // way round.
    int64_t tolerance = m_locomoteReachDistance;
    int64_t facingMin = m_locomoteFacingMin;
    int64_t facingMax = m_locomoteFacingMax;
    int64_t facingTolerance = m_locomoteFacingTolerance;
    if (m_locomoteDetouring) {
        tolerance = m_internals.m_bodyWidth;
        facingMin = -cLocoHalfTurn;
        facingMax = cLocoHalfTurn;
        facingTolerance = cLocoHalfTurn;
    }
    // 3., 4.
    const XPoint reach = GetBallPoint(MapFromUBall(cLocoReachBall));
    const int distance = GetRoundedDistance(reach, GetSpriteLocation1(target));
    const int64_t r = GetSpriteRotation1(this);
    const int64_t absR = std::llabs(r);
    // 5. Facing the viewer or away, the baby must come nearer than in
    // profile.
    if (tolerance > 0 && tolerance <= cLocoShrinkUpTo && !widened) {
        const int64_t k = absR >= cLocoShrinkSteepFrom ? cLocoShrinkSteep : 1;
        const int64_t d = std::llabs(absR - cLocoQuarterTurn);
        tolerance = static_cast<int64_t>(
            std::trunc(static_cast<double>(tolerance) / (static_cast<double>(d * k) / 64.0 + 1.0)));
    }
    // 6., 7.
    if (widened)
        tolerance *= 2;
    if (distance > tolerance)
        return false;
    // 8. A target in the toy case or above the horizon is reached side on.
    bool facing = false;
    if (IsSpriteInShelf1(target) || IsSpriteAboveHorizon1(target))
        facing = r >= cLocoQuarterTurn || r <= -cLocoQuarterTurn;
    else
        facing = LocoInFacingRange(r, facingMin, facingMax);
    // 9. The direction is always taken toward the request's target, also
    // when the sprite tested stands in for it.
    const XPoint toward = GetSpriteLocation1(m_locomoteTarget.Get());
    int64_t a = PtToPtAngle(&reach, &toward);
    if (a == cNoAngle)
        a = 0;
    const int64_t turn = NormalizeAngleFunc(static_cast<int>(std::clamp<int64_t>(r - a, INT32_MIN, INT32_MAX)));
    const bool direction = std::llabs(turn) <= facingTolerance;
    // 10.
    return facing && direction;
}

bool BabySprite::GetOnscreenIfNeeded(XTPoint<int>* point)
{
    const XRect rect = GetSpriteDrawRect1(this);
    const XRect area = LocoPlayArea();
    const int64_t left = int64_t{area.left} + cLocoOnscreenMargin;
    const int64_t right = int64_t{area.right} - cLocoOnscreenMargin;
    const int64_t top = int64_t{area.top} + cLocoOnscreenMargin;
    const int64_t bottom = int64_t{area.bottom} - cLocoOnscreenMargin;
    const bool offRight = rect.left > right;
    const bool offLeft = rect.right < left;
    const bool offBottom = rect.top > bottom;
    const bool offTop = rect.bottom < top;
    if (!(offRight || offLeft || offBottom || offTop))
        return false;
    CDxSound::dsprintf("### NOT ONSCREEN ENOUGH; LOCOMOTING ONSCREEN");
    if (point == nullptr)
        return true;
    const XPoint here = GetSpriteLocation1(this);
    int64_t x = here.x;
    int64_t y = here.y;
    if (offRight)
        x = right - m_internals.m_bodyWidth;
    if (offLeft)
        x = left + m_internals.m_bodyWidth;
    if (offBottom)
        y = bottom - m_internals.m_bodyHeight;
    if (offTop)
        y = top + m_internals.m_bodyHeight;
    *point = LocoClampedPoint(x, y);
    return true;
}

void BabySprite::TargetACornerToAvoidSprite(ZuraSprite* sprite, XTPoint<int>* point)
{
    const XRect area = LocoPlayArea();
    const int64_t centreX = area.left + (int64_t{area.right} - area.left) / 2;
    const int64_t centreY = area.top + (int64_t{area.bottom} - area.top) / 2;
    bool left = false;
    bool upper = false;
    if (sprite != nullptr) {
        const XPoint p = GetSpriteLocation1(sprite);
        left = p.x < centreX;
        upper = p.y < centreY;
    } else {
        left = percentChance(50);
        upper = percentChance(50);
    }
    if (point == nullptr)
        return;
    const int64_t h = m_internals.m_bodyWidth / 2;
    const int64_t v = 2 * (m_internals.m_bodyHeight / 2);
    *point = LocoClampedPoint(left ? area.right - h : area.left + h, upper ? area.bottom - v : area.top + v);
}

bool BabySprite::CheckForCustomLocomoteConditions()
{
    if (m_locomoteKind != cLocoKindTurnOnSpot)
        return false;
    return LocoInFacingRange(GetSpriteRotation1(this), m_locomoteFacingMin, m_locomoteFacingMax);
}

XTPoint<int> BabySprite::GetMyLocomoteFuturePt(int frames)
{
    const XTPoint<int>& now = m_locomoteCurrentPoint;
    const XTPoint<int>& before = m_locomotePreviousPoint;
    // |c - p| < 2^32 and |frames| <= 2^31, so c + (c - p) x frames stays
    // within 64 bits.
    const auto ahead = [frames](int32_t c, int32_t p) { return c + (int64_t{c} - p) * frames; };
    return LocoClampedPoint(ahead(now.x, before.x), ahead(now.y, before.y));
}

void BabySprite::StartLocomotionLayering(int layer)
{
    if (m_locomotionLayer == -1 && layer != -1)
        m_locomotionLayer = layer;
}

void BabySprite::StopLocomotionLayering()
{
    m_locomotionLayer = -1;
}

void BabySprite::DoLocomoteHeadTracking(int distance)
{
    const int rate = GetCloneBlock().m_LookForwardAimRate;
    const auto trackHead = [this, rate](ZuraSprite* sprite) {
        const int32_t mode = IsSpriteInShelf1(sprite) ? 0 : m_locomoteHeadTrackMode;
        SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(mode), rate, false);
    };
    // 1., 2.
    if (ZuraSprite* look = m_locomoteLookSprite.Get()) {
        trackHead(look);
        return;
    }
    if (m_locomoteKind == cLocoKindLookAhead) {
        LookForward();
        return;
    }
    // 3. Far from the target the gaze wanders to the user now and then.
    ZuraSprite* target = m_locomoteTarget.Get();
    if (target != nullptr && target == g_CursorSprite)
        m_locomoteLookAtUser = true;
    else if (distance < cLocoLookNear)
        m_locomoteLookAtUser = false;
    else if (percentChance(cLocoGazeChangeChance))
        m_locomoteLookAtUser = percentChance(cLocoLookAtUserChance);
    // 4.
    if (m_locomoteLookAtUser)
        LookAtUser();
    else
        trackHead(target);
}

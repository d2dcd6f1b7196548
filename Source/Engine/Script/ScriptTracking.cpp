// Turning the body, head, eyes, arms and torso toward points, following
// other sprites with them, looking at the viewer, and eyelid expressions.
// Nothing here plays frames: every operation sets fudger targets and rates,
// which the per-frame update moves, or the eye fields of the next ball
// state.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "Figure/BodyPlan.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Sound/CDxSound.h"

namespace {

// The fraction dropped toward zero, kept within the int range.
// A turn of a body part toward an offset: the offset's angle, and a length
// of at most 64 units.
struct TrackTurn {
    int rot;
    int tilt;
};

TrackTurn TurnToward(double dx, double dy, int64_t length)
{
    const double a = std::atan2(dy, dx);
    const double r = static_cast<double>(std::clamp<int64_t>(length, -64, 64));
    return {TruncToInt(std::cos(a) * r), TruncToInt(std::sin(a) * r)};
}

int64_t TruncDistance(double dx, double dy)
{
    const double d = std::trunc(std::sqrt(dx * dx + dy * dy));
    return d < 9.0e18 ? static_cast<int64_t>(d) : INT64_MAX;
}

// Percent chance of one draw of the generator shifted right by 2.
bool Chance(int percent)
{
    return (plat::NextRandom() >> 2) % 100 < percent;
}

// One limb of the limb target operations.
struct Limb {
    EKeyBall keyBall;
    const char* warning;
    FudgerType rotation, tilt, cock;
};

constexpr Limb cArmL{eKeyBall_ShoulderL, "#### WARNING: has no eKeyBall_ShoulderL", armLRotation, armLTilt, armLCock};
constexpr Limb cArmR{eKeyBall_ShoulderR, "#### WARNING: has no eKeyBall_ShoulderR", armRRotation, armRTilt, armRCock};
constexpr Limb cTorso{eKeyBall_Belly, "#### WARNING: has no eKeyBall_Belly", torsoRotation, torsoTilt, torsoCock};

// The screen point of a key ball of the figure; false (with the warning
// printed) when the figure has no such ball.
bool HasKeyBall(const ScriptSprite& sprite, EKeyBall slot, const char* warning)
{
    const Linez* linez = sprite.GetLinez();
    const XOrbel* orbel = sprite.GetOrbel();
    const int ball = linez != nullptr ? linez->KeyBall(slot) : -1;
    if (orbel == nullptr || ball < 0 || ball >= orbel->ActiveCount()) {
        CDxSound::dsprintf("%s\n", warning);
        return false;
    }
    return true;
}

bool KeyBallPoint(ScriptSprite& sprite, EKeyBall slot, const char* warning, XPoint& out)
{
    if (!HasKeyBall(sprite, slot, warning))
        return false;
    out = sprite.GetBallPoint(sprite.GetLinez()->KeyBall(slot));
    return true;
}

// Aims the eyes a tenth of the way from the neck to the point (away from
// it with the reverse flag) and gives that offset, neck minus point; false
// (nothing changed) without a neck ball.
bool AimEyesFromNeck(ScriptSprite& sprite, const XPoint& point, double& dx, double& dy)
{
    XPoint neck;
    if (!KeyBallPoint(sprite, eKeyBall_Neck, "#### WARNING: has no eKeyBall_Neck", neck))
        return false;
    dx = static_cast<double>(neck.x) - point.x;
    dy = static_cast<double>(neck.y) - point.y;
    if (sprite.GetReverseHeadTracking()) {
        dx = -dx;
        dy = -dy;
    }
    sprite.GetFudger(eyeTargetX).SetAimTarget(TruncToInt(-dx) / 10);
    sprite.GetFudger(eyeTargetY).SetAimTarget(TruncToInt(-dy) / 10);
    sprite.GetNextBallState().m_EyeMode = 1;
    return true;
}

void AimLimb(ScriptSprite& sprite, const Limb& limb, const XPoint* point)
{
    XPoint key;
    if (!KeyBallPoint(sprite, limb.keyBall, limb.warning, key))
        return;
    Fudger& rot = sprite.GetFudger(limb.rotation);
    Fudger& tilt = sprite.GetFudger(limb.tilt);
    if (point == nullptr) {
        rot.SetAimTarget(0);
        tilt.SetAimTarget(0);
        return;
    }
    const double dx = static_cast<double>(key.x) - point->x;
    const double dy = static_cast<double>(key.y) - point->y;
    if (dx == 0 && dy == 0) {
        rot.SetAimTarget(0);
        tilt.SetAimTarget(0);
        return;
    }
    const TrackTurn t = TurnToward(dx, dy, TruncDistance(dx, dy));
    const int lastRotation = sprite.GetNextBallState().m_ReferenceRotation.m_Yaw;
    rot.SetAimTarget(NormalizeAngleFunc(t.rot - lastRotation));
    tilt.SetAimTarget(t.tilt);
}

// Switches a limb's following on or off; returns the sprite the limb now
// follows.
XSprite* TrackLimb(ScriptSprite& sprite, const Limb& limb, bool on, XSprite* target, int rate)
{
    XSprite* follow = nullptr;
    Fudger& rot = sprite.GetFudger(limb.rotation);
    Fudger& tilt = sprite.GetFudger(limb.tilt);
    if (target == nullptr || !on) {
        AimLimb(sprite, limb, nullptr);
        rot.Reset();
        tilt.Reset();
    } else {
        rot.SetAimRate(rate);
        tilt.SetAimRate(rate);
        follow = target;
    }
    sprite.GetFudger(limb.cock).SetAimTarget(0);
    return follow;
}

void AimLimbForward(ScriptSprite& sprite, const Limb& limb)
{
    sprite.GetFudger(limb.rotation).SetAimTarget(0);
    sprite.GetFudger(limb.tilt).SetAimTarget(0);
    sprite.GetFudger(limb.cock).SetAimTarget(0);
}

} // namespace

// ---- targets ----

void ScriptSprite::SetTargetLocation(XPoint* point)
{
    XPoint belly;
    if (point == nullptr || !KeyBallPoint(*this, eKeyBall_Belly, "#### WARNING: has no eKeyBall_Belly", belly))
        return;
    const double dx = static_cast<double>(belly.x) - point->x;
    const double dy = static_cast<double>(belly.y) - point->y;
    if (dx == 0 && dy == 0)
        return;
    // 0 faces the viewer (a point below), 64 a point to the left.
    const int angle = RoundToInt(std::atan2(dy, dx) * 256.0 / (2.0 * std::numbers::pi));
    m_Block.m_Fudgers[rotation].SetAimTarget(NormalizeAngleFunc(angle + 64));
}

void ScriptSprite::SetEyesTarget(XPoint* point)
{
    if (point == nullptr) {
        // Straight ahead.
        m_Block.m_Fudgers[eyeTargetX].SetAimTarget(0);
        m_Block.m_Fudgers[eyeTargetY].SetAimTarget(0);
        m_NextBallState.m_EyeMode = 1;
        return;
    }
    double dx = 0;
    double dy = 0;
    AimEyesFromNeck(*this, *point, dx, dy);
}

void ScriptSprite::SetHeadTarget(XPoint* point, int side)
{
    CloneBlock& b = m_Block;
    Fudger* f = b.m_Fudgers;
    const int lo = f[headRotation].GetLowerLim();
    const int hi = f[headRotation].GetUpperLim();
    const int last = m_NextBallState.m_ReferenceRotation.m_Yaw;

    if (!HasKeyBall(*this, eKeyBall_Neck, "#### WARNING: has no eKeyBall_Neck"))
        return;
    if (point == nullptr) {
        f[headRotation].SetAimTarget(0);
        f[headTilt].SetAimTarget(0);
        SetEyesTarget(nullptr);
        return;
    }

    double dx = 0;
    double dy = 0;
    AimEyesFromNeck(*this, *point, dx, dy);

    int64_t rot = 0;
    int tilt = 0;
    if (dx != 0 || dy != 0) {
        // Six units of turn per acuteness pixels; an acuteness below 1 (set
        // by any caller) counts as the default, so nothing divides by 0.
        int acuteness = b.m_HeadTrackAcuteness;
        if (acuteness < 1)
            acuteness = b.m_DefaultAcuteness >= 1 ? b.m_DefaultAcuteness : 24;
        const int64_t r = TruncDistance(dx, dy) / acuteness * 6;
        const TrackTurn t = TurnToward(dx, dy, std::min<int64_t>(r, 64));
        rot = t.rot;
        tilt = t.tilt;
        if (b.m_HeadTrackMode == 1) {
            // In front of the sprite looked at (side < 0) the head turns
            // the other way round.
            const bool inFront = side < 0 || (side == 0 && std::abs(last) > 64);
            rot = inFront ? NormalizeAngleFunc(static_cast<int>(128 - last - rot))
                          : NormalizeAngleFunc(static_cast<int>(rot - last));
        } else {
            rot -= last;
        }
    }
    if (b.m_HeadTrackMode == 0) {
        if (rot > hi && rot > 130 && NormalizeAngleFunc(hi - last) < -64)
            rot = hi;
        if (rot < lo && rot < -130 && NormalizeAngleFunc(lo - last) > 64)
            rot = lo;
    }
    f[headRotation].SetAimTarget(NormalizeAngleFunc(static_cast<int>(rot)));
    f[headTilt].SetAimTarget(tilt);
}

void ScriptSprite::SetArmLTarget(XPoint* point, int)
{
    AimLimb(*this, cArmL, point);
}

void ScriptSprite::SetArmRTarget(XPoint* point, int)
{
    AimLimb(*this, cArmR, point);
}

void ScriptSprite::SetTorsoTarget(XPoint* point, int)
{
    AimLimb(*this, cTorso, point);
}

// ---- tracking switches ----

void ScriptSprite::SetHeadTracking(bool on, XSprite* sprite, HeadTrackMode mode, int rate, bool eyesOnly)
{
    CloneBlock& b = m_Block;
    Fudger* f = b.m_Fudgers;
    ResetHeadEyes();
    b.m_EyesOnly = eyesOnly;
    b.m_HeadTrackAcuteness = b.m_DefaultAcuteness;
    b.m_ReverseHeadTrack = false;
    if (sprite == nullptr || !on) {
        SetHeadTarget(nullptr, 0);
        f[headRotation].Reset();
        f[headTilt].Reset();
        m_HeadSprite = nullptr;
    } else {
        f[headRotation].SetAimRate(rate);
        f[headTilt].SetAimRate(rate);
        b.m_HeadTrackMode = mode;
        m_HeadSprite = sprite;
    }
    f[headCock].SetAimTarget(0);
}

void ScriptSprite::SetEyesTracking(XSprite* sprite)
{
    ResetEyes();
    m_HeadSprite = sprite;
    m_Block.m_EyesOnly = true;
}

void ScriptSprite::SetArmLTracking(bool on, XSprite* sprite, int rate)
{
    m_ArmLSprite = TrackLimb(*this, cArmL, on, sprite, rate);
}

void ScriptSprite::SetArmRTracking(bool on, XSprite* sprite, int rate)
{
    m_ArmRSprite = TrackLimb(*this, cArmR, on, sprite, rate);
}

void ScriptSprite::SetTorsoTracking(bool on, XSprite* sprite, int rate)
{
    m_TorsoSprite = TrackLimb(*this, cTorso, on, sprite, rate);
}

// ---- looking and facing forward ----

void ScriptSprite::LookForward()
{
    ResetEyes();
    SetEyesTarget(nullptr);
    SetHeadTracking(false, nullptr, HeadTrackMode{}, m_Block.m_LookForwardAimRate, false);
    m_Block.m_Fudgers[headRotation].SetAimTarget(0);
    m_Block.m_Fudgers[headTilt].SetAimTarget(0);
    m_Block.m_Fudgers[headCock].SetAimTarget(0);
}

void ScriptSprite::LookAtUser()
{
    SetHeadTracking(false, nullptr, HeadTrackMode{}, m_Block.m_LookForwardAimRate, false);
    // The head faces the viewer whatever the body's turn.
    m_Block.m_Fudgers[headRotation].SetAimTarget(-m_NextBallState.GetRotation());
    m_Block.m_Fudgers[headTilt].SetAimTarget(0);
    m_Block.m_Fudgers[headCock].SetAimTarget(0);
    m_NextBallState.m_EyeMode = 2;
    m_NextBallState.m_EyeEnlargement = 0;
}

void ScriptSprite::LookAtUserEarCock()
{
    SetHeadTracking(false, nullptr, HeadTrackMode{}, m_Block.m_LookForwardAimRate, false);
    // The draws in this order: side, turn, tilt, side, cock.
    const int side1 = Chance(50) ? 1 : -1;
    const int turn = rand2(10, 20) * side1;
    const int tilt = rand2(0, 15);
    const int side2 = Chance(50) ? 1 : -1;
    const int cock = rand2(5, 10) * side2;
    m_Block.m_Fudgers[headRotation].SetAimTarget(NormalizeAngleFunc(turn - m_NextBallState.GetRotation()));
    m_Block.m_Fudgers[headTilt].SetAimTarget(tilt);
    m_Block.m_Fudgers[headCock].SetAimTarget(cock);
    m_NextBallState.m_EyeMode = 2;
    m_NextBallState.m_EyeEnlargement = 0;
    EyesWideOpen(0);
}

void ScriptSprite::LookAtRandomPoint()
{
    SetHeadTracking(false, nullptr, HeadTrackMode{}, m_Block.m_LookForwardAimRate, false);
    const XRect& r = GetDrawRect();
    // A point of the sprite's own rectangle; an empty side counts as 1.
    int64_t w = int64_t{r.right} - r.left;
    if (w == 0)
        w = 1;
    const int64_t x = r.left + plat::NextRandom() / 4 % w;
    int64_t h = int64_t{r.bottom} - r.top;
    if (h == 0)
        h = 1;
    const int64_t y = r.top + plat::NextRandom() / 4 % h;
    XPoint p(static_cast<int>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
        static_cast<int>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
    SetHeadTarget(&p, 0);
}

void ScriptSprite::ArmLForward()
{
    SetArmLTracking(false, nullptr, m_Block.m_LookForwardAimRate);
    AimLimbForward(*this, cArmL);
}

void ScriptSprite::ArmRForward()
{
    SetArmRTracking(false, nullptr, m_Block.m_LookForwardAimRate);
    AimLimbForward(*this, cArmR);
}

void ScriptSprite::TorsoForward()
{
    SetTorsoTracking(false, nullptr, m_Block.m_LookForwardAimRate);
    AimLimbForward(*this, cTorso);
}

void ScriptSprite::EyesLookAtUserImmediate()
{
    m_NextBallState.m_EyeMode = 2;
    m_NextBallState.m_EyeEnlargement = 0;
}

// ---- eyelids ----

namespace {

// Both heights aim at one value, and both tilts at another unless the
// expression leaves them.
void AimEyelids(ScriptSprite& sprite, int height, const int* tilt)
{
    sprite.GetFudger(rEyelidHeight).SetAimTarget(height);
    sprite.GetFudger(lEyelidHeight).SetAimTarget(height);
    if (tilt != nullptr) {
        sprite.GetFudger(rEyelidTilt).SetAimTarget(*tilt);
        sprite.GetFudger(lEyelidTilt).SetAimTarget(*tilt);
    }
}

// base + span x droop / 100; every expression reaches 60 at 100 percent.
int Droop(int base, int span, int percent)
{
    return base + static_cast<int>(int64_t{span} * percent / 100);
}

} // namespace

void ScriptSprite::ResetEyelids()
{
    for (FudgerType t : {rEyelidHeight, lEyelidHeight, rEyelidTilt, lEyelidTilt})
        m_Block.m_Fudgers[t].Reset();
    const int tilt = 0;
    AimEyelids(*this, 20, &tilt);
}

void ScriptSprite::EyesNormal(int percent)
{
    const bool screenSaver = g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
    const int tilt = 15;
    AimEyelids(*this, screenSaver ? 32 : Droop(32, 28, percent), &tilt);
}

void ScriptSprite::EyesClosed(int)
{
    AimEyelids(*this, 100, nullptr);
}

void ScriptSprite::EyesWideOpen(int)
{
    const int tilt = 26;
    AimEyelids(*this, 20, &tilt);
}

void ScriptSprite::EyesSad(int percent)
{
    const int tilt = 46;
    AimEyelids(*this, Droop(44, 16, percent), &tilt);
}

void ScriptSprite::EyesMean(int percent)
{
    const int tilt = -40;
    AimEyelids(*this, Droop(30, 30, percent), &tilt);
}

void ScriptSprite::EyesPleased(int percent)
{
    const int tilt = 20;
    AimEyelids(*this, Droop(50, 10, percent), &tilt);
}

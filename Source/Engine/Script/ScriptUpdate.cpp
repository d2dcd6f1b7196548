// The per-frame work at the end of every animation step: the fudgers move
// the pose values of the next ball state toward their targets, a hanging
// sprite swings from its pivot sprite, and an interactive object is kept on
// the room's floor and inside the window area.

#include <algorithm>
#include "Foundation/FuzloMath.h"
#include <cstdint>
#include <utility>

#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Script/ScriptSprite.h"
#include "Script/ScriptWorld.h"

namespace {

// Fallbacks of the description's default scales (position, ball size).
constexpr int32_t cDefaultMasterScale = 100;
constexpr int32_t cDefaultBallScale = 130;

// The scripts' scales are bounded where the fudgers' own limits leave them
// free: a figure is drawn from nothing (0) to 16 times its natural size
// (256 is 1), along every axis and for its balls, so a script cannot turn
// its rectangle inside out or push it past the coordinate range.
constexpr int32_t cMaxFigureScale = 16 * 256;

// How close to leaving the window area sideways makes every paw count.
constexpr int64_t cEdgeMargin = 4;

// Steps a value given relative to a default: the fudger sees value -
// default, the state gets default + result.
int32_t StepRelative(Fudger& f, int32_t value, int32_t base)
{
    return ClampToInt(int64_t{base} + f.Update(ClampToInt(int64_t{value} - base)));
}

void Step(Fudger& f, int32_t& value)
{
    value = f.Update(value);
}

void StepTrack(Fudger* f, FudgerType first, BodypartTrackParams& part)
{
    Step(f[first], part.m_Rotation);
    Step(f[first + 1], part.m_Tilt);
    Step(f[first + 2], part.m_Cock);
}

// The paws in the order the clipping and footstep rules take them.
struct Paw {
    EBFF inAir;
    UBall ball;
};
constexpr Paw cPaws[] = {
    {eBFF_LeftHandInAir, 6},
    {eBFF_RightHandInAir, 7},
    {eBFF_LeftFootInAir, 8},
    {eBFF_RightFootInAir, 9},
};

} // namespace

void ScriptSprite::UpdateFudgers()
{
    BallState& s = m_NextBallState;
    Fudger* f = m_Block.m_Fudgers;
    const ScriptSpriteInitMode mode = m_Block.m_InitMode;

    s.SetRotation(f[rotation].Update(s.GetRotation()));
    s.SetRoll(f[roll].Update(s.GetRoll()));
    s.SetTilt(f[tilt].Update(s.GetTilt()));

    const Linez* linez = GetLinez();
    const int32_t masterBase = linez != nullptr ? linez->m_DefaultScales[0] : cDefaultMasterScale;
    const int32_t ballBase = linez != nullptr ? linez->m_DefaultScales[1] : cDefaultBallScale;
    s.m_BallScale = std::clamp(StepRelative(f[ballScale], s.m_BallScale, ballBase), 0, cMaxFigureScale);
    s.m_Scale = std::clamp(StepRelative(f[masterScale], s.m_Scale, masterBase), 0, cMaxFigureScale);

    if (mode == eInitModeToy) {
        s.SetPreRotation(f[preRotation].Update(s.GetPreRotation()));
        s.SetPreRoll(f[preRoll].Update(s.GetPreRoll()));
        s.SetPreTilt(f[preTilt].Update(s.GetPreTilt()));
    }
    if (mode == eInitModeFull || mode == eInitModeToy) {
        for (auto [type, axis] : {std::pair{scaleX, &s.m_XScale}, std::pair{scaleY, &s.m_YScale},
                 std::pair{scaleZ, &s.m_ZScale}}) {
            Step(f[type], *axis);
            *axis = std::clamp(*axis, -s.m_Scale, cMaxFigureScale - s.m_Scale);
        }
    }
    if (mode != eInitModeFull)
        return;

    StepTrack(f, headRotation, s.m_HeadTrack);
    StepTrack(f, armLRotation, s.m_LeftArmTrack);
    StepTrack(f, armRRotation, s.m_RightArmTrack);
    StepTrack(f, torsoRotation, s.m_TorsoTrack);
    Step(f[lEyelidTilt], s.m_LeftEyelidTilt);
    Step(f[rEyelidTilt], s.m_RightEyelidTilt);
    Step(f[lEyelidHeight], s.m_LeftEyelidHeight);
    Step(f[rEyelidHeight], s.m_RightEyelidHeight);
    Step(f[eyeTargetX], s.m_EyeTargetX);
    Step(f[eyeTargetY], s.m_EyeTargetY);
    Step(f[frontLegExtend], s.m_Mods.m_FrontLegExtension);
    // Others read the morph value from the fudger itself.
    f[morph].Update(f[morph].GetCurVal());
    Step(f[rEyeSizeXXX], s.m_RightEyeSizeChange);
    Step(f[lEyeSizeXXX], s.m_LeftEyeSizeChange);

    if (m_Orbel == nullptr)
        return;
    // An added-ball group moves only while its value is set and differs
    // from its fudger's target.
    for (int g = 1; g < XOrbel::cNumMorphGroups; ++g) {
        Fudger& group = f[addOrbel0 + g];
        const int v = m_Orbel->GetMorphPercent(g);
        if (v == -1 || v == group.GetTarget())
            continue;
        m_Orbel->MorphAddedOrbel(g, group.Update(v), false);
    }
}

void ScriptSprite::UpdateSwing()
{
    ScriptSprite* pivot = m_SwingSprite;
    if (pivot == nullptr)
        return;
    CloneBlock& b = m_Block;
    const XPoint p = pivot->GetDrawPoint();
    if (b.m_AutoSwingLength) {
        // The automatic length only grows.
        const XRect& r = GetDrawRect();
        b.m_SwingLength = std::max<int32_t>(b.m_SwingLength, ClampToInt((int64_t{r.bottom} - r.top) / 2));
    }
    b.m_Fudgers[roll].SetSwingTarget(ClampToInt(-int64_t{p.x}), b.m_RollSwingFlavour, b.m_SwingLength, b.m_SwingDamping);
    // Vertical distances shrink with the camera's tilt; a figure without a
    // divisor counts 1.
    const int inv = m_Orbel != nullptr && m_Orbel->GetInvSinAfterTilt() != 0 ? m_Orbel->GetInvSinAfterTilt() : 1;
    b.m_Fudgers[tilt].SetSwingTarget(ClampToInt(-int64_t{p.y} / inv), b.m_TiltSwingFlavour, b.m_SwingLength,
        b.m_SwingDamping);
}

void ScriptSprite::DoLocationClipping(XRect* rect)
{
    if (rect == nullptr || !GetIsZura() || !scriptworld::LiesDirectlyInARoom(*this))
        return;
    ClipToHorizonAndWindow(*rect);
}

void ScriptSprite::ClipToHorizonAndWindow(XRect& rect)
{
    const CShlGlobals* shl = g_ShlGlobals;
    const XRect window = shl != nullptr ? shl->GetShlRect() : XRect();
    if (scriptworld::RoomShown() && GetIsChrz() && GetShouldIDoHorizon()) {
        const XPoint c(ClampToInt((int64_t{rect.left} + rect.right) / 2), ClampToInt((int64_t{rect.top} + rect.bottom) / 2));
        if (rect.top < scriptworld::HorizonAt(c)) {
            // Near the sides of the window area every paw counts, lifted
            // or not.
            const bool force = GetMustIDoHorizon() || int64_t{rect.right} - window.left <= cEdgeMargin ||
                int64_t{window.right} - rect.left <= cEdgeMargin;
            int64_t drop = 0;
            for (const Paw& paw : cPaws) {
                if (!force && GetIfPawIsInAir(paw.inAir))
                    continue;
                const XPoint q = GetBallPoint(MapFromUBall(paw.ball));
                drop = std::max(drop, int64_t{scriptworld::HorizonAt(q)} - q.y);
            }
            if (drop > 0) {
                rect.top = ClampToInt(rect.top + drop);
                rect.bottom = ClampToInt(rect.bottom + drop);
            }
        }
    }

    // The screen-saver area lets objects leave; without the shell settings
    // there is no window area.
    if (shl == nullptr || shl->m_inScreenSaver)
        return;
    auto moveX = [&](int64_t by) {
        rect.left = ClampToInt(rect.left + by);
        rect.right = ClampToInt(rect.right + by);
    };
    auto moveY = [&](int64_t by) {
        rect.top = ClampToInt(rect.top + by);
        rect.bottom = ClampToInt(rect.bottom + by);
    };
    if (rect.right < window.left)
        moveX(int64_t{window.left} - rect.right);
    if (rect.bottom < window.top)
        moveY(int64_t{window.top} - rect.bottom);
    if (rect.left > window.right)
        moveX(int64_t{window.right} - rect.left);
    if (rect.top > window.bottom)
        moveY(int64_t{window.bottom} - rect.top);
}

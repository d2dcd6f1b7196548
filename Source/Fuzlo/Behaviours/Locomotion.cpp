#include "Behaviours/Locomotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Sprite_Util.h"
#include "Script/ScriptNames.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"


namespace babylocomotion {
namespace {

constexpr int cFullTurn = 256;
constexpr int cQuarterTurn = 64;
// Eyelids at this height are shut.
constexpr int cShutEyelids = 100;
// The soiled start: its chance, the emotion's chances, priority, strength
// and duration in seconds.
constexpr int cSoiledStartChance = 50;
constexpr int cAngryChance = 75;
constexpr int cSoiledEmotionPriority = 75;
constexpr int cSoiledEmotionStrength = 25;
constexpr int cFramesPerSecond = 14;
// The head follows the target three times in four.
constexpr int cHeadFollowsChance = 75;
// The rare variant of the short step is taken when this roll fails.
constexpr int cUsualShortStepChance = 99;
// A spin is taken for a turn above this, between one and two body widths
// from the target.
constexpr int cSpinTurn = 30;
// The rotation fudger's aim rate while stepping, and while spinning.
constexpr int cStepAimRate = 100;
constexpr int cSpinAimRate = 1000;
// The chest lies below the baby by more than this to stand in its way.
constexpr int cBelowChest = 10;

int32_t Verb(ScriptVerb verb)
{
    return VerbWord(verb);
}

bool InScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

XRect ScreenRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

bool Overlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The point `at`, moved to the nearest place where the baby's location
// would keep its figure, as drawn now, inside the room's view: the window
// above the banner strip. The room's walls stand 100 pixels outside the
// window and its floor may go on below it, so a ball rolls past an edge or
// rests in the band along it where a baby reaching for it would hang out of
// the window; and on a floor that a small window shows only a strip of
// above the banner (the dressing room never shifts its art), a detour would
// lead the baby under the strip. Such a point is approached from the
// nearest place in view, as a target wholly off screen is approached at the
// window's edge. An axis on which the figure is larger than the view is
// left as it is.
XPoint KeptInView(BabySprite& baby, XPoint at)
{
    const XRect view = BabySprite::GetRoomViewArea();
    const XRect me = baby.GetSpriteDrawRect1(&baby);
    const XPoint here = baby.GetSpriteLocation1(&baby);
    const int64_t left = int64_t{view.left} + here.x - me.left;
    const int64_t right = int64_t{view.right} - (int64_t{me.right} - here.x);
    const int64_t top = int64_t{view.top} + here.y - me.top;
    const int64_t bottom = int64_t{view.bottom} - (int64_t{me.bottom} - here.y);
    if (left <= right)
        at.x = static_cast<int>(std::clamp<int64_t>(at.x, left, right));
    if (top <= bottom)
        at.y = static_cast<int>(std::clamp<int64_t>(at.y, top, bottom));
    return at;
}

// KeptInView while the banner strip shows: detour waypoints are kept above
// it; the window's own edges are left to the return into view below.
XPoint KeptAboveBanner(BabySprite& baby, XPoint at)
{
    if (g_ShlGlobals == nullptr || BabySprite::GetRoomViewArea().bottom >= g_ShlGlobals->GetShlRect().bottom)
        return at;
    return KeptInView(baby, at);
}

// Whether the figure, as drawn now, reaches past the room's view while
// still showing in the window (one wholly off screen is turned toward its
// target at once).
bool ReachesPastView(BabySprite& baby)
{
    const XRect view = BabySprite::GetRoomViewArea();
    const XRect me = baby.GetSpriteDrawRect1(&baby);
    return (me.left < view.left || me.right > view.right || me.top < view.top || me.bottom > view.bottom) &&
           Overlap(me, ScreenRect());
}

// The current area's horizon at a point; none without an area.
bool HorizonAt(const XPoint& at, int& horizon)
{
    if (!g_Oberon.HasHere())
        return false;
    horizon = g_Oberon.GetHere().GetHorizonAt(at);
    return true;
}

// The step's result; the caller returns after it (the plan may have chosen
// another state).
void ReportStep(BabySprite& baby, PlanStatus status)
{
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetPlanStepStatus(status);
}

// One script step; true when it ran and the running action ended in it.
// `already` tells that the script was stepped before in this frame.
bool StepScript(BabySprite& baby, bool& already)
{
    int cues = 0;
    already = baby.PopScript(&cues);
    return !already && (cues & 1) != 0;
}

// The target of the locomotion, or null once it reads empty (deleted): the
// step then fails.
ZuraSprite* LiveTarget(BabySprite& baby)
{
    ZuraSprite* target = baby.m_locomoteTarget.Get();
    if (target == nullptr)
        ReportStep(baby, ePlanStatus_StepFailed);
    return target;
}

// Where PerformLocomote heads this frame: the target, or the aim sprite at
// the window's edge or below the horizon.
struct Aim {
    ZuraSprite* effective = nullptr;
    bool waitBelow = false;
    bool missing = false; // an aim point was needed and there is no aim sprite
};

Aim AimAtTarget(BabySprite& baby, ZuraSprite* target, const XPoint& targetAt)
{
    Aim aim;
    aim.effective = target;
    if (InScreenSaver())
        return aim;
    XPoint at = targetAt;
    bool aiming = false;
    const XRect r = baby.GetSpriteDrawRect1(target);
    const XRect screen = ScreenRect();
    if (r.right < screen.left) {
        at.x = screen.left;
        aiming = true;
    } else if (r.left > screen.right) {
        at.x = screen.right;
        aiming = true;
    }
    if (r.bottom < screen.top) {
        at.y = screen.top;
        aiming = true;
    } else if (r.top > screen.bottom) {
        at.y = screen.bottom;
        aiming = true;
    }
    int horizon = 0;
    if (HorizonAt(at, horizon) && horizon > r.bottom) {
        at.y = horizon + cBelowHorizon;
        aiming = true;
        aim.waitBelow = !baby.m_locomoteNoWaitBelowHorizon;
    }
    // A sprite is approached from where the figure stays in view, also one
    // wholly off screen: at the window's edge itself half the figure would
    // hang out, stepping there while the target stays away. The walk
    // arrives where the aim is held, as at the window's edge, and the plan's
    // next step (a reach, a swat, a wait) decides what comes of a target
    // still out of reach; stepping on toward it would take the figure out
    // and back into view again and again. A walk to a point goes to the
    // point its plan chose.
    Sprite_Util* aimSprite = baby.m_utilSprite1.Get();
    const XPoint kept = target == aimSprite ? at : KeptInView(baby, at);
    aiming = aiming || kept != at;
    if (!aiming)
        return aim;
    if (aimSprite == nullptr) {
        aim.missing = true;
        return aim;
    }
    aimSprite->SetDrawPoint(kept);
    aim.effective = aimSprite;
    return aim;
}

// The detour around `obstacle`: the waypoint sprite put at the span from the
// baby's centre, turned from the direction to `toward`. False (no detour this
// frame) when the direction has no length or there is no waypoint sprite.
bool StartDetour(BabySprite& baby, ZuraSprite* obstacle, bool rightAngle, ZuraSprite* toward)
{
    Sprite_Util* waypoint = baby.m_utilSprite2.Get();
    if (waypoint == nullptr || obstacle == nullptr || toward == nullptr)
        return false;
    const XRect rl = baby.GetSpriteDrawRect1(obstacle);
    const XRect rb = baby.GetDrawRect();
    const int64_t cx = (static_cast<int64_t>(rb.left) + rb.right) / 2;
    const int64_t cy = (static_cast<int64_t>(rb.top) + rb.bottom) / 2;
    const XPoint to = toward->GetDrawPoint();
    const double dx = static_cast<double>(to.x - cx);
    const double dy = static_cast<double>(to.y - cy);
    const double quarter = std::numbers::pi / 2.0;
    const double size = rightAngle ? quarter : quarter / 2.0;
    const double angle = RollPercent(50) ? size : -size;
    const int64_t rx = static_cast<int64_t>(std::trunc(dx * std::cos(angle) - dy * std::sin(angle)));
    const int64_t ry = static_cast<int64_t>(std::trunc(dy * std::cos(angle) + dx * std::sin(angle)));
    const int64_t obstacleSize = std::max<int64_t>(static_cast<int64_t>(rl.right) - rl.left,
        static_cast<int64_t>(rl.bottom) - rl.top);
    const int64_t babySize = std::max<int64_t>(static_cast<int64_t>(rb.right) - rb.left,
        static_cast<int64_t>(rb.bottom) - rb.top);
    const int64_t span = std::min<int64_t>(obstacleSize + babySize / 2, rightAngle ? cDetourSpan : cNarrowDetourSpan);
    const auto len = static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(rx * rx + ry * ry)) + 0.5));
    // The aim point at the baby's own centre has no direction: no detour.
    if (len == 0)
        return false;
    waypoint->SetDrawPoint(
        KeptAboveBanner(baby, XPoint(static_cast<int>(rx * span / len + cx), static_cast<int>(ry * span / len + cy))));
    baby.m_locomoteDetouring = true;
    return true;
}

// The detour test of a frame: what the baby bumped or has just ahead, or the
// toy chest standing over it when the target lies in the chest.
void MaybeDetour(BabySprite& baby, ZuraSprite* target, ZuraSprite* effective)
{
    if (baby.m_locomoteDetouring)
        return;
    ZuraSprite* bumped = baby.m_dodgedSprite.Get();
    ZuraSprite* obstacle = bumped != nullptr ? bumped : baby.m_spriteInPath.Get();
    ZuraSprite* chest = g_Case.Get();
    bool chestBump = false;
    bool belowChest = false;
    if (chest != nullptr && baby.IsSpriteInShelf1(target) && baby.IsShelfHere0()) {
        chestBump = obstacle == chest && baby.m_dodgeSide == 1;
        const XRect mine = baby.GetDrawRect();
        const XRect chestRect = chest->GetDrawRect();
        belowChest = Overlap(mine, chestRect) && chestRect.bottom > mine.bottom + cBelowChest;
    }
    if (!((baby.m_dodgeSide != 0 && obstacle != nullptr && !chestBump) || belowChest))
        return;
    if (obstacle == nullptr)
        obstacle = chest;
    StartDetour(baby, obstacle, obstacle == bumped && bumped != nullptr, effective);
}

void PushStep(BabySprite& baby, ZuraSprite* toward, int distance)
{
    baby.m_stateFlagA = true;
    BabyFields fields(baby);
    baby.PushScriptElements({Verb(ScriptVerb::targetSprite4), toward->GetSessionID(), fields.m_edgeMargin,
        fields.m_edgeMarginY, 3, Verb(ScriptVerb::endPos)});
    baby.StartLocomotionLayering(baby.GetPostureLayerToDo());
    baby.PushScript(fields.m_locoNextAction);
    ++fields.m_stateCounter;
    baby.PetGetsTiredAndHungry(1, 1);
    if (baby.PopScript())
        return;
    baby.DoLocomoteHeadTracking(distance);
    ++fields.m_locoFrames;
}

void PerformFrame(BabySprite& baby)
{
    BabyFields fields(baby);
    ZuraSprite* target = LiveTarget(baby);
    if (target == nullptr)
        return;
    // 1.-4. The baby's own screen area first; then where it heads.
    const ScreenArea area = baby.GetSpriteScreenArea(&baby);
    const XPoint targetAt = baby.GetSpriteLocation1(target);
    const XPoint babyAt = baby.GetSpriteLocation1(&baby);
    const Aim aim = AimAtTarget(baby, target, targetAt);
    if (aim.missing) {
        ReportStep(baby, ePlanStatus_StepFailed);
        return;
    }
    // 5. A bump fails the step in mode 4.
    if (fields.m_dodgeSprite.Get() != nullptr && fields.m_locoMode == cBumpFailsMode) {
        ReportStep(baby, ePlanStatus_StepFailed);
        return;
    }
    // 6., 7. The detour, and what the baby steps toward.
    MaybeDetour(baby, target, aim.effective);
    ZuraSprite* toward = aim.effective;
    if (fields.m_locoDetouring) {
        if (Sprite_Util* waypoint = fields.m_locoDetourSprite.Get())
            toward = waypoint;
        else
            fields.m_locoDetouring = false;
    }
    const bool detourRuns = fields.m_locoDetouring;
    // 8. The running action plays on.
    bool already = false;
    const bool ended = StepScript(baby, already);
    if (already)
        return;
    if (!ended) {
        ++fields.m_locoFrames;
        return;
    }
    // 9. Wholly off screen: turned straight toward the target.
    if (!fields.m_locoDetouring && !Overlap(baby.GetSpriteDrawRect1(&baby), ScreenRect())) {
        int angle = baby.PtToPtAngle(&babyAt, &targetAt);
        if (angle == ZuraSprite::cNoAngle)
            angle = 0;
        SetBabyRotationNow(baby, angle);
        CDxSound::dsprintf("baby IS OFFSCREEN; ARTIFICIALLY ROTATING IT to angle %d", angle);
    } else {
        // 10. Arrival.
        const int r = baby.GetSpriteRotation1(&baby);
        if (fields.m_locoMode == cTurningMode) {
            if (IsInFacingWindow(r, fields.m_locoFacingMin, fields.m_locoFacingMax)) {
                ReportStep(baby, ePlanStatus_StepSucceeded);
                return;
            }
        } else if (baby.IsLocomotionTargetReached(toward, false) &&
                   (area == eScreenArea_Inside || area == fields.m_locoScreenArea || fields.m_locoDetouring) &&
                   (!fields.m_locoMustMoveOnce || fields.m_stateCounter > 0)) {
            if (aim.waitBelow && !baby.IsSpriteInShelf1(target)) {
                baby.NewState(eBabyState_WaitBelowHorizon);
                return;
            }
            if (!fields.m_locoDetouring) {
                ReportStep(baby, ePlanStatus_StepSucceeded);
                return;
            }
            fields.m_locoDetouring = false;
            toward = aim.effective;
        }
    }
    // 11. The next step. A figure that reaches past the view steps back
    // into it first, straight to the nearest place in view (the waypoint
    // sprite is free while no detour runs), unless the way to its target
    // already leads in (within a spin's turn), and goes on from there: the
    // steps move the figure the way it faces, so one that came out after a
    // target at an edge would otherwise go on along the edge, half out of
    // sight, until the target moves away. Arrival above was still judged
    // by the target itself. Only toward a point it can reach in view: a
    // plan's own point at an edge (a spot before a mirror) is walked to as
    // the plan asks.
    const XPoint ahead = toward->GetDrawPoint();
    const bool outside =
        !detourRuns && !InScreenSaver() && ReachesPastView(baby) && KeptInView(baby, ahead) == ahead;
    if (outside) {
        const XPoint in = KeptInView(baby, babyAt);
        const int inward = baby.PtToPtAngle(&babyAt, &in);
        const int onward = baby.PtToPtAngle(&babyAt, &ahead);
        Sprite_Util* back = fields.m_locoDetourSprite.Get();
        if (back != nullptr && inward != ZuraSprite::cNoAngle &&
            (onward == ZuraSprite::cNoAngle || std::abs(NormalizeAngleFunc(onward - inward)) > cSpinTurn)) {
            back->SetDrawPoint(in);
            toward = back;
        }
    }
    fields.m_locoNextAction = -1;
    const int distance = CharacterSprite::GetRoundedDistance(targetAt, babyAt);
    const bool canCrawl = baby.AreWeAbleToCrawl();
    const int r = baby.GetSpriteRotation1(&baby);
    baby.GetFudger(rotation).SetAimRate(cStepAimRate);
    const bool tired = RollPercent(baby.GetTiredLevel());
    const bool carrying = baby.GetShiftSprite() != nullptr;
    const int step = ChooseLocomotionStep(distance, r, tired, carrying, canCrawl, fields.m_locoMode,
        [] { return !RollPercent(cUsualShortStepChance); });
    if (step < 0) {
        ReportStep(baby, ePlanStatus_StepFailed);
        return;
    }
    fields.m_locoNextAction = step;
    // 12. A spin first? Also, crawling or not, where the figure reaches
    // past the view and faces away from where it heads: the steps go the
    // way the body faces and the rotation follows the aim only slowly, so a
    // baby that came to an edge after a rolling ball would go on along it,
    // half out of sight, for many steps; it turns on the spot first, as it
    // does near its target and in turning mode.
    if ((fields.m_stateFlag && (canCrawl || outside)) || fields.m_locoMode == cTurningMode) {
        const bool turning = fields.m_locoMode == cTurningMode;
        const int desired = turning ? FacingWindowMiddle(fields.m_locoFacingMin, fields.m_locoFacingMax)
                                    : baby.GetAngleBetweenSprites2(toward, &baby);
        const int turn = NormalizeAngleFunc(r - desired);
        const bool near = canCrawl && fields.m_edgeMargin < distance && distance < 2 * fields.m_edgeMargin;
        if (turning || (std::abs(turn) > cSpinTurn && (near || outside))) {
            fields.m_stateValue2 = desired;
            fields.m_stateValue3 = turn;
            baby.NewState(eBabyState_SpinOnAFoot);
            return;
        }
    }
    // 13.
    PushStep(baby, toward, distance);
}

} // namespace


int LocomotionEffort(int distance, int rotation)
{
    const double off = std::abs(std::abs(static_cast<double>(rotation)) - cQuarterTurn);
    return ClampToInt(static_cast<int64_t>(std::trunc(static_cast<double>(distance) * (1.0 + off / cQuarterTurn))));
}

int ChooseLocomotionStep(int distance, int rotation, bool tired, bool carrying, bool canCrawl, int mode,
    const std::function<bool()>& rareVariant)
{
    if (carrying)
        return canCrawl ? cCarryingStep : -1;
    if (!canCrawl)
        return cNonCrawlingStep;
    if ((LocomotionEffort(distance, rotation) <= cShortStepEffort && mode != cFarStepsMode) || tired)
        return rareVariant() ? cRareShortStep : cShortStep;
    return cLongStep;
}

bool IsInFacingWindow(int rotation, int minimum, int maximum)
{
    const int64_t r = rotation;
    if (minimum <= maximum)
        return minimum <= r && r <= maximum;
    // The window wraps past a half turn: a rotation on either side of it.
    const int64_t lifted = int64_t{maximum} + cFullTurn;
    return (minimum <= r && r <= lifted) || (minimum <= r + cFullTurn && r + cFullTurn <= lifted);
}

void SetBabyRotationNow(BabySprite& baby, int angle)
{
    Fudger& turn = baby.GetFudger(rotation);
    turn.SetCurVal(angle);
    turn.SetFudgerNow(angle);
}

int FacingWindowMiddle(int minimum, int maximum)
{
    const int64_t top = minimum > maximum ? int64_t{maximum} + cFullTurn : int64_t{maximum};
    return NormalizeAngleFunc(ClampToInt(minimum + (top - minimum) / 2));
}

namespace {

void ExecuteLocomote(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        // 1., 2.
        if (!baby->AreWeAsleep() && baby->GetFudger(rEyelidHeight).GetCurVal() == cShutEyelids &&
            baby->GetFudger(lEyelidHeight).GetCurVal() == cShutEyelids)
            baby->ResetEyelids();
        baby->SetFreeToAutoLook(eLook_Held);
        // 3. A point: clamped into the window, and the aim sprite put there.
        if (fields.m_locoTarget.Get() == nullptr) {
            if (!InScreenSaver()) {
                const XRect screen = ScreenRect();
                fields.m_locoPoint.x = std::min(std::max(fields.m_locoPoint.x, screen.left), screen.right);
                fields.m_locoPoint.y = std::min(std::max(fields.m_locoPoint.y, screen.top), screen.bottom);
            }
            Sprite_Util* aim = fields.m_locoAimSprite.Get();
            if (aim == nullptr) {
                ReportStep(*baby, ePlanStatus_StepFailed);
                return;
            }
            fields.m_locoTarget = aim;
            aim->SetDrawPoint(fields.m_locoPoint);
        }
        ZuraSprite* target = fields.m_locoTarget.Get();
        // 4., 5. The preparatory action, only well on screen.
        fields.m_stateFlag = true;
        const bool soiled = static_cast<int>(baby->GetDiaperStatus()) == 1 && baby->GetShiftSprite() == nullptr;
        if ((fields.m_locoStartWithCorePose || (soiled && RollPercent(cSoiledStartChance))) &&
            baby->GetSpriteScreenArea(baby) == eScreenArea_Inside) {
            if (soiled) {
                baby->PushScript(cSoiledStart);
                if (baby->m_emotionManager != nullptr)
                    baby->m_emotionManager->AddEmotion(EmotionToken(RollPercent(cAngryChance) ? 2 : 1, g_EmptySprite,
                        g_EmptySprite, cSoiledEmotionPriority, cSoiledEmotionStrength,
                        rand2(3, 6) * cFramesPerSecond, EmotionToken::cCountDown, false));
            } else {
                baby->PushScript(baby->GetNearestActionForCorePose(0));
            }
        }
        // 6. The head.
        if (RollPercent(cHeadFollowsChance)) {
            const int mode = baby->IsSpriteInShelf1(target) ? 0 : fields.m_locoHeadTrackMode;
            baby->SetHeadTracking(true, target, static_cast<HeadTrackMode>(mode),
                baby->GetCloneBlock().m_HeadTrackAcuteness, false);
        } else {
            baby->LookAtUser();
            fields.m_locoLookingAtUser = true;
        }
        // 7.
        fields.m_locoStartWithCorePose = false;
    } else if (LiveTarget(*baby) == nullptr) {
        return;
    }
    bool already = false;
    if (StepScript(*baby, already))
        baby->NewState(eBabyState_PerformLocomote);
}

void ExecutePerformLocomote(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        baby->StopLocomotionLayering();
        baby->SetTargetSprite(nullptr);
        baby->GetFudger(rotation).Reset();
        return;
    }
    if (entering) {
        fields.m_locoFrames = 0;
        fields.m_stateCounter = 0;
        baby->SetFreeToAutoLook(static_cast<LookMode>(baby->AreWeAsleep() ? 0 : 2));
        baby->DoLocomoteHeadTracking(0);
    }
    PerformFrame(*baby);
}

void ExecuteSpinOnAFoot(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        baby->GetFudger(rotation).Reset();
        return;
    }
    if (LiveTarget(*baby) == nullptr)
        return;
    if (entering) {
        int action = fields.m_stateValue3 > 0 ? cSpinLeft : cSpinRight;
        if (baby->GetShiftSprite() != nullptr)
            action = cCarryingSpin;
        baby->PushScriptElements({Verb(ScriptVerb::setFudgerRate2), static_cast<int32_t>(rotation), cSpinAimRate,
            Verb(ScriptVerb::setFudgerTarget2), static_cast<int32_t>(rotation), fields.m_stateValue2, Verb(ScriptVerb::endPos)});
        baby->PushScript(action);
    }
    bool already = false;
    if (StepScript(*baby, already)) {
        fields.m_stateFlag = false;
        baby->NewState(eBabyState_PerformLocomote);
    }
}

void ExecuteWaitBelowHorizon(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        baby->PushScript(baby->GetNearestActionForCorePose(0));
        baby->DoLocomoteHeadTracking(0);
        fields.m_stateValue1 = 0;
    }
    ZuraSprite* target = LiveTarget(*baby);
    if (target == nullptr)
        return;
    const XPoint at = baby->GetSpriteLocation1(target);
    int horizon = 0;
    if (HorizonAt(at, horizon) && horizon < at.y) {
        baby->ResetStack(eResetFinishAction, 5);
        baby->NewState(eBabyState_PerformLocomote);
        return;
    }
    bool already = false;
    if (!StepScript(*baby, already))
        return;
    const int played = fields.m_stateValue1++;
    if (played > BabyStateWaitBelowHorizon::cPatientActions && RollPercent(BabyStateWaitBelowHorizon::cGiveUpChance)) {
        ReportStep(*baby, ePlanStatus_StepFailed);
        return;
    }
    baby->PushScript(baby->GetNearestActionForCorePose(0));
    if (RollPercent(50))
        baby->DoLocomoteHeadTracking(0);
    else
        baby->LookAtUser();
    baby->PopScript();
}

} // namespace
} // namespace babylocomotion

void BabyStateLocomote::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    babylocomotion::ExecuteLocomote(character, entering, leaving);
}

void BabyStatePerformLocomote::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    babylocomotion::ExecutePerformLocomote(character, entering, leaving);
}

void BabyStateSpinOnAFoot::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    babylocomotion::ExecuteSpinOnAFoot(character, entering, leaving);
}

void BabyStateWaitBelowHorizon::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    babylocomotion::ExecuteWaitBelowHorizon(character, entering, leaving);
}

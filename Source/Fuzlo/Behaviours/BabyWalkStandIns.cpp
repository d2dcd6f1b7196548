#include "Behaviours/BabyWalkStandIns.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Sprite_Util.h"

namespace {

// The ball the arrival test measures from (universal ball 15, the
// shoulders): the walk steers it onto the target.
constexpr UBall cWalkStandInReachBall = 15;

// The walk is over: the plan step succeeds, and the baby goes back to no
// state (a plan that goes on sets its next state; a goal whose plan does
// not, or one that did not ask for the walk, must not leave the baby
// standing still in the walk).
void WalkStandInArrived(BabySprite& baby)
{
    GoalManager* goals = baby.GetGoalManager();
    const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
    if (active != nullptr && active->m_Index != -1)
        goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    if (baby.GetCurState() == eBabyState_PerformLocomote || baby.GetCurState() == eBabyState_Locomote)
        baby.NewState(eBabyState_None);
}

// Well inside always counts; a request for the edge band allows it too.
bool WalkStandInScreenAreaHolds(BabySprite& baby)
{
    const int area = baby.GetSpriteScreenArea(&baby);
    return baby.m_locomoteArrivalScreenArea == eScreenArea_Anywhere || area == eScreenArea_Inside ||
           area == baby.m_locomoteArrivalScreenArea;
}

// Turns the body toward the target every frame: the crawl advances the way
// the rotation faces. An action switches the rotation's aiming off when it
// starts and ends (scripts set the body turn directly), so the walk switches
// it on again each frame it steers; the turn is the fudger's own, smooth and
// capped.
void WalkStandInSteer(BabySprite& baby, const XPoint& here, const XPoint& there)
{
    const int direction = baby.PtToPtAngle(&here, &there);
    if (direction == ZuraSprite::cNoAngle)
        return;
    Fudger& turn = baby.GetFudger(rotation);
    turn.EnableAiming();
    turn.SetAimTarget(direction);
}

// Once the walk ends the body turn is the scripts' again.
void WalkStandInStopSteering(BabySprite& baby)
{
    baby.GetFudger(rotation).DisableAiming();
}

// A facing locomotion (mode 11) only turns the body in place into its
// facing window, a step a frame, and arrives once inside it.
constexpr int32_t cWalkStandInFacingMode = 11;
constexpr int32_t cWalkStandInTurnStep = 8;

bool WalkStandInTurnToFacing(BabySprite& baby)
{
    const int32_t now = baby.GetSpriteRotation1(&baby);
    if (now >= baby.m_locomoteFacingMin && now <= baby.m_locomoteFacingMax)
        return true;
    const int32_t goal = std::clamp<int32_t>(0, baby.m_locomoteFacingMin, baby.m_locomoteFacingMax);
    const int32_t step = std::clamp<int32_t>(NormalizeAngleFunc(goal - now), -cWalkStandInTurnStep,
        cWalkStandInTurnStep);
    Fudger& turn = baby.GetFudger(rotation);
    turn.SetCurVal(NormalizeAngleFunc(now + step));
    turn.SetFudgerNow(NormalizeAngleFunc(now + step));
    return false;
}

void WalkStandInLocomote(BabySprite& baby, bool entering)
{
    if (!entering)
        return;
    if (baby.m_locomoteTarget.Get() == nullptr) {
        Sprite_Util* placeholder = baby.m_utilSprite1.Get();
        if (placeholder == nullptr) {
            baby.NewState(eBabyState_None);
            return;
        }
        placeholder->SetDrawPoint(baby.m_locomoteTargetPoint);
        baby.m_locomoteTarget = placeholder;
    }
    baby.NewState(eBabyState_PerformLocomote);
}

void WalkStandInPerformLocomote(BabySprite& baby, bool entering, bool leaving)
{
    if (leaving) {
        baby.StopLocomotionLayering();
        WalkStandInStopSteering(baby);
        return;
    }
    if (entering) {
        baby.m_locomoteNotKindOne = baby.m_locomoteKind != 1;
        baby.DoLocomoteHeadTracking(0);
    }
    // The baby's script steps only in the state that runs it: one step a
    // frame (the crawl and the face tracks), as the other stand-ins do.
    if (baby.HasFigure())
        baby.PopScript();
    baby.m_locomotePreviousPoint = baby.m_locomoteCurrentPoint;
    baby.m_locomoteCurrentPoint = baby.GetSpriteLocation1(&baby);
    if (baby.m_locomoteKind == cWalkStandInFacingMode) {
        if (WalkStandInTurnToFacing(baby))
            WalkStandInArrived(baby);
        return;
    }
    ZuraSprite* target = baby.m_locomoteTarget.Get();
    if (target == nullptr) {
        WalkStandInArrived(baby);
        return;
    }
    if (baby.IsLocomotionTargetReached(target, false) && WalkStandInScreenAreaHolds(baby)) {
        baby.StopLocomotionLayering();
        WalkStandInStopSteering(baby);
        WalkStandInArrived(baby);
        return;
    }
    const XPoint here = baby.GetSpriteLocation1(&baby);
    const XPoint there = baby.GetSpriteLocation1(target);
    WalkStandInSteer(baby, baby.GetBallPoint(baby.MapFromUBall(cWalkStandInReachBall)), there);
    if (!baby.GetAreFramesRemaining()) {
        const int layer = baby.m_locomoteLayerRequest != -1 ? baby.m_locomoteLayerRequest : baby.GetPostureLayerToDo();
        baby.StartLocomotionLayering(layer);
        baby.PushScript(BabySprite::cStarterCrawlAction);
        baby.PetGetsTiredAndHungry(1, 1);
        baby.StopLocomotionLayering();
    }
    baby.DoLocomoteHeadTracking(CharacterSprite::GetRoundedDistance(here, there));
}

void WalkStandInWaitBelowHorizon(BabySprite& baby)
{
    if (baby.HasFigure())
        baby.PopScript();
    baby.DoLocomoteHeadTracking(0);
    ZuraSprite* target = baby.m_locomoteTarget.Get();
    if (target == nullptr || !baby.IsSpriteAboveHorizon1(target))
        baby.NewState(eBabyState_PerformLocomote);
}

} // namespace

bool RunBabyWalkStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving)
{
    switch (state) {
    case eBabyState_Locomote:
        WalkStandInLocomote(baby, entering);
        return true;
    case eBabyState_PerformLocomote:
        WalkStandInPerformLocomote(baby, entering, leaving);
        return true;
    case eBabyState_WaitBelowHorizon:
        if (!leaving)
            WalkStandInWaitBelowHorizon(baby);
        return true;
    default:
        return false;
    }
}

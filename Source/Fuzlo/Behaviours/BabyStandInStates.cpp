// STAND-IN bodies of two built-in baby states until the behaviours are
// built: only what the baby's held and dropped services need their callers
// to do, each stepping the baby's script once a frame.
//   Held: goal processing off, the two hands hold the baby and follow the
//     mouse; the Dropped state when the right button is up.
//   Dropped: the hands withdraw, the auto drop and its glide, a landing
//     action; then the goals resume and a resting action plays.
// A state whose work is over hands the baby back to no state, where its
// idle actions play (docs/stand-ins.md).
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviours.h"
#include "Behaviours/BabyFeedingStandIns.h"
#include "Behaviours/BabyPlayStandIns.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

// The actions these states play: the held action the posture table gives
// for the held core pose (the starter script's 54, 18 or 17, by position),
// the landing action (content/scripts/baby/sleep.txt), and the sitting idle
// to rest.
constexpr int cHeldCorePose = 1;
constexpr int cStandInLandingAction = 20;
constexpr int cStandInRestingAction = 0;

// One script step; true when the running action has ended in it.
bool StandInActionEnded(BabySprite& baby)
{
    int result = 0;
    return !baby.PopScript(&result) && (result & 1) != 0;
}

bool StandInHandsWithBaby(const BabySprite& baby)
{
    for (const Sprite_Hand* hand : {g_HandL, g_HandR})
        if (hand != nullptr && hand->GetBabyHandIsWith() == &baby)
            return true;
    return false;
}

void StandInHeld(BabySprite& baby, bool entering, bool leaving)
{
    if (entering) {
        // Picked up asleep: the scratch flag of the state before.
        const int previous = baby.GetHistory(1);
        baby.m_stateFlagD =
            (previous == eBabyState_Sleep || previous == eBabyState_InCrib) && baby.m_stateFlagA;
        if (GoalManager* goals = baby.GetGoalManager())
            goals->SetGoalProcessing(false);
        const bool facingRight = baby.GetSpriteRotation1(&baby) <= 0;
        if (g_HandL != nullptr)
            g_HandL->HandBeginHoldingBaby(&baby, facingRight, facingRight);
        if (g_HandR != nullptr)
            g_HandR->HandBeginHoldingBaby(&baby, !facingRight, facingRight);
        baby.m_stateFrames = 0;
        baby.m_stateOnce = false;
        baby.m_stateResult = -1;
        baby.m_internals.m_unheldFrames = 0;
        baby.ResetStack(eResetInterruptNow, 5);
        baby.SupressNextAutoTransition();
        baby.PushScript(baby.GetNearestActionForCorePose(cHeldCorePose));
        return;
    }
    if (leaving) {
        baby.SetGrabbing(nullptr, nullptr);
        baby.SetSwingSprite(nullptr);
        return;
    }
    baby.m_obeyHorizon = false;
    ++baby.m_stateFrames;
    baby.m_internals.m_unheldFrames = 0;
    baby.DoHandCursorsHoldingBaby(false, false);
    if (baby.m_stateFlagD)
        baby.DoHeldAsleepPose();
    if (StandInActionEnded(baby))
        baby.PushScript(baby.GetNearestActionForCorePose(cHeldCorePose));
    if (g_ShlGlobals == nullptr || !g_ShlGlobals->m_rightButtonHistory[0])
        baby.NewState(eBabyState_Dropped);
}

void StandInDropped(BabySprite& baby, bool entering, bool leaving)
{
    // Just put down, until the state ends: what lies near is noticed
    // whatever the notice interval.
    if (entering || leaving)
        baby.m_justDropped = entering;
    if (entering) {
        for (Sprite_Hand* hand : {g_HandL, g_HandR})
            if (hand != nullptr && hand->GetBabyHandIsWith() == &baby)
                hand->HandEndHoldingBaby(false);
        baby.m_stateFrames = 0;
        baby.m_stateOnce = false;
        baby.ResetStack(eResetInterruptNow, 5);
        baby.PushScript(cStandInLandingAction);
        return;
    }
    if (leaving)
        return;
    baby.m_obeyHorizon = false;
    if (StandInHandsWithBaby(baby))
        baby.DoHandCursorsHoldingBaby(true, true);
    if (baby.m_glideFrame < 0) {
        ++baby.m_stateFrames;
        int landingY = 0;
        baby.DoWeNeedToAutoDrop(landingY);
    }
    const bool ended = StandInActionEnded(baby);
    if (ended && baby.m_glideFrame < 0) {
        baby.ResumeAfterHeld(true);
        baby.PlayScript3(cStandInRestingAction, g_EmptySprite, g_EmptySprite);
    } else if (ended) {
        baby.PushScript(cStandInLandingAction);
    }
}

} // namespace

void ExecuteBabyStandInState(BabyState state, CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (RunBabyFeedingStandIn(state, *baby, entering, leaving))
        return;
    switch (state) {
    case eBabyState_Held:
        StandInHeld(*baby, entering, leaving);
        break;
    case eBabyState_Dropped:
        StandInDropped(*baby, entering, leaving);
        break;
    case eBabyState_Sudsvat:
        ExecuteBabySudsvatStandIn(*baby, entering, leaving);
        break;
    default:
        RunBabyPlayStandIn(state, *baby, entering, leaving);
        break;
    }
}

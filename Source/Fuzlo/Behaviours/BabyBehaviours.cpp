// The library's base classes, what its behaviours share, and the built-in
// registration from the three tables.
#include "Behaviours/BabyBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyMeetingBehaviours.h"
#include "Behaviours/BabyPoopBehaviours.h"
#include "Behaviours/BabySpeechBehaviours.h"
#include "Behaviours/Talking.h"
#include "Behaviours/BabyStateHandFed.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "World/Sprite_Hand.h"

// Index 0 gives class identifier 20001 and index 5 gives 20006. The index also picks the label and
// the catalogue row with no range test, so it must be a real row, from 0 to eNumBabyGoals - 1.
BabyLibraryGoal::BabyLibraryGoal(BabyGoalName index)
    : Goal(static_cast<int16_t>(c_FirstBabyGoalClassID + index), c_babyGoalNames[index], true, c_BuiltInCallerID)
{
    m_AddPauseAfter = c_babyGoalRows[index].m_addPauseAfter;
    m_CanBeginByHoldingSprite = c_babyGoalRows[index].m_canBeginByHolding;
}

BabyLibraryPlan::BabyLibraryPlan(BabyPlanName index) : Plan(-1, c_babyPlanNames[index], c_BuiltInCallerID) {}

BabyLibraryState::BabyLibraryState(BabyState id) : State(static_cast<int16_t>(id), c_BuiltInCallerID) {}

// Acts only on a token whose status is still new, so a later call cannot overwrite a plan that is
// already under way. An index outside the table changes nothing.
void ApplyBabyGoalRow(BabyGoalName goal, GoalToken& token)
{
    if (token.m_Status != eGoalStatus_New || goal < 0 || goal >= eNumBabyGoals)
        return;
    const BabyGoalRow& row = c_babyGoalRows[goal];
    GoalFields fields(token);
    // Each letter moves its field one way only. A letter missing from the row leaves the token's
    // field as it was rather than resetting it.
    if (BabyGoalRowHasFlag(row.m_flags, 'A'))
        fields.m_abandonOnInterrupt = true;
    if (BabyGoalRowHasFlag(row.m_flags, 'W'))
        fields.m_heedsSpokenWords = false;
    if (BabyGoalRowHasFlag(row.m_flags, 'S'))
        fields.m_heedsScolding = false;
    if (BabyGoalRowHasFlag(row.m_flags, 'I'))
        fields.m_ignoresOtherBabies = true;
    // The flags are already applied at this point. The plan token stays untouched, so the goal has
    // to fill in the plan index itself.
    if (row.m_plan == eBabyPlan_ChosenLater)
        return;
    PlanToken& plan = token.m_PlanToken;
    plan.m_Index = row.m_plan;
    // The count is cumulative: 2 copies the first and second parameters and leaves the plan's
    // third alone.
    if (row.m_params >= 1)
        plan.m_Param1 = token.m_Param1;
    if (row.m_params >= 2)
        plan.m_Param2 = token.m_Param2;
    if (row.m_params >= 3)
        plan.m_Param3 = token.m_Param3;
}

// Both limits are inclusive. In a window from 0 to 800 across, a left edge of 100 and a right edge
// of 700 still pass, while 99 or 701 do not. With no globals there is no window to measure, and
// the answer is false.
bool BabyKeepsWindowMargin(BabySprite& baby)
{
    if (g_ShlGlobals == nullptr)
        return false;
    const XRect window = g_ShlGlobals->GetShlRect();
    const XRect& drawn = baby.GetDrawRect();
    return drawn.left >= window.left + cBabyWindowMargin && drawn.right <= window.right - cBabyWindowMargin &&
           drawn.bottom <= window.bottom - cBabyWindowMargin;
}

bool IsBabyBehaviourSprite(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite != g_EmptySprite;
}

// A failed plan ends the goal just as a successful one does, so there is no second try. Any status
// besides these three is left alone.
void ExecuteOnePlanBabyGoal(BabyGoalName goal, GoalToken& token)
{
    if (token.m_Status == eGoalStatus_New)
        ApplyBabyGoalRow(goal, token);
    else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed)
        token.m_Status = eGoalStatus_Done;
}

// A status other than new is kept, so a result already reported for the step survives this call.
// Code that has to act on a new status must test for it before calling this, as BabyPlanHandFed
// does.
void StartBabyPlanCall(PlanToken& token)
{
    if (token.m_StepStatus == ePlanStatus_New)
        token.m_StepStatus = ePlanStatus_Running;
}

// The settling action is pushed last, after the stack reset, so that the interruption does not
// fall on it. Either hand may be holding the baby, so both are tried, and only one that holds this
// very baby lets go.
void BeginBabyLanding(BabySprite& baby, int settleAction)
{
    baby.SetFreeToAutoLook(static_cast<LookMode>(1));
    baby.ResetStack(eResetInterruptNow, 5);
    baby.SupressNextAutoTransition();
    baby.m_justDropped = true;
    baby.GetFudger(rotation).SetDriftTarget(0);
    for (Sprite_Hand* hand : {g_HandL, g_HandR})
        if (hand != nullptr && hand->GetBabyHandIsWith() == &baby)
            hand->HandEndHoldingBaby(false);
    baby.PushScript(settleAction);
}

// The start point is read from the mapped ball, so the mapping has to come first. The frame count
// and progress go back to zero so that nothing of an earlier glide carries over.
void StartBabyLandingGlide(BabySprite& baby, XPoint target, int uBall, int frames)
{
    baby.m_glideTarget = XTPoint<int>(target.x, target.y);
    baby.m_glideBall = baby.MapFromUBall(static_cast<UBall>(uBall));
    const XPoint start = baby.GetBallPoint(baby.m_glideBall);
    baby.m_glideStart = XTPoint<int>(start.x, start.y);
    baby.m_glideFrames = frames;
    baby.m_glideFrame = 0;
    baby.m_glideProgress = 0.0;
}

void FollowBabyLastMouseStep(BabySprite& baby)
{
    if (g_ShlGlobals == nullptr)
        return;
    XRect drawn = baby.GetSpriteDrawRect1(&baby);
    drawn.Offset(baby.TakeHeldHandStep());
    baby.SetDrawRect(drawn);
}

void ReportBabyStateStep(BabySprite& baby, PlanStatus status)
{
    const int state = baby.GetCurState();
    GoalManager* goals = baby.GetGoalManager();
    const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
    // A token with index -1 counts as no goal, the same as having no manager or no token.
    if (active != nullptr && active->m_Index != -1)
        goals->SetPlanStepStatus(status);
    else if (baby.GetCurState() == state)
        baby.NewState(eBabyState_None);
}

// Passing a negative emotion simply clears the old one. The caller must store the returned id over
// the old one, or the next call would try to remove an emotion that is already gone.
int ReplaceBabyStateEmotion(BabySprite& baby, int oldId, int emotion, int strength)
{
    EmotionManager* emotions = baby.GetEmotionManager();
    if (emotions == nullptr)
        return -1;
    if (oldId != -1)
        emotions->DeleteEmotionByID(oldId);
    if (emotion < 0)
        return -1;
    return emotions->AddEmotion(EmotionToken(emotion, g_EmptySprite, g_EmptySprite, 75, strength, 1, 2, true));
}

void EndBabyPlanStep(CharacterSprite& character, PlanToken& token, int plan)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (token.m_Index != plan || baby == nullptr)
        return;
    GoalManager* goals = baby->GetGoalManager();
    if (goals == nullptr)
        return;
    // In any other phase nothing happens and the step goes on waiting for its state to report.
    const PlanStepIndex phase = GoalManager::PhaseOf(token.m_Step);
    if (phase == 2) {
        token.m_StepStatus = ePlanStatus_Advance;
        goals->UpdatePlan(token);
    } else if (phase == 3) {
        goals->PlanFailure();
    }
}

// Call it only while a goal is active, since the subject is read straight from the active token.
// The reward comes first because PlanSuccess may move the manager on from that goal.
void RewardBabyAndSucceed(BabySprite& baby)
{
    GoalManager* goals = baby.GetGoalManager();
    if (goals == nullptr)
        return;
    baby.HandleRewarded(goals->GetActiveGoalToken()->m_Subject.Get(), g_EmptySprite, true, false);
    goals->PlanSuccess();
}

void DeleteBabyPlanEmotion(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby != nullptr && baby->m_emotionManager != nullptr)
        baby->m_emotionManager->DeleteEmotionByID(PlanFields(token).m_temp1);
}

// The built-in registration: a temporary prototype of each class, in table
// order, registered with no library list.
void SBehaviorRegistry::RegisterDefaultGoals()
{
// The enum, the label array, the row array and this registration all expand the same table, so a
// row's position is the same number in each. A new row also needs a class called BabyGoal plus its
// Name.
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding, filterScores, plan, flags, params) \
    RegisterGoal(BabyGoal##Name(), nullptr);
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL
}

void SBehaviorRegistry::RegisterDefaultPlans()
{
#define BABY_PLAN(Name, label, cleanUp) RegisterPlan(BabyPlan##Name(), nullptr);
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN
}

// State 0 is a plain State (class identifier 25000): no state.
void SBehaviorRegistry::RegisterDefaultStates()
{
    // State 0 has no table row, so it is registered by hand and first. The table's first state
    // then lands on 1, matching the BabyState enum.
    RegisterState(State(), nullptr);
#define BABY_STATE(Name) RegisterState(BabyState##Name(), nullptr);
#include "Behaviours/BabyStateTable.def"
#undef BABY_STATE
}

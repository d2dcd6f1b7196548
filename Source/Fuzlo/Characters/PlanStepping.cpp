// The stepping of the active goal's plan: step = 4 x group + phase, timed
// in frame ticks of the game (14 a second).
#include "Characters/CharacterSprite.h"
#include "Characters/GoalManager.h"

namespace {

// Steps are numbered in fours, so group 2 covers 8 to 11: 8 starts it, 9 runs it, 10 is its
// success and 11 its failure.
constexpr PlanStepIndex cSteppingPhaseStart = 0;
constexpr PlanStepIndex cSteppingPhaseRunning = 1;
constexpr PlanStepIndex cSteppingPhaseSucceeded = 2;
constexpr PlanStepIndex cSteppingPhaseFailed = 3;

} // namespace

// A call that the guard does not let in is dropped, not queued; what the caller wrote into the
// token stays there for a later update.
void GoalManager::UpdatePlan(PlanToken& plan)
{
    ReentryGuard guard(*this);
    if (guard.Entered())
        UpdatePlanOnce(plan);
}

void GoalManager::UpdatePlanOnce(PlanToken& plan)
{
    const PlanStepIndex before = plan.m_Step;
    const int32_t now = CurrentFrameTick();
    // Integer division gives whole seconds: 35 ticks at 14 a second make 2. A case below that
    // restarts the step clock must therefore zero m_SecondsInStep as well.
    plan.m_SecondsInPlan = (now - plan.m_PlanStartTick) / CharacterSprite::cFramesPerSecond;
    plan.m_SecondsInStep = (now - plan.m_StepStartTick) / CharacterSprite::cFramesPerSecond;

    if (plan.m_StepStatus != ePlanStatus_Running && m_Character != nullptr) {
        m_Character->SetFreeToAutoLook(eLook_Held);
        m_Character->SetFreeToAutoMood(true);
        m_Character->SetFreeToAutoTalk(true);
    }

    switch (plan.m_StepStatus) {
    case ePlanStatus_New:
        plan.m_Step = 0;
        break;
    case ePlanStatus_Running:
        break;
    case ePlanStatus_Resume:
        plan.m_StepStatus = ePlanStatus_Running;
        // Without a go-to step the current group starts over, 6 becoming 4, and its clock runs on.
        // Otherwise the step is taken as given, phase included, with a fresh clock.
        if (plan.m_GoToStep == -1) {
            MoveToPhase(plan, cSteppingPhaseStart);
        } else {
            plan.m_Step = plan.m_GoToStep;
            plan.m_StepStartTick = now;
            plan.m_SecondsInStep = 0;
        }
        break;
    case ePlanStatus_StepSucceeded:
        MoveToPhase(plan, cSteppingPhaseSucceeded);
        break;
    case ePlanStatus_StepFailed:
        MoveToPhase(plan, cSteppingPhaseFailed);
        break;
    case ePlanStatus_Advance:
        AdvanceToNextStep(plan);
        plan.m_StepStatus = ePlanStatus_Running;
        plan.m_GoToStep = -1;
        break;
    }

    if (m_Character != nullptr)
        m_Character->DispatchPlans(plan, false);
    if (m_FrameCut)
        return;

    // The start phase is left after one dispatch, 8 becoming 9, unless m_FrameCut ended the update
    // above.
    if (PhaseOf(plan.m_Step) == cSteppingPhaseStart)
        MoveToPhase(plan, cSteppingPhaseRunning);
    if (plan.m_Step / 4 != before / 4)
        PrintOutGoals();
}

void GoalManager::AdvanceToNextStep(PlanToken& plan)
{
    // From step 6 this gives 6 + 4 - 2 = 8, the start of the next group.
    plan.m_Step = plan.m_Step + 4 - PhaseOf(plan.m_Step);
    plan.m_StepStartTick = CurrentFrameTick();
    plan.m_SecondsInStep = 0;
}

void GoalManager::MoveToPhase(PlanToken& plan, PlanStepIndex phase)
{
    plan.m_Step = plan.m_Step - PhaseOf(plan.m_Step) + phase;
}

// The step clock restarts only when the group changes. Resume without a go-to step makes the
// update rewind to the start of the group, so a request for 9 is dispatched as 8.
void GoalManager::SetupGoToStep(PlanToken& plan, PlanStepIndex step)
{
    if (GroupNumberOf(step) != GroupNumberOf(plan.m_Step)) {
        plan.m_StepStartTick = CurrentFrameTick();
        plan.m_SecondsInStep = 0;
    }
    plan.m_Step = step;
    plan.m_StepStatus = ePlanStatus_Resume;
    plan.m_GoToStep = -1;
    UpdatePlan(plan);
}

void GoalManager::SetPlanStepStatus(PlanStatus status)
{
    m_Goals[0].m_PlanToken.m_StepStatus = status;
    UpdateGoals();
}

void GoalManager::EndActivePlan(GoalStatus status)
{
    // The plan's last dispatch and the clean-up come before the new status is stored, so they
    // still find the goal as it was.
    if (m_Character != nullptr) {
        m_Character->DispatchPlans(m_Goals[0].m_PlanToken, true);
        m_Character->CleanUpAfterPreviousGoal();
    }
    m_Goals[0].m_Status = status;
    UpdateGoals();
}

void GoalManager::PlanSuccess()
{
    EndActivePlan(eGoalStatus_PlanSucceeded);
}

void GoalManager::PlanFailure()
{
    EndActivePlan(eGoalStatus_PlanFailed);
}

/*
 * Makes the baby approach a sprite, watch it and learn about it, through a goal and the plan it
 * starts. The goal checks that its subject can be got at, names the plan and closes when the plan
 * reports back. The plan runs numbered steps, and its shortcuts jump to cLearnStep, where the
 * learning and the reward happen. Steps that jump, fail or succeed return at once; the others go
 * on to EndBabyPlanStep.
 */
#include "Behaviours/Investigating.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "World/Oberon.h"

namespace {

constexpr int cFurtherKind = 35;
constexpr int cTooBigToMove = 100;
constexpr int cLearnStep = 20;

} // namespace

void BabyGoalInvestigateSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    ZuraSprite* item = token.m_Subject.Get();
    GoalFields fields(token);
    switch (token.m_Status) {
    case eGoalStatus_New:
        // The order of the tests matters: `baby` and `item` must be known usable before the
        // container test uses them. A rooted item is accepted even inside a strong container.
        if (baby == nullptr || !IsBabyBehaviourSprite(item) ||
            (baby->IsSpriteInStrongContainer1(item) && !item->GetRooted())) {
            token.m_Status = eGoalStatus_Done;
            return;
        }
        // Stage 1 means worth a visit: the item lies outside a container or is rooted. A loose
        // item in a container gives stage 0, and the goal ends without a plan.
        fields.m_goalStage = !baby->IsSpriteInContainer1(item) || item->GetRooted() ? 1 : 0;
        if (fields.m_goalStage == 0)
            token.m_Status = eGoalStatus_Done;
        else
            token.m_PlanToken.m_Index = eBabyPlan_InvestigateSprite;
        return;
    case eGoalStatus_PlanSucceeded:
        if (baby != nullptr)
            RestartBabyGoalOrEnd(*baby, token, fields.m_goalStage < 1);
        else
            token.m_Status = eGoalStatus_Done;
        return;
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

// Without a goal manager there is nowhere to report success or failure, so the call does nothing.
void BabyPlanInvestigateSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    ZuraSprite* item = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(item)) {
        // No subject, or it is gone: nothing to learn about.
        goals->PlanFailure();
        return;
    }
    // Setting Running first makes the 30% roll below happen once per plan start, not on every
    // call.
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        const int kind = item->GetAdjValue(eAdjVoda);
        if (item->GetIsSuckleable() || kind == cBabySpoonKind || kind == cFurtherKind ||
            baby->percentChance(cLearnAtOnceChance)) {
            goals->SetupGoToStep(token, cLearnStep);
            return;
        }
    }
    // Step 3 has no case of its own and goes through the default to the common ending.
    switch (token.m_Step) {
    case 0:
        baby->ResetLocomoteVariables0();
        baby->m_locomoteFacingTolerance = cAimTolerance;
        baby->m_locomoteNoWaitBelowHorizon = true;
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->LocomoteToSprite1(item);
        break;
    case 1:
        if (token.m_SecondsInStep > cMouseSeconds && baby->IsThisAMouse(item)) {
            goals->SetupGoToStep(token, cLearnStep);
            return;
        }
        break;
    case 2:
        if (item == g_CursorSprite) {
            goals->SetupGoToStep(token, cLearnStep);
            return;
        }
        break;
    case 4:
        // Learning while watching needs a loose, smallish item that no one holds: size 99 passes,
        // 100 does not.
        if (baby->percentChance(cLearnWhileWatchingChance) && item->GetAdjValue(eAdjSize) < cTooBigToMove &&
            !item->GetRooted() && baby->GetSpriteHoldingSprite1(item) == nullptr) {
            goals->SetupGoToStep(token, cLearnStep);
            return;
        }
        token.m_GoToStep = 0;
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->WaitAndWatchSprite2(item, cWatchActions[baby->percentChance(50) ? 0 : 1]);
        break;
    case 5:
        // The item has moved out of reach since the approach: the current action may finish, and
        // the walk starts again from step 0.
        if (!baby->IsLocomotionTargetReached(item, true)) {
            baby->ResetStack(eResetFinishAction, 5);
            goals->SetupGoToStep(token, 0);
            return;
        }
        break;
    case 6:
        goals->SetupGoToStep(token, cLearnStep);
        return;
    case cLearnStep:
        // A baby without a personality skips only the learning; the event and the reward still
        // follow.
        if (Personality* personality = baby->GetPersonality())
            personality->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(item));
        baby->PushEvent(static_cast<EventName>(cLearnedEvent), item, g_EmptySprite);
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    if (token.m_Index == eBabyPlan_InvestigateSprite && GoalManager::PhaseOf(token.m_Step) == 1) {
        // Read again because the step just run may have removed the subject. The cursor is exempt
        // from the container test, as are rooted items.
        item = token.m_Subject.Get();
        if (item == nullptr ||
            (item != g_CursorSprite && baby->IsSpriteInContainer1(item) && !item->GetRooted())) {
            goals->PlanFailure();
            return;
        }
    }
    EndBabyPlanStep(character, token, eBabyPlan_InvestigateSprite);
}

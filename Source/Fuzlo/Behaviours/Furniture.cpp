/*
 * Runs one step of a furniture plan for a baby, choosing the work by the token's step number. Step
 * 0 calls the baby's own method for the place, and the later steps react to what came of it. The
 * tub is handled first and returns before the shared code, because it loops where the other four
 * plans end. A character that is no baby, or has no goal manager, is left alone.
 */
#include "Behaviours/Furniture.h"

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "World/Oberon.h"

void ExecuteFurniturePlan(BabyPlanName plan, CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    if (plan == eBabyPlan_Sudsvat) {
        // The bath never ends by itself: any report enters the tub again.
        if (token.m_Step == 0) {
            ZuraSprite* tub = token.m_Object.Get();
            if (!IsBabyBehaviourSprite(tub)) {
                goals->PlanFailure();
                return;
            }
            baby->Sudsvat1(tub);
        } else if (token.m_Step == 2 || token.m_Step == 3) {
            goals->SetupGoToStep(token, 0);
        }
        return;
    }
    switch (token.m_Step) {
    case 0:
        switch (plan) {
        case eBabyPlan_ChangingTable:
            baby->ChangingTable0();
            break;
        case eBabyPlan_InCrib:
            baby->InCrib0();
            break;
        case eBabyPlan_SitOnCouch:
            baby->SitOnCouch0();
            break;
        case eBabyPlan_OnPillow:
            // A pillow that is gone ends the plan at once.
            if (!IsBabyBehaviourSprite(token.m_Subject.Get())) {
                goals->PlanFailure();
                return;
            }
            baby->OnPillow1(token.m_Subject.Get());
            break;
        default:
            break;
        }
        break;
    // This returns instead of breaking, so the shared step ending below does not run after the
    // reward.
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, plan);
}

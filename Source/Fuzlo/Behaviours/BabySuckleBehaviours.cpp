/*
 * Lets the baby answer a bottle held out in the player's hand, from scoring the offer to the end
 * of the drink. The goal's Filter gives the score and its Execute starts the single plan, whose
 * Execute acts by step number. A step either jumps and returns or falls through to
 * EndBabyPlanStep. The goal heeds spoken words during the approach and stops heeding them while
 * the baby drinks.
 */
#include "Behaviours/BabySuckleBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyEatingBehaviours.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/ToySprite3D.h"

namespace {

constexpr int cSuckleNotType1 = 4;
constexpr int cSuckleNotType2 = 5;
constexpr int cSuckleHeldItemEvent = 20;
constexpr int cSuckleDrinkingState = 46;
// Biorhythms that decide whether medicine is taken.
constexpr auto cSuckleMedicineNeed = BabyBiorhythm::Sickness;
constexpr auto cSuckleMedicineTaken = BabyBiorhythm::Medicined;
constexpr int cSuckleMedicineEnough = 50;

// Another character drinks now. With no other character none does, so the
// baby goes on to drink.
bool SuckleOtherIsDrinking(BabySprite& baby)
{
    XTSmartPtr<CharacterSprite*> other;
    if (!baby.GetOtherSuitableChrz(other, -1) || other.Get() == nullptr)
        return false;
    return baby.GetBabyCurrentState1(other.Get()) == cSuckleDrinkingState;
}

} // namespace

// With medicine in the bottle, a Sickness of 0 refuses it whatever else holds; a sick baby takes
// it at a Medicined value of 50 but not at 51.
bool BabyTakesFromBottle(BabySprite& baby, const ZuraSprite& bottle)
{
    if (bottle.GetAdjValue(eAdjMedicine) <= 0)
        return true;
    return baby.GetBabyBiorhythm2(&baby, cSuckleMedicineNeed) != 0 &&
           baby.GetBabyBiorhythm2(&baby, cSuckleMedicineTaken) <= cSuckleMedicineEnough;
}

int BabyGoalSuckleSprite::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Event)
        return 0;
    bool crying = false;
    if (baby->FilterCryingForIt(subject, crying))
        return 0;
    if (!BabyKeepsWindowMargin(*baby))
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    ZuraSprite* bottle = subject.Get();
    // An empty or dying subject passes this type test and is turned away by the later check, after
    // the event is known.
    if (IsBabyBehaviourSprite(bottle)) {
        const int type = bottle->GetAdjValue(eAdjType);
        if (type == cSuckleNotType1 || type == cSuckleNotType2)
            return 0;
    }
    if (event != cSuckleHeldItemEvent)
        return 0;
    if (!IsBabyBehaviourSprite(bottle) || baby->IsSpriteInStrongContainer1(bottle) || !bottle->GetIsSuckleable())
        return 0;
    int bottleAttitude = 0;
    int handAttitude = 0;
    if (!FeedingAttitudes(*baby, bottle, object.Get(), bottleAttitude, handAttitude))
        return 0;
    priority = cPriority;
    // Each attitude is divided on its own and loses its remainder: 50 and 40 give 500 + 16 + 13 =
    // 529, or 229 when crying.
    return (crying ? cCryingBaseScore : cBaseScore) + bottleAttitude / 3 + handAttitude / 3;
}

void BabyGoalSuckleSprite::Execute(CharacterSprite&, GoalToken& token)
{
    // Set only for a new goal, so later calls do not undo the plan switching it off for the drink.
    if (token.m_Status == eGoalStatus_New)
        GoalFields(token).m_heedsSpokenWords = true;
    ExecuteOnePlanBabyGoal(eBabyGoal_SuckleSprite, token);
}

void BabyPlanSuckleSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    // Without a baby there is no manager either, so the one test below covers both.
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    ZuraSprite* bottle = token.m_Subject.Get();
    // The bottle gone (deleted) ends the drink: nothing to crawl to or hold.
    if (!IsLiveFeedingSprite(bottle)) {
        goals->PlanFailure();
        return;
    }
    // The medicine rule is asked once, at the plan's start; a refused bottle skips the crawl and
    // goes to the head turn at step 36.
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        if (!BabyTakesFromBottle(*baby, *bottle)) {
            goals->SetupGoToStep(token, 36);
            return;
        }
    }
    GoalToken* active = goals->GetActiveGoalToken();
    switch (token.m_Step) {
    case 0:
        if (active != nullptr)
            GoalFields(*active).m_heedsSpokenWords = true;
        CrawlToHeldFeedingSprite(*baby, bottle);
        break;
    case 4:
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        baby->WaitAndWatchSprite2(bottle, cWatchScript);
        break;
    case 5: {
        // Letting go of the bottle while the baby watches ends the plan as a failure.
        if (!baby->IsSpriteBeingHeldByCursor1(bottle)) {
            goals->PlanFailure();
            return;
        }
        // When the bottle has moved out of reach, the baby crawls again, but only after 5 seconds
        // in this step, so a short movement does not restart the walk.
        if (token.m_SecondsInStep >= cRewalkSeconds && !baby->IsLocomotionTargetReached(bottle, true)) {
            goals->SetupGoToStep(token, 0);
            return;
        }
        auto* toy = dynamic_cast<ToySprite3D*>(bottle);
        const bool atMouth = toy != nullptr && toy->GetToyDistFromChrzMouth(baby) < cTeatNear;
        // Distance, position and the other baby must all agree in the same frame: a teat at 19 is
        // near enough, at 20 it is not. Otherwise the step goes on.
        if (atMouth && baby->GetCurNeutralPos() == cDrinkingPosition && !SuckleOtherIsDrinking(*baby)) {
            goals->SetupGoToStep(token, 8);
            return;
        }
        break;
    }
    case 6:
        // Closes the waiting loop: the watch at step 4 starts again until step 5 lets the baby
        // drink, crawl or give up.
        goals->SetupGoToStep(token, 4);
        return;
    case 8:
        // Step 0 turns this on again if the baby has to crawl once more.
        if (active != nullptr)
            GoalFields(*active).m_heedsSpokenWords = false;
        token.m_GoToStep = 0;
        baby->SuckleSprite1(bottle);
        break;
    case 12:
        RewardBabyAndSucceed(*baby);
        return;
    case 36:
        baby->RequestBabyVocalization(
            static_cast<BabySoundType>(PickFrom4(6, 21, 1, 8)), static_cast<DramaVariableIndex>(1));
        baby->PlayScript3(cRefuseScript, bottle, token.m_Object.Get());
        break;
    case 38:
        // A refusal ends at the same rewarded success as a drink, so the goal does not count it as
        // a failed plan.
        goals->SetupGoToStep(token, 12);
        return;
    default:
        break;
    }
    // Only for a token of this very plan, and only in phase 1: a bottle put into a container can
    // no longer be offered, so the plan fails.
    if (token.m_Index == eBabyPlan_SuckleSprite && GoalManager::PhaseOf(token.m_Step) == 1 &&
        baby->IsSpriteInContainer1(bottle)) {
        goals->PlanFailure();
        return;
    }
    // Reached only by steps that neither jumped nor ended the plan above.
    EndBabyPlanStep(character, token, eBabyPlan_SuckleSprite);
}

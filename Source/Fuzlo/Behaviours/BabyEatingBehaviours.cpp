/*
 * Decides when the baby goes for food and carries the meal through to its end. The goal's filter
 * scores an event and settles on the food; its Execute picks a route from where that food is, and
 * StartRoute turns the route into a plan. One plan eats a treat the baby already holds, the other
 * crawls to offered food and branches on the result left in m_stateValue5. That plan answers the
 * goal through the active goal's m_Param3, where 1 means the bite was taken back out and leads to
 * a throw. The state at the end moves the bite from mouth to hand and reports to the running plan
 * step.
 */
#include "Behaviours/BabyEatingBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Foundation/CShlGlobals.h"
#include "Heredity/DataValue.h"
#include "Items/Sprite_FoodBlob.h"
#include "World/Oberon.h"

namespace {

// Toy types the eating goal never takes.
constexpr int cEatNotFoodType1 = 4;
constexpr int cEatNotFoodType2 = 5;
// The events after which a treat the baby notices is eaten: a gentle drop,
// a throw, 6, and an item spotted near it (19, 21 the frame after a drop).
constexpr int cEatTreatEvents[] = {3, 5, 6, 19, 21};
// The filter hands back 75 by default, 98 for food offered by the hand, and 99 for a starving baby
// or a treat the active goal is already about.
constexpr int cEatPriorityUrgent = 99;
constexpr int cEatPriorityHand = 98;
constexpr int cEatPriorityHungry = 75;

bool EatIsTreatEvent(EventName event)
{
    for (const int e : cEatTreatEvents)
        if (e == event)
            return true;
    return false;
}

int EatFullness(BabySprite& baby)
{
    return baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness);
}

} // namespace

// A sprite waiting to be deleted can still be pointed at, but counts as gone here.
bool IsLiveFeedingSprite(const ZuraSprite* sprite)
{
    return IsBabyBehaviourSprite(sprite) && !sprite->GetShouldIBeDeleted();
}

// Without a personality or a real sprite the answer is 0, which adds nothing to a score.
int FeedingAttitude(BabySprite& baby, ZuraSprite* sprite)
{
    const Personality* personality = baby.GetPersonality();
    if (personality == nullptr || !IsBabyBehaviourSprite(sprite))
        return 0;
    return personality->MatchAttitude(DataValue(100, 100), XTSmartPtr<ZuraSprite*>(sprite));
}

// The object must be the hand itself, so an event with any other object fails however good the
// food is. The item's attitude may already be written when the result is false; use the two values
// only on true.
bool FeedingAttitudes(BabySprite& baby, ZuraSprite* item, ZuraSprite* object, int& itemAttitude, int& handAttitude)
{
    if (!baby.IFeelOKAbout(item))
        return false;
    itemAttitude = FeedingAttitude(baby, item);
    if (!IsBabyBehaviourSprite(object) || object != g_CursorSprite)
        return false;
    if (!baby.IFeelOKAbout(object) || baby.IFeelFinickyAbout(object))
        return false;
    handAttitude = FeedingAttitude(baby, object);
    return true;
}

void HoldNewFoodBlob(BabySprite& baby, ZuraSprite& blob, int uball)
{
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(blob, -1);
    baby.AttachSprite(&blob, baby.MapFromUBall(uball), false, 0, -1, nullptr, true, static_cast<EStackMode>(0));
}

// The facing limits are set after the reset and before the walk begins, so that the reset does not
// disturb them and the walk starts with them in place.
void CrawlToHeldFeedingSprite(BabySprite& baby, ZuraSprite* target)
{
    baby.DetachSprites(-1, 666);
    baby.ResetLocomoteVariables0();
    baby.m_locomoteFacingTolerance = 64;
    BabyFields(baby).m_locoFacingMin = -64;
    BabyFields(baby).m_locoFacingMax = 64;
    baby.LocomoteToSprite1(target);
}

// Returns the new emotion's id, or -1 when there is no manager, so the caller can keep it for a
// later removal.
int AddFeedingEmotion(BabySprite& baby, int emotion, ZuraSprite* subject, int strength, int frames)
{
    if (baby.m_emotionManager == nullptr)
        return -1;
    return baby.m_emotionManager->AddEmotion(
        EmotionToken(emotion, subject, g_EmptySprite, 75, strength, frames, 1, false));
}

// ---- the eat goal ----

int BabyGoalEat::Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Event || baby->AreWeAsleep())
        return 0;
    bool lowered = false;
    if (baby->FilterCryingForIt(subject, lowered))
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    ZuraSprite* food = subject.Get();
    // A named subject must pass the type, container and edibility tests. With no subject the baby
    // looks for food itself, and whatever FindSomethingToEat returns skips these tests.
    if (IsBabyBehaviourSprite(food)) {
        const int type = food->GetAdjValue(eAdjType);
        if (type == cEatNotFoodType1 || type == cEatNotFoodType2)
            return 0;
        if (baby->IsSpriteInStrongContainer1(food) || food->GetAdjValue(eAdjEdible) < cFood)
            return 0;
    } else {
        food = baby->FindSomethingToEat();
        if (food == nullptr)
            return 0;
    }
    int foodAttitude = 0;
    int handAttitude = 0;
    if (!FeedingAttitudes(*baby, food, object.Get(), foodAttitude, handAttitude))
        return 0;
    int base = cBaseScore;
    int multiplier = 1;
    int chosen = cEatPriorityHungry;
    GoalManager* goals = baby->GetGoalManager();
    if (event == cHeldItemEvent) {
        GoalToken* waiting = nullptr;
        if (goals != nullptr && goals->GetCurrentGoalOf(waiting, eBabyGoal_Eat, g_CursorSprite, nullptr, 0,
                                    static_cast<EVoda>(-1)) != -1 &&
            waiting != nullptr) {
            // An eat goal about the hand (the bite is in the mouth) carries on
            // with the new food; no second goal.
            waiting->m_Subject = food;
            // Both subjects have to change together: the goal chooses its route from its own,
            // while the plan reads its food from the plan token.
            waiting->m_PlanToken.m_Subject = food;
            goals->PrintOutGoals();
            return 0;
        }
        chosen = cEatPriorityHand;
        base = cHandBaseScore;
    } else {
        const int fullness = EatFullness(*baby);
        const int energy = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy);
        // The order of these cases matters. Hunger so great that the baby is starving comes first,
        // then food in the hand, which needs only a baby that is not full. A treat has no fullness
        // limit but needs one of the treat events, and other food is refused once fullness reaches
        // cHungry.
        if (fullness < cStarving && energy > cAwake) {
            chosen = cEatPriorityUrgent;
            multiplier = cUrgentMultiplier;
        } else if (fullness < cNotFull && baby->GetSpriteHoldingSprite1(food) == g_CursorSprite) {
            chosen = cEatPriorityHand;
            multiplier = cUrgentMultiplier;
        } else if (baby->IsThisATrainableTreat(food)) {
            if (!EatIsTreatEvent(event))
                return 0;
            const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
            if (active != nullptr && active->m_Subject.Get() == food) {
                chosen = cEatPriorityUrgent;
                multiplier = cUrgentMultiplier;
            }
        } else if (fullness >= cHungry) {
            return 0;
        }
    }
    priority = chosen;
    // Handed back because the food may be one the baby found for itself rather than the event's
    // subject.
    subject = food;
    // The divisions drop the remainder toward zero: attitudes of 50 and -20 add 16 and take away
    // 6, so the sum is the base plus 10. The multiplier then scales the whole sum, base included.
    const int sum = base + foodAttitude / 3 + handAttitude / 3;
    return static_cast<int>(static_cast<double>(sum) * multiplier);
}

// Turns the goal's stage into a plan. The caller must have settled the stage first.
void BabyGoalEat::StartRoute(BabySprite& baby, GoalToken& token)
{
    GoalFields fields(token);
    PlanToken& plan = token.m_PlanToken;
    switch (fields.m_goalStage) {
    case eRoute_Fetch:
        baby.ResetStack(eResetFinishAction, 5);
        plan.m_Index = eBabyPlan_PickUpSprite;
        plan.m_Param1 = 0;
        break;
    case eRoute_Eat:
        plan.m_Index = eBabyPlan_EatSprite;
        break;
    case eRoute_HandFed:
        plan.m_Index = eBabyPlan_HandFed;
        break;
    case eRoute_ThrowBack: {
        plan.m_Index = eBabyPlan_ThrowSpriteAtSprite;
        plan.m_Object = g_EmptySprite;
        // Half the time the baby looks for a target. Otherwise, or when it holds nothing or finds
        // no target, the object stays the empty sprite.
        if (baby.percentChance(50)) {
            if (ZuraSprite* held = baby.GetWhatThisSpriteIsHolding1(&baby)) {
                XTSmartPtr<ZuraSprite*> target;
                baby.FindABabyOrWallToThrowAt(held, target, true);
                plan.m_Object = target.Get() != nullptr ? target.Get() : g_EmptySprite;
            }
        }
        plan.m_Param1 = 0;
        plan.m_Param2 = 0;
        break;
    }
    // A stage with no case of its own, such as eRoute_InContainer, has no plan, so the goal ends.
    default:
        token.m_Status = eGoalStatus_Done;
        break;
    }
}

void BabyGoalEat::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    GoalFields fields(token);
    GoalManager* goals = baby->GetGoalManager();
    // Choose again (status 0), or go on after a plan.
    const auto again = [&] {
        // Going back to new before UpdateGoals lets the next pass through Execute choose a route
        // again.
        token.m_Status = eGoalStatus_New;
        if (goals != nullptr)
            goals->UpdateGoals();
    };
    switch (token.m_Status) {
    case eGoalStatus_New: {
        // The order of the route enum matters here. Stages up to eRoute_Eat are chosen afresh from
        // where the food is now, while later ones keep the route already set.
        if (fields.m_goalStage <= eRoute_Eat) {
            // Bounds the retries: a failed fetch comes back here with the count still rising, and
            // once it passes cMostDecisions the goal gives up. A successful fetch sets it back to
            // zero.
            if (++fields.m_goalCount > cMostDecisions) {
                token.m_Status = eGoalStatus_Done;
                return;
            }
            ZuraSprite* food = token.m_Subject.Get();
            if (!IsLiveFeedingSprite(food) || (baby->IsSpriteInStrongContainer1(food) && !food->GetRooted())) {
                token.m_Status = eGoalStatus_Done;
                return;
            }
            // Tested before the holding cases, so loose food in a container ends the goal through
            // StartRoute. Rooted food passes both container tests.
            if (baby->IsSpriteInContainer1(food) && !food->GetRooted())
                fields.m_goalStage = eRoute_InContainer;
            else if (baby->GetShiftSprite() == food)
                fields.m_goalStage = eRoute_Eat;
            else if (baby->GetSpriteHoldingSprite1(food) == g_CursorSprite)
                fields.m_goalStage = eRoute_HandFed;
            else
                fields.m_goalStage = eRoute_Fetch;
        }
        StartRoute(*baby, token);
        return;
    }
    case eGoalStatus_PlanSucceeded:
        // The hand-fed plan sets the parameter to 1 when the baby took the bite back out. After
        // the throw the goal returns to the hand-fed stage, so the exchange can repeat.
        if (fields.m_goalStage == eRoute_HandFed && token.m_Param3 == 1) {
            fields.m_goalStage = eRoute_ThrowBack;
            again();
        } else if (fields.m_goalStage == eRoute_ThrowBack) {
            fields.m_goalStage = eRoute_HandFed;
            again();
        } else if (fields.m_goalStage <= eRoute_Fetch) {
            fields.m_goalCount = 0;
            again();
        } else {
            token.m_Status = eGoalStatus_Done;
        }
        return;
    case eGoalStatus_PlanFailed:
        if (fields.m_goalStage <= eRoute_Fetch)
            again();
        else
            token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

// ---- eating a carried treat ----

void BabyPlanEatSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    ZuraSprite* food = token.m_Subject.Get();
    switch (token.m_Step) {
    case 0:
        // The filter accepts anything from cFood up, but this plan wants exactly a treat, and one
        // already in the baby's hand. Anything else fails it before EatSprite1 is called.
        if (!IsLiveFeedingSprite(food) || food->GetAdjValue(eAdjEdible) != BabyGoalEat::cTreat ||
            baby->GetWhatThisSpriteIsHolding1(baby) != food) {
            goals->PlanFailure();
            return;
        }
        baby->EatSprite1(food);
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_EatSprite);
}

// ---- fed from the hand ----

void BabyPlanHandFed::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    // This has to come before StartBabyPlanCall, which turns the new status into running. The -1
    // marks that no emotion has been added yet.
    if (token.m_StepStatus == ePlanStatus_New)
        PlanFields(token).m_temp1 = -1;
    StartBabyPlanCall(token);
    GoalToken* active = goals->GetActiveGoalToken();
    ZuraSprite* food = token.m_Subject.Get();
    // The parameter is written before the plan succeeds, because the goal reads it when it handles
    // that success.
    const auto verdict = [&](int taken) {
        if (active != nullptr)
            active->m_Param3 = taken;
        RewardBabyAndSucceed(*baby);
    };
    switch (token.m_Step) {
    case 0:
        // The food may have gone (eaten by another, or deleted): no walk to it.
        if (!IsBabyBehaviourSprite(food)) {
            goals->PlanFailure();
            return;
        }
        // Already close enough, so the crawl is skipped and the plan goes straight to the bite at
        // step 4.
        if (baby->GetDistanceToSprite1(food) < cNearFood) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        // The baby listens to spoken words while it crawls over, and stops listening once the bite
        // begins at step 4.
        if (active != nullptr)
            GoalFields(*active).m_heedsSpokenWords = true;
        CrawlToHeldFeedingSprite(*baby, food);
        break;
    case 4:
        if (active != nullptr)
            GoalFields(*active).m_heedsSpokenWords = false;
        token.m_GoToStep = 0;
        baby->HandFed1(food);
        break;
    // A refusal goes to 8, where the baby turns away, and a bite to be taken back goes to 36. Any
    // other result goes to 12, the plain ending.
    case 6: {
        const int result = BabyFields(*baby).m_stateValue5;
        goals->SetupGoToStep(token, result == cRefused ? 8 : result == cTakingBack ? 36 : 12);
        return;
    }
    case 8: {
        // Makes this group lead on to the ending at 12.
        token.m_GoToStep = 12;
        PlanFields(token).m_temp1 = AddFeedingEmotion(*baby, cAngry, food, 25, cRefusalFrames);
        // The offset is turned by the baby's own rotation, so the point lies cTurnAwayDistance
        // along its own axis whichever way it faces.
        const XPoint away = baby->ProjectPointGivenRotation(
            baby->GetDrawPoint(), baby->GetSpriteRotation1(baby), XPoint(0, -cTurnAwayDistance), false);
        baby->ResetLocomoteVariables0();
        baby->LocomoteToPoint2(away.x, away.y);
        break;
    }
    case 9:
        // Caps the crawl away, so a baby that cannot reach the point still finishes. The refusal
        // then counts as a success with verdict 0, which brings no throw.
        if (token.m_SecondsInStep > cTurnAwaySeconds) {
            goals->SetupGoToStep(token, 12);
            return;
        }
        break;
    case 12:
        verdict(0);
        return;
    case 36:
        baby->GrabFoodFromMouth0();
        break;
    case 40:
        verdict(1);
        return;
    default:
        break;
    }
    // Food that ends up in a container while the step is running fails the plan. The index and
    // subject are read again from the token because a call above may have replaced the plan.
    if (token.m_Index == eBabyPlan_HandFed && GoalManager::PhaseOf(token.m_Step) == 1 &&
        IsBabyBehaviourSprite(token.m_Subject.Get()) && baby->IsSpriteInContainer1(token.m_Subject.Get())) {
        goals->PlanFailure();
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_HandFed);
}

// ---- the bite taken back out ----

void BabyStateGrabFoodFromMouth::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        baby->PushScript(cTakeBackScript);
        baby->LookForward();
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        // False until the bite has moved from mouth to hand.
        fields.m_stateFlag3 = false;
    }
    int result = 0;
    // As long as PopScript returns true there is nothing more to do this time.
    if (baby->PopScript(&result))
        return;
    GoalManager* goals = baby->GetGoalManager();
    // The bite is checked only until it has been moved. Afterwards m_chewingSprite is empty, and
    // the same check would report a failure for a bite already safely in hand.
    if (!fields.m_stateFlag3) {
        ZuraSprite* bite = baby->m_chewingSprite.Get();
        if (!IsLiveFeedingSprite(bite) || bite->GetAdjValue(eAdjVoda) != Sprite_FoodBlob::cItemType) {
            if (goals != nullptr)
                goals->SetPlanStepStatus(ePlanStatus_StepFailed);
            return;
        }
        // The bite changes place on the animation's grab cue. It is attached to the hand before
        // the mouth's pointer is cleared, and the remaining chews drop to zero because nothing is
        // left to chew.
        if (baby->IsCued(grabObject)) {
            HoldNewFoodBlob(*baby, *bite, cHandBall);
            baby->m_chewingSprite = nullptr;
            fields.m_chewsLeft = 0;
            fields.m_stateFlag3 = true;
            if (baby->percentChance(50))
                baby->LookAtUser();
        }
    }
    // Bit 0 of the result triggers the final report. The hand decides it: if the cue never came
    // and the hand is empty, the step fails.
    if ((result & 1) != 0 && goals != nullptr)
        goals->SetPlanStepStatus(baby->GetShiftSprite() == nullptr ? ePlanStatus_StepFailed
                                                                   : ePlanStatus_StepSucceeded);
}

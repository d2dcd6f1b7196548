/*
 * Scores, chooses and carries out a baby's games with an item. The goal's Filter turns a search
 * down with 0, or fills in subject, object, priority and parameter and returns PlayScore. Execute
 * keeps the way of playing in m_goalStage: a new goal sets up the plan for that stage, and the
 * plan's outcome restarts or ends the goal, so fetching, playing and throwing are successive
 * passes through the same switch. BabyPlanPlayWithHeldSprite serves the playing pass and keeps its
 * walk point in the plan token between calls.
 */
#include "Behaviours/PlayWithItem.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Heredity/DataValue.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cBlockItemKind = 6;
constexpr int cBookKind = 39;
constexpr int cFurtherFoodKind = 35;
constexpr int cPlayEatGoal = eBabyGoal_Eat;
constexpr int cUrgent = 98;
constexpr int cEventPriority = 25;
constexpr int cPlainPriority = 75;
// The events after which an event search plays at the urgent or plain
// priority rather than the event one.
constexpr int cNotedEvents[] = {4, 5, 6, 20, 21};
// The chances of the ways of playing.
constexpr int cPlayChance = 75;
constexpr int cThrowChance = 90;
constexpr int cSwatChance = 20;
constexpr int cFetchSoundChance = 50;
constexpr int cThrowAtSomeoneChance = 50;
constexpr int cThrowAfterPlayChance = 75;
// The fetching sounds, played as actions.
constexpr int32_t cFetchSounds[2] = {23, 111};
// The margin of the floor points the play walks to.
constexpr int cFloorMargin = 100;
constexpr int cBelowHorizon = 25;
constexpr int cFacingWindow = 64;

// Gives 0 for a sprite that IsBabyBehaviourSprite rejects, so Filter can test the subject before
// it knows whether there is one.
int Adj(ZuraSprite* sprite, EAdj adjective)
{
    return IsBabyBehaviourSprite(sprite) ? sprite->GetAdjValue(adjective) : 0;
}

bool Holds(BabySprite& baby, ZuraSprite* item)
{
    return BabyHolds(baby, item);
}

} // namespace

// Each share is cut by integer division. With a liking of 90, playfulness and liveliness matches
// of 80 and 60 and an independence match of 30, the score is 70 + 30 + 10 = 110, or 55 with the
// cursor as object. Crying for the same item gives 200 + 30 = 230, or 115. Without a personality
// every match counts as 0.
int BabyGoalPlayWithSprite::PlayScore(BabySprite& baby, ZuraSprite* subject, bool cursorObject, bool cryingForIt)
{
    const Personality* personality = baby.GetPersonality();
    int liking = 0;
    if (personality != nullptr && IsBabyBehaviourSprite(subject))
        liking = personality->MatchAttitude(DataValue(100, 100), XTSmartPtr<ZuraSprite*>(subject));
    int score = 0;
    if (cryingForIt) {
        score = cCryingBonus + liking / 3;
    } else {
        auto trait = [&](int value, int spread, BehaviorTrait t) {
            return personality != nullptr ? personality->MatchAttitude(DataValue(value, spread), t) : 0;
        };
        const int a = (trait(100, 75, ePlayfulness) + trait(100, 75, eLiveliness)) / 2;
        const int b = trait(0, 50, eIndependence) / 3;
        score = a + liking / 3 + b;
    }
    return cursorObject ? score / 2 : score;
}

int BabyGoalPlayWithSprite::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr || (context != eSearch_Event && context != eSearch_Idle))
        return 0;
    if (Adj(subject.Get(), eAdjNiceNoisy) > 0)
        return 0;
    GoalToken* found = nullptr;
    if (Adj(subject.Get(), eAdjVoda) == cBlockItemKind &&
        goals->GetCurrentGoalOf(found, eBabyGoal_PlayWithSprite, nullptr, nullptr, 0,
                                static_cast<EVoda>(cBlockItemKind)) >= 0)
        return 0;
    bool cryingForIt = false;
    if (baby->FilterCryingForIt(subject, cryingForIt))
        return 0;
    ZuraSprite* item = subject.Get();
    const int kind = Adj(item, eAdjVoda);
    if (kind == cBookKind)
        return 0;
    const bool edible = Adj(item, eAdjEdible) > 0;
    // Food and the two other kinds tested here are left alone while an eating goal is found, so
    // that play does not compete with the meal.
    if ((edible || kind == cBabySpoonKind || kind == cFurtherFoodKind) &&
        goals->GetCurrentGoalOf(found, cPlayEatGoal, nullptr, nullptr, cUrgent, static_cast<EVoda>(-1)) >= 0)
        return 0;
    // Hunger lets an edible item past AmIOKToDoStuff: at a fullness of 29 a baby that is otherwise
    // not free may still go for it, at 30 it may not.
    const bool hungryForIt =
        IsBabyBehaviourSprite(item) && edible && baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness) < cHungryFullness;
    if (!baby->AmIOKToDoStuff() && !hungryForIt)
        return 0;
    const int type = Adj(item, eAdjType);
    if (type == cBabyExcludedType1 || type == cBabyExcludedType2)
        return 0;
    // Without a usable subject the baby looks for a toy itself, and the find is written back so
    // that the goal is about that toy. The kind and type tests above read 0 for the missing
    // subject and so let the search come this far.
    if (!IsBabyBehaviourSprite(item)) {
        item = baby->FindPlayToy();
        if (item == nullptr)
            return 0;
        subject = item;
    } else if (baby->IsSpriteInStrongContainer1(item)) {
        return 0;
    }
    if (!baby->IFeelOKAbout(item) || baby->IFeelFinickyAbout(item))
        return 0;
    bool noted = false;
    for (int e : cNotedEvents)
        noted |= static_cast<int>(event) == e;
    ZuraSprite* other = object.Get();
    // In an event search, event 7 gives 25 even with the cursor as object; event 5, like an idle
    // search, gives 98 with the cursor and 75 without. A current want or crying for the item
    // overrides this with 98, so those two assignments have to come later.
    if (context == eSearch_Event && !noted)
        priority = cEventPriority;
    else
        priority = other != nullptr && other == g_CursorSprite ? cUrgent : cPlainPriority;
    if (baby->IsThisWhatICurrentlyWant(item->GetWordConceptIndex()))
        priority = cUrgent;
    bool cursorObject = false;
    // Another usable sprite as object turns the search down. The cursor counts only through the
    // priority and the halved score, since object is emptied below.
    if (other != nullptr && other == g_CursorSprite)
        cursorObject = true;
    else if (IsBabyBehaviourSprite(other))
        return 0;
    object = g_EmptySprite;
    if (cryingForIt)
        priority = cUrgent;
    // Execute copies this into the plan's m_Param2, where 0 leaves the walk possible and any other
    // value skips it.
    param1 = 0;
    return PlayScore(*baby, item, cursorObject, cryingForIt);
}

void BabyGoalPlayWithSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr) {
        token.m_Status = eGoalStatus_Done;
        return;
    }
    GoalFields fields(token);
    PlanToken& plan = token.m_PlanToken;
    ZuraSprite* item = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(item)) {
        // The item is gone: nothing to play with.
        token.m_Status = eGoalStatus_Done;
        return;
    }
    switch (token.m_Status) {
    case eGoalStatus_New:
        if (baby->IsSpriteInStrongContainer1(item) && !item->GetRooted()) {
            token.m_Status = eGoalStatus_Done;
            return;
        }
        // eThrow survives a restart because the success branch below sets it after a finished
        // game; the other stages are worked out again from where the item is now. For a held item
        // the odds are 75% play, 22.5% throw (90% of the remaining 25%) and 2.5% bring.
        if (fields.m_goalStage != eThrow) {
            if (baby->IsSpriteInContainer1(item) || item->GetRooted())
                fields.m_goalStage = eGiveUp;
            else if (!Holds(*baby, item))
                fields.m_goalStage = eFetch;
            else if (baby->percentChance(cPlayChance))
                fields.m_goalStage = ePlay;
            else
                fields.m_goalStage = baby->percentChance(cThrowChance) ? eThrow : eBring;
        }
        switch (fields.m_goalStage) {
        case eFetch:
            // An item the baby could pick up is still swatted one time in five.
            if (item->GetAdjValue(eAdjSize) == cBabyTooBigToHold || !baby->AreWeAbleToGrasp() ||
                baby->percentChance(cSwatChance)) {
                plan.m_Index = eBabyPlan_SwatSprite;
            } else {
                StartBabyPickUpPlan(token);
            }
            if (baby->m_cryingStage == -1 && baby->percentChance(cFetchSoundChance))
                baby->RequestBabyVocalization(
                    cFetchSounds[baby->percentChance(50) ? 0 : 1], static_cast<DramaVariableIndex>(1));
            return;
        case ePlay:
            plan.m_Index = eBabyPlan_PlayWithHeldSprite;
            // Size 74 gets script 53, size 75 gets script 289.
            plan.m_Param1 = item->GetAdjValue(eAdjSize) < BabyPlanPlayWithHeldSprite::cBigFrom
                                ? BabyPlanPlayWithHeldSprite::cSmallPlayScript
                                : BabyPlanPlayWithHeldSprite::cBigPlayScript;
            plan.m_Param2 = token.m_Param1;
            return;
        case eThrow: {
            plan.m_Index = eBabyPlan_ThrowSpriteAtSprite;
            // The cursor stays the target half the time. Otherwise the target is cleared first, so
            // that a search that finds nobody, or an empty hand, shows as null and is replaced by
            // the empty sprite.
            XTSmartPtr<ZuraSprite*> target(g_CursorSprite);
            if (baby->percentChance(cThrowAtSomeoneChance)) {
                target = nullptr;
                if (ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby))
                    baby->FindABabyOrWallToThrowAt(held, target, true);
                if (target.Get() == nullptr)
                    target = g_EmptySprite;
            }
            plan.m_Object = target;
            token.m_Object = target;
            plan.m_Param1 = 0;
            plan.m_Param2 = 0;
            return;
        }
        case eBring:
            plan.m_Index = eBabyPlan_BringSpriteToSprite;
            plan.m_Object = g_CursorSprite;
            token.m_Object = g_CursorSprite;
            return;
        default:
            token.m_Status = eGoalStatus_Done;
            return;
        }
    case eGoalStatus_PlanSucceeded:
        // The raised stage is not eThrow, so the restarted goal draws its way of playing again,
        // now with the item in the hand. A swat shares the eFetch stage but ends the goal.
        if (fields.m_goalStage == eFetch && plan.m_Index != eBabyPlan_SwatSprite) {
            ++fields.m_goalStage;
            RestartActiveBabyGoal(*baby);
        } else if (fields.m_goalStage == ePlay && baby->percentChance(cThrowAfterPlayChance)) {
            fields.m_goalStage = eThrow;
            RestartActiveBabyGoal(*baby);
        } else {
            token.m_Status = eGoalStatus_Done;
        }
        return;
    case eGoalStatus_PlanFailed: {
        // The drawn limit makes later stages harder to retry: eFetch (1) is below both 2 and 3,
        // ePlay (2) only below 3, eThrow (3) and eBring (4) below neither. The count comes last in
        // the condition, so it rises only when the other tests pass; a raised count of 4 ends the
        // goal.
        const int limit = rand2(2, 3);
        RestartBabyGoalOrEnd(*baby, token,
            fields.m_goalStage < limit && !baby->IsSpriteInContainer1(item) && !baby->IsSpriteAboveHorizon1(item) &&
                ++fields.m_goalCount <= cMaxRetries);
        return;
    }
    default:
        return;
    }
}

// Step 0 walks, step 4 plays the script given in m_Param1, step 6 may go back to 4, and step 8
// rewards the baby. A new plan either jumps to step 4 or stores a walk point and goes on into the
// switch in the same call.
void BabyPlanPlayWithHeldSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        if (baby->percentChance(cNoWalkChance) || token.m_Param2 != 0) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        const XRect shell = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 640, 480);
        // x is drawn first because the horizon is looked up in its column. In a 640 by 480 shell x
        // lies from 100 to 540, and with a horizon of 200 y lies from 225 to 380.
        const int x = rand2(shell.left + cFloorMargin, shell.right - cFloorMargin);
        const int horizon = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(x, 100)) : 0;
        temps.Data(1) = x;
        temps.Data(2) = rand2(horizon + cBelowHorizon, shell.bottom - cFloorMargin);
    }
    ZuraSprite* item = token.m_Subject.Get();
    switch (token.m_Step) {
    case 0:
        baby->ResetLocomoteVariables0();
        // The facing window is set between the reset and the walk, so that the reset does not undo
        // it and the walk finds it.
        baby->m_locomoteFacingMin = -cFacingWindow;
        baby->m_locomoteFacingMax = cFacingWindow;
        baby->LocomoteToPoint2(temps.Data(1), temps.Data(2));
        break;
    case 4:
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->PlayScript3(token.m_Param1, item, token.m_Object.Get());
        break;
    case 6:
        // From 15 seconds on no replay is drawn; before that three in ten go back to step 4.
        if (token.m_SecondsInStep < cReplaySeconds && baby->percentChance(cReplayChance)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        break;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    // A replay or the final reward has already returned, so neither can be failed here. The null
    // test has to come before AmIAttachedToSprite1 is asked.
    if (token.m_Index == eBabyPlan_PlayWithHeldSprite && GoalManager::PhaseOf(token.m_Step) == 1 &&
        (item == nullptr || !baby->AmIAttachedToSprite1(item))) {
        goals->PlanFailure();
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_PlayWithHeldSprite);
}

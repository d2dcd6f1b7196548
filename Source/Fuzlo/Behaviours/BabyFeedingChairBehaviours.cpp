/*
 * Runs a baby's stay in the feeding chair as a loop. The plan seats the baby, reads what the
 * sitting state left in the baby's action subject and offered sprite, jumps to one activity for
 * that item, and then jumps back to sitting whether the activity worked or not. A chair that is
 * gone makes the plan fail. The scoop state makes a food blob from a container at its script's cue
 * and reports to the plan by whether the baby ends up holding something.
 */
#include "Behaviours/BabyFeedingChairBehaviours.h"

#include <cmath>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyEatingBehaviours.h"
#include "Behaviours/BabySuckleBehaviours.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Bowl.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Objects/ToySprite3D.h"

namespace {

constexpr int cChairHappy = 0;
constexpr int cChairAngry = 2;

// Straight-line distance rounded to the nearest whole number: points 30 and 40 apart give 50,
// points 10 and 10 apart give 14.
int ChairRoundedDistance(XPoint a, XPoint b)
{
    return static_cast<int>(std::lround(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y)));
}

} // namespace

bool BabySitsInFeedingChair(const BabySprite& baby)
{
    const ZuraSprite* seat = baby.m_seatSprite.Get();
    return seat != nullptr && seat->GetAdjValue(eAdjVoda) == Sprite_Perchlet_X1::cItemType;
}

bool IsFoodContainerWithFood(ZuraSprite* sprite)
{
    if (!IsLiveFeedingSprite(sprite) || sprite->GetAdjValue(eAdjVoda) != Sprite_Bowl::cItemType)
        return false;
    auto* bowl = dynamic_cast<Sprite_Bowl*>(sprite);
    if (bowl == nullptr || !bowl->IsThisAFoodContainer())
        return false;
    auto* container = dynamic_cast<Sprite_Food_Container*>(sprite);
    // A bowl that answers it is a food container but is no Sprite_Food_Container has no remaining
    // amount to ask for, so it counts as having food.
    return container == nullptr || container->is_food_left();
}

void KeepBabyOnChair(BabySprite& baby)
{
    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(baby.m_seatSprite.Get());
    if (chair == nullptr || !BabySitsInFeedingChair(baby))
        return;
    const XPoint align = chair->GetSitAlignPoint();
    const XPoint seat = baby.GetBallPoint(baby.MapFromUBall(BabyStatePickFoodBlobInPerchlet::cSeatBall));
    const XPoint at = baby.GetDrawPoint();
    // Shifts the whole baby by the gap between the two points. With the alignment point at (300,
    // 200), the seat ball at (290, 205) and the draw point at (100, 100), the baby moves to (110,
    // 95).
    baby.SetDrawPoint(XPoint(at.x + align.x - seat.x, at.y + align.y - seat.y));
}

// ---- the goal ----

void BabyGoalPerchlet::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_Perchlet, token);
}

// ---- the feeding loop ----

void BabyPlanPerchlet::ComplainAboutReach(BabySprite& baby, ZuraSprite& item)
{
    const WordConceptIndex word = item.GetWordConceptIndex();
    // An item with a word of its own may make the baby cry for it, more readily when it is
    // comforting. When there is no word or the roll fails, the baby gets angry at the item
    // instead.
    if (word != eWordConcept_None && baby.percentChance(baby.IsThisSpriteComforting(&item) ? 50 : 20)) {
        baby.SetCryingStage(0, word);
        return;
    }
    // Half the time the anger is short, otherwise it may last up to 10 seconds. The emotion is
    // timed in frames, 14 to the second, so 3 seconds become 42.
    const int seconds = baby.percentChance(50) ? rand2(2, 4) : rand2(3, 10);
    AddFeedingEmotion(baby, cChairAngry, &item, 25, 14 * seconds);
}

// Tray items come before offered ones: the sitting state empties m_actionSubject when it reports
// an offered item, so a live sprite there was picked from the tray. The token's subject is set
// before the jump because the activity steps take their item from it.
void BabyPlanPerchlet::ChooseActivity(BabySprite& baby, GoalManager& goals, PlanToken& token)
{
    BabyFields fields(baby);
    ZuraSprite* trayItem = fields.m_actionSubject.Get();
    if (IsLiveFeedingSprite(trayItem)) {
        token.m_Subject = trayItem;
        goals.SetupGoToStep(token, IsFoodContainerWithFood(trayItem) ? cScoop : cPickUp);
        return;
    }
    ZuraSprite* offered = baby.m_offeredSprite.Get();
    token.m_Subject = offered;
    // The offered item gone already: back to the chair.
    if (!IsLiveFeedingSprite(offered)) {
        goals.SetupGoToStep(token, cSit);
        return;
    }
    auto* toy = dynamic_cast<ToySprite3D*>(offered);
    // Drinking needs a bottle closer than 100 to the mouth that the baby accepts. A bottle that
    // fails either test falls through to the edible test below and is reached for if it is no
    // food.
    if (offered->GetIsSuckleable() && toy != nullptr && toy->GetToyDistFromChrzMouth(&baby) < cMouthNear &&
        BabyTakesFromBottle(baby, *offered)) {
        goals.SetupGoToStep(token, cSuckle);
        return;
    }
    if (offered->GetAdjValue(eAdjEdible) < BabyGoalEat::cFood) {
        goals.SetupGoToStep(token, cReach);
        return;
    }
    // Edible: the common ending moves on to being fed.
    EndBabyPlanStep(baby, token, eBabyPlan_Perchlet);
}

void BabyPlanPerchlet::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    // The sitting state reads a 2 here as a bite just spat out and plays a special script for it,
    // so a new plan must not start with an old value.
    if (token.m_StepStatus == ePlanStatus_New)
        BabyFields(*baby).m_stateValue5 = 0;
    StartBabyPlanCall(token);
    // Read once for this call. ChooseActivity replaces the token's subject, which is why step 2
    // returns without using this copy again.
    ZuraSprite* item = token.m_Subject.Get();
    const bool live = IsLiveFeedingSprite(item);
    switch (token.m_Step) {
    case cSit: {
        // Without its chair the loop has nothing to sit in.
        ZuraSprite* chair = token.m_Object.Get();
        if (!IsLiveFeedingSprite(chair)) {
            // An activity that loses its item goes back to sitting, but without the chair there is
            // no step to go back to, so the whole plan ends.
            goals->PlanFailure();
            return;
        }
        baby->Perchlet1(chair);
        break;
    }
    case 2:
        ChooseActivity(*baby, *goals, token);
        return;
    case cBeFed:
    case cSuckle:
    case cPickUp:
    case cScoop:
    case cReach:
        // The item gone: the activity fails and the loop goes on.
        if (!live) {
            goals->SetupGoToStep(token, cSit);
            return;
        }
        if (token.m_Step == cBeFed) {
            baby->HandFed1(item);
        } else if (token.m_Step == cSuckle) {
            baby->SuckleSprite1(item);
        } else if (token.m_Step == cPickUp || token.m_Step == cScoop) {
            baby->ResetPickUpVariables0();
            if (token.m_Step == cPickUp)
                baby->PickUpSprite3(item, nullptr, false);
            else
                baby->PickFoodBlobInPerchlet1(item);
            baby->LookAtSprite1(item, false);
        } else {
            baby->SetFreeToAutoLook(static_cast<LookMode>(0));
            baby->ReachOutForCursorHeldSprite1(item);
            // Marks that the baby has not complained yet; the waiting step below sets it so that
            // one reach brings at most one complaint.
            PlanFields(token).m_bool1 = false;
        }
        break;
    // The waiting step of the reach, tested on each call. The complaint comes once more than 7
    // seconds have passed; the baby gives up after more than 10 seconds, or as soon as the item is
    // more than 400 away.
    case cReach + 1: {
        PlanFields fields(token);
        if (!live) {
            goals->SetupGoToStep(token, cSit);
            return;
        }
        if (token.m_SecondsInStep > cComplainSeconds && !fields.m_bool1) {
            fields.m_bool1 = true;
            ComplainAboutReach(*baby, *item);
        }
        if (baby->GetDistanceToSprite1(item) > cReachFar || token.m_SecondsInStep > cReachSeconds) {
            goals->SetupGoToStep(token, cSit);
            return;
        }
        break;
    }
    // The closing steps of sitting without a find and of each activity, such as 6 and 7 for being
    // fed or 50 and 51 for reaching. Success and failure are treated alike, which keeps the loop
    // going.
    case 3:
    case cBeFed + 2:
    case cBeFed + 3:
    case cSuckle + 2:
    case cSuckle + 3:
    case cPickUp + 2:
    case cPickUp + 3:
    case cScoop + 2:
    case cScoop + 3:
    case cReach + 2:
    case cReach + 3:
        goals->SetupGoToStep(token, cSit);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Perchlet);
}

// ---- the scoop ----

int BabyStatePickFoodBlobInPerchlet::ChooseScript(BabySprite& baby, ZuraSprite* container)
{
    const bool seated = BabySitsInFeedingChair(baby);
    if (seated) {
        auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(baby.m_seatSprite.Get());
        if (container != nullptr && chair != nullptr) {
            if (chair->m_first.Get() == container)
                return cFirstPlaceScript;
            if (chair->m_third.Get() == container)
                return cThirdPlaceScript;
        }
        // Reached for a container in neither the first nor the third place, and for no container
        // at all.
        return container != nullptr ? cOtherPlaceScript : cChairScript;
    }
    if (container == nullptr)
        return cPlainScript;
    const XPoint p = baby.GetSpriteLocation1(container);
    const XPoint q = baby.GetBallPoint(baby.MapFromUBall(cReachBall));
    const int dist = ChairRoundedDistance(p, q);
    if (dist > 200)
        return cPlainScript;
    XTPoint<int> from(q.x, q.y);
    XTPoint<int> to(p.x, p.y);
    int angle = baby.PtToPtAngle(&from, &to);
    // 32767 is no usable direction, so the container is then treated as lying at angle 0.
    if (angle == 32767)
        angle = 0;
    const int a = NormalizeAngleFunc(baby.GetSpriteRotation1(&baby) - angle);
    // The bands share their ends and the first match wins: -30 gives 259, -15 gives 256, 15 gives
    // 247 and 30 gives 250. A baby turned to 40 with the container at 20 gets 20, hence 250.
    // Reordering the tests changes the result at these borders.
    if (a >= -90 && a <= -60 && dist < 50)
        return 259;
    if (a >= -60 && a <= -30)
        return 259;
    if (a >= -30 && a <= -15)
        return 256;
    // A container closer than 20 takes the straight-ahead scoop, but the negative bands were
    // tested first: at distance 10 an angle of 50 gives 247, while -50 still gives 259.
    if ((a >= -15 && a <= 15) || dist < 20)
        return 247;
    if (a >= 15 && a <= 30)
        return 250;
    if (a >= 30 && a <= 60)
        return 253;
    return cPlainScript;
}

void BabyStatePickFoodBlobInPerchlet::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        ZuraSprite* container = fields.m_actionSubject.Get();
        fields.m_currentScript = ChooseScript(*baby, IsLiveFeedingSprite(container) ? container : nullptr);
        baby->PushScript(fields.m_currentScript);
    }
    int result = 0;
    if (baby->PopScript(&result))
        return;
    // Looked up afresh on each call, as the container can go away while the script plays.
    ZuraSprite* container = fields.m_actionSubject.Get();
    const bool live = IsLiveFeedingSprite(container);
    // The blob is made when the script reaches its grab cue and the hand ball is within 50 of the
    // container. If it is farther away at that moment, the scoop comes up empty and the step fails
    // at the end.
    if (live && baby->IsCued(grabObject) &&
        baby->GetDistanceFromSpriteToBall(container, baby->MapFromUBall(cHandBall)) <= cHandReach) {
        if (Sprite_FoodBlob* blob = BabySprite::MakeFoodBlob()) {
            BabySprite::GiveFoodToBlob(*blob, *container);
            container->SetUsed(baby);
            if (container->GetAdjValue(eAdjVoda) == Sprite_Bowl::cItemType)
                if (auto* bowl = dynamic_cast<Sprite_Bowl*>(container))
                    bowl->on_grab_food();
            HoldNewFoodBlob(*baby, *blob, cHandBall);
        }
        if (baby->percentChance(50))
            AddFeedingEmotion(*baby, cChairHappy, container, rand2(25, 75), 14 * rand2(2, 4));
    }
    // When the baby holds the container itself and not a blob, a jar marked for it is moved to the
    // second hand's ball.
    if (live && baby->IsCued(introDone) && baby->GetWhatThisSpriteIsHolding1(baby) == container) {
        auto* jar = dynamic_cast<Sprite_Food_Container*>(container);
        if (jar != nullptr && jar->m_holdAtSecondHand > 0)
            container->SetDrawPoint(baby->GetBallPoint(baby->MapFromUBall(cSecondHandBall)));
    }
    // Bit 0 of the result marks the end of the script. The hand alone decides the outcome, so a
    // container that vanished after the blob was made still counts as success.
    if ((result & 1) != 0) {
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(baby->GetWhatThisSpriteIsHolding1(baby) != nullptr
                                         ? ePlanStatus_StepSucceeded
                                         : ePlanStatus_StepFailed);
        return;
    }
    // Redone on each call that gets this far, since the script's poses can carry the seat ball off
    // its point; it does nothing for a baby outside a feeding chair.
    KeepBabyOnChair(*baby);
}

/*
 * Runs a hand-feeding one frame at a time. Execute sets the baby up on entering, gives everything
 * back on leaving, and in between settles which sprite is the food, measures it and the hand
 * against the mouth, and passes the result to the baby's feeding steps. When a script ends,
 * TurnEnded either ends the feeding or picks the next script. An ending is only reported to the
 * goal manager; the clean-up waits for the call with leaving set. What lasts between frames is
 * kept in the baby's scratch fields, so Enter has to reset them before the first measuring.
 */
#include "Behaviours/BabyStateHandFed.h"

#include <cmath>

#include "Baby/BabySprite.h"
#include "Behaviours/FeedingStates.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Spoon.h"
#include "Objects/ToySprite3D.h"
#include "World/Oberon.h"

// While hand-fed the baby's scratch fields are the feeding steps' (see
// Baby/BabyFeeding.cpp): A the mouth open, B spoon food in the mouth, C the
// food disliked, D spitting; the counter the frames to the next eating
// noise, value 1 the frames the spoon may stay, value 2 the frames waited
// without food in the mouth; m_stateEmotionID the feeding emotion.

namespace {

constexpr int cHandFedFeedingChair = 30;
constexpr int cHandFedMouthBall = 19;
// Fullness below 30 counts as hungry and above 95 as full; from 30 to 95 the baby is neither.
constexpr int cHandFedHungry = 30;
constexpr int cHandFedFull = 95;
constexpr int cHandFedOpenMouthLayer = 18;
constexpr int cHandFedPlainLayer = 11;

// The differences are taken as doubles, so squaring a large one cannot overflow an int. The root
// is cut, not rounded: 10 across and 10 down gives 14.
int HandFedDistance(const XPoint& a, const XPoint& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Only marks the plan step; the state goes on until its caller returns, so each caller returns
// straight after it.
void HandFedReport(BabySprite& baby, PlanStatus status)
{
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetPlanStepStatus(status);
}

bool HandFedInChair(const BabySprite& baby)
{
    const ZuraSprite* seat = baby.m_seatSprite.Get();
    return seat != nullptr && seat->GetAdjValue(eAdjVoda) == cHandFedFeedingChair;
}

// The target, unless it is gone (then empty).
ZuraSprite* HandFedTarget(BabySprite& baby)
{
    // A sprite already marked for deletion can still be pointed to, so it is treated like an empty
    // pointer and callers need one null test.
    ZuraSprite* target = baby.m_targetSprite.Get();
    return target != nullptr && !target->GetShouldIBeDeleted() ? target : nullptr;
}

} // namespace

BabyStateHandFed::BabyStateHandFed() : State(static_cast<int16_t>(eBabyState_HandFed), c_BuiltInCallerID) {}

// A distance of 0 also stands for no food or for a utensil that is no 3D toy, so foodDistance
// means something only together with hasFood.
BabyStateHandFed::Feed BabyStateHandFed::Measure(BabySprite& baby)
{
    Feed feed;
    ZuraSprite* utensil = baby.m_mouthUtensil.Get();
    if (utensil != nullptr) {
        // A spoon counts as food only while it is loaded; an empty one still gives its distances.
        auto* spoon = dynamic_cast<Sprite_Spoon*>(utensil);
        feed.hasFood = spoon != nullptr && spoon->GetFood();
        auto* toy = dynamic_cast<ToySprite3D*>(utensil);
        feed.foodDistance = toy != nullptr ? toy->GetToyDistFromChrzMouth(&baby) : 0;
        feed.handDistance = toy != nullptr ? toy->GetHandDistFromChrzMouth(&baby) : 0;
    } else {
        const XPoint mouth = baby.GetMouthPoint();
        ZuraSprite* food = HandFedTarget(baby);
        // After a bite the target can be the cursor itself, which is the hand and not something to
        // eat.
        feed.hasFood = food != nullptr && food != g_CursorSprite;
        feed.foodDistance = feed.hasFood ? HandFedDistance(food->GetDrawPoint(), mouth) : 0;
        const XPoint mouse = g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint(0, 0);
        feed.handDistance = HandFedDistance(mouse, mouth);
    }
    feed.full = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness) > cHandFedFull;
    return feed;
}

// Returns false once it has reported the failed step, and Execute then skips the rest of the
// frame.
bool BabyStateHandFed::Enter(BabySprite& baby)
{
    // What leaving gives back is this feeding's own, even when the entry
    // fails at its first check.
    baby.m_mouthUtensil = nullptr;
    baby.m_stateEmotionID = -1;
    ZuraSprite* target = HandFedTarget(baby);
    if (target == nullptr || target->GetAdjValue(eAdjEdible) < cLeastFood) {
        HandFedReport(baby, ePlanStatus_StepFailed);
        return false;
    }
    const WordConceptIndex word = target->GetWordConceptIndex();
    const bool hungry = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness) < cHandFedHungry;
    // A hungry baby is content with whatever food comes; otherwise only the food whose word it
    // cries for or wants settles that wish.
    if (hungry || baby.IsThisWhatIAmCryingAbout(word))
        baby.GotWhatIAmCryingAbout();
    if (hungry || baby.IsThisWhatICurrentlyWant(word))
        baby.GotWhatICurrentlyWant();
    // Other food leaves the utensil empty, which makes Measure use the mouse and the food's draw
    // point instead of a toy's own distances.
    if (target->GetAdjValue(eAdjVoda) == cSpoonKind)
        baby.m_mouthUtensil = target;
    const bool chair = HandFedInChair(baby);
    baby.m_stateParameter = chair ? cChairWait : cWait;
    baby.PushScript(baby.m_stateParameter);
    baby.SetFreeToAutoTalk(false);
    baby.SetFreeToAutoLook(static_cast<LookMode>(0));
    baby.LookAtSprite1(target, false);
    baby.m_stateFlagA = false;
    baby.m_stateFlagB = false;
    // A first judgement only; Execute asks again now and then while the feeding runs.
    baby.m_stateFlagC = baby.DoIHateConcept(word);
    baby.m_stateFlagD = false;
    baby.m_stateCounter = 0;
    baby.m_stateValue1 = -1;
    baby.m_stateValue2 = 0;
    baby.m_stateResult = 0;
    return true;
}

void BabyStateHandFed::Leave(BabySprite& baby)
{
    if (!baby.m_internals.m_hiccuping && baby.percentChance(2))
        baby.m_internals.m_hiccuping = true;
    if (baby.m_stateEmotionID != -1 && baby.GetEmotionManager() != nullptr)
        baby.GetEmotionManager()->DeleteEmotionByID(baby.m_stateEmotionID);
    baby.m_stateEmotionID = -1;
    // The open mouth still showing in the second layer closes.
    const int openMouth = baby.GetBabyLayerScript(cHandFedOpenMouthLayer, 1);
    // The second layer has index 1, so there must be more than one layer token before it is read.
    if (openMouth >= 0 && baby.m_layerTokens.GetSize() > 1 && baby.m_layerTokens[1].m_currentScript == openMouth) {
        baby.SetAnimLayer(cHandFedPlainLayer);
        baby.m_facialExpression.Clear();
    }
    baby.SetFreeToAutoTalk(true);
    baby.SetFreeToAutoLook(static_cast<LookMode>(2));
    baby.EyesNormal(baby.GetTiredLevel());
    baby.SetTorsoTracking(false, g_CursorSprite, baby.GetCloneBlock().m_LookForwardAimRate);
    baby.TorsoForward();
    if (ZuraSprite* spoon = baby.m_mouthUtensil.Get(); spoon != nullptr)
        baby.RestoreSpoon(spoon);
}

// The checks run in order and the first ending wins. True means the step is already reported and
// the frame must stop; false means a next script has been pushed.
bool BabyStateHandFed::TurnEnded(BabySprite& baby, const Feed& feed, bool chair)
{
    ZuraSprite* target = HandFedTarget(baby);
    // 1.
    if (baby.m_stateFlagD && baby.m_stateEmotionID != -1 && baby.percentChance(50)) {
        if (baby.GetEmotionManager() != nullptr)
            baby.GetEmotionManager()->DeleteEmotionByID(baby.m_stateEmotionID);
        baby.m_stateEmotionID = -1;
    }
    // 2.
    if (baby.m_stateFlagC && baby.m_stateValue2 > cDislikeFrames && baby.percentChance(25)) {
        // Of the endings in this method only this one sets the result, which tells a refusal from
        // the other successes. The count must be over 168 frames, so 168 itself is not enough.
        baby.m_stateResult = cRefused;
        HandFedReport(baby, ePlanStatus_StepSucceeded);
        return true;
    }
    // 3, 4.
    ZuraSprite* near = baby.m_offeredSprite.Get();
    if (near != nullptr && near->GetAdjValue(eAdjEdible) == 0 && !baby.ShouldWeFumbleGrasp()) {
        HandFedReport(baby, ePlanStatus_StepSucceeded);
        return true;
    }
    if (baby.m_stateFlagA && chair && near == nullptr) {
        HandFedReport(baby, ePlanStatus_StepSucceeded);
        return true;
    }
    // 5, 6.
    const bool hand = target == nullptr || target == g_CursorSprite;
    // With food the baby looks at it 75 times in 100, else at the player. With only the hand
    // there, half the turns keep the old look, 35 in 100 go to the player and 15 in 100 to a
    // random point. The hand test also keeps an empty target out of LookAtSprite1.
    if (!hand && baby.percentChance(75))
        baby.LookAtSprite1(target, false);
    else if (!hand)
        baby.LookAtUser();
    else if (baby.percentChance(50)) {
        if (baby.percentChance(70))
            baby.LookAtUser();
        else
            baby.LookAtRandomPoint();
    }
    baby.EyesNormal(baby.GetTiredLevel());
    // 7.
    if (feed.full && baby.percentChance(baby.GetTraitValue2(&baby, 0) >= 30 ? 25 : 5)) {
        HandFedReport(baby, ePlanStatus_StepSucceeded);
        return true;
    }
    // 8.
    const bool refuse = (baby.m_stateFlagC || (feed.full && baby.percentChance(50))) && !baby.m_stateFlagA &&
                        baby.percentChance(50) && !hand && baby.IsSpriteInFrontOfMyFace(target);
    // With the mouth closed and the food before its face, a baby that dislikes it refuses in half
    // of the turns. One that is merely full must pass two rolls of 50, so it refuses in a quarter.
    if (refuse) {
        baby.m_stateParameter = chair ? cChairRefuse : cRefuse;
        baby.PushScript(baby.m_stateParameter);
        // The protest waits until layer 0 has no frames left. It also puts off the next eating
        // noise: a draw of 3 sets 42 frames.
        if (baby.GetLayeredFramesRemaining(0) <= 0) {
            baby.RequestBabyVocalization(PickFrom4(6, 21, 1, 8), static_cast<DramaVariableIndex>(1));
            baby.m_stateCounter = rand2(2, 5) * 14;
        }
    } else {
        baby.m_stateParameter = chair ? cChairWait : cWait;
        baby.PushScript(baby.m_stateParameter);
    }
    return false;
}

void BabyStateHandFed::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    // Leaving is tested first, so a leaving call never runs a feeding step.
    if (leaving) {
        Leave(*baby);
        return;
    }
    // A successful entry goes straight on into the first feeding frame.
    if (entering && !Enter(*baby))
        return;
    // The target lost (deleted) ends the feeding as a failed step.
    ZuraSprite* target = HandFedTarget(*baby);
    if (target == nullptr) {
        HandFedReport(*baby, ePlanStatus_StepFailed);
        return;
    }
    // 1. After a bite of a food item the hand is the target; a goal about
    // another food goes on with that food.
    if (target == g_CursorSprite) {
        if (GoalManager* goals = baby->GetGoalManager()) {
            GoalToken* active = goals->GetActiveGoalToken();
            ZuraSprite* subject = active != nullptr ? active->m_Subject.Get() : nullptr;
            if (subject != nullptr && subject != g_CursorSprite && !subject->GetShouldIBeDeleted()) {
                baby->m_targetSprite = subject;
                // The utensil has to change together with the target, or Measure would go on
                // measuring the earlier one.
                baby->m_mouthUtensil = subject->GetAdjValue(eAdjVoda) == cSpoonKind ? subject : nullptr;
                target = subject;
            }
        }
    }
    // 2.
    const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    // Asked on every 14th tick with a chance of 25, so about once in 56 ticks; the hand has no
    // taste to judge.
    if (target != g_CursorSprite && tick % 14 == 0 && baby->percentChance(25))
        baby->m_stateFlagC = baby->DoIHateConcept(target->GetWordConceptIndex());
    // 3, 4.
    const Feed feed = Measure(*baby);
    const bool chair = HandFedInChair(*baby);
    // 5. Only frames without food in the mouth count towards giving up.
    if (baby->m_chewCount < 1 && ++baby->m_stateValue2 > (chair ? cChairGiveUpFrames : cGiveUpFrames)) {
        // The count goes up before it is compared, so frame 281 without food in the mouth fails
        // the step, or frame 141 in the chair. While the baby chews, the count stands still.
        HandFedReport(*baby, ePlanStatus_StepFailed);
        return;
    }
    // 6.
    baby->PossiblyOpenMouthForFood(*baby, feed.hasFood, feed.foodDistance, feed.full);
    baby->DoEatingTalkingAndSound(*baby);
    baby->PossiblyChompDownOnFood(*baby, feed.hasFood, feed.foodDistance);
    baby->DoSpoonFoodInMouth(*baby, feed.foodDistance, feed.handDistance);
    // A true answer ends the frame before the script moves on, so TurnEnded cannot start another
    // turn or report over this ending.
    if (baby->PossiblyVomitOrThrowFood(*baby, feed.full))
        return;
    // 7, 8.
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    // Bit 0 marks the end of an action. TurnEnded pushes the next script, and the second PopScript
    // starts on it in the same frame.
    if ((flags & 1) != 0) {
        if (TurnEnded(*baby, feed, chair))
            return;
        if (baby->PopScript(&flags))
            return;
    }
    // 9.
    if (chair)
        SeatBabyInFeedingChair(*baby);
}

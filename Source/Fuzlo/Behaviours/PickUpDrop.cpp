/*
 * Has a baby crawl to an item, take it in its hand and put it down again, and gives other
 * behaviours helpers for retrying goals, naming items and answering wishes. The pick-up plan
 * crawls at step 0, starts the reach at step 4 and rewards the baby at step 8. The reach state
 * picks an action from the item's place, times the grab from a cue and reports success only if the
 * baby really holds the item. The put-down state lets go on a cue and can move the item into a
 * container. The action subject and object carry the sprites into these states.
 */
#include "Behaviours/PickUpDrop.h"

#include <cmath>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "World/Oberon.h"

namespace {

// The pleased emotion of a pick-up: its chance, priority, strength and
// duration ranges (the duration in seconds).
constexpr int cPleasedChance = 50;
constexpr int cPleasedEmotion = 0;
constexpr int cPleasedPriority = 75;
constexpr int cPleasedWeakest = 25;
constexpr int cPleasedStrongest = 75;
constexpr int cPleasedShortest = 2;
constexpr int cPleasedLongest = 4;
// The cues of the reach and the put-down.
constexpr int cCueSecondHand = 0;
constexpr int cCueGrab = 2;
constexpr int cCueRelease = 3;
constexpr int cCueUsed = 6;
// "No angle" from PtToPtAngle, and the angle DetachSprites ignores.
constexpr int cNoAngle = 32767;

// Also called for an item already in the hand, to shift it to the second hand's ball; no detach is
// made in between.
void AttachToBall(BabySprite& baby, ZuraSprite* item, int uball)
{
    baby.AttachSprite(item, baby.MapFromUBall(static_cast<UBall>(uball)), false, static_cast<E3DToyAttach>(0), -1,
        nullptr, true, EStackMode{});
}

// The chair the baby sits in, when it is a feeding chair.
ZuraSprite* SeatChair(BabySprite& baby)
{
    // Null means the baby isn't in a feeding chair, even if it sits in something else, and the
    // reach state then treats it as being on the floor.
    ZuraSprite* seat = BabyFields(baby).m_sittingIn.Get();
    if (seat != nullptr && seat->GetAdjValue(eAdjVoda) == BabyStatePickUpSprite::cChairKind)
        return seat;
    return nullptr;
}

// The grab: the item into the hand ball, the wishes it answers, the baby
// pleased half the time, the item told it is used.
void Grab(BabySprite& baby, ZuraSprite& item)
{
    AttachToBall(baby, &item, BabyStatePickUpSprite::cHandBall);
    const WordConceptIndex wordConcept = item.GetWordConceptIndex();
    // A crying stage of -1 means not crying. Crying is checked first and one grab settles at most
    // one of the two: a comforting item ends the crying even if it isn't what the baby cried
    // about, and the current want is then left open.
    if (baby.m_cryingStage != -1 && (baby.IsThisSpriteComforting(&item) || baby.IsThisWhatIAmCryingAbout(wordConcept)))
        baby.GotWhatIAmCryingAbout();
    else if (baby.IsThisWhatICurrentlyWant(wordConcept))
        baby.GotWhatICurrentlyWant();
    // The duration is drawn in seconds and turned into frames, so a draw of 3 lasts three times
    // cFramesPerSecond.
    if (baby.percentChance(cPleasedChance) && baby.m_emotionManager != nullptr)
        baby.m_emotionManager->AddEmotion(EmotionToken(cPleasedEmotion, &item, g_EmptySprite, cPleasedPriority,
            rand2(cPleasedWeakest, cPleasedStrongest),
            CharacterSprite::cFramesPerSecond * rand2(cPleasedShortest, cPleasedLongest), 1, false));
    item.SetUsed(&baby);
}

} // namespace

bool BabyHolds(BabySprite& baby, ZuraSprite* item)
{
    // The null test matters: for an empty-handed baby the holding call may give null too, and the
    // two would compare equal.
    return item != nullptr && baby.GetWhatThisSpriteIsHolding1(&baby) == item;
}

bool HoldsAtSecondHand(const ZuraSprite& item)
{
    return item.m_holdAtSecondHand > 0;
}

void StartBabyPickUpPlan(GoalToken& token)
{
    PlanToken& plan = token.m_PlanToken;
    plan.m_Index = eBabyPlan_PickUpSprite;
    plan.m_Subject = token.m_Subject;
    plan.m_Param1 = 0;
}

// Marking the goal as new and updating at once makes the goal manager take it up again within this
// call instead of waiting for its next turn.
void RestartActiveBabyGoal(BabySprite& baby)
{
    GoalManager* goals = baby.GetGoalManager();
    if (goals == nullptr)
        return;
    goals->SetActiveGoalStatus(eGoalStatus_New);
    goals->UpdateGoals();
}

void RestartBabyGoalOrEnd(BabySprite& baby, GoalToken& token, bool restart)
{
    // The token's status is written only when the goal isn't restarted; marking it done as well
    // would end the goal just set to new.
    if (restart)
        RestartActiveBabyGoal(baby);
    else
        token.m_Status = eGoalStatus_Done;
}

// Asking uses up a try: each call that gets past the checks raises the count, so ask once per
// failure. With a limit of 3, three calls say yes and the fourth says no. An item that is
// unusable, in a container or above the horizon is refused without counting.
bool BabyGoalMayRetry(BabySprite& baby, GoalToken& token)
{
    ZuraSprite* item = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(item) || baby.IsSpriteInContainer1(item) || baby.IsSpriteAboveHorizon1(item))
        return false;
    return ++GoalFields(token).m_goalCount <= cMaxBabyGoalRetries;
}

void BabyGoalDropSprite::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_DropSprite, token);
}

void BabyPlanPickUpSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    // The token's link is cleared when the item dies: that fails the plan.
    ZuraSprite* item = token.m_Subject.Get();
    switch (token.m_Step) {
    case 0:
        if (!IsBabyBehaviourSprite(item)) {
            goals->PlanFailure();
            return;
        }
        // The reset must come before the settings below, which it would otherwise wipe, and the
        // crawl is started last so that it runs with them.
        baby->ResetLocomoteVariables0();
        // One walk in ten starts by settling into the core pose.
        baby->m_locomoteStartWithCorePose = baby->percentChance(cCorePoseChance);
        baby->m_locomoteHeadTrackMode = 1;
        baby->m_locomoteFacingTolerance = cAimTolerance;
        baby->m_locomoteArrivalScreenArea = cArrivalScreenArea;
        baby->LocomoteToSprite1(item);
        break;
    case 4:
        // The item can disappear during the crawl, so it is tested again before the reach begins.
        if (!IsBabyBehaviourSprite(item)) {
            goals->PlanFailure();
            return;
        }
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        token.m_GoToStep = 0;
        baby->ResetPickUpVariables0();
        baby->PickUpSprite3(item, nullptr, false);
        break;
    case 8:
        // The plan is over at this point, so it returns without the usual end-of-step handling.
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    // The calls above may have put another plan in this token, hence the check of the index, and
    // the item is read again for the same reason. The plan fails if the item is gone, or has ended
    // up in a container without being held by this baby.
    if (token.m_Index == eBabyPlan_PickUpSprite && GoalManager::PhaseOf(token.m_Step) == 1) {
        item = token.m_Subject.Get();
        if (item == nullptr || (baby->GetSpriteHoldingSprite1(item) != baby && baby->IsSpriteInContainer1(item))) {
            goals->PlanFailure();
            return;
        }
    }
    EndBabyPlanStep(character, token, eBabyPlan_PickUpSprite);
}

void BabyPlanDropSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || baby->GetGoalManager() == nullptr)
        return;
    StartBabyPlanCall(token);
    switch (token.m_Step) {
    case 0:
        // Set before the drop starts: the put-down state reads this flag to choose among its five
        // actions instead of the two for carrying.
        BabyFields(*baby).m_stateFlag = true;
        baby->DropSprite1(nullptr);
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_DropSprite);
}

// Takes the distance d and the relative angle r, negative to the right. The ranges share their end
// values, so the order of the tests decides: -30 is far right, but 30 is near left. The closeness
// test for d under 20 comes after the right-hand tests and before the left-hand ones, so at d 10
// an r of -40 gives far right while 40 gives straight ahead.
int BabyStatePickUpSprite::ReachFor(int d, int r)
{
    if (d > cReachLimit)
        return cReachFallback;
    if (r >= -90 && r <= -60 && d < 50)
        return cReachFarRight;
    if (r >= -60 && r <= -30)
        return cReachFarRight;
    if (r >= -30 && r <= -15)
        return cReachRight;
    if ((r >= -15 && r <= 15) || d < 20)
        return cReachAhead;
    if (r >= 15 && r <= 30)
        return cReachLeft;
    if (r >= 30 && r <= 60)
        return cReachFarLeft;
    return cReachFallback;
}

// An item on one of the chair's tray spots is at that place (1 to 3);
// anything else, wherever it lies, is in none (0).
int BabyStatePickUpSprite::TrayPlaceOf(ZuraSprite& chair, ZuraSprite& item)
{
    if (auto* perch = dynamic_cast<Sprite_Perchlet_X1*>(&chair)) {
        // The spot index is raised by one so that 0 stays free to mean no spot.
        for (int spot = 0; spot < Sprite_Perchlet_X1::cTraySpots; ++spot)
            if (perch->GetTraySprite(spot) == &item)
                return spot + 1;
    }
    return 0;
}

void BabyStatePickUpSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    ZuraSprite* chair = SeatChair(*baby);
    if (entering) {
        // -1 in m_stateValue1 means no grab is under way; from 0 up it counts the frames since the
        // grab cue. m_stateValue2 holds the frame at which the attachment is due.
        fields.m_stateValue1 = -1;
        fields.m_stateValue2 = -1;
        // A default action is set first, so that a missing item, or one that is a baby, still gets
        // a script that can finish and report.
        fields.m_currentScript = chair != nullptr ? cReachSeated : cReachFallback;
        ZuraSprite* item = fields.m_actionSubject.Get();
        if (IsBabyBehaviourSprite(item) && !item->GetIsBaby()) {
            baby->LookAtSprite1(item, false);
            const XPoint p = baby->GetSpriteLocation1(item);
            const XPoint q = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(cReachBall)));
            const double dx = static_cast<double>(p.x) - q.x;
            const double dy = static_cast<double>(p.y) - q.y;
            // Rounded to the nearest whole number: offsets of 10 and 10 give 14.14, so 14. The
            // offsets are taken as doubles to keep their squares from overflowing an int.
            const int d = static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5));
            if (chair != nullptr) {
                // Places 1 and 3 have reaches of their own; the middle spot and an item on no spot
                // at all share the third.
                const int place = TrayPlaceOf(*chair, *item);
                fields.m_currentScript =
                    place == 1 ? cReachTrayFirst : (place == 3 ? cReachTrayThird : cReachTrayOther);
            } else if (d <= cReachLimit) {
                int a = baby->PtToPtAngle(&q, &p);
                // When there is no angle between the points, the direction counts as 0 instead of
                // feeding the marker value into the sum below.
                if (a == cNoAngle)
                    a = 0;
                // The angle is taken relative to the way the baby faces: rotation 30 and direction
                // 50 give -20, which within reach is the near right action.
                fields.m_currentScript = ReachFor(d, NormalizeAngleFunc(baby->GetSpriteRotation1(baby) - a));
            }
        }
        baby->PushScript(fields.m_currentScript);
    }
    if (leaving)
        return;
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    // Counted before the cue is looked at, so the cue's own frame is 0 and the next one is 1.
    if (fields.m_stateValue1 >= 0)
        ++fields.m_stateValue1;
    ZuraSprite* item = fields.m_actionSubject.Get();
    if (!IsBabyBehaviourSprite(item))
        item = nullptr;
    if (baby->IsCued(static_cast<CueType>(cCueGrab))) {
        int frame = -1;
        int distance = 0;
        // In the chair the grab needs no simulation: frame 0 and distance 0 pass the limit and the
        // item is taken one frame after the cue. On the floor the simulation fills in both values,
        // and a frame still at -1 or too great a distance leaves the grab unstarted.
        if (chair != nullptr)
            frame = 0;
        else
            baby->GetShortestAttachDistanceSimulation(
                item, baby->MapFromUBall(static_cast<UBall>(cHandBall)), frame, distance);
        if (frame != -1 && distance <= cAttachLimit) {
            fields.m_stateValue1 = 0;
            fields.m_stateValue2 = frame;
        }
    }
    // With a simulated frame of 3 the item is taken when the count reaches 4. The test is for
    // equality, so the attachment happens once although the count runs on.
    if (item != nullptr && fields.m_stateValue1 >= 0 && fields.m_stateValue1 == fields.m_stateValue2 + 1)
        Grab(*baby, *item);
    item = fields.m_actionSubject.Get();
    if (baby->IsCued(static_cast<CueType>(cCueSecondHand)) && item != nullptr && BabyHolds(*baby, item) &&
        HoldsAtSecondHand(*item))
        AttachToBall(*baby, item, cSecondHandBall);
    if ((flags & 1) != 0) {
        // The result rests on what the baby holds now, not on whether the grab was timed, so a
        // reach that missed fails the step.
        fields.m_stateValue1 = -1;
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(
                BabyHolds(*baby, fields.m_actionSubject.Get()) ? ePlanStatus_StepSucceeded : ePlanStatus_StepFailed);
        return;
    }
    // Keeps a seated baby in its chair while it reaches, by shifting its rectangle each frame by
    // the gap between seat point and seat ball: a seat at (200, 300) and a ball at (205, 296)
    // shift it by -5 and 4. For a baby on the floor the cast of a null chair gives null.
    if (auto* perch = dynamic_cast<Sprite_Perchlet_X1*>(chair)) {
        const XPoint s = perch->GetSitAlignPoint();
        const XPoint b = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(cSeatBall)));
        XRect rect = baby->GetSpriteDrawRect1(baby);
        rect.left += s.x - b.x;
        rect.right += s.x - b.x;
        rect.top += s.y - b.y;
        rect.bottom += s.y - b.y;
        baby->SetDrawRect(rect);
    }
}

void BabyStateDropSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        // Left before the release: the item is let go where it is.
        if (baby->GetControlSprite() != nullptr)
            baby->DetachSprites(-1, cBabyLetGoAngle);
        return;
    }
    if (entering) {
        // The flag decides both the table and how many entries may be read from it: five for the
        // put-down, two for the carrying one. It is read here but not cleared.
        const int* actions = fields.m_stateFlag ? cPutDownActions : cCarryPutDownActions;
        baby->PushScript(fields.m_stateFlag ? PickFrom5(actions[0], actions[1], actions[2], actions[3], actions[4])
                                            : PickFrom2(actions[0], actions[1]));
    }
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    // Asked afresh at each use, because attaching and detaching in this same frame can change
    // which sprite is controlled.
    auto controlled = [&]() { return dynamic_cast<ZuraSprite*>(baby->GetControlSprite()); };
    if (baby->IsCued(static_cast<CueType>(cCueGrab)) && controlled() != nullptr &&
        IsBabyBehaviourSprite(fields.m_actionSubject.Get()))
        AttachToBall(*baby, fields.m_actionSubject.Get(), BabyStatePickUpSprite::cHandBall);
    // Takes back the mark that the grab set with SetUsed.
    if (baby->IsCued(static_cast<CueType>(cCueUsed)) && controlled() != nullptr)
        controlled()->SetUsed(nullptr);
    if (baby->IsCued(static_cast<CueType>(cCueRelease))) {
        // The item is remembered before the detach, since afterwards the baby no longer controls
        // it and it couldn't be found for the container.
        XTSmartPtr<ZuraSprite*> released(controlled());
        baby->DetachSprites(-1, cBabyLetGoAngle);
        ZuraSprite* container = fields.m_actionObject.Get();
        // Without a container the item stays where it was let go. The comparison keeps an item
        // from being put inside itself.
        if (IsBabyBehaviourSprite(container) && released.Get() != nullptr && container != released.Get())
            container->MoveZuraInside(*released, nullptr);
    }
    // The step succeeds when the action ends, even if nothing was held.
    if ((flags & 1) != 0) {
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    }
}

bool PrepareBabyItemWord(BabySprite& baby, ZuraSprite* item, int32_t& wordConcept, int32_t& tone)
{
    // Both results are set before any test, so a refusal leaves -1, which SayBabyItemWord takes as
    // nothing to say.
    wordConcept = -1;
    tone = 0;
    if (!IsBabyBehaviourSprite(item))
        return false;
    const WordConceptIndex word = item->GetWordConceptIndex();
    if (static_cast<int>(word) <= cFirstThingConcept || baby.IsUnsureOfWordForConcept(word))
        return false;
    wordConcept = static_cast<int32_t>(word);
    // One of two tones, 0 or 4, with even chances.
    tone = baby.percentChance(50) ? 0 : 4;
    return true;
}

void SayBabyItemWord(BabySprite& baby, int32_t wordConcept, int32_t tone)
{
    if (wordConcept == -1)
        return;
    VocalizationToken token;
    baby.GetABabyVocalization(token, static_cast<WordConceptIndex>(wordConcept), tone, false, false);
    baby.RequestBabyVocalization(token, static_cast<DramaVariableIndex>(1));
}

int BabyItemPercentAdjective(const ZuraSprite& item, EAdj adjective)
{
    const int value = item.GetAdjValue(adjective);
    // Brings the value into 0 to 100: -1 becomes 0 and 130 becomes 100.
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

ZuraSprite* BabyCarriedItem(BabySprite& baby)
{
    return dynamic_cast<ZuraSprite*>(baby.GetShiftSprite());
}

bool IsBabyExcludedSubject(const ZuraSprite* subject)
{
    if (subject == nullptr)
        return false;
    const int type = subject->GetAdjValue(eAdjType);
    return type == cBabyExcludedType1 || type == cBabyExcludedType2;
}

void BabyCrawlsToWantedSubject(BabySprite& baby, ZuraSprite& subject)
{
    const auto word = subject.GetWordConceptIndex();
    // The wish counts as met when the crawl starts, not on arrival, and as in the grab only one of
    // the two is settled.
    if (baby.IsThisWhatIAmCryingAbout(word))
        baby.GotWhatIAmCryingAbout();
    else if (baby.IsThisWhatICurrentlyWant(word))
        baby.GotWhatICurrentlyWant();
    // The reset comes first because it would undo the reach and horizon settings, which must be in
    // place before the crawl begins.
    baby.ResetLocomoteVariables0();
    BabyFields fields(baby);
    fields.m_locoReach = 200;
    fields.m_locoNoWaitBelowHorizon = true;
    baby.LocomoteToSprite1(&subject);
}

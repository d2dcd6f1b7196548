/*
 * Lets a baby reach for a toy, usually one in the player's hand, take or fumble it, and go on to
 * play with it. The goal starts the plan; the plan starts the reach, complains or gives up as time
 * passes, and rewards success. The state does the work frame by frame: ReachEntry picks the
 * scripts and poses, ReachAttempt aims the arm and tries the grasp, and ReachFrame runs the
 * scripts. They share the numbered state fields seen through BabyFields, and the state reports
 * back by setting the plan's step status.
 */
#include "Behaviours/Reach.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "World/Oberon.h"

namespace {

constexpr int cReachBlockKind = 6;
constexpr int cReachChairKind = 30;
constexpr int cReachChairVariant = 433;
constexpr auto cReachBlocksConcept = static_cast<WordConceptIndex>(96);
constexpr auto cReachDramaSound = static_cast<DramaVariableIndex>(1);
constexpr auto cReachNoDrama = static_cast<DramaVariableIndex>(-1);

// Without an emotion manager nothing is written to id, so a caller that keeps the id must preset
// it, as the plan does with -1.
void AddReachEmotion(BabySprite& baby, int emotion, ZuraSprite* about, int strength, int duration, int decay,
    bool onlyIfFirst, int* id = nullptr)
{
    if (baby.m_emotionManager == nullptr)
        return;
    const int made = baby.m_emotionManager->AddEmotion(
        EmotionToken(emotion, about, g_EmptySprite, 75, strength, duration, decay, onlyIfFirst));
    if (id != nullptr)
        *id = made;
}

// Either 14 times 2 to 4, which is 28 to 56, or 14 times 3 to 10, which is 42 to 140, at even
// chance.
int ReachLongEmotionFrames(BabySprite& baby)
{
    return baby.percentChance(50) ? 14 * rand2(2, 4) : 14 * rand2(3, 10);
}

// The seat counts only when it is of the chair kind; any other seat is treated as none.
ZuraSprite* ReachChair(BabySprite& baby)
{
    ZuraSprite* seat = BabyFields(baby).m_sittingIn.Get();
    return seat != nullptr && seat->GetAdjValue(eAdjVoda) == cReachChairKind ? seat : nullptr;
}

void ReachEndTorsoTracking(BabySprite& baby)
{
    baby.SetTorsoTracking(false, g_CursorSprite, 0);
}

// Does nothing for an empty hand or an item without the second-hand mark. It runs at the grab cue
// and again when the state is left, so a reach cut short before the cue still ends with the item
// in the right hand.
void ReachToSecondHand(BabySprite& baby)
{
    ZuraSprite* held = baby.GetWhatThisSpriteIsHolding1(&baby);
    if (held != nullptr && held->m_holdAtSecondHand > 0)
        baby.AttachSprite(held,
            baby.MapFromUBall(BabyStateReachOutForCursorHeldSprite::cSecondHandBall), false, 0, -1, nullptr, true,
            static_cast<EStackMode>(0));
}

// The sprite the grasp takes: the subject, or what the player holds when
// it is what the baby wants (or it wants nothing).
ZuraSprite* ReachSpriteToTake(BabySprite& baby)
{
    BabyFields fields(baby);
    if (ZuraSprite* subject = fields.m_actionSubject.Get(); subject != nullptr)
        return subject;
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    if (held == nullptr)
        return nullptr;
    const int want = fields.m_whatICurrentlyWant;
    return want == -1 || held->GetWordConceptIndex() == want ? held : nullptr;
}

// One call in twenty replaces the value with a fresh one from -5 to 5; a fifth of the rest shift
// it by up to 2. The caller stores the result, so the value wanders and is now and then pulled
// back: 8 may become 6 to 10, or start again near 0.
int ReachJitter(BabySprite& baby, int value)
{
    if (baby.percentChance(5))
        return rand2(-5, 5);
    if (baby.percentChance(20))
        return value + rand2(-2, 2);
    return value;
}

void AimReachingArm(BabySprite& baby)
{
    BabyFields fields(baby);
    ZuraSprite* subject = fields.m_actionSubject.Get();
    ZuraSprite* toward = subject != nullptr ? subject : g_CursorSprite;
    if (toward == nullptr)
        return;
    XPoint target = toward->GetDrawPoint();
    baby.SetArmRTarget(&target, 0);
    Fudger& armRotation = baby.GetFudger(armRRotation);
    Fudger& armTilt = baby.GetFudger(armRTilt);
    fields.m_stateValue1 = ReachJitter(baby, fields.m_stateValue1);
    fields.m_stateValue2 = ReachJitter(baby, fields.m_stateValue2);
    // Subtracting the torso's current angle makes the arm's angle relative to the body, which may
    // itself be turning. A target of 100 with a jitter of 3 and a torso at 40 gives 63. The lift
    // works the same way with 30 added.
    const int turn =
        NormalizeAngleFunc(armRotation.GetTarget() + fields.m_stateValue1 - baby.GetFudger(torsoRotation).GetCurVal());
    const int lift =
        NormalizeAngleFunc(armTilt.GetTarget() + fields.m_stateValue2 - baby.GetFudger(torsoTilt).GetCurVal() + 30);
    armRotation.SetAimTarget(turn);
    armTilt.SetAimTarget(lift);
    if (baby.percentChance(20))
        baby.GetFudger(armRCock).SetAimTarget(rand2(-5, 5));
}

// The grab or the fumble; true when the call ends (a fumble).
bool ReachGrasp(BabySprite& baby, ZuraSprite* sprite)
{
    BabyFields fields(baby);
    const int graspBall = baby.MapFromUBall(BabyStateReachOutForCursorHeldSprite::cGraspBall);
    // Whether the grasp fails is settled before the item is attached. A fumble attaches it all the
    // same and lets go at once, so the item leaves the player's hand in both cases.
    const bool fumbled = baby.ShouldWeFumbleGrasp();
    baby.AttachSprite(sprite, graspBall, true, 0, -1, nullptr, true, static_cast<EStackMode>(0));
    if (fumbled) {
        baby.DetachSprites(-1, 666);
    } else {
        baby.ResetStack(eResetInterruptNow, 5);
        // The grab script replaces the reach as current script, so ReachFrame repeats the grab
        // from now on if it has to repeat anything.
        fields.m_currentScript = fields.m_stateValue6;
        baby.PushScript(fields.m_currentScript);
        bool satisfied = false;
        const auto word = sprite->GetWordConceptIndex();
        // Crying is looked at first, and only one of the two needs is settled by a grasp. A
        // settled need gives the emotion a short duration of 5 to 15 instead of the long one.
        if (baby.m_cryingStage != -1 && (baby.IsThisSpriteComforting(sprite) || baby.IsThisWhatIAmCryingAbout(word))) {
            baby.GotWhatIAmCryingAbout();
            satisfied = true;
        } else if (baby.IsThisWhatICurrentlyWant(word)) {
            baby.GotWhatICurrentlyWant();
            satisfied = true;
        }
        const int strength = rand2(25, 75);
        AddReachEmotion(baby, 0, sprite, strength, satisfied ? rand2(5, 15) : ReachLongEmotionFrames(baby), 1, false);
    }
    // From here on grab and fumble are treated alike. Clearing this flag stops further grasp
    // attempts; m_stateFlag stays set, so the stretched pose alone cannot start them again in
    // ReachFrame.
    fields.m_stateFlag3 = false;
    baby.GetFudger(armRRotation).SetAimTarget(0);
    baby.GetFudger(armRTilt).SetAimTarget(0);
    ReachEndTorsoTracking(baby);
    fields.m_noTickleReaction = true;
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->PushTransitionToNeutral(static_cast<CursorType>(0));
    ZuraSprite::SetUserGrab(nullptr);
    baby.RequestBabyVocalization(static_cast<BabySoundType>(8), cReachDramaSound);
    // A fumble fails the plan step and skips the rest of the frame. After a grab the result is
    // false, so ReachFrame starts on the grab script in the same frame.
    if (fumbled) {
        if (GoalManager* goals = baby.GetGoalManager())
            goals->SetPlanStepStatus(ePlanStatus_StepFailed);
        return true;
    }
    return false;
}

// The grasp attempts of one frame; true when the call ends.
bool ReachAttempt(BabySprite& baby)
{
    BabyFields fields(baby);
    AimReachingArm(baby);
    if (baby.GetLayeredFramesRemaining(3) <= 0 && baby.percentChance(25))
        baby.PushLayeredScript(BabyStateReachOutForCursorHeldSprite::cArmLayerAction, 1, 3);
    ZuraSprite* sprite = ReachSpriteToTake(baby);
    if (baby.GetCurNeutralPos() != fields.m_stateValue5)
        return false;
    // Counts the frames spent in the stretched pose since the state was entered. Frames without a
    // sprite to take count too, so a toy offered late can be grasped at once.
    ++fields.m_stateValue3;
    if (fields.m_stateValue3 < BabyStateReachOutForCursorHeldSprite::cGraspFromFrame || sprite == nullptr)
        return false;
    const XPoint hand = baby.GetBallPoint(baby.MapFromUBall(BabyStateReachOutForCursorHeldSprite::cHandBall));
    // Being in the pose is not enough: the hand ball must lie within the sprite's drawn rectangle,
    // so a toy held out of reach is not taken.
    if (!xrect::Inside(hand, sprite->GetDrawRect()))
        return false;
    return ReachGrasp(baby, sprite);
}

// m_stateValue4 holds the tone of a word waiting to be said, with -1 for none. It is cleared at
// the end, so each request is spoken once. A baby unsure of the word makes sound 4 or 8 instead.
void ReachSay(BabySprite& baby)
{
    BabyFields fields(baby);
    ZuraSprite* subject = fields.m_actionSubject.Get();
    const auto word = subject != nullptr ? subject->GetWordConceptIndex()
                                            : static_cast<WordConceptIndex>(fields.m_whatICurrentlyWant);
    if (!baby.IsUnsureOfWordForConcept(word)) {
        VocalizationToken token;
        if (subject != nullptr)
            baby.GetABabyVocalization(token, subject, 100, fields.m_stateValue4);
        else
            baby.GetABabyVocalization(token, word, fields.m_stateValue4, false, false);
        baby.RequestBabyVocalization(token, cReachNoDrama);
    } else {
        baby.RequestBabyVocalization(static_cast<BabySoundType>(PickFrom2(4, 8)), cReachDramaSound);
    }
    fields.m_stateValue4 = -1;
}

// The chair takes precedence over the one-in-four draw of action 1, but block play, or a want for
// concept 96 without a subject, overrides both. The action then fixes the four scripts and poses
// used until the state ends.
void ReachEntry(BabySprite& baby)
{
    BabyFields fields(baby);
    int action = baby.GetNearestActionForCorePose(0);
    if (ReachChair(baby) != nullptr)
        action = cReachChairVariant;
    else if (baby.percentChance(25))
        action = 1;
    ZuraSprite* subject = fields.m_actionSubject.Get();
    GoalManager* goals = baby.GetGoalManager();
    if ((subject == nullptr && fields.m_whatICurrentlyWant == cReachBlocksConcept) ||
        (subject != nullptr && goals != nullptr && goals->GetActiveGoalToken()->m_Index == eBabyGoal_PlayBlocks))
        action = 1;
    const BabyReachVariant variant = BabyReachVariantFor(action);
    fields.m_currentScript = variant.reach;
    fields.m_stateValue5 = variant.stretched;
    fields.m_stateValue6 = variant.grab;
    fields.m_stateValue7 = variant.closing;
    baby.PushScript(fields.m_currentScript);
    if (subject != nullptr)
        baby.LookAtSprite1(subject, false);
    else
        baby.LookAtUser();
    // The arm is aimed only during this state; leaving it resets the same three fudgers.
    for (FudgerType arm : {armRRotation, armRTilt, armRCock}) {
        baby.GetFudger(arm).EnableAiming();
        baby.GetFudger(arm).SetDefaultAimRate(500, 3, 90, 0);
    }
    fields.m_stateFlag3 = false;
    fields.m_stateFlag = false;
    fields.m_stateValue1 = fields.m_stateValue2 = fields.m_stateValue3 = 0;
    fields.m_stateValue4 = baby.percentChance(75) ? 0 : 4;
}

// The per-frame steps after the grasp attempts.
void ReachFrame(BabySprite& baby)
{
    BabyFields fields(baby);
    int result = 0;
    if (baby.PopScript(&result))
        return;
    if (fields.m_stateValue4 != -1)
        ReachSay(baby);
    // The cue opens the grasp attempts whenever it comes, the stretched pose only the first time,
    // because m_stateFlag then stays set. Script 366, which belongs to action 3, runs without
    // torso tracking.
    if (baby.IsCued(reachObject) || (!fields.m_stateFlag && baby.GetCurNeutralPos() == fields.m_stateValue5)) {
        fields.m_stateFlag3 = true;
        fields.m_stateFlag = true;
        if (fields.m_currentScript != 366)
            baby.SetTorsoTracking(true, g_CursorSprite, 400);
    }
    if (baby.IsCued(grabObject)) {
        ZuraSprite* held = baby.GetWhatThisSpriteIsHolding1(&baby);
        if (held != nullptr && held->m_holdAtSecondHand > 0) {
            ReachToSecondHand(baby);
            // The request to speak was handled earlier in this function, so the word set here is
            // said in a later frame.
            fields.m_stateValue4 = 4;
        }
    }
    // The pose decides what the end of a script means: in the closing pose the step has succeeded,
    // in any other the current script is pushed again. A reach without a grasp thus goes on until
    // the plan gives up, with a three in ten chance of another word each time.
    if ((result & 1) != 0) {
        if (baby.GetCurNeutralPos() == fields.m_stateValue7) {
            if (GoalManager* goals = baby.GetGoalManager())
                goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
            return;
        }
        baby.PushScript(fields.m_currentScript);
        if (baby.percentChance(30))
            fields.m_stateValue4 = 0;
        if (baby.PopScript(&result))
            return;
    }
    // Moves the whole baby so that its seat ball meets the chair's sitting point. With the ball at
    // (210, 300) and the point at (200, 310) the rectangle shifts by (-10, 10). This follows the
    // script because a new pose can move the ball.
    if (auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(ReachChair(baby)); chair != nullptr) {
        const XPoint seat = baby.GetBallPoint(baby.MapFromUBall(BabyStateReachOutForCursorHeldSprite::cSeatBall));
        const XPoint sit = chair->GetSitAlignPoint();
        XRect r = baby.GetDrawRect();
        r.Offset(XPoint(sit.x - seat.x, sit.y - seat.y));
        baby.SetDrawRect(r);
    }
}

// Either hand will do, since a successful grasp moves the toy from the player's hand to the baby's
// while the plan is still running.
bool ReachSubjectHeld(BabySprite& baby, ZuraSprite* subject)
{
    ZuraSprite* cursorHolds = ZuraSprite::GetUserGrab();
    return cursorHolds == subject || baby.GetWhatThisSpriteIsHolding1(&baby) == subject;
}

} // namespace

// Action 1 has no case of its own and shares the default with every other action not named here.
BabyReachVariant BabyReachVariantFor(int action)
{
    switch (action) {
    case 2:
        return {372, 30, 374, 35};
    case 3:
        return {366, 28, 368, 7};
    case cReachChairVariant:
        return {460, 46, 462, 44};
    default:
        return {268, 22, 281, 9};
    }
}

void BabyGoalReactToCursorHeldSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    switch (token.m_Status) {
    case eGoalStatus_New:
        ApplyBabyGoalRow(eBabyGoal_ReactToCursorHeldSprite, token);
        break;
    case eGoalStatus_PlanSucceeded: {
        if (goals != nullptr) {
            // The old goals are cleared before the new one is added, or it would be at risk of
            // being cleared with them. Blocks lead to block play, anything else to PlayWithSprite,
            // whose first parameter of 1 makes its plan skip the walk.
            goals->DeleteAllGoalsBeyondIndex(0, false);
            ZuraSprite* subject = token.m_Subject.Get();
            if (IsBabyBehaviourSprite(subject) && subject->GetAdjValue(eAdjVoda) == cReachBlockKind)
                goals->AddGoal(GoalToken(eBabyGoal_PlayBlocks, cPlayPriority, subject, g_EmptySprite, -1, -1, -1));
            else
                goals->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, cPlayPriority, subject, g_EmptySprite, 1, -1, -1));
        }
        token.m_Status = eGoalStatus_Done;
        break;
    }
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        break;
    default:
        break;
    }
}

void BabyPlanReachOutForCursorHeldSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    ZuraSprite* subject = token.m_Subject.Get();
    // Every step reads the offered toy: once it is gone the plan fails.
    if (!IsBabyBehaviourSprite(subject)) {
        goals->PlanFailure();
        return;
    }
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        plan.m_temp1 = -1;
        // A toy the baby already wants is greeted first: step 8 plays its sound and action, and
        // step 10 then leads back to the reach at step 0.
        if (baby->IsThisWhatICurrentlyWant(subject->GetWordConceptIndex())) {
            goals->SetupGoToStep(token, 8);
            return;
        }
    }
    switch (token.m_Step) {
    case 0:
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        AddReachEmotion(*baby, 4, subject, 50, 1, 2, true, &plan.m_temp1);
        if (baby->m_cryingStage == -1 && baby->percentChance(50))
            baby->RequestBabyVocalization(static_cast<int32_t>(PickFrom2(23, 111)), cReachDramaSound);
        baby->ReachOutForCursorHeldSprite1(subject);
        // Allows one complaint for each new reach.
        plan.m_bool1 = false;
        break;
    case 1:
        // The flag is set before the draw, so the complaint is not drawn again in later frames.
        // Crying needs a word for the toy and then has a chance of 50 for a comforting one, 20
        // otherwise; in the remaining cases a milder emotion is added.
        if (token.m_SecondsInPlan > cComplainSeconds && !plan.m_bool1) {
            plan.m_bool1 = true;
            const auto word = subject->GetWordConceptIndex();
            const int chance = baby->IsThisSpriteComforting(subject) ? 50 : 20;
            if (word != eWordConcept_None && baby->percentChance(chance))
                baby->SetCryingStage(0, word);
            else
                AddReachEmotion(*baby, 2, subject, 25, ReachLongEmotionFrames(*baby), 1, false);
        }
        // Distance is ignored for a subject that flies, which may come back by itself; the time
        // limit holds for it as well.
        if (token.m_SecondsInPlan > cGiveUpSeconds ||
            (baby->GetDistanceToSprite1(subject) > cFarAway && subject->GetAdjValue(eAdjFlies) <= 0)) {
            goals->PlanFailure();
            return;
        }
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    case 8:
        baby->RequestBabyVocalization(static_cast<int32_t>(PickFrom3(23, 23, 111)), cReachDramaSound);
        baby->PlayScript3(baby->GetNearestActionForCorePose(0), subject, token.m_Object.Get());
        AddReachEmotion(*baby, 6, subject, 25, 28, 1, false);
        break;
    case 10:
        goals->SetupGoToStep(token, 0);
        return;
    default:
        break;
    }
    // Fails the plan when the toy has been put down elsewhere. A flying subject is exempt, as it
    // need not be in a hand to be reached for.
    if (token.m_Index == eBabyPlan_ReachOutForCursorHeldSprite && GoalManager::PhaseOf(token.m_Step) == 1 &&
        !ReachSubjectHeld(*baby, subject) && subject->GetAdjValue(eAdjFlies) <= 0) {
        goals->PlanFailure();
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_ReachOutForCursorHeldSprite);
}

// Leaving is handled first and only tidies up. Entering runs straight on into the first frame.
// Grasp attempts wait until ReachFrame has set m_stateFlag3, and a fumble ends the frame before
// the scripts are run.
void BabyStateReachOutForCursorHeldSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (leaving) {
        ReachToSecondHand(*baby);
        for (FudgerType arm : {armRRotation, armRTilt, armRCock})
            baby->GetFudger(arm).Reset();
        ReachEndTorsoTracking(*baby);
        return;
    }
    if (entering)
        ReachEntry(*baby);
    if (BabyFields(*baby).m_stateFlag3 && ReachAttempt(*baby))
        return;
    ReachFrame(*baby);
}

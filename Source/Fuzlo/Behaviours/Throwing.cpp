/*
 * Runs a throw from the wish to the landing, and the reaction of a baby that is hit. The goal
 * first has the item picked up if it is not in hand, then starts the throw plan; a nonzero
 * m_Param1 skips all that and plays the hit reaction instead. The plan turns the baby, starts the
 * throw and watches the result, while the state plays the throwing script, lets go at its cue and
 * reports the step's success or failure back to the plan. The two meet in the baby's
 * m_throwHitBaby, which the plan uses to record the hit and the state to play an embarrassed
 * action.
 */
#include "Behaviours/Throwing.h"

#include <new>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Platform/System/Clock.h"
#include "World/Oberon.h"

namespace {

constexpr int cFoodKind = 28;
// The approach: the facing mode and the window on each side.
constexpr int cFacingMode = 11;
// Mirrored by side: a target on the left asks for a rotation from 10 to 30, one on the right from
// -30 to -10.
constexpr int cFacingNear = 10;
constexpr int cFacingFar = 30;
// The emotions: naughty while throwing at a baby, happy after a plain
// throw, angry when hit.
constexpr int cNaughtyEmotion = 5;
constexpr int cThrowHappyEmotion = 0;
constexpr int cAngryEmotion = 2;
constexpr int cThrowEmotionPriority = 75;

// The id is written only when the emotion manager exists, so a caller that needs it must set its
// own default beforehand.
void AddBabyEmotion(BabySprite& baby, int emotion, int strength, int duration, int decay, bool onlyIfFirst,
    int32_t* id = nullptr)
{
    if (baby.m_emotionManager == nullptr)
        return;
    const int made = baby.m_emotionManager->AddEmotion(EmotionToken(
        emotion, g_EmptySprite, g_EmptySprite, cThrowEmotionPriority, strength, duration, decay, onlyIfFirst));
    if (id != nullptr)
        *id = made;
}

// The finished throw's step result to the running plan; a throw entered
// without a plan (block play started by hand) ends in no state instead.
void ReportThrowStep(BabySprite& baby, PlanStatus status)
{
    GoalManager* goals = baby.GetGoalManager();
    const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
    // An index of -1 marks a goal token that holds no goal, which is treated like having no token.
    if (active != nullptr && active->m_Index != -1)
        goals->SetPlanStepStatus(status);
    else if (baby.GetCurState() == eBabyState_ThrowSpriteAtSprite)
        baby.NewState(eBabyState_None);
}

} // namespace

// Records are appended at the end, so the front of the list is the oldest. Returns false when
// memory runs out, and does not let that exception reach the caller.
bool AppendThrownAtRecord(FuzloInfo& record, const XGUID& other, int64_t now)
{
    FuzloInfo::LinkRecord link;
    link.m_other = other;
    link.m_time = static_cast<uint32_t>(now);
    link.m_value = 0;
    std::vector<FuzloInfo::LinkRecord>& list = record.m_thrownAtBabies;
    try {
        // A list at the most a saved record may hold gives up its oldest
        // record, so the record stays readable.
        if (list.size() >= static_cast<size_t>(FuzloInfo::c_MaxLinkRecords)) {
            // Erasing first leaves room in the vector, so the push that follows needs no
            // reallocation.
            list.erase(list.begin());
            list.push_back(link);
        } else {
            list.push_back(link);
        }
    } catch (const std::bad_alloc&) {
        // The error is raised inside its own try because it is thrown as an ErrorType, which would
        // otherwise leave this function and break off the caller's step.
        try {
            RaiseEngineError(eErrOutOfMemory);
        } catch (ErrorType) {
            // Raised and traced; the frame goes on without the record.
        }
        return false;
    }
    return true;
}

int BabyGoalThrowSpriteAtSprite::Filter(CharacterSprite& character, GoalSearchContext context, EventName,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
    int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_OtherBaby)
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    // A missing subject passes this test, as one is looked for further down.
    if (ZuraSprite* item = subject.Get(); IsBabyBehaviourSprite(item)) {
        const int type = item->GetAdjValue(eAdjType);
        if (type == cBabyExcludedType1 || type == cBabyExcludedType2)
            return 0;
    }
    if (!baby->AmIOKToDoStuff() || baby->m_cryingStage != -1 || baby->AreWeAsleep())
        return 0;
    if (static_cast<int>(baby->GetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(cThrowSkill))) < cThrowStage)
        return 0;
    // Without an offered item the baby takes a small toy from the desktop; if there is none, the
    // goal is turned down.
    if (!IsBabyBehaviourSprite(subject.Get())) {
        ZuraSprite* toy = baby->FindSmallDesktopToy();
        if (!IsBabyBehaviourSprite(toy))
            return 0;
        subject = toy;
    }
    // Here a target is required, unlike in Execute, which can also start a throw without one.
    if (!IsBabyBehaviourSprite(object.Get()))
        return 0;
    priority = cPriority;
    // Zero means an ordinary throw and not a hit reaction.
    param1 = 0;
    // Marks a throw at another baby: the plan then adds the naughty emotion and records a hit.
    param2 = 1;
    return cScore;
}

// Works by the token's status. A new goal picks a plan by where the item is, and a finished plan
// either brings the goal round again or ends it.
void BabyGoalThrowSpriteAtSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr) {
        token.m_Status = eGoalStatus_Done;
        return;
    }
    GoalFields fields(token);
    PlanToken& plan = token.m_PlanToken;
    // Read on every call, because a hit reaction must not be repeated after its plan succeeds or
    // fails.
    const bool hitReaction = token.m_Param1 != 0;
    switch (token.m_Status) {
    case eGoalStatus_New: {
        if (hitReaction) {
            // The reaction heeds neither words nor scolding, and returns before the item tests,
            // which it does not need to pass.
            fields.m_heedsSpokenWords = false;
            fields.m_heedsScolding = false;
            plan.m_Index = eBabyPlan_ThrowSpriteAtSprite;
            plan.m_Param1 = token.m_Param1;
            plan.m_Param2 = token.m_Param2;
            return;
        }
        ZuraSprite* item = token.m_Subject.Get();
        // Gives up on an item that is gone, shut in a strong container without being rooted, or
        // too big to hold.
        if (!IsBabyBehaviourSprite(item) || (baby->IsSpriteInStrongContainer1(item) && !item->GetRooted()) ||
            item->GetAdjValue(eAdjSize) == cBabyTooBigToHold) {
            token.m_Status = eGoalStatus_Done;
            return;
        }
        // Stage 0 is an item that cannot be taken and ends the goal, 1 one that must be picked up
        // first, 2 one already carried and ready to throw.
        if (baby->IsSpriteInContainer1(item) || item->GetRooted())
            fields.m_goalStage = 0;
        else
            fields.m_goalStage = item == BabyCarriedItem(*baby) ? 2 : 1;
        if (fields.m_goalStage == 0) {
            token.m_Status = eGoalStatus_Done;
        } else if (fields.m_goalStage == 1) {
            fields.m_heedsSpokenWords = true;
            StartBabyPickUpPlan(token);
        } else {
            fields.m_heedsSpokenWords = false;
            plan.m_Index = eBabyPlan_ThrowSpriteAtSprite;
            // With no usable target, half the throws go nowhere in particular and the other half
            // look for a baby or wall.
            if (!IsBabyBehaviourSprite(token.m_Object.Get())) {
                XTSmartPtr<ZuraSprite*> target(g_EmptySprite);
                if (baby->percentChance(50)) {
                    // Set to null before the search, so that finding nothing can be told apart and
                    // turned back into the empty sprite.
                    target = nullptr;
                    if (ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby))
                        baby->FindABabyOrWallToThrowAt(held, target, true);
                    if (target.Get() == nullptr)
                        target = g_EmptySprite;
                }
                // Plan and goal must name the same target, since the plan works from its own
                // token.
                plan.m_Object = target;
                token.m_Object = target;
            }
            plan.m_Param1 = token.m_Param1;
            plan.m_Param2 = token.m_Param2;
        }
        return;
    }
    case eGoalStatus_PlanSucceeded:
        // Success below stage 2 was only the pick-up, so the goal comes round again to throw the
        // item now carried. Success at stage 2 was the throw itself and ends it.
        RestartBabyGoalOrEnd(*baby, token, !hitReaction && fields.m_goalStage < 2);
        return;
    case eGoalStatus_PlanFailed:
        RestartBabyGoalOrEnd(*baby, token, !hitReaction && BabyGoalMayRetry(*baby, token));
        return;
    default:
        return;
    }
}

// Steps 0 to 16 are the throw: turn, let fly, note a hit, watch, react. Step 36 on is the reaction
// of the baby that was hit. The target is fetched and tested anew on each run, because it may
// vanish between steps.
void BabyPlanThrowSpriteAtSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    ZuraSprite* target = token.m_Object.Get();
    const bool noTarget = !IsBabyBehaviourSprite(target);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // Set before any of the jumps, so no path leaves the emotion id undefined; -1 means none
        // was added.
        temps.m_temp1 = -1;
        if (token.m_Param1 != 0) {
            goals->SetupGoToStep(token, 36);
            return;
        }
        if (noTarget) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        // Guards the hit record of step 5, which may run many times during one throw.
        temps.m_bool1 = false;
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    switch (token.m_Step) {
    case 0: {
        if (noTarget) {
            // The target died before the approach.
            goals->PlanFailure();
            return;
        }
        const bool left = target->GetDrawPoint().x < baby->GetDrawPoint().x;
        const int rotation = baby->GetSpriteRotation1(baby);
        // A baby already turned to the target's side throws at once: rotation 20 with the target
        // on the left goes straight to step 4, while rotation 0 still turns.
        if ((rotation > 0 && left) || (rotation < 0 && !left)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        baby->ResetLocomoteVariables0();
        BabyFields fields(*baby);
        fields.m_locoMode = cFacingMode;
        fields.m_locoFacingMin = left ? cFacingNear : -cFacingFar;
        fields.m_locoFacingMax = left ? cFacingFar : -cFacingNear;
        baby->LocomoteToSprite1(target);
        break;
    }
    case 4: {
        ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby);
        if (held == nullptr) {
            goals->PlanFailure();
            return;
        }
        // Kept for step 8, because by then the hand is empty and could no longer tell which item
        // flew.
        temps.m_tempSprite = held;
        baby->ThrowHeldSpriteAtSprite1(noTarget ? g_EmptySprite : target);
        // Starting the throw may have replaced the plan, and the emotion id must not be written
        // into another plan's token.
        if (token.m_Index != eBabyPlan_ThrowSpriteAtSprite)
            return;
        if (token.m_Param2 != 0)
            AddBabyEmotion(*baby, cNaughtyEmotion, rand2(1, 50), 1, 2, true, &temps.m_temp1);
        break;
    }
    case 5:
        // Writes one record per throw: the flag goes up with the first hit seen. A target that has
        // vanished is not recorded, as its id is read here.
        if (token.m_Param2 != 0 && baby->m_throwHitBaby && !temps.m_bool1 && !noTarget) {
            temps.m_bool1 = true;
            const int64_t now = plat::WallClockSeconds();
            if (FuzloInfo* record = baby->GetFuzloInfo())
                AppendThrownAtRecord(*record, target->GetInstanceID(), now);
            baby->SetWhenLastInteractedWithOtherBaby(target, XTimestamp(static_cast<int32_t>(now)));
        }
        break;
    case 6:
        // Half the throws without a target end here, without watching the item land.
        if (noTarget && baby->percentChance(50)) {
            goals->SetupGoToStep(token, 16);
            return;
        }
        break;
    case 8: {
        ZuraSprite* thrown = temps.m_tempSprite.Get();
        if (thrown == nullptr) {
            goals->PlanFailure();
            return;
        }
        baby->WaitAndWatchSprite2(thrown, baby->GetNearestActionForCorePose(0));
        // An item of this kind is dropped as subject once thrown, in the plan's token and in the
        // goal's, so neither goes on to use it.
        if (token.m_Subject.Get() == thrown && thrown->GetAdjValue(eAdjVoda) == cFoodKind) {
            token.m_Subject = g_EmptySprite;
            if (GoalToken* active = goals->GetActiveGoalToken())
                active->m_Subject = g_EmptySprite;
        }
        break;
    }
    case 10:
        // A throw without a target ends after the watching, since step 12 reacts to a target.
        if (noTarget) {
            goals->SetupGoToStep(token, 16);
            return;
        }
        break;
    case 12:
        if (noTarget) {
            goals->PlanFailure();
            return;
        }
        // A throw at a baby already has its naughty emotion from step 4, so the happy one is kept
        // for the others.
        if (token.m_Param2 == 0)
            AddBabyEmotion(*baby, cThrowHappyEmotion, 100, 42, 1, false);
        baby->PlayScript3(cReactAction, token.m_Subject.Get(), target);
        break;
    case 16:
    case 40:
        RewardBabyAndSucceed(*baby);
        return;
    case 36: {
        // Whatever the baby carries flies off in a random direction before the reaction starts.
        if (BabyCarriedItem(*baby) != nullptr)
            baby->DetachSprites(cFlingSpeed, CharacterSprite::cRandomAngle);
        // The duration is counted in frames, so the anger lasts 3 to 10 seconds.
        AddBabyEmotion(*baby, cAngryEmotion, rand2(1, 75), CharacterSprite::cFramesPerSecond * rand2(3, 10), 1, false);
        ZuraSprite* item = token.m_Subject.Get();
        ZuraSprite* thrower = IsBabyBehaviourSprite(target) ? target : nullptr;
        // Hit by an item of this kind, the baby stays calm half the time: it finishes its current
        // action and looks at the thrower. In all other cases the current action is broken off for
        // the hit reaction.
        if (IsBabyBehaviourSprite(item) && item->GetAdjValue(eAdjVoda) == cFoodKind && !baby->percentChance(50)) {
            baby->ResetStack(eResetFinishAction, 5);
            if (thrower != nullptr)
                baby->LookAtSprite1(thrower, false);
            baby->PlayScript3(baby->GetNearestActionForCorePose(0), item, thrower);
        } else {
            baby->ResetStack(eResetInterruptNow, 5);
            baby->SupressNextAutoTransition();
            baby->LookForward();
            baby->PlayScript3(cHitReactionAction, item, thrower);
        }
        break;
    }
    default:
        break;
    }
    // Reached by steps that break out of the switch; the branches that jump, fail or succeed
    // return before it, so that a step is not ended twice.
    EndBabyPlanStep(character, token, eBabyPlan_ThrowSpriteAtSprite);
}

void BabyPlanThrowSpriteAtSprite::CleanUp(CharacterSprite& character, PlanToken& token)
{
    // Takes away the naughty emotion of step 4, whose id the plan kept in its token.
    DeleteBabyPlanEmotion(character, token);
}

// m_stateFlag3 says that the item has been let go, m_stateFlag that a baby was hit. Both are
// cleared on entry, so nothing carries over from an earlier throw.
void BabyStateThrowSpriteAtSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        baby->PushScript(cThrowAction);
        fields.m_stateFlag3 = false;
        fields.m_stateFlag = false;
    }
    // Comes before PopScript, whose true result ends the run, so a hit is noticed while the script
    // is still playing.
    if (baby->m_throwHitBaby)
        fields.m_stateFlag = true;
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    GoalManager* goals = baby->GetGoalManager();
    if (!fields.m_stateFlag3) {
        // The item was lost before the cue, so there is nothing to throw and the plan's step
        // fails.
        if (BabyCarriedItem(*baby) == nullptr) {
            if (goals != nullptr)
                goals->SetPlanStepStatus(ePlanStatus_StepFailed);
            return;
        }
        if (baby->IsCued(static_cast<CueType>(3))) {
            // The item carried is captured before it is let go, and that
            // item is thrown.
            XTSmartPtr<ZuraSprite*> thrown(BabyCarriedItem(*baby));
            baby->DetachSprites(-1, cBabyLetGoAngle);
            if (thrown.Get() != nullptr)
                baby->ThrowSprite(thrown.Get(), BabySprite::cNoThrowAngle);
            // From here on an empty hand is expected and no longer counts as a failure, and the
            // cue cannot throw a second time.
            fields.m_stateFlag3 = true;
        }
    }
    if ((flags & 1) == 0)
        return;
    if (!fields.m_stateFlag) {
        // Block play uses this state for its own throws and takes the baby back directly, without
        // a step result.
        const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
        if (active != nullptr && active->m_Index == eBabyGoal_PlayBlocks) {
            baby->NewState(eBabyState_PlayBlocks);
            return;
        }
        // An item still in hand when the script is over means the cue was not met, so it is put
        // down and the step fails.
        const bool stillCarried = BabyCarriedItem(*baby) != nullptr;
        if (stillCarried)
            baby->DetachSprites(-1, cBabyLetGoAngle);
        ReportThrowStep(*baby, stillCarried ? ePlanStatus_StepFailed : ePlanStatus_StepSucceeded);
        return;
    }
    // After a hit the baby turns to the player with a word in three of four cases; the action
    // pushed below follows either way.
    if (baby->percentChance(75)) {
        baby->LookAtUser();
        VocalizationToken token;
        baby->GetABabyVocalization(token, static_cast<WordConceptIndex>(cAccidentConcept), -1, false, false);
        baby->RequestBabyVocalization(token, static_cast<DramaVariableIndex>(1));
    }
    baby->PushScript(cOopsAction);
    // Lowered so that the end of this action can go on to report the throw, as long as
    // m_throwHitBaby does not raise it again.
    fields.m_stateFlag = false;
    baby->PopScript(&flags);
}

/*
 * Runs the baby's idling and pausing, and the plan and state with which a behaviour plays one
 * script. Control passes through tokens: a goal fills in the plan's index and parameters when its
 * status is New, the plan starts the script at step 0, and the metascript state pops that script,
 * answers its cues and reports the step's success to the GoalManager. The goals then act on the
 * plan's outcome. The fail-safe state stands apart from this path and deals only with switching
 * goal processing back on.
 */
#include "Behaviours/BabyIdleBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"

namespace {

// The pause: its priority for the complaint emotion, the complaint's chance
// with a dirty diaper and its strength, the tiredness below which it plays
// once more and that chance.
constexpr int cPauseDirtyChance = 90;
constexpr int cPauseAngryChance = 75;
constexpr int cPauseEmotionPriority = 75;
constexpr int cPauseEmotionStrength = 25;
constexpr int cPauseTiredEnergy = 25;
constexpr int cPauseRepeatChance = 75;
// The emotions of the complaint.
constexpr int cEmotionSad = 1;
constexpr int cEmotionAngry = 2;
// How fast the head turns to what the baby looks at.
constexpr int cHeadTrackAcuteness = 700;
// The toss on cue 6: its speed range.
constexpr int cTossSlowest = 5;
constexpr int cTossFastest = 20;

// No sprite can come as null or as g_EmptySprite, so both forms are tested here before a sprite is
// looked at or tossed.
bool IsEmptySprite(const ZuraSprite* sprite)
{
    return sprite == nullptr || sprite == g_EmptySprite;
}

} // namespace

// The draw runs from 0 to 99: with p at 75 a draw of 74 succeeds and 75 fails, and a p of 0 never
// succeeds.
bool RollPercent(int p)
{
    return rand2(0, 99) < p;
}

void BabyLookAt(BabySprite& baby, ZuraSprite* sprite)
{
    // Without the null test, a null sprite would match a g_CursorSprite that is itself null, and
    // the head would turn to the player.
    if (sprite != nullptr && sprite == g_CursorSprite)
        baby.LookAtUser();
    else
        baby.SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(0), cHeadTrackAcuteness, false);
}

int BabyGoalIdle::Filter(CharacterSprite& character, GoalSearchContext context, EventName, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    // A goal of the baby's library: another character never idles by it.
    if (dynamic_cast<BabySprite*>(&character) == nullptr)
        return 0;
    if (context != eSearch_Idle || !IsEmptySprite(subject.Get()) || !IsEmptySprite(object.Get()))
        return 0;
    // The test above lets null through as well, so both references are set to g_EmptySprite and
    // the goal starts with one form of no sprite.
    subject = g_EmptySprite;
    object = g_EmptySprite;
    priority = cIdlePriority;
    return cIdleScore;
}

void BabyGoalIdle::Execute(CharacterSprite&, GoalToken& token)
{
    // Read before the shared call, which receives the token and may move its status on. The
    // parameters are written after that call, and only on the first run.
    const bool starting = token.m_Status == eGoalStatus_New;
    ExecuteOnePlanBabyGoal(eBabyGoal_Idle, token);
    if (starting) {
        token.m_PlanToken.m_Param1 = cIdleScript;
        // A second parameter other than 0 keeps the metascript plan from changing the look mode,
        // and a third other than 1 skips its step of making room.
        token.m_PlanToken.m_Param2 = 1;
        token.m_PlanToken.m_Param3 = 0;
    }
}

void BabyGoalPause::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    GoalFields fields(token);
    if (token.m_Status == eGoalStatus_New) {
        fields.m_abandonOnInterrupt = true;
        baby->ResetStack(eResetFinishAction, 5);
        PlanToken& plan = token.m_PlanToken;
        plan.m_Index = eBabyPlan_Metascript;
        if (baby->GetDiaperStatus() == static_cast<EDiaperStatus>(1) && RollPercent(cPauseDirtyChance)) {
            plan.m_Param1 = cDirtyPauseScript;
            // The two rolls multiply: with a dirty diaper the baby is angry in 67.5 of 100 pauses
            // (90 x 75), sad in 22.5, and plays the plain pause in the other 10. The emotion lasts
            // three to six seconds in frames.
            const int emotion = RollPercent(cPauseAngryChance) ? cEmotionAngry : cEmotionSad;
            if (baby->m_emotionManager != nullptr)
                baby->m_emotionManager->AddEmotion(EmotionToken(emotion, g_EmptySprite, g_EmptySprite,
                    cPauseEmotionPriority, cPauseEmotionStrength,
                    CharacterSprite::cFramesPerSecond * rand2(3, 6), 1, false));
        } else {
            plan.m_Param1 = cPauseScript;
        }
        plan.m_Param2 = 1;
        plan.m_Param3 = 0;
        return;
    }
    if (token.m_Status == eGoalStatus_PlanSucceeded) {
        const int energy = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy);
        // The count lets the pause repeat once at most. Energy 24 may repeat, 25 does not.
        if (fields.m_goalCount == 0 && energy < cPauseTiredEnergy && RollPercent(cPauseRepeatChance)) {
            ++fields.m_goalCount;
            // The status must be New before the goals are updated, so that the goal takes its
            // starting branch again and rolls afresh for the complaint. The return keeps the Done
            // below from overwriting it.
            token.m_Status = eGoalStatus_New;
            if (GoalManager* goals = baby->GetGoalManager())
                goals->UpdateGoals();
            return;
        }
        token.m_Status = eGoalStatus_Done;
    } else if (token.m_Status == eGoalStatus_PlanFailed) {
        token.m_Status = eGoalStatus_Done;
    }
}

// Success and failure are treated alike, so the goal never sets itself to Done.
void BabyGoalZZZTest::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (token.m_Status == eGoalStatus_New) {
        token.m_PlanToken.m_Index = eBabyPlan_ZZZTest;
    } else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed) {
        baby->SetCryingStage(-1, eWordConcept_None);
        if (GoalManager* goals = baby->GetGoalManager()) {
            goals->GetActiveGoalToken()->m_Status = eGoalStatus_New;
            goals->UpdateGoals();
        }
    }
}

void BabyPlanMetascript::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // The detour is taken only from the New status. Returning here keeps the script from
        // starting in the same run, before room is made.
        if (token.m_Param3 == 1) {
            goals->SetupGoToStep(token, 8);
            return;
        }
    }
    // A step without a case of its own does nothing here but still goes through EndBabyPlanStep;
    // steps 4 and 10 return before it.
    switch (token.m_Step) {
    case 0:
        if (token.m_Param2 == 0)
            baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->PlayScript3(token.m_Param1, token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    case 8:
        baby->GimmeSpace0();
        break;
    case 10:
        goals->SetupGoToStep(token, 0);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Metascript);
}

void BabyPlanMaltoscript::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StartBabyPlanCall(token);
    switch (token.m_Step) {
    // Unlike in the metascript plan, the third parameter decides whether the look mode is set, and
    // the mode is 0. The token's subject is not passed on, only its object.
    case 0:
        if (token.m_Param3 == 0)
            baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        baby->PlayMaltoscript3(token.m_Param1, nullptr, token.m_Object.Get());
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Maltoscript);
}

void BabyPlanZZZTest::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // Cleared at the plan's start, so that step 0 does not hand ZZZTest1 a sprite left by an
        // earlier state.
        baby->m_stateSprite = g_EmptySprite;
    }
    if (token.m_Step == 0)
        baby->ZZZTest1(baby->m_stateSprite.Get());
    EndBabyPlanStep(character, token, eBabyPlan_ZZZTest);
}

void BabyStateMetascript::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (entering) {
        fields.m_stateFlag3 = false;
        fields.m_stateFlag2 = false;
        baby->m_stateOnce = false;
        // A value of -1 means no script was named, and the stack is played as it stands.
        if (fields.m_currentScript != -1)
            baby->PushScript(fields.m_currentScript);
    }
    if (leaving) {
        if (ZuraSprite* prop = baby->m_scriptProp.Get()) {
            prop->SetShouldIBeDeleted(true);
            baby->m_scriptProp = nullptr;
        }
        baby->GetFudger(FudgerType::rotation).SetDriftTarget(0);
        return;
    }
    baby->IfOffscreenThenAnimateOnscreen();
    int result = 0;
    // Past this point the result is valid: its lowest bit tells that the script has ended.
    if (baby->PopScript(&result))
        return;
    ZuraSprite* subject = fields.m_actionSubject.Get();
    ZuraSprite* object = fields.m_actionObject.Get();
    // Fetched before cue 3 detaches it, because the push and the look still need the sprite
    // afterwards.
    ZuraSprite* carried = dynamic_cast<ZuraSprite*>(baby->GetShiftSprite());
    const int rotation = baby->GetSpriteRotation1(baby);
    if (baby->IsCued(lookAtInteractor) && !IsEmptySprite(object))
        BabyLookAt(*baby, object);
    if (baby->IsCued(lookAtInterest) && subject != carried && !IsEmptySprite(subject))
        BabyLookAt(*baby, subject);
    if (baby->IsCued(useObject) && fields.m_stateFlag4 && !IsEmptySprite(subject)) {
        // The toss goes back over the baby's shoulder: its rotation turned
        // around (mirrored for a positive one).
        const int speed = rand2(cTossSlowest, cTossFastest);
        // Both signs give 128 less the size of the rotation: -40 and 40 each become 88, and 0
        // becomes 128.
        const int angle = NormalizeAngleFunc(rotation < 0 ? rotation + 128 : 128 - rotation);
        subject->SetVelocity(static_cast<double>(speed), static_cast<double>(angle));
        subject->SetUsed(baby);
    }
    if (baby->IsCued(releaseObject) && carried != nullptr) {
        baby->DetachSprites(-1, 666);
        const int spread = rand2(96, 128);
        XPoint push(0, 0);
        // The angle takes the side of the rotation: with a draw of 100, a rotation of 30 gives
        // 100, while -30 or 0 gives -100. The point starts at the origin, so the projected point
        // serves directly as the velocity.
        ProjectPoint(push, rotation > 0 ? spread : -spread, cLetGoSpeed);
        carried->SetVelocity(XTPoint<int>(push.x, push.y));
        baby->SetHeadTracking(true, carried, static_cast<HeadTrackMode>(0), cHeadTrackAcuteness, false);
    }
    // Tested after the cues, so a cue that comes with the script's end is still answered before
    // success is reported.
    if ((result & 1) != 0) {
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    }
}

void BabyStateFailSafeState::Execute(CharacterSprite& character, bool, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    if (leaving) {
        // Covers a state left before its script ended, which would otherwise leave goal processing
        // off.
        if (!goals->GetGoalProcessing())
            goals->SetGoalProcessing(true);
        return;
    }
    int result = 0;
    if (!baby->PopScript(&result) && (result & 1) != 0) {
        // Processing is switched on first, so that the update after it already runs with goals
        // enabled.
        goals->SetGoalProcessing(true);
        goals->UpdateGoals();
    }
}

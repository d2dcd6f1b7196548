/*
 * Runs a baby's attempts to stand up and to walk, both driven by its stage in the moving skill. On
 * entering, each state draws a working stage, often a little below the real one, and pushes a
 * first action. Whenever the pushed actions have played out, it either reports the step or lets
 * ChooseAction pick the next action from the working stage and from whether the baby was helped.
 * An action marked as the ending one is the last: after it the stage may rise. Both states keep
 * the marker in m_stateFlag, the working stage in m_stateValue1 and the id of the shown emotion in
 * m_stateTimer.
 */
#include "Behaviours/Standing.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "World/Oberon.h"

namespace {

constexpr DramaVariableIndex cStandStandingVoiceDrama = static_cast<DramaVariableIndex>(1);
constexpr int cStandBabbleChance = 30;
// The emotions the attempts show.
constexpr int cStandGladEmotion = 0;
constexpr int cStandUpsetEmotion = 1;
constexpr int cStandHurtEmotion = 3;
constexpr int cStandCuriousEmotion = 4;
constexpr int cStandEagerEmotion = 6;
constexpr int cStandEffortEmotion = 8;
// The walk at stage 6 starts with a gladness that runs out by itself.
constexpr int cStandWalkStartDuration = 70;
constexpr int cStandLookAwayHead = -10;

int StandStage(BabySprite& baby)
{
    return baby.GetDevelopmentStageForSkill(eDevelopment_Moving);
}

void StandRaiseStage(BabySprite& baby, int stage)
{
    baby.SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(stage));
}

// Ends with true when the pushed actions played out in this frame's step
// (the first steps of both attempts); `stop` when the frame is over.
bool StandStepAttempt(BabySprite& baby)
{
    int flags = 0;
    if (baby.PopScript(&flags))
        return false;
    // Reached only in frames where PopScript returned false; help is not handled in the others.
    baby.HandleBeingHelpedToStand();
    return (flags & 1) != 0;
}

// The user's name (half the time) or a plain sound.
void StandBabbleName(BabySprite& baby)
{
    if (baby.percentChance(50)) {
        VocalizationToken token;
        baby.GetABabyVocalization(token, eWordConceptIndex_userName, 4, false, false);
        baby.RequestBabyVocalization(token, cStandStandingVoiceDrama);
    } else {
        baby.RequestBabyVocalization(static_cast<BabySoundType>(PickFrom3(11, 5, 18)), cStandStandingVoiceDrama);
    }
}

// The stand's look and voice: the user and its name, or only the user, or
// a look away with the head turned down.
void StandStandReaction(BabySprite& baby)
{
    // The second roll splits the remaining half: 50% user and name, 25% user only, 25% look away.
    if (baby.percentChance(50)) {
        baby.LookAtUser();
        VocalizationToken token;
        baby.GetABabyVocalization(token, eWordConceptIndex_userName, 2, false, false);
        baby.RequestBabyVocalization(token, cStandStandingVoiceDrama);
    } else if (baby.percentChance(50)) {
        baby.LookAtUser();
    } else {
        baby.LookForward();
        for (FudgerType head : {headRotation, headTilt, headCock})
            baby.GetFudger(head).SetAimTarget(cStandLookAwayHead);
    }
}

// The stage may rise by one after an ending action, only when the attempt
// ran at the full stage, below the ceiling.
void StandMaybeRaise(BabySprite& baby, int working, int ceiling, int chance)
{
    const int stage = StandStage(baby);
    // A working stage drawn below the real one blocks the rise: at stage 5 with a working stage of
    // 4, 5 <= 4 fails. The stage is read anew here, while the working stage dates from the start
    // of the attempt.
    if (stage <= working && stage < ceiling && baby.percentChance(chance))
        StandRaiseStage(baby, stage + 1);
}

} // namespace

void LeaveStandingAttempt(BabySprite& baby)
{
    baby.ReleaseHelpedHand();
    baby.m_canBeHelpedToStand = false;
    baby.m_helpedToStand = false;
    BabyFields fields(baby);
    // Despite its name m_stateTimer holds an emotion id here. Passing -1 as the new emotion takes
    // the shown one away without a successor, so it does not outlast the attempt.
    fields.m_stateTimer = ReplaceBabyStateEmotion(baby, fields.m_stateTimer, -1, 0);
}

// Stage 9 is kept, and 7 and 8 are kept at once in 75% of cases. Otherwise each step down needs
// its own 30% roll, and the first miss ends the descent because working no longer equals i. Stage
// 6 thus stays 6 in 70% of cases, becomes 5 in 21% and 4 in 9%. Stages of 4 or less come back
// unchanged.
int BabyStateTryToStand::WorkingStage(BabySprite& baby, int stage)
{
    if (stage == 9 || ((stage == 7 || stage == 8) && baby.percentChance(75)))
        return stage;
    int working = stage;
    for (int i = stage; i >= 5; --i)
        if (working == i && baby.percentChance(30))
            working = i - 1;
    return working;
}

// Picks the next action and sets ends when it is to be the last one. The variant chooses between
// two sets of actions and stays the same for the whole attempt.
int BabyStateTryToStand::ChooseAction(BabySprite& baby, int stage, bool variant, bool helped, bool& ends)
{
    const int current = BabyFields(baby).m_currentScript;
    const auto rising = [&] { return variant ? (baby.percentChance(60) ? 400 : 398) : (baby.percentChance(60) ? 396 : 389); };
    const auto fall = [&](int plain) { return variant ? (baby.percentChance(80) ? 399 : 511) : plain; };
    switch (stage) {
    case 4:
        // Help makes an ending rarer: 80% without it, but only 8% with it, as a second roll of 10%
        // must succeed too.
        ends = baby.percentChance(80) && (!helped || baby.percentChance(10));
        if (ends)
            return variant ? (baby.percentChance(80) ? 3 : 511) : 3;
        return rising();
    case 5:
        ends = baby.percentChance(30) && (!helped || baby.percentChance(10));
        return ends ? fall(395) : rising();
    case 6: {
        const bool standing = baby.GetCurNeutralPos() == cUprightPosition;
        // A helped baby can end here only when it is already upright; until then it goes on
        // trying.
        ends = baby.percentChance(50) && (!helped || standing);
        if (ends)
            return standing ? (baby.percentChance(50) ? 510 : 511) : fall(395);
        if (baby.percentChance(25))
            return rising();
        return variant ? 468 : 472;
    }
    default:
        // Stages 7 to 9 never fall; below 4 the last action again.
        ends = false;
        return current;
    }
}

void BabyStateTryToStand::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        LeaveStandingAttempt(*baby);
        return;
    }
    if (entering) {
        baby->m_canBeHelpedToStand = true;
        baby->m_helpedToStand = false;
        fields.m_stateFlag = false;
        fields.m_stateTimer = -1;
        // Rolled once per attempt, so that the later actions come from the same set as the first.
        fields.m_stateFlag2 = baby->percentChance(75);
        const int working = WorkingStage(*baby, StandStage(*baby));
        fields.m_stateValue1 = working;
        const bool variant = fields.m_stateFlag2;
        // A working stage outside 4 to 9 keeps the action that was current before.
        int action = fields.m_currentScript;
        if (working == 4) {
            // Half the attempts at stage 4 are over with their first action: the flag is set
            // already, so the next pass goes to the ending instead of choosing again.
            fields.m_stateFlag = baby->percentChance(50);
            action = fields.m_stateFlag ? 511 : (variant ? 398 : 389);
        } else if (working == 5) {
            action = variant ? 398 : 389;
        } else if (working == 6) {
            action = baby->percentChance(90) ? (variant ? 398 : 389) : (variant ? 397 : 388);
        } else if (working >= 7 && working <= 9) {
            action = variant ? 468 : 472;
        }
        fields.m_currentScript = action;
        baby->LookForward();
        baby->PushScript(action);
        fields.m_stateTimer = ReplaceBabyStateEmotion(*baby, -1, cStandEffortEmotion, 100);
    }
    if (!StandStepAttempt(*baby))
        return;
    const int working = fields.m_stateValue1;
    // Tested before the ending flag, so an ending action that leaves the baby upright still counts
    // as success. It uses the real stage, not the working one, so a low draw does not prevent
    // success.
    if (baby->GetCurNeutralPos() == cUprightPosition && StandStage(*baby) >= cStandingStage) {
        ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
        return;
    }
    if (fields.m_stateFlag) {
        // The chance to rise lies on the failing path: a baby gets better at standing through
        // attempts that did not succeed.
        StandMaybeRaise(*baby, working, cStandingStage, baby->m_helpedToStand ? cHelpedRaiseChance : cRaiseChance);
        ReportBabyStateStep(*baby, ePlanStatus_StepFailed);
        return;
    }
    const bool helped = baby->m_helpedToStand;
    // Help lifts a low working stage to the standing stage for this choice only. The stored value
    // stays as drawn, and StandMaybeRaise goes by that one.
    const int effective = working < cStandingStage && helped ? cStandingStage : working;
    bool ends = false;
    const bool variant = fields.m_stateFlag2;
    const int action = ChooseAction(*baby, effective, variant, helped, ends);
    // Remembered until this action has played out; only then is the attempt closed.
    fields.m_stateFlag = ends;
    fields.m_currentScript = action;
    baby->PushScript(action);
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(cPracticeDrama));
    int emotion = -1;
    if (action == 511) {
        emotion = baby->percentChance(50) ? cStandHurtEmotion : cStandUpsetEmotion;
    } else if (action == 3) {
        baby->LookAtUser();
        emotion = baby->percentChance(50) ? -1 : cStandCuriousEmotion;
    } else if (action == 389 || action == 396 || action == 398 || action == 400) {
        StandStandReaction(*baby);
        emotion = cStandEffortEmotion;
        // A rising action gets a second push, 398 or 389, so with action 389 the same one is
        // pushed twice.
        baby->PushScript(variant ? 398 : 389);
    } else {
        StandStandReaction(*baby);
        emotion = baby->percentChance(50) ? cStandCuriousEmotion : cStandEagerEmotion;
    }
    fields.m_stateTimer = ReplaceBabyStateEmotion(*baby, fields.m_stateTimer, emotion, 100);
    // The pop in StandStepAttempt found the old actions finished, so the new ones are popped once
    // in this same call.
    baby->PopScript();
}

// The top stage is kept. Below it each step down needs a 30% roll and the loop stops at 8, so a
// draw from stage 7 or more never falls under 7, and lower stages come back unchanged.
int BabyStateTryToWalk::WorkingStage(BabySprite& baby, int stage)
{
    int working = stage;
    if (stage == cTopStage)
        return working;
    for (int i = stage; i >= 8; --i)
        if (working == i && baby.percentChance(30))
            working = i - 1;
    return working;
}

int BabyStateTryToWalk::ChooseAction(BabySprite& baby, int stage, bool helped, bool& ends, bool& glad)
{
    ends = false;
    glad = false;
    int action = BabyFields(baby).m_currentScript;
    switch (stage) {
    // Stage 6 leaves ends false, so nothing in this state finishes such a walk; it goes on until
    // the state is left.
    case 6:
        action = baby.percentChance(75) ? 473 : 509;
        baby.LookAtUser();
        StandBabbleName(baby);
        return action;
    case 7:
    case 8:
    case 9:
        // An ending comes in 30% of the choices, or 3% when helped. It returns before the roll for
        // gladness, so the last action is shown without it.
        ends = baby.percentChance(30) && (!helped || baby.percentChance(10));
        if (ends)
            return stage == 7 ? PickFrom3(510, 503, 511) : PickFrom4(510, 503, 511, 652);
        if (stage == 7)
            action = baby.percentChance(75) ? 473 : 509;
        else if (stage == 8)
            action = baby.percentChance(25) ? PickFrom2(494, 495) : PickFrom2(473, 509);
        else
            action = PickFrom4(494, 495, 473, 473);
        glad = baby.percentChance(75);
        return action;
    default:
        return action;
    }
}

void BabyStateTryToWalk::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        LeaveStandingAttempt(*baby);
        return;
    }
    if (entering) {
        fields.m_stateFlag = false;
        // The id of another state's emotion must not be removed later.
        fields.m_stateTimer = -1;
        baby->m_canBeHelpedToStand = true;
        baby->m_helpedToStand = false;
        const int working = WorkingStage(*baby, StandStage(*baby));
        fields.m_stateValue1 = working;
        int action = fields.m_currentScript;
        if (working == 6) {
            action = baby->percentChance(90) ? 473 : 509;
            // This emotion counts down by itself, so its id is not kept: m_stateTimer stays -1 and
            // leaving the state has nothing to remove.
            if (EmotionManager* emotions = baby->GetEmotionManager())
                emotions->AddEmotion(EmotionToken(cStandGladEmotion, g_EmptySprite, g_EmptySprite, 75, 100,
                    cStandWalkStartDuration, EmotionToken::cCountDown, false));
            baby->LookAtUser();
            StandBabbleName(*baby);
        } else if (working >= 7 && working <= 9) {
            action = 473;
        }
        fields.m_currentScript = action;
        baby->PushScript(action);
    }
    if (!StandStepAttempt(*baby))
        return;
    const int working = fields.m_stateValue1;
    if (fields.m_stateFlag) {
        StandMaybeRaise(*baby, working, cTopStage, baby->m_helpedToStand ? cHelpedRaiseChance : cRaiseChance);
        // Unlike the attempt to stand, a walk that reaches its ending action succeeds, even when
        // that action is 511.
        ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
        return;
    }
    bool ends = false;
    bool glad = false;
    const int action = ChooseAction(*baby, working, baby->m_helpedToStand, ends, glad);
    fields.m_stateFlag = ends;
    fields.m_currentScript = action;
    baby->PushScript(action);
    fields.m_stateTimer = ReplaceBabyStateEmotion(*baby, fields.m_stateTimer, glad ? cStandGladEmotion : -1, 100);
    // At stage 6 this comes on top of the babble ChooseAction has already asked for.
    if (baby->percentChance(cStandBabbleChance))
        StandBabbleName(*baby);
    baby->PopScript();
}

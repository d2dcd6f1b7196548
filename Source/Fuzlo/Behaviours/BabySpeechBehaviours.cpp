/*
 * Plays the baby's reactions to the player's speech and to being dressed: a teaching talk about a
 * word, protest at a "no", babbling back at sounds, and admiring itself in a mirror. Each goal
 * starts a plan whose Execute is called again and again, with timers and choices kept in the
 * plan's fields between calls. Steps usually end in EndBabyPlanStep; a branch that picks the next
 * step itself, or ends the plan, returns before it. The two talking plans use the baby's shared
 * word vocalization as the next thing to say, with m_bool1 and m_count2 controlling when it is
 * said.
 */
#include "Behaviours/BabySpeechBehaviours.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/Talking.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/Sprite_Util.h"
#include "Speech/CustomDictionary.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr auto cSpeechDrama = static_cast<DramaVariableIndex>(1);
constexpr auto cTeachingDrama = static_cast<DramaVariableIndex>(2);
constexpr auto cDressedDrama = static_cast<DramaVariableIndex>(6);
constexpr int cRestingPose = 0;
constexpr int cEmotionPriority = 75;
// The tones of a planned word: plain and unsure.
constexpr int cPlainTone = 0;
constexpr int cUnsureTone = 1;
// The player's name, and the general sound.
constexpr auto cUserNameConcept = static_cast<WordConceptIndex>(31);
constexpr auto cGeneralSoundConcept = static_cast<WordConceptIndex>(0);
// The teaching conversation's walk to the item.
constexpr int cItemAimTolerance = 32;

void DeleteEmotion(BabySprite& baby, int id)
{
    if (baby.m_emotionManager != nullptr)
        baby.m_emotionManager->DeleteEmotionByID(id);
}

// The teaching conversation's look: at the player while it speaks, else
// back and forth between the item and the player.
void TeachingLook(BabySprite& baby, PlanToken& token, ZuraSprite* item)
{
    // m_temp3 is the second of the last look change made here, and m_temp4 counts runs since the
    // look last moved between item and player. The item is held for more than 28 runs and the
    // player for more than 14 before a 5% chance per run can switch the look.
    PlanFields plan(token);
    if (baby.m_heardVoice) {
        baby.LookAtUserEarCock();
        plan.m_temp3 = token.m_SecondsInPlan;
        return;
    }
    // Without an item there is nothing to look back to, so the baby just glances at the player
    // again, at least two whole seconds after the last glance.
    if (item == nullptr) {
        if (token.m_SecondsInPlan - plan.m_temp3 > 1 && baby.percentChance(5)) {
            baby.LookAtUserEarCock();
            plan.m_temp3 = token.m_SecondsInPlan;
        }
        return;
    }
    const bool onItem = baby.GetTargetHeadSprite() == item;
    if (onItem && plan.m_temp4 > 28 && baby.percentChance(5)) {
        baby.LookAtUserEarCock();
        plan.m_temp4 = 0;
        plan.m_temp3 = token.m_SecondsInPlan;
    } else if (!onItem && plan.m_temp4 > 14 && baby.percentChance(5)) {
        baby.LookAtSprite1(item, false);
        plan.m_temp4 = 0;
        plan.m_temp3 = token.m_SecondsInPlan;
    }
}

// The teaching conversation's turn-taking; false when the conversation
// ends here (the plan has moved on to its end).
bool TeachingTurn(BabySprite& baby, GoalManager& goals, PlanToken& token, int silence)
{
    PlanFields plan(token);
    VocalizationToken& planned = baby.m_wordVocalization;
    VocalizationToken& heard = baby.m_echoVocalization;
    // m_bool1 means that the baby has something to say, and m_count2 is the pause still to run
    // down. While an utterance waits, the function returns before looking at the phrase history,
    // so new speech is not answered until it has been said.
    if (plan.m_bool1) {
        if (plan.m_count2 < 1) {
            // An empty planned word is not spoken, but it still uses up the turn and starts the
            // pause.
            if (planned.IsSet())
                baby.RequestBabyVocalization(planned, cSpeechDrama);
            plan.m_bool1 = false;
            plan.m_count2 = cBabyUtteranceGap;
            if (planned.m_Sound == BabyPlanTeachingConversation::cQuestionSound) {
                baby.LookAtUserEarCock();
                plan.m_temp3 = token.m_SecondsInPlan;
            }
        }
        return true;
    }
    VoicePhraseToken phrase;
    const bool heardOne = baby.m_voicePhraseHistory.GetPhrase(0, phrase);
    // Each phrase is answered once, and only one heard after the plan began
    // whose index the dictionary maps.
    const bool fresh = heardOne && phrase.m_Time > plan.Data(1) && phrase.m_Time > token.m_PlanStartTick &&
                       g_Dictionary.GetConceptForVoiceRecWordIndex(phrase.m_Phrase, &baby) != eWordConcept_None;
    // Besides being fresh, the phrase must find the silence still below 1 and the pause over. One
    // that comes during the baby's pause is answered only if the silence is still that short when
    // the pause ends.
    if (fresh && silence < 1 && CurrentFrameTick() > token.m_PlanStartTick && plan.m_count2 < 1) {
        // The phrase's time is stored before the reaction, whatever that returns, so the same
        // phrase cannot be answered on a later run.
        plan.Data(1) = phrase.m_Time;
        const bool goesOn =
            baby.ReactToUserTeaching(static_cast<WordConceptIndex>(token.m_Param1), phrase, heard, planned);
        // The answer resets the end of the talk to 5 to 8 seconds from now: a phrase answered at
        // second 12 sets it between 17 and 20. An early phrase can also bring the end nearer than
        // the 10 to 20 seconds drawn at the start.
        plan.m_temp2 = token.m_SecondsInPlan + rand2(5, 8);
        if (!goesOn) {
            goals.SetupGoToStep(token, 8);
            return false;
        }
        plan.m_bool1 = true;
    } else if (silence >= 1 && planned.m_Sound == BabyPlanTeachingConversation::cQuestionSound) {
        // The baby asked and got no reply, so it tries the word it heard in the unsure tone.
        // Clearing first removes the question sound, which would otherwise choose this branch
        // again.
        planned.Clear();
        planned.m_Word = heard.m_Word;
        planned.m_Tone = cUnsureTone;
        plan.m_bool1 = true;
    } else if (silence > 2) {
        // The two chances together make 0.5% per run, about one run in 200, for the baby to repeat
        // its planned utterance unprompted during a long silence.
        if (silence > 4 && baby.percentChance(1) && baby.percentChance(50))
            plan.m_bool1 = true;
        if (silence > 5)
            baby.EyesNormal(baby.GetTiredLevel());
    }
    return true;
}

// Prepares the conversation; false when the plan failed.
bool StartTeaching(BabySprite& baby, PlanToken& token)
{
    // The first parameter is the concept being taught and the second the phrase that was heard.
    // The echo vocalization keeps the player's word, while the word vocalization gets what the
    // baby will say first.
    PlanFields plan(token);
    VocalizationToken& planned = baby.m_wordVocalization;
    VocalizationToken& heard = baby.m_echoVocalization;
    const auto wordConcept = static_cast<WordConceptIndex>(token.m_Param1);
    const auto phrase = static_cast<VoiceRecWordIndex>(token.m_Param2);
    baby.GetDramaManager().SetJustOccured(cTeachingDrama);
    heard.Clear();
    BabyTalkWordToken word;
    if (!BabyKnownWord(baby, g_Dictionary.GetBabyTalkWordForVoiceRecWord(phrase), word))
        return false;
    heard.m_Word = word;
    // The baby's own word for the concept is compared with the one heard. If they match, it
    // repeats the word plainly, adjusted by how strongly it remembers it; if not, it offers its
    // own word in the unsure tone. Without a word memory the strength counts as 0.
    const BabyTalkWordIndex own = BabyWordForConcept(baby, wordConcept, false);
    if (own == eBabyTalkWord_None)
        return false;
    const int strength = BabyWordMemory(baby) != nullptr ? BabyWordMemory(baby)->GetStrength(own) : 0;
    if (g_Dictionary.DoesVoiceRecWordMatchBabyTalkWord(phrase, own)) {
        planned.Clear();
        planned.m_Word = heard.m_Word;
        planned.m_Tone = cPlainTone;
        baby.AdjustVocalization(planned, strength);
    } else {
        if (!BabyKnownWord(baby, own, word))
            return false;
        planned.Clear();
        planned.m_Word = word;
        planned.m_Tone = cUnsureTone;
    }
    baby.SetCurrentWordIWantToSay(wordConcept, false);
    plan.m_temp2 = rand2(10, 20);
    plan.m_temp3 = token.m_SecondsInPlan;
    // With the turn flag set and no pause, the first utterance goes out as soon as TeachingTurn
    // runs.
    plan.m_bool1 = true;
    plan.m_count2 = 0;
    plan.Data(17) = baby.GetNearestActionForCorePose(cRestingPose);
    // Starting from the plan's own start tick keeps phrases heard before the plan from being
    // answered.
    plan.Data(1) = token.m_PlanStartTick;
    plan.m_temp4 = 0;
    plan.m_temp5 = 0;
    baby.EyesWideOpen(baby.GetTiredLevel());
    baby.EyesBlink();
    return true;
}

// A sound of one of the dressed baby's three kinds.
void DressedSound(BabySprite& baby)
{
    baby.RequestBabyVocalization(static_cast<BabySoundType>(PickFrom3(11, 5, 18)), cSpeechDrama);
}

} // namespace

void BabyGoalTeachingConversation::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (token.m_Status == eGoalStatus_New) {
        ApplyBabyGoalRow(eBabyGoal_TeachingConversation, token);
        return;
    }
    // After a successful talk about a known concept, a matching item on the desktop becomes the
    // thing to play with next. A failed plan, or no matching item, just ends the goal below.
    if (token.m_Status == eGoalStatus_PlanSucceeded && token.m_Param1 >= 0) {
        ZuraSprite* item = baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(token.m_Param1));
        GoalManager* goals = baby->GetGoalManager();
        if (item != nullptr && goals != nullptr) {
            // The delete comes before AddGoal so that the new play goal is not among the goals
            // removed.
            goals->DeleteAllGoalsBeyondIndex(0, false);
            token.m_Priority = cTopPriority;
            goals->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, cHandOverPriority, XTSmartPtr<ZuraSprite*>(item),
                XTSmartPtr<ZuraSprite*>(g_EmptySprite), -1, -1, -1));
            baby->m_teachingCount = cSoundHoldOff;
        }
    }
    if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed)
        token.m_Status = eGoalStatus_Done;
}

void BabyPlanTeachingConversation::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    // The item died: the conversation about it fails.
    ZuraSprite* subject = token.m_Subject.Get();
    if (subject == nullptr) {
        goals->PlanFailure();
        return;
    }
    // A null subject means that the item is gone, while g_EmptySprite means that the talk never
    // had one. From here on, a null item stands only for the second case.
    ZuraSprite* item = subject != g_EmptySprite ? subject : nullptr;
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        if (!StartTeaching(*baby, token)) {
            goals->PlanFailure();
            return;
        }
        // With an item the baby first walks to it, steps 40 to 42, and only then turns to the
        // player at step 0. StartTeaching has already run by then, so its time limit also covers
        // the walk.
        if (item != nullptr) {
            goals->SetupGoToStep(token, 40);
            return;
        }
    }
    const int silence = BabySilenceSeconds(*baby, token);
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    // The counters move once per Execute, whatever the step: m_count2 down to the next utterance,
    // m_temp4 up since the last look change and m_temp5 up since step 4 last ran. They therefore
    // measure runs, not seconds.
    --plan.m_count2;
    ++plan.m_temp4;
    ++plan.m_temp5;
    switch (token.m_Step) {
    case 0:
        if (TurnBabyToPlayer(*baby, token, true))
            return;
        break;
    case 4:
        baby->PlayScript3(plan.Data(17), subject, token.m_Object.Get());
        plan.m_temp5 = 0;
        break;
    case 5:
        // If the baby is no longer close enough to the item, the talk breaks off for another walk.
        // The walk leads back through step 0, so the baby faces the player again before going on.
        if (item != nullptr && !baby->IsLocomotionTargetReached(item, true)) {
            baby->ResetStack(eResetFinishAction, 5);
            goals->SetupGoToStep(token, 40);
            return;
        }
        break;
    case 6: {
        // The plan's time limit applies with or without an item: a limit of 14 ends the talk at
        // second 15. An item adds the cItemSeconds cap, and without one a long step with more than
        // 5 seconds of silence may end it early.
        const bool over = token.m_SecondsInPlan > plan.m_temp2 ||
                          (item != nullptr && token.m_SecondsInPlan > cItemSeconds) ||
                          (item == nullptr && token.m_SecondsInStep > 15 && silence > 5 && baby->percentChance(25));
        if (over) {
            goals->SetupGoToStep(token, 8);
            return;
        }
        // After a long quiet spell the next pass through step 4 may use a different action. The
        // choice is only stored here; step 4 plays it.
        if (plan.m_temp5 > 70 && silence > 4 && baby->percentChance(10)) {
            plan.Data(17) = PickFrom3(2, 3, 1);
            plan.m_temp5 = 0;
        }
        goals->SetupGoToStep(token, 4);
        return;
    }
    case 8:
        baby->EyesNormal(baby->GetTiredLevel());
        // The noticed event is pushed before the reward, which ends the plan.
        if (item != nullptr)
            baby->PushEvent(eEvent_Noticed, item, g_EmptySprite);
        RewardBabyAndSucceed(*baby);
        return;
    case 40:
    {
        // The reset comes first so that it cannot undo the walk settings made below, and
        // LocomoteToSprite1 comes last so that they are in place when the walk starts.
        baby->ResetLocomoteVariables0();
        BabyFields fields(*baby);
        fields.m_locoAimTolerance = cItemAimTolerance;
        // The walk starts from the resting pose and does not wait while the
        // item is above the horizon.
        fields.m_locoStartWithCorePose = true;
        fields.m_locoNoWaitBelowHorizon = true;
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->LocomoteToSprite1(item);
        break;
    }
    case 41:
        // A walk that takes too long goes to the closing step, so the plan still ends with the
        // reward instead of failing.
        if (token.m_SecondsInStep > cWalkSeconds) {
            goals->SetupGoToStep(token, 8);
            return;
        }
        break;
    case 42:
        goals->SetupGoToStep(token, 0);
        return;
    default:
        break;
    }
    // Looking and talking are kept to phase 1, so they do not run during the opening turn to the
    // player. An item that is in a container and not rooted fails the plan.
    if (token.m_Index == eBabyPlan_TeachingConversation && GoalManager::PhaseOf(token.m_Step) == 1) {
        if (item != nullptr && baby->IsSpriteInContainer1(item) && !item->GetRooted()) {
            goals->PlanFailure();
            return;
        }
        TeachingLook(*baby, token, item);
        // False means that TeachingTurn has already set the plan to step 8; going on to
        // EndBabyPlanStep would interfere with that jump.
        if (!TeachingTurn(*baby, *goals, token, silence))
            return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_TeachingConversation);
}

void BabyGoalReactToNo::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_ReactToNo, token);
}

// The baby turns to the player, then repeats its pose and protest in steps 4 to 6 until enough
// time has passed, and step 8 gives the reward. A sad emotion is held throughout, with its id in
// m_temp1.
void BabyPlanReactToNo::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        plan.m_temp1 = AddBabyKeptEmotion(*baby, cSadEmotion, g_EmptySprite, rand2(1, 40));
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    switch (token.m_Step) {
    case 0:
        if (TurnBabyToPlayer(*baby, token, true))
            return;
        break;
    case 4:
        baby->PlayScript3(baby->GetNearestActionForCorePose(cRestingPose), token.m_Subject.Get(),
            token.m_Object.Get());
        baby->LookAtUserEarCock();
        baby->RequestBabyVocalization(static_cast<BabySoundType>(cProtestSound), cSpeechDrama);
        break;
    case 6:
        // Up to cMinSeconds the protest always repeats; after that each pass has a 90% chance to
        // end, so one in ten still goes round again.
        if (!(token.m_SecondsInPlan > cMinSeconds && baby->percentChance(90))) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        break;
    case 8:
        // The kept sadness is removed before a weaker one is added, given a random 3 to 6 seconds
        // counted in frames: a draw of 4 passes 4 * cFramesPerSecond.
        DeleteEmotion(*baby, plan.m_temp1);
        if (baby->m_emotionManager != nullptr)
            baby->m_emotionManager->AddEmotion(EmotionToken(cSadEmotion, g_EmptySprite, g_EmptySprite,
                cEmotionPriority, 1, rand2(3, 6) * CharacterSprite::cFramesPerSecond, 1, false));
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    // Per run the chances multiply: 2% for a glance, 60% of those with a sound, and three quarters
    // of the sounds a protest. That makes 0.9% for a protest and 0.3% for calling the player.
    if (GoalManager::PhaseOf(token.m_Step) == 1 && baby->percentChance(2)) {
        baby->LookAtUserEarCock();
        if (baby->percentChance(60)) {
            if (baby->percentChance(75)) {
                baby->RequestBabyVocalization(static_cast<BabySoundType>(cProtestSound), cSpeechDrama);
            } else {
                VocalizationToken call;
                baby->GetABabyVocalization(call, cUserNameConcept, 3, false, false);
                baby->RequestBabyVocalization(call, cSpeechDrama);
            }
        }
    }
    EndBabyPlanStep(character, token, eBabyPlan_ReactToNo);
}

// If the plan ends before step 8, the sad emotion is still held, and this is what removes it.
void BabyPlanReactToNo::CleanUp(CharacterSprite& character, PlanToken& token)
{
    DeleteBabyPlanEmotion(character, token);
}

void BabyGoalReactToSound::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_ReactToSound, token);
}

// The baby babbles back at whatever it hears, and may pick up a word on the way. Phrases are read
// on each run whatever the step, but utterances are requested only at step 5, while steps 4 to 6
// loop until the second stored in m_temp2.
void BabyPlanReactToSound::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    VocalizationToken& planned = baby->m_wordVocalization;
    BabyFields fields(*baby);
    // The tick of the last phrase answered; m_stateTick of the plan.
    int32_t& lastPhraseTick = plan.Data(2);
    const bool starting = token.m_StepStatus == ePlanStatus_New;
    if (starting) {
        token.m_StepStatus = ePlanStatus_Running;
        plan.m_bool1 = true;
        baby->GetABabyVocalization(planned, cGeneralSoundConcept, -1, false, false);
        plan.m_temp2 = rand2(5, 12);
        plan.m_temp3 = token.m_SecondsInPlan;
        plan.m_count2 = 0;
        plan.Data(17) = baby->GetNearestActionForCorePose(cRestingPose);
        baby->EyesWideOpen(baby->GetTiredLevel());
        baby->EyesBlink();
        // Zero lets a phrase spoken before the plan began count as new, unlike in the teaching
        // talk, so the baby can answer the speech it is reacting to.
        lastPhraseTick = 0;
        // With -1 here, CleanUp changes the word the baby wants to say only if this plan has heard
        // a real concept.
        baby->m_taughtConcept = -1;
    }
    // With no phrase in the history, the silence counts as one second longer than the plan has
    // run.
    int silence = token.m_SecondsInPlan + 1;
    VoicePhraseToken phrase;
    if (baby->m_voicePhraseHistory.GetPhrase(0, phrase)) {
        // A phrase no more than cSamePhraseTicks after the last answered one is treated as the
        // same phrase. It brings no new answer and does not move the stored tick, though the
        // silence below is still measured from it.
        if (phrase.m_Time - lastPhraseTick > cSamePhraseTicks) {
            lastPhraseTick = phrase.m_Time;
            plan.m_bool1 = true;
            const WordConceptIndex wordConcept = g_Dictionary.GetConceptForVoiceRecWordIndex(phrase.m_Phrase, baby);
            // A general concept is answered with a general sound only: nothing is trained, no
            // taught concept is stored and the end of the plan does not move.
            if (wordConcept <= cLastGeneralConcept) {
                baby->GetABabyVocalization(planned, cGeneralSoundConcept, -1, false, false);
            } else {
                if (baby->GetDevelopmentStageForSkill(eDevelopment_Talking) == 0) {
                    if (baby->percentChance(cStartTalkingChance))
                        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(1));
                } else {
                    // A baby that talks learns the word; the stage read first
                    // decides, so the first word is not learned.
                    const BabyTalkWordIndex heardWord = g_Dictionary.GetBabyTalkWordForVoiceRecWord(phrase.m_Phrase);
                    if (heardWord != eBabyTalkWord_None)
                        g_Dictionary.TrainBabyTalkWordForConcept(true, heardWord, wordConcept, baby);
                }
                // A word the baby cannot map leaves the planned word empty.
                planned.Clear();
                BabyTalkWordToken word;
                const BabyTalkWordIndex heardWord = g_Dictionary.GetBabyTalkWordForVoiceRecWord(phrase.m_Phrase);
                if (heardWord != eBabyTalkWord_None && BabyKnownWord(*baby, heardWord, word)) {
                    planned.m_Word = word;
                    // Tones 0 and 1 each fill two of the five places and tone 4 one, which favours
                    // the first two.
                    planned.m_Tone = PickFrom5(0, 0, 1, 1, 4);
                    if (word.m_Phonemes.GetSize() > 1 && baby->percentChance(cFirstSyllableChance)) {
                        // Cut to its first syllable: the syllable's sound.
                        planned.m_Sound = baby->MapPhonemeToScript(0, word, planned.m_Tone, true);
                        planned.m_Word.m_Index = eBabyTalkWord_None;
                    }
                }
                // The concept is stored even when the baby could not map the word and has nothing
                // to say, so CleanUp still makes it the word the baby wants to say.
                baby->m_taughtConcept = wordConcept;
                // A real word moves the end of the plan: heard at second 3, it sets the end
                // between seconds 8 and 11.
                plan.m_temp2 = token.m_SecondsInPlan + rand2(5, 8);
            }
        }
        silence = baby->GetSecondsSinceFrame(phrase.m_Time);
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    --plan.m_count2;
    switch (token.m_Step) {
    case 0:
        if (TurnBabyToPlayer(*baby, token, true))
            return;
        break;
    case 4:
        baby->PlayScript3(plan.Data(17), token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 5:
        if ((fields.m_heardUnrecognisedVoice && !starting) ||
            (baby->percentChance(5) && token.m_SecondsInPlan - plan.m_temp3 > 1)) {
            baby->LookAtUserEarCock();
            plan.m_temp3 = token.m_SecondsInPlan;
        }
        // An utterance goes out only when one is due and the pause has run down. In a longer
        // silence the baby may set the flag again and repeat the same planned sound.
        if (plan.m_bool1 && plan.m_count2 < 1) {
            if (planned.IsSet())
                baby->RequestBabyVocalization(planned, cSpeechDrama);
            plan.m_bool1 = false;
            plan.m_count2 = cBabyUtteranceGap;
        } else if (!plan.m_bool1 && !fields.m_heardUnrecognisedVoice && silence > 2) {
            if (silence > 4 && baby->percentChance(1) && baby->percentChance(50))
                plan.m_bool1 = true;
            if (silence > 5)
                baby->EyesNormal(baby->GetTiredLevel());
        }
        break;
    case 6:
        // Until the end second the steps go back to 4, and after more than 4 seconds of silence a
        // new action may be stored for that pass.
        if (token.m_SecondsInPlan < plan.m_temp2) {
            if (silence > 4 && baby->percentChance(10))
                plan.Data(17) = PickFrom5(2, 3, 1, 1, 1);
            goals->SetupGoToStep(token, 4);
            return;
        }
        baby->EyesNormal(baby->GetTiredLevel());
        goals->SetupGoToStep(token, 8);
        return;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_ReactToSound);
}

void BabyPlanReactToSound::CleanUp(CharacterSprite& character, PlanToken&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby != nullptr && baby->m_taughtConcept != -1)
        baby->SetCurrentWordIWantToSay(static_cast<WordConceptIndex>(baby->m_taughtConcept), true);
}

void BabyGoalReactToClothing::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_ReactToClothing, token);
}

// The baby looks down at its clothes, then may walk to a nearby mirror and look at itself there.
// Steps 4 to 15 are the mirror part; without a suitable mirror, step 2 jumps straight to the
// reward at 16.
void BabyPlanReactToClothing::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        baby->GetDramaManager().SetJustOccured(cDressedDrama);
        // The mirror is chosen once, at random among those in the current place, and kept for the
        // whole plan. With none there it stays null, which is no failure yet.
        plan.m_tempSprite = nullptr;
        if (g_Oberon.HasHere()) {
            zqvector<ZuraSprite*> mirrors;
            g_Oberon.GetHere().GetHostList(mirrors, AdjMatch(eAdjVoda, eTest_Equal, cMirrorKind), 0);
            if (mirrors.GetSize() > 0)
                plan.m_tempSprite = mirrors[rand2(0, mirrors.GetSize() - 1)];
        }
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(1));
    // A mirror chosen and gone since: the walk to it fails.
    ZuraSprite* mirror = plan.m_tempSprite.Get();
    // Only the mirror steps need the sprite, so a baby that never had a mirror passes steps 0 to 2
    // and 16 untouched by this check.
    if (token.m_Step >= 4 && token.m_Step < 16 && mirror == nullptr) {
        goals->PlanFailure();
        return;
    }
    Sprite_Util* spot = baby->m_utilSprite1.Get();
    switch (token.m_Step) {
    case 0:
        plan.m_temp1 = AddBabyKeptEmotion(*baby, cCuriousEmotion, token.m_Subject.Get(), rand2(20, 100));
        DressedSound(*baby);
        baby->PlayScript3(cLookDownAction, token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 1:
        // A crying stage of -1 is required, so these extra sounds, at 3% per run, are left out
        // while the baby has any other stage.
        if (baby->m_cryingStage == -1 && baby->percentChance(3))
            DressedSound(*baby);
        break;
    case 2:
        baby->LookForward();
        // Even with a mirror in range, half the time the baby skips it. The emotion is deleted
        // here while m_temp1 still holds its id, because step 12 stores a new one there.
        if (mirror != nullptr && baby->GetDistanceToSprite1(mirror) < cMirrorRange + 1 && baby->percentChance(50)) {
            DeleteEmotion(*baby, plan.m_temp1);
            break;
        }
        goals->SetupGoToStep(token, 16);
        return;
    case 4:
    case 8: {
        if (spot == nullptr || !g_Oberon.HasHere()) {
            goals->PlanFailure();
            return;
        }
        // The utility sprite marks where to walk. Step 4 aims 400 left of the mirror but at least
        // 200 inside the left edge: with the edge at 0, a mirror at 900 gives 500 and one at 500
        // gives 200. Step 8 aims at the mirror's own x. Both take their y from the horizon at that
        // point.
        const XPoint at = baby->GetSpriteLocation1(mirror);
        XPoint target(at.x, 0);
        if (token.m_Step == 4)
            target.x = std::max(g_ShlGlobals->GetShlRect().left + 200, at.x - 400);
        target.y = g_Oberon.GetHere().GetHorizonAt(XPoint(target.x, at.y));
        spot->SetDrawPoint(target);
        baby->ResetLocomoteVariables0();
        // On the first walk the baby keeps looking at the mirror; the second sets a facing
        // tolerance and a reach instead.
        if (token.m_Step == 4) {
            baby->m_locomoteLookSprite = mirror;
        } else {
            baby->m_locomoteFacingTolerance = 32;
            BabyFields(*baby).m_locoReach = 200;
        }
        baby->LocomoteToSprite1(spot);
        break;
    }
    case 12: {
        if (spot == nullptr) {
            goals->PlanFailure();
            return;
        }
        plan.m_temp1 = AddBabyKeptEmotion(*baby, cCuriousEmotion, token.m_Subject.Get(), rand2(20, 100));
        const XRect& me = baby->GetDrawRect();
        // The same utility sprite now marks where to look: level with the mirror, slightly below
        // the top of the baby. With the top at 100, y is 130 during action 2 and 105 otherwise.
        spot->SetDrawPoint(
            XPoint(baby->GetSpriteLocation1(mirror).x, me.top + (baby->GetCurAction() != 2 ? 5 : 30)));
        DressedSound(*baby);
        baby->PlayScript3(cMirrorAction, spot, token.m_Object.Get());
        break;
    }
    case 14:
        // After more than 4 seconds in the step there is a 25% chance to finish; otherwise step 12
        // plays again with another sound.
        if (token.m_SecondsInStep > 4 && baby->percentChance(25))
            break;
        goals->SetupGoToStep(token, 12);
        return;
    case 16:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_ReactToClothing);
}

/*
 * Lets the baby name an item it notices, or babble when idle. A goal's Filter decides whether the
 * wish arises and scores it, its Execute hands over to a single plan, and that plan runs by
 * numbered steps until it rewards the baby and succeeds. Both plans prepare one vocalization in
 * the baby's m_wordVocalization when they start and request that same one each time they speak, so
 * anything else that writes this field meanwhile changes what is heard. The helpers look up words
 * in the baby's record, turn it to the player and measure silence.
 */
#include "Behaviours/Talking.h"

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Foundation/FuzloMath.h"
#include "Heredity/DataValue.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "World/Oberon.h"

namespace {

// The drama variable every utterance of these plans reports.
constexpr auto cTalkDrama = static_cast<DramaVariableIndex>(1);
// The resting action's core pose.
constexpr int cTalkRestingPose = 0;
// The goal of eating, whose urgent form keeps the baby from naming food.
constexpr int cTalkEatGoal = eBabyGoal_Eat;
// The facing window of the turn to the player, and its locomotion mode.
constexpr int cTurnMode = 11;
constexpr int cTurnWindow = 30;
// The events after which the cursor's item is the player's held item.
bool IsHeldItemEvent(EventName event)
{
    return event == 20 || event == 5 || event == 6 || event == 21 || event == 4;
}

// Turns on the spot until the rotation lies in the window around the
// player.
void StartTurnToPlayer(BabySprite& baby)
{
    baby.ResetLocomoteVariables0();
    BabyFields fields(baby);
    fields.m_locoMode = cTurnMode;
    fields.m_locoFacingMin = -cTurnWindow;
    fields.m_locoFacingMax = cTurnWindow;
    baby.LocomoteToSprite1(g_CursorSprite);
}

} // namespace

// The pointer leads into the baby's own record, so the caller must not delete it, and changes made
// through it change the record.
BabyTalkWordMemory* BabyWordMemory(const BabySprite& baby)
{
    FuzloInfo* record = baby.GetFuzloInfo();
    return record != nullptr ? &record->m_learnedWords : nullptr;
}

// The last argument is the answer for a concept without a word, and BabyKnownWord takes that
// answer as an unknown word.
BabyTalkWordIndex BabyWordForConcept(const BabySprite& baby, WordConceptIndex wordConcept, bool random)
{
    return g_Dictionary.GetBabyTalkWordForConcept(wordConcept, BabyWordMemory(baby), random, eBabyTalkWord_None);
}

bool BabyKnownWord(const BabySprite& baby, BabyTalkWordIndex word, BabyTalkWordToken& out)
{
    const BabyTalkWordMemory* words = BabyWordMemory(baby);
    return words != nullptr && words->GetWord(word, out);
}

bool TurnBabyToPlayer(BabySprite& baby, PlanToken& token, bool earCock)
{
    // Rotation is signed, hence the absolute value: -45 and 45 both count as facing, while exactly
    // 60 still starts a turn.
    if (std::abs(baby.GetSpriteRotation1(&baby)) < cBabyFacingRotation) {
        if (GoalManager* goals = baby.GetGoalManager())
            goals->SetupGoToStep(token, 4);
        // True tells the caller to return at once, so that its usual end of step does not run on
        // top of the jump to step 4.
        return true;
    }
    StartTurnToPlayer(baby);
    if (earCock)
        baby.LookAtUserEarCock();
    else
        baby.LookAtUser();
    return false;
}

int AddBabyKeptEmotion(BabySprite& baby, int emotion, ZuraSprite* subject, int strength)
{
    // The same -1 stands for no emotion in the caller's id.
    if (baby.m_emotionManager == nullptr)
        return -1;
    return baby.m_emotionManager->AddEmotion(EmotionToken(emotion, subject, g_EmptySprite, 75, strength, 1, 2, true));
}

int BabySilenceSeconds(BabySprite& baby, const PlanToken& token)
{
    VoicePhraseToken newest;
    // With no phrase on record the silence comes out longer than the plan has run: 10 seconds into
    // the plan it is 11.
    if (!baby.m_voicePhraseHistory.GetPhrase(0, newest))
        return token.m_SecondsInPlan + 1;
    return baby.GetSecondsSinceFrame(newest.m_Time);
}

// Cheap tests of the event and the baby's state come first, and the word lookup comes last. A
// return of 0 turns the goal down; otherwise the priority and the concept go out through the
// reference parameters.
int BabyGoalTalkAboutSprite::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr || context != eSearch_Event || baby->m_cryingStage != -1)
        return 0;
    if (event != 20 && !(event == 19 && !baby->percentChance(cToyNearDraw)))
        return 0;
    GoalToken* found = nullptr;
    // One such goal at a time: a second event does not start another while the first is still
    // held.
    if (goals->GetCurrentGoalOf(found, eBabyGoal_TalkAboutSprite, nullptr, nullptr, 0, static_cast<EVoda>(-1)) != -1)
        return 0;
    ZuraSprite* item = subject.Get();
    // A baby set on eating does not chat about food. The test is skipped for a null item, which is
    // turned down further on.
    if (item != nullptr &&
        goals->GetCurrentGoalOf(found, cTalkEatGoal, nullptr, nullptr, cEatingPriority, static_cast<EVoda>(-1)) != -1) {
        const int kind = item->GetAdjValue(eAdjVoda);
        if (item->GetAdjValue(eAdjEdible) > 0 || kind == cFoodKind1 || kind == cFoodKind2)
            return 0;
    }
    if (baby->GetDevelopmentStageForSkill(eDevelopment_Talking) < 1 || baby->FindPlayingRecordPlayer() != nullptr)
        return 0;
    if (!BabyKeepsWindowMargin(*baby) || !baby->AmIOKToDoStuff())
        return 0;
    if (item != nullptr) {
        const int category = item->GetAdjValue(eAdjType);
        if (category == cPropCategory1 || category == cPropCategory2)
            return 0;
    }
    // This is where a null or unusable item drops out, so the lines below may use it freely.
    if (!IsBabyBehaviourSprite(item) || !baby->IFeelOKAbout(item) || baby->IFeelFinickyAbout(item))
        return 0;
    const Personality* personality = baby->GetPersonality();
    const int attitude = personality != nullptr ? personality->MatchAttitude(DataValue(100, 100), subject) : 0;
    // An unusable object is replaced by the empty sprite, so the plan gets a defined object to
    // play its action with.
    if (!IsBabyBehaviourSprite(object.Get()))
        object = g_EmptySprite;
    const WordConceptIndex wordConcept = item->GetWordConceptIndex();
    if (wordConcept == eWordConcept_None)
        return 0;
    BabyTalkWordToken word;
    const BabyTalkWordIndex index = BabyWordForConcept(*baby, wordConcept, false);
    // Knowing the word is not enough; it also needs a strength of at least 1.
    if (!BabyKnownWord(*baby, index, word) || word.m_Strength < 1)
        return 0;
    // The plan reads the concept back from its token's m_Param1 and looks the word up again.
    param1 = wordConcept;
    // Event 19 gets the plain priority whatever the object is, since it is not among the held item
    // events.
    priority = IsHeldItemEvent(event) && object.Get() == g_CursorSprite ? cHeldPriority : cPriority;
    // Liking moves the score by a third: an attitude of 60 gives 70, one of -60 gives 30.
    return cBaseScore + attitude / 3;
}

void BabyGoalTalkAboutSprite::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_TalkAboutSprite, token);
}

void BabyPlanTalkAboutSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    VocalizationToken& planned = baby->m_wordVocalization;
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // Chosen once and kept in the token, so each round of step 0 plays the same action.
        plan.Data(17) = baby->GetNearestActionForCorePose(cTalkRestingPose);
        const auto wordConcept = static_cast<WordConceptIndex>(token.m_Param1);
        BabyTalkWordToken word;
        // Looked up anew because the memory may have changed since the goal was chosen; without
        // the word there is nothing to say and the plan fails.
        if (!BabyKnownWord(*baby, BabyWordForConcept(*baby, wordConcept, false), word)) {
            goals->PlanFailure();
            return;
        }
        planned.Clear();
        planned.m_Word = word;
        planned.m_Tone = baby->DoIHateConcept(wordConcept) ? cHateTone : cPlainTone;
        // The memory pointer needs no test here, because BabyKnownWord above succeeds only with a
        // memory.
        baby->AdjustVocalization(planned, BabyWordMemory(*baby)->GetStrength(word.m_Index));
        plan.m_count2 = 0;
        plan.m_temp3 = 0;
    }
    // Automatic talking and looking are held back on each run, so they do not cut across the words
    // and glances timed below.
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    // Counts down on every run in every step. It starts at 0, so the first run of step 1 may
    // already speak; after an utterance it is set to 28 and speech is barred until it has fallen
    // below 1.
    --plan.m_count2;
    ZuraSprite* item = token.m_Subject.Get();
    switch (token.m_Step) {
    case 0:
        baby->PlayScript3(plan.Data(17), item, token.m_Object.Get());
        if (item != nullptr)
            baby->LookAtSprite1(item, false);
        break;
    case 1:
        if (plan.m_count2 < 1 && baby->percentChance(cSayChance)) {
            if (planned.IsSet())
                baby->RequestBabyVocalization(planned, cTalkDrama);
            // The gap starts even when there was nothing set to request, so the draw is not
            // repeated at once.
            plan.m_count2 = cBabyUtteranceGap;
        }
        // For three seconds after a glance at the player the baby at most looks back at the item,
        // with a 1 in 100 chance per run. After that each run has a 5 in 100 chance of the next
        // glance, which restarts the three seconds.
        if (token.m_SecondsInPlan - plan.m_temp3 < 3) {
            if (baby->percentChance(1) && item != nullptr)
                baby->LookAtSprite1(item, false);
        } else if (baby->percentChance(5)) {
            baby->LookAtUserEarCock();
            plan.m_temp3 = token.m_SecondsInPlan;
        }
        break;
    case 2:
        // The draw is made only from the fifth second on; before that the plan goes back to step 0
        // without one.
        if (token.m_SecondsInPlan < cMinSeconds || baby->percentChance(cAgainChance)) {
            goals->SetupGoToStep(token, 0);
            return;
        }
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_TalkAboutSprite);
}

int BabyGoalBabble::Filter(CharacterSprite& character, GoalSearchContext context, EventName, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Idle || baby->m_cryingStage != -1 || baby->AreWeAsleep())
        return 0;
    // A usable subject means there is something to deal with, so babbling gives way.
    if (!BabyKeepsWindowMargin(*baby) || IsBabyBehaviourSprite(subject.Get()))
        return 0;
    subject = g_EmptySprite;
    if (!IsBabyBehaviourSprite(object.Get()))
        object = g_EmptySprite;
    priority = cPriority;
    return cScore;
}

void BabyGoalBabble::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_Babble, token);
}

void BabyPlanBabble::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    VocalizationToken& planned = baby->m_wordVocalization;
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        plan.Data(17) = baby->GetNearestActionForCorePose(cTalkRestingPose);
        // One syllable for the whole plan, heard in the babble tone.
        BabyTalkWordToken syllable(eBabyTalkWord_None,
            {static_cast<BabyTalkPhoneme>(rand2(0, cNumBabyTalkPhonemes - 1))}, 0);
        planned.Clear();
        // Only the sound is filled in and the word stays cleared, so no word of the baby's memory
        // is involved.
        planned.m_Sound = baby->MapPhonemeToScript(0, syllable, cTone, false);
        planned.m_Tone = cTone;
        plan.m_count2 = 0;
        plan.m_temp3 = 0;
    }
    baby->SetFreeToAutoTalk(false);
    // Also runs during the turn of step 0, which does no harm, since any value below 1 permits
    // speech.
    --plan.m_count2;
    switch (token.m_Step) {
    case 0:
        if (TurnBabyToPlayer(*baby, token, false))
            return;
        break;
    case 4:
        baby->PlayScript3(plan.Data(17), token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 5:
        if (plan.m_count2 < 1 && baby->percentChance(5)) {
            if (planned.IsSet())
                baby->RequestBabyVocalization(planned, cTalkDrama);
            plan.m_count2 = cBabyUtteranceGap;
        }
        // Once three seconds have passed since the last look, a 5 in 100 draw picks a new one: a
        // random point in 10 of 100 cases, and the player, with or without a cocked ear, in 45
        // each.
        if (token.m_SecondsInPlan - plan.m_temp3 >= 3 && baby->percentChance(5)) {
            if (baby->percentChance(10))
                baby->LookAtRandomPoint();
            else if (baby->percentChance(50))
                baby->LookAtUser();
            else
                baby->LookAtUserEarCock();
            plan.m_temp3 = token.m_SecondsInPlan;
        }
        break;
    case 6:
        if (token.m_SecondsInPlan < cMinSeconds || baby->percentChance(cAgainChance)) {
            // Goes back to step 4 and not to 0, so the baby does not turn to the player again
            // between rounds.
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
    EndBabyPlanStep(character, token, eBabyPlan_Babble);
}

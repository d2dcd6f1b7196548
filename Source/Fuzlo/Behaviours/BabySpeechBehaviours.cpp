#include "Behaviours/BabySpeechBehaviours.h"

#include "Baby/BabySprite.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/GoalManager.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "World/Oberon.h"

namespace {

// The drama variable the conversation's words report.
constexpr auto cSpeechBehaviourDrama = static_cast<DramaVariableIndex>(1);
// The top priority the teaching goal takes before it hands over.
constexpr int32_t cSpeechBehaviourTopPriority = 100;
// The sulk's protest sound.
constexpr auto cSpeechBehaviourProtest = static_cast<BabySoundType>(20);
// Plan work values of the conversation: the word the baby said last, the
// answers so far and the tick of the last phrase taken as an answer.
constexpr int cTeachingSaidWord = 0;
constexpr int cTeachingAnswerCount = 1;
constexpr int cTeachingLastTick = 2;

// Says a vocalisation; a word without a voice script is tried with its
// attempt sound.
void SpeechBehaviourSay(BabySprite& baby, VocalizationToken token)
{
    if (token.m_word != -1 && token.m_script == -1)
        token.m_script = baby.MapBabyTalkWordIndexToAttemptSound(token.m_word);
    if (token.IsSet())
        baby.RequestBabyVocalization(token, cSpeechBehaviourDrama);
}

// A goal that runs one plan: the plan chosen on a new goal, done once the
// plan has ended.
void SpeechBehaviourRunPlan(GoalToken& token, int plan)
{
    if (token.m_Status == eGoalStatus_New) {
        token.m_PlanToken.m_Index = plan;
        token.m_PlanToken.m_Param1 = token.m_Param1;
        token.m_PlanToken.m_Param2 = token.m_Param2;
        token.m_PlanToken.m_Param3 = token.m_Param3;
    } else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed) {
        token.m_Status = eGoalStatus_Done;
    }
}

} // namespace

BabyGoalTeachingConversation::BabyGoalTeachingConversation()
    : Goal(static_cast<int16_t>(c_FirstBabyGoalClassID + eBabyGoal_TeachingConversation), "teachingConversation",
          true, c_BuiltInCallerID)
{
    m_AddPauseAfter = false;
    m_CanBeginByHoldingSprite = false;
}

void BabyGoalTeachingConversation::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (token.m_Status == eGoalStatus_New) {
        token.m_BehaviorFlag1 = false;
        token.m_BehaviorFlag2 = false;
        SpeechBehaviourRunPlan(token, eBabyPlan_TeachingConversation);
        return;
    }
    if (token.m_Status != eGoalStatus_PlanSucceeded && token.m_Status != eGoalStatus_PlanFailed)
        return;
    ZuraSprite* thing = baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(token.m_Param1));
    if (thing != nullptr && baby->GetGoalManager() != nullptr) {
        // Raised first, so the play goal queues behind it.
        token.m_Priority = cSpeechBehaviourTopPriority;
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, cHandOverPriority,
            XTSmartPtr<ZuraSprite*>(thing), XTSmartPtr<ZuraSprite*>(g_EmptySprite), -1, -1, -1));
        baby->m_teachingCount = cTeachingCountdown;
    }
    token.m_Status = eGoalStatus_Done;
}

BabyPlanTeachingConversation::BabyPlanTeachingConversation()
    : Plan(-1, "teachingConversation", c_BuiltInCallerID)
{
}

void BabyPlanTeachingConversation::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    const auto wordConcept = static_cast<WordConceptIndex>(token.m_Param1);
    const int32_t now = CurrentFrameTick();
    if (token.m_Step == 0) {
        token.m_StepStatus = ePlanStatus_Running;
        FuzloInfo* record = baby->GetFuzloInfo();
        VocalizationToken word;
        word.m_word = g_Dictionary.GetBabyTalkWordForConcept(
            wordConcept, record != nullptr ? &record->m_learnedWords : nullptr, false, eBabyTalkWord_None);
        token.m_WorkInts1[cTeachingSaidWord] = word.m_word;
        token.m_WorkInts1[cTeachingAnswerCount] = 0;
        token.m_WorkInts1[cTeachingLastTick] = now;
        if (ZuraSprite* thing = token.m_Subject.Get(); thing != nullptr && thing != g_EmptySprite)
            baby->LookAtSprite1(thing, false);
        SpeechBehaviourSay(*baby, word);
        return;
    }
    VoicePhraseToken answer;
    if (baby->m_voicePhraseHistory.GetPhrase(0, answer) && answer.m_Time > token.m_WorkInts1[cTeachingLastTick]) {
        token.m_WorkInts1[cTeachingLastTick] = answer.m_Time;
        VocalizationToken said;
        VocalizationToken reply;
        said.m_word = static_cast<BabyTalkWordIndex>(token.m_WorkInts1[cTeachingSaidWord]);
        if (!baby->ReactToUserTeaching(wordConcept, answer, said, reply)) {
            goals->PlanFailure();
            return;
        }
        token.m_WorkInts1[cTeachingSaidWord] = said.m_word;
        SpeechBehaviourSay(*baby, reply);
        if (++token.m_WorkInts1[cTeachingAnswerCount] >= cTeachingAnswers)
            goals->PlanSuccess();
        return;
    }
    if (now - token.m_WorkInts1[cTeachingLastTick] >= cTeachingQuietSeconds * CharacterSprite::cFramesPerSecond)
        goals->PlanSuccess();
}

BabyGoalReactToNo::BabyGoalReactToNo()
    : Goal(static_cast<int16_t>(c_FirstBabyGoalClassID + eBabyGoal_ReactToNo), "reactToNo", true, c_BuiltInCallerID)
{
    m_AddPauseAfter = true;
    m_CanBeginByHoldingSprite = false;
}

void BabyGoalReactToNo::Execute(CharacterSprite&, GoalToken& token)
{
    SpeechBehaviourRunPlan(token, eBabyPlan_ReactToNo);
}

BabyPlanReactToNo::BabyPlanReactToNo() : Plan(-1, "reactToNo", c_BuiltInCallerID) {}

void BabyPlanReactToNo::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    if (token.m_Step == 0) {
        token.m_StepStatus = ePlanStatus_Running;
        if (ZuraSprite* user = baby->m_utilSprite4.Get())
            baby->LookAtSprite1(user, false);
        baby->RequestBabyVocalization(cSpeechBehaviourProtest, cSpeechBehaviourDrama);
        return;
    }
    if (token.m_SecondsInPlan >= cSulkSeconds)
        goals->PlanSuccess();
}

BabyGoalReactToSound::BabyGoalReactToSound()
    : Goal(static_cast<int16_t>(c_FirstBabyGoalClassID + eBabyGoal_ReactToSound), "reactToSound", true,
          c_BuiltInCallerID)
{
    m_AddPauseAfter = false;
    m_CanBeginByHoldingSprite = false;
}

void BabyGoalReactToSound::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || token.m_Status != eGoalStatus_New)
        return;
    if (ZuraSprite* user = baby->m_utilSprite4.Get())
        baby->LookAtSprite1(user, false);
    token.m_Status = eGoalStatus_Done;
}

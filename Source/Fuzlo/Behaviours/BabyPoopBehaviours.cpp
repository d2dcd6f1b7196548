/*
 * Decides when the baby needs to go and plays it out: turn to the player, strain in a loop, fill
 * the diaper, then show relief and say its word for it. The filter waits for the record's diaper
 * timer to run out, and the plan then moves through its steps, jumping back to 4 to strain again
 * or ahead to 12 or 16. The token holds the straining emotion's id (m_temp1) and the countdown to
 * the next spoken word (m_count2), while the word itself waits in the baby's m_wordVocalization
 * between steps 12 and 13.
 */
#include "Behaviours/BabyPoopBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/Talking.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "World/Oberon.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"

namespace {

constexpr auto cPoopDrama = static_cast<DramaVariableIndex>(1);
constexpr int cPoopEmotionPriority = 75;

// The straining emotion gives way to a happy one that fades by itself.
void PoopHappy(BabySprite& baby, PlanToken& token)
{
    if (baby.m_emotionManager == nullptr)
        return;
    baby.m_emotionManager->DeleteEmotionByID(PlanFields(token).m_temp1);
    // Lasts 3 to 8 seconds, counted in frames. Its id is not stored in the token, unlike that of
    // the straining emotion.
    baby.m_emotionManager->AddEmotion(EmotionToken(BabyPlanPoop::cHappyEmotion, g_EmptySprite, g_EmptySprite,
        cPoopEmotionPriority, 100, CharacterSprite::cFramesPerSecond * rand2(3, 8), 1, false));
}

// The baby's word for poop; the token stays cleared when it has none, so
// nothing is said.
void PreparePoopWord(BabySprite& baby)
{
    VocalizationToken& planned = baby.m_wordVocalization;
    planned.Clear();
    BabyTalkWordToken word;
    const BabyTalkWordIndex index = g_Dictionary.GetBabyTalkWordForConcept(
        static_cast<WordConceptIndex>(BabyPlanPoop::cPoopConcept), BabyWordMemory(baby), true, eBabyTalkWord_None);
    if (BabyKnownWord(baby, index, word))
        planned.m_Word = word;
}

} // namespace

int BabyGoalPoop::Filter(CharacterSprite& character, GoalSearchContext, EventName, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    FuzloInfo* record = baby != nullptr ? baby->GetFuzloInfo() : nullptr;
    // A missing record also covers a character that is not a baby. A timer above 0 means it is not
    // time yet.
    if (record == nullptr || record->m_DiaperTimer > 0 || baby->m_cryingStage != -1)
        return 0;
    GoalManager* goals = baby->GetGoalManager();
    const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
    // The search context is ignored here, so a running goal has to be protected explicitly: one
    // with m_Flag4 set is not interrupted.
    if (active != nullptr && active->m_Index != -1 && active->m_Flag4)
        return 0;
    if (static_cast<int>(baby->GetDiaperStatus()) == cNoDiaper || !BabyKeepsWindowMargin(*baby))
        return 0;
    subject = g_EmptySprite;
    object = g_EmptySprite;
    priority = cPriority;
    return cScore;
}

void BabyGoalPoop::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_Poop, token);
}

void BabyPlanPoop::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // Done only while the plan is new, so the loop back to step 4 does not add a second
        // straining emotion.
        plan.m_temp1 = AddBabyKeptEmotion(*baby, cStrainEmotion, g_EmptySprite, 50);
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(1));
    switch (token.m_Step) {
    case 0:
        // While this returns true the step is left as it is, without the usual step ending below.
        if (TurnBabyToPlayer(*baby, token, false))
            return;
        break;
    case 4:
        if (baby->m_offeredSprite.Get() != nullptr) {
            // Listing 13 twice gives it two of the four places. Only the offered-sprite case adds
            // a sound to the straining.
            baby->RequestBabyVocalization(static_cast<BabySoundType>(PickFrom4(6, 13, 13, 8)), cPoopDrama);
            baby->PlayScript3(cStrainOfferedAction, token.m_Subject.Get(), token.m_Object.Get());
        } else {
            baby->PlayScript3(cStrainAction, token.m_Subject.Get(), token.m_Object.Get());
        }
        break;
    case 5:
        // The diaper may come off while the baby strains, so it is checked again here before step
        // 6 can fill it.
        if (static_cast<int>(baby->GetDiaperStatus()) == BabyGoalPoop::cNoDiaper) {
            goals->PlanFailure();
            return;
        }
        break;
    case 6:
        // The baby may give up: step 16 still rewards it, but the diaper status is left unchanged.
        if (baby->percentChance(3)) {
            goals->SetupGoToStep(token, 16);
            return;
        }
        // Before 3 seconds the straining repeats unless the baby gives up. After that, each pass
        // finishes with 0.97 * 0.5, about 48 %.
        if (token.m_SecondsInPlan < 3 || baby->percentChance(50)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        baby->SetDiaperStatus(static_cast<EDiaperStatus>(1));
        // Three times in four the baby is happy at once and skips the relief action; otherwise the
        // step ends normally and the happy emotion is left to step 9.
        if (baby->percentChance(75)) {
            PoopHappy(*baby, token);
            goals->SetupGoToStep(token, 12);
            return;
        }
        break;
    case 8:
        baby->PlayScript3(cReliefAction, token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 9:
        // The test is for one exact tick, so the swap is made once and not on each later frame.
        if (CurrentFrameTick() - token.m_StepStartTick == cHappyAfterFrames)
            PoopHappy(*baby, token);
        break;
    case 12:
        baby->PlayScript3(cRelievedAction, token.m_Subject.Get(), token.m_Object.Get());
        baby->SetCurrentWordIWantToSay(static_cast<WordConceptIndex>(cPoopConcept), true);
        // Sets the wait before the first word; step 13 counts it down by one per call.
        plan.m_count2 = cFirstWordFrames;
        PreparePoopWord(*baby);
        break;
    case 13:
        if (--plan.m_count2 < 1) {
            // Without a known word nothing is said, but the countdown still restarts at 5 to 7
            // seconds.
            if (baby->m_wordVocalization.IsSet())
                baby->RequestBabyVocalization(baby->m_wordVocalization, cPoopDrama);
            plan.m_count2 = CharacterSprite::cFramesPerSecond * rand2(5, 7);
        }
        break;
    case 16:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Poop);
}

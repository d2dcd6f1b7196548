/*
 * Decides when a tired baby sleeps, runs the sleep as a plan and plays it as a character state.
 * The goal's filter scores the wish from energy and an optional toy; the plan's step 0 passes on
 * whether the baby starts awake or asleep and calls Sleep0. The state then pushes one sleep action
 * after another until the baby's sleep services have no more, and sets the step status to
 * succeeded. Plan and state share m_stateFlag4, which the plan writes and the state reads on
 * entering.
 */
#include "Behaviours/BabySleepBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Heredity/DataValue.h"
#include "World/Oberon.h"

namespace {

// Toy types that are never slept with.
constexpr int cNoSleepType1 = 4;
constexpr int cNoSleepType2 = 5;
// The sleeping emotion's priority and strength.
constexpr int cSleepEmotionPriority = 75;
constexpr int cSleepEmotionStrength = 100;

} // namespace

int BabyGoalSleep::Filter(CharacterSprite& character, GoalSearchContext context, EventName, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || (context != eSearch_Event && context != eSearch_Biorhythm))
        return 0;
    if (!BabyKeepsWindowMargin(*baby))
        return 0;
    int attitude = 0;
    // A toy is optional. An unsuitable one turns the whole goal down, while an accepted one only
    // shifts the score through the baby's attitude.
    if (ZuraSprite* toy = subject.Get(); IsBabyBehaviourSprite(toy)) {
        const int type = toy->GetAdjValue(eAdjType);
        if (type == cNoSleepType1 || type == cNoSleepType2 || baby->IsSpriteInStrongContainer1(toy))
            return 0;
        if (!baby->IFeelOKAbout(toy) || baby->IFeelFinickyAbout(toy))
            return 0;
        if (const Personality* personality = baby->GetPersonality())
            attitude = personality->MatchAttitude(DataValue(100, 100), subject);
        if (toy->GetAdjValue(eAdjSoft) < cSoftEnough)
            return 0;
    }
    if (IsBabyBehaviourSprite(object.Get()))
        return 0;
    object = g_EmptySprite;
    const int energy = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy);
    int multiplier = 0;
    // The bands are tested from the lowest up: energy 9 gives priority 99 and multiplier 10, 10 to
    // 29 gives priority 75 and multiplier 1, and 30 or more gives no goal.
    if (energy < cExhausted) {
        priority = cExhaustedPriority;
        multiplier = cExhaustedMultiplier;
    } else if (energy < cTired) {
        priority = cTiredPriority;
        multiplier = 1;
    } else {
        return 0;
    }
    param1 = 0;
    // With attitude 60 the base is 25 + 20 = 45, so an exhausted baby scores 450 and a merely
    // tired one 45.
    return (cBaseScore + attitude / 3) * multiplier;
}

void BabyGoalSleep::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_Sleep, token);
}

void BabyPlanSleep::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StartBabyPlanCall(token);
    switch (token.m_Step) {
    case 0:
        // Both 0 and -1 mean an awake start; another value means the baby was put down asleep. The
        // flag is stored before Sleep0 because the state reads it when it is entered.
        BabyFields(*baby).m_stateFlag4 = token.m_Param1 != 0 && token.m_Param1 != -1;
        baby->Sleep0();
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Sleep);
}

void BabyStateSleep::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        // Whatever ended the sleep, the sleeping emotion goes with it.
        if (baby->m_emotionManager != nullptr)
            baby->m_emotionManager->DeleteEmotionByID(fields.m_stateValue1);
        fields.m_stateValue1 = -1;
        baby->SetFreeToAutoLook(eLook_Held);
        baby->SetFreeToAutoTalk(true);
        return;
    }
    if (entering) {
        // The id starts at -1 so that an awake start, which adds no emotion, does not leave an id
        // from an earlier sleep to be deleted on leaving.
        fields.m_stateValue1 = -1;
        if (!fields.m_stateFlag4) {
            fields.m_currentScript = cAwakeStartScript;
            baby->PushScript(cAwakeStartScript);
        } else {
            // The recorded script is the sleeping loop (575), though the script pushed first is
            // lying down (485).
            fields.m_currentScript = cAsleepLoopScript;
            baby->PushScript(cAsleepLieDownScript);
            if (baby->m_emotionManager != nullptr)
                fields.m_stateValue1 = baby->m_emotionManager->AddEmotion(EmotionToken(cSleepingEmotion,
                    g_EmptySprite, g_EmptySprite, cSleepEmotionPriority, cSleepEmotionStrength, 1, 2, true));
        }
        fields.m_stateFlag = fields.m_stateFlag4;
        fields.m_stateFlag2 = false;
        fields.m_stateValue5 = 0;
    }
    if (fields.m_stateFlag) {
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        baby->SetFreeToAutoTalk(false);
        baby->LookForward();
        baby->EyesClosed(baby->GetTiredLevel());
    } else {
        baby->SetFreeToAutoLook(eLook_Held);
        baby->SetFreeToAutoTalk(true);
        baby->EyesNormal(baby->GetTiredLevel());
    }
    int result = 0;
    // The next action is chosen only when PopScript returns false and bit 0 of the result is set;
    // otherwise this run ends here.
    if (baby->PopScript(&result))
        return;
    baby->HandleSleepCues(0);
    if ((result & 1) == 0)
        return;
    if (!baby->HandleSleepScripts(true)) {
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        return;
    }
    baby->PushScript(fields.m_currentScript);
    baby->PopScript(&result);
}

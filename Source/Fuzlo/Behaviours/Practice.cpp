/*
 * Lets an idle baby practise standing up and walking without any item. Filter passes only a baby
 * that is free, awake, not crying, rested and far enough developed, and then leaves the start to
 * chance. The goal starts one plan and ends with it, whatever the outcome. The plan loops between
 * attempts through its step numbers and uses its running time to decide when the loop may stop.
 */
#include "Behaviours/Practice.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/DramaManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "World/Oberon.h"

namespace {

constexpr int cRejectedType1 = 4;
constexpr int cRejectedType2 = 5;
// The automatic look mode while practising.
constexpr int cPracticeLookMode = 1;

} // namespace

int BabyGoalTryToStandAndWalk::Filter(CharacterSprite& character, GoalSearchContext context, EventName,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Idle)
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    if (ZuraSprite* given = subject.Get(); given != nullptr) {
        const int type = given->GetAdjValue(eAdjType);
        if (type == cRejectedType1 || type == cRejectedType2)
            return 0;
    }
    if (!baby->AmIOKToDoStuff() || baby->m_cryingStage != -1 || baby->AreWeAsleep())
        return 0;
    if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < cLeastEnergy)
        return 0;
    if (!BabyKeepsWindowMargin(*baby))
        return 0;
    if (baby->GetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(cSkill)) < cLeastStage)
        return 0;
    // Chance is drawn only after the tests of the baby's condition. With an urgency of 40, half of
    // 40%, or one in five of the searches that get this far, goes on.
    if (RollPercent(cPassChance))
        return 0;
    if (!RollPercent(baby->GetDramaManager().GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(cDramaVariable))))
        return 0;
    if (IsBabyBehaviourSprite(subject.Get()))
        return 0;
    // Practice is about no item: a usable subject or object turns the search down, and whatever
    // else was passed is replaced by the empty sprite.
    subject = g_EmptySprite;
    if (IsBabyBehaviourSprite(object.Get()))
        return 0;
    object = g_EmptySprite;
    priority = cPriority;
    return cScore;
}

void BabyGoalTryToStandAndWalk::Execute(CharacterSprite&, GoalToken& token)
{
    if (token.m_Status == eGoalStatus_New) {
        GoalFields fields(token);
        // Drawn once, when the goal starts, so the answer stays the same for the whole practice.
        fields.m_abandonOnInterrupt = RollPercent(cAbandonChance);
        fields.m_heedsSpokenWords = false;
        token.m_PlanToken.m_Index = eBabyPlan_TryToStandAndWalk;
    } else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed) {
        token.m_Status = eGoalStatus_Done;
    }
}

void BabyPlanTryToStandAndWalk::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    // Set on each call rather than only at the start, so that a resumed practice gets the same
    // settings again.
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(cPracticeLookMode));
    switch (token.m_Step) {
    case 0:
    case 4:
        // A practice interrupted in an attempt starts afresh when resumed.
        token.m_GoToStep = 0;
        if (token.m_Step == 0)
            baby->TryToStand0();
        else
            baby->TryToWalk0();
        break;
    case 3:
        // A fall at 10 seconds goes back to step 0 without a draw; from 15 seconds on half of the
        // falls end the practice.
        goals->SetupGoToStep(token,
            token.m_SecondsInPlan >= cStandSeconds && !RollPercent(cGoOnChance) ? cEndStep : 0);
        return;
    case 6:
    case 7:
        // However the walk ended, the baby has to stand up again first, so the loop returns to
        // step 0 and not to 4. At 29 seconds it does so without a draw, from 30 on half the time.
        goals->SetupGoToStep(token,
            token.m_SecondsInPlan >= cWalkSeconds && !RollPercent(cGoOnChance) ? cEndStep : 0);
        return;
    case cEndStep:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_TryToStandAndWalk);
}

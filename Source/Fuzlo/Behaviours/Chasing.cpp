/*
 * Sends the baby after moving items in answer to event searches. The goal's Filter scores the
 * event's subject, its Execute picks the chase plan or a reaching plan, and either result of that
 * plan ends the goal. The chase plan is called repeatedly and keeps its place in the plan token:
 * it crawls from step 0, watches from step 4 and returns to 0 when the item comes near. A timed
 * draw ends it with success; an item that vanishes or goes into a container ends it with failure.
 */
#include "Behaviours/Chasing.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"

namespace {

constexpr int cChaseWordFrom = 31;
constexpr int cChaseWordChance = 1;
constexpr int cChaseTicksPerSecond = 14;

} // namespace

bool BabyGoalChaseSprite::IsChaseable(const ZuraSprite& item)
{
    // One match is enough. The Mouselike limit is exclusive: 50 does not count, 51 does.
    return item.GetAdjValue(eAdjVoda) == cChasedKind || item.GetAdjValue(eAdjMouselike) > cMouselikeFrom ||
           item.GetAdjValue(eAdjFlies) > 0;
}

int BabyGoalChaseSprite::Filter(CharacterSprite& character, GoalSearchContext context, EventName, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Event)
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    ZuraSprite* item = subject.Get();
    if (IsBabyExcludedSubject(item))
        return 0;
    if (!baby->AmIOKToDoStuff())
        return 0;
    if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < cLeastEnergy)
        return 0;
    if (!IsBabyBehaviourSprite(item) || !IsChaseable(*item))
        return 0;
    // Object and priority are written on acceptance alone, so a refusal leaves the caller's values
    // as they were.
    object = g_EmptySprite;
    priority = 98;
    return 500;
}

void BabyGoalChaseSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    switch (token.m_Status) {
    case eGoalStatus_New: {
        GoalFields(token).m_abandonOnInterrupt = true;
        const ZuraSprite* item = token.m_Subject.Get();
        if (baby == nullptr || !IsBabyBehaviourSprite(item)) {
            // Nothing to chase.
            token.m_Status = eGoalStatus_Done;
            return;
        }
        // Reaching needs stage 1 of skill 0, a won even draw and a flyer; an item that does not
        // fly is chased.
        const bool reach = baby->GetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(0)) >= 1 &&
                           baby->percentChance(50) && item->GetAdjValue(eAdjFlies) > 0;
        token.m_PlanToken.m_Index = reach ? eBabyPlan_ReachOutForCursorHeldSprite : eBabyPlan_ChaseSprite;
        return;
    }
    case eGoalStatus_PlanSucceeded:
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

void BabyPlanChaseSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(1));
    ZuraSprite* item = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(item)) {
        // The chased item is gone.
        goals->PlanFailure();
        return;
    }
    BabyFields fields(*baby);
    switch (token.m_Step) {
    case 0:
        baby->ResetLocomoteVariables0();
        // Set after the reset, so that it cannot undo them, and before the call that starts the
        // crawl.
        fields.m_locoAimTolerance = cAimTolerance;
        fields.m_locoMustMoveOnce = true;
        baby->LocomoteToSprite1(item);
        break;
    case 4:
        baby->WaitAndWatchSprite2(item, baby->GetNearestActionForCorePose(0));
        break;
    case 5:
        // At 199 the baby sets off again; at 200 it goes on watching, and step 6 restarts a watch
        // that has run out.
        if (baby->GetDistanceToSprite1(item) < cNearDistance) {
            goals->SetupGoToStep(token, 0);
            return;
        }
        break;
    case 6:
        goals->SetupGoToStep(token, 4);
        return;
    default:
        break;
    }
    // A call above may have changed the token's plan; the checks below would then act on another
    // plan's step.
    if (token.m_Index != eBabyPlan_ChaseSprite)
        return;
    if (GoalManager::PhaseOf(token.m_Step) == 1) {
        if (baby->IsSpriteInContainer1(item)) {
            goals->PlanFailure();
            return;
        }
        const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
        // From 15 seconds on, one tick in 14 draws at 5 in 100, about 20 draws on average. Without
        // globals the tick is 0, so the draw comes on each call.
        if (token.m_SecondsInPlan >= cLeastSeconds && tick % cChaseTicksPerSecond == 0 &&
            baby->percentChance(cStopChance)) {
            RewardBabyAndSucceed(*baby);
            return;
        }
        const auto word = item->GetWordConceptIndex();
        // The chance is per call. Concepts below 31 stay unspoken, as does a word the baby is
        // unsure of.
        if (baby->percentChance(cChaseWordChance) && word >= cChaseWordFrom && !baby->IsUnsureOfWordForConcept(word)) {
            baby->GetABabyVocalization(baby->m_wordVocalization, word, baby->percentChance(50) ? 0 : 4, false, false);
            baby->RequestBabyVocalization(baby->m_wordVocalization, static_cast<DramaVariableIndex>(1));
        }
    }
    EndBabyPlanStep(character, token, eBabyPlan_ChaseSprite);
}

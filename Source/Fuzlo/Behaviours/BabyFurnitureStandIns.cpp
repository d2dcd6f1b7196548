// STAND-IN bodies of the furniture states until their own behaviours are
// built (docs/stand-ins.md): the least each place's goal relies on.
//   ChangingTable (3), SitOnCouch (42): the baby lies or sits, its action
//     repeated; never reports.
//   InCrib (26): the sleep cycle through HandleSleepScripts and
//     HandleSleepCues (asleep while m_stateFlag is set); a rested baby
//     sits up and only a tired one drifts off again; never reports.
//   OnPillow (32): lies on the pillow (m_actionSubject); each time the
//     lying action ends, success by even chance, else it lies on; when the
//     pillow is taken away or moved, a protest and failure.
#include "Behaviours/BabyFurnitureStandIns.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "World/Oberon.h"

namespace {

constexpr int cSittingIdle = 0;
// Below this energy a baby awake in the crib drifts off again.
constexpr int cCribTired = 30;
constexpr int cPillowReportChance = 50;
constexpr int cProtestEmotion = 2; // angry
constexpr int cProtestPriority = 75;
constexpr int cProtestStrength = 60;
constexpr int cProtestFrames = 28;
constexpr BabySoundType cProtestSound = static_cast<BabySoundType>(20);

bool FurnitureActionEnded(BabySprite& baby)
{
    int result = 0;
    return !baby.PopScript(&result) && (result & 1) != 0;
}

void FurnitureReport(BabySprite& baby, PlanStatus status)
{
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetPlanStepStatus(status);
}

void FurnitureLieOrSit(BabySprite& baby, int script, bool entering)
{
    if (entering) {
        baby.PushScript(script);
        return;
    }
    if (FurnitureActionEnded(baby))
        baby.PushScript(script);
}

bool CribTired(BabySprite& baby)
{
    return baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Energy) < cCribTired;
}

void CribStandIn(BabySprite& baby, bool entering, bool leaving)
{
    BabyFields fields(baby);
    if (leaving) {
        if (baby.m_emotionManager != nullptr)
            baby.m_emotionManager->DeleteEmotionByID(fields.m_stateValue1);
        fields.m_stateValue1 = -1;
        fields.m_stateFlag = false;
        return;
    }
    if (entering) {
        fields.m_stateFlag = false;
        fields.m_stateValue1 = -1;
        fields.m_currentScript = -1;
        if (baby.HandleSleepScripts(true))
            baby.PushScript(fields.m_currentScript);
        return;
    }
    int result = 0;
    if (baby.PopScript(&result))
        return;
    baby.HandleSleepCues(0);
    if ((result & 1) == 0)
        return;
    if (baby.HandleSleepScripts(CribTired(baby))) {
        baby.PushScript(fields.m_currentScript);
        return;
    }
    // Awake: sits in the crib until tired again.
    fields.m_currentScript = -1;
    if (CribTired(baby) && baby.HandleSleepScripts(true))
        baby.PushScript(fields.m_currentScript);
    else
        baby.PushScript(cSittingIdle);
}

void PillowStandIn(BabySprite& baby, bool entering, bool leaving)
{
    if (leaving)
        return;
    BabyFields fields(baby);
    ZuraSprite* pillow = fields.m_actionSubject.Get();
    if (entering) {
        fields.m_stateFlag3 = false;
        if (IsBabyBehaviourSprite(pillow))
            baby.m_statePoint1 = pillow->GetDrawPoint();
        baby.PushScript(BabyFurnitureStandIns::cPillowLying);
    }
    if (fields.m_stateFlag3)
        return;
    if (!IsBabyBehaviourSprite(pillow) || pillow->GetDrawPoint() != baby.m_statePoint1) {
        fields.m_stateFlag3 = true;
        baby.RequestBabyVocalization(cProtestSound, static_cast<DramaVariableIndex>(1));
        if (baby.m_emotionManager != nullptr)
            baby.m_emotionManager->AddEmotion(EmotionToken(cProtestEmotion, g_EmptySprite, g_EmptySprite,
                cProtestPriority, cProtestStrength, cProtestFrames, 1, false));
        FurnitureReport(baby, ePlanStatus_StepFailed);
        return;
    }
    if (entering || !FurnitureActionEnded(baby))
        return;
    if (RollPercent(cPillowReportChance)) {
        fields.m_stateFlag3 = true;
        FurnitureReport(baby, ePlanStatus_StepSucceeded);
        return;
    }
    baby.PushScript(BabyFurnitureStandIns::cPillowLying);
}

} // namespace

bool RunBabyFurnitureStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving)
{
    switch (state) {
    case eBabyState_ChangingTable:
        BabyFields(baby).m_floorHandling = false;
        if (!leaving)
            FurnitureLieOrSit(baby, BabyFurnitureStandIns::cTableLying, entering);
        return true;
    case eBabyState_SitOnCouch:
        BabyFields(baby).m_floorHandling = false;
        if (!leaving)
            FurnitureLieOrSit(baby, BabyFurnitureStandIns::cCouchSitting, entering);
        return true;
    case eBabyState_InCrib:
        BabyFields(baby).m_floorHandling = false;
        CribStandIn(baby, entering, leaving);
        return true;
    case eBabyState_OnPillow:
        PillowStandIn(baby, entering, leaving);
        return true;
    default:
        return false;
    }
}

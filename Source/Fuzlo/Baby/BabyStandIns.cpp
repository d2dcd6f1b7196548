// What the baby does until the behaviours land: it plays the starter idle
// actions in no state, and records the vocalisations asked of it.
#include "Baby/BabySprite.h"

#include <iterator>

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/CharacterDebugManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

// One script step; when the words run out an idle action of a random
// position is queued (its transition first).
void BabySprite::StepStarterScript()
{
    if ((PopScript() & 1) != 0)
        PushStoredAction(
            cStarterIdleActions[rand2(0, static_cast<int>(std::size(cStarterIdleActions)) - 1)], -1, false);
}

void BabySprite::DispatchGoals(int goal, GoalToken& token)
{
    SBehaviorRegistry::DispatchGoal(*this, token, MapGoal(goal));
}

void BabySprite::DispatchPlans(PlanToken& token, bool cleanUp)
{
    SBehaviorRegistry::DispatchPlan(*this, token, MapPlan(token.m_Index), cleanUp);
}

const char* BabySprite::GetGoalStringName(int goal)
{
    return SBehaviorRegistry::GetGoalStringName(goal);
}

const char* BabySprite::GetPlanStringName(int plan)
{
    return SBehaviorRegistry::GetPlanStringName(plan);
}

void BabySprite::RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama)
{
    m_vocalizationRequests.push_back({sound, drama});
}

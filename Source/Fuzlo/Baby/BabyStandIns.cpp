// What the baby does until its per-frame update and head shot land: it waits
// out its entry countdown, runs the per-frame handlers built so far, plays
// the starter idle actions, and counts the head shot for the tests.
#include "Baby/BabySprite.h"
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

namespace {

// The starter scripts' idle actions: one per neutral position (sitting,
// lying, on all fours).
constexpr int32_t cStarterIdleActions = 3;

} // namespace

void BabySprite::RunUpdate()
{
    // The entry countdown of a baby placed into a room: hidden and passive
    // until it ends; then its goals go, the entry goal is queued (the screen
    // saver's in screen-saver mode) and, standing in for the entry
    // behaviour, a baby placed off the stage is set onto it.
    if (m_entryCountdown > 0) {
        if (--m_entryCountdown > 0)
            return;
        EnterAfterCountdown();
    }
    CharacterSprite::RunUpdate();
    // The built per-frame handlers, in their order.
    HandleMiscEnvironment();
    HandleVocalization();
    if (m_goalManager != nullptr)
        m_goalManager->UpdateGoals();
    if (m_globalStateMachine != nullptr)
        m_globalStateMachine->UpdateState();
    UpdateState();
    if (m_hasFigure)
        StepStarterScript();
    m_obeyHorizon = true;
}

// One script step; when the words run out an idle action of a random
// position is queued (its transition first).
void BabySprite::StepStarterScript()
{
    if ((PopScript() & 1) != 0)
        PushStoredAction(rand2(0, cStarterIdleActions - 1), -1, false);
}

void BabySprite::EnterAfterCountdown()
{
    const bool screenSaver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    if (m_goalManager != nullptr) {
        m_goalManager->DeleteAllGoalsBeyondIndex(-1, true);
        m_goalManager->AddGoal(GoalToken(screenSaver ? eBabyGoal_ScreenSaver : eBabyGoal_EnterPlayscene,
            screenSaver ? 100 : 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    }
    // Off the stage (a body width from its sides, 100 from its bottom): to
    // the hoard point, which lies in the play area.
    const XRect stage = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
    const XPoint at = GetDrawPoint();
    const int margin = m_internals.m_bodyWidth;
    if (at.x < stage.left + margin || at.x > stage.right - margin || at.y > stage.bottom - 100)
        SetDrawPoint(m_internals.m_haulToPoint);
}

void BabySprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (m_entryCountdown > 0)
        return;
    if (m_hasFigure)
        ScriptSprite::Draw(clip, spriteRect, port, pass);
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

void BabySprite::CreateHeadShot(ColorTypes)
{
    if (s_standInHook)
        s_standInHook("head shot", *this);
}

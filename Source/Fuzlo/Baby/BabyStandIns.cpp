// What the baby does until its per-frame update and head shot land: it plays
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
// The starter scripts' voice action: its babble and hiccup variants, each
// with its sound.
constexpr int32_t cStarterVoiceAction = 10;
constexpr int cStarterBabbleVariant = 0;
constexpr int cStarterHiccupVariant = 1;

} // namespace

void BabySprite::RunUpdate()
{
    CharacterSprite::RunUpdate();
    // The queue before and after the body's handlers: events a handler
    // raises are handled in the same frame.
    HandleEvents();
    HandleBiorhythms();
    HandleEvents();
    if (m_sliderWindow != nullptr)
        m_sliderWindow->UpdateSliders();
    if (m_goalManager != nullptr)
        m_goalManager->UpdateGoals();
    if (m_globalStateMachine != nullptr)
        m_globalStateMachine->UpdateState();
    UpdateState();
    if (m_hasFigure)
        StepStarterScript();
    m_obeyHorizon = true;
}

// One script step; when the words run out the baby says a word it wants to
// say as a babble, or hiccups, or else an idle action of a random position
// is queued (its transition first).
void BabySprite::StepStarterScript()
{
    if ((PopScript() & 1) == 0)
        return;
    if (WantsToSayAWord()) {
        m_wantedWord[0] = -1;
        PushStoredAction(cStarterVoiceAction, cStarterBabbleVariant, false);
    } else if (m_internals.m_hiccuping) {
        m_internals.m_hiccuping = false;
        PushStoredAction(cStarterVoiceAction, cStarterHiccupVariant, false);
    } else {
        PushStoredAction(rand2(0, cStarterIdleActions - 1), -1, false);
    }
}

void BabySprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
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

void BabySprite::SetCurrentWordIWantToSay(WordConceptIndex word, bool)
{
    m_wantedWord[0] = word;
}

void BabySprite::CreateHeadShot(ColorTypes)
{
    if (s_standInHook)
        s_standInHook("head shot", *this);
}

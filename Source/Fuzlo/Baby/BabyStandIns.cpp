// What the baby does until the behaviours land: it plays the starter idle
// actions in no state, and records the vocalisations asked of it.
#include "Baby/BabySprite.h"

#include <algorithm>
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

namespace {

// The starter scripts' voice action: its babble and hiccup variants, each
// with its sound.
constexpr int32_t cStarterVoiceAction = 13;
constexpr int cStarterBabbleVariant = 0;
constexpr int cStarterHiccupVariant = 1;

} // namespace

// One script step, its cues answered as the baby's own pop answers them
// (the eyelids that follow the tiredness, the user's name); when the words
// run out the baby says a word it wants to say as a babble, or hiccups, or
// else an idle action of a random position is queued (its transition
// first).
void BabySprite::StepStarterScript()
{
    const int popped = PopScript();
    HandlePopCues();
    if ((popped & 1) == 0)
        return;
    if (WantsToSayAWord()) {
        m_wantedWord[0] = -1;
        PushStoredAction(cStarterVoiceAction, cStarterBabbleVariant, false);
    } else if (m_internals.m_hiccuping) {
        m_internals.m_hiccuping = false;
        PushStoredAction(cStarterVoiceAction, cStarterHiccupVariant, false);
    } else {
        PushStoredAction(
            cStarterIdleActions[rand2(0, static_cast<int>(std::size(cStarterIdleActions)) - 1)], -1, false);
    }
}

// Off the stage (a body width from its sides, 100 from its bottom): to the
// hoard point, which lies in the play area. Then the whole figure is kept
// on the stage: its drawing rectangle (as last laid out, around the draw
// point) is moved inside the stage's right and bottom edges, and its left
// and top ones.
void BabySprite::PlaceOnStageAfterEntry()
{
    const XRect stage = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
    XPoint at = GetDrawPoint();
    const int margin = m_internals.m_bodyWidth;
    if (at.x < stage.left + margin || at.x > stage.right - margin || at.y > stage.bottom - 100)
        at = m_internals.m_haulToPoint;
    const XRect& drawn = GetDrawRect();
    const XPoint old = GetDrawPoint();
    const bool laidOut = drawn.left < drawn.right && drawn.top < drawn.bottom;
    const int left = laidOut ? old.x - drawn.left : margin / 2;
    const int right = laidOut ? drawn.right - old.x : margin / 2;
    const int above = laidOut ? old.y - drawn.top : m_internals.m_bodyHeight;
    const int below = laidOut ? drawn.bottom - old.y : 0;
    if (stage.right - stage.left >= left + right) {
        at.x = std::min(at.x, stage.right - right);
        at.x = std::max(at.x, stage.left + left);
    }
    if (stage.bottom - stage.top >= above + below) {
        at.y = std::min(at.y, stage.bottom - below);
        at.y = std::max(at.y, stage.top + above);
    }
    SetDrawPoint(at);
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

// The baby in no state: the starter idle actions, the idle crawl that keeps
// it in view, the room's view area; and the dispatch of its goals and plans
// through the registry.
#include "Baby/BabySprite.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/CharacterDebugManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Objects/BannerSprite.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The idle crawl's point: how far below the horizon the middle of the figure
// may come at least, the margin kept round the figure for pose changes and
// the stride under way, the figure's smallest half size counted, how near
// counts as there, and how long a point is kept at most (a minute).
constexpr int cIdleBelowHorizon = 25;
constexpr int cIdleMargin = 24;
constexpr int cIdleMinHalfWidth = 80;
constexpr int cIdleMinHalfHeight = 70;
constexpr int cIdleReach = 40;
constexpr int32_t cIdlePointFrames = 840;
// The body's turn toward the point, a frame (256 a whole turn).
constexpr int32_t cIdleTurn = 6;
// How much further down a figure lying on its back reaches than one sitting
// or on all fours (the legs come toward the viewer), and the lying idle.
constexpr int cIdleLyingReach = 80;
constexpr int32_t cIdleLyingAction = BabySprite::cStarterIdleActions[1];
// The idle on all fours, which crawls a little now and then.
constexpr int32_t cIdleFoursAction = BabySprite::cStarterIdleActions[2];

// The starter scripts' voice action: its babble and hiccup variants, each
// with its sound.
constexpr int32_t cStarterVoiceAction = 13;
constexpr int cStarterHiccupVariant = 1;

// The figure's half size as drawn now, not below the smallest counted, with
// the margin.
XPoint IdleHalfSize(const XRect& drawn)
{
    return XPoint(std::max((drawn.right - drawn.left) / 2, cIdleMinHalfWidth) + cIdleMargin,
        std::max((drawn.bottom - drawn.top) / 2, cIdleMinHalfHeight) + cIdleMargin);
}

// The floor's bounds for the figure's middle across: inside the view by the
// half size; the middle of the view where the room is too narrow.
std::pair<int, int> IdleColumns(const XRect& view, const XPoint& half)
{
    const int left = std::min(view.left + half.x, view.left + (view.right - view.left) / 2);
    return {left, std::max(view.right - half.x, left)};
}

// The floor's bounds for the figure's middle at x: inside the view by the
// half size, below the horizon; the bottom wins where the room is too low.
std::pair<int, int> IdleRowsAt(const XRect& view, const XPoint& half, int x)
{
    const int horizon = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(x, view.top)) : view.top;
    const int bottom = std::max(view.bottom - half.y, view.top);
    const int top = std::min(std::max(view.top + half.y, horizon + cIdleBelowHorizon), bottom);
    return {top, bottom};
}

} // namespace

// One script step, its cues answered as the baby's own pop answers them
// (the eyelids that follow the tiredness, the user's name); when the words
// run out the baby says a word it wants to say as a babble, or hiccups, or
// crawls when it is too near an edge of the floor, or else an idle action of
// a random position is queued (its transition first; sitting in place of
// lying where the lying figure would reach past the bottom of the view).
void BabySprite::StepStarterScript()
{
    const bool steering = m_idleKeepsInView && s_idleHold != IdleHold::Rest && SteerIdleCrawl();
    const int popped = PopScript();
    HandlePopCues();
    if ((popped & 1) == 0 || s_idleHold == IdleHold::Rest)
        return;
    if (s_idleHold == IdleHold::Crawl) {
        PushStoredAction(cStarterCrawlAction, -1, false);
    } else if (m_internals.m_hiccuping) {
        m_internals.m_hiccuping = false;
        PushStoredAction(cStarterVoiceAction, cStarterHiccupVariant, false);
    } else if (steering && !IdleFigureInView()) {
        // Past an edge of the view: back toward the floor's point, the
        // eyelids following the tiredness as the idles' first cue makes them.
        PushStoredAction(cStarterCrawlAction, -1, false);
        EyesNormal(GetTiredLevel());
    } else {
        int32_t idle = cStarterIdleActions[rand2(0, static_cast<int>(std::size(cStarterIdleActions)) - 1)];
        // Lying down so low that the legs would leave the view: it sits.
        if (idle == cIdleLyingAction && GetDrawRect().bottom + cIdleLyingReach > GetRoomViewArea().bottom)
            idle = cStarterIdleActions[0];
        PushStoredAction(idle, -1, false);
    }
}

bool BabySprite::ParseIdleHold(const char* text, IdleHold& hold)
{
    if (text == nullptr)
        return false;
    if (std::strcmp(text, "rest") == 0)
        hold = IdleHold::Rest;
    else if (std::strcmp(text, "crawl") == 0)
        hold = IdleHold::Crawl;
    else
        return false;
    return true;
}

XRect BabySprite::GetRoomViewArea()
{
    XRect area = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
    const BannerSprite* banner = g_BannerSprite;
    if (banner != nullptr && g_Oberon.HasHere() && banner->GetInHostArea() == &g_Oberon.GetHere()) {
        const int top = banner->GetDrawRect().top;
        if (top > area.top && top < area.bottom)
            area.bottom = top;
    }
    return area;
}

// The idle crawl in no state. A baby that has left the view is turned toward
// it and crawls back (the off-screen return of the idle states, once each
// time no state begins and again once the baby was back in view). Otherwise the body turns toward the point of the
// floor the crawl heads for, drawn anew when the baby is there, after a
// minute, or when the point no longer fits (another room, another window
// size). The body turns a little each frame and is set there at once, as
// the off-screen return sets it, so nothing of the turn is left to the
// states after no state.
bool BabySprite::SteerIdleCrawl()
{
    const int32_t tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    const bool begun = m_idleTick != tick - 1;
    m_idleTick = tick;
    // The first frame of no state leaves the pose the state before ended in.
    if (begun) {
        m_stateOnce = false;
        return false;
    }
    if (IdleFigureInView())
        m_stateOnce = false;
    if (IfOffscreenThenAnimateOnscreen())
        return false;
    const XPoint here = GetDrawPoint();
    if (m_idleCrawlFrames > 0)
        --m_idleCrawlFrames;
    if (m_idleCrawlFrames == 0 || !IdleCrawlPointFits(m_idleCrawlPoint) ||
        CharacterSprite::GetRoundedDistance(here, m_idleCrawlPoint) <= cIdleReach) {
        m_idleCrawlPoint = DrawIdleCrawlPoint();
        m_idleCrawlFrames = cIdlePointFrames;
    }
    // Only on all fours, where the crawls go, and only near an edge of the
    // floor: a baby sitting or lying, or well inside the floor, keeps the
    // way it faces.
    const int32_t action = GetCurAction();
    if ((action != cStarterCrawlAction && action != cIdleFoursAction) || IdleCrawlPointFits(here))
        return true;
    const int direction = PtToPtAngle(&here, &m_idleCrawlPoint);
    if (direction == cNoAngle)
        return true;
    Fudger& turn = GetFudger(rotation);
    const int32_t now = turn.GetCurVal();
    const int32_t step = std::clamp<int32_t>(NormalizeAngleFunc(direction - now), -cIdleTurn, cIdleTurn);
    if (step != 0) {
        turn.SetCurVal(NormalizeAngleFunc(now + step));
        turn.SetFudgerNow(NormalizeAngleFunc(now + step));
    }
    return true;
}

bool BabySprite::IdleFigureInView() const
{
    const XRect view = GetRoomViewArea();
    const XRect& drawn = GetDrawRect();
    return drawn.left >= view.left && drawn.right <= view.right && drawn.top >= view.top && drawn.bottom <= view.bottom;
}

bool BabySprite::IdleCrawlPointFits(const XPoint& point) const
{
    const XRect view = GetRoomViewArea();
    const XPoint half = IdleHalfSize(GetDrawRect());
    const auto [left, right] = IdleColumns(view, half);
    if (point.x < left || point.x > right)
        return false;
    const auto [top, bottom] = IdleRowsAt(view, half, point.x);
    return point.y >= top && point.y <= bottom;
}

XPoint BabySprite::DrawIdleCrawlPoint() const
{
    const XRect view = GetRoomViewArea();
    const XPoint half = IdleHalfSize(GetDrawRect());
    const auto [left, right] = IdleColumns(view, half);
    const int x = rand2(left, right);
    const auto [top, bottom] = IdleRowsAt(view, half, x);
    return XPoint(x, rand2(top, bottom));
}

void BabySprite::DispatchGoals(int goal, GoalToken& token)
{
    SBehaviorRegistry::DispatchGoal(*this, token, MapGoal(goal));
}

void BabySprite::DispatchPlans(PlanToken& token, bool cleanUp)
{
    SBehaviorRegistry::DispatchPlan(*this, token, MapPlan(token.m_Index), cleanUp);
}



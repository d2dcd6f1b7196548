/*
 * Runs a visiting bunny from its entry beyond a room edge to its deletion. The figure setup must
 * come before the toy setup, which takes the first target's height from the start position. Each
 * frame then refreshes what is nearby and whether the bunny flees, and the state machine acts on
 * those two fields. Travelling aims at a sprite, so bare points are given to an invisible helper,
 * the marker, which the bunny owns. Once it arrives or notices something it turns to watching, and
 * it travels again just to flee.
 */
#include "Items/Sprite_Bunny.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Script/ScriptNames.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

XRect BunnyShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
}

// Rectangles that only touch do not overlap.
bool Overlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Without the shell globals the tick stays 0, which satisfies every modulo test, so the periodic
// work then runs each frame.
int32_t FrameTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

} // namespace

Sprite_Bunny::Sprite_Bunny()
{
    m_Baskable = false;
    m_Caseable = false;
    m_Holeable = false;
    m_Presable = false;
    m_Grabable = false;
    m_Saveable = false;
    m_Bumpable = false;
    m_Physical = false;
    m_Cleanable = false;
    // It comes in and runs off beyond the room's edges.
    m_Clipable = false;
}

Sprite_Bunny::~Sprite_Bunny()
{
    // The pointer is cleared before the delete, so m_util does not refer to a marker that is being
    // destroyed.
    if (Sprite_Util* marker = m_util.Get()) {
        m_util = nullptr;
        delete marker;
    }
}

// ---- figure and start ----

void Sprite_Bunny::InitBunnyLnzAndScp(const char* name, unsigned int seed)
{
    SetAdjValue(eAdj3D, cFigureToy);
    char lnz[cPathSize];
    char dir[cPathSize];
    char scp[cPathSize];
    char unusedScp[cPathSize];
    // The first call builds the figure path from the given name, the second the script path from
    // the folder name, so all figures share one script. The second call's figure path is not
    // needed and lands in the spare buffer.
    if (!MakeFigurePaths(name, cFolder, lnz, dir, unusedScp) || !MakeFigurePaths(cFolder, cFolder, unusedScp, dir, scp)) {
        CDxSound::dsprintf("Sprite_Bunny::InitBunnyLnzAndScp() - the figure paths of \"%.64s\" leave the figure "
                           "folder or do not fit; no figure",
            name != nullptr ? name : "");
    } else {
        DropFigure();
        m_Linez = new Linez(GetLibraryList());
        // A load that throws an ErrorType drops the half-built figure and carries on, so the start
        // position below is set either way.
        try {
            m_Linez->LoadLinezFile(lnz, nullptr, 0);
            InitScriptSprite(dir, *m_Linez, cFolder, static_cast<int32_t>(seed), eInitModeFull);
            LoadScripts(scp, nullptr, nullptr, 0);
            // The limits allow half a turn each way, in 256ths.
            for (FudgerType f : {rotation, roll, tilt}) {
                GetFudger(f).SetLowerLim(-128);
                GetFudger(f).SetUpperLim(128);
            }
            BallState& next = GetNextBallState();
            next.m_Scale = m_Linez->m_DefaultScales[0];
            next.m_BallScale = m_Linez->m_DefaultScales[1];
            // Both ball states must hold the figure's scales before the first script step runs.
            GetCurBallState() = next;
            PopScript();
        } catch (ErrorType code) {
            CDxSound::dsprintf("Sprite_Bunny::InitBunnyLnzAndScp() - %s not loaded (error %d); no figure", lnz,
                static_cast<int>(code));
            DropFigure();
        }
    }
    // Beyond a random edge, facing inward.
    const XRect r = BunnyShellRect();
    XPoint start;
    // In a room of 0..640 by 0..480 the left start is (-200, 470), where the floor overrides 280,
    // and the right start is (840, 280).
    if (percentChance(50))
        start = XPoint(r.left - 200, std::max(r.bottom - 200, cLeftStartFloor));
    else
        start = XPoint(r.right + 200, r.bottom - 200);
    SetDrawPoint(start);
    // The side is read back from the sign of x, so this relies on the left start lying at or below
    // zero.
    GetFudger(rotation).SetFudgerNow(start.x <= 0 ? -64 : 64);
}

void Sprite_Bunny::InitToyExtraCode(bool, Host*)
{
    auto* marker = new Sprite_Util;
    // The bunny owns the marker from here on, and its destructor deletes it.
    m_util = marker;
    marker->InitUtil(GetNewSessionID(cMarkerSessionStart), nullptr);
    const XRect r = BunnyShellRect();
    // The first goal is within 50 of the room's centre and up to 20 below the starting height. The
    // travelling state later clamps it to the room.
    m_targetPoint = XPoint(r.left + (r.right - r.left) / 2 + rand2(-50, 50), GetDrawPoint().y + rand2(0, 20));
    PushStoredAction(cActionTravel, -1, false);
    NewState(eBunnyState_Locomote);
}

// ---- every frame ----

void Sprite_Bunny::RunUpdate()
{
    ToySprite3D::RunUpdate();
    EyesNormal(0);
    const int32_t tick = FrameTick();
    // Noticing comes before UpdateState, so the states act on this frame's result. Between checks
    // the last sprite found stays in m_nearbyChrz.
    if (tick % cNoticeTicks == 0) {
        m_nearbyChrz = GetChrzNearby();
        if (ZuraSprite* nearby = m_nearbyChrz.Get(); nearby != nullptr && !m_fleeing) {
            // A character found between 200 and 500 away is merely watched. The pointer is noticed
            // within 100 and a held toy within 300, so either one sets off the flight as soon as
            // it is found.
            const int limit = nearby->GetIsChrz() ? cCharacterFlee : cOtherFlee;
            if (Distance(nearby->GetDrawPoint(), GetDrawPoint()) < limit) {
                const XRect r = BunnyShellRect();
                // Emptying the target makes the travelling state place the marker at the new
                // point, 200 past a side edge and 100 below the room.
                m_target = nullptr;
                m_targetPoint = XPoint(PickFrom2(r.left - 200, r.right + 200), r.bottom + 100);
                m_fleeing = true;
            }
        }
    }
    if (tick % cEventTicks == 0)
        PushEventToAllChrz(static_cast<EventName>(cBunnyEvent), this, g_EmptySprite, nullptr);
    UpdateState();
}

ZuraSprite* Sprite_Bunny::GetChrzNearby()
{
    const XPoint me = GetDrawPoint();
    // The held toy is tried first and wins even when a character is closer.
    if (ZuraSprite* held = s_UserGrab.Get();
        held != nullptr && held->GetAdjValue(eAdjVoda) == cScaryToyKind && Distance(held->GetDrawPoint(), me) < cToyNotice)
        return held;
    zqvector<ZuraSprite*> candidates;
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(candidates, ChrzMatch(), 0);
    if (g_CursorSprite != nullptr)
        candidates.Append(g_CursorSprite);
    ZuraSprite* nearest = nullptr;
    int best = 0;
    for (int i = 0; i < candidates.GetSize(); ++i) {
        ZuraSprite* c = candidates[i];
        const int d = Distance(c->GetDrawPoint(), me);
        const int limit = c == g_CursorSprite ? cCursorNotice : cCharacterNotice;
        // The null test lets the first candidate in although best starts at 0. A tie keeps the
        // earlier one, so a character beats the pointer, which is appended last.
        if (d < limit && (nearest == nullptr || d < best)) {
            nearest = c;
            best = d;
        }
    }
    return nearest;
}

int Sprite_Bunny::Distance(const XPoint& a, const XPoint& b)
{
    // Widening comes before the subtraction: a difference of 60000 squares to 3,600,000,000, too
    // large for a 32-bit int.
    const int64_t dx = int64_t(a.x) - b.x;
    const int64_t dy = int64_t(a.y) - b.y;
    return RoundToInt(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

int Sprite_Bunny::ReachForRotation(int rotation)
{
    const int a = std::abs(rotation);
    const int k = a >= 70 ? 6 : 1;
    const int b = std::abs(a - 64);
    // A rotation of 64 gives the full 200 and 0 gives 100. From 70 on the falloff is six times
    // steeper, so 70 gives 128 and 128 gives 28.
    return TruncToInt(200 / (b * k / 64.0 + 1.0));
}

bool Sprite_Bunny::IsLocomotionTargetReached(ZuraSprite* goal)
{
    if (goal == nullptr)
        return false;
    int rotationNow = 0;
    GetXYZRotation(nullptr, &rotationNow, nullptr);
    return Distance(goal->GetDrawPoint(), GetDrawPoint()) <= ReachForRotation(rotationNow);
}

// ---- states ----

void Sprite_Bunny::Dispatch(bool entering, bool leaving)
{
    switch (GetCurState()) {
    case eBunnyState_Locomote:
        StateBunnyLocomote(entering, leaving);
        break;
    case eBunnyState_Watching:
        StateBunnyWatching(entering, leaving);
        break;
    default:
        break;
    }
}

void Sprite_Bunny::PushAction(int32_t action)
{
    PushStoredAction(action, -1, false);
}

void Sprite_Bunny::StateBunnyLocomote(bool entering, bool leaving)
{
    // Forgetting the last action gives the first choice after entry the even odds rather than the
    // 10 percent that follow a hop.
    if (entering)
        m_action = -1;
    if (leaving) {
        SetTargetSprite(nullptr);
        GetFudger(rotation).Reset();
        return;
    }
    const XRect r = BunnyShellRect();
    Sprite_Util* marker = m_util.Get();
    if (m_target.Get() == nullptr) {
        // A fleeing bunny's goal lies outside the room on purpose, so it is not clamped. The max
        // calls keep the upper bound from falling below the lower, which std::clamp requires.
        if (!m_fleeing) {
            m_targetPoint.x = std::clamp(m_targetPoint.x, r.left, std::max(r.left, r.right));
            m_targetPoint.y = std::clamp(m_targetPoint.y, r.top, std::max(r.top, r.bottom));
        }
        m_target = marker;
        if (marker != nullptr)
            marker->SetDrawPoint(m_targetPoint);
    }
    ZuraSprite* target = m_target.Get();
    ZuraSprite* goal = target;
    if (target != nullptr) {
        XPoint dest = target->GetDrawPoint();
        bool adjusted = false;
        // A target wholly outside the room is replaced by a point on the nearest edge, and one
        // whose bottom is above the horizon by a point on it. The horizon is looked up last
        // because it depends on the corrected point.
        if (!m_fleeing) {
            const XRect t = target->GetDrawRect();
            if (t.right < r.left) {
                dest.x = r.left;
                adjusted = true;
            } else if (t.left > r.right) {
                dest.x = r.right;
                adjusted = true;
            }
            if (t.bottom < r.top) {
                dest.y = r.top;
                adjusted = true;
            } else if (t.top > r.bottom) {
                dest.y = r.bottom;
                adjusted = true;
            }
            if (g_Oberon.HasHere()) {
                const int horizon = g_Oberon.GetHere().GetHorizonAt(dest);
                if (horizon > t.bottom) {
                    dest.y = horizon;
                    adjusted = true;
                }
            }
        }
        // The corrected point needs a sprite to stand for it, so the marker is moved there and
        // becomes the goal.
        if (adjusted && marker != nullptr) {
            marker->SetDrawPoint(dest);
            goal = marker;
        }
    }
    const int result = PopScript();
    // Merely touching the edge counts as outside. A bunny frightened before it has come in is
    // therefore marked for deletion at once.
    if (m_fleeing && !Overlap(GetDrawRect(), r))
        SetShouldIBeDeleted(true);
    // This look comes before the test of the script result, so a bunny can turn to watching
    // without waiting for its action to run out.
    if (FrameTick() % cLookTicks == 0 && m_nearbyChrz.Get() != nullptr && !m_fleeing) {
        ResetStack(eResetFinishAction, 5);
        NewState(eBunnyState_Watching);
        return;
    }
    // A new action is chosen just when the low bit of the result is set; until then the current
    // one goes on.
    if ((result & 1) == 0)
        return;
    if (IsLocomotionTargetReached(goal) && !m_fleeing) {
        NewState(eBunnyState_Watching);
        return;
    }
    int32_t next;
    if (m_fleeing)
        next = cActionFlee;
    else if (percentChance(m_action == cActionTravel ? 10 : 50))
        next = cActionTravel;
    else
        next = PickFrom2(cActionIdleA, cActionIdleB);
    m_action = next;
    // The script names its goal by session identifier, which GetSpritePtrFromGenericType turns
    // back into a sprite. These elements must go in ahead of the action that uses them.
    if ((next == cActionTravel || next == cActionFlee) && goal != nullptr)
        PushScriptElements({VerbWord(ScriptVerb::targetSprite4), goal->GetSessionID(), 100, 100, 3,
            VerbWord(ScriptVerb::endPos)});
    PushAction(next);
    // Stepping here starts the new action in the same frame.
    PopScript();
}

void Sprite_Bunny::PushIdleOrWatch()
{
    PushAction(m_nearbyChrz.Get() != nullptr ? cActionWatch : PickFrom2(cActionIdleA, cActionIdleB));
}

void Sprite_Bunny::StateBunnyWatching(bool entering, bool leaving)
{
    if (entering)
        PushIdleOrWatch();
    if (leaving)
        return;
    if (ZuraSprite* nearby = m_nearbyChrz.Get())
        SetHeadTracking(true, nearby, static_cast<HeadTrackMode>(0), 2500, false);
    // Fleeing cuts the running action short, unlike the look from the road, which asks for it to
    // finish. It is also the one way out of this state, so an undisturbed bunny stays where it
    // stopped.
    if (m_fleeing) {
        ResetStack(eResetInterruptNow, 5);
        NewState(eBunnyState_Locomote);
        return;
    }
    if ((PopScript() & 1) != 0)
        PushIdleOrWatch();
}

XSprite* Sprite_Bunny::GetSpritePtrFromGenericType(EScriptSpriteToken token) const
{
    if (token <= 99)
        return nullptr;
    const zqvector<ZuraSprite*>& all = g_Oberon.GetFastList();
    // The search is linear, and null entries in the list are passed over.
    for (int i = 0; i < all.GetSize(); ++i) {
        if (all[i] != nullptr && all[i]->GetSessionID() == token)
            return all[i];
    }
    return nullptr;
}

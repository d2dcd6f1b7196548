// The mouse's states out in the room: global state 2 (exploring), global
// state 3 (fleeing home), state 3 (walking toward its curiosity or home),
// state 4 (sniffing what it reached, taking small food) and state 5
// (looking around).
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Items/Sprite_Crum.h"
#include "Items/Sprite_Food.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Wholly outside the visible play area (the shell rectangle moved to 0,0).
bool MouseRectOffScreen(const XRect& r)
{
    // The shell globals must exist here; the caller tests them first.
    const XRect& shell = g_ShlGlobals->GetShlRect();
    const int64_t w = int64_t{shell.right} - shell.left;
    const int64_t h = int64_t{shell.bottom} - shell.top;
    // Right and bottom edges are exclusive. In a shell 640 wide, a rectangle starting at 640 is
    // outside and one starting at 639 is still inside.
    return r.right <= 0 || r.left >= w || r.bottom <= 0 || r.top >= h;
}

} // namespace

// Runs over the walking, sniffing and looking states and interrupts them for two reasons: danger,
// or energy running out.
void MouseSprite::DoGSMouseExplore(bool entering, bool leaving)
{
    if (leaving)
        return;
    if (entering) {
        // No frame steps on this call (the dispatch knows).
        HeadOn(m_curiosity.Get());
        NewState(eMouseState_locomote);
        return;
    }
    if (IsMouseInDanger()) {
        ResetStack(eResetInterruptNow, 5);
        GoGlobal(eMouseGS_flee);
        return;
    }
    // The marker test keeps a tired mouse that is already going home from restarting its walk on
    // every call.
    if (GetBrain(eMouseBiorhythm_Energy) < 10 && !IsMarker(m_curiosity.Get())) {
        m_curiosity = GetMouseHole();
        NewState(eMouseState_locomote);
    }
}

// Sends the creature home, unless a pet has caught it, in which case it dangles. A hold by the
// cursor does not count as caught here.
void MouseSprite::DoGSMouseFlee(bool entering, bool leaving)
{
    if (leaving)
        return;
    if (entering) {
        HeadOn(m_curiosity.Get());
        return;
    }
    const int state = GetCurState();
    // These states handle the hold and the fall themselves, so fleeing must not interrupt them.
    if (state == eMouseState_dangling || state == eMouseState_postDangling || state == eMouseState_suckedIntoFunnel)
        return;
    ZuraSprite* holder = m_heldBy.Get();
    if (holder == nullptr || !holder->GetIsFuzlo()) {
        // Already on the way home: resetting the stack again on each call would keep cutting the
        // walk short.
        if (IsMarker(m_curiosity.Get()))
            return;
        ResetStack(eResetInterruptNow, 5);
        ResetLayeredAction(0);
        if (!m_isCockroach)
            PlayAction(41);
        m_curiosity = GetMouseHole();
        NewState(eMouseState_locomote);
        return;
    }
    ResetStack(eResetInterruptNow, 5);
    PushLayeredAction(10, -1, 1, 0, -1);
    NewState(eMouseState_dangling);
}

// Every call steers by adding pushes away from threats to a pull toward the curiosity. Decisions
// about what to do next wait until the running step has finished.
void MouseSprite::DoMouseLocomote(bool entering, bool leaving)
{
    if (leaving)
        return;
    if (entering) {
        m_stateCounter = 0;
        return;
    }
    // 1.
    const bool done = PopScriptDone();
    // 2. The pull and the step action.
    const int energy = GetBrain(eMouseBiorhythm_Energy);
    const int walk = energy < 26 ? 19 : 1;
    // The cockroach keeps these values for the whole walk; only the mouse adapts them to its
    // target and its drives.
    int pull = 100;
    int action = 30;
    if (!m_isCockroach) {
        ZuraSprite* cur = m_curiosity.Get();
        const int32_t frame = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
        // A missing curiosity is replaced at once, but whether it has risen above the horizon is
        // checked only on every cFramesPerSecond-th frame tick.
        if (cur == nullptr || (frame % cFramesPerSecond == 0 && !IsMarker(cur) && IsSpriteAboveHorizon1(cur))) {
            m_curiosity = GetNextCuriosity();
            pull = GetBrain(eMouseBiorhythm_Curiosity);
            action = walk;
        } else if (IsMarker(cur)) {
            pull = GetBrain(eMouseBiorhythm_Fear);
            action = 30;
            GetMouseHole();
            // Once both the hole's marker and the mouse are out of view, it counts as home without
            // having to touch the marker.
            if (g_ShlGlobals != nullptr && MouseRectOffScreen(cur->GetDrawRect()) && MouseRectOffScreen(GetDrawRect())) {
                ResetStack(eResetInterruptible, 5);
                GoGlobal(eMouseGS_inGrubJar);
                return;
            }
        } else {
            pull = GetBrain(eMouseBiorhythm_Curiosity);
            action = walk;
        }
    }
    // The floor keeps a mouse with little curiosity, or with little fear on its way home, moving
    // toward its target.
    if (pull < 25)
        pull = 25;
    // Fear weighs double here: a value of 60 pushes with 120.
    const int push = 2 * GetBrain(eMouseBiorhythm_Fear);
    // 3. Steering away from what is too close, and toward the curiosity.
    XTPoint<int> steer(0, 0);
    bool threatened = false;
    zqvector<ZuraSprite*> pets;
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(pets, FuzloMatch(), 0);
    for (int32_t i = 0; i < pets.GetSize(); ++i) {
        if (IsSpriteTooCloseForComfort(pets[i])) {
            ModifyVector(&steer, pets[i], eMouseInterest_Push, push);
            threatened = true;
        }
    }
    if (g_CursorSprite != nullptr && IsSpriteTooCloseForComfort(g_CursorSprite)) {
        ModifyVector(&steer, g_CursorSprite, eMouseInterest_Push, push);
        threatened = true;
    }
    // Under threat the pull joins in only by chance, less likely the greater the fear, so a
    // frightened creature tends simply to run away.
    if (!threatened || percentChance(MapBiorhythmToRange(eMouseBiorhythm_Fear, 100, 0)))
        ModifyVector(&steer, m_curiosity.Get(), eMouseInterest_Pull, pull);
    // 4. The heading.
    int heading = GetCurBallState().GetRotation();
    // With no resulting direction the present rotation is kept.
    if (steer.x != 0 || steer.y != 0) {
        // A full turn is 256 units, and taking off 64 puts heading 0 along positive y. A steer of
        // (0, 5) gives 64 and so heading 0; (-5, 0) gives 128 and so heading 64.
        const int a = static_cast<int>(
            std::lround(std::atan2(static_cast<double>(steer.y), static_cast<double>(steer.x)) * 256.0 /
                        (2 * std::numbers::pi)));
        heading = NormalizeAngleFunc(a - 64);
    }
    // Aiming again after a fall, which turned it off.
    Fudger& turn = GetFudger(rotation);
    turn.EnableAiming();
    turn.SetAimTarget(heading);
    // 5. At the end of each step.
    if (!done)
        return;
    // More than 30 steps without arriving ends the pursuit. Action 30 marks the cockroach and the
    // way home, so neither has a step limit.
    if (m_stateCounter > 30 && action != 30) {
        if (!m_isCockroach && PositiveTrait(eMouseBiorhythm_Curiosity)) {
            m_curiosity = GetNextCuriosity();
            NewState(eMouseState_lookAround);
        } else {
            m_curiosity = GetMouseHole();
            NewState(eMouseState_locomote);
        }
        return;
    }
    if (percentChance(50) && LayerIsFree())
        LayerAction(21);
    ZuraSprite* cur = m_curiosity.Get();
    if (!CollisionDetect(cur)) {
        // Not there yet: now and then the mouse stops to look around, but never on its way home.
        if (!m_isCockroach && !IsMarker(cur) && percentChance(5)) {
            NewState(eMouseState_lookAround);
            return;
        }
    } else if (IsMarker(cur)) {
        // Home.
        if (g_ShlGlobals != nullptr && g_ShlGlobals->m_shlMode == 0)
            SetBrain(eMouseBiorhythm_Fear, 100);
        ResetStack(eResetInterruptible, 5);
        GoGlobal(eMouseGS_inGrubJar);
        return;
    } else if (!threatened && !IsSpriteInShelf1(cur)) {
        // A curiosity reached under threat, or one in the shelf, does not get here; the code goes
        // on to another step instead.
        NewState(eMouseState_sniffingInterest);
        return;
    }
    PlayAction(action);
    ++m_stateCounter;
    // Each step costs 1 energy. From 50 it takes 41 steps to fall below 10, where DoGSMouseExplore
    // turns a mouse with another goal homeward.
    m_biorhythms[eMouseBiorhythm_Energy].Decrement(1);
    PopScript();
    BumpAnyToys();
}

// Contact is tested on every call, but the choice between sniffing on, taking and nibbling is made
// only when the running script is done.
void MouseSprite::DoMouseSniffingInterest(bool entering, bool leaving)
{
    if (leaving)
        return;
    if (entering) {
        PlayAction(7);
        return;
    }
    // 1.
    const bool done = PopScriptDone();
    ZuraSprite* cur = m_curiosity.Get();
    // The target may have moved, or been replaced below, since the last call; losing touch with it
    // leads back to walking.
    if (SomethingIsNear() || !CollisionDetect(cur)) {
        ResetStack(eResetInterruptible, 5);
        NewState(eMouseState_locomote);
        return;
    }
    if (!done)
        return;
    // 2. Not food.
    if (cur->GetAdjValue(eAdjEdible) < 2) {
        m_biorhythms[eMouseBiorhythm_Energy].Decrement(5);
        if (percentChance(20) && LayerIsFree())
            LayerAction(21);
        // The replacement takes effect on the next call: if the mouse is not touching the new
        // curiosity, the contact test sends it walking.
        if (percentChance(GetBrain(eMouseBiorhythm_Curiosity)))
            m_curiosity = GetNextCuriosity();
        if (percentChance(10)) {
            NewState(eMouseState_lookAround);
            return;
        }
        PlayAction(7);
        PopScript();
        return;
    }
    // 3. Food: a mouse whose mouth reaches it takes small food, or a crumb
    // of bigger food.
    ZuraSprite* take = nullptr;
    if (!m_isCockroach) {
        const XPoint mouth = BallPoint(cMouthBall);
        const XRect r = GetSpriteDrawRect1(cur);
        // The mouth may miss the food by 5 units. For edges 100 and 120 it reaches from x 95 to
        // 124.
        const bool reaches = int64_t{mouth.x} >= int64_t{r.left} - 5 && int64_t{mouth.x} < int64_t{r.right} + 5 &&
                             int64_t{mouth.y} >= int64_t{r.top} - 5 && int64_t{mouth.y} < int64_t{r.bottom} + 5;
        // Turned more than 96 of 256 units from heading 0, beyond 135 degrees, the mouse counts as
        // reaching whatever the mouth's position.
        if (reaches || std::abs(GetCurBallState().GetRotation()) > 96) {
            // Food of size 10 or less is taken whole; bigger food stays behind and can at most
            // yield a crumb.
            if (cur->GetAdjValue(eAdjSize) <= 10) {
                take = cur;
            } else if (cur->GetAdjValue(eAdjVoda) == Sprite_Food::cItemType) {
                // Only real food gives crumbs, whatever an item claims.
                auto* food = dynamic_cast<Sprite_Food*>(cur);
                if (ZuraSprite* crumb = food != nullptr ? food->GetNewCrum() : nullptr) {
                    // The crumb lies where the food lies until it is taken.
                    if (Area* room = food->GetInHostArea())
                        g_Oberon.MoveZuraToHost(*crumb, *room, -1);
                    else if (g_Oberon.HasHere())
                        g_Oberon.MoveZuraToHere(*crumb, -1);
                    LayerAction(31);
                    m_curiosity = crumb;
                    take = crumb;
                }
            }
        }
    }
    // 4. Taking it home in the mouth.
    if (take != nullptr) {
        // Food the player is holding is released first, so that it is not held by the cursor and
        // the mouth at once.
        if (ZuraSprite::GetUserGrab() == take) {
            take->SetGrabbing(nullptr, nullptr);
            if (XCursor::theirCursor != nullptr)
                XCursor::theirCursor->PushTransitionToNeutral(0);
        }
        AttachSprite(take, cMouthBall, true, static_cast<E3DToyAttach>(0), -1, nullptr, true,
            static_cast<EStackMode>(0));
        PlayAction(11);
        // Home becomes the goal while the food hangs at the mouth; DoGSInMouseHole finds it there
        // and disposes of it.
        m_curiosity = GetMouseHole();
        NewState(eMouseState_locomote);
        return;
    }
    // 5. A nibble.
    if (percentChance(50) && LayerIsFree()) {
        LayerAction(31);
        m_biorhythms[eMouseBiorhythm_Fullness].Increment(10);
    }
    // The threshold is 70 to 99, so a fullness under 70 always keeps the mouse here, while 99 or
    // more always sends it off.
    if (70 + RandomDraw() % 30 <= GetBrain(eMouseBiorhythm_Fullness)) {
        m_curiosity = GetNextCuriosity();
        NewState(eMouseState_lookAround);
        return;
    }
    PlayAction(7);
    PopScript();
}

void MouseSprite::DoMouseLookAround(bool entering, bool leaving)
{
    if (leaving) {
        // Callers choose the new curiosity before changing state, so the head fixes on the next
        // goal rather than the old one.
        HeadOn(m_curiosity.Get());
        return;
    }
    if (entering) {
        HeadFree();
        PlayAction(percentChance(20) ? 43 : 29);
        return;
    }
    const bool done = PopScriptDone();
    // Something coming near cuts the look short without waiting for the action to end.
    if (SomethingIsNear()) {
        ResetStack(eResetInterruptible, 5);
        NewState(eMouseState_locomote);
        return;
    }
    if (!done)
        return;
    // Each finished look has a 30 percent chance of another; otherwise the walk resumes toward the
    // current curiosity.
    if (percentChance(30)) {
        PlayAction(32);
        PopScript();
    } else {
        NewState(eMouseState_locomote);
    }
}

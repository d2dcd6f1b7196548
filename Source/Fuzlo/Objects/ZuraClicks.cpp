// The three frame passes of an object, and holding: the cursor picks an
// object up, carries it, lets it go with the mouse's last movement and asks
// the objects under a slow drop whether they take it. Characters hold
// objects through the same SetGrabbing.

#include <algorithm>
#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "World/Sprite_Case.h"
#include "Objects/Match.h"
#include "Objects/PhysicsMath.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraSprite.h"
#include "Script/Stack.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// A release at this speed or more is a throw: no drop test, no drop sound.
constexpr double cThrowSpeed = 30.0;
// Release speeds below this are no motion; above the cap they are the cap.
constexpr double cStillSpeed = 0.5;
constexpr double cReleaseSpeedCap = 200.0;
// The depth bias that puts a held object in front of everything in its host.
constexpr EAddY cHeldAddY = 10000;
// What a click on an object sets the shell's click countdown to.
constexpr int32_t cClickCountdown = 10;

constexpr EFoleySound cFoleyGrab = 0;

using xrect::Inside;

// Index 0 of a button history is the newest frame and 1 the frame before, so this is true only on
// the frame a press begins; a button held down gives 1, 1 and false.
bool LeftWentDown(const CShlGlobals& shl)
{
    return shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1];
}

bool RightWentDown(const CShlGlobals& shl)
{
    return shl.m_rightButtonHistory[0] && !shl.m_rightButtonHistory[1];
}

// The mouse movement of the last frame, saturated to the int range so that a
// pointer warp or a position outside the window cannot overflow.
XTPoint<int> MouseMove(const CShlGlobals& shl)
{
    // Widened before subtracting: 2000000000 minus -2000000000 does not fit in 32 bits.
    const int64_t dx = static_cast<int64_t>(shl.m_mouseHistory[0].x) - shl.m_mouseHistory[1].x;
    const int64_t dy = static_cast<int64_t>(shl.m_mouseHistory[0].y) - shl.m_mouseHistory[1].y;
    return XTPoint<int>(ToPixels(static_cast<double>(dx)), ToPixels(static_cast<double>(dy)));
}

bool PushGroupIfPresent(Filmstrip& strip, const char* group)
{
    if (strip.GetCommentIndex(group) < 0)
        return false;
    strip.PushGroup(group, false);
    return true;
}

// A strip with no playback stack counts as empty, so SetUsed may still push groups on it.
bool FrameStackEmpty(const Filmstrip& strip)
{
    const Stack* stack = strip.GetPlaybackStack();
    return stack == nullptr || stack->IsStackEmpty();
}

} // namespace

// ---- statics ----

ZuraSprite* ZuraSprite::SetUserGrab(ZuraSprite* z)
{
    if (s_UserGrab != z)
        s_UserGrab = z;
    return z;
}

ZuraSprite* ZuraSprite::SetUserStop(ZuraSprite* z)
{
    if (s_UserStop != z)
        s_UserStop = z;
    return z;
}

// ---- passes ----

void ZuraSprite::RunClicks()
{
    Host::RunClicks();

    // Keeps the holder of the previous pass. Comparing it with m_Grabbing makes GetGrabbed or
    // GetDropped true after a change, until the next RunClicks copies the new holder here; a drop
    // is thus still visible to DoDefaultPhysics.
    m_PrevGrabbing = m_Grabbing.Get();
    // A previous holder named in SetGrabbing replaces the copied one for one pass. After SetUsed
    // the copy would be null on both sides and the drop would go unnoticed; with the user put in
    // here, GetDropped is true.
    if (m_NextPrevGrabbing != nullptr) {
        m_PrevGrabbing = m_NextPrevGrabbing.Get();
        m_NextPrevGrabbing = nullptr;
    }

    if (!m_Grabable || g_ShlGlobals == nullptr)
        return;
    CShlGlobals& shl = *g_ShlGlobals;
    const XPoint mouse = shl.m_mouseHistory[0];

    // The three conditions are tested once: claiming the mouse below must
    // not stop this object's own pick-up.
    const bool mayPickUp = GetGrabbing() == nullptr && s_UserGrab == nullptr && s_UserStop == nullptr;
    if (mayPickUp) {
        if (Inside(mouse, GetDrawRect())) {
            // The claim keeps objects whose pass comes later from being picked up while it stands.
            // The draw rectangle is enough to claim, even where the grab rectangle misses the
            // mouse.
            if (GetInHostArea() != nullptr)
                s_UserStop = this;
            if (RightWentDown(shl))
                RunClicksClicked();
        }
        // The button first: most frames no press begins, and the grab
        // rectangle is then not needed.
        if (LeftWentDown(shl) && Inside(mouse, GetGrabRect())) {
            SetGrabbing(g_CursorSprite, nullptr);
            if (XCursor* cursor = XCursor::theirCursor) {
                cursor->JumpCutToCursor(0, false);
                cursor->PushTransitionToNeutral(GetGrabCurs());
            }
            Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
            // The holder must be set before this move, because RemInHostExtraCode reports a
            // removal from the case only while something holds the object.
            if (here != nullptr && GetInHost() != here && GetAdjValue(eAdjPart) == -1)
                g_Oberon.MoveZuraToHere(*this, -1);
            shl.m_clickCountdown = cClickCountdown;
        }
    }

    // Tests the button's state, not the moment it rises, so an object attached to the cursor with
    // the button already up is let go too. The null test keeps an unheld object from matching a
    // null cursor sprite.
    if (GetGrabbing() != nullptr && GetGrabbing() == g_CursorSprite && !shl.m_leftButtonHistory[0])
        ReleaseFromCursor();

    // Tested after the pick-up and release above, so a change made in this pass is reported in it.
    // If the host is not fully open the report is lost, since the next pass overwrites
    // m_PrevGrabbing.
    if (GetGrabbed() && GetInHostOpen() == eOpen_Full)
        RunClicksGrabbed(nullptr);
    if (GetDropped() && GetInHostOpen() == eOpen_Full)
        RunClicksDropped(nullptr, nullptr);
}

// Needs g_ShlGlobals, which RunClicks has checked.
void ZuraSprite::ReleaseFromCursor()
{
    const CShlGlobals& shl = *g_ShlGlobals;
    SetGrabbing(nullptr, nullptr);
    if (XCursor* cursor = XCursor::theirCursor)
        cursor->PushTransitionToNeutral(0);
    // Only the last frame's movement counts, so a pause before letting go gives no throw. A move
    // of (3, 4) gives speed 5 and goes on to the drop test; (180, 240) gives 300, is cut to 200
    // and returns as a throw.
    SetVelocity(MouseMove(shl));
    if (m_Speed < cStillSpeed)
        m_Speed = 0.0;
    else if (m_Speed > cReleaseSpeedCap)
        m_Speed = cReleaseSpeedCap;
    if (m_Speed >= cThrowSpeed)
        return;

    Host* host = GetInHost();
    if (host == nullptr)
        return;
    // Built for this release: a drop may change the host's contents.
    zqvector<XTSmartPtr<ZuraSprite*>> under;
    host->GetHostList(under, Match(), cHostReachable);
    // Walked from the end of the list. Answer 0 passes on to the next entry, 1 ends the search
    // with the object left where it is, and 2 moves it inside the entry.
    for (int32_t i = under.GetSize() - 1; i >= 0; --i) {
        ZuraSprite* entry = under[i].Get();
        // An entry inside the dropped object is skipped, or a container could end up within its
        // own contents.
        if (entry == nullptr || entry == this || entry->GetIsInside(*this))
            continue;
        const EDrop answer = entry->GetDropTest(*this);
        if (answer == 1)
            break;
        if (answer == 2) {
            entry->MoveZuraInside(*this, g_CursorSprite);
            on_move_into_zura_sprite(*entry);
            break;
        }
    }
}

void ZuraSprite::RunAlways()
{
    Host::RunAlways();
    m_PlayFrameGroups = true;
    m_FilmstripStepDue = true;
    m_Bounced = false;
    m_DrawRectLog.Push(GetDrawRect());
    if (GetIsVoda()) {
        if (auto* toy = dynamic_cast<ToySprite*>(this)) {
            toy->alter_temperature();
            toy->check_for_steam_looping();
        }
    }
}

void ZuraSprite::RunUpdate()
{
    Host::RunUpdate();
    // Counted down before physics runs: a value of 2 blocks settling over other objects in this
    // frame's physics, a value of 1 no longer does.
    if (m_NoLevitateFrames > 0)
        --m_NoLevitateFrames;
    HandleBabyCollisions();
    // An object held by anything but the cursor gets neither branch: its holder places it, and
    // physics must not pull it away.
    if (GetGrabbing() != nullptr && GetGrabbing() == g_CursorSprite)
        RunUpdateGrabbed();
    else if (GetGrabbing() == nullptr && GetPhysical() && GetInHostArea() != nullptr)
        DoPhysics();
}

// ---- holding ----

ZuraSprite* ZuraSprite::SetGrabbing(ZuraSprite* holder, ZuraSprite* previous)
{
    // Read before m_Grabbing changes. The old user grab is cleared first and set again below if
    // the cursor is the new holder.
    const bool cursorHeld = g_CursorSprite != nullptr && GetGrabbing() == g_CursorSprite;
    if (cursorHeld)
        s_UserGrab = nullptr;
    if (holder != nullptr && holder == g_CursorSprite) {
        s_UserGrab = this;
        m_DragStarted = false;
        // The object's own bias is saved before being overwritten; letting go restores it.
        m_SavedAddY = m_AddY;
        m_AddY = cHeldAddY;
        m_ZNow = true;
        SetZFix(nullptr, eZFix_None);
    }
    if (holder == nullptr) {
        m_AddY = m_SavedAddY;
    } else {
        // Ends any fall under way, so a held object carries no airborne state; the drop chooses a
        // new mode in DoDefaultPhysics.
        m_Falling = false;
        m_PhysicsMode = ePhysicsMode_Floor;
    }
    m_Grabbing = holder;
    m_NextPrevGrabbing = previous;
    return m_Grabbing.Get();
}

// Passing straight from one holder to another is neither a grab nor a drop, as both sides are then
// set.
bool ZuraSprite::GetGrabbed() const
{
    return GetGrabbing() != nullptr && m_PrevGrabbing == nullptr;
}

bool ZuraSprite::GetDropped() const
{
    return GetGrabbing() == nullptr && m_PrevGrabbing != nullptr;
}

void ZuraSprite::RunClicksGrabbed(const char*)
{
    PlayFoleySound(cFoleyGrab, -1);
    PushEventToAllChrz(eEvent_PickedUp, this, GetGrabbing(), nullptr);
}

void ZuraSprite::RunClicksDropped(const char*, const char*)
{
    // The holder is already cleared here, so the events name m_PrevGrabbing.
    if (m_Speed >= cThrowSpeed) {
        PushEventToAllChrz(eEvent_Thrown, this, m_PrevGrabbing.Get(), nullptr);
        return;
    }
    PlayFoleySound(cFoleyDrop, -1);
    PushEventToAllChrz(eEvent_PutDown, this, m_PrevGrabbing.Get(), nullptr);
}

void ZuraSprite::RunUpdateGrabbed()
{
    if (GetIsBaby() || g_ShlGlobals == nullptr)
        return;
    const CShlGlobals& shl = *g_ShlGlobals;
    if (m_FollowHoldPoint) {
        XPoint p = ClampPoint(shl.m_mouseHistory[0]);
        if (XCursor::theirCursor != nullptr)
            XCursor::theirCursor->OffsetPointALittle(p);
        SetHoldPoint(p);
        return;
    }
    // The first frame only records where the object is drawn, so it does not jump to the mouse.
    // From (100, 50), a later mouse move of (4, -2) gives (104, 48).
    if (!m_DragStarted) {
        m_DragPoint = GetDrawPoint();
        m_DragStarted = true;
    } else {
        const XTPoint<int> move = MouseMove(shl);
        m_DragPoint = ClampPoint(XPoint(SaturatingAdd(m_DragPoint.x, move.x), SaturatingAdd(m_DragPoint.y, move.y)));
    }
    // The cursor's offset goes into a copy; applied to m_DragPoint it would add up frame after
    // frame.
    XPoint p = m_DragPoint;
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->OffsetPointALittle(p);
    SetDrawPoint(p);
}

// This base answer is never 2: it can stop the search but takes nothing in. Taking an object needs
// an override.
EDrop ZuraSprite::GetDropTest(const ZuraSprite& dropped) const
{
    return Inside(dropped.GetDrawPoint(), GetDrawRect()) && GetInHostArea() != nullptr ? 1 : 0;
}

// Unlike a pick-up by mouse press, this sets the hold point to the mouse at once.
void ZuraSprite::AttachedToGrabbing()
{
    SetGrabbing(g_CursorSprite, nullptr);
    if (g_ShlGlobals != nullptr)
        SetHoldPoint(ClampPoint(g_ShlGlobals->m_mouseHistory[0]));
    if (XCursor* cursor = XCursor::theirCursor) {
        cursor->JumpCutToCursor(0, false);
        cursor->PushTransitionToNeutral(GetGrabCurs());
    }
}

// Tries in order a "UsedA" group, a release into the area, and a "DroppedA" group. Groups are
// pushed only on an empty stack, so repeated use does not pile them up.
void ZuraSprite::SetUsed(ZuraSprite* user)
{
    Filmstrip* strip = m_Filmstrip;
    if (strip != nullptr && strip->GetCommentIndex("UsedA") >= 0) {
        if (FrameStackEmpty(*strip)) {
            PushGroupIfPresent(*strip, "UsedA");
            PushGroupIfPresent(*strip, "RestingA");
        }
        PlayFoleySound(cFoleyDrop, -1);
        return;
    }
    if (GetInHostArea() != nullptr) {
        SetGrabbing(nullptr, user);
        // RunClicksDropped is silent for throws, so at speed 40 the noise is made here; at speed
        // 10 it is left to that method, or it would sound twice.
        if (m_Speed >= cThrowSpeed)
            PlayFoleySound(cFoleyDrop, -1);
        return;
    }
    if (strip != nullptr && strip->GetCommentIndex("DroppedA") >= 0 && FrameStackEmpty(*strip)) {
        PushGroupIfPresent(*strip, "DroppedA");
        PushGroupIfPresent(*strip, "RestingA");
    }
    PlayFoleySound(cFoleyDrop, -1);
}

void ZuraSprite::AddInHostExtraCode(Host& host)
{
    ZuraSprite* chest = g_Case.Get();
    // During a release the current holder is already null, so the previous one shows that the
    // object was put in by hand. RemInHostExtraCode tests the current holder instead, as taking
    // out happens while held.
    if (m_PrevGrabbing != nullptr && chest != nullptr && &host == static_cast<Host*>(chest))
        PushEventToAllChrz(eEvent_IntoCase, this, m_PrevGrabbing.Get(), nullptr);
}

void ZuraSprite::RemInHostExtraCode(Host& host, const char*, const char*)
{
    ZuraSprite* chest = g_Case.Get();
    if (GetGrabbing() != nullptr && chest != nullptr && &host == static_cast<Host*>(chest))
        PushEventToAllChrz(eEvent_OutOfCase, this, GetGrabbing(), nullptr);
}

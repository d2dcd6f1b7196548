/*
 * Plays a door as queued film-strip groups and draws it over its contents. SetOpen resets the
 * strip and queues an opening swing; RunUpdate waits until that has played, then queues the
 * shutting groups. The state turns to shut as soon as those are queued, so a door at rest is one
 * that is shut and whose strip is idle, and the lock picture steps and shows only then. RunClicks
 * turns a new press into a lock toggle or a swing, and the lock flag is kept equal to the shell's
 * through g_ShlGlobals.
 */
#include "World/Sprite_Door.h"

#include <algorithm>
#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

constexpr char cDoorFrame[] = "DoorA";
constexpr char cLockFrame[] = "LockA";
// Sprite type of a door.
constexpr EType cDoorType = 2;
constexpr size_t cDoorPathSize = 512;

// The two opening groups are queued one after the other; the third plays when the door shuts
// again.
struct DoorGroups {
    const char* open1;
    const char* open2;
    const char* shut;
};

// Forward for state 1, backward for any other.
DoorGroups GroupsFor(EDoorOpen state)
{
    if (state == eDoorOpen_Forward)
        return {"OpenForwA", "OpenA", "ShutForwA"};
    return {"OpenBackA", "BackA", "ShutBackA"};
}

bool ShellDoorLocked()
{
    // Without shell globals this answers false, so RunUpdate tests the pointer itself before
    // copying the answer; otherwise a missing shell would unlock the door.
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_wantDoorLocked;
}

} // namespace

Sprite_Door::Sprite_Door()
{
    roomart::MakeUntouchable(*this);
}

Sprite_Door::~Sprite_Door() = default;

bool Sprite_Door::StripIdle() const
{
    return GetFilmstrip() == nullptr || GetFilmstrip()->GetDone();
}

void Sprite_Door::PushIfPresent(const char* group)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const short frame = strip->GetCommentIndex(group);
    if (frame >= 0)
        strip->PushGroup(frame, false);
}

void Sprite_Door::PlayRandomSound(int first, int count)
{
    // The remainder keeps the entry within the range: with first 20 and count 3, a draw of 30
    // gives 30 >> 2 = 7, 7 % 3 = 1, entry 21.
    PlaySoundIndex(first + (plat::NextRandom() >> 2) % count, false, cFurnitureSoundVolume, 0, 0);
}

void Sprite_Door::ShowDoorFrame()
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const short door = strip->GetCommentIndex(cDoorFrame);
    if (door >= 0)
        strip->JumpCut(door);
    // Without "DoorA", frame 0's bounds.
    SetDrawRect(strip->GetBounds(door));
}

XPoint Sprite_Door::GetDoorPoint() const
{
    return XPoint((m_DoorRect.left + m_DoorRect.right) / 2, (m_DoorRect.top + m_DoorRect.bottom) / 2);
}

void Sprite_Door::InitDoor(int16_t sessionID, const char* artName)
{
    // 1.
    InitZuraSprite(LoadInfo(sessionID, "Door"), cDoorType);
    // 2. An art name that does not fit the path loads no strip.
    char path[cDoorPathSize];
    const char* art = artName != nullptr ? artName : "";
    // snprintf returns the length the whole path needs, so a result of 512 or more means it was
    // cut.
    const int n = std::snprintf(path, sizeof path, "\\Art\\Sprites\\%s\\%sDoor.flm", art, art);
    delete GetFilmstrip();
    SetFilmstrip(n > 0 && static_cast<size_t>(n) < sizeof path ? roomart::LoadStrip(GetLibraryList(), path) : nullptr);
    // 3.
    ShowDoorFrame();
    // 4. Without a lock group the door has no lock picture: the frames stay
    // at -1 and the lock never animates.
    const Filmstrip* strip = GetFilmstrip();
    m_FirstLockFrame = strip != nullptr ? strip->GetCommentIndex(cLockFrame) : -1;
    if (m_FirstLockFrame >= 0) {
        // The last frame is inclusive: a group of 5 frames starting at 12 ends at 16.
        m_LastLockFrame = m_FirstLockFrame + strip->GetCommentCount(m_FirstLockFrame) - 1;
    } else {
        CDxSound::dsprintf("Sprite_Door %s: no \"%s\" group, the door has no lock picture", art, cLockFrame);
        m_LastLockFrame = -1;
    }
    m_LockFrame = m_FirstLockFrame;
    // 5.
    XSoundInit(cSoundListPath);
    g_Oberon.AddZura(*this);
    // 6.
    InitHost(eOpen_Full, false, 0);
    // 7.
    FixRects(false);
}

EDoorOpen Sprite_Door::SetOpen(EDoorOpen state, bool hold)
{
    // Asking for shut only drops the hold. RunUpdate plays the shutting groups later, once the
    // strip is idle and the button is not held on the door.
    if (state == eDoorOpen_Shut) {
        m_Hold = false;
        return m_Open;
    }
    m_Open = state;
    m_Hold = hold;
    if (Filmstrip* strip = GetFilmstrip())
        strip->Reset(true);
    const DoorGroups groups = GroupsFor(state);
    PushIfPresent(groups.open1);
    PushIfPresent(groups.open2);
    PlayRandomSound(cFirstSwingSound, cNumSwingSounds);
    if (ZuraSprite* holder = GetInHostZura())
        holder->SetDirty(GetDrawRect(), true);
    return m_Open;
}

void Sprite_Door::SetDone()
{
    m_Open = eDoorOpen_Shut;
    m_Hold = false;
    if (Filmstrip* strip = GetFilmstrip())
        strip->Reset(false);
    ShowDoorFrame();
    UpdateFilmstripAndRect();
}

void Sprite_Door::RunClicks()
{
    ZuraSprite::RunClicks();
    if (g_ShlGlobals == nullptr || GetGrabbing() != nullptr || GetUserGrab() != nullptr ||
        GetUserStop() != nullptr)
        return;
    CShlGlobals& shl = *g_ShlGlobals;
    const XPoint mouse = shl.m_mouseHistory[0];
    if (!roomart::Inside(mouse, GetDrawRect()))
        return;
    // Objects behind the door get no clicks while the mouse is over it.
    if (GetInHostArea() != nullptr)
        SetUserStop(this);
    // Entry 0 is the current sample and entry 1 the one before, so a button kept down counts as
    // one press. Presses during a swing are ignored.
    const bool newPress = shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1];
    if (!newPress || !StripIdle())
        return;
    if (HasLockGroup() && roomart::Inside(mouse, m_LockRect)) {
        m_Lock = !m_Lock;
        // The shell's flag must change together with m_Lock, or the next RunUpdate would copy the
        // old value back and undo the toggle.
        shl.m_wantDoorLocked = m_Lock;
        return;
    }
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->PushTransitionToNeutral(cOpenCursor);
    SetOpen(eDoorOpen_Back, false);
}

void Sprite_Door::RunUpdate()
{
    // 1.
    ZuraSprite::RunUpdate();
    // 2.
    if (g_ShlGlobals != nullptr && m_Lock != ShellDoorLocked())
        m_Lock = ShellDoorLocked();
    // 3.
    if (StripIdle()) {
        if (m_Open == eDoorOpen_Shut) {
            // 4. The lock picture steps toward its goal.
            if (HasLockGroup()) {
                const int32_t before = m_LockFrame;
                // One frame per update, clamped to the group: with frames 12 to 16, locking takes
                // four updates from 12 to 16, and unlocking runs the same way back.
                m_LockFrame = m_Lock ? std::min(m_LockFrame + 1, m_LastLockFrame)
                                     : std::max(m_LockFrame - 1, m_FirstLockFrame);
                if (m_LockFrame != before) {
                    // The sound comes on the second step of a full run: with frames 12 to 16,
                    // locking sounds on 13 to 14 and unlocking on 15 to 14. A group of two frames
                    // steps silently.
                    if (m_Lock && before == m_FirstLockFrame + 1)
                        PlayRandomSound(cFirstLockSound, cNumLockSounds);
                    else if (!m_Lock && before == m_LastLockFrame - 1)
                        PlayRandomSound(cFirstUnlockSound, cNumLockSounds);
                    SetDirty(m_LockRect, true);
                    ZuraSprite* holder = GetInHostZura();
                    if (holder != nullptr && holder->GetHostOpen() != eOpen_Full)
                        holder->SetDirty(m_LockRect, true);
                }
            }
        } else if (!m_Hold) {
            // 5. It shuts once the button is up or the mouse is off it.
            const bool heldOnDoor = g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[0] &&
                                    roomart::Inside(g_ShlGlobals->m_mouseHistory[0], GetDrawRect());
            // This is reached only with the strip idle, so even a quick click shows the whole
            // opening swing before the door shuts.
            if (!heldOnDoor) {
                // The group depends on the way the door opened, so it must be chosen before m_Open
                // is cleared below; GroupsFor answers the backward groups for the shut state.
                PushIfPresent(GroupsFor(m_Open).shut);
                PushIfPresent(cDoorFrame);
                PlayRandomSound(cFirstSwingSound, cNumSwingSounds);
                if (XCursor::theirCursor != nullptr)
                    XCursor::theirCursor->PushTransitionToNeutral(cShutCursor);
                m_Open = eDoorOpen_Shut;
                // The picture restarts unlocked, so a locked door shows its lock closing again,
                // with the sound, after each animated shutting.
                m_LockFrame = m_FirstLockFrame;
            }
        }
    }
    // 6.
    UpdateFilmstripAndRect();
}

void Sprite_Door::FixRects(bool force)
{
    // 1. 2.
    XPoint offset;
    if (!roomart::TakeMovedFrameOffset(*this, force, offset))
        return;
    const Filmstrip& strip = *GetFilmstrip();
    // GetDoorPoint reads m_DoorRect, so the old centre has to be taken before the rectangle is
    // replaced.
    const XPoint oldCentre = GetDoorPoint();
    // 3. "DoorA" missing: frame 0's bounds, as the door shows.
    m_DoorRect = roomart::MovedFrameBounds(strip, std::max<int>(strip.GetCommentIndex(cDoorFrame), 0), offset);
    m_LockRect = roomart::MovedFrameBounds(strip, m_FirstLockFrame, offset);
    // 4. The contents move with the door once it has been drawn.
    if (GetDrawRectLog().GetSize() == 0)
        return;
    const XPoint newCentre = GetDoorPoint();
    // A centre going from (100, 80) to (90, 80) gives (-10, 0), and a content at (120, 90) moves
    // to (110, 90).
    const XPoint delta(newCentre.x - oldCentre.x, newCentre.y - oldCentre.y);
    if (delta.x == 0 && delta.y == 0)
        return;
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match());
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* zura = contents[i];
        const XPoint p = zura->GetDrawPoint();
        zura->SetDrawPoint(XPoint(p.x + delta.x, p.y + delta.y));
    }
}

void Sprite_Door::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    // 1.
    const zqvector<ZuraSprite*>& contents = GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        if (contents[i] != nullptr)
            contents[i]->DrawStacked(port, eStackDraw_Normal);
    }
    // 2.
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    // 3.
    Filmstrip* strip = GetFilmstrip();
    // The lock has a fixed place on the shut door, so it is left out while the door is open or
    // swinging.
    if (port == nullptr || strip == nullptr || m_Open != eDoorOpen_Shut || !StripIdle() || !HasLockGroup())
        return;
    const XRect at = m_LockRect;
    strip->DrawFilmstripImage(m_LockFrame, port, &at, &at, cFilmstripTransparentIndex, false);
}

/*
 * Runs a decoration that is either shut, when the room's background shows it, or open, when its
 * own film is drawn on top. A click toggles it in RunClicks, which then goes through
 * on_state_changed to tell the owner and move the stains. A follower never needs a click:
 * RunUpdate reads its leaders and goes through switch_state, which pushes film groups and leaves
 * stains alone. Init has to follow the constructor, as it loads the art, restores the saved state
 * and adds the sprite to the world. The destructor writes that state back, under the area current
 * at that moment.
 */
#include "World/Sprite_Bi_State_Zura.h"

#include <cstdio>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Stain.h"
#include "Objects/Match.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

// Area "Kitchen" and decoration "Door" give "Area Kitchen's Bi State Zura Door's State". Changing
// the text, or either name, loses the states already saved.
const char* const Sprite_Bi_State_Zura::s_c_sprite_bi_state_zura_state_key = "Area %s's Bi State Zura %s's State";

namespace {

constexpr char cState1Suffix[] = "_State1";
constexpr EFoleySound cFoleyClose = 1;
// Room and decoration names are bounded (255 and 127 characters), so the
// key always fits.
constexpr size_t cKeyBufferSize = 512;
constexpr size_t cPathBufferSize = 512;

// The settings key of the decoration's state in the current area; false
// when no area is current.
bool StateKey(const char* name, char* key, size_t size)
{
    if (!g_Oberon.HasHere())
        return false;
    // The result is the full length needed, so a value equal to the size already means a cut key.
    // That counts as failure, because two long names could otherwise end up sharing one entry.
    const int n = std::snprintf(key, size, Sprite_Bi_State_Zura::s_c_sprite_bi_state_zura_state_key,
                                g_Oberon.GetHere().GetAreaName(), name);
    return n > 0 && static_cast<size_t>(n) < size;
}

// Taking the array by reference keeps its length, so sizeof gives the 64 bytes of the field and
// not the size of a pointer.
void CopyGroup(char (&field)[Sprite_Bi_State_Zura::cGroupSize], const char* group)
{
    roomart::CopyName(field, sizeof field, group, "animation group");
}

} // namespace

// Only stores its arguments; no art is loaded yet. The leaders are kept as plain pointers and read
// at every update, so they must live as long as this sprite is updated. Either may be null, and
// with both null the sprite follows nothing.
Sprite_Bi_State_Zura::Sprite_Bi_State_Zura(const char* name, StateCallback callback, void* data,
                                           Sprite_Bi_State_Zura* firstLeader, Sprite_Bi_State_Zura* secondLeader,
                                           bool animated, bool clickable, const char* onGroup1, const char* onGroup2,
                                           const char* offGroup1, const char* offGroup2, bool saveState,
                                           const int32_t& transitionX, const int32_t& transitionY, bool advanceFilm,
                                           bool catchesDrops, const char* onGroup3, const char* offGroup3)
    : m_Callback(callback), m_CallbackData(data), m_FirstLeader(firstLeader), m_SecondLeader(secondLeader),
      m_Animated(animated), m_Clickable(clickable), m_SaveState(saveState), m_AdvanceFilm(advanceFilm),
      m_CatchesDrops(catchesDrops), m_TransitionX(transitionX), m_TransitionY(transitionY)
{
    roomart::CopyName(m_Name, sizeof m_Name, name, "decoration name");
    CopyGroup(m_OnGroups[0], onGroup1);
    CopyGroup(m_OnGroups[1], onGroup2);
    CopyGroup(m_OnGroups[2], onGroup3);
    CopyGroup(m_OffGroups[0], offGroup1);
    CopyGroup(m_OffGroups[1], offGroup2);
    CopyGroup(m_OffGroups[2], offGroup3);
    roomart::MakeUntouchable(*this);
}

// The area is looked up now, not remembered from Init. The decoration must therefore be destroyed
// while its own room is still current, or the state is saved under another room's name.
Sprite_Bi_State_Zura::~Sprite_Bi_State_Zura()
{
    if (!m_SaveState)
        return;
    char key[cKeyBufferSize];
    if (!StateKey(m_Name, key, sizeof key)) {
        CDxSound::dsprintf("Sprite_Bi_State_Zura %s: no current area, state not saved", m_Name);
        return;
    }
    // Four bytes, little-endian.
    const uint32_t state = static_cast<uint32_t>(m_State);
    // State 1 is stored as 01 00 00 00, whatever the machine's byte order. Init puts the bytes
    // together in the same order.
    const unsigned char bytes[4] = {static_cast<unsigned char>(state), static_cast<unsigned char>(state >> 8),
                                    static_cast<unsigned char>(state >> 16), static_cast<unsigned char>(state >> 24)};
    g_DataFile.SetInstData(key, bytes, sizeof bytes, cRegBinary);
}

void Sprite_Bi_State_Zura::State1Name(char* out, size_t size) const
{
    roomart::JoinName(out, size, m_Name, cState1Suffix);
}

void Sprite_Bi_State_Zura::Init(int16_t sessionID, const XLibraryList* list, const char* filmName,
                                const char* soundList)
{
    InitZuraSprite(LoadInfo(sessionID, m_Name), roomart::cRoomArtType);
    SetAddY(cDecorationAddY);
    SetZNow(true);
    XSoundInit(soundList);
    // The library list has to be in place before the film is loaded, since LoadStrip below reads
    // it through GetLibraryList.
    roomart::TakeLibraryCopy(*this, list);
    char path[cPathBufferSize];
    // The old film is released before the new one is set. A path that does not fit gives a null
    // film, and the code after this copes with having none.
    delete GetFilmstrip();
    SetFilmstrip(roomart::JoinName(path, sizeof path, cArtFolder, filmName)
                     ? roomart::LoadStrip(GetLibraryList(), path)
                     : nullptr);
    if (Filmstrip* strip = GetFilmstrip()) {
        // The name takes at most 127 characters, the suffix 7 and the terminator 1, so the 136
        // bytes are enough.
        char state1[cNameSize + sizeof cState1Suffix];
        State1Name(state1, sizeof state1);
        const int frame = roomart::FindFrame(strip, state1);
        if (frame >= 0)
            strip->JumpCut(frame);
        // A missing frame reads the first frame's bounds.
        SetDrawRect(strip->GetBounds(frame));
    }
    // The state is put straight into m_State, so no callback, hook or sound runs. An owner that
    // depends on the state has to ask for it with GetState after Init.
    if (m_SaveState) {
        char key[cKeyBufferSize];
        unsigned char bytes[4] = {};
        // Without a key or a stored entry the decoration stays in the default state.
        if (StateKey(m_Name, key, sizeof key) && g_DataFile.GetInstData(key, bytes, sizeof bytes, cRegBinary, true)) {
            // The bytes are widened to unsigned before shifting, so a high top byte cannot run
            // into a sign bit.
            const uint32_t saved = bytes[0] | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                                   (uint32_t(bytes[3]) << 24);
            // Anything but an open door reads as shut.
            m_State = saved == 1 ? e_bi_state_zura_non_default : e_bi_state_zura_default;
        }
    }
    // Comes last, so the world receives a sprite with its film, rectangle and state already set.
    g_Oberon.AddZura(*this);
}

// The rectangle is worked out afresh from the film's own bounds and not from the current
// rectangle. The offset therefore cannot add up when this runs frame after frame.
void Sprite_Bi_State_Zura::correct_draw_offset(const XPoint& offset)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    XRect r = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
    r.Offset(offset);
    // Every frame fixes the rectangle: one already in place (and not
    // grabbed) is only kept within the room, so an unchanged decoration
    // leaves no dirt to redraw and present. A new picture marks it dirty
    // where it changes (the state switch, a new film frame).
    if (XSprite::s_KeepUnchangedClean && r == GetDrawRect() && GetGrabRect() == r) {
        ClipToPlaypen();
        return;
    }
    SetDrawRect(r);
}

// The force argument is ignored: the rectangle is always derived from the current clip offset.
void Sprite_Bi_State_Zura::FixRects(bool)
{
    correct_draw_offset(roomart::NegatedClipOffset());
}

// The hide marker -1 counts as a transition too, as it is not zero.
bool Sprite_Bi_State_Zura::causes_non_default_external_sprite_transition() const
{
    return m_TransitionX != 0 || m_TransitionY != 0;
}

// Only the draw point of the dropped sprite is tested. One that merely overlaps with its edge is
// not caught.
EDrop Sprite_Bi_State_Zura::GetDropTest(const ZuraSprite& dropped) const
{
    if (m_CatchesDrops && GetInHostArea() != nullptr && roomart::Inside(dropped.GetDrawPoint(), GetDrawRect()))
        return 1;
    return 0;
}

// Both ends of the random range are included: opening picks 0 + 0..3, closing 4 + 0..2, which
// gives entries 4 to 6. Other kinds make no sound.
void Sprite_Bi_State_Zura::PlayFoleySound(EFoleySound kind, EFlavor)
{
    if (kind == cFoleyOpen)
        PlaySoundIndex(cFirstOpenSound + rand2(0, cNumOpenSounds - 1), false, cFurnitureSoundVolume, 0, 0);
    else if (kind == cFoleyClose)
        PlaySoundIndex(cFirstCloseSound + rand2(0, cNumCloseSounds - 1), false, cFurnitureSoundVolume, 0, 0);
}

// A shut decoration draws nothing, because the background already shows it. A follower is the
// exception: once a leader has been open, m_Followed stays set and the film is drawn in both
// states, so the groups for shutting can be seen.
void Sprite_Bi_State_Zura::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    const bool hasLeader = m_FirstLeader != nullptr || m_SecondLeader != nullptr;
    if (m_State == e_bi_state_zura_non_default || (m_Followed && hasLeader))
        ZuraSprite::Draw(clip, spriteRect, port, pass);
}

// Toggles at most once per press. The tests on the user grab and user stop leave alone a press
// that another sprite has claimed, so of two overlapping decorations only the first one reached
// reacts.
void Sprite_Bi_State_Zura::RunClicks()
{
    ZuraSprite::RunClicks();
    if (g_ShlGlobals == nullptr || GetGrabbing() != nullptr || GetUserGrab() != nullptr ||
        GetUserStop() != nullptr || !m_Clickable)
        return;
    const CShlGlobals& shl = *g_ShlGlobals;
    // Down now and up in the frame before. Holding the button does not toggle again.
    const bool newPress = shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1];
    if (!newPress || !roomart::Inside(shl.m_mouseHistory[0], GetDrawRect()))
        return;

    // The new state is stored before the hook runs, so a hook that reads GetState sees the state
    // just entered.
    if (m_State == e_bi_state_zura_default) {
        m_State = e_bi_state_zura_non_default;
        on_non_default_state();
    } else {
        m_State = e_bi_state_zura_default;
        on_default_state();
    }
    // Claims the press before the sound and the callback run.
    SetUserStop(this);
    PlayFoleySound(m_State == e_bi_state_zura_non_default ? cFoleyOpen : cFoleyClose, -1);
    if (g_Oberon.HasHere()) {
        // A window also has a record in the area, and its flag must match the state. An index of
        // -1, the default, means there is no record.
        zqvector<WindowFrameAndSill>& frames = g_Oberon.GetHere().GetWindowFrames();
        if (m_WindowRecordIndex >= 0 && m_WindowRecordIndex < frames.GetSize())
            frames[m_WindowRecordIndex].m_Flag = static_cast<uint8_t>(m_State);
    }
    on_state_changed(true);
    SetDirty(true);
}

// The callback gets m_State by reference and can change it. The stains are moved afterwards, so
// they follow whatever state the callback left.
void Sprite_Bi_State_Zura::on_state_changed(bool byUser)
{
    if (m_Callback != nullptr)
        m_Callback(m_State, m_CallbackData);
    MoveStains();
    // The callback may have passed the user stop to another sprite, so a change by the user takes
    // it back.
    if (byUser && GetUserStop() != this)
        SetUserStop(this);
}

void Sprite_Bi_State_Zura::MoveStains()
{
    if (!g_Oberon.HasHere())
        return;
    // A -1 on either axis means hide, not a shift by one pixel. Both at 0 means the stains stay as
    // they are.
    const bool hide = m_TransitionX == -1 || m_TransitionY == -1;
    if (!hide && m_TransitionX == 0 && m_TransitionY == 0)
        return;
    zqvector<ZuraSprite*> stains;
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    const XRect area = GetDrawRect();
    const bool open = m_State == e_bi_state_zura_non_default;
    const XPoint shift(m_TransitionX, m_TransitionY);
    for (int32_t i = 0; i < stains.GetSize(); ++i) {
        ZuraSprite* stain = stains[i];
        const XPoint p = stain->GetDrawPoint();
        if (hide) {
            // When hiding, the same test serves both ways, as the stains do not move: opening
            // turns off their drawing and shutting turns it on again.
            if (!roomart::Inside(p, area))
                continue;
            if (auto* s = dynamic_cast<Sprite_Stain*>(stain))
                s->set_draw_myself(!open);
            stain->SetDirty(true);
        } else if (open && roomart::Inside(p, area)) {
            // With a shift of (40, 0) and a rectangle from x 100 to 140, opening moves a stain
            // from 110 to 150. Shutting tests 150 - 40 = 110, finds it inside the rectangle and
            // moves the stain back. The shift must be taken off before the test, since 150 itself
            // lies outside.
            stain->SetDrawPoint(XPoint(p.x + shift.x, p.y + shift.y));
            stain->SetDirty(true);
        } else if (!open && roomart::Inside(XPoint(p.x - shift.x, p.y - shift.y), area)) {
            stain->SetDrawPoint(XPoint(p.x - shift.x, p.y - shift.y));
            stain->SetDirty(true);
        }
    }
}

// Groups are pushed in array order, and names the film does not have are skipped. Unused slots can
// thus be left empty.
void Sprite_Bi_State_Zura::PushGroups(const char (&groups)[cNumGroups][cGroupSize])
{
    Filmstrip* strip = GetFilmstrip();
    for (const auto& group : groups) {
        if (roomart::FindFrame(strip, group) >= 0)
            strip->PushGroup(group, false);
    }
}

// The old state comes in by value, so storing the new one does not disturb the later comparison.
// With force and equal states the groups are pushed and the callback runs, but no hook does.
void Sprite_Bi_State_Zura::switch_state(e_bi_state_zura_states newState, e_bi_state_zura_states current,
                                        StateCallback callback, void* data, bool force, const char* onGroup1,
                                        const char* onGroup2, const char* onGroup3, const char* offGroup1,
                                        const char* offGroup2, const char* offGroup3)
{
    if (newState == current && !force)
        return;
    m_State = newState;
    char groups[cNumGroups][cGroupSize];
    const bool open = newState == e_bi_state_zura_non_default;
    // The chosen set is copied to local buffers, which also turns null names into empty ones for
    // PushGroups.
    CopyGroup(groups[0], open ? onGroup1 : offGroup1);
    CopyGroup(groups[1], open ? onGroup2 : offGroup2);
    CopyGroup(groups[2], open ? onGroup3 : offGroup3);
    PushGroups(groups);
    SetDirty(true);
    if (callback != nullptr)
        callback(m_State, data);
    if (newState != current) {
        // Reads m_State again, not newState, as the callback may have changed it through its
        // reference.
        if (m_State == e_bi_state_zura_non_default)
            on_non_default_state();
        else
            on_default_state();
    }
}

void Sprite_Bi_State_Zura::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    // When the film of an open, animated decoration has run out, the open picture is pushed again,
    // so it does not stop at the end of the last group.
    if (m_Animated && m_State == e_bi_state_zura_non_default && strip != nullptr && strip->GetDone()) {
        char state1[cNameSize + sizeof cState1Suffix];
        State1Name(state1, sizeof state1);
        if (roomart::FindFrame(strip, state1) >= 0)
            strip->PushGroup(state1, false);
    }
    if (m_FirstLeader != nullptr || m_SecondLeader != nullptr) {
        // One open leader is enough, and the follower shuts only when neither is open. This is
        // decided at every update, so it overrides a state the follower got in any other way.
        const bool leaderOpen = (m_FirstLeader != nullptr && m_FirstLeader->GetState() == e_bi_state_zura_non_default) ||
                                (m_SecondLeader != nullptr && m_SecondLeader->GetState() == e_bi_state_zura_non_default);
        if (leaderOpen)
            m_Followed = true;
        // The present state is passed as the current one, so groups, callback and hook run only in
        // the update where the leaders' answer changes.
        switch_state(leaderOpen ? e_bi_state_zura_non_default : e_bi_state_zura_default, m_State, m_Callback,
                     m_CallbackData, false, m_OnGroups[0], m_OnGroups[1], m_OnGroups[2], m_OffGroups[0],
                     m_OffGroups[1], m_OffGroups[2]);
    }
    // Without either flag the film is not advanced here and the decoration keeps its picture.
    if (m_AdvanceFilm || m_Animated)
        UpdateFilmstripAndRect();
}

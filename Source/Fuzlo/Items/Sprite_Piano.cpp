/*
 * Runs a toy piano whose keys sound for the user's mouse or for another player. RunClicks follows
 * the button over the key rectangles that FixRects lays out, while HitPiano and SetUsed play a key
 * and start a countdown. Both ways meet in play_key, which sets the key state that
 * stop_playing_keys clears, either from RunClicks or when RunUpdate sees the countdown end.
 */
#include "Items/Sprite_Piano.h"

#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Items/ItemStrips.h"
#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"
#include "World/Oberon.h"

namespace {

// Key columns from the draw rectangle's left edge: left included, right
// excluded; the one-pixel gaps belong to no key.
constexpr int cPianoKeyColumns[Sprite_Piano::cNumKeys][2] = {
    {11, 35}, {36, 56}, {57, 76}, {77, 96}, {97, 116}, {117, 136}, {137, 158}};

// Jumps to the group and queues it once, when the strip has it.
void PianoShowGroup(Filmstrip* strip, const char* group)
{
    if (!StripHasLoadedGroup(strip, group))
        return;
    strip->JumpCut(group);
    strip->PushGroup(group, false);
}

} // namespace

Sprite_Piano::Sprite_Piano()
{
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = false;
    m_Baskable = true;
    m_Caseable = true;
    m_Presable = true;
    m_WordConceptIndex = eWordConceptIndex_piano;
}

Sprite_Piano::~Sprite_Piano() = default;

void Sprite_Piano::InitToyExtraCode(bool fresh, Host*)
{
    // The kind and noise the music behaviours look for.
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjNiceNoisy, 80);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 70);
    SetAdjValue(eAdjFriction, 60);
}

void Sprite_Piano::play_key(const int& key, ZuraSprite* player)
{
    // Keys outside 1 to 7 name no note and no group.
    if (key < 1 || key > cNumKeys)
        return;
    PlaySoundIndex(key - 1, false, 100, 0, 0);
    // Hits one and two send event 13; the third sends event 17 and starts the count again.
    // RunUpdate takes hits away over time, so slow playing may not reach three.
    if (++m_HitCount < 3) {
        PushEventToAllChrz(static_cast<EventName>(13), this, player, nullptr);
    } else {
        m_HitCount = 0;
        PushEventToAllChrz(static_cast<EventName>(17), this, player, nullptr);
    }
    char group[8];
    std::snprintf(group, sizeof group, "Key%d", key);
    PianoShowGroup(GetFilmstrip(), group);
    m_CurrentKey = key;
    m_KeyDown = true;
}

void Sprite_Piano::stop_playing_keys()
{
    PianoShowGroup(GetFilmstrip(), "RestingA");
    m_CurrentKey = 0;
    m_KeyDown = false;
}

int Sprite_Piano::determine_which_key_was_pressed() const
{
    if (g_ShlGlobals == nullptr)
        return 0;
    const XPoint mouse = g_ShlGlobals->m_mouseHistory[0];
    for (int key = 1; key <= cNumKeys; ++key)
        if (xrect::Inside(mouse, m_KeyRects[key - 1]))
            return key;
    return 0;
}

void Sprite_Piano::HitPiano(int key, ZuraSprite* player)
{
    if (key < 1 || key > cNumKeys)
        return;
    play_key(key, player);
    m_ReleaseCountdown = cReleaseFrames;
}

void Sprite_Piano::SetUsed(ZuraSprite* user)
{
    const int key = plat::NextRandom() % cNumKeys + 1;
    play_key(key, user);
    m_ReleaseCountdown = cReleaseFrames;
}

void Sprite_Piano::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    const XRect draw = GetDrawRect();
    // Outside an area only the grab rectangle is emptied. The key rectangles keep their old
    // places, which RunClicks allows for by requiring an area before it looks at them.
    if (GetInHostArea() == nullptr) {
        SetGrabRect(XRect(0, 0, 0, 0));
        return;
    }
    SetGrabRect(XRect(draw.left, draw.top, draw.right, draw.top + (draw.bottom - draw.top) / 4));
    // With the piano's left edge at 200, key 3 covers x 257 to 275, and x 256 is a gap that hits
    // no key.
    for (int i = 0; i < cNumKeys; ++i)
        m_KeyRects[i] = XRect(draw.left + cPianoKeyColumns[i][0], draw.top, draw.left + cPianoKeyColumns[i][1],
            draw.top + cKeyHeight);
}

void Sprite_Piano::RunClicks()
{
    if (g_ShlGlobals != nullptr && GetGrabbing() == nullptr && s_UserGrab == nullptr && s_UserStop == nullptr
        && GetInHostArea() != nullptr) {
        const CShlGlobals& shl = *g_ShlGlobals;
        const bool now = shl.m_leftButtonHistory[0];
        const bool before = shl.m_leftButtonHistory[1];
        const bool onPiano = xrect::Inside(shl.m_mouseHistory[0], GetDrawRect());
        // With no key down, only a fresh press on a key starts a note. A held button slides from
        // key to key; in a gap the key is 0 and the last note stays. A key played through SetUsed
        // or HitPiano while the button stays up matches no branch here and waits for the
        // countdown.
        if (!m_KeyDown) {
            if (now && !before && onPiano) {
                if (const int key = determine_which_key_was_pressed())
                    play_key(key, g_CursorSprite);
            }
        } else if (!now && before) {
            stop_playing_keys();
        } else if (now && before) {
            if (!onPiano) {
                stop_playing_keys();
            } else {
                const int key = determine_which_key_was_pressed();
                if (key != 0 && key != m_CurrentKey)
                    play_key(key, g_CursorSprite);
            }
        }
    }
    ZuraSprite::RunClicks();
}

void Sprite_Piano::RunUpdate()
{
    ToySprite::RunUpdate();
    if (GetGrabbing() == nullptr)
        SetAddY(cFloorLayer);
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_frameTick % cDecayFrames == 0 && m_HitCount > 0)
        --m_HitCount;
    // The key is released on the pass that finds 1, and the countdown then drops to 0, so this
    // happens once. Keys played by mouse start no countdown.
    if (m_ReleaseCountdown == 1)
        stop_playing_keys();
    if (m_ReleaseCountdown > 0)
        --m_ReleaseCountdown;
}

CUBBIT_ITEM_ENTRIES(Sprite_Piano)

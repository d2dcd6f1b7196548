/*
 * Turns clicks and characters' beats into sound, animation and music events. FixRects lays out the
 * head and body areas that RunClicks tests, and both ask GetUserAttachNoMove whether a character
 * is holding the drum still. User clicks and outside callers share BeatDrum, whose beat count
 * RunUpdate slowly wears down.
 */
#include "Items/Sprite_Drum.h"

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToyModuleEntries.h"
#include "World/Oberon.h"

Sprite_Drum::Sprite_Drum()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_GrabCurs = 5;
    m_WordConceptIndex = eWordConceptIndex_drum;
}

Sprite_Drum::~Sprite_Drum() = default;

void Sprite_Drum::InitToyExtraCode(bool fresh, Host*)
{
    // The kind and noise the music behaviours look for.
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjNiceNoisy, 80);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 40);
    SetAdjValue(eAdjFriction, 60);
}

void Sprite_Drum::BeatDrum(ZuraSprite* player)
{
    PlaySoundIndex(0, false, 100, 0, 0);
    Filmstrip* strip = GetFilmstrip();
    // The animation is optional: a drum whose strip is not loaded or lacks "Beats" still sounds
    // and still tells the characters.
    if (strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex("Beats") >= 0) {
        strip->JumpCut("Beats");
        strip->PushGroup("Beats", false);
    }
    // Beats one and two send event 13; the third sends 17 and starts the count again from 0.
    if (++m_BeatCount < 3) {
        PushEventToAllChrz(static_cast<EventName>(13), this, player, nullptr);
    } else {
        m_BeatCount = 0;
        PushEventToAllChrz(static_cast<EventName>(17), this, player, nullptr);
    }
}

CharacterSprite* Sprite_Drum::GetUserAttachNoMove() const
{
    if (GetInHostArea() != nullptr)
        return nullptr;
    ZuraSprite* holder = GetSpriteHoldingThis(const_cast<Sprite_Drum*>(this));
    if (holder == nullptr || !holder->GetIsChrz() || holder->GetControlSprite() != this
        || holder->GetShiftSprite() != nullptr)
        return nullptr;
    return dynamic_cast<CharacterSprite*>(holder);
}

void Sprite_Drum::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    // Neither in a room nor held still by a character, the drum gets empty rectangles, so no click
    // can land on its head or body.
    if (GetInHostArea() == nullptr && GetUserAttachNoMove() == nullptr) {
        SetGrabRect(XRect(0, 0, 0, 0));
        m_BeatRect = XRect(0, 0, 0, 0);
        return;
    }
    XRect grab = GetDrawRect();
    grab.top += (grab.bottom - grab.top) / 3;
    SetGrabRect(grab);
    m_BeatRect = GetDrawRect();
    // The areas overlap. For a drum from y = 0 to 90, the grab area is 30 to 90 and the beat area
    // 0 to 50, since a third of the remaining 60 is added to 30.
    m_BeatRect.bottom = grab.top + (grab.bottom - grab.top) / 3;
}

void Sprite_Drum::RunClicks()
{
    CharacterSprite* holder = GetUserAttachNoMove();
    const bool listening = holder != nullptr
        || (GetGrabbing() == nullptr && GetInHostArea() != nullptr && s_UserStop == nullptr);
    if (listening && g_ShlGlobals != nullptr && s_UserGrab == nullptr) {
        const CShlGlobals& shl = *g_ShlGlobals;
        const XPoint mouse = shl.m_mouseHistory[0];
        // Down now but up a frame earlier: holding the button gives one beat, not one each frame.
        if (shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1]) {
            // The head is tested first, so where the areas overlap a click beats the drum rather
            // than taking it away.
            if (xrect::Inside(mouse, m_BeatRect)) {
                BeatDrum(g_CursorSprite);
            } else if (holder != nullptr && xrect::Inside(mouse, GetDrawRect())) {
                // Let go without a throw, into the hand.
                holder->DetachSprites(-1, CharacterSprite::cRandomAngle);
                AttachedToGrabbing();
            }
        }
    }
    ZuraSprite::RunClicks();
}

void Sprite_Drum::RunUpdate()
{
    ToySprite::RunUpdate();
    // One beat is forgotten at every 28th tick, so slow beats may never add up to three.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_frameTick % cDecayFrames == 0 && m_BeatCount > 0)
        --m_BeatCount;
}

CUBBIT_ITEM_ENTRIES(Sprite_Drum)

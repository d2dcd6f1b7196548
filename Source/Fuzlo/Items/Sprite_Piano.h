#pragma once
// The floor piano: seven keys played with the left mouse button (a press
// plays the key under the pointer, sliding with the button held plays each
// new key, letting go or leaving the piano releases it), by a baby through
// HitPiano and by any character that uses it. Every key plays its note,
// shows its group and tells the characters there is music (event 13), every
// third key in quick succession more strongly (event 17). Lying unheld it
// is drawn in the floor layer.

#include <cstdint>

#include "Objects/ToySprite.h"

class Sprite_Piano : public ToySprite {
public:
    static constexpr int cItemKind = 37;
    static constexpr int cNumKeys = 7;
    static constexpr int cReleaseFrames = 4;
    static constexpr int cDecayFrames = 14;
    static constexpr int cKeyHeight = 44;
    static constexpr EAddY cFloorLayer = -40000;

    Sprite_Piano();
    ~Sprite_Piano() override;

    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunClicks() override;
    void RunUpdate() override;
    void FixRects(bool force) override;
    // A random key, released four updates later.
    void SetUsed(ZuraSprite* user) override;

    // A character plays a key, 1 to 7 (any other is ignored), released four
    // updates later.
    void HitPiano(int key, ZuraSprite* player);

    int GetCurrentKey() const { return m_CurrentKey; }
    bool GetKeyDown() const { return m_KeyDown; }
    const XRect& GetKeyRect(int key) const { return m_KeyRects[key - 1]; }

protected:
    void play_key(const int& key, ZuraSprite* player);
    void stop_playing_keys();
    // The key under this frame's pointer, 1 to 7; 0 between or off keys.
    int determine_which_key_was_pressed() const;

    // ---- members, in order ----

    XRect m_KeyRects[cNumKeys];
    bool m_KeyDown = false;
    int m_CurrentKey = 0;
    int m_HitCount = 0;
    int m_ReleaseCountdown = 0;
};

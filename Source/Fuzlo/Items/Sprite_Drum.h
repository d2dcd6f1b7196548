#pragma once
// The toy drum: a left click on its head beats it, a baby beats it through
// BeatDrum. Every beat plays the drum sound, shows "Beats" and tells the
// characters there is music (event 13), every third beat in quick
// succession more strongly (event 17). While a baby holds it still the user
// can beat it too, or take it away with a click on its body.

#include "Objects/ToySprite.h"

class CharacterSprite;

class Sprite_Drum : public ToySprite {
public:
    static constexpr int cItemKind = 25;
    static constexpr int cDecayFrames = 28;

    Sprite_Drum();
    ~Sprite_Drum() override;

    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunClicks() override;
    void RunUpdate() override;
    void FixRects(bool force) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }

    // One beat by `player` (the cursor sprite for the user).
    void BeatDrum(ZuraSprite* player);
    // The character holding the drum still (its control sprite, carrying
    // nothing along), or null; null while the drum lies in a room.
    CharacterSprite* GetUserAttachNoMove() const;

    const XRect& GetBeatRect() const { return m_BeatRect; }

    // ---- members, in order ----

    XRect m_BeatRect;
    int m_BeatCount = 0;
};

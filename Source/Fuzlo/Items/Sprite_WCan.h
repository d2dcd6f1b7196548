#pragma once
// The watering can. While the player holds it (or a character's script
// moves it) it pours on whatever characters and toys come under its spout:
// it starts with "PourA" and a splash, keeps going with "PourB" while
// something stays under the spout, makes dry toys wet, and tells a baby
// under the spout (one not hidden behind the toy chest) that it is being
// watered; it stops with "PourC" once nothing keeps it going.

#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class CharacterSprite;

class Sprite_WCan : public ToySprite {
public:
    static constexpr int cItemKind = 58;
    // The foley kind of the first splash.
    static constexpr EFoleySound cPourFoley = 7;
    // A character behind the toy chest is hidden when less than this many
    // pixels of its width and of its height stay uncovered.
    static constexpr int cHiddenMargin = 50;

    // The starter strip of the can.
    static constexpr char cCanStrip[] = "\\Art\\Sprites\\WCan\\WCan.flm";

    Sprite_WCan();
    ~Sprite_WCan() override = default;

    // Shows the starter strip's resting frame with its draw point at
    // `point`; false (the sprite left alone) when the program folder has no
    // strip.
    bool ShowStarterStrip(const XPoint& point);

    // Put into a container it stops pouring.
    void AddInHostExtraCode(Host& host) override;
    // The pouring (see the class comment).
    void RunUpdate() override;
    bool IsOnTopOfHead(const ZuraSprite& baby) const override;

    // Whether the character is the baby the can poured on in this frame.
    virtual bool IsPouringOnTopOfHead(const CharacterSprite* chrz) const;

    bool GetPouring() const { return m_Pouring; }
    // The spout's zone for the can's rectangle: narrow before it pours,
    // wider once it does.
    static XRect SpoutZone(const XRect& can, bool pouring);
    // Whether the toy chest in front of the character covers it so that
    // less than cHiddenMargin pixels of its width and of its height show.
    static bool HiddenBehindChest(const ZuraSprite& chrz);

    // ---- members ----

    bool m_Pouring = false;
    // The baby under the spout in this frame; null when none.
    XTSmartPtr<CharacterSprite*> m_PouredOnHead;

private:
    // Pushes the group when the strip has it; whether the strip has played
    // out everything queued (true without a strip).
    void PushPourGroup(const char* group);
    bool StripPlayedOut() const;
};

#pragma once
// The watering can. STAND-IN until the toys are built: an item of kind 58
// whose head test (is it pouring onto the character's head?) answers what
// the test or demo set. Its picture is the starter strip "WCan.txt" when
// the program folder has it: resting, or pouring while it pours on a head.

#include "Objects/ToySprite.h"

class CharacterSprite;

class Sprite_WCan : public ToySprite {
public:
    static constexpr int cItemKind = 58;

    // The starter strip of the can.
    static constexpr char cCanStrip[] = "\\Art\\Sprites\\WCan\\WCan.flm";

    Sprite_WCan() { SetAdjValue(eAdjVoda, cItemKind); }

    // Shows the starter strip's resting frame with its draw point at
    // `point`; false (the sprite left alone) when the program folder has no
    // strip.
    bool ShowStarterStrip(const XPoint& point);

    virtual bool IsPouringOnTopOfHead(const CharacterSprite*) const { return m_pouringOnHead; }
    bool IsOnTopOfHead(const ZuraSprite& baby) const override;

    // Pouring plays the strip's "UsedA", stopping rests it on "RestingA".
    void SetPouringOnHead(bool on);

private:
    bool m_pouringOnHead = false;
};

#pragma once
// The bubble blower: a film-strip toy that pumps without pause and, at the
// end of every pumping cycle, blows a soap bubble up and to the left with a
// pump sound, while it stands in a room or is carried by the hand (inside a
// chest or a basket it only pumps). One bubble in five on average is told
// to the characters as thrown. Its art lies at fixed paths under
// "\Art\Sprites\Voda\BMachine_X1\".

#include "Objects/ToySprite.h"

class Sprite_BMachine_X1 : public ToySprite {
public:
    static constexpr const char* cStrip = "\\Art\\Sprites\\Voda\\BMachine_X1\\BMachine_X1.flm";
    static constexpr const char* cAwayStrip = "\\Art\\Sprites\\Voda\\BMachine_X1\\BMachine_X1_Away.flm";
    static constexpr const char* cSounds = "\\Art\\Sprites\\Voda\\BMachine_X1\\Sounds_BMachine_X1.txt";
    static constexpr const char* cBanners = "\\Art\\Sprites\\Voda\\BMachine_X1\\BEvent_BMachine_X1.txt";
    // The bubble leaves this far left of and above the draw point.
    static constexpr int cNozzleLeft = 10;
    static constexpr int cNozzleUp = 18;
    static constexpr double cBubbleSpeed = 7.0;
    static constexpr int cThrownEvent = 5;
    static constexpr int cThrownChance = 20;

    Sprite_BMachine_X1();
    ~Sprite_BMachine_X1() override = default;

    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void RunUpdate() override;
};

#pragma once
// The pillow: a flat film-strip toy lying on the floor beneath everything
// else, on which a baby or another object dropped over it comes to rest.
// A drop is caught when the dropped sprite's lower half reaches below the
// pillow's top quarter, and only while the pillow lies directly in a room.
//
// The pillow packages (Snowcush, Skycush) derive their items from it.
// `ShowStarterStrip` gives a pillow made by the program itself (the demos'
// rooms) the starter strip "Pill.txt" (`\Art\Sprites\Pill\Pill.flm`) and
// the adjectives a pillow package gives a new pillow.

#include "Objects/ToySprite.h"

class Sprite_Pill : public ToySprite {
public:
    static constexpr int cItemKind = 40;
    static constexpr char cPillowStrip[] = "\\Art\\Sprites\\Pill\\Pill.flm";
    // Drawn behind everything in the room while nothing holds it.
    static constexpr EAddY cLyingDepth = -40000;

    Sprite_Pill();
    ~Sprite_Pill() override = default;

    // Shows the starter strip's resting frame with its draw point at
    // `point` and gives the pillow its starter adjectives; false (the
    // sprite left alone) when the program folder has no strip.
    bool ShowStarterStrip(const XPoint& point);
    // The adjectives of a new pillow (each soft value drawn afresh).
    void SetStarterAdjectives();

    // 1 (the dropped sprite stops here, the pillow plays its used reaction)
    // when the sprite's lower half reaches below the pillow's top quarter
    // and the pillow lies directly in a room; else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    // Taken out of a closet in the hand, it plays "TakeOutA" then
    // "GrabbedA" in place of the toy's ordinary groups.
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    void RunUpdate() override;
};

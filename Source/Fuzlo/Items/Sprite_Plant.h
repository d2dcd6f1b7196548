#pragma once
// The potted plants: plain toys the player carries about and leaves
// standing in a room. They load their strip, sounds and banners by the art
// tag but no away picture, describe themselves to the babies as kind 41,
// are never bumped, bumped into use or tidied away, and dodge. The two
// classes differ only in the frame shown first: the first plant its
// resting frame, the second (the Sunbloom) the strip's first frame.

#include "Objects/ToySprite.h"

class Sprite_Plant_X1 : public ToySprite {
public:
    static constexpr int cItemKind = 41;

    Sprite_Plant_X1() = default;
    ~Sprite_Plant_X1() override;

    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
};

class Sprite_Plant_X2 : public ToySprite {
public:
    static constexpr int cItemKind = Sprite_Plant_X1::cItemKind;

    Sprite_Plant_X2() = default;
    ~Sprite_Plant_X2() override;

    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
};

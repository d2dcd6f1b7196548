#pragma once
// The picture frame. Stand-in of the toys and items: a click asks the shell
// for the picture dialog (request 16) with the frame as its sprite.

#include "Objects/ZuraSprite.h"

class Sprite_Pict : public ZuraSprite {
public:
    Sprite_Pict() = default;
    ~Sprite_Pict() override;

    void OnClick();

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

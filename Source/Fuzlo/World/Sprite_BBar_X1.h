#pragma once
// The button bar. Stand-in until the button bar is built: an interactive
// object the world manager moves into each area the player enters.

#include "Objects/ZuraSprite.h"

class Sprite_BBar_X1 : public ZuraSprite {
public:
    Sprite_BBar_X1() = default;
    ~Sprite_BBar_X1() override = default;
};

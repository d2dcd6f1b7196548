#pragma once
// A crumb broken off a food item for a mouse to carry home. Stand-in of the
// toys and items: a small edible toy that is never saved.

#include "Objects/ToySprite.h"

class Sprite_Crum : public ToySprite {
public:
    // Adjective 8 (Size) of a crumb: small enough for a mouse's mouth.
    static constexpr int cCrumSize = 5;

    // Edible, small, never saved.
    Sprite_Crum();
};

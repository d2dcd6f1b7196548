#pragma once
// The mirror (item kind 26). STAND-IN until the toys are built: a plain toy
// of the mirror's kind, which a dressed baby may crawl up to and look into.
// It has no picture and no module of its own; tests and demos make it and
// place it. No starter room has one.

#include "Objects/ToySprite.h"

class Sprite_Mirror : public ToySprite {
public:
    static constexpr int cItemKind = 26;
    static constexpr int cToyType = 6;

    Sprite_Mirror()
    {
        SetAdjValue(eAdjVoda, cItemKind);
        SetAdjValue(eAdjType, cToyType);
    }
};

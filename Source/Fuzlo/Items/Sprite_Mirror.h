#pragma once
// A plain toy of the mirror's kind (item kind 26), which a dressed baby may
// crawl up to and look into, for the tests and the talk demo to place
// where they like. It has no picture and no module of its own; the game's
// mirror is the dressing room's (Area_Garbstow's Mirror, of the same kind).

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

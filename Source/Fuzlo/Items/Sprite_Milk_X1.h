#pragma once
// The bottle (item kind 36). STAND-IN until the toys are built: a figure
// toy a baby drinks from (suckleable); its Medicine adjective above 0 makes
// it a medicine bottle.

#include "Objects/ToySprite3D.h"

class Sprite_Milk_X1 : public ToySprite3D {
public:
    static constexpr int cItemType = 36;

    Sprite_Milk_X1() { SetAdjValue(eAdjVoda, cItemType); }

    bool GetIsSuckleable() const override { return true; }
};

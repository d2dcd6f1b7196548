#pragma once
// The bowl (item kind 8). STAND-IN until the toys are built: a plain bowl
// holds no food of its own, answers that it is a food container, and does
// nothing when a blob is taken from it; the food bowls and jars of
// Sprite_Food_Container are built on it.

#include "Objects/ToySprite3D.h"

class Sprite_Bowl : public ToySprite3D {
public:
    static constexpr int cItemType = 8;

    Sprite_Bowl() { SetAdjValue(eAdjVoda, cItemType); }

    // ---- virtual operations added here ----

    virtual bool IsThisAFoodContainer() const { return true; }
    // A blob of food was taken out.
    virtual void on_grab_food() {}
};

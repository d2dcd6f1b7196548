#pragma once
// A food item (item type 27). Stand-in of the toys and items: a toy that
// can give a crumb (GetNewCrum) for a mouse to carry when the food itself
// is too big; the crumb comes from the NewNewCrum hook.

#include "Objects/ToySprite.h"

class Sprite_Crum;

class Sprite_Food : public ToySprite {
public:
    // Adjective 2 (the item type) of food.
    static constexpr int cItemType = 27;

    // Item type 27, edible.
    Sprite_Food();

    // ---- virtual operations added here, in table order ----

    // A crumb from the hook, made a new toy at the food's draw point in the
    // food's room; null when the hook gives none.
    virtual Sprite_Crum* GetNewCrum();
    // Makes the crumb (the caller owns it); the food's own kind of crumb.
    virtual Sprite_Crum* NewNewCrum();
};

#pragma once
// A piece of food that can break off crumbs: the base of the food items of
// add-on packages. It may go into a basket, the toy chest, a hole and a
// present. Each derived food says what crumb it makes (NewNewCrum); the
// base makes it a new toy at the food's draw point for the caller to place.
//
// Add-on items derive from this class: keep the order of the virtual
// operations.

#include "Objects/ToySprite.h"

class Sprite_Crum;

class Sprite_Food : public ToySprite {
public:
    // Adjective Voda of the foods a mouse takes crumbs from; a derived food
    // sets it.
    static constexpr int cItemType = 27;

    // Baskable, Caseable, Holeable and Presable.
    Sprite_Food();

    // ---- virtual operations added here, in table order ----

    // The crumb of NewNewCrum made a new toy at the food's draw point; the
    // caller places it. Null when the food makes none.
    virtual Sprite_Crum* GetNewCrum();
    // The food's own kind of crumb (the caller owns it), or null.
    virtual Sprite_Crum* NewNewCrum() = 0;
};

#pragma once
// The record player (item kind 47). Stand-in of the toys and items: a toy
// that holds the record lying on it.

#include "Objects/ToySprite.h"

class Sprite_Record_X1;

class Sprite_Record_Player_X1 : public ToySprite {
public:
    static constexpr int cItemType = 47;

    // Item kind 47, a toy.
    Sprite_Record_Player_X1();

    // ---- virtual operations added here ----

    // The first record directly on the player; null when none.
    virtual Sprite_Record_X1* GetRecordOnPlayer();
};

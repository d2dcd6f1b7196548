#pragma once
// A hole dug in the ground of a room, which swallows small toys. Stand-in of
// the toys and items: only the class, which the rooms make holes of
// (Area::MakeHoleHere); no digging, filling or contents behaviour.

#include "Objects/ZuraSprite.h"

class Sprite_Hole : public ZuraSprite {
public:
    Sprite_Hole() = default;
};

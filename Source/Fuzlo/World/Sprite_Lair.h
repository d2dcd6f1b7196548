#pragma once
// The lair of an area, a mouse hole that mice go into. Only its identity and
// FixFrame are here so far: the lair's own operations (its picture, its
// contents held at its draw point) come with the rooms that make lairs.

#include <cstdint>

#include "Objects/ZuraSprite.h"

class Sprite_Lair : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 216;

    int16_t GetClassID() const override { return cClassID; }
    // Shows the lair covered or open; the picture comes with the lair
    // itself, so nothing changes yet.
    virtual void FixFrame(bool covered) { (void)covered; }
};

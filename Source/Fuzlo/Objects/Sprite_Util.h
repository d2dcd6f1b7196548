#pragma once
// An invisible utility sprite that only needs an identity in the world: the
// neutral event source g_EmptySprite ("Empty"), and the utility sprites that
// babies, mice and some toys own.

#include <cstdint>

#include "Objects/ZuraSprite.h"

class Sprite_Util : public ZuraSprite {
public:
    // Keeps every default of the object base: it only needs an identity.
    Sprite_Util() = default;

    static constexpr int16_t cClassID = 221;
    int16_t GetClassID() const override { return cClassID; }

    // Initialises the sprite with a catalogue record of the session
    // identifier and the name ("Utility" when null), type -1, and adds it to
    // the world.
    void InitUtil(int16_t sessionId, const char* name);
};

#pragma once
// The heart of two names. Stand-in until the heart is built: an untouchable
// object the world manager makes once at start-up; it is in the world (so
// the session identifiers that follow it stay distinct) and shows nothing.

#include <cstdint>

#include "Objects/ZuraSprite.h"

class Sprite_Hart : public ZuraSprite {
public:
    Sprite_Hart() = default;
    ~Sprite_Hart() override;

    static constexpr int16_t cClassID = 214;
    int16_t GetClassID() const override { return cClassID; }

    // Takes the session identifier and adds the heart to the world.
    void InitHart(int16_t sessionId);
};

// The heart; null while there is none.
extern Sprite_Hart* g_Hart;

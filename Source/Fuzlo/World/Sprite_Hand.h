#pragma once
// The player's hands. Stand-in until the hands are built: untouchable
// objects the world manager makes once at start-up; they are in the world
// (so the session identifiers that follow them stay distinct) and show
// nothing.

#include <cstdint>

#include "Objects/ZuraSprite.h"

class Sprite_Hand : public ZuraSprite {
public:
    Sprite_Hand() = default;
    ~Sprite_Hand() override;

    static constexpr int16_t cClassID = 213;
    int16_t GetClassID() const override { return cClassID; }

    // Takes the session identifier and adds the hand to the world.
    void InitHand(int16_t sessionId);
};

// The left and the right hand; null while there are none.
extern Sprite_Hand* g_HandL;
extern Sprite_Hand* g_HandR;

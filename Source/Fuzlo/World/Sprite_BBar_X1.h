#pragma once
// The button bar. Stand-in until the button bar is built: an interactive
// object the world manager makes at start-up and moves into each area the
// player enters; it shows nothing.

#include <cstdint>

#include "Objects/ZuraSprite.h"

class Sprite_BBar_X1 : public ZuraSprite {
public:
    Sprite_BBar_X1() = default;
    ~Sprite_BBar_X1() override = default;

    static constexpr int16_t cClassID = 201;
    int16_t GetClassID() const override { return cClassID; }

    // Takes the session identifier and adds the bar to the world (the call
    // is recorded).
    void InitBBar_X1(int16_t sessionId);
    // Places the bar in the window; records the call.
    static void set_draw_position();

    // The house map beside the bar, and back into "Limbo" (stand-ins in
    // BBarHouseNavStandIns.cpp).
    void show_house_navigation_dialog();
    void hide_house_navigation_dialog();
};

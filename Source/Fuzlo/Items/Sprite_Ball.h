#pragma once
// The rolling ball: a toy that, while it rolls loose in a room, shows a
// rolling group chosen by its heading and speed, with one rolling sound per
// group. Add-on balls derive from it and set their adjectives and sounds.

#include "Objects/ToySprite.h"

class Sprite_Ball : public ToySprite {
public:
    // Above this speed a bounce cuts the rolling group.
    static constexpr double cBounceCutSpeed = 3.0;
    // Above this speed the fast group of a band plays.
    static constexpr double cFastSpeed = 5.0;
    static constexpr EFoleySound cFoleyRoll = 5;

    Sprite_Ball();
    ~Sprite_Ball() override;

    void RunUpdate() override;

    // The rolling group for a heading (radians) and a speed: "UsedA" to
    // "UsedH" by the four bands of the heading, slow then fast.
    static const char* RollingGroup(double angle, double speed);

    // Set until the first frame the ball is not held and has frames queued:
    // a ball at rest keeps the group it was given for that frame.
    bool m_StopGrace = true;
};

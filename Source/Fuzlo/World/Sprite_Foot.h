#pragma once
// A footprint: plays its film strip ("\Art\Sprites\Foot\Foot_<kind>.flm",
// group "FootA") once where it was put, then removes itself. Nothing can
// pick it up, photograph, move or save it.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_Foot : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 212;
    // Footprints sort behind the sprites of their area.
    static constexpr EAddY cAddY = -40000;
    static constexpr EType cFootType = 4;
    // The film strip's file name, with its terminating zero.
    static constexpr int cPathSize = 260;

    Sprite_Foot();

    int16_t GetClassID() const override { return cClassID; }
    // Marks the footprint for deletion once its group has played (at once
    // when nothing was pushed).
    void RunUpdate() override;

    // From a session-identifier start value, the footprint's position and
    // its kind; adds it to the world. A kind whose file name does not fit
    // loads nothing (with a trace): the footprint goes at its first update.
    void InitFoot(int16_t id, const XTPoint<int>& at, const char* kind);
};

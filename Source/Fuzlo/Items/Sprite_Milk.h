#pragma once
// The bottle's class: a figure toy that two holders may tug at, held and
// resting a quarter turn round. The starter bottles (Sprite_Milk_X1) do not
// stand on it yet: its tug step aims a held bottle at the nearest
// character, which the bottles' drinking has still to be measured against.

#include "Objects/ToySprite3D.h"

class Sprite_Milk : public ToySprite3D {
public:
    static constexpr int cQuarterTurn = 64;

    ~Sprite_Milk() override = default;

    // The figure toy's frame, then the tug step.
    void RunUpdate() override
    {
        ToySprite3D::RunUpdate();
        RunUpdateTugging();
    }
    int GetGrabbedZ() override { return cQuarterTurn; }
    // It rests as it is held.
    int GetRestingZ(bool) override { return GetGrabbedZ(); }
};

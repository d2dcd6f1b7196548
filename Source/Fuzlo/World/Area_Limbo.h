#pragma once
// "Limbo": the off-screen area that holds every object that is in the world
// but in no room (objects just added to the world, and those marked for
// deletion until the sweep). It is not a play area, is never entered or
// left like a room, and its contents are neither saved nor restored.

#include "World/Area.h"

class Area_Limbo : public Area {
public:
    Area_Limbo();

    void load_contained_sprites() override {}
    void save_contained_sprites(bool) override {}
    bool GetFuzloMenuEnabled() const override { return false; }
    void AdjustNormalOrigin() override {}
    using Area::AdjustNormalOrigin;
    // Names the area "Limbo", then the common set-up (which registers it).
    void RealInitArea() override;
    void RealGoToArea() override {}
    void RealExitArea() override {}
};

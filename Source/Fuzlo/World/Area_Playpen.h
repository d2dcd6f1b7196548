#pragma once
// The playpen: a play area in a window of its own, with the playpen
// wallpaper as its background and walls the babies can climb. Its window
// placement is its own, saved as "Playpen's AreaRect".

#include "World/Area.h"

class Area_Playpen : public Area {
public:
    Area_Playpen();

    bool UsesBackground() const override { return true; }
    bool GetHasClimbableWalls() const override { return true; }
    void AdjustNormalOrigin() override;
    using Area::AdjustNormalOrigin;
    // Names the area "Playpen", then the common set-up.
    void RealInitArea() override;

    const AreaLocationData& GetPlacement() const { return m_Placement; }

private:
    AreaLocationData m_Placement; // all zero until RealInitArea
};

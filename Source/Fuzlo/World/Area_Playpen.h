#pragma once
// The playpen, the area "Playpen": the babies play on the player's
// wallpaper in an ordinary framed window, with flat physics and walls they
// can climb. It is not a play area. Its window placement is its own, saved
// as "Playpen's AreaRect" apart from the one the rooms share; leaving it
// turns a maximised window into a normal one of the same size.

#include "World/Area.h"

class Area_Playpen : public Area {
public:
    static constexpr char cAreaLocKey[] = "Playpen's AreaRect";

    Area_Playpen();
    // Saves the placement, never as minimised.
    ~Area_Playpen() override;

    bool UsesBackground() const override { return true; }
    // Maximised or normal by the placement's flags; minimised with the
    // minimise command (6), where a room uses show-minimised (2); then in
    // front.
    void ShowMyWindow() override;
    bool GetHasClimbableWalls() const override { return true; }
    // Flat physics: the wallpaper has no floor.
    void DoPhysics(ZuraSprite* zura) const override;
    void AdjustNormalOrigin() override;
    using Area::AdjustNormalOrigin;
    // Names the area "Playpen", the common set-up, the rooms' rectangle,
    // then the saved placement (centred in the work area when none).
    void RealInitArea() override;
    // The rooms' rule with the playpen's placement.
    void MoveMyWindow(bool show) override;
    void GetMaxWindowSize(int32_t& width, int32_t& height) const override;
    // A maximised playpen sits at the work area's top-left corner.
    void AdjustMaximizedOrigin(int32_t& x, int32_t& y, int32_t width, int32_t height) const override;
    // Un-maximises first when the window and the placement are both
    // maximised, then the common entry.
    void RealGoToArea() override;
    // The common exit, then un-maximises a maximised window.
    void RealExitArea() override;
    // Records moves of the main window into the placement while current;
    // never reports a message handled.
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result) override;

    const AreaLocationData& GetPlacement() const { return m_Placement; }

private:
    // A maximised main window made normal at its current size and place.
    void Unmaximize();

    AreaLocationData m_Placement; // all zero until RealInitArea
};

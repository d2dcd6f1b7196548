/*
 * Keeps one window placement, m_Placement, from set-up to destruction. RealInitArea fills it and
 * loads the stored record, the show, move and origin calls use it, window-position messages update
 * it, and the destructor saves it.
 */
#include "World/Area_Playpen.h"

#include <algorithm>
#include <climits>

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "World/DownloadArea.h"

Area_Playpen::Area_Playpen() : Area(false)
{
}

Area_Playpen::~Area_Playpen()
{
    SaveAreaLoc(cAreaLocKey, m_Placement);
}

void Area_Playpen::ShowMyWindow()
{
    ShowMainWindowBy(m_Placement, plat::show::Minimize);
}

void Area_Playpen::DoPhysics(ZuraSprite* zura) const
{
    if (zura != nullptr)
        zura->Do2DPhysics();
}

void Area_Playpen::AdjustNormalOrigin()
{
    AdjustNormalOrigin(m_Placement);
}

void Area_Playpen::RealInitArea()
{
    SetAreaName("Playpen");
    Area::RealInitArea();
    // Set before the load, so the placement already holds a usable rectangle when the stored
    // record is looked up.
    m_Placement.rect = DownloadArea::GetAreaRect();
    LoadAreaLoc(cAreaLocKey, m_Placement);
}

void Area_Playpen::MoveMyWindow(bool show)
{
    PlaceMainWindowAt(m_Placement, show);
}

void Area_Playpen::GetMaxWindowSize(int32_t& width, int32_t& height) const
{
    CapAtWorkArea(width, height);
}

void Area_Playpen::AdjustMaximizedOrigin(int32_t& x, int32_t& y, int32_t, int32_t) const
{
    const XRect work = WorkRect();
    x = work.left;
    y = work.top;
}

void Area_Playpen::Unmaximize()
{
    if (g_ShlGlobals == nullptr)
        return;
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (!plat::IsWindowMaximized(window))
        return;
    // The earlier value is put back at the end instead of false, so a hold set by a caller
    // survives this call.
    const bool held = s_WMWinPosNoUpdate;
    s_WMWinPosNoUpdate = true;
    plat::WindowPlacement placement;
    plat::Rect screen;
    if (plat::GetWindowPlacementRecord(window, placement) && plat::GetWindowScreenRect(window, screen)) {
        // The window's rectangle in placement coordinates, in 64 bits.
        const int64_t dx = int64_t{placement.maxPosition.x} - screen.left;
        const int64_t dy = int64_t{placement.maxPosition.y} - screen.top;
        // The sums are made in 64 bits and clamped, since they could overflow 32.
        auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        placement.normalRect = plat::Rect{clamp32(screen.left + dx), clamp32(screen.top + dy),
                                          clamp32(screen.right + dx), clamp32(screen.bottom + dy)};
        placement.showCommand = plat::show::ShowNormal;
        plat::SetWindowPlacementRecord(window, placement);
    }
    s_WMWinPosNoUpdate = held;
}

void Area_Playpen::RealGoToArea()
{
    if (m_Placement.maximized != 0)
        Unmaximize();
    Area::RealGoToArea();
}

void Area_Playpen::RealExitArea()
{
    Area::RealExitArea();
    Unmaximize();
}

int Area_Playpen::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                      intptr_t&)
{
    if (message == plat::msg::WindowPosChanged)
        CheckForWindowChanges(m_Placement, window, message, wParam, lParam);
    return 0;
}

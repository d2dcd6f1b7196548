#pragma once
// A demo's own window, shown and sized by the demo: the rooms a demo enters
// keep it where and as large as it is (they place the main window at the
// rooms' shared placement, and hide it while the program has not shown it).

#include "Foundation/CShlGlobals.h"
#include "Platform/WindowSystem/Window.h"
#include "World/DownloadArea.h"

inline void KeepDemoWindowInRooms(plat::WindowHandle window)
{
    g_ShlGlobals->m_started = true;
    plat::Rect placed;
    if (plat::GetWindowScreenRect(window, placed))
        DownloadArea::s_AreaLoc.rect = XRect(placed.left, placed.top, placed.right, placed.bottom);
}

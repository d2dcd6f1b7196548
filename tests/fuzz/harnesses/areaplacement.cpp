// The saved window placements, the rooms' "DownloadArea's AreaRect" and the
// playpen's "Playpen's AreaRect", each read as its area reads it
// (Area::LoadAreaLoc, with the area's own window limits) over a work area of
// the input's choice, then the main window placed there (the areas'
// MoveMyWindow).
//
// Input: 16 bytes of work area (left, top, right, bottom, 32-bit
// little-endian, held to a display's size: corners within +-8192, sides at
// most 8192), then the stored value (any size; none when empty), stored
// under both keys. A placement that ends outside a work area it fits in is a
// finding.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "FuzzHarness.h"
#include "Platform/WindowSystem/Window.h"
#include "World/Area_Playpen.h"
#include "World/DownloadArea.h"

namespace {

// The largest display side the harness's work areas take (an 8K screen is
// 7680 x 4320).
constexpr int32_t cAreaPlacementSpan = 8192;

int32_t AreaPlacementInt32(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t{at[i]} << (8 * i);
    return static_cast<int32_t>(bits);
}

} // namespace

CUBBIT_FUZZ_HARNESS(areaplacement)
{
    fuzz::SetUpEnvironment();
    if (size < 16 || g_ShlGlobals == nullptr)
        return;
    // The work area is the display's: any corner within real screens'
    // reach, and no side longer than the largest display (an unbounded one
    // sizes the main window's surface from it, 4 GiB for a 32-bit span).
    // Empty and inverted areas stay.
    const auto corner = [](int32_t v) { return std::clamp(v, -cAreaPlacementSpan, cAreaPlacementSpan); };
    const int32_t left = corner(AreaPlacementInt32(data));
    const int32_t top = corner(AreaPlacementInt32(data + 4));
    const XRect work(left, top, std::min(corner(AreaPlacementInt32(data + 8)), left + cAreaPlacementSpan),
                     std::min(corner(AreaPlacementInt32(data + 12)), top + cAreaPlacementSpan));
    g_ShlGlobals->m_workspaceRect = work;
    for (const char* key : {DownloadArea::cAreaLocKey, Area_Playpen::cAreaLocKey}) {
        g_DataFile.DelInstData(key);
        if (size > 16)
            g_DataFile.SetInstData(key, data + 16, static_cast<uint32_t>(size - 16), cRegBinary);
    }
    if (g_ShlGlobals->m_hMainWindow == nullptr)
        g_ShlGlobals->m_hMainWindow = plat::CreateMainWindow("areaplacement", 640, 480);

    // A work area the shell would take (not empty) holds the result.
    const bool usable = work.right > work.left && work.bottom > work.top;
    auto checkPlacement = [&work, usable](const AreaLocationData& location) {
        const XRect& r = location.rect;
        if (usable && (r.left < work.left || r.right > work.right || r.top < work.top || r.bottom > work.bottom ||
                       r.right < r.left || r.bottom < r.top))
            std::abort();
    };
    XRect roomsRect;
    fuzz::IgnoringEngineErrors([&checkPlacement, &roomsRect] {
        DownloadArea room;
        AreaLocationData location;
        const XSize maximum = room.GetMaxWindowXSize();
        location.rect = XRect(0, 0, maximum.cx, maximum.cy);
        room.LoadAreaLoc(DownloadArea::cAreaLocKey, location);
        checkPlacement(location);
        roomsRect = location.rect;
        DownloadArea::s_AreaLoc = location;
        room.MoveMyWindow(true);
        // The room would save the placement when it goes: not here.
        DownloadArea::s_AreaLoc = AreaLocationData{};
    });
    fuzz::IgnoringEngineErrors([&checkPlacement, &roomsRect] {
        // The playpen starts from the rooms' rectangle; its own limits are
        // the work area alone. Its placement stays unset, so that it saves
        // nothing when it goes.
        Area_Playpen pen;
        AreaLocationData location;
        location.rect = roomsRect;
        pen.LoadAreaLoc(Area_Playpen::cAreaLocKey, location);
        checkPlacement(location);
        Area::PlaceMainWindowAt(location, true);
    });
}

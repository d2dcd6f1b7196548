// Surface maps (".srf": cell size, rows, columns, the grid, then the
// columns' horizons and walls) read by path as a room reads its map, then
// every query answered at points over the map, on its edges and far past
// them, with and without a scroll offset.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "FuzzHarness.h"
#include "World/SurfaceMap.h"

CUBBIT_FUZZ_HARNESS(surfacemap)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Art/Sprites/Area/Fuzz/Fuzz.srf", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::IgnoringEngineErrors([] {
        SurfaceMap map("\\Art\\Sprites\\Area\\Fuzz\\Fuzz.srf", nullptr);
        const SurfaceMap copy(map);
        // The map's size in background pixels, kept to int (a huge cell size
        // times many columns does not fit).
        const int64_t cell = map.GetCellSize() > 0 ? map.GetCellSize() : 1;
        const int width = static_cast<int>(std::min<int64_t>(map.GetColumns() * cell, INT_MAX - 1));
        const int height = static_cast<int>(std::min<int64_t>(map.GetRows() * cell, INT_MAX - 1));
        const int xs[] = {INT_MIN, -1, 0, 1, width / 2, width - 1, width, width + 1, INT_MAX};
        const int ys[] = {INT_MIN, -1, 0, height / 2, height - 1, height, INT_MAX};
        const XPoint offsets[] = {XPoint(0, 0), XPoint(37, 90), XPoint(INT_MAX, INT_MIN)};
        for (const XPoint& offset : offsets) {
            g_ShlGlobals->m_clipOffset = offset;
            for (const int x : xs) {
                for (const int y : ys) {
                    const XPoint p(x, y);
                    static_cast<void>(map.GetSurfaceAt(p));
                    static_cast<void>(map.GetHorizonAt(p));
                    static_cast<void>(map.GetTheWallAt(p));
                    static_cast<void>(map.GetColumnIndex(p));
                    static_cast<void>(map.GetBounceyAt(p, 300.0));
                    static_cast<void>(copy.GetSurfaceAt(p));
                }
                static_cast<void>(map.GetLowestHorizonAt(x, width));
                static_cast<void>(map.GetLowestHorizonAt(0, x));
            }
        }
        g_ShlGlobals->m_clipOffset = XPoint(0, 0);
        static_cast<void>(map.GetSmoothHorizonAt(XPoint(0, 0)));
        for (int32_t r = -1; r <= map.GetRows() && r < 300; ++r)
            for (int32_t c = -1; c <= map.GetColumns() && c < 300; ++c)
                static_cast<void>(map.GetCell(r, c));
        for (int32_t c = -1; c <= map.GetColumns() && c < 70000; ++c) {
            static_cast<void>(map.GetColumnHorizon(c));
            static_cast<void>(map.GetColumnWall(c));
        }
    });
}

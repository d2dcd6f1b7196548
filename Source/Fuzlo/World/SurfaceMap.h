#pragma once
// A room's surface map: a coarse grid over the room's background giving the
// kind of surface at each point, and for each column of the grid the y at
// which the floor begins (its horizon) and a wall value. Rooms load it from
// their ".srf" file (layout next to the reader in SurfaceMap.cpp) and answer
// their floor, surface and bounce queries from it.
//
// Coordinates: the point queries take window coordinates. They add the clip
// offset of the shell globals (the current area's scroll of a background
// larger than the window) to reach background coordinates and limit the
// point to the shell rectangle and then to the map, so no query reads
// outside the grid or the column arrays. The y values they give back are in
// window coordinates again, never below 0 (GetSmoothHorizonAt excepted: it
// answers in background coordinates).
//
// A map that failed to load, or whose file did not hold exactly the layout
// its header announces, is empty: every query then gives the plain area's
// answer (surface 0, horizon and wall 0, bounce 0.0).

#include <cstdint>
#include <memory>

#include "Foundation/XTRect.h"

class XLibraryList;

// The surface-type byte of a map cell, 0 to 255. The values below are the
// ones the game gives a meaning of its own; a room may use any other.
enum ESurface : uint8_t {
    eSurfaceNone = 0,
    eSurfaceDirt = 1,
    eSurfaceGrass = 2,
    eSurfaceHard = 3,  // a hard floor: bounces most
    eSurfaceSoft = 5,  // a soft floor (carpet)
    eSurfaceSand = 11,
    eSurfaceWall = 13, // above the floor line: the room's walls
};

class SurfaceMap {
public:
    // Rows and columns are each at most this many: with the 32-bit sizes of
    // the file, their product and the file length stay far from overflow.
    static constexpr int32_t c_MaxRowsOrColumns = 1 << 16;
    // Bytes before the grid: cell size, rows, columns.
    static constexpr int32_t c_HeaderSize = 12;

    // An empty map.
    SurfaceMap();
    // Loads the file (from disk or as the "SRF" resource of that name in the
    // libraries' modules); a missing or malformed file leaves the map empty
    // and writes a trace line.
    SurfaceMap(const char* path, const XLibraryList* libraries);
    // Duplicates the source's arrays; the smoothed horizon is computed anew.
    SurfaceMap(const SurfaceMap& other);
    // Maps are never assigned (rooms hold theirs through a pointer).
    SurfaceMap& operator=(const SurfaceMap&) = delete;

    // Virtual operations in slot order: the destructor, GetBounceyAt.
    virtual ~SurfaceMap();

    // The surface type at the point.
    ESurface GetSurfaceAt(const XPoint& point) const;
    // The horizon of the point's column, in window coordinates, not below 0.
    int GetHorizonAt(const XPoint& point) const;
    // The wall value of the point's column less the clip offset y, not
    // below 0.
    int GetTheWallAt(const XPoint& point) const;
    // The column of the point, without the clip offset.
    int GetColumnIndex(const XPoint& point) const;
    // The lowest floor line (the largest horizon) over the columns of x1 to
    // x2 inclusive, in window coordinates, not below 0; 0 when the span is
    // given backwards.
    int GetLowestHorizonAt(int x1, int x2) const;
    // Computes and caches the mean horizon of the columns (0 for an empty
    // map).
    void ComputeSmoothHorizon();
    // The cached mean horizon in background coordinates, computed on first
    // use; the point is not used.
    int GetSmoothHorizonAt(const XPoint& point);
    // The bounce of an object falling at `speed` onto the point's surface:
    // speed / 200 on types 1, 2 and 5, speed / 100 on types 3 and 8, else 0.
    virtual double GetBounceyAt(const XPoint& point, double speed) const;

    // The map's own data, in background cells (drawing, tests).
    bool IsEmpty() const { return m_Columns <= 0; }
    int32_t GetRows() const { return m_Rows; }
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetCellSize() const { return m_CellSize; }
    // The cached mean horizon: -1 until computed.
    int32_t GetSmoothHorizon() const { return m_SmoothHorizon; }
    // A cell's surface type and a column's horizon and wall value; 0 outside
    // the map.
    ESurface GetCell(int32_t row, int32_t column) const;
    int32_t GetColumnHorizon(int32_t column) const;
    int32_t GetColumnWall(int32_t column) const;

private:
    // Fills the map from a file image; false (the map left empty) when the
    // image is not exactly one whole map.
    bool Read(const uint8_t* data, int32_t size);
    // A column number limited to the map.
    int32_t ClampColumn(int64_t column) const;
    // The column of a background x, and the row of a background y, limited
    // to the map.
    int32_t ColumnOf(int64_t x) const;
    int32_t RowOf(int64_t y) const;
    // The point's column after the clip offset and the shell rectangle.
    int32_t ColumnAt(const XPoint& point) const;

    int32_t m_SmoothHorizon = -1;
    std::unique_ptr<uint8_t[]> m_Grid;
    int32_t m_Rows = 0;
    int32_t m_Columns = 0;
    int32_t m_CellSize = 0;
    std::unique_ptr<int32_t[]> m_Horizons;
    std::unique_ptr<int32_t[]> m_Walls;
};

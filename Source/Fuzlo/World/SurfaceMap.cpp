#include "World/SurfaceMap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XMemory.h"
#include "Platform/Files/ByteStream.h"
#include "Sound/CDxSound.h"

// The ".srf" file. Every number is a little-endian 32-bit signed integer;
// there is no signature, version or padding:
//
//   offset              size          field
//   0                   4             cell size: pixels per cell edge
//   4                   4             rows
//   8                   4             columns
//   12                  R * C         the grid, one surface-type byte per
//                                     cell, top row first, each row from
//                                     its left column
//   12 + R*C            4 * C         each column's horizon, left to right:
//                                     the background y where its floor begins
//   12 + R*C + 4*C      4 * C         each column's wall value, left to right
//
// so a file is exactly 12 + R*C + 8*C bytes long. The rooms' maps are 96
// rows by 128 columns of 8-pixel cells (13324 bytes), covering a background
// of 1024 by 768 pixels. The reader takes a file only when the cell size is
// positive, rows and columns are each 1 to c_MaxRowsOrColumns, and the
// length is exactly the one the header announces; anything else leaves the
// map empty.

namespace {

// The clip offset and the shell rectangle the point queries work in; none
// (and no limit) before the shell globals exist.
struct QueryFrame {
    XPoint offset;
    XRect shell;
    bool hasShell = false;
};

QueryFrame CurrentFrame()
{
    QueryFrame frame;
    if (g_ShlGlobals != nullptr) {
        frame.offset = g_ShlGlobals->m_clipOffset;
        frame.shell = g_ShlGlobals->GetShlRect();
        frame.hasShell = true;
    }
    return frame;
}

// A coordinate limited to [low, high], and then moved one pixel in when it
// lies on the excluded high edge.
int64_t LimitToEdge(int64_t value, int64_t low, int64_t high)
{
    value = std::clamp(value, std::min(low, high), high);
    if (value == high)
        value = high - 1;
    return value;
}

int64_t LimitX(const QueryFrame& frame, int64_t x)
{
    return frame.hasShell ? LimitToEdge(x, frame.shell.left, frame.shell.right) : x;
}

int64_t LimitY(const QueryFrame& frame, int64_t y)
{
    return frame.hasShell ? LimitToEdge(y, frame.shell.top, frame.shell.bottom) : y;
}

// A background y given back in window coordinates, not below 0.
int ToWindowY(const QueryFrame& frame, int64_t y)
{
    return static_cast<int>(std::clamp<int64_t>(y - frame.offset.y, 0, INT_MAX));
}

} // namespace

SurfaceMap::SurfaceMap() = default;

SurfaceMap::SurfaceMap(const char* path, const XLibraryList* libraries)
{
    if (path == nullptr) {
        CDxSound::dsprintf("Surface map without a name: the room has no surface map");
        return;
    }
    // Loaded without raising: a room whose map is missing keeps the plain
    // floor answers.
    XMemory memory(libraries);
    if (memory.XLoadFromFile(path, "rb", 0, false) != eErrNone) {
        CDxSound::dsprintf("Surface map %s not found: the room has no surface map", path);
        return;
    }
    const auto* data = static_cast<const uint8_t*>(memory.XLock());
    if (!Read(data, memory.GetSize()))
        CDxSound::dsprintf("Surface map %s is damaged (%d bytes): the room has no surface map", path,
            static_cast<int>(memory.GetSize()));
    memory.XUnlock();
}

SurfaceMap::SurfaceMap(const SurfaceMap& other)
    : m_Rows(other.m_Rows), m_Columns(other.m_Columns), m_CellSize(other.m_CellSize)
{
    const size_t cells = static_cast<size_t>(std::max(m_Rows, 0)) * static_cast<size_t>(std::max(m_Columns, 0));
    const size_t columns = static_cast<size_t>(std::max(m_Columns, 0));
    if (other.m_Grid != nullptr) {
        m_Grid = std::make_unique<uint8_t[]>(cells);
        std::memcpy(m_Grid.get(), other.m_Grid.get(), cells);
    }
    if (other.m_Horizons != nullptr) {
        m_Horizons = std::make_unique<int32_t[]>(columns);
        std::copy_n(other.m_Horizons.get(), columns, m_Horizons.get());
    }
    if (other.m_Walls != nullptr) {
        m_Walls = std::make_unique<int32_t[]>(columns);
        std::copy_n(other.m_Walls.get(), columns, m_Walls.get());
    }
}

SurfaceMap::~SurfaceMap() = default;

bool SurfaceMap::Read(const uint8_t* data, int32_t size)
{
    plat::ByteReader in(data, size > 0 ? static_cast<size_t>(size) : 0);
    const int32_t cellSize = in.I32();
    const int32_t rows = in.I32();
    const int32_t columns = in.I32();
    if (!in.Ok() || cellSize <= 0 || rows <= 0 || columns <= 0 || rows > c_MaxRowsOrColumns
        || columns > c_MaxRowsOrColumns)
        return false;
    const int64_t cells = int64_t{rows} * columns;
    if (int64_t{size} != c_HeaderSize + cells + 8 * int64_t{columns})
        return false;

    auto grid = std::make_unique<uint8_t[]>(static_cast<size_t>(cells));
    auto horizons = std::make_unique<int32_t[]>(static_cast<size_t>(columns));
    auto walls = std::make_unique<int32_t[]>(static_cast<size_t>(columns));
    in.Copy(grid.get(), static_cast<size_t>(cells));
    for (int32_t c = 0; c < columns; ++c)
        horizons[c] = in.I32();
    for (int32_t c = 0; c < columns; ++c)
        walls[c] = in.I32();
    if (!in.Ok() || !in.AtEnd())
        return false;

    m_CellSize = cellSize;
    m_Rows = rows;
    m_Columns = columns;
    m_Grid = std::move(grid);
    m_Horizons = std::move(horizons);
    m_Walls = std::move(walls);
    m_SmoothHorizon = -1;
    return true;
}

int32_t SurfaceMap::ClampColumn(int64_t column) const
{
    return static_cast<int32_t>(std::clamp<int64_t>(column, 0, m_Columns - 1));
}

int32_t SurfaceMap::ColumnOf(int64_t x) const
{
    return ClampColumn(x / m_CellSize);
}

int32_t SurfaceMap::RowOf(int64_t y) const
{
    return static_cast<int32_t>(std::clamp<int64_t>(y / m_CellSize, 0, m_Rows - 1));
}

int32_t SurfaceMap::ColumnAt(const XPoint& point) const
{
    const QueryFrame frame = CurrentFrame();
    return ColumnOf(LimitX(frame, int64_t{point.x} + frame.offset.x));
}

ESurface SurfaceMap::GetSurfaceAt(const XPoint& point) const
{
    if (IsEmpty())
        return eSurfaceNone;
    const QueryFrame frame = CurrentFrame();
    const int32_t column = ColumnOf(LimitX(frame, int64_t{point.x} + frame.offset.x));
    const int32_t row = RowOf(LimitY(frame, int64_t{point.y} + frame.offset.y));
    return static_cast<ESurface>(m_Grid[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + column]);
}

int SurfaceMap::GetHorizonAt(const XPoint& point) const
{
    if (IsEmpty())
        return 0;
    return ToWindowY(CurrentFrame(), m_Horizons[ColumnAt(point)]);
}

int SurfaceMap::GetTheWallAt(const XPoint& point) const
{
    if (IsEmpty())
        return 0;
    return ToWindowY(CurrentFrame(), m_Walls[ColumnAt(point)]);
}

int SurfaceMap::GetColumnIndex(const XPoint& point) const
{
    if (IsEmpty())
        return 0;
    return ColumnOf(LimitX(CurrentFrame(), point.x));
}

int SurfaceMap::GetLowestHorizonAt(int x1, int x2) const
{
    if (IsEmpty())
        return 0;
    const QueryFrame frame = CurrentFrame();
    // Limited to the shell before the columns are taken, so a span given
    // backwards stays backwards and answers nothing.
    const int64_t first = LimitX(frame, int64_t{x1} + frame.offset.x) / m_CellSize;
    const int64_t last = LimitX(frame, int64_t{x2} + frame.offset.x) / m_CellSize;
    if (first > last)
        return 0;
    int64_t lowest = -1;
    for (int32_t c = ClampColumn(first), end = ClampColumn(last); c <= end; ++c)
        lowest = std::max<int64_t>(lowest, m_Horizons[c]);
    return ToWindowY(frame, lowest);
}

void SurfaceMap::ComputeSmoothHorizon()
{
    if (IsEmpty() || m_Horizons == nullptr) {
        m_SmoothHorizon = 0;
        return;
    }
    // A 64-bit signed sum: the mean of negative horizons stays negative, and
    // no number of 32-bit horizons the reader accepts can overflow it.
    int64_t sum = 0;
    for (int32_t c = 0; c < m_Columns; ++c)
        sum += m_Horizons[c];
    m_SmoothHorizon = static_cast<int32_t>(sum / m_Columns);
}

int SurfaceMap::GetSmoothHorizonAt(const XPoint&)
{
    if (m_SmoothHorizon == -1)
        ComputeSmoothHorizon();
    return m_SmoothHorizon;
}

double SurfaceMap::GetBounceyAt(const XPoint& point, double speed) const
{
    switch (static_cast<int>(GetSurfaceAt(point))) {
    case 1:
    case 2:
    case 5:
        return speed / 200;
    case 3:
    case 8:
        return speed / 100;
    default:
        return 0.0;
    }
}

ESurface SurfaceMap::GetCell(int32_t row, int32_t column) const
{
    if (row < 0 || row >= m_Rows || column < 0 || column >= m_Columns || m_Grid == nullptr)
        return eSurfaceNone;
    return static_cast<ESurface>(m_Grid[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + column]);
}

int32_t SurfaceMap::GetColumnHorizon(int32_t column) const
{
    return column >= 0 && column < m_Columns && m_Horizons != nullptr ? m_Horizons[column] : 0;
}

int32_t SurfaceMap::GetColumnWall(int32_t column) const
{
    return column >= 0 && column < m_Columns && m_Walls != nullptr ? m_Walls[column] : 0;
}

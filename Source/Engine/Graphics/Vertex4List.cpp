#include "Graphics/Vertex4List.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "Platform/System/Random.h"

namespace {

// floor(a / d) for 32-bit a and d >= 2 by one multiplication: with
// m = floor((2^64 - 1) / d) + 1, floor(m * a / 2^64) is exact.
class Divider {
public:
    explicit Divider(uint32_t d) : m_M(UINT64_MAX / d + 1) {}
    uint32_t Of(uint32_t a) const
    {
        using Wide = unsigned __int128;
        return static_cast<uint32_t>((Wide{m_M} * a) >> 64);
    }

private:
    uint64_t m_M;
};

// Edges long enough to overflow the 32-bit numerators of the row formulas.
bool TooLongForRows(int64_t ax, int64_t ay)
{
    const int64_t major = std::max(ax, ay);
    return (major / 2 + 1) * major + major >= (int64_t{1} << 32);
}

// The rows WalkLine passes from (x0, y0) to (x1, y1), each once with the
// first and last x of its points: visit(y, xFirst, xLast).
//
// With ax = 2|dx|, ay = 2|dy|: a line that steps along y (ay >= ax) has one
// point per row, and after t rows it has stepped sideways
// floor((t * ax + ay / 2) / ay) times. A line that steps along x has a run
// of points per row; its k-th step along y (k >= 1) follows point T_k - 1,
// T_k = ceil((k * ax - ax / 2) / ay). Both come straight from the row
// number, so the rows carry no error term from one to the next. Lines too
// long for 32-bit numerators are walked point by point.
template <class VisitRow>
void WalkLineRows(int x0, int y0, int x1, int y1, VisitRow&& visit)
{
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t ax = 2 * (dx < 0 ? -dx : dx);
    const int64_t ay = 2 * (dy < 0 ? -dy : dy);
    const int64_t major = std::max(ax, ay);
    if (major == 0) {
        visit(y0, x0, x0);
        return;
    }
    if (TooLongForRows(ax, ay)) {
        WalkLine(x0, y0, x1, y1, [&visit](int x, int y) { visit(y, x, x); });
        return;
    }
    const int sx = dx >= 0 ? 1 : -1;
    const int sy = dy >= 0 ? 1 : -1;
    if (ay == 0) {
        visit(y0, x0, x1);
        return;
    }
    const Divider byAy(static_cast<uint32_t>(ay));
    const int64_t rows = ay / 2;
    if (ay >= ax) {
        for (int64_t t = 0; t <= rows; ++t) {
            const int x = static_cast<int>(x0 + sx * int64_t{byAy.Of(static_cast<uint32_t>(t * ax + rows))});
            visit(static_cast<int>(y0 + sy * t), x, x);
        }
        return;
    }
    // numerator of T_{k+1} rounded up: (k + 1) * ax - ax / 2 + ay - 1
    const int64_t half = ax / 2;
    int64_t first = 0;
    int64_t numerator = ax - half + ay - 1;
    for (int64_t k = 0; k < rows; ++k, numerator += ax) {
        const int64_t next = byAy.Of(static_cast<uint32_t>(numerator));
        visit(static_cast<int>(y0 + sy * k), static_cast<int>(x0 + sx * first), static_cast<int>(x0 + sx * (next - 1)));
        first = next;
    }
    visit(y1, static_cast<int>(x0 + sx * first), x1);
}

// One edge walked from (x0, y0) to (x1, y1): the first and last x of its
// points on any of its rows, by the formulas of WalkLineRows, so that an
// outline can be taken a row at a time in any order of its edges.
class EdgeRows {
public:
    EdgeRows() = default;
    // The edge must not be TooLongForRows.
    EdgeRows(const XPoint& from, const XPoint& to)
        : m_X0(from.x), m_Y0(from.y), m_Sx(to.x >= from.x ? 1 : -1), m_Sy(to.y >= from.y ? 1 : -1),
          m_Dx(to.x >= from.x ? to.x - from.x : from.x - to.x), m_Dy(to.y >= from.y ? to.y - from.y : from.y - to.y),
          m_Ax(2 * m_Dx), m_Ay(2 * m_Dy), m_ByAy(m_Ay > 0 ? uint32_t(m_Ay) : 2u),
          m_Top(std::min(from.y, to.y)), m_Bottom(std::max(from.y, to.y))
    {
    }

    int Top() const { return m_Top; }
    int Bottom() const { return m_Bottom; }

    // The leftmost and rightmost x of the edge's points on row y (Top() to
    // Bottom()).
    void Run(int y, int32_t& lo, int32_t& hi) const
    {
        uint32_t first;
        uint32_t last;
        const uint32_t k = uint32_t((y - m_Y0) * m_Sy);
        if (m_Ay == 0) {
            // A row of its own (or a single point).
            first = 0;
            last = m_Dx;
        } else if (m_Ay >= m_Ax) {
            // One point per row.
            first = last = m_ByAy.Of(k * m_Ax + m_Dy);
        } else {
            // A run per row: row k starts at step T_k and ends before
            // T_(k+1), T_k = ceil((k * ax - ax / 2) / ay); the end rows stop
            // at the edge's ends.
            const uint32_t bias = m_Ay - 1 - m_Dx;
            first = k == 0 ? 0 : m_ByAy.Of(k * m_Ax + bias);
            last = k == m_Dy ? m_Dx : m_ByAy.Of((k + 1) * m_Ax + bias) - 1;
        }
        if (m_Sx > 0) {
            lo = m_X0 + int32_t(first);
            hi = m_X0 + int32_t(last);
        } else {
            lo = m_X0 - int32_t(last);
            hi = m_X0 - int32_t(first);
        }
    }

    bool Shallow() const { return m_Ay < m_Ax; }

    // Runs of consecutive rows strictly inside the edge (not its end rows):
    // one point per row for a steep edge, T_k to T_(k+1) - 1 for a shallow
    // one, the numerator stepped by a row's worth each time.
    class Cursor {
    public:
        template <bool kShallow>
        void Run(int32_t& lo, int32_t& hi)
        {
            const int32_t first = int32_t(Of(m_N));
            const int32_t last = kShallow ? int32_t(Of(m_N + m_Ax)) - 1 : first;
            const int32_t a = m_X0 + m_Sx * first;
            const int32_t b = m_X0 + m_Sx * last;
            lo = std::min(a, b);
            hi = std::max(a, b);
            m_N += m_Step;
        }

    private:
        friend class EdgeRows;
        uint32_t Of(uint32_t a) const
        {
            using Wide = unsigned __int128;
            return static_cast<uint32_t>((Wide{m_M} * a) >> 64);
        }

        uint64_t m_M;
        uint32_t m_N;
        uint32_t m_Step;
        uint32_t m_Ax;
        int32_t m_X0;
        int32_t m_Sx;
    };

    // The cursor at row y, Top() < y < Bottom().
    Cursor CursorAt(int y) const
    {
        Cursor c;
        const uint32_t k = uint32_t((y - m_Y0) * m_Sy);
        c.m_M = UINT64_MAX / m_Ay + 1;
        c.m_N = k * m_Ax + (Shallow() ? m_Ay - 1 - m_Dx : m_Dy);
        // Down a row is a step back along an edge walked upwards (numerators
        // wrap modulo 2^32 and stay in range).
        c.m_Step = m_Sy > 0 ? m_Ax : 0u - m_Ax;
        c.m_Ax = m_Ax;
        c.m_X0 = m_X0;
        c.m_Sx = m_Sx;
        return c;
    }

private:
    int32_t m_X0 = 0;
    int32_t m_Y0 = 0;
    int32_t m_Sx = 1;
    int32_t m_Sy = 1;
    uint32_t m_Dx = 0;
    uint32_t m_Dy = 0;
    uint32_t m_Ax = 0;
    uint32_t m_Ay = 0;
    Divider m_ByAy{2};
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;
};

// The rows strictly between two corner rows, where each side of an outline
// that runs down both sides has one edge: row y's span is the union of the
// two edges' runs, none of them at an edge's end, so every run comes from
// the row formulas without end cases. kShallow* picks each edge's formula.
template <bool kShallowA, bool kShallowB>
void InteriorRows(const EdgeRows& a, const EdgeRows& b, int32_t first, int32_t last, Vertex4List::VertexInfo* table)
{
    EdgeRows::Cursor ca = a.CursorAt(first);
    EdgeRows::Cursor cb = b.CursorAt(first);
    for (int32_t y = first; y <= last; ++y) {
        int32_t loA;
        int32_t hiA;
        int32_t loB;
        int32_t hiB;
        ca.Run<kShallowA>(loA, hiA);
        cb.Run<kShallowB>(loB, hiB);
        table[y].left = std::min(loA, loB);
        table[y].right = std::max(hiA, hiB);
    }
}

using InteriorFn = void (*)(const EdgeRows&, const EdgeRows&, int32_t, int32_t, Vertex4List::VertexInfo*);
constexpr InteriorFn cInteriorRows[2][2] = {{InteriorRows<false, false>, InteriorRows<false, true>},
                                            {InteriorRows<true, false>, InteriorRows<true, true>}};

} // namespace

// Room for 128 rows, none in use.
zqvector<Vertex4List::VertexInfo> Vertex4List::s_vinfo(128);
zqarray<zqvector<int32_t>, Vertex4List::cMaxFuzz + 1> Vertex4List::s_fuzzTables;

Vertex4List::Vertex4List(const XPoint& p0, const XPoint& p1, const XPoint& p2, const XPoint& p3, int f)
    : points{p0, p1, p2, p3}, fuzz(std::clamp(f, 0, cMaxFuzz))
{
}

bool Vertex4List::CalcBounds()
{
    int minX = points[0].x, maxX = points[0].x;
    int minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    width = (maxX - minX) + fuzz + 1;
    height = (maxY - minY) + 1;
    origin = XPoint(minX - fuzz / 2, minY);
    return maxX - minX > 0 || maxY - minY > 0;
}

void Vertex4List::Normalize()
{
    for (XPoint& p : points) {
        p.x -= origin.x;
        p.y -= origin.y;
    }
}

void Vertex4List::CalcOffsetTable()
{
    if (!CalcRowsByChains())
        CalcRowsByEdges();
    ShiftRaggedRows();
}

void Vertex4List::CalcOffsetTableByEdges()
{
    CalcRowsByEdges();
    ShiftRaggedRows();
}

void Vertex4List::GrowTable()
{
    const int32_t rows = s_vinfo.GetSize();
    if (rows < height)
        s_vinfo.SetSize(std::max(2 * rows, height));
}

bool Vertex4List::CalcRowsByChains()
{
    // The outline must run from its top corner down to its bottom corner
    // on both sides without turning back up: then every row meets each
    // side, and a row's span is the union of the two sides' runs on it.
    // Lines and convex quadrilaterals are all like this; crossed outlines,
    // unnormalized corners and very long edges take the general way.
    if (height < 2)
        return false;
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < 4; ++i) {
        if (points[i].y < points[top].y)
            top = i;
        if (points[i].y > points[bottom].y)
            bottom = i;
    }
    if (points[top].y != 0 || points[bottom].y != height - 1)
        return false;
    EdgeRows edges[4];
    int sideOf[4];  // 0 or 1: the side each edge belongs to, by edge index
    for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? 1 : 3;
        for (int i = top; i != bottom;) {
            const int j = (i + step) % 4;
            if (points[j].y < points[i].y)
                return false;
            // Edge {k, k + 1} is walked from corner k + 1 to corner k.
            const int k = side == 0 ? i : j;
            const XPoint& from = points[(k + 1) % 4];
            const XPoint& to = points[k];
            if (TooLongForRows(2 * std::abs(int64_t{to.x} - from.x), 2 * std::abs(int64_t{to.y} - from.y)))
                return false;
            edges[k] = EdgeRows(from, to);
            sideOf[k] = side;
            i = j;
        }
    }

    GrowTable();
    VertexInfo* table = &s_vinfo[0];
    // The corner rows take the union of every edge on them; the rows between
    // two corner rows have one edge of each side.
    int32_t cornerRows[4];
    for (int i = 0; i < 4; ++i)
        cornerRows[i] = points[i].y;
    std::sort(cornerRows, cornerRows + 4);
    const int corners = int(std::unique(cornerRows, cornerRows + 4) - cornerRows);
    for (int c = 0; c < corners; ++c) {
        const int32_t y = cornerRows[c];
        int32_t lo = 32767;
        int32_t hi = -32768;
        for (const EdgeRows& e : edges) {
            if (y < e.Top() || y > e.Bottom())
                continue;
            int32_t l;
            int32_t h;
            e.Run(y, l, h);
            lo = std::min(lo, l);
            hi = std::max(hi, h);
        }
        table[y].left = lo;
        table[y].right = hi;
        if (c + 1 == corners || cornerRows[c + 1] == y + 1)
            continue;
        const int32_t first = y + 1;
        const int32_t last = cornerRows[c + 1] - 1;
        const EdgeRows* across[2] = {nullptr, nullptr};
        for (int k = 0; k < 4; ++k) {
            if (edges[k].Top() < first && edges[k].Bottom() > last)
                across[sideOf[k]] = &edges[k];
        }
        cInteriorRows[across[0]->Shallow()][across[1]->Shallow()](*across[0], *across[1], first, last, table);
    }
    return true;
}

void Vertex4List::CalcRowsByEdges()
{
    GrowTable();
    VertexInfo* table = &s_vinfo[0];
    for (int32_t i = 0; i < height; ++i) {
        table[i].left = 32767;
        table[i].right = -32768;
    }

    // The edge directions decide which pixel ends a row's span. Points off
    // the box rows (corners not normalized) are ignored rather than written
    // past the table.
    const int32_t h = height;
    // Each edge is taken a row at a time: a row's outline pixels are the
    // first and last points of the edge's walk on it.
    auto visit = [table, h](int y, int xFirst, int xLast) {
        if (y < 0 || y >= h)
            return;
        VertexInfo& row = table[y];
        row.left = std::min({row.left, xFirst, xLast});
        row.right = std::max({row.right, xFirst, xLast});
    };
    static constexpr int cEdges[4][2] = {{3, 2}, {2, 1}, {1, 0}, {0, 3}};
    for (const auto& edge : cEdges) {
        const XPoint& a = points[edge[0]];
        const XPoint& b = points[edge[1]];
        WalkLineRows(a.x, a.y, b.x, b.y, visit);
    }
}

void Vertex4List::ShiftRaggedRows()
{
    if (fuzz <= 0)
        return;
    VertexInfo* table = &s_vinfo[0];

    zqvector<int32_t>& shifts = s_fuzzTables[fuzz];
    if (shifts.GetSize() < height) {
        const int32_t first = shifts.GetSize();
        const int32_t count = s_vinfo.GetSize();
        shifts.SetSize(count);
        for (int32_t i = first; i < count; ++i)
            shifts[i] = (plat::NextRandom() / 4) % (fuzz + 1) - fuzz / 2;
    }
    for (int32_t i = height - 1; i >= 0; --i) {
        table[i].left += shifts[i];
        table[i].right += shifts[i];
    }
}

#include "Graphics/Vertex4List.h"

#include <algorithm>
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
    if ((major / 2 + 1) * major + major >= (int64_t{1} << 32)) {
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
    const int32_t rows = s_vinfo.GetSize();
    if (rows < height)
        s_vinfo.SetSize(std::max(2 * rows, height));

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

    if (fuzz <= 0)
        return;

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

#include "Graphics/Vertex4List.h"

#include <algorithm>
#include <cstdint>

#include "Platform/System/Random.h"

namespace {

// The rows WalkLine passes from (x0, y0) to (x1, y1), in its order, each
// once with the first and last x of its points: visit(y, xFirst, xLast).
// A line that steps along y has one point per row and is walked as it is;
// one that steps along x is taken a row at a time. WalkLine's k-th step
// along y (k >= 1) follows point T_k - 1, where T_k, the smallest t with
// t * ay + |dx| >= k * ax, is ceil((k * ax - |dx|) / ay); successive T_k
// differ by ax / ay or one more, and the remainder says which.
template <class VisitRow>
void WalkLineRows(int x0, int y0, int x1, int y1, VisitRow&& visit)
{
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t ax = 2 * (dx < 0 ? -dx : dx);
    const int64_t ay = 2 * (dy < 0 ? -dy : dy);
    if (ay >= ax) {
        WalkLine(x0, y0, x1, y1, [&visit](int x, int y) { visit(y, x, x); });
        return;
    }
    if (ay == 0) {
        visit(y0, x0, x1);
        return;
    }
    const int sx = dx >= 0 ? 1 : -1;
    const int sy = dy >= 0 ? 1 : -1;
    const int64_t rows = ay / 2;
    const int64_t half = ax / 2;
    const int64_t q = ax / ay;
    const int64_t r = ax % ay;
    // next = T_{k+1} for row k; slack = next * ay - ((k + 1) * ax - half).
    int64_t next = (half + ay - 1) / ay;
    int64_t slack = next * ay - half;
    int64_t t = 0;
    int y = y0;
    for (int64_t k = 0; k < rows; ++k, y += sy) {
        visit(y, static_cast<int>(x0 + sx * t), static_cast<int>(x0 + sx * (next - 1)));
        t = next;
        next += q;
        slack -= r;
        if (slack < 0) {
            ++next;
            slack += ay;
        }
    }
    visit(y, static_cast<int>(x0 + sx * t), x1);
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

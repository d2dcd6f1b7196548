#include "Graphics/Vertex4List.h"

#include <algorithm>

#include "Platform/System/Random.h"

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
    auto visit = [table, h](int x, int y) {
        if (y < 0 || y >= h)
            return;
        VertexInfo& row = table[y];
        row.left = std::min(row.left, x);
        row.right = std::max(row.right, x);
    };
    static constexpr int cEdges[4][2] = {{3, 2}, {2, 1}, {1, 0}, {0, 3}};
    for (const auto& edge : cEdges) {
        const XPoint& a = points[edge[0]];
        const XPoint& b = points[edge[1]];
        WalkLine(a.x, a.y, b.x, b.y, visit);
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

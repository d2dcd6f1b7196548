#pragma once
// Scan conversion of the four-cornered polygons of thick lines and figures,
// and the engine's one line walk.
//
// A Vertex4List holds the corners of one quadrilateral. CalcBounds finds its
// box (widened by the fuzz columns), Normalize moves the corners into box
// coordinates, and CalcOffsetTable fills the shared span table: for every
// box row the leftmost and rightmost outline pixel. A ragged outline (fuzz
// 1 to 7) shifts each row sideways by an amount drawn once per row and fuzz
// level and kept for the whole run, so the edge stays put from frame to
// frame.
//
// The span table and the fuzz tables are shared statics: one polygon is
// converted and filled at a time, on the drawing thread.

#include <cstddef>
#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

// The line walk shared by the polygon edges and every line: Bresenham from
// (x0, y0) to (x1, y1), both ends visited, one point per step of the major
// axis. x is the major axis only when 2|dx| > 2|dy| (ties step along y).
// The error starts at -(major / 2). Walking the other way can visit other
// pixels, so callers keep the direction they mean.
template <class Visit>
inline void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int ax = 2 * (dx < 0 ? -dx : dx);
    const int ay = 2 * (dy < 0 ? -dy : dy);
    const int sx = dx >= 0 ? 1 : -1;
    const int sy = dy >= 0 ? 1 : -1;
    int x = x0;
    int y = y0;
    if (ay < ax) {
        int e = -(ax / 2);
        for (;;) {
            e += ay;
            visit(x, y);
            if (x == x1)
                return;
            if (e >= 0) {
                y += sy;
                e -= ax;
            }
            x += sx;
        }
    } else {
        int e = -(ay / 2);
        for (;;) {
            e += ax;
            visit(x, y);
            if (y == y1)
                return;
            if (e >= 0) {
                x += sx;
                e -= ay;
            }
            y += sy;
        }
    }
}

class Vertex4List {
public:
    // One row of the span table, in box columns.
    struct VertexInfo {
        int32_t left;
        int32_t right;
    };

    static constexpr int cMaxFuzz = 7;

    // Corners in outline order (0 to 1 to 2 to 3 and back to 0); the fuzz
    // is kept within 0 to 7.
    Vertex4List(const XPoint& p0, const XPoint& p1, const XPoint& p2, const XPoint& p3, int f)
        : points{p0, p1, p2, p3}, fuzz(f < 0 ? 0 : (f > cMaxFuzz ? cMaxFuzz : f))
    {
    }
    Vertex4List(const Vertex4List&) = default;
    Vertex4List& operator=(const Vertex4List&) = default;

    // Corner 0 to 3; the index is not checked.
    XPoint& operator[](int index) { return points[index]; }
    const XPoint* GetList() const { return points; }
    int GetN() const { return 4; }
    const XPoint& GetOrigin() const { return origin; }
    int GetW() const { return width; }
    int GetH() const { return height; }
    int GetFuzz() const { return fuzz; }

    // The first span row, the same for every list; valid until the table
    // next grows.
    static const VertexInfo* GetTableBase() { return &s_vinfo[0]; }

    // The box of the corners, `fuzz` columns wider and starting fuzz / 2
    // columns further left. False when all four corners are one point.
    // (Inline, like Normalize: a thick line pays for them on every draw.)
    bool CalcBounds()
    {
        int minX = points[0].x, maxX = points[0].x;
        int minY = points[0].y, maxY = points[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = points[i].x < minX ? points[i].x : minX;
            maxX = points[i].x > maxX ? points[i].x : maxX;
            minY = points[i].y < minY ? points[i].y : minY;
            maxY = points[i].y > maxY ? points[i].y : maxY;
        }
        width = (maxX - minX) + fuzz + 1;
        height = (maxY - minY) + 1;
        origin = XPoint(minX - fuzz / 2, minY);
        return maxX - minX > 0 || maxY - minY > 0;
    }
    // Moves the corners into box coordinates.
    void Normalize()
    {
        for (XPoint& p : points) {
            p.x -= origin.x;
            p.y -= origin.y;
        }
    }
    // Fills span rows 0 to height - 1 (corners normalized). The spans stay
    // valid until the next CalcOffsetTable of any list. An outline that
    // runs down from its top corner to its bottom one on both sides (every
    // line and convex quadrilateral) with a box up to about 1000 x 800 is
    // taken a row at a time, each row written once; any other takes
    // CalcOffsetTableByEdges.
    void CalcOffsetTable();
    // The same table for any outline, crossed or collapsed: every row set
    // empty, then widened by each edge's points on it.
    void CalcOffsetTableByEdges();

    // Where and how FillFlat fills: box row i starts at row0 + i * stride
    // (column 0). Each span gets `fill`; with rowEnds its first pixel gets
    // side1 and its last side2, and a span under 3 pixels is all side1.
    struct FlatRows {
        unsigned char* row0;
        std::ptrdiff_t stride;
        unsigned char fill;
        unsigned char side1;
        unsigned char side2;
        bool rowEnds;
    };
    // Fills the spans CalcOffsetTable would give (corners normalized), the
    // ragged shifts included. An outline that CalcOffsetTable takes a row
    // at a time is filled as its rows are stepped, without the table; any
    // other fills from the table. Either way the table's contents are left
    // undefined.
    void FillFlat(const FlatRows& rows);

    static zqvector<VertexInfo> s_vinfo;
    // Per fuzz level (1 to 7; 0 unused), the sideways shift of each box row.
    // They are drawn from the project's generator when first needed and
    // kept for the process.
    static zqarray<zqvector<int32_t>, cMaxFuzz + 1> s_fuzzTables;
    // Forgets every row's shift and empties the row table, as at the
    // process's start: the next ragged line draws them anew from the
    // generator, as many as then, so that a seeded run draws the same lines
    // whatever was drawn before it in the process. Not while a fill runs.
    static void ForgetRaggedShifts();

private:
    void GrowTable();
    // The two sides of an outline that runs down both of them, with their
    // edges set up for stepping a row at a time.
    struct Chains;
    // False, with the table untouched, when the outline is not two chains
    // down from the top corner.
    bool CalcRowsByChains();
    // Whether the outline runs down both sides from its top corner and
    // suits the row formulas; if so, its chains.
    bool FindChains(Chains& chains) const;
    // Every row's span, emit(y, left, right), for an outline FindChains
    // accepted.
    template <class Emit>
    void EmitRowsByChains(const Chains& chains, Emit& emit) const;
    // The shifts of the ragged rows at this fuzz level, drawn as the table
    // first needs them (the table grown first).
    const int32_t* RaggedShifts();
    void CalcRowsByEdges();
    void ShiftRaggedRows();
    // FillFlat with its ragged shifts and row ends chosen.
    template <bool kRagged, bool kRowEnds>
    void FillFlatRows(const FlatRows& rows, const Chains* chains);

    XPoint points[4];
    XPoint origin;
    int32_t width = 0;
    int32_t height = 0;
    int32_t fuzz = 0;
};

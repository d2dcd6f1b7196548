#include "Graphics/Vertex4List.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "Graphics/SpanFill.h"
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
//
// The divisions by ay are done in fixed point: with m = ceil(2^32 / ay),
// floor(N / ay) = (N * m) >> 32 exactly for every 0 <= N with
// N * ay <= 2^32 (the product exceeds N / ay by N * (m * ay - 2^32) / 2^32
// / ay, less than 1 / ay, so it never reaches the next integer). The rows
// between two corners move each end of a span by one addition, its x in
// the upper 32 bits.
//
// The edge's kind (one row, one point per row, a run per row) and
// direction are folded into constants when it is made, so that its rows
// are worked out without branches: the kinds differ from edge to edge of
// one outline, and branches on them would be mispredicted.
class EdgeRows {
public:
    // Uninitialised: every edge of an outline is assigned before use.
    EdgeRows() = default;
    EdgeRows(const XPoint& from, const XPoint& to)
        : m_X0(from.x), m_Y0(from.y), m_Sy(to.y >= from.y ? 1 : -1), m_Top(std::min(from.y, to.y)),
          m_Bottom(std::max(from.y, to.y)), m_Left(to.x < from.x ? ~uint64_t{0} : 0)
    {
        const int64_t dx = std::abs(int64_t{to.x} - from.x);
        const int64_t dy = std::abs(int64_t{to.y} - from.y);
        m_Dx = dx;
        m_Ax = 2 * dx;
        m_Ay = 2 * dy;
        // The three kinds by selects, not branches.
        const bool oneRow = m_Ay == 0;
        const bool steep = !oneRow && m_Ay >= m_Ax;
        const bool shallow = !oneRow && !steep;
        // One row: the quotients are all 0 (m = 0) and the run is the whole
        // edge.
        // One point per row, after floor((k * ax + dy) / ay) steps along x.
        // A run per row: row k starts at step T_k and ends before T_(k+1),
        // T_k = ceil((k * ax - ax / 2) / ay), numerator rounded up
        // k * ax + bias; the end rows stop at the edge's ends (T_0 = 0 and
        // the last step dx). Going right the low end is T_k and the high
        // end T_(k+1) - 1, going left the other way round.
        const int64_t bias = m_Ay - 1 - dx;
        const bool right = m_Left == 0;
        m_FirstBias = oneRow ? 0 : (steep ? dy : bias);
        m_LastBias = oneRow ? 0 : (steep ? dy - m_Ax : bias);
        m_LastAdjust = oneRow ? -dx : (steep ? 0 : 1);
        m_LoOffset = !shallow ? dy : (right ? bias : bias + m_Ax);
        m_HiOffset = !shallow ? dy : (right ? bias + m_Ax : bias);
        m_LoC = shallow && !right ? 1 : 0;
        m_HiC = shallow && right ? -1 : 0;
    }

    int Top() const { return m_Top; }
    int Bottom() const { return m_Bottom; }

    // No numerator of the row formulas exceeds this.
    int64_t MaxNumerator() const { return (m_Ay / 2) * m_Ax + m_Ax + m_Ay; }

    // Sets up the fixed point; every numerator N must have N * ay <= 2^32.
    void SetUpFixedPoint()
    {
        // ceil(2^32 / ay) by a 32-bit division, quicker than a 64-bit one
        // (and 0 on an edge of one row, without a branch around it).
        const uint64_t m = uint64_t(UINT32_MAX / std::max(uint32_t(m_Ay), 1u)) + 1;
        m_M = m_Ay == 0 ? 0 : m;
        const uint64_t step = uint64_t(m_Ax) * m_M;
        const uint64_t down = m_Sy > 0 ? 0 : ~uint64_t{0};
        m_Step = Signed(step, m_Left ^ down);
        m_RoundLeft = m_Left & UINT32_MAX;
    }

    // The leftmost and rightmost x of the edge's points on row y (Top() to
    // Bottom()).
    void Run(int y, int32_t& lo, int32_t& hi) const
    {
        const int64_t n = int64_t(y - m_Y0) * m_Sy * m_Ax;
        const int64_t first = Quotient(std::max<int64_t>(0, n + m_FirstBias));
        const int64_t last = std::min(m_Dx, Quotient(n + m_Ax + m_LastBias) - m_LastAdjust);
        const bool left = m_Left != 0;
        lo = int32_t(m_X0 + (left ? -last : first));
        hi = int32_t(m_X0 + (left ? -first : last));
    }

    // One end of the edge's runs on the rows strictly inside the edge:
    // value / 2^32 rounded down is the end's x on the current row, and
    // step moves it one row down. Both are kept modulo 2^64; on every row
    // of the edge the value is the exact fixed-point one, within 63 bits.
    struct End {
        uint64_t value;
        uint64_t step;
    };

    // The low and high ends of the edge's run on row y, Top() < y < Bottom().
    End LowEndAt(int y) const { return EndAt(y, m_LoOffset, m_LoC); }
    End HighEndAt(int y) const { return EndAt(y, m_HiOffset, m_HiC); }

private:
    // v, or -v when the mask is all ones.
    static uint64_t Signed(uint64_t v, uint64_t mask) { return (v ^ mask) - mask; }

    // floor(n / ay), 0 <= n <= MaxNumerator() (0 on an edge of one row).
    int64_t Quotient(int64_t n) const { return int64_t((uint64_t(n) * m_M) >> 32); }

    // x0 + c + sx * floor(N / ay) at row y as an End, N = k * ax + offset
    // with k the rows from the edge's start. Going left,
    // -floor(v / 2^s) = floor((2^s - 1 - v) / 2^s).
    End EndAt(int y, int64_t offset, int32_t c) const
    {
        const int64_t k = int64_t(y - m_Y0) * m_Sy;
        const uint64_t scaled = uint64_t(k * m_Ax + offset) * m_M;
        const uint64_t base = uint64_t(int64_t(m_X0) + c) << 32;
        return {base + Signed(scaled, m_Left) + m_RoundLeft, m_Step};
    }

    int32_t m_X0;
    int32_t m_Y0;
    int32_t m_Sy;
    int32_t m_Top;
    int32_t m_Bottom;
    uint64_t m_Left;  // all ones when x goes down along the edge
    int64_t m_Dx;
    int64_t m_Ax;
    int64_t m_Ay;
    // Run: first = floor(max(0, k * ax + FirstBias) / ay), last =
    // min(dx, floor(((k + 1) * ax + LastBias) / ay) - LastAdjust).
    int64_t m_FirstBias;
    int64_t m_LastBias;
    int64_t m_LastAdjust;
    // The interior ends: x0 + c + sx * floor((k * ax + offset) / ay).
    int64_t m_LoOffset;
    int64_t m_HiOffset;
    int32_t m_LoC;
    int32_t m_HiC;
    uint64_t m_M;
    uint64_t m_Step;
    uint64_t m_RoundLeft;
};

// An End's x on its current row, and `rows` rows further down.
inline int32_t XOf(uint64_t value)
{
    return int32_t(int64_t(value) >> 32);
}

inline int32_t XAfter(const EdgeRows::End& e, int32_t rows)
{
    return XOf(e.value + uint64_t(rows) * e.step);
}

// The rows between two corner rows of an outline that runs down both sides,
// where each side has one edge and no edge end: a row's span is the union of
// the two edges' runs on it.
template <class Emit>
void SortedRows(EdgeRows::End left, EdgeRows::End right, int32_t first, int32_t last, Emit& emit)
{
    uint64_t l = left.value;
    uint64_t r = right.value;
    // A local copy: the row stores may alias anything reached through a
    // reference, which would load the emitter's fields again on every row.
    const Emit rows = emit;
    for (int32_t y = first; y <= last; ++y) {
        rows(y, XOf(l), XOf(r));
        l += left.step;
        r += right.step;
    }
}

inline int32_t Min32(int32_t a, int32_t b)
{
    const int64_t d = int64_t(a) - b;
    return int32_t(b + (d & (d >> 63)));
}

inline int32_t Max32(int32_t a, int32_t b)
{
    const int64_t d = int64_t(a) - b;
    return int32_t(a - (d & (d >> 63)));
}

template <class Emit>
void CrossingRows(EdgeRows::End loA, EdgeRows::End hiA, EdgeRows::End loB, EdgeRows::End hiB, int32_t first, int32_t last, Emit& emit)
{
    const Emit rows = emit;
    for (int32_t y = first; y <= last; ++y) {
        rows(y, Min32(XOf(loA.value), XOf(loB.value)), Max32(XOf(hiA.value), XOf(hiB.value)));
        loA.value += loA.step;
        hiA.value += hiA.step;
        loB.value += loB.step;
        hiB.value += hiB.step;
    }
}

template <class Emit>
void InteriorRows(const EdgeRows& a, const EdgeRows& b, int32_t first, int32_t last, Emit& emit)
{
    const EdgeRows::End loA = a.LowEndAt(first);
    const EdgeRows::End hiA = a.HighEndAt(first);
    const EdgeRows::End loB = b.LowEndAt(first);
    const EdgeRows::End hiB = b.HighEndAt(first);
    // Every end's x is the floor of a linear function of the row. When one
    // edge's two ends lie strictly left of the other's on the first and the
    // last row, the linear functions keep that order on every row between,
    // and their floors keep it too (not always strictly): the span runs from
    // the one edge's low end to the other's high end, with no minimum and
    // maximum per row. Thin slivers, whose sides cross, take both.
    const int32_t rows = last - first;
    auto leftOf = [&](const EdgeRows::End& lo1, const EdgeRows::End& hi1, const EdgeRows::End& lo2,
                      const EdgeRows::End& hi2) {
        // All four tests, without a branch between them.
        return (XOf(lo1.value) < XOf(lo2.value)) & (XOf(hi1.value) < XOf(hi2.value)) &
               (XAfter(lo1, rows) < XAfter(lo2, rows)) & (XAfter(hi1, rows) < XAfter(hi2, rows));
    };
    if (leftOf(loA, hiA, loB, hiB))
        SortedRows(loA, hiB, first, last, emit);
    else if (leftOf(loB, hiB, loA, hiA))
        SortedRows(loB, hiA, first, last, emit);
    else
        CrossingRows(loA, hiA, loB, hiB, first, last, emit);
}

// Writes a row's span into the table.
struct TableRows {
    Vertex4List::VertexInfo* table;
    void operator()(int32_t y, int32_t lo, int32_t hi) const
    {
        table[y].left = lo;
        table[y].right = hi;
    }
};

} // namespace

// The two sides of an outline that runs down from its top corner to its
// bottom corner: edges[k] runs between corners k and k + 1, sideOf[k] is its
// side.
struct Vertex4List::Chains {
    EdgeRows edges[4];
    int sideOf[4];
};

// Room for 128 rows, none in use.
zqvector<Vertex4List::VertexInfo> Vertex4List::s_vinfo(128);
zqarray<zqvector<int32_t>, Vertex4List::cMaxFuzz + 1> Vertex4List::s_fuzzTables;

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
    Chains chains;
    if (!FindChains(chains))
        return false;
    GrowTable();
    TableRows emit{&s_vinfo[0]};
    EmitRowsByChains(chains, emit);
    return true;
}

bool Vertex4List::FindChains(Chains& chains) const
{
    // The outline must run from its top corner down to its bottom corner
    // on both sides without turning back up: then every row meets each
    // side, and a row's span is the union of the two sides' runs on it.
    // Lines and convex quadrilaterals are all like this; crossed outlines,
    // unnormalized corners and outlines too large for the fixed point take
    // the general way.
    if (height < 2)
        return false;
    int top = 0;
    int bottom = 0;
    int64_t minX = points[0].x;
    int64_t maxX = points[0].x;
    for (int i = 1; i < 4; ++i) {
        top = points[i].y < points[top].y ? i : top;
        bottom = points[i].y > points[bottom].y ? i : bottom;
        minX = std::min<int64_t>(minX, points[i].x);
        maxX = std::max<int64_t>(maxX, points[i].x);
    }
    if (points[top].y != 0 || points[bottom].y != height - 1)
        return false;

    // Bounds of the outline's box: no edge has more than its width and
    // height, so no numerator exceeds nMax and no ay exceeds ayMax. The
    // fixed point needs nMax * ayMax <= 2^32 (boxes up to about 1000 x 800
    // pixels; larger outlines take the general way), and every fixed-point
    // x must stay within 63 bits: |x| + 2 times 2^32, plus a numerator times
    // m (at most 2^31 + 1 with ay >= 2).
    const uint64_t axMax = uint64_t(maxX - minX) * 2;
    const uint64_t ayMax = uint64_t(height - 1) * 2;
    if (axMax > UINT32_MAX || ayMax > UINT32_MAX)
        return false;
    const uint64_t nMax = (ayMax / 2) * axMax + axMax + ayMax;
    if (nMax > UINT32_MAX || nMax * ayMax > (uint64_t{1} << 32))
        return false;
    const uint64_t xLimit = uint64_t(std::max(std::abs(minX), std::abs(maxX))) + 2;
    if (xLimit >= (uint64_t{1} << 29))
        return false;

    // Side 0 runs forward from the top corner to the bottom one, side 1
    // backward; edge {k, k + 1} is on side 0 when corner k comes before
    // the bottom corner going forward. Each side must not turn back up.
    // Taken edge by edge without loops over the sides, whose lengths
    // change from outline to outline.
    const int forward = (bottom - top) & 3;
    bool down = true;
    for (int k = 0; k < 4; ++k) {
        const int side = ((k - top) & 3) < forward ? 0 : 1;
        const int32_t yk = points[k].y;
        const int32_t yNext = points[(k + 1) & 3].y;
        down &= side == 0 ? yNext >= yk : yk >= yNext;
        chains.sideOf[k] = side;
    }
    if (!down)
        return false;
    for (int k = 0; k < 4; ++k) {
        // Edge {k, k + 1} is walked from corner k + 1 to corner k.
        chains.edges[k] = EdgeRows(points[(k + 1) & 3], points[k]);
        chains.edges[k].SetUpFixedPoint();
    }
    return true;
}

template <class Emit>
void Vertex4List::EmitRowsByChains(const Chains& chains, Emit& emit) const
{
    // The corner rows take the union of every edge on them; the rows between
    // two corner rows have one edge of each side.
    int32_t cornerRows[4];
    for (int i = 0; i < 4; ++i)
        cornerRows[i] = points[i].y;
    std::sort(cornerRows, cornerRows + 4);
    const int corners = int(std::unique(cornerRows, cornerRows + 4) - cornerRows);
    for (int c = 0; c < corners; ++c) {
        const int32_t y = cornerRows[c];
        // Each edge's run is worked out and kept or not without a branch.
        int32_t lo = INT32_MAX;
        int32_t hi = INT32_MIN;
        for (const EdgeRows& e : chains.edges) {
            int32_t l;
            int32_t h;
            e.Run(y, l, h);
            const bool on = (y >= e.Top()) & (y <= e.Bottom());
            lo = std::min(lo, on ? l : INT32_MAX);
            hi = std::max(hi, on ? h : INT32_MIN);
        }
        emit(y, lo, hi);
        if (c + 1 == corners || cornerRows[c + 1] == y + 1)
            continue;
        const int32_t first = y + 1;
        const int32_t last = cornerRows[c + 1] - 1;
        int across[2] = {0, 0};
        for (int k = 0; k < 4; ++k) {
            const bool spans = (chains.edges[k].Top() < first) & (chains.edges[k].Bottom() > last);
            int& slot = across[chains.sideOf[k]];
            slot = spans ? k : slot;
        }
        InteriorRows(chains.edges[across[0]], chains.edges[across[1]], first, last, emit);
    }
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

void Vertex4List::ForgetRaggedShifts()
{
    for (int32_t fuzz = 0; fuzz <= cMaxFuzz; ++fuzz)
        s_fuzzTables[fuzz].SetSize(0);
    // A level's shifts are drawn for every row the row table holds, and the
    // table keeps the height of the tallest outline drawn so far: it starts
    // empty again, as at the process's start, or the draws would depend on
    // what was drawn before.
    s_vinfo.SetSize(0);
}

const int32_t* Vertex4List::RaggedShifts()
{
    zqvector<int32_t>& shifts = s_fuzzTables[fuzz];
    if (shifts.GetSize() < height) {
        const int32_t first = shifts.GetSize();
        const int32_t count = s_vinfo.GetSize();
        shifts.SetSize(count);
        for (int32_t i = first; i < count; ++i)
            shifts[i] = (plat::NextRandom() / 4) % (fuzz + 1) - fuzz / 2;
    }
    return &shifts[0];
}

void Vertex4List::ShiftRaggedRows()
{
    if (fuzz <= 0)
        return;
    VertexInfo* table = &s_vinfo[0];
    const int32_t* shifts = RaggedShifts();
    for (int32_t i = height - 1; i >= 0; --i) {
        table[i].left += shifts[i];
        table[i].right += shifts[i];
    }
}

namespace {

// A span of n bytes set to the value in every byte of v. Line spans are
// mostly 16 to 64 bytes: those take two overlapping vector stores up to 32
// bytes and four beyond, so the only branches are the size ranges (which
// rarely change along a line), and the value's vector is built once per
// polygon.
inline void FillLineSpan(unsigned char* p, span_fill_detail::Bytes16 v, unsigned char value, size_t n)
{
    using span_fill_detail::Store16;
    if (n - 16 <= 16) {
        // 16 to 32 bytes: the first and the last 16, overlapping.
        Store16(p, v);
        Store16(p + n - 16, v);
    } else if (n - 33 <= 31) {
        // 33 to 64 bytes: the first 32 and the last 32.
        Store16(p, v);
        Store16(p + 16, v);
        Store16(p + n - 32, v);
        Store16(p + n - 16, v);
    } else if (n < 16) {
        FillSpan(p, value, n);
    } else {
        // Blocks of 64 bytes, then the last 64 (overlapping the blocks): the
        // loop's count changes only at multiples of 64, so the rows of a
        // nearly flat line keep it predictable.
        for (size_t i = 0; i + 64 < n; i += 64) {
            Store16(p + i, v);
            Store16(p + i + 16, v);
            Store16(p + i + 32, v);
            Store16(p + i + 48, v);
        }
        unsigned char* end = p + n;
        Store16(end - 64, v);
        Store16(end - 48, v);
        Store16(end - 32, v);
        Store16(end - 16, v);
    }
}

// Fills one row's span as FlatRows describes, shifted sideways by the row's
// ragged shift when there is one. The ragged shifts and the row ends are
// template choices, so the row loop tests neither.
template <bool kRagged, bool kRowEnds>
struct FlatRowFill {
    FlatRowFill(const Vertex4List::FlatRows& r, const int32_t* s) : rows(r), shifts(s), filler(r.fill)
    {
        fillVector += r.fill;
    }

    // Copies, so that the row stores (which may alias anything) do not
    // make the compiler load them again on every row.
    const Vertex4List::FlatRows rows;
    const int32_t* shifts;
    span_fill_detail::Bytes16 fillVector = {};
    // Spans under 16 bytes (most rows of a figure's lines), by words made
    // once for the line.
    const SpanFiller filler;

    void Fill(unsigned char* p, int32_t n) const
    {
        if (n < 16)
            filler(p, size_t(n));
        else
            FillLineSpan(p, fillVector, rows.fill, size_t(n));
    }

    void operator()(int32_t y, int32_t left, int32_t right) const
    {
        const int32_t shift = kRagged ? shifts[y] : 0;
        unsigned char* p = rows.row0 + y * rows.stride + left + shift;
        const int32_t n = right - left + 1;
        if constexpr (!kRowEnds) {
            Fill(p, n);
        } else if (n < 3) {
            FillSpan(p, rows.side1, size_t(n));
        } else {
            p[0] = rows.side1;
            Fill(p + 1, n - 2);
            p[n - 1] = rows.side2;
        }
    }
};

} // namespace

template <bool kRagged, bool kRowEnds>
void Vertex4List::FillFlatRows(const FlatRows& rows, const Chains* chains)
{
    FlatRowFill<kRagged, kRowEnds> fill(rows, kRagged ? RaggedShifts() : nullptr);
    if (chains != nullptr) {
        EmitRowsByChains(*chains, fill);
        return;
    }
    const VertexInfo* table = &s_vinfo[0];
    for (int32_t i = height - 1; i >= 0; --i)
        fill(i, table[i].left, table[i].right);
}

void Vertex4List::FillFlat(const FlatRows& rows)
{
    GrowTable();
    Chains found;
    const Chains* chains = FindChains(found) ? &found : nullptr;
    if (chains == nullptr)
        CalcRowsByEdges();
    if (fuzz > 0) {
        if (rows.rowEnds)
            FillFlatRows<true, true>(rows, chains);
        else
            FillFlatRows<true, false>(rows, chains);
    } else if (rows.rowEnds) {
        FillFlatRows<false, true>(rows, chains);
    } else {
        FillFlatRows<false, false>(rows, chains);
    }
}

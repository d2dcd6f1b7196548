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

    // Runs of consecutive rows strictly inside the edge (not its end rows),
    // one row down at a time. The row formula's numerator N moves by a
    // row's worth each row; the cursor keeps N as quotient and remainder by
    // ay and steps both by additions, so every quotient equals the formula's
    // floor(N / ay) exactly. The quotient is kept as the x it lands on.
    class Cursor {
    public:
        // One point per row: x of floor(N / ay).
        void Steep(int32_t& lo, int32_t& hi)
        {
            lo = hi = m_X;
            Step();
        }
        // A run per row, from floor(N_k / ay) to floor(N_(k+1) / ay) - 1
        // steps along x; the cursor holds the end farther down the rows and
        // m_Prev the other one.
        void Shallow(int32_t& lo, int32_t& hi)
        {
            lo = std::min(m_Prev, m_X) + m_LoAdjust;
            hi = std::max(m_Prev, m_X) - m_HiAdjust;
            m_Prev = m_X;
            Step();
        }

    private:
        friend class EdgeRows;
        // The carry is taken by masks, not a branch: its pattern follows
        // the edge's slope and would be mispredicted on most rows.
        void Step()
        {
            m_R += m_RStep;
            m_X += m_XStep;
            if (m_R >= m_Ay) {
                m_R -= m_Ay;
                m_X += m_Sx;
            }
        }

        int32_t m_X;      // x0 + sx * floor(N / ay)
        int32_t m_R;      // N mod ay
        int32_t m_Prev;   // x of the other end of a shallow row's run
        int32_t m_XStep;  // sx * floor(step / ay)
        int32_t m_RStep;  // step mod ay, 0 to ay - 1
        int32_t m_Ay;
        int32_t m_Sx;
        int32_t m_LoAdjust;
        int32_t m_HiAdjust;
    };

    // The cursor at row y, Top() < y < Bottom().
    Cursor CursorAt(int y) const
    {
        Cursor c;
        const int64_t k = int64_t(y - m_Y0) * m_Sy;
        const int64_t ax = m_Ax;
        const int64_t ay = m_Ay;
        const int64_t bias = Shallow() ? ay - 1 - m_Dx : m_Dy;
        // Down a row is k + 1 on an edge walked downwards and k - 1 on one
        // walked upwards. A shallow row's run needs N_k and N_(k+1): the
        // cursor starts on the one the next row shares.
        int64_t n = k * ax + bias;
        int64_t other = n;
        if (Shallow()) {
            if (m_Sy > 0)
                n += ax;
            else
                other += ax;
        }
        const int64_t step = m_Sy > 0 ? ax : -ax;
        // floor and non-negative remainder of a signed step
        const int64_t qStep = step >= 0 ? step / ay : -((-step + ay - 1) / ay);
        c.m_X = m_X0 + m_Sx * int32_t(n / ay);
        c.m_R = int32_t(n % ay);
        c.m_Prev = m_X0 + m_Sx * int32_t(other / ay);
        c.m_XStep = m_Sx * int32_t(qStep);
        c.m_RStep = int32_t(step - qStep * ay);
        c.m_Ay = int32_t(ay);
        c.m_Sx = m_Sx;
        // Runs end one step short of the next row's start: on the right
        // going right, on the left going left.
        c.m_LoAdjust = m_Sx < 0 ? 1 : 0;
        c.m_HiAdjust = m_Sx > 0 ? 1 : 0;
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
template <bool kShallow>
inline void CursorRun(EdgeRows::Cursor& c, int32_t& lo, int32_t& hi)
{
    if constexpr (kShallow)
        c.Shallow(lo, hi);
    else
        c.Steep(lo, hi);
}

template <bool kShallowA, bool kShallowB, class Emit>
void InteriorRows(const EdgeRows& a, const EdgeRows& b, int32_t first, int32_t last, Emit& emit)
{
    EdgeRows::Cursor ca = a.CursorAt(first);
    EdgeRows::Cursor cb = b.CursorAt(first);
    for (int32_t y = first; y <= last; ++y) {
        int32_t loA;
        int32_t hiA;
        int32_t loB;
        int32_t hiB;
        CursorRun<kShallowA>(ca, loA, hiA);
        CursorRun<kShallowB>(cb, loB, hiB);
        emit(y, std::min(loA, loB), std::max(hiA, hiB));
    }
}

template <class Emit>
void InteriorRowsOf(const EdgeRows& a, const EdgeRows& b, int32_t first, int32_t last, Emit& emit)
{
    if (a.Shallow()) {
        if (b.Shallow())
            InteriorRows<true, true>(a, b, first, last, emit);
        else
            InteriorRows<true, false>(a, b, first, last, emit);
    } else if (b.Shallow()) {
        InteriorRows<false, true>(a, b, first, last, emit);
    } else {
        InteriorRows<false, false>(a, b, first, last, emit);
    }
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
    int top;
    int bottom;
    if (!ChainsRunDown(top, bottom))
        return false;
    GrowTable();
    TableRows emit{&s_vinfo[0]};
    EmitRowsByChains(top, bottom, emit);
    return true;
}

bool Vertex4List::ChainsRunDown(int& top, int& bottom) const
{
    // The outline must run from its top corner down to its bottom corner
    // on both sides without turning back up: then every row meets each
    // side, and a row's span is the union of the two sides' runs on it.
    // Lines and convex quadrilaterals are all like this; crossed outlines,
    // unnormalized corners and very long edges take the general way.
    if (height < 2)
        return false;
    top = 0;
    bottom = 0;
    for (int i = 1; i < 4; ++i) {
        if (points[i].y < points[top].y)
            top = i;
        if (points[i].y > points[bottom].y)
            bottom = i;
    }
    if (points[top].y != 0 || points[bottom].y != height - 1)
        return false;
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
            i = j;
        }
    }
    return true;
}

template <class Emit>
void Vertex4List::EmitRowsByChains(int top, int bottom, Emit& emit) const
{
    EdgeRows edges[4];
    int sideOf[4];  // 0 or 1: the side each edge belongs to, by edge index
    for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? 1 : 3;
        for (int i = top; i != bottom;) {
            const int j = (i + step) % 4;
            // Edge {k, k + 1} is walked from corner k + 1 to corner k.
            const int k = side == 0 ? i : j;
            edges[k] = EdgeRows(points[(k + 1) % 4], points[k]);
            sideOf[k] = side;
            i = j;
        }
    }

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
        emit(y, lo, hi);
        if (c + 1 == corners || cornerRows[c + 1] == y + 1)
            continue;
        const int32_t first = y + 1;
        const int32_t last = cornerRows[c + 1] - 1;
        const EdgeRows* across[2] = {nullptr, nullptr};
        for (int k = 0; k < 4; ++k) {
            if (edges[k].Top() < first && edges[k].Bottom() > last)
                across[sideOf[k]] = &edges[k];
        }
        InteriorRowsOf(*across[0], *across[1], first, last, emit);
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
// mostly 16 to 64 bytes: those always take four overlapping vector stores
// whose offsets come from the length by minimum and maximum, so the only
// branch is the size range (which rarely changes along a line), and the
// value's vector is built once per polygon.
inline void FillLineSpan(unsigned char* p, span_fill_detail::Bytes16 v, unsigned char value, size_t n)
{
    using span_fill_detail::Store16;
    if (n - 16 <= 48) {
        // 0, min(16, n - 16), max(0, n - 32), n - 16 cover [0, n) for n of
        // 16 to 64.
        Store16(p, v);
        Store16(p + std::min<size_t>(16, n - 16), v);
        Store16(p + (n >= 32 ? n - 32 : 0), v);
        Store16(p + n - 16, v);
    } else if (n < 16) {
        FillSpan(p, value, n);
    } else {
        Store16(p + n - 16, v);
        for (size_t i = 0; i + 16 < n; i += 16)
            Store16(p + i, v);
    }
}

// Fills one row's span as FlatRows describes, shifted sideways by the row's
// ragged shift when there is one. The ragged shifts and the row ends are
// template choices, so the row loop tests neither.
template <bool kRagged, bool kRowEnds>
struct FlatRowFill {
    FlatRowFill(const Vertex4List::FlatRows& r, const int32_t* s) : rows(r), shifts(s) { fillVector += r.fill; }

    // Copies, so that the row stores (which may alias anything) do not
    // make the compiler load them again on every row.
    const Vertex4List::FlatRows rows;
    const int32_t* shifts;
    span_fill_detail::Bytes16 fillVector = {};

    void operator()(int32_t y, int32_t left, int32_t right) const
    {
        const int32_t shift = kRagged ? shifts[y] : 0;
        unsigned char* p = rows.row0 + y * rows.stride + left + shift;
        const int32_t n = right - left + 1;
        if constexpr (!kRowEnds) {
            FillLineSpan(p, fillVector, rows.fill, size_t(n));
        } else if (n < 3) {
            FillSpan(p, rows.side1, size_t(n));
        } else {
            p[0] = rows.side1;
            FillLineSpan(p + 1, fillVector, rows.fill, size_t(n - 2));
            p[n - 1] = rows.side2;
        }
    }
};

} // namespace

template <bool kRagged, bool kRowEnds>
void Vertex4List::FillFlatRows(const FlatRows& rows, bool byChains, int top, int bottom)
{
    FlatRowFill<kRagged, kRowEnds> fill(rows, kRagged ? RaggedShifts() : nullptr);
    if (byChains) {
        EmitRowsByChains(top, bottom, fill);
        return;
    }
    const VertexInfo* table = &s_vinfo[0];
    for (int32_t i = height - 1; i >= 0; --i)
        fill(i, table[i].left, table[i].right);
}

void Vertex4List::FillFlat(const FlatRows& rows)
{
    GrowTable();
    int top;
    int bottom;
    const bool byChains = ChainsRunDown(top, bottom);
    if (!byChains)
        CalcRowsByEdges();
    if (fuzz > 0) {
        if (rows.rowEnds)
            FillFlatRows<true, true>(rows, byChains, top, bottom);
        else
            FillFlatRows<true, false>(rows, byChains, top, bottom);
    } else if (rows.rowEnds) {
        FillFlatRows<false, true>(rows, byChains, top, bottom);
    } else {
        FillFlatRows<false, false>(rows, byChains, top, bottom);
    }
}

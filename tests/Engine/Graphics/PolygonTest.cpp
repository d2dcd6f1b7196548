// Polygon scan conversion: the line walk, the bounding box with its fuzz
// columns, the span table and its growth, and the stable ragged rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "Graphics/Vertex4List.h"
#include "Platform/System/Random.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points Walk(int x0, int y0, int x1, int y1)
{
    Points visited;
    WalkLine(x0, y0, x1, y1, [&](int x, int y) { visited.emplace_back(x, y); });
    return visited;
}

// Spans of a converted list, as (left, right) per box row.
Points Spans(const Vertex4List& list)
{
    Points spans;
    const Vertex4List::VertexInfo* table = Vertex4List::GetTableBase();
    for (int i = 0; i < list.GetH(); ++i)
        spans.emplace_back(table[i].left, table[i].right);
    return spans;
}

Vertex4List Converted(XPoint p0, XPoint p1, XPoint p2, XPoint p3, int fuzz)
{
    Vertex4List list(p0, p1, p2, p3, fuzz);
    EXPECT_TRUE(list.CalcBounds());
    list.Normalize();
    list.CalcOffsetTable();
    return list;
}

class PolygonTest : public ::testing::Test {
protected:
    // The shared tables start as a fresh program has them.
    void SetUp() override
    {
        Vertex4List::s_vinfo.SetSize(0);
        for (int f = 0; f <= Vertex4List::cMaxFuzz; ++f)
            Vertex4List::s_fuzzTables[f].SetSize(0);
        plat::SeedRandom(1234);
    }
};

} // namespace

TEST(LineWalkTest, StepsDependOnTheDirection)
{
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        Points expected;
    };
    const Case cases[] = {
        {"x major", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"x major, walked back", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"y major", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"diagonal steps along y", 0, 0, -3, 3, {{0, 0}, {-1, 1}, {-2, 2}, {-3, 3}}},
        {"single point", 2, 2, 2, 2, {{2, 2}}},
        {"vertical upward", 5, 3, 5, 0, {{5, 3}, {5, 2}, {5, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Walk(c.x0, c.y0, c.x1, c.y1), c.expected);
    }
}

TEST_F(PolygonTest, BoundsWidenByTheFuzz)
{
    Vertex4List point(XPoint(3, 4), XPoint(3, 4), XPoint(3, 4), XPoint(3, 4), 2);
    EXPECT_EQ(point.GetW(), 0);
    EXPECT_EQ(point.GetOrigin(), XPoint(0, 0));
    EXPECT_FALSE(point.CalcBounds());
    EXPECT_EQ(point.GetW(), 3);
    EXPECT_EQ(point.GetH(), 1);

    Vertex4List quad(XPoint(10, 7), XPoint(14, 5), XPoint(16, 7), XPoint(12, 8), 3);
    EXPECT_TRUE(quad.CalcBounds());
    EXPECT_EQ(quad.GetW(), 6 + 4);
    EXPECT_EQ(quad.GetH(), 4);
    EXPECT_EQ(quad.GetOrigin(), XPoint(9, 5));
    quad.Normalize();
    EXPECT_EQ(quad[0], XPoint(1, 2));
    EXPECT_EQ(quad[2], XPoint(7, 2));
    EXPECT_EQ(quad.GetList()[1], XPoint(5, 0));
    EXPECT_EQ(quad.GetN(), 4);
}

TEST_F(PolygonTest, HorizontalSegmentIsOneRow)
{
    const Vertex4List list = Converted(XPoint(0, 5), XPoint(0, 5), XPoint(9, 5), XPoint(9, 5), 0);
    EXPECT_EQ(list.GetH(), 1);
    EXPECT_EQ(Spans(list), (Points{{0, 9}}));
}

TEST_F(PolygonTest, EdgeDirectionsDecideTheSpanEnds)
{
    // Edges are walked 3 to 2, 2 to 1, 1 to 0, 0 to 3: the edge from (4, 3)
    // to (0, 1) is walked backwards, which puts row 2's left end at 2 (a
    // forward walk would give 1) and row 3's at 4 (forward: 3).
    const Vertex4List list = Converted(XPoint(0, 0), XPoint(0, 1), XPoint(4, 3), XPoint(4, 2), 0);
    EXPECT_EQ(Spans(list), (Points{{0, 0}, {0, 2}, {2, 4}, {4, 4}}));
}

TEST_F(PolygonTest, CrossedOutlineFillsFromLeftmostToRightmost)
{
    // A bow tie: rows where the outline crosses itself still get one span.
    const Vertex4List list = Converted(XPoint(0, 0), XPoint(6, 4), XPoint(0, 4), XPoint(6, 0), 0);
    for (const auto& [left, right] : Spans(list))
        EXPECT_LE(left, right);
    EXPECT_EQ(Spans(list).front(), (std::pair<int, int>(0, 6)));
    EXPECT_EQ(Spans(list).back(), (std::pair<int, int>(0, 6)));
}

TEST_F(PolygonTest, FuzzShiftsStayInTheBoxAndRepeat)
{
    const XPoint p0(20, 0), p1(20, 2), p2(30, 2), p3(30, 0);
    const Vertex4List clean = Converted(p0, p1, p2, p3, 0);
    const Points cleanSpans = Spans(clean);

    const Vertex4List ragged = Converted(p0, p1, p2, p3, 3);
    EXPECT_EQ(ragged.GetW(), 10 + 4);
    EXPECT_EQ(ragged.GetOrigin().x, 19);
    const Points raggedSpans = Spans(ragged);
    const zqvector<int32_t>& shifts = Vertex4List::s_fuzzTables[3];
    ASSERT_GE(shifts.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        const int shift = shifts[i];
        EXPECT_GE(shift, -1);
        EXPECT_LE(shift, 2);
        // Normalized columns start fuzz / 2 = 1 further right.
        EXPECT_EQ(raggedSpans[size_t(i)].first, cleanSpans[size_t(i)].first + 1 + shift);
        EXPECT_EQ(raggedSpans[size_t(i)].second, cleanSpans[size_t(i)].second + 1 + shift);
        EXPECT_GE(raggedSpans[size_t(i)].first, 0);
        EXPECT_LT(raggedSpans[size_t(i)].second, ragged.GetW());
    }

    // Another polygon at the same level meets the same shifts on its rows;
    // a taller one extends the table without redrawing what is there.
    const std::vector<int32_t> before(&shifts[0], &shifts[0] + shifts.GetSize());
    const Vertex4List other = Converted(XPoint(0, 0), XPoint(0, 0), XPoint(5, 0), XPoint(5, 0), 3);
    EXPECT_EQ(Spans(other)[0].first, 1 + shifts[0]);
    Converted(XPoint(0, 0), XPoint(0, 199), XPoint(1, 199), XPoint(1, 0), 3);
    ASSERT_GE(shifts.GetSize(), 200);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(shifts[int32_t(i)], before[i]);
    // Every level reaches its full range over enough rows.
    for (int f = 1; f <= Vertex4List::cMaxFuzz; ++f) {
        Converted(XPoint(0, 0), XPoint(0, 299), XPoint(1, 299), XPoint(1, 0), f);
        const zqvector<int32_t>& t = Vertex4List::s_fuzzTables[f];
        int low = 100, high = -100;
        for (int32_t i = 0; i < 300; ++i) {
            low = std::min(low, t[i]);
            high = std::max(high, t[i]);
        }
        EXPECT_EQ(low, -(f / 2)) << f;
        EXPECT_EQ(high, f - f / 2) << f;
    }
    EXPECT_EQ(Vertex4List::s_fuzzTables[0].GetSize(), 0);
}

TEST_F(PolygonTest, SpanTableGrowsByDoublingAndNeverShrinks)
{
    EXPECT_GE(Vertex4List::s_vinfo.GetCapacity(), 128);
    struct Step {
        int height;
        int32_t rows;
    };
    const Step steps[] = {{40, 40}, {50, 80}, {20, 80}, {300, 300}, {10, 300}};
    for (const Step& s : steps) {
        const Vertex4List list = Converted(XPoint(0, 0), XPoint(0, s.height - 1), XPoint(3, s.height - 1),
                                           XPoint(3, 0), 0);
        EXPECT_EQ(list.GetH(), s.height);
        EXPECT_EQ(Vertex4List::s_vinfo.GetSize(), s.rows) << s.height;
        EXPECT_EQ(Spans(list).back(), (std::pair<int, int>(0, 3)));
    }
}

TEST_F(PolygonTest, ForgottenShiftsAreDrawnAsAtAFreshStartWhateverWasDrawnBefore)
{
    // A short ragged outline: its level's shifts and the generator after.
    const auto drawShort = [] {
        Converted(XPoint(0, 0), XPoint(0, 9), XPoint(4, 9), XPoint(4, 0), 3);
        const zqvector<int32_t>& t = Vertex4List::s_fuzzTables[3];
        return std::make_pair(std::vector<int32_t>(&t[0], &t[0] + t.GetSize()), plat::RandomState());
    };
    const auto fresh = drawShort();
    // A tall outline at another level grows the row table; once forgotten,
    // the short one draws as many shifts as at the start, the same ones.
    Converted(XPoint(0, 0), XPoint(0, 299), XPoint(1, 299), XPoint(1, 0), 5);
    Vertex4List::ForgetRaggedShifts();
    plat::SeedRandom(1234);
    EXPECT_EQ(drawShort(), fresh);
    EXPECT_EQ(Vertex4List::s_fuzzTables[5].GetSize(), 0);
}

TEST_F(PolygonTest, UnnormalizedCornersStayOutOfTheTable)
{
    // Converting without normalizing is a caller's error; rows outside the
    // box are not written.
    Vertex4List list(XPoint(0, 500), XPoint(0, 503), XPoint(4, 503), XPoint(4, 500), 0);
    ASSERT_TRUE(list.CalcBounds());
    list.CalcOffsetTable();
    EXPECT_EQ(Vertex4List::GetTableBase()[0].left, 32767);
    EXPECT_EQ(Vertex4List::GetTableBase()[3].right, -32768);
}

namespace {

// The span table as a walk of every outline pixel builds it: the reference
// for the table built a row at a time.
Points PixelWalkSpans(const Vertex4List& list)
{
    const int h = list.GetH();
    Points spans(size_t(std::max(h, 0)), {32767, -32768});
    const XPoint* p = list.GetList();
    static constexpr int cEdges[4][2] = {{3, 2}, {2, 1}, {1, 0}, {0, 3}};
    for (const auto& edge : cEdges) {
        WalkLine(p[edge[0]].x, p[edge[0]].y, p[edge[1]].x, p[edge[1]].y, [&](int x, int y) {
            if (y < 0 || y >= h)
                return;
            spans[size_t(y)].first = std::min(spans[size_t(y)].first, x);
            spans[size_t(y)].second = std::max(spans[size_t(y)].second, x);
        });
    }
    const zqvector<int32_t>& shifts = Vertex4List::s_fuzzTables[list.GetFuzz()];
    for (int i = 0; list.GetFuzz() > 0 && i < h; ++i) {
        spans[size_t(i)].first += shifts[i];
        spans[size_t(i)].second += shifts[i];
    }
    return spans;
}

// Repeatable draws of 0 to n - 1 for the random outlines.
class Draws {
public:
    explicit Draws(uint32_t seed) : m_Seed(seed) {}
    int operator()(int n)
    {
        m_Seed = m_Seed * 1664525u + 1013904223u;
        return int((m_Seed >> 8) % uint32_t(n));
    }

private:
    uint32_t m_Seed;
};

// The box of a normalized list, with a margin of columns and a row above
// and below, after FillFlat (fill 1, sides 2 and 3) next to the same box
// painted from the span table: the two must be equal. Boxes too big to be
// worth painting give two empty buffers.
struct FlatFill {
    std::vector<unsigned char> got;
    std::vector<unsigned char> want;
};

FlatFill FilledFlat(Vertex4List& list, bool rowEnds)
{
    constexpr int cMargin = 8;
    const int stride = list.GetW() + 2 * cMargin;
    const size_t size = size_t(stride) * size_t(list.GetH() + 2);
    if (size > (size_t{1} << 18))
        return {};
    FlatFill out{std::vector<unsigned char>(size, 0), std::vector<unsigned char>(size, 0)};
    unsigned char* row0 = out.got.data() + stride + cMargin;
    list.FillFlat({row0, stride, 1, 2, 3, rowEnds});
    list.CalcOffsetTable();
    const Vertex4List::VertexInfo* table = Vertex4List::GetTableBase();
    for (int i = 0; i < list.GetH(); ++i) {
        unsigned char* p = out.want.data() + stride * (i + 1) + cMargin;
        const int left = table[i].left;
        const int right = table[i].right;
        // With ends, a span under 3 pixels is all the first side's colour.
        const bool ends = rowEnds && right - left >= 2;
        for (int x = left; x <= right; ++x)
            p[x] = rowEnds && !ends ? 2 : 1;
        if (ends) {
            p[left] = 2;
            p[right] = 3;
        }
    }
    return out;
}

// The corners of a thick line from s at the angle (radians), w0 across at
// s and w1 at its other end, in outline order.
void LineCorners(XPoint s, double angle, double length, double w0, double w1, XPoint (&c)[4])
{
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    const XPoint e(s.x + int(std::lround(length * ux)), s.y + int(std::lround(length * uy)));
    auto off = [](double w, double u) { return int(std::lround(u * w / 2)); };
    c[0] = XPoint(s.x + off(w0, uy), s.y - off(w0, ux));
    c[1] = XPoint(s.x - off(w0, uy), s.y + off(w0, ux));
    c[2] = XPoint(e.x - off(w1, uy), e.y + off(w1, ux));
    c[3] = XPoint(e.x + off(w1, uy), e.y - off(w1, ux));
}

} // namespace

TEST_F(PolygonTest, RowStepsMatchThePixelWalk)
{
    // Random quadrilaterals of every shape: general, flattened to a row or
    // a column, collapsed to a point or a segment, thin slivers, corners
    // that repeat, off-screen ones left unnormalized so that rows fall
    // outside the box, and a few very long ones.
    Draws next(12345u);
    for (int round = 0; round < 20000; ++round) {
        const int kind = round % 8;
        // Now and then a long edge: tens of thousands of rows, and past
        // 46341 the point-by-point walk of very long edges.
        const int range = round % 500 == 3 ? 120000 : round % 100 == 5 ? 30000 : kind == 7 ? 400 : 1 + next(90);
        XPoint c[4];
        for (XPoint& p : c)
            p = XPoint(next(range) - range / 2, next(range) - range / 2);
        if (kind == 1)
            for (XPoint& p : c)
                p.y = c[0].y;
        if (kind == 2)
            for (XPoint& p : c)
                p.x = c[0].x;
        if (kind == 3)
            c[1] = c[2] = c[3] = c[0];
        if (kind == 4)
            c[2] = c[1], c[3] = c[0];
        if (kind == 5)
            c[2] = XPoint(c[1].x + next(3) - 1, c[1].y + next(3) - 1), c[3] = XPoint(c[0].x + 1, c[0].y);
        const int fuzz = next(8);
        Vertex4List list(c[0], c[1], c[2], c[3], fuzz);
        list.CalcBounds();
        if (kind != 6)
            list.Normalize();
        list.CalcOffsetTable();
        const Points got = Spans(list);
        const Points want = PixelWalkSpans(list);
        ASSERT_EQ(got, want) << "round " << round << " corners (" << c[0].x << "," << c[0].y << ") (" << c[1].x
                             << "," << c[1].y << ") (" << c[2].x << "," << c[2].y << ") (" << c[3].x << ","
                             << c[3].y << ") fuzz " << fuzz;
        list.CalcOffsetTableByEdges();
        ASSERT_EQ(Spans(list), want) << "round " << round << " by edges";
        if (kind != 6) {
            const FlatFill filled = FilledFlat(list, round % 2 == 0);
            ASSERT_EQ(filled.got, filled.want) << "round " << round << " filled flat";
        }
    }
}

TEST_F(PolygonTest, LineOutlinesRowByRowMatchTheGeneralWay)
{
    // Outlines as thick lines make them, at every angle and both turning
    // directions: long and short, thick and one pixel thin (slivers whose
    // sides cross from row to row), tapering to a point, plus convex
    // quadrilaterals with a corner on the top or bottom row of another.
    Draws next(777u);
    for (int round = 0; round < 20000; ++round) {
        const double angle = next(3600) * 0.001745329;
        const double length = 1 + next(round % 3 == 0 ? 8 : 300);
        const double w0 = next(round % 4 == 0 ? 3 : 50);
        const double w1 = round % 5 == 0 ? 0 : next(50);
        const XPoint s(next(40), next(40));
        XPoint c[4];
        LineCorners(s, angle, length, w0, w1, c);
        if (round % 2 == 1)
            std::swap(c[1], c[3]);
        if (round % 7 == 0)
            c[2].y = std::max({c[0].y, c[1].y, c[3].y});
        const int fuzz = round % 3 == 1 ? next(8) : 0;
        Vertex4List list(c[0], c[1], c[2], c[3], fuzz);
        list.CalcBounds();
        list.Normalize();
        list.CalcOffsetTable();
        const Points got = Spans(list);
        list.CalcOffsetTableByEdges();
        ASSERT_EQ(got, Spans(list)) << "round " << round << " corners (" << c[0].x << "," << c[0].y << ") ("
                                    << c[1].x << "," << c[1].y << ") (" << c[2].x << "," << c[2].y << ") ("
                                    << c[3].x << "," << c[3].y << ") fuzz " << fuzz;
        ASSERT_EQ(got, PixelWalkSpans(list)) << "round " << round;
        const FlatFill filled = FilledFlat(list, round % 4 < 2);
        ASSERT_EQ(filled.got, filled.want) << "round " << round << " filled flat";
    }
}

TEST_F(PolygonTest, OutlinesNearTheFixedPointLimitMatchThePixelWalk)
{
    // Long thick lines and wide quadrilaterals whose boxes straddle the size
    // up to which rows are stepped in fixed point (the numerators there are
    // the largest the stepping meets, where a reciprocal one unit short
    // would first show): both sides of it must give the pixel walk's spans.
    Draws next(4242u);
    for (int round = 0; round < 400; ++round) {
        const double angle = next(3600) * 0.001745329;
        const double length = 900 + next(1400);
        const double w0 = 1 + next(round % 2 == 0 ? 400 : 40);
        const double w1 = 1 + next(400);
        const XPoint s(next(100), next(100));
        XPoint c[4];
        LineCorners(s, angle, length, w0, w1, c);
        if (round % 3 == 0)
            c[2].y = std::max({c[0].y, c[1].y, c[3].y});
        Vertex4List list(c[0], c[1], c[2], c[3], round % 5 == 0 ? next(8) : 0);
        list.CalcBounds();
        list.Normalize();
        list.CalcOffsetTable();
        const Points got = Spans(list);
        ASSERT_EQ(got, PixelWalkSpans(list)) << "round " << round << " corners (" << c[0].x << "," << c[0].y
                                             << ") (" << c[1].x << "," << c[1].y << ") (" << c[2].x << ","
                                             << c[2].y << ") (" << c[3].x << "," << c[3].y << ")";
        list.CalcOffsetTableByEdges();
        ASSERT_EQ(got, Spans(list)) << "round " << round;
    }
}

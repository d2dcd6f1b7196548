#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/DirtList.h"
#include "Graphics/XRegion.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/PrintRect.h"

// Readable failure messages for rectangles and points.
namespace {

// Every test runs on an 800 x 600 screen, whose area caps the waste of a
// merge.
class RegionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::DisplayInfo display;
        display.width = 800;
        display.height = 600;
        display.workRight = 800;
        display.workBottom = 600;
        plat::InstallHeadlessBackend().SetDisplay(display);
        plat::SeedRandom(1);
    }

    static std::vector<XRect> Rects(const XRegion& region)
    {
        std::vector<XRect> out;
        for (int i = 0; i < region.GetN(); ++i)
            out.push_back(region[i]);
        return out;
    }
};

bool Overlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(RegionTest, PutsCornersInOrderBeforeAdding)
{
    XRegion region;
    region.Append(XRect(10, 10, 0, 0));
    EXPECT_EQ(Rects(region), std::vector<XRect>{XRect(0, 0, 10, 10)});
    EXPECT_EQ(region.GetBounds(), XRect(0, 0, 10, 10));
}

TEST_F(RegionTest, IgnoresEmptyAndAlreadyCoveredRectangles)
{
    const XRect ignored[] = {
        XRect(5, 5, 5, 40),    // no width
        XRect(5, 5, 40, 5),    // no height
        XRect(30, 30, 40, 40), // strictly inside
        XRect(20, 20, 60, 60), // inside, touching every edge
        XRect(20, 25, 60, 30), // inside, touching left and right
    };
    for (const XRect& r : ignored) {
        XRegion region;
        region.Append(XRect(20, 20, 60, 60));
        region.Append(r);
        EXPECT_EQ(Rects(region), std::vector<XRect>{XRect(20, 20, 60, 60)});
        EXPECT_EQ(region.GetBounds(), XRect(20, 20, 60, 60));
    }
}

TEST_F(RegionTest, FarRectanglesStayApartNearOnesMerge)
{
    XRegion far;
    far.Append(XRect(0, 0, 10, 10));
    far.Append(XRect(500, 500, 510, 510)); // a merge would waste 259,900 pixels
    EXPECT_EQ(Rects(far), (std::vector<XRect>{XRect(0, 0, 10, 10), XRect(500, 500, 510, 510)}));

    XRegion nearby;
    nearby.Append(XRect(0, 0, 10, 10));
    nearby.Append(XRect(12, 0, 22, 10)); // waste 20
    EXPECT_EQ(Rects(nearby), std::vector<XRect>{XRect(0, 0, 22, 10)});

    XRegion touching;
    touching.Append(XRect(0, 0, 100, 50));
    touching.Append(XRect(0, 50, 100, 80)); // a whole shared edge: waste 0
    EXPECT_EQ(Rects(touching), std::vector<XRect>{XRect(0, 0, 100, 80)});
}

TEST_F(RegionTest, ThresholdDecidesBetweenMergingAndKeepingApart)
{
    // Joining these wastes 10 x 100 = 1000 pixels.
    XRegion loose(50, 1000);
    loose.Append(XRect(0, 0, 100, 100));
    loose.Append(XRect(110, 0, 210, 100));
    EXPECT_EQ(loose.GetN(), 2);

    XRegion tight(50, 1001);
    tight.Append(XRect(0, 0, 100, 100));
    tight.Append(XRect(110, 0, 210, 100));
    EXPECT_EQ(Rects(tight), std::vector<XRect>{XRect(0, 0, 210, 100)});
}

TEST_F(RegionTest, CoveringRectangleReplacesThoseInside)
{
    XRegion region;
    region.Append(XRect(0, 0, 10, 10));
    region.Append(XRect(300, 300, 310, 310));
    region.Append(XRect(400, 0, 410, 10));
    ASSERT_EQ(region.GetN(), 3);

    region.Append(XRect(0, 0, 320, 320));
    EXPECT_EQ(Rects(region), (std::vector<XRect>{XRect(400, 0, 410, 10), XRect(0, 0, 320, 320)}));
}

TEST_F(RegionTest, OverlappingRectanglesEndDisjointAndCoverEverything)
{
    // Threshold 0: only overlaps (and a full list) force merges, so this
    // shows the overlap rule at work.
    XRegion region(50, 0);
    std::vector<XRect> added;
    for (int n = 0; n < 60; ++n) {
        const int x = plat::NextRandom() % 180;
        const int y = plat::NextRandom() % 180;
        const XRect r(x, y, x + 1 + plat::NextRandom() % 30, y + 1 + plat::NextRandom() % 30);
        added.push_back(r);
        region.Append(r);

        for (int i = 0; i < region.GetN(); ++i)
            for (int j = i + 1; j < region.GetN(); ++j)
                ASSERT_FALSE(Overlap(region[i], region[j])) << "after " << n << ": " << i << ", " << j;
    }
    for (const XRect& r : added) {
        EXPECT_TRUE(region.Contains(r));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ASSERT_TRUE(region.Contains(XPoint(x, y)));
    }
}

TEST_F(RegionTest, OverlapForcesMergeEvenWithCheaperPartnerElsewhere)
{
    // The new rectangle overlaps A but merges more cheaply with B, which
    // comes first in the list; it must still end up overlapping nothing.
    XRegion region(50, 0);
    region.Append(XRect(100, 20, 120, 40)); // B
    region.Append(XRect(0, 0, 100, 10));    // A
    ASSERT_EQ(region.GetN(), 2);
    region.Append(XRect(90, 5, 100, 40));
    for (int i = 0; i < region.GetN(); ++i)
        for (int j = i + 1; j < region.GetN(); ++j)
            EXPECT_FALSE(Overlap(region[i], region[j]));
    EXPECT_TRUE(region.Contains(XRect(90, 5, 100, 40)));
}

// The region's merging done the plain way, every partner weighed in full:
// the region, which passes over partners too far away to be the cheapest,
// must end with the very same list.
class PlainRegion {
public:
    PlainRegion(int capacity, int threshold) : m_Capacity(capacity), m_Threshold(threshold) {}

    void Append(const XRect& rect)
    {
        XRect copy = rect;
        if (copy.left > copy.right)
            std::swap(copy.left, copy.right);
        if (copy.top > copy.bottom)
            std::swap(copy.top, copy.bottom);
        if (copy.left >= copy.right || copy.top >= copy.bottom)
            return;
        for (;;) {
            if (m_Rects.empty()) {
                JustAppend(copy);
                return;
            }
            const Area screen = Area(800) * 600;
            int best = -1;
            Area bestWaste = screen;
            bool overlapping = false;
            Area overlapWaste = screen;
            for (size_t i = 0; i < m_Rects.size();) {
                const XRect r = m_Rects[i];
                if (Inside(copy, r))
                    return;
                if (Inside(r, copy)) {
                    m_Rects.erase(m_Rects.begin() + ptrdiff_t(i));
                    m_Areas.erase(m_Areas.begin() + ptrdiff_t(i));
                    continue;
                }
                XRect u = copy;
                u.Union(r);
                XRect common;
                common.Intersect(copy, r);
                const Area waste = AreaOf(u) - (AreaOf(copy) + m_Areas[i] - AreaOf(common));
                if (waste < bestWaste) {
                    best = int(i);
                    bestWaste = waste;
                }
                if (waste < overlapWaste && common != XRect()) {
                    overlapping = true;
                    overlapWaste = waste;
                }
                ++i;
            }
            if (best < 0
                || (bestWaste >= m_Threshold && !overlapping && int(m_Rects.size()) < m_Capacity)) {
                JustAppend(copy);
                return;
            }
            copy.Union(m_Rects[size_t(best)]);
        }
    }

    void JustAppend(const XRect& rect)
    {
        m_Rects.push_back(rect);
        m_Areas.push_back(AreaOf(rect));
    }

    int Count() const { return int(m_Rects.size()); }
    const std::vector<XRect>& Rects() const { return m_Rects; }

private:
    __extension__ typedef __int128 Area;

    static Area AreaOf(const XRect& r) { return Area(int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top); }

    static bool Inside(const XRect& inner, const XRect& outer)
    {
        return inner.left >= outer.left && inner.left <= outer.right && inner.right >= outer.left
            && inner.right <= outer.right && inner.top >= outer.top && inner.top <= outer.bottom
            && inner.bottom >= outer.top && inner.bottom <= outer.bottom;
    }

    std::vector<XRect> m_Rects;
    std::vector<Area> m_Areas;
    int m_Capacity;
    int m_Threshold;
};

TEST_F(RegionTest, MergesExactlyAsWeighingEveryPartner)
{
    // Sprite-sized rectangles over the screen and a little past it, some
    // with swapped corners, some empty, some added as they are (empty ones
    // among them); lists that fill up, thresholds from none to a large one.
    // With `moves`, each rectangle is followed by itself moved a few pixels,
    // as a moving sprite's old and new places make a frame's dirt: mostly
    // overlaps, whose merges may waste more than the threshold while far
    // partners are weighed against it.
    struct Case {
        int capacity;
        int threshold;
        int maxSide;
        bool moves;
    };
    const Case cases[] = {{50, 2000, 140, false}, {50, 0, 60, false},    {8, 2000, 140, false},
                          {3, 2000, 300, false},  {50, 40000, 90, false}, {20, 500, 20, false},
                          {50, 2000, 64, true},   {50, 2000, 300, true},  {12, 2000, 64, true},
                          {50, -1, 40, true}};
    std::mt19937 random(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", threshold " << c.threshold);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        for (int round = 0; round < 40; ++round) {
            XRegion region(c.capacity, c.threshold);
            PlainRegion plain(c.capacity, c.threshold);
            for (int step = 0; step < 120; ++step) {
                const int x = uniform(-40, 820), y = uniform(-40, 620);
                XRect r(x, y, x + uniform(0, c.maxSide), y + uniform(0, c.maxSide));
                if (uniform(0, 9) == 0)
                    std::swap(r.left, r.right);
                if (uniform(0, 9) == 0)
                    std::swap(r.top, r.bottom);
                if (uniform(0, 29) == 0 && plain.Count() < c.capacity) {
                    // Added as they are, but with ordered corners: a merge
                    // with a rectangle whose corners are swapped never ends.
                    r = XRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                              std::max(r.top, r.bottom));
                    region.JustAppend(r);
                    plain.JustAppend(r);
                } else {
                    region.Append(r);
                    plain.Append(r);
                }
                ASSERT_EQ(Rects(region), plain.Rects()) << "step " << step << ", round " << round;
                if (c.moves) {
                    const int dx = uniform(-4, 4), dy = uniform(-4, 4);
                    const XRect moved(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
                    region.Append(moved);
                    plain.Append(moved);
                    ASSERT_EQ(Rects(region), plain.Rects()) << "moved, step " << step << ", round " << round;
                }
            }
        }
    }
}

TEST_F(RegionTest, FullListMergesInsteadOfGrowing)
{
    XRegion region(3, 2000);
    region.Append(XRect(0, 0, 10, 10));
    region.Append(XRect(300, 0, 310, 10));
    region.Append(XRect(0, 300, 10, 310));
    ASSERT_EQ(region.GetN(), 3);

    region.Append(XRect(300, 300, 310, 310));
    EXPECT_LE(region.GetN(), 3);
    EXPECT_TRUE(region.Contains(XRect(300, 300, 310, 310)));
    EXPECT_TRUE(region.Contains(XRect(0, 0, 10, 10)));
}

TEST_F(RegionTest, BoundsKeepEverythingUntilSetNull)
{
    XRegion region;
    region.Append(XRect(10, 10, 20, 20));
    region.Append(XRect(5, 5, 30, 30)); // swallows the first
    region.Append(XRect(500, 400, 510, 410));
    EXPECT_EQ(region.GetBounds(), XRect(5, 5, 510, 410));

    region.SetNull();
    EXPECT_EQ(region.GetN(), 0);
    EXPECT_EQ(region.GetBounds(), XRect());
    region.Append(XRect(40, 50, 60, 70));
    EXPECT_EQ(region.GetBounds(), XRect(40, 50, 60, 70));
}

TEST_F(RegionTest, JustAppendAddsAsGivenAndNullLeavesBounds)
{
    XRegion region;
    region.JustAppend(XRect(0, 0, 10, 10));
    region.JustAppend(XRect(5, 5, 15, 15)); // overlapping, kept as is
    region.JustAppend(XRect());
    EXPECT_EQ(region.GetN(), 3);
    EXPECT_EQ(region.GetBounds(), XRect(0, 0, 15, 15));
}

// A rectangle added as given with its corners swapped is merged as the
// rectangle it spans: the merge covers it, so the walk ends.
TEST_F(RegionTest, AMergeWithASwappedRectangleCoversItAndEnds)
{
    XRegion region(50, 1000);
    region.JustAppend(XRect(20, 20, 0, 0));
    region.Append(XRect(5, 5, 30, 30));
    ASSERT_EQ(region.GetN(), 1);
    EXPECT_EQ(region[0], XRect(0, 0, 30, 30));
}

TEST_F(RegionTest, ContainsRectangleAcrossPieces)
{
    XRegion region(50, 0);
    region.Append(XRect(0, 0, 10, 10));
    region.Append(XRect(10, 0, 20, 10)); // waste 0 but threshold 0: stays apart
    ASSERT_EQ(region.GetN(), 2);

    EXPECT_TRUE(region.Contains(XRect(5, 2, 15, 8)));
    EXPECT_TRUE(region.Contains(XRect(0, 0, 20, 10)));
    EXPECT_FALSE(region.Contains(XRect(5, 2, 21, 8))); // one pixel out of the bounds

    XRegion holed(50, 0);
    holed.Append(XRect(0, 0, 10, 10));
    holed.Append(XRect(15, 0, 25, 10));
    EXPECT_FALSE(holed.Contains(XRect(5, 0, 20, 10))); // spans the gap

    const XRegion empty;
    EXPECT_FALSE(empty.Contains(XRect(0, 0, 1, 1)));
}

TEST_F(RegionTest, RectanglesSpanningTheWholeIntRangeAreMeasuredExactly)
{
    constexpr int lo = INT_MIN, hi = INT_MAX;
    const XRect everything(lo, lo, hi, hi); // an area of almost 2^64

    // Two far corners cost more than the screen to merge: they stay apart.
    XRegion region;
    region.Append(XRect(lo, lo, -10, -10));
    region.Append(XRect(10, 10, hi, hi));
    EXPECT_EQ(region.GetN(), 2);
    EXPECT_FALSE(region.Contains(everything));
    // The whole range takes in both.
    region.Append(everything);
    ASSERT_EQ(region.GetN(), 1);
    EXPECT_EQ(region[0], everything);
    EXPECT_TRUE(region.Contains(everything));
    EXPECT_TRUE(region.Contains(XRect(lo, lo, 0, 0)));
    EXPECT_TRUE(region.Contains(XPoint(lo, hi - 1)));

    // Two halves cover the range; with a one-pixel column missing they do
    // not, although the sum of their areas wraps a 64-bit count.
    XRegion halves(50, 0);
    halves.JustAppend(XRect(lo, lo, 0, hi));
    halves.JustAppend(XRect(0, lo, hi, hi));
    EXPECT_TRUE(halves.Contains(everything));
    XRegion gapped(50, 0);
    gapped.JustAppend(XRect(lo, lo, 0, hi));
    gapped.JustAppend(XRect(1, lo, hi, hi));
    EXPECT_EQ(gapped.GetBounds(), everything);
    EXPECT_FALSE(gapped.Contains(everything));
    EXPECT_TRUE(gapped.Contains(XRect(lo, lo, 0, 0)));
}

TEST_F(RegionTest, ContainsPointIsHalfOpen)
{
    XRegion region;
    region.Append(XRect(10, 20, 30, 40));
    EXPECT_TRUE(region.Contains(XPoint(10, 20)));
    EXPECT_TRUE(region.Contains(XPoint(29, 39)));
    EXPECT_FALSE(region.Contains(XPoint(30, 25)));
    EXPECT_FALSE(region.Contains(XPoint(15, 40)));
}

TEST_F(RegionTest, OffsetMovesRectanglesAndBounds)
{
    XRegion region(50, 0);
    region.Append(XRect(0, 0, 10, 10));
    region.Append(XRect(100, 100, 110, 110));
    region.Offset(XPoint(5, -3));
    EXPECT_EQ(Rects(region), (std::vector<XRect>{XRect(5, -3, 15, 7), XRect(105, 97, 115, 107)}));
    EXPECT_EQ(region.GetBounds(), XRect(5, -3, 115, 107));

    // Null bounds become a degenerate rectangle that later appends take in.
    XRegion empty;
    empty.Offset(XPoint(5, 6));
    EXPECT_EQ(empty.GetBounds(), XRect(5, 6, 5, 6));
    empty.Append(XRect(10, 10, 20, 20));
    EXPECT_EQ(empty.GetBounds(), XRect(5, 6, 20, 20));
}

TEST_F(RegionTest, AppendRegionMergesEachRectangle)
{
    XRegion a;
    a.Append(XRect(0, 0, 10, 10));
    XRegion b(50, 0);
    b.Append(XRect(10, 0, 20, 10));
    b.Append(XRect(600, 500, 610, 510));
    a.Append(b);
    EXPECT_EQ(Rects(a), (std::vector<XRect>{XRect(0, 0, 20, 10), XRect(600, 500, 610, 510)}));

    a.Append(a); // appending itself changes nothing
    EXPECT_EQ(a.GetN(), 2);
}

TEST_F(RegionTest, CopiesAreIndependent)
{
    XRegion source;
    source.Append(XRect(0, 0, 10, 10));
    XRegion copy(source);
    XRegion assigned;
    assigned = source;
    source.SetNull();
    EXPECT_EQ(Rects(copy), std::vector<XRect>{XRect(0, 0, 10, 10)});
    EXPECT_EQ(Rects(assigned), std::vector<XRect>{XRect(0, 0, 10, 10)});
    EXPECT_EQ(copy.GetBounds(), XRect(0, 0, 10, 10));
}

TEST_F(RegionTest, RandomPointsLieInTheRegion)
{
    XRegion region(50, 0);
    region.Append(XRect(0, 0, 4, 4));
    region.Append(XRect(50, 50, 54, 54));
    for (int n = 0; n < 50; ++n) {
        XPoint p;
        region.get_random_point(p);
        EXPECT_TRUE(region.Contains(p)) << ::testing::PrintToString(p);
    }
    XPoint p;
    region.get_random_point_on_x(p, 52);
    EXPECT_EQ(p.x, 52);
    EXPECT_TRUE(p.y >= 50 && p.y < 54);
    region.get_random_point_on_y(p, 1);
    EXPECT_EQ(p.y, 1);
    EXPECT_TRUE(p.x >= 0 && p.x < 4);

    // A column inside the bounds but outside every rectangle fails.
    region.get_random_point_on_x(p, 20);
    EXPECT_EQ(p, XPoint(-1, -1));
}

TEST_F(RegionTest, NoPointInEmptyRegionAndNoDrawOutsideBounds)
{
    const XRegion empty;
    XPoint p(7, 7);
    empty.get_random_point(p);
    EXPECT_EQ(p, XPoint(-1, -1));

    XRegion region;
    region.Append(XRect(10, 10, 20, 20));
    plat::SeedRandom(42);
    const uint32_t before = plat::RandomState();
    region.get_random_point_on_x(p, 21);
    EXPECT_EQ(p, XPoint(-1, -1));
    region.get_random_point_on_y(p, 9);
    EXPECT_EQ(p, XPoint(-1, -1));
    EXPECT_EQ(plat::RandomState(), before);
}

// The dirt list: the pixels it leaves in the region, each once, without the
// boxes of costly overlaps while it is short, and the region's merging past
// its bound (on the same 800 x 600 screen).
class DirtListTest : public RegionTest {};

constexpr int cSide = 1000;

// How many times each pixel of a cSide x cSide field is held.
class PixelCounts {
public:
    PixelCounts() : m_Counts(size_t(cSide) * cSide, 0) {}
    void Add(const XRect& r)
    {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, cSide); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, cSide); ++x)
                ++m_Counts[size_t(y) * cSide + size_t(x)];
    }
    int At(size_t i) const { return m_Counts[i]; }
    size_t Size() const { return m_Counts.size(); }
    int64_t Held() const { return std::count_if(m_Counts.begin(), m_Counts.end(), [](int c) { return c > 0; }); }

private:
    std::vector<int> m_Counts;
};

struct Gathered {
    int64_t area = 0;  // pixels the region holds
    bool merging = false;
    int64_t weighed = 0;
};

// Gathers the rectangles (the first `preloaded` of them put in the region
// beforehand) and checks that the region holds every added pixel, none
// twice.
Gathered GatherAndCheck(const std::vector<XRect>& rects, size_t preloaded)
{
    Gathered out;
    XRegion region;
    for (size_t i = 0; i < preloaded; ++i)
        region.RealAppend(rects[i]);
    DirtList list;
    list.Start(region);
    for (size_t i = preloaded; i < rects.size(); ++i)
        list.Add(rects[i]);
    out.merging = list.GetMerging();
    out.weighed = list.GetWeighed();
    list.Finish();

    PixelCounts wanted;
    for (const XRect& r : rects)
        wanted.Add(r);
    PixelCounts got;
    for (int i = 0; i < region.GetN(); ++i) {
        got.Add(region[i]);
        out.area += int64_t(region[i].right - region[i].left) * (region[i].bottom - region[i].top);
    }
    int missing = 0;
    int twice = 0;
    for (size_t i = 0; i < wanted.Size(); ++i) {
        missing += wanted.At(i) > 0 && got.At(i) == 0;
        twice += got.At(i) > 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_LE(region.GetN(), region.GetCapacity());
    EXPECT_EQ(got.Held(), out.area);  // nothing outside the field
    return out;
}

struct ShapeCase {
    const char* name;
    std::vector<XRect> rects;
    int64_t area;  // the pixels held: the union, bar merges under the threshold
};

TEST_F(DirtListTest, ShortListsHoldTheUnionWithoutTheBoxesOfCostlyOverlaps)
{
    const ShapeCase cases[] = {
        // Their box would waste 2 x 50 x 50 pixels: the second is cut.
        {"overlapping corners", {XRect(0, 0, 100, 100), XRect(50, 50, 150, 150)}, 17500},
        {"crossing bars", {XRect(0, 40, 200, 60), XRect(90, 0, 110, 200)}, 7600},
        {"nested, small first", {XRect(20, 20, 40, 40), XRect(0, 0, 100, 100)}, 10000},
        {"nested, large first", {XRect(0, 0, 100, 100), XRect(20, 20, 40, 40)}, 10000},
        // Touching and near rectangles whose box wastes under the threshold
        // are merged.
        {"touching", {XRect(0, 0, 100, 100), XRect(100, 0, 200, 100)}, 20000},
        {"near", {XRect(0, 0, 100, 100), XRect(110, 0, 210, 100)}, 21000},
        // A rectangle whose corners come swapped.
        {"swapped corners", {XRect(0, 0, 100, 100), XRect(150, 150, 50, 50)}, 17500},
        // The second cuts the first around the third.
        {"a bar over two boxes",
         {XRect(0, 0, 100, 100), XRect(300, 0, 400, 100), XRect(50, 40, 350, 60)},
         20000 + 200 * 20},
        {"empty ones", {XRect(5, 5, 5, 40), XRect(0, 0, 10, 10), XRect(7, 7, 20, 7)}, 100},
    };
    for (const ShapeCase& c : cases) {
        for (const size_t preloaded : {size_t(0), size_t(1)}) {
            SCOPED_TRACE(std::string(c.name) + (preloaded != 0 ? ", the first already in the region" : ""));
            const Gathered got = GatherAndCheck(c.rects, preloaded);
            EXPECT_EQ(got.area, c.area);
            EXPECT_FALSE(got.merging);
        }
    }
}

TEST_F(DirtListTest, ManyRectanglesPassToTheRegionsMergingWithinTheWorkBudget)
{
    // Small rectangles scattered over the field, many overlapping: past the
    // bound the list hands everything to the region. The pairs weighed stay
    // under the budget plus one placement, however many rectangles come.
    const int64_t placement = 2 * DirtList::cCutLimit * (DirtList::cCutLimit + 1);
    for (const int count : {8, 60, 600, 6000}) {
        SCOPED_TRACE(std::to_string(count) + " rectangles");
        std::mt19937 next{uint32_t(count)};
        std::vector<XRect> rects;
        for (int i = 0; i < count; ++i) {
            const int x = int(next() % (cSide - 60));
            const int y = int(next() % (cSide - 60));
            rects.push_back(XRect(x, y, x + 5 + int(next() % 50), y + 5 + int(next() % 50)));
        }
        const Gathered got = GatherAndCheck(rects, 0);
        EXPECT_EQ(got.merging, count > DirtList::cCutLimit);
        EXPECT_LE(got.weighed, DirtList::cWorkBudget + placement);
    }
}

TEST_F(DirtListTest, ARegionLongerThanTheBoundIsMergedFromTheStart)
{
    // Rectangles far enough apart for the region to keep them apart.
    const auto spread = [](int i) { return XRect(i * 100, 0, i * 100 + 40, 40); };
    XRegion region;
    for (int i = 0; i <= DirtList::cCutLimit; ++i)
        region.RealAppend(spread(i));
    ASSERT_EQ(region.GetN(), DirtList::cCutLimit + 1);
    DirtList list;
    list.Start(region);
    EXPECT_TRUE(list.GetMerging());
    // An overlap is merged into the box, as the region always did.
    list.Add(XRect(5, 5, 100, 100));
    list.Finish();
    XRegion want;
    for (int i = 0; i <= DirtList::cCutLimit; ++i)
        want.RealAppend(spread(i));
    want.RealAppend(XRect(5, 5, 100, 100));
    ASSERT_EQ(region.GetN(), want.GetN());
    for (int i = 0; i < want.GetN(); ++i)
        EXPECT_EQ(region[i], want[i]);
}

} // namespace

// The dirt list: the pixels it leaves in the region, each once, without the
// boxes of costly overlaps while it is short, and the region's merging past
// its bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Graphics/DirtList.h"
#include "Graphics/XRegion.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/PrintRect.h"

namespace {

constexpr int cSide = 1000;

// The region's merges are capped by the screen's area: an 800 x 600 one.
class DirtListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::DisplayInfo display;
        display.width = 800;
        display.height = 600;
        display.workRight = 800;
        display.workBottom = 600;
        plat::InstallHeadlessBackend().SetDisplay(display);
    }
};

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

// Circle tables: the exact and jittered row insets and widths of every ball
// diameter, each port's row-step tables, and the set-up of a ball fill.

#include <algorithm>
#include <vector>

#include "DrawPortTestSupport.h"
#include "Graphics/RenderBlock.h"
#include "Platform/System/Random.h"

namespace {

// Insets and Widths read static tables of XDrawPort, so a test makes a ball port before it calls
// them, even when it has no other use for the port.
class CircleTableTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
    }

    // Ports made here have row-step tables of their own, and making one leaves the shared circle
    // tables built.
    static std::unique_ptr<XDrawPort> MakeBallPort(int width, int height)
    {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, width, height);
        port->XInitPort(&r, 8, true, true, false);
        return port;
    }

    // Variant 0 holds the exact rows and the higher variants the jittered ones. Entries are signed
    // because a jittered row with inset 0 may move left of the ball's bounds. The result is a
    // copy, so it can be compared with a later state of the table.
    static std::vector<int> Insets(int k, int d)
    {
        const signed char* p = XDrawPort::sGetDeltaOffsetTable(k, d);
        return std::vector<int>(p, p + d);
    }

    // There is no variant argument: all jittered forms of a diameter share these widths. The
    // entries are unsigned, so a row of 129 pixels still fits in one byte.
    static std::vector<int> Widths(int d)
    {
        const unsigned char* p = XDrawPort::sGetWidthTable(d);
        return std::vector<int>(p, p + d);
    }

};

TEST_F(CircleTableTest, ExactRowsMatchTheReferenceCircles)
{
    auto port = MakeBallPort(16, 16);
    struct Case {
        int d;
        std::vector<int> insets;
        std::vector<int> widths;
    };
    // Each width is the diameter less the inset on both sides: the top row of diameter 7 has inset
    // 2 and width 7 - 2 * 2 = 3.
    const Case cases[] = {
        {1, {0}, {1}},
        {2, {0, 0}, {2, 2}},
        {3, {0, 0, 0}, {3, 3, 3}},
        {4, {1, 0, 0, 1}, {2, 4, 4, 2}},
        {5, {1, 0, 0, 0, 1}, {3, 5, 5, 5, 3}},
        {6, {1, 1, 0, 0, 1, 1}, {4, 4, 6, 6, 4, 4}},
        {7, {2, 1, 0, 0, 0, 1, 2}, {3, 5, 7, 7, 7, 5, 3}},
        {8, {2, 1, 0, 0, 0, 0, 1, 2}, {4, 6, 8, 8, 8, 8, 6, 4}},
        {10, {3, 1, 1, 0, 0, 0, 0, 1, 1, 3}, {4, 8, 8, 10, 10, 10, 10, 8, 8, 4}},
        {16, {5, 3, 2, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 2, 3, 5},
            {6, 10, 12, 12, 14, 14, 16, 16, 16, 16, 14, 14, 12, 12, 10, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(Insets(0, c.d), c.insets);
        EXPECT_EQ(Widths(c.d), c.widths);
    }

    struct FirstRows {
        int d;
        std::vector<int> insets;
        std::vector<int> widths;
    };
    // Only the first eight rows are listed. The loop over all diameters below covers the others
    // through symmetry and the link between inset and width. For 129 the top row is 129 - 2 * 56 =
    // 17 wide.
    const FirstRows large[] = {
        {64, {26, 22, 20, 17, 16, 14, 13, 11}, {12, 20, 24, 30, 32, 36, 38, 42}},
        {129, {56, 51, 47, 44, 41, 38, 36, 34}, {17, 27, 35, 41, 47, 53, 57, 61}},
    };
    for (const FirstRows& c : large) {
        SCOPED_TRACE(c.d);
        const std::vector<int> insets = Insets(0, c.d);
        const std::vector<int> widths = Widths(c.d);
        EXPECT_EQ(std::vector<int>(insets.begin(), insets.begin() + 8), c.insets);
        EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 8), c.widths);
    }

    int largest = 0;
    for (int d = 1; d <= cMaxCircleDiameter; ++d) {
        const std::vector<int> insets = Insets(0, d);
        const std::vector<int> widths = Widths(d);
        for (int j = 0; j < d; ++j) {
            // Symmetric, at least one pixel wide, and the width follows the
            // inset on both sides.
            ASSERT_EQ(insets[j], insets[d - 1 - j]) << d;
            ASSERT_EQ(widths[j], d - 2 * insets[j]) << d;
            ASSERT_GE(widths[j], 1) << d;
            largest = std::max(largest, insets[j]);
        }
    }
    // The largest inset is the top row of diameter 129. A shift of 4 to the right makes it 60,
    // which still fits a signed char.
    EXPECT_EQ(largest, 56);
}

TEST_F(CircleTableTest, JitteredRowsMoveWithinTheirRangeAndKeepTheirWidth)
{
    auto port = MakeBallPort(16, 16);
    for (int d = 1; d <= cMaxCircleDiameter; ++d) {
        const std::vector<int> exact = Insets(0, d);
        for (int k = 1; k < cCircleTableCount; ++k) {
            // The fuzz is capped by the ball's size: diameter 4 allows at most 5 / 2 - 1 = 1, and
            // diameter 15 allows 8 - 1 = 7.
            const int m = std::min(k, (d + 1) / 2 - 1);
            const std::vector<int> jittered = Insets(k, d);
            // Start values outside any shift that can occur, so the first row replaces both.
            int lowest = 99, highest = -99;
            for (int j = 0; j < d; ++j) {
                const int shift = jittered[j] - exact[j];
                lowest = std::min(lowest, shift);
                highest = std::max(highest, shift);
            }
            // The range is split with the odd step going right: m = 5 allows 2 to the left and 3
            // to the right, and m = 1 allows only 0 or 1.
            ASSERT_GE(lowest, -(m / 2)) << d << " " << k;
            ASSERT_LE(highest, m - m / 2) << d << " " << k;
            // Large balls have enough rows to show every shift of the range.
            if (d >= 120) {
                EXPECT_EQ(lowest, -(m / 2)) << d << " " << k;
                EXPECT_EQ(highest, m - m / 2) << d << " " << k;
            }
        }
    }
    // Diameters 1 and 2 cannot move (m = 0); diameter 15 and up at fuzz 7
    // moves from 3 left to 4 right.
    for (int k = 1; k < cCircleTableCount; ++k) {
        EXPECT_EQ(Insets(k, 1), Insets(0, 1));
        EXPECT_EQ(Insets(k, 2), Insets(0, 2));
    }
    // At diameter 3 the cap is 4 / 2 - 1 = 1, so every variant, whatever its fuzz, may only stay
    // or move one pixel right.
    const std::vector<int> exact3 = Insets(0, 3);
    for (int k = 1; k < cCircleTableCount; ++k) {
        for (int j = 0; j < 3; ++j) {
            const int shift = Insets(k, 3)[j] - exact3[j];
            EXPECT_TRUE(shift == 0 || shift == 1);
        }
    }
}

TEST_F(CircleTableTest, PortStepsFoldRowBytesIntoTheInsetChange)
{
    auto port = MakeBallPort(640, 8);
    ASSERT_EQ(port->GetRowBytes(), 640);
    // The exact insets are 1, 0, 0, 1. The first step is the inset alone, since the fill already
    // starts on the first row; the later ones add 640 to the change of inset, giving 640 + 0 - 1 =
    // 639, then 640, then 641.
    const int16_t* steps = port->getOffsetTable(0, 4);
    EXPECT_EQ(std::vector<int>(steps, steps + 4), (std::vector<int>{1, 639, 640, 641}));

    // Every variant and diameter, on a port whose rows are padded.
    auto padded = MakeBallPort(37, 5);
    // The step must use the stored row length: 37 pixels are padded to 40 bytes, and a step based
    // on the width would drift by 3 bytes a row.
    const int r = padded->GetRowBytes();
    ASSERT_EQ(r, 40);
    for (int k = 0; k < cCircleTableCount; ++k) {
        for (int d = 1; d <= cMaxCircleDiameter; ++d) {
            const signed char* insets = XDrawPort::sGetDeltaOffsetTable(k, d);
            const int16_t* o = padded->getOffsetTable(k, d);
            ASSERT_EQ(o[0], insets[0]);
            for (int j = 1; j < d; ++j)
                ASSERT_EQ(o[j], r + insets[j] - insets[j - 1]) << k << " " << d << " " << j;
        }
    }
}

TEST_F(CircleTableTest, TablesAreBuiltOncePerProcessAndPortsWithoutThemHaveNone)
{
    auto first = MakeBallPort(20, 20);
    ASSERT_TRUE(XDrawPort::sStaticCirclesInited);
    // A jittered variant is compared because the exact rows would come out the same even if the
    // tables were built again.
    const std::vector<int> before = Insets(7, 40);
    auto second = MakeBallPort(24, 20);
    EXPECT_EQ(Insets(7, 40), before);
    for (int k = 0; k < cCircleTableCount; ++k)
        EXPECT_EQ(XDrawPort::sCircleDeltaOffsetMemory[k].GetSize(), cCircleTableEntries);

    // A port without circle tables refuses the fill by returning false, and a pixel well inside
    // the ball's bounds keeps its old value.
    auto plain = MakePort(20, 20);
    CircleRenderBlock block;
    block.itsBounds = XRect(2, 2, 7, 7);
    EXPECT_FALSE(plain->XFillCircleEx(&block));
    EXPECT_EQ(Pixel(*plain, 4, 4), 1);
}

TEST_F(CircleTableTest, SetUpAddressesTheBallsBottomRowAndItsTables)
{
    auto port = MakeBallPort(40, 30);
    port->SetOrigin(3, 2);
    // Makes the translated colour differ from the requested one, so that passing 77 straight
    // through would be noticed.
    XDrawPort::sColorIndexTranslateTable[77] = 88;

    CircleRenderBlock block;
    // The diameter is one less than the side of the bounds: 12 - 5 - 1 = 6.
    block.itsBounds = XRect(5, 4, 12, 11);  // d = 6
    block.itsColor = 77;
    block.itsFuzz = 3;
    const int r = port->GetRowBytes();
    // Column left + origin x of drawing row top + n - 1.
    EXPECT_EQ(port->_calcInitOffset(block, 6), (5 + 3) + r * (30 - (4 + 6 + 2)));
    EXPECT_EQ(port->_calcInitOffset(block, 1), (5 + 3) + r * (30 - (4 + 1 + 2)));

    // All outputs start with values that differ from the expected ones, so an output left unset
    // fails its check.
    int d = 0;
    unsigned char color = 0;
    unsigned char* start = nullptr;
    const unsigned char* widths = nullptr;
    const int16_t* offsets = nullptr;
    port->_initCircleStuff(block, d, color, start, widths, offsets);
    EXPECT_EQ(d, 6);
    EXPECT_EQ(color, 88);
    EXPECT_EQ(start, port->GetBits() + port->_calcInitOffset(block, 6));
    EXPECT_EQ(widths, XDrawPort::sGetWidthTable(6));
    // The fuzz picks the variant of the step table, while the width table depends on the diameter
    // alone.
    EXPECT_EQ(offsets, port->getOffsetTable(3, 6));
}

} // namespace

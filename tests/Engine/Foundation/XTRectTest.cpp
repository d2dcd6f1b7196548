/*
 * Checks the rectangle and point arithmetic of XRect and XPoint, mostly through tables of input
 * and expected edges. Offset, Union and Intersect change the rectangle they are called on and
 * return a reference to it, which the tests confirm by comparing addresses. Rectangles are
 * compared through SameRect, which prints both sets of edges when they differ.
 */
#include <gtest/gtest.h>

#include "Foundation/XTRect.h"

namespace {

::testing::AssertionResult SameRect(const XRect& got, const XRect& expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "got (" << got.left << "," << got.top << "," << got.right << "," << got.bottom
        << ") expected (" << expected.left << "," << expected.top << "," << expected.right
        << "," << expected.bottom << ")";
}

TEST(XTRectTest, DefaultIsEmptyAtOrigin)
{
    const XRect r;
    EXPECT_TRUE(SameRect(r, XRect(0, 0, 0, 0)));
    const XPoint p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(XTRectTest, OffsetMovesEdgesByPoint)
{
    XRect r(1, 2, 11, 22);
    XRect& result = r.Offset(XPoint(5, -7));
    EXPECT_EQ(&result, &r);
    // Left and right move by 5, from 1 and 11 to 6 and 16; top and bottom move by -7, from 2 and
    // 22 to -5 and 15.
    EXPECT_TRUE(SameRect(r, XRect(6, -5, 16, 15)));
}

// The result has the smaller left and top and the larger right and bottom. In the third case these
// come from both inputs: -4 and 9 from the first, -6 and 8 from the second.
TEST(XTRectTest, UnionTakesOuterEdgesIncludingEmptyCorner)
{
    struct Case {
        XRect a;
        XRect b;
        XRect expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}},
        {{5, 5, 20, 20}, {0, 0, 10, 10}, {0, 0, 20, 20}},
        {{-4, 3, 2, 9}, {1, -6, 8, 4}, {-4, -6, 8, 9}},
        // The empty rectangle is not skipped: its corner (0, 0) joins in.
        {{10, 10, 20, 20}, {}, {0, 0, 20, 20}},
        {{}, {-5, -5, -1, -1}, {-5, -5, 0, 0}},
    };
    for (const auto& c : cases) {
        XRect r = c.a;
        XRect& result = r.Union(c.b);
        EXPECT_EQ(&result, &r);
        EXPECT_TRUE(SameRect(r, c.expected));
    }
}

// Rectangles that merely touch have no common area. The first touching pair would give left 10 and
// right 10, and the result is then reset to zeros instead of keeping that position.
TEST(XTRectTest, IntersectKeepsCommonPartOrBecomesEmpty)
{
    struct Case {
        const char* what;
        XRect a;
        XRect b;
        XRect expected;
    };
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {"contained", {0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -2}, {-5, -10, 0, -2}},
        {"touch along vertical edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {}},
        {"touch along horizontal edge", {0, 0, 10, 10}, {0, 10, 10, 20}, {}},
        {"touch at corner", {0, 0, 10, 10}, {10, 10, 20, 20}, {}},
        {"disjoint", {0, 0, 10, 10}, {30, 30, 40, 40}, {}},
        {"with empty", {-5, -5, 5, 5}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with non-zero edges, so an empty result has to be written and cannot be a
        // leftover.
        XRect r(1, 2, 3, 4);
        XRect& result = r.Intersect(c.a, c.b);
        EXPECT_EQ(&result, &r);
        EXPECT_TRUE(SameRect(r, c.expected));
        EXPECT_TRUE(SameRect(XRect().Intersect(c.b, c.a), c.expected)) << "swapped";
    }
}

// The target may also be either argument. If Intersect cleared its own edges before reading its
// arguments, the input would be lost and the result would be empty.
TEST(XTRectTest, IntersectWithItselfAsArgument)
{
    XRect r(0, 0, 10, 10);
    r.Intersect(r, XRect(5, 5, 20, 20));
    EXPECT_TRUE(SameRect(r, XRect(5, 5, 10, 10)));

    XRect s(5, 5, 20, 20);
    s.Intersect(XRect(0, 0, 10, 10), s);
    EXPECT_TRUE(SameRect(s, XRect(5, 5, 10, 10)));
}

TEST(XTRectTest, PointDifference)
{
    const XPoint d = XPoint(10, -3) - XPoint(4, 5);
    EXPECT_EQ(d.x, 6);
    EXPECT_EQ(d.y, -8);
}

} // namespace

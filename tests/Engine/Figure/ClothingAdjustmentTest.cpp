// The per-slot fit adjustments of a figure: read from "[Adjust Clothing]",
// averaged for growth and written back.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/ClothingInfo.h"

// Entries print as their fields.
static void PrintTo(const ClothingAdjustment::CAPoint& p, std::ostream* os)
{
    *os << "{" << p.m_Set << ", " << p.m_X << ", " << p.m_Y << ", " << p.m_Z << ", " << p.m_Scale << "}";
}

namespace {

using CAPoint = ClothingAdjustment::CAPoint;

// The adjustment a description with these section lines gets.
ClothingAdjustment ReadAdjustment(const std::string& lines)
{
    LoadedLinez lnz("[Adjust Clothing]\n" + lines);
    EXPECT_NE(lnz->GetClothingAdjustment(), nullptr);
    return lnz->GetClothingAdjustment() != nullptr ? *lnz->GetClothingAdjustment() : ClothingAdjustment();
}

std::string Written(const ClothingAdjustment& adjustment)
{
    std::ostringstream os;
    adjustment.StreamOut(os);
    return os.str();
}

} // namespace

TEST(ClothingAdjustmentTest, CommasBetweenValuesReadAsBlanks)
{
    const CAPoint expected{true, 1, -2, 3, 1.5};
    for (const char* line : {"Hat 1 -2 3 1.5", "Hat, 1, -2, 3, 1.5", "Hat,1,-2,3,1.5", "  Hat ,1 ,-2 , 3 ,1.5"}) {
        const ClothingAdjustment adjustment = ReadAdjustment(std::string(line) + "\n");
        EXPECT_EQ(adjustment.Get(eClothType_Hat), expected) << line;
    }
}

TEST(ClothingAdjustmentTest, LaterLinesOverwriteAndLinesOfNoSlotAreDropped)
{
    const ClothingAdjustment adjustment = ReadAdjustment(
        "Hat 1 1 1 2\n"
        "hat 5 5 5 5\n"           // names are case-sensitive
        "Shoes 1 2 3 4\n"         // no such slot
        "Hat 4 5 6 0.5\n"         // replaces the first line whole
        "Socks 7\n"               // what is missing keeps its default
        "Bubble3 0 0 0 1e999\n"   // a scale beyond a double keeps 1
        + std::string(300, 'H') + " 1 1 1 1\n");
    EXPECT_EQ(adjustment.Get(eClothType_Hat), (CAPoint{true, 4, 5, 6, 0.5}));
    EXPECT_EQ(adjustment.Get(eClothType_Socks), (CAPoint{true, 7, 0, 0, 1.0}));
    EXPECT_EQ(adjustment.Get(eClothType_Bubble3), (CAPoint{true, 0, 0, 0, 1.0}));
    int set = 0;
    for (int slot = 0; slot <= eClothType_Unknown; ++slot)
        set += adjustment.IsSet(slot);
    EXPECT_EQ(set, 3);
    EXPECT_EQ(Written(adjustment), "[Adjust Clothing]\nSocks 7 0 0 1\nHat 4 5 6 0.5\nBubble3 0 0 0 1\n");
}

TEST(ClothingAdjustmentTest, ADescriptionWithoutTheSectionHasNone)
{
    LoadedLinez lnz("[Species]\n3\n");
    EXPECT_EQ(lnz->GetClothingAdjustment(), nullptr);
}

TEST(ClothingAdjustmentTest, SlotsOutsideTheTableAreNeverSet)
{
    ClothingAdjustment adjustment;
    for (int slot : {-1, 0, 21, 1000})
        adjustment.Set(slot, CAPoint{true, 9, 9, 9, 9.0});
    for (int slot : {-1, 0, 21, 1000}) {
        EXPECT_FALSE(adjustment.IsSet(slot)) << slot;
        EXPECT_EQ(adjustment.Get(slot), CAPoint()) << slot;
    }
    EXPECT_EQ(Written(adjustment), "[Adjust Clothing]\n");
}

TEST(ClothingAdjustmentTest, AveragingMovesSetEntriesOnly)
{
    struct Case {
        CAPoint a;
        CAPoint b;
        int p;
        CAPoint expected;
    };
    const Case cases[] = {
        // The product divided by 100 truncates toward zero either way.
        {{true, -3, 3, 0, 1.0}, {true, 0, 0, 0, 2.0}, 50, {true, -2, 2, 0, 1.5}},
        {{true, 10, -10, 7, 1.0}, {true, 20, 10, 7, 2.0}, 25, {true, 12, -5, 7, 1.25}},
        {{true, 1, 2, 3, 0.5}, {true, 9, 9, 9, 9.0}, 0, {true, 1, 2, 3, 0.5}},
        {{true, 1, 2, 3, 0.5}, {true, 9, 9, 9, 9.0}, 100, {true, 9, 9, 9, 9.0}},
        // The extremes of 32 bits do not overflow on the way.
        {{true, INT_MIN, INT_MAX, 0, 1.0}, {true, INT_MAX, INT_MIN, 0, 1.0}, 100, {true, INT_MAX, INT_MIN, 0, 1.0}},
        // A percentage outside 0..100 is the nearer end.
        {{true, INT_MIN, INT_MAX, 0, 1.0}, {true, INT_MAX, INT_MIN, 0, 3.0}, INT_MAX, {true, INT_MAX, INT_MIN, 0, 3.0}},
        {{true, 1, 2, 3, 0.5}, {true, 9, 9, 9, 9.0}, -7, {true, 1, 2, 3, 0.5}},
        // b's entry need not be set: its values count all the same.
        {{true, 4, 4, 4, 3.0}, {false, 0, 0, 0, 1.0}, 50, {true, 2, 2, 2, 2.0}},
    };
    for (const Case& c : cases) {
        ClothingAdjustment a;
        ClothingAdjustment b;
        a.Set(eClothType_Hat, c.a);
        b.Set(eClothType_Hat, c.b);
        // An entry set only in b is not averaged in.
        b.Set(eClothType_Tail, CAPoint{true, 50, 50, 50, 5.0});
        ClothingAdjustment mixed = a;
        mixed.Average(a, b, c.p);
        EXPECT_EQ(mixed.Get(eClothType_Hat), c.expected) << c.p;
        EXPECT_FALSE(mixed.IsSet(eClothType_Tail));
        EXPECT_EQ(mixed.Get(eClothType_Tail), CAPoint());
    }
}

TEST(ClothingAdjustmentTest, WritesSetSlotsInOrderWithTheScaleInItsDefaultForm)
{
    ClothingAdjustment adjustment;
    adjustment.Set(eClothType_Hat, CAPoint{true, 0, -12, 4, 1.0});
    adjustment.Set(eClothType_Diaper, CAPoint{true, 1, 2, 3, 1.25});
    adjustment.Set(eClothType_Shirt, CAPoint{true, 0, 0, 0, 1.0 / 3});
    adjustment.Set(eClothType_Tail, CAPoint{true, 0, 0, 0, 1234567.0});
    adjustment.Set(eClothType_Glasses, CAPoint{false, 5, 5, 5, 5.0});
    const std::string expected = "[Adjust Clothing]\n"
                                 "Diaper 1 2 3 1.25\n"
                                 "Shirt 0 0 0 0.333333\n"
                                 "Hat 0 -12 4 1\n"
                                 "Tail 0 0 0 1.23457e+06\n";
    EXPECT_EQ(Written(adjustment), expected);

    // Whatever the stream was set to; its settings come back afterwards.
    std::ostringstream os;
    os << std::fixed << std::showpos;
    os.precision(2);
    adjustment.StreamOut(os);
    EXPECT_EQ(os.str(), expected);
    EXPECT_EQ(os.precision(), 2);
    EXPECT_TRUE(os.flags() & std::ios_base::fixed);

    // What is written reads back as it was (within the six digits).
    ClothingAdjustment back = ReadAdjustment(expected.substr(expected.find('\n') + 1));
    EXPECT_EQ(back.Get(eClothType_Diaper), adjustment.Get(eClothType_Diaper));
    EXPECT_EQ(back.Get(eClothType_Hat), adjustment.Get(eClothType_Hat));
    EXPECT_NEAR(back.Get(eClothType_Shirt).m_Scale, 1.0 / 3, 1e-6);
    EXPECT_FALSE(back.IsSet(eClothType_Glasses));
}

#include <gtest/gtest.h>

#include <string>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/ClothingInfo.h"

namespace {

// n added balls on ball 1, each with the given body area.
std::string AddBalls(int n, int bodyArea = 19)
{
    std::string text = "[Add Ball]\n";
    for (int i = 0; i < n; ++i)
        text += "1 0 0 0 40 -1 0 0 -1 -1 3 " + std::to_string(bodyArea) + " 0\n";
    return text + "\n";
}

// A clothing item's ball on wearer ball `base`.
BallAdd ItemBall(int base, int x, int size, int colorArea = -1)
{
    BallAdd ball;
    ball.Init();
    ball.m_BaseBall = base;
    ball.m_Offset[0] = x;
    ball.m_Size = size;
    ball.m_BodyArea = eBodyArea_Extra;
    ball.m_ColorArea = colorArea;
    return ball;
}

zqvector<BallAdd> ItemBalls(int n)
{
    zqvector<BallAdd> balls;
    for (int i = 0; i < n; ++i)
        balls.Append(ItemBall(5, 10, 8));
    return balls;
}

LinezInfo ItemLine(int start, int end)
{
    LinezInfo line;
    line.m_StartBall = start;
    line.m_EndBall = end;
    line.m_StartThickness = 100;
    line.m_EndThickness = 100;
    return line;
}

// Attach information of an item made for a figure of default scales 100
// and 130 whose base ball had the given size.
BallAttachInfo MadeFor(int baseBallSize, int slot = 3)
{
    BallAttachInfo attach;
    attach.m_Slot = slot;
    attach.m_FittingScale1 = 100;
    attach.m_FittingScale2 = 130;
    attach.m_FittingBaseBallSize = baseBallSize;
    return attach;
}

} // namespace

TEST(LinezAddBallTest, ReadingALineRecord)
{
    struct Case {
        const char* text;
        bool after;
        LinezInfo expected;
    };
    const Case cases[] = {
        {"3 4", false, {3, 4, 0, 100, 100, -1, 244, 244, 0, 0}},
        {"3 4", true, {3, 4, 0, 100, 100, -1, 244, 244, 0, 1}},
        {"3 4 0 -1 -1 -1", false, {3, 4, 0, 100, 100, -1, -1, -1, -1, 0}},
        {"3 4 0 -1 -1 5", false, {3, 4, 0, 100, 100, -1, -1, 5, 0, 0}},
        {"3,4,2,30,0,255,60,70,1,3", false, {3, 4, 2, 60, 70, 30, 244, 245, 1, 3}},
        // A mode outside 0..3 is kept (such a line is never drawn).
        {"3 4 0 -1 0 0 100 100 0 7", true, {3, 4, 0, 100, 100, -1, 244, 244, 0, 7}},
        {"3 4 0 -1 0 0 100 100 0 -2", false, {3, 4, 0, 100, 100, -1, 244, 244, 0, -2}},
        // A mode beyond 32 bits cannot be read: not given.
        {"3 4 0 -1 0 0 100 100 0 99999999999", true, {3, 4, 0, 100, 100, -1, 244, 244, 0, 1}},
        // Thicknesses stay within 0..1000 percent.
        {"3 4 0 -1 0 0 2147483647 -2147483648", false, {3, 4, 0, 1000, 0, -1, 244, 244, 0, 0}},
    };
    for (const Case& c : cases) {
        LinezInfo line;
        myistrstream is(c.text);
        Linez::ParseALineSpec(line, is, c.after, 100);
        EXPECT_EQ(line, c.expected) << c.text;
    }
}

TEST(LinezAddBallTest, LookupsAndAfterFlags)
{
    LoadedLinez lnz("[Linez]\n1 2 0 -1 0 0 100 100 0 2\n3 4\n1 3\n", 10);
    EXPECT_TRUE(lnz->HasAnyAfterLinez(1));
    EXPECT_TRUE(lnz->HasAnyAfterLinez(2));
    EXPECT_FALSE(lnz->HasAnyAfterLinez(3));
    EXPECT_EQ(lnz->m_LinezLookup[1].m_Count, 2);
    // A freed record leaves the rebuilt lookups.
    lnz->m_Linez[0].m_StartBall = -1;
    lnz->FixupLines();
    EXPECT_EQ(lnz->m_LinezLookup[1].m_Count, 1);
    EXPECT_EQ(lnz->m_LinezLookup[1][0], 2);
    EXPECT_EQ(lnz->m_LinezLookup[2].m_Count, 0);
    EXPECT_FALSE(lnz->HasAnyAfterLinez(2));
    EXPECT_EQ(lnz->m_LinezLookup[3].m_Count, 2);
}

TEST(LinezAddBallTest, UnusedColourAreas)
{
    LoadedLinez none("");
    EXPECT_EQ(none->m_NumUnusedColorAreas, 15);
    EXPECT_EQ(none->m_UnusedColorAreas[14], 14);

    LoadedLinez lnz("[Orbel Info]\n248 0 0 1 2 0 0\n248 0 0 1 2 0 2\n248 0 0 1 2 0 3\n", 5);
    ASSERT_EQ(lnz->m_NumUnusedColorAreas, 12);
    EXPECT_EQ(lnz->m_UnusedColorAreas[0], 1);
    EXPECT_EQ(lnz->m_UnusedColorAreas[1], 4);
    EXPECT_EQ(lnz->m_UnusedColorAreas[2], 5);
    EXPECT_EQ(lnz->m_UnusedColorAreas[11], 14);
    EXPECT_EQ(lnz->m_UnusedColorAreas[12], -1);
    EXPECT_EQ(lnz->m_UnusedColorAreas[14], -1);

    // Paint balls count as users; balls added by clothing do not.
    LoadedLinez painted("[Paint Orbel]\n2 50 0 0 -1 40 0 0 -1 1\n", 5);
    EXPECT_EQ(painted->m_UnusedColorAreas[0], 0);
    EXPECT_EQ(painted->m_UnusedColorAreas[1], 2);
    zqvector<BallAdd> balls;
    balls.Append(ItemBall(1, 0, 4, 0));
    int32_t firstBall = 0;
    int32_t firstLine = 0;
    ASSERT_TRUE(painted->AddXtraOrbel(MadeFor(10), balls, firstBall, zqvector<LinezInfo>(), firstLine));
    painted->CalcUnusedColorAreas();
    EXPECT_EQ(painted->m_UnusedColorAreas[0], 0);
}

TEST(LinezAddBallTest, ItemsTakeTheFirstFreeRun)
{
    struct Case {
        bool slot10Free;
        int expectedRun;
        int expectedCount;
    };
    for (const Case& c : {Case{false, 11, 14}, Case{true, 10, 13}}) {
        LoadedLinez lnz(AddBalls(10), 60);
        lnz->m_NumAddedOrbel = 12;
        lnz->m_AddBalls[10].m_BodyArea = c.slot10Free ? eBodyArea_None : eBodyArea_Extra;
        lnz->m_AddBalls[11].m_BodyArea = eBodyArea_None;
        int32_t firstBall = -1;
        int32_t firstLine = -1;
        ASSERT_TRUE(lnz->AddXtraOrbel(MadeFor(10), ItemBalls(3), firstBall, zqvector<LinezInfo>(), firstLine));
        EXPECT_EQ(firstBall, c.expectedRun);
        EXPECT_EQ(lnz->GetNumAddedOrbel(), c.expectedCount);
        EXPECT_FALSE(lnz->m_Omitted[60 + c.expectedRun]);
        EXPECT_EQ(lnz->GetBodyArea(60 + c.expectedRun), eBodyArea_Extra);
    }
}

TEST(LinezAddBallTest, ItemLinesAreNumberedAmongTheItemsBalls)
{
    LoadedLinez lnz(AddBalls(4) + "[Linez]\n1 2\n2 3\n", 60);
    zqvector<LinezInfo> lines;
    lines.Append(ItemLine(0, 1));
    lines.Append(ItemLine(1, 7)); // names no ball of the item: dropped
    int32_t firstBall = -1;
    int32_t firstLine = -1;
    ASSERT_TRUE(lnz->AddXtraOrbel(MadeFor(10), ItemBalls(2), firstBall, lines, firstLine));
    EXPECT_EQ(firstBall, 4);
    EXPECT_EQ(firstLine, 2);
    EXPECT_EQ(lnz->m_NumLinez, 4);
    EXPECT_EQ(lnz->GetLinezInfo(2).m_StartBall, 64);
    EXPECT_EQ(lnz->GetLinezInfo(2).m_EndBall, 65);
    EXPECT_EQ(lnz->GetLinezInfo(3).m_StartBall, -1);
    EXPECT_EQ(lnz->m_LinezLookup[64].m_Count, 1);

    // Taking the item off again: its lines and balls end the lists.
    lnz->RemoveXtraOrbel(firstBall, 2, firstLine, 2);
    EXPECT_EQ(lnz->GetNumAddedOrbel(), 4);
    EXPECT_EQ(lnz->m_NumLinez, 2);
}

TEST(LinezAddBallTest, RemovingAnItemInTheMiddleFreesItsSlots)
{
    LoadedLinez lnz(AddBalls(2), 60);
    int32_t first[3];
    int32_t lineStart[3];
    for (int i = 0; i < 3; ++i) {
        zqvector<LinezInfo> lines;
        lines.Append(ItemLine(0, 1));
        ASSERT_TRUE(lnz->AddXtraOrbel(MadeFor(10), ItemBalls(2), first[i], lines, lineStart[i]));
    }
    EXPECT_EQ(lnz->GetNumAddedOrbel(), 8);
    EXPECT_EQ(lnz->m_NumLinez, 3);
    lnz->RemoveXtraOrbel(first[1], 2, lineStart[1], 1);
    EXPECT_EQ(lnz->GetNumAddedOrbel(), 8);
    EXPECT_TRUE(lnz->m_Omitted[60 + first[1]]);
    EXPECT_EQ(lnz->m_AddBalls[first[1]].m_BodyArea, eBodyArea_None);
    EXPECT_EQ(lnz->m_AddBalls[first[1]].m_Size, 0);
    EXPECT_EQ(lnz->GetLinezInfo(lineStart[1]).m_StartBall, -1);
    EXPECT_EQ(lnz->m_NumLinez, 3);
    // The last item goes: the free line record before it goes too.
    lnz->RemoveXtraOrbel(first[2], 2, lineStart[2], 1);
    EXPECT_EQ(lnz->GetNumAddedOrbel(), 6);
    EXPECT_EQ(lnz->m_NumLinez, 1);
    // The freed slots are used again first.
    int32_t again = -1;
    int32_t againLine = -1;
    ASSERT_TRUE(lnz->AddXtraOrbel(MadeFor(10), ItemBalls(2), again, zqvector<LinezInfo>(), againLine));
    EXPECT_EQ(again, first[1]);
}

TEST(LinezAddBallTest, FittingItemsToTheWearer)
{
    // Species 0: an item made for the figure's scales keeps its values.
    LoadedLinez plain("", 60);
    int32_t firstBall = -1;
    int32_t firstLine = -1;
    zqvector<BallAdd> one;
    one.Append(ItemBall(5, 10, 8));
    ASSERT_TRUE(plain->AddXtraOrbel(MadeFor(12), one, firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(plain->m_AddBalls[firstBall].m_Offset[0], 10);
    EXPECT_EQ(plain->m_AddBalls[firstBall].m_Size, 8);

    // An item that gives no base ball size is fitted by its scales alone
    // (the size ratio would divide by zero).
    LoadedLinez sized("[Species]\n3\n", 60);
    ASSERT_TRUE(sized->AddXtraOrbel(MadeFor(0), one, firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(sized->m_AddBalls[firstBall].m_Offset[0], 10);
    EXPECT_EQ(sized->m_AddBalls[firstBall].m_Size, 8);

    // A species figure: the frame data's base ball (30, half 15) against
    // the item's 10 scales by 1.5; an adjustment scales and shifts further.
    LoadedLinez baby("[Species]\n3\n", 60);
    baby.figure->SetBallSize(5, 30);
    ASSERT_TRUE(baby->AddXtraOrbel(MadeFor(10), one, firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(baby->m_AddBalls[firstBall].m_Offset[0], 15);
    EXPECT_EQ(baby->m_AddBalls[firstBall].m_Size, 12);
    baby->m_ClothingAdjustment = new ClothingAdjustment;
    baby->m_ClothingAdjustment->Set(3, ClothingAdjustment::CAPoint{true, 1, 2, 3, 2.0});
    ASSERT_TRUE(baby->AddXtraOrbel(MadeFor(10), one, firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(baby->m_AddBalls[firstBall].m_Offset[0], 31);
    EXPECT_EQ(baby->m_AddBalls[firstBall].m_Offset[1], 2);
    EXPECT_EQ(baby->m_AddBalls[firstBall].m_Size, 24);

    // The size takes the whole fitting factor at once: on a base ball half
    // the size the item was made for, a ball of 31 becomes 15.5, rounded
    // up, however the scales split that half between them.
    LoadedLinez small("[Species]\n3\n[Default Scales]\n100\n60\n", 60);
    small.figure->SetBallSize(5, 10);
    BallAttachInfo halfSize = MadeFor(10);
    halfSize.m_FittingScale2 = 256;
    zqvector<BallAdd> odd;
    odd.Append(ItemBall(5, 10, 31));
    ASSERT_TRUE(small->AddXtraOrbel(halfSize, odd, firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(small->m_AddBalls[firstBall].m_Size, 16);
}

TEST(LinezAddBallTest, ItemsThatDoNotFitAreRefused)
{
    // 300 lines: only 256 can be numbered in a lookup.
    std::string text = "[Linez]\n";
    for (int i = 0; i < 300; ++i)
        text += std::to_string(i % 200) + " " + std::to_string((i + 1) % 200) + "\n";
    LoadedLinez full(text, 200);
    EXPECT_EQ(full->m_NumLinez, 256);
    zqvector<LinezInfo> lines;
    lines.Append(ItemLine(0, 1));
    int32_t firstBall = -1;
    int32_t firstLine = -1;
    EXPECT_FALSE(full->AddXtraOrbel(MadeFor(10), ItemBalls(2), firstBall, lines, firstLine));
    EXPECT_EQ(full->GetNumAddedOrbel(), 0);
    EXPECT_EQ(full->m_NumLinez, 256);
    EXPECT_EQ(firstBall, 0);

    // The added-ball table holds 445 balls.
    LoadedLinez crowded(AddBalls(440), 200);
    EXPECT_FALSE(crowded->AddXtraOrbel(MadeFor(10), ItemBalls(6), firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(crowded->GetNumAddedOrbel(), 440);
    EXPECT_TRUE(crowded->AddXtraOrbel(MadeFor(10), ItemBalls(5), firstBall, zqvector<LinezInfo>(), firstLine));
    EXPECT_EQ(crowded->GetNumAddedOrbel(), 445);
}

TEST(LinezAddBallTest, LookupsRefuseTheLineThatWouldOverflow)
{
    std::string text = "[Linez]\n";
    for (int k = 1; k <= 31; ++k)
        text += "0 " + std::to_string(k) + "\n";
    text += "0 0\n0 40\n0 41\n";
    std::string whiskers = "[Whiskers]\n";
    for (int k = 1; k <= 9; ++k)
        whiskers += "2 " + std::to_string(k + 10) + "\n";
    LoadedLinez lnz(text + whiskers, 60);
    // 31 lines, then "0 0" needs two places and only one is left.
    EXPECT_EQ(lnz->m_LinezLookup[0].m_Count, 32);
    EXPECT_EQ(lnz->m_NumLinez, 32);
    EXPECT_EQ(lnz->GetLinezInfo(31).m_EndBall, 40);
    EXPECT_EQ(lnz->m_LinezLookup[41].m_Count, 0);
    EXPECT_EQ(lnz->m_WhiskerLookup[2].m_Count, 8);
    EXPECT_EQ(lnz->m_Whiskers[7].m_Ball2, 18);
    EXPECT_EQ(lnz->m_Whiskers[8].m_Ball1, lnz->m_Whiskers[8].m_Ball2); // unused
}

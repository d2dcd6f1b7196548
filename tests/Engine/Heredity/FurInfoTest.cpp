// The fur information of a figure description: its five sections read,
// damaged and written back; the per-ball areas and marking groups that Init
// derives; the group fix-ups; the mixer's setters.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/LinezTexture.h"
#include "Heredity/XFurInfo.h"

namespace {

// 20 base balls and three added balls (20, 21, 22).
constexpr int c_BaseBalls = 20;
const std::string c_AddedBalls =
    "[Add Ball]\n1 0 0 0 40 -1 0 0 -1 -1 3 11 0\n1 0 0 0 40 -1 0 0 -1 -1 3 11 0\n"
    "1 0 0 0 40 -1 0 0 -1 -1 3 11 0\n";

struct Described {
    LoadedLinez lnz;
    explicit Described(const std::string& furText) : lnz(c_AddedBalls + furText, c_BaseBalls) {}
    XFurInfo* fur() { return lnz->GetFurInfo(); }
    std::string Written()
    {
        std::ostringstream os;
        fur()->StreamOut(os);
        return os.str();
    }
    // Gives a ball its colour and ball colour area.
    void SetBall(int ball, int color, int colorArea)
    {
        lnz->m_Color[ball] = color;
        lnz->m_OrigColor[ball] = color;
        lnz->m_ColorArea[ball] = colorArea;
    }
    void AddPaintBall(int ball, int color, int colorArea)
    {
        PaintBallInfo& paint = lnz->GetTextureInfo(ball).m_PaintBalls.Append();
        paint.SetColor(color);
        paint.SetColorArea(colorArea);
    }
};

std::vector<int> Listed(const zqvector<int32_t>& v)
{
    return std::vector<int>(v.GetData(), v.GetData() + v.GetSize());
}

std::vector<std::pair<int, int>> Listed(const zqvector<XFurInfo::PBInfo>& v)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < v.GetSize(); ++i)
        out.emplace_back(v[i].ball, v[i].index);
    return out;
}

} // namespace

TEST(FurInfoTest, ColorAreaLinesAreStoredZeroBasedAndWrittenBackAsWritten)
{
    Described d("[Fur Color Areas]\n4 12 rampbase: 2\n1 10 -5, 2\n1 11 7\n"
                "[Fur Pattern Balls]\naddballs: 21\n");
    XFurInfo& fur = *d.fur();
    EXPECT_TRUE(fur.IsUsed(3));
    EXPECT_EQ(fur.Ball2UseColorFrom(3), 12);
    EXPECT_EQ(fur.GetRampBaseIndex(3), 1);
    EXPECT_TRUE(fur.UseDarkRampIfDiffBaseColor(3));
    // A later line for area 1 replaces its ball and adds its items.
    EXPECT_EQ(fur.Ball2UseColorFrom(0), 11);
    EXPECT_EQ(fur.GetRampBaseIndex(0), -1);
    EXPECT_EQ(fur.GetBallFurInfoArea(5), 0);
    EXPECT_EQ(fur.GetFurColorTraitAreaByColorArea(2), 0);
    EXPECT_EQ(fur.GetFurColorTraitAreaByColorArea(7), 0);
    EXPECT_FALSE(fur.IsUsed(1));
    EXPECT_TRUE(fur.IsFurPatternAddball(21));
    EXPECT_FALSE(fur.IsFurPatternAddball(20));
    EXPECT_FALSE(fur.IsFurPatternAddball(1)); // a base ball never is one
    EXPECT_EQ(d.Written(), "[Fur Color Areas]\n1 11 2 7 -5\n4 12 rampbase: 2\n[Fur Pattern Balls]\naddballs: 21\n");
}

TEST(FurInfoTest, FactorsAreClampedAndOnlyAreasOrPatternKeepFurInformation)
{
    struct Case {
        const char* text;
        int mark;
        int spot;
    };
    const Case cases[] = {
        {"[Fur Color Areas]\n1 3\n", 100, 100},
        {"[Fur Color Areas]\n1 3\n[Marking Factor]\n150\n[Spot Factor]\n-5\n", 100, 0},
        {"[Fur Color Areas]\n1 3\n[Marking Factor]\n40\n[Spot Factor]\nlots\n", 40, 0},
        {"[Fur Color Areas]\n1 3\n[Marking Factor]\n\n", 100, 100},
    };
    for (const Case& c : cases) {
        Described d(c.text);
        ASSERT_NE(d.fur(), nullptr) << c.text;
        EXPECT_EQ(d.fur()->GetMarkFactor(), c.mark) << c.text;
        EXPECT_EQ(d.fur()->GetSpotFactor(), c.spot) << c.text;
    }
    for (const char* none : {"[Marking Factor]\n50\n", "[Fur Markings]\n2 3 4\n[Spot Factor]\n20\n",
                             "[Fur Color Areas]\n\n[Fur Pattern Balls]\n\n"}) {
        Described d(none);
        EXPECT_EQ(d.fur(), nullptr) << none;
    }
}

// Damaged fur sections lose the bad lines or items and nothing else.
TEST(FurInfoTest, DamagedSectionsSkipWhatCannotBeRead)
{
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"areas 0 and 6", "[Fur Color Areas]\n0 3\n6 3\n2 4\n", "[Fur Color Areas]\n2 4\n"},
        {"negative, huge and absent balls",
         "[Fur Color Areas]\n1 -3\n2 99999999999\n3 700\n4 23\n5 22\n", "[Fur Color Areas]\n5 22\n"},
        {"letters for the area or ball", "[Fur Color Areas]\nx 3\n1 y\n2 3\n", "[Fur Color Areas]\n2 3\n"},
        {"rampbase without a number", "[Fur Color Areas]\n1 3 rampbase:\n2 4 rampbase: 9 5\n",
         "[Fur Color Areas]\n1 3\n2 4 5\n"},
        {"an item that is not a number ends the line", "[Fur Color Areas]\n1 3 4, x 5\n",
         "[Fur Color Areas]\n1 3 4\n"},
        {"colour areas and explicit balls out of range",
         "[Fur Color Areas]\n1 3 15 -1 14 -700 -2147483648 -23 -22\n", "[Fur Color Areas]\n1 3 14 -1 -22\n"},
        {"items beyond 32 bits", "[Fur Color Areas]\n1 3 4 4294967298 5\n", "[Fur Color Areas]\n1 3 4\n"},
        {"addballs naming base and absent balls", "[Fur Pattern Balls]\naddballs: 3 22 99 -20 20\n",
         "[Fur Color Areas]\n[Fur Pattern Balls]\naddballs: 20 22\n"},
        {"the keyword compared exactly", "[Fur Pattern Balls]\nAddballs: 21\naddballs 21\n", "[Fur Color Areas]\n"},
    };
    for (const Case& c : cases) {
        Described d(c.text);
        ASSERT_NE(d.fur(), nullptr) << c.name;
        EXPECT_EQ(d.Written(), c.written) << c.name;
        ExpectSound(*d.lnz);
    }
}

TEST(FurInfoTest, DamagedMarkingLinesKeepTheItemsBeforeTheDamage)
{
    Described d("[Fur Color Areas]\n1 3\n[Fur Markings]\n"
                "2 4 5:1 6:\n"    // "b:" ends the line
                "3 4 :2 7\n"      // ":p" ends the line
                "1 4:-1 -4 700 8\n" // a negative index and balls outside the description
                "x 4 5\n"         // no kind: dropped
                "7\n"             // a kind alone
                "4 5: 3 9\n");    // a blank after the colon ends the line
    const XFurInfo& fur = *d.fur();
    ASSERT_EQ(fur.GetNumMarkingGroups(), 5);
    const XFurInfo::MarkingGroup* g = fur.GetMarkingGroupInfo(0);
    EXPECT_EQ(g->kind, 2);
    EXPECT_EQ(Listed(g->listedBalls), (std::vector<int>{4}));
    EXPECT_EQ(Listed(g->listedPaintBalls), (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_EQ(Listed(fur.GetMarkingGroupInfo(1)->listedBalls), (std::vector<int>{4}));
    EXPECT_EQ(Listed(fur.GetMarkingGroupInfo(2)->listedBalls), (std::vector<int>{8}));
    EXPECT_EQ(fur.GetMarkingGroupInfo(2)->listedPaintBalls.GetSize(), 0);
    EXPECT_EQ(fur.GetMarkingGroupInfo(3)->kind, 7);
    EXPECT_EQ(fur.GetMarkingGroupInfo(3)->listedBalls.GetSize(), 0);
    EXPECT_FALSE(fur.IsMarkingGroup(3));
    EXPECT_EQ(fur.GetMarkingGroupInfo(4)->listedBalls.GetSize(), 0);
    EXPECT_TRUE(fur.IsMarkingPaintBall(PaintBallSpec(5, 1)));
    EXPECT_FALSE(fur.IsMarkingPaintBall(PaintBallSpec(5, 2)));
}

TEST(FurInfoTest, InitGivesEachBallItsAreaByMapThenExplicitEntry)
{
    // Area 1 (ball 0) takes colour area 2 and ball 6; area 2 takes colour
    // area 3; area 4 takes ball 7.
    Described d("[Fur Color Areas]\n1 0 -6\n2 1 2\n3 2 3\n4 9 -7 -8\n");
    d.SetBall(6, 40, 2);  // map sends 2 to area 1; its explicit entry (area 0) loses
    d.SetBall(7, 40, 4);  // colour area 4 unmapped: its explicit entry (area 3)
    d.SetBall(10, 40, 4); // colour area 4 unmapped, no entry: area 0
    d.SetBall(8, 40, -1); // no colour area: its explicit entry (area 3)
    d.SetBall(5, 40, -1); // neither: no fur colour area
    d.SetBall(4, 40, 3);
    XFurInfo& fur = *d.fur();
    fur.Init();
    EXPECT_TRUE(fur.IsInitialized());
    EXPECT_EQ(fur.GetFurColorTrait(6), 15);
    EXPECT_EQ(fur.GetFurColorTrait(7), 17);
    EXPECT_EQ(fur.GetFurColorTrait(10), 14);
    EXPECT_EQ(fur.GetFurColorTrait(8), 17);
    EXPECT_EQ(fur.GetFurColorTrait(5), 13);
    EXPECT_EQ(fur.GetFurColorTraitArea(5), -1);
    EXPECT_EQ(fur.GetFurColorTrait(4), 16);
    EXPECT_EQ(fur.GetFurColorTrait(400), 13); // beyond the description
}

TEST(FurInfoTest, MarkingBallsOfTheirAreasColourLeaveTheGroup)
{
    // Area 1's base colour is ball 0's 45, first shade 40 (ramp 3).
    Described d("[Fur Color Areas]\n1 0 1\n[Fur Markings]\n2 1 2 3 4\n5 2 3\n");
    d.SetBall(0, 45, 1);
    d.SetBall(1, 48, 1);  // same ramp as the base: coloured with the area
    d.SetBall(2, 73, 1);  // own ramp 6
    d.SetBall(3, 91, 1);  // own ramp 8: the last kept ball decides
    d.SetBall(4, 5, -1);  // no area, no base colour: keeps its plain colour
    XFurInfo& fur = *d.fur();
    fur.Init();
    EXPECT_EQ(fur.GetBaseFurColor(0), 40);
    EXPECT_EQ(Listed(*fur.GetMarkingGroupBalls(0)), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(fur.GetGroupColor(0), 5);
    EXPECT_EQ(fur.GetMarkingGroup(1), -1);
    EXPECT_EQ(fur.GetMarkingGroup(4), 0);
    // A later group takes the balls it lists.
    EXPECT_EQ(fur.GetMarkingGroup(2), 1);
    EXPECT_EQ(fur.GetGroupColor(1), 90);
    EXPECT_TRUE(fur.IsPrimaryMarkingGroup(0));
    EXPECT_FALSE(fur.IsPawMarkingGroup(0));
}

TEST(FurInfoTest, PaintBallsTakeTheGroupColourInOrderAndExistingOnesOnly)
{
    Described d("[Fur Color Areas]\n1 0 1\n[Fur Markings]\n"
                "3 2:0 2:1 2:2 2:9\n" // paw group: paint balls only
                "1 2:0\n"             // body-area group without balls: loses them
                "1 3 2:1\n");         // body-area group with a ball keeps them
    d.SetBall(0, 45, 1);
    d.SetBall(2, 45, 1);
    d.SetBall(3, 120, 1);
    d.lnz->SetBodyArea(3) = static_cast<EBodyArea>(9);
    d.AddPaintBall(2, 44, 1);  // the area's base colour: no group colour from it
    d.AddPaintBall(2, 132, 1); // ramp 12: the group's colour 130
    d.AddPaintBall(2, 135, -1);
    XFurInfo& fur = *d.fur();
    fur.Init();
    const zqvector<XFurInfo::PBInfo>& paw = *fur.GetMarkingGroupPaintBalls(0);
    ASSERT_EQ(paw.GetSize(), 3);
    EXPECT_EQ(fur.GetGroupColor(0), 130);
    EXPECT_TRUE(paw[0].differs);
    EXPECT_FALSE(paw[1].differs);
    EXPECT_FALSE(paw[2].differs);
    EXPECT_TRUE(fur.IsPawMarkingGroup(0));
    EXPECT_EQ(fur.GetMarkingGroupPaintBalls(1)->GetSize(), 0);
    EXPECT_FALSE(fur.IsMarkingGroup(1));
    EXPECT_EQ(fur.GetMarkingGroupBodyArea(1), 0);
    EXPECT_EQ(fur.GetMarkingGroupPaintBalls(2)->GetSize(), 1);
    EXPECT_EQ(fur.GetMarkingGroupBodyArea(2), 9);
}

TEST(FurInfoTest, MixerSettersChangeAreasPatternAndEntries)
{
    Described d("[Fur Color Areas]\n1 0 3\n");
    d.SetBall(5, 40, 3);
    d.SetBall(6, 40, -1);
    XFurInfo& fur = *d.fur();
    fur.Init();
    fur.SetFurColor(2, 9);
    EXPECT_EQ(fur.Ball2UseColorFrom(2), 9);
    EXPECT_EQ(fur.GetFurColorTraitAreaByColorArea(2), 2); // the entry named by the area number
    fur.SetRampBaseIndex(2, 0);
    EXPECT_EQ(fur.GetRampBaseIndex(2), 0);
    fur.SetFurPatternAddball(22);
    EXPECT_EQ(fur.GetNumPatternFlags(), 3);
    EXPECT_TRUE(fur.IsFurPatternAddball(22));
    fur.SetFurPatternAddball(100000); // beyond any description: no growth
    EXPECT_EQ(fur.GetNumPatternFlags(), 3);
    fur.ChangeFurColorArea(5, 4);
    fur.ChangeFurColorArea(5, 1); // already has an entry
    fur.ChangeFurColorArea(6, 0); // has no fur colour area
    EXPECT_EQ(fur.GetBallFurInfoArea(5), 0);
    EXPECT_EQ(fur.GetBallFurInfo(6), nullptr);
    EXPECT_EQ(d.Written(), "[Fur Color Areas]\n1 0 3 -5\n3 9 rampbase: 1 2\n[Fur Pattern Balls]\naddballs: 22\n");
}

TEST(FurInfoTest, WrittenAndReadBackKeepsAreasAndPatternOnly)
{
    Described d("[Fur Color Areas]\n2 7 rampbase: 1 4 -9\n[Fur Pattern Balls]\naddballs: 20, 22\n"
                "[Fur Markings]\n2 4\n[Marking Factor]\n30\n[Spot Factor]\n60\n");
    const std::string written = d.Written();
    Described again(written);
    ASSERT_NE(again.fur(), nullptr);
    EXPECT_EQ(again.Written(), written);
    EXPECT_EQ(again.fur()->GetNumMarkingGroups(), 0);
    EXPECT_EQ(again.fur()->GetMarkFactor(), 100);
    EXPECT_EQ(again.fur()->GetSpotFactor(), 100);

    // A copy bound to another description answers for that one.
    Described other("");
    XFurInfo copy(*d.fur(), *other.lnz);
    EXPECT_EQ(&copy.GetLnz(), other.lnz.lnz.get());
    EXPECT_EQ(copy.GetNumMarkingGroups(), 1);
    EXPECT_EQ(copy.GetMarkFactor(), 30);
    EXPECT_EQ(copy.Ball2UseColorFrom(1), 7);
    EXPECT_TRUE(copy.IsFurPatternAddball(22));
}

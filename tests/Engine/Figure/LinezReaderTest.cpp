/*
 * Loads small description texts and compares the resulting tables, records and lookups with exact
 * expected values. The texts mostly go through LoadedLinez, which takes a text, a real ball count
 * for the frame data (-1 for none) and a seed; the tests about file names and missing files call
 * the load methods on files in a sandbox. Added balls are numbered after the real ones, so the
 * ball count given to a test decides what the numbers in its text refer to. Several expected
 * values also depend on one section acting on another, such as a colour override reaching a
 * whisker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/Clothing.h"
#include "Heredity/XFurInfo.h"
#include "support/TestSandbox.h"

namespace {

// n lines of [Orbel Info], each the given line.
std::string OrbelInfo(int n, const std::string& line)
{
    // Line i describes ball i, so n lines cover balls 0 to n - 1. The blank line at the end
    // separates the section from whatever text is appended.
    std::string text = "[Orbel Info]\n";
    for (int i = 0; i < n; ++i)
        text += line + "\n";
    return text + "\n";
}

} // namespace

// Fixes the starting values that the sections change. Clothing exists but is empty, while fur data
// and the clothing adjustment are null, so callers have to test those two before use.
TEST(LinezReaderTest, TextWithoutSectionsLoadsEveryDefault)
{
    LoadedLinez lnz("; nothing but a comment\n");
    const Linez& d = *lnz;
    EXPECT_TRUE(d.IsValid());
    ASSERT_NE(d.GetClothing(), nullptr);
    EXPECT_EQ(d.GetClothing()->GetNumItems(), 0);
    EXPECT_EQ(d.GetFurInfo(), nullptr);
    EXPECT_EQ(d.GetClothingAdjustment(), nullptr);
    EXPECT_EQ(d.GetNumRealOrbel(), -1);
    EXPECT_EQ(d.GetSpecies(), eSpecies_None);
    EXPECT_EQ(d.GetLnzVersion(), 1);
    // The first, a middle and the last entry of the ball tables. Defaults fill the tables to the
    // end even though this description has no real ball count.
    for (int ball : {0, 300, 644}) {
        EXPECT_EQ(d.m_Color[ball], 248);
        EXPECT_EQ(d.GetOrigBallColor(ball), 248);
        EXPECT_EQ(d.m_OutlineColor[ball], 244);
        EXPECT_EQ(d.m_OutlineType[ball], 2);
        EXPECT_EQ(d.m_Fuzz[ball], 1);
        EXPECT_EQ(d.m_SizeDiff[ball], 0);
        EXPECT_EQ(d.m_ColorArea[ball], -1);
        EXPECT_EQ(d.GetTextureInfo(ball).m_TextureIndex, -1);
        EXPECT_TRUE(d.GetTextureInfo(ball).m_Rotates);
    }
    EXPECT_EQ(d.m_Eyelid.m_Color, 244);
    EXPECT_EQ(d.m_Eyelid.m_DefaultColor, 244);
    EXPECT_EQ(d.m_DefaultScales[0], 100);
    EXPECT_EQ(d.m_DefaultScales[1], 130);
    EXPECT_EQ(d.m_EarExtension, 100);
    EXPECT_EQ(d.m_HeadEnlargement[0], 100);
    EXPECT_EQ(d.m_FeetEnlargement[0], 100);
    EXPECT_EQ(d.m_HeadRotationLimits[0], -80);
    EXPECT_EQ(d.m_HeadTiltLimits[1], 75);
    EXPECT_EQ(d.m_FurtherLimits[5][0], -5);
    EXPECT_EQ(d.m_DefaultGlueBall, 0);
    EXPECT_EQ(d.m_LinezBeforeOrbel, 1);
    EXPECT_TRUE(d.GetDrawSmallBalls());
    EXPECT_EQ(d.m_Eyelashes.m_Color, -1);
    EXPECT_EQ(d.m_NumUnusedColorAreas, 15);
}

// With frame data the section can only lower the count: 50 replaces 64, but 100 and -5 leave it
// alone. Without frame data the section is the only source, and 99999 is limited to 200.
TEST(LinezReaderTest, NumOrbelLowersTheFrameCountButNeverRaisesIt)
{
    struct Case {
        int frameBalls; // -1: no frame data
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {64, "", 64},
        {64, "[Num Orbel]\n50\n", 50},
        {64, "[Num Orbel]\n100\n", 64},
        {64, "[Num Orbel]\n-5\n", 64},
        {-1, "", -1},
        {-1, "[Num Orbel]\n120\n", 120},
        {-1, "[Num Orbel]\n99999\n", 200},
    };
    for (const Case& c : cases) {
        LoadedLinez lnz(c.text, c.frameBalls);
        EXPECT_EQ(lnz->GetNumRealOrbel(), c.expected) << c.frameBalls << " / " << c.text;
        // The description refers to the same figure it was loaded with, whatever the section said
        // about the count.
        EXPECT_EQ(lnz->GetOrbelDataBase(), lnz.figure);
    }
}

TEST(LinezReaderTest, TypedValueSections)
{
    // Covers the layouts of typed values: a single value, two values on two lines as in [Leg
    // Extension], and two values on one line with or without a comma.
    LoadedLinez lnz(
        "[Lnz Version]\n2\n[Species]\n3\n[Draw Linez Before Orbel]\n0\n[Z Shade Slope]\n4\n"
        "[Force To Female]\n1\n[Sounds]\n\\Sounds\\baby.txt\n[Little one]\nX\n"
        "[Leg Extension]\n5\n6\n[Head Rotation Limits]\n-60, 61\n[Head Tilt Limits]\n-20 21\n"
        "[Breed Name]\n" + std::string(150, 'b') + "\n");
    EXPECT_EQ(lnz->GetLnzVersion(), 2);
    EXPECT_EQ(lnz->GetSpecies(), eSpecies_Baby);
    EXPECT_EQ(lnz->m_LinezBeforeOrbel, 0);
    EXPECT_EQ(lnz->m_ZShadeSlope, 4);
    EXPECT_TRUE(lnz->GetForceToFemale());
    EXPECT_FALSE(lnz->GetForceToMale());
    EXPECT_STREQ(lnz->GetSoundListFileName(), "\\Sounds\\baby.txt");
    // A lone X in [Little one] means no file name. The Xavier.lnz case below shows that only the
    // whole word counts, not a name that begins with X.
    EXPECT_STREQ(lnz->m_KittenLnzFileName, "");
    EXPECT_EQ(lnz->m_LegExtension[0], 5);
    EXPECT_EQ(lnz->m_LegExtension[1], 6);
    EXPECT_EQ(lnz->m_HeadRotationLimits[0], -60);
    EXPECT_EQ(lnz->m_HeadRotationLimits[1], 61);
    EXPECT_EQ(lnz->m_HeadTiltLimits[0], -20);
    // The 150 letters are cut to the buffer size less one, which leaves room for the terminating
    // zero.
    EXPECT_EQ(std::string(lnz->m_BreedName), std::string(Linez::c_BreedNameSize - 1, 'b'));

    LoadedLinez named("[Little one]\nXavier.lnz\n");
    EXPECT_STREQ(named->m_KittenLnzFileName, "Xavier.lnz");

    Linez::SOneInt one{};
    // Each table of typed sections is walked by index until the call returns false, so 13 is the
    // last one-value section and 14 the end. The field pointer leads into this very description,
    // so it is valid only as long as the description is.
    EXPECT_TRUE(lnz->GetOneIntVal(13, one));
    EXPECT_STREQ(one.section, "[Ear Extension]");
    EXPECT_EQ(one.field, &lnz->m_EarExtension);
    EXPECT_FALSE(lnz->GetOneIntVal(14, one));
    Linez::STwoInt two{};
    EXPECT_TRUE(lnz->GetTwoIntVal(3, two));
    EXPECT_STREQ(two.section, "[Default Scales]");
    EXPECT_FALSE(lnz->GetTwoIntOneLineVal(2, two));
    Linez::SOneStr str{};
    EXPECT_TRUE(lnz->GetOneStrVal(3, str));
    EXPECT_STREQ(str.section, "[Additional Frames]");
}

// A -1 stops the rotation for all balls, numbers stop it for just those balls, and a header with
// no lines changes nothing.
TEST(LinezReaderTest, NoTextureRotate)
{
    LoadedLinez none("[No Texture Rotate]\n-1\n", 20);
    LoadedLinez some("[No Texture Rotate]\n3\n7\n", 20);
    LoadedLinez empty("[No Texture Rotate]\n", 20);
    for (int ball = 0; ball < 20; ++ball) {
        EXPECT_FALSE(none->GetTextureInfo(ball).m_Rotates);
        EXPECT_EQ(some->GetTextureInfo(ball).m_Rotates, ball != 3 && ball != 7);
        EXPECT_TRUE(empty->GetTextureInfo(ball).m_Rotates);
    }
}

TEST(LinezReaderTest, HeadShotPose)
{
    // Seven lines hold one value each, the last three hold pairs. The scale is not part of the
    // section: 90 comes from the first value of [Default Scales].
    LoadedLinez lnz("[Default Scales]\n90\n120\n[Head Shot]\n5\n10\n11\n12\n13\n14\n15\n3 4\n6 7\n0 2\n", 20);
    const BallState& s = lnz->GetHeadShotBallState();
    EXPECT_EQ(s.m_Scale, 90);
    EXPECT_EQ(s.m_Frame, 5);
    EXPECT_EQ(s.GetRotation(), 10);
    EXPECT_EQ(s.GetRoll(), 11);
    EXPECT_EQ(s.GetTilt(), 12);
    EXPECT_EQ(s.m_HeadTrack.m_Rotation, 13);
    EXPECT_EQ(s.m_HeadTrack.m_Tilt, 14);
    EXPECT_EQ(s.m_HeadTrack.m_Cock, 15);
    EXPECT_EQ(s.m_RightEyelidHeight, 3);
    EXPECT_EQ(s.m_LeftEyelidHeight, 4);
    EXPECT_EQ(s.m_RightEyelidTilt, 6);
    EXPECT_EQ(s.m_LeftEyelidTilt, 7);
    EXPECT_EQ(s.m_EyeTargetY, 2);
    // The eye mode is derived from the last pair: the target "0 2" is not all zero and gives 1,
    // while "0 0" in the text below gives 0.
    EXPECT_EQ(s.m_EyeMode, 1);
    LoadedLinez still("[Head Shot]\n1\n0\n0\n0\n0\n0\n0\n0 0\n0 0\n0 0\n", 20);
    EXPECT_EQ(still->GetHeadShotBallState().m_EyeMode, 0);
}

TEST(LinezReaderTest, AddedBallsAndChainedBases)
{
    // With 10 real balls the first line becomes ball 10, so the second line, whose base is 10, is
    // chained to it.
    LoadedLinez lnz(
        "[Add Ball]\n"
        "5 1 2 3 40 50 0 2 3 1 7 8 0\n"
        "10 10 0 0 0 -1 0 0 -1 -1 4 0 2 1 3\n",
        10);
    ASSERT_EQ(lnz->GetNumAddedOrbel(), 2);
    EXPECT_EQ(lnz->GetBaseNumAddedOrbel(), 2);
    const BallAdd& first = lnz->m_AddBalls[0];
    EXPECT_EQ(first.m_BaseBall, 5);
    EXPECT_EQ(first.m_Color, 40);
    EXPECT_EQ(first.m_OutlineColor, 50);
    EXPECT_EQ(first.m_Fuzz, 2);
    EXPECT_EQ(first.m_ColorArea, 3);
    EXPECT_EQ(first.m_OutlineType, 1);
    EXPECT_EQ(first.m_Size, 7);
    EXPECT_EQ(first.m_BodyArea, eBodyArea_Head);
    // The first line stops after its morph group, so the optional texture and size source keep -1.
    EXPECT_EQ(first.m_Texture, -1);
    EXPECT_EQ(first.m_SizeSource, -1);
    // Based on added ball 0: ends on ball 5 with the offsets added.
    const BallAdd& second = lnz->m_AddBalls[1];
    // The chain is resolved while loading: the base becomes real ball 5 and the offsets add up to
    // 10 + 1, 0 + 2 and 0 + 3. Later users need to look up only one base.
    EXPECT_EQ(second.m_BaseBall, 5);
    EXPECT_EQ(second.m_Offset[0], 11);
    EXPECT_EQ(second.m_Offset[1], 2);
    EXPECT_EQ(second.m_Offset[2], 3);
    EXPECT_EQ(second.m_Color, 244);
    EXPECT_EQ(second.m_MorphGroup, 2);
    EXPECT_EQ(second.m_Texture, 1);
    EXPECT_EQ(second.m_SizeSource, 3);
    EXPECT_TRUE(lnz->m_SizeSourceFlag);
    // The highest group used is 2 and groups count from 0, hence 3.
    EXPECT_EQ(lnz->m_NumMorphGroups, 3);
    // The records' values reach the per-ball tables; texture 1 is not in
    // the (empty) list.
    EXPECT_EQ(lnz->m_Color[10], 40);
    EXPECT_EQ(lnz->GetOrigBallColor(11), 244);
    EXPECT_EQ(lnz->m_OutlineType[10], 1);
    EXPECT_EQ(lnz->GetTextureInfo(11).m_TextureIndex, -1);
    // An added ball gives its resolved base, while a real ball is its own base.
    EXPECT_EQ(lnz->GetBaseBall(11), 5);
    EXPECT_EQ(lnz->GetBaseBall(4), 4);
    EXPECT_EQ(lnz->GetTotalNumOrbel(), 12);
}

TEST(LinezReaderTest, MovesAndProjections)
{
    LoadedLinez lnz("[Move]\n7 1 2 3\n7 0 0 1 3\n[Project Ball]\n1 2 150\n3 21 50\n", 20);
    ASSERT_EQ(lnz->m_NumMoves, 2);
    // A move without a fourth number is looked up with -1, but its record names the ball itself as
    // the reference. The second move of ball 7 is relative to ball 3 and is found separately.
    const BallMove* own = lnz->GetBallMove(7, -1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->m_Reference, 7);
    EXPECT_EQ(own->m_Offset[1], 2);
    ASSERT_NE(lnz->GetBallMove(7, 3), nullptr);
    EXPECT_EQ(lnz->GetBallMove(7, 3)->m_Offset[2], 1);
    EXPECT_EQ(lnz->GetBallMove(8, -1), nullptr);
    // Ball 21 is no ball of a 20-ball figure without added balls.
    EXPECT_EQ(lnz->m_NumProjections, 1);
    // The flag tells whether a projection involves an added ball. Both balls of the one kept here
    // are real; in the next text ball 20 is the added one.
    EXPECT_FALSE(lnz->m_ProjectionFlag);
    LoadedLinez added("[Add Ball]\n1 0 0 0 40 -1 0 0 -1 -1 3 0 0\n[Project Ball]\n1 20 50\n", 20);
    EXPECT_TRUE(added->m_ProjectionFlag);
}

TEST(LinezReaderTest, LinesSkipOmittedBallsAndTakeTheDefaultThickness)
{
    LoadedLinez lnz(
        "[Omissions]\n4\n[Default Linez Thickness]\n80\n"
        "[Linez]\n1 2\n3 4\n5 6 1 30 -1 -1\n2 7 0 -1 9 8 60 70 3 2\n",
        10);
    ASSERT_EQ(lnz->m_NumLinez, 3);
    EXPECT_EQ(lnz->m_NumFileLinez, 3);
    const LinezInfo& first = lnz->GetLinezInfo(0);
    EXPECT_EQ(first.m_StartBall, 1);
    EXPECT_EQ(first.m_EndBall, 2);
    EXPECT_EQ(first.m_StartThickness, 80);
    EXPECT_EQ(first.m_EndThickness, 80);
    EXPECT_EQ(first.m_Color, -1);
    EXPECT_EQ(first.m_LeftOutlineColor, 244);
    EXPECT_EQ(first.m_OutlineStyle, 0);
    EXPECT_EQ(lnz->DrawLineAfterOrbel(0), eDrawLinez_WithBalls);
    // The line to omitted ball 4 is dropped; the next line takes its record.
    EXPECT_EQ(lnz->GetLinezInfo(1).m_StartBall, 5);
    // Both outline colours of this line are -1, which gives style -1. The first line names no
    // outline and gets style 0.
    EXPECT_EQ(lnz->GetLinezInfo(1).m_OutlineStyle, -1);
    EXPECT_EQ(lnz->m_LinezLookup[3].m_Count, 0);
    // The lookup runs from a ball to the lines that touch it and holds record numbers, not
    // positions in the text: ball 5 points at record 1 although its line is the third in the
    // section.
    EXPECT_EQ(lnz->m_LinezLookup[5].m_Count, 1);
    EXPECT_EQ(lnz->m_LinezLookup[5][0], 1);
    const LinezInfo& last = lnz->GetLinezInfo(2);
    EXPECT_EQ(last.m_LeftOutlineColor, 7);  // 9 fixed up
    EXPECT_EQ(last.m_RightOutlineColor, 248); // 8 fixed up
    EXPECT_EQ(last.m_EndThickness, 70);
    EXPECT_EQ(last.m_AfterOrbel, eDrawLinez_AfterStart);
    EXPECT_EQ(lnz->m_LinezLookup[2].m_Count, 2);
    // Ball 7 is only the end of the last line, whose final value 2 has it drawn after its start
    // ball. A line counts for both its balls, and ball 5 has none that is drawn late.
    EXPECT_TRUE(lnz->HasAnyAfterLinez(7));
    EXPECT_FALSE(lnz->HasAnyAfterLinez(5));

    // With [Draw Linez Before Orbel] at 0 a line without its own setting is drawn after both
    // balls, not together with them.
    LoadedLinez after("[Draw Linez Before Orbel]\n0\n[Linez]\n1 2\n", 10);
    EXPECT_EQ(after->DrawLineAfterOrbel(0), eDrawLinez_AfterBoth);
}

TEST(LinezReaderTest, PolygonCornersAndOutlines)
{
    LoadedLinez lnz("[Polygons]\n3 3 4 5 30 -1 -1\n1 2 3 4 0 5 -1 2 0 1\n", 10);
    ASSERT_EQ(lnz->m_NumPolygons, 2);
    const PolygonInfo& first = lnz->GetPolygonInfo(0);
    // A repeated corner makes a triangle: 3 3 4 5 has three distinct corners. The lookup of ball 3
    // still lists polygon 0 twice, once for each corner.
    EXPECT_EQ(first.m_NumDistinctCorners, 3);
    EXPECT_EQ(first.m_OutlineStyle, -1);
    // Both outlines are -1 and so take the polygon's own colour 30. In the second polygon only the
    // right one does, and gets 244 because the colour 0 was itself changed to 244.
    EXPECT_EQ(first.m_LeftOutlineColor, 30);
    EXPECT_EQ(first.m_RightOutlineColor, 30);
    EXPECT_EQ(first.m_Texture, -1);
    EXPECT_EQ(lnz->m_PolygonLookup[3].m_Count, 3); // twice from 0, once from 1
    EXPECT_EQ(lnz->m_PolygonLookup[3][0], 0);
    EXPECT_EQ(lnz->m_PolygonLookup[3][1], 0);
    EXPECT_EQ(lnz->m_PolygonLookup[3][2], 1);
    const PolygonInfo& second = lnz->GetPolygonInfo(1);
    EXPECT_EQ(second.m_Color, 244);
    EXPECT_EQ(second.m_LeftOutlineColor, 5);
    EXPECT_EQ(second.m_RightOutlineColor, 244);
    EXPECT_EQ(second.m_Fuzz, 2);
    EXPECT_EQ(second.m_Texture, -1); // no texture list
    EXPECT_EQ(second.m_OutlineStyle, 1);
    EXPECT_EQ(second.m_NumDistinctCorners, 4);
}

TEST(LinezReaderTest, ColorInfoOverride)
{
    // Sixteen equal lines give balls 0 to 15 colour 100 and area 2, so any difference below comes
    // from the override. The added ball is number 16.
    LoadedLinez lnz(OrbelInfo(16, "100 0 0 1 2 0 2 -1") +
                        "[Add Ball]\n1 0 0 0 40 -1 0 0 6 -1 3 0 0\n"
                        "[Color Info Override]\n12 40\n13 41 -1\n14 42 -2 5\n15 43 4\n16 44 -2 5\n",
        16);
    EXPECT_EQ(lnz->m_Color[12], 40);
    // The third value is the area: left out or -2 it keeps the old one (balls 12 and 14), -1
    // clears it (13), and another number replaces it (15).
    EXPECT_EQ(lnz->m_ColorArea[12], 2);
    EXPECT_EQ(lnz->m_ColorArea[13], -1);
    EXPECT_EQ(lnz->m_Color[14], 42);
    EXPECT_EQ(lnz->m_ColorArea[14], 2);
    EXPECT_EQ(lnz->m_ColorArea[15], 4);
    // Added ball 16: its record takes colour and texture, keeps its area.
    EXPECT_EQ(lnz->m_AddBalls[0].m_Color, 44);
    EXPECT_EQ(lnz->m_AddBalls[0].m_Texture, 5);
    EXPECT_EQ(lnz->m_AddBalls[0].m_ColorArea, 6);
    // The record and the per-ball table both hold the colour, so an override has to change the two
    // together.
    EXPECT_EQ(lnz->m_Color[16], 44);
}

TEST(LinezReaderTest, ColoursGoThroughTheFixUp)
{
    LoadedLinez lnz("[Orbel Info]\n0 0\n255 -1\n8 8\n9 9\n77 77\n300 400\n", 10);
    // Special colours are replaced: 0 gives 244, 255 gives 245, 8 gives 248 and 9 gives 7, while
    // 77 passes unchanged. Out of range, 300 falls back to the default ball colour 248 and 400 to
    // the default outline colour 244; an outline of -1 is kept.
    const int colours[] = {244, 245, 248, 7, 77, 248};
    const int outlines[] = {244, -1, 248, 7, 77, 244};
    for (int ball = 0; ball < 6; ++ball) {
        EXPECT_EQ(lnz->m_Color[ball], colours[ball]) << ball;
        EXPECT_EQ(lnz->m_OutlineColor[ball], outlines[ball]) << ball;
    }
}

TEST(LinezReaderTest, WhiskersTakeTheirSecondBallsColourAndArea)
{
    const std::string text = OrbelInfo(21, "50 0 0 1 2 0 -1 -1") + "[Whiskers]\n10 20\n11 20\n";
    LoadedLinez plain(text, 30);
    EXPECT_EQ(plain->m_Whiskers[0].m_Color, 50);
    LoadedLinez lnz(text + "[Color Info Override]\n20 60\n", 30);
    EXPECT_EQ(lnz->m_Whiskers[0].m_Ball1, 10);
    EXPECT_EQ(lnz->m_Whiskers[0].m_Ball2, 20);
    // The whisker has the overridden colour although [Color Info Override] stands after
    // [Whiskers], so the colour is settled after the overrides and not while the whisker line is
    // read.
    EXPECT_EQ(lnz->m_Whiskers[0].m_Color, 60);
    EXPECT_EQ(lnz->m_WhiskerLookup[10].m_Count, 1);
    EXPECT_EQ(lnz->m_WhiskerLookup[11][0], 1);
    EXPECT_EQ(lnz->GetBodyArea(20), eBodyArea_Whisker);
    EXPECT_TRUE(lnz->IsAWhiskerBall(20));
    LoadedLinez listed(text + "[Head Balls]\n20\n21\n", 30);
    // Being the second ball of a whisker outranks the [Head Balls] list, which still takes effect
    // for ball 21.
    EXPECT_EQ(listed->GetBodyArea(20), eBodyArea_Whisker);
    EXPECT_EQ(listed->GetBodyArea(21), eBodyArea_Head);
    // Ball 20 ends two whiskers but is counted once.
    EXPECT_EQ(listed->GetNumBalls(eBodyArea_Whisker), 1);
}

TEST(LinezReaderTest, EyelashInfo)
{
    // The lengths may end with -1 or with the line, and commas are optional. In the last form the
    // 9 after -1 is ignored.
    for (const char* lengths : {"5 6 7 -1", "5 6 7", "5, 6, 7, -1, 9"}) {
        LoadedLinez lnz(std::string("[Eyelash Info]\n") + lengths + "\n30\n60\n0\n1 2 -1\n3\n", 10);
        const EyelashInfo& lashes = lnz->m_Eyelashes;
        EXPECT_EQ(lashes.m_NumLashes, 3) << lengths;
        EXPECT_EQ(lashes.m_Lengths[2], 7);
        EXPECT_EQ(lashes.m_SpreadAngle, 30);
        EXPECT_EQ(lashes.m_SpreadWidth, 60);
        EXPECT_EQ(lashes.m_Color, 244);
        EXPECT_EQ(lashes.m_NumLeftBalls, 2);
        // The ball lists are flags indexed by ball number, with the count kept beside them.
        EXPECT_TRUE(lashes.m_LeftBalls[2]);
        EXPECT_EQ(lashes.m_NumRightBalls, 1);
        EXPECT_TRUE(lashes.m_RightBalls[3]);
    }
}

TEST(LinezReaderTest, GlueBallAndOriginalColours)
{
    // The glue ball is 0 by default, is taken from the second key ball when there is one, and is
    // overruled by its own section.
    LoadedLinez none("", 20);
    EXPECT_EQ(none->m_DefaultGlueBall, 0);
    LoadedLinez keyed("[Key Balls]\n-1\n12\n", 20);
    EXPECT_EQ(keyed->m_DefaultGlueBall, 12);
    LoadedLinez given("[Key Balls]\n-1\n12\n[Default Glue Ball]\n5\n", 20);
    EXPECT_EQ(given->m_DefaultGlueBall, 5);
    // Original colours are a snapshot. Changing m_Color leaves them alone until SetValid takes the
    // current colours as the new originals.
    given->m_Color[3] = 99;
    EXPECT_EQ(given->GetOrigBallColor(3), 248);
    given->SetValid();
    EXPECT_EQ(given->GetOrigBallColor(3), 99);
}

// The same text is loaded as two species to show which area rules depend on it. With no frame
// data, [Num Orbel] sets 120 real balls, so the first added ball is 120.
TEST(LinezReaderTest, AddedBallBodyAreas)
{
    const std::string text =
        "[Lnz Version]\n2\n[Num Orbel]\n120\n"
        "[Add Ball]\n"
        "7 0 0 0 40 -1 0 0 -1 -1 3 8 0\n"   // 120: head, joined to an ear ball
        "31 0 0 0 40 -1 0 0 -1 -1 3 0 0\n"  // 121: takes its base ball's area
        "7 0 0 0 40 -1 0 0 -1 -1 3 0 0\n"   // 122: omitted
        "7 0 0 0 40 -1 0 0 -1 -1 3 13 0\n"  // 123: an area of its own
        "7 0 0 0 40 -1 0 0 -1 -1 3 11 0\n"  // 124: an ear ball
        "[Omissions]\n122\n[Linez]\n12 120\n120 124\n";
    LoadedLinez baby("[Species]\n3\n" + text);
    EXPECT_EQ(baby->GetBodyArea(120), eBodyArea_RightEar);
    // The area found through the joining line is written back to the record, so the record and the
    // per-ball table agree.
    EXPECT_EQ(baby->m_AddBalls[0].m_BodyArea, eBodyArea_RightEar);
    EXPECT_EQ(baby->GetBodyArea(121), eBodyArea_RightArm);
    // An omitted ball has no area, although its base ball 7 exists.
    EXPECT_EQ(baby->GetBodyArea(122), eBodyArea_None);
    EXPECT_EQ(baby->GetBodyArea(123), eBodyArea_Tail);
    EXPECT_EQ(baby->GetNumBalls(eBodyArea_RightEar), 2);
    // Only a baby's head balls take the area of a joined head part.
    LoadedLinez other("[Species]\n0\n" + text);
    EXPECT_EQ(other->GetBodyArea(120), eBodyArea_Head);
}

TEST(LinezReaderTest, ExtraFuzzSparesExtraBalls)
{
    LoadedLinez lnz("[Extra Balls]\n3\n[Extra Head Balls]\n4\n", 10);
    // The setter returns the description, which allows the chain. Balls named in either extra list
    // keep 0, so the call on them is accepted but has no effect.
    lnz->SetExtraFuzz(3, 5).SetExtraFuzz(4, 5).SetExtraFuzz(5, 5);
    EXPECT_EQ(lnz->m_ExtraFuzz[3], 0);
    EXPECT_EQ(lnz->m_ExtraFuzz[4], 0);
    EXPECT_EQ(lnz->m_ExtraFuzz[5], 5);
    lnz->ClearExtraFuzz();
    EXPECT_EQ(lnz->m_ExtraFuzz[5], 0);
}

// Balls 10 and 11 are alike except that only 10 is listed as a fur pattern ball. The listing takes
// it out of the ear size trait, so it belongs to one trait and not to both.
TEST(LinezReaderTest, FurPatternBallsBelongToTheFurPatternTrait)
{
    LoadedLinez lnz(
        "[Add Ball]\n1 0 0 0 40 -1 0 0 -1 -1 3 11 0\n1 0 0 0 40 -1 0 0 -1 -1 3 11 0\n"
        "[Fur Pattern Balls]\naddballs: 10, 3\n",
        10);
    ASSERT_NE(lnz->GetFurInfo(), nullptr);
    EXPECT_FALSE(lnz->IsBallPartOf(10, eTrait_EarSize));
    EXPECT_TRUE(lnz->IsBallPartOf(10, eTrait_FurPattern));
    EXPECT_EQ(lnz->GetTraitFromBall(10), eTrait_FurPattern);
    EXPECT_TRUE(lnz->IsBallPartOf(11, eTrait_EarSize));
    EXPECT_FALSE(lnz->GetFurInfo()->IsFurPatternAddball(3)); // a real ball is never one
    // A marking factor alone does not create fur data, so the pointer stays null.
    LoadedLinez factorOnly("[Marking Factor]\n150\n", 10);
    EXPECT_EQ(factorOnly->GetFurInfo(), nullptr);
}

TEST(LinezReaderTest, FileNamesFromTheFolderOfTheDescription)
{
    TestSandbox sandbox("lnznames");
    sandbox.Write("Figures/Baby/adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nplain\n");
    sandbox.Write("Figures/Baby/raw_adult.lnz", "[Little one]\nyoung.lnz\n[Breed Name]\nraw\n");
    sandbox.Write("Figures/Baby/other.lnz", "[Sounds]\nx\n");
    auto owned = std::make_unique<Linez>(nullptr);
    Linez& lnz = *owned;
    // LoadLinezFile opens exactly the file it is given and does not look for the raw_ file beside
    // it.
    lnz.LoadLinezFile("\\Figures\\Baby\\adult.lnz", nullptr, 3);
    EXPECT_STREQ(lnz.m_BreedName, "plain");
    char buffer[cMaxPath];
    // The young one's name is joined to the folder of the loaded description and returned in the
    // caller's buffer. A description loaded without a folder gives the bare name, as the last
    // check shows.
    EXPECT_STREQ(lnz.GetKittenLnzFileName(buffer), "\\Figures\\Baby\\young.lnz");
    EXPECT_EQ(lnz.GetRandSeed(), 3u);

    // This load prefers the raw_ file in the same folder and then reports that name as its own.
    // Without one, as for other.lnz, it falls back to the plain file.
    lnz.LoadSexLinezFile("\\Figures\\Baby\\adult.lnz", 3, nullptr);
    EXPECT_STREQ(lnz.m_BreedName, "raw");
    EXPECT_STREQ(lnz.GetFileName(), "\\Figures\\Baby\\raw_adult.lnz");
    lnz.LoadSexLinezFile("\\Figures\\Baby\\other.lnz", 3, nullptr);
    EXPECT_STREQ(lnz.m_BreedName, ""); // defaults first, every time
    EXPECT_STREQ(lnz.GetFileName(), "\\Figures\\Baby\\other.lnz");
    // The IfExists form has no such fallback: it returns false when there is no raw_ file.
    EXPECT_FALSE(lnz.LoadSexLinezFileIfExists("\\Figures\\Baby\\other.lnz", 3, nullptr));

    LoadedLinez bare("[Little one]\nyoung.lnz\n");
    EXPECT_STREQ(bare->GetKittenLnzFileName(buffer), "young.lnz");
}

TEST(LinezReaderTest, MissingDescriptionFileLeavesTheDefaults)
{
    TestSandbox sandbox("lnzgone");
    auto owned = std::make_unique<Linez>(nullptr);
    Linez& lnz = *owned;
    // The error is thrown as a value, so it is caught and compared here. ADD_FAILURE marks the
    // path where nothing was thrown.
    try {
        lnz.LoadLinezFile("\\Figures\\gone.lnz", nullptr, 3);
        ADD_FAILURE() << "loaded a missing file";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrAssetNotFound);
    }
    XApex::ClearError();
    EXPECT_FALSE(lnz.IsValid());
    // Clothing is null here, unlike after a successful load without sections, where it exists and
    // is empty.
    EXPECT_EQ(lnz.GetClothing(), nullptr);
}

TEST(LinezReaderTest, SameSeedSameDescription)
{
    // The labelled blocks are alternatives for the same ball, and the seed decides which one is
    // taken. The test compares two loads with each other, so it does not depend on which colour a
    // given seed picks.
    const std::string text = "[Orbel Info]\n#3\n30 0\n#2\n40 0\n#1\n50 0\n##\n";
    for (unsigned int seed : {1u, 2u, 3u, 77u}) {
        LoadedLinez a(text, 5, seed);
        LoadedLinez b(text, 5, seed);
        EXPECT_EQ(a->m_Color[0], b->m_Color[0]);
        EXPECT_EQ(a->GetRandSeed(), seed);
    }
    // A seed of 0 becomes a fresh seed of at least 1.
    LoadedLinez fresh(text, 5, 0);
    // Only the lower bound can be checked, because the seed is a new one. The stored value is
    // never 0, since 0 is the request for a fresh seed.
    EXPECT_GE(fresh->GetRandSeed(), 1u);
}

// Clothing items: reading item texts, and putting items on a wearer and
// taking them off again.

#include <gtest/gtest.h>

#include <string>

#include "Engine/Figure/ClothingTestSupport.h"
#include "support/BmpBuilder.h"
#include "support/TestSandbox.h"

namespace {

// A baby of 10 real balls (colour areas 0..9 in use, so 10..14 are free),
// three lines and five added balls of its own, all on ball 2.
std::string WearerText(const char* species = "[Species]\n3\n\n")
{
    std::string text = species;
    text += "[Orbel Info]\n";
    // The sixth number is the ball's size difference and the seventh its colour area. Both are b,
    // so ball 3 starts with a size difference of 3.
    for (int b = 0; b < 10; ++b)
        text += std::to_string(40 + b) + " 244 0 1 0 " + std::to_string(b) + " " + std::to_string(b) + " -1\n";
    text += "\n[Linez]\n1 2\n3 4\n5 6\n\n[Add Ball]\n";
    // Added ball k is ball 10 + k, after the ten real ones. The colours 60 to 64 differ, so a
    // repainted or restored ball can be told apart by its colour alone.
    for (int k = 0; k < 5; ++k)
        text += "2 " + std::to_string(k) + " 0 0 " + std::to_string(60 + k) + " -1 0 0 -1 -1 5 0 0\n";
    return text + "\n";
}

// A shirt repainting balls 2 and 3 and replacing the line 3-4 (given as
// 4-3), with a paint ball on ball 3.
const char c_Shirt[] =
    "[Flat Clothing]\n"
    "Shirt\n"
    "end\n"
    "2 100 101 1 2 3 0 -1\n"
    "3 110 111 0 0 -2 -1 -1\n"
    "end\n"
    "3 30 0 0 -1 150 244 0 0 -1\n"
    "end\n"
    "4 3 0 120\n"
    "end\n";

// A hat of two balls on ball 5 and a line between them.
const char c_Hat[] =
    "[Add Clothing]\n"
    "Hat\n"
    "end\n"
    "256 256 0\n"
    "5 0 -10 0 130\n"
    "0 3 0 0 140\n"
    "end\n"
    "0 1\n"
    "end\n"
    "end\n";

} // namespace

// ------------------------------------------------------------------ reading

TEST(ClothingItemTest, SlotNamesAreWholeAndCaseCounting)
{
    // A trailing space, an extra digit, the wrong case, an empty name and a null pointer all give
    // 21, the slot of an unknown item, so looking up a name does not fail in any other way.
    const struct {
        const char* name;
        int32_t slot;
    } cases[] = {{"Diaper", 1}, {"Hat2", 9}, {"Bubble3", 20}, {"diaper", 21}, {"DIAPER", 21}, {"", 21},
        {"Diaper ", 21}, {"Hat22", 21}, {nullptr, 21}};
    for (const auto& c : cases)
        EXPECT_EQ(ClothingInfo::GetType(c.name), c.slot) << (c.name != nullptr ? c.name : "(null)");
    // The numbers on both sides of the named slots give a null name, so GetType and GetTypeName do
    // not round-trip for 21.
    EXPECT_EQ(ClothingInfo::GetTypeName(0), nullptr);
    EXPECT_STREQ(ClothingInfo::GetTypeName(8), "Hat");
    EXPECT_EQ(ClothingInfo::GetTypeName(21), nullptr);
}

TEST(ClothingItemTest, ColoursAreFixedUpAsRead)
{
    // The first four are replaced while reading, and 10 and 57 pass through unchanged.
    const struct {
        int read;
        int32_t kept;
    } cases[] = {{0, 244}, {255, 245}, {8, 248}, {9, 7}, {10, 10}, {57, 57}};
    std::string text = "[Flat Clothing]\nDiaper\nend\n";
    // All rows name ball 1. Groups on the same ball are not merged, so group i still belongs to
    // case i below.
    for (const auto& c : cases)
        text += "1 " + std::to_string(c.read) + " " + std::to_string(c.read) + " 0 0 0 -1 -1\n";
    const FlatClothingInfo item = ParseOne<FlatClothingInfo>(text);
    ASSERT_EQ(item.m_BallGroups.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(item.m_BallGroups[i].m_Color, cases[i].kept) << cases[i].read;
        EXPECT_EQ(item.m_BallGroups[i].m_OrigColor, cases[i].kept);
        EXPECT_EQ(item.m_BallGroups[i].m_OutlineColor, cases[i].kept);
    }
}

TEST(ClothingItemTest, FlatItemsReadTheirListsInAnyCaseOfEnd)
{
    // After the slot name come four lists, each closed by its own end: textures, ball groups,
    // paint balls and lines. An empty list still needs its end, or the lists after it would be
    // read as the wrong kind. Numbers may be separated by commas or by spaces.
    const std::vector<FlatClothingInfo> items = ParseItems<FlatClothingInfo>(
        "[Flat Clothing]\n"
        "Socks\n"
        "END\n"
        "7, 50, 51, 2, 1, 4, 3, 0\n"
        "8 52 53 0 0 0 -1 -1\n"
        "9 54 55\n"                    // too short: dropped
        "7 54 55 0 0 0 -1 -1\n"
        "End\n"
        "7 40 0 0 -1 60 244 0 0 -1\n"  // joins the first group of ball 7
        "2 40 0 0 -1 60 244 0 0 -1\n"  // no group on ball 2: dropped
        "eNd\n"
        "7, 8, 1, 30\n"
        "end\n"
        "Scarf\n"                       // a second item, of no slot
        "end\nend\nend\nend\n");
    ASSERT_EQ(items.size(), 2u);
    const FlatClothingInfo& socks = items[0];
    EXPECT_EQ(socks.m_Type, eClothType_Socks);
    // Of the four group rows the short one for ball 9 is dropped, which leaves balls 7, 8 and 7
    // again.
    ASSERT_EQ(socks.m_BallGroups.GetSize(), 3);
    const FlatClothingBallInfo& first = socks.m_BallGroups[0];
    EXPECT_EQ((std::vector<int32_t>{first.m_Ball, first.m_Color, first.m_OutlineColor, first.m_Fuzz,
                  first.m_Outline, first.m_SizeDiff, first.m_ColorArea, first.m_Texture}),
        (std::vector<int32_t>{7, 50, 51, 2, 1, 4, 3, 0}));
    // The paint ball for ball 7 goes to group 0, the first match, and the later group 2 on the
    // same ball stays without one.
    EXPECT_EQ(first.m_PaintBalls.GetSize(), 1);
    EXPECT_EQ(socks.m_BallGroups[2].m_PaintBalls.GetSize(), 0);
    ASSERT_EQ(socks.m_Lines.GetSize(), 1);
    EXPECT_EQ(socks.m_Lines[0].m_StartBall, 7);
    EXPECT_EQ(socks.m_Lines[0].m_EndBall, 8);
    EXPECT_EQ(socks.m_Lines[0].m_Color, 30);
    // The line's text has just four numbers, so this thickness is a default and was not read.
    EXPECT_EQ(socks.m_Lines[0].m_StartThickness, 100);
    EXPECT_EQ(socks.m_Lines[0].m_AfterOrbel, eDrawLinez_WithBalls);
    // Until the item is put on, no line of a wearer is replaced, which -1 stands for.
    EXPECT_EQ(socks.m_Lines[0].m_ReplacedLine, -1);
    // The list is cut to its used length after reading, so appending to it later has to allocate
    // again.
    EXPECT_EQ(socks.m_BallGroups.GetCapacity(), socks.m_BallGroups.GetSize());
    // A slot line that is no slot name gives an item of slot 21.
    EXPECT_EQ(items[1].m_Type, eClothType_Unknown);
}

TEST(ClothingItemTest, AddItemsTakeTheirDefaultsAndCounts)
{
    // An add item has its slot, a list left empty here, then the attach numbers directly followed
    // by the balls, then the lines and last the colour sources.
    const std::vector<AddClothingInfo> items = ParseItems<AddClothingInfo>(
        "[Add Clothing]\n"
        "Hat\n"
        "end\n"
        "200 300 40\n"        // three numbers: the counts are the item's own
        "-7\n"                // only a base ball, its sign ignored later
        "0 1 2 3 57 9 4 2 1 12 0\n"
        "end\n"
        "0 1\n"
        "end\n"
        "1, 33\n"
        "end\n"
        "Tail\n"
        "end\n"
        "256 256 10 5 0\n"    // five numbers: the counts as given
        "12\n"
        "end\n");
    ASSERT_EQ(items.size(), 2u);
    const AddClothingInfo& hat = items[0];
    BallAttachInfo expected;
    expected.m_Slot = eClothType_Hat;
    expected.m_FittingScale1 = 200;
    expected.m_FittingScale2 = 300;
    expected.m_FittingBaseBallSize = 40;
    // Counted from the item's own lists: two ball rows and one line row.
    expected.m_BallCount = 2;
    expected.m_LineCount = 1;
    EXPECT_EQ(hat.m_AttachInfo, expected);
    ASSERT_EQ(hat.m_Balls.GetSize(), 2);
    const BallAdd& only = hat.m_Balls[0];
    // The base ball is kept as read, sign included. The fields the row leaves out take the
    // defaults checked below.
    EXPECT_EQ(only.m_BaseBall, -7);
    EXPECT_EQ(only.m_Color, 248);
    EXPECT_EQ(only.m_OutlineColor, -1);
    EXPECT_EQ(only.m_ColorArea, -1);
    EXPECT_EQ(only.m_Texture, -1);
    EXPECT_EQ(only.m_BodyArea, eBodyArea_Extra);
    // The order of the text differs from that of a flat group: base ball, three offsets, colour,
    // outline colour, fuzz, colour area, outline type, size, texture. The outline colour 9 arrives
    // as 7, by the same fix-up as in flat items.
    const BallAdd& full = hat.m_Balls[1];
    EXPECT_EQ((std::vector<int32_t>{full.m_BaseBall, full.m_Offset[0], full.m_Offset[1], full.m_Offset[2],
                  full.m_Color, full.m_OutlineColor, full.m_Fuzz, full.m_ColorArea, full.m_OutlineType,
                  full.m_Size, full.m_Texture}),
        (std::vector<int32_t>{0, 1, 2, 3, 57, 7, 4, 2, 1, 12, 0}));
    // There is one entry per ball, -1 where the text names none. The row "1, 33" sets entry 1 to
    // 33 and leaves entry 0 alone.
    EXPECT_EQ(hat.m_ColorSources.GetSize(), 2);
    EXPECT_EQ(hat.m_ColorSources[0], -1);
    EXPECT_EQ(hat.m_ColorSources[1], 33);
    EXPECT_EQ(hat.m_FirstAddedBall, -1);
    EXPECT_EQ(hat.m_AddedLineCount, -1);

    const AddClothingInfo& tail = items[1];
    EXPECT_EQ(tail.m_AttachInfo.m_Slot, eClothType_Tail);
    // The given count stands although the list holds a single ball. Reading does not reconcile the
    // two; PutOn settles it when it makes the copies.
    EXPECT_EQ(tail.m_AttachInfo.m_BallCount, 5);
    EXPECT_EQ(tail.m_AttachInfo.m_LineCount, 0);
}

// ------------------------------------------------------ putting on and off

TEST(ClothingItemTest, ItemsPutOnAndTakenOffInAnyOrderLeaveTheWearerAsItWas)
{
    // All four orders are run because the first item on may also be the first off. Undoing one
    // item must not bring back or drop what the other still has on the wearer.
    for (const bool flatFirst : {true, false}) {
        for (const bool flatOffFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "flat first " << flatFirst << ", flat off first " << flatOffFirst);
            Wearer w(WearerText());
            const std::string before = Describe(w.L());
            FlatClothingInfo shirt = ParseOne<FlatClothingInfo>(c_Shirt);
            AddClothingInfo hat = ParseOne<AddClothingInfo>(c_Hat);
            ClothingInfo* on[2] = {&shirt, &hat};
            if (!flatFirst)
                std::swap(on[0], on[1]);
            ASSERT_TRUE(on[0]->PutOn(w.figure));
            ASSERT_TRUE(on[1]->PutOn(w.figure));
            EXPECT_NE(Describe(w.L()), before);
            EXPECT_EQ(w.L().m_Color[2], 100);
            // The group's size difference is added to the wearer's own: 3 + (-2) = 1.
            EXPECT_EQ(w.L().m_SizeDiff[3], 3 - 2);
            // Five added balls of the wearer's own and two of the hat.
            EXPECT_EQ(w.L().GetNumAddedOrbel(), 7);
            // The hat's balls are added balls 5 and 6, so they count on from the ten real balls as
            // 15 and 16. Ball 14 is the last of the wearer's own.
            EXPECT_TRUE(hat.HasThisBall(10 + 5) && hat.HasThisBall(10 + 6) && !hat.HasThisBall(10 + 4));
            EXPECT_TRUE(shirt.HasThisBall(3) && !shirt.HasThisBall(4));

            ClothingInfo* off[2] = {&shirt, &hat};
            if (!flatOffFirst)
                std::swap(off[0], off[1]);
            off[0]->TakeOff();
            off[1]->TakeOff();
            EXPECT_EQ(Describe(w.L()), before);
            EXPECT_FALSE(shirt.IsBeingWorn() || hat.IsBeingWorn());
            // Once off, the item has just the two groups from its text again and its worn-state
            // fields are back at -1.
            EXPECT_EQ(shirt.m_GivenGroupCount, -1);
            EXPECT_EQ(shirt.m_BallGroups.GetSize(), 2);
            EXPECT_EQ(hat.m_FirstAddedBall, -1);
        }
    }
}

TEST(ClothingItemTest, AGroupOnABaseBallRepaintsTheWearersAddedBallsFromTheFourthOn)
{
    Wearer w(WearerText());
    FlatClothingInfo shirt = ParseOne<FlatClothingInfo>(c_Shirt);
    ASSERT_TRUE(shirt.PutOn(w.figure));
    // Added balls 0..4 are balls 10..14, all on ball 2.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(w.L().m_Color[10 + k], k < 3 ? 60 + k : 100) << "added ball " << k;
    // Ball 13 is added ball 3, the first to be repainted, and ball 12 the last to be left alone.
    // The item answers for ball 13 although its text names just balls 2 and 3.
    EXPECT_TRUE(shirt.HasThisBall(13) && !shirt.HasThisBall(12));
    EXPECT_TRUE(w.L().IsAClothingBall(13));
    shirt.TakeOff();
    EXPECT_EQ(w.L().m_Color[13], 63);
    EXPECT_FALSE(w.L().IsAClothingBall(13));
}

TEST(ClothingItemTest, AnItemLineReplacesTheWearersLineWithItsEndsSwapped)
{
    Wearer w(WearerText());
    // A copy, since PutOn overwrites this entry in place.
    const LinezInfo own = w.L().m_Linez[1];
    FlatClothingInfo shirt = ParseOne<FlatClothingInfo>(c_Shirt);
    ASSERT_TRUE(shirt.PutOn(w.figure));
    // The wearer's second line runs 3-4 and the item's 4-3, so the match ignores direction. The
    // index is kept while the item is worn and cleared when it comes off.
    EXPECT_EQ(shirt.m_Lines[0].m_ReplacedLine, 1);
    EXPECT_EQ(w.L().m_Linez[1].m_Color, 120);
    shirt.TakeOff();
    EXPECT_EQ(w.L().m_Linez[1], own);
    EXPECT_EQ(shirt.m_Lines[0].m_ReplacedLine, -1);
}

TEST(ClothingItemTest, AWearerWithoutSpecies)
{
    Wearer w(WearerText(""));
    ASSERT_EQ(w.L().GetSpecies(), eSpecies_None);
    const std::string before = Describe(w.L());
    {
        // The scope ends the capture of messages before the add item is tried.
        DebugLines debug;
        FlatClothingInfo shirt = ParseOne<FlatClothingInfo>(c_Shirt);
        // PutOn reports success although it changes nothing here, so its result does not tell
        // whether the wearer was repainted. TakeOff must then leave the wearer alone too.
        EXPECT_TRUE(shirt.PutOn(w.figure));
        EXPECT_EQ(Describe(w.L()), before);
        EXPECT_TRUE(debug.Has("#### ERROR: can't put FlatClothing on non-fuzlo!")) << debug.All();
        shirt.TakeOff();
        EXPECT_EQ(Describe(w.L()), before);
    }

    // Add items sit on ball 0 with ramp colours snapped to the third shade.
    AddClothingInfo hat = ParseOne<AddClothingInfo>(
        "[Add Clothing]\nHat\nend\n256 256 0 1 0\n5 4 4 4 57 5\n0 1 1 1 5 229\nend\nend\nend\n");
    ASSERT_TRUE(hat.PutOn(w.figure));
    // Without a species the copies are not cut to the counts.
    ASSERT_EQ(hat.m_AddedBallCount, 2);
    const BallAdd& first = w.L().m_AddBalls[hat.m_FirstAddedBall];
    const BallAdd& second = w.L().m_AddBalls[hat.m_FirstAddedBall + 1];
    // The text gave base ball 5 and offsets of 4, and both are overridden with 0.
    EXPECT_EQ(first.m_BaseBall, 0);
    EXPECT_EQ(first.m_Offset[0], 0);
    // 57 becomes 52 and the outline 229 becomes 222, the third shade of their ramps of ten. Colour
    // 5 is in no ramp and stays.
    EXPECT_EQ(first.m_Color, 52);
    EXPECT_EQ(first.m_OutlineColor, 5);
    EXPECT_EQ(second.m_Color, 5);
    EXPECT_EQ(second.m_OutlineColor, 222);
    hat.TakeOff();
    EXPECT_EQ(Describe(w.L()), before);
}

TEST(ClothingItemTest, AttachCountsMakeTheCopiesExactlyThatLong)
{
    Wearer w(WearerText());
    AddClothingInfo hat = ParseOne<AddClothingInfo>(
        "[Add Clothing]\nHat\nend\n256 256 0 4 0\n5 0 -10 0 130\n0 3 0 0 140\nend\n0 1\nend\nend\n");
    ASSERT_TRUE(hat.PutOn(w.figure));
    // The attach numbers ask for four balls and no lines, against two balls and one line in the
    // text. The missing balls are filled with default ones and the line is left out, so the wearer
    // keeps its own three.
    EXPECT_EQ(hat.m_AddedBallCount, 4);
    EXPECT_EQ(hat.m_AddedLineCount, 0);
    EXPECT_EQ(w.L().GetNumAddedOrbel(), 5 + 4);
    EXPECT_EQ(w.L().m_AddBalls[hat.m_FirstAddedBall + 1].m_Color, 140);
    EXPECT_EQ(w.L().m_AddBalls[hat.m_FirstAddedBall + 2], BallAdd());
    EXPECT_EQ(w.L().m_AddBalls[hat.m_FirstAddedBall + 3], BallAdd());
    EXPECT_EQ(w.L().m_NumLinez, 3);
}

TEST(ClothingItemTest, ColourAreasAreSharedWhenTheWearerHasFewUnused)
{
    // Areas 0..11 in use: 12, 13 and 14 are free.
    std::string text = "[Species]\n3\n\n[Orbel Info]\n";
    for (int b = 0; b < 10; ++b)
        text += "40 244 0 0 0 0 " + std::to_string(b) + " -1\n";
    text += "\n[Add Ball]\n2 0 0 0 60 -1 0 0 10 -1 5 0 0\n2 0 0 0 60 -1 0 0 11 -1 5 0 0\n\n";
    Wearer w(text);
    ASSERT_EQ(w.L().m_NumUnusedColorAreas, 3);
    DebugLines debug;
    const struct {
        int32_t item;
        int32_t wearer;
    } cases[] = {{-1, -1}, {0, 12}, {2, 14}, {4, 13}, {15, 12}, {20, 14}};
    // Item areas wrap around the three free ones by remainder: 4 gives 1 and so area 13, 15 gives
    // 0 and so 12, 20 gives 2 and so 14. The value -1, for no area, passes through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ClothingInfo::CalcColorArea(c.item, w.L()), c.wearer) << c.item;
    EXPECT_TRUE(debug.Has("####WARNING: Need to double up extra color groups!"));

    // With a count of 0 there is no remainder to take, so area 0 is handed out although a ball of
    // the wearer already uses it.
    w.L().m_NumUnusedColorAreas = 0;
    for (int32_t& area : w.L().m_UnusedColorAreas)
        area = -1;
    EXPECT_EQ(ClothingInfo::CalcColorArea(4, w.L()), 0);
    EXPECT_TRUE(debug.Has("####WARNING: No color groups left at all!, using 0"));
}

// The bitmap has to exist before an item is parsed, as the texture is loaded while reading. The
// sandbox member is built before the constructor's body runs, so it can be written to there.
class ClothingTextureTest : public ::testing::Test {
protected:
    ClothingTextureTest()
    {
        m_Sandbox.Write("Art/cloth.bmp",
            testsupport::GamePaletteBitmap(8, 8, [](int x, int y) { return uint8_t(20 + (x + y) % 10); }));
    }
    static FlatClothingInfo Textured(const char* slot, int ball)
    {
        // The group's last number, 0, is an index into the item's own texture list and not into
        // the wearer's.
        return ParseOne<FlatClothingInfo>(std::string("[Flat Clothing]\n") + slot + "\n\\Art\\cloth.bmp 0\nend\n" +
                                          std::to_string(ball) + " 100 101 0 0 0 -1 0\nend\nend\nend\n");
    }
    TestSandbox m_Sandbox{"clothtextures"};
};

TEST_F(ClothingTextureTest, EarlierItemsLeaveEmptyEntriesAndTheLastShortensTheList)
{
    Wearer w(WearerText());
    FlatClothingInfo socks = Textured("Socks", 7);
    FlatClothingInfo shirt = Textured("Shirt", 3);
    ASSERT_NE(socks.GetTextures()[0].GetTexture(), nullptr);
    ASSERT_TRUE(socks.PutOn(w.figure));
    ASSERT_TRUE(shirt.PutOn(w.figure));
    // An item's textures go at the end of the wearer's list: the socks find it empty and start at
    // 0, the shirt starts at 1. The shirt's own index 0 therefore becomes 1 + 0 = 1 on ball 3.
    EXPECT_EQ(socks.GetFirstTexture(), 0);
    EXPECT_EQ(shirt.GetFirstTexture(), 1);
    EXPECT_EQ(w.L().GetTextureInfo(3).m_TextureIndex, 1);
    EXPECT_EQ(shirt.CalcTextureIndex(0), 1);
    // The shirt has one texture, so index 1 is out of its range and gives -1, the same as no
    // texture.
    EXPECT_EQ(shirt.CalcTextureIndex(1), -1);
    EXPECT_EQ(shirt.CalcTextureIndex(-1), -1);
    // Each worn copy has a texture object of its own.
    EXPECT_NE(w.L().m_Textures[1].GetTexture(), shirt.GetTextures()[0].GetTexture());

    // The entry is emptied but not removed. Removing it would move the shirt's texture to 0 while
    // ball 3 still refers to 1.
    socks.TakeOff();
    ASSERT_EQ(w.L().m_Textures.GetSize(), 2);
    EXPECT_EQ(w.L().m_Textures[0].GetTexture(), nullptr);
    EXPECT_NE(w.L().m_Textures[1].GetTexture(), nullptr);
    EXPECT_EQ(w.L().GetTextureInfo(3).m_TextureIndex, 1);

    shirt.TakeOff();
    // Just the shirt's own entry goes from the end; the empty one left by the socks remains.
    EXPECT_EQ(w.L().m_Textures.GetSize(), 1);
    EXPECT_EQ(w.L().GetTextureInfo(3).m_TextureIndex, -1);
}

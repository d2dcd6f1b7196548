// Recolouring a figure: single balls, colour groups and the eyelid, the
// textures that follow a recoloured ball, restoring the original colours,
// and the colour-change record saved with a character (its stream form and
// what a damaged one does).
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Engine/Figure/ClothingTestSupport.h"
#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/PetSavedColorInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/StreamIO.h"
#include "support/BmpBuilder.h"

using namespace fixture;

namespace {

// Texture kinds by their remap value: 0 fixed colours, 1 takes any colour,
// 40 a fixed ramp.
enum Kind { cFixed, cFree, cRamp };

// Writes one list line per kind, in order, so a kind's place in the vector is the texture index
// that SetTexture takes. All the lines name the same bitmap and differ only in the remap value.
std::string TextureList(const std::vector<Kind>& kinds)
{
    std::string text = "[Texture List]\n";
    for (Kind k : kinds)
        text += k == cFixed ? "\\Art\\fur.bmp 0\n" : k == cFree ? "\\Art\\fur.bmp 1\n" : "\\Art\\fur.bmp 40\n";
    return text;
}

constexpr int cGroup = 5;
// Differs from the balls' original 20 to 23 and from the dyes used below, so an eyelid left alone
// or restored can be told from a recoloured one.
constexpr int cEyelidDefault = 100;

// Three real balls over fixture frame data and one added ball on ball 2.
// Balls 0, 2 and the added ball 3 and the eyelid are in colour group 5;
// ball 1 has none. Original colours are 20 + ball.
class OrbelColorsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbelcolors"};
    // Declared before ref: members are destroyed in reverse order, so when a test ends the
    // figure's reference is dropped before the Linez it was built on is freed.
    std::unique_ptr<Linez> owner = std::make_unique<Linez>(nullptr);
    Linez* linez = owner.get();
    XTRefCountSmartPtr<XOrbelDataBase*> ref;
    XOrbel* figure = nullptr;

    void SetUp() override
    {
        FillTrigTables();
        sandbox.Write("Art/fur.bmp", testsupport::GamePaletteBitmap(8, 8, [](int x, int) { return uint8_t(20 + x); }));
    }

    void Build(const std::vector<Kind>& kinds = {cFree, cFixed, cRamp})
    {
        // The description comes from this in-memory text, so it has to be set before LoadLinezFile
        // is called.
        linez->m_CachedText = new std::ostringstream(TextureList(kinds));
        linez->LoadLinezFile("fixture.lnz", nullptr, 1);
        linez->m_NumAddedOrbel = 1;
        linez->m_AddBalls[0].m_BaseBall = 2;
        linez->m_AddBalls[0].m_Size = 10;
        linez->m_AddBalls[0].m_SizeSource = -1;
        // The current and the original colour start equal, which is why an untouched or fully
        // restored figure compares equal to the original list. Ball 1 gets area -1 and so stays
        // out of every group change.
        for (int b = 0; b < 4; ++b) {
            linez->m_Color[b] = linez->m_OrigColor[b] = 20 + b;
            linez->m_ColorArea[b] = b == 1 ? -1 : cGroup;
        }
        linez->m_Eyelid.m_Color = linez->m_Eyelid.m_DefaultColor = cEyelidDefault;
        linez->m_Eyelid.m_ColorArea = cGroup;
        WriteAll(sandbox, "fig", NumberedData(3, {1}));
        figure = new XOrbel;
        ref = figure;
        figure->InitOrbel(cFolder, linez, "fig");
        ASSERT_EQ(figure->TotalCount(), 4);
    }

    // Gives a ball the description's texture i (-1 none) and reloads them.
    void SetTexture(int ball, int i)
    {
        linez->GetTextureInfo(ball).m_TextureIndex = i;
        // The balls hold copies of their textures, so a new index shows only after this reload.
        figure->LoadTextures(false);
    }
    // The kind of a ball's texture (each ball holds a copy of its own), -1
    // for none.
    int KindOf(int ball)
    {
        const XTexture* t = figure->GetBallTexture(ball);
        if (t == nullptr)
            return -1;
        // The remapable check has to come first: the ramp index only separates the textures that
        // remap, where a negative index means that any colour is taken.
        return !t->IsRemapable() ? cFixed : t->ComplexRemapRampIndex() < 0 ? cFree : cRamp;
    }

    // Returns balls 0 to 3 in order and then the eyelid, which is not a ball and is read from the
    // Linez. An expected list such as {42, 21, 42, 42, 42} is read the same way.
    std::vector<int> Colours()
    {
        std::vector<int> c;
        for (int b = 0; b < 4; ++b)
            c.push_back(figure->GetBallColor(b));
        c.push_back(linez->m_Eyelid.m_Color);
        return c;
    }
    const std::vector<int> original{20, 21, 22, 23, cEyelidDefault};
};

} // namespace

TEST_F(OrbelColorsTest, BallRecolouredAndRestoredWithItsTextureAndFlag)
{
    Build();
    SetTexture(1, 2);
    figure->SetBallColor(1, 55);
    EXPECT_EQ(figure->GetBallColor(1), 55);
    EXPECT_TRUE(figure->itsColorChanged[1]);
    EXPECT_EQ(KindOf(1), cFree); // the ramp gave way for the first texture

    for (int restore : {-5, -1, INT_MIN}) {
        // Dyed again on each pass, so that every negative value has a real change to undo: back to
        // 21 (20 + ball 1), flag cleared, ramp texture returned.
        figure->SetBallColor(1, 60);
        figure->SetBallColor(1, restore);
        EXPECT_EQ(figure->GetBallColor(1), 21) << restore;
        EXPECT_FALSE(figure->itsColorChanged[1]) << restore;
        EXPECT_EQ(KindOf(1), cRamp) << restore;
    }
}

TEST_F(OrbelColorsTest, RecolouredBallsTextureByKind)
{
    struct Case {
        const char* what;
        std::vector<Kind> list;
        int own;      // the ball's texture in the list, -1 none
        int expected; // the kind after recolouring, -1 none
    };
    // The rule behind the rows: a free texture is kept; any other is replaced by the first of the
    // list if that one remaps, and is dropped if it does not. With {cFixed, cRamp} and own 1, the
    // first is fixed, so the ball ends with none. In the {cRamp, cFixed} row the ball starts on
    // the fixed texture and ends on the ramp.
    const Case cases[] = {
        {"free kept", {cFixed, cFree}, 1, cFree},
        {"ramp to a free first", {cFree, cRamp}, 1, cFree},
        {"fixed to a free first", {cFree, cFixed}, 1, cFree},
        {"ramp dropped, first fixed", {cFixed, cRamp}, 1, -1},
        {"ramp to a first ramp, which remaps", {cRamp, cFixed}, 1, cRamp},
        {"no texture stays none", {cFree}, -1, -1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh description for its own list. Assigning owner frees the old
        // Linez, so the raw pointer must be taken again before Build uses it.
        owner = std::make_unique<Linez>(nullptr);
        linez = owner.get();
        Build(c.list);
        SetTexture(0, c.own);
        figure->SetBallColor(0, 77);
        EXPECT_EQ(KindOf(0), c.expected) << c.what;
        // Clothes changing reloads the textures and lets the recoloured
        // ball's give way again, the same way.
        figure->ClothesAddOrbelChanged();
        EXPECT_EQ(KindOf(0), c.expected) << c.what << ", clothes changed";
    }
}

TEST_F(OrbelColorsTest, GroupDyeTakesTheRampsThirdShadeAndANegativeRampRestores)
{
    Build();
    figure->SetGroupColor(cGroup, 3);
    // Ramp 3 comes out as palette colour 42 on balls 0, 2 and 3 and on the eyelid. Ball 1 has no
    // group and keeps 21.
    EXPECT_EQ(Colours(), (std::vector<int>{42, 21, 42, 42, 42}));
    EXPECT_EQ(figure->itsGroupColor[cGroup], 42);
    EXPECT_TRUE(figure->itsColorChanged[3]);

    // Names the group through one of its balls: ball 2 is in group 5, so the whole group and the
    // eyelid take palette colour 17, used as it is and not as a ramp number.
    figure->SetGroupBallIndex(2, 17);
    EXPECT_EQ(Colours(), (std::vector<int>{17, 21, 17, 17, 17}));

    figure->SetGroupColor(cGroup, -1);
    EXPECT_EQ(Colours(), original);
    EXPECT_EQ(figure->itsGroupColor[cGroup], -1);
    EXPECT_FALSE(figure->itsColorChanged[0]);

    // Groups, balls and ramps outside their ranges change nothing.
    figure->SetGroupColor(-1, 3);
    // 15 is one past the last group, 14. Most values here sit just outside a limit: 256 for the
    // palette, 4 for this figure's balls. INT_MIN and INT_MAX would upset any arithmetic done
    // ahead of the range check.
    figure->SetGroupColor(15, 3);
    figure->SetGroupColor(INT_MIN, 3);
    figure->SetGroupColor(cGroup, 25);
    figure->SetGroupColor(cGroup, INT_MAX);
    figure->SetGroupIndex(cGroup, 256);
    figure->SetGroupBallColor(1, 3); // ball 1 has no group
    figure->SetGroupBallColor(4, 3);
    figure->SetGroupBallIndex(-1, 3);
    figure->SetBallColor(0, 256);
    figure->SetBallColor(4, 3);
    figure->SetBallColor(INT_MAX, 3);
    EXPECT_EQ(Colours(), original);
    for (int ball : {-1, 4, 645, INT_MAX})
        EXPECT_EQ(figure->GetBallColor(ball), -1) << ball;
}

TEST_F(OrbelColorsTest, ClothingBallsAndTheScreenSaverIgnoreRecolouring)
{
    Build();
    linez->SetBodyArea(0) = eBodyArea_Extra;
    figure->SetBallColor(0, 50);
    figure->SetGroupColor(cGroup, 3);
    // Ball 0 counts as clothing here, so neither its own dye nor the group's reaches it and it
    // keeps 20, while the rest of group 5 is dyed.
    EXPECT_EQ(Colours(), (std::vector<int>{20, 21, 42, 42, 42}));
    // Ball 0 is made an ordinary ball again and the group restored, so the screen saver part
    // starts from the original colours.
    linez->SetBodyArea(0) = eBodyArea_None;
    figure->SetGroupColor(cGroup, -1);

    CSSvGlobals settings;
    settings.m_screenSaverMode = true;
    CSSvGlobals* saved = g_SSvGlobals;
    g_SSvGlobals = &settings;
    figure->SetBallColor(1, 50);
    figure->SetBallColor(2, 50);
    // Read while the mode is still on. The global must be put back before the test ends, because
    // it points at a local object.
    const std::vector<int> during = Colours();
    g_SSvGlobals = saved;
    EXPECT_EQ(during, original);
}

TEST_F(OrbelColorsTest, SavedChangesComeBackAfterARestore)
{
    Build();
    SetTexture(1, 2);
    figure->SetGroupColor(cGroup, 3);
    figure->SetBallColor(1, 66);
    PetSavedColorInfo record;
    figure->SaveChangedColors(record);
    EXPECT_TRUE(record.m_Valid);
    EXPECT_FALSE(record.m_Imported);
    const std::vector<int> dyed = Colours();

    figure->RestoreOrbelColor();
    EXPECT_EQ(Colours(), original);
    EXPECT_EQ(KindOf(1), cRamp);
    EXPECT_EQ(figure->itsGroupColor[cGroup], -1);

    figure->LoadChangedColors(record);
    EXPECT_EQ(Colours(), dyed);
    EXPECT_EQ(figure->itsGroupColor[cGroup], 42);
    EXPECT_EQ(KindOf(1), cFree);

    // Imported or not valid: the original colours, nothing applied.
    for (bool imported : {true, false}) {
        PetSavedColorInfo other = record;
        other.m_Imported = imported;
        other.m_Valid = imported;
        figure->LoadChangedColors(other);
        EXPECT_EQ(Colours(), original) << imported;
        EXPECT_FALSE(figure->itsColorChanged[1]) << imported;
    }
}

TEST_F(OrbelColorsTest, ColoursOutsideThePaletteInARecordAreNotApplied)
{
    Build();
    PetSavedColorInfo record;
    record.m_Valid = true;
    record.m_EyelidColor = 1000;
    record.m_GroupColors[cGroup] = 999;
    record.m_GroupColors[2] = 60;
    // Ball 1 gets 70, the one usable ball colour; 300 and -4 lie outside the palette. Each entry
    // is judged by itself, so the bad ones do not stop ball 1 or group 2. Group 2 has no balls
    // here, so its 60 shows only in itsGroupColor.
    for (int b : {0, 1, 2}) {
        record.m_Changed[b] = true;
        record.m_Colors[b] = b == 1 ? 70 : (b == 0 ? 300 : -4);
    }
    figure->LoadChangedColors(record);
    EXPECT_EQ(Colours(), (std::vector<int>{20, 70, 22, 23, cEyelidDefault}));
    EXPECT_FALSE(figure->itsColorChanged[0]);
    EXPECT_TRUE(figure->itsColorChanged[1]);
    EXPECT_EQ(figure->itsGroupColor[cGroup], -1);
    EXPECT_EQ(figure->itsGroupColor[2], 60);
}

TEST(OrbelColorsDressedTest, SavingWhileDressedRecordsTheFiguresOwnColours)
{
    Wearer w("[Species]\n3\n\n[Linez]\n1 2\n\n");
    // Taken before the shirt goes on, since the shirt writes its paint into the same m_Color
    // entry.
    const int own4 = w.L().m_Color[4];
    w.figure->SetBallColor(2, 60);
    // A shirt that paints ball 4 with colour 110.
    FlatClothingInfo shirt = ParseOne<FlatClothingInfo>(
        "[Flat Clothing]\nShirt\nend\n4 110 244 0 0 0 -1 -1\nend\nend\nend\n");
    w.Set().AddTo(shirt, w.figure);
    ASSERT_EQ(w.L().m_Color[4], 110);

    // Saving has to see the colours beneath the clothes. If ball 4 were recorded as 110, the
    // shirt's paint would pass for the figure's own colour.
    PetSavedColorInfo record;
    w.figure->SaveChangedColors(record);
    EXPECT_EQ(record.m_Colors[4], own4);
    EXPECT_FALSE(record.m_Changed[4]);
    EXPECT_EQ(record.m_Colors[2], 60);
    EXPECT_TRUE(record.m_Changed[2]);
    // Dressed again afterwards.
    EXPECT_EQ(w.L().m_Color[4], 110);
    EXPECT_EQ(w.Set().GetOrbelWornOn(), w.figure);

    // Restoring undoes the dye on ball 2 but must leave the shirt's 110 on ball 4; loading the
    // record has to do the same.
    w.figure->RestoreOrbelColor();
    EXPECT_EQ(w.L().m_Color[2], w.L().GetOrigBallColor(2));
    EXPECT_EQ(w.L().m_Color[4], 110);
    w.figure->LoadChangedColors(record);
    EXPECT_EQ(w.L().m_Color[2], 60);
    EXPECT_EQ(w.L().m_Color[4], 110);
    EXPECT_EQ(w.Set().GetOrbelWornOn(), w.figure);
}

// ------------------------------------------------------------- the record

namespace {

PetSavedColorInfo Sample()
{
    PetSavedColorInfo r;
    r.m_Valid = true;
    r.m_EyelidColor = -1;
    // Colours run from 10 to 229. The step of 7 lands on 644 (92 * 7), so the last ball is marked
    // changed too.
    for (int b = 0; b < PetSavedColorInfo::cNumBalls; b += 7) {
        r.m_Changed[b] = true;
        r.m_Colors[b] = 10 + b % 220;
    }
    // A large negative value in the last entry checks that the sign and all four bytes survive the
    // stream.
    r.m_Colors[644] = -123456;
    r.m_GroupColors[14] = 229;
    return r;
}

std::string Streamed(const PetSavedColorInfo& r)
{
    std::ostringstream os;
    r.StreamOut(os);
    return os.str();
}

// A record stream with the given table counts and that many items each.
std::string WithCounts(int changed, int groups, int colours)
{
    std::ostringstream os;
    // The valid flag, the imported flag and then the eyelid colour. A negative count writes no
    // items, as its loop does not run.
    os.put(1);
    os.put(0);
    StreamWriteI32(os, 33);
    StreamWriteI32(os, changed);
    for (int i = 0; i < changed; ++i)
        os.put(1);
    StreamWriteI32(os, groups);
    for (int i = 0; i < groups; ++i)
        StreamWriteI32(os, 40);
    StreamWriteI32(os, colours);
    for (int i = 0; i < colours; ++i)
        StreamWriteI32(os, 50);
    return os.str();
}

bool Read(const std::string& bytes, PetSavedColorInfo& r)
{
    std::istringstream is(bytes);
    r.StreamIn(is);
    // fail() does not report end of file alone, so a stream that ends exactly on the record's last
    // byte counts as read.
    return !is.fail();
}

} // namespace

TEST(PetSavedColorInfoTest, StreamRoundTripHasTheFixedLayout)
{
    const PetSavedColorInfo sample = Sample();
    const std::string bytes = Streamed(sample);
    ASSERT_EQ(bytes.size(), size_t(PetSavedColorInfo::cStreamSize));
    EXPECT_EQ(bytes[0], 1);
    // The layout is two flag bytes, the eyelid at 2, a count at 6 with 645 single bytes from 10, a
    // count at 655 with 15 integers from 659, and a count at 719 with 645 integers from 723, 3303
    // bytes in all. The casts matter because plain char may be signed.
    EXPECT_EQ(bytes[6], char(0x85)); // 645 = 0x285, little-endian
    EXPECT_EQ(bytes[7], char(0x02));
    EXPECT_EQ(bytes[655], 15);
    // Low byte of group 14, the last one: 14 * 4 = 56 bytes into the group table.
    EXPECT_EQ(bytes[659 + 56], char(229));
    PetSavedColorInfo read;
    EXPECT_TRUE(Read(bytes, read));
    EXPECT_EQ(read, sample);

    PetSavedColorInfo copy;
    copy = sample;
    EXPECT_EQ(copy, sample);
    copy.SetToDefault();
    EXPECT_FALSE(copy.m_Valid);
    EXPECT_FALSE(copy.m_Imported);
}

TEST(PetSavedColorInfoTest, DamagedStreamFailsAndLeavesTheRecordNotValid)
{
    const std::string whole = Streamed(Sample());
    // Cut inside or at the end of every field.
    for (size_t cut : {0, 1, 2, 5, 6, 9, 10, 400, 654, 655, 658, 659, 700, 718, 719, 722, 723, 2000, 3302}) {
        // Starts out valid, so the check below proves that the failed read cleared the flag. With
        // most cuts the stream's own valid byte had already been read as 1.
        PetSavedColorInfo r = Sample();
        EXPECT_FALSE(Read(whole.substr(0, cut), r)) << cut;
        EXPECT_FALSE(r.m_Valid) << cut;
    }
    struct Case {
        int changed, groups, colours;
        bool ok;
    };
    // Counts up to the table size are accepted, zero included; one more or a negative one is
    // refused. The oversized cases carry all their items, so they fail for the count and not for
    // lack of data.
    const Case cases[] = {
        {645, 15, 645, true},
        {644, 14, 644, true},
        {0, 0, 0, true},
        {646, 15, 645, false},
        {645, 16, 645, false},
        {645, 15, 646, false},
        {-1, 15, 645, false},
        {645, -1, 645, false},
        {645, 15, INT_MIN, false},
    };
    for (const Case& c : cases) {
        PetSavedColorInfo r;
        EXPECT_EQ(Read(WithCounts(c.changed, c.groups, c.colours), r), c.ok)
            << c.changed << " " << c.groups << " " << c.colours;
        EXPECT_EQ(r.m_Valid, c.ok);
    }
    // Huge counts fail before any table is read.
    for (int32_t huge : {INT_MAX, 1 << 30}) {
        std::string bytes = whole;
        // 719 is where the colour count sits, right after the 60 bytes of group colours.
        Put32(bytes, 719, huge);
        PetSavedColorInfo r;
        EXPECT_FALSE(Read(bytes, r)) << huge;
    }
    // A short table fills its first entries; the others keep theirs.
    PetSavedColorInfo r;
    ASSERT_TRUE(Read(WithCounts(2, 1, 3), r));
    EXPECT_TRUE(r.m_Changed[1]);
    EXPECT_FALSE(r.m_Changed[2]);
    EXPECT_EQ(r.m_GroupColors[0], 40);
    EXPECT_EQ(r.m_GroupColors[1], -1);
    EXPECT_EQ(r.m_Colors[2], 50);
    EXPECT_EQ(r.m_Colors[3], 0);
}

TEST(PetSavedColorInfoTest, ImportMarksEntriesOfZeroOrMoreChanged)
{
    PetSavedColorInfo r;
    // Set beforehand to show that an import resets the group colours to -1.
    r.m_GroupColors[3] = 50;
    const int32_t old[] = {5, -1, 0, 229};
    r.ImportFuzloIColor(77, old, 4);
    EXPECT_TRUE(r.m_Valid);
    EXPECT_TRUE(r.m_Imported);
    EXPECT_EQ(r.m_EyelidColor, 77);
    EXPECT_EQ(r.m_GroupColors[3], -1);
    // The -1 entry is not a change, but 0 is. Entry 4 lies past the four imported ones and stays
    // unchanged.
    const bool changed[] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.m_Changed[i], changed[i]) << i;
    EXPECT_EQ(r.m_Colors[3], 229);
    // A list longer than the figure's tables is cut to them.
    std::vector<int32_t> longList(1000, 9);
    r.ImportFuzloIColor(-1, longList.data(), 1000);
    EXPECT_TRUE(r.m_Changed[644]);
}

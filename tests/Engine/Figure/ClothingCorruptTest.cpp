// Damaged clothing texts and item references: each gives its clear result
// (lines or items dropped, the slot left empty, error 10), never a crash,
// and the wearer's description is as it was once the item is off again.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Engine/Figure/ClothingTestSupport.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"


namespace {

// A baby of 10 real balls with a line 3-4 and two added balls of its own.
const char c_Wearer[] =
    "[Species]\n3\n\n"
    "[Linez]\n3 4\n\n"
    "[Add Ball]\n2 0 0 0 60 -1 0 0 -1 -1 5 0 0\n2 0 0 0 61 -1 0 0 -1 -1 5 0 0\n\n";

// One damaged section text and what must come of it. Only the first parsed item is put on, so
// placed and pieces describe that one, and pieces is read after the attempt to put it on.
struct TextCase {
    const char* name;
    const char* text;
    int items;       // items the text gives
    bool placed;     // whether the first goes on the wearer
    int32_t pieces;  // groups (flat) or balls (add) the first keeps
};

// The wearer has balls 0 to 9 and added balls 10 and 11. Of the six groups in the negative, huge
// and past-the-wearer row, three stay, though not all of them can be drawn: a group for a ball
// this wearer lacks is kept. In the forward-base row, the item's ball 1 is based on its later ball
// 3 and goes, ball 2 hangs on ball 1 and goes too, and balls 0 and 3 remain, hence 2. A first base
// that is merely absent, such as 300, refuses the item instead.
const TextCase c_TextCases[] = {
    {"flat section ends after its slot line", "[Flat Clothing]\nShirt\n", 1, true, 0},
    {"add section ends after its slot line", "[Add Clothing]\nHat\n", 0, false, 0},
    {"add item without its fit line", "[Add Clothing]\nHat\nend\n", 0, false, 0},
    {"truncated group and paint lines", "[Flat Clothing]\nShirt\nend\n3 100\n4 100 100 0 0 0 -1 -1\nend\n4\n9\nend\n3\nend\n", 1,
        true, 1},
    {"group balls negative, huge and past the wearer",
        "[Flat Clothing]\nShirt\nend\n-1 50 50 0 0 0 -1 -1\n645 50 50 0 0 0 -1 -1\n"
        "99999999999 50 50 0 0 0 -1 -1\n300 50 50 0 0 0 -1 -1\n12 50 50 0 0 0 -1 -1\n"
        "11 50 50 0 0 0 -1 -1\nend\nend\nend\n",
        1, true, 3},
    {"colours outside the palette", "[Flat Clothing]\nShirt\nend\n3 256 0 0 0 0 -1 -1\n3 -4 0 0 0 0 -1 -1\n"
        "3 50 300 0 0 0 -1 -1\nend\nend\nend\n", 1, true, 0},
    {"texture and colour area past their tables",
        "[Flat Clothing]\nShirt\nend\n3 50 50 0 0 0 99 7\nend\n3 40 0 0 -1 60 244 0 0 1000 12\nend\nend\n", 1, true, 1},
    {"line ends outside every table", "[Flat Clothing]\nShirt\nend\nend\nend\n-1 4\n3 900\n3 4\nend\n", 1, true, 0},
    {"first base negative", "[Add Clothing]\nHat\nend\n256 256 0\n-5 0 0 0 130\nend\nend\nend\n", 1, true, 1},
    {"first base huge", "[Add Clothing]\nHat\nend\n256 256 0\n700 0 0 0 130\n0 0 0 0 130\nend\nend\nend\n", 1, true, 0},
    {"first base not on the wearer", "[Add Clothing]\nHat\nend\n256 256 0\n300 0 0 0 130\nend\nend\nend\n", 1, false,
        1},
    {"first base an added ball of the wearer", "[Add Clothing]\nHat\nend\n256 256 0\n11 0 0 0 130\nend\nend\nend\n", 1,
        true, 1},
    {"later base forward, and what hangs on it",
        "[Add Clothing]\nHat\nend\n256 256 0\n5 0 0 0 130\n3 0 0 0 130\n1 0 0 0 130\n0 0 0 0 130\nend\n"
        "0 1\n0 2\n2 9\n0 3\nend\n1 5\n2 5\n7 5\n1 99999\nend\n",
        1, true, 2},
    {"negative counts and huge counts",
        "[Add Clothing]\nHat\nend\n256 256 0 99999999 100000\n5 0 0 0 130\nend\nend\nend\n"
        "Tail\nend\n256 256 0 -7 -7\n5\nend\nend\nend\n",
        2, true, 1},
    {"counts past the wearer's room", "[Add Clothing]\nHat\nend\n256 256 0 444 0\n5\nend\nend\nend\n", 1, false, 1},
    {"many lines at one ball",
        "[Add Clothing]\nHat\nend\n256 256 0\n5\n0\nend\n"
        "0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n"
        "0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\n0 1\nend\nend\n",
        1, true, 2},
    {"slot line of no slot", "[Flat Clothing]\nScarf\nend\n3 50 50 0 0 0 -1 -1\nend\nend\nend\n", 1, true, 1},
};

// Runs one row for either kind of item: parse the text, put the first item on directly, take it
// off, then repeat through the wearer's clothing set. The wearer's description must return to its
// first state each time.
template <class Item>
void CheckText(const TextCase& c)
{
    Wearer w(c_Wearer);
    // This snapshot is what each later comparison uses to show that the wearer was restored.
    const std::string before = Describe(w.L());
    std::vector<Item> items = ParseItems<Item>(c.text);
    ASSERT_EQ(static_cast<int>(items.size()), c.items);
    if (items.empty())
        return;
    Item& item = items[0];
    const bool placed = item.PutOn(w.figure);
    EXPECT_EQ(placed, c.placed);
    // The branch not taken is never instantiated, so each item type needs only its own member,
    // m_BallGroups or m_Balls.
    if constexpr (std::is_same_v<Item, FlatClothingInfo>)
        EXPECT_EQ(item.m_BallGroups.GetSize(), c.pieces);
    else
        EXPECT_EQ(item.m_Balls.GetSize(), c.pieces);
    ExpectSound(w.L());
    // A refused item must leave no trace: it is not marked as worn and the wearer reads as before.
    if (!placed) {
        EXPECT_FALSE(item.IsBeingWorn());
        EXPECT_EQ(Describe(w.L()), before);
        return;
    }
    // Through the set too: an item of no slot is refused there.
    item.TakeOff();
    EXPECT_EQ(Describe(w.L()), before);
    w.Set().AddTo(item, w.figure);
    // The Scarf row shows the difference: the item goes on directly, but the set does not count it
    // because its type is no slot.
    EXPECT_EQ(w.Set().GetNumItems(), IsClothSlot(item.m_Type) ? 1 : 0);
    ExpectSound(w.L());
    w.Set().TakeOffAll();
    EXPECT_EQ(Describe(w.L()), before);
}

} // namespace

TEST(ClothingCorruptTest, DamagedTextsAreDroppedOrCut)
{
    for (const TextCase& c : c_TextCases) {
        SCOPED_TRACE(c.name);
        // The section header decides the item class; searching backwards from position 0 matches
        // at the start of the text only. A failed assertion in CheckText leaves that function
        // alone, so the remaining rows still run.
        if (std::string(c.text).rfind("[Flat", 0) == 0)
            CheckText<FlatClothingInfo>(c);
        else
            CheckText<AddClothingInfo>(c);
    }
}

TEST(ClothingCorruptTest, AGroupOnAnAddedBallRepaintsOnlyThatBall)
{
    Wearer w(c_Wearer);
    // Real balls 0..9, added balls 10 and 11 (both on ball 2).
    FlatClothingInfo item = ParseOne<FlatClothingInfo>(
        "[Flat Clothing]\nShirt\nend\n11 90 90 0 0 0 -1 -1\n12 91 91 0 0 0 -1 -1\nend\nend\nend\n");
    const std::string before = Describe(w.L());
    // Both added balls sit on ball 2, so its colour is noted to show that painting ball 11 does
    // not spread to the base.
    const int32_t baseColor = w.L().m_Color[2];
    // The collector is set up before PutOn, which is the call that reports the skipped group.
    DebugLines debug;
    ASSERT_TRUE(item.PutOn(w.figure));
    EXPECT_EQ(w.L().m_Color[11], 90);
    EXPECT_EQ(w.L().m_Color[10], 60);
    EXPECT_EQ(w.L().m_Color[2], baseColor);
    EXPECT_TRUE(debug.Has("clothing group on ball 12 skipped")) << debug.All();
    item.TakeOff();
    EXPECT_EQ(Describe(w.L()), before);

    // The group the first wearer lacked stays with the item: a wearer with
    // a third added ball is painted there too.
    EXPECT_EQ(item.m_BallGroups.GetSize(), 2);
    // The third added ball is number 12 here, so the group skipped on the first wearer now finds
    // its ball.
    Wearer larger("[Species]\n3\n\n[Linez]\n3 4\n\n"
                  "[Add Ball]\n2 0 0 0 60 -1 0 0 -1 -1 5 0 0\n2 0 0 0 61 -1 0 0 -1 -1 5 0 0\n"
                  "2 0 0 0 62 -1 0 0 -1 -1 5 0 0\n\n");
    const std::string largerBefore = Describe(larger.L());
    ASSERT_TRUE(item.PutOn(larger.figure));
    EXPECT_EQ(larger.L().m_Color[11], 90);
    EXPECT_EQ(larger.L().m_Color[12], 91);
    item.TakeOff();
    EXPECT_EQ(Describe(larger.L()), largerBefore);
    // Wearing and taking off must not use up groups, whichever wearer had the item on.
    EXPECT_EQ(item.m_BallGroups.GetSize(), 2);
}

TEST(ClothingCorruptTest, TwoItemLinesOnOneWearerLineGiveItBack)
{
    Wearer w(c_Wearer);
    const std::string before = Describe(w.L());
    // 3 4 and 4 3 name the same line of the wearer, so both item lines change m_Linez[0]. Taking
    // the item off must lead back to the wearer's own values and not to the 100 that the first
    // item line put there.
    FlatClothingInfo item =
        ParseOne<FlatClothingInfo>("[Flat Clothing]\nShirt\nend\nend\nend\n3 4 0 100\n4 3 0 110\nend\n");
    ASSERT_TRUE(item.PutOn(w.figure));
    EXPECT_EQ(w.L().m_Linez[0].m_Color, 110); // the later item line is drawn
    item.TakeOff();
    EXPECT_EQ(Describe(w.L()), before);
}

// ---------------------------------------------------------- references

class ClothingReferenceTest : public ClothesAddonTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The Gamma.clo in the clothes folder that the tests expect
        // to open comes from there; the copies below are extra.
        ClothesAddonTest::SetUp();
        // Copies nobody catalogued: a clothes module in the toy folder, one
        // more in the clothes folder, one outside every add-on folder.
        Install("Gamma.clo", "Resource/Voda/Gamma.clo");
        Install("Gamma.clo", "Resource/Clothes/Other.clo");
        Install("Gamma.clo", "Art/Gamma.clo");
        sandbox.Write("Art/Sprites/Voda/Gamma/Gamma.clz",
            "[Add Clothing]\nHat\nend\n256 256 0\n5 0 0 0 130\nend\nend\nend\n");
    }
};

TEST_F(ClothingReferenceTest, OnlyInstalledClothesModulesAreOpened)
{
    const std::string file = "\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz";
    const std::string full = sandbox.Full("\\Resource\\Clothes\\Gamma.clo");
    // The module name must match a catalogued one as written, apart from upper and lower case. A
    // path with .. in it is refused even where it leads back to the same file, and so is the full
    // path of the very module that opens in the first row.
    const struct {
        std::string module;
        bool opens;
    } cases[] = {
        {"\\Resource\\Clothes\\Gamma.clo", true},
        {"\\RESOURCE\\clothes\\GAMMA.CLO", true},
        {"..\\Resource\\Clothes\\Gamma.clo", false},
        {"\\Resource\\Clothes\\..\\Clothes\\Gamma.clo", false},
        {"\\Resource\\Clothes\\..\\..\\Art\\Gamma.clo", false},
        {full, false},
        {"/tmp/Gamma.clo", false},
        {"C:\\Gamma.clo", false},
        {"\\Art\\Gamma.clo", false},
        {"\\Resource\\Clothes\\Other.clo", false}, // in its folder, not catalogued
        {"\\Resource\\Voda\\Gamma.clo", false},    // a clothes module in the toy folder
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // The caller owns the list that OpenToyDLL returns, hence the smart pointer.
        std::unique_ptr<XLibraryListSmall> list(ClothingInfo::OpenToyDLL(c.module.c_str()));
        EXPECT_EQ(list != nullptr, c.opens);

        // The same reference is tried by three routes: opening the module directly, a line in a
        // description, and a saved spec. They must agree, or a name refused by one could still get
        // in by another.
        Wearer w(std::string("[Species]\n3\n\n[Add Clothing]\nHat \"") + c.module + "\" \"" + file + "\"\n\n");
        EXPECT_EQ(w.Set().GetNumItems(), c.opens ? 1 : 0);

        Clothing set;
        ClothingSpec spec;
        spec.m_Type = eClothType_Hat;
        spec.SetDLLFileName(c.module.c_str());
        spec.SetLNZFileName(file.c_str());
        EXPECT_EQ(set.LoadClothingSpec(spec, eSpecies_Baby), c.opens);
        EXPECT_EQ(set.GetNumItems(), c.opens ? 1 : 0);
    }
}

TEST_F(ClothingReferenceTest, DamagedReferenceLinesLeaveTheSlotEmpty)
{
    const std::string longWord(300, 'H');
    // found tells whether an item was read, and slot is what the call must report even when none
    // was. A missing closing quote after the last name is tolerated. The Tail row fails because
    // the file it names holds only a Hat item. For "none" on a known slot there is no item, but
    // the slot is still reported, as for Hat2.
    const struct {
        std::string line;
        bool found;
        int32_t slot;
    } cases[] = {
        {"Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz\"", true, 0},
        {"Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz", true, 0},
        {"Hat \"\\Resource\\Clothes\\Gamma.clo", false, 0},
        {"Hat", false, 0},
        {"", false, 0},
        {"Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Missing.clz\"", false, 0},
        {"Hat \"" + std::string(200, 'x') + "\" \"" + std::string(300, 'y') + "\"", false, 0},
        {longWord + " \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz\"", false, 0},
        {longWord + " \"none\" \"\"", false, 0},
        {"Scarf \"none\" \"\"", false, 0},
        {"Hat2 \"none\"", false, eClothType_Hat2},
        {"Tail \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz\"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        AddClothingInfo item;
        // Starting at -1 shows that the call sets the slot on failure too, since the failing rows
        // expect 0 or a real slot.
        int32_t slot = -1;
        EXPECT_EQ(item.InitFromLnz(c.line.c_str(), eSpecies_Baby, slot), c.found);
        EXPECT_EQ(slot, c.slot);
        // The row with words of 200 and 300 characters is the one that tests these limits.
        EXPECT_LE(item.GetDLLFileName().size(), 63u);
        EXPECT_LE(item.GetLNZFileName().size(), 127u);
    }
}

TEST_F(ClothingReferenceTest, UnterminatedSavedNamesAreReadWithinTheirFields)
{
    Clothing::SpecArray specs;
    // Every byte of both fields is filled, so no terminating zero is left and a reader must stop
    // at the end of the field.
    std::memset(specs[eClothType_Hat].m_DLLName, 'x', sizeof specs[eClothType_Hat].m_DLLName);
    std::memset(specs[eClothType_Hat].m_LnzFileName, 'y', sizeof specs[eClothType_Hat].m_LnzFileName);
    specs[eClothType_Hat].m_Type = eClothType_Hat;
    // A record whose slot disagrees with its entry, and one of no slot.
    specs[eClothType_Tail].m_Type = 99;
    // Both names are good ones, so only the type 99 can keep this entry from being loaded.
    specs[eClothType_Tail].SetDLLFileName("\\Resource\\Clothes\\Gamma.clo");
    specs[eClothType_Tail].SetLNZFileName("\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz");
    Clothing set;
    DebugLines debug;
    EXPECT_FALSE(set.LoadClothingSpec(specs, eSpecies_Baby));
    EXPECT_EQ(set.GetNumItems(), 0);
    // The reported name has 64 characters, which shows where reading stopped.
    EXPECT_TRUE(debug.Has("#### ERROR: failed to open " + std::string(64, 'x'))) << debug.All();
}

TEST_F(ClothingReferenceTest, AModuleWithoutItsVersionExportRaisesError10)
{
    // A shared object that is no add-on of ours, listed as if it were.
    Install("Stray.so", "Resource/Clothes/Stray.clo");
    // The record puts the module into the catalogue, so the load gets past that check and fails on
    // the missing version export instead.
    LoadInfo record{};
    SafeStringCopy(record.itsDLLName, "\\Resource\\Clothes\\Stray.clo", sizeof record.itsDLLName);
    record.itsClassID = 15100;
    DownloadInfo::GetToyInfo().Append(record);

    Wearer w("[Species]\n3\n\n");
    const std::string before = Describe(w.L());
    ClothingSpec spec;
    spec.m_Type = eClothType_Hat;
    spec.SetDLLFileName("\\Resource\\Clothes\\Stray.clo");
    spec.SetLNZFileName("\\Art\\Sprites\\Voda\\Gamma\\Gamma.clz");
    // The error code is thrown as a value and compared, so the exception is caught by hand.
    // Reaching the line after the call means nothing was thrown, which counts as a failure.
    try {
        w.Set().LoadClothingSpec(spec, eSpecies_Baby);
        ADD_FAILURE() << "no error raised";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrIncompatibleVersion);
    }
    // The raised error is cleared here so that it does not outlast this test.
    XApex::ClearError();
    EXPECT_EQ(w.Set().GetNumItems(), 0);
    EXPECT_EQ(Describe(w.L()), before);
}

TEST_F(ClothingReferenceTest, AReaderErrorReachesTheCallerAfterTheModuleIsLetGo)
{
    // The text names a base file that is nowhere: the reader throws.
    sandbox.Write("Art/Sprites/Voda/Gamma/Broken.clz",
        "[Default Linez File]\n\\Art\\gone.clz\n\n[Add Clothing]\nHat\nend\n256 256 0\n5\nend\nend\nend\n");
    AddClothingInfo item;
    int32_t slot = -1;
    // The queue is static and may already hold handles, so the test compares with its size
    // beforehand rather than with zero.
    const int32_t queued = XLibraryList::s_DLLsToFree.GetSize();
    // The module is opened before the text is read, so the exception leaves the call while a
    // library list exists. That list must be released on the way out; its handle is queued for
    // freeing, which adds one entry.
    EXPECT_THROW(item.InitFromLnz("Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Broken.clz\"",
                     eSpecies_Baby, slot),
        ErrorType);
    XApex::ClearError();
    // The module's list is gone: its handle waits to be freed.
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetSize(), queued + 1);
    EXPECT_FALSE(item.IsBeingWorn());
}

// The worn clothing set: slots, coverage, putting all on and off, item
// references read from descriptions and saved babies (with a clothes add-on
// installed in a sandbox program folder), and writing the set back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "Engine/Figure/ClothingTestSupport.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"


namespace {

// Builds small clothing items from text, puts them into a clothing set or reads them from
// reference lines, and checks both the set's own lists and what reaches the wearer's description.
// Items added with a null figure are only held; PutOnAll or a figure reload puts them on, and
// TakeOffAll must give the description back as it was. The later tests need the fixture's SetUp
// first, because their references name a module and text files inside the sandbox. They follow a
// reference from text line or saved record to a loaded item and back out again.
const char c_SetWearer[] = "[Species]\n3\n\n[Linez]\n1 2\n\n";

// Parses a one-item text in memory, so no file is opened. The first number of the ball line is the
// ball and the second its colour: Flat(slot, 3, 100) colours ball 3 with 100.
FlatClothingInfo Flat(int32_t slot, int32_t ball, int32_t color = 100)
{
    FlatClothingInfo item = ParseOne<FlatClothingInfo>("[Flat Clothing]\n" +
                                                       std::string(ClothingInfo::GetTypeName(slot)) + "\nend\n" +
                                                       std::to_string(ball) + " " + std::to_string(color) +
                                                       " 244 0 0 0 -1 -1\nend\nend\nend\n");
    // A text held in memory brings no module or file name, so both are set by hand. The slot
    // number goes into the file name so that a saved reference can be matched to its slot.
    item.SetDLLFileName("\\Resource\\Clothes\\Gamma.clo");
    item.SetLNZFileName(("\\Art\\" + std::to_string(slot) + ".clz").c_str());
    return item;
}

// The base ball is one of the wearer's own; the item hangs a new ball on it, which the description
// counts after its real balls.
AddClothingInfo Add(int32_t slot, int32_t base)
{
    AddClothingInfo item = ParseOne<AddClothingInfo>("[Add Clothing]\n" +
                                                     std::string(ClothingInfo::GetTypeName(slot)) +
                                                     "\nend\n256 256 0\n" + std::to_string(base) +
                                                     " 0 0 0 130\nend\nend\nend\n");
    item.SetDLLFileName("\\Resource\\Clothes\\Gamma.clo");
    item.SetLNZFileName(("\\Art\\" + std::to_string(slot) + ".clz").c_str());
    return item;
}

// Flat items come first, then a 0 as divider, then add items, so one comparison checks both lists
// and their order. Socks worn with an added hat gives {Socks, 0, Hat}.
std::vector<int32_t> Slots(const Clothing& set)
{
    std::vector<int32_t> slots;
    for (int32_t i = 0; i < set.GetFlatItems().GetSize(); ++i)
        slots.push_back(set.GetFlatItems()[i].m_Type);
    slots.push_back(0);
    for (int32_t i = 0; i < set.GetAddItems().GetSize(); ++i)
        slots.push_back(set.GetAddItems()[i].m_Type);
    return slots;
}

} // namespace

TEST(ClothingSetTest, ASecondItemInAnOccupiedSlotReplacesTheFirst)
{
    Wearer w(c_SetWearer);
    // Taken before anything is put on; the last check compares against it to show that undressing
    // leaves no trace.
    const std::string before = Describe(w.L());
    Clothing& set = w.Set();
    set.AddTo(Flat(eClothType_Shirt, 3, 100), w.figure);
    set.AddTo(Flat(eClothType_Socks, 7), w.figure);
    set.AddTo(Add(eClothType_Hat, 5), w.figure);
    set.AddTo(Flat(eClothType_Diaper, 1), w.figure);
    // Same slot as the first shirt but another ball and colour, so the replaced shirt's effect on
    // ball 3 can be told from the new one's on ball 4.
    set.AddTo(Flat(eClothType_Shirt, 4, 110), w.figure);
    // The new shirt goes to the end of the flat list instead of taking over the old one's place,
    // hence Socks, Diaper, Shirt.
    EXPECT_EQ(Slots(set), (std::vector<int32_t>{eClothType_Socks, eClothType_Diaper, eClothType_Shirt, 0,
                              eClothType_Hat}));
    // The first shirt came off as it was replaced.
    EXPECT_EQ(w.L().m_Color[4], 110);
    EXPECT_NE(w.L().m_Color[3], 100);
    EXPECT_FALSE(set.IsAClothingBall(3));
    EXPECT_EQ(set.GetOrbelWornOn(), w.figure);

    set.RemoveSlot(eClothType_Hat);
    EXPECT_EQ(set.GetAddItems().GetSize(), 0);
    EXPECT_EQ(set.TakeOffAll(), w.figure);
    // The comparison covers colours, clothing flags, added balls and lines, so the ball the hat
    // added must be gone as well as the flat items' colours.
    EXPECT_EQ(Describe(w.L()), before);
}

TEST(ClothingSetTest, CoverageFollowsTheGarmentTable)
{
    // Coverage has a direction: pants cover a diaper, but a diaper does not cover pants. Both ways
    // round need their own row.
    const struct {
        int32_t worn;
        int32_t asked;
        bool covered;
    } cases[] = {
        {eClothType_Pants, eClothType_Diaper, true},      {eClothType_Jumper, eClothType_Diaper, true},
        {eClothType_Shirt, eClothType_Diaper, false},     {eClothType_Shirt, eClothType_Coveralls, true},
        {eClothType_Shirt, eClothType_Jumper, true},      {eClothType_Pants, eClothType_Onesie, true},
        {eClothType_Onesie, eClothType_Coveralls, true},  {eClothType_Coveralls, eClothType_Pants, true},
        {eClothType_Onesie, eClothType_Shirt, true},      {eClothType_Pants, eClothType_Shirt, false},
        {eClothType_Shirt, eClothType_Pants, false},      {eClothType_Jumper, eClothType_Socks, true},
        {eClothType_Coveralls, eClothType_Socks, false},  {eClothType_Diaper, eClothType_Pants, false},
        {eClothType_Jumper, eClothType_Hat, false},       {eClothType_Pants, eClothType_Pants, true},
    };
    for (const auto& c : cases) {
        Clothing set;
        // With a null figure the item is held but not put on. Asking about a slot still finds it,
        // since that question is about the set's contents and not about a figure.
        set.AddTo(Flat(c.worn, 1), nullptr);
        EXPECT_EQ(set.IsBeingWorn(c.asked, true), c.covered) << c.worn << " over " << c.asked;
        // With false, coverage is left out and only the garment's own slot counts: pants answer
        // for pants, but no longer for a diaper.
        EXPECT_EQ(set.IsBeingWorn(c.asked, false), c.worn == c.asked);
    }

    // A slot held by an add item is worn, and covers nothing.
    Clothing set;
    // The flat jumper in the table covers both socks and diaper, so the two false answers below
    // come from the item's kind, not from its slot.
    set.AddTo(Add(eClothType_Jumper, 5), nullptr);
    EXPECT_TRUE(set.IsBeingWorn(eClothType_Jumper, false));
    EXPECT_FALSE(set.IsBeingWorn(eClothType_Socks, true));
    EXPECT_FALSE(set.IsBeingWorn(eClothType_Diaper, true));
}

TEST(ClothingSetTest, PuttingAllOnAndTakingAllOff)
{
    Wearer w(c_SetWearer);
    Clothing& set = w.Set();

    // Not worn: nothing to take off, the flags are cleared all the same.
    set.AddTo(Flat(eClothType_Diaper, 1), nullptr);
    set.AddTo(Add(eClothType_Hat, 5), nullptr);
    // No item here uses ball 6, so its flag can only be cleared by TakeOffAll clearing flags in
    // general, not by an item coming off.
    set.SetAClothingBall(6, true);
    EXPECT_EQ(set.TakeOffAll(), nullptr);
    EXPECT_FALSE(set.IsAClothingBall(6));
    // Without a slot the question is whether the set is on a figure, which is still false although
    // it holds two items.
    EXPECT_FALSE(set.IsBeingWorn());

    // The figure is told when an item went on, unless quiet; fatness goes
    // back to 50 when it is.
    w.figure->SetFatness(80, true);
    // Quiet: the diaper and the hat do go on, but the fatness set above stays at 80.
    set.PutOnAll(w.figure, true);
    EXPECT_EQ(set.GetOrbelWornOn(), w.figure);
    EXPECT_EQ(w.figure->GetFatness(), 80);
    // Not quiet this time, but both items are already on, so nothing new goes on and the fatness
    // is left alone.
    set.PutOnAll(w.figure, false);
    EXPECT_EQ(w.figure->GetFatness(), 80);
    // Added without a figure to a set that is already worn, the socks wait for the next PutOnAll.
    // That call then has something new to put on and resets the fatness.
    set.AddTo(Flat(eClothType_Socks, 7), nullptr);
    set.PutOnAll(w.figure, false);
    EXPECT_EQ(w.figure->GetFatness(), 50);
    EXPECT_TRUE(w.L().IsAClothingBall(7));
    // The wearer has ten real balls, 0 to 9, so the first added ball is number 10.
    EXPECT_TRUE(w.L().IsAClothingBall(10));  // the hat's ball
    EXPECT_FALSE(w.L().IsAClothingBall(2));

    // A copy of a worn set is never worn.
    const Clothing copy(set);
    EXPECT_EQ(copy.GetNumItems(), 3);
    EXPECT_FALSE(copy.IsBeingWorn());

    w.figure->SetFatness(80, true);
    {
        // Undresses the figure for the length of this block; its destructor puts the clothes back
        // on the same figure, as the checks after the block show.
        StTakeOffClothes off(w.L());
        EXPECT_FALSE(set.IsBeingWorn());
        EXPECT_FALSE(w.L().IsAClothingBall(7));
    }
    EXPECT_EQ(set.GetOrbelWornOn(), w.figure);
    EXPECT_TRUE(w.L().IsAClothingBall(7));
}

TEST(ClothingSetTest, SavedReferencesSitAtTheirSlots)
{
    Clothing set;
    set.AddTo(Add(eClothType_Hat, 5), nullptr);
    set.AddTo(Flat(eClothType_Diaper, 1), nullptr);
    Clothing::SpecArray specs;
    // Each entry starts with a leftover name, so the checks below also prove that saving resets
    // the slots that hold nothing.
    for (int i = 0; i < c_NumClothSlots; ++i)
        specs[i].SetDLLFileName("stale");
    set.SaveClothingSpec(specs);
    const ClothingSpec zero;
    for (int i = 0; i < c_NumClothSlots; ++i) {
        if (i == eClothType_Diaper || i == eClothType_Hat) {
            EXPECT_EQ(specs[i].m_Type, i);
            EXPECT_EQ(specs[i].GetLNZFileName(), "\\Art\\" + std::to_string(i) + ".clz");
        } else {
            // An unused entry must match a fresh reference in its bytes, not merely have an empty
            // name.
            EXPECT_TRUE(specs[i].SameBytes(zero)) << "entry " << i;
        }
    }
    zqvector<ClothingSpec> listed;
    set.GetClothesSpecs(listed);
    ASSERT_EQ(listed.GetSize(), 2);
    // The hat was added first, yet the diaper is listed first: the list does not keep the order of
    // adding.
    EXPECT_EQ(listed[0].m_Type, eClothType_Diaper);
    EXPECT_EQ(listed[1].m_Type, eClothType_Hat);
}

TEST(ClothingSetTest, ASavedRecordComesBackByteForByte)
{
    unsigned char bytes[ClothingSpec::c_RecordSize];
    for (int i = 0; i < ClothingSpec::c_RecordSize; ++i)
        bytes[i] = static_cast<unsigned char>('A' + i % 26);
    // The record opens with the slot as a four-byte number, low byte first, so 8, 0, 0, 0 reads as
    // the hat's slot.
    bytes[0] = 8;
    bytes[1] = bytes[2] = bytes[3] = 0;
    // The module name starts at offset 4, so a zero at offset 14 ends it after ten characters.
    bytes[4 + 10] = 0; // module name "KLMNOPQRST", then more bytes behind it
    ClothingSpec spec;
    spec.FromBytes(bytes);
    EXPECT_EQ(spec.m_Type, eClothType_Hat);
    EXPECT_EQ(spec.GetDLLFileName().size(), 10u);
    // The description name has no terminator: it is cut at its field.
    EXPECT_EQ(spec.GetLNZFileName().size(), 128u);
    ClothingSpec copy;
    copy = spec;
    unsigned char out[ClothingSpec::c_RecordSize];
    copy.ToBytes(out);
    // The bytes behind the module name's terminator must survive reading, assignment and writing.
    // Copying the names as strings would lose them and fail here.
    EXPECT_EQ(std::memcmp(out, bytes, sizeof out), 0);
    // Names set through the setters are cut to leave their terminator.
    copy.SetDLLFileName(std::string(100, 'x').c_str());
    // The module name field takes 64 bytes, so a name of 100 characters keeps 63 and the
    // terminator.
    EXPECT_EQ(copy.GetDLLFileName(), std::string(63, 'x'));
}

// ---------------------------------------------- with a clothes add-on

namespace {

// Two flat items of the clothes module.
const char c_FlatText[] =
    "[Flat Clothing]\n"
    "Diaper\nend\n1 200 201 0 0 0 -1 -1\nend\nend\nend\n"
    "Socks\nend\n7 202 203 0 0 0 -1 -1\nend\nend\nend\n"
    "\n";

// A text with both sections: its flat hat is never read.
const char c_BothText[] =
    "[Flat Clothing]\n"
    "Hat\nend\n8 99 99 0 0 0 -1 -1\nend\nend\nend\n"
    "\n"
    "[Add Clothing]\n"
    "Hat\nend\n256 256 0\n5 0 -10 0 130\nend\nend\nend\n"
    "Tail\nend\n256 256 0\n1 0 0 9 140\nend\nend\nend\n"
    "\n";

} // namespace

class ClothingFilesTest : public ClothesAddonTest {
protected:
    // The base step comes first: it creates the shell globals, points them at the sandbox and
    // catalogues Gamma.clo, which the references in the tests name.
    void SetUp() override
    {
        ClothesAddonTest::SetUp();
        sandbox.Write("Art/Sprites/Voda/Gamma/Flat.clz", c_FlatText);
        sandbox.Write("Art/Sprites/Voda/Gamma/Both.clz", c_BothText);
    }

    // Only fills in the fields and opens nothing, so a test can also name a module that does not
    // exist.
    static ClothingSpec Reference(int32_t slot, const char* module, const char* file)
    {
        ClothingSpec spec;
        spec.m_Type = slot;
        spec.SetDLLFileName(module);
        spec.SetLNZFileName(file);
        return spec;
    }

};

TEST_F(ClothingFilesTest, ReferenceLinesFindTheirItem)
{
    const char* lines[] = {
        "Socks \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Flat.clz\"",
        "  Socks\t'\\Resource\\Clothes\\Gamma.clo'  '\\Art\\Sprites\\Voda\\Gamma\\Flat.clz'",
        // Without its closing quote the name runs to the end of the line.
        "Socks |\\Resource\\Clothes\\Gamma.clo| |\\Art\\Sprites\\Voda\\Gamma\\Flat.clz",
    };
    for (const char* line : lines) {
        FlatClothingInfo item;
        // A value no slot has, so the check for 0 below shows that a successful read writes the
        // slot itself.
        int32_t slot = -5;
        EXPECT_TRUE(item.InitFromLnz(line, eSpecies_Baby, slot)) << line;
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(item.m_Type, eClothType_Socks);
        EXPECT_EQ(item.GetDLLFileName(), c_Gamma);
        EXPECT_EQ(item.GetLNZFileName(), "\\Art\\Sprites\\Voda\\Gamma\\Flat.clz");
        ASSERT_EQ(item.m_BallGroups.GetSize(), 1);
        // Colour 202 stands only in the file's socks entry. It shows that the file was read and
        // that the diaper entry before it, with colour 200, was passed over.
        EXPECT_EQ(item.m_BallGroups[0].m_Color, 202);
    }

    // Module "none" names an empty slot.
    FlatClothingInfo item;
    int32_t slot = 0;
    // A false result has two meanings, told apart by the slot: here it names the slot to be
    // emptied, while a failed lookup, as below, leaves 0.
    EXPECT_FALSE(item.InitFromLnz("Pants \"none\" \"\"", eSpecies_Baby, slot));
    EXPECT_EQ(slot, eClothType_Pants);
    // A slot the file does not have is not found.
    EXPECT_FALSE(item.InitFromLnz(
        "Shirt \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Flat.clz\"", eSpecies_Baby, slot));
    EXPECT_EQ(slot, 0);
}

TEST_F(ClothingFilesTest, AFileWithBothSectionsGivesAddItemsOnly)
{
    zqvector<ClothingInfo*> items;
    // With 0 in place of a slot, every entry of the chosen section comes back instead of a single
    // one.
    EXPECT_TRUE(ClothingInfo::InitFromFile(items, "\\Art\\Sprites\\Voda\\Gamma\\Both.clz", c_Gamma, 0,
        eSpecies_Baby, nullptr));
    // Hat and tail from the add section; the flat hat would have made it three.
    ASSERT_EQ(items.GetSize(), 2);
    for (int32_t i = 0; i < items.GetSize(); ++i) {
        EXPECT_NE(dynamic_cast<AddClothingInfo*>(items[i]), nullptr);
        EXPECT_EQ(items[i]->GetDLLFileName(), c_Gamma);
    }
    EXPECT_EQ(items[0]->m_Type, eClothType_Hat);
    EXPECT_EQ(items[1]->m_Type, eClothType_Tail);
    // The list holds plain pointers to items made for the caller, so the test has to delete them.
    items.DeleteAll();

    // Asking for one slot gives a single item that the caller owns, or null when the file has no
    // entry for that slot.
    std::unique_ptr<ClothingInfo> tail(ClothingInfo::InitFromFile(
        "\\Art\\Sprites\\Voda\\Gamma\\Both.clz", c_Gamma, eClothType_Tail, eSpecies_Baby, nullptr));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->m_Type, eClothType_Tail);
    EXPECT_EQ(ClothingInfo::InitFromFile("\\Art\\Sprites\\Voda\\Gamma\\Both.clz", c_Gamma, eClothType_Shirt,
                  eSpecies_Baby, nullptr),
        nullptr);
}

TEST_F(ClothingFilesTest, ADescriptionsClothingLinesOverrideEarlierOnes)
{
    // The lines are taken in order: the first diaper line loads an item and the later "none" line
    // empties that slot again, which leaves the socks as the only flat item.
    Wearer w(std::string(c_SetWearer) +
             "[Flat Clothing]\n"
             "Diaper \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Flat.clz\"\n"
             "Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Both.clz\"\n"
             "Socks \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Flat.clz\"\n"
             "Diaper \"none\" \"\"\n"
             "\n"
             "[Add Clothing]\n"
             "Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Both.clz\"\n"
             "\n");
    // The flat hat is not in the flat section of its text; the add one wins.
    EXPECT_EQ(Slots(w.Set()), (std::vector<int32_t>{eClothType_Socks, 0, eClothType_Hat}));
    // Reading a description only fills the set; putting it on a figure is a separate step.
    EXPECT_FALSE(w.Set().IsBeingWorn());

    // Written out and read back, the set is the same.
    std::ostringstream os;
    w.Set().StreamOut(os);
    // An item is written as a reference line, not with its ball data, and the emptied diaper slot
    // leaves no line behind.
    EXPECT_EQ(os.str(),
        "[Flat Clothing]\n"
        "Socks \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Flat.clz\"\n"
        "[Add Clothing]\n"
        "Hat \"\\Resource\\Clothes\\Gamma.clo\" \"\\Art\\Sprites\\Voda\\Gamma\\Both.clz\"\n");
    LinezCache cache;
    const std::string text = os.str();
    cache.SetupCache("again.lnz", 1, nullptr, text.c_str());
    const Clothing again(cache, eSpecies_Baby);
    EXPECT_EQ(Slots(again), Slots(w.Set()));
    zqvector<ClothingSpec> a;
    zqvector<ClothingSpec> b;
    again.GetClothesSpecs(a);
    w.Set().GetClothesSpecs(b);
    // Equal slots could still hide different module or file names, so the references are compared
    // byte by byte too. The sizes must match before the loop indexes both lists.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int32_t i = 0; i < a.GetSize(); ++i)
        EXPECT_TRUE(a[i].SameBytes(b[i]));
    Clothing empty;
    std::ostringstream none;
    empty.StreamOut(none);
    // A set with no items writes no section headers either.
    EXPECT_EQ(none.str(), "");
}

TEST_F(ClothingFilesTest, LoadingSavedReferencesReportsEachMissingModule)
{
    Clothing set;
    // The shirt is in none of the references, so its absence afterwards shows that loading
    // replaces the whole set instead of adding to it.
    set.AddTo(Flat(eClothType_Shirt, 3), nullptr);
    Clothing::SpecArray specs;
    specs[eClothType_Diaper] = Reference(eClothType_Diaper, c_Gamma, "\\Art\\Sprites\\Voda\\Gamma\\Flat.clz");
    specs[eClothType_Socks] =
        Reference(eClothType_Socks, "\\Resource\\Clothes\\Missing.clo", "\\Art\\Sprites\\Voda\\Gamma\\Flat.clz");
    specs[eClothType_Hat] = Reference(eClothType_Hat, c_Gamma, "\\Art\\Sprites\\Voda\\Gamma\\Both.clz");
    // An entry without a description name is empty.
    specs[eClothType_Tail] = Reference(eClothType_Tail, c_Gamma, "");
    // The capture must be in place before the load, since it only collects lines printed while it
    // lives.
    DebugLines debug;
    // One missing module makes the result false but does not stop the load: the diaper before the
    // socks and the hat after them still arrive.
    EXPECT_FALSE(set.LoadClothingSpec(specs, eSpecies_Baby));
    EXPECT_TRUE(debug.Has("#### ERROR: failed to open \\Resource\\Clothes\\Missing.clo")) << debug.All();
    EXPECT_EQ(Slots(set), (std::vector<int32_t>{eClothType_Diaper, 0, eClothType_Hat}));

    // With the bad entry cleared the load succeeds, although the tail entry still has no file
    // name: an empty entry is skipped, not counted as a failure.
    specs[eClothType_Socks].Clear();
    EXPECT_TRUE(set.LoadClothingSpec(specs, eSpecies_Baby));
    Clothing::SpecArray saved;
    set.SaveClothingSpec(saved);
    // Saving gives back what was loaded. The tail entry has a module but no file name, so no item
    // came of it and its saved entry is blank, module name included.
    for (int i = 0; i < c_NumClothSlots; ++i)
        EXPECT_TRUE(saved[i].SameBytes(specs[i].m_DLLName[0] != '\0' && specs[i].m_LnzFileName[0] != '\0'
                                           ? specs[i]
                                           : ClothingSpec()))
            << "entry " << i;
}

TEST(ClothingReloadTest, AReloadedFigureWearsItsDescriptionsClothes)
{
    TestSandbox sandbox{"clothreload"};
    fixture::InstallStarterBaby(sandbox);
    FigureViewerFigure baby(FigureViewerBaby());
    Linez& d = baby.Description();
    ASSERT_NE(d.GetClothing(), nullptr);
    // Held but not put on, so the colour and the figure checked below can only come from the
    // reload.
    d.GetClothing()->AddTo(Flat(eClothType_Diaper, 1, 77), nullptr);
    baby.Figure().ReloadLinezFile(&d);
    EXPECT_EQ(d.GetClothing()->GetOrbelWornOn(), &baby.Figure());
    EXPECT_EQ(d.m_Color[1], 77);
    EXPECT_TRUE(d.IsAClothingBall(1));
    d.GetClothing()->TakeOffAll();
    DeleteGlobals();
}

// The expected line is picked by the text cache itself from the same text and seed, so the test
// does not depend on which variation a seed selects.
TEST_F(ClothingFilesTest, ItemsChooseTheirVariationsByTheWearersSpecies)
{
    const char text[] = "[Flat Clothing]\nDiaper\nend\n#4\n1 11 0 0 0 0 -1 -1\n#3\n1 12 0 0 0 0 -1 -1\n"
                        "#2\n1 13 0 0 0 0 -1 -1\n#1\n1 14 0 0 0 0 -1 -1\n##\nend\nend\nend\n";
    sandbox.Write("Art/Sprites/Voda/Gamma/Var.clz", text);
    const struct {
        ESpecies species;
        // The seeds are written out as numbers, so a change in the species' seeds shows up here.
        // None and Baby share seed 3 and must therefore get the same variation.
        unsigned int seed;
    } cases[] = {{eSpecies_None, 3}, {eSpecies_Cat, 2}, {eSpecies_Dog, 5}, {eSpecies_Baby, 3}};
    for (const auto& c : cases) {
        LinezCache cache;
        cache.SetupCache("var.clz", c.seed, nullptr, text);
        const std::vector<std::string> lines = SectionLines(cache, "[Flat Clothing]");
        // The slot name and its "end" come first, so the chosen ball line is at index 2 and at
        // least three lines are needed.
        ASSERT_GE(lines.size(), 3u);
        std::unique_ptr<ClothingInfo> item(ClothingInfo::InitFromFile(
            "\\Art\\Sprites\\Voda\\Gamma\\Var.clz", c_Gamma, 0, c.species, nullptr));
        auto* flat = dynamic_cast<FlatClothingInfo*>(item.get());
        ASSERT_NE(flat, nullptr);
        ASSERT_EQ(flat->m_BallGroups.GetSize(), 1);
        // The variations differ only in colour, 11 to 14, so rebuilding the line around the item's
        // colour is enough to tell which one was read.
        EXPECT_EQ("1 " + std::to_string(flat->m_BallGroups[0].m_Color) + " 0 0 0 0 -1 -1", lines[2])
            << "species " << c.species;
    }
}

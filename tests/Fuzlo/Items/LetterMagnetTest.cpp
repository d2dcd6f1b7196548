// The letter magnets on the fixture kitchen's doors: sticking, hidden and
// locked behind an open door, falling off, carried elsewhere, restored, and
// the kitchen found only from a room of the kitchen's class and held
// safely; the letters' own strips from the magnet module.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_Fridgeling.h"
#include "FixtureKitchen.h"
#include "ItemsFixture.h"

namespace fs = std::filesystem;

namespace {

using items::ItemsTest;

constexpr char cMagnetModule[] = "\\Resource\\Voda\\Fridgeling.toy";

class LetterMagnetTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(voda);
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Fridgeling.toy",
            voda / "Fridgeling.toy", fs::copy_options::overwrite_existing);
        DownloadInfo::LoadAll();
    }

    void TearDown() override
    {
        DownloadInfo::GetToyInfo().RemoveAll();
        ItemsTest::TearDown();
        XLibraryList::s_FreeDLLs();
    }

    // A magnet of the letter made as the kitchen makes one: set up with its
    // kitchen, placed without clipping, moved into the room, stuck to the
    // fridge.
    Sprite_Fridgeling* Stuck(int letter, FixtureKitchen* kitchen, XPoint at)
    {
        Sprite_Fridgeling* magnet = Loose(letter, kitchen, at);
        magnet->on_drop_onto_fridge();
        return magnet;
    }

    Sprite_Fridgeling* Loose(int letter, FixtureKitchen* kitchen, XPoint at)
    {
        auto* magnet = dynamic_cast<Sprite_Fridgeling*>(XDownload::NewVoda(cMagnetModule, 0));
        EXPECT_NE(magnet, nullptr);
        magnet->initialize(static_cast<EFridgelingLetterType>(letter), kitchen);
        magnet->SetDrawPointUnclipped(at);
        m_Room->MoveZuraInside(*magnet, nullptr);
        return magnet;
    }

    static std::string Group(Sprite_Fridgeling& magnet)
    {
        XRect r;
        magnet.GetFilmstrip()->Update(r);
        char name[256];
        return magnet.GetFilmstrip()->GetCurrentGroup(name);
    }

    // The group shown once the queued groups have played.
    static std::string Settled(Sprite_Fridgeling& magnet)
    {
        XRect r;
        while (magnet.GetFilmstrip()->Update(r)) {
        }
        char name[256];
        return magnet.GetFilmstrip()->GetCurrentGroup(name);
    }

    static void Frames(Sprite_Fridgeling& magnet, int n)
    {
        for (int i = 0; i < n; ++i)
            magnet.RunAlways();
    }
};

TEST_F(LetterMagnetTest, MadeInTheKitchensOrderTheyShowTheirLettersStuckToTheFridgeOnTheirPoints)
{
    auto* kitchen = new FixtureKitchen(true, true);
    const int letters[] = {0, 2, 1, 3, 4};
    const XPoint points[] = {XPoint(136, 159), XPoint(160, 171), XPoint(189, 167), XPoint(219, 145), XPoint(239, 186)};
    std::vector<unsigned char> pictures[5];
    for (int i = 0; i < 5; ++i) {
        Sprite_Fridgeling* magnet = Stuck(letters[i], kitchen, points[i]);
        Frames(*magnet, 3);
        EXPECT_EQ(magnet->GetDrawPoint(), points[i]);
        EXPECT_TRUE(magnet->m_Stuck);
        EXPECT_FALSE(magnet->GetPhysical());
        EXPECT_EQ(magnet->GetZFixZura(), kitchen->m_Fridge);
        EXPECT_EQ(magnet->GetZFixType(), eZFix_DirectlyInFront);
        EXPECT_TRUE(magnet->GetShowing());
        EXPECT_EQ(Settled(*magnet), "Stuck");
        EXPECT_EQ(magnet->GetAdjValue(eAdjVoda), Sprite_Fridgeling::cFridgelingKind);
        EXPECT_EQ(magnet->GetAdjValue(eAdjSize), 20);
        EXPECT_NE(magnet->get_away_filmstrip(), nullptr);
        EXPECT_EQ(magnet->GetHoldMagic(), XPoint(300, 300));
        EXPECT_FALSE(magnet->GetCleanable());
        EXPECT_FALSE(magnet->GetCaseable());
        // Each letter is a strip of its own: its first frame's pixels.
        Filmstrip& strip = *magnet->GetFilmstrip();
        const unsigned char* bits = strip.GetBits(0);
        ASSERT_NE(bits, nullptr);
        const XRect b = strip.GetBounds(0);
        pictures[letters[i]].assign(bits, bits + size_t(strip.GetRowBytes(0)) * size_t(b.bottom - b.top));
        strip.CloseBits();
    }
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
}

TEST_F(LetterMagnetTest, AnOpenDoorHidesAndLocksItsMagnetsAndTakesNoNewOne)
{
    auto* kitchen = new FixtureKitchen(true, true);
    Sprite_Fridgeling* onFridge = Stuck(0, kitchen, XPoint(150, 200));
    Sprite_Fridgeling* onFreezer = Loose(1, kitchen, XPoint(150, 60));
    onFreezer->RunClicksDropped(nullptr, nullptr);
    ASSERT_TRUE(onFreezer->m_Stuck);
    EXPECT_EQ(onFreezer->GetZFixZura(), kitchen->m_Freezer);

    FixtureKitchen::SetOpen(kitchen->m_Fridge, true);
    Frames(*onFridge, 1);
    Frames(*onFreezer, 1);
    EXPECT_FALSE(onFridge->GetShowing());
    EXPECT_FALSE(onFridge->GetGrabable());
    EXPECT_TRUE(onFreezer->GetShowing()) << "the other door is shut";
    EXPECT_TRUE(onFreezer->GetGrabable());

    // Dropped on the open fridge door: loose, the drop groups.
    Sprite_Fridgeling* dropped = Loose(2, kitchen, XPoint(200, 250));
    dropped->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(dropped->m_Stuck);
    EXPECT_EQ(Group(*dropped), "DroppedA");
    EXPECT_EQ(Group(*dropped), "DroppedA");
    EXPECT_EQ(Group(*dropped), "RestingA");

    FixtureKitchen::SetOpen(kitchen->m_Fridge, false);
    Frames(*onFridge, 1);
    EXPECT_TRUE(onFridge->GetShowing());
    EXPECT_TRUE(onFridge->GetGrabable());
}

TEST_F(LetterMagnetTest, PushedAwayFromBothDoorsItFallsOffOnTheThirdFrame)
{
    auto* kitchen = new FixtureKitchen(true, true);
    Sprite_Fridgeling* magnet = Stuck(3, kitchen, XPoint(150, 200));
    magnet->SetDrawPointUnclipped(XPoint(500, 200));
    Frames(*magnet, 2);
    EXPECT_TRUE(magnet->m_Stuck) << "not before the third frame";
    // Back over a door for one frame: the count starts again.
    magnet->SetDrawPointUnclipped(XPoint(150, 200));
    Frames(*magnet, 1);
    magnet->SetDrawPointUnclipped(XPoint(500, 200));
    Frames(*magnet, 2);
    EXPECT_TRUE(magnet->m_Stuck);
    Frames(*magnet, 1);
    EXPECT_FALSE(magnet->m_Stuck);
    EXPECT_TRUE(magnet->GetPhysical());
}

TEST_F(LetterMagnetTest, TakenOffAndDroppedInAnotherRoomItLiesLooseAndIsDrawn)
{
    auto* kitchen = new FixtureKitchen(true, true);
    Sprite_Fridgeling* magnet = Stuck(4, kitchen, XPoint(150, 200));
    magnet->RunClicksGrabbed(nullptr);
    EXPECT_FALSE(magnet->m_Stuck);
    EXPECT_TRUE(magnet->GetPhysical());
    // Dropped in the playroom over where a door would be: the kitchen's
    // doors are elsewhere, so it stays loose wherever the test puts it.
    FixtureKitchen::SetOpen(kitchen->m_Fridge, true);
    FixtureKitchen::SetOpen(kitchen->m_Freezer, true);
    magnet->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(magnet->m_Stuck);
    Frames(*magnet, 5);
    EXPECT_EQ(magnet->GetKitchen(), kitchen);
    EXPECT_TRUE(magnet->GetShowing());
}

TEST_F(LetterMagnetTest, ARestoredMagnetStaysHiddenForItsDelayThenStandsOnItsPoint)
{
    auto* kitchen = new FixtureKitchen(true, true);
    Sprite_Fridgeling* magnet = Stuck(1, kitchen, XPoint(150, 200));
    magnet->m_PlacementDelay = Sprite_Fridgeling::cRestoreDelay;
    magnet->m_StoredPoint = XPoint(160, 210);
    for (int frame = 0; frame < 2; ++frame) {
        Frames(*magnet, 1);
        EXPECT_FALSE(magnet->GetShowing()) << frame;
    }
    Frames(*magnet, 1);
    EXPECT_TRUE(magnet->GetShowing());
    EXPECT_EQ(magnet->GetDrawPoint(), XPoint(160, 210));
}

TEST_F(LetterMagnetTest, TheKitchenIsTakenOnlyFromARoomOfItsClassAndNeverOutlived)
{
    // Made outside a kitchen and never taken to one: never drawn.
    Sprite_Fridgeling* outside = Loose(0, nullptr, XPoint(300, 300));
    Frames(*outside, 3);
    EXPECT_EQ(outside->GetKitchen(), nullptr);
    EXPECT_FALSE(outside->GetShowing());

    // Another room of the kitchen's name is no kitchen.
    auto* impostor = new DownloadArea;
    impostor->SetAreaName(Area_Kitchen::cName);
    impostor->RealInitArea();
    g_Oberon.SetHere(*impostor);
    g_Oberon.RunTransitions();
    Frames(*outside, 1);
    EXPECT_EQ(outside->GetKitchen(), nullptr);

    auto* kitchen = new FixtureKitchen(true, true);
    g_Oberon.SetHere(*kitchen);
    g_Oberon.RunTransitions();
    Frames(*outside, 1);
    EXPECT_EQ(outside->GetKitchen(), kitchen);
    EXPECT_TRUE(outside->GetShowing());

    // The kitchen goes (its add-on unloaded): the magnet forgets it.
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();
    delete kitchen;
    EXPECT_EQ(outside->GetKitchen(), nullptr);
    Frames(*outside, 1);
    EXPECT_FALSE(outside->GetShowing());
}

TEST_F(LetterMagnetTest, AMissingDoorIsSkippedAndHidesNothing)
{
    struct Case {
        bool freezer, fridge;
    } const cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freezer) + std::to_string(c.fridge));
        auto* kitchen = new FixtureKitchen(c.freezer, c.fridge);
        // The fridge's rectangle: stuck where a fridge would be.
        Sprite_Fridgeling* magnet = Stuck(2, kitchen, XPoint(150, 200));
        EXPECT_TRUE(magnet->m_Stuck);
        EXPECT_EQ(magnet->GetZFixZura(), c.fridge ? kitchen->m_Fridge : nullptr);
        if (c.freezer)
            FixtureKitchen::SetOpen(kitchen->m_Freezer, true);
        Frames(*magnet, 1);
        EXPECT_TRUE(magnet->m_Stuck);
        // A stuck magnet away from the fridge is hidden by the freezer door
        // when it is open, and by no door that is missing.
        EXPECT_EQ(magnet->GetShowing(), !c.freezer || c.fridge);
        Frames(*magnet, 2);
        EXPECT_EQ(magnet->m_Stuck, c.fridge) << "away from every door it falls off";
        EXPECT_TRUE(magnet->GetShowing());
        // Dropped where only a missing door would take it: loose.
        magnet->RunClicksGrabbed(nullptr);
        magnet->RunClicksDropped(nullptr, nullptr);
        EXPECT_EQ(magnet->m_Stuck, c.fridge);
        Discard(*magnet);
        delete kitchen;
    }
}

} // namespace

// The toy chest, as the frog kind over a film written into the sandbox whose
// frames are 180 by 160 (narrow: away pictures). "Case Spot" is stored as
// (300, 300) before each chest is made, so the chest's draw rectangle is
// (210, 220)-(390, 380): closed, its click rectangle is (230, 220)-(370, 340),
// open (240, 220)-(360, 350); its grab strip is (260, 220)-(340, 250).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FolderChanges.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Zeduzozad_Frog.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Sprite_Case.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/DamagedModules.h"
#include "support/PortPixels.h"

namespace fs = std::filesystem;

namespace {

// Every group fills its frames with a colour of its own, 20 to 27, so the frame on show can be
// told by its colour or index. Chomp has two frames, the rest one. OpenFront covers only rows 100
// to 160. At 180 wide the strip is under the 200-pixel limit up to which a chest shows away
// pictures.
constexpr char cChestStrip[] = R"(canvas 180 160
group RestingA
frame
rect 0 0 180 160 20
end
group Open
frame
rect 0 0 180 160 21
end
group OpenFront
frame
rect 0 100 180 160 22
end
group GrabbedA
frame
rect 0 0 180 160 23
end
group DroppedA
frame
rect 0 0 180 160 24
end
group Chomp
frame
rect 0 0 180 160 25
end
frame
rect 0 0 180 160 26
end
group Belch
frame
rect 0 0 180 160 27
end
)";

// The frog recording the foley kinds it is asked to play.
class RecordingFrog : public Zeduzozad_Frog {
public:
    // The kind is noted before the real frog acts on it, so m_Foley holds the requests in call
    // order even if the base class plays nothing. MakeChest clears the list, which leaves a test
    // only the sounds of its own steps.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override
    {
        m_Foley.push_back(kind);
        Zeduzozad_Frog::PlayFoleySound(kind, flavor);
    }
    std::vector<EFoleySound> m_Foley;
};

// A toy the tests shape.
class ChestToy : public ToySprite {
public:
    // Starts as a toy the chest accepts: caseable and not physical. The clean-up test turns
    // physical back on for its toys, and the drop test clears m_Caseable to get a refusal. It is
    // given no film strip, which is why Draw is empty.
    ChestToy(const char* name, const XRect& rect)
    {
        SafeStringCopy(m_LoadInfo.itsName, name, sizeof m_LoadInfo.itsName);
        PlaceDrawRect(rect);
        m_Caseable = true;
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool GetRooted() const override { return m_Rooted; }
    // Read through GetRooted; a rooted toy must survive CleanUpPlaypen.
    bool m_Rooted = false;
};

// Each test gets a frog film on disk, a stored spot and a cleared chest state. The helpers stand
// in for the idle step, the mouse and the room, so a test can drive one chest directly without
// loading a chest module.
class ToyChestTest : public GrabTest {
protected:
    // The film and the spot must be in place before any chest is made, because InitCase loads the
    // art and reads the spot. The base fixture runs first, since the later lines use the globals.
    // The fixed seed makes the random pokes and sounds the same on every run.
    void SetUp() override
    {
        GrabTest::SetUp();
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "ZedUzozad" / "Frog";
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cChestStrip, dir), dir / "Chest_H2.flm");
        StoreSpot(300, 300);
        plat::SeedRandom(61);
        g_ShlGlobals->m_frameTick = 5;
    }

    // The chest pointer and the class's static state outlive a single test, so both are cleared
    // here, before the base fixture takes its world down. Otherwise the next test would start with
    // this one's kind and chest.
    void TearDown() override
    {
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        GrabTest::TearDown();
    }

    // The value is eight bytes, x then y as 32-bit integers, and gives the centre of the chest,
    // not its corner: (300, 300) with a 180 by 160 frame puts the left edge at 300 - 90 = 210 and
    // the top at 300 - 80 = 220.
    static void StoreSpot(int32_t x, int32_t y)
    {
        const int32_t spot[2] = {x, y};
        g_DataFile.SetInstData(Sprite_Case::cSpotKey, spot, sizeof spot, cRegBinary);
    }

    // A frog made as the idle step makes it, standing in the room, its
    // strip at rest.
    RecordingFrog* MakeChest()
    {
        // g_Case is set before InitCase and MoveCase, as MoveCase takes no argument and works on
        // the current chest. The strip is then run to rest because a click is ignored while it
        // plays, and sounds made during creation are dropped.
        auto* chest = new RecordingFrog;
        g_Case = chest;
        chest->InitCase(0);
        g_Oberon.MoveCase();
        Settle(*chest);
        chest->m_Foley.clear();
        return chest;
    }

    // Stops at ten updates, so a strip that never reports done cannot hang the test. A chest
    // without a strip is left as it is.
    static void Settle(Sprite_Case& chest)
    {
        XRect r;
        for (int i = 0; i < 10 && chest.GetFilmstrip() != nullptr && !chest.GetFilmstrip()->GetDone(); ++i)
            chest.GetFilmstrip()->Update(r);
    }

    // The point is the toy's centre: a 20 by 20 toy at (300, 300) covers (290, 290)-(310, 310).
    // The toy is registered with g_Oberon before it is moved to its host, and a null host means
    // the room.
    ChestToy* MakeToy(const char* name, XPoint at, int w = 20, int h = 20, Host* host = nullptr)
    {
        auto* toy = new ChestToy(name, XRect(at.x - w / 2, at.y - h / 2, at.x - w / 2 + w, at.y - h / 2 + h));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHost(*toy, host != nullptr ? *host : *m_Room, -1);
        return toy;
    }

    // Sets the newest entry of the pointer history, from which MoveZuraInside picks the nearest
    // slot.
    static void MouseAt(XPoint at) { g_ShlGlobals->m_mouseHistory[0] = at; }

    // A click is the change from up (entry 1) to down (entry 0), so both entries are set before
    // RunClicks. Afterwards they are turned round to look like a release, which keeps a later
    // RunClicks from seeing the same press again.
    static void Press(Sprite_Case& chest, XPoint at)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        shl.m_mouseHistory[0] = at;
        shl.m_leftButtonHistory[1] = false;
        shl.m_leftButtonHistory[0] = true;
        chest.RunClicks();
        shl.m_leftButtonHistory[1] = true;
        shl.m_leftButtonHistory[0] = false;
    }

    // Compares addresses only and gives -1 for a toy in no slot, which the tests use to check that
    // a toy has really left.
    static int SlotOf(const Sprite_Case& chest, const ToySprite* toy)
    {
        for (int i = 0; i < chest.GetSlotCount(); ++i) {
            if (chest.GetSlotToy(i) == toy)
                return i;
        }
        return -1;
    }
};

TEST_F(ToyChestTest, IsMadeClosedAtItsSpotWithTheFrogShape)
{
    RecordingFrog* chest = MakeChest();
    EXPECT_EQ(chest->GetClassID(), 207);
    EXPECT_EQ(chest->GetCleanUpOrder(), 2);
    EXPECT_EQ(chest->GetSlotCount(), 6);
    // The rectangle's centre is (300, 300), the stored spot, which shows that the setting was
    // read.
    EXPECT_EQ(chest->GetDrawRect(), XRect(210, 220, 390, 380));
    EXPECT_EQ(chest->GetSize(), cCaseClosed);
    EXPECT_TRUE(chest->GetGrabable());
    EXPECT_EQ(chest->GetHostOpen(), eOpen_Closed);
    // Closed, the click rectangle is set in 20 from each side (210 + 20, 390 - 20) and is 120
    // high. The grab strip is set in 50 and is 30 high, so it lies wholly inside the click
    // rectangle.
    EXPECT_EQ(chest->GetClickRect(), XRect(230, 220, 370, 340));
    EXPECT_EQ(chest->GetGrabRect(), XRect(260, 220, 340, 250));
    EXPECT_FALSE(chest->GetPhotable());
    EXPECT_FALSE(chest->GetSaveable());
    EXPECT_FALSE(chest->GetCleanable());
    EXPECT_TRUE(chest->GetBumpable());
    EXPECT_FALSE(chest->GetBumpuseable());
    EXPECT_TRUE(chest->GetDodgeable());
    EXPECT_EQ(chest->GetAdjValue(eAdjSize), 100);
    EXPECT_EQ(chest->GetAdjValue(eAdjFriction), 70);
    EXPECT_EQ(chest->GetInHostArea(), m_Room);
    // Both points are on the vertical centre line at x 300; the basket point is 130 below the top
    // (220 + 130) and the lip point 115 (220 + 115).
    EXPECT_EQ(chest->GetInBasketPoint(), XPoint(300, 350));
    EXPECT_EQ(chest->GetCenterLipPoint(), XPoint(300, 335));
}

TEST_F(ToyChestTest, AClickOnTheLidOpensAndClosesIt)
{
    RecordingFrog* chest = MakeChest();
    // (300, 300) lies inside both the closed and the open click rectangle, so the same press can
    // open the chest and later close it.
    Press(*chest, XPoint(300, 300));
    EXPECT_EQ(chest->GetSize(), cCaseOpen);
    EXPECT_FALSE(chest->GetGrabable());
    EXPECT_EQ(chest->GetHostOpen(), eOpen_Clicks);
    EXPECT_EQ(g_ShlGlobals->m_clickCountdown, 10);
    EXPECT_EQ(ZuraSprite::GetUserStop(), chest);
    // Kind 7 is asked for on opening and kind 6 on closing.
    EXPECT_EQ(chest->m_Foley, (std::vector<EFoleySound>{7}));
    // The countdown is run down by RunAlways, and the toys are put back on their slots by the time
    // it ends; the carried-chest test runs exactly three steps for this.
    EXPECT_EQ(chest->GetRepositionCountdown(), 3);
    // Open, the click rectangle is 130 high and 30 in from each side.
    chest->FixRects(true);
    EXPECT_EQ(chest->GetClickRect(), XRect(240, 220, 360, 350));

    // Without this the opening frames would still be playing and the second press would be
    // ignored.
    Settle(*chest);
    Press(*chest, XPoint(300, 300));
    EXPECT_EQ(chest->GetSize(), cCaseClosed);
    EXPECT_EQ(chest->m_Foley, (std::vector<EFoleySound>{7, 6}));
}

TEST_F(ToyChestTest, AClickDoesNothingWhileHoldingOutsideOrWhileTheStripPlays)
{
    RecordingFrog* chest = MakeChest();
    ChestToy* held = MakeToy("held", XPoint(100, 100));
    // With a sprite in the user's hand, a press in the middle of the lid must not toggle the
    // chest.
    ZuraSprite::SetUserGrab(held);
    Press(*chest, XPoint(300, 300));
    ZuraSprite::SetUserGrab(nullptr);
    // The right and bottom edges are outside.
    Press(*chest, XPoint(370, 300));
    Press(*chest, XPoint(300, 340));
    // One pixel left of the click rectangle's edge at 230, whereas the left edge itself belongs
    // inside.
    Press(*chest, XPoint(229, 300));
    // One update starts the pushed group, leaving the strip not done, so the next press falls on a
    // playing strip.
    chest->GetFilmstrip()->PushGroup("Chomp", false);
    XRect r;
    chest->GetFilmstrip()->Update(r);
    Press(*chest, XPoint(300, 300));
    // These checks cover all five presses above: had a single one been taken, the sound list or
    // the click countdown would show it even if a later press had closed the chest again.
    EXPECT_EQ(chest->GetSize(), cCaseClosed);
    EXPECT_TRUE(chest->m_Foley.empty());
    EXPECT_EQ(g_ShlGlobals->m_clickCountdown, 0);
}

TEST_F(ToyChestTest, AClosedFrogSwallowsADroppedToyIntoTheSlotNearestThePointer)
{
    RecordingFrog* chest = MakeChest();
    ChestToy* toy = MakeToy("ball", XPoint(300, 300));
    // The answer 2 means the toy goes in. Asking is not free of effects: it plays the sound and
    // pushes the swallowing groups onto the strip, but the toy itself moves only with
    // MoveZuraInside.
    EXPECT_EQ(chest->GetDropTest(*toy), 2);
    EXPECT_EQ(chest->m_Foley, (std::vector<EFoleySound>{5}));
    // "Chomp" (two frames), "Belch", "RestingA", in the order pushed.
    std::vector<short> frames;
    XRect r;
    // Eight updates are more than the four frames pushed, so the strip reaches its resting frame
    // and stays there.
    for (int i = 0; i < 8; ++i) {
        chest->GetFilmstrip()->Update(r);
        frames.push_back(chest->GetFilmstrip()->GetCurIndex());
    }
    const Filmstrip& strip = *chest->GetFilmstrip();
    const short chomp = strip.GetCommentIndex("Chomp");
    const short belch = strip.GetCommentIndex("Belch");
    const short resting = strip.GetCommentIndex("RestingA");
    std::vector<short> order;
    for (short f : frames) {
        // The second Chomp frame is folded into the first, and repeats are dropped, so the
        // comparison is about the order of groups and not about how long each one shows.
        const short group = f == chomp || f == chomp + 1 ? chomp : f;
        if (order.empty() || order.back() != group)
            order.push_back(group);
    }
    EXPECT_EQ(order, (std::vector<short>{chomp, belch, resting}));

    // Slot 5 lies at (210 + 115, 220 + 138).
    MouseAt(XPoint(325, 360));
    EXPECT_TRUE(chest->MoveZuraInside(*toy, g_CursorSprite));
    EXPECT_EQ(toy->GetInHost(), chest);
    // The pointer at (325, 360) is two pixels below slot 5's point (325, 358), nearer than any
    // other slot.
    EXPECT_EQ(SlotOf(*chest, toy), 5);
    // A toy under 40 high stands on the slot's line.
    EXPECT_EQ(toy->GetDrawRect(), XRect(315, 338, 335, 358));
}

// Distances are cut to whole numbers before they are compared, and a later slot wins only if it is
// strictly nearer. One pixel of pointer movement is enough to show both outcomes.
TEST_F(ToyChestTest, EqualWholeDistancesGoToTheLowerSlot)
{
    RecordingFrog* chest = MakeChest();
    // Slots 0 (290, 354) and 1 (325, 354); from (308, 334) they lie 26.9
    // and 26.2 away: both 26 as whole numbers, so the lower slot wins.
    MouseAt(XPoint(308, 334));
    ChestToy* first = MakeToy("first", XPoint(100, 100));
    ASSERT_TRUE(chest->MoveZuraInside(*first, nullptr));
    EXPECT_EQ(SlotOf(*chest, first), 0);
    // From (309, 334): 27.6 and 25.6.
    MouseAt(XPoint(309, 334));
    // Moving the toy out must empty its slot; if slot 0 stayed taken, the toy would land in slot 1
    // whatever the distances were, and the next check would prove nothing.
    g_Oberon.MoveZuraToHere(*first, -1);
    EXPECT_EQ(SlotOf(*chest, first), -1);
    ASSERT_TRUE(chest->MoveZuraInside(*first, nullptr));
    EXPECT_EQ(SlotOf(*chest, first), 1);
}

TEST_F(ToyChestTest, ATallToyHangsFortyPixelsAboveItsLine)
{
    RecordingFrog* chest = MakeChest();
    ChestToy* tall = MakeToy("tall", XPoint(100, 100), 30, 60);
    // Called directly, this places the toy without storing it in the slot. Slot 0's line is at 220
    // + 134 = 354, and a toy too tall to stand there gets its top 40 above it, at 314, so its 60
    // pixels end at 374, below the line.
    chest->position_sprite_in_case(0, *tall);
    // Centre (210 + 80, 220 + 30 - 40 + 134).
    EXPECT_EQ(tall->GetDrawRect(), XRect(275, 314, 305, 374));
}

TEST_F(ToyChestTest, AFullChestRefusesAndTheRestStaysOutside)
{
    RecordingFrog* chest = MakeChest();
    // The frog has six slots. All toys start at the same place, and the pointer does not matter
    // here, since each toy gets some free slot until none is left.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(chest->MoveZuraInside(*MakeToy("inside", XPoint(100, 100)), nullptr));
    ChestToy* extra = MakeToy("extra", XPoint(300, 300));
    // A full chest answers 1, the answer for a toy over the chest that stays outside, and plays
    // kind 1 in place of the swallowing sound.
    EXPECT_EQ(chest->GetDropTest(*extra), 1);
    EXPECT_EQ(chest->m_Foley, (std::vector<EFoleySound>{1}));
    // Taken in without asking first: refused, nothing stored, nothing moved.
    EXPECT_FALSE(chest->MoveZuraInside(*extra, nullptr));
    EXPECT_EQ(extra->GetInHost(), m_Room);
    EXPECT_EQ(chest->get_number_of_empty_slots(), 0);
}

TEST_F(ToyChestTest, DropAnswersForSpritesThatDoNotGoIn)
{
    RecordingFrog* chest = MakeChest();
    ChestToy* plain = MakeToy("plain", XPoint(300, 300));
    // The toy lies over the middle of the chest, so the refusal comes from m_Caseable alone.
    plain->m_Caseable = false;
    EXPECT_EQ(chest->GetDropTest(*plain), 1);
    // The point outside, the rectangle overlapping: 1; apart: 0.
    EXPECT_EQ(chest->GetDropTest(*MakeToy("edge", XPoint(395, 300))), 1);
    // The toy starts at x 410, past the chest's right edge at 390. The one before it covers 385 to
    // 405 and so still overlaps by five pixels.
    EXPECT_EQ(chest->GetDropTest(*MakeToy("apart", XPoint(420, 300))), 0);
    EXPECT_TRUE(chest->m_Foley.empty());
}

// A chest that takes toys only while open (as the basket).
class OpenOnlyChest : public Sprite_Case {
public:
    // The slot tables are static because the base class is constructed before any ordinary member
    // of this class would exist.
    static constexpr int cXs[2] = {40, 80};
    static constexpr int cYs[2] = {100, 100};
    OpenOnlyChest() : Sprite_Case(2, cXs, cYs, 100, 90, false) {}
    // The old strip is deleted before the new one is set, so the chest may load its art more than
    // once without leaking.
    void load_case_art() override
    {
        delete GetFilmstrip();
        SetFilmstrip(roomart_strip());
    }
    static Filmstrip* roomart_strip();
};

// Borrows the frog's film, the one SetUp writes, so this chest needs no art of its own. Each call
// makes a new strip that belongs to the caller.
Filmstrip* OpenOnlyChest::roomart_strip()
{
    auto* strip = new Filmstrip(nullptr);
    strip->LoadFilmstrip(Zeduzozad_Frog::cFilm);
    return strip;
}

TEST_F(ToyChestTest, AClosedChestNotTakingToysLeavesTheToyOutside)
{
    auto* chest = new OpenOnlyChest;
    g_Case = chest;
    chest->InitCase(0);
    g_Oberon.MoveCase();
    ChestToy* toy = MakeToy("ball", XPoint(300, 300));
    // The same toy at the same place is refused while the chest is closed and taken once it is
    // open, so only the chest's state makes the difference.
    EXPECT_EQ(chest->GetDropTest(*toy), 1);
    chest->SetSize(cCaseOpen);
    EXPECT_EQ(chest->GetDropTest(*toy), 2);
}

TEST_F(ToyChestTest, PokingShakesAlwaysAndOnlyAnOpenChestLetsToysOut)
{
    RecordingFrog* chest = MakeChest();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(chest->MoveZuraInside(*MakeToy("inside", XPoint(100, 100)), nullptr));
    // Each poke gives a random velocity of at most 1 along each axis; 0.05 is allowed for
    // rounding. Many pokes are made so that a toy let out by a closed chest, or too high a speed,
    // would be likely to show.
    for (int i = 0; i < 200; ++i) {
        chest->SetUsed(nullptr);
        const XTPoint<double> v = chest->GetVelocity();
        // Kept as speed and angle: equal within rounding.
        ASSERT_LE(std::abs(v.x), 1.05);
        ASSERT_LE(std::abs(v.y), 1.05);
    }
    EXPECT_EQ(chest->get_number_of_empty_slots(), 3);

    chest->SetSize(cCaseOpen);
    int out = 0;
    // Stops at the first poke that lets something out. With three toys stored at first, four empty
    // slots mean 6 - 4 = 2 still inside and so one out; the check after the loop holds a single
    // poke to one toy.
    for (int i = 0; i < 200 && out == 0; ++i) {
        chest->SetUsed(nullptr);
        out = 3 - (6 - chest->get_number_of_empty_slots());
    }
    EXPECT_EQ(out, 1);
    zqvector<ZuraSprite*> loose;
    m_Room->GetHostList(loose, VodaMatch(), 0);
    // Shows that at least one loose toy was measured, since the speed limits would also hold for
    // an empty list. The chest is in the room's list as well and is skipped.
    bool sped = false;
    for (int32_t i = 0; i < loose.GetSize(); ++i) {
        if (loose[i] == chest)
            continue;
        const XTPoint<double> v = loose[i]->GetVelocity();
        EXPECT_LE(std::abs(v.x), 5.05);
        EXPECT_LE(std::abs(v.y), 5.05);
        sped = true;
    }
    EXPECT_TRUE(sped);
}

TEST_F(ToyChestTest, CleanUpKeepsTheChestAndTheRecordPlayerOnlyInTheFamilyRoom)
{
    RecordingFrog* chest = MakeChest();
    ChestToy* ball = MakeToy("Ball", XPoint(100, 100));
    ChestToy* rooted = MakeToy("Plant", XPoint(120, 100));
    rooted->m_Rooted = true;
    ChestToy* player = MakeToy("Record Player", XPoint(140, 100));
    ChestToy* diaper = MakeToy("Diaper", XPoint(160, 100));
    // Not cleanable, yet the clean-up takes it with eAdjVoda at 16. It is left out of the loop
    // below, so it also stays not physical.
    diaper->m_Cleanable = false;
    diaper->SetAdjValue(eAdjVoda, 16);
    for (ChestToy* toy : {ball, rooted, player})
        toy->SetPhysical(true);

    chest->CleanUpPlaypen(true);
    EXPECT_TRUE(ball->GetShouldIBeDeleted());
    EXPECT_FALSE(rooted->GetShouldIBeDeleted());
    EXPECT_TRUE(player->GetShouldIBeDeleted());
    EXPECT_TRUE(diaper->GetShouldIBeDeleted());
    EXPECT_FALSE(chest->GetShouldIBeDeleted());

    m_Room->SetAreaName("Family Room");
    // A new player is needed, because the first one is already marked for deletion.
    ChestToy* kept = MakeToy("Record Player", XPoint(140, 100));
    kept->SetPhysical(true);
    chest->CleanUpPlaypen(true);
    EXPECT_FALSE(kept->GetShouldIBeDeleted());
    // Inside a container (in no room), the chest still uses the current
    // room.
    TestZura* box = MakeHost("box", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    // The chest then has no room of its own to ask for the area name; the player survives only if
    // the current room is used.
    g_Oberon.MoveZuraToHost(*chest, *box, -1);
    chest->CleanUpPlaypen(true);
    EXPECT_FALSE(kept->GetShouldIBeDeleted());
}

TEST_F(ToyChestTest, TheSettingsWrittenAtDestructionAreReadAtTheNextCreation)
{
    RecordingFrog* chest = MakeChest();
    Press(*chest, XPoint(300, 300));
    chest->SetDrawPoint(XPoint(250, 260));
    const XPoint centre = xrect::Centre(chest->GetDrawRect());
    // The mark alone destroys nothing. FixShouldIBeDeleted does the deletion, during which the
    // chest writes its settings and g_Case becomes null.
    chest->SetShouldIBeDeleted(true);
    g_Oberon.FixShouldIBeDeleted();
    ASSERT_EQ(g_Case.Get(), nullptr);

    int32_t size = -1;
    ASSERT_TRUE(g_DataFile.GetInstData(Sprite_Case::cSizeKey, &size, sizeof size, cRegBinary, true));
    EXPECT_EQ(size, cCaseOpen);
    int32_t spot[2] = {};
    ASSERT_TRUE(g_DataFile.GetInstData(Sprite_Case::cSpotKey, spot, sizeof spot, cRegBinary, true));
    EXPECT_EQ(XPoint(spot[0], spot[1]), centre);

    // MakeChest stores no spot, so this position can only come from what the first chest wrote.
    RecordingFrog* again = MakeChest();
    EXPECT_EQ(xrect::Centre(again->GetDrawRect()), centre);
}

TEST_F(ToyChestTest, DamagedSettingsCountAsAbsent)
{
    struct Case {
        std::vector<uint8_t> size;
        std::vector<uint8_t> spot;
    };
    const int32_t two = 2;
    const int32_t huge[2] = {2000000000, -2000000000};
    std::vector<uint8_t> sizeTwo(4), spotHuge(8);
    std::memcpy(sizeTwo.data(), &two, 4);
    std::memcpy(spotHuge.data(), huge, 8);
    // Each case breaks the length or the range of a value. An empty spot means the stored (300,
    // 300) is left in place, so that case tests the size alone.
    const Case cases[] = {
        {sizeTwo, {}},              // a size other than 0 or 1
        {{1, 0}, {1, 2, 3}},         // short values
        {{1, 0, 0, 0, 0}, spotHuge}, // a long size; a spot far away
    };
    for (const Case& c : cases) {
        g_DataFile.SetInstData(Sprite_Case::cSizeKey, c.size.data(), static_cast<uint32_t>(c.size.size()),
                               cRegBinary);
        if (!c.spot.empty())
            g_DataFile.SetInstData(Sprite_Case::cSpotKey, c.spot.data(), static_cast<uint32_t>(c.spot.size()),
                                   cRegBinary);
        auto* chest = new RecordingFrog;
        g_Case = chest;
        chest->InitCase(0);
        EXPECT_EQ(chest->GetSize(), cCaseClosed);
        const XRect r = chest->GetDrawRect();
        // A spot of two thousand million taken as it stands would put the edges far past this
        // limit and close to the end of the 32-bit range.
        EXPECT_LE(std::abs(r.left), 200000);
        EXPECT_LE(std::abs(r.top), 200000);
        chest->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
        // The deleted chest has just written its own spot, so the good one is put back for the
        // next case. The size needs no such step, as each case stores one.
        StoreSpot(300, 300);
    }
}

TEST_F(ToyChestTest, KindNamesThatLeaveTheChestFolderAreRefused)
{
    // A good name goes in first, so that a refusal can be seen as the old name staying.
    Sprite_Case::set_case_instance_type("Frog");
    // The name becomes part of a file path, so the empty name, the parent folder, both separators,
    // a drive colon and a control character are each tried.
    for (const char* bad : {"", "..", "a/b", "a\\b", "c:x", "tab\there"}) {
        Sprite_Case::set_case_instance_type(bad);
        EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Frog") << bad;
    }
    Sprite_Case::set_case_instance_type(nullptr);
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Frog");
    char path[cLoadInfoPathSize];
    ASSERT_TRUE(Sprite_Case::ChestModulePath("Frog", path, sizeof path));
    EXPECT_STREQ(path, "\\Resource\\ZedUzozad\\Frog.chest");
    // A path that does not fit the buffer must give false, not a shortened path that could name
    // some other file.
    const std::string longName(300, 'x');
    EXPECT_FALSE(Sprite_Case::ChestModulePath(longName.c_str(), path, sizeof path));
}

TEST_F(ToyChestTest, ACarriedChestTakesItsToysAndOpeningRepositionsThem)
{
    RecordingFrog* chest = MakeChest();
    MouseAt(XPoint(290, 354));
    ChestToy* toy = MakeToy("ball", XPoint(100, 100));
    ASSERT_TRUE(chest->MoveZuraInside(*toy, nullptr));
    const XRect before = toy->GetDrawRect();
    chest->RunAlways();
    // Moves the chest's centre from (300, 300) by (20, 10). FixRects then carries the toy along by
    // the same amount.
    chest->SetDrawPoint(XPoint(320, 310));
    chest->FixRects(false);
    EXPECT_EQ(toy->GetDrawRect(), XRect(before.left + 20, before.top + 10, before.right + 20, before.bottom + 10));

    toy->SetDrawPoint(XPoint(50, 50));
    chest->SetSize(cCaseOpen);
    for (int i = 0; i < 3; ++i)
        chest->RunAlways();
    EXPECT_EQ(toy->GetDrawRect(), XRect(300, 344, 320, 364));
}

// The starter chest modules installed in the sandbox: the idle step makes
// and swaps the chests from them.
// A toy with a picture of colour 40 and an away picture of colour 41.
class PicturedToy : public ToySprite {
public:
    // The two strips differ only in colour, so one pixel of the drawn chest tells which of them
    // was used.
    PicturedToy(const XRect& rect, const char* picture, const char* away)
    {
        PlaceDrawRect(rect);
        m_Caseable = true;
        SetPhysical(false);
        SetFilmstrip(LoadedStrip(picture));
        m_AwayFilmstrip = LoadedStrip(away);
    }
    // Returns a new strip, already updated once, that the caller takes over.
    static Filmstrip* LoadedStrip(const char* path)
    {
        auto* strip = new Filmstrip(nullptr);
        strip->LoadFilmstrip(path);
        XRect r;
        strip->Update(r);
        return strip;
    }
};

// A chest of one slot whose art is the strip at the path.
class SizedChest : public Sprite_Case {
public:
    static constexpr int cXs[1] = {40};
    static constexpr int cYs[1] = {40};
    // m_Path is filled only after the base constructor has run, so the art can be loaded no
    // earlier than InitCase.
    explicit SizedChest(std::string path) : Sprite_Case(1, cXs, cYs, 100, 90, true), m_Path(std::move(path)) {}
    void load_case_art() override
    {
        delete GetFilmstrip();
        SetFilmstrip(PicturedToy::LoadedStrip(m_Path.c_str()));
    }
    std::string m_Path;
};

TEST_F(ToyChestTest, ANarrowChestDrawsAwayPicturesAndAWideOneNormalImages)
{
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "ZedUzozad" / "Sized";
    fs::create_directories(dir);
    filmstrip_tool::WriteStrip(
        filmstrip_tool::ParseDescription("canvas 20 20\ngroup RestingA\nframe\nrect 0 0 20 20 40\nend\n", dir),
        dir / "Toy.flm");
    filmstrip_tool::WriteStrip(
        filmstrip_tool::ParseDescription("canvas 20 20\ngroup AwayA\nframe\nrect 0 0 20 20 41\nend\n", dir),
        dir / "ToyAway.flm");
    struct Case {
        int width;
        int colour;
    };
    std::vector<uint32_t> sums;
    // The limit of 200 is itself narrow: 200 still shows the away picture and 201 the normal one.
    // The widths of 180 and 240 lie clear of the limit on both sides.
    for (const Case& c : {Case{180, 41}, Case{200, 41}, Case{201, 40}, Case{240, 40}}) {
        const std::string w = std::to_string(c.width);
        const std::string strip = "canvas " + w + " 160\ngroup RestingA\nframe\nrect 0 0 " + w
            + " 160 20\nend\ngroup Open\nframe\nrect 0 0 " + w + " 160 21\nend\ngroup OpenFront\nframe\nrect 0 150 "
            + w + " 160 22\nend\n";
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(strip, dir), dir / ("Chest" + w + ".flm"));
        auto* chest = new SizedChest("\\Art\\Sprites\\ZedUzozad\\Sized\\Chest" + w + ".flm");
        g_Case = chest;
        chest->InitCase(0);
        g_Oberon.MoveCase();
        ASSERT_EQ(chest->GetDrawRect().right - chest->GetDrawRect().left, c.width);
        chest->SetSize(cCaseOpen);
        Settle(*chest);
        auto* toy = new PicturedToy(XRect(0, 0, 20, 20), "\\Art\\Sprites\\ZedUzozad\\Sized\\Toy.flm",
            "\\Art\\Sprites\\ZedUzozad\\Sized\\ToyAway.flm");
        g_Oberon.AddZura(*toy);
        // The only slot is at (40, 40), so the toy covers rows 20 to 40 of the chest, well above
        // the OpenFront band at rows 150 to 160, which would otherwise hide the pixel read below.
        ASSERT_TRUE(chest->MoveZuraInside(*toy, nullptr));
        XDrawPort port;
        const XRect all(0, 0, 640, 480);
        port.XInitPort(&all, 8, false, false, false);
        chest->Draw(&all, nullptr, &port, eStackDraw_Normal);
        const XPoint at = toy->GetDrawPoint();
        EXPECT_EQ(testsupport::PortPixel(port, at.x, at.y), c.colour) << c.width;
        sums.push_back(testsupport::PortChecksum(port, testsupport::ChecksumRows::PictureFromTop));
        // The global is cleared before the chest is deleted, and the next width starts with no
        // current chest.
        g_Case = nullptr;
        chest->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
    }
    // Drawn differently on either side of the limit.
    EXPECT_NE(sums[1], sums[2]);
}

// Here the chests come from real module files through the idle step, not from new as in the base
// fixture. This brings in the catalogue, the loading of modules and the parking of toys during a
// swap.
class ToyChestModulesTest : public ToyChestTest {
protected:
    // The modules are copied before LoadAll, because the catalogue is built from the files present
    // at that moment.
    void SetUp() override
    {
        ToyChestTest::SetUp();
        const fs::path target = m_Sandbox.Program() / "Resource" / "ZedUzozad";
        fs::create_directories(target);
        const fs::path from = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "ZedUzozad";
        for (const char* name : {"Frog.chest", "Basket.chest"})
            fs::copy_file(from / name, target / name);
        DownloadInfo::LoadAll();
    }

    // The modules are freed last: the code of their chests, destructors included, lives in them
    // and must stay loaded until those objects are gone.
    void TearDown() override
    {
        ToyChestTest::TearDown();
        DownloadInfo::GetZedUzozadInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // Idle steps and deletions until the chest of the chosen kind stands.
    static Sprite_Case* Idle()
    {
        // A swap needs deletions between idle steps, since the old chest has to be gone before the
        // new one stands. The result is null if the chosen kind cannot be made.
        for (int i = 0; i < 3; ++i) {
            Sprite_Case::do_idle_case_processing();
            g_Oberon.FixShouldIBeDeleted();
        }
        return g_Case.Get();
    }

    // Counts the room's sprites without the chest, which is itself in the room.
    int ToysInRoom() const
    {
        zqvector<ZuraSprite*> loose;
        m_Room->GetHostList(loose, VodaMatch(), 0);
        int n = 0;
        for (int32_t i = 0; i < loose.GetSize(); ++i)
            n += loose[i] != g_Case.Get() ? 1 : 0;
        return n;
    }
};

TEST_F(ToyChestModulesTest, TheIdleStepMakesTheChosenKindAndSwapsWithTheToys)
{
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case* frog = Idle();
    ASSERT_NE(frog, nullptr);
    EXPECT_NE(dynamic_cast<Zeduzozad_Frog*>(frog), nullptr);
    EXPECT_EQ(frog->GetInHostArea(), m_Room);
    EXPECT_TRUE(frog->GetFilmstrip() != nullptr && frog->GetFilmstrip()->GetCommentIndex("Chomp") >= 0);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(frog->MoveZuraInside(*MakeToy("toy", XPoint(100, 100)), nullptr));
    // Leaves the frog open so that the swaps can show the state being handed on to the next chest.
    frog->SetSize(cCaseOpen);

    // A kind differing only in case is the same kind.
    Sprite_Case::set_case_instance_type("FROG");
    EXPECT_EQ(Idle(), frog);

    Sprite_Case::set_case_instance_type("Basket");
    Sprite_Case* basket = Idle();
    ASSERT_NE(basket, nullptr);
    // A chest of the other kind (the frog is gone: its address may be the
    // basket's now).
    ASSERT_EQ(dynamic_cast<Zeduzozad_Frog*>(basket), nullptr);
    EXPECT_EQ(basket->GetSlotCount(), 8);
    EXPECT_FALSE(basket->GetTakesToysClosed());
    // Eight slots less the six toys brought over from the frog.
    EXPECT_EQ(basket->get_number_of_empty_slots(), 2);
    EXPECT_EQ(basket->GetSize(), cCaseOpen);
    EXPECT_GT(basket->GetDrawRect().right - basket->GetDrawRect().left, Sprite_Case::cNarrowWidth);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(basket->MoveZuraInside(*MakeToy("toy", XPoint(100, 100)), nullptr));

    // Back to six slots: the surplus goes into the room.
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case* again = Idle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSlotCount(), 6);
    EXPECT_EQ(again->get_number_of_empty_slots(), 0);
    // Eight toys return to six slots, so two are left over. None may remain parked, or it would be
    // in neither the chest nor the room.
    EXPECT_EQ(ToysInRoom(), 2);
    EXPECT_EQ(again->GetSize(), cCaseOpen);
    EXPECT_EQ(Sprite_Case::GetParked().GetSize(), 0);
}

TEST_F(ToyChestModulesTest, AKindThatCannotBeMadeLeavesNoChestAndLosesNoParkedToy)
{
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case* frog = Idle();
    ASSERT_NE(frog, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frog->MoveZuraInside(*MakeToy("toy", XPoint(100, 100)), nullptr));
    // Catalogued, but the file is gone.
    fs::remove(m_Sandbox.Program() / "Resource" / "ZedUzozad" / "Basket.chest");
    Sprite_Case::set_case_instance_type("Basket");
    EXPECT_EQ(Idle(), nullptr);
    EXPECT_EQ(ToysInRoom(), 3);
    EXPECT_EQ(Sprite_Case::GetParked().GetSize(), 0);
    // Choosing an installed kind again makes it.
    Sprite_Case::set_case_instance_type("Frog");
    EXPECT_NE(Idle(), nullptr);
}

namespace {

// The notes are kept in a static because the print hook is a plain function pointer and cannot
// carry a list of its own.
std::vector<std::string>& ChestNotes()
{
    static std::vector<std::string> s_Notes;
    return s_Notes;
}

void KeepChestNote(const char* text)
{
    ChestNotes().emplace_back(text);
}

} // namespace

TEST_F(ToyChestModulesTest, AMissingModuleIsSearchedForOnceUntilAFolderChanges)
{
    ChestNotes().clear();
    SetDsPrintHookForTesting(&KeepChestNote);
    // Each search of the disk for the module ends in this note.
    const auto searches = [] {
        return std::count_if(ChestNotes().begin(), ChestNotes().end(),
            [](const std::string& note) { return note.find("no chest made from") != std::string::npos; });
    };
    const fs::path basket = m_Sandbox.Program() / "Resource" / "ZedUzozad" / "Basket.chest";
    const fs::path kept = m_Sandbox.Program() / "Basket.kept";
    // The module is moved aside and not deleted, so the same file can be put back later in the
    // test.
    fs::rename(basket, kept);
    Sprite_Case::set_case_instance_type("Basket");
    // Frame after frame: one search.
    for (int frame = 0; frame < 5; ++frame)
        Sprite_Case::do_idle_case_processing();
    EXPECT_EQ(g_Case.Get(), nullptr);
    EXPECT_EQ(searches(), 1);
    // The module put back: found once the watcher reports the change.
    fs::rename(kept, basket);
    // The file is there again, but with no change reported the earlier failure still stands and
    // the disk is left alone. This spares a search on every frame.
    Sprite_Case::do_idle_case_processing();
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(g_Case.Get(), nullptr);
    NoteFolderChange();
    EXPECT_NE(Idle(), nullptr);
    // The count stays at one because only a failed search writes the note, and this one succeeded.
    EXPECT_EQ(searches(), 1);
    SetDsPrintHookForTesting(nullptr);
}

TEST_F(ToyChestModulesTest, AfterARestartTheChestIsClosedWhereItWasLeft)
{
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case* frog = Idle();
    ASSERT_NE(frog, nullptr);
    frog->SetSize(cCaseOpen);
    frog->SetDrawPoint(XPoint(260, 280));
    const XPoint centre = xrect::Centre(frog->GetDrawRect());
    frog->SetShouldIBeDeleted(true);
    g_Oberon.FixShouldIBeDeleted();
    ASSERT_EQ(g_Case.Get(), nullptr);

    // A new run: nothing remembered but the settings.
    Sprite_Case::ResetStatics();
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case* again = Idle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSize(), cCaseClosed);
    EXPECT_EQ(xrect::Centre(again->GetDrawRect()), centre);
}

TEST_F(ToyChestModulesTest, ADamagedKindModuleMakesNoChestAndLosesNoToy)
{
    namespace dm = damaged_modules;
    const fs::path basket = m_Sandbox.Program() / "Resource" / "ZedUzozad" / "Basket.chest";
    const dm::Bytes good = dm::ReadFile(basket);
    struct Case {
        std::string what;
        dm::Bytes bytes;
    };
    std::vector<Case> cases;
    // Half of the length up to the end of the ELF part, so the cut falls within the code and not
    // in the pack behind it.
    cases.push_back({"cut inside the code", dm::Bytes(good.begin(), good.begin() + std::ptrdiff_t(dm::ElfEnd(good) / 2))});
    for (const dm::Damage& d : dm::HeaderDamages(good))
        cases.push_back({d.name, d.bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round begins with a working frog holding two toys, so each damaged file is met in
        // the middle of a swap.
        Sprite_Case::set_case_instance_type("Frog");
        Sprite_Case* frog = Idle();
        ASSERT_NE(frog, nullptr);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(frog->MoveZuraInside(*MakeToy("toy", XPoint(100, 100)), nullptr));
        // Toys put out in earlier rounds stay in the room, so the check below compares with this
        // count: each round must add exactly two.
        const int loose = ToysInRoom();
        // A new file: a module once loaded keeps its pages.
        fs::remove(basket);
        dm::WriteFile(basket, c.bytes);
        Sprite_Case::set_case_instance_type("Basket");
        ASSERT_NO_THROW(Idle());
        EXPECT_EQ(g_Case.Get(), nullptr);
        EXPECT_EQ(ToysInRoom(), loose + 2);
        EXPECT_EQ(Sprite_Case::GetParked().GetSize(), 0);
    }
    // Its code whole but its pack cut short: the module loads, the chest is
    // made without its art (the film strip's error path) and takes the toys.
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case* frog = Idle();
    ASSERT_NE(frog, nullptr);
    ASSERT_TRUE(frog->MoveZuraInside(*MakeToy("toy", XPoint(100, 100)), nullptr));
    fs::remove(basket);
    dm::WriteFile(basket, dm::Bytes(good.begin(), good.end() - 7));
    Sprite_Case::set_case_instance_type("Basket");
    ASSERT_NO_THROW(Idle());
    ASSERT_NE(g_Case.Get(), nullptr);
    // One toy was in the frog, so exactly one slot is taken: the toy was handed over although the
    // chest has no art.
    EXPECT_EQ(g_Case->get_number_of_empty_slots(), g_Case->GetSlotCount() - 1);
}

// FoleyEntry is static and is given the random number, so the table can be checked without a chest
// or a seed. Kinds 2 and 3 have no entry for the frog and give -1.
TEST(FrogFoley, EntriesByKind)
{
    struct Row {
        EFoleySound kind;
        int random;
        int entry;
    };
    const Row rows[] = {{0, 5, 20}, {1, 6, 15}, {5, 4, 14}, {6, 7, 7}, {7, 9, 4}, {2, 0, -1}, {3, 1, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(Zeduzozad_Frog::FoleyEntry(r.kind, r.random), r.entry) << r.kind;
}

} // namespace

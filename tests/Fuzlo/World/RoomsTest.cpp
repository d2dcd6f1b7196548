// Rooms as the game plays them: the saved window placement, entering and
// leaving (what goes, what follows, what is reset), the rooms' footsteps,
// holes, dirt and butterflies, the shared placement of every room, the
// ground projections, the transitional background and the room window.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Characters/MouseSprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/WarnErr.h"
#include "Platform/System/Random.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownloadLoader.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/ResourcePack.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Figure/Linez.h"
#include "Items/Sprite_Dirt.h"
#include "Shell/ShellRequest.h"
#include "Items/Sprite_Hole.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "World/AreaIconPath.h"
#include "World/DownloadArea.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Hart.h"
#include "World/Ledge.h"
#include "World/SurfaceMap.h"
#include "World/Sprite_Lair.h"
#include "World/Sprite_Window.h"
#include "WorldFixture.h"
#include "support/BmpBuilder.h"

namespace {

// A bare Area for tests: the origin adjustment does nothing, and RealInitArea runs the base's work
// unchanged. The override of AdjustNormalOrigin would hide any other overload of that name, so the
// using-declaration keeps them callable on this class.
class RoomsPlainArea : public Area {
public:
    void AdjustNormalOrigin() override {}
    using Area::AdjustNormalOrigin;
    void RealInitArea() override { Area::RealInitArea(); }
};

// A plain area into which nobody is carried.
class NoCarryArea : public RoomsPlainArea {
public:
    // Leaving for this area still puts the characters into Area::s_ChrzList, but none is moved in.
    // The names therefore stay on the list after the switch, which the test of leftover characters
    // depends on.
    bool GetMoveChrz() const override { return false; }
};

// A character that counts the calls of leaving and entering.
class CarriedCharacter : public CharacterSprite {
public:
    // The reset and switch overrides only count and do not call the base, so a test reads exactly
    // how often a room change called each of them. GetBiorhythms hands out the object's own empty
    // list by reference.
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void ResetCharacter() override { ++m_Resets; }
    void SwitchToNewEnvironment() override { ++m_Switches; }

    zqvector<XBrain> m_Brains;
    int m_Resets = 0;
    int m_Switches = 0;
};

// A baby that is nothing but a baby: one asleep in a crib.
class CribBaby : public ZuraSprite {
public:
    bool GetIsBaby() const override { return true; }
};

// A room that records the sound entries it plays.
class ListeningRoom : public DownloadArea {
public:
    // Notes the entry and hands back an empty handle instead of playing. The choices PlayFootstep
    // makes can then be read from m_Played in the order they were made.
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) override
    {
        m_Played.push_back(index);
        return DxSHandle();
    }
    std::vector<int> m_Played;
};

// A surface map of one row of cells with the given types.
std::string RowMapBytes(const std::vector<uint8_t>& cells)
{
    // The two value lists must have one element per cell, so both are sized from `cells`; with one
    // row, the number of cells is also the number of columns.
    return SurfaceMapBytes(1, cells, std::vector<int32_t>(cells.size(), 4), std::vector<int32_t>(cells.size(), 0));
}

// Writes the record in the same binary form LoadAreaLoc reads back, under a key the test chooses.
// Whatever was stored under that key before is replaced.
void StorePlacement(const char* key, const AreaLocationData& location)
{
    uint8_t bytes[AreaLocationData::cStoredSize];
    location.ToBytes(bytes);
    g_DataFile.SetInstData(key, bytes, sizeof bytes, cRegBinary);
}

// The flags default to 0, so a case names them only when they matter.
AreaLocationData Placement(XRect rect, uint8_t minimized = 0, uint8_t maximized = 0)
{
    AreaLocationData location;
    location.rect = rect;
    location.minimized = minimized;
    location.maximized = maximized;
    return location;
}

// The host's direct contents, in list order (the empty slots that deleted
// objects leave until the next frame skipped).
std::vector<ZuraSprite*> ContentsOf(const Host& host)
{
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    std::vector<ZuraSprite*> out;
    for (int32_t i = 0; i < contents.GetSize(); ++i)
        if (contents[i] != nullptr)
            out.push_back(contents[i]);
    // A copy rather than a view, so callers can mark or delete the objects while they walk the
    // result. The pointers themselves are not kept alive by it.
    return out;
}

// Shared edges count as inside. The last two comparisons are needed because an inverted rectangle
// such as 900, 900, 100, 100 passes the four edge checks of a large work area; an empty one still
// passes.
bool Inside(const XRect& r, const XRect& work)
{
    return r.left >= work.left && r.right <= work.right && r.top >= work.top && r.bottom <= work.bottom &&
           r.left <= r.right && r.top <= r.bottom;
}

} // namespace

// The tests share one world per fixture run and change it through global settings, the settings
// store and the static lists of Area and DownloadInfo. Where such state would spoil the next case,
// a test resets it itself.
class RoomsTest : public WorldFixture {
protected:

    // A new object of the world in the host, of item type `kind`.
    template <class T = ZuraSprite>
    T* Make(Host& host, int kind = 0)
    {
        // The session ID and item type are set before the object is added to the world, so it is
        // already complete when the world and the host first see it. The caller gets a plain
        // pointer; a test that expects a deletion must watch the object through an XTSmartPtr,
        // which then reads null.
        auto* sprite = new T;
        sprite->SetSessionID(GetNewSessionID(3000));
        sprite->SetAdjValue(eAdjVoda, kind);
        g_Oberon.AddZura(*sprite);
        g_Oberon.MoveZuraToHost(*sprite, host, -1);
        return sprite;
    }

    // Paths such as "\Art\Sprites\..." are looked up below this folder, so a test that writes its
    // own files into the sandbox has to call this before they are loaded.
    void UseProgramFolder()
    {
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
                       sizeof g_ShlGlobals->m_programFolder);
    }

    // A module installed as the butterflies' "Flowers.toy" (the starter
    // package, or a fixture module that is no butterfly package), the
    // sandbox made the program folder and the catalogue read.
    void InstallButterflyModule(const std::filesystem::path& module)
    {
        // The module is copied under the butterflies' name whatever its own name is. The copy and
        // the program folder must both be in place before LoadAll, which fills the catalogue from
        // what it finds there.
        const std::filesystem::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        std::filesystem::create_directories(voda);
        std::filesystem::copy_file(module, voda / "Flowers.toy", std::filesystem::copy_options::overwrite_existing);
        UseProgramFolder();
        DownloadInfo::LoadAll();
    }
};

// ---- the saved placement ----

TEST_F(RoomsTest, LoadAreaLocCentresTheDefaultOrHoldsAStoredPlacementInsideTheWorkArea)
{
    // Centring keeps the size: 800 by 600 in a work area of 1600 by 1200 starts at (1600 - 800) /
    // 2 = 400 and (1200 - 600) / 2 = 300. The 700 by 500 placement that reaches x 1700 starts at
    // 450, 350 in the same way.
    RoomsPlainArea area;
    const XRect work(0, 0, 1600, 1200);
    g_ShlGlobals->m_workspaceRect = work;
    const XSize max = area.GetMaxWindowXSize();
    struct Case {
        const char* what;
        bool stored;
        AreaLocationData value; // stored, or the caller's default
        XRect rect;
        uint8_t minimized, maximized;
    };
    // The width limits act on the right edge: a stored width of 100 becomes 560, so 100 to 200
    // turns into 100 to 660. In the last row the bottom works out to max.cy, since the top is 0:
    // touching the work area's edge does not centre the window, but the height is still cut to the
    // maximum.
    const Case cases[] = {
        {"nothing stored: centred, flags cleared", false, Placement(XRect(0, 0, 800, 600), 1, 1),
         XRect(400, 300, 1200, 900), 0, 0},
        {"stored inside: kept, flags kept", true, Placement(XRect(10, 20, 810, 620), 0, 1), XRect(10, 20, 810, 620),
         0, 1},
        {"partly off: centred with its size", true, Placement(XRect(1000, 900, 1700, 1400)),
         XRect(450, 350, 1150, 850), 0, 0},
        {"too narrow: widened from the left edge", true, Placement(XRect(100, 100, 200, 700)),
         XRect(100, 100, 660, 700), 0, 0},
        {"too wide: narrowed from the left edge", true, Placement(XRect(0, 0, 1500, 700)),
         XRect(0, 0, max.cx, 700), 0, 0},
        {"edges count as inside", true, Placement(XRect(0, 0, 800, 1200)), XRect(0, 0, 800, 1200 - (1200 - max.cy)),
         0, 0},
    };
    for (const Case& c : cases) {
        // Removed for each case, so that the case with nothing stored does not read the entry of
        // the one before.
        g_DataFile.DelInstData("Test AreaRect");
        if (c.stored)
            StorePlacement("Test AreaRect", c.value);
        // For a stored case the caller's default is 0, 0, 800, 600, which centres to 400, 300,
        // 1200, 900. No stored case expects that rectangle, so falling back to the default would
        // show.
        AreaLocationData location = c.stored ? Placement(XRect(0, 0, 800, 600)) : c.value;
        // The argument is both the default and the result, and the same object comes back by
        // reference.
        EXPECT_EQ(&area.LoadAreaLoc("Test AreaRect", location), &location);
        EXPECT_EQ(location.rect, c.rect) << c.what;
        EXPECT_EQ(location.minimized, c.minimized) << c.what;
        EXPECT_EQ(location.maximized, c.maximized) << c.what;
    }
}

// Here the work area starts left of zero and below the top, so centring has to add its origin. A
// record of the wrong length is treated as absent; one of the right length counts as stored
// however odd its rectangle, and is brought inside the work area.
TEST_F(RoomsTest, ADamagedStoredPlacementEndsInsideTheWorkArea)
{
    RoomsPlainArea area;
    const XRect work(-300, 40, 1300, 1000);
    g_ShlGlobals->m_workspaceRect = work;
    const XSize min = area.GetMinWindowXSize();
    auto bytesOf = [](const AreaLocationData& location) {
        uint8_t bytes[AreaLocationData::cStoredSize];
        location.ToBytes(bytes);
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool countsAsStored;
        uint8_t minimized, maximized;
    };
    // Bytes 16 and 17 follow the four 32-bit edges and hold the minimised and maximised flags.
    // Values other than 0 and 1 are put there to show that 0x80 and 2 both come back as 1.
    std::string odd = bytesOf(Placement(XRect(0, 100, 700, 600)));
    odd[16] = char(0x80);
    odd[17] = char(2);
    // A valid record has exactly 20 bytes, so 19 and 21 are the nearest wrong lengths. The two
    // rows at the ends of the int32 range have a width of 4294967295 either way round, which does
    // not fit a 32-bit int, so the size cannot be worked out by a plain int subtraction.
    const Case cases[] = {
        {"short", bytesOf(Placement(XRect(0, 100, 700, 600))).substr(0, 19), false, 0, 0},
        {"long", bytesOf(Placement(XRect(0, 100, 700, 600))) + "x", false, 0, 0},
        {"inverted", bytesOf(Placement(XRect(900, 900, 100, 100))), true, 0, 0},
        {"at the ends of the range", bytesOf(Placement(XRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX))), true, 0,
         0},
        {"far off and inverted", bytesOf(Placement(XRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN))), true, 0, 0},
        {"odd flag bytes", odd, true, 1, 1},
    };
    for (const Case& c : cases) {
        g_DataFile.SetInstData("Test AreaRect", c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), cRegBinary);
        // Both flags start at 1, so the zeros expected for the rejected records prove that the
        // flags are cleared and not just left alone.
        AreaLocationData location = Placement(XRect(0, 0, 600, 500), 1, 1);
        area.LoadAreaLoc("Test AreaRect", location);
        // The stored rectangles are not compared with fixed results, only with the rules that hold
        // for each of them: inside the work area, not inverted, and no smaller than the minimum
        // size.
        EXPECT_TRUE(Inside(location.rect, work)) << c.what;
        EXPECT_GE(location.rect.right - location.rect.left, min.cx) << c.what;
        EXPECT_GE(location.rect.bottom - location.rect.top, min.cy) << c.what;
        EXPECT_EQ(location.minimized, c.minimized) << c.what;
        EXPECT_EQ(location.maximized, c.maximized) << c.what;
        // The 600 by 500 default is centred in the 1600 by 960 work area: -300 + (1600 - 600) / 2
        // = 200 and 40 + (960 - 500) / 2 = 270.
        if (!c.countsAsStored) {
            EXPECT_EQ(location.rect, XRect(200, 270, 800, 770)) << c.what;
        }
    }
}

// Fixes the stored layout, which must stay as it is for saved placements to be read again: four
// little-endian 32-bit edges, the two flags, then two reserved bytes. The reserved bytes go out as
// held but are not taken back in.
TEST_F(RoomsTest, ThePlacementRecordIsTwentyBytesWithItsReservedBytesWrittenAsHeld)
{
    // Each edge tests something else: -1 gives four 0xFF bytes, 0x01020304 shows the byte order as
    // 4, 3, 2, 1, and the lowest int gives 0, 0, 0, 0x80. That last value is written as a
    // subtraction because its magnitude does not fit an int.
    AreaLocationData location = Placement(XRect(-1, 2, 0x01020304, -0x7FFFFFFF - 1), 1, 0);
    location.reserved[0] = 0xAB;
    location.reserved[1] = 0xCD;
    uint8_t bytes[AreaLocationData::cStoredSize];
    location.ToBytes(bytes);
    const uint8_t expected[] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0x80, 1, 0, 0xAB, 0xCD};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    // A fresh object, so nonzero reserved bytes could only come from the record.
    AreaLocationData read;
    read.FromBytes(bytes);
    EXPECT_EQ(read.rect, location.rect);
    EXPECT_EQ(read.reserved[0], 0);
    EXPECT_EQ(read.reserved[1], 0);
}

// ---- entering and leaving ----

TEST_F(RoomsTest, LeavingKeepsTheFirstFourBubblesAndResetsTheCharactersThatMayNotStay)
{
    // Item type 10 is what makes an object count as a bubble here; these are plain ZuraSprites.
    // The four kept are the first in the room's list, so the order in which the loop adds them
    // decides which survive.
    Area* playroom = Go("Playroom");
    ASSERT_NE(playroom, nullptr);
    std::vector<XTSmartPtr<ZuraSprite*>> bubbles;
    for (int i = 0; i < 7; ++i)
        bubbles.emplace_back(Make(*playroom, 10));
    // Two characters that differ only in the leave-behind flag. The smart pointers tell whether
    // each is still alive, and that is asserted before the plain pointers are used again after the
    // switch.
    auto* goer = Make<CarriedCharacter>(*playroom);
    auto* stayer = Make<CarriedCharacter>(*playroom);
    stayer->SetCanBeLeftInCurrentArea(true);
    XTSmartPtr<ZuraSprite*> goerAlive(goer);
    XTSmartPtr<ZuraSprite*> stayerAlive(stayer);

    Area* nursery = Go("Nursery");
    ASSERT_NE(nursery, nullptr);
    // Indexes 0 to 3 must be alive and 4 to 6 gone. The pointers read null only because the
    // deletion is already done when Go returns.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bubbles[size_t(i)].Get() != nullptr, i < 4) << i;
    ASSERT_NE(goerAlive.Get(), nullptr);
    ASSERT_NE(stayerAlive.Get(), nullptr);
    // The one that must go along is reset once, and the one that may stay is not touched at all.
    EXPECT_EQ(goer->m_Resets, 1);
    EXPECT_EQ(stayer->m_Resets, 0);
    // The carried one arrives and switches environment; the other stays.
    EXPECT_EQ(goer->GetInHost(), nursery);
    EXPECT_EQ(goer->m_Switches, 1);
    EXPECT_EQ(stayer->GetInHost(), playroom);
    EXPECT_EQ(stayer->m_Switches, 0);
    // The list of carried characters is only in use during the switch and is empty again once they
    // have arrived.
    EXPECT_EQ(Area::s_ChrzList.GetSize(), 0);
    // The heart is in "Limbo", the chest and the bar followed.
    if (g_Hart != nullptr) {
        EXPECT_EQ(g_Hart->GetInHost(), g_Oberon.GetArea("Limbo"));
    }
    ASSERT_NE(g_BBar_X1.Get(), nullptr);
    EXPECT_EQ(g_BBar_X1->GetInHost(), nursery);
    if (g_Case.Get() != nullptr) {
        EXPECT_EQ(g_Case->GetInHost(), nursery);
    }
    EXPECT_EQ(g_CursorSprite->GetInHost(), nursery);
}

// Area::s_ChrzList is static and outlives a switch. Characters that nobody took in stay on it, and
// the next leave deletes them before it lists its own, so a name left on the list means the object
// is lost at the following room change.
TEST_F(RoomsTest, CharactersStillListedFromAnEarlierSwitchAreDeletedOnTheNextLeave)
{
    Area* playroom = Go("Playroom");
    auto* noCarry = Register(new NoCarryArea, "No Carry");
    XTSmartPtr<ZuraSprite*> first(Make<CarriedCharacter>(*playroom));
    // The area refuses carried characters, so `first` is listed on leaving the playroom and stays
    // in it. At least one entry is asked for, as others may be listed too.
    ASSERT_EQ(Go("No Carry"), noCarry);
    // Listed, but not taken along.
    EXPECT_GE(Area::s_ChrzList.GetSize(), 1);
    EXPECT_EQ(first->GetInHost(), playroom);

    auto* second = Make<CarriedCharacter>(*noCarry);
    ASSERT_EQ(Go("Playroom"), playroom);
    // Deleted by leaving "No Carry", although it stood in the playroom at the time. The second
    // character, listed only by this leave, is carried as usual.
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second->GetInHost(), playroom);
    EXPECT_EQ(second->m_Switches, 1);
}

// Ties MoveMice to the shared random generator: with n lairs the first draw after seeding, modulo
// n, picks the lair. One more draw before that choice would break the expected numbers.
TEST_F(RoomsTest, MiceGoIntoALairDrawnByTheGeneratorAndStayPutWithoutLairs)
{
    Area* playroom = Go("Playroom");
    auto* mouse = Make<MouseSprite>(*playroom);
    // Lets the mouse stay behind in the playroom, so that only the lair rule can move it when the
    // next area is entered.
    mouse->SetCanBeLeftInCurrentArea(true);
    // Without lairs the mouse stays where it is.
    auto* bare = Register(new RoomsPlainArea, "Bare");
    ASSERT_EQ(Go("Bare"), bare);
    EXPECT_EQ(mouse->GetInHost(), playroom);

    // The area owns its lairs: they are not objects of the world.
    auto* holey = Register(new RoomsPlainArea, "Holey");
    std::vector<Sprite_Lair*> lairs;
    for (int i = 0; i < 3; ++i) {
        auto* lair = new Sprite_Lair;
        lair->SetSessionID(GetNewSessionID(3000));
        lair->InitHost(eOpen_Closed, false, 0);
        // AddLair takes over the object and returns the pointer to it, which the test keeps in
        // list order to index by the expected draw.
        lairs.push_back(holey->AddLair(lair));
    }
    // The draw is made once to learn the expected index, then the generator is seeded again so
    // MoveMice sees the same number. From the second seed on the mouse starts from a lair, so one
    // already in a lair is drawn for again.
    for (uint32_t seed : {77u, 78u, 79u}) {
        plat::SeedRandom(seed);
        const int expected = RandomDraw() % 3;
        plat::SeedRandom(seed);
        holey->MoveMice();
        EXPECT_EQ(mouse->GetInHost(), lairs[size_t(expected)]) << seed;
    }
    // Out again before the lairs go with their area.
    g_Oberon.MoveZuraToHost(*mouse, *playroom, -1);
}

// Entering a room clears the occupied flag of its seats but keeps the seats themselves, as the
// count of one shows. The nursery is the exception, so a seat taken there is still taken after the
// entry.
TEST_F(RoomsTest, SeatsAreFreedOnEntryExceptInTheNursery)
{
    auto* den = Register(new RoomsPlainArea, "Den");
    Ledge* seat = den->AddTableCouch(new Ledge(XRect(0, 0, 10, 10)));
    seat->SetOccupied(true);
    ASSERT_EQ(Go("Den"), den);
    EXPECT_FALSE(seat->GetOccupied());
    zqvector<XTSmartPtr<Ledge*>> seats;
    den->GetTableCouchList(seats);
    EXPECT_EQ(seats.GetSize(), 1);
    // Left as they are in the nursery.
    auto* nursery = g_Oberon.GetArea("Nursery");
    Ledge* crib = nursery->AddTableCouch(new Ledge(XRect(0, 0, 10, 10)));
    crib->SetOccupied(true);
    ASSERT_EQ(Go("Nursery"), nursery);
    EXPECT_TRUE(crib->GetOccupied());
}

// The warning is asked for during a room entry but shown later by the shell, so the test plays the
// shell's part: it looks for the request on the command list and then has the warning shown.
TEST_F(RoomsTest, WarningSixtySevenOnEveryEntryWhileTheWorkAreaIsBelowTheMinimumUntilSilenced)
{
    struct Case {
        XRect work;
        bool warnSwitch;
        size_t warnings;
    };
    // Width and height are tried one at a time, so either alone must be enough to warn. The last
    // row is too small both ways but has the warning switched off.
    const Case cases[] = {
        {XRect(0, 0, 1600, 1200), true, 0},
        {XRect(0, 0, 500, 1200), true, 1},
        {XRect(0, 0, 1600, 400), true, 1},
        {XRect(0, 0, 500, 400), false, 0},
    };
    for (const Case& c : cases) {
        // Starts from another room so that going to the nursery is a real entry. This step still
        // runs under the work area of the case before and can raise a warning of its own, which is
        // why the logs, the put-off warnings and the command list are emptied afterwards.
        Go("Playroom");
        g_ShlGlobals->m_workspaceRect = c.work;
        g_DlgGlobals->m_warnAboutWorkspace = c.warnSwitch;
        m_Backend->ClearLogs();
        WarnErr::ForgetDeferredWarnings();
        g_FuzloApp.m_CommandList.Clear();
        Go("Nursery");
        // Inside a frame the warning is put off to the shell, which shows it
        // after the frame.
        size_t shown = 0;
        for (int i = 0; i < g_FuzloApp.m_CommandList.GetN(); ++i) {
            if (g_FuzloApp.m_CommandList.Get(i).GetKind() == eShlRequest_EngineWarning) {
                // The answer has to be waiting before the dialog is run. The loop then stops, so a
                // second request would not be shown twice.
                m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
                WarnErr::EngineWarningWithShutoff(0);
                break;
            }
        }
        for (const plat::DialogRecord& dialog : m_Backend->DialogLog())
            shown += dialog.title == "Cubbit Warning" && dialog.texts.count(1106) != 0 &&
                             dialog.texts.at(1106).rfind("Display Area Too Small:", 0) == 0
                         ? 1
                         : 0;
        g_FuzloApp.m_CommandList.Clear();
        EXPECT_EQ(shown, c.warnings) << c.work.right << "x" << c.work.bottom;
    }
}

// ---- rooms ----

TEST_F(RoomsTest, EverySurfaceTypeGivesTheClassOfTheRoomsTable)
{
    // One cell for each surface type from 0 to 15, so a cell's column is its type.
    std::vector<uint8_t> cells;
    for (uint8_t t = 0; t < 16; ++t)
        cells.push_back(t);
    m_Sandbox.Write("Art/Sprites/Area/Row/Row.srf", RowMapBytes(cells));
    UseProgramFolder();
    // The map is spread over the window: 16 cells across 128 pixels are 8 pixels each. The loop
    // asks at the middle of a cell, for instance x = 8 * 2 + 4 = 20 for type 2.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 128, 8));
    DownloadArea room;
    room.SetSurfaceMap(new SurfaceMap("\\Art\\Sprites\\Area\\Row\\Row.srf", nullptr));
    // Indexed by surface type: types 1, 2 and 11 give class 1, type 6 gives 2, type 12 gives 0,
    // and the rest give 3.
    const int classes[16] = {3, 1, 1, 3, 3, 3, 2, 3, 3, 3, 3, 1, 0, 3, 3, 3};
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(room.GetSurfaceAdjAt(XPoint(8 * t + 4, 4)), ESurfaceAdj(classes[t])) << t;
}

// What is dug depends on the surface under the point: types 1, 2 and 11 give a hole and type 12
// gives none, while dirt comes up on all four.
TEST_F(RoomsTest, HolesAndDirtFollowTheGroundAndAHoleIsDugAgainAtTheNextStart)
{
    // Four cells over a window 32 pixels wide are 8 pixels each, so x 4, 12, 20 and 28 are the
    // middles of types 1, 2, 11 and 12.
    m_Sandbox.Write("Art/Sprites/Area/Row/Row.srf", RowMapBytes({1, 2, 11, 12}));
    UseProgramFolder();
    g_ShlGlobals->SetShlRect(XRect(0, 0, 32, 8));
    auto* room = Register(new DownloadArea, "Dig Room");
    room->SetSurfaceMap(new SurfaceMap("\\Art\\Sprites\\Area\\Row\\Row.srf", nullptr));
    struct Case {
        int x;
        const char* hole; // null: none
        int dirtColour;   // of the clump's first ball
    };
    // The clumps' figures are the starter ones, told apart by the colour
    // of their first ball.
    std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Dirt",
        m_Sandbox.Program() / "FzlFiles" / "Dirt", std::filesystem::copy_options::recursive);
    // The pictures are needed as well, since the holes are later compared by the centre of their
    // draw rectangle.
    std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites" / "Hole",
        m_Sandbox.Program() / "Art" / "Sprites" / "Hole", std::filesystem::copy_options::recursive);
    // The last point makes no hole, yet its dirt has the same first ball colour, 56, as that of
    // the first point.
    const Case cases[] = {{4, "D1", 56}, {12, "G1", 104}, {20, "S1", 44}, {28, nullptr, 56}};
    for (const Case& c : cases) {
        Sprite_Hole* hole = room->MakeHoleHere(XPoint(c.x, 4));
        EXPECT_EQ(hole != nullptr, c.hole != nullptr) << c.x;
        if (hole != nullptr) {
            EXPECT_STREQ(hole->GetSName(), "Hole");
            EXPECT_EQ(hole->GetAdjValue(eAdjVoda), 31);
            EXPECT_GE(hole->GetSessionID(), 2000);
            EXPECT_EQ(hole->GetInHost(), room);
        }
        Sprite_Dirt* dirt = room->MakeDirtHere(XPoint(c.x, 4));
        ASSERT_NE(dirt, nullptr);
        EXPECT_STREQ(dirt->GetSName(), "Dirt") << c.x;
        ASSERT_NE(dirt->GetFigureDescription(), nullptr);
        EXPECT_EQ(dirt->GetFigureDescription()->GetOrigBallColor(0), c.dirtColour) << c.x;
        EXPECT_EQ(dirt->GetAdjValue(eAdjVoda), 22);
        EXPECT_EQ(dirt->GetInHost(), room);
    }

    // The room is saved; at the next start its holes are dug again where
    // they were, by the room itself (the dirt is not kept).
    const auto holeCentres = [room] {
        // Collected in list order, so the comparison after loading also asks for the same order of
        // the holes and not just the same places.
        std::vector<XPoint> centres;
        for (ZuraSprite* zura : ContentsOf(*room))
            if (dynamic_cast<Sprite_Hole*>(zura) != nullptr)
                centres.push_back(xrect::Centre(zura->GetDrawRect()));
        return centres;
    };
    const std::vector<XPoint> dug = holeCentres();
    ASSERT_EQ(dug.size(), 3u);
    // Saved first, then emptied by hand: marking the objects does not remove them,
    // FixShouldIBeDeleted does. The room has to be shown empty before loading, or the old holes
    // could pass for new ones.
    room->save_contained_sprites(true);
    for (ZuraSprite* zura : ContentsOf(*room))
        zura->SetShouldIBeDeleted(true);
    g_Oberon.FixShouldIBeDeleted();
    ASSERT_TRUE(ContentsOf(*room).empty());
    room->load_contained_sprites();
    EXPECT_EQ(holeCentres(), dug);
    // The loop covers everything that came back, so a saved clump of dirt would fail the name
    // check.
    for (ZuraSprite* zura : ContentsOf(*room)) {
        EXPECT_STREQ(zura->GetSName(), "Hole");
        EXPECT_EQ(zura->GetAdjValue(eAdjVoda), 31);
        EXPECT_EQ(zura->GetAdjValue(eAdjSize), -1) << "rebuilt undug";
    }
}

// The first foot draws from entries 240 to 254 and the second from 255 to 258. The second needs
// the flag and then comes about every other time.
TEST_F(RoomsTest, FootstepsComeFromTheirEntriesAndASecondFootHalfTheTime)
{
    ListeningRoom room;
    // The fixed seed makes the count of second steps the same on each run.
    plat::SeedRandom(5);
    int seconds = 0;
    const int steps = 400;
    for (int i = 0; i < steps; ++i) {
        // Emptied for each step, so the size of the list is the number of feet heard in that step.
        room.m_Played.clear();
        room.PlayFootstep(XPoint(), false, eFootStep, i % 2 == 0, false);
        ASSERT_GE(room.m_Played.size(), 1u);
        EXPECT_GE(room.m_Played[0], 240);
        EXPECT_LE(room.m_Played[0], 254);
        if (room.m_Played.size() == 2) {
            EXPECT_EQ(i % 2, 0) << "a second footstep without the flag";
            EXPECT_GE(room.m_Played[1], 255);
            EXPECT_LE(room.m_Played[1], 258);
            ++seconds;
        }
        EXPECT_LE(room.m_Played.size(), 2u);
    }
    // The flag is set for the 200 even steps, so about 100 second feet are expected; the limits
    // work out to more than 70 and fewer than 130.
    EXPECT_GT(seconds, steps / 2 * 35 / 100);
    EXPECT_LT(seconds, steps / 2 * 65 / 100);
}

TEST_F(RoomsTest, RoomSoundsOffPlayNothingAndAnEntryTheListLacksIsSilent)
{
    DownloadArea room;
    g_ShlGlobals->m_playAreaSounds = false;
    EXPECT_FALSE(room.PlaySoundIndexMaybe(240, false, 100, 0, 0).IsValid());
    g_ShlGlobals->m_playAreaSounds = true;
    // A room without a sound list has no entry 240.
    EXPECT_FALSE(room.PlaySoundIndexMaybe(240, false, 100, 0, 0).IsValid());
    // The lower bound is tried on PlaySoundIndex itself, below the call that asks whether room
    // sounds are on.
    EXPECT_FALSE(room.PlaySoundIndex(-1, false, 100, 0, 0).IsValid());
}

TEST_F(RoomsTest, ButterfliesComeOnlyOutdoorsOrThroughAWideWindowAndNotWithoutTheirModule)
{
    // No "Flowers.toy" is installed: the checks run, nothing is made.
    auto* room = Register(new DownloadArea, "Garden Test");
    Go("Garden Test");
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1000, 700));
    room->GetWindowFrames().SetSize(1);
    const int before = g_Oberon.GetFastList().GetSize();
    // Ticks 14, 28 and so on up to 14 * 3999, each with the timer set back to 0. Every pass
    // therefore reaches the butterfly check, which gives its random choice thousands of chances.
    for (int frame = 14; frame < 14 * 4000; frame += 14) {
        g_ShlGlobals->m_frameTick = frame;
        room->SetButterflyTimer(0);
        room->RunUpdate();
    }
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before);
    // The timer moves 30 to 200 seconds on from a check.
    g_ShlGlobals->m_frameTick = 14 * 100;
    room->SetButterflyTimer(0);
    room->RunUpdate();
    // A second is 14 ticks here. From tick 1400 the next check falls between 1400 + 420 = 1820 and
    // 1400 + 2800 = 4200.
    EXPECT_GE(room->GetButterflyTimer(), 14 * 100 + 30 * 14);
    EXPECT_LE(room->GetButterflyTimer(), 14 * 100 + 200 * 14);
    // Not on a frame that is no multiple of 14, nor before the timer.
    g_ShlGlobals->m_frameTick = 14 * 100 + 1;
    room->SetButterflyTimer(0);
    room->RunUpdate();
    EXPECT_EQ(room->GetButterflyTimer(), 0);
    g_ShlGlobals->m_frameTick = 14 * 100;
    // The timer equals the tick here and must still be ahead of it by one to count as passed: the
    // check runs only when the tick is greater than the timer.
    room->SetButterflyTimer(14 * 100);
    room->RunUpdate();
    EXPECT_EQ(room->GetButterflyTimer(), 14 * 100);
}

// The Flowers package installed: its item 1 is the butterfly, a toy of item
// type 5.
TEST_F(RoomsTest, ButterfliesArriveThroughAWideWindowUpToTheirCount)
{
    InstallButterflyModule(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Flowers.toy");
    auto* room = Register(new DownloadArea, "Meadow Test");
    Go("Meadow Test");
    room->GetWindowFrames().SetSize(1);
    // Found by item type first. An object of that type that is no ToySprite goes in as null on
    // purpose, so the assertion further down catches it.
    const auto butterflies = [room] {
        std::vector<ToySprite*> found;
        for (ZuraSprite* zura : ContentsOf(*room))
            if (zura->GetAdjValue(eAdjVoda) == DownloadArea::cButterflyKind)
                found.push_back(dynamic_cast<ToySprite*>(zura));
        return found;
    };
    // Runs the room's checks over many frames, the timer always passed.
    const auto runChecks = [room](int checks) {
        // The tick starts over at 14 in each call. That does no harm, because the timer is set to
        // 0 before each update.
        for (int i = 1; i <= checks; ++i) {
            g_ShlGlobals->m_frameTick = 14 * i;
            room->SetButterflyTimer(0);
            room->RunUpdate();
        }
    };
    plat::SeedRandom(11);
    // A window one pixel too narrow lets none in.
    g_ShlGlobals->SetShlRect(XRect(0, 0, DownloadArea::cButterflyMinWidth - 1, 700));
    runChecks(2000);
    EXPECT_TRUE(butterflies().empty());
    // A wide one lets them in, two or three at most at a time.
    g_ShlGlobals->SetShlRect(XRect(0, 0, DownloadArea::cButterflyMinWidth, 700));
    runChecks(2000);
    const std::vector<ToySprite*> arrived = butterflies();
    // 2000 checks are far more than the arrivals need, so the upper bound shows that the count in
    // the room stops them and not a lack of chances.
    EXPECT_GE(arrived.size(), 2u);
    EXPECT_LE(arrived.size(), 3u);
    for (ToySprite* butterfly : arrived) {
        ASSERT_NE(butterfly, nullptr) << "only a toy is let in";
        EXPECT_EQ(butterfly->GetInHost(), room);
    }
    // The toy catalogue is static and would otherwise keep its entries after this test.
    DownloadInfo::GetToyInfo().RemoveAll();
}

// A butterfly module whose item 1 is no toy: the object tests' "Blocks.toy",
// whose item 1 is a plain object, installed under the butterflies' name.
TEST_F(RoomsTest, AButterflyModuleWhoseItemOneIsNoToyLetsNothingIn)
{
    InstallButterflyModule(std::filesystem::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Blocks.toy");
    // Makes sure the catalogue does have an item 1 for the module. Without this, an empty room
    // could simply mean that the module was not found, which is the case of another test.
    ASSERT_NE(DownloadInfo::FindLoadInfo(eLoadType_Voda, DownloadArea::cButterflyModule, 1), nullptr);
    auto* room = Register(new DownloadArea, "Meadow Test");
    Go("Meadow Test");
    room->GetWindowFrames().SetSize(1);
    g_ShlGlobals->SetShlRect(XRect(0, 0, DownloadArea::cButterflyMinWidth, 700));
    const int before = g_Oberon.GetFastList().GetSize();
    plat::SeedRandom(11);
    for (int i = 1; i <= 2000; ++i) {
        g_ShlGlobals->m_frameTick = 14 * i;
        room->SetButterflyTimer(0);
        room->RunUpdate();
    }
    // Checked over the whole world and then in the room, so an object that was made and refused
    // but left outside the room would show as well.
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before);
    EXPECT_EQ(room->GetHostSize(AdjMatch(eAdjVoda, eTest_Equal, DownloadArea::cButterflyKind), 0), 0);
    DownloadInfo::GetToyInfo().RemoveAll();
}

// Rooms keep their placement in the static s_AreaLoc. The first room destroyed writes it to the
// settings and zeroes the rectangle; the zeroed one must not be written when further rooms go, or
// it would replace the good record.
TEST_F(RoomsTest, RoomsShareOnePlacementWhichOnlyTheFirstRoomDestroyedSaves)
{
    g_DataFile.DelInstData(DownloadArea::cAreaLocKey);
    {
        auto first = std::make_unique<DownloadArea>();
        auto second = std::make_unique<DownloadArea>();
        DownloadArea::s_AreaLoc = Placement(XRect(10, 20, 830, 660), 1, 0);
        EXPECT_EQ(DownloadArea::GetAreaRect(), XRect(10, 20, 830, 660));
        first.reset();
        uint8_t bytes[AreaLocationData::cStoredSize] = {};
        ASSERT_TRUE(g_DataFile.GetInstData(DownloadArea::cAreaLocKey, bytes, sizeof bytes, cRegBinary, true));
        AreaLocationData saved;
        saved.FromBytes(bytes);
        EXPECT_EQ(saved.rect, XRect(10, 20, 830, 660));
        // The window was minimised, but the record says it was not, so the next start does not
        // open minimised.
        EXPECT_EQ(saved.minimized, 0);
        // Zeroed in memory, the minimised flag restored.
        EXPECT_EQ(DownloadArea::GetAreaRect(), XRect(0, 0, 0, 0));
        EXPECT_EQ(DownloadArea::s_AreaLoc.minimized, 1);
        // The entry is removed before the second room goes, so finding it again could only mean
        // that this room had saved too.
        g_DataFile.DelInstData(DownloadArea::cAreaLocKey);
        second.reset();
        EXPECT_FALSE(g_DataFile.GetInstData(DownloadArea::cAreaLocKey, bytes, sizeof bytes, cRegBinary, true));
    }
}

// A room records the player's window moves in the shared placement, and the next room entered
// applies it. Moves made while SetWMNoUpdate is on are not recorded.
TEST_F(RoomsTest, AMoveInOneRoomPlacesTheWindowInTheNextAndAMinimisedWindowIsNotMoved)
{
    Area* playroom = Go("Playroom");
    ASSERT_NE(dynamic_cast<DownloadArea*>(playroom), nullptr);
    g_ShlGlobals->m_workspaceRect = XRect(0, 0, 1600, 1200);
    plat::ShowOrHideWindow(m_Main, plat::show::ShowNormal);
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 120, 80, 700, 560, true));
    // The move was recorded while the playroom was current.
    EXPECT_EQ(DownloadArea::GetAreaRect().left, 120);
    EXPECT_EQ(DownloadArea::GetAreaRect().top, 80);
    // Placed somewhere else meanwhile, the window comes back in the nursery.
    Area::SetWMNoUpdate(true);
    plat::MoveWindowTo(m_Main, 300, 300, 600, 500, true);
    Area::SetWMNoUpdate(false);
    Go("Nursery");
    plat::Rect screen;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, screen));
    EXPECT_EQ(screen.left, 120);
    EXPECT_EQ(screen.top, 80);
    EXPECT_EQ(screen.right - screen.left, 700);

    // Minimised when a room is entered: left alone.
    plat::ShowOrHideWindow(m_Main, plat::show::ShowMinimized);
    // The normal rectangle is compared and not the screen rectangle, because it is the place a
    // minimised window returns to.
    plat::WindowPlacement before;
    plat::GetWindowPlacementRecord(m_Main, before);
    // A place the window does not have, with the same 700 by 560 size, so applying it would change
    // the left and top edges compared below.
    DownloadArea::s_AreaLoc.rect = XRect(5, 5, 705, 565);
    static_cast<DownloadArea*>(g_Oberon.GetArea("Nursery"))->MoveMyWindow(true);
    plat::WindowPlacement after;
    plat::GetWindowPlacementRecord(m_Main, after);
    EXPECT_EQ(after.normalRect.left, before.normalRect.left);
    EXPECT_EQ(after.normalRect.top, before.normalRect.top);
}

// Maximised wins when both flags are set, as the last case shows.
TEST_F(RoomsTest, TheShowCommandFollowsThePlacementsFlags)
{
    auto* room = static_cast<DownloadArea*>(Go("Playroom"));
    struct Case {
        uint8_t minimized, maximized;
        bool isMin, isMax;
    };
    const Case cases[] = {{0, 0, false, false}, {0, 1, false, true}, {1, 0, true, false}, {1, 1, false, true}};
    for (const Case& c : cases) {
        // Each case starts from a normal window. Recording is off until the show command has run,
        // so the window's own state change cannot overwrite the flags under test.
        plat::ShowOrHideWindow(m_Main, plat::show::ShowNormal);
        Area::SetWMNoUpdate(true);
        DownloadArea::s_AreaLoc.minimized = c.minimized;
        DownloadArea::s_AreaLoc.maximized = c.maximized;
        room->ShowMyWindow();
        Area::SetWMNoUpdate(false);
        EXPECT_EQ(plat::IsWindowMinimized(m_Main), c.isMin) << int(c.minimized) << int(c.maximized);
        EXPECT_EQ(plat::IsWindowMaximized(m_Main), c.isMax) << int(c.minimized) << int(c.maximized);
    }
    plat::ShowOrHideWindow(m_Main, plat::show::ShowNormal);
}

// ---- projections, birds, transitional decorations ----

TEST_F(RoomsTest, GroundProjectionsFollowTheRoomsPerspective)
{
    // The floor runs in a straight line from the back, z 500 at the object's y, to the front, z
    // 100 at the window's bottom. For y 200 the slope is (480 - 200) / (500 - 100) = 0.7 pixels
    // per unit of depth.
    RoomsPlainArea area;
    g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
    // fz 100, bz 500, bottom 480.
    EXPECT_EQ(area.ZProjectionToGround(200, 200), 500);
    EXPECT_EQ(area.ZProjectionToGround(200, 100), 500);
    // Only 9 pixels above the bottom the slope no longer counts: it would give 500 - 387 = 113,
    // but the answer is a fixed 120. One pixel higher, at 470, the slope applies again and gives
    // 115.
    EXPECT_EQ(area.ZProjectionToGround(200, 471), 120);
    EXPECT_EQ(area.ZProjectionToGround(200, 470), 500 - int((470.0 - 200) / (280.0 / 400.0)));
    // 100 / 0.7 = 142.86, cut to 142, and 500 - 142 = 358. Points at or above the object's own y
    // stay at the back, z 500.
    EXPECT_EQ(area.ZProjectionToGround(200, 300), 358);
    // At the back the drop is 0, and a z behind it is held at 0 instead of going negative. In
    // front of it the drop is the depth times the slope: (500 - 333) * 0.7 = 116.9, cut to 116.
    EXPECT_EQ(area.YProjectionToGround(100, 500), 0);
    EXPECT_EQ(area.YProjectionToGround(100, 900), 0);
    EXPECT_EQ(area.YProjectionToGround(200, 333), 116);
    EXPECT_EQ(area.YProjectionToGround(200, 101), 279);
    // Below the window's bottom: a negative slope, truncated toward zero.
    EXPECT_EQ(area.YProjectionToGround(481, 499), 0);
    // The slope is (480 - 580) / 400 = -0.25, and 389 * -0.25 = -97.25 is cut to -97, where
    // rounding down would give -98.
    EXPECT_EQ(area.YProjectionToGround(580, 111), -97);
    XRect boundary;
    area.GetWorldBoundary(boundary);
    // The window's 640 by 480 grown by 200 on the left, right and bottom and by 300 at the top.
    EXPECT_EQ(boundary, XRect(-200, -300, 840, 680));
}

// The name must end in " Bird" with something before the space, and capitals count. "Big Bird
// Bird" is refused because its first " Bird" is not at the end.
TEST_F(RoomsTest, TheBirdListHoldsTheToysNamedAsBirds)
{
    struct Case {
        const char* name;
        bool bird;
    };
    const Case cases[] = {{"Blue Bird", true}, {" Bird", false}, {"X Bird", true}, {"Bird", false},
                          {"Bird Bath", false}, {"Big Bird Bird", false}, {"Jay Birds", false},
                          {"Songbird", false}, {"A Bird", true}};
    // The list is built from the static toy catalogue, so the catalogue is emptied before the
    // cases go in and again afterwards.
    DownloadInfo& toys = DownloadInfo::s_DownloadedVoda;
    toys.RemoveAll();
    for (const Case& c : cases)
        toys.Append(LoadInfo(-1, c.name));
    Area::generate_bird_list();
    std::vector<std::string> birds;
    for (int32_t i = 0; i < Area::s_bird_list.GetSize(); ++i)
        birds.emplace_back(Area::s_bird_list[i].itsName);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.bird)
            expected.emplace_back(c.name);
    }
    // The birds must also come in catalogue order, since the two lists are compared element by
    // element.
    EXPECT_EQ(birds, expected);
    toys.RemoveAll();
}


// Each character is replaced on its own: the six dots and backslashes before "etc" become six
// underscores, so no separator from the name reaches the path. A name of 255 characters is still
// accepted, while one of 256 gives an empty path.
TEST(AreaIconPathTest, EveryCharacterThatIsNoLetterOrDigitBecomesAnUnderscoreAndALongNameNamesNoFile)
{
    struct Case {
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"Playroom", "\\Art\\Sprites\\Area\\Icon_Playroom.bmp"},
        {"Family Room", "\\Art\\Sprites\\Area\\Icon_Family_Room.bmp"},
        {"..\\..\\etc/x:y", "\\Art\\Sprites\\Area\\Icon_______etc_x_y.bmp"},
        {std::string(255, 'a'), "\\Art\\Sprites\\Area\\Icon_" + std::string(255, 'a') + ".bmp"},
        {std::string(256, 'a'), ""},
    };
    for (const Case& c : cases) {
        // The longest accepted name needs 23 characters of prefix, 255 of name, 4 of extension and
        // the closing null, 283 bytes in all.
        char path[Area::cIconNameSize + 64];
        AreaIconPath(c.name.c_str(), path, sizeof path);
        EXPECT_EQ(std::string(path), c.path) << c.name.size();
    }
}

// ---- the room module's word ----

namespace {

// A room module of resources only, whose string 1002 is `word` (none when
// null), with a surface map under that word.
plat::ModuleHandle RoomModuleWithWord(TestSandbox& sandbox, const char* word, const char* file)
{
    using plat::ResKey;
    // Copies the characters without a closing null, so the length of a stored string comes from
    // its resource entry.
    auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    plat::ResourcePackWriter writer;
    std::string error;
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonNameString), bytes("Word Room"), error);
    if (word != nullptr) {
        writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(1002), bytes(word), error);
        // The surface map is filed under the first 49 characters, the length to which a room keeps
        // its word. With the full 80 characters as its key, the map of the long word would not be
        // found.
        writer.Add(ResKey::Text("SRF"), ResKey::Text(std::string(word).substr(0, 49)),
                   bytes(SurfaceMapBytes(1, {2}, {4}, {0})), error);
    }
    std::vector<uint8_t> pack = writer.Build();
    // The trailer holds the size of the finished pack, so it can only be made after Build and has
    // to be appended behind it.
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, uint32_t(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    sandbox.Write(std::string("Resource/Area/") + file, std::string(pack.begin(), pack.end()));
    return plat::LoadModuleAsData((sandbox.Program() / "Resource" / "Area" / file).string());
}

} // namespace

// The word in string 1002 names the room's files. It is kept to 49 characters, and one with a
// slash or backslash is still kept as read but finds no surface map, background or icon.
TEST_F(RoomsTest, TheModulesWordIsReadOnceBoundedAndAWordLeavingItsFolderFindsNoFiles)
{
    UseProgramFolder();
    // Has to outlive the table of cases, which holds only a pointer to its characters.
    const std::string longWord(80, 'W');
    struct Case {
        const char* file;
        const char* word;
        std::string kept;
        bool findsFiles;
    };
    const Case cases[] = {
        {"Plain.env", "Plain", "Plain", true},
        {"Long.env", longWord.c_str(), std::string(49, 'W'), true},
        {"Absent.env", nullptr, "", false},
        {"Odd.env", "..\\Up", "..\\Up", false},
        {"Slash.env", "a/b", "a/b", false},
    };
    for (const Case& c : cases) {
        plat::ModuleHandle module = RoomModuleWithWord(m_Sandbox, c.word, c.file);
        ASSERT_NE(module, nullptr) << c.file;
        LoadInfo info(5100, "Word Room");
        info.itsLoadType = eLoadType_Area;
        auto* room = new DownloadArea;
        room->InitDownload(info, new XLibraryListSmall(module, nullptr));
        EXPECT_EQ(std::string(room->GetArtWord()), c.kept) << c.file;
        // A map alone is not enough: the surface must read as 2, the one cell the module's own map
        // was given.
        EXPECT_EQ(room->GetSurfaceMap() != nullptr && room->GetSurfaceAt(XPoint(1, 1)) == ESurface(2), c.findsFiles)
            << c.file;
        if (c.word != nullptr && std::string(c.word).find_first_of("\\/") != std::string::npos) {
            EXPECT_STREQ(room->GetBackgroundPath(), "") << c.file;
            EXPECT_EQ(room->LoadAreaIcon("x"), nullptr) << c.file;
        }
        // Taken out of the world's areas before it is deleted, so the world keeps no pointer to a
        // room that is gone.
        g_Oberon.RemArea(*room);
        delete room;
    }
}

// Babies asleep in another room's crib are not in the room being left, so they can only get on the
// carried list through the cursor's crib list. Leaving the playroom for the screen saver adds
// them; leaving the nursery does not.
TEST_F(RoomsTest, TheCribsBabiesGoAlongIntoTheScreenSaverFromThePlayroomNotFromTheNursery)
{
    auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(cursor, nullptr);
    struct Case {
        const char* from;
        bool listed;
    };
    const Case cases[] = {{"Playroom", true}, {"Nursery", false}};
    for (const Case& c : cases) {
        Area* from = Go(c.from);
        ASSERT_NE(from, nullptr) << c.from;
        // A baby asleep in the crib of another room: no character of this one.
        auto* baby = Make<CribBaby>(*g_Oberon.GetArea("Limbo"));
        cursor->SetBabyInCribList(baby, eBabyInOtherRoom_Asleep);
        // The entry into the starting room may have left names on the list, and only those added
        // by the switch to the screen saver are of interest.
        Area::s_ChrzList.RemoveAll();
        ASSERT_NE(Go("Screen Saver"), nullptr);
        bool listed = false;
        for (int32_t i = 0; i < Area::s_ChrzList.GetSize(); ++i)
            listed = listed || Area::s_ChrzList[i].Get() == baby;
        EXPECT_EQ(listed, c.listed) << c.from;
        // Emptied again because the next leave would delete whoever is still listed. The baby is
        // also taken off the cursor's crib list, so the second case starts with its own baby only.
        Area::s_ChrzList.RemoveAll();
        cursor->SetBabyInCribList(baby, eBabyInOtherRoom_None);
    }
}

// The setting must be a plain file name. Anything else, or a file that cannot be read as a
// picture, leaves the stage without a tile port and raises no error.
TEST_F(RoomsTest, TheWallpaperIsAPlainFileOfItsFolderElseThereIsNoTilePort)
{
    ASSERT_NE(g_Stage, nullptr);
    UseProgramFolder();
    m_Sandbox.Write("Resource/Wallpaper/Stripes.bmp",
                    testsupport::GamePaletteBitmap(8, 8, [](int x, int) { return uint8_t(x < 4 ? 40 : 60); }));
    // Begins like a bitmap but holds no picture, so it gets past a look at the first two bytes and
    // fails in the reading.
    m_Sandbox.Write("Resource/Wallpaper/Broken.bmp", "BM not a picture");
    Area* playpen = g_Oberon.GetArea("Playpen");
    ASSERT_NE(playpen, nullptr);
    ASSERT_TRUE(playpen->UsesBackground());
    struct Case {
        const char* name;
        bool tiled;
    };
    // "..\Wallpaper\Stripes.bmp" leads back to the good file, so it is turned down for its form
    // and not because the file is missing. It follows the good name directly, which also shows
    // that the earlier tile port is dropped.
    const Case cases[] = {
        {"Stripes.bmp", true},   {"..\\Wallpaper\\Stripes.bmp", false}, {"sub/Stripes.bmp", false},
        {"C:Stripes.bmp", false}, {"Missing.bmp", false},              {"Broken.bmp", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SafeStringCopy(g_ShlGlobals->m_playpenWallpaper, c.name, sizeof g_ShlGlobals->m_playpenWallpaper);
        playpen->LoadBackground();
        EXPECT_EQ(g_Stage->GetTilePort() != nullptr, c.tiled) << c.name;
        // A failed load must not leave its error in the global variable, where later code would
        // take it for its own.
        EXPECT_EQ(XApex::theirError, eErrNone) << c.name;
    }
    // An area without a background has none.
    SafeStringCopy(g_ShlGlobals->m_playpenWallpaper, "Stripes.bmp", sizeof g_ShlGlobals->m_playpenWallpaper);
    // Loads the good wallpaper again first, so there is a tile port for the plain area to take
    // away.
    playpen->LoadBackground();
    RoomsPlainArea plain;
    plain.LoadBackground();
    EXPECT_EQ(g_Stage->GetTilePort(), nullptr);
}

// The house's own rooms, the playroom, the nursery and the attic, built in
// code on the starter art copied into a sandbox program folder, and made by
// their room modules: what entering makes and leaving deletes, the window
// records, the first fill by the window size (the built Lactobot, and
// starter items renamed to the first fill's other names), the nursery's
// ledges, seats, regions, mobile and intercom flag, and damaged art.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Fuzlo/Objects/GrabFixture.h"
#include "ModulePackEdit.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/FoodPackages.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "World/Area_Attic.h"
#include "World/Area_Garbstow.h"
#include "World/Area_Nursery.h"
#include "World/Area_Playroom.h"
#include "World/Ledge.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Crib.h"
#include "World/Sprite_Tri_State_Button.h"
#include "World/Sprite_Window.h"
#include "World/SurfaceMap.h"

namespace fs = std::filesystem;

namespace {

// Read from only: tests change the copies in the sandbox, so damage done by one cannot reach the
// next.
const fs::path cRoomsStarter = fs::path(CUBBIT_STARTER_CONTENT_DIR);

// The starter items, renamed to the first fill's names as a test needs them.
constexpr const char* cRoomsItems[] = {"Wobbler", "Chirpet", "Nubbin", "Plinkbell", "Tumblecube", "Leafbook", "Tinbox"};

// A chest that loads no art.
class RoomsChest : public Sprite_Case {
public:
    // Built from zeros and nulls and with its art loading emptied, the chest serves purely as a
    // host for other sprites and needs no files in the sandbox.
    RoomsChest() : Sprite_Case(0, nullptr, nullptr, 0, 0, false) {}
    void load_case_art() override {}
};

// Holds for classes derived from T as well, and a null sprite gives false.
template <class T>
bool Is(ZuraSprite* sprite)
{
    return dynamic_cast<T*>(sprite) != nullptr;
}

// The defaulted comparison lets a test compare whole lists at once, so a wrong name, a wrong
// place, a wrong order and a toy too many all fail the same check.
struct PlacedToy {
    std::string name;
    XPoint at;
    bool operator==(const PlacedToy&) const = default;
};

// A ledge or seat of a room as its table gives it, and the check of a
// room's lists against such rows (ledges and seats each in list order).
struct LedgeRow {
    const char* list; // "ledge" or "seat"
    XRect bounds;
    bool lean;
    bool pets;
    XPoint point;
    int first;
    int second;
    int goal;
};

template <size_t N>
void ExpectLedgeRows(const LedgeRow (&rows)[N], const zqvector<XTSmartPtr<Ledge*>>& ledges,
    const zqvector<XTSmartPtr<Ledge*>>& seats)
{
    // Each list has its own counter, so the rows may mix ledges and seats as long as each kind
    // keeps its own order. In the nursery's five rows, the third row is therefore compared with
    // seat 0.
    int l = 0;
    int s = 0;
    for (const LedgeRow& r : rows) {
        const bool isLedge = std::strcmp(r.list, "ledge") == 0;
        // The lists are indexed without a check of their length; a caller asserts both sizes
        // before calling.
        const Ledge* ledge = isLedge ? ledges[l++].Get() : seats[s++].Get();
        SCOPED_TRACE(r.bounds.left);
        EXPECT_EQ(ledge->GetBounds(), r.bounds);
        EXPECT_EQ(ledge->GetLean(), r.lean);
        EXPECT_EQ(ledge->GetPetsAllowed(), r.pets);
        EXPECT_EQ(ledge->GetSeatPoint(), r.point);
        EXPECT_EQ(ledge->GetSeatFirst(), r.first);
        EXPECT_EQ(ledge->GetSeatSecond(), r.second);
        EXPECT_EQ(ledge->GetSeatGoal(), r.goal);
    }
}

class BuiltInRoomsTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        // Wider than 1000 and higher than 680, so a test that sets no window size of its own gets
        // the large first fill.
        g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 768));
        const fs::path program = m_Sandbox.Program();
        for (const char* room : {"Playroom", "Nursery", "Attic", "Garbstow"}) {
            fs::create_directories(program / "Art" / "Sprites" / "Area" / room);
            fs::copy(cRoomsStarter / "Art" / "Sprites" / "Area" / room, program / "Art" / "Sprites" / "Area" / room,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::create_directories(program / "Art" / "Sprites" / "Case");
        fs::copy_file(cRoomsStarter / "Art" / "Sprites" / "Case" / "Sounds_Case.txt",
            program / "Art" / "Sprites" / "Case" / "Sounds_Case.txt");
        fs::create_directories(program / "Resource" / "Voda");
        // Three toys under their own names are enough for the closets. None of them belongs to a
        // first fill, so a room made without InstallFillToys stays empty of toys.
        for (const char* toy : {"Tumblecube", "Leafbook", "Tinbox"})
            InstallAs(toy, toy);
        // Scans what lies in the folders at this moment. A module copied in later stays unknown
        // until the next LoadAll.
        DownloadInfo::LoadAll();
    }

    void TearDown() override
    {
        // The chest and the view offset are globals that tests set directly; left as they are,
        // they would carry over into the next test.
        g_Case = nullptr;
        g_ShlGlobals->m_clipOffset = XPoint(0, 0);
        GrabTest::TearDown();
        // The catalogue is global too. Emptied here, it cannot offer the next test a module from a
        // sandbox that is no longer in use.
        DownloadInfo::GetToyInfo().RemoveAll();
        DownloadInfo::GetAreaInfo().RemoveAll();
        // Comes after the world has been torn down: objects made by a module run code that lies in
        // it, so the module may be unloaded only when they are gone.
        XLibraryList::s_FreeDLLs();
    }

    // A starter item's module installed under `name` (its strings renamed
    // with it; the original's copy is not kept, as two modules of the same
    // items would shadow each other).
    void InstallAs(const char* toy, const std::string& name)
    {
        const fs::path path = m_Sandbox.Program() / "Resource" / "Voda" / (name + ".toy");
        fs::copy_file(cRoomsStarter / "Resource" / "Voda" / (std::string(toy) + ".toy"), path,
            fs::copy_options::overwrite_existing);
        // Under its own name the copy is already right, and going on would remove the very file
        // just copied.
        if (name == toy)
            return;
        // SetUp may have installed the original; if it is not there, the call does nothing.
        fs::remove(m_Sandbox.Program() / "Resource" / "Voda" / (std::string(toy) + ".toy"));
        modulepack::Edit(path, [&](const plat::ResourceObject& entry, std::vector<uint8_t>& data) {
            // Of the whole pack, only the numbered string entries below 1002 are replaced, each by
            // the bare characters of the new name. That is the name Toys later reads back as
            // itsName.
            if (!entry.type.isText && entry.type.number == plat::rt::String && entry.name.number < 1002)
                data.assign(name.begin(), name.end());
            return true;
        });
    }

    // The first fill's toys: the built Lactobot, and one starter item under
    // each other name.
    void InstallFillToys(const std::vector<std::string>& names)
    {
        // Starts from an empty folder, so that afterwards the catalogue holds just the toys named
        // here and not those from SetUp.
        fs::remove_all(m_Sandbox.Program() / "Resource" / "Voda");
        fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
        // Each name takes the starter item at its own position, so there can be no more names than
        // items.
        ASSERT_LE(names.size(), std::size(cRoomsItems));
        for (size_t i = 0; i < names.size(); ++i) {
            // The Lactobot comes from its own package and leaves the item at its position unused.
            // In the nursery's list it stands third, so Nubbin is skipped and Intercom, the
            // fourth, is made from Plinkbell.
            if (names[i] == "Lactobot")
                foodpackages::Install(m_Sandbox.Program(), {"Lactobot"});
            else
                InstallAs(cRoomsItems[i], names[i]);
        }
        DownloadInfo::LoadAll();
    }

    template <class Room>
    Room* MakeRoom(const char* name)
    {
        auto* room = new Room;
        // The name has to be set before the room is initialised, because the first fill is
        // remembered by name. Toys are placed here already; windows, closets and other decorations
        // come only with Enter.
        room->SetAreaName(name);
        room->RealInitArea();
        return room;
    }

    static void Enter(Area& area)
    {
        // SetHere only asks for the change; RunTransitions carries it out. When Enter returns, the
        // old room has taken its decorations down and the new one has made its own.
        g_Oberon.SetHere(area);
        g_Oberon.RunTransitions();
    }

    // The toys the area holds directly, in host order.
    static std::vector<PlacedToy> Toys(const Area& area)
    {
        zqvector<ZuraSprite*> all;
        // Depth 0 gives the sprites directly in the area; what lies inside another sprite is not
        // listed. The cast below then drops decorations and other sprites that are not toys.
        area.GetHostList(all, Match(), 0);
        std::vector<PlacedToy> out;
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            if (dynamic_cast<ToySprite*>(all[i]) != nullptr)
                out.push_back({all[i]->GetLoadInfo().itsName, all[i]->GetDrawPoint()});
        }
        return out;
    }

    // How many sprites of the class the world holds, in every area.
    template <class T>
    static int Count()
    {
        int n = 0;
        // Looks through every area and not just the current one, so a decoration that leaving
        // failed to delete is counted wherever it is.
        for (int32_t a = 0; a < g_Oberon.GetAreaList().GetSize(); ++a) {
            Area* area = g_Oberon.GetAreaList()[a].Get();
            if (area == nullptr)
                continue;
            zqvector<ZuraSprite*> all;
            area->GetHostList(all, Match(), cHostRecurse);
            // Derived classes count too: Count<SpriteCloset> covers all kinds of closet at once.
            for (int32_t i = 0; i < all.GetSize(); ++i)
                n += dynamic_cast<T*>(all[i]) != nullptr ? 1 : 0;
        }
        return n;
    }

    // A new left press at the point, given to the sprite's click pass alone.
    static void PressOn(ZuraSprite& sprite, XPoint at)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        shl.m_mouseHistory[0] = at;
        // Slot 0 is the present and slot 1 the frame before. Down now and up before makes a fresh
        // press and not a held button.
        shl.m_leftButtonHistory[0] = true;
        shl.m_leftButtonHistory[1] = false;
        sprite.RunClicks();
        // Released again, so that a frame run afterwards does not see the button still down.
        shl.m_leftButtonHistory[0] = false;
    }
};

// ---- the playroom ----

TEST_F(BuiltInRoomsTest, ThePlayroomFillsSixToysInALargeWindowAndThreeAtTheirOwnPlacesInASmallOne)
{
    const std::vector<std::string> names = {"Bouncestar", "Rattle", "Floor Piano", "Drum", "Firetruck",
        "Big Teddy Bear"};
    // The large fill needs a window wider than 1000 and higher than 680. The first case is just
    // past both limits, and each of the others misses exactly one of them, by a single pixel.
    struct Case {
        XRect shell;
        std::vector<PlacedToy> toys;
    } cases[] = {
        {XRect(0, 0, 1001, 681),
            {{"Bouncestar", XPoint(217, 600)}, {"Rattle", XPoint(385, 640)}, {"Floor Piano", XPoint(888, 517)},
                {"Drum", XPoint(705, 524)}, {"Firetruck", XPoint(586, 615)}, {"Big Teddy Bear", XPoint(800, 275)}}},
        {XRect(0, 0, 1000, 768),
            {{"Bouncestar", XPoint(215, 462)}, {"Rattle", XPoint(553, 482)}, {"Drum", XPoint(100, 407)}}},
        {XRect(0, 0, 1024, 680),
            {{"Bouncestar", XPoint(215, 462)}, {"Rattle", XPoint(553, 482)}, {"Drum", XPoint(100, 407)}}},
    };
    InstallFillToys(names);
    int n = 0;
    for (const Case& c : cases) {
        // The window size is read when the room is initialised, so it must be set before MakeRoom.
        g_ShlGlobals->SetShlRect(c.shell);
        // A room of its own name each time: the fill is once per name.
        const std::string name = "Playroom" + std::to_string(n++);
        Area_Playroom* room = MakeRoom<Area_Playroom>(name.c_str());
        EXPECT_EQ(Toys(*room), c.toys) << name;
    }
}

TEST_F(BuiltInRoomsTest, TheFirstFillHappensOncePerInstallationEvenWithoutItsToys)
{
    // None of the fill's toys is installed yet. The fill finds nothing to place but still counts
    // as done for this name.
    Area_Playroom* bare = MakeRoom<Area_Playroom>("Playroom");
    EXPECT_TRUE(Toys(*bare).empty());
    InstallFillToys({"Bouncestar", "Rattle", "Drum"});
    // The toys are there now, yet a second call adds nothing, since this name has had its fill.
    bare->InitFillOnce();
    EXPECT_TRUE(Toys(*bare).empty());
    Area_Playroom* other = MakeRoom<Area_Playroom>("Playroom Two");
    // A new name gets a fill of its own. Only three of the six toys are installed; the others are
    // left out without harm to the rest.
    EXPECT_EQ(Toys(*other).size(), 3u);
    other->InitFillOnce();
    EXPECT_EQ(Toys(*other).size(), 3u);
}

TEST_F(BuiltInRoomsTest, EnteringThePlayroomMakesItsWindowPictureAndClosetOnceAndLeavingDeletesThem)
{
    Area_Playroom* room = MakeRoom<Area_Playroom>("Playroom");
    EXPECT_EQ(g_playroom_toy_closet, nullptr);
    // Several visits show that nothing adds up: every entry has to give the same single window,
    // picture, closet and record.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        Enter(*room);
        ASSERT_NE(room->GetWindow(), nullptr);
        ASSERT_NE(room->GetStaticWindow(), nullptr);
        ASSERT_NE(g_playroom_toy_closet, nullptr);
        EXPECT_EQ(g_playroom_toy_closet->GetSpotCount(), 12);
        EXPECT_EQ(g_playroom_toy_closet->GetInHost(), room);
        EXPECT_NE(g_playroom_toy_closet->get_up_button(), nullptr);
        EXPECT_STREQ(room->GetStaticWindow()->get_name(), "Static_Wind");
        EXPECT_EQ(Count<Sprite_Window>(), 1);
        EXPECT_EQ(Count<Sprite_Dumb_Zura>(), 1);
        EXPECT_EQ(Count<SpritePlayroomToyCloset>(), 1);
        // The closet lists the installed item of its kind.
        g_playroom_toy_closet->RunAlways();
        // Three toys are installed, but only one has the kind this closet takes.
        EXPECT_EQ(g_playroom_toy_closet->GetListedCount(), 1);
        // Still one on the third visit, so entering builds the records anew and does not append to
        // them.
        ASSERT_EQ(room->GetWindowFrames().GetSize(), 1);
        const WindowFrameAndSill& record = room->GetWindowFrames()[0];
        EXPECT_EQ(record.m_Frame, XRect(927, 47, 1075, 192));
        EXPECT_EQ(record.m_Sill, XRect(964, 47, 1023, 192));
        ASSERT_EQ(record.m_Points.GetSize(), 1);
        EXPECT_EQ(record.m_Points[0], XPoint(976, 192));
        EXPECT_EQ(record.m_Flag, 0);
        EXPECT_EQ(room->GetWindow()->GetWindowRecordIndex(), 0);
        // Going to the fixture's room is what leaves the playroom; its pointers and the global
        // must be null afterwards, or later code would reach deleted sprites.
        Enter(*m_Room);
        EXPECT_EQ(g_playroom_toy_closet, nullptr);
        EXPECT_EQ(room->GetWindow(), nullptr);
        EXPECT_EQ(room->GetStaticWindow(), nullptr);
        EXPECT_EQ(Count<Sprite_Window>(), 0);
        EXPECT_EQ(Count<SpritePlayroomToyCloset>(), 0);
    }
}

TEST_F(BuiltInRoomsTest, ThePlayroomWindowsStateComesBackAndItsRecordFollowsClicks)
{
    Area_Playroom* room = MakeRoom<Area_Playroom>("Playroom");
    Enter(*room);
    Sprite_Window* window = room->GetWindow();
    ASSERT_NE(window, nullptr);
    const XRect r = window->GetDrawRect();
    const XPoint on((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // A pressed frame between two Rest calls makes one complete click on the middle of the window.
    Rest(on);
    Frame(on, true);
    Rest(on);
    EXPECT_EQ(window->GetState(), e_bi_state_zura_non_default);
    // The room's record has to follow the sprite's state, since it is the record that tells others
    // whether the window is open.
    EXPECT_EQ(room->GetWindowFrames()[0].m_Flag, 1);
    // Leaving deletes the window sprite, so the state has to be kept outside it to be there for
    // the new sprite on the next entry.
    Enter(*m_Room);
    Enter(*room);
    ASSERT_NE(room->GetWindow(), nullptr);
    EXPECT_EQ(room->GetWindow()->GetState(), e_bi_state_zura_non_default);
    // The record rebuilt on entry says the window is open, so a butterfly on
    // its sill stays perched.
    EXPECT_EQ(room->GetWindowFrames()[0].m_Flag, 1);
    // A second click closes the window again, which shows that the new sprite is tied to the
    // record just as the first one was.
    Frame(on, true);
    Rest(on);
    EXPECT_EQ(room->GetWindow()->GetState(), e_bi_state_zura_default);
    EXPECT_EQ(room->GetWindowFrames()[0].m_Flag, 0);
    EXPECT_EQ(room->GetWindowFrames().GetSize(), 1);
}

TEST_F(BuiltInRoomsTest, TheAtticAndThePlayroomKeepTheirDecorationsOnTheBackgroundAtPlayOffsetZero)
{
    Area_Attic* attic = MakeRoom<Area_Attic>("Attic");
    Enter(*attic);
    ASSERT_NE(attic->GetWindow(), nullptr);
    // Taken at offset zero, so this is the place where the window belongs on the painted
    // background.
    const XRect home = attic->GetWindow()->GetDrawRect();
    g_ShlGlobals->m_clipOffset = XPoint(12, 7);
    attic->correct_prop_offsets();
    // Sprites are drawn at their home minus the offset: an offset of 12 and 7 puts the window 12
    // further left and 7 higher.
    EXPECT_EQ(attic->GetWindow()->GetDrawRect(), XRect(home.left - 12, home.top - 7, home.right - 12, home.bottom - 7));
    // Asked to fit a window far smaller than the picture, the attic still sets its offset to zero
    // and moves the decorations back home.
    attic->AdjustClipping(1, 1);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
    EXPECT_EQ(attic->GetWindow()->GetDrawRect(), home);
}

// ---- the nursery ----

TEST_F(BuiltInRoomsTest, TheNurseryHasItsLedgesSeatsAndRegions)
{
    Area_Nursery* room = MakeRoom<Area_Nursery>("Nursery");
    zqvector<XTSmartPtr<Ledge*>> ledges;
    room->GetLedgeList(ledges, false, true);
    zqvector<XTSmartPtr<Ledge*>> seats;
    room->GetTableCouchList(seats);
    // The two kinds are opposites: a ledge can be leant over and is closed to pets, while a seat
    // cannot be leant over and allows them. Only the seats carry a point and numbers of their own.
    const LedgeRow rows[] = {
        {"ledge", XRect(158, 251, 359, 271), true, false, XPoint(), 0, 0, 0},
        {"ledge", XRect(360, 259, 525, 279), true, false, XPoint(), 0, 0, 0},
        {"seat", XRect(715, 0, 880, 250), false, true, XPoint(785, 285), 2, 20, 15},
        {"seat", XRect(595, 0, 790, 250), false, true, XPoint(675, 285), -7, 20, 15},
        {"seat", XRect(785, 0, 980, 250), false, true, XPoint(900, 285), 7, 20, 15},
    };
    // Asserted before the comparison, which indexes both lists by the rows.
    ASSERT_EQ(ledges.GetSize(), 2);
    ASSERT_EQ(seats.GetSize(), 3);
    ExpectLedgeRows(rows, ledges, seats);
    EXPECT_EQ(room->GetAdjRegion(EAreaAdj(3)).GetBounds(), XRect(548, 0, 992, 138));
    EXPECT_EQ(room->GetAdjRegion(EAreaAdj(10)).GetBounds(), XRect(0, 0, 992, 311));
    EXPECT_EQ(room->GetAdjRegion(EAreaAdj(11)).GetBounds(), XRect(16, 404, 1003, 753));
}

TEST_F(BuiltInRoomsTest, TheNurseryLaysOutItsFourToysAndTheSmallOrLargeSet)
{
    // Everything either size needs is installed once; the window size alone decides between the
    // sets.
    InstallFillToys({"Wallglow", "Bouncestar", "Lactobot", "Intercom", "Flopsel", "Rattle", "Panda Bear"});
    const std::vector<PlacedToy> always = {{"Wallglow", XPoint(639, 68)}, {"Bouncestar", XPoint(198, 271)},
        {"Lactobot", XPoint(249, 233)}, {"Intercom", XPoint(465, 271)}};
    // The four common toys come first in both lists. Toys returns host order, so the sequence is
    // checked along with the places.
    std::vector<PlacedToy> small = always;
    small.push_back({"Flopsel", XPoint(491, 419)});
    small.push_back({"Rattle", XPoint(370, 429)});
    std::vector<PlacedToy> large = always;
    // The large set has the Panda Bear as well, placed before the other two, which also stand at
    // different points than in the small set.
    large.push_back({"Panda Bear", XPoint(425, 545)});
    large.push_back({"Flopsel", XPoint(870, 492)});
    large.push_back({"Rattle", XPoint(761, 570)});

    g_ShlGlobals->SetShlRect(XRect(0, 0, 1000, 750));
    EXPECT_EQ(Toys(*MakeRoom<Area_Nursery>("Nursery")), small);
    // The smallest window that counts as large, with a new room name because the first nursery has
    // already had its fill.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1001, 681));
    EXPECT_EQ(Toys(*MakeRoom<Area_Nursery>("Nursery Two")), large);
}

TEST_F(BuiltInRoomsTest, TheNurserysDecorationsAreMadeInOrderOnEveryEntryAndGoOnLeaving)
{
    Area_Nursery* room = MakeRoom<Area_Nursery>("Nursery");
    EXPECT_EQ(g_nursery_book_shelf, nullptr);
    // The second visit checks that everything is made anew, in the same order, after the first
    // leaving has deleted it.
    for (int visit = 0; visit < 2; ++visit) {
        Enter(*room);
        ASSERT_NE(g_nursery_book_shelf, nullptr);
        ASSERT_NE(room->GetMobile(), nullptr);
        ASSERT_NE(room->GetCrib(), nullptr);
        ASSERT_NE(room->GetRightWindow(), nullptr);
        ASSERT_NE(room->GetLeftWindow(), nullptr);
        EXPECT_EQ(g_nursery_book_shelf->GetSpotCount(), 7);
        EXPECT_NE(g_nursery_book_shelf->get_up_button(), nullptr);
        EXPECT_STREQ(room->GetRightWindow()->get_name(), "R_Wind");
        EXPECT_STREQ(room->GetLeftWindow()->get_name(), "L_Wind");
        // Made in the order shelf, mobile, crib, right, left: each takes
        // the smallest free session id.
        const int16_t ids[] = {g_nursery_book_shelf->GetLoadInfo().itsClassID,
            room->GetMobile()->GetLoadInfo().itsClassID, room->GetCrib()->GetLoadInfo().itsClassID,
            room->GetRightWindow()->GetLoadInfo().itsClassID, room->GetLeftWindow()->GetLoadInfo().itsClassID};
        // Strictly rising identifiers show that each piece was made after the one before it.
        for (int i = 1; i < 5; ++i)
            EXPECT_LT(ids[i - 1], ids[i]) << i;
        EXPECT_EQ(Count<Sprite_Crib>(), 1);
        EXPECT_EQ(Count<Sprite_Window>(), 2);
        Enter(*m_Room);
        EXPECT_EQ(g_nursery_book_shelf, nullptr);
        EXPECT_EQ(room->GetMobile(), nullptr);
        EXPECT_EQ(room->GetCrib(), nullptr);
        EXPECT_EQ(Count<Sprite_Crib>(), 0);
        EXPECT_EQ(Count<Sprite_Window>(), 0);
        EXPECT_EQ(Count<SpriteNurseryBookShelf>(), 0);
    }
}

TEST_F(BuiltInRoomsTest, TheMobileSpinsOnAClickBelowItsTopStripOnlyWhenAtRest)
{
    Area_Nursery* room = MakeRoom<Area_Nursery>("Nursery");
    Enter(*room);
    Nursery_Mobile* mobile = room->GetMobile();
    ASSERT_NE(mobile, nullptr);
    Filmstrip* strip = mobile->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    const XRect r = mobile->GetDrawRect();
    // The strip along the top is 20 pixels high: a click at top + 19 is still in it and ignored,
    // and top + 20 is the first row that starts the spin.
    const XPoint below((r.left + r.right) / 2, r.top + 20);
    const XPoint strip20((r.left + r.right) / 2, r.top + 19);

    // The hand's sound, heard through a stand-in hand.
    ZuraSprite* hand = g_CursorSprite;
    PlayZura listener("hand", XRect(0, 0, 1, 1));
    // The mobile plays its sound through whatever g_CursorSprite points at. The listener is a
    // local, so the real hand has to be put back before the test ends.
    g_CursorSprite = &listener;
    PlayZura held("held", XRect(0, 0, 1, 1));

    // The order matters. No frame runs between the cases, so the last press meets the mobile still
    // turning from the one before and must not start it again.
    struct Case {
        const char* what;
        XPoint at;
        ZuraSprite* grab;
        ZuraSprite* stop;
        bool spins;
    } cases[] = {
        {"in the top strip", strip20, nullptr, nullptr, false},
        {"while the player holds something", below, &held, nullptr, false},
        {"a click already claimed", below, nullptr, &held, false},
        {"below the strip", below, nullptr, nullptr, true},
        {"again while it turns", below, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // A held object and a click already claimed by another sprite are global state, set fresh
        // for each case, so the claim made by a successful press does not reach the next case.
        ZuraSprite::SetUserGrab(c.grab);
        ZuraSprite::SetUserStop(c.stop);
        const bool wasDone = strip->GetDone();
        listener.m_Foley.clear();
        PressOn(*mobile, c.at);
        // A spin has begun only if the strip was at rest before the press and is running after it.
        // This keeps the last case, where it was already running, from counting as a start.
        EXPECT_EQ(wasDone && !strip->GetDone(), c.spins) << c.what;
        EXPECT_EQ(listener.m_Foley, c.spins ? std::vector<EFoleySound>{16} : std::vector<EFoleySound>{}) << c.what;
        if (c.spins) {
            // The mobile claims the click it uses, so that no sprite behind it acts on the same
            // press.
            EXPECT_EQ(ZuraSprite::GetUserStop(), mobile) << c.what;
        }
    }
    ZuraSprite::SetUserGrab(nullptr);
    ZuraSprite::SetUserStop(nullptr);
    g_CursorSprite = hand;

    // "Spin", "Spin", "Normal": the spin's frames twice over, then rest.
    const int spin = strip->GetCommentIndex("Spin");
    const int normal = strip->GetCommentIndex("Normal");
    ASSERT_GE(spin, 0);
    std::vector<std::string> runs;
    int spinStarts = 0;
    // The limit ends the loop with a failed check, and not a hang, if the strip never comes to
    // rest.
    for (int frame = 0; frame < 100 && !strip->GetDone(); ++frame) {
        Rest(XPoint(5, 700));
        const int index = strip->GetCurIndex();
        // Normal is tested first, and any other index from the start of Spin on counts as Spin. A
        // frame before Spin becomes a question mark and fails the comparison below.
        const std::string group = index == normal ? "Normal" : index >= spin ? "Spin" : "?";
        // Two spins in a row merge into one entry of runs, so passing the first frame of Spin is
        // counted separately to show that it played twice.
        spinStarts += index == spin ? 1 : 0;
        if (runs.empty() || runs.back() != group)
            runs.push_back(group);
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"Spin", "Normal"}));
    EXPECT_EQ(spinStarts, 2);
}

TEST_F(BuiltInRoomsTest, AShiftedViewMovesTheMobileAndTheWindowsButNotTheCrib)
{
    Area_Nursery* room = MakeRoom<Area_Nursery>("Nursery");
    Enter(*room);
    const XRect mobile = room->GetMobile()->GetDrawRect();
    const XRect right = room->GetRightWindow()->GetDrawRect();
    const XRect left = room->GetLeftWindow()->GetDrawRect();
    const XRect crib = room->GetCrib()->GetDrawRect();
    g_ShlGlobals->m_clipOffset = XPoint(10, 20);
    room->correct_prop_offsets();
    // A view moved right and down makes things appear further left and higher, hence the
    // subtraction.
    const auto moved = [](XRect r) { return XRect(r.left - 10, r.top - 20, r.right - 10, r.bottom - 20); };
    EXPECT_EQ(room->GetMobile()->GetDrawRect(), moved(mobile));
    EXPECT_EQ(room->GetRightWindow()->GetDrawRect(), moved(right));
    EXPECT_EQ(room->GetLeftWindow()->GetDrawRect(), moved(left));
    // The crib takes no part in correct_prop_offsets; it gets its shifted place when it is made on
    // entry.
    EXPECT_EQ(room->GetCrib()->GetDrawRect(), crib);
}

TEST_F(BuiltInRoomsTest, InANurseryShownFromItsBottomTheCribStandsOnItsPaintedBack)
{
    Area_Nursery* room = MakeRoom<Area_Nursery>("Nursery");
    Area_Playroom* other = MakeRoom<Area_Playroom>("Playroom");
    Enter(*room);
    const XRect crib = room->GetCrib()->GetDrawRect();
    // A map 768 high (96 rows of 8) in a window 540 high: the room is shown
    // 228 pixels down its art, and the crib made on entering with it.
    std::string map;
    // The map begins with three 32-bit numbers, lowest byte first: the cell size 8, then 96 rows
    // and 1 column.
    for (int32_t v : {8, 96, 1})
        for (int i = 0; i < 4; ++i)
            map.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    // One byte for each of the 96 cells of the single column.
    map.append(96, char(3));
    map.append(8, char(0)); // the column's horizon and wall
    m_Sandbox.Write("Art/Sprites/Area/Tall.srf", map);
    room->SetSurfaceMap(new SurfaceMap("\\Art\\Sprites\\Area\\Tall.srf", nullptr));
    // 96 rows of 8 pixels; checked first, because the offset expected below rests on it.
    ASSERT_EQ(room->GetRoomHeight(), 768);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 540));
    // The offset is worked out on entry, so the room has to be left and entered again for the new
    // map and window size to count.
    Enter(*other);
    Enter(*room);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 228));
    // 768 - 540 = 228: the crib moves up by the hidden part of the art, while its left and right
    // edges stay as they were.
    EXPECT_EQ(room->GetCrib()->GetDrawRect(), XRect(crib.left, crib.top - 228, crib.right, crib.bottom - 228));
}

TEST_F(BuiltInRoomsTest, LeavingTheNurseryTellsTheHandWhetherAnIntercomStaysBehindOutsideTheChest)
{
    Area_Nursery* room = MakeRoom<Area_Nursery>("Nursery");
    // The cast is unchecked and relies on the fixture having put a real CursorSprite there; the
    // flag under test is a member of it.
    auto* hand = static_cast<CursorSprite*>(g_CursorSprite);
    auto* chest = new RoomsChest;
    g_Oberon.AddZura(*chest);
    chest->InitHost(eOpen_Full, false, 0);
    g_Case = chest;

    Enter(*room);
    // The chest has to be in the nursery at the moment of leaving, so it is moved there after each
    // entry where it matters.
    g_Oberon.MoveZuraToHost(*chest, *room, -1);
    TestZura* intercom = Make("intercom", XRect(0, 0, 10, 10), room);
    // The room knows an intercom by this adjective and not by the sprite's class or name, so a
    // plain test sprite can stand for one.
    intercom->SetAdjValue(eAdjVoda, Area_Nursery::cIntercomVoda);
    // Set to the opposite of what is expected, so that the check proves leaving wrote it.
    hand->m_IntercomInNursery = false;
    Enter(*m_Room);
    EXPECT_TRUE(hand->m_IntercomInNursery);

    // In the chest it goes along with the player: not left behind.
    Enter(*room);
    g_Oberon.MoveZuraToHost(*chest, *room, -1);
    // Now the intercom's host is the chest and no longer the room itself, which is what makes the
    // difference.
    g_Oberon.MoveZuraToHost(*intercom, *chest, -1);
    Enter(*m_Room);
    EXPECT_FALSE(hand->m_IntercomInNursery);

    Enter(*room);
    // With no intercom left in the nursery, leaving has to clear an old true and not merely
    // refrain from setting it.
    hand->m_IntercomInNursery = true;
    Enter(*m_Room);
    EXPECT_FALSE(hand->m_IntercomInNursery);
}

// ---- the attic ----

TEST_F(BuiltInRoomsTest, TheAtticFillsOneOrFourToysByTheWindowSize)
{
    InstallFillToys({"Stuffed Man", "Brown Rag Doll", "Skycush", "Snowcush"});
    // High enough for the large fill but one pixel too narrow, so the small one is used.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1000, 768));
    EXPECT_EQ(Toys(*MakeRoom<Area_Attic>("Attic")),
        (std::vector<PlacedToy>{{"Brown Rag Doll", XPoint(473, 448)}}));
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 768));
    EXPECT_EQ(Toys(*MakeRoom<Area_Attic>("Attic Two")),
        (std::vector<PlacedToy>{{"Stuffed Man", XPoint(793, 607)}, {"Brown Rag Doll", XPoint(562, 458)},
            {"Skycush", XPoint(641, 565)}, {"Snowcush", XPoint(268, 616)}}));
}

TEST_F(BuiltInRoomsTest, TheAtticHasItsLedgesRegionWindowAndClosetAndRepeatedVisitsLeaveNothing)
{
    Area_Attic* room = MakeRoom<Area_Attic>("Attic");
    zqvector<XTSmartPtr<Ledge*>> ledges;
    room->GetLedgeList(ledges, false, true);
    ASSERT_EQ(ledges.GetSize(), 3);
    // The three ledges in list order. All can be leant over and none is open to pets, so the loop
    // checks those two alike.
    const XRect bounds[] = {XRect(158, 90, 313, 110), XRect(433, 161, 580, 181), XRect(818, 225, 867, 245)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ledges[i]->GetBounds(), bounds[i]);
        EXPECT_TRUE(ledges[i]->GetLean());
        EXPECT_FALSE(ledges[i]->GetPetsAllowed());
    }
    EXPECT_EQ(room->GetAdjRegion(EAreaAdj(11)).GetBounds(), XRect(35, 467, 970, 728));
    for (int visit = 0; visit < 3; ++visit) {
        Enter(*room);
        ASSERT_NE(g_attic_storage_closet, nullptr);
        EXPECT_EQ(g_attic_storage_closet->GetSpotCount(), 9);
        EXPECT_NE(g_attic_storage_closet->get_down_button(), nullptr);
        EXPECT_EQ(Count<Sprite_Window>(), 1);
        // One window gives one record, however often the room has been entered.
        EXPECT_EQ(room->GetWindowFrames().GetSize(), 1);
        EXPECT_EQ(room->GetWindow()->GetWindowRecordIndex(), 0);
        EXPECT_EQ(room->GetWindowFrames()[0].m_Points.GetSize(), 3);
        Enter(*m_Room);
        EXPECT_EQ(g_attic_storage_closet, nullptr);
        EXPECT_EQ(Count<Sprite_Window>(), 0);
        EXPECT_EQ(Count<SpriteAtticStorageCloset>(), 0);
    }
}

TEST_F(BuiltInRoomsTest, TheAtticsClosetButtonsPageItsRows)
{
    // Eleven tins: four rows of three in a closet of three rows. The copies
    // are catalogued each under its own module path.
    const LoadInfo* tin = DownloadInfo::FindLoadInfo(eLoadType_Voda, "\\Resource\\Voda\\Tinbox.toy", 0);
    ASSERT_NE(tin, nullptr);
    // A copy by value, because the loop below appends to the toy list and a pointer into a growing
    // list need not stay good.
    const LoadInfo original = *tin;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Tin" + std::to_string(i) + ".toy";
        fs::copy_file(cRoomsStarter / "Resource" / "Voda" / "Tinbox.toy",
            m_Sandbox.Program() / "Resource" / "Voda" / name);
        LoadInfo copy = original;
        // The path is what tells the entries apart; with the original path in all of them they
        // would not stand for eleven different modules.
        SafeStringCopy(copy.itsDLLName, ("\\Resource\\Voda\\" + name).c_str(), sizeof copy.itsDLLName);
        DownloadInfo::GetToyInfo().Append(copy);
    }
    Area_Attic* room = MakeRoom<Area_Attic>("Attic");
    Enter(*room);
    SpriteAtticStorageCloset* closet = g_attic_storage_closet;
    ASSERT_NE(closet, nullptr);
    // The closet gathers its items when it runs, so it must run once before the list or the scroll
    // positions can be read.
    closet->RunAlways();
    EXPECT_EQ(closet->GetListedCount(), 11);
    // Four rows with three in view: the top row can be row 0 or row 1.
    EXPECT_EQ(closet->GetScrollPositions(), 2);
    // The callbacks find their closet in the first slot; the remaining ones are null.
    void* data[Sprite_Tri_State_Button::cNumCallbackData] = {closet};
    const int depressed = 2;
    std::vector<int> rows;
    // The first press moves to row 1, and two more stay there because it is the last position. One
    // press up then gives row 0.
    for (int i = 0; i < 3; ++i) {
        SpriteCloset::s_f_down_button_callback_function(depressed, data);
        rows.push_back(closet->GetFirstVisibleRow());
    }
    SpriteCloset::s_f_up_button_callback_function(depressed, data);
    rows.push_back(closet->GetFirstVisibleRow());
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 0}));
}

// ---- damaged art ----

// ---- the dressing room ----

TEST_F(BuiltInRoomsTest, TheDressingRoomHasItsTableLedgeAndRegions)
{
    auto* room = MakeRoom<Area_Garbstow>("Garbstow");
    zqvector<XTSmartPtr<Ledge*>> ledges;
    room->GetLedgeList(ledges, false, true);
    zqvector<XTSmartPtr<Ledge*>> seats;
    room->GetTableCouchList(seats);
    ASSERT_EQ(ledges.GetSize(), 1);
    ASSERT_EQ(seats.GetSize(), 1);
    // The seat comes first here; the order between the two kinds does not matter to the
    // comparison.
    const LedgeRow rows[] = {
        {"seat", XRect(0, 0, 265, 235), false, true, XPoint(80, 187), 60, 431, 3},
        {"ledge", XRect(56, 203, 218, 223), true, false, XPoint(), 0, 0, 0},
    };
    ExpectLedgeRows(rows, ledges, seats);
    // Region 11's second rectangle is given upside down and kept in order;
    // overlapping rectangles merge (regions 11 and 3).
    struct Region {
        int adj;
        XRect bounds;
        XPoint inside;
        // Points that bounds alone would not settle: for region 10, (500, 100) lies within the
        // bounding rectangle and must still be outside the region, which is therefore not one full
        // rectangle.
        XPoint outside;
    } regions[] = {
        {10, XRect(0, 0, 996, 344), XPoint(950, 300), XPoint(500, 100)},
        {11, XRect(22, 444, 996, 867), XPoint(300, 800), XPoint(10, 500)},
        {3, XRect(786, 0, 925, 327), XPoint(850, 300), XPoint(780, 100)},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.adj);
        const XRegion& region = room->GetAdjRegion(EAreaAdj(r.adj));
        EXPECT_EQ(region.GetBounds(), r.bounds);
        EXPECT_TRUE(region.Contains(r.inside));
        EXPECT_FALSE(region.Contains(r.outside));
    }
}

TEST_F(BuiltInRoomsTest, TheDressingRoomFillsThreeToysUpToAThousandPixelsWideAndFourBeyond)
{
    InstallFillToys({"Combrell", "Rag", "Quackling", "Towel"});
    // The height would do for the large fill; the width of exactly 1000 keeps it small.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1000, 768));
    EXPECT_EQ(Toys(*MakeRoom<Area_Garbstow>("Garbstow")),
        (std::vector<PlacedToy>{{"Combrell", XPoint(639, 391)}, {"Rag", XPoint(601, 432)},
            {"Quackling", XPoint(575, 390)}}));
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1001, 681));
    // The fourth toy is the Towel, and the other three stand at different points than in the
    // narrow window.
    EXPECT_EQ(Toys(*MakeRoom<Area_Garbstow>("Garbstow Two")),
        (std::vector<PlacedToy>{{"Combrell", XPoint(705, 580)}, {"Rag", XPoint(340, 626)},
            {"Quackling", XPoint(657, 619)}, {"Towel", XPoint(735, 620)}}));
}

TEST_F(BuiltInRoomsTest, TheDressingRoomMakesOneTubARunTriedAgainAtEachEntryWhileItsModuleIsMissing)
{
    // Counts by item name over all areas and everything inside them, because the tub may be
    // carried out of the room that made it.
    const auto tubs = [] {
        int n = 0;
        for (int32_t a = 0; a < g_Oberon.GetAreaList().GetSize(); ++a) {
            Area* area = g_Oberon.GetAreaList()[a].Get();
            zqvector<ZuraSprite*> all;
            if (area != nullptr)
                area->GetHostList(all, Match(), cHostRecurse);
            for (int32_t i = 0; i < all.GetSize(); ++i)
                n += std::strcmp(all[i]->GetLoadInfo().itsName, Area_Garbstow::cTubName) == 0 ? 1 : 0;
        }
        return n;
    };
    auto* room = MakeRoom<Area_Garbstow>("Garbstow");
    // With no module of the tub's name there is no tub, and the failed attempt must not count as
    // having made it, or the later entry would not try again.
    for (int visit = 0; visit < 2; ++visit) {
        Enter(*room);
        EXPECT_EQ(room->GetBathTub(), nullptr);
        Enter(*m_Room);
    }
    // Another toy under the tub's name is enough, since the room asks for it by name. The scan
    // after it makes the module known.
    InstallAs("Tumblecube", Area_Garbstow::cTubName);
    DownloadInfo::LoadAll();
    Enter(*room);
    ToySprite* tub = room->GetBathTub();
    ASSERT_NE(tub, nullptr) << "tried again once the module is there";
    EXPECT_EQ(tub->GetInHostArea(), room);
    // Carried to another room, it is still the run's tub: none is added.
    g_Oberon.MoveZuraToHost(*tub, *m_Room, -1);
    for (int visit = 0; visit < 2; ++visit) {
        Enter(*m_Room);
        // Each entry has to recognise the tub made earlier, although it now stands in another
        // room, and keep pointing at it.
        Enter(*room);
        EXPECT_EQ(room->GetBathTub(), tub);
    }
    EXPECT_EQ(tubs(), 1);
}

TEST_F(BuiltInRoomsTest, EnteringTheDressingRoomBuildsItsFurnitureInOrderAndLeavingTakesItDown)
{
    // In the order made: each piece takes the next free session identifier.
    const auto furniture = [](const Area& area) {
        zqvector<ZuraSprite*> all;
        area.GetHostList(all, Match(), 0);
        // Host order need not be the order of making, so the sprites are sorted by session
        // identifier first.
        std::sort(all.GetData(), all.GetData() + all.GetSize(),
            [](ZuraSprite* a, ZuraSprite* b) { return a->GetSessionID() < b->GetSessionID(); });
        std::vector<std::string> out;
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            const std::pair<const char*, bool> kinds[] = {{"mirror", Is<Mirror>(all[i])},
                {"bin", Is<DiaperGenie>(all[i])}, {"garments", Is<SpriteChangeroomGarbstow>(all[i])},
                {"bottoms", Is<SpriteChangeroomBottomGarbstow>(all[i])},
                {"socks", Is<SpriteChangeroomSocksCloset>(all[i])}, {"doors", Is<Medicine_Cabinet_Doors>(all[i])},
                {"medicine", Is<SpriteChangeRoomMedicineCabinet>(all[i])},
                {"diapers", Is<SpriteChangeroomDiaperCloset>(all[i])},
                {"other things", Is<SpriteChangeroomMiscCloset>(all[i])}};
            const char* name = nullptr;
            // Runs through all kinds, and the last one that fits gives the name. A sprite that
            // fits none, such as a closet's button, is left out.
            for (const auto& [kind, is] : kinds)
                name = is ? kind : name;
            if (name != nullptr)
                out.emplace_back(name);
        }
        return out;
    };
    auto* room = MakeRoom<Area_Garbstow>("Garbstow");
    for (int visit = 0; visit < 2; ++visit) {
        Enter(*room);
        EXPECT_EQ(furniture(*room), (std::vector<std::string>{"mirror", "bin", "garments", "bottoms", "socks", "doors",
                                        "medicine", "diapers", "other things"}));
        // Taken down in the order their destruction reaches the characters:
        // the bin and the doors before the mirror, then the closets, the
        // diaper closet last.
        const std::pair<const ZuraSprite*, const char*> pieces[] = {{room->GetDiaperGenie(), "bin"},
            {room->GetCabinetDoors(), "doors"}, {room->GetMirror(), "mirror"}, {g_change_room_garbstow, "garments"},
            {g_change_room_bottom_garbstow, "bottoms"}, {g_change_room_socks_closet, "socks"},
            {g_change_room_medicine_closet, "medicine"}, {g_change_room_misc_closet, "other things"},
            {g_change_room_diaper_closet, "diapers"}};
        // Entering has put events in the log as well; after this, it holds only what leaving
        // causes.
        PushedEventLog().clear();
        Enter(*m_Room);
        std::vector<std::string> takenDown;
        for (const PushedEvent& e : PushedEventLog()) {
            // The pieces have been deleted by now. Their old addresses are only compared with
            // those in the log and never followed.
            for (const auto& [piece, name] : pieces) {
                // A piece may be reported more than once, so just its first report sets its place
                // in the order. A piece that was never made is null and matches nothing.
                if (e.event == eEvent_Destroyed && e.object == piece && piece != nullptr &&
                    std::find(takenDown.begin(), takenDown.end(), name) == takenDown.end())
                    takenDown.emplace_back(name);
            }
        }
        EXPECT_EQ(takenDown, (std::vector<std::string>{"bin", "doors", "mirror", "garments", "bottoms", "socks",
                                 "medicine", "other things", "diapers"}));
        EXPECT_TRUE(furniture(*room).empty());
        // All closets derive from SpriteCloset, so this single count covers the six of them.
        EXPECT_EQ(Count<SpriteCloset>(), 0);
        EXPECT_EQ(Count<Mirror>() + Count<DiaperGenie>() + Count<Medicine_Cabinet_Doors>(), 0);
    }
}

// A decoration whose strip is missing is left unmade; the rest of the room
// is built, runs its frames and comes and goes.
TEST_F(BuiltInRoomsTest, ADressingRoomDecorationWithoutItsArtIsLeftUnmade)
{
    const fs::path art = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Garbstow";
    const struct {
        const char* strip;
        bool mirror, bin, doors;
    } cases[] = {{"ChangeRoom_Mirror", false, true, true}, {"Changeroom_Diaper_Genie", true, false, true},
        {"Changeroom_MedCab", true, true, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip);
        // Puts the full art back first, so that only the strip of the present case is missing and
        // not also that of the case before.
        fs::copy(cRoomsStarter / "Art" / "Sprites" / "Area" / "Garbstow", art,
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Both files of the strip have to go; removing one that does not exist is no error.
        for (const char* ext : {".flm", ".flh"})
            fs::remove(art / (std::string(c.strip) + ext));
        auto* room = MakeRoom<Area_Garbstow>(("Garbstow" + std::to_string(n++)).c_str());
        for (int visit = 0; visit < 2; ++visit) {
            Enter(*room);
            EXPECT_EQ(room->GetMirror() != nullptr, c.mirror);
            EXPECT_EQ(room->GetDiaperGenie() != nullptr, c.bin);
            EXPECT_EQ(room->GetCabinetDoors() != nullptr, c.doors);
            EXPECT_EQ(Count<Mirror>() + Count<DiaperGenie>() + Count<Medicine_Cabinet_Doors>(),
                int(c.mirror) + int(c.bin) + int(c.doors));
            ASSERT_NE(g_change_room_medicine_closet, nullptr);
            // In the case without the cabinet's strip both sides are null: the medicine closet has
            // to manage without a door.
            EXPECT_EQ(g_change_room_medicine_closet->GetDoor(), room->GetCabinetDoors());
            // Clicks on spots around the room while a piece is missing. The last point lies where
            // the mirror hangs, so in the first case it meets an empty place.
            for (const XPoint at : {XPoint(160, 290), XPoint(20, 320), XPoint(970, 200)}) {
                Frame(at, true);
                Rest(at);
            }
            // Moving the furniture with the view must also pass over the piece that was not made.
            room->AdjustClipping(1024, 768);
            Enter(*m_Room);
            EXPECT_EQ(Count<Mirror>() + Count<DiaperGenie>() + Count<Medicine_Cabinet_Doors>(), 0);
        }
    }
}

TEST_F(BuiltInRoomsTest, TheGarmentClosetsButtonsPageTheBottomsAndSocksClosetsWithIt)
{
    // Five catalogue entries for each of the three closets of one column
    // and four rows: two scroll positions apiece.
    const LoadInfo* tin = DownloadInfo::FindLoadInfo(eLoadType_Voda, "\\Resource\\Voda\\Tinbox.toy", 0);
    ASSERT_NE(tin, nullptr);
    const LoadInfo original = *tin;
    // An entry's flags decide which closet lists it, so five copies under each mask fill the three
    // closets separately.
    for (uint32_t mask : {0x2000u, 0x100000u, 0x200000u}) {
        for (int i = 0; i < 5; ++i) {
            LoadInfo copy = original;
            copy.itsFlags = mask;
            // Unlike the attic's tins, these copies keep the path of the original; the flags are
            // all that changes.
            DownloadInfo::GetToyInfo().Append(copy);
        }
    }
    auto* room = MakeRoom<Area_Garbstow>("Garbstow");
    Enter(*room);
    SpriteCloset* const paged[] = {g_change_room_garbstow, g_change_room_bottom_garbstow, g_change_room_socks_closet};
    for (SpriteCloset* closet : paged) {
        ASSERT_NE(closet, nullptr);
        // Each closet has to run once to gather its entries. With five entries in four rows, its
        // top row can be 0 or 1.
        closet->RunAlways();
        ASSERT_EQ(closet->GetScrollPositions(), 2);
    }
    EXPECT_EQ(g_change_room_bottom_garbstow->get_up_button(), nullptr) << "no buttons of its own";
    EXPECT_EQ(g_change_room_socks_closet->get_up_button(), nullptr) << "no buttons of its own";
    Sprite_Tri_State_Button* down = g_change_room_garbstow->get_down_button();
    Sprite_Tri_State_Button* up = g_change_room_garbstow->get_up_button();
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    const auto rows = [&] {
        std::vector<int> out;
        for (SpriteCloset* closet : paged)
            out.push_back(closet->GetFirstVisibleRow());
        return out;
    };
    // One press on the first closet's button has to move all three together, since the other two
    // have no buttons and could not be paged in any other way.
    down->on_depressed();
    EXPECT_EQ(rows(), (std::vector<int>{1, 1, 1}));
    up->on_depressed();
    EXPECT_EQ(rows(), (std::vector<int>{0, 0, 0}));
    Enter(*m_Room);
}

TEST_F(BuiltInRoomsTest, AResizedWindowLeavesTheDressingRoomsPlayOffsetAtZero)
{
    auto* room = MakeRoom<Area_Garbstow>("Garbstow");
    Enter(*room);
    ASSERT_NE(room->GetMirror(), nullptr);
    const XRect mirror = room->GetMirror()->GetDrawRect();
    // Shorter and narrower than the picture (where another room shifts its
    // view), as large, and larger; each from an offset another room left.
    const XPoint sizes[] = {{800, 500}, {1024, 600}, {1024, 768}, {1600, 1200}};
    for (const XPoint& size : sizes) {
        // Puts both sizes in one number: 800 by 500 shows as 8000500.
        SCOPED_TRACE(size.x * 10000 + size.y);
        g_ShlGlobals->SetShlRect(XRect(0, 0, size.x, size.y));
        // An offset of the kind a previous room leaves behind, set again before each size so that
        // every pass has something to clear.
        g_ShlGlobals->m_clipOffset = XPoint(-40, -168);
        room->AdjustClipping(size.x, size.y);
        EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
        EXPECT_EQ(room->GetMirror()->GetDrawRect(), mirror) << "the furniture stays on the art";
    }
    Enter(*m_Room);
}

TEST_F(BuiltInRoomsTest, TheMirrorShowsTheStripToItsLeftMirroredInsideItsGlass)
{
    // Never put in a room, so no sweep will delete it; the test does so at its end.
    auto* made = new Mirror("EntireArea");
    Mirror& mirror = *made;
    mirror.Init(GetNewSessionID(1000), nullptr, Area_Garbstow::cMirrorFilm);
    const XRect at = mirror.GetDrawRect();
    ASSERT_EQ(at, XRect(936, 66, 1006, 371));
    // Created along with the mirror and needed for the reflection; without it the draws below
    // would have nothing to show.
    ASSERT_NE(mirror.GetReflectPort(), nullptr);
    // Set up, it already looks at the strip to its left.
    EXPECT_EQ(mirror.GetReflectRect(), XRect(936 - 215, 66, 1006 - 215, 371));
    EXPECT_EQ(mirror.GetAdjValue(eAdjReflective), 100);
    const int w = at.right - at.left;
    const int h = at.bottom - at.top;
    const XRect screenRect(0, 0, 1024, 768);
    XDrawPort screen;
    screen.XInitPort(&screenRect, 8, false, true, false);
    // Values from 20 to 199, which fit a byte. Neighbouring pixels differ in both directions, so a
    // shifted or reversed copy shows up.
    const auto pattern = [](int x, int y) { return (x * 7 + y * 3) % 180 + 20; };
    // Ports are bottom-up: the first row in memory is the lowest.
    const auto row = [&](int y) { return screen.GetBits() + (767 - y) * screen.GetRowBytes(); };
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            row(y)[x] = static_cast<uint8_t>(pattern(x, y));
    // The first draw places the reflection; the next shows what it holds.
    mirror.Draw(&at, &at, &screen, eStackDraw_Normal);
    // The mirror hands out its own port and the screen rectangle it wants to see; whoever draws
    // the world fills the one from the other.
    XDrawPort* port = nullptr;
    XRect rect;
    mirror.GetReflectInfo(port, rect);
    ASSERT_EQ(rect, XRect(936 - 215, 66, 1006 - 215, 371));
    // What the screen shows there (the world's frame copies it; its test
    // is the frame's own).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            port->GetBits()[(h - 1 - y) * port->GetRowBytes() + x] = static_cast<uint8_t>(pattern(rect.left + x, rect.top + y));
    mirror.Draw(&at, &at, &screen, eStackDraw_Normal);
    const auto pixel = [&](int x, int y) { return int(row(y)[x]); };
    // Inside the glass the strip to the left, each row read right to left;
    // the frame stays gilt.
    uint8_t sum = 0;
    // Both sums wrap at 256 in the same way, so they can be compared without a wider type.
    uint8_t wanted = 0;
    // The glass begins six pixels inside the mirror on every side: 936 + 6 = 942 and 1006 - 6 =
    // 1000 across, 72 and 365 down.
    for (int y = 72; y < 365; ++y) {
        for (int x = 942; x < 1000; ++x) {
            sum = uint8_t(sum + pixel(x, y));
            wanted = uint8_t(wanted + pattern(936 - 215 + (w - 1 - (x - 936)), y));
        }
    }
    EXPECT_EQ(sum, wanted);
    // The sum comes out the same whichever way a row is read, so one pixel settles the direction.
    // x = 950 is 14 from the left edge and must show column 721 + 55 = 776, which gives 172;
    // unmirrored it would be column 735 and 65.
    EXPECT_EQ(pixel(950, 100), pattern(936 - 215 + (w - 1 - 14), 100));
    // The pattern at this point would give 159, so 56 can only come from the mirror's own film.
    EXPECT_EQ(pixel(937, 200), 56) << "the frame";
    EXPECT_EQ(pixel(930, 200), pattern(930, 200)) << "outside the mirror";
    delete made;
}

TEST_F(BuiltInRoomsTest, MissingOrEmptyArtLeavesRoomsThatComeAndGoWithoutTheirPictures)
{
    const fs::path area = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
    // Three kinds of damage: the whole art folder gone, the text files gone, and every strip
    // replaced by a tiny valid one that has only the group Other.
    const std::function<void()> damages[] = {
        [&] { fs::remove_all(area); },
        [&] {
            for (const char* room : {"Playroom", "Nursery", "Attic"})
                for (const auto& file : fs::directory_iterator(area / room))
                    if (file.path().extension() == ".txt")
                        fs::remove(file.path());
        },
        [&] {
            for (const char* room : {"Playroom", "Nursery", "Attic"})
                for (const auto& file : fs::directory_iterator(area / room))
                    if (file.path().extension() == ".flm")
                        filmstrip_tool::WriteStrip(
                            filmstrip_tool::ParseDescription("canvas 8 8\ngroup Other\nframe\nrect 0 0 2 2 9\nend\n",
                                area / room),
                            file.path());
        },
    };
    int n = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(n);
        for (const char* room : {"Playroom", "Nursery", "Attic"}) {
            // The first kind of damage removes the folders themselves, so they are made again
            // before the full art is copied back.
            fs::create_directories(area / room);
            fs::copy(cRoomsStarter / "Art" / "Sprites" / "Area" / room, area / room,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        damage();
        // New names for each kind of damage, so that every room gets its first fill and goes
        // through it with the damaged art.
        const std::string suffix = std::to_string(n++);
        Area* rooms[] = {MakeRoom<Area_Playroom>(("Playroom" + suffix).c_str()),
            MakeRoom<Area_Nursery>(("Nursery" + suffix).c_str()), MakeRoom<Area_Attic>(("Attic" + suffix).c_str())};
        for (int visit = 0; visit < 2; ++visit) {
            // Each room is entered, clicked on, shifted and left, twice over: all the steps that
            // would otherwise use the missing pictures.
            for (Area* room : rooms) {
                Enter(*room);
                Rest(XPoint(500, 100));
                Frame(XPoint(500, 100), true);
                Rest(XPoint(500, 100));
                room->correct_prop_offsets();
                Enter(*m_Room);
            }
        }
        EXPECT_EQ(Count<Sprite_Window>(), 0);
        EXPECT_EQ(g_playroom_toy_closet, nullptr);
    }
}

// ---- the room modules ----

class RoomModulesTest : public BuiltInRoomsTest {
protected:
    void SetUp() override
    {
        BuiltInRoomsTest::SetUp();
        const fs::path dir = m_Sandbox.Program() / "Resource" / "Area";
        fs::create_directories(dir);
        for (const char* room : {"Nursery.env", "Attic.env", "Playroom.env", "Garbstow.env"})
            fs::copy_file(cRoomsStarter / "Resource" / "Area" / room, dir / room);
        // The base has already scanned once; the room modules were copied after that and are known
        // only through this second scan.
        DownloadInfo::LoadAll();
    }
};

TEST_F(RoomModulesTest, EachModuleMakesItsRoomBareObjectsOrNothingByIndexAndTheRoomRunsTheModulesCode)
{
    struct Room {
        const char* file;
        int16_t classID;
    } rooms[] = {{"Nursery.env", 5005}, {"Attic.env", 5000}, {"Playroom.env", 5001}, {"Garbstow.env", 5002}};
    // The same checks for all four modules, since each has its own table of objects and its own
    // entry points.
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.file);
        const std::string path = std::string("\\Resource\\Area\\") + r.file;
        const LoadInfo* record = DownloadInfo::FindLoadInfo(eLoadType_Area, path.c_str(), 0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->itsClassID, r.classID);
        const plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(path.c_str(), false, -1, -1);
        ASSERT_NE(module, nullptr);
        using GetSpriteProc = XDownload* (*)(const LoadInfo*, XLibraryList*);
        using GetFilmstripProc = Filmstrip* (*)(const LoadInfo*, XLibraryList*);
        // The entry is looked up by name and has no type, so the cast has to match the module's
        // own signature exactly.
        auto getSprite = reinterpret_cast<GetSpriteProc>(plat::FindModuleEntry(module, "GetSprite"));
        auto getFilmstrip = reinterpret_cast<GetFilmstripProc>(plat::FindModuleEntry(module, "GetFilmstrip"));
        ASSERT_NE(getSprite, nullptr);
        ASSERT_NE(getFilmstrip, nullptr);
        ASSERT_NE(plat::FindModuleEntry(module, "GetLoadInfo"), nullptr);
        ASSERT_NE(plat::FindModuleEntry(module, "GetDLLVersion"), nullptr);
        // Every call needs a fresh list with its own load of the module, because a successful call
        // takes the list over.
        const auto list = [&] {
            return new XLibraryListSmall(CShlGlobals::LoadAndCheckLibrary(path.c_str(), false, -1, -1), nullptr);
        };
        // Index 0 is the room, 1 and 4 are other objects of the table, and 5 and -1 lie just
        // outside it.
        for (int32_t index : {0, 1, 4, 5, -1}) {
            LoadInfo info = *record;
            info.itsItemIndex = index;
            XLibraryList* given = list();
            XDownload* made = getSprite(&info, given);
            if (index == 5 || index == -1) {
                EXPECT_EQ(made, nullptr) << index;
                // Nothing was made, so the list still belongs to the caller. For a valid index it
                // goes with the object and must not be deleted here.
                delete given;
                continue;
            }
            ASSERT_NE(made, nullptr) << index;
            auto* room = dynamic_cast<DownloadArea*>(made);
            // Only the first object is a room; the others must be made without being one.
            EXPECT_EQ(room != nullptr, index == 0) << index;
            if (room != nullptr) {
                // The object's table lies in the module: its own copy of
                // the class runs.
                Dl_info where{};
                // The first word of an object with virtual methods points to its class's table,
                // and dladdr names the loaded file that holds that address.
                ASSERT_NE(dladdr(*reinterpret_cast<void* const*>(made), &where), 0);
                EXPECT_NE(std::string(where.dli_fname).find(r.file), std::string::npos) << where.dli_fname;
            }
            delete made;
        }
        // No strips: the list goes with the call for an index of the
        // table, and stays with the caller for one outside it.
        for (int32_t index : {0, 1, 5}) {
            LoadInfo info = *record;
            info.itsItemIndex = index;
            XLibraryList* given = list();
            EXPECT_EQ(getFilmstrip(&info, given), nullptr) << index;
            if (index == 5)
                delete given;
        }
        // Gives back the load made at the top of the loop; each list has a load of its own.
        plat::ReleaseModule(module);
    }
}

// Every module holds its own build of the classes it makes: two modules
// with an item class of one name each run their own code.
TEST_F(RoomModulesTest, TwoModulesWithAClassOfOneNameEachRunTheirOwn)
{
    std::vector<std::string> files;
    for (const char* toy : {"Tumblecube", "Leafbook"}) {
        const std::string path = std::string("\\Resource\\Voda\\") + toy + ".toy";
        // Both toys are made through the program's normal route and not by calling the modules
        // directly.
        ToySprite* made = XDownload::NewVoda(path.c_str(), 0);
        ASSERT_NE(made, nullptr) << toy;
        Dl_info where{};
        ASSERT_NE(dladdr(*reinterpret_cast<void* const*>(made), &where), 0);
        // Stored as a string, so the name can still be compared after the object has been deleted.
        files.push_back(where.dli_fname);
        EXPECT_NE(files.back().find(std::string(toy) + ".toy"), std::string::npos) << files.back();
        delete made;
    }
    EXPECT_NE(files[0], files[1]);
}

// A module's files are its resources by base name, of the type of their
// extension, whatever the case and the folders of the path.
TEST_F(RoomModulesTest, ModuleResourcesAreFoundByBaseNameInAnyCaseWhateverTheFolder)
{
    const fs::path program = m_Sandbox.Program();
    fs::copy_file(cRoomsStarter / "Resource" / "Voda" / "Bouncestar.toy", program / "Resource" / "Voda" / "Bouncestar.toy");
    fs::create_directories(program / "Resource" / "Clothes");
    fs::copy_file(cRoomsStarter / "Resource" / "Clothes" / "Wavetrunk.clo", program / "Resource" / "Clothes" / "Wavetrunk.clo");
    struct Case {
        // The path is looked up in this module. The rows vary its folders and letter case, which
        // must not matter; another base name must fail, even with an extension the module does
        // hold.
        const char* module;
        const char* path;
        bool found;
    } cases[] = {
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Art\\Sprites\\Voda\\Ball_S1\\ball_s1.FLM", true},
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Elsewhere\\BALL_S1.flh", true},
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Art\\Sprites\\Voda\\Ball_S1\\Ball_s1_AWAY.Flm", true},
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Art\\Sprites\\Voda\\Ball_S1\\SOUNDS_BALL_S1.txt", true},
        {"\\Resource\\Voda\\Bouncestar.toy", "bevent_ball_s1.TXT", true},
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Voice\\voicerec_Ball_S1.txt", true},
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Art\\Sprites\\Voda\\Ball_S1\\Ball_S1.txt", false},
        {"\\Resource\\Voda\\Bouncestar.toy", "\\Art\\Sprites\\Voda\\Ball_S2\\Ball_S2.flm", false},
        {"\\Resource\\Clothes\\Wavetrunk.clo", "\\Art\\Sprites\\Voda\\Clot_ShortsHawaiian\\clot_shortshawaiian.CLZ", true},
        {"\\Resource\\Clothes\\Wavetrunk.clo", "\\art\\AutoBuild\\HAWAIIAN.bmp", true},
        {"\\Resource\\Area\\Garbstow.env", "\\Resource\\Area\\garbstow.BMP", true},
        {"\\Resource\\Area\\Garbstow.env", "ICON_GARBSTOW.bmp", true},
        {"\\Resource\\Area\\Garbstow.env", "\\x\\Garbstow.SRF", true},
        {"\\Resource\\Area\\Garbstow.env", "Sounds_AREA_garbstow.txt", true},
        {"\\Resource\\Area\\Garbstow.env", "\\Resource\\Area\\Nursery.bmp", false},
    };
    g_ShlGlobals->m_filesFirst = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        XLibraryListSmall list(CShlGlobals::LoadAndCheckLibrary(c.module, false, -1, -1), nullptr);
        // Reads through the list and so through the module. Being declared after the list, it is
        // destroyed before it.
        XMemory block(&list);
        const ErrorType code = block.XLoadFromFile(c.path, "rb", 0, false);
        EXPECT_EQ(code == eErrNone, c.found) << code;
        if (code == eErrNone) {
            EXPECT_GT(block.GetSize(), 0);
        } else {
            // A failed load leaves the error set globally; cleared here, it cannot be taken for an
            // error of the next case.
            XApex::ClearError();
        }
    }
}

TEST_F(RoomModulesTest, TheNurseryModulesRoomIsFurnishedOnEntry)
{
    DownloadArea* made = XDownload::NewArea("\\Resource\\Area\\Nursery.env", 0);
    ASSERT_NE(made, nullptr);
    // The cast succeeds only if the module's own build of the class is recognised as the one this
    // program knows.
    auto* nursery = dynamic_cast<Area_Nursery*>(made);
    ASSERT_NE(nursery, nullptr);
    Enter(*nursery);
    EXPECT_NE(nursery->GetCrib(), nullptr);
    EXPECT_NE(nursery->GetMobile(), nullptr);
    // The shelf is made by the module's code but found through the program's global, so both must
    // share that one variable.
    EXPECT_NE(g_nursery_book_shelf, nullptr);
    Enter(*m_Room);
    EXPECT_EQ(g_nursery_book_shelf, nullptr);
}

} // namespace

// ---- a fill toy whose module is not the game's ----

#include "Platform/headless/HeadlessBackend.h"
#include "support/DamagedModules.h"

namespace {

// A first fill's toy whose module is a shared object that is not the
// game's, carrying the toy's own pack: replaced after the scan, making it
// fails (error 10) and the player is told once; found by the scan, it is
// refused there without running its code. Either way the other toys come
// and nothing ends.
TEST_F(BuiltInRoomsTest, AFillToyWhoseModuleIsNotTheGamesIsToldAndLeftOut)
{
    InstallFillToys({"Stuffed Man", "Brown Rag Doll", "Skycush", "Snowcush"});
    const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
    const fs::path pack = m_Sandbox.Root() / "Skycush-pack.toy";
    // Set aside before the module is overwritten, because the foreign file is to carry this toy's
    // own pack.
    fs::copy_file(voda / "Skycush.toy", pack);
    ASSERT_EQ(damaged_modules::WriteForeignModuleWithPack(
                  fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / "Stray.so", pack, voda / "Skycush.toy"),
        "");
    // A reference to the backend's live log, which grows as boxes are shown; that is why the
    // present number is remembered below.
    const auto& boxes = dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).MessageBoxLog();
    const size_t shown = boxes.size();
    const std::vector<PlacedToy> rest = {
        {"Stuffed Man", XPoint(793, 607)}, {"Brown Rag Doll", XPoint(562, 458)}, {"Snowcush", XPoint(268, 616)}};

    // The catalogue still holds the Skycush entry from the scan before the exchange, so the room
    // tries to make it and fails at that point.
    Area_Attic* attic = nullptr;
    ASSERT_NO_THROW(attic = MakeRoom<Area_Attic>("Attic"));
    EXPECT_EQ(Toys(*attic), rest);
    // Exactly one box for the failed toy, although the fill went on to place the Snowcush after
    // it.
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_NE(boxes.back().text.find("Skycush.toy"), std::string::npos);
    // The failure has been dealt with and cleared, so nothing that checks the error later will
    // stop because of it.
    EXPECT_EQ(XApex::theirError, eErrNone);

    // Scanned again: refused at the scan, not listed; the same file is not
    // told of twice.
    DownloadInfo::LoadAll();
    // Four toys were installed and the refused one is missing from the list, so this time the fill
    // does not even try it.
    EXPECT_EQ(DownloadInfo::GetToyInfo().GetSize(), 3);
    ASSERT_NO_THROW(attic = MakeRoom<Area_Attic>("Attic Two"));
    EXPECT_EQ(Toys(*attic), rest);
    EXPECT_EQ(boxes.size(), shown + 1);
    // With RTLD_NOLOAD, dlopen loads nothing and returns a handle only if the file is already
    // loaded. Null therefore shows that the scan refused it without loading it.
    void* held = dlopen((voda / "Skycush.toy").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(held, nullptr) << "loaded at the scan";
    // A handle returned here adds a reference of its own, which has to be given back.
    if (held != nullptr)
        dlclose(held);
}

} // namespace

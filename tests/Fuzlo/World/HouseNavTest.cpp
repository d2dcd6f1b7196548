// The house map: its layout with and without cells of add-on rooms, hover,
// press and the room switch two frames after a click, closing by a press
// outside, re-placing after a change of the window, its saved spot and art
// with missing frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "filmstrip/FilmstripWriter.h"
#include "Foundation/CDataFile.h"
#include "Objects/Banner.h"
#include "Shell/StandInCalls.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_House_Nav.h"
#include "WorldFixture.h"
#include "WorldLog.h"
#include "support/PortPixels.h"

namespace fs = std::filesystem;

namespace {

// The map with its click counted instead of played.
class CountingMap : public Sprite_House_Nav {
public:
    // Notes the sound index and returns a default handle, so a test can compare m_Clicks with the
    // exact list of sounds asked for. A press that a button takes shows up as one entry, 0.
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
    {
        m_Clicks.push_back(index);
        return DxSHandle();
    }
    // Mutable because PlaySoundIndex is const and still has to append here.
    mutable std::vector<int> m_Clicks;
};

// Reads the whole file as bytes. A file that can't be opened gives an empty string, not an error.
std::string ReadNavText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The starter description with the named groups (and their frames) left out.
std::string StarterWithout(const std::vector<std::string>& groups)
{
    std::istringstream in(ReadNavText(fs::path(CUBBIT_CONTENT_DIR) / "filmstrips" / "HouseNav.txt"));
    std::string out;
    std::string line;
    bool skipping = false;
    while (std::getline(in, line)) {
        if (line.rfind("group ", 0) == 0) {
            // Each group line decides afresh whether what follows is dropped. The name is whatever
            // comes after the six characters of "group ", compared whole, so leaving out
            // "HouseNav" keeps "HouseNavNurs_L".
            const std::string name = line.substr(6);
            skipping = std::find(groups.begin(), groups.end(), name) != groups.end();
        }
        if (!skipping)
            out += line + "\n";
        // Cleared after the append above, so the "end" of a left-out group goes with it and the
        // lines after it are kept again.
        if (skipping && line == "end")
            skipping = false;
    }
    return out;
}

// A house picture of the given size (its bounds' right - left + 1 and
// bottom - top + 1) and nothing else.
std::string PictureOnly(int width, int height)
{
    // A picture's size counts both edge pixels, so the canvas is written one smaller: 200 x 140
    // becomes "canvas 199 139", and the map then reports 200 and 140.
    return "canvas " + std::to_string(width - 1) + " " + std::to_string(height - 1)
        + "\ngroup HouseNav\nframe\n  fill 5\nend\n";
}

// Finds a room's place in cRooms by exact name, or gives -1. SetUp uses the -1 to tell other play
// areas from the house's rooms; the tests pass the result straight on as a room index, so their
// names have to be in the table.
int Index(const char* area)
{
    for (int i = 0; i < Sprite_House_Nav::cRoomCount; ++i) {
        if (std::strcmp(Sprite_House_Nav::cRooms[i].area, area) == 0)
            return i;
    }
    return -1;
}

// Runs the map in a world that starts in the Playroom. Tests that need art write the strip before
// making the map, then drive it one Frame at a time.
class HouseNavTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
        // The world's own play areas beyond the seven rooms (the playpen
        // among them) would have cells as well: they stay out of the world's
        // list while a test runs, so each test has the cells it adds.
        const auto areas = g_Oberon.GetAreaList();
        // The loop walks its own list object, so taking areas out of the world doesn't shift the
        // indices still to be visited.
        for (int32_t i = 0; i < areas.GetSize(); ++i) {
            Area* area = areas[i].Get();
            if (area != nullptr && area->get_is_game_playing_area() && Index(area->GetAreaName()) < 0)
                m_Extra.push_back(&g_Oberon.RemArea(*area));
        }
    }

    void TearDown() override
    {
        // RemArea takes an area off the world's list without deleting it, so m_Extra holds the
        // pointers until they go back here, before the base class tears the world down.
        for (Area* area : m_Extra)
            g_Oberon.AddArea(*area);
        StandInCallLog().clear();
        WorldFixture::TearDown();
    }

    // Writes the description as the map's strip in the sandbox, replacing one from an earlier
    // call. Call it before the map is made; a test with several strips makes a new map for each.
    void WriteStrip(const std::string& description)
    {
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "HouseNav";
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(description, dir), dir / "HouseNav.flm");
    }

    // An add-on room of the world, a play area.
    void AddRoom(const std::string& name) { g_Oberon.AddArea(*new LogArea(name.c_str(), &m_Log)); }

    // The map made as the bar makes it: initialised, then closed.
    CountingMap* MakeMap()
    {
        // Not freed here: a test that needs a second map deletes the first. g_house_nav turns null
        // when its map is deleted.
        auto* map = new CountingMap;
        g_house_nav = map;
        map->InitHouse_Nav(GetNewSessionID(1000));
        map->hide_myself();
        return map;
    }

    CountingMap* OpenMap()
    {
        // Goes through the bar's own call, which is also how the tests reopen a closed map, so
        // g_BBar_X1 has to be set.
        CountingMap* map = MakeMap();
        g_BBar_X1.Get()->show_house_navigation_dialog();
        return map;
    }

    // One world frame with the mouse at the point, the left button as given.
    void Frame(XPoint mouse, bool down)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        // The history moves on before entry 0 is overwritten. The last frame's mouse and button
        // stay behind as the earlier entry, which is what tells a fresh press from a button held
        // down.
        shl.ShiftMouseHistory();
        shl.m_mouseHistory[0] = mouse;
        shl.m_leftButtonHistory[0] = down;
        // When RunTransitions returns true the frame belongs to the transition, and the world
        // itself doesn't run.
        if (!g_Oberon.RunTransitions())
            g_Oberon.Run();
    }

    // Midpoint in whole numbers: edges 0 and 35 give 17. The tests use it both to aim the mouse
    // and to compare placements.
    static XPoint Centre(const XRect& r) { return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // A closed map isn't deleted but hosted by the area named Limbo, so this is the check for
    // closed.
    static bool InLimbo(const ZuraSprite& s) { return s.GetInHost() == g_Oberon.GetArea("Limbo"); }
    static const char* Here() { return g_Oberon.GetHere().GetAreaName(); }

    WorldLogLines m_Log;
    std::vector<Area*> m_Extra;
};

TEST_F(HouseNavTest, TheSevenRoomsAloneCentreThePictureAndPlaceEveryButtonOnIt)
{
    WriteStrip(StarterWithout({}));
    CountingMap* map = OpenMap();
    EXPECT_EQ(map->GetClassID(), 204);
    EXPECT_FALSE(map->GetGrabable());
    EXPECT_FALSE(map->GetSaveable());
    const int w = map->GetPictureWidth();
    const int h = map->GetPictureHeight();
    // The picture plus 10, rounded up to a multiple of 32, with the picture centred in the result.
    // A width of 200, for example, gives 32 * (241 / 32) = 224 and an offset of (224 - 200) / 2 =
    // 12.
    EXPECT_EQ(map->get_total_draw_width(), 32 * ((w + 10 + 31) / 32));
    EXPECT_EQ(map->get_total_draw_height(), 32 * ((h + 10 + 31) / 32));
    EXPECT_EQ(map->GetCentringOffset(), XPoint((map->get_total_draw_width() - w) / 2,
                                               (map->get_total_draw_height() - h) / 2));
    ASSERT_EQ(map->GetInHost(), &g_Oberon.GetHere());
    Frame(XPoint(-50, -50), false);
    const XRect& r = map->GetDrawRect();
    EXPECT_EQ(r.right - r.left, map->get_total_draw_width());
    // Positions in cRooms count from the picture's corner, not the map's, so the centring offset
    // is added before the rectangles are compared.
    const XPoint corner(r.left + map->GetCentringOffset().x, r.top + map->GetCentringOffset().y);
    for (int i = 0; i < Sprite_House_Nav::cRoomCount; ++i) {
        const Sprite_House_Nav::Room& room = Sprite_House_Nav::cRooms[i];
        EXPECT_EQ(map->GetRoomRect(i), XRect(corner.x + room.x, corner.y + room.y, corner.x + room.x + room.width,
                                             corner.y + room.y + room.height))
            << room.area;
        // Every room button lies inside the picture.
        EXPECT_LE(room.x + room.width, w) << room.area;
        EXPECT_LE(room.y + room.height, h) << room.area;
    }
    EXPECT_EQ(map->GetGrabRect(), map->GetDrawRect()); // the stored one is empty
    EXPECT_EQ(map->GetDownloadedCount(), 0);
}

TEST_F(HouseNavTest, CellsOfAddOnRoomsFillRowsUnderTheHouseThenColumnsBesideIt)
{
    // Cells are 35 apart. Under a house 140 high the rows start at 140 + 5, and nine rows end at
    // 460, within the 480 total, where a tenth would reach 495. With 50 rooms, 5 columns by 9 rows
    // take 45 cells; cell 49 is the fifth of those left over, so it lands beside the house at y =
    // 4 * 35 = 140.
    struct Case {
        const char* what;
        int width, height, rooms;
        int columns, rows;         // of the first quadrant
        int totalWidth, totalHeight;
        int firstCell[2];          // offsets of cell 0
        // Houses 450 and 470 high leave no row beneath, so their cells run down the column at x =
        // 210 from y = 0: four rooms end at 105, two at 35. A house 20 wide is narrower than a
        // cell but still gets one column, and its three cells stack from 145 to 215.
        int lastCell[2];           // and of the last
    } cases[] = {
        {"four in the first row", 200, 140, 4, 5, 9, 224, 192, {12, 148}, {3 * 35 + 12, 148}},
        {"more than the quadrant holds", 200, 140, 50, 5, 9, 256, 480, {10, 152}, {210 + 0, 4 * 35}},
        {"a house too tall for any row", 200, 450, 4, 5, 0, 256, 480, {210, 0}, {210, 3 * 35}},
        {"a house taller than the quadrant", 200, 470, 2, 5, 0, 256, 480, {210, 0}, {210, 35}},
        {"a house narrower than a cell", 20, 140, 3, 1, 9, 32, 256, {6, 140 + 5}, {6, 140 + 5 + 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStrip(PictureOnly(c.width, c.height));
        for (int i = 0; i < c.rooms; ++i)
            AddRoom("Annex " + std::to_string(i));
        CountingMap* map = MakeMap();
        EXPECT_EQ(map->GetPictureWidth(), c.width);
        EXPECT_EQ(map->GetPictureHeight(), c.height);
        ASSERT_EQ(map->GetDownloadedCount(), c.rooms);
        EXPECT_EQ(map->GetFirstQuadrantColumns(), c.columns);
        EXPECT_EQ(map->GetFirstQuadrantRows(), c.rows);
        EXPECT_EQ(map->get_total_draw_width(), c.totalWidth);
        EXPECT_EQ(map->get_total_draw_height(), c.totalHeight);
        const auto& first = map->GetDownloadedSpot(0);
        const auto& last = map->GetDownloadedSpot(c.rooms - 1);
        EXPECT_EQ(XPoint(first.x, first.y), XPoint(c.firstCell[0], c.firstCell[1]));
        EXPECT_EQ(XPoint(last.x, last.y), XPoint(c.lastCell[0], c.lastCell[1]));
        EXPECT_STREQ(map->GetDownloadedName(0), "Annex 0");
        // The map goes before the rooms its cells stand for. RemArea hands each room back
        // undeleted, so it is deleted here; left in the world, it would be counted in the next
        // case.
        delete map;
        for (int i = 0; i < c.rooms; ++i)
            delete &g_Oberon.RemArea(*g_Oberon.GetArea(("Annex " + std::to_string(i)).c_str()));
    }
}

TEST_F(HouseNavTest, AnAddOnRoomsLongNameIsCutToItsSlotAndItsCellLeadsThere)
{
    WriteStrip(StarterWithout({}));
    const std::string longName(200, 'w');
    AddRoom(longName);
    AddRoom("Annex");
    CountingMap* map = OpenMap();
    ASSERT_EQ(map->GetDownloadedCount(), 2);
    // The slot includes the closing null, so cNameSize - 1 characters of the name remain.
    EXPECT_EQ(std::string(map->GetDownloadedName(0)), longName.substr(0, Sprite_House_Nav::cNameSize - 1));

    // Hovering a cell names its area; a click leads there like a room.
    Frame(XPoint(-50, -50), false);
    const XPoint cell = Centre(map->GetDownloadedRect(1));
    Frame(cell, false);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Annex");
    EXPECT_EQ(map->GetDownloadedSpot(1).state, Sprite_House_Nav::eLit);
    Frame(cell, true);
    EXPECT_EQ(map->GetDownloadedSpot(1).state, Sprite_House_Nav::eDepressed);
    EXPECT_EQ(map->m_Clicks, std::vector<int>{0});
    // The press started the countdown. These two frames with the button up run it out, and the
    // second one changes the room and closes the map.
    Frame(cell, false);
    Frame(cell, false);
    EXPECT_STREQ(Here(), "Annex");
    EXPECT_TRUE(InLimbo(*map));
}

TEST_F(HouseNavTest, ACellShowsItsAreasIconAndLightsWhileHovered)
{
    WriteStrip(StarterWithout({}));
    // A 10 x 10 icon of colour 40 with a transparent border; the second
    // room has no icon.
    m_Sandbox.Write("Art/Sprites/Area/Icon_Annex_1.bmp", testsupport::GamePaletteBitmap(10, 10, [](int x, int y) {
                        return uint8_t(x == 0 || y == 0 ? 253 : 40);
                    }));
    // The icon is found by the area's name with an underscore for the space: "Annex 1" goes with
    // Icon_Annex_1.bmp. "Annex 2" has no such file and serves as the plain cell to compare with.
    AddRoom("Annex 1");
    AddRoom("Annex 2");
    CountingMap* map = OpenMap();
    Frame(XPoint(-50, -50), false);
    XDrawPort port;
    // The map is laid out in the client area the room gave the window.
    const XRect bounds(0, 0, std::max(640, g_ShlGlobals->GetShlRect().right), std::max(480, g_ShlGlobals->GetShlRect().bottom));
    port.XInitPort(&bounds, 8, false, true, false);
    auto draw = [&] {
        // Cleared before the draw, so a pixel read afterwards can't be left over from the previous
        // one.
        std::memset(port.GetBits(), 0, size_t(port.GetByteSize()));
        map->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
    };
    const XRect with = map->GetDownloadedRect(0);
    const XRect without = map->GetDownloadedRect(1);
    const XPoint centre = Centre(with);
    draw();
    // Taken near the corner, clear of the icon in the middle, this is the colour of the unlit
    // cell. The icon has to differ from it, and the cell without an icon has to show it at its
    // centre too.
    const unsigned char normalCorner = testsupport::PortPixel(port, with.left + 1, with.top + 1);
    EXPECT_NE(testsupport::PortPixel(port, centre.x, centre.y), normalCorner);
    EXPECT_EQ(testsupport::PortPixel(port, Centre(without).x, Centre(without).y), normalCorner);

    Frame(centre, false);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Annex 1");
    draw();
    // The same corner pixel with the mouse on the cell. The icon doesn't reach it, so a change
    // here is the cell lighting up.
    EXPECT_NE(testsupport::PortPixel(port, with.left + 1, with.top + 1), normalCorner);
}

TEST_F(HouseNavTest, AOneFrameClickKeepsTheButtonDownAndSwitchesTwoFramesLater)
{
    WriteStrip(StarterWithout({}));
    CountingMap* map = OpenMap();
    const int nursery = Index("Nursery");
    const int playroom = Index("Playroom");
    Frame(XPoint(-50, -50), false);
    Frame(XPoint(-50, -50), false);
    // The current room is lit while the mouse is elsewhere.
    EXPECT_EQ(map->GetRoomState(playroom), Sprite_House_Nav::eLit);
    EXPECT_EQ(map->GetRoomState(nursery), Sprite_House_Nav::eNormal);

    const XPoint over = Centre(map->GetRoomRect(nursery));
    // Emptied first, so the text checked below must have been posted by this frame.
    BannerAble::s_BEvent = BannerAble::GetNoBanner();
    Frame(over, false);
    EXPECT_EQ(map->GetRoomState(nursery), Sprite_House_Nav::eLit);
    EXPECT_EQ(map->GetRoomState(playroom), Sprite_House_Nav::eLit);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Nursery");
    EXPECT_EQ(BannerAble::s_BEvent.m_Duration, 28);
    // Posted again every frame the mouse rests there.
    BannerAble::s_BEvent = BannerAble::GetNoBanner();
    Frame(over, false);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Nursery");

    // The hover names are the string table's, not the area names.
    for (const auto& [area, text] : {std::pair{"Garbstow", "Changing Room"}, std::pair{"Playroom", "Play Room"}}) {
        Frame(Centre(map->GetRoomRect(Index(area))), false);
        EXPECT_STREQ(BannerAble::s_BEvent.m_Text, text);
    }
    // The loop left the mouse on the Playroom button; this brings it back before the press.
    Frame(over, false);

    // A click held for one frame: the press leaves the countdown at 2 and the target at "Nursery",
    // the next frame still shows the button down in the old room, and the one after switches the
    // room and closes the map.
    Frame(over, true);
    EXPECT_EQ(ZuraSprite::GetUserStop(), nullptr); // the claim lasts its frame
    EXPECT_EQ(map->GetRoomState(nursery), Sprite_House_Nav::eDepressed);
    // The current room stays lit beside a hovered one, but goes back to normal once another room
    // is pressed.
    EXPECT_EQ(map->GetRoomState(playroom), Sprite_House_Nav::eNormal);
    EXPECT_EQ(map->m_Clicks, std::vector<int>{0});
    EXPECT_EQ(map->GetTransitionCountdown(), 2);
    EXPECT_STREQ(map->GetTargetName(), "Nursery");

    Frame(over, false);
    EXPECT_EQ(map->GetRoomState(nursery), Sprite_House_Nav::eDepressed);
    EXPECT_STREQ(Here(), "Playroom");
    EXPECT_FALSE(InLimbo(*map));

    // The room still holds the bar and the other objects behind the map
    // when the switch happens inside the click pass.
    Frame(over, false);
    EXPECT_STREQ(Here(), "Nursery");
    EXPECT_TRUE(InLimbo(*map));
    // The switch sets the target back to "Limbo". The further frame below shows that no second
    // switch follows.
    EXPECT_STREQ(map->GetTargetName(), "Limbo");
    Frame(over, false);
    EXPECT_STREQ(Here(), "Nursery");
}

TEST_F(HouseNavTest, PressesThatCloseTheMapWithoutASwitch)
{
    struct Case {
        const char* what;
        const char* room; // null: a press outside the map
        size_t clicks;
    } cases[] = {
        {"the current room", "Playroom", 1},
        {"outside the map", nullptr, 0},
    };
    WriteStrip(StarterWithout({}));
    // One map serves both cases: the first closes it and the bar's call opens it again, so the
    // second covers reopening as well.
    CountingMap* map = MakeMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->m_Clicks.clear();
        g_BBar_X1.Get()->show_house_navigation_dialog();
        Frame(XPoint(-50, -50), false);
        const XRect& r = map->GetDrawRect();
        // Five past the right and bottom edges is just off the map. A press there closes it
        // without a click sound, while the current room's button does click.
        const XPoint at = c.room != nullptr ? Centre(map->GetRoomRect(Index(c.room))) : XPoint(r.right + 5, r.bottom + 5);
        Frame(at, true);
        if (c.room != nullptr) {
            EXPECT_EQ(map->GetRoomState(Index(c.room)), Sprite_House_Nav::eDepressed);
        }
        // Two frames are as long as a room's countdown, so a switch started by the press would
        // have happened by the checks below.
        Frame(at, false);
        Frame(at, false);
        EXPECT_EQ(map->m_Clicks.size(), c.clicks);
        EXPECT_TRUE(InLimbo(*map));
        EXPECT_STREQ(Here(), "Playroom");
        // No previous area is recorded. Together with Here() this shows that no switch ran, not
        // even one from the Playroom to itself.
        EXPECT_EQ(g_Oberon.GetLast(), nullptr);
    }
}

TEST_F(HouseNavTest, RoomsTheWorldDoesNotHoldNeitherLightNorTakeAPress)
{
    WriteStrip(StarterWithout({}));
    CountingMap* map = MakeMap();
    for (const char* room : {"Kitchen", "Back Yard"}) {
        SCOPED_TRACE(room);
        // The case rests on the world not holding this room, so that is asserted first.
        ASSERT_EQ(g_Oberon.GetArea(room), nullptr);
        g_BBar_X1.Get()->show_house_navigation_dialog();
        const XPoint at = Centre(map->GetRoomRect(Index(room)));
        BannerAble::s_BEvent = BannerAble::GetNoBanner();
        Frame(at, false);
        Frame(at, false);
        EXPECT_EQ(map->GetRoomState(Index(room)), Sprite_House_Nav::eNormal);
        EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "");
        Frame(at, true);
        EXPECT_EQ(map->GetRoomState(Index(room)), Sprite_House_Nav::eNormal);
        // Again the length of a countdown with the button up. The empty click list, the zero
        // countdown and the unchanged room show that the press started nothing.
        Frame(at, false);
        Frame(at, false);
        EXPECT_TRUE(map->m_Clicks.empty());
        EXPECT_EQ(map->GetTransitionCountdown(), 0);
        EXPECT_STREQ(Here(), "Playroom");
    }
    // A room the world holds still lights beside them.
    g_BBar_X1.Get()->show_house_navigation_dialog();
    Frame(Centre(map->GetRoomRect(Index("Nursery"))), false);
    Frame(Centre(map->GetRoomRect(Index("Nursery"))), false);
    EXPECT_EQ(map->GetRoomState(Index("Nursery")), Sprite_House_Nav::eLit);
}

TEST_F(HouseNavTest, APressOutsideClosesItWhileAnObjectIsHeldToo)
{
    WriteStrip(StarterWithout({}));
    CountingMap* map = OpenMap();
    Frame(XPoint(-50, -50), false);
    // Makes the bar the object the user holds. A press on a room's button is then no click and
    // leaves the map open, while a press outside still closes it.
    ZuraSprite::SetUserGrab(g_BBar_X1.Get());
    Frame(Centre(map->GetRoomRect(Index("Nursery"))), true);
    EXPECT_FALSE(InLimbo(*map)); // inside: nothing
    // Lets the button up in between, so the next frame is a fresh press and not the old one
    // dragged off the map.
    Frame(XPoint(-50, -50), false);
    Frame(XPoint(-50, -50), true);
    EXPECT_TRUE(InLimbo(*map));
    EXPECT_TRUE(map->m_Clicks.empty());
    // The grab is static state of ZuraSprite, not of this map, so it is let go before the test
    // ends.
    ZuraSprite::SetUserGrab(nullptr);
}

TEST_F(HouseNavTest, AChangedWindowOrARestoreReplacesTheMapBesideTheBar)
{
    WriteStrip(StarterWithout({}));
    CountingMap* map = OpenMap();
    // Moved away from the bar, the map stays there until the window changes.
    const XRect window = g_ShlGlobals->GetShlRect();
    const XPoint away(window.right / 2 + 7, window.bottom / 2 + 5);
    Frame(XPoint(-50, -50), false);
    // Kept as the reference: with the window at its old size, the map has to come back to exactly
    // this centre.
    const XPoint beside = Centre(map->GetDrawRect());
    map->special_set_draw_point(away);
    Frame(XPoint(-50, -50), false);
    EXPECT_EQ(Centre(map->GetDrawRect()), away);
    // A copy, needed to put the old size back after SetShlRect changes it.
    const XRect shell = g_ShlGlobals->GetShlRect();
    g_ShlGlobals->SetShlRect(XRect(0, 0, shell.right + 40, shell.bottom + 30));
    Frame(XPoint(-50, -50), false);
    EXPECT_NE(Centre(map->GetDrawRect()), away);
    // Putting the size back is a change too. The frame after it uses that change up, so it can't
    // be what moves the map in the next step.
    g_ShlGlobals->SetShlRect(shell);
    Frame(XPoint(-50, -50), false);
    map->special_set_draw_point(away);
    // The window keeps its size this time, so the return to the bar on the next frame comes from
    // this call.
    map->on_window_minimized();
    Frame(XPoint(-50, -50), false);
    EXPECT_EQ(Centre(map->GetDrawRect()), beside);
    EXPECT_FALSE(InLimbo(*map));
}

TEST_F(HouseNavTest, TheSpotIsWrittenAtTheEndAndADamagedOneNeverPlacesTheMap)
{
    WriteStrip(StarterWithout({}));
    // Each spot is two 32-bit numbers, x then y. The first two pairs sit at the limits of int,
    // where adding half a map to INT_MAX would overflow; the third is merely off the left edge.
    const int32_t damaged[][2] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MAX}, {-5, 7}};
    for (const auto& spot : damaged) {
        g_DataFile.SetInstData("HouseNav Spot", spot, sizeof spot, cRegBinary);
        CountingMap* map = MakeMap();
        // A refused spot leaves the map with its top left corner at 0, 0 and its full size, with
        // nothing of the stored numbers in it.
        EXPECT_EQ(map->GetDrawRect(), XRect(0, 0, map->get_total_draw_width(), map->get_total_draw_height()));
        g_BBar_X1.Get()->show_house_navigation_dialog();
        // Read before the delete, because the map writes its spot when it is destroyed, as the
        // centre of its rectangle. That replaces the damaged value, so each round stores its own
        // first.
        const XPoint centre = Centre(map->GetDrawRect());
        delete map;
        EXPECT_EQ(g_house_nav.Get(), nullptr);
        int32_t written[2] = {};
        ASSERT_TRUE(g_DataFile.GetInstData("HouseNav Spot", written, sizeof written, cRegBinary, true));
        EXPECT_EQ(XPoint(written[0], written[1]), centre);
    }
    // A value of the wrong size is not read.
    const char shortValue[3] = {1, 2, 3};
    // Three bytes where the map stores eight. They replace the usable centre that the last map
    // wrote, which would otherwise place this one.
    g_DataFile.SetInstData("HouseNav Spot", shortValue, sizeof shortValue, cRegBinary);
    CountingMap* map = MakeMap();
    EXPECT_EQ(map->GetDrawRect().left, 0);
}

TEST_F(HouseNavTest, ButtonsAreDrawnByStateAndAMissingFrameIsNotDrawn)
{
    XDrawPort port;
    // The map is laid out in the client area the room gave the window.
    const XRect bounds(0, 0, std::max(640, g_ShlGlobals->GetShlRect().right), std::max(480, g_ShlGlobals->GetShlRect().bottom));
    port.XInitPort(&bounds, 8, false, true, false);
    const int nursery = Index("Nursery");
    const int yard = Index("Back Yard");
    struct Pixels {
        unsigned char normal, lit, pressed, yardLit;
    };
    // Takes one map through its whole life on a strip without the named groups, and returns the
    // pixel at the button centres for the different states.
    auto sample = [&](const std::vector<std::string>& missing) {
        WriteStrip(StarterWithout(missing));
        CountingMap* map = OpenMap();
        Frame(XPoint(-50, -50), false);
        const XPoint at = Centre(map->GetRoomRect(nursery));
        const XPoint yardAt = Centre(map->GetRoomRect(yard));
        auto draw = [&](const XPoint& p) {
            std::memset(port.GetBits(), 0, size_t(port.GetByteSize()));
            map->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
            return testsupport::PortPixel(port, p.x, p.y);
        };
        Pixels px{};
        px.normal = draw(at);
        // The state is set directly and drawn with no Frame in between, so the hover handling
        // can't change it before the pixel is read.
        map->switch_state(nursery, Sprite_House_Nav::eLit);
        px.lit = draw(at);
        map->switch_state(nursery, Sprite_House_Nav::eDepressed);
        px.pressed = draw(at);
        map->switch_state(yard, Sprite_House_Nav::eLit);
        px.yardLit = draw(yardAt);
        map->hide_myself();
        // Deleted so that the next sample makes a new map from its own strip.
        delete map;
        return px;
    };
    const Pixels full = sample({});
    EXPECT_NE(full.lit, full.normal);
    EXPECT_NE(full.pressed, full.normal);
    EXPECT_NE(full.lit, full.pressed);
    // The back yard lit shows its "_D" frame, the nursery's pressed look.
    EXPECT_EQ(full.yardLit, full.pressed);

    // A button whose frame is missing leaves the house picture as it is, so lit and pressed give
    // the same pixel as the normal state of the full strip.
    const Pixels lacking = sample({"HouseNavNurs_L", "HouseNavNurs_D", "HouseNav_TL"});
    EXPECT_EQ(lacking.normal, full.normal);
    EXPECT_EQ(lacking.lit, full.normal);
    EXPECT_EQ(lacking.pressed, full.normal);

    // Without its picture frame the map keeps working on the first frame's
    // bounds.
    WriteStrip(StarterWithout({"HouseNav"}));
    CountingMap* map = OpenMap();
    EXPECT_GT(map->get_total_draw_width(), 0);
    Frame(XPoint(-50, -50), false);
}

TEST_F(HouseNavTest, WithoutItsArtTheMapStillOpensAndCloses)
{
    CountingMap* map = OpenMap();
    // Without a picture the width falls to the smallest step of 32. The rounding gives that up to
    // a picture width of 22, as (22 + 10 + 31) / 32 is 1.
    EXPECT_EQ(map->get_total_draw_width(), 32);
    Frame(XPoint(-50, -50), false);
    Frame(XPoint(-50, -50), true);
    EXPECT_TRUE(InLimbo(*map));
}

TEST_F(HouseNavTest, DropsOnTheMapStopThereAndSetUsedJigglesIt)
{
    WriteStrip(StarterWithout({}));
    CountingMap* map = OpenMap();
    Frame(XPoint(-50, -50), false);
    ZuraSprite* bar = g_BBar_X1.Get();
    const XRect saved = bar->GetDrawRect();
    // A drop counts when either the object or the mouse is over the map. First the bar is on it
    // with the mouse still at -50, -50, then the bar is away and the mouse on it, and last both
    // are off, which gives 0.
    bar->SetDrawPoint(Centre(map->GetDrawRect()));
    EXPECT_EQ(map->GetDropTest(*bar), 1);
    bar->SetDrawPoint(XPoint(-500, -500));
    g_ShlGlobals->m_mouseHistory[0] = Centre(map->GetDrawRect());
    EXPECT_EQ(map->GetDropTest(*bar), 1);
    g_ShlGlobals->m_mouseHistory[0] = XPoint(-500, -500);
    EXPECT_EQ(map->GetDropTest(*bar), 0);
    bar->SetDrawRect(saved);
    map->SetUsed(nullptr);
    const XTPoint<double> v = map->GetVelocity();
    // The push can go either way along an axis, so its size is bounded at 1.5 and no exact
    // velocity is expected.
    EXPECT_LE(std::abs(v.x), 1.5);
    EXPECT_LE(std::abs(v.y), 1.5);
    map->hide_myself();
    EXPECT_EQ(map->GetDropTest(*bar), 0);
}

} // namespace

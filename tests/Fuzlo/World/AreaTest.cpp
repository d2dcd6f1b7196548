// Areas: the defaults every area inherits, the window-size slots and the
// window-change filter, the bounded area name, the special areas, and a
// room's floor answered from its surface map.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CSSvGlobals.h"
#include "Foundation/PathUtil.h"
#include "Objects/BannerSprite.h"
#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Sound/CDxSound.h"
#include "World/Area_Limbo.h"
#include "World/Area_Playpen.h"
#include "World/Area_Transitory.h"
#include "World/DownloadArea.h"
#include "World/SurfaceMap.h"
#include "WorldFixture.h"

namespace {

// The smallest concrete area: every slot as Area leaves it.
class PlainArea : public Area {
public:
    using Area::Area;
    void AdjustNormalOrigin() override {}
    using Area::AdjustNormalOrigin;
    void RealInitArea() override { Area::RealInitArea(); }
};

// An area whose window-size slots fill nothing.
class SizelessArea : public PlainArea {
public:
    void GetMinWindowSize(int32_t&, int32_t&) const override {}
    void GetMaxWindowSize(int32_t&, int32_t&) const override {}
    void GetMinWindowSizeAbsolute(int32_t&, int32_t&) const override {}
};

// Counts what reaches RealCheckForWindowChanges.
class WatchingArea : public PlainArea {
public:
    bool RealCheckForWindowChanges(AreaLocationData& location, plat::WindowHandle, uint32_t, uintptr_t,
                                   intptr_t) override
    {
        ++m_Calls;
        location.maximized = 1;
        return true;
    }
    int m_Calls = 0;
};

std::vector<std::string>& Traces()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureTrace(const char* text)
{
    Traces().emplace_back(text);
}

} // namespace

TEST(AreaDefaults, EverySlotAnswersItsDefault)
{
    PlainArea area;
    const XPoint p(10, 20);
    EXPECT_STREQ(area.GetAreaName(), "");
    EXPECT_TRUE(area.get_is_game_playing_area());
    EXPECT_FALSE(PlainArea(false).get_is_game_playing_area());
    EXPECT_FALSE(area.GetIsHostZuraSprite());
    EXPECT_TRUE(area.GetIsNeeded());
    EXPECT_TRUE(area.GetIsIndoor());
    EXPECT_FALSE(area.UsesBackground());
    EXPECT_FALSE(area.point_is_over_transitional_background_sprite(p));
    EXPECT_EQ(area.GetSurfaceAt(p), ESurface(0));
    EXPECT_EQ(area.GetSurfaceAdjAt(p), eSurfaceAdjNone);
    EXPECT_EQ(area.GetHorizonAt(p), 0);
    EXPECT_EQ(area.GetLowestHorizonAt(0, 100), 0);
    EXPECT_EQ(area.GetSmoothHorizonAt(p), 0);
    EXPECT_EQ(area.GetTheWallAt(p), 0);
    EXPECT_EQ(area.GetBounceyAt(p, 100.0), 0.0);
    EXPECT_EQ(area.MakeHoleHere(p), nullptr);
    EXPECT_EQ(area.MakeDirtHere(p), nullptr);
    EXPECT_TRUE(area.GetFuzloMenuEnabled());
    EXPECT_EQ(area.GetLoveMood(), 0);
    EXPECT_FALSE(area.GetHasCockroaches());
    EXPECT_FALSE(area.GetHasMice());
    EXPECT_FALSE(area.GetHasClimbableWalls());
    EXPECT_FALSE(area.PatchDownloadedScripts(nullptr, "x", true));
    EXPECT_TRUE(area.GetMoveCase());
    EXPECT_TRUE(area.GetMoveBBar_X1());
    EXPECT_TRUE(area.get_move_font_bar());
    EXPECT_TRUE(area.GetMoveChrz());
    EXPECT_EQ(area.GetShlMode(), eShlModeWindow);
    EXPECT_EQ(area.GetMinWindowXSizeAbsolute(), XSize(560, 440));
    EXPECT_EQ(area.GetForegroundZ(), 100);
    EXPECT_EQ(area.GetBackgroundZ(), 500);
    EXPECT_TRUE(area.GetLairList().GetSize() == 0);
    EXPECT_TRUE(area.GetWindowFrames().GetSize() == 0);
    intptr_t result = 7;
    EXPECT_EQ(area.HandleWindozMessage(nullptr, plat::msg::WindowPosChanged, 0, 0, result), 0);
    EXPECT_EQ(result, 7);
    // 33 empty adjacency regions; an index outside them reads an empty one.
    for (int i : {0, 10, 32, -1, 33, 1000})
        EXPECT_EQ(area.GetAdjRegion(EAreaAdj(i)).GetN(), 0) << i;
}

TEST(AreaDefaults, AnAreaThatFillsNoSizeReportsTheLargestValue)
{
    const SizelessArea area;
    const XSize unset(2147483647, 2147483647);
    EXPECT_EQ(area.GetMinWindowXSize(), unset);
    EXPECT_EQ(area.GetMaxWindowXSize(), unset);
    EXPECT_EQ(area.GetMinWindowXSizeAbsolute(), unset);
}

TEST(AreaName, IsCopiedIntoItsFieldCutAtTheFieldWithATrace)
{
    struct Case {
        size_t length;
        size_t stored;
        bool traced;
    };
    const Case cases[] = {{0, 0, false}, {12, 12, false}, {255, 255, false}, {256, 255, true}, {4000, 255, true}};
    SetDsPrintHookForTesting(CaptureTrace);
    for (const Case& c : cases) {
        Traces().clear();
        PlainArea area;
        const std::string name(c.length, 'n');
        const char* stored = area.SetAreaName(name.c_str());
        EXPECT_EQ(stored, area.GetAreaName());
        EXPECT_EQ(std::string(stored), name.substr(0, c.stored)) << c.length;
        EXPECT_EQ(!Traces().empty(), c.traced) << c.length;
    }
    PlainArea area;
    area.SetAreaName("Kitchen");
    EXPECT_STREQ(area.SetAreaName(nullptr), "");
    SetDsPrintHookForTesting(nullptr);
}

// ---- in a running world ----

using AreaWorldTest = WorldFixture;

TEST_F(AreaWorldTest, WindowChangesReachTheCurrentAreaOnlyForTheMainWindowsPositionChange)
{
    auto* watching = Register(new WatchingArea, "Watching");
    auto* other = Register(new WatchingArea, "Other");
    ASSERT_EQ(Go("Watching"), watching);
    struct Case {
        const char* what;
        WatchingArea* area;
        bool mainWindow;
        uint32_t message;
        bool reaches;
    };
    const Case cases[] = {
        {"current, main window, position change", watching, true, plat::msg::WindowPosChanged, true},
        {"an area that is not current", other, true, plat::msg::WindowPosChanged, false},
        {"another window", watching, false, plat::msg::WindowPosChanged, false},
        {"another message", watching, true, plat::msg::WindowPosChanging, false},
        {"another message", watching, true, plat::msg::Size, false},
    };
    // The filter only compares handles: any other one will do.
    plat::WindowHandle otherWindow = nullptr;
    for (const Case& c : cases) {
        c.area->m_Calls = 0;
        AreaLocationData location;
        const bool answer =
            c.area->CheckForWindowChanges(location, c.mainWindow ? m_Main : otherWindow, c.message, 0, 0);
        EXPECT_EQ(answer, c.reaches) << c.what;
        EXPECT_EQ(c.area->m_Calls, c.reaches ? 1 : 0) << c.what;
        EXPECT_EQ(location.maximized, c.reaches ? 1 : 0) << c.what;
    }
}

TEST_F(AreaWorldTest, APositionChangeIsRecordedOnlyWhileTheWindowStaysNormal)
{
    ASSERT_TRUE(g_Oberon.HasHere());
    Area* here = &g_Oberon.GetHere();
    const XSize max = here->GetMaxWindowXSize();
    struct Case {
        const char* what;
        int show;             // the window's state when the message comes
        bool noUpdate;        // Area::s_WMWinPosNoUpdate
        uint8_t wasMaximized; // the placement's flag before
        plat::WindowPos pos;
        XRect rect;           // the placement's rectangle after
        uint8_t minimized, maximized;
    };
    const XRect before(1, 2, 3, 4);
    const Case cases[] = {
        {"normal", plat::show::ShowNormal, false, 0, {nullptr, nullptr, 50, 60, 700, 500, 0},
         XRect(50, 60, 750, 560), 0, 0},
        {"larger than the limits", plat::show::ShowNormal, false, 0, {nullptr, nullptr, 0, 0, 90000, 90000, 0},
         XRect(0, 0, max.cx, max.cy), 0, 0},
        {"no size", plat::show::ShowNormal, false, 0, {nullptr, nullptr, 50, 60, 0, 500, 0}, before, 0, 0},
        {"updates held back", plat::show::ShowNormal, true, 1, {nullptr, nullptr, 50, 60, 700, 500, 0}, before, 0,
         1},
        {"coming back from maximised", plat::show::ShowNormal, false, 1, {nullptr, nullptr, 50, 60, 700, 500, 0},
         before, 0, 0},
        {"minimised", plat::show::ShowMinimized, false, 0, {nullptr, nullptr, 50, 60, 700, 500, 0}, before, 1, 0},
    };
    for (const Case& c : cases) {
        plat::ShowOrHideWindow(m_Main, c.show);
        Area::SetWMNoUpdate(c.noUpdate);
        AreaLocationData location;
        location.rect = before;
        location.maximized = c.wasMaximized;
        EXPECT_TRUE(here->CheckForWindowChanges(location, m_Main, plat::msg::WindowPosChanged, 0,
                                                reinterpret_cast<intptr_t>(&c.pos)))
            << c.what;
        EXPECT_EQ(location.rect, c.rect) << c.what;
        EXPECT_EQ(location.minimized, c.minimized) << c.what;
        EXPECT_EQ(location.maximized, c.maximized) << c.what;
    }
    Area::SetWMNoUpdate(false);
}

TEST_F(AreaWorldTest, WindowSizesFollowTheWorkArea)
{
    PlainArea area;
    const int32_t frameW = plat::SystemMetric(plat::sm::FrameWidth);
    const int32_t frameH = plat::SystemMetric(plat::sm::FrameHeight);
    const int32_t chrome = plat::SystemMetric(plat::sm::CaptionHeight) + plat::SystemMetric(plat::sm::MenuHeight);
    struct Case {
        XRect work;
        XSize min;
        XSize max;
    };
    const Case cases[] = {
        // Room to spare: the absolute minimum, and at most a 1024 x 768 client.
        {XRect(0, 0, 1600, 1200), XSize(560, 440), XSize(1024 + 2 * frameW, 768 + 2 * frameH + chrome)},
        // A small desktop caps both.
        {XRect(0, 0, 500, 400), XSize(500, 400), XSize(500, 400)},
        {XRect(100, 50, 900, 650), XSize(560, 440), XSize(800, 600)},
    };
    for (const Case& c : cases) {
        g_ShlGlobals->m_workspaceRect = c.work;
        EXPECT_EQ(area.GetMinWindowXSize(), c.min);
        EXPECT_EQ(area.GetMaxWindowXSize(), c.max);
    }
    // A maximised window is centred in the work area when it has more than
    // a pixel to spare. Else one that passes the far edge is moved back to
    // it, and to the near edge when it is wider than the work area; one
    // before the near edge that ends inside keeps its origin (the desktop's
    // origin lies outside by the frame).
    g_ShlGlobals->m_workspaceRect = XRect(100, 50, 900, 650);
    struct Origin {
        int32_t x, y, w, h;
        XPoint expected;
    };
    const Origin origins[] = {
        {-5000, 9000, 600, 400, XPoint(200, 150)}, {-5000, 9000, 800, 600, XPoint(-5000, 50)},
        {-5000, 9000, 799, 599, XPoint(-5000, 51)}, {-5000, 9000, 1000, 700, XPoint(-5000, 50)},
        {96, 46, 800, 600, XPoint(96, 46)},          {300, 200, 808, 608, XPoint(100, 50)},
        {300, 200, 800, 600, XPoint(100, 50)},
    };
    for (const Origin& o : origins) {
        int32_t x = o.x, y = o.y;
        area.AdjustMaximizedOrigin(x, y, o.w, o.h);
        EXPECT_EQ(XPoint(x, y), o.expected) << o.x << "," << o.y << " " << o.w << "x" << o.h;
    }
}

TEST_F(AreaWorldTest, SpecialAreasNameThemselvesAndAnswerTheirModes)
{
    struct Case {
        const char* name;
        EShlMode mode;
        bool playArea;
        bool menu;
    };
    const Case cases[] = {
        {"Limbo", eShlModeWindow, false, false},
        {"Fullscreen", eShlModeFullScreen, false, false},
        {"Screen Saver", eShlModeScreenSaver, false, false},
        {"Playroom", eShlModeWindow, true, true},
    };
    for (const Case& c : cases) {
        Area* area = g_Oberon.GetArea(c.name);
        ASSERT_NE(area, nullptr) << c.name;
        EXPECT_EQ(area->GetShlMode(), c.mode) << c.name;
        EXPECT_EQ(area->get_is_game_playing_area(), c.playArea) << c.name;
        EXPECT_EQ(area->GetFuzloMenuEnabled(), c.menu) << c.name;
    }
    // The world's playpen, made at start-up.
    auto* playpen = dynamic_cast<Area_Playpen*>(g_Oberon.GetArea("Playpen"));
    ASSERT_NE(playpen, nullptr);
    EXPECT_EQ(playpen->GetShlMode(), eShlModeWindow);
    EXPECT_FALSE(playpen->get_is_game_playing_area());
    EXPECT_TRUE(playpen->UsesBackground());
    EXPECT_TRUE(playpen->GetHasClimbableWalls());

    // Nothing of the world follows into the screen saver.
    Area* saver = Saver();
    EXPECT_FALSE(saver->GetMoveCase());
    EXPECT_FALSE(saver->GetMoveBBar_X1());
    EXPECT_FALSE(saver->GetMoveChrz());
    EXPECT_FALSE(saver->GetShowWind());
    auto* full = static_cast<Area_Transitory*>(g_Oberon.GetArea("Fullscreen"));
    EXPECT_EQ(full->GetPreviousArea(), nullptr);
}

TEST_F(AreaWorldTest, ThrownObjectsFollowFlatPhysicsOnlyInTheFullScreenAndScreenSaverAreas)
{
    // Notes which physics the area asks for; moves nothing.
    struct Thrown : ZuraSprite {
        void DoDefaultPhysics(bool) override { m_Kind = "room"; }
        void Do2DPhysics() override { m_Kind = "flat"; }
        std::string m_Kind;
    };
    struct Case {
        const char* area;
        const char* physics;
    };
    const Case cases[] = {
        {"Playroom", "room"}, {"Limbo", "room"}, {"Fullscreen", "flat"}, {"Screen Saver", "flat"}};
    for (const Case& c : cases) {
        Thrown thrown;
        g_Oberon.GetArea(c.area)->DoPhysics(&thrown);
        EXPECT_EQ(thrown.m_Kind, c.physics) << c.area;
    }
}

TEST_F(AreaWorldTest, TheScreenSaverBackgroundFollowsTheWallpaperSetting)
{
    g_SSvGlobals->m_ssvUseWallpaper = true;
    EXPECT_TRUE(Saver()->UsesBackground());
    g_SSvGlobals->m_ssvUseWallpaper = false;
    EXPECT_FALSE(Saver()->UsesBackground());
}

TEST_F(AreaWorldTest, RequestingLimboRunsNoneOfTheEnteringWork)
{
    Area* limbo = g_Oberon.GetArea("Limbo");
    ASSERT_NE(limbo, nullptr);
    // Entering an ordinary area sets the shell mode and shows the window;
    // "Limbo" does neither.
    plat::ShowOrHideWindow(m_Main, plat::show::Hide);
    g_ShlGlobals->m_shlMode = eShlModeFullScreen;
    EXPECT_EQ(Go("Limbo"), limbo);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeFullScreen);
    EXPECT_FALSE(plat::IsWindowShown(m_Main));
    // Its contents are never saved or restored.
    limbo->save_contained_sprites(true);
    uint8_t count[4];
    EXPECT_FALSE(Host::ReadExactValue(Host::ListSizeKey("Limbo"), count, sizeof count));
    limbo->load_contained_sprites();
    // Nor is it left like a room: going on from it leaves the shell as it
    // was until the next area's own entry.
    g_ShlGlobals->m_shlMode = eShlModeWindow;
    EXPECT_EQ(Go("Playroom"), g_Oberon.GetArea("Playroom"));
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
}

// ---- a room's floor from its surface map ----

namespace {

// A map of 3 columns by 2 rows of 8 pixels: surface types row by row, the
// horizon and wall of each column.
std::string SmallMapBytes()
{
    return SurfaceMapBytes(2, {13, 13, 13, 3, 5, 1}, {8, 10, 12}, {0, 4, 0});
}

} // namespace

TEST_F(AreaWorldTest, ARoomAnswersFromItsSurfaceMapAndAsAPlainAreaWithoutOne)
{
    m_Sandbox.Write("Art/Sprites/Area/Small/Small.srf", SmallMapBytes());
    SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
                   sizeof g_ShlGlobals->m_programFolder);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 24, 16));
    // Answered as the current room would be in a window of the map's size:
    // no play offset (the fixture's room left one for its own window).
    g_ShlGlobals->m_clipOffset = XPoint(0, 0);

    DownloadArea room;
    // Without a map: the plain area's answers, with its settable horizon.
    room.SetHorizon(42);
    EXPECT_EQ(room.GetHorizonAt(XPoint(1, 1)), 42);
    EXPECT_EQ(room.GetSurfaceAt(XPoint(1, 1)), ESurface(0));
    EXPECT_EQ(room.GetSmoothHorizonAt(XPoint()), 0);

    room.SetSurfaceMap(new SurfaceMap("\\Art\\Sprites\\Area\\Small\\Small.srf", nullptr));
    ASSERT_FALSE(room.GetSurfaceMap()->IsEmpty());
    EXPECT_EQ(room.GetSurfaceAt(XPoint(9, 9)), ESurface(5));
    EXPECT_EQ(room.GetHorizonAt(XPoint(17, 0)), 12);
    EXPECT_EQ(room.GetTheWallAt(XPoint(9, 0)), 4);
    EXPECT_EQ(room.GetLowestHorizonAt(0, 15), 10);
    EXPECT_DOUBLE_EQ(room.GetBounceyAt(XPoint(1, 9), 100.0), 1.0);
    EXPECT_DOUBLE_EQ(room.GetBounceyAt(XPoint(1, 1), 100.0), 0.0);
    // The mean horizon is worked out on first use and kept.
    EXPECT_EQ(room.GetSurfaceMap()->GetSmoothHorizon(), -1);
    EXPECT_EQ(room.GetSmoothHorizonAt(XPoint()), 10);
    EXPECT_EQ(room.GetSurfaceMap()->GetSmoothHorizon(), 10);
}

TEST_F(AreaWorldTest, RoomsShareOnePlacementAndTellTheirModuleFlags)
{
    DownloadArea::s_AreaLoc.rect = XRect(10, 20, 830, 660);
    EXPECT_EQ(DownloadArea::GetAreaRect(), XRect(10, 20, 830, 660));
    DownloadArea::s_AreaLoc = AreaLocationData();
    DownloadArea room;
    EXPECT_EQ(room.GetLibraryListForBanner(), nullptr);
    EXPECT_FALSE(room.GetIsNeeded());
    LoadInfo needed;
    needed.itsFlags = cLoadInfoFlag_AreaNeeded;
    SafeStringCopy(needed.itsName, "Den", sizeof needed.itsName);
    auto* den = new DownloadArea;
    den->DoInitDownload(needed, nullptr);
    // Set up by its record: named after it, registered, fully open.
    EXPECT_TRUE(den->GetIsNeeded());
    EXPECT_EQ(g_Oberon.GetArea("Den"), den);
    EXPECT_EQ(den->GetHostOpen(), eOpen_Full);
}

TEST_F(AreaWorldTest, TheBannerStripFollowsTheCurrentRoomWhileTipsAreWanted)
{
    ASSERT_NE(g_BannerSprite, nullptr);
    g_ShlGlobals->m_wantBannerHelp = true;
    Area* nursery = Go("Nursery");
    ASSERT_NE(nursery, nullptr);
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_BannerSprite->GetInHost(), nursery);

    // Tips switched off: the strip waits in "Limbo" and stays there.
    g_ShlGlobals->m_wantBannerHelp = false;
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_BannerSprite->GetInHost(), g_Oberon.GetArea("Limbo"));
    Area* playroom = Go("Playroom");
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_BannerSprite->GetInHost(), g_Oberon.GetArea("Limbo"));

    g_ShlGlobals->m_wantBannerHelp = true;
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_BannerSprite->GetInHost(), playroom);
}

/*
 * Moves a running world from area to area and checks what each move does to the main window, the
 * shell globals, the saved placements and the sprites. A move is requested first and carried out
 * by a drawn frame, so tests that ask through SetHere or a key press draw a frame before they
 * look, while the others use the fixture's Go. The window, the current area and the globals are
 * shared state, so the order of the moves in a test is part of the test. Full screen borrows the
 * main window from the rooms, which share one placement, while the playpen keeps a placement of
 * its own. The small helper classes record events, count activations or supply a bare rectangle to
 * move.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Shell/FuzloApp.h"
#include "World/Area_Playpen.h"
#include "World/Area_Transitory.h"
#include "World/DownloadArea.h"
#include "WorldFixture.h"
#include "WorldLog.h"

namespace {

using AreaTransitionTest = WorldFixture;

// Compares the four edges exactly, so a window that comes back with the right size but one pixel
// off counts as different.
bool SameRect(const plat::Rect& a, const plat::Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Separates the request from the move: SetHere alone leaves the current area as it was, the next
// frame makes the move and does no more, and the frame after that is an ordinary one.
TEST_F(AreaTransitionTest, RequestedAreaIsEnteredByTheNextFrameWhichEndsThere)
{
    Area* playroom = g_Oberon.GetArea("Playroom");
    Area* full = g_Oberon.GetArea("Fullscreen");
    ASSERT_NE(playroom, nullptr);
    ASSERT_NE(full, nullptr);
    // The lookup by name is case sensitive, so a name in the wrong case finds no area.
    EXPECT_EQ(g_Oberon.GetArea("playroom"), nullptr);
    EXPECT_EQ(&g_Oberon.GetHere(), playroom);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeWindow);

    g_Oberon.SetHere(*full);
    EXPECT_EQ(&g_Oberon.GetHere(), playroom);
    // Read after the request and before the frame, so that the two checks below can tell a frame
    // that moved (tick unchanged) from one that ran to its end (tick plus one).
    const int32_t ticks = g_ShlGlobals->m_frameTick;
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(&g_Oberon.GetHere(), full);
    EXPECT_EQ(g_Oberon.GetLast(), playroom);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeFullScreen);
    // The frame of a move ends with the move.
    EXPECT_EQ(g_ShlGlobals->m_frameTick, ticks);

    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(&g_Oberon.GetHere(), full);
    EXPECT_EQ(g_ShlGlobals->m_frameTick, ticks + 1);
}

TEST_F(AreaTransitionTest, FullScreenTakesTheMainWindowAndGivesItBack)
{
    // A normal window of the size a drag leaves at least.
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 10, 20, c_MinShellWindowWidth + 24, c_MinShellWindowHeight + 8, true));
    plat::Rect before;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, before));
    // Full screen takes the menu off the window. The handle is kept here because the room must put
    // back this same menu, not just any menu.
    plat::MenuHandle menu = plat::GetWindowMenu(m_Main);
    ASSERT_NE(menu, nullptr);

    Go("Fullscreen");
    const plat::Rect work = plat::WorkArea();
    plat::Rect during;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, during));
    EXPECT_TRUE(SameRect(during, work));
    EXPECT_NE(plat::GetWindowStyle(m_Main) & plat::ws::Popup, 0u);
    EXPECT_EQ(plat::GetWindowStyle(m_Main) & plat::ws::Caption, 0u);
    EXPECT_EQ(plat::GetWindowMenu(m_Main), nullptr);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    // The shell rectangle is in client coordinates: it starts at zero, and only the size of the
    // work area enters into it.
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(0, 0, work.right - work.left, work.bottom - work.top));

    Go("Playroom");
    plat::Rect after;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, after));
    EXPECT_TRUE(SameRect(after, before));
    EXPECT_EQ(plat::GetWindowStyle(m_Main) & plat::ws::Popup, 0u);
    EXPECT_NE(plat::GetWindowStyle(m_Main) & plat::ws::Caption, 0u);
    EXPECT_EQ(plat::GetWindowMenu(m_Main), menu);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeWindow);
    plat::Rect client;
    ASSERT_TRUE(plat::GetWindowClientRect(m_Main, client));
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(0, 0, client.right - client.left, client.bottom - client.top));
}

// The remembered area is replaced on each entry. It may itself be a transitory one: going from
// full screen to the screen saver and back leaves each naming the other.
TEST_F(AreaTransitionTest, TransitoryAreaRemembersTheAreaJustLeft)
{
    auto* full = static_cast<Area_Transitory*>(g_Oberon.GetArea("Fullscreen"));
    Area* playroom = g_Oberon.GetArea("Playroom");
    Go("Fullscreen");
    Go("Playroom");
    Go("Fullscreen");
    EXPECT_EQ(full->GetPreviousArea(), playroom);
    Go("Screen Saver");
    EXPECT_EQ(Saver()->GetPreviousArea(), full);
    Go("Fullscreen");
    EXPECT_EQ(full->GetPreviousArea(), Saver());
}

TEST_F(AreaTransitionTest, FullScreenLosingTheActivationMinimisesAndRetakesThePictureOnRestore)
{
    auto* full = static_cast<Area_Fullscreen*>(Go("Fullscreen"));
    // A zero wParam in this message means that the program is losing the activation, which is what
    // makes full screen minimise itself.
    plat::SendWindowMessage(m_Main, plat::msg::ActivateApp, 0, 0);
    EXPECT_TRUE(plat::IsWindowMinimized(m_Main));
    // The refresh stays pending for as long as the window is minimised. The restore below clears
    // it without a frame being drawn.
    EXPECT_TRUE(full->GetRefreshPending());
    plat::ShowOrHideWindow(m_Main, plat::show::Restore);
    EXPECT_FALSE(plat::IsWindowMinimized(m_Main));
    EXPECT_FALSE(full->GetRefreshPending());
}

TEST_F(AreaTransitionTest, AWindowSmallerThanADragLeavesComesBackAtThatMinimum)
{
    // As in a start in full screen: the window taken over was never shown
    // at a normal size.
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 30, 40, 375, 300, true));
    Go("Fullscreen");
    // The return keeps the position (30, 40) but raises the 375 by 300 size to the minimum, so
    // position and size are checked against different sources.
    Area* playroom = Go("Playroom");
    // The room places the window where the player left it, within the
    // room's own minimum.
    const XSize minimum = playroom->GetMinWindowXSize();
    plat::Rect after;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, after));
    EXPECT_EQ(after.left, 30);
    EXPECT_EQ(after.top, 40);
    EXPECT_EQ(after.right - after.left, minimum.cx);
    EXPECT_EQ(after.bottom - after.top, minimum.cy);
}

// Escape takes the player back to the remembered area if that is a room, and to the playroom
// otherwise. Both ways are tried, the first with a window already at the minimum size, so that its
// rectangle can come back unchanged.
TEST_F(AreaTransitionTest, EscapeLeavesFullScreenForTheRoomThePlayerCameFrom)
{
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 10, 20, c_MinShellWindowWidth, c_MinShellWindowHeight, true));
    plat::Rect before;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, before));
    Go("Nursery");
    Go("Fullscreen");
    // Other keys stay in full screen.
    plat::SendWindowMessage(m_Main, plat::msg::KeyDown, 'A', 0);
    // A key could only request a move, and a request shows after a frame. Without this frame the
    // check below would pass even if the key had asked to leave.
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Fullscreen");
    plat::SendWindowMessage(m_Main, plat::msg::KeyDown, plat::vk::Escape, 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Nursery");
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeWindow);
    plat::Rect after;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, after));
    EXPECT_TRUE(SameRect(after, before));
    EXPECT_NE(plat::GetWindowMenu(m_Main), nullptr);

    // Entered from no room (the screen saver): back to the playroom.
    Go("Screen Saver");
    // Full screen now remembers the screen saver, which is no play area, so Escape must not lead
    // back there.
    Go("Fullscreen");
    plat::SendWindowMessage(m_Main, plat::msg::KeyDown, plat::vk::Escape, 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
}

// A character that keeps the events it hears with their two sprites.
class ListeningChrz : public LogChrz {
public:
    using LogChrz::LogChrz;
    // Replaces the inherited handling and just notes the call. The sprite pointers are kept for
    // comparison by address and are not owned.
    void PushEvent(EventName event, ZuraSprite* about, ZuraSprite* other) override
    {
        m_Heard.push_back(Heard{event, about, other});
    }
    struct Heard {
        EventName event;
        ZuraSprite* about;
        ZuraSprite* other;
    };
    std::vector<Heard> m_Heard;
};

// The desktop as the backend shows it: one known colour of the fixture's
// grey palette.
constexpr uint32_t cDesktopColour = 0x00808080u;

// Fills a picture of the display's size with the one colour. The pitch equals the width, so the
// rows lie end to end and width times height pixels are enough. It has to be set before full
// screen is entered, because the entry is what takes the picture.
void ShowDesktop(plat::HeadlessBackend& backend)
{
    plat::ScreenSurface desktop;
    const plat::DisplayInfo display = plat::GetDisplayInfo();
    desktop.width = display.width;
    desktop.height = display.height;
    desktop.pitch = display.width;
    desktop.pixels.assign(size_t(display.width) * size_t(display.height), cDesktopColour);
    backend.SetDesktopPicture(desktop);
}

TEST_F(AreaTransitionTest, FullScreenEntryTakesTheDesktopClosesTheDialogAndTellsTheCharacters)
{
    ShowDesktop(*m_Backend);
    // The world deletes what is left after the test: the log outlives it.
    static WorldLogLines log;
    // The log is static and keeps its lines if the test is run again in the same process, so it is
    // emptied first.
    log.clear();
    auto* listener = new ListeningChrz("listener", &log);
    g_Oberon.AddZura(*listener);
    // The listener has to be in the current area before the move, so that it is among the
    // characters told about it.
    g_Oberon.MoveZuraToHere(*listener, -1);
    plat::WindowHandle dialog =
        plat::CreateWindowOf(c_ShellWindowClass, "modeless", plat::ws::Popup, 0, 0, 0, 50, 50, nullptr, nullptr, nullptr);
    g_DlgGlobals->m_hModelessDialog = dialog;
    // Taken just before the move, as the entry is expected to last at least 200 milliseconds.
    const uint32_t before = plat::Milliseconds();

    auto* full = static_cast<Area_Fullscreen*>(Go("Fullscreen"));
    ASSERT_STREQ(full->GetAreaName(), "Fullscreen");
    EXPECT_FALSE(full->get_is_game_playing_area());
    EXPECT_FALSE(full->GetFuzloMenuEnabled());
    EXPECT_FALSE(plat::IsLiveWindow(dialog));
    EXPECT_EQ(g_DlgGlobals->m_hModelessDialog, nullptr);
    EXPECT_GE(plat::Milliseconds() - before, 200u);
    // The wait cursor is checked before the next frame is drawn, while the entry is the last thing
    // that happened.
    EXPECT_EQ(m_Backend->ShownCursor(), plat::LoadSystemCursor(plat::idc::Wait));
    const plat::Rect work = plat::WorkArea();
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(work.left, work.top, work.right, work.bottom));
    // The desktop picture is the stage's background.
    EXPECT_FALSE(g_Stage->GetSolid());
    g_FuzloApp.DoDrawFrame();
    plat::ScreenSurface* surface = plat::WindowSurface(m_Main);
    ASSERT_NE(surface, nullptr);
    // Counts the pixels that show the desktop colour, ignoring the top byte, which is no part of
    // the colour. More than half is enough, since sprites may cover some of the picture.
    size_t desktopPixels = 0;
    for (uint32_t p : surface->pixels)
        desktopPixels += (p & 0xFFFFFFu) == cDesktopColour ? 1 : 0;
    EXPECT_GT(desktopPixels, surface->pixels.size() / 2);
    // Event 40 with the neutral sprite and the hand.
    bool heard = false;
    // Other events may have been heard as well, so one entry that matches in event and in both
    // sprites is enough.
    for (const ListeningChrz::Heard& h : listener->m_Heard)
        heard = heard || (h.event == eEvent_FullscreenEntered && h.about == g_EmptySprite && h.other == g_CursorSprite);
    EXPECT_TRUE(heard);
    // The window limits are the work area's alone.
    int32_t width = INT32_MAX;
    // Both values start at the largest integer, the mark of a size that was not filled in, so a
    // match with the work area shows that the area set them.
    int32_t height = INT32_MAX;
    full->GetMaxWindowSize(width, height);
    EXPECT_EQ(width, work.right - work.left);
    EXPECT_EQ(height, work.bottom - work.top);
    // Flat physics.
    listener->SetDrawPoint(XPoint(40, 40));
    // Flat physics has no fall to a floor: after one step the sprite's top is still at 40.
    full->DoPhysics(listener);
    EXPECT_EQ(listener->GetDrawRect().top, 40);
}

TEST_F(AreaTransitionTest, FullScreenWithoutADesktopPictureIsSolid)
{
    // An empty surface stands for having no desktop picture. Full screen then makes the stage
    // solid, and entering a room has to undo that.
    m_Backend->SetDesktopPicture(plat::ScreenSurface{});
    Go("Fullscreen");
    EXPECT_TRUE(g_Stage->GetSolid());
    Go("Playroom");
    EXPECT_FALSE(g_Stage->GetSolid());
}

TEST_F(AreaTransitionTest, ADisplayChangeInFullScreenEndsTheProgramWithError72)
{
    Go("Fullscreen");
    const plat::DisplayInfo display = plat::GetDisplayInfo();
    // The message carries the width in the low 16 bits and the height in the high 16: 1024 by 768
    // gives 1024 + 768 * 65536 = 50332672. The size sent is the present one, so the message alone
    // ends the program, without any real difference in size.
    const intptr_t same = static_cast<intptr_t>(display.width | (display.height << 16));
    plat::SendWindowMessage(m_Main, plat::msg::DisplayChange, 32, same);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrDisplayChanged);
    EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
    // The error and the wish to quit are held in globals that outlast this check, so they are
    // cleared before anything else runs.
    g_FuzloApp.m_Error = eErrNone;
    g_FuzloApp.m_WantToQuit = false;
    XApex::ClearError();
}

// ---- the playpen ----

class PlaypenTest : public WorldFixture {
protected:
    // Looks the playpen up by name on each call. The cast is unchecked, so a null result is passed
    // on, and the first test asserts against it.
    Area_Playpen* Pen() const { return static_cast<Area_Playpen*>(g_Oberon.GetArea("Playpen")); }
    // Centres a rectangle in the work area and keeps its size. With a work area of (0, 0, 1600,
    // 1200), the rectangle (10, 20, 830, 660) is 820 by 640 and becomes (390, 280, 1210, 920).
    static XRect Centred(const XRect& r)
    {
        const XRect work = Area::WorkRect();
        const int32_t w = r.right - r.left;
        const int32_t h = r.bottom - r.top;
        const int32_t left = work.left + (work.right - work.left - w) / 2;
        const int32_t top = work.top + (work.bottom - work.top - h) / 2;
        return XRect(left, top, left + w, top + h);
    }
};

TEST_F(PlaypenTest, ThePlaypenIsAWallpaperAreaOfItsOwnThatIsNoPlayArea)
{
    Area_Playpen* pen = Pen();
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->get_is_game_playing_area());
    EXPECT_TRUE(pen->UsesBackground());
    EXPECT_TRUE(pen->GetHasClimbableWalls());
    // The first run: the rooms' rectangle, centred.
    const XRect rooms = DownloadArea::GetAreaRect();
    EXPECT_EQ(pen->GetPlacement().rect, Centred(rooms));
    // The work area alone limits it; a maximised playpen sits in its corner.
    const XRect work = Area::WorkRect();
    int32_t width = INT32_MAX;
    int32_t height = INT32_MAX;
    pen->GetMaxWindowSize(width, height);
    EXPECT_EQ(width, work.right - work.left);
    EXPECT_EQ(height, work.bottom - work.top);
    // Neither start value is expected to survive. A plain area would centre a window this small,
    // so landing in the corner shows the playpen's own rule.
    int32_t x = 77;
    int32_t y = 88;
    pen->AdjustMaximizedOrigin(x, y, 100, 100);
    EXPECT_EQ(x, work.left);
    EXPECT_EQ(y, work.top);
    WorldLogLines log;
    LogZura falling("falling", &log);
    falling.SetDrawPoint(XPoint(30, 30));
    pen->DoPhysics(&falling);
    EXPECT_EQ(falling.GetDrawRect().top, 30);
}

TEST_F(PlaypenTest, ThePlaypensOwnPlacementIsRecordedSavedAndReadBack)
{
    Go("Playpen");
    // Moved while the playpen is current, so the position change is recorded in the playpen's
    // placement and not in the one the rooms share.
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 40, 30, c_MinShellWindowWidth + 40, c_MinShellWindowHeight + 20, true));
    const XRect moved = Pen()->GetPlacement().rect;
    EXPECT_EQ(moved.left, 40);
    EXPECT_EQ(moved.top, 30);
    // The rooms' placement did not follow.
    EXPECT_NE(DownloadArea::GetAreaRect(), moved);
    Go("Playroom");
    plat::Rect room;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, room));
    EXPECT_NE(room.left, 40);
    Go("Playpen");
    plat::Rect back;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, back));
    EXPECT_EQ(back.left, 40);
    EXPECT_EQ(back.top, 30);

    // Saved as the playpen saves it when it goes (never as minimised), and
    // read back under its own key.
    Go("Playroom");
    // A copy, so marking it minimised leaves the live placement alone. The mark is there to show
    // that saving drops it: the stored flag is 0 at the end.
    AreaLocationData saving = Pen()->GetPlacement();
    saving.minimized = 1;
    Area::SaveAreaLoc(Area_Playpen::cAreaLocKey, saving);
    uint8_t bytes[AreaLocationData::cStoredSize] = {};
    ASSERT_TRUE(g_DataFile.GetInstData(Area_Playpen::cAreaLocKey, bytes, sizeof bytes, cRegBinary, true));
    AreaLocationData stored;
    stored.FromBytes(bytes);
    EXPECT_EQ(stored.rect, moved);
    AreaLocationData read;
    // Starts from the rooms' rectangle, which was shown above to differ from the moved one, so the
    // final match can only come from what was loaded.
    read.rect = DownloadArea::GetAreaRect();
    Pen()->LoadAreaLoc(Area_Playpen::cAreaLocKey, read);
    EXPECT_EQ(read.rect, moved);
    EXPECT_EQ(stored.minimized, 0);
}

// Another window of ours, shown: it counts the times it is activated.
class BystanderWindow {
public:
    // The window is shown without being activated, and the count is cleared last, so creating and
    // showing it leaves no activations behind.
    BystanderWindow()
    {
        plat::WindowClassDef def;
        def.name = "PlaypenBystanderClass";
        def.proc = &BystanderWindow::Proc;
        plat::RegisterWindowClass(def);
        m_Window = plat::CreateWindowOf("PlaypenBystanderClass", "bystander", plat::ws::Popup, 0, 0, 0, 20, 20,
                                        nullptr, nullptr, nullptr);
        plat::ShowOrHideWindow(m_Window, plat::show::ShowNoActivate);
        s_Activations = 0;
    }
    ~BystanderWindow() { plat::DestroyWindowObject(m_Window); }
    // Static because the window procedure is a static function with no object to reach. It is
    // shared by all instances and cleared by each constructor.
    static inline int s_Activations = 0;

private:
    // The low half of wParam is zero when a window loses the activation, so only gains are
    // counted. Each message still goes on to the default handling.
    static intptr_t Proc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        if (message == plat::msg::Activate && plat::LowHalf(wParam) != 0)
            ++s_Activations;
        return plat::DefaultWindowProc(window, message, wParam, lParam);
    }
    plat::WindowHandle m_Window = nullptr;
};

TEST_F(PlaypenTest, AMinimisedPlaypenIsShownWithTheMinimiseCommandARoomWithShowMinimised)
{
    // The minimise command (6) hands the activation to the next window;
    // show-minimised (2) keeps it.
    struct Case {
        const char* area;
        bool handsOn;
    };
    BystanderWindow bystander;
    for (const Case c : {Case{"Playpen", true}, Case{"Playroom", false}}) {
        SCOPED_TRACE(c.area);
        const bool pen = std::string(c.area) == "Playpen";
        // Starts from an area that uses the other placement: a room before the playpen, the
        // playpen before a room. The flags set below then belong to the area about to be entered,
        // not to the one being left.
        Go(pen ? "Nursery" : "Playpen");
        // The playpen hands out its placement as const, so the cast is needed to mark it
        // minimised. The rooms' placement is a public static and can be changed directly.
        AreaLocationData& location =
            pen ? const_cast<AreaLocationData&>(Pen()->GetPlacement()) : DownloadArea::s_AreaLoc;
        location.minimized = 1;
        location.maximized = 0;
        // The main window must hold the activation before it can hand it on. The count is cleared
        // after this step, so that only activations caused by the entry are seen.
        plat::BringWindowToFront(m_Main);
        BystanderWindow::s_Activations = 0;
        Go(c.area);
        EXPECT_TRUE(plat::IsWindowMinimized(m_Main));
        EXPECT_EQ(BystanderWindow::s_Activations > 0, c.handsOn);
        // The flag is cleared before the window is restored, so that the next case starts from a
        // normal window and a normal placement.
        location.minimized = 0;
        plat::ShowOrHideWindow(m_Main, plat::show::Restore);
    }
}

// Goes through full screen twice, so the maximised playpen is left, entered again and left once
// more. The window's normal rectangle must then have the maximised size; its position is not
// compared.
TEST_F(PlaypenTest, LeavingMaximisedLeavesANormalWindowOfThatSize)
{
    Go("Playpen");
    plat::ShowOrHideWindow(m_Main, plat::show::ShowMaximized);
    ASSERT_TRUE(plat::IsWindowMaximized(m_Main));
    plat::Rect maximised;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, maximised));
    Go("Fullscreen");
    Go("Playpen");
    Go("Fullscreen");
    plat::WindowPlacement placement;
    ASSERT_TRUE(plat::GetWindowPlacementRecord(m_Main, placement));
    EXPECT_EQ(placement.normalRect.right - placement.normalRect.left, maximised.right - maximised.left);
    EXPECT_EQ(placement.normalRect.bottom - placement.normalRect.top, maximised.bottom - maximised.top);
}

TEST_F(PlaypenTest, EnteringMaximisedWithAMaximisedPlacementUnmaximisesThenShowsItMaximised)
{
    Go("Playpen");
    plat::ShowOrHideWindow(m_Main, plat::show::ShowMaximized);
    // Showing the window maximised is itself recorded in the playpen's placement, which supplies
    // the first half of the setup.
    ASSERT_TRUE(Pen()->GetPlacement().maximized != 0);
    Go("Nursery");
    // Maximises the window again in a room, so that it is already maximised when the playpen is
    // entered.
    plat::ShowOrHideWindow(m_Main, plat::show::ShowMaximized);
    Go("Playpen");
    EXPECT_TRUE(plat::IsWindowMaximized(m_Main));
    // The normal rectangle is the playpen's saved one, not the maximised one.
    plat::WindowPlacement placement;
    ASSERT_TRUE(plat::GetWindowPlacementRecord(m_Main, placement));
    const XRect& saved = Pen()->GetPlacement().rect;
    EXPECT_EQ(placement.normalRect.right - placement.normalRect.left, saved.right - saved.left);
}

// A sprite that is nothing but its rectangle: it draws nothing, so it needs no picture.
class TestSprite : public ZuraSprite {
public:
    explicit TestSprite(const XRect& r) { SetDrawRect(r); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

TEST_F(AreaTransitionTest, SpritesOffTheShellAreMovedBackInside)
{
    // A room's playable rectangle reaches past the shell's edges.
    XRect world;
    g_Oberon.GetHere().GetWorldBoundary(world);
    // The cases are built from the edges of the current room, so they hold for any boundary large
    // enough for the sprites.
    const int32_t l = world.left;
    const int32_t t = world.top;
    const int32_t r = world.right;
    const int32_t b = world.bottom;
    struct Case {
        XRect from;
        XRect to;
    };
    // Each sprite is shifted by its overhang and keeps its size. In the second case the right edge
    // is 30 too far and the top 20 too high, so it moves 30 left and 20 down: r - 10 becomes r -
    // 40 and t - 20 becomes t.
    const Case cases[] = {
        {XRect(10, 10, 50, 50), XRect(10, 10, 50, 50)},
        {XRect(r - 10, t - 20, r + 30, t + 20), XRect(r - 40, t, r, t + 40)},
        {XRect(l - 15, b - 10, l + 25, b + 20), XRect(l, b - 30, l + 40, b)},
        // Larger than the boundary: the top left corner stays in view.
        {XRect(l - 50, t - 50, r + 50, b + 50), XRect(l, t, r + 100, b + 100)},
    };
    // Held by pointer so that a sprite keeps its address when the vector grows, as the world is
    // given references to sprites already added.
    std::vector<std::unique_ptr<TestSprite>> sprites;
    for (const Case& c : cases) {
        sprites.push_back(std::make_unique<TestSprite>(c.from));
        // Not clipped on the way in, so that the world manager's pass does
        // the work.
        sprites.back()->SetClipable(false);
        g_Oberon.MoveZuraToHere(*sprites.back(), -1);
        sprites.back()->SetClipable(true);
    }
    // One pass over the area has to correct all the sprites, including the one that is already
    // inside and must not move.
    g_Oberon.FixSpritesOffscreen();
    for (size_t i = 0; i < sprites.size(); ++i)
        EXPECT_EQ(sprites[i]->GetDrawRect(), cases[i].to) << i;
}

} // namespace

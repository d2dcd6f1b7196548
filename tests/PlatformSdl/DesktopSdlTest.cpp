// The SDL backend on a real X server: errors the server reports, the
// connection breaking, moves the desktop makes, absolute pointer motion and
// the desktop's picture. Needs an X display (ctest runs this suite under
// xvfb-run); skipped without.

#include "SdlTestSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Draw/Gdi.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"
#include "Platform/WindowSystem/WindowObject.h"

using namespace plat;
using sdltest::Received;
using sdltest::SdlDesktopTest;

namespace {

// SDL's own X connection, through one of its windows.
::Display* SdlConnection()
{
    for (Uint32 id = 1; id < 4096; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
            return info.info.x11.display;
    }
    return nullptr;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A key or a click as SDL reports it, put in SDL's queue.
void PushKey(SDL_Scancode code)
{
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
}

void PushClick(Uint32 windowId, int x, int y)
{
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

size_t CountReceived(uint32_t message)
{
    size_t n = 0;
    for (const WindowMessage& m : Received())
        n += m.message == message ? 1 : 0;
    return n;
}

TEST_F(SdlDesktopTest, ErrorsAboutWindowsOfOursAreWrittenOnceAndIgnored)
{
    WindowHandle w = MakeWindow("going", ws::Popup, 10, 10, 40, 30);
    ShowOrHideWindow(w, show::Show);
    ::Display* sdl = SdlConnection();
    ASSERT_NE(sdl, nullptr);
    const Window gone = XWindowNamed("going");
    ASSERT_NE(gone, 0u);
    DestroyWindowObject(w);
    XSync(sdl, False);

    // SDL wakes its wait by sending an event to a window of ours, which may
    // just have been destroyed: the server refuses, more than once.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = gone;
        event.xclient.format = 32;
        XSendEvent(sdl, gone, False, NoEventMask, &event);
        XSync(sdl, False);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "Cubbit: X error ignored: "), 1u) << err;
    EXPECT_NE(err.find("a window of ours"), std::string::npos) << err;
    // Still running, still drawing.
    WindowHandle next = MakeWindow("next", ws::Popup, 10, 10, 40, 30);
    ShowOrHideWindow(next, show::Show);
    EXPECT_TRUE(PumpUntil([&] { return XWindowNamed("next") != 0; }));
}

// Menus and popups opened and closed over and over with no pause, while
// another thread keeps waking the loop (SDL wakes it through whichever
// window of ours it saw last): the program survives every race.
TEST_F(SdlDesktopTest, MenusAndPopupsOpenedAndClosedHundredsOfTimes)
{
    MenuHandle bar = CreateMenuBar();
    MenuHandle file = CreateMenuPopup();
    AppendMenuEntry(file, mf::String, 101, "&New");
    AppendMenuEntry(file, mf::String, 102, "E&xit");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(file), "&File");
    MenuHandle context = CreateMenuPopup();
    AppendMenuEntry(context, mf::String, 201, "One");
    AppendMenuEntry(context, mf::String, 202, "Two");
    WindowHandle main = MakeWindow("stress", ws::OverlappedWindow, 100, 100, 300, 200);
    SetWindowMenu(main, bar);
    ShowOrHideWindow(main, show::Show);
    Uint32 mainId = 0;
    ASSERT_TRUE(PumpUntil([&] {
        SDL_Window* focus = SDL_GetWindowFromID(1);
        mainId = focus != nullptr ? SDL_GetWindowID(focus) : 0;
        return mainId != 0 && XWindowNamed("stress") != 0;
    }));

    std::atomic<bool> done{false};
    std::thread poster([&done] {
        while (!done) {
            PostWindowMessage(nullptr, msg::Null, 0, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        // The File menu: a click on its title in the menu bar, then Escape.
        PushClick(mainId, 12, 8);
        PushKey(SDL_SCANCODE_ESCAPE);
        PushKey(SDL_SCANCODE_ESCAPE);
        const size_t before = CountReceived(msg::ExitMenuLoop);
        ASSERT_TRUE(PumpUntil([&] { return CountReceived(msg::ExitMenuLoop) > before; })) << "round " << i;
        // A context menu, closed with Escape.
        PushKey(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(TrackPopupMenuAt(context, tpm::ReturnCommand, 150, 150, main), 0);
        // A popup window shown and destroyed at once.
        WindowHandle popup = MakeWindow("popup", ws::Popup, 120, 120, 60, 40);
        ShowOrHideWindow(popup, show::Show);
        DestroyWindowObject(popup);
    }
    done = true;
    poster.join();
    EXPECT_EQ(CountReceived(msg::EnterMenuLoop), size_t(2 * kRounds));
    EXPECT_TRUE(IsLiveWindow(main));
    DestroyMenuObject(context);
}

// On a bare X server (no window manager gives the keyboard back), a menu
// of the bar opened by a real click and closed by two real presses of
// Escape: the first closes the popup, the second must reach the bar and
// end the menu, its title no longer highlighted. (The keyboard stayed with
// the destroyed popup, the bar kept its title highlighted until a click.)
TEST_F(SdlDesktopTest, EscapeAfterAMenuOfTheBarClosedEndsTheMenuOnABareServer)
{
    MenuHandle bar = CreateMenuBar();
    MenuHandle file = CreateMenuPopup();
    AppendMenuEntry(file, mf::String, 101, "&New");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(file), "&File");
    WindowHandle main = MakeWindow("keys", ws::OverlappedWindow, 100, 100, 300, 200);
    SetWindowMenu(main, bar);
    ShowOrHideWindow(main, show::Show);
    SetActiveWindowHandle(main);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("keys") != 0; }));
    PumpUntil([] { return false; }, 300);
    Rect r;
    ASSERT_TRUE(GetWindowScreenRect(main, r));
    Point title{-1, -1};
    for (int32_t y = r.top; y < r.top + 80 && title.x < 0; ++y)
        if (winsys::MenuBarTitleAt(LiveWindow(main), Point{r.left + 12, y}) == 0)
            title = Point{r.left + 12, y + 4};
    ASSERT_GE(title.x, 0) << "no title of the bar found";

    // The keys come from another connection while the menu's own loop runs;
    // a click in the window's client area is the way out if they never
    // reach it.
    std::atomic<bool> rescued{false};
    const Point away{r.left + 150, r.bottom - 40};
    std::thread player([&rescued, title, away] {
        ::Display* x = XOpenDisplay(nullptr);
        if (x == nullptr)
            return;
        auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        XTestFakeMotionEvent(x, -1, title.x, title.y, CurrentTime);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
        pause(500);
        const KeyCode escape = XKeysymToKeycode(x, XK_Escape);
        for (int i = 0; i < 2; ++i) {
            XTestFakeKeyEvent(x, escape, True, CurrentTime);
            XTestFakeKeyEvent(x, escape, False, CurrentTime);
            XSync(x, False);
            pause(400);
        }
        if (MenuTrackingActive()) {
            rescued = true;
            XTestFakeMotionEvent(x, -1, away.x, away.y, CurrentTime);
            XTestFakeButtonEvent(x, 1, True, CurrentTime);
            XTestFakeButtonEvent(x, 1, False, CurrentTime);
            XSync(x, False);
        }
        XCloseDisplay(x);
    });
    Received().clear();
    const bool ended = PumpUntil([] { return CountReceived(msg::ExitMenuLoop) > 0; }, 10000);
    player.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(CountReceived(msg::EnterMenuLoop), 1u) << "the click opened no menu";
    EXPECT_FALSE(rescued) << "the second Escape never reached the menu bar";
    EXPECT_EQ(LiveWindow(main)->hotMenuTitle, -1);
}

TEST_F(SdlDesktopTest, DesktopMoveBackToAPlaceTheProgramSetIsFollowed)
{
    WindowHandle w = MakeWindow("mover", ws::OverlappedWindow, 100, 100, 200, 150);
    ShowOrHideWindow(w, show::Show);
    Window x = 0;
    ASSERT_TRUE(PumpUntil([&] { return (x = XWindowNamed("mover")) != 0; }));
    auto at = [&](int left, int top) {
        return PumpUntil([&] {
            Rect r;
            return GetWindowScreenRect(w, r) && r.left == left && r.top == top;
        });
    };
    // The program places it; the desktop moves it away and back again.
    MoveWindowTo(w, 150, 120, 200, 150, true);
    ASSERT_TRUE(at(150, 120));
    XMoveWindow(m_X, x, 320, 240);
    XSync(m_X, False);
    EXPECT_TRUE(at(320, 240));
    XMoveWindow(m_X, x, 150, 120);
    XSync(m_X, False);
    EXPECT_TRUE(at(150, 120));
    // Sizes alike.
    XResizeWindow(m_X, x, 260, 180);
    XSync(m_X, False);
    EXPECT_TRUE(PumpUntil([&] {
        Rect r;
        return GetWindowScreenRect(w, r) && r.right - r.left == 260;
    }));
    XResizeWindow(m_X, x, 200, 150);
    XSync(m_X, False);
    EXPECT_TRUE(PumpUntil([&] {
        Rect r;
        return GetWindowScreenRect(w, r) && r.right - r.left == 200;
    }));
}

TEST_F(SdlDesktopTest, AbsolutePointerMovesAreSeen)
{
    WindowHandle w = MakeWindow("pointer", ws::Popup, 50, 50, 200, 150);
    ShowOrHideWindow(w, show::Show);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("pointer") != 0; }));
    int32_t x = 0;
    int32_t y = 0;
    GetPointerPosition(x, y);
    struct Move {
        const char* how;
        int x;
        int y;
        bool warp;
    };
    const Move moves[] = {
        {"warped into the window", 120, 90, true},
        {"warped within it", 180, 160, true},
        {"warped outside it", 400, 300, true},
        {"absolute motion into the window", 80, 70, false},
        // While the pointer is over the window, its place is known from
        // the window's own events until the next one.
        {"absolute motion within it", 200, 110, false},
        {"absolute motion within it again", 60, 190, false},
        {"absolute motion outside it", 500, 20, false},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.how);
        Received().clear();
        if (m.warp)
            XWarpPointer(m_X, None, DefaultRootWindow(m_X), 0, 0, 0, 0, m.x, m.y);
        else
            XTestFakeMotionEvent(m_X, -1, m.x, m.y, CurrentTime);
        XSync(m_X, False);
        EXPECT_TRUE(PumpUntil([&] {
            GetPointerPosition(x, y);
            return x == m.x && y == m.y;
        })) << x << "," << y;
        const bool inside = m.x >= 50 && m.x < 250 && m.y >= 50 && m.y < 200;
        if (inside) {
            // The motion event carries the same place, in client coordinates.
            EXPECT_TRUE(PumpUntil([&] {
                for (const WindowMessage& r : Received())
                    if (r.message == msg::MouseMove && PointFromParam(r.lParam).x == m.x - 50 &&
                        PointFromParam(r.lParam).y == m.y - 50)
                        return true;
                return false;
            }));
        }
    }
}

TEST_F(SdlDesktopTest, DesktopPictureIsTheRootWindowUnderOurHiddenWindow)
{
    // A known picture on the root window, as its background (the server
    // paints it again wherever a window goes away): one colour with a block
    // of another.
    const Window root = DefaultRootWindow(m_X);
    const int screen = DefaultScreen(m_X);
    const Pixmap picture = XCreatePixmap(m_X, root, unsigned(DisplayWidth(m_X, screen)),
                                         unsigned(DisplayHeight(m_X, screen)), unsigned(DefaultDepth(m_X, screen)));
    GC gc = XCreateGC(m_X, picture, 0, nullptr);
    XSetForeground(m_X, gc, 0x3366CC);
    XFillRectangle(m_X, picture, gc, 0, 0, unsigned(DisplayWidth(m_X, screen)), unsigned(DisplayHeight(m_X, screen)));
    XSetForeground(m_X, gc, 0xCC6633);
    XFillRectangle(m_X, picture, gc, 100, 80, 50, 40);
    XFreeGC(m_X, gc);
    XSetWindowBackgroundPixmap(m_X, root, picture);
    XClearWindow(m_X, root);
    XFreePixmap(m_X, picture);
    XSync(m_X, False);

    // Our full-screen window was showing grey; it steps aside first.
    WindowHandle w = MakeWindow("cover", ws::Popup, 0, 0, 320, 240);
    ShowOrHideWindow(w, show::Show);
    DcHandle dc = OpenWindowContext(w);
    BrushHandle grey = MakeSolidBrush(0x808080);
    FillArea(dc, Rect{0, 0, 320, 240}, grey);
    CloseWindowContext(w, dc);
    DestroyBrush(grey);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("cover") != 0; }));
    ShowOrHideWindow(w, show::Hide);

    BitmapHandle desktop = CaptureDesktopBitmap();
    ASSERT_NE(desktop, nullptr);
    BitmapFacts facts;
    ASSERT_TRUE(QueryBitmap(desktop, facts));
    EXPECT_EQ(facts.width, DisplayWidth(m_X, DefaultScreen(m_X)));
    EXPECT_EQ(facts.height, DisplayHeight(m_X, DefaultScreen(m_X)));
    auto pixel = [&](int x, int y) {
        const int row = facts.topDown ? y : facts.height - 1 - y;
        uint32_t value = 0;
        std::memcpy(&value, facts.bits + size_t(row) * size_t(facts.rowBytes) + size_t(x) * 4, 4);
        return value & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(10, 10), 0x3366CCu);
    EXPECT_EQ(pixel(120, 100), 0xCC6633u);
    EXPECT_EQ(pixel(200, 200), 0x3366CCu);
    DestroyBitmap(desktop);
    XSetWindowBackground(m_X, root, 0);
    XClearWindow(m_X, root);
}

// Environment variables set for one test and put back after it.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_Saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> m_Saved;
};

TEST(SdlStartTest, WithoutADisplayTheBackendRefusesToRunUnseen)
{
    ScopedEnvironment env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    std::string error;
    EXPECT_FALSE(InstallSdlBackend(error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("DISPLAY is not set"), std::string::npos) << error;
    EXPECT_STREQ(CurrentBackend().Name(), "headless");
    // A display named but not served is named in the message, whatever the
    // last driver SDL tried complained of.
    env.Set("DISPLAY", ":987");
    error.clear();
    EXPECT_FALSE(InstallSdlBackend(error));
    EXPECT_NE(error.find("the X display \":987\" could not be opened"), std::string::npos) << error;
    // Asked for by name, a driver that shows nothing is taken.
    env.Set("SDL_VIDEODRIVER", "offscreen");
    error.clear();
    EXPECT_TRUE(InstallSdlBackend(error)) << error;
    InstallHeadlessBackend();
}

// A second X server of the test's own, which it can take away.
pid_t StartServer(std::string& display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    ssize_t got = 0;
    while (got < ssize_t(sizeof buffer - 1)) {
        const ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - size_t(got));
        if (n <= 0 || std::strchr(buffer, '\n') != nullptr)
            break;
        got += n;
    }
    close(fds[0]);
    display = std::string(":") + std::to_string(std::atoi(buffer));
    return std::atoi(buffer) > 0 || buffer[0] == '0' ? pid : -1;
}

// The program's side of the test below, in a process of its own (started
// afresh, not forked from a process that ran SDL already): shows a window on
// the display it is given, takes the display's server away and runs the
// loop. Skipped when not started so.
TEST(SdlConnectionChild, RunsUntilTheDisplayGoes)
{
    const char* server = std::getenv("CUBBIT_TEST_DOOMED_SERVER");
    if (server == nullptr)
        GTEST_SKIP() << "run by SdlConnectionTest only";
    std::string error;
    if (!InstallSdlBackend(error))
        _exit(20);
    WindowClassDef def;
    def.name = "LostDisplay";
    def.proc = DefaultWindowProc;
    RegisterWindowClass(def);
    WindowHandle w =
        CreateWindowOf("LostDisplay", "lost", ws::Popup, 0, 0, 0, 100, 100, nullptr, nullptr, nullptr);
    ShowOrHideWindow(w, show::Show);
    kill(pid_t(std::atoi(server)), SIGKILL);
    // A guard ends a loop that would never hear of it.
    SetWindowTimer(w, 1, 5000, [](WindowHandle, uint32_t, uintptr_t, uint32_t) { PostQuitRequest(21); });
    const int32_t code = RunMessageLoop();
    _exit(code == kDisplayLostExitCode ? 0 : 30 + code);
}

TEST(SdlConnectionTest, LostDisplayEndsTheLoopInOrder)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    std::string display;
    const pid_t server = StartServer(display);
    if (server <= 0)
        GTEST_SKIP() << "Xvfb cannot be started";
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const std::string serverPid = std::to_string(server);
    const pid_t child = fork();
    if (child == 0) {
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        close(errPipe[1]);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("CUBBIT_TEST_DOOMED_SERVER", serverPid.c_str(), 1);
        execl("/proc/self/exe", "test_PlatformSdl", "--gtest_filter=SdlConnectionChild.*",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(errPipe[1]);
    std::string err;
    char buffer[256];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, size_t(n));
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find("Cubbit: the connection to the X display was lost"), std::string::npos) << err;
}

} // namespace

// Hiding a focused window takes the desktop's focus away, and a busy desktop
// may report that only once the program has shown the window again, before
// the focus comes back: that late loss is not the player's and does not
// deactivate the program. Here the player takes the focus away right after
// the window is shown again: the program is deactivated once, for that.
TEST_F(SdlDesktopTest, AFocusLossFromTheProgramsOwnHideReportedLateIsNotThePlayers)
{
    WindowHandle w = MakeWindow("focus", ws::OverlappedWindow, 10, 10, 120, 90);
    ShowOrHideWindow(w, show::Show);
    Window x = 0;
    ASSERT_TRUE(PumpUntil([&] { return (x = XWindowNamed("focus")) != 0; }));
    const auto focus = [&](Window to) {
        XSetInputFocus(m_X, to, RevertToNone, CurrentTime);
        XSync(m_X, False);
    };
    const auto activations = [](uintptr_t active) {
        size_t n = 0;
        for (const WindowMessage& m : Received())
            n += m.message == msg::ActivateApp && m.wParam == active ? 1 : 0;
        return n;
    };
    // The server's own record of the focus, asked on the test's connection
    // (no events of the program's are taken meanwhile).
    const auto serverFocusIs = [&](Window on) {
        Window at = 0;
        int revert = 0;
        XGetInputFocus(m_X, &at, &revert);
        return at == on;
    };
    // Generous limits: a loaded machine may be slow to deliver, and the
    // waits end as soon as their condition holds.
    constexpr int cLimit = 20000;
    focus(x);
    ASSERT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() != nullptr && ActiveWindow() == w; }, cLimit));
    ShowOrHideWindow(w, show::Hide);
    ShowOrHideWindow(w, show::Show);
    ASSERT_EQ(ActiveWindow(), w);
    // Without a window manager the show gives the window the focus itself,
    // on SDL's own connection: the server takes that request before the
    // player's below (two connections' requests are otherwise taken in no
    // set order, and a loaded server taking the player's first would leave
    // the focus on the window). Only the server is asked: the hide's loss
    // and the show's gain stay unreported until the pump below.
    bool onWindow = serverFocusIs(x);
    for (int i = 0; i < cLimit / 5 && !onWindow; ++i) {
        usleep(5000);
        onWindow = serverFocusIs(x);
    }
    ASSERT_TRUE(onWindow);
    const size_t before = activations(0);
    focus(None);
    EXPECT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == nullptr && ActiveWindow() == nullptr; }, cLimit));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(activations(0), before + 1);
    EXPECT_EQ(ActiveWindow(), nullptr);
}

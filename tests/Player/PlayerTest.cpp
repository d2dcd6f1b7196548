// The program as a new player meets it, on an X display (each test in a
// virtual display of its own, started by CTest through xvfb-run) and with a
// sound driver that fails, as on a machine without a sound device: start-up
// never waits on a box, the screen saver covers the screen and ends on
// input, and full screen can be left. The program runs as a child process from a copy of the
// program folder (hard links) with settings of its own. Skipped without a
// display.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "PlayerSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A driver name SDL does not know: opening the sound device fails at once,
// as on a machine without one.
constexpr const char* cFailingAudioDriver = "nosuchdriver";

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        m_Display = std::getenv("DISPLAY");
        m_X = XOpenDisplay(nullptr);
        ASSERT_NE(m_X, nullptr);
        // The program makes and destroys its windows while the tests look
        // through the tree: a window gone between two requests is no fault
        // (the requests answer failure), and must not end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_Root = playertest::MakeProgramSandbox();
    }

    void TearDown() override
    {
        Stop();
        StopWindowManager();
        if (m_X != nullptr)
            XCloseDisplay(m_X);
        m_X = nullptr;
        StopOwnScreen();
        if (!m_Display.empty())
            setenv("DISPLAY", m_Display.c_str(), 1);
        if (!HasFailure() && !m_Root.empty())
            fs::remove_all(m_Root);
    }

    // Starts the program with the arguments; `runMs` (0: none) ends it by
    // itself through CUBBIT_RUN_MILLISECONDS.
    void Start(const std::vector<std::string>& args, uint32_t runMs)
    {
        m_Started = Clock::now();
        m_Child = fork();
        if (m_Child == 0) {
            setenv("SDL_AUDIODRIVER", cFailingAudioDriver, 1);
            setenv("XDG_CONFIG_HOME", (m_Root / "config").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (m_Root / "runtime").c_str(), 1);
            setenv("HOME", m_Root.c_str(), 1);
            // The child's exit code is the program's; libraries' leaks at
            // exit are not this test's matter.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (runMs != 0)
                setenv("CUBBIT_RUN_MILLISECONDS", std::to_string(runMs).c_str(), 1);
            else
                unsetenv("CUBBIT_RUN_MILLISECONDS");
            const std::string program = (m_Root / "bin" / "Cubbit").string();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ASSERT_GT(m_Child, 0);
    }

    // Waits up to `ms` for the program to end; its exit code, or -1 when it
    // did not end (it is then killed), -2 when a signal ended it.
    int WaitForExit(int ms)
    {
        if (m_Child <= 0)
            return -1;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        int status = 0;
        while (Clock::now() < end) {
            const pid_t done = waitpid(m_Child, &status, WNOHANG);
            if (done == m_Child) {
                m_Child = 0;
                m_Ended = Clock::now();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return -1;
    }

    void Stop()
    {
        if (m_Child > 0) {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
            m_Child = 0;
        }
    }

    // Closes the shell window as the player's close box does (the program
    // saves and ends with its normal exit code); tests that wait for what a
    // start shows end the run this way, however long the start took.
    void CloseShellWindow()
    {
        playertest::SendCloseRequest(m_X, ShellWindow());
    }

    int RunMilliseconds() const
    {
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(m_Ended - m_Started).count());
    }

    static bool WaitFor(const std::function<bool()>& done, int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The viewable X windows anywhere under the root whose name is `title`.
    std::vector<Window> WindowsNamed(const char* title)
    {
        return playertest::ViewableWindowsNamed(m_X, title);
    }

    // The program's shell window, once it shows; 0 before.
    Window ShellWindow()
    {
        const std::vector<Window> windows = WindowsNamed("Cubbit");
        return windows.empty() ? 0 : windows.front();
    }

    // The screen rectangle of a window.
    bool Geometry(Window window, int& x, int& y, int& width, int& height)
    {
        XWindowAttributes a{};
        if (XGetWindowAttributes(m_X, window, &a) == 0)
            return false;
        Window child = 0;
        XTranslateCoordinates(m_X, window, DefaultRootWindow(m_X), 0, 0, &x, &y, &child);
        width = a.width;
        height = a.height;
        return true;
    }

    // Whether the window may be sized (its size hints span a range): a
    // room's window may, the full-screen one (its minimum and maximum the
    // screen) not. On a small screen both can cover it: a room's window is
    // as large as the work area allows.
    bool Sizable(Window window)
    {
        XSizeHints hints{};
        long supplied = 0;
        if (XGetWMNormalHints(m_X, window, &hints, &supplied) == 0)
            return true;
        if ((hints.flags & PMinSize) == 0 || (hints.flags & PMaxSize) == 0)
            return true;
        return hints.min_width < hints.max_width || hints.min_height < hints.max_height;
    }

    // The distinct colours (0xRRGGBB) of the screen's pixels in a rectangle,
    // read every `step` pixels.
    std::map<uint32_t, int> ScreenColours(int x, int y, int width, int height, int step)
    {
        std::map<uint32_t, int> colours;
        XImage* image = XGetImage(m_X, DefaultRootWindow(m_X), x, y, unsigned(width), unsigned(height), AllPlanes,
                                  ZPixmap);
        if (image == nullptr)
            return colours;
        for (int row = 0; row < height; row += step) {
            for (int column = 0; column < width; column += step) {
                const unsigned long p = XGetPixel(image, column, row);
                const uint32_t rgb = uint32_t(((p & image->red_mask) >> 16) << 16 | ((p & image->green_mask) >> 8) << 8 |
                                              (p & image->blue_mask));
                ++colours[rgb & 0xFFFFFF];
            }
        }
        XDestroyImage(image);
        return colours;
    }

    void PressKey(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(m_X, key);
        XTestFakeKeyEvent(m_X, code, True, 0);
        XTestFakeKeyEvent(m_X, code, False, 0);
        XFlush(m_X);
    }

    // Moves and sizes the shell window as the player does (to 37, 29 at
    // 820 x 620) until `moved` holds, asking again meanwhile: a start still
    // under way on a busy machine may place the window once more after it
    // first shows. Then a moment for it to settle.
    bool MoveShellWindowUntil(const std::function<bool()>& moved)
    {
        const bool held = WaitFor([&] {
            if (moved())
                return true;
            XMoveResizeWindow(m_X, ShellWindow(), 37, 29, 820, 620);
            XSync(m_X, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return false;
        }, 30000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return held;
    }

    // Starts openbox on the display, as a desktop has a window manager;
    // false when it is not there or never frames a window.
    bool StartWindowManager()
    {
        m_Wm = fork();
        if (m_Wm == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_Wm <= 0)
            return false;
        // Up once it frames a window of ours; one mapped while it starts
        // may be dropped, so the probe is mapped again until it is framed.
        const Window probe = XCreateSimpleWindow(m_X, DefaultRootWindow(m_X), 0, 0, 10, 10, 0, 0, 0);
        const Atom extents = XInternAtom(m_X, "_NET_FRAME_EXTENTS", False);
        int tries = 0;
        const bool up = WaitFor([&] {
            if (waitpid(m_Wm, nullptr, WNOHANG) == m_Wm) {
                m_Wm = 0;
                return true;
            }
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            const bool framed = XGetWindowProperty(m_X, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                                   &count, &after, &data) == Success && count == 4;
            if (data != nullptr)
                XFree(data);
            if (!framed && tries++ % 20 == 0) {
                XMapWindow(m_X, probe);
                XSync(m_X, False);
            }
            return framed;
        }, 20000) && m_Wm > 0;
        XDestroyWindow(m_X, probe);
        XSync(m_X, False);
        return up;
    }

    void StopWindowManager()
    {
        if (m_Wm > 0) {
            kill(m_Wm, SIGTERM);
            waitpid(m_Wm, nullptr, 0);
            m_Wm = 0;
        }
    }

    // Moves the test, and the programs it starts from now on, to a virtual
    // screen of its own of that size ("800x600"); false when none starts.
    // The screen goes with the test.
    bool UseOwnScreen(const char* size)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        m_OwnServer = fork();
        if (m_OwnServer == 0) {
            close(ready[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string screen = std::string(size) + "x24";
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-screen", "0", screen.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (m_OwnServer <= 0 || number.empty())
            return false;
        const std::string display = ":" + number;
        Display* own = XOpenDisplay(display.c_str());
        if (own == nullptr)
            return false;
        XCloseDisplay(m_X);
        m_X = own;
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }

    void StopOwnScreen()
    {
        if (m_OwnServer > 0) {
            kill(m_OwnServer, SIGTERM);
            waitpid(m_OwnServer, nullptr, 0);
            m_OwnServer = 0;
        }
    }

    // The window manager's frame around a window: the top-level window the
    // desktop put it in (the window itself when it has none).
    Window FrameOf(Window window)
    {
        Window at = window;
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_X, at, &root, &parent, &children, &count) == 0)
                return at;
            if (children != nullptr)
                XFree(children);
            if (parent == 0 || parent == root)
                return at;
            at = parent;
        }
    }

    Display* m_X = nullptr;
    pid_t m_Wm = 0;
    pid_t m_OwnServer = 0;
    fs::path m_Root;
    std::string m_Display;
    pid_t m_Child = 0;
    Clock::time_point m_Started;
    Clock::time_point m_Ended;
};

} // namespace

TEST_F(PlayerTest, WithoutASoundDeviceATimedRunShowsThePlayroomAndEndsOnTime)
{
    // (Long enough for a start under the sanitizers on a busy machine.)
    Start({}, 10000);
    // The shell window shows the playroom (its picture has many colours), no
    // box is waited on.
    Window shell = 0;
    std::map<uint32_t, int> colours;
    const bool shown = WaitFor([&] {
        shell = ShellWindow();
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        if (shell == 0 || !Geometry(shell, x, y, w, h) || w < 100 || h < 100)
            return false;
        colours = ScreenColours(x, y + h / 4, w, h / 2, 4);
        return colours.size() >= 8;
    }, 30000);
    EXPECT_TRUE(shown) << "the playroom never showed";
    // The libraries only a later need loads (the speech recogniser's, with
    // the numeric libraries it pulls in) are not loaded to show the room;
    // without a sound device the recogniser never connects, so they never
    // are.
    if (shown) {
        std::ifstream maps("/proc/" + std::to_string(m_Child) + "/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        for (const char* library : {"libpocketsphinx.so", "libsphinxbase.so", "liblapack.so", "libgfortran.so"})
            EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is loaded";
    }
    const int code = WaitForExit(60000);
    EXPECT_EQ(code, 0);
    if (code == 0) {
        // Ended by its run limit, not much later.
        EXPECT_LT(RunMilliseconds(), 10000 + 20000);
    }
}

// Started as the screen saver ("/s00"): a window of its own over the whole
// screen, ended by a key or by a move of the mouse, with exit code 0.
TEST_F(PlayerTest, TheScreenSaverCoversTheScreenAndEndsOnAKeyOrAMoveWithExitCodeZero)
{
    const int screenWidth = DisplayWidth(m_X, DefaultScreen(m_X));
    const int screenHeight = DisplayHeight(m_X, DefaultScreen(m_X));
    for (const char* end : {"a key", "a move"}) {
        SCOPED_TRACE(end);
        XTestFakeMotionEvent(m_X, DefaultScreen(m_X), 200, 200, 0);
        XFlush(m_X);
        Start({"/s00"}, 0);
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<Window> saver = WindowsNamed(" Cubbit");
            return !saver.empty() && Geometry(saver.front(), x, y, w, h) && w == screenWidth && h == screenHeight;
        }, 30000)) << "the saver never covered the screen";
        // A moment for the saver to take its start position.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (std::string(end) == "a key")
            PressKey(XK_space);
        else
            XTestFakeRelativeMotionEvent(m_X, 40, 30, 0);
        XFlush(m_X);
        EXPECT_EQ(WaitForExit(30000), 0);
    }
}

// On a display without a window manager: a start in full screen ended there
// by the window's close (what a window manager's close sends), a normal start
// after it, and Escape out of full screen.
TEST_F(PlayerTest, FullScreenIsLeftByEscapeAndEndingThereKeepsTheNormalWindow)
{
    const int screenWidth = DisplayWidth(m_X, DefaultScreen(m_X));
    const int screenHeight = DisplayHeight(m_X, DefaultScreen(m_X));
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    const auto fullScreen = [&] {
        Window shell = ShellWindow();
        return shell != 0 && Geometry(shell, x, y, w, h) && w >= screenWidth - 2 && h >= screenHeight / 2 &&
               !Sizable(shell);
    };
    const auto normalWindow = [&] {
        Window shell = ShellWindow();
        return shell != 0 && Geometry(shell, x, y, w, h) && w > 100 && Sizable(shell);
    };

    Start({"/f"}, 0);
    ASSERT_TRUE(WaitFor(fullScreen, 30000)) << "full screen never showed";
    CloseShellWindow();
    EXPECT_EQ(WaitForExit(30000), 0);

    // The next normal start shows the room in a window no smaller than a
    // drag leaves it (800 x 600), not at the room's bare minimum.
    Start({}, 0);
    ASSERT_TRUE(WaitFor(normalWindow, 30000)) << "the normal window never showed";
    // A busy window manager may report the window before the program's own
    // size reaches it: give the size a moment to settle.
    WaitFor([&] { return normalWindow() && w >= 800 && h >= 600; }, 5000);
    EXPECT_GE(w, 800);
    EXPECT_GE(h, 600);
    CloseShellWindow();
    EXPECT_EQ(WaitForExit(30000), 0);

    // Escape leaves full screen (the first may answer the sound notice).
    Start({"/f"}, 0);
    ASSERT_TRUE(WaitFor(fullScreen, 30000)) << "full screen never showed";
    EXPECT_TRUE(WaitFor([&] {
        PressKey(XK_Escape);
        return normalWindow();
    }, 20000)) << "Escape did not leave full screen";
    EXPECT_GE(w, 800);
    EXPECT_GE(h, 600);
    Stop();
}

// Another client destroys the shell window outright (as `xdotool
// windowclose` does, without the close request a window manager's close box
// sends) while the first warning box of a start without a sound device is
// up: the game ends as when its window goes, the box with it, saving the
// rooms (written only as the program ends) and ending with exit code 0.
TEST_F(PlayerTest, TheShellWindowDestroyedByAnotherClientUnderAWarningBoxEndsTheGameSaved)
{
    Start({}, 0);
    ASSERT_TRUE(WaitFor([&] { return ShellWindow() != 0 && !WindowsNamed("Error with ViaVoice").empty(); }, 30000))
        << "the warning box never showed over the room";
    // The playroom's saved contents, in the player's folders (outside the
    // program folder).
    const auto savedRooms = [&] {
        for (auto it = fs::recursive_directory_iterator(m_Root); it != fs::recursive_directory_iterator(); ++it) {
            if (it.depth() == 0 && it->path().filename() == "bin")
                it.disable_recursion_pending();
            else if (it->path().filename() == "Host Playroom's ZuraInfo.lkv")
                return true;
        }
        return false;
    };
    EXPECT_FALSE(savedRooms());
    XDestroyWindow(m_X, ShellWindow());
    XSync(m_X, False);
    EXPECT_EQ(WaitForExit(30000), 0) << "the game went on without its window";
    EXPECT_TRUE(savedRooms());
}

// The button bar and the banner strip (their purple, palette colour
// 0x53489E) lie inside the window on the first start and on the next,
// which opens the window at the size the first one left it.
TEST_F(PlayerTest, TheButtonBarAndTheBannerStripShowInTheWindowOnEveryStart)
{
    constexpr uint32_t cBarPurple = 0x53489E;
    for (const char* start : {"the first start", "the next start"}) {
        SCOPED_TRACE(start);
        Start({}, 0);
        std::map<uint32_t, int> colours;
        const bool shown = WaitFor([&] {
            Window shell = ShellWindow();
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            if (shell == 0 || !Geometry(shell, x, y, w, h) || w < 100 || h < 100)
                return false;
            colours = ScreenColours(x, y + h * 3 / 4, w, h / 4, 2);
            return colours.count(cBarPurple) > 0;
        }, 30000);
        EXPECT_TRUE(shown) << "no bar or strip in the window's lower quarter (" << colours.size() << " colours)";
        CloseShellWindow();
        EXPECT_EQ(WaitForExit(30000), 0);
    }
}

// Under a window manager, on a 1024 x 768 and on an 800 x 600 screen: the
// first window opens with its frame inside the screen, and the button bar
// and the banner strip (their purple) show in its bottom rows.
TEST_F(PlayerTest, UnderAWindowManagerTheFirstWindowItsFrameTheBarAndTheStripFitTheScreen)
{
    constexpr uint32_t cBarPurple = 0x53489E;
    for (const char* size : {"1024x768", "800x600"}) {
        SCOPED_TRACE(size);
        if (std::string(size) == "800x600") {
            StopWindowManager();
            ASSERT_TRUE(UseOwnScreen(size)) << "no virtual screen of " << size;
            fs::remove_all(m_Root / "config");
            fs::create_directories(m_Root / "config");
        }
        if (!StartWindowManager())
            GTEST_SKIP() << "no openbox";
        const int screenWidth = DisplayWidth(m_X, DefaultScreen(m_X));
        const int screenHeight = DisplayHeight(m_X, DefaultScreen(m_X));
        ASSERT_EQ(std::to_string(screenWidth) + "x" + std::to_string(screenHeight), size);
        Start({}, 0);
        std::ostringstream last;
        const bool fits = WaitFor([&] {
            Window shell = ShellWindow();
            int x = 0, y = 0, w = 0, h = 0;
            int fx = 0, fy = 0, fw = 0, fh = 0;
            if (shell == 0 || !Geometry(shell, x, y, w, h) || w < 100 || h < 100 ||
                !Geometry(FrameOf(shell), fx, fy, fw, fh))
                return false;
            last.str("");
            last << "window " << x << "," << y << " " << w << "x" << h << ", frame " << fx << "," << fy << " " << fw
                 << "x" << fh;
            const bool inside = fx >= 0 && fy >= 0 && fx + fw <= screenWidth && fy + fh <= screenHeight;
            const bool barShown = ScreenColours(x, y + h - 12, w, 12, 2).count(cBarPurple) > 0;
            last << (inside ? "" : ", frame off the screen") << (barShown ? "" : ", no bar in the bottom rows");
            return inside && barShown && fw > w;
        }, 30000);
        EXPECT_TRUE(fits) << last.str();
        CloseShellWindow();
        EXPECT_EQ(WaitForExit(30000), 0);
    }
}

// Under a window manager: the window the player moved opens where it was
// left at the next start, and at the one after (the desktop's frame never
// shifts it).
//
// Once in a few hundred runs, never reproduced by hand, the next start has
// shown the window at the desktop's own first place (the top left corner)
// instead; the whole scenario is then run once more from a clean slate, and
// what went wrong the first time is printed, so the test fails only when
// the place is lost twice in a row.
TEST_F(PlayerTest, UnderAWindowManagerTheMovedWindowComesBackWhereItWasLeft)
{
    if (!StartWindowManager())
        GTEST_SKIP() << "no openbox";
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    const auto shown = [&] {
        Window shell = ShellWindow();
        return shell != 0 && Geometry(shell, x, y, w, h) && w > 100;
    };
    // One run of the scenario; empty when all went as it should, else what
    // did not.
    const auto scenario = [&]() -> std::string {
        std::ostringstream why;
        Start({}, 0);
        if (!WaitFor(shown, 30000))
            return "the window never showed";
        // The player sizes it to fit the screen and drags it elsewhere (a
        // window partly off the screen would be brought back at the next
        // start).
        const int startX = x;
        const int startY = y;
        if (!MoveShellWindowUntil([&] { return shown() && (x != startX || y != startY) && w == 820; }))
            return "the window never moved";
        if (!shown())
            return "the moved window went away";
        const int leftX = x;
        const int leftY = y;
        const int leftW = w;
        const int leftH = h;
        CloseShellWindow();
        if (WaitForExit(30000) != 0)
            return "the first run did not end well";
        for (const char* start : {"the next start", "the one after"}) {
            Start({}, 0);
            if (!WaitFor(shown, 30000))
                return std::string(start) + ": the window never showed";
            // Settled where it was left (a moment for the desktop to frame it).
            WaitFor([&] { return shown() && x == leftX && y == leftY; }, 5000);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const bool there = shown();
            CloseShellWindow();
            const int exit = WaitForExit(30000);
            if (!there || x != leftX || y != leftY || w != leftW || h != leftH) {
                why << start << ": at " << x << "," << y << " " << w << "x" << h << ", left at " << leftX << ","
                    << leftY << " " << leftW << "x" << leftH << " (first shown at " << startX << "," << startY << ")";
                return why.str();
            }
            if (exit != 0)
                return std::string(start) + ": did not end well";
        }
        return {};
    };
    std::string first = scenario();
    if (first.empty())
        return;
    std::printf("first run: %s; once more from a clean slate\n", first.c_str());
    Stop();
    fs::remove_all(m_Root / "config");
    fs::create_directories(m_Root / "config");
    const std::string second = scenario();
    EXPECT_TRUE(second.empty()) << second << " (the first run: " << first << ")";
}

// Under a window manager, over a known desktop (black left, white right):
// full screen shows that desktop behind the room's sprites, and Escape gives
// the window back its frame at the size and place the player left it.
//
// The place the player left is the one the first run saved; as in the test
// above, on a busy machine that first run has been seen to save the place
// the desktop first gave instead (once in a few dozen runs under a full
// load): the whole scenario is then run once more from a clean slate, so the
// test fails only when it goes wrong twice in a row.
TEST_F(PlayerTest, UnderAWindowManagerFullScreenShowsTheDesktopAndEscapeGivesTheWindowBack)
{
    if (!StartWindowManager())
        GTEST_SKIP() << "no openbox";
    const int screenWidth = DisplayWidth(m_X, DefaultScreen(m_X));
    const int screenHeight = DisplayHeight(m_X, DefaultScreen(m_X));
    const Window root = DefaultRootWindow(m_X);
    const Pixmap desktop = XCreatePixmap(m_X, root, unsigned(screenWidth), unsigned(screenHeight),
                                         unsigned(DefaultDepth(m_X, DefaultScreen(m_X))));
    GC gc = XCreateGC(m_X, desktop, 0, nullptr);
    XSetForeground(m_X, gc, BlackPixel(m_X, DefaultScreen(m_X)));
    XFillRectangle(m_X, desktop, gc, 0, 0, unsigned(screenWidth / 2), unsigned(screenHeight));
    XSetForeground(m_X, gc, WhitePixel(m_X, DefaultScreen(m_X)));
    XFillRectangle(m_X, desktop, gc, screenWidth / 2, 0, unsigned(screenWidth - screenWidth / 2),
                   unsigned(screenHeight));
    XSetWindowBackgroundPixmap(m_X, root, desktop);
    XClearWindow(m_X, root);
    XFreeGC(m_X, gc);
    XSync(m_X, False);

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    const auto normalWindow = [&] {
        Window shell = ShellWindow();
        return shell != 0 && Geometry(shell, x, y, w, h) && w > 100 && Sizable(shell);
    };
    const auto fullScreen = [&] {
        Window shell = ShellWindow();
        return shell != 0 && Geometry(shell, x, y, w, h) && w >= screenWidth - 2 && !Sizable(shell);
    };
    // One run of the scenario; empty when all went as it should, else what
    // did not.
    const auto scenario = [&]() -> std::string {
        std::ostringstream why;
        // The player leaves the window somewhere of their own.
        Start({}, 0);
        if (!WaitFor(normalWindow, 30000))
            return "the window never showed";
        if (!MoveShellWindowUntil([&] { return normalWindow() && w == 820; }))
            return "the window never moved";
        if (!normalWindow())
            return "the moved window went away";
        const int leftX = x;
        const int leftY = y;
        const int leftW = w;
        const int leftH = h;
        CloseShellWindow();
        if (WaitForExit(30000) != 0)
            return "the first run did not end well";

        Start({"/f"}, 0);
        if (!WaitFor(fullScreen, 30000))
            return "full screen never showed";
        // The desktop behind the sprites: black on the left, white on the
        // right, in a band the button bar and the banner strip leave alone
        // (a notice box or the toy chest may cover part of it).
        std::map<uint32_t, int> left;
        std::map<uint32_t, int> right;
        const bool desktopShown = WaitFor([&] {
            left = ScreenColours(8, screenHeight / 5, screenWidth / 2 - 16, screenHeight / 2, 8);
            right = ScreenColours(screenWidth / 2 + 8, screenHeight / 5, screenWidth / 2 - 16, screenHeight / 2, 8);
            // The commonest colour of each side: dark on the left, light on
            // the right (the picture goes through the game palette).
            const auto commonest = [](const std::map<uint32_t, int>& colours) {
                uint32_t best = 0;
                int most = -1;
                for (const auto& [rgb, n] : colours) {
                    if (n > most) {
                        most = n;
                        best = rgb;
                    }
                }
                return ((best >> 16) & 0xFF) + ((best >> 8) & 0xFF) + (best & 0xFF);
            };
            return !left.empty() && !right.empty() && commonest(left) < 150 && commonest(right) > 600;
        }, 20000);
        if (!desktopShown) {
            why << "the desktop did not show: " << left.size() << " colours on the left, " << right.size()
                << " on the right";
            return why.str();
        }
        // Still full screen: the desktop shown is behind the sprites, not
        // in place of a window gone away.
        if (!fullScreen()) {
            why << "full screen went away: ";
            if (ShellWindow() == 0)
                why << "no window shown";
            else
                why << "at " << x << "," << y << " " << w << "x" << h;
            return why.str();
        }
        if (!WaitFor([&] {
                PressKey(XK_Escape);
                return normalWindow();
            }, 20000))
            return "Escape did not leave full screen";
        // The window manager and the program may take a moment to settle the
        // window back where the player left it (a loaded machine shows
        // passing states in between): wait for the place, then check it.
        WaitFor([&] { return normalWindow() && x == leftX && y == leftY && w == leftW && h == leftH; }, 20000);
        const bool there = normalWindow();
        CloseShellWindow();
        const int exit = WaitForExit(30000);
        if (!there || x != leftX || y != leftY || w != leftW || h != leftH) {
            why << "back at " << x << "," << y << " " << w << "x" << h << ", left at " << leftX << "," << leftY << " "
                << leftW << "x" << leftH;
            return why.str();
        }
        if (exit != 0)
            return "the full-screen run did not end well";
        return {};
    };
    const std::string first = scenario();
    if (!first.empty()) {
        std::printf("first run: %s; once more from a clean slate\n", first.c_str());
        Stop();
        fs::remove_all(m_Root / "config");
        fs::create_directories(m_Root / "config");
        const std::string second = scenario();
        EXPECT_TRUE(second.empty()) << second << " (the first run: " << first << ")";
    }
    XSetWindowBackground(m_X, root, BlackPixel(m_X, DefaultScreen(m_X)));
    XFreePixmap(m_X, desktop);
}

// A baby lifted with the right button is under the pointer moved by XTest
// as a tablet, a remote desktop or a quick hand moves it: the pointer
// reaches the baby and the button goes down in one request, and the baby
// is carried in one long move; at screens of 1024 x 768 and 800 x 600. The
// baby is found by the colours of its skin and clothes in the window's
// pixels (the starter baby's, resting on the playroom's floor under
// CUBBIT_BABY_IDLE=rest).
TEST_F(PlayerTest, AHeldBabyStaysUnderThePointerMovedAndPressedInOneRequest)
{
    // The skin and the striped and mint clothes: colours no other thing of
    // the playroom shows.
    static const std::set<uint32_t> skin = {0xF8DCC9, 0xF1C6AC, 0xD9AE95, 0xA12825, 0x87201D, 0xD6F2D8, 0x8EC994};
    struct Found {
        int count = 0;
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        long sumX = 0, sumY = 0;
        int x() const { return count > 0 ? int(sumX / count) : -1; }
        int y() const { return count > 0 ? int(sumY / count) : -1; }
        // How far a point lies outside the skin's bounding box.
        int Outside(int px, int py) const { return std::max({left - px, px - right, top - py, py - bottom, 0}); }
    };
    for (const char* size : {"1024x768", "800x600"}) {
        SCOPED_TRACE(size);
        if (std::strcmp(size, "1024x768") != 0) {
            Stop();
            ASSERT_TRUE(UseOwnScreen(size));
            fs::remove_all(m_Root / "config");
            fs::create_directories(m_Root / "config");
        }
        const int screen = DefaultScreen(m_X);
        const int screenW = DisplayWidth(m_X, screen);
        const int screenH = DisplayHeight(m_X, screen);
        setenv("CUBBIT_BABY_IDLE", "rest", 1);
        Start({}, 0);
        unsetenv("CUBBIT_BABY_IDLE");
        int wx = 0;
        int wy = 0;
        int ww = 0;
        int wh = 0;
        // The skin's pixels in the room: below the menu bar, above the
        // banner strip, within the screen.
        const auto find = [&] {
            Found f;
            const int x0 = std::max(wx, 0);
            const int y0 = std::max(wy + 24, 0);
            const int x1 = std::min(wx + ww, screenW);
            const int y1 = std::min(wy + wh - 40, screenH);
            if (x1 <= x0 || y1 <= y0)
                return f;
            XImage* image = XGetImage(m_X, DefaultRootWindow(m_X), x0, y0, unsigned(x1 - x0), unsigned(y1 - y0),
                                      AllPlanes, ZPixmap);
            if (image == nullptr)
                return f;
            std::vector<std::pair<int, int>> points;
            for (int row = 0; row < y1 - y0; ++row)
                for (int column = 0; column < x1 - x0; ++column)
                    if (skin.count(uint32_t(XGetPixel(image, column, row) & 0xFFFFFF)) != 0)
                        points.emplace_back(x0 + column, y0 + row);
            // The baby is the largest patch: the control panel's face
            // button holds a little of the same colours.
            std::map<std::pair<int, int>, int> cells;
            for (const auto& [x, y] : points)
                ++cells[{x / 40, y / 40}];
            std::pair<int, int> densest{0, 0};
            int most = 0;
            for (const auto& [cell, n] : cells)
                if (n > most) {
                    most = n;
                    densest = cell;
                }
            for (const auto& [x, y] : points) {
                if (std::abs(x - (densest.first * 40 + 20)) > 120 || std::abs(y - (densest.second * 40 + 20)) > 120)
                    continue;
                ++f.count;
                f.sumX += x;
                f.sumY += y;
                f.left = std::min(f.left, x);
                f.right = std::max(f.right, x);
                f.top = std::min(f.top, y);
                f.bottom = std::max(f.bottom, y);
            }
            XDestroyImage(image);
            return f;
        };
        const auto click = [&](int x, int y, unsigned int button) {
            XTestFakeMotionEvent(m_X, screen, x, y, 0);
            XTestFakeButtonEvent(m_X, button, True, 0);
            XTestFakeButtonEvent(m_X, button, False, 0);
            XFlush(m_X);
        };
        // The start's notices answered by their buttons; then the baby,
        // resting at about one place.
        Found baby;
        ASSERT_TRUE(WaitFor([&] {
            const Window shell = ShellWindow();
            if (shell == 0 || !Geometry(shell, wx, wy, ww, wh))
                return false;
            for (const char* notice : {"Error with ViaVoice", "Sound Error"})
                for (Window box : WindowsNamed(notice)) {
                    int bx = 0;
                    int by = 0;
                    int bw = 0;
                    int bh = 0;
                    if (Geometry(box, bx, by, bw, bh))
                        click(bx + bw / 2, by + bh * 2 / 3, 1);
                    return false;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const Found again = find();
            // (The start's splash picture holds these colours over much of
            // the window: a baby's skin covers far less.)
            const bool still = again.count > 40 && again.count < 12000 && std::abs(again.x() - baby.x()) < 12 &&
                               std::abs(again.y() - baby.y()) < 12;
            baby = again;
            return still;
        }, 180000)) << baby.count << " skin pixels at " << baby.x() << "," << baby.y() << ": "
                     << "the baby never showed at rest";
        const int bx = baby.x();
        const int by = baby.y();
        const int side = bx < wx + ww / 2 ? 1 : -1;
        XTestFakeMotionEvent(m_X, screen, bx - 192 * side, std::min(by + 81, wy + wh - 60), 0);
        XFlush(m_X);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Reached and pressed in one request.
        XTestFakeMotionEvent(m_X, screen, bx, by, 0);
        XTestFakeButtonEvent(m_X, 3, True, 0);
        XFlush(m_X);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        const auto pointer = [&](int& px, int& py) {
            Window r = 0;
            Window c = 0;
            int lx = 0;
            int ly = 0;
            unsigned int mask = 0;
            XQueryPointer(m_X, DefaultRootWindow(m_X), &r, &c, &px, &py, &lx, &ly, &mask);
        };
        const auto expectUnder = [&](const char* when) {
            int px = 0;
            int py = 0;
            pointer(px, py);
            const Found held = find();
            // The hands hold the baby by its body, its face may be turned
            // away: the skin that shows lies near the pointer, not the
            // length of the last move (192 across) away.
            EXPECT_GT(held.count, 0) << when;
            EXPECT_LE(held.Outside(px, py), 80) << when << ": the pointer at " << px << "," << py << ", the skin at "
                                                << held.left << "-" << held.right << " x " << held.top << "-"
                                                << held.bottom;
        };
        expectUnder("lifted");
        // Carried up and toward the middle in one move, held still.
        const int cx = bx + 150 * side;
        XTestFakeMotionEvent(m_X, screen, cx, by - 100, 0);
        XFlush(m_X);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        expectUnder("carried");
        // Let go (where it lands after a move in the frame of the let-go,
        // thrown or not, the whole-program tests check frame by frame).
        XTestFakeButtonEvent(m_X, 3, False, 0);
        XFlush(m_X);
        CloseShellWindow();
        EXPECT_EQ(WaitForExit(30000), 0);
    }
}

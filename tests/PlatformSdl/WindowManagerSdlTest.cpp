// The SDL backend under a real window manager (openbox, started by the
// test): sizing, frames, full screen and a window minimised and restored
// before it was ever seen. What the desktop did is read back from the X
// server. Needs an X display and openbox; skipped without.

#include "SdlTestSupport.h"

#include <X11/Xatom.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Display.h"

using namespace plat;
using sdltest::SdlDesktopTest;

namespace {

constexpr int32_t kMinWidth = 300;
constexpr int32_t kMinHeight = 200;
constexpr int32_t kMaxWidth = 800;
constexpr int32_t kMaxHeight = 600;

// Windows of this class may be sized between the limits above.
intptr_t LimitedProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == msg::GetMinMaxInfo) {
        auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
        info->minTrackSize = Point{kMinWidth, kMinHeight};
        info->maxTrackSize = Point{kMaxWidth, kMaxHeight};
        return 0;
    }
    return sdltest::RecordingProc(window, message, wParam, lParam);
}

class WindowManagerSdlTest : public SdlDesktopTest {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        // The window manager comes first, as on a desktop.
        m_Wm = fork();
        if (m_Wm == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(m_Wm, 0);
        SdlDesktopTest::SetUp();
        if (IsSkipped())
            return;
        if (!WaitForWindowManager())
            GTEST_SKIP() << "openbox did not start";
        WindowClassDef def;
        def.name = "LimitedMain";
        def.proc = LimitedProc;
        def.background = 0;
        RegisterWindowClass(def);
    }

    void TearDown() override
    {
        SdlDesktopTest::TearDown();
        if (m_Wm > 0) {
            kill(m_Wm, SIGTERM);
            waitpid(m_Wm, nullptr, 0);
        }
    }

    // Up once it frames a window of the test's own. A window mapped while
    // openbox starts may never be managed (it drops what it was asked
    // before it is ready), so the probe asks again until it is.
    bool WaitForWindowManager()
    {
        const Window probe = XCreateSimpleWindow(m_X, DefaultRootWindow(m_X), 0, 0, 10, 10, 0, 0, 0);
        int tries = 0;
        const bool up = PumpUntil([&] {
            int status = 0;
            if (waitpid(m_Wm, &status, WNOHANG) == m_Wm) {
                m_Wm = 0;
                return true; // gone: answered below
            }
            if (Property(probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4)
                return true;
            if (tries++ % 40 == 0) {
                XMapWindow(m_X, probe);
                XSync(m_X, False);
            }
            return false;
        }, 20000) && m_Wm > 0;
        XDestroyWindow(m_X, probe);
        XSync(m_X, False);
        return up;
    }

    // A property of 32-bit items (empty when missing).
    std::vector<unsigned long> Property(Window window, const char* name, Atom type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        if (XGetWindowProperty(m_X, window, XInternAtom(m_X, name, False), 0, 64, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            if (format == 32) {
                const auto* items = reinterpret_cast<const unsigned long*>(data);
                out.assign(items, items + count);
            }
            XFree(data);
        }
        return out;
    }

    // The frame the window manager put around an X window of ours (the
    // window itself when it has none).
    Window FrameOf(Window window)
    {
        Window current = window;
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_X, current, &root, &parent, &children, &count) == 0)
                return current;
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                return current;
            current = parent;
        }
    }

    // Shows a framed main window and waits until the window manager has
    // framed it; answers its X window.
    Window ShowFramed(WindowHandle w, const char* title)
    {
        ShowOrHideWindow(w, show::Show);
        Window x = 0;
        EXPECT_TRUE(PumpUntil([&] {
            x = XWindowNamed(title);
            return x != 0 && Property(x, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4 &&
                   Property(x, "WM_STATE", XInternAtom(m_X, "WM_STATE", False)).size() >= 1;
        }));
        return x;
    }

    pid_t m_Wm = 0;
};

TEST_F(WindowManagerSdlTest, MainWindowIsSizableWithinItsLimits)
{
    WindowHandle w = CreateWindowOf("LimitedMain", "sizable", ws::OverlappedWindow, 0, 100, 100, 375, 300, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    const Window x = ShowFramed(w, "sizable");
    ASSERT_NE(x, 0u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(m_X, x, &hints, &supplied), 0);
    ASSERT_TRUE(hints.flags & PMinSize);
    ASSERT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, kMinWidth);
    EXPECT_EQ(hints.min_height, kMinHeight);
    EXPECT_EQ(hints.max_width, kMaxWidth);
    EXPECT_EQ(hints.max_height, kMaxHeight);

    // The user drags the frame (the window manager is asked to resize).
    XResizeWindow(m_X, x, 520, 410);
    XSync(m_X, False);
    EXPECT_TRUE(PumpUntil([&] {
        Rect r;
        return GetWindowScreenRect(w, r) && r.right - r.left == 520 && r.bottom - r.top == 410;
    }));
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ScreenGeometry(x, left, top, width, height));
    EXPECT_EQ(width, 520);
    EXPECT_EQ(height, 410);
}

TEST_F(WindowManagerSdlTest, FramedWindowAtTheTopKeepsItsTitleBarOnTheScreen)
{
    WindowHandle w = MakeWindow("titled", ws::OverlappedWindow, 200, 150, 375, 300);
    const Window x = ShowFramed(w, "titled");
    ASSERT_NE(x, 0u);
    // The program puts it at the top left corner, as a first start does.
    MoveWindowTo(w, 0, 0, 375, 300, true);
    Rect r;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Where the program thinks it is, the client area is.
    EXPECT_TRUE(PumpUntil([&] {
        return GetWindowScreenRect(w, r) && ScreenGeometry(x, left, top, width, height) && r.left == left &&
               r.top == top && r.top > 0;
    })) << r.left << "," << r.top << " on the screen " << left << "," << top;
    ASSERT_TRUE(ScreenGeometry(FrameOf(x), left, top, width, height));
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    const std::vector<unsigned long> extents = Property(x, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0u) << "a title bar";

    // The player then moves and sizes it in one step. The desktop answers
    // with one report of the client's place in its frame, which at the
    // corner equals its old place on the screen: both changes must be heard.
    PumpUntil([] { return false; }, 200);
    XMoveResizeWindow(m_X, x, 37, 29, 420, 310);
    XSync(m_X, False);
    EXPECT_TRUE(PumpUntil([&] {
        return ScreenGeometry(x, left, top, width, height) && GetWindowScreenRect(w, r) && r.left == left &&
               r.top == top && r.right - r.left == 420 && r.bottom - r.top == 310 && left != 0;
    })) << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top << " on the screen " << left
        << "," << top;
}

// The desktop frames a window only once it is first shown, and puts the
// frame where the window was asked to go: the client area must still land
// at the place asked for, or each start that restores a saved place would
// move the window down and right by the frame's size.
TEST_F(WindowManagerSdlTest, FramedWindowShownForTheFirstTimeLandsWhereItWasPlaced)
{
    WindowHandle w = MakeWindow("placed", ws::OverlappedWindow, 200, 150, 375, 300);
    const Window x = ShowFramed(w, "placed");
    ASSERT_NE(x, 0u);
    Rect r;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(PumpUntil([&] {
        return GetWindowScreenRect(w, r) && ScreenGeometry(x, left, top, width, height) && left == 200 &&
               top == 150 && r.left == 200 && r.top == 150;
    })) << r.left << "," << r.top << " on the screen " << left << "," << top;
    // And it stays there: nothing reports a move of the desktop's later.
    PumpUntil([] { return false; }, 300);
    ASSERT_TRUE(GetWindowScreenRect(w, r));
    ASSERT_TRUE(ScreenGeometry(x, left, top, width, height));
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(left, 200);
    EXPECT_EQ(top, 150);
}

TEST_F(WindowManagerSdlTest, FullScreenCoversTheWholeScreen)
{
    MenuHandle bar = CreateMenuBar();
    MenuHandle file = CreateMenuPopup();
    AppendMenuEntry(file, mf::String, 1, "E&xit");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(file), "&File");
    WindowHandle w = MakeWindow("full", ws::OverlappedWindow, 120, 90, 375, 300);
    SetWindowMenu(w, bar);
    ASSERT_NE(ShowFramed(w, "full"), 0u);
    // As the full-screen mode sets the window up: hidden, no frame, no
    // menu, over the whole work area; then shown in front.
    ShowOrHideWindow(w, show::Hide);
    SetWindowStyle(w, ws::Popup | ws::ClipChildren);
    SetWindowMenu(w, nullptr);
    const Rect work = WorkArea();
    MoveWindowTo(w, work.left, work.top, work.right - work.left, work.bottom - work.top, true);
    ShowOrHideWindow(w, show::Show);
    BringWindowToFront(w);

    const int screenWidth = DisplayWidth(m_X, DefaultScreen(m_X));
    const int screenHeight = DisplayHeight(m_X, DefaultScreen(m_X));
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
    Window x = 0;
    EXPECT_TRUE(PumpUntil([&] {
        x = XWindowNamed("full");
        return x != 0 && ScreenGeometry(x, left, top, width, height) && left == 0 && top == 0 &&
               width == screenWidth && height == screenHeight;
    })) << left << "," << top << " " << width << "x" << height;
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(ScreenGeometry(FrameOf(x), left, top, width, height));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(height, screenHeight);
    Rect r;
    ASSERT_TRUE(GetWindowScreenRect(w, r));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, screenHeight);
}

TEST_F(WindowManagerSdlTest, FirstStartMinimisedThenRestoredEndsRestoredAndInFront)
{
    // Another program's window has the desktop first.
    const Window other = XCreateSimpleWindow(m_X, DefaultRootWindow(m_X), 50, 50, 300, 200, 0, 0, 0);
    XStoreName(m_X, other, "other");
    XMapWindow(m_X, other);
    XSync(m_X, False);
    ASSERT_TRUE(PumpUntil([&] { return Property(other, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4; }));

    // The start-up's calls: minimised before it was ever shown, shown as
    // asked, brought to the top, restored, shown by the area.
    WindowHandle w = MakeWindow("first", ws::OverlappedWindow, 0, 0, 375, 300);
    ShowOrHideWindow(w, show::Minimize);
    // The world is built meanwhile; the desktop's events are looked at.
    PumpUntil([] { return false; }, 200);
    ShowOrHideWindow(w, show::ShowNormal);
    BringWindowToFront(w);
    ShowOrHideWindow(w, show::Restore);
    ShowOrHideWindow(w, show::Show);
    BringWindowToFront(w);

    const Atom wmState = XInternAtom(m_X, "WM_STATE", False);
    Window x = 0;
    EXPECT_TRUE(PumpUntil([&] {
        x = XWindowNamed("first");
        if (x == 0)
            return false;
        const std::vector<unsigned long> state = Property(x, "WM_STATE", wmState);
        const std::vector<unsigned long> active =
            Property(DefaultRootWindow(m_X), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        XWindowAttributes a{};
        XGetWindowAttributes(m_X, x, &a);
        return !state.empty() && state[0] == NormalState && a.map_state == IsViewable && active.size() == 1 &&
               active[0] == x;
    }, 5000));
    EXPECT_FALSE(IsWindowMinimized(w));
    // Still so a little later: nothing minimises it behind the program's back.
    PumpUntil([] { return false; }, 300);
    ASSERT_NE(x, 0u);
    const std::vector<unsigned long> state = Property(x, "WM_STATE", wmState);
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state[0], static_cast<unsigned long>(NormalState));
    EXPECT_FALSE(IsWindowMinimized(w));
    XDestroyWindow(m_X, other);
}

} // namespace

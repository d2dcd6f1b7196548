// Windows of ours inside another X11 client's window, through the SDL
// backend. The other program is played by a connection of the test's own.
// Needs an X display (ctest runs this suite under xvfb-run); skipped without.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/sdl/SdlBackend.h"

using namespace plat;

namespace {

constexpr const char* kPreviewClass = "SdlPreviewTest";
constexpr uintptr_t kGuardTimer = 77;
constexpr int32_t kGuardExitCode = 99;

std::vector<uint32_t> s_Messages;

intptr_t PreviewProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    s_Messages.push_back(message);
    if (message == msg::Close)
        PostQuitRequest(0);
    if (message == msg::Timer && wParam == kGuardTimer)
        PostQuitRequest(kGuardExitCode);
    return DefaultWindowProc(window, message, wParam, lParam);
}

int s_Terminations = 0;

void OnTermination()
{
    ++s_Terminations;
    PostQuitRequest(0);
}

class ForeignWindowSdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(InstallSdlBackend(error)) << error;
        if (!CanEmbedInForeignWindows())
            GTEST_SKIP() << "SDL does not draw through X11 here";
        m_Host = XOpenDisplay(nullptr);
        ASSERT_NE(m_Host, nullptr);
        WindowClassDef def;
        def.name = kPreviewClass;
        def.proc = PreviewProc;
        def.background = 0;
        RegisterWindowClass(def);
        s_Messages.clear();
    }

    void TearDown() override
    {
        for (WindowHandle w : TopLevelWindows())
            DestroyWindowObject(w);
        WindowMessage m;
        while (PeekWindowMessage(m, nullptr, 0, 0, peek::Remove)) {
        }
        StopWatchingTerminationRequestsForTesting();
        // Shuts SDL down, with whatever windows of ours the host destroyed.
        InstallHeadlessBackend();
        if (m_Host != nullptr)
            XCloseDisplay(m_Host);
    }

    // The other program's window, mapped on the screen.
    Window MakeHostWindow(int width, int height)
    {
        const Window root = DefaultRootWindow(m_Host);
        const Window host = XCreateSimpleWindow(m_Host, root, 40, 30, unsigned(width), unsigned(height), 0, 0, 0);
        XMapWindow(m_Host, host);
        XSync(m_Host, False);
        return host;
    }

    static WindowHandle MakePreview()
    {
        WindowHandle w = CreateWindowOf(kPreviewClass, "preview", ws::Popup, 0, 500, 400, 64, 48, nullptr, nullptr,
                                        nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }

    std::vector<Window> ChildrenOf(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> out;
        if (XQueryTree(m_Host, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
            out.assign(children, children + count);
            XFree(children);
        }
        return out;
    }

    Window ParentOf(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_Host, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        return parent;
    }

    // Runs the loop until something posts the quit request; a timer ends a
    // loop that would otherwise wait for ever.
    static int32_t RunWithGuard(WindowHandle w, uint32_t guardMs)
    {
        SetWindowTimer(w, kGuardTimer, guardMs);
        const int32_t code = RunMessageLoop();
        KillWindowTimer(w, kGuardTimer);
        return code;
    }

    static bool Received(uint32_t message)
    {
        for (uint32_t m : s_Messages)
            if (m == message)
                return true;
        return false;
    }

    Display* m_Host = nullptr;
};

TEST_F(ForeignWindowSdlTest, WindowBecomesAChildOfTheForeignWindowAtItsSize)
{
    const Window host = MakeHostWindow(200, 150);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(GetForeignWindowSize(uint32_t(host), width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);

    WindowHandle w = MakePreview();
    ASSERT_TRUE(EmbedInForeignWindow(w, uint32_t(host)));
    // Shown, hidden and shown again: it stays in its place.
    ShowOrHideWindow(w, show::Show);
    WindowMessage m;
    PeekWindowMessage(m, nullptr, 0, 0, peek::NoRemove);
    ShowOrHideWindow(w, show::Hide);
    ShowOrHideWindow(w, show::Show);
    // Paint it red, through the layer.
    DcHandle dc = OpenWindowContext(w);
    BrushHandle red = MakeSolidBrush(0x0000FF);
    FillArea(dc, Rect{0, 0, 200, 150}, red);
    CloseWindowContext(w, dc);
    DestroyBrush(red);
    PeekWindowMessage(m, nullptr, 0, 0, peek::NoRemove);

    Rect r;
    ASSERT_TRUE(GetWindowScreenRect(w, r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 150);

    XSync(m_Host, False);
    const std::vector<Window> children = ChildrenOf(host);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(ParentOf(children[0]), host);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(m_Host, children[0], &attributes), 0);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 200);
    EXPECT_EQ(attributes.height, 150);
    EXPECT_EQ(attributes.map_state, IsViewable);
    // What the layer drew is what the host's window shows.
    XImage* image = XGetImage(m_Host, host, 100, 75, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ForeignWindowSdlTest, UnknownForeignWindowLeavesTheWindowOnTheDesktop)
{
    WindowHandle w = MakePreview();
    const Window root = DefaultRootWindow(m_Host);
    const Window gone = MakeHostWindow(50, 50);
    XDestroyWindow(m_Host, gone);
    XSync(m_Host, False);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(GetForeignWindowSize(uint32_t(gone), width, height));
    EXPECT_FALSE(GetForeignWindowSize(uint32_t(root), width, height));
    EXPECT_FALSE(EmbedInForeignWindow(w, uint32_t(gone)));
    EXPECT_FALSE(EmbedInForeignWindow(w, uint32_t(root)));
    Rect r;
    ASSERT_TRUE(GetWindowScreenRect(w, r));
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.top, 400);
    EXPECT_EQ(r.right - r.left, 64);
}

TEST_F(ForeignWindowSdlTest, HostDestroyingItsWindowClosesOursWithoutHarm)
{
    const Window host = MakeHostWindow(120, 90);
    WindowHandle w = MakePreview();
    ASSERT_TRUE(EmbedInForeignWindow(w, uint32_t(host)));
    ShowOrHideWindow(w, show::Show);
    WindowMessage m;
    PeekWindowMessage(m, nullptr, 0, 0, peek::NoRemove);

    // The host ends its preview; the X server takes our window with it.
    XDestroyWindow(m_Host, host);
    XSync(m_Host, False);
    // The program keeps drawing until it hears of it, and another thread
    // keeps waking its wait (SDL wakes it through a window of ours).
    InvalidateWindowArea(w, nullptr, true);
    std::atomic<bool> done{false};
    std::thread poster([&done] {
        while (!done) {
            PostWindowMessage(nullptr, msg::Null, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const int32_t code = RunWithGuard(w, 5000);
    done = true;
    poster.join();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Received(msg::Close));
    EXPECT_FALSE(IsLiveWindow(w));
    // SDL shuts down with whatever errors about the gone windows are still
    // on their way.
    InstallHeadlessBackend();
}

TEST_F(ForeignWindowSdlTest, ProgramEndingJustAfterTheHostDoesNotWaitForIt)
{
    // A host often destroys its window and ends the program at once: our
    // window is gone before we could notice.
    const Window host = MakeHostWindow(120, 90);
    WindowHandle w = MakePreview();
    ASSERT_TRUE(EmbedInForeignWindow(w, uint32_t(host)));
    ShowOrHideWindow(w, show::Show);
    XDestroyWindow(m_Host, host);
    XSync(m_Host, False);
    EXPECT_TRUE(DestroyWindowObject(w));
    InstallHeadlessBackend();
}

TEST_F(ForeignWindowSdlTest, WindowFollowsTheForeignWindowsSize)
{
    const Window host = MakeHostWindow(120, 90);
    WindowHandle w = MakePreview();
    ASSERT_TRUE(EmbedInForeignWindow(w, uint32_t(host)));
    ShowOrHideWindow(w, show::Show);
    XResizeWindow(m_Host, host, 240, 160);
    XSync(m_Host, False);
    s_Messages.clear();
    static WindowHandle s_Watched;
    s_Watched = w;
    // Ends the loop once the window has the new size.
    SetWindowTimer(w, 5, 50, [](WindowHandle, uint32_t, uintptr_t, uint32_t) {
        Rect r;
        if (GetWindowScreenRect(s_Watched, r) && r.right - r.left == 240 && r.bottom - r.top == 160)
            PostQuitRequest(0);
    });
    EXPECT_EQ(RunWithGuard(w, 5000), 0);
    XSync(m_Host, False);
    const std::vector<Window> children = ChildrenOf(host);
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(m_Host, children[0], &attributes), 0);
    EXPECT_EQ(attributes.width, 240);
    EXPECT_EQ(attributes.height, 160);
}

TEST_F(ForeignWindowSdlTest, SignalFromAnotherThreadWakesTheWaitingLoop)
{
    WindowHandle w = MakePreview();
    s_Terminations = 0;
    SetTerminationHandler(OnTermination);
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::raise(SIGTERM);
    });
    const int32_t code = RunWithGuard(w, 5000);
    sender.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_Terminations, 1);
}

} // namespace

// Windows shown inside other programs' windows (headless stand-ins), and
// termination signals served by the message queue.

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystemFixture.h"
#include "Platform/headless/HeadlessBackend.h"

using namespace plat;
using plat::test::Logged;
using plat::test::WindowSystemTest;

namespace {

constexpr uint32_t kPreviewHost = 0x3A00007u;
constexpr uint32_t kOtherHost = 0x3A00042u;

bool SameRect(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ForeignWindowTest : public WindowSystemTest {
protected:
    // A top-level window as a preview starts: made, not shown yet.
    WindowHandle MakeHiddenWindow(Rect rect = Rect{300, 200, 700, 500})
    {
        // Creation takes a position and a size, not two corners: the default rectangle becomes 400
        // x 300 at 300,200.
        WindowHandle w = CreateWindowOf(test::kRecorderClass, "preview", ws::Popup, 0, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }

    // A failed lookup is recorded as a test failure but the test goes on, since gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    static Rect ScreenRect(WindowHandle w)
    {
        Rect r;
        EXPECT_TRUE(GetWindowScreenRect(w, r));
        return r;
    }

    // Filters by handle because the log mixes the messages of all recorder windows a test has
    // open.
    static int CloseMessagesFor(WindowHandle w)
    {
        int count = 0;
        for (const Logged& m : Log())
            if (m.window == w && m.message == msg::Close)
                ++count;
        return count;
    }
};

TEST_F(ForeignWindowTest, EmbeddedWindowFillsTheForeignWindow)
{
    Backend().RegisterForeignWindow(kPreviewHost, 152, 112);
    WindowHandle w = MakeHiddenWindow();
    ASSERT_TRUE(CanEmbedInForeignWindows());
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(GetForeignWindowSize(kPreviewHost, width, height));
    EXPECT_EQ(width, 152);
    EXPECT_EQ(height, 112);

    ASSERT_TRUE(EmbedInForeignWindow(w, kPreviewHost));
    EXPECT_EQ(Backend().EmbeddedIn(w), kPreviewHost);
    // The window was 400 x 300 at 300,200, so this rectangle proves both a move to the host's
    // corner and a resize to its area.
    EXPECT_TRUE(SameRect(ScreenRect(w), Rect{0, 0, 152, 112}));
    // The program hears of its new size, and draws into a surface that big.
    const Logged* size = LastOf(msg::Size);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->lParam, PointParam(152, 112));
    const ScreenSurface* surface = WindowSurface(w);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 152);
    EXPECT_EQ(surface->height, 112);
    // A window cannot be moved into a second foreign window.
    Backend().RegisterForeignWindow(kOtherHost, 50, 50);
    EXPECT_FALSE(EmbedInForeignWindow(w, kOtherHost));
    EXPECT_EQ(Backend().EmbeddedIn(w), kPreviewHost);
    EXPECT_TRUE(SameRect(ScreenRect(w), Rect{0, 0, 152, 112}));
}

TEST_F(ForeignWindowTest, WithoutStandInsNothingCanBeEmbedded)
{
    WindowHandle w = MakeHiddenWindow();
    EXPECT_FALSE(CanEmbedInForeignWindows());
    // A size no window can have: finding it unchanged afterwards shows that a refused query leaves
    // its outputs alone.
    int32_t width = -5;
    int32_t height = -5;
    EXPECT_FALSE(GetForeignWindowSize(kPreviewHost, width, height));
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -5);
    EXPECT_FALSE(EmbedInForeignWindow(w, kPreviewHost));
    EXPECT_TRUE(SameRect(ScreenRect(w), Rect{300, 200, 700, 500}));
}

TEST_F(ForeignWindowTest, RefusedTargetsLeaveTheWindowAsItWas)
{
    Backend().RegisterForeignWindow(kPreviewHost, 152, 112);
    WindowHandle w = MakeHiddenWindow();
    WindowHandle child = CreateWindowOf(test::kRecorderClass, "child", ws::Child | ws::Visible, 0, 5, 5, 20, 20, w,
                                        nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    WindowHandle gone = MakeHiddenWindow();
    DestroyWindowObject(gone);
    // Drops the messages of creating and destroying the windows, so that the last check sees only
    // what the refused calls caused.
    Log().clear();

    struct Case {
        const char* what;
        WindowHandle window;
        uint32_t foreign;
    };
    // Each row has one wrong argument: kPreviewHost is registered, and w is a live top-level
    // window that could be embedded.
    const Case cases[] = {
        {"unknown foreign window", w, kOtherHost},
        {"foreign window 0", w, 0},
        {"destroyed window", gone, kPreviewHost},
        {"child window", child, kPreviewHost},
        {"no window", nullptr, kPreviewHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(EmbedInForeignWindow(c.window, c.foreign));
    }
    // An id of 0 stands for "not embedded", which is also why 0 is refused as a target above.
    EXPECT_EQ(Backend().EmbeddedIn(w), 0u);
    EXPECT_EQ(Backend().EmbeddedIn(child), 0u);
    EXPECT_TRUE(SameRect(ScreenRect(w), Rect{300, 200, 700, 500}));
    EXPECT_EQ(FirstOf(msg::WindowPosChanging), nullptr);
}

TEST_F(ForeignWindowTest, ForeignWindowGoingAwayClosesOnlyTheWindowsInIt)
{
    Backend().RegisterForeignWindow(kPreviewHost, 152, 112);
    Backend().RegisterForeignWindow(kOtherHost, 80, 60);
    WindowHandle preview = MakeHiddenWindow();
    WindowHandle other = MakeHiddenWindow();
    ASSERT_TRUE(EmbedInForeignWindow(preview, kPreviewHost));
    ASSERT_TRUE(EmbedInForeignWindow(other, kOtherHost));
    ShowOrHideWindow(preview, show::Show);

    Backend().RemoveForeignWindow(kPreviewHost);
    // Runs the queue before counting, so that a Close still waiting there is delivered and its
    // default handling has been carried out.
    Pump();
    EXPECT_EQ(CloseMessagesFor(preview), 1);
    EXPECT_EQ(CloseMessagesFor(other), 0);
    // Close's default handling destroys the window: the program ends in order.
    EXPECT_FALSE(IsLiveWindow(preview));
    EXPECT_TRUE(IsLiveWindow(other));
    // The id is gone for good.
    EXPECT_FALSE(EmbedInForeignWindow(other, kPreviewHost));
}

TEST_F(ForeignWindowTest, EmbeddedWindowFollowsTheForeignWindowsSize)
{
    Backend().RegisterForeignWindow(kPreviewHost, 152, 112);
    WindowHandle w = MakeHiddenWindow();
    ASSERT_TRUE(EmbedInForeignWindow(w, kPreviewHost));
    ShowOrHideWindow(w, show::Show);
    Backend().RegisterForeignWindow(kPreviewHost, 320, 240);
    EXPECT_TRUE(SameRect(ScreenRect(w), Rect{0, 0, 320, 240}));
    EXPECT_EQ(WindowSurface(w)->width, 320);
}

// --- Termination requests ---

int s_HandlerRuns = 0;
// True only while std::raise is running. raise returns after the signal's handler has returned, so
// a CountingHandler call that sees true was made from inside the signal handler, where ordinary
// program code must not run.
bool s_InsideRaise = false;
bool s_RanInsideRaise = false;

void CountingHandler()
{
    ++s_HandlerRuns;
    if (s_InsideRaise)
        s_RanInsideRaise = true;
}

void RaiseFromTest(int signal)
{
    s_InsideRaise = true;
    std::raise(signal);
    s_InsideRaise = false;
}

// Passing no new action makes sigaction only report the current one, so asking does not disturb
// what is being checked.
bool HandlerIsDefault(int signal)
{
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

TEST_F(ForeignWindowTest, TerminationSignalRunsTheHandlerFromTheQueueOnce)
{
    s_HandlerRuns = 0;
    s_RanInsideRaise = false;
    SetTerminationHandler(CountingHandler);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        s_HandlerRuns = 0;
        RaiseFromTest(signal);
        RaiseFromTest(signal);   // two before the queue looks: served once
        EXPECT_EQ(s_HandlerRuns, 0);
        WindowMessage m;
        // Looking at the queue is what runs the handler; whether a message comes out does not
        // matter here. The second look finds the request already used up, so the count stays at 1.
        PeekWindowMessage(m, nullptr, 0, 0, peek::Remove);
        EXPECT_EQ(s_HandlerRuns, 1);
        PeekWindowMessage(m, nullptr, 0, 0, peek::Remove);
        EXPECT_EQ(s_HandlerRuns, 1);
    }
    EXPECT_FALSE(s_RanInsideRaise);
}

TEST_F(ForeignWindowTest, TerminationWithoutHandlerEndsTheLoopAfterWaitingMessages)
{
    WindowHandle w = MakeWindow("main");
    // Without a handler the signal acts as a quit request with exit code 0. The message posted
    // before it must still be delivered, which the log shows after the loop.
    SetTerminationHandler(nullptr);
    PostWindowMessage(w, msg::User + 1, 1, 0);
    RaiseFromTest(SIGTERM);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_NE(FirstOf(msg::User + 1), nullptr);
}

TEST_F(ForeignWindowTest, SignalsAreTakenOnlyWhenAskedAndGivenBack)
{
    // Holds only if earlier tests in the same process gave the signals back; a handler left
    // installed by one of them fails here.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_TRUE(HandlerIsDefault(signal)) << signal;
    SetTerminationHandler(CountingHandler);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_FALSE(HandlerIsDefault(signal)) << signal;
    StopWatchingTerminationRequestsForTesting();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_TRUE(HandlerIsDefault(signal)) << signal;
}

} // namespace

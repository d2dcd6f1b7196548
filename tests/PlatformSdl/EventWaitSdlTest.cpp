// The SDL backend's wait for events on a real X server: whatever may bring
// a message ends it without waiting for its timeout, and the pump it spares
// loses nothing. Needs an X display (ctest runs this suite under xvfb-run);
// skipped without.

#include "SdlTestSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "Platform/WindowSystem/Timer.h"
#include "Platform/sdl/SdlBackend.h"

using namespace plat;
using sdltest::Received;
using sdltest::SdlDesktopTest;

namespace {

// Far beyond any wake-up: a wait that lasts this long waited for its timeout.
constexpr uint32_t kLongWaitMs = 20000;
constexpr auto kPrompt = std::chrono::milliseconds(kLongWaitMs / 4);

using Clock = std::chrono::steady_clock;

// How long one wait of the backend lasted with `kLongWaitMs` as its timeout.
Clock::duration TimedWait()
{
    const auto start = Clock::now();
    CurrentBackend().WaitForEvents(kLongWaitMs);
    return Clock::now() - start;
}

class EventWaitSdlTest : public SdlDesktopTest {
protected:
    // A shown window under the pointer, its messages drained: the wait then
    // watches SDL's connection.
    void ShowWindowUnderPointer()
    {
        m_Window = MakeWindow("wait", ws::Popup, 40, 40, 200, 150);
        ShowOrHideWindow(m_Window, show::Show);
        ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("wait") != 0; }));
        XTestFakeMotionEvent(m_X, -1, 100, 100, CurrentTime);
        XSync(m_X, False);
        ASSERT_TRUE(PumpUntil([&] { return SawMoveTo(60, 60); }));
        Drain();
    }

    // Dispatches every message already there, pumping the desktop's events.
    static void Drain()
    {
        WindowMessage m;
        while (PeekWindowMessage(m, nullptr, 0, 0, peek::Remove))
            DispatchWindowMessage(m);
        Received().clear();
    }

    static bool SawMoveTo(int x, int y)
    {
        for (const WindowMessage& r : Received())
            if (r.message == msg::MouseMove && PointFromParam(r.lParam).x == x && PointFromParam(r.lParam).y == y)
                return true;
        return false;
    }

    // Waits once and then takes what came, without sleeping in between.
    bool WaitThenSee(int x, int y)
    {
        EXPECT_LT(TimedWait(), kPrompt);
        WindowMessage m;
        while (PeekWindowMessage(m, nullptr, 0, 0, peek::Remove))
            DispatchWindowMessage(m);
        return SawMoveTo(x, y);
    }

    WindowHandle m_Window = nullptr;
};

TEST_F(EventWaitSdlTest, WakeUpsFromOtherThreadsAndSdlsQueueEndTheWait)
{
    ShowWindowUnderPointer();
    // A post from another thread while the wait sleeps.
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostWindowMessage(nullptr, msg::User + 7, 0, 0);
    });
    EXPECT_LT(TimedWait(), kPrompt);
    poster.join();
    WindowMessage m;
    ASSERT_TRUE(PeekWindowMessage(m, nullptr, 0, 0, peek::Remove));
    EXPECT_EQ(m.message, msg::User + 7);

    // A post made before the wait began (its wake-up is already there).
    std::thread([] { PostWindowMessage(nullptr, msg::User + 8, 0, 0); }).join();
    EXPECT_LT(TimedWait(), kPrompt);
    Drain();

    // An event SDL queued itself since the last pump.
    SDL_Event e{};
    e.type = SDL_RegisterEvents(1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_LT(TimedWait(), kPrompt);
    Drain();
}

TEST_F(EventWaitSdlTest, InputFromTheServerEndsTheWaitAndIsTakenAtOnce)
{
    ShowWindowUnderPointer();
    Display* sdl = nullptr;
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* focus = SDL_GetMouseFocus();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(SDL_GetWindowWMInfo(focus, &info));
        sdl = info.info.x11.display;
    }
    // Motion sent while the wait sleeps. Another event of the desktop may
    // end a wait before the motion arrives; each wait must still be prompt,
    // and the one the motion ends takes it at once.
    std::thread mover([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Display* own = XOpenDisplay(nullptr);
        ASSERT_NE(own, nullptr);
        XTestFakeMotionEvent(own, -1, 110, 120, CurrentTime);
        XCloseDisplay(own);
    });
    bool seen = false;
    for (int wait = 0; wait < 5 && !seen; ++wait)
        seen = WaitThenSee(70, 80);
    EXPECT_TRUE(seen);
    mover.join();

    // Motion already at our end before the wait: once on the connection,
    // once read into Xlib's queue by a round trip on SDL's connection (the
    // descriptor then shows nothing).
    for (const bool readByRoundTrip : {false, true}) {
        SCOPED_TRACE(readByRoundTrip ? "read into Xlib's queue" : "waiting on the connection");
        Received().clear();
        const int x = readByRoundTrip ? 130 : 120;
        XTestFakeMotionEvent(m_X, -1, x, 100, CurrentTime);
        XSync(m_X, False);
        if (readByRoundTrip) {
            XSync(sdl, False);
            ASSERT_GT(XEventsQueued(sdl, QueuedAlready), 0);
        }
        EXPECT_TRUE(WaitThenSee(x - 40, 60));
    }

    // A quiet wait spares the next pump; input that comes after it is read
    // by the pump after that.
    CurrentBackend().WaitForEvents(10);
    Received().clear();
    XTestFakeMotionEvent(m_X, -1, 150, 110, CurrentTime);
    XSync(m_X, False);
    EXPECT_TRUE(PumpUntil([] { return SawMoveTo(110, 70); }));
}

TEST_F(EventWaitSdlTest, ADueTimerIsTakenAfterItsWait)
{
    ShowWindowUnderPointer();
    ASSERT_NE(SetWindowTimer(m_Window, 5, 40), 0u);
    const auto start = Clock::now();
    WindowMessage m;
    do {
        ASSERT_TRUE(GetWindowMessage(m, nullptr, 0, 0));
        DispatchWindowMessage(m);
    } while (m.message != msg::Timer);
    EXPECT_LT(Clock::now() - start, kPrompt);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    KillWindowTimer(m_Window, 5);
}

TEST_F(EventWaitSdlTest, TheLoopsFetchLeavesSdlOutWhileNothingComesAndLosesNoInput)
{
    ShowWindowUnderPointer();
    auto* sdl = dynamic_cast<SdlBackend*>(&CurrentBackend());
    ASSERT_NE(sdl, nullptr);
    ASSERT_NE(SetWindowTimer(m_Window, 6, 30), 0u);
    // Frames of a quiet program for 1.3 s: SDL pumps only on its own clock
    // (once a second), not at each fetch.
    const uint64_t before = sdl->m_SdlPumps;
    int frames = 0;
    WindowMessage m;
    for (const auto end = Clock::now() + std::chrono::milliseconds(1300); Clock::now() < end;) {
        ASSERT_TRUE(GetWindowMessage(m, nullptr, 0, 0));
        DispatchWindowMessage(m);
        frames += m.message == msg::Timer ? 1 : 0;
    }
    EXPECT_GE(frames, 20);
    EXPECT_GE(sdl->m_SdlPumps - before, 1u);
    EXPECT_LE(sdl->m_SdlPumps - before, 3u);
    // Motion that comes between frames is taken by the next fetches.
    Received().clear();
    XTestFakeMotionEvent(m_X, -1, 140, 90, CurrentTime);
    XSync(m_X, False);
    const auto start = Clock::now();
    while (!SawMoveTo(100, 50) && Clock::now() - start < kPrompt) {
        ASSERT_TRUE(GetWindowMessage(m, nullptr, 0, 0));
        DispatchWindowMessage(m);
    }
    EXPECT_TRUE(SawMoveTo(100, 50));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    KillWindowTimer(m_Window, 6);
}

} // namespace

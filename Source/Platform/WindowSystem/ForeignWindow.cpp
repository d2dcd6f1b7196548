// Embedding in other programs' windows (through the backend) and orderly
// ends on termination signals.

#include "Platform/WindowSystem/ForeignWindow.h"

#include <atomic>
#include <csignal>

#include "Platform/Backend.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

bool CanEmbedInForeignWindows()
{
    return CurrentBackend().CanEmbedWindows();
}

bool GetForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height)
{
    int32_t w = 0;
    int32_t h = 0;
    if (foreignWindow == 0 || !CurrentBackend().ForeignWindowSize(foreignWindow, w, h) || w < 1 || h < 1)
        return false;
    width = w;
    height = h;
    return true;
}

bool EmbedInForeignWindow(WindowHandle window, uint32_t foreignWindow)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || w->retired || !winsys::IsTopLevel(w) || !w->nativeOpen)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    if (!GetForeignWindowSize(foreignWindow, width, height))
        return false;
    if (!CurrentBackend().EmbedNativeWindow(w, foreignWindow))
        return false;
    // The window fills the foreign window; its coordinates are the foreign
    // window's from now on.
    winsys::ChangePlacement(w, Rect{0, 0, width, height}, swp::NoZOrder | swp::NoActivate);
    return true;
}

// ---------------------------------------------------------------------------
// Termination requests. The signal handler only raises a flag (the one thing
// that is safe inside a signal handler); the message queue looks at it each
// time it is asked for a message, and the backends that block while waiting
// wake often enough to let it (WatchingTerminationRequests).

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal flag must be lock-free");

std::atomic<bool> s_TerminationPending{false};
std::atomic<TerminationHandler> s_TerminationHandler{nullptr};
bool s_Watching = false;

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction s_PreviousActions[3];

extern "C" void OnTerminationSignal(int)
{
    s_TerminationPending.store(true);
}

} // namespace

void SetTerminationHandler(TerminationHandler handler)
{
    s_TerminationHandler.store(handler);
    if (s_Watching)
        return;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on instead of failing.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
        sigaction(kTerminationSignals[i], &action, &s_PreviousActions[i]);
    s_Watching = true;
}

bool WatchingTerminationRequests()
{
    return s_Watching;
}

bool ServeTerminationRequest()
{
    if (!s_TerminationPending.exchange(false))
        return false;
    if (TerminationHandler handler = s_TerminationHandler.load())
        handler();
    else
        PostQuitRequest(0);
    return true;
}

void StopWatchingTerminationRequestsForTesting()
{
    if (s_Watching) {
        for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &s_PreviousActions[i], nullptr);
        s_Watching = false;
    }
    s_TerminationHandler.store(nullptr);
    s_TerminationPending.store(false);
}

} // namespace plat

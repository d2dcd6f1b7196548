#pragma once
// Windows of other programs: a screen-saver host hands the program one of
// its windows (a number on the command line) to draw a preview into.

#include <cstdint>

#include "Platform/Handles.h"

namespace plat {

// Whether windows of ours can be shown inside windows of other programs on
// this desktop (the X11 desktop can; the headless backend and other video
// drivers cannot, unless a test registers a stand-in window).
bool CanEmbedInForeignWindows();

// The size of another program's window; false when the platform cannot
// embed or there is no such window.
bool GetForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height);

// Shows the top-level window inside the foreign window, at its top left
// corner and with its size. Call before the window is shown. False when the
// platform cannot embed or there is no such window; the window stays an
// ordinary top-level window then. When the foreign window goes away later,
// the embedded window receives Close.
bool EmbedInForeignWindow(WindowHandle window, uint32_t foreignWindow);

// Termination requests from outside (SIGTERM, SIGINT, SIGHUP: a screen-saver
// host ends its preview so, a desktop session its programs) run the handler
// on the main thread, from the message queue, so the program can end in
// order. No handler: the request ends the message loop with a quit.
// The signal handlers are installed by the first call; a later call changes
// the handler only.
using TerminationHandler = void (*)();
void SetTerminationHandler(TerminationHandler handler);

// For the message queue and the backends (main thread): whether termination
// signals are watched (a backend that blocks while waiting then wakes at
// least every kTerminationPollMilliseconds), and serving a request that
// arrived: the handler runs, or the quit request is posted (exit code 0).
// True when a request was served.
constexpr uint32_t kTerminationPollMilliseconds = 100;
bool WatchingTerminationRequests();
bool ServeTerminationRequest();

// Gives the signals back their earlier handling and forgets the handler and
// any request not yet served.
void StopWatchingTerminationRequestsForTesting();

} // namespace plat

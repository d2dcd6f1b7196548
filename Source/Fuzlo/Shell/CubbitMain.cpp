// Program entry of Cubbit: starts crash reports and the platform backend,
// then drives g_FuzloApp through start-up, the message loop and shut-down.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Memory.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/sdl/SdlBackend.h"
#include "Shell/AssertPresenter.h"
#include "Shell/FuzloApp.h"
#include "blurtcheck.h"

static_assert(int{eAssertIgnore} == int{kBlurtIgnore} && int{eAssertIgnoreAll} == int{kBlurtIgnoreAll} &&
                  int{eAssertAbort} == int{kBlurtAbort} && int{eAssertDebug} == int{kBlurtDebug} &&
                  int{eAssertHold} == int{kBlurtHold},
              "the presenter's answers are the library's");

namespace {

// A timed run (CUBBIT_RUN_MILLISECONDS) is measured from the start of the
// program by a timer of the loop itself, so that it ends on time whatever
// box is open, during start-up too: when it is due, every box and dialog
// up is closed as its close box would (Cancel, or OK in a box with OK
// alone), and again each tick after, and once start-up is over the shell
// window is closed the way the player closes it (settings saved, the
// normal exit code).
constexpr uint32_t cRunEndCheckPeriod = 50;

// The run limit asked for by CUBBIT_RUN_MILLISECONDS (0: none).
uint32_t s_RunLimit = 0;
bool s_RunLimitReached = false;
bool s_StartUpDone = false;
bool s_CloseSent = false;

void CloseTheShellWindowOnce()
{
    if (s_CloseSent || !s_StartUpDone || g_ShlGlobals == nullptr || !plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow))
        return;
    s_CloseSent = true;
    // Closing the shell window takes the same path as the player's close.
    plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, plat::msg::Close, 0, 0);
}

void EndTimedRun(plat::WindowHandle, uint32_t, uintptr_t id, uint32_t)
{
    if (!s_RunLimitReached) {
        s_RunLimitReached = true;
        plat::KillWindowTimer(nullptr, id);
        plat::SetWindowTimer(nullptr, 0, cRunEndCheckPeriod, &EndTimedRun);
    }
    for (plat::WindowHandle window : plat::TopLevelWindows()) {
        if (plat::GetWindowClassName(window) == plat::winsys::kDialogClass && plat::IsWindowShown(window))
            plat::PostWindowMessage(window, plat::msg::Close, 0, 0);
    }
    CloseTheShellWindowOnce();
}

// A termination request from outside (the desktop session ending, a
// screen-saver host ending its preview) closes the shell window: the same
// orderly path as the player's close.
void EndOnTerminationRequest()
{
    if (g_ShlGlobals != nullptr && plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow))
        plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, plat::msg::Close, 0, 0);
    else
        plat::PostQuitRequest(0);
}

// Start-up is over: the shell window takes the run limit's close from now.
void StartRunLimit()
{
    plat::SetTerminationHandler(&EndOnTerminationRequest);
    s_StartUpDone = true;
    if (s_RunLimitReached)
        CloseTheShellWindowOnce();
}

} // namespace

int main(int argc, char** argv)
{
    InitStackTraceLibrary();
    plat::KeepFreedHeapMemory();
    // A malformed run limit is refused before anything starts.
    if (const char* limit = std::getenv("CUBBIT_RUN_MILLISECONDS"); limit != nullptr && *limit != '\0') {
        if (!ParseRunMilliseconds(limit, s_RunLimit)) {
            std::fprintf(stderr, "Cubbit: CUBBIT_RUN_MILLISECONDS=\"%s\" is not a number of milliseconds "
                                 "from 1 to 2147483647\n", limit);
            return 2;
        }
    }
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "Cubbit: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    // Reports show in the program's dialog on the main thread and count
    // down on the platform's clock from here on; before, they are answered
    // as BLURTCHECK_AUTO says.
    if (InstallAssertPresenter()) {
        BlurtSetDialogPresenter(&PresentAssertReport);
        BlurtSetDialogThread();
        BlurtSetDialogPump(&PumpAssertReports);
    }
    BlurtSetClock(&plat::Milliseconds);
    if (s_RunLimit != 0)
        plat::SetWindowTimer(nullptr, 0, std::max(s_RunLimit, plat::kMinimumTimerPeriod), &EndTimedRun);

    return RunFuzloProgram(FuzloCommandLine(argc, argv), &StartRunLimit);
}

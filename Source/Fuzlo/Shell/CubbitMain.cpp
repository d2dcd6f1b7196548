// Program entry of Cubbit: starts crash reports and the platform backend,
// then drives g_FuzloApp through start-up, the message loop and shut-down.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Clock.h"
#include "Platform/ForeignWindow.h"
#include "Platform/MessageQueue.h"
#include "Platform/Module.h"
#include "Platform/Timer.h"
#include "Platform/WindowClass.h"
#include "Platform/WindowMessages.h"
#include "Platform/WindowState.h"
#include "Platform/sdl/SdlBackend.h"
#include "Shell/AssertPresenter.h"
#include "Shell/FuzloApp.h"
#include "blurtcheck.h"

static_assert(int{eAssertIgnore} == int{kBlurtIgnore} && int{eAssertIgnoreAll} == int{kBlurtIgnoreAll} &&
                  int{eAssertAbort} == int{kBlurtAbort} && int{eAssertDebug} == int{kBlurtDebug} &&
                  int{eAssertHold} == int{kBlurtHold},
              "the presenter's answers are the library's");

namespace {

// The timer that ends a run after CUBBIT_RUN_MILLISECONDS, for scripted checks.
constexpr uintptr_t cRunLimitTimerID = 7001;

void EndTimedRun(plat::WindowHandle window, uint32_t, uintptr_t id, uint32_t)
{
    plat::KillWindowTimer(window, id);
    // Closing the shell window takes the same path as the player's close.
    plat::PostWindowMessage(window, plat::msg::Close, 0, 0);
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

void StartRunLimit()
{
    const char* text = std::getenv("CUBBIT_RUN_MILLISECONDS");
    if (text == nullptr || *text == '\0' || g_ShlGlobals == nullptr)
        return;
    char* end = nullptr;
    const unsigned long limit = std::strtoul(text, &end, 10);
    if (*end != '\0' || limit == 0 || limit > 0x7FFFFFFFul) {
        std::fprintf(stderr, "Cubbit: CUBBIT_RUN_MILLISECONDS must be a positive number of milliseconds\n");
        return;
    }
    const uint32_t period = limit < plat::kMinimumTimerPeriod ? plat::kMinimumTimerPeriod
                                                               : static_cast<uint32_t>(limit);
    plat::SetWindowTimer(g_ShlGlobals->m_hMainWindow, cRunLimitTimerID, period, &EndTimedRun);
}

// The command line as one text: the arguments joined by spaces.
std::string CommandLineOf(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    InitStackTraceLibrary();
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "Cubbit: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    // Reports show in the platform's message boxes and count down on its
    // clock from here on; before, they are answered as BLURTCHECK_AUTO says.
    BlurtSetDialogPresenter(&PresentAssertReport);
    BlurtSetClock(&plat::Milliseconds);

    const std::string commandLine = CommandLineOf(argc, argv);
    // A pet file of the sibling product goes to that product; a second copy
    // wakes the first one and ends. Nothing of the game was built then.
    if (g_FuzloApp.CheckPrevVersionsOfFuzlo(commandLine.c_str()))
        return 0;
    if (g_FuzloApp.IsACopyOfCubbitAlreadyRunning())
        return 0;

    int32_t exitCode = 0;
    try {
        if (g_FuzloApp.Init(plat::ProgramModule(), commandLine.c_str(), plat::show::ShowNormal)) {
            StartRunLimit();
            plat::SetTerminationHandler(&EndOnTerminationRequest);
            exitCode = g_FuzloApp.Run();
        }
    } catch (ErrorType caught) {
        g_FuzloApp.m_Error = caught;
    } catch (ESSEarlyAbortError) {
        XApex::lastClearedError = XApex::theirError;
        XApex::theirError = eErrNone;
        g_FuzloApp.m_Error = eErrNone;
    }
    g_FuzloApp.Cleanup();
    return exitCode;
}

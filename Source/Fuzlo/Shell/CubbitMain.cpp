// Program entry of Cubbit: starts crash reports and the platform backend,
// then drives g_FuzloApp through start-up, the message loop and shut-down.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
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
    plat::CloseShownDialogs();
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

constexpr char cUsage[] =
    "Usage: cubbit [OPTION | PET-FILE.cat]\n"
    "Plays Cubbit, the virtual-baby game.\n"
    "\n"
    "  /f, /a         start in full screen\n"
    "  /sN            run as the screen saver (N: one or more characters, no space)\n"
    "  /sp<WINDOW>    draw the screen saver's preview inside the X window WINDOW\n"
    "                 (options may start with - instead of /; case is ignored;\n"
    "                 /s alone, or /s and a space, starts the game normally)\n"
    "  PET-FILE.cat   hand the cat program's pet file to purrix.exe in its folder\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Environment:\n"
    "  CUBBIT_RUN_MILLISECONDS  end the run after this many milliseconds\n"
    "  CUBBIT_ZAP=1             ask to wipe the settings at start (as Ctrl+Shift held)\n"
    "  CUBBIT_BABY_IDLE=rest    babies are kept tired: they sleep, and idle still (for measures)\n"
    "  CUBBIT_BABY_IDLE=crawl   babies idling in no state crawl all the time\n"
    "  CUBBIT_TWINS=1           every new baby comes with a twin\n"
    "  XDG_CONFIG_HOME          the settings file is in $XDG_CONFIG_HOME/cubbit\n"
    "                           (default ~/.config/cubbit)\n"
    "  XDG_DATA_HOME            the player's babies, saved rooms, baby books and photos are in\n"
    "                           $XDG_DATA_HOME/cubbit (default ~/.local/share/cubbit)\n";

// --help and --version, alone on the command line, are answered without
// starting anything. True when one was.
bool AnswerInformationOption(int argc, char** argv)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(cUsage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        char version[cMaxVersionString];
        CShlGlobals::MakeVersionString(version, cProgramVersion & 0x0FFFFFFFu);
        std::printf("Cubbit %s\n", version);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (AnswerInformationOption(argc, argv))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    // Any other option starts the game normally, as the command line's
    // rules have it; one line on the standard error says that it was not
    // understood, for whoever typed it.
    const std::string commandLine = FuzloCommandLine(argc, argv);
    if (const std::string unknown = UnknownCommandLineOption(commandLine); !unknown.empty())
        std::fprintf(stderr, "Cubbit: unknown option \"%s\": starting the game normally (cubbit --help lists the "
                             "options)\n", unknown.c_str());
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
    // So is an idle hold that names none.
    if (const char* hold = std::getenv("CUBBIT_BABY_IDLE"); hold != nullptr && *hold != '\0') {
        BabySprite::IdleHold parsed{};
        if (!BabySprite::ParseIdleHold(hold, parsed)) {
            std::fprintf(stderr, "Cubbit: CUBBIT_BABY_IDLE=\"%s\" is neither \"rest\" nor \"crawl\"\n", hold);
            return 2;
        }
        BabySprite::SetIdleHold(parsed);
    }
    std::string error;
    // What the player creates is kept in the player data folder, so that the
    // program folder may be read-only.
    const std::string data = plat::DefaultPlayerDataFolder();
    if (data.empty()) {
        std::fprintf(stderr, "Cubbit: no folder for the player's files: set XDG_DATA_HOME or HOME\n");
        return 1;
    }
    plat::SetPlayerDataFolder(data);
    if (!plat::PreparePlayerDataFolder(error)) {
        std::fprintf(stderr, "Cubbit: %s\n", error.c_str());
        return 1;
    }
    // The face files fontconfig chose are remembered in the player's cache
    // folder, so that a start draws its first texts without loading
    // fontconfig's configuration while nothing it depends on has changed.
    if (const std::string cache = plat::UserFolderOf("XDG_CACHE_HOME", ".cache"); !cache.empty())
        plat::SetRememberedFacesFile(cache + "/faces");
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

    return RunFuzloProgram(commandLine, &StartRunLimit);
}

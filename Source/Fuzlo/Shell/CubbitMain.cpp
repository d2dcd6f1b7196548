// Program entry of Cubbit. The shell is not built yet: the program starts its
// crash reports and its platform backend, says that the game is not yet
// playable, and ends.

#include <cstdio>
#include <string>

#include "Platform/Clock.h"
#include "Platform/sdl/SdlBackend.h"
#include "Shell/AssertPresenter.h"
#include "blurtcheck.h"

static_assert(int{eAssertIgnore} == int{kBlurtIgnore} && int{eAssertIgnoreAll} == int{kBlurtIgnoreAll} &&
                  int{eAssertAbort} == int{kBlurtAbort} && int{eAssertDebug} == int{kBlurtDebug} &&
                  int{eAssertHold} == int{kBlurtHold},
              "the presenter's answers are the library's");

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
    std::printf("Cubbit: the game is not yet playable; this build holds the engine foundation only.\n");
    return 0;
}

// Program entry of Cubbit. The shell is not built yet: the program starts its
// platform backend, says that the game is not yet playable, and ends.

#include <cstdio>
#include <string>

#include "Platform/sdl/SdlBackend.h"

int main(int argc, char** argv)
{
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "Cubbit: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    std::printf("Cubbit: the game is not yet playable; this build holds the engine foundation only.\n");
    return 0;
}

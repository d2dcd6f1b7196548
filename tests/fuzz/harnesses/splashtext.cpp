// The splash text file beside the program ("resource\cubbitsplash.txt"),
// which the player may edit: a start's text chosen from it for stored
// counts before, inside and past its list, and by tick count.

#include <string_view>

#include "Dialogs/SplashScreen.h"
#include "FuzzHarness.h"

CUBBIT_FUZZ_HARNESS(splashtext)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    for (int32_t stored : {-1, 0, 1, 2, 7, INT32_MAX}) {
        const SplashTextChoice choice = ChooseSplashText(file, stored, 0xFFFFFFFFu);
        if (choice.text.size() > cMaxSplashText)
            __builtin_trap();
    }
}

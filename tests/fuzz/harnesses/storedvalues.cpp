// The single stored values that the world's objects read when they are set
// up (the button bar's position, the two-state decorations', the house map's
// spot, cabinet and cupboard contents, the toy closet's list, the gravity
// setting, the diagnostic windows' places, the shell's settings): each part
// of the input is one value, its name up to the first zero byte and the
// value's bytes after it. The settings store is filled with them, the
// starter world started, a frame run (a watch window opened during it),
// and the world ended, saving what it saves.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "FuzzHarness.h"
#include "Shell/DiagnosticWindows.h"
#include "WorldHarness.h"

CUBBIT_FUZZ_HARNESS(storedvalues)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    std::vector<std::string> names;
    for (const std::string_view part : fuzz::SplitParts(data, size)) {
        const size_t zero = part.find('\0');
        if (zero == std::string_view::npos || zero == 0 || zero > 200)
            continue;
        const std::string name(part.substr(0, zero));
        const std::string_view value = part.substr(zero + 1);
        g_DataFile.SetInstData(name.c_str(), value.data(), static_cast<uint32_t>(value.size()), cRegBinary);
        names.push_back(name);
    }
    fuzz::IgnoringEngineErrors([] { g_ShlGlobals->LoadGlobalsNeededForSSV(); });
    fuzz::RunStarterWorld(2, [] {
        WatchWindow watch;
        watch.InitWatchWindow(1, 40);
    });
    for (const std::string& name : names)
        g_DataFile.DelInstData(name.c_str());
}

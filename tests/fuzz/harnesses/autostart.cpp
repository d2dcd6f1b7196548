// Autostart entries (".desktop" files in the desktop's autostart folder, here
// the scratch settings' own) read as the start-up option reads them: the
// program an entry runs found, the entry rewritten for that program (the
// rewritten entry must name the same program), then removed.

#include <cstdio>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Platform/System/Autostart.h"

CUBBIT_FUZZ_HARNESS(autostart)
{
    fuzz::SetUpEnvironment();
    const std::string folder = plat::AutostartFolder();
    const std::string entry = folder + "/fuzz.desktop";
    std::string error;
    // Written by the writer first so that the folder exists, then replaced
    // by the input.
    if (!plat::WriteAutostartEntry(entry, "/opt/cubbit/cubbit", "Cubbit", error))
        __builtin_trap();
    if (FILE* file = std::fopen(entry.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    for (const std::string& path : plat::ListAutostartEntries(folder)) {
        std::string program;
        if (!plat::ReadAutostartEntryProgram(path, program) || program.empty() || program[0] != '/')
            continue;
        if (!plat::WriteAutostartEntry(path, program, "Cubbit", error))
            continue;
        std::string again;
        if (!plat::ReadAutostartEntryProgram(path, again) || again != program)
            __builtin_trap(); // the rewritten entry names another program
    }
    plat::RemoveAutostartEntry(entry, error);
}

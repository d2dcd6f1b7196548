// Internet shortcuts (".url" files) read as the desktop's open service reads
// them, the address then handed to the opener, which the headless backend
// records instead of starting anything.

#include <string>

#include "FuzzHarness.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/headless/HeadlessBackend.h"

CUBBIT_FUZZ_HARNESS(shortcut)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Links/fuzz.url", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string url;
    if (plat::ReadInternetShortcut(fuzz::ProgramPath("Links/fuzz.url"), url)) {
        for (const char c : url) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                __builtin_trap(); // a control character reached the opener
        }
    }
    fuzz::IgnoringEngineErrors([] { plat::ShellOpen(nullptr, "\\Links\\fuzz.url", nullptr, nullptr, 1); });
    static_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).ClearShellOpenLog();
}

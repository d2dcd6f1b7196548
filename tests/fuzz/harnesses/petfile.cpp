// The sibling program's pet file: a ".cat" profile given on the command line
// (in quotes), whose "Cat1" key in its section is read before the hand-off.
// The file's folder holds no program to hand it to, so nothing is started.

#include <string>

#include "FuzzHarness.h"
#include "Shell/FuzloApp.h"

CUBBIT_FUZZ_HARNESS(petfile)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Pets/fuzz.cat", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string commandLine = "\"" + fuzz::ProgramPath("Pets/fuzz.cat") + "\"";
    fuzz::IgnoringEngineErrors([&] { static_cast<void>(g_FuzloApp.CheckPrevVersionsOfFuzlo(commandLine.c_str())); });
}

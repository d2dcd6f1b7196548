// Code modules checked before the dynamic loader opens them: the input is a
// module file in the add-ons' folder, checked as the module loader checks
// it, and its exported entry points read from the file as the catalogue's
// reading from resources reads them (every read bounded by the file: a
// refusal must give its reason); only modules the check accepts are opened
// as code (and released).

#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Platform/Files/ElfCheck.h"
#include "Platform/Files/Module.h"

CUBBIT_FUZZ_HARNESS(elfcheck)
{
    fuzz::SetUpEnvironment();
    // A new name per input: the loader keeps what it once opened by name.
    static unsigned s_Count = 0;
    const std::string relative = "Resource/Voda/fuzz" + std::to_string(s_Count++ % 2) + ".toy";
    fuzz::WriteProgramFile(relative, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string why;
    std::vector<bool> exported;
    if (!plat::FindExportedSymbols(fuzz::ProgramPath(relative), {"GetDLLVersion", "GetLoadInfo", "GetSprite"},
            exported, why) && why.empty())
        __builtin_trap(); // a refusal without a reason
    if (!plat::CheckLoadableSharedObject(fuzz::ProgramPath(relative), why))
        return;
    if (plat::ModuleHandle module = plat::LoadModule(fuzz::ProgramPath(relative)))
        plat::ReleaseModule(module);
}

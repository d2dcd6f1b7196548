// A resource script compiled by the resource compiler as rescomp compiles a
// module's script: the script from a file in a folder that also holds files
// it may name ("a.bin", the folder "sub"), then the pack it makes parsed as
// the program would parse it.

#include "FuzzHarness.h"
#include "Platform/Files/ResourcePack.h"
#include "rescomp/Script.h"

CUBBIT_FUZZ_HARNESS(rescomp)
{
    fuzz::SetUpEnvironment();
    static bool s_FilesMade = false;
    if (!s_FilesMade) {
        fuzz::WriteProgramFile("Script/a.bin", "abc");
        fuzz::WriteProgramFile("Script/sub/b.bin", "b");
        s_FilesMade = true;
    }
    fuzz::WriteProgramFile("Script/fuzz.rcs", std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<uint8_t> packBytes;
    try {
        packBytes = rescomp::CompileScript(fuzz::ProgramPath("Script/fuzz.rcs"));
    } catch (const rescomp::ScriptError&) {
        return;
    }
    plat::ResourcePack pack;
    std::string error;
    if (!pack.Parse(std::move(packBytes), error))
        __builtin_trap(); // the compiler made a pack the reader refuses
}

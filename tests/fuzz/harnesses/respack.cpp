// A module file holding a resource pack, opened as the program opens resource
// and sound modules (as data, from a path; its blocks of 16 bytes and more
// read when first used), then every resource looked up by
// type and name and decoded by its type: strings copied, menus, accelerator
// tables and dialogs decoded, cursors parsed.

#include <string>

#include "FuzzHarness.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "ResourceUse.h"


CUBBIT_FUZZ_HARNESS(respack)
{
    fuzz::SetUpEnvironment();
    // Blocks of 16 bytes and more wait in the file until first used, so the
    // reads of packs in parts are fuzzed on inputs of a fuzzer's sizes.
    plat::SetDeferredPackBlockBytesForTesting(16);
    const std::string relative = "Resource/Fuzz.dll";
    fuzz::WriteProgramFile(relative, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string path = fuzz::ProgramPath(relative);

    plat::ModuleHandle module = plat::LoadModuleAsData(path);
    if (module == nullptr)
        return;
    // The entries as the module holds them, to look each one up by its keys.
    std::vector<uint8_t> bytes;
    std::string error;
    plat::ResourcePack pack;
    if (plat::ReadPackFromFile(path, bytes, error) == plat::PackFile::Found && pack.Parse(std::move(bytes), error)) {
        for (const plat::ResourceObject& entry : pack.Entries())
            fuzz::UseResource(module, entry);
    }
    plat::ReleaseModule(module);
}

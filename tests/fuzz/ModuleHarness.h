#pragma once
// What the harnesses of module-read data share: a resource module that holds
// only a resource pack (as the loader opens an add-on as data), written into
// the scratch program folder and opened.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/XDownloadLoader.h"
#include "FuzzHarness.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"

namespace fuzz {

struct ModuleResource {
    plat::ResKey type;
    plat::ResKey name;
    std::string_view bytes;
};

// Writes a module of the resources (plus the add-on's name strings 1000 and
// 1001) at the path below the program folder and opens it as data. A
// resource the pack refuses (an invalid or repeated name) is left out.
inline plat::ModuleHandle WriteDataModule(std::string_view relative, const char* name, const char* breed,
    const std::vector<ModuleResource>& resources)
{
    using plat::ResKey;
    const auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    plat::ResourcePackWriter writer;
    std::string error;
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonNameString), bytes(name), error);
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonBreedNameString), bytes(breed), error);
    for (const ModuleResource& r : resources)
        writer.Add(r.type, r.name, bytes(r.bytes), error);
    std::vector<uint8_t> pack = writer.Build();
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, uint32_t(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    WriteProgramFile(relative, std::string_view(reinterpret_cast<const char*>(pack.data()), pack.size()));
    plat::ModuleHandle module = plat::LoadModuleAsData(ProgramPath(relative));
    if (module == nullptr)
        __builtin_trap(); // the harness's own module must open
    return module;
}

} // namespace fuzz

// State-name tables ("STBL" resources of the program's modules): the bytes
// put into a module's resource pack as table 1000, the module opened as data
// and made the program's module, the table loaded by a state machine as the
// baby loads it and with a short count, then every name read.

#include <string>

#include "Characters/StateMachine.h"
#include "Foundation/CShlGlobals.h"
#include "FuzzHarness.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"

CUBBIT_FUZZ_HARNESS(statenames)
{
    fuzz::SetUpEnvironment();
    using plat::ResKey;
    plat::ResourcePackWriter writer;
    std::string error;
    writer.Add(ResKey::Text("STBL"), ResKey::Number(1000), std::vector<uint8_t>(data, data + size), error);
    std::vector<uint8_t> pack = writer.Build();
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, uint32_t(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    fuzz::WriteProgramFile("Names.pack", std::string_view(reinterpret_cast<const char*>(pack.data()), pack.size()));

    plat::ModuleHandle module = plat::LoadModuleAsData(fuzz::ProgramPath("Names.pack"));
    if (module == nullptr)
        __builtin_trap(); // the harness's own module must open
    const plat::ModuleHandle program = g_ShlGlobals->m_hInstance;
    g_ShlGlobals->m_hInstance = module;
    for (int count : {56, 2, 0}) {
        StateMachine machine;
        machine.LoadStateNames(1000, count);
        for (int state = -1; state <= count; ++state)
            if (machine.GetStateName(state).size() > size)
                __builtin_trap(); // a name lies inside the resource
    }
    g_ShlGlobals->m_hInstance = program;
    plat::ReleaseModule(module);
}

#pragma once
// The program's start on the starter content for the benchmarks.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "BenchBaby.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Vertex4List.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ModuleCount.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/PetModule.h"
#include "World/Sprite_Case.h"
#include "support/FixtureWorld.h"

namespace benchworld {

// The program's start on the starter content, headless: the shell window,
// the game's global data and the game module, in a program folder holding
// the content build's art, resources (the starter rooms among them) and
// figures. The first frame makes a baby from the generator profile, which is
// read beside the program (bench/CMakeLists.txt puts it there).
// Each world starts from the state the program starts in, whatever ran
// before it in the process: a new headless backend (its clock at zero), the
// generator seeded as at the start and the ragged lines' shifts forgotten.
// The game seeds its generator from the clock when its globals are made and
// when figures load, and draws the shifts from it when a ragged line is
// first drawn in the process: without this a world's babies live another
// life after other benchmarks than alone, and cost another time. The wall
// clock stands still at the world's start: the babies read it (how long ago
// two met, when they last played), and a run slowed down (a profiler, a
// loaded machine) would otherwise take another life from some frame on.
class StarterWorld {
public:
    // Without `chest` the starter chests are left out: the world starts
    // with none.
    explicit StarterWorld(bool chest = true) : m_Folder(BenchFolder("world"))
    {
        plat::InstallHeadlessBackend();
        plat::SeedRandom(1);
        Vertex4List::ForgetRaggedShifts();
        plat::ResetWallClockForTesting();
        plat::SetWallClockForTesting(plat::WallClockSeconds());
        const auto replace = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::create_directories(m_Folder);
        for (const char* folder : {"Art", "Resource", "FzlFiles"})
            std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_PROGRAM_DIR) / folder, m_Folder / folder, replace);
        if (!chest) {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder / "Resource" / "ZedUzozad", ignored);
        }
        m_ModulesBefore = plat::LoadedModuleCount();
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        try {
            DownloadInfo::LoadAll();
            m_Module = testsupport::StartShellAndWorld();
        } catch (...) {
            // A start that failed half way ends here, not in the static
            // destructors after main.
            End(g_FuzloApp.m_PetModule);
            throw;
        }
    }

    ~StarterWorld() { End(m_Module); }

    StarterWorld(const StarterWorld&) = delete;
    StarterWorld& operator=(const StarterWorld&) = delete;

    PetModule& Module() { return *m_Module; }

    // Every module a world loaded is freed with it: the copy of the program
    // folder is new for each world, so a module left loaded stays mapped
    // for the rest of the run, and a few hundred worlds (the program with
    // repetitions) would exhaust the process's mappings.
    static int LeakedModuleWorlds() { return s_LeakedModuleWorlds; }

private:
    void End(PetModule* module)
    {
        testsupport::EndShellAndWorld(module);
        // The chest kind this world chose would outlive it: a later world
        // without the chest module (a benchmark's own rooms) would look for
        // the module on every frame.
        Sprite_Case::ResetStatics();
        XLibraryList::s_FreeDLLs();
        DeleteGlobals();
        plat::ResetWallClockForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        if (plat::LoadedModuleCount() > m_ModulesBefore) {
            std::fprintf(stderr, "bench: a world left %zu module(s) loaded\n", plat::LoadedModuleCount() - m_ModulesBefore);
            ++s_LeakedModuleWorlds;
        }
    }

    std::filesystem::path m_Folder;
    PetModule* m_Module = nullptr;
    size_t m_ModulesBefore = 0;
    static inline int s_LeakedModuleWorlds = 0;
};

} // namespace benchworld

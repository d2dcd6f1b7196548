// The world frame and an area change, headless (no stage: the frame's own
// work without the drawing). BM_WorldFrame: one Oberon::Run over a room of
// 100 objects, 20 of them inside four open containers, each moving a little
// every frame: the chest's idle step, z ordinals, the three passes, the
// depth sort, the draw list, reflections, the sweep and the grab check.
// BM_AreaChange: one request and RunTransitions between two such rooms
// (exit, sweep, enter, sweep). BM_GameFrame: one whole
// PetModule::DoDrawFrame over the same room (frame bookkeeping, rate
// measurement, voice poll and the world frame). BM_StarterGameFrame: one
// whole DoDrawFrame of the world the program starts with, built from the
// starter room modules of a program folder of its own, with the screen
// port and the stage, so the frame draws the playroom.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "BenchBaby.h"
#include "BenchWorld.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "World/PetModule.h"
#include "support/FixtureWorld.h"

namespace {

using benchworld::BenchWorld;

constexpr int cRoomObjects = 80;
constexpr int cContainers = 4;
constexpr int cNestedObjects = 20;

void BM_WorldFrame(benchmark::State& state)
{
    BenchWorld world(cRoomObjects, cContainers, cNestedObjects);
    for (auto _ : state) {
        g_Oberon.Run();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["objects"] = g_Oberon.GetFastList().GetSize();
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

void BM_AreaChange(benchmark::State& state)
{
    BenchWorld world(cRoomObjects, cContainers, cNestedObjects);
    int next = 1;
    for (auto _ : state) {
        g_Oberon.SetHere(*world.m_Rooms[next]);
        benchmark::DoNotOptimize(g_Oberon.RunTransitions());
        next = 1 - next;
    }
}
BENCHMARK(BM_AreaChange)->Unit(benchmark::kMicrosecond);

void BM_GameFrame(benchmark::State& state)
{
    BenchWorld world(cRoomObjects, cContainers, cNestedObjects);
    {
        // The world is the bench's own; the module only runs its frames
        // (its destructor ends the world before the bench's does).
        PetModule module;
        for (auto _ : state) {
            module.DoDrawFrame();
            benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
        }
    }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The program's start on the starter content, headless: the shell window,
// the game's global data and the game module, in a program folder holding
// the content build's art and resources (the starter rooms among them).
class StarterWorld {
public:
    StarterWorld() : m_Folder(BenchFolder("world"))
    {
        const auto replace = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::create_directories(m_Folder);
        for (const char* folder : {"Art", "Resource"})
            std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_PROGRAM_DIR) / folder, m_Folder / folder, replace);
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        DownloadInfo::LoadAll();
        m_Module = testsupport::StartShellAndWorld();
    }

    ~StarterWorld()
    {
        testsupport::EndShellAndWorld(m_Module);
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    StarterWorld(const StarterWorld&) = delete;
    StarterWorld& operator=(const StarterWorld&) = delete;

    PetModule& Module() { return *m_Module; }

private:
    std::filesystem::path m_Folder;
    PetModule* m_Module = nullptr;
};

void BM_StarterGameFrame(benchmark::State& state)
{
    StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    // The shell opens the screen port around every frame.
    XDrawPort::ScreenPortScope port;
    const int32_t firstTick = g_ShlGlobals->m_frameTick;
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    // 1 when every frame ran whole (none ended early for a transition).
    state.counters["whole"] = double(g_ShlGlobals->m_frameTick - firstTick) / double(state.iterations());
    state.counters["objects"] = g_Oberon.GetFastList().GetSize();
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
}
BENCHMARK(BM_StarterGameFrame)->Unit(benchmark::kMicrosecond);

} // namespace

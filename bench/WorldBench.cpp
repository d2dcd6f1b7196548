// The world frame and an area change, headless (no stage: the frame's own
// work without the drawing). BM_WorldFrame: one Oberon::Run over a room of
// 100 objects, 20 of them inside four open containers, each moving a little
// every frame: the chest's idle step, z ordinals, the three passes, the
// depth sort, the draw list, reflections, the sweep and the grab check.
// BM_AreaChange: one request and RunTransitions between two such rooms
// (exit, sweep, enter, sweep). BM_GameFrame: one whole
// PetModule::DoDrawFrame over the same room (frame bookkeeping, rate
// measurement, voice poll and the world frame).

#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "World/PetModule.h"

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

} // namespace

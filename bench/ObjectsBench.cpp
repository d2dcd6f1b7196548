// One room frame of the world's objects: 50 objects, 40 in the room and 10
// inside four containers of it, every one moving a little each frame. One
// iteration is the world manager's frame of the room (Oberon::Run: its
// passes and depth sort, recursing into the containers, and the sweep)
// followed by one recursive query of the room, as the
// world's z ordinals and the characters' searches make it.

#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "Objects/Match.h"

namespace {

constexpr int cRoomObjects = 40;
constexpr int cObjectsContainers = 4;
constexpr int cNestedObjects = 10;

void BM_RoomFrame(benchmark::State& state)
{
    benchworld::BenchWorld world(cRoomObjects, cObjectsContainers, cNestedObjects);
    zqvector<ZuraSprite*> found;
    for (auto _ : state) {
        g_Oberon.Run();
        found.RemoveAll();
        world.m_Rooms[0]->GetHostList(found, Match(), cHostRecurse);
        benchmark::DoNotOptimize(found.GetData());
    }
    state.counters["objects"] = found.GetSize();
}
BENCHMARK(BM_RoomFrame)->Unit(benchmark::kMicrosecond);

} // namespace

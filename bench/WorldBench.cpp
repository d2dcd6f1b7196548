// The world frame and an area change, headless (no stage: the frame's own
// work without the drawing). BM_WorldFrame: one Oberon::Run over a room of
// 100 objects, 20 of them inside four open containers, each moving a little
// every frame: the chest's idle step, z ordinals, the three passes, the
// depth sort, the draw list, reflections, the sweep and the grab check.
// BM_AreaChange: one request and RunTransitions between two such rooms
// (exit, sweep, enter, sweep).

#include <benchmark/benchmark.h>

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

constexpr int cRoomObjects = 80;
constexpr int cContainers = 4;
constexpr int cNestedObjects = 20;

// Moves a step along a small loop each update, asking for a re-sort.
class WalkingObject : public ZuraSprite {
public:
    explicit WalkingObject(int index) : m_Index(index)
    {
        const int x = 20 + (index * 97) % 700;
        const int y = 20 + (index * 53) % 500;
        SetDrawRect(XRect(x, y, x + 40, y + 30 + index % 20));
    }

    void RunUpdate() override
    {
        ZuraSprite::RunUpdate();
        ++m_Step;
        XRect r = GetDrawRect();
        r.Offset(XPoint((m_Step + m_Index) % 8 < 4 ? 3 : -3, (m_Step + 2 * m_Index) % 6 < 3 ? 2 : -2));
        SetDrawRect(r);
        SetZNow(true);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void InitFillOnce() override {}

private:
    int m_Index;
    int m_Step = 0;
};

class WorldRoom : public DownloadArea {
public:
    explicit WorldRoom(const char* name)
    {
        SetAreaName(name);
        RealInitArea();
    }
    void InitFillOnce() override {}
    void load_contained_sprites() override {}
};

class BenchWorld {
public:
    BenchWorld()
    {
        if (g_ShlGlobals == nullptr) {
            NewGlobals(plat::ProgramModule());
            m_OwnGlobals = true;
        }
        g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 600));
        (new Area_Limbo)->InitArea();
        m_Rooms[0] = new WorldRoom("Bench Room");
        m_Rooms[1] = new WorldRoom("Other Room");
        g_Oberon.SetHere(*m_Rooms[0]);
        g_Oberon.RunTransitions();
        ZuraSprite* containers[cContainers] = {};
        for (int i = 0; i < cRoomObjects; ++i) {
            auto* object = new WalkingObject(i);
            g_Oberon.AddZura(*object);
            g_Oberon.MoveZuraToHere(*object, -1);
            if (i < cContainers) {
                object->InitHost(eOpen_Full, false, 0);
                containers[i] = object;
            }
        }
        for (int i = 0; i < cNestedObjects; ++i) {
            auto* object = new WalkingObject(cRoomObjects + i);
            g_Oberon.AddZura(*object);
            g_Oberon.MoveZuraToHost(*object, *containers[i % cContainers], -1);
        }
    }
    ~BenchWorld()
    {
        // As at program end: the hosts touch no settings.
        const bool ending = g_ShlGlobals->m_shuttingDown;
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon.KillOberon();
        g_ShlGlobals->m_shuttingDown = ending;
        if (m_OwnGlobals)
            DeleteGlobals();
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    WorldRoom* m_Rooms[2] = {};

private:
    bool m_OwnGlobals = false;
};

void BM_WorldFrame(benchmark::State& state)
{
    BenchWorld world;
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
    BenchWorld world;
    int next = 1;
    for (auto _ : state) {
        g_Oberon.SetHere(*world.m_Rooms[next]);
        benchmark::DoNotOptimize(g_Oberon.RunTransitions());
        next = 1 - next;
    }
}
BENCHMARK(BM_AreaChange)->Unit(benchmark::kMicrosecond);

} // namespace

// One room frame of the world's objects: 50 objects, 40 in the room and 10
// inside four containers of it, every one moving a little each frame. One
// iteration is what the world manager does for the room in a frame (its
// click, always-run and update passes, then its depth sort, recursing into
// the containers) followed by one recursive query of the room, as the
// world's z ordinals and the characters' searches make it.

#include <benchmark/benchmark.h>

#include <memory>

#include "Foundation/CShlGlobals.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

constexpr int cRoomObjects = 40;
constexpr int cContainers = 4;
constexpr int cNestedObjects = 10;

// Moves a step along a small loop each update, asking for a re-sort.
class BenchObject : public ZuraSprite {
public:
    BenchObject(int index) : m_Index(index)
    {
        const int x = 20 + (index * 97) % 700;
        const int y = 20 + (index * 53) % 500;
        SetDrawRect(XRect(x, y, x + 40, y + 30 + index % 20));
    }

    void RunUpdate() override
    {
        ZuraSprite::RunUpdate();
        ++m_Step;
        const int dx = (m_Step + m_Index) % 8 < 4 ? 3 : -3;
        const int dy = (m_Step + 2 * m_Index) % 6 < 3 ? 2 : -2;
        XRect r = GetDrawRect();
        r.Offset(XPoint(dx, dy));
        SetDrawRect(r);
        SetZNow(true);
    }

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

    // Hosts of the benchmark keep nothing in the settings store.
    void InitFillOnce() override {}

private:
    int m_Index;
    int m_Step = 0;
};

class BenchRoom : public DownloadArea {
public:
    BenchRoom() { SetAreaName("Bench Room"); }
    void InitFillOnce() override {}
};

class ObjectsWorld {
public:
    ObjectsWorld()
    {
        if (g_ShlGlobals == nullptr) {
            NewGlobals(plat::ProgramModule());
            m_OwnGlobals = true;
        }
        g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 600));
        m_World = std::make_unique<Oberon>();
        g_Oberon = m_World.get();
        m_Room = new BenchRoom;
        m_World->AddArea(m_Room);
        m_Room->InitHost(eOpen_Full, false, 0);
        m_World->SetRequestedArea(m_Room);
        m_World->RunTransitions();
        BenchObject* containers[cContainers] = {};
        for (int i = 0; i < cRoomObjects; ++i) {
            auto* object = new BenchObject(i);
            m_World->AddZura(*object);
            m_World->MoveZuraToHere(*object, -1);
            if (i < cContainers) {
                object->InitHost(eOpen_Full, false, 0);
                containers[i] = object;
            }
        }
        for (int i = 0; i < cNestedObjects; ++i) {
            auto* object = new BenchObject(cRoomObjects + i);
            m_World->AddZura(*object);
            m_World->MoveZuraToHost(*object, containers[i % cContainers], -1);
        }
    }

    ~ObjectsWorld()
    {
        // As at program end: the hosts delete what they hold at once and
        // touch no settings.
        const bool ending = g_ShlGlobals->m_shuttingDown;
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon = nullptr;
        m_World.reset();
        g_ShlGlobals->m_shuttingDown = ending;
        if (m_OwnGlobals)
            DeleteGlobals();
    }

    void Frame(zqvector<ZuraSprite*>& found)
    {
        m_World->Run();
        found.RemoveAll();
        m_Room->GetHostList(found, Match(), cHostRecurse);
    }

private:
    std::unique_ptr<Oberon> m_World;
    BenchRoom* m_Room = nullptr;
    bool m_OwnGlobals = false;
};

void BM_RoomFrame(benchmark::State& state)
{
    ObjectsWorld world;
    zqvector<ZuraSprite*> found;
    for (auto _ : state) {
        world.Frame(found);
        benchmark::DoNotOptimize(found.GetData());
    }
    state.counters["objects"] = found.GetSize();
}
BENCHMARK(BM_RoomFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// One room frame of the world's objects: 50 objects, 40 in the room and 10
// inside four containers of it, every one moving a little each frame. One
// iteration is the world manager's frame of the room (Oberon::Run: its
// passes and depth sort, recursing into the containers, and the sweep)
// followed by one recursive query of the room, as the
// world's z ordinals and the characters' searches make it.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchWorld.h"
#include "BenchScreen.h"
#include "Items/Sprite_Cloc.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Items/Sprite_Pict.h"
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

// The same room frame with the decorations of a furnished room: four wall
// clocks and two framed pictures hanging, each drawn into the screen port
// every frame (the clocks mark their faces dirty every frame, and a frame
// copies its mounted picture). The limit is the frame tick's 30 ms; the
// plain room frame above is the frame without them.
void BM_RoomFrameWithClocksAndPictures(benchmark::State& state)
{
    benchworld::OwnScreenWorld screenWorld("decor bench", 800, 600);
    benchworld::BenchWorld world(cRoomObjects, cObjectsContainers, cNestedObjects);
    XDrawPort* port = screenWorld.Screen().Screen();
    std::vector<ZuraSprite*> decor;
    for (int i = 0; i < 6; ++i) {
        ZuraSprite* item = i < 4 ? static_cast<ZuraSprite*>(new Sprite_Cloc) : new Sprite_Pict;
        g_Oberon.AddZura(*item);
        g_Oberon.MoveZuraToHere(*item, -1);
        item->SetDrawRect(XRect(60 + 120 * i, 40, 120 + 120 * i, 100));
        static_cast<ToySprite*>(item)->InitToyExtraCode(true, nullptr);
        // Without art the face and the picture's place are set here.
        const XRect inner(68 + 120 * i, 48, 112 + 120 * i, 92);
        if (auto* clock = dynamic_cast<Sprite_Cloc*>(item))
            clock->m_FaceRect = inner;
        else if (auto* frame = dynamic_cast<Sprite_Pict*>(item))
            frame->m_PictRect = inner;
        decor.push_back(item);
    }
    const XRect clip(0, 0, 800, 600);
    for (auto _ : state) {
        g_Oberon.Run();
        for (ZuraSprite* item : decor) {
            item->RunUpdate();
            item->Draw(&clip, &item->GetDrawRect(), port, EStackDraw{});
        }
        benchmark::ClobberMemory();
    }
    state.counters["limit_ms"] = 30;
    for (ZuraSprite* item : decor) {
        item->SetSaveable(false);
        delete item;
    }
}
BENCHMARK(BM_RoomFrameWithClocksAndPictures)->Unit(benchmark::kMicrosecond);

// The same room frame with food about: four food containers emptying while
// something eats from them (each step of the timed emptying due every
// frame), two treat boxes each holding its treat, and twenty treats lying
// on the floor. The limit is the frame tick's 30 ms; the plain room frame
// above is the frame without them.
class BenchTreat : public Sprite_Trea {
public:
    void InitToyResources() override {}
};
class BenchTreatBox : public Sprite_TBox {
public:
    void InitToyResources() override {}
    Sprite_Trea* NewNewTrea() override { return new BenchTreat; }
};
class BenchContainer : public Sprite_Food_Container {
public:
    void InitToyResources() override {}
};

void BM_RoomFrameWithFood(benchmark::State& state)
{
    benchworld::BenchWorld world(cRoomObjects, cObjectsContainers, cNestedObjects);
    std::vector<BenchContainer*> containers;
    const auto place = [](ToySprite* toy, int x, int y) {
        toy->InitToy(true, nullptr);
        toy->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawRect(XRect(x, y, x + 30, y + 24));
        toy->FixRects(true);
    };
    for (int i = 0; i < 4; ++i) {
        auto* container = new BenchContainer;
        place(container, 40 + 60 * i, 300);
        container->m_capacity = 10;
        container->m_totalPortions = 1000000;
        container->m_portionsLeft = 1000000;
        container->m_countdownActive = true;
        containers.push_back(container);
    }
    for (int i = 0; i < 2; ++i)
        place(new BenchTreatBox, 300 + 60 * i, 300);
    for (int i = 0; i < 20; ++i)
        place(new BenchTreat, 20 + 30 * i, 380 + (i % 3) * 10);
    for (auto _ : state) {
        for (BenchContainer* container : containers)
            container->m_biteTimer = 0;
        g_Oberon.Run();
        benchmark::ClobberMemory();
    }
    state.counters["limit_ms"] = 30;
    state.counters["eaten_percent"] = containers[0]->m_eatenSize;
}
BENCHMARK(BM_RoomFrameWithFood)->Unit(benchmark::kMicrosecond);

} // namespace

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
#include "Items/Sprite_Pict.h"
#include "Items/Sprite_Pres.h"
#include "Sprite_Auto_R1.h"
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

// The same room frame with four self-driving toy cars among the 50 toys,
// each gathering the room's sprites for its bump test every frame (its
// pause cleared so the test runs), and two open presents holding two toys
// each, updated and their contents placed. The limit is the frame tick's
// 30 ms; BM_RoomFrame above is the same room without them.
void BM_RoomFrameWithCarsAndPresents(benchmark::State& state)
{
    benchworld::BenchWorld world(cRoomObjects, cObjectsContainers, cNestedObjects);
    std::vector<Sprite_Auto_R1*> cars;
    for (int i = 0; i < 4; ++i) {
        auto* car = new Sprite_Auto_R1;
        car->InitToy(true, nullptr);
        car->SetSaveable(false);
        car->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*car, -1);
        car->SetDrawRect(XRect(100 + 150 * i, 300, 164 + 150 * i, 352));
        car->m_CarSpeed = 10;
        car->m_Goal = eAutoGoal_Forward;
        cars.push_back(car);
    }
    for (int i = 0; i < 2; ++i) {
        auto* present = new Sprite_Pres;
        present->InitToy(true, nullptr);
        present->SetSaveable(false);
        present->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*present, -1);
        present->SetDrawRect(XRect(200 + 300 * i, 150, 300 + 300 * i, 230));
        present->FixRects(true);
        for (int t = 0; t < 2; ++t) {
            auto* toy = new ToySprite;
            toy->SetSaveable(false);
            toy->SetPhysical(false);
            g_Oberon.AddZura(*toy);
            g_Oberon.MoveZuraToHere(*toy, -1);
            toy->SetDrawRect(XRect(220 + 300 * i + 30 * t, 160, 240 + 300 * i + 30 * t, 180));
            present->MoveZuraInside(*toy, nullptr);
        }
    }
    for (auto _ : state) {
        g_Oberon.Run();
        for (Sprite_Auto_R1* car : cars) {
            car->m_BumpPause = 0;
            car->m_CarSpeed = 10;
            car->BumpLove();
        }
        benchmark::ClobberMemory();
    }
    state.counters["limit_ms"] = 30;
    state.counters["cars"] = static_cast<double>(cars.size());
}
BENCHMARK(BM_RoomFrameWithCarsAndPresents)->Unit(benchmark::kMicrosecond);

} // namespace

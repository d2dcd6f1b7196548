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
#include "FlowersItems.h"
#include "Items/Sprite_Cloc.h"
#include "Items/Sprite_Danc.h"
#include "Items/Sprite_PPom.h"

#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Items/Sprite_Pict.h"
#include "Items/Sprite_Pres.h"
#include "Sprite_Auto_R1.h"
#include "Objects/Match.h"

namespace {

// A toy of class T made and put in the room at `rect`, kept out of the
// physics and the saved files.
template <class T>
T* PlaceStillToy(const XRect& rect)
{
    auto* toy = new T;
    toy->InitToy(true, nullptr);
    toy->SetPhysical(false);
    toy->SetSaveable(false);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawRect(rect);
    return toy;
}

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

// Three dancing toys among the 50 objects (47 plain ones), their pom-poms
// kept swinging (each frame one is flicked, so the springs never settle) and
// every toy drawn with its dotted cord and pom-pom into the screen port. The
// limit is the frame tick's 30 ms; the plain room frame above is the frame
// without them.
class BenchDancer : public Sprite_Danc {
public:
    ToySprite* NewPPom() override { return new Sprite_PPom; }
};

void BM_RoomFrameWithDancingToys(benchmark::State& state)
{
    constexpr int cDancers = 3;
    benchworld::OwnScreenWorld screenWorld("dancing bench", 800, 600);
    benchworld::BenchWorld world(cRoomObjects - cDancers, cObjectsContainers, cNestedObjects);
    XDrawPort* port = screenWorld.Screen().Screen();
    std::vector<BenchDancer*> dancers;
    for (int i = 0; i < cDancers; ++i) {
        auto* toy = PlaceStillToy<BenchDancer>(XRect(150 + 220 * i, 400, 190 + 220 * i, 440));
        toy->GetPPom()->SetDrawRect(XRect(0, 0, 16, 16));
        dancers.push_back(toy);
    }
    const XRect clip(0, 0, 800, 600);
    int frame = 0;
    for (auto _ : state) {
        BenchDancer* flicked = dancers[frame++ % cDancers];
        flicked->m_PPomSpeed = 40;
        flicked->m_PPomDirection = frame * 0.7;
        g_Oberon.Run();
        for (BenchDancer* toy : dancers)
            toy->Draw(&clip, &toy->GetDrawRect(), port, EStackDraw{});
        benchmark::ClobberMemory();
    }
    state.counters["limit_ms"] = 30;
}
BENCHMARK(BM_RoomFrameWithDancingToys)->Unit(benchmark::kMicrosecond);

// The room frame with the things that move by themselves among the 50
// objects: five butterflies wandering from still object to still object,
// perching and looking for characters near them. The limit is the frame
// tick's 30 ms; the plain room frame above is the frame without them. Each
// kind is made by its own function of the list below.
std::vector<ZuraSprite*> AddButterflies()
{
    std::vector<ZuraSprite*> made;
    for (int i = 0; i < 5; ++i) {
        auto* b = new Sprite_BFly_X1;
        b->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*b, -1);
        b->SetDrawRect(XRect(100 + 120 * i, 200, 116 + 120 * i, 212));
        b->SetHoverTimer(i);
        b->SetStayTimer(1 << 30);
        made.push_back(b);
    }
    return made;
}

// Three dancing toys, their pom-poms set swinging.
std::vector<ZuraSprite*> AddDancingToys()
{
    std::vector<ZuraSprite*> made;
    for (int i = 0; i < 3; ++i) {
        auto* toy = PlaceStillToy<BenchDancer>(XRect(150 + 220 * i, 400, 190 + 220 * i, 440));
        toy->GetPPom()->SetDrawRect(XRect(0, 0, 16, 16));
        toy->m_PPomSpeed = 40;
        made.push_back(toy);
    }
    return made;
}

void BM_RoomFrameWithFlyersAndDancers(benchmark::State& state)
{
    benchworld::BenchWorld world(cRoomObjects, cObjectsContainers, cNestedObjects);
    std::vector<ZuraSprite*> movers;
    for (auto add : {AddButterflies, AddDancingToys}) {
        const std::vector<ZuraSprite*> some = add();
        movers.insert(movers.end(), some.begin(), some.end());
    }
    for (auto _ : state) {
        g_Oberon.Run();
        ++g_ShlGlobals->m_frameTick;
        benchmark::ClobberMemory();
    }
    state.counters["limit_ms"] = 30;
    state.counters["movers"] = static_cast<double>(movers.size());
}
BENCHMARK(BM_RoomFrameWithFlyersAndDancers)->Unit(benchmark::kMicrosecond);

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
        auto* car = PlaceStillToy<Sprite_Auto_R1>(XRect(100 + 150 * i, 300, 164 + 150 * i, 352));
        car->m_CarSpeed = 10;
        car->m_Goal = eAutoGoal_Forward;
        cars.push_back(car);
    }
    for (int i = 0; i < 2; ++i) {
        auto* present = PlaceStillToy<Sprite_Pres>(XRect(200 + 300 * i, 150, 300 + 300 * i, 230));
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

// The baby's care. BM_BabyBathFrame: one whole DoDrawFrame of the starter
// world with its baby in a bubble suit, scrubbed by a held brush (the
// scrubbing test and HandleBubbleSuit each frame, as the tub-stay state and
// the environment handling run them). BM_BabyPoxSpots: SetChickenPoxLevel
// stepping 0..100 and back on a baby whose 17 spots are chosen, with the
// figure drawn in the same frame (argument 1) or alone (argument 0); peer
// BM_FigureFrame (FigureBench.cpp), the figure's frame alone. Both beside
// the 30 ms frame tick (counter "tick_ms"). BM_DressingRoomFrame: one whole
// DoDrawFrame of the starter world in the dressing room (its six closets
// with the starter clothes, the shorts and the diaper, and two babies), the
// mirror taking its reflection (argument 1) or turned off (argument 0);
// peer BM_MirrorPlainCopy, the mirror's bytes copied row by row without a
// mask.

#include <benchmark/benchmark.h>

#include "Baby/BabySprite.h"
#include "Figure/Clothing.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "StarterWorld.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Area_Garbstow.h"
#include "World/Sprite_BubbleSuit.h"

#include <cstring>
#include <vector>

namespace {

constexpr double cCareFrameTickMs = 30.0;

// A brush in the player's hand (kind 9).
class CareBenchBrush : public ToySprite {
public:
    CareBenchBrush() { SetAdjValue(eAdjVoda, 9); }
    using XSprite::PlaceDrawRect;
};

BabySprite* CareBenchBaby(benchworld::StarterWorld& world)
{
    for (int frame = 0; frame < 10; ++frame) {
        world.Module().DoDrawFrame();
        zqvector<ZuraSprite*> found;
        g_Oberon.GetHere().GetHostList(found, BabyMatch(), 0);
        for (int32_t i = 0; i < found.GetSize(); ++i)
            if (auto* baby = dynamic_cast<BabySprite*>(found[i]))
                return baby;
    }
    auto* baby = new BabySprite;
    baby->InitBabySprite(LoadInfo(2600, "Bench"), nullptr, nullptr, nullptr, false, false);
    return baby;
}

void BM_BabyBathFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    BabySprite* baby = CareBenchBaby(world);
    baby->CreateBubbleSuit();
    CareBenchBrush brush;
    brush.PlaceDrawRect(baby->GetDrawRect());
    ZuraSprite::s_UserGrab = &brush;
    long scrubbed = 0;
    for (auto _ : state) {
        scrubbed += baby->CheckForScrubbingOrTickling(false) ? 1 : 0;
        baby->HandleBubbleSuit();
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    ZuraSprite::s_UserGrab = nullptr;
    state.counters["scrubbed"] = static_cast<double>(scrubbed) / static_cast<double>(state.iterations());
    state.counters["tick_ms"] = cCareFrameTickMs;
}
BENCHMARK(BM_BabyBathFrame)->Unit(benchmark::kMicrosecond);

void BM_BabyPoxSpots(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    BabySprite* baby = CareBenchBaby(world);
    FuzloInfo* record = baby->GetFuzloInfo();
    record->m_LoadCount = 2;
    zqvector<ClothingSpec> undressed;
    record->GetClothing().RemoveAllClothingFromChrz(*baby, undressed);
    baby->SetChickenPoxLevel(0);
    const bool draw = state.range(0) != 0;
    int level = 0;
    int step = 1;
    for (auto _ : state) {
        level += step;
        if (level == 100 || level == 0)
            step = -step;
        baby->SetChickenPoxLevel(level);
        if (draw)
            world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(record->m_PoxSpotSizes.GetData());
    }
    state.counters["spots"] = record->GetPoxSpotsChosen();
    state.counters["tick_ms"] = cCareFrameTickMs;
}
BENCHMARK(BM_BabyPoxSpots)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

void BM_DressingRoomFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    auto* room = dynamic_cast<Area_Garbstow*>(g_Oberon.GetArea("Garbstow"));
    if (room == nullptr) {
        state.SkipWithError("the starter world has no dressing room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    BabySprite* first = CareBenchBaby(world);
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
    auto* second = new BabySprite;
    second->InitBabySprite(LoadInfo(2601, "Bench2"), nullptr, nullptr, nullptr, false, false);
    g_Oberon.MoveZuraToHere(*second, -1);
    second->SetDrawPoint(XPoint(700, 500));
    if (first != nullptr) {
        g_Oberon.MoveZuraToHere(*first, -1);
        first->SetDrawPoint(XPoint(800, 500));
    }
    if (room->GetMirror() != nullptr && state.range(0) == 0)
        room->GetMirror()->SetAdjValue(eAdjReflective, -1);
    for (auto _ : state)
        world.Module().DoDrawFrame();
    state.counters["tick_ms"] = cCareFrameTickMs;
}
BENCHMARK(BM_DressingRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The mirror's 70 x 305 pixels copied row by row, no mask.
void BM_MirrorPlainCopy(benchmark::State& state)
{
    constexpr int cWidth = 70;
    constexpr int cHeight = 305;
    std::vector<unsigned char> from(size_t(cWidth) * cHeight, 7);
    std::vector<unsigned char> to(size_t(1024) * cHeight, 0);
    for (auto _ : state) {
        for (int y = 0; y < cHeight; ++y)
            std::memcpy(&to[size_t(y) * 1024 + 936], &from[size_t(y) * cWidth], cWidth);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MirrorPlainCopy)->Unit(benchmark::kMicrosecond);

} // namespace

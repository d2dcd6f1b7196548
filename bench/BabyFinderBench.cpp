// The baby's toy finders in a crowded room. The starter playroom holds the
// baby the starter world brings in and toys up to the room's toy limit
// (Oberon::cToyLimit, 50): the starter chest, opened, with toys in its
// slots, four fully open hosts lying in the room with toys inside them, and
// the rest loose on the floor; the baby knows every other toy.
// BM_BabyToyFinders: one round of every finder a goal's filter may ask in a
// frame (chew, play, block, sweet, child, small desktop toy, record player,
// play partner, something to eat, the hoarding pick and the close toy);
// its peer BM_BabyGetAllToys: the toy list of the whole room (recursive and
// narrowed, as the world queries ask) alone, which the finders build on.
// Both beside the 30 ms frame tick (counter "tick_ms").

#include <benchmark/benchmark.h>

#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/Personality.h"
#include "Objects/Match.h"
#include "StarterWorld.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

constexpr double cFinderFrameTickMs = 30.0;
constexpr int cFinderHosts = 4;
constexpr int cFinderNestedPerHost = 3;

// A toy of the bench room: block, ball, record player or edible, by index.
ZuraSprite* FinderBenchToy(int i)
{
    auto* toy = new ZuraSprite;
    toy->SetAdjValue(eAdjType, 6);
    const int kinds[] = {6, 2, 47, 1, 6, 2};
    toy->SetAdjValue(eAdjVoda, kinds[i % 6]);
    toy->SetAdjValue(eAdjSize, 10 + (i * 7) % 80);
    toy->SetAdjValue(eAdjChew, i % 3 == 0 ? 60 : 0);
    toy->SetAdjValue(eAdjTasty, i % 4 == 0 ? 70 : 0);
    toy->SetAdjValue(eAdjEdible, i % 9 == 0 ? 100 : 0);
    toy->SetDrawPoint(XPoint(60 + (i * 37) % 560, 330 + (i * 23) % 120));
    g_Oberon.AddZura(*toy);
    return toy;
}

// The starter world's baby in the playroom at the toy limit; null (and the
// benchmark skipped) when the world has no room or no baby.
BabySprite* FinderBenchRoom(benchworld::StarterWorld& world, benchmark::State& state)
{
    BabySprite* baby = nullptr;
    for (int frame = 0; frame < 10 && baby == nullptr && g_Oberon.HasHere(); ++frame) {
        world.Module().DoDrawFrame();
        zqvector<ZuraSprite*> found;
        g_Oberon.GetHere().GetHostList(found, BabyMatch(), 0);
        if (found.GetSize() > 0)
            baby = dynamic_cast<BabySprite*>(found[0]);
    }
    if (baby == nullptr) {
        state.SkipWithError("the starter world has no room with a baby");
        return nullptr;
    }
    int made = 0;
    // The chest, opened, with toys in its slots.
    if (Sprite_Case* chest = g_Case.Get()) {
        chest->SetSize(cCaseOpen);
        for (int slot = 0; slot < chest->GetSlotCount() && made < Oberon::cToyLimit; ++slot)
            if (chest->MoveZuraInside(*FinderBenchToy(made), nullptr))
                ++made;
    }
    // Open hosts with toys inside.
    std::vector<ZuraSprite*> hosts;
    for (int i = 0; i < cFinderHosts && made < Oberon::cToyLimit; ++i, ++made) {
        ZuraSprite* host = FinderBenchToy(made);
        host->InitHost(eOpen_Full, false, 0);
        g_Oberon.MoveZuraToHere(*host, -1);
        hosts.push_back(host);
    }
    for (ZuraSprite* host : hosts)
        for (int i = 0; i < cFinderNestedPerHost && made < Oberon::cToyLimit; ++i, ++made)
            g_Oberon.MoveZuraToHost(*FinderBenchToy(made), *host, -1);
    // The rest on the floor.
    while (made < Oberon::cToyLimit)
        g_Oberon.MoveZuraToHere(*FinderBenchToy(made++), -1);
    // The baby knows every other toy.
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    baby->GetAllToys(true, nullptr, toys, true, false);
    for (int32_t i = 0; i < toys.GetSize(); i += 2)
        baby->GetPersonality()->LearnAboutSprite(toys[i]);
    state.counters["toys"] = static_cast<double>(toys.GetSize());
    return baby;
}

void BM_BabyToyFinders(benchmark::State& state)
{
    benchworld::StarterWorld world;
    BabySprite* baby = FinderBenchRoom(world, state);
    if (baby == nullptr)
        return;
    long found = 0;
    for (auto _ : state) {
        ZuraSprite* picks[] = {baby->FindChewToy(), baby->FindPlayToy(), baby->FindBlockToy(nullptr, true),
            baby->FindSweetKindToy(), baby->FindChildToy(), baby->FindSmallDesktopToy(),
            baby->FindPlayingRecordPlayer(), baby->FindPlayPartner(), baby->FindSomethingToEat(),
            baby->GetHoardingSprite(), baby->GetCloseToy(nullptr)};
        for (ZuraSprite* pick : picks)
            found += pick != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(picks);
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = cFinderFrameTickMs;
}
BENCHMARK(BM_BabyToyFinders)->Unit(benchmark::kMicrosecond);

void BM_BabyGetAllToys(benchmark::State& state)
{
    benchworld::StarterWorld world;
    BabySprite* baby = FinderBenchRoom(world, state);
    if (baby == nullptr)
        return;
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    for (auto _ : state) {
        baby->GetAllToys(true, nullptr, toys, true, false);
        benchmark::DoNotOptimize(toys.GetData());
    }
    state.counters["tick_ms"] = cFinderFrameTickMs;
}
BENCHMARK(BM_BabyGetAllToys)->Unit(benchmark::kMicrosecond);

} // namespace

// The baby's attention. BM_BabySocialAwareness: HandleSocialAwareness of
// four babies in the starter playroom among 50 toys, each baby's notice
// table full (300 sprites that are none of these), per pass of all four;
// argument 1 on a frame that scans all toys (every 42nd frame alive),
// argument 0 on one that does not. Beside the physical limit: a scan of the
// same table bytes once for every sprite a pass looks up ("us_scan_limit",
// memchr over the 300 entries), the peer: a std::unordered_map of the same
// 300 entries answering the same look-ups ("us_unordered_map"), and the
// 30 ms frame tick ("of_tick").

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/SocialAwareness.h"
#include "PeerTiming.h"
#include "StarterWorld.h"
#include "World/Oberon.h"

namespace {

constexpr double cAttentionBenchTickMicros = 30000.0;
constexpr int cAttentionBenchBabies = 4;
constexpr int cAttentionBenchToys = 50;

std::vector<BabySprite*> AttentionBenchBabies(benchworld::StarterWorld& world)
{
    std::vector<BabySprite*> babies;
    for (int frame = 0; frame < 10; ++frame)
        world.Module().DoDrawFrame();
    for (int16_t id = 2600; babies.size() < cAttentionBenchBabies; ++id) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(id, "Bench"), nullptr, nullptr, nullptr, false, true);
        baby->SetDrawPoint(XPoint(150 + 120 * static_cast<int>(babies.size()), 420));
        baby->SetFreeToAutoLook(static_cast<LookMode>(2));
        // Full: 300 sprites that are none of the room's.
        for (int16_t n = 0; n < SocialAwareness::cNoticedCount; ++n)
            baby->SetFrameLastNoticed(static_cast<int16_t>(30000 + n), 0);
        babies.push_back(baby);
    }
    for (int i = 0; i < cAttentionBenchToys; ++i) {
        auto* toy = new ZuraSprite;
        toy->SetAdjValue(eAdjType, 6);
        toy->SetAdjValue(eAdjMouselike, i % 10 == 0 ? 60 : 0);
        toy->SetDrawPoint(XPoint(40 + 14 * i, 380 + (i % 5) * 20));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
    }
    return babies;
}

void BM_BabySocialAwareness(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    const std::vector<BabySprite*> babies = AttentionBenchBabies(world);
    const int framesAlive = state.range(0) != 0 ? 42 * 7 : 42 * 7 + 1;
    int32_t tick = g_ShlGlobals->m_frameTick;
    const auto pass = [&] {
        // Every sprite is due again: the table's ticks lie far behind.
        tick += 1000;
        g_ShlGlobals->m_frameTick = tick;
        for (BabySprite* baby : babies) {
            baby->SetDivertedAttentionToSprite(nullptr, false);
            baby->m_internals.m_framesAlive = framesAlive;
            baby->HandleSocialAwareness();
            baby->m_eventList.Clear();
        }
    };
    for (auto _ : state)
        pass();
    // The limit: one scan of a baby's table bytes per sprite a pass looks
    // up (the characters, the hand, the user and, on a scan frame, the toys).
    const SocialAwareness& table = babies.front()->m_internals.m_socialAwareness;
    const int lookups = cAttentionBenchBabies * (cAttentionBenchBabies + 2 + (state.range(0) != 0 ? cAttentionBenchToys : 0));
    const auto scan = [&] {
        for (int i = 0; i < lookups; ++i)
            benchmark::DoNotOptimize(std::memchr(table.m_noticed, 0xA5, sizeof table.m_noticed));
    };
    // The peer: the standard library's hash map holding the same entries,
    // asked for the same number of sprites none of which it holds.
    std::unordered_map<int16_t, int32_t> peerTable;
    for (const auto& entry : table.m_noticed)
        peerTable.emplace(entry.sessionID, entry.frame);
    const auto peer = [&] {
        for (int i = 0; i < lookups; ++i) {
            const auto found = peerTable.find(static_cast<int16_t>(1000 + i));
            benchmark::DoNotOptimize(found == peerTable.end() ? -1000 : found->second);
        }
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({pass, scan, peer}, 15, 20);
    state.counters["us_pass"] = micros[0];
    state.counters["us_scan_limit"] = micros[1];
    state.counters["us_unordered_map"] = micros[2];
    state.counters["of_tick"] = micros[0] / cAttentionBenchTickMicros;
}
BENCHMARK(BM_BabySocialAwareness)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// Time and chance on the paths a character runs every frame and every roll.
//
// BM_ChanceLabelledRoll: a labelled percentChance in a table of 40 named
// chances (the roll registers the label and reads its value back: two scans
// by text); beside it the same registration and look-up in a
// std::unordered_map keyed by the text (the peer) and the share of the
// 30 ms frame tick.
//
// BM_ChanceCharacterFrame: one frame of a baby's per-frame work of this
// kind: its nine centering brains, one sine brain and its blink step, the
// clock stepped 30 ms a frame; beside it the share of the 30 ms frame tick.
// The frame without characters is BM_StarterGameFrame (WorldBench.cpp).
//
// BM_ChanceDramaUrgency: the urgency of a drama variable whose history holds
// 200 entries, all within its period (far longer than play makes them).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/DramaManager.h"
#include "Characters/StochasticsManager.h"
#include "Characters/XBrain.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "PeerTiming.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"

namespace {

constexpr double cChanceFrameTickMicros = 30000.0;
constexpr int cChanceLabels = 40;

std::string ChanceLabel(int i)
{
    return "chance to do thing " + std::to_string(i);
}

void BM_ChanceLabelledRoll(benchmark::State& state)
{
    plat::SeedRandom(67);
    ZuraSprite roller;
    StochasticsManager table;
    roller.m_Stochastics = &table;
    std::vector<std::string> labels;
    for (int i = 0; i < cChanceLabels; ++i) {
        labels.push_back(ChanceLabel(i));
        table.RegisterLabel(labels.back().c_str(), 10 + i);
    }
    const char* rolled = labels[cChanceLabels - 5].c_str();
    int sink = 0;
    const auto roll = [&] {
        sink += roller.percentChance(30, rolled);
        benchmark::DoNotOptimize(sink);
    };
    for (auto _ : state)
        roll();

    std::unordered_map<std::string, int> peerTable;
    for (int i = 0; i < cChanceLabels; ++i)
        peerTable.emplace(labels[i], 10 + i);
    const auto peer = [&] {
        const auto it = peerTable.try_emplace(rolled, 30).first;
        sink += rand2(0, 99) < it->second;
        benchmark::DoNotOptimize(sink);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({roll, peer}, 15, 2000);
    state.counters["us_table"] = micros[0];
    state.counters["us_unordered_map"] = micros[1];
    state.counters["of_tick"] = micros[0] / cChanceFrameTickMicros;
    roller.m_Stochastics = nullptr;
}
BENCHMARK(BM_ChanceLabelledRoll)->Unit(benchmark::kMicrosecond);

void BM_ChanceCharacterFrame(benchmark::State& state)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    NewGlobals(nullptr);
    plat::SeedRandom(67);
    BabySprite baby;
    zqvector<XBrain>& brains = baby.GetBiorhythms();
    for (int i = 0; i < brains.GetSize(); ++i) {
        brains[i].InitBrain(eBrainCentering, i);
        brains[i].SetCenterVal(50);
        brains[i].SetCenteringRate(1);
        brains[i].SetVal(10 * i);
    }
    XBrain wave;
    wave.InitBrain(eBrainSine, 9);
    wave.SetPeriodicity(10);
    wave.SetPeriodicityWeight(70);
    baby.InitBlinking();
    const auto frame = [&] {
        backend.AdvanceMilliseconds(30);
        for (int i = 0; i < brains.GetSize(); ++i)
            brains[i].Update();
        wave.Update();
        baby.HandleBlinkingHiccupingBurping();
        baby.ClearVocalizationRequests();
        benchmark::DoNotOptimize(wave.GetVal());
    };
    for (auto _ : state)
        frame();
    const std::vector<double> micros = benchpeers::BestRoundMicros({frame}, 15, 2000);
    state.counters["us_frame"] = micros[0];
    state.counters["of_tick"] = micros[0] / cChanceFrameTickMicros;
}
BENCHMARK(BM_ChanceCharacterFrame)->Unit(benchmark::kMicrosecond);

void BM_ChanceDramaUrgency(benchmark::State& state)
{
    NewGlobals(nullptr);
    g_ShlGlobals->m_frameTick = 100000;
    plat::SeedRandom(67);
    DramaVariableToken token;
    token.m_Period = 600;
    token.m_MinTarget = 300;
    token.m_MaxTarget = 400;
    for (int i = 0; i < 200; ++i)
        token.m_History.Append(100000 - 10 * i);
    int sink = 0;
    for (auto _ : state) {
        sink += token.GetUrgencyOfOccuring();
        benchmark::DoNotOptimize(sink);
    }
    const std::vector<double> micros = benchpeers::BestRoundMicros({[&] {
        sink += token.GetUrgencyOfOccuring();
        benchmark::DoNotOptimize(sink);
    }}, 15, 2000);
    state.counters["us_urgency"] = micros[0];
    state.counters["of_tick"] = micros[0] / cChanceFrameTickMicros;
}
BENCHMARK(BM_ChanceDramaUrgency)->Unit(benchmark::kMicrosecond);

} // namespace

// The behaviour framework's cost per frame. BM_CharacterStatesFrame: four
// babies each run one frame of their state machine (UpdateState, the baby's
// Dispatch, the registry's DispatchState, the registered state's Execute),
// the work every character adds to a game frame before its behaviours do
// anything. Beside it, the same four frames as calls through std::function
// (the library's type-erased call, a peer of the registry's virtual
// dispatch) and as four bare virtual calls (the floor), and the share of the
// 30 ms frame tick.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/SBehaviorRegistry.h"
#include "PeerTiming.h"
#include "Platform/Backend.h"

namespace {

constexpr int cBenchBabies = 4;
constexpr double cFrameTickMicros = 30000.0;

// The floor: a virtual call that does nothing, per baby.
struct BenchFloorState {
    virtual ~BenchFloorState() = default;
    virtual void Run(bool, bool) {}
};

void BM_CharacterStatesFrame(benchmark::State& state)
{
    plat::InstallHeadlessBackend();
    SBehaviorRegistry::Initialize();
    std::vector<std::unique_ptr<BabySprite>> babies;
    const BabyState states[cBenchBabies] = {eBabyState_Held, eBabyState_Sleep, eBabyState_PlayBlocks,
        eBabyState_Locomote};
    for (int i = 0; i < cBenchBabies; ++i) {
        babies.push_back(std::make_unique<BabySprite>());
        babies.back()->BaseNewState(states[i]);
    }
    const auto frame = [&] {
        for (auto& baby : babies)
            baby->UpdateState();
    };
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }

    std::vector<std::function<void(bool, bool)>> functions(cBenchBabies, [](bool, bool) {});
    const auto peer = [&] {
        for (auto& f : functions)
            f(false, false);
        benchmark::ClobberMemory();
    };
    std::vector<std::unique_ptr<BenchFloorState>> floors;
    for (int i = 0; i < cBenchBabies; ++i)
        floors.push_back(std::make_unique<BenchFloorState>());
    const auto floor = [&] {
        for (auto& f : floors)
            f->Run(false, false);
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({frame, peer, floor}, 15, 2000);
    state.counters["us_frame"] = micros[0];
    state.counters["us_std_function"] = micros[1];
    state.counters["us_virtual_floor"] = micros[2];
    state.counters["of_tick"] = micros[0] / cFrameTickMicros;
    babies.clear();
    SBehaviorRegistry::Finalize();
}
BENCHMARK(BM_CharacterStatesFrame)->Unit(benchmark::kNanosecond);

} // namespace

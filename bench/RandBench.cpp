// Cost of one random draw through the engine's helpers.
#include <benchmark/benchmark.h>

#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"

namespace {

void BM_rand2(benchmark::State& state)
{
    // The library may call this function several times to settle the iteration count; reseeding
    // starts each call from the same state.
    plat::SeedRandom(1);
    const int high = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(rand2(0, high));
}
BENCHMARK(BM_rand2)->Arg(1)->Arg(100)->Arg(100000);

void BM_PickFrom6(benchmark::State& state)
{
    plat::SeedRandom(1);
    // Nothing else uses the pick, so DoNotOptimize keeps its computation from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(PickFrom6(1, 2, 3, 4, 5, 6));
}
BENCHMARK(BM_PickFrom6);

} // namespace

// Appending to the growable arrays: plain integers, and smart pointers whose
// every relocation re-links them into their targets' rings.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

namespace {

// Empty on purpose: the pointer benchmark needs only the XSmartObject base as something to point
// at.
struct BenchTarget : XSmartObject {
};

void BM_ZqvectorAppendInts(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // Built anew in each iteration, so the timing covers growth from empty and the destructor
        // as well as the appends.
        zqvector<int> v;
        for (int32_t i = 0; i < n; ++i)
            v.Append(i);
        // Together with the clobber below, this makes the stored elements count as used; otherwise
        // the optimizer could drop the appends.
        benchmark::DoNotOptimize(v.GetData());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ZqvectorAppendInts)->Arg(64)->Arg(4096)->Arg(262144);

void BM_ZqvectorAppendSmartPtrs(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    constexpr int32_t cTargets = 16;
    // Declared outside the loop so the targets outlive each vector of pointers linked to them.
    BenchTarget targets[cTargets];
    for (auto _ : state) {
        zqvector<XTSmartPtr<BenchTarget*>> v;
        // Targets are reused in turn: with n = 64, each of the 16 ends up with 4 pointers; with
        // 4096, 256.
        for (int32_t i = 0; i < n; ++i)
            v.Append(&targets[i % cTargets]);
        benchmark::DoNotOptimize(v.GetData());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ZqvectorAppendSmartPtrs)->Arg(64)->Arg(4096)->Arg(262144);

} // namespace

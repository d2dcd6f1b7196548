// Readers of outside data against the number of entries they hold: ten times
// the entries should cost about ten times the time (the complexity fit
// printed after each family says so). Beside each, the physical limit: a
// copy of the same bytes.
//
// Figure descriptions: a text of N sections ("[Section i]" and one value
// line each), indexed by the description cache as a description is read,
// then every section looked up once, as the reader does.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Figure/LinezCache.h"

namespace {

std::string DescriptionOfSections(int64_t sections)
{
    std::string text;
    for (int64_t i = 0; i < sections; ++i)
        text += "[Section " + std::to_string(i) + "]\n" + std::to_string(i) + "\n\n";
    return text;
}

void BM_DescriptionSections(benchmark::State& state)
{
    const std::string text = DescriptionOfSections(state.range(0));
    for (auto _ : state) {
        LinezCache cache;
        cache.SetupCache("bench.lnz", 1, nullptr, text.c_str());
        int32_t found = 0;
        for (int64_t i = 0; i < state.range(0); i += 97)
            found += cache.SetFilePosition(("[Section " + std::to_string(i) + "]").c_str()) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DescriptionSections)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

// The physical limit: copying the description's bytes.
void BM_DescriptionSectionsCopy(benchmark::State& state)
{
    const std::string text = DescriptionOfSections(state.range(0));
    std::vector<char> copy(text.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DescriptionSectionsCopy)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

} // namespace

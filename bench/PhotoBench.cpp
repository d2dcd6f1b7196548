// The baby book's file: a full book of 100 pages (a snapshot entry and a
// two-line caption each) read from its bytes, and written to bytes. Beside
// each, after its loop and in turns, the limit: a copy of the same bytes
// (us_ours, us_memcpy, x_memcpy = ours / copy). A book is read and written
// each time its window opens and closes, so either should stay far below a
// frame (30 ms).

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs/BabyBookFile.h"
#include "PeerTiming.h"

namespace {

BabyBookPages& FullBook()
{
    static BabyBookPages pages;
    for (int i = 0; i < cMaxBabyBookPages; ++i) {
        pages[size_t(i)].photo = std::string(1, cSnapshotMark) + "Ana - " + std::to_string(i + 1) + ".bmp";
        pages[size_t(i)].caption = "Ana on page " + std::to_string(i + 1) + ", with her ball\r\nand the frog behind";
    }
    return pages;
}

void ReportAgainstCopy(benchmark::State& state, const std::string& bytes, const std::function<void()>& ours)
{
    std::vector<char> copy(bytes.size());
    const std::vector<double> micros = benchpeers::BestRoundMicros(
        {ours, [&] {
             std::memcpy(copy.data(), bytes.data(), bytes.size());
             benchmark::DoNotOptimize(copy.data());
         }});
    state.counters["us_ours"] = micros[0];
    state.counters["us_memcpy"] = micros[1];
    state.counters["x_memcpy"] = micros[1] > 0 ? micros[0] / micros[1] : 0;
    state.counters["frame_ms"] = 30;
}

void BM_BabyBookRead(benchmark::State& state)
{
    const std::string bytes = WriteBabyBookText(FullBook(), cMaxBabyBookPages);
    static BabyBookPages read;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBabyBookText(bytes, read));
    ReportAgainstCopy(state, bytes, [&] { benchmark::DoNotOptimize(ReadBabyBookText(bytes, read)); });
}
BENCHMARK(BM_BabyBookRead);

void BM_BabyBookWrite(benchmark::State& state)
{
    const BabyBookPages& pages = FullBook();
    const std::string bytes = WriteBabyBookText(pages, cMaxBabyBookPages);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteBabyBookText(pages, cMaxBabyBookPages));
    ReportAgainstCopy(state, bytes, [&] { benchmark::DoNotOptimize(WriteBabyBookText(pages, cMaxBabyBookPages)); });
}
BENCHMARK(BM_BabyBookWrite);

} // namespace

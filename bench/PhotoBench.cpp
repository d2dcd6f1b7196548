// The baby book's file: a full book of 100 pages (a snapshot entry and a
// two-line caption each) read from its bytes, and written to bytes. Beside
// each, after its loop and in turns, the limit: a copy of the same bytes
// (us_ours, us_memcpy, x_memcpy = ours / copy). A book is read and written
// each time its window opens and closes, so either should stay far below a
// frame (30 ms). BM_PhotoTick: see below.

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Dialogs/BabyBookFile.h"
#include "Dialogs/BabyPhotos.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ToySprite.h"
#include "PeerTiming.h"
#include "Platform/System/Memory.h"
#include "StarterWorld.h"
#include "World/Oberon.h"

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

// ---- the camera ----

namespace {

// BM_PhotoTick: one photo as "Camera Movie Mode" takes it every tick: the
// stage rectangle and list of sprites around four babies in the starter
// playroom among 50 starter toys, and the picture drawn without the
// background, freed again. Beside it, in turns: a plain copy of the
// picture's bytes (us_memcpy, x_memcpy = ours / copy) and the 30 ms tick.
void BM_PhotoTick(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere() || g_Stage == nullptr) {
        state.SkipWithError("the starter world has no current room or stage");
        return;
    }
    XDrawPort::ScreenPortScope port;
    for (int frame = 0; frame < 10; ++frame)
        world.Module().DoDrawFrame();
    std::vector<ZuraSprite*> babies;
    for (int i = 0; i < 4; ++i) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(static_cast<int16_t>(2800 + i), "Bench"), nullptr, nullptr, nullptr, false, true);
        baby->SetDrawPoint(XPoint(200 + 180 * i, 560));
        baby->FixRects(true);
        babies.push_back(baby);
    }
    const char* const toys[] = {"Tumblecube", "Tinbox", "Leafbook", "Plinkbell", "Crumblet"};
    for (int i = 0; i < 50; ++i) {
        const std::string module = std::string("\\Resource\\Voda\\") + toys[i % 5] + ".toy";
        if (ToySprite* toy = XDownload::NewVoda(module.c_str(), 0)) {
            toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*toy, -1);
            toy->SetDrawPoint(XPoint(60 + 18 * i, 480 + (i % 6) * 30));
            toy->FixRects(true);
        }
    }
    // A frame places everything.
    world.Module().DoDrawFrame();
    g_ShlGlobals->m_includeBackgroundInPhotos = false;
    XRect around = babies[0]->GetDrawRect();
    for (ZuraSprite* baby : babies)
        around.Union(baby->GetDrawRect());
    const auto photo = [&] {
        zqvector<ZuraSprite*> list;
        const XRect rect = BabyPhotos::GetPhotoRectAndList(nullptr, around, list);
        void* picture = g_Stage->DrawPicture(list, rect, false);
        benchmark::DoNotOptimize(picture);
        if (picture != nullptr)
            plat::FreeMemory(static_cast<plat::MemoryHandle>(picture));
    };
    for (auto _ : state)
        photo();
    // The picture's bytes, for the copy beside it.
    zqvector<ZuraSprite*> list;
    const XRect rect = BabyPhotos::GetPhotoRectAndList(nullptr, around, list);
    auto picture = static_cast<plat::MemoryHandle>(g_Stage->DrawPicture(list, rect, false));
    if (picture == nullptr) {
        state.SkipWithError("no picture was made");
        return;
    }
    const size_t size = plat::MemorySize(picture);
    std::vector<char> bytes(size);
    const char* from = static_cast<const char*>(plat::LockMemory(picture));
    const std::vector<double> micros = benchpeers::BestRoundMicros({photo, [&] {
        std::memcpy(bytes.data(), from, size);
        benchmark::DoNotOptimize(bytes.data());
    }});
    plat::UnlockMemory(picture);
    plat::FreeMemory(picture);
    state.counters["us_ours"] = micros[0];
    state.counters["us_memcpy"] = micros[1];
    state.counters["x_memcpy"] = micros[1] > 0 ? micros[0] / micros[1] : 0;
    state.counters["sprites"] = list.GetSize();

    state.counters["picture_kb"] = double(size) / 1000;
    state.counters["frame_ms"] = 30;
}
BENCHMARK(BM_PhotoTick)->Unit(benchmark::kMicrosecond);

} // namespace

// A frame's dirty region: the old and the new places of N moving sprites
// gathered into one region, as the stage gathers them every frame. Beside
// it, in turns after the loop: the limit, the same rectangles put into the
// list as they are (no test, no merge), and pixman's region union of the
// same rectangles (the region code of X servers and cairo).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "Graphics/XRegion.h"
#include "PeerTiming.h"

namespace {

constexpr int cRegionBenchFrames = 64;

// Frames of N sprites of 64 x 64 pixels over an 800 x 600 screen, each
// moving 2 to 4 pixels a frame and bouncing off the edges: per frame, each
// sprite's old place, then its new one.
std::vector<std::vector<XRect>> RegionBenchFrames(int sprites)
{
    std::mt19937 random(59);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Mover {
        int x, y, dx, dy;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < sprites; ++i)
        movers.push_back({uniform(0, 736), uniform(0, 536), uniform(2, 4) * (uniform(0, 1) ? 1 : -1),
                          uniform(2, 4) * (uniform(0, 1) ? 1 : -1)});
    std::vector<std::vector<XRect>> frames(cRegionBenchFrames);
    for (auto& frame : frames) {
        for (Mover& m : movers) {
            frame.push_back(XRect(m.x, m.y, m.x + 64, m.y + 64));
            if (m.x + m.dx < 0 || m.x + m.dx > 736)
                m.dx = -m.dx;
            if (m.y + m.dy < 0 || m.y + m.dy > 536)
                m.dy = -m.dy;
            m.x += m.dx;
            m.y += m.dy;
            frame.push_back(XRect(m.x, m.y, m.x + 64, m.y + 64));
        }
    }
    return frames;
}

void BM_RegionFrameDirt(benchmark::State& state)
{
    const auto frames = RegionBenchFrames(int(state.range(0)));
    XRegion region;
    size_t next = 0;
    auto ours = [&] {
        region.SetNull();
        for (const XRect& r : frames[next])
            region.RealAppend(r);
        benchmark::DoNotOptimize(region.GetN());
        next = (next + 1) % frames.size();
    };
    long held = 0;
    for (auto _ : state) {
        ours();
        held += region.GetN();
    }

    XRegion list(int(frames[0].size()), 0);
    size_t nextPlain = 0;
    auto limit = [&] {
        list.SetNull();
        for (const XRect& r : frames[nextPlain])
            list.JustAppend(r);
        benchmark::DoNotOptimize(list.GetN());
        nextPlain = (nextPlain + 1) % frames.size();
    };
    pixman_region32_t pix;
    pixman_region32_init(&pix);
    size_t nextPixman = 0;
    auto pixman = [&] {
        pixman_region32_clear(&pix);
        for (const XRect& r : frames[nextPixman])
            pixman_region32_union_rect(&pix, &pix, r.left, r.top, unsigned(r.right - r.left),
                                       unsigned(r.bottom - r.top));
        benchmark::DoNotOptimize(pixman_region32_n_rects(&pix));
        nextPixman = (nextPixman + 1) % frames.size();
    };
    const auto micros = benchpeers::BestRoundMicros({ours, limit, pixman}, 15, 64);
    pixman_region32_fini(&pix);

    state.counters["us_ours"] = micros[0];
    state.counters["us_list"] = micros[1];
    state.counters["us_pixman"] = micros[2];
    state.counters["speed_vs_pixman"] = micros[2] / micros[0];
    state.counters["ns_per_rect"] = 1000.0 * micros[0] / double(frames[0].size());
    state.counters["rects_held"] = double(held) / double(state.iterations());
}
BENCHMARK(BM_RegionFrameDirt)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

} // namespace

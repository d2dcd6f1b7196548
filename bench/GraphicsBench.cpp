// Hot paths of the draw ports: showing a full 800 x 600 port on the screen
// (the per-frame 8-bit to 32-bit present) and the transparent software
// copies that put sprites into the composition. The present and the sprite
// copy are also timed beside their limit (a plain copy of the same bytes)
// and SDL's own blit of the same pixels.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "BenchScreen.h"
#include "PeerTiming.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cGraphicsWidth = 800;
constexpr int cGraphicsHeight = 600;

// A headless 800 x 600 main window with the screen port on it and a game
// palette of distinct colours (set directly, so no palette file is read),
// on shell globals of the benchmark's own.
class GraphicsWorld : public benchworld::OwnScreenWorld {
public:
    GraphicsWorld() : OwnScreenWorld("bench", cGraphicsWidth, cGraphicsHeight) {}
    XDrawPort* Screen() { return OwnScreenWorld::Screen().Screen(); }
};

std::unique_ptr<XDrawPort> PatternPort(int width, int height, bool twin, int transparentEvery)
{
    auto port = std::make_unique<XDrawPort>();
    const XRect r(0, 0, width, height);
    port->XInitPort(&r, 8, false, true, twin);
    unsigned char* bits = port->GetBits();
    for (int i = 0; i < port->GetByteSize(); ++i) {
        const bool transparent = transparentEvery > 0 && (i / 7) % transparentEvery == 0;
        bits[i] = transparent ? uint8_t(cTransparentIndex) : uint8_t(10 + i % 220);
    }
    return port;
}

void ClearPresentLog()
{
    static_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).ClearPresentLog();
}

// One frame's way to the screen: open, copy the whole port, close (which
// presents the copied rectangle).
void BM_PresentFullPort(benchmark::State& state)
{
    GraphicsWorld world;
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, false, 0);
    const XRect all(0, 0, cGraphicsWidth, cGraphicsHeight);
    for (auto _ : state) {
        XDrawPort::OpenScreenDrawPort();
        port->XCopyBits(world.Screen(), &all, &all, eBrushType_Copy);
        XDrawPort::CloseScreenDrawPort();
        ClearPresentLog();
    }
    state.SetItemsProcessed(state.iterations() * cGraphicsWidth * cGraphicsHeight);
}
BENCHMARK(BM_PresentFullPort)->Unit(benchmark::kMicrosecond);

// An 8-bit SDL surface holding a port's pixels (top row first) with the
// game palette, for SDL's blits of the same picture.
SDL_Surface* SdlCopyOf(XDrawPort& port)
{
    const XRect b = port.GetBounds();
    const int width = b.right - b.left;
    const int height = b.bottom - b.top;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (surface == nullptr)
        return nullptr;
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        const plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[i];
        colours[i] = SDL_Color{c.red, c.green, c.blue, 255};
    }
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(y) * surface->pitch,
                    port.GetBits() + ptrdiff_t(port.GetRowBytes()) * (height - 1 - y), size_t(width));
    return surface;
}

void ReportBeside(benchmark::State& state, const std::vector<double>& micros, const char* peer)
{
    state.counters["us_ours"] = micros[0];
    state.counters["us_memcpy"] = micros[1];
    state.counters[std::string("us_") + peer] = micros[2];
    state.counters["x_memcpy"] = micros[0] / micros[1];
    state.counters[std::string("speed_vs_") + peer] = micros[2] / micros[0];
}

// The full present beside SDL's 8-to-32 blit of the same 800 x 600 picture
// and a plain loop of one table look-up per pixel (what the present did
// before). The limit is a copy of the 32-bit frame.
void BM_PresentBesideSdl(benchmark::State& state)
{
    GraphicsWorld world;
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, false, 0);
    const XRect all(0, 0, cGraphicsWidth, cGraphicsHeight);
    SDL_Surface* indexed = SdlCopyOf(*port);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, cGraphicsWidth, cGraphicsHeight, 32, SDL_PIXELFORMAT_RGB888);
    if (indexed == nullptr || rgb == nullptr) {
        state.SkipWithError("no SDL surfaces");
        return;
    }
    std::vector<uint32_t> frame(size_t(cGraphicsWidth) * cGraphicsHeight), copy(frame.size());
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        const plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[i];
        table[i] = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
    }
    const auto present = [&] {
        XDrawPort::OpenScreenDrawPort();
        port->XCopyBits(world.Screen(), &all, &all, eBrushType_Copy);
        XDrawPort::CloseScreenDrawPort();
        ClearPresentLog();
    };
    for (auto _ : state)
        present();
    const auto memcpyFrame = [&] {
        std::memcpy(copy.data(), frame.data(), frame.size() * 4);
        benchmark::ClobberMemory();
    };
    const auto sdlBlit = [&] { SDL_BlitSurface(indexed, nullptr, rgb, nullptr); };
    const auto lookUpLoop = [&] {
        for (int y = 0; y < cGraphicsHeight; ++y) {
            const uint8_t* in = port->GetBits() + ptrdiff_t(port->GetRowBytes()) * y;
            uint32_t* out = frame.data() + ptrdiff_t(cGraphicsWidth) * y;
            for (int x = 0; x < cGraphicsWidth; ++x)
                out[x] = table[in[x]];
        }
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({present, memcpyFrame, sdlBlit, lookUpLoop});
    ReportBeside(state, micros, "sdl");
    state.counters["us_lookup_loop"] = micros[3];
    state.SetItemsProcessed(state.iterations() * cGraphicsWidth * cGraphicsHeight);
    SDL_FreeSurface(indexed);
    SDL_FreeSurface(rgb);
}
BENCHMARK(BM_PresentBesideSdl)->Unit(benchmark::kMicrosecond);

// The same through the hi-colour twin after a port-to-port copy: the 8-bit
// pixels are merged into the twin first, then the twin is shown.
void BM_PresentFullPortThroughTwin(benchmark::State& state)
{
    GraphicsWorld world;
    auto source = PatternPort(cGraphicsWidth, cGraphicsHeight, true, 0);
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, true, 0);
    const XRect all(0, 0, cGraphicsWidth, cGraphicsHeight);
    source->XCopyBits(port.get(), &all, &all, eBrushType_Copy);
    unsigned char* bits = port->GetBits();
    for (auto _ : state) {
        // Drawing over part of the port after the copy, as a frame does.
        std::memset(bits, 40, size_t(port->GetRowBytes()) * 100);
        XDrawPort::OpenScreenDrawPort();
        port->XCopyBits(world.Screen(), &all, &all, eBrushType_Copy);
        XDrawPort::CloseScreenDrawPort();
        ClearPresentLog();
        source->XCopyBits(port.get(), &all, &all, eBrushType_Copy);
    }
    state.SetItemsProcessed(state.iterations() * cGraphicsWidth * cGraphicsHeight);
}
BENCHMARK(BM_PresentFullPortThroughTwin)->Unit(benchmark::kMicrosecond);

// The merge alone over the full port.
void BM_MergeIntoTwin(benchmark::State& state)
{
    GraphicsWorld world;
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, true, 4);
    const XRect all(0, 0, cGraphicsWidth, cGraphicsHeight);
    for (auto _ : state)
        port->Copy8BitToHiColorWithTransparency(all);
    state.SetItemsProcessed(state.iterations() * cGraphicsWidth * cGraphicsHeight);
}
BENCHMARK(BM_MergeIntoTwin)->Unit(benchmark::kMicrosecond);

// A sprite of side N (a quarter of its pixels transparent) copied into the
// composition port.
void BM_TransparentCopy(benchmark::State& state)
{
    GraphicsWorld world;
    const int side = int(state.range(0));
    auto sprite = PatternPort(side, side, false, 4);
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, false, 0);
    const XRect from(0, 0, side, side);
    const XRect to(100, 50, 100 + side, 50 + side);
    for (auto _ : state) {
        sprite->XCopyBitsTransparent(port.get(), &from, &to, cTransparentIndex);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_TransparentCopy)->Arg(32)->Arg(128)->Arg(512);

// A 128 x 128 sprite's transparent copy beside SDL's colour-key blit of the
// same pixels between 8-bit surfaces and a plain copy of its rows.
void BM_TransparentCopyBesideSdl(benchmark::State& state)
{
    GraphicsWorld world;
    constexpr int side = 128;
    auto sprite = PatternPort(side, side, false, 4);
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, false, 0);
    SDL_Surface* from = SdlCopyOf(*sprite);
    SDL_Surface* to = SdlCopyOf(*port);
    if (from == nullptr || to == nullptr) {
        state.SkipWithError("no SDL surfaces");
        return;
    }
    SDL_SetColorKey(from, SDL_TRUE, cTransparentIndex);
    const XRect source(0, 0, side, side);
    const XRect destination(100, 50, 100 + side, 50 + side);
    const auto ours = [&] {
        sprite->XCopyBitsTransparent(port.get(), &source, &destination, cTransparentIndex);
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        ours();
    const auto rows = [&] {
        for (int y = 0; y < side; ++y)
            std::memcpy(port->GetBits() + ptrdiff_t(port->GetRowBytes()) * (50 + y) + 100,
                        sprite->GetBits() + ptrdiff_t(sprite->GetRowBytes()) * y, side);
        benchmark::ClobberMemory();
    };
    const auto sdlBlit = [&] {
        SDL_Rect at{100, 50, side, side};
        SDL_BlitSurface(from, nullptr, to, &at);
    };
    ReportBeside(state, benchpeers::BestRoundMicros({ours, rows, sdlBlit}, 15, 200), "sdl");
    state.SetItemsProcessed(state.iterations() * side * side);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}
BENCHMARK(BM_TransparentCopyBesideSdl);

// The outlined copy of the figure code, both passes.
void BM_OutlineCopy(benchmark::State& state)
{
    GraphicsWorld world;
    const int side = int(state.range(0));
    auto sprite = PatternPort(side, side, false, 4);
    auto port = PatternPort(cGraphicsWidth, cGraphicsHeight, false, 0);
    const XRect from(0, 0, side, side);
    const XRect to(100, 50, 100 + side, 50 + side);
    for (auto _ : state) {
        sprite->XCopyBitsWithOutline(port.get(), &from, &to, cTransparentIndex, 1, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_OutlineCopy)->Arg(128);

} // namespace

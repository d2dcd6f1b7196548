// Hot paths of the draw ports: showing a full 800 x 600 port on the screen
// (the per-frame 8-bit to 32-bit present) and the transparent software
// copies that put sprites into the composition.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cWidth = 800;
constexpr int cHeight = 600;

// A headless 800 x 600 main window with the screen port on it and a game
// palette of distinct colours (set directly, so no palette file is read).
class GraphicsWorld {
public:
    GraphicsWorld()
    {
        testsupport::SetGamePalette(testsupport::DistinctColour);
        NewGlobals(plat::ProgramModule());
        m_window = testsupport::OpenShellWindow("bench", cWidth, cHeight);
        m_screen = testsupport::MakeScreenPort();
    }

    XDrawPort* Screen() { return m_screen.get(); }

    static GraphicsWorld& Get()
    {
        static GraphicsWorld s_World;
        return s_World;
    }

private:
    plat::WindowHandle m_window = nullptr;
    std::unique_ptr<XDrawPort> m_screen;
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
    GraphicsWorld& world = GraphicsWorld::Get();
    auto port = PatternPort(cWidth, cHeight, false, 0);
    const XRect all(0, 0, cWidth, cHeight);
    for (auto _ : state) {
        XDrawPort::OpenScreenDrawPort();
        port->XCopyBits(world.Screen(), &all, &all, eBrushType_Copy);
        XDrawPort::CloseScreenDrawPort();
        ClearPresentLog();
    }
    state.SetItemsProcessed(state.iterations() * cWidth * cHeight);
}
BENCHMARK(BM_PresentFullPort)->Unit(benchmark::kMicrosecond);

// The same through the hi-colour twin after a port-to-port copy: the 8-bit
// pixels are merged into the twin first, then the twin is shown.
void BM_PresentFullPortThroughTwin(benchmark::State& state)
{
    GraphicsWorld& world = GraphicsWorld::Get();
    auto source = PatternPort(cWidth, cHeight, true, 0);
    auto port = PatternPort(cWidth, cHeight, true, 0);
    const XRect all(0, 0, cWidth, cHeight);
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
    state.SetItemsProcessed(state.iterations() * cWidth * cHeight);
}
BENCHMARK(BM_PresentFullPortThroughTwin)->Unit(benchmark::kMicrosecond);

// The merge alone over the full port.
void BM_MergeIntoTwin(benchmark::State& state)
{
    GraphicsWorld::Get();
    auto port = PatternPort(cWidth, cHeight, true, 4);
    const XRect all(0, 0, cWidth, cHeight);
    for (auto _ : state)
        port->Copy8BitToHiColorWithTransparency(all);
    state.SetItemsProcessed(state.iterations() * cWidth * cHeight);
}
BENCHMARK(BM_MergeIntoTwin)->Unit(benchmark::kMicrosecond);

// A sprite of side N (a quarter of its pixels transparent) copied into the
// composition port.
void BM_TransparentCopy(benchmark::State& state)
{
    GraphicsWorld::Get();
    const int side = int(state.range(0));
    auto sprite = PatternPort(side, side, false, 4);
    auto port = PatternPort(cWidth, cHeight, false, 0);
    const XRect from(0, 0, side, side);
    const XRect to(100, 50, 100 + side, 50 + side);
    for (auto _ : state) {
        sprite->XCopyBitsTransparent(port.get(), &from, &to, cTransparentIndex);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_TransparentCopy)->Arg(32)->Arg(128)->Arg(512);

// The outlined copy of the figure code, both passes.
void BM_OutlineCopy(benchmark::State& state)
{
    GraphicsWorld::Get();
    const int side = int(state.range(0));
    auto sprite = PatternPort(side, side, false, 4);
    auto port = PatternPort(cWidth, cHeight, false, 0);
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

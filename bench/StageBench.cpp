// The stage's frame: 20 film-strip sprites over a tiled background on an
// 800 x 600 shell, of which all or one move a few pixels each frame. One
// iteration is one whole frame as the game draws it: open the screen port,
// DrawSprites (gather the dirt, refill the background, draw the sprites
// clipped to the dirt, copy the dirt to the screen), close the screen port.
// Beside it, the limit: a copy of the same dirty rectangles at 32 bits, as
// much memory as the frame must at least write to the screen.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "PeerTiming.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cStageWidth = 800;
constexpr int cStageHeight = 600;
constexpr int cSpriteCount = 20;
constexpr int cTileSide = 64;

// A sprite drawn from frame 0 of a film strip, transparent where the strip
// holds the transparent index.
class StripSprite : public ZuraSprite {
public:
    explicit StripSprite(Filmstrip& strip) : m_Strip(strip) {}

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        m_Strip.DrawFilmstripImage(0, port, spriteRect, clip, cTransparentIndex, false);
    }

private:
    Filmstrip& m_Strip;
};

// The headless 800 x 600 main window with the screen port, shared with the
// other graphics benchmarks when they made it first (there is one screen
// port per process).
class StageWorld {
public:
    StageWorld()
    {
        if (g_ShlGlobals == nullptr || XDrawPort::theirScreenDrawPort == nullptr) {
            testsupport::SetGamePalette(testsupport::DistinctColour);
            NewGlobals(plat::ProgramModule());
            m_Window = testsupport::OpenShellWindow("stage bench", cStageWidth, cStageHeight);
            m_Screen = testsupport::MakeScreenPort();
        }
        g_ShlGlobals->m_displayRect = XRect(0, 0, cStageWidth, cStageHeight);
        g_ShlGlobals->SetShlRect(XRect(0, 0, cStageWidth, cStageHeight));
    }

    // Made once and never destroyed: by the end of the run, benchmarks after
    // this one have replaced the globals and the backend that its window and
    // screen port belong to, and destroying them then at exit would touch
    // what is gone.
    static StageWorld& Get()
    {
        static StageWorld* s_World = new StageWorld;
        return *s_World;
    }

private:
    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<XDrawPort> m_Screen;
};

// A tile of ramp colours in a brick pattern.
void MakeTile(Filmstrip& tile)
{
    tile.LoadEmptyFilmstrip(XSize(cTileSide, cTileSide));
    unsigned char* bits = tile.GetBits(0);
    const int rowBytes = tile.GetRowBytes(0);
    for (int y = 0; y < cTileSide; ++y) {
        for (int x = 0; x < cTileSide; ++x) {
            const bool mortar = y % 16 == 0 || (x + (y / 16) * 16) % 32 == 0;
            bits[(cTileSide - 1 - y) * rowBytes + x] = uint8_t(mortar ? 10 + 10 * 2 + 7 : 10 + 10 * 3 + (x + y) % 6);
        }
    }
    tile.CloseBits();
}

// A disc of side `side` on transparent ground.
void MakeDisc(Filmstrip& strip, int side)
{
    strip.LoadEmptyFilmstrip(XSize(side, side));
    unsigned char* bits = strip.GetBits(0);
    const int rowBytes = strip.GetRowBytes(0);
    const int r = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int dx = x - r;
            const int dy = y - r;
            const bool inside = dx * dx + dy * dy < r * r;
            bits[(side - 1 - y) * rowBytes + x] = uint8_t(inside ? 10 + 10 * 7 + (x * 10) / side : cTransparentIndex);
        }
    }
    strip.CloseBits();
}

// Arguments: the number of moving sprites (of 20), the sprites' side.
void BM_StageFrame(benchmark::State& state)
{
    StageWorld::Get();
    const int moving = int(state.range(0));
    const int side = int(state.range(1));
    auto& backend = static_cast<plat::HeadlessBackend&>(plat::CurrentBackend());

    XStage stage;
    g_Stage = &stage;
    stage.InitStage(true, true);
    Filmstrip tile;
    MakeTile(tile);
    stage.LoadTilePort(tile, false);
    Filmstrip disc;
    MakeDisc(disc, side);

    std::vector<std::unique_ptr<StripSprite>> owned;
    zqvector<ZuraSprite*> sprites;
    std::vector<XPoint> velocity;
    for (int i = 0; i < cSpriteCount; ++i) {
        owned.push_back(std::make_unique<StripSprite>(disc));
        const int x = 20 + (i % 5) * 150;
        const int y = 20 + (i / 5) * 140;
        owned.back()->SetDrawRect(XRect(x, y, x + side, y + side));
        sprites.Append(owned.back().get());
        velocity.push_back(XPoint(3 + i % 3, 2 + i % 2));
    }
    // The first frame redraws everything; the measured ones only the dirt.
    XDrawPort::OpenScreenDrawPort();
    stage.DrawSprites(sprites);
    XDrawPort::CloseScreenDrawPort();

    const auto frame = [&] {
        for (int i = 0; i < moving; ++i) {
            StripSprite& s = *owned[size_t(i)];
            XRect r = s.GetDrawRect();
            XPoint& v = velocity[size_t(i)];
            if (r.left + v.x < 0 || r.right + v.x > cStageWidth)
                v.x = -v.x;
            if (r.top + v.y < 0 || r.bottom + v.y > cStageHeight)
                v.y = -v.y;
            r.Offset(v);
            s.SetDrawRect(r);
        }
        XDrawPort::OpenScreenDrawPort();
        stage.DrawSprites(sprites);
        XDrawPort::CloseScreenDrawPort();
    };
    // The rectangles each frame showed, kept for the copy beside it.
    std::vector<std::vector<plat::Rect>> shown;
    int64_t pixels = 0;
    for (auto _ : state) {
        frame();
        const bool keep = shown.size() < 256;
        if (keep)
            shown.emplace_back();
        for (const plat::PresentRecord& p : backend.PresentLog()) {
            for (const plat::Rect& r : p.rects) {
                pixels += int64_t(r.right - r.left) * (r.bottom - r.top);
                if (keep)
                    shown.back().push_back(r);
            }
        }
        backend.ClearPresentLog();
    }
    state.counters["screen_px_per_frame"] =
        benchmark::Counter(double(pixels) / double(state.iterations() > 0 ? state.iterations() : 1));

    std::vector<uint32_t> from(size_t(cStageWidth) * cStageHeight, 0x123456), to(from.size());
    size_t next = 0;
    const auto copyDirt = [&] {
        for (const plat::Rect& r : shown[next]) {
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(to.data() + ptrdiff_t(y) * cStageWidth + r.left, from.data() + ptrdiff_t(y) * cStageWidth + r.left,
                            size_t(r.right - r.left) * 4);
        }
        next = (next + 1) % shown.size();
        benchmark::ClobberMemory();
    };
    const auto framePresented = [&] {
        frame();
        backend.ClearPresentLog();
    };
    if (!shown.empty()) {
        const std::vector<double> micros = benchpeers::BestRoundMicros({framePresented, copyDirt});
        state.counters["us_frame"] = micros[0];
        state.counters["us_memcpy"] = micros[1];
        state.counters["x_memcpy"] = micros[0] / micros[1];
    }
    g_Stage = nullptr;
}
BENCHMARK(BM_StageFrame)
    ->ArgNames({"moving", "side"})
    ->Args({20, 64})
    ->Args({1, 64})
    ->Args({20, 128})
    ->Args({1, 128})
    ->Unit(benchmark::kMicrosecond);

} // namespace

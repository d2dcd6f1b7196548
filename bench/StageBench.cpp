// The stage's frame: 20 film-strip sprites over a tiled background on an
// 800 x 600 shell, of which all or one move a few pixels each frame. One
// iteration is one whole frame as the game draws it: open the screen port,
// DrawSprites (gather the dirt, refill the background, draw the sprites
// clipped to the dirt, copy the dirt to the screen), close the screen port.

#include <benchmark/benchmark.h>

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
#include "support/ScreenPort.h"

namespace {

constexpr int cWidth = 800;
constexpr int cHeight = 600;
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
            m_Window = testsupport::OpenShellWindow("stage bench", cWidth, cHeight);
            m_Screen = testsupport::MakeScreenPort();
        }
        g_ShlGlobals->m_displayRect = XRect(0, 0, cWidth, cHeight);
        g_ShlGlobals->SetShlRect(XRect(0, 0, cWidth, cHeight));
    }

    static StageWorld& Get()
    {
        static StageWorld s_World;
        return s_World;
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

    int64_t pixels = 0;
    for (auto _ : state) {
        for (int i = 0; i < moving; ++i) {
            StripSprite& s = *owned[size_t(i)];
            XRect r = s.GetDrawRect();
            XPoint& v = velocity[size_t(i)];
            if (r.left + v.x < 0 || r.right + v.x > cWidth)
                v.x = -v.x;
            if (r.top + v.y < 0 || r.bottom + v.y > cHeight)
                v.y = -v.y;
            r.Offset(v);
            s.SetDrawRect(r);
        }
        XDrawPort::OpenScreenDrawPort();
        stage.DrawSprites(sprites);
        XDrawPort::CloseScreenDrawPort();
        for (const plat::PresentRecord& p : backend.PresentLog())
            for (const plat::Rect& r : p.rects)
                pixels += int64_t(r.right - r.left) * (r.bottom - r.top);
        backend.ClearPresentLog();
    }
    state.counters["screen_px_per_frame"] =
        benchmark::Counter(double(pixels) / double(state.iterations() > 0 ? state.iterations() : 1));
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

// The stage's frame: 20 film-strip sprites over a tiled background on an
// 800 x 600 shell, of which all or one move a few pixels each frame. One
// iteration is one whole frame as the game draws it: open the screen port,
// DrawSprites (gather the dirt, refill the background, draw the sprites
// clipped to the dirt, copy the dirt to the screen), close the screen port.
// Beside it, the limit: a copy of the same dirty rectangles at 32 bits, as
// much memory as the frame must at least write to the screen.
//
// The window modes at full HD (1920 x 1080): the desktop picture taken into
// the full-screen stage (capture from the backend, copy into the save port)
// beside a memory copy of the same pixels and pixman's conversion of them to
// an 8-bit palette image; and the saver's repaint of the whole screen from
// the background layer beside a memory copy.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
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
#include "BenchScreen.h"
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
    benchworld::OwnScreenWorld world("stage bench", cStageWidth, cStageHeight);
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
    // The first frame redraws everything; the measured ones, and the copy
    // beside them, only the dirt.
    XDrawPort::OpenScreenDrawPort();
    stage.DrawSprites(sprites);
    XDrawPort::CloseScreenDrawPort();
    backend.ClearPresentLog();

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
                // The copy stays inside its 800 x 600 buffer.
                const plat::Rect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, cStageWidth),
                    std::min(r.bottom, cStageHeight)};
                if (keep && clipped.left < clipped.right && clipped.top < clipped.bottom)
                    shown.back().push_back(clipped);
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

// ---- the window modes at full HD ----

constexpr int cFullWidth = 1920;
constexpr int cFullHeight = 1080;

// The shell window and the globals of the benchmark's own at full HD in the
// given mode, with a desktop of colour gradients.
class FullHdScreen {
public:
    explicit FullHdScreen(EShlMode mode) : m_World("full screen bench", cFullWidth, cFullHeight)
    {
        g_ShlGlobals->m_shlMode = mode;
        m_Desktop.width = cFullWidth;
        m_Desktop.height = cFullHeight;
        m_Desktop.pitch = cFullWidth;
        m_Desktop.pixels.resize(size_t(cFullWidth) * cFullHeight);
        for (int y = 0; y < cFullHeight; ++y)
            for (int x = 0; x < cFullWidth; ++x)
                m_Desktop.pixels[size_t(y) * cFullWidth + size_t(x)] =
                    uint32_t((x * 255 / cFullWidth) << 16 | (y * 255 / cFullHeight) << 8 | ((x + y) & 0xFF));
        static_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).SetDesktopPicture(m_Desktop);
    }
    ~FullHdScreen()
    {
        static_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).SetDesktopPicture(plat::ScreenSurface{});
    }
    const plat::ScreenSurface& Desktop() const { return m_Desktop; }

private:
    benchworld::OwnScreenWorld m_World;
    plat::ScreenSurface m_Desktop;
};

// pixman's conversion of 32-bit pixels to an 8-bit palette image, with the
// game palette as its colour table and a 15-bit lookup of the nearest entry
// (built once, outside the timing).
class PixmanPaletteConversion {
public:
    explicit PixmanPaletteConversion(const plat::ScreenSurface& from)
    {
        for (int i = 0; i < 256; ++i) {
            const plat::ColorQuad c = testsupport::DistinctColour(i);
            m_Indexed.rgba[i] = 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
        }
        for (uint32_t c15 = 0; c15 < 32768; ++c15) {
            const int r = int((c15 >> 10) & 31) << 3;
            const int g = int((c15 >> 5) & 31) << 3;
            const int b = int(c15 & 31) << 3;
            int best = 0;
            int bestDistance = INT32_MAX;
            for (int i = 0; i < 256; ++i) {
                const int dr = r - int((m_Indexed.rgba[i] >> 16) & 0xFF);
                const int dg = g - int((m_Indexed.rgba[i] >> 8) & 0xFF);
                const int db = b - int(m_Indexed.rgba[i] & 0xFF);
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            m_Indexed.ent[c15] = uint8_t(best);
        }
        m_Source = pixman_image_create_bits(PIXMAN_x8r8g8b8, from.width, from.height,
                                            const_cast<uint32_t*>(from.pixels.data()), from.pitch * 4);
        m_Pixels.resize(size_t((from.width + 3) / 4) * 4 * size_t(from.height));
        m_Target = pixman_image_create_bits(PIXMAN_c8, from.width, from.height,
                                            reinterpret_cast<uint32_t*>(m_Pixels.data()), (from.width + 3) / 4 * 4);
        pixman_image_set_indexed(m_Target, &m_Indexed);
        m_Width = from.width;
        m_Height = from.height;
    }
    ~PixmanPaletteConversion()
    {
        pixman_image_unref(m_Source);
        pixman_image_unref(m_Target);
    }
    void Run()
    {
        pixman_image_composite32(PIXMAN_OP_SRC, m_Source, nullptr, m_Target, 0, 0, 0, 0, 0, 0, m_Width, m_Height);
        benchmark::ClobberMemory();
    }

private:
    pixman_indexed_t m_Indexed{};
    pixman_image_t* m_Source = nullptr;
    pixman_image_t* m_Target = nullptr;
    std::vector<uint8_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
};

// Entering full screen: the desktop picture taken into the stage.
void BM_FullScreenDesktopPicture(benchmark::State& state)
{
    FullHdScreen screen(eShlModeFullScreen);
    XStage stage;
    g_Stage = &stage;
    stage.InitStage(true, true);
    const auto take = [&stage] {
        XDrawPort::OpenScreenDrawPort();
        stage.FillStage(eShlModeFullScreen);
        XDrawPort::CloseScreenDrawPort();
    };
    for (auto _ : state)
        take();
    state.counters["solid_after_capture"] = stage.GetSolid() ? 1 : 0;
    const plat::ScreenSurface& desktop = screen.Desktop();
    std::vector<uint32_t> copy(desktop.pixels.size());
    const auto memoryCopy = [&] {
        std::memcpy(copy.data(), desktop.pixels.data(), copy.size() * 4);
        benchmark::ClobberMemory();
    };
    PixmanPaletteConversion pixman(desktop);
    const std::vector<double> micros =
        benchpeers::BestRoundMicros({take, memoryCopy, [&pixman] { pixman.Run(); }}, 7, 4);
    state.counters["us_picture"] = micros[0];
    state.counters["us_memcpy"] = micros[1];
    state.counters["us_pixman_to_8bit"] = micros[2];
    state.counters["x_memcpy"] = micros[0] / micros[1];
    state.counters["x_pixman"] = micros[0] / micros[2];
    g_Stage = nullptr;
}
BENCHMARK(BM_FullScreenDesktopPicture)->Unit(benchmark::kMillisecond);

// The saver's repaint of the whole screen from the background layer (while
// the password dialog is up).
void BM_SaverRepaintFromBackground(benchmark::State& state)
{
    FullHdScreen screen(eShlModeScreenSaver);
    XStage stage;
    g_Stage = &stage;
    stage.InitStage(true, true);
    Filmstrip tile;
    MakeTile(tile);
    stage.LoadTilePort(tile, false);
    const XRect whole(0, 0, cFullWidth, cFullHeight);
    stage.FillSavePort(whole);
    const auto repaint = [&stage, &whole] {
        XDrawPort::OpenScreenDrawPort();
        stage.CopySavePort(*XDrawPort::theirScreenDrawPort, whole);
        XDrawPort::CloseScreenDrawPort();
    };
    for (auto _ : state)
        repaint();
    std::vector<uint32_t> from(size_t(cFullWidth) * cFullHeight, 0x345678), to(from.size());
    const auto memoryCopy = [&] {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({repaint, memoryCopy}, 7, 4);
    state.counters["us_repaint"] = micros[0];
    state.counters["us_memcpy"] = micros[1];
    state.counters["x_memcpy"] = micros[0] / micros[1];
    g_Stage = nullptr;
}
BENCHMARK(BM_SaverRepaintFromBackground)->Unit(benchmark::kMillisecond);

} // namespace

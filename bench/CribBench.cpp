// A frame of the crib holding ten toys: the crib's update (the contents
// marked dirty, the rectangles kept) and its drawing into an 800 x 600
// 8-bit port (each toy's strip reset, pinned between the rails and drawn,
// then the front over them), on the starter crib of the content build.
// Beside it, a real library doing the same drawing, SDL2's colour-keyed
// blits of the same eleven pictures at the same places into an 8-bit
// surface, and the limit, a plain copy of the same pixels.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BenchBaby.h"
#include "BenchWorld.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "PeerTiming.h"
#include "World/Sprite_Crib.h"

namespace {

constexpr int cCribWidth = 800;
constexpr int cCribHeight = 600;
constexpr int cCribToys = 10;
constexpr int cToySide = 28;
constexpr uint8_t cTransparent = 253;

// A toy drawn from frame 0 of its own film strip: a disc.
class DiscToy : public ZuraSprite {
public:
    DiscToy()
    {
        auto* strip = new Filmstrip;
        strip->LoadEmptyFilmstrip(XSize(cToySide, cToySide));
        unsigned char* bits = strip->GetBits(0);
        const int rowBytes = strip->GetRowBytes(0);
        const int r = cToySide / 2;
        for (int y = 0; y < cToySide; ++y) {
            for (int x = 0; x < cToySide; ++x) {
                const bool inside = (x - r) * (x - r) + (y - r) * (y - r) < r * r;
                bits[y * rowBytes + x] = inside ? uint8_t(80 + x % 6) : cTransparent;
            }
        }
        strip->CloseBits();
        SetFilmstrip(strip);
    }
    bool GetIsVoda() const override { return true; }
    bool GetBaskable() const override { return true; }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        GetFilmstrip()->DrawFilmstripImage(0, port, spriteRect, clip, cTransparent, false);
    }
    void InitFillOnce() override {}
};

// The rectangle of the port (bottom-up rows) as an 8-bit SDL surface, the
// same bytes with no palette work.
SDL_Surface* SurfaceOf(XDrawPort& port, const XRect& r)
{
    const int height = port.GetBounds().bottom;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.right - r.left, r.bottom - r.top, 8, SDL_PIXELFORMAT_INDEX8);
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + (y - r.top) * s->pitch,
            port.GetBits() + (height - 1 - y) * port.GetRowBytes() + r.left, size_t(r.right - r.left));
    SDL_SetColorKey(s, SDL_TRUE, cTransparent);
    return s;
}

void BM_CribFrame(benchmark::State& state)
{
    benchworld::BenchWorld world(0, 0, 0);
    SafeStringCopy(g_ShlGlobals->m_programFolder, StarterProgramCopy(), sizeof g_ShlGlobals->m_programFolder);
    auto* crib = new Sprite_Crib;
    crib->InitCrib(nullptr);
    g_Oberon.MoveZuraToHere(*crib, -1);
    crib->SetDrawPoint(XPoint(cCribWidth / 2, cCribHeight / 2));
    crib->FixRects(true);
    if (crib->GetFilmstrip() == nullptr) {
        state.SkipWithError("the starter crib is missing: build the content first");
        return;
    }
    const XRect& cribRect = crib->GetDrawRect();
    for (int i = 0; i < cCribToys; ++i) {
        auto* toy = new DiscToy;
        g_Oberon.AddZura(*toy);
        const int x = cribRect.left + 20 + i * (cribRect.right - cribRect.left - 40) / cCribToys;
        toy->SetDrawRect(XRect(x, 0, x + cToySide, cToySide));
        g_Oberon.MoveZuraToHere(*toy, -1);
        crib->MoveZuraInside(*toy, nullptr);
    }

    XDrawPort port;
    const XRect all(0, 0, cCribWidth, cCribHeight);
    port.XInitPort(&all, 8, false, false, false);
    std::memset(port.GetBits(), 30, size_t(port.GetRowBytes()) * cCribHeight);
    const auto cribFrame = [&] {
        crib->RunUpdate();
        crib->Draw(&all, &cribRect, &port, eStackDraw_Normal);
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        cribFrame();

    // The same eleven pictures where the crib drew them.
    zqvector<ZuraSprite*> toys;
    crib->GetHostList(toys, Match(), 0);
    std::vector<XRect> rects;
    for (int32_t i = 0; i < toys.GetSize(); ++i)
        rects.push_back(toys[i]->GetDrawRect());
    rects.push_back(cribRect);
    XDrawPort scratch;
    scratch.XInitPort(&all, 8, false, false, false);
    std::memset(scratch.GetBits(), cTransparent, size_t(scratch.GetRowBytes()) * cCribHeight);
    crib->Draw(&all, &cribRect, &scratch, eStackDraw_Normal);
    std::vector<SDL_Surface*> pictures;
    for (const XRect& r : rects)
        pictures.push_back(SurfaceOf(scratch, r));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, cCribWidth, cCribHeight, 8, SDL_PIXELFORMAT_INDEX8);
    const auto sdlBlits = [&] {
        for (size_t i = 0; i < rects.size(); ++i) {
            SDL_Rect at{rects[i].left, rects[i].top, 0, 0};
            SDL_BlitSurface(pictures[i], nullptr, target, &at);
        }
        benchmark::ClobberMemory();
    };
    std::vector<uint8_t> from(size_t(cCribWidth) * cCribHeight, 7), to(from.size());
    const auto copy = [&] {
        for (const XRect& r : rects)
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(to.data() + y * cCribWidth + r.left, from.data() + y * cCribWidth + r.left,
                    size_t(r.right - r.left));
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({cribFrame, sdlBlits, copy});
    state.counters["us_crib"] = micros[0];
    state.counters["us_sdl_blits"] = micros[1];
    state.counters["us_memcpy"] = micros[2];
    state.counters["x_sdl"] = micros[0] / micros[1];
    state.counters["x_memcpy"] = micros[0] / micros[2];
    state.counters["toys"] = toys.GetSize();
    for (SDL_Surface* s : pictures)
        SDL_FreeSurface(s);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_CribFrame)->Unit(benchmark::kMicrosecond);

} // namespace

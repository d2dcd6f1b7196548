// A frame with the full cap of soap bubbles: 40 bubbles of the starter art
// drifting in the shared wind over an 800 x 600 room, one iteration being
// one world frame (the passes, every bubble's drift, wind, life and
// animation, the depth sort, the sweep) and the stage's drawing of the
// room through the screen port. Beside it, in the same run: the limit, a
// plain loop doing the bubbles' own arithmetic (40 drifts with the wind's
// step, the clamps and the polar moves), and a real library doing the
// drawing, SDL's colour-keyed 8-bit blits of 40 bubble-sized sprites with
// the background refilled under them.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchBaby.h"
#include "BenchWorld.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "PeerTiming.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/Window.h"
#include "World/Sprite_Bubble.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cBubbleWidth = 800;
constexpr int cBubbleHeight = 600;
constexpr int cBubbleSide = 30;
constexpr int cWallColour = 10 + 10 * 20 + 2;

// A plain drifting point with the bubbles' own steps.
struct Drifter {
    double x, y, speed, angle;
};

void BM_BubbleFrame(benchmark::State& state)
{
    // The world (no rooms' objects), the shell window and the screen port,
    // and the starter art of the content build's program folder.
    testsupport::SetGamePalette(testsupport::DistinctColour);
    benchworld::BenchWorld world(0, 0, 0);
    char savedFolder[sizeof g_ShlGlobals->m_programFolder];
    std::memcpy(savedFolder, g_ShlGlobals->m_programFolder, sizeof savedFolder);
    SafeStringCopy(g_ShlGlobals->m_programFolder, StarterProgramCopy(), sizeof g_ShlGlobals->m_programFolder);
    g_ShlGlobals->SetShlRect(XRect(0, 0, cBubbleWidth, cBubbleHeight));
    g_ShlGlobals->m_frameRate = 300;
    g_ShlGlobals->m_mouseHistory[0] = XPoint(-100, -100);
    plat::WindowHandle window = nullptr;
    std::unique_ptr<XDrawPort> screen;
    if (XDrawPort::theirScreenDrawPort == nullptr) {
        window = testsupport::OpenShellWindow("bubble bench", cBubbleWidth, cBubbleHeight);
        screen = testsupport::MakeScreenPort();
    }
    XStage stage;
    g_Stage = &stage;
    stage.InitStage(true, true);
    Filmstrip wall;
    wall.LoadEmptyFilmstrip(XSize(64, 64));
    std::memset(wall.GetBits(0), cWallColour, size_t(wall.GetRowBytes(0)) * 64);
    wall.CloseBits();
    stage.LoadTilePort(wall, false);

    plat::SeedRandom(45);
    while (Sprite_Bubble::AnyLeft()) {
        auto* bubble = new Sprite_Bubble;
        bubble->InitBubble(GetNewSessionID(1000));
        const int i = Sprite_Bubble::s_BublCount;
        bubble->SetDrawPoint(XPoint(60 + (i % 8) * 95, 60 + (i / 8) * 110));
        // They live through the run: none pops, the cap stays full.
        bubble->m_Life = 1 << 30;
        g_Oberon.MoveZuraToHere(*bubble, -1);
    }
    Area& room = *world.m_Rooms[0];
    const auto frame = [&] {
        ++g_ShlGlobals->m_frameTick;
        g_Oberon.Run();
        zqvector<ZuraSprite*> sprites;
        room.GetHostList(sprites, Match(), 0);
        XDrawPort::OpenScreenDrawPort();
        stage.DrawSprites(sprites);
        XDrawPort::CloseScreenDrawPort();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["bubbles"] = Sprite_Bubble::s_BublCount;

    // The limit: the bubbles' arithmetic alone.
    std::vector<Drifter> drifters(size_t(Sprite_Bubble::s_BublCount), Drifter{400, 300, 1, 0});
    double windSpeed = 0, windAngle = 0;
    const auto plainLoop = [&] {
        const auto nudge = [](double step) { return (plat::NextRandom() >> 2) % 2 == 0 ? -step : step; };
        windSpeed = std::fmin(std::fmax(windSpeed + nudge(0.1), 0.0), 3.0);
        windAngle = std::remainder(windAngle + nudge(0.1), 2 * M_PI);
        for (Drifter& d : drifters) {
            d.speed = std::fmin(std::fmax(d.speed + nudge(0.2), 0.0), 5.0);
            d.angle = std::remainder(d.angle + nudge(0.2), 2 * M_PI);
            d.x += d.speed * std::cos(d.angle) + windSpeed * std::cos(windAngle);
            d.y += d.speed * std::sin(d.angle) + windSpeed * std::sin(windAngle);
        }
        benchmark::DoNotOptimize(drifters.data());
    };

    // The drawing peer: SDL's colour-keyed blits of the same number of
    // bubble-sized sprites, the background refilled under each first.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, cBubbleWidth, cBubbleHeight, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, cBubbleSide, cBubbleSide, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_FillRect(sprite, nullptr, ZuraSprite::cFilmstripTransparentIndex);
    const SDL_Rect inner{4, 4, cBubbleSide - 8, cBubbleSide - 8};
    SDL_FillRect(sprite, &inner, 123);
    SDL_SetColorKey(sprite, SDL_TRUE, ZuraSprite::cFilmstripTransparentIndex);
    int shift = 0;
    const auto sdlBlits = [&] {
        shift = (shift + 3) % 40;
        for (size_t i = 0; i < drifters.size(); ++i) {
            SDL_Rect at{int(40 + (i % 8) * 95 + shift), int(40 + (i / 8) * 110), cBubbleSide, cBubbleSide};
            SDL_Rect old{at.x - 3, at.y, cBubbleSide + 3, cBubbleSide};
            SDL_FillRect(target, &old, cWallColour);
            SDL_BlitSurface(sprite, nullptr, target, &at);
        }
        benchmark::DoNotOptimize(target->pixels);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({frame, plainLoop, sdlBlits});
    state.counters["us_frame"] = micros[0];
    state.counters["us_plain_loop"] = micros[1];
    state.counters["us_sdl_blits"] = micros[2];
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(target);

    g_Stage = nullptr;
    screen.reset();
    if (window != nullptr)
        plat::DestroyMainWindow(window);
    std::memcpy(g_ShlGlobals->m_programFolder, savedFolder, sizeof savedFolder);
}
BENCHMARK(BM_BubbleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The world frame and an area change, headless (no stage: the frame's own
// work without the drawing). BM_WorldFrame: one Oberon::Run over a room of
// 100 objects, 20 of them inside four open containers, each moving a little
// every frame: the chest's idle step, z ordinals, the three passes, the
// depth sort, the draw list, reflections, the sweep and the grab check.
// BM_AreaChange: one request and RunTransitions between two such rooms
// (exit, sweep, enter, sweep: the leaving pass over every object of the
// room and its open containers, the entering steps). BM_RoomQueries: the
// per-sprite questions of one frame for every object of the room, whether
// it lies over an open decoration of the room and both ground projections
// (the frame tick is 30 ms). BM_GameFrame: one whole
// PetModule::DoDrawFrame over the same room (frame bookkeeping, rate
// measurement, voice poll and the world frame). BM_StarterGameFrame: one
// whole DoDrawFrame of the world the program starts with, built from the
// starter room modules of a program folder of its own, with the screen
// port and the stage, so the frame draws the playroom (argument 1 with the
// toy chest, 0 without any chest module). BM_BannerFit: the
// banner's point-size fit of a long text, from 24 down step by step, then
// a short one back up, measured on the screen port. BM_WorldFrameWithBanner:
// the world frame with the banner sprite on the starter font bar, and the
// strip drawn as it is every frame. BM_StarterGameFrameWithMap: the starter
// frame with the house map open and the mouse on a room.
// BM_StarterGameFrameChestFull: the starter frame with the toy chest open
// and every slot holding a starter toy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "BenchBaby.h"
#include "BenchWorld.h"
#include "StarterWorld.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Platform/WindowSystem/Window.h"
#include "World/PetModule.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_House_Nav.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

using benchworld::BenchWorld;
using benchworld::StarterWorld;

constexpr int cWorldRoomObjects = 80;
constexpr int cWorldContainers = 4;
constexpr int cWorldNestedObjects = 20;

void BM_WorldFrame(benchmark::State& state)
{
    BenchWorld world(cWorldRoomObjects, cWorldContainers, cWorldNestedObjects);
    for (auto _ : state) {
        g_Oberon.Run();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["objects"] = g_Oberon.GetFastList().GetSize();
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

void BM_AreaChange(benchmark::State& state)
{
    BenchWorld world(cWorldRoomObjects, cWorldContainers, cWorldNestedObjects);
    int next = 1;
    for (auto _ : state) {
        g_Oberon.SetHere(*world.m_Rooms[next]);
        benchmark::DoNotOptimize(g_Oberon.RunTransitions());
        next = 1 - next;
    }
}
BENCHMARK(BM_AreaChange)->Unit(benchmark::kMicrosecond);

void BM_RoomQueries(benchmark::State& state)
{
    BenchWorld world(cWorldRoomObjects, cWorldContainers, cWorldNestedObjects);
    Area& room = g_Oberon.GetHere();
    zqvector<ZuraSprite*> sprites;
    room.GetHostList(sprites, Match(), cHostRecurse);
    for (auto _ : state) {
        int sum = 0;
        for (int32_t i = 0; i < sprites.GetSize(); ++i) {
            const XPoint p = sprites[i]->GetDrawPoint();
            sum += room.point_is_over_transitional_background_sprite(p) ? 1 : 0;
            sum += room.YProjectionToGround(p.y, 300);
            sum += room.ZProjectionToGround(p.y - 40, p.y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sprites"] = sprites.GetSize();
    state.counters["frame_tick_us"] = 30000;
}
BENCHMARK(BM_RoomQueries)->Unit(benchmark::kMicrosecond);

void BM_GameFrame(benchmark::State& state)
{
    BenchWorld world(cWorldRoomObjects, cWorldContainers, cWorldNestedObjects);
    // The module's first frame brings in the first baby, whose files it
    // reads from the program folder: a copy of the content build's.
    char savedFolder[sizeof g_ShlGlobals->m_programFolder];
    std::memcpy(savedFolder, g_ShlGlobals->m_programFolder, sizeof savedFolder);
    SafeStringCopy(g_ShlGlobals->m_programFolder, StarterProgramCopy(), sizeof g_ShlGlobals->m_programFolder);
    try {
        // The world is the bench's own; the module only runs its frames
        // (its destructor ends the world before the bench's does).
        PetModule module;
        for (auto _ : state) {
            module.DoDrawFrame();
            benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
        }
    } catch (ErrorType code) {
        XApex::ClearError();
        state.SkipWithError(("the game frame raised engine error " + std::to_string(static_cast<int>(code))).c_str());
    }
    std::memcpy(g_ShlGlobals->m_programFolder, savedFolder, sizeof savedFolder);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 with the starter toy chest, 0 without any chest
// module installed.
void BM_StarterGameFrame(benchmark::State& state)
{
    StarterWorld world(state.range(0) != 0);
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    // The shell opens the screen port around every frame.
    XDrawPort::ScreenPortScope port;
    const int32_t firstTick = g_ShlGlobals->m_frameTick;
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    // 1 when every frame ran whole (none ended early for a transition).
    state.counters["whole"] = double(g_ShlGlobals->m_frameTick - firstTick) / double(state.iterations());
    state.counters["objects"] = g_Oberon.GetFastList().GetSize();
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
    // 1 when the starter toy chest stands in the room.
    state.counters["chest"] = g_Case.Get() != nullptr && g_Case->GetInHostArea() == &g_Oberon.GetHere() ? 1 : 0;
}
BENCHMARK(BM_StarterGameFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same frame with the toy chest open and every slot holding a starter
// toy: the chest draws its toys and its front over them every frame.
void BM_StarterGameFrameChestFull(benchmark::State& state)
{
    StarterWorld world;
    Sprite_Case* chest = g_Case.Get();
    if (!g_Oberon.HasHere() || chest == nullptr) {
        state.SkipWithError("the starter world has no current room or no toy chest");
        return;
    }
    static const char* const toys[] = {"Plinkbell", "Wobbler", "Chirpet", "Nubbin", "Shakelet"};
    for (int i = 0; chest->get_number_of_empty_slots() > 0 && i < 4 * chest->GetSlotCount(); ++i)
        chest->InitFillVoda(toys[i % 5], 0, chest->GetDrawPoint());
    if (chest->get_number_of_empty_slots() > 0) {
        state.SkipWithError("the starter toys did not fill the chest");
        return;
    }
    chest->SetSize(cCaseOpen);
    XDrawPort::ScreenPortScope port;
    world.Module().DoDrawFrame();
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["toys"] = chest->GetSlotCount() - chest->get_number_of_empty_slots();
    state.counters["open"] = chest->GetSize() == cCaseOpen ? 1 : 0;
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
}
BENCHMARK(BM_StarterGameFrameChestFull)->Unit(benchmark::kMicrosecond);

// The same frame with the house map open over the playroom and the mouse
// resting on a room: the map redraws itself whole every frame (tiles,
// picture, lit buttons) and posts the room's name to the banner strip.
void BM_StarterGameFrameWithMap(benchmark::State& state)
{
    StarterWorld world;
    if (!g_Oberon.HasHere() || g_BBar_X1.Get() == nullptr) {
        state.SkipWithError("the starter world has no current room or no bar");
        return;
    }
    if (g_house_nav.Get() == nullptr) {
        auto* map = new Sprite_House_Nav;
        g_house_nav = map;
        map->InitHouse_Nav(GetNewSessionID(1000));
    }
    Sprite_House_Nav& map = *g_house_nav.Get();
    g_BBar_X1.Get()->show_house_navigation_dialog();
    XDrawPort::ScreenPortScope port;
    world.Module().DoDrawFrame();
    const XRect& room = map.GetRoomRect(0);
    g_ShlGlobals->m_mouseHistory[0] = XPoint((room.left + room.right) / 2, (room.top + room.bottom) / 2);
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["open"] = map.GetInHost() == &g_Oberon.GetHere() ? 1 : 0;
    state.counters["lit"] = map.GetRoomState(0);
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
}
BENCHMARK(BM_StarterGameFrameWithMap)->Unit(benchmark::kMicrosecond);
// The banner sprite of a bench world, on the starter content: a headless
// window as large as the world's shell rectangle, the screen port on it, a
// copy of the program folder the content build fills. The world owns the sprite.
class BannerBench {
public:
    BannerBench()
    {
        std::memcpy(m_SavedFolder, g_ShlGlobals->m_programFolder, sizeof m_SavedFolder);
        SafeStringCopy(g_ShlGlobals->m_programFolder, StarterProgramCopy(),
            sizeof g_ShlGlobals->m_programFolder);
        const XRect shell = g_ShlGlobals->GetShlRect();
        m_Window = testsupport::OpenShellWindow("bench", shell.right, shell.bottom);
        m_Screen = testsupport::MakeScreenPort();
        m_Banner = new BannerSprite;
        m_Banner->InitBannerSprite(GetNewSessionID(1000));
        g_Oberon.MoveZuraToHere(*m_Banner, -1);
        m_Port = std::make_unique<XDrawPort>();
        m_Port->XInitPort(&shell, 8, false, true, false);
    }
    ~BannerBench()
    {
        BannerSprite::s_BCycle.SetSize(0);
        m_Port.reset();
        m_Screen.reset();
        plat::DestroyMainWindow(m_Window);
        std::memcpy(g_ShlGlobals->m_programFolder, m_SavedFolder, sizeof m_SavedFolder);
    }
    BannerBench(const BannerBench&) = delete;
    BannerBench& operator=(const BannerBench&) = delete;

    void Draw()
    {
        const XRect strip = m_Banner->GetDrawRect();
        m_Banner->Draw(&strip, &strip, m_Port.get(), eStackDraw_Normal);
    }

    BannerSprite* m_Banner = nullptr;

private:
    char m_SavedFolder[sizeof CShlGlobals::m_programFolder];
    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Port;
};

Banner TextBanner(const char* text)
{
    Banner b{};
    SafeStringCopy(b.m_Text, text, sizeof b.m_Text);
    SafeStringCopy(b.m_Name, "X", sizeof b.m_Name);
    b.m_Chance = 1;
    b.m_Duration = 70;
    return b;
}

void BM_BannerFit(benchmark::State& state)
{
    BenchWorld world(0, 0, 0);
    BannerBench bench;
    const Banner longText = TextBanner("Put small toys in the basket to carry them all at once, then carry the "
                                       "basket to the toy chest and drop it in with everything inside it.");
    const Banner shortText = TextBanner("Hi!");
    for (auto _ : state) {
        bench.m_Banner->SetBanner(longText);
        benchmark::DoNotOptimize(bench.m_Banner->GetPointSize());
        bench.m_Banner->SetBanner(shortText);
    }
    bench.m_Banner->SetBanner(longText);
    state.counters["fitted"] = bench.m_Banner->GetPointSize();
}
BENCHMARK(BM_BannerFit)->Unit(benchmark::kMicrosecond);

void BM_WorldFrameWithBanner(benchmark::State& state)
{
    BenchWorld world(cWorldRoomObjects, cWorldContainers, cWorldNestedObjects);
    BannerBench bench;
    for (auto _ : state) {
        g_Oberon.Run();
        bench.Draw();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["objects"] = g_Oberon.GetFastList().GetSize();
}
BENCHMARK(BM_WorldFrameWithBanner)->Unit(benchmark::kMicrosecond);

// The starter frame with the mouse resting on the button bar's Pic button:
// the button stays lit (only a change of state marks its square dirty) and
// its name is posted to the banner strip every frame.
void BM_StarterGameFrameOverButton(benchmark::State& state)
{
    StarterWorld world;
    Sprite_BBar_X1* bar = g_BBar_X1.Get();
    if (!g_Oberon.HasHere() || bar == nullptr) {
        state.SkipWithError("the starter world has no current room or no bar");
        return;
    }
    XDrawPort::ScreenPortScope port;
    world.Module().DoDrawFrame();
    const XRect& pic = bar->GetButtonRect(eBBarButton_Pic);
    g_ShlGlobals->m_mouseHistory[0] = XPoint((pic.left + pic.right) / 2, (pic.top + pic.bottom) / 2);
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["lit"] = bar->GetButtonState(eBBarButton_Pic);
    state.counters["drawn"] = g_Oberon.GetSortList().GetSize();
}
BENCHMARK(BM_StarterGameFrameOverButton)->Unit(benchmark::kMicrosecond);

} // namespace

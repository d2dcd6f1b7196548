// The scrolling menu window: one selection change in a long menu of area
// items, as the player makes it by moving the mouse to the next item: the
// hit test, the layout of every item (MeasureMenu) and the off-screen paint
// of the visible ones copied to the window (PrepareMenuPaint). Beside it,
// the limit: one copy of the window's visible pixels at 32 bits, the least a
// repaint must write; and the peer: SDL filling the same rectangles and
// blitting the same area, the work of a plain menu redraw.
//
// BM_MenuRoundsHeap: the starter world's window, each menu of its bar
// opened and closed (dismissed), a game frame and the shell's popup menu
// after them, for the given number of rounds (1,000); the heap in use
// before and after the rounds (after 20 rounds to settle) is printed, so a
// leak or a cache without bound in the menus shows as growth per round.
//
// BM_MenuBarInUseHeap: the same window's bar kept in use for 1,000 rounds
// of five menus (Escape closes the open one, Right and Down open the next),
// all in one tracking of the bar, the heap in use read at the Escapes of
// round 20 and of the last: the popups closed meanwhile must be freed
// before the bar is left.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <malloc.h>

#include <cstring>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "PeerTiming.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Input.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "StarterWorld.h"
#include "World/Oberon.h"

namespace {

constexpr int cItems = 120;

void Dispatch()
{
    plat::WindowMessage message;
    while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove))
        plat::DispatchWindowMessage(message);
}

// A headless program with the owner-drawn menu object and a long menu of
// area items shown in the scrolling window.
class MenuBench {
public:
    MenuBench()
    {
        // The benchmark program runs on the headless backend.
        m_Headless = static_cast<plat::HeadlessBackend*>(&plat::CurrentBackend());
        NewGlobals(plat::ProgramModule());
        plat::WindowClassDef def;
        def.name = "MenuBenchOwner";
        def.proc = &plat::DefaultWindowProc;
        plat::RegisterWindowClass(def);
        m_Owner = plat::CreateWindowOf("MenuBenchOwner", "", plat::ws::Popup | plat::ws::Visible, 0, 0, 0, 50, 50,
                                       nullptr, nullptr, nullptr);
        g_ShlGlobals->m_hMainWindow = m_Owner;
        WinMenu::Init(plat::ProgramModule());
        plat::MenuHandle menu = g_ShlGlobals->NewPopupMenu();
        for (int i = 0; i < cItems; ++i) {
            const uint32_t id = 3000 + uint32_t(i);
            plat::AppendMenuEntry(menu, plat::mf::OwnerDraw, id, "Rocking chair by the window");
            plat::MenuEntryInfo info;
            info.mask = plat::mim::Data;
            info.itemData = (i % 3 == 0) ? (4 | 2) : 4;
            plat::SetMenuEntryInfo(menu, id, false, info);
        }
        g_ShlGlobals->m_popupMenuShowing = true;
        WinMenu::self()->ZQTrackPopupMenu(menu, 0, 100, 0, 0, m_Owner, nullptr);
        Dispatch();
        plat::GetWindowScreenRect(WinMenu::self()->GetWindow(), m_Rect);
        // The first move is recorded only.
        MoveTo(m_Rect.top + 100);
    }

    ~MenuBench()
    {
        if (WinMenu::self()->GetWindow() != nullptr)
            WinMenu::self()->EndMenu(WinMenu::self()->GetWindow());
        Dispatch();
        WinMenu::Destroy();
        plat::DestroyWindowObject(m_Owner);
        plat::UnregisterWindowClass("MenuBenchOwner");
        DeleteGlobals();
    }

    void MoveTo(int32_t y)
    {
        plat::InputMessage m;
        m.message = plat::msg::MouseMove;
        m.x = m_Rect.left + 10;
        m.y = y;
        m_Headless->PostInput(m);
        Dispatch();
    }

    // Moves the selection to the next item and lets the window repaint.
    void ChangeSelection()
    {
        m_Step = (m_Step + 1) % 2;
        MoveTo(m_Rect.top + 100 + m_Step * 25);
        plat::RepaintWindowNow(WinMenu::self()->GetWindow());
    }

    int32_t Width() const { return m_Rect.right - m_Rect.left; }
    int32_t Height() const { return m_Rect.bottom - m_Rect.top; }

private:
    plat::HeadlessBackend* m_Headless = nullptr;
    plat::WindowHandle m_Owner = nullptr;
    plat::Rect m_Rect{};
    int m_Step = 0;
};

void BM_MenuSelectionChange(benchmark::State& state)
{
    MenuBench bench;
    for (auto _ : state)
        bench.ChangeSelection();

    // The limit and the peer on the same visible area.
    const int32_t width = bench.Width();
    const int32_t height = bench.Height();
    const int32_t visible = WinMenu::self()->GetLastVisible() - WinMenu::self()->GetFirstVisible() + 1;
    std::vector<uint32_t> from(size_t(width) * size_t(height), 0x00C0C0C0u);
    std::vector<uint32_t> to(from.size());
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<double> micros = benchpeers::BestRoundMicros({
        [&] { bench.ChangeSelection(); },
        [&] {
            std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
            benchmark::DoNotOptimize(to.data());
        },
        [&] {
            // A plain menu redraw: each visible item's background and
            // indicator box filled, then the canvas blitted to the window.
            for (int32_t i = 0; i < visible; ++i) {
                SDL_Rect item{0, i * height / visible, width, height / visible};
                SDL_FillRect(canvas, &item, SDL_MapRGB(canvas->format, 0xC0, 0xC0, 0xC0));
                SDL_Rect box{2, item.y + 3, 13, 13};
                SDL_FillRect(canvas, &box, SDL_MapRGB(canvas->format, 0xF0, 0x9B, 0xB7));
            }
            SDL_BlitSurface(canvas, nullptr, window, nullptr);
        },
    });
    SDL_FreeSurface(canvas);
    SDL_FreeSurface(window);
    state.counters["visible_items"] = visible;
    state.counters["ours_us"] = micros[0];
    state.counters["limit_copy_us"] = micros[1];
    state.counters["sdl_fill_blit_us"] = micros[2];
}
BENCHMARK(BM_MenuSelectionChange)->Unit(benchmark::kMicrosecond);

// The bytes of the heap in use (the main arena and the others, and the
// blocks mapped on their own).
double HeapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

void BM_MenuRoundsHeap(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    auto& headless = static_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    const plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    // The mnemonics of the bar's titles: File, Options, Cubbit, Voice Rec,
    // Help (the headless user dismisses each menu as it opens).
    const char titles[] = {'f', 'o', 'c', 'v', 'h'};
    double menus = 0;
    const auto round = [&] {
        for (const char title : titles) {
            plat::PostWindowMessage(window, plat::msg::SysCommand, plat::sc::KeyMenu, title);
            Dispatch();
        }
        // A right press on the room asks for the go-to menu after the frame.
        g_Oberon.PickArea(XTPoint<int>(300, 300));
        world.Module().DoDrawFrame();
        g_FuzloApp.HandleShlRequests();
        Dispatch();
        menus += double(headless.MenuLog().size());
        // The headless user's record of what it saw and the frames' record
        // of what they presented are the test's, not the program's.
        headless.ClearLogs();
        headless.ClearPresentLog();
    };
    const int rounds = benchpeers::CheckRunOnly() ? 20 : int(state.range(0));
    for (int i = 0; i < 20; ++i)
        round();
    double before = 0;
    double after = 0;
    for (auto _ : state) {
        before = HeapInUseKiB();
        for (int i = 0; i < rounds; ++i)
            round();
        after = HeapInUseKiB();
    }
    state.counters["rounds"] = rounds;
    state.counters["menus_per_round"] = menus / (rounds + 20);
    state.counters["heap_before_kib"] = before;
    state.counters["heap_after_kib"] = after;
    state.counters["bytes_per_round"] = (after - before) * 1024.0 / rounds;
}
BENCHMARK(BM_MenuRoundsHeap)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bar kept in use, as a player going from menu to menu does: File
// opened from the keyboard, then each round Escape closes the open menu
// (the bar stays in use), Right goes to the next title and Down opens it,
// five menus a round, all in one tracking of the bar. The heap in use is
// taken at the Escapes of round 20 and of the last round.
void BM_MenuBarInUseHeap(benchmark::State& state)
{
    benchworld::StarterWorld world;
    auto& headless = static_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    const plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    const int rounds = benchpeers::CheckRunOnly() ? 40 : int(state.range(0));
    constexpr int cTitles = 5;
    constexpr int cSettle = 20;
    std::vector<double> heap;
    heap.reserve(size_t(rounds) * cTitles);
    const int filter = plat::InstallMessageFilter([&](plat::WindowMessage& m) {
        if (m.message == plat::msg::KeyDown && m.wParam == uintptr_t(plat::vk::Escape))
            heap.push_back(HeapInUseKiB());
        return false;
    });
    size_t menusBefore = 0;
    // The keys go to the window with the keyboard.
    plat::SetKeyboardFocus(window);
    for (auto _ : state) {
        heap.clear();
        for (int i = 0; i < rounds * cTitles; ++i) {
            headless.PostKey(plat::vk::Escape);
            headless.PostKey(plat::vk::Right);
            headless.PostKey(plat::vk::Down);
        }
        menusBefore = headless.MenuLog().size();
        plat::PostWindowMessage(window, plat::msg::SysCommand, plat::sc::KeyMenu, 'f');
        Dispatch();
    }
    plat::RemoveMessageFilter(filter);
    if (heap.size() != size_t(rounds) * cTitles || headless.MenuLog().size() != menusBefore + 1) {
        state.SkipWithError("the bar was not kept in use for every round");
        return;
    }
    const double before = heap[size_t(cSettle) * cTitles];
    const double after = heap.back();
    state.counters["rounds"] = rounds;
    state.counters["heap_before_kib"] = before;
    state.counters["heap_after_kib"] = after;
    state.counters["bytes_per_round"] = (after - before) * 1024.0 / (rounds - cSettle);
}
BENCHMARK(BM_MenuBarInUseHeap)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Window timers, made into Timer messages by the queue.

#include "Platform/WindowSystem/Timer.h"

#include <algorithm>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {

// The window and the id together name a timer; a timer of the loop itself has a null window. The
// value in due is a reading of the wrapping clock, so compare it through HasCome, not with a plain
// less-than.
struct TimerRecord {
    WindowObject* window = nullptr;
    uintptr_t id = 0;
    uint32_t period = 0;
    uint32_t due = 0;
    TimerProc proc = nullptr;
};

std::vector<TimerRecord>& Timers()
{
    static std::vector<TimerRecord> s_Timers;
    return s_Timers;
}

// Ids of timers without a window.
uintptr_t s_NextLoopTimerId = 0x7F00;

// Whether `due` has come at `now`, the clock wrapping at 2^32.
bool HasCome(uint32_t due, uint32_t now)
{
    // The signed difference survives the wrap: due 0xFFFFFFFB and now 5 give 10, so it has come;
    // due 5 and now 0xFFFFFFFB give -10, so it has not. This holds while the two lie less than
    // 2^31 ms apart, about 24 days.
    return static_cast<int32_t>(now - due) >= 0;
}

} // namespace

uintptr_t SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t periodMs, TimerProc proc)
{
    WindowObject* w = nullptr;
    if (window != nullptr) {
        w = LiveWindow(window);
        if (w == nullptr || w->retired || id == 0)
            return 0;
    } else {
        // The caller's id is replaced, so two loop timers do not restart each other by sharing
        // one.
        id = s_NextLoopTimerId++;
    }
    const uint32_t period = std::max(periodMs, kMinimumTimerPeriod);
    const uint32_t now = CurrentBackend().Milliseconds();
    for (TimerRecord& t : Timers()) {
        if (t.window == w && t.id == id) {
            t.period = period;
            t.due = now + period;
            t.proc = proc;
            return id;
        }
    }
    Timers().push_back(TimerRecord{w, id, period, now + period, proc});
    return id;
}

bool KillWindowTimer(WindowHandle window, uintptr_t id)
{
    auto& timers = Timers();
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const TimerRecord& t) { return t.window == window && t.id == id; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

namespace winsys {

void KillTimersOf(WindowObject* w)
{
    auto& timers = Timers();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRecord& t) { return t.window == w; }),
                 timers.end());
}

bool NextTimerWait(uint32_t now, uint32_t& waitMs)
{
    bool any = false;
    uint32_t best = 0;
    for (const TimerRecord& t : Timers()) {
        // The subtraction is unsigned and wraps like the clock: due 5 at now 0xFFFFFFFB is a wait
        // of 10.
        const uint32_t wait = HasCome(t.due, now) ? 0 : t.due - now;
        if (!any || wait < best)
            best = wait;
        any = true;
    }
    // Without timers this is 0, the same as a tick already due, so the caller must look at the
    // answer first.
    waitMs = best;
    return any;
}

bool TakeTimer(WindowMessage& out, WindowObject* filter, bool remove)
{
    const uint32_t now = CurrentBackend().Milliseconds();
    TimerRecord* pick = nullptr;
    for (TimerRecord& t : Timers()) {
        if (!HasCome(t.due, now))
            continue;
        if (filter != nullptr) {
            bool within = false;
            // The walk up the parents lets a filter window also receive the ticks of its children.
            // A loop timer has no window to start from and never passes a filter.
            for (WindowObject* w = t.window; w != nullptr; w = w->parent)
                within = within || w == filter;
            if (!within)
                continue;
        }
        // The one that has waited longest goes first.
        if (pick == nullptr || static_cast<int32_t>(t.due - pick->due) < 0)
            pick = &t;
    }
    if (pick == nullptr)
        return false;
    out = WindowMessage{};
    out.window = pick->window;
    out.message = msg::Timer;
    out.wParam = pick->id;
    out.lParam = reinterpret_cast<intptr_t>(pick->proc);
    out.time = now;
    int32_t x = 0;
    int32_t y = 0;
    CurrentBackend().CursorPosition(x, y);
    out.point = Point{x, y};
    // Counting from now drops missed ticks: due 100, period 50, taken at 180 gives 230 next, and
    // 150 is not made up for.
    if (remove)
        pick->due = now + pick->period;
    return true;
}

} // namespace winsys

} // namespace plat

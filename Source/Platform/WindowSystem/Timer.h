#pragma once
// Window timers. A timer makes Timer messages for its window every period,
// measured on the backend's clock (headless: the clock the test steps).
// Ticks are made by the queue only when nothing else waits, and a timer has
// at most one tick waiting: a tick that is late is not made twice. The next
// tick is due one period after the tick was handed out.

#include <cstdint>

#include "Platform/Handles.h"

namespace plat {

// Called for a Timer message with a procedure (instead of the window's
// procedure): (window, msg::Timer, timer id, clock).
using TimerProc = void (*)(WindowHandle window, uint32_t message, uintptr_t id, uint32_t time);

// The shortest period; shorter ones are raised to it.
constexpr uint32_t kMinimumTimerPeriod = 10;

// Starts a timer, or restarts the timer with that window and id (its next
// tick then comes one period from now). For a window: answers `id` (not 0),
// 0 for a window that is not live or an id of 0. With a null window the
// timer belongs to the loop itself: `id` is ignored and a new id answered.
uintptr_t SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t periodMs, TimerProc proc = nullptr);

// Stops a timer; its waiting tick, if handed out, is already gone. False
// when there is no such timer.
bool KillWindowTimer(WindowHandle window, uintptr_t id);

} // namespace plat

#pragma once
// Time as the game sees it. Game logic reads the millisecond clock of the
// current backend (stepped by tests) and never the system clock directly.

#include <cstdint>

namespace plat {

// Milliseconds of the current backend's clock; wraps at 2^32.
uint32_t Milliseconds();

// The same clock held in 64 bits: it does not wrap.
uint64_t Milliseconds64();

// Milliseconds per game tick.
constexpr uint64_t kMillisecondsPerGameTick = 17;

// The game tick: the 64-bit reading divided by 17, taken to 32 bits. The
// unsigned difference of two ticks is the ticks that passed between them,
// also across the wrap of Milliseconds() (where a tick of Milliseconds() / 17
// would fall back to 0). State entry times, brain values and fading traits
// all count in it.
uint32_t GameTicks();

// Puts the game's clock (Milliseconds, Milliseconds64 and so GameTicks)
// that much further ahead of the backend's, for good: a demo's fast time
// under a real window, whose backend keeps the machine's time. The headless
// backend's own clock is stepped by tests instead.
void LeadClockBy(uint32_t ms);

// Lets time pass through the current backend.
void Sleep(uint32_t ms);

// The machine's monotonic clock in milliseconds, truncated to 32 bits. Real
// backends build on it.
uint32_t MonotonicMilliseconds();
// The same in 64 bits.
uint64_t MonotonicMilliseconds64();

// The machine's monotonic high-resolution counter, in nanoseconds.
uint64_t HighResolutionCounter();

// Calendar time: seconds since 1 January 1970 UTC. Tests may fix it.
int64_t WallClockSeconds();
void SetWallClockForTesting(int64_t seconds);
void ResetWallClockForTesting();

} // namespace plat

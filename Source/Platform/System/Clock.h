#pragma once
// Time as the game sees it. Game logic reads the millisecond clock of the
// current backend (stepped by tests) and never the system clock directly.

#include <cstdint>

namespace plat {

// Milliseconds of the current backend's clock; wraps at 2^32.
uint32_t Milliseconds();

// Lets time pass through the current backend.
void Sleep(uint32_t ms);

// The machine's monotonic clock in milliseconds, truncated to 32 bits. Real
// backends build on it.
uint32_t MonotonicMilliseconds();

// The machine's monotonic high-resolution counter, in nanoseconds.
uint64_t HighResolutionCounter();

// Calendar time: seconds since 1 January 1970 UTC. Tests may fix it.
int64_t WallClockSeconds();
void SetWallClockForTesting(int64_t seconds);
void ResetWallClockForTesting();

} // namespace plat

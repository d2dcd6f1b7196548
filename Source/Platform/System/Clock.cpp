/*
 * Two sources of time live here. The game's clock is the current backend's reading plus a lead
 * that can only be added to, and ticks are derived from that sum; the monotonic and calendar
 * readings come from the system and ignore both the backend and the lead.
 */
#include "Platform/System/Clock.h"

#include <ctime>
#include <optional>

#include "Platform/Backend.h"

namespace plat {

namespace {
// Empty means calendar time comes from the system; being optional, it can hold any number of
// seconds, 0 included.
std::optional<int64_t> s_FixedWallClock;
// How far the game's clock runs ahead of the backend's (LeadClockBy).
uint64_t s_ClockLead = 0;
}

uint32_t Milliseconds()
{
    // Cutting the lead to 32 bits loses nothing, since this sum wraps at 2^32 anyway.
    return CurrentBackend().Milliseconds() + static_cast<uint32_t>(s_ClockLead);
}

uint64_t Milliseconds64()
{
    return CurrentBackend().Milliseconds64() + s_ClockLead;
}

void LeadClockBy(uint32_t ms)
{
    s_ClockLead += ms;
}

uint32_t GameTicks()
{
    // Readings of 85 to 101 ms all give tick 5.
    return static_cast<uint32_t>(Milliseconds64() / kMillisecondsPerGameTick);
}

void Sleep(uint32_t ms)
{
    CurrentBackend().Sleep(ms);
}

uint64_t MonotonicMilliseconds64()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t MonotonicMilliseconds()
{
    return static_cast<uint32_t>(MonotonicMilliseconds64());
}

uint64_t HighResolutionCounter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

int64_t WallClockSeconds()
{
    if (s_FixedWallClock)
        return *s_FixedWallClock;
    return static_cast<int64_t>(std::time(nullptr));
}

void SetWallClockForTesting(int64_t seconds)
{
    s_FixedWallClock = seconds;
}

void ResetWallClockForTesting()
{
    s_FixedWallClock.reset();
}

} // namespace plat

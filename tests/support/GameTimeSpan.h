#pragma once
// The span of the long game-time tests (a baby's day, a quarter of an hour
// left alone in a room): whole in the optimised configuration, shorter under
// the sanitizers, where every frame costs several times as much and what the
// runs check (the memory of each frame's work) repeats from frame to frame.
// Each such test says how its shorter span still crosses the events it
// asks about. CUBBIT_TEST_FULL_SPANS=1 runs the whole spans under the
// sanitizers too.
//
// The tests' own code is compiled alike for both configurations, so the
// question is put to the program that runs: it carries the address
// sanitizer's runtime or not.

#include <cstdlib>
#include <cstring>

extern "C" void __asan_init() __attribute__((weak));

namespace testsupport {

inline bool UnderSanitizers()
{
    return &__asan_init != nullptr;
}

// True when the long game-time tests run their whole span.
inline bool FullGameTimeSpans()
{
    const char* full = std::getenv("CUBBIT_TEST_FULL_SPANS");
    return !UnderSanitizers() || (full != nullptr && std::strcmp(full, "1") == 0);
}

} // namespace testsupport

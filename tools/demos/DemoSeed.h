#pragma once
// How a demo's run repeats under its seed, also when a process runs it more
// than once (its headless test compares two runs frame by frame): what a
// run must not inherit from the runs before it is reset when it starts, and
// every frame draws from the generator as seeded for that frame, so that
// what the frames before it drew (how often the stage drew a figure, a
// figure read with the clock's seed) does not carry over. The clocks are
// the caller's: a test fixes them, the program runs on the real ones.

#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XTRect.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/XDrawPort.h"
#include "Platform/System/Random.h"

namespace demoseed {

// Before the scene is built: the maths tables filled (which seeds the
// generator from the clock), the figures' jittered circle tables made anew
// at the run's first drawing, then the generator seeded.
inline void StartRun(uint32_t seed)
{
    InitMath();
    XDrawPort::sStaticCirclesInited = false;
    Vertex4List::ForgetRaggedShifts();
    plat::SeedRandom(seed);
}

// The shell's mouse history as at a program's start: every entry at the
// point, no button down.
inline void ResetPointer(const XPoint& at)
{
    CShlGlobals& shl = *g_ShlGlobals;
    for (int i = 0; i < cMouseHistory; ++i) {
        shl.m_mouseHistory[i] = at;
        shl.m_leftButtonHistory[i] = false;
        shl.m_rightButtonHistory[i] = false;
    }
}

// At the start of a frame (0 for the first): the generator seeded for it.
inline void SeedFrame(uint32_t seed, int frame)
{
    plat::SeedRandom(seed + static_cast<uint32_t>(frame));
}

} // namespace demoseed

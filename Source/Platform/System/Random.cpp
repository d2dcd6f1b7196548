/*
 * Holds one unlocked 32-bit state that seeding replaces and each draw advances; seed 1 first gives
 * 41.
 */
#include "Platform/System/Random.h"

namespace plat {

namespace {
uint32_t s_State = 1;
}

void SeedRandom(uint32_t seed)
{
    s_State = seed;
}

int NextRandom()
{
    s_State = s_State * 214013u + 2531011u;
    return static_cast<int>((s_State >> 16) & 0x7FFFu);
}

uint32_t RandomState()
{
    return s_State;
}

} // namespace plat

#pragma once
// The project's one random generator. It has the 15-bit output the game's
// arithmetic assumes (0 to 32767) and the classic linear congruential step,
// so a seeded run repeats exactly on every machine.

#include <cstdint>

namespace plat {

constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);

// Next value, 0 to kRandomMax: s = s * 214013 + 2531011; (s >> 16) & 0x7FFF.
int NextRandom();

// The generator's state, for tests and for saving a seeded sequence.
uint32_t RandomState();

} // namespace plat

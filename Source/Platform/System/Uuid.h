#pragma once
// Unique identifiers. The 16 bytes are laid out as a 32-bit number, two
// 16-bit numbers (each little-endian) and 8 bytes, the layout the game's
// saved files use.

#include <cstdint>

namespace plat {

enum class UuidStatus { Ok, LocalOnly, Failed };

UuidStatus CreateUuid(uint8_t out[16]);
bool UuidEqual(const uint8_t a[16], const uint8_t b[16]);

// Tests replace the generator to reach the failure paths; nullptr restores
// the real one.
using UuidGenerator = UuidStatus (*)(uint8_t out[16]);
void SetUuidGeneratorForTesting(UuidGenerator generator);

} // namespace plat

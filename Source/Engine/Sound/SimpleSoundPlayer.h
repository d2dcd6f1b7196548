#pragma once
// The simple sound player: plays one whole wave file image, once or looping,
// beside the sound engine, through the open sound device (a new play
// replaces the last). Without an open device nothing plays and a play
// answers 0. Tests may connect another player (SetSimpleSoundPlayer).

#include <cstdint>

// Play flags (bits of `flags`).
constexpr uint32_t cSndAsync = 0x0001;     // return at once, play in the background
constexpr uint32_t cSndNoDefault = 0x0002; // no default sound when the image does not play
constexpr uint32_t cSndMemory = 0x0004;    // the sound is a wave file image in memory
constexpr uint32_t cSndLoop = 0x0008;      // repeat until stopped (with cSndAsync)

// Plays `size` bytes of a wave file image; non-zero when it plays.
using SimpleSoundPlayer = int (*)(const void* image, uint32_t size, uint32_t flags);

int PlaySimpleSound(const void* image, uint32_t size, uint32_t flags);

// Connects the player; null disconnects it (every play answers 0).
void SetSimpleSoundPlayer(SimpleSoundPlayer player);

// The player connected at start: through the sound device.
SimpleSoundPlayer DeviceSoundPlayer();

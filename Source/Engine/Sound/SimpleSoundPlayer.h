#pragma once
// The simple sound player: plays one whole wave file image, once or looping,
// beside the sound engine. Until the audio device layer connects a player
// (SetSimpleSoundPlayer), nothing plays and every play answers 0.

#include <cstdint>

// Play flags (bits of `flags`).
constexpr uint32_t cSndAsync = 0x0001;     // return at once, play in the background
constexpr uint32_t cSndNoDefault = 0x0002; // no default sound when the image does not play
constexpr uint32_t cSndMemory = 0x0004;    // the sound is a wave file image in memory
constexpr uint32_t cSndLoop = 0x0008;      // repeat until stopped (with cSndAsync)

// Plays `size` bytes of a wave file image; non-zero when it plays.
using SimpleSoundPlayer = int (*)(const void* image, uint32_t size, uint32_t flags);

int PlaySimpleSound(const void* image, uint32_t size, uint32_t flags);

// Connects the player; null disconnects it again.
void SetSimpleSoundPlayer(SimpleSoundPlayer player);

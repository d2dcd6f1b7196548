#pragma once
// The simple sound player: plays one whole wave file image, once or looping,
// beside the sound engine, through the open sound device (a new play
// replaces the last). Without an open device nothing plays and a play
// answers 0. Tests may connect another player (SetSimpleSoundPlayer).

#include <cstdint>
#include <vector>

// Play flags (bits of `flags`).
constexpr uint32_t cSndAsync = 0x0001;     // return at once, play in the background
constexpr uint32_t cSndNoDefault = 0x0002; // no default sound when the image does not play
constexpr uint32_t cSndMemory = 0x0004;    // the sound is a wave file image in memory
constexpr uint32_t cSndLoop = 0x0008;      // repeat until stopped (with cSndAsync)
constexpr uint32_t cSndNoWait = 0x2000;    // do not wait for a sound already playing
constexpr uint32_t cSndFilename = 0x20000; // the sound is a wave file named by a game path
constexpr uint32_t cSndPurge = 0x0040;     // stop this process's sound

// Plays `size` bytes of a wave file image; non-zero when it plays.
using SimpleSoundPlayer = int (*)(const void* image, uint32_t size, uint32_t flags);

int PlaySimpleSound(const void* image, uint32_t size, uint32_t flags);

// Connects the player; null disconnects it (every play answers 0).
void SetSimpleSoundPlayer(SimpleSoundPlayer player);

// The player connected at start: through the sound device.
SimpleSoundPlayer DeviceSoundPlayer();

// ---- the file form ----
// One sound of the process at a time: a new play replaces the last.

// The largest wave file the file form reads.
constexpr uint32_t cMaxSoundFileBytes = 64u << 20;

// Plays the wave file at the game path (resolved as every game file is):
// a regular file of at most cMaxSoundFileBytes that the wave reader takes,
// through the connected player. Non-zero when it plays; a missing, huge or
// damaged file plays nothing (no default sound either) and stops the last.
int PlaySimpleSoundFile(const char* path, uint32_t flags);
// Stops this process's sound.
void PurgeSimpleSound();
// Whether this process's last sound still plays: false after a purge, a
// failed play or the end of a sound played once.
bool IsSimpleSoundPlaying();
// A number that grows with every file play: a caller that kept the number
// of its own play tells whether the sound now playing is still its.
uint32_t SimpleSoundFileSerial();

// Tests: every file play ("play <path>" with its flags) and purge
// ("purge"), newest last; cleared by the caller.
struct SimpleSoundFileCall {
    bool purge = false;
    char path[260] = {};
    uint32_t flags = 0;
    bool played = false;
};
std::vector<SimpleSoundFileCall>& SimpleSoundFileLog();

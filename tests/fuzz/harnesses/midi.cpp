// MIDI songs: the input is a song file as a user drops it into the songs
// folder, read by the music loader (the song check, then the copy the
// player would get) and measured in music time.

#include "FuzzHarness.h"

#include <span>

#include "Platform/Audio/MusicPerformance.h"

CUBBIT_FUZZ_HARNESS(midi)
{
    plat::MusicLoader loader;
    std::unique_ptr<plat::MusicSong> song =
        loader.LoadMemory(std::span<const uint8_t>(data, size), "fuzzed song");
    if (song != nullptr) {
        song->SetStartTime(song->Length());
        (void)song->StartTick();
    }
}

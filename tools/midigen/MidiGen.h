#pragma once
// The song writer: tunes in a text notation of our own to Standard MIDI
// Files (format 0 or 1; the layout is described in
// Source/Platform/Audio/MidiCheck.h, which reads them back).
//
// The notation, one statement a line, "#" to the end of a line a comment
// (a "#" right after a note letter is a sharp):
//   format 0|1            one track with everything, or a tempo track and
//                         one track per "track" block (default 1)
//   division N            ticks per quarter note, 24..960 (default 480)
//   tempo N               quarter notes a minute, 20..400 (before any track)
//   time N/D              time signature (before any track), D a power of 2
//   track NAME            begins a track; the statements below belong to it:
//     channel N           0..15 (default: the track's number - 1)
//     program N           General MIDI program 0..127 (at the track's start)
//     velocity N          1..127 for the notes that follow (default 80)
//     repeat N ... end    the lines between played N times (2..64, nestable)
//     anything else       a line of notes, rests and bar lines:
//       NOTE/LEN          C4 is middle C; "#" or "b" after the letter; LEN
//                         1, 2, 4, 8, 16 or 32, "." after it for dotted
//       NOTE+NOTE/LEN     a chord
//       r/LEN             a rest
//       ...@V             any note or chord with velocity V for itself
//       |                 a bar line (ignored; for the reader)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace midigen {

struct Song {
    int format = 1;
    int division = 480;
    int tempo = 120;          // quarter notes a minute
    int timeNumerator = 4;
    int timeDenominator = 4;
    struct Track {
        std::string name;
        int channel = 0;
        int program = -1;     // none
        // Note events: tick, then the bytes of the channel event.
        struct Note {
            uint64_t tick;
            uint64_t length;
            int key;
            int velocity;
        };
        std::vector<Note> notes;
        uint64_t endTick = 0;
    };
    std::vector<Track> tracks;

    // The end of the longest track, in ticks.
    uint64_t LengthTicks() const;
    // How long the song plays, in seconds.
    double Seconds() const;
};

// Parses the notation; false with "line N: what is wrong" in `error`.
bool ParseSong(std::string_view text, Song& song, std::string& error);

// The file's bytes.
std::vector<uint8_t> WriteSong(const Song& song);

} // namespace midigen

#pragma once
// The check every MIDI song passes before the synthesizer sees it. Songs are
// outside input (files a user drops into the songs folder, resources of
// add-ons), and the synthesizer's own reader is trusted with nothing but
// what this check accepts.
//
// A Standard MIDI File, as accepted here (all numbers big-endian):
//   "MThd", length (at least 6), format (0, 1 or 2), track count (at least
//   1), division (ticks per quarter note: non-zero, bit 15 clear; time-code
//   divisions are refused), then any bytes up to the header's length;
//   then chunks of "tag, length, bytes", each wholly inside the file, until
//   the header's number of "MTrk" chunks was found (other chunks are
//   skipped; what follows the last track is ignored).
// Each track is a list of events "delta time, event" ending with the
// end-of-track meta event (FF 2F 00); bytes after it are ignored:
//   - a delta time is a variable-length number of at most 4 bytes, and a
//     track's deltas add up to at most kMaxTrackTicks;
//   - channel events 8n..En with 2 data bytes (Cn and Dn with 1), each below
//     0x80; a data byte in place of the status repeats the previous channel
//     status (running status), which a track's first event cannot do;
//   - system-exclusive events F0 and F7 and meta events FF (type, then)
//     with a variable-length size, their data inside the track;
//   - no other status (F1..F6, F8..FE) belongs in a file.

#include <cstdint>
#include <span>
#include <string>

namespace plat {

// Deltas of one track add up to at most this many ticks, so every time the
// synthesizer computes in ticks fits its integers.
constexpr uint64_t kMaxTrackTicks = 0x0FFFFFFF;

struct MidiSongInfo {
    uint16_t format = 0;
    uint16_t tracks = 0;        // tracks the header announces (all were found)
    uint16_t division = 0;      // ticks per quarter note
    uint64_t lengthTicks = 0;   // the longest track (format 2: all in a row)
};

// True when the bytes are a song the synthesizer may read; otherwise false,
// with what is wrong (and where) in `why`.
bool CheckMidiSong(std::span<const uint8_t> bytes, MidiSongInfo& info, std::string& why);

} // namespace plat

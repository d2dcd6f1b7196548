/*
 * Walks a MIDI file from header to last track and accepts it only if every step fits the rules in
 * the header file. CheckMidiSong checks the header and finds the chunks, and hands each track's
 * bytes to CheckTrack, which steps through the events without keeping them. Reads go through
 * ByteReader, whose Ok() is tested before a value is relied on, and a refusal leaves its reason in
 * `why`.
 */
#include "Platform/Audio/MidiCheck.h"

#include <algorithm>
#include <cstring>

#include "Platform/Files/ByteStream.h"

namespace plat {

namespace {

// Puts the first byte highest: 01 E0 gives 1 * 256 + 224 = 480. Four bytes fill the result
// exactly, so `bytes` must not exceed 4. Running out of data shows only in in.Ok(), which is the
// caller's to check.
uint32_t ReadBE(ByteReader& in, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | in.U8();
    return v;
}

// A variable-length number: 7 bits a byte, high bit set on all but the
// last, 4 bytes at most. False when it runs longer or past the data.
bool ReadVarLen(ByteReader& in, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = in.U8();
        if (!in.Ok())
            return false;
        // The bytes 81 48 give 1, then 1 * 128 + 72 = 200. Four bytes carry 28 bits, so the value
        // cannot overflow.
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            return true;
    }
    return false;
}

std::string At(const std::string& what, size_t offset)
{
    return what + " at byte " + std::to_string(offset);
}

// One track's events; its length in ticks on success.
bool CheckTrack(std::span<const uint8_t> track, size_t base, uint64_t& ticks, std::string& why)
{
    ByteReader in(track);
    uint8_t running = 0;
    ticks = 0;
    while (true) {
        // The reader counts from the track's start; adding base makes the offsets in messages
        // count from the start of the file.
        const size_t start = base + in.Position();
        if (in.AtEnd()) {
            why = At("track without its end", start);
            return false;
        }
        uint32_t delta = 0;
        if (!ReadVarLen(in, delta)) {
            // ReadVarLen fails for two reasons, and the reader's state tells them apart: still Ok
            // means four bytes passed without a last one.
            why = At(in.Ok() ? "delta time longer than 4 bytes" : "event cut off", start);
            return false;
        }
        ticks += delta;
        // Tested after each delta, so the 64-bit sum stops long before it could wrap.
        if (ticks > kMaxTrackTicks) {
            why = At("track longer than the largest time", start);
            return false;
        }
        const size_t at = base + in.Position();
        uint8_t status = in.U8();
        if (!in.Ok()) {
            why = At("event cut off", at);
            return false;
        }
        int dataBytes;
        if (status < 0x80) {
            if (running == 0) {
                why = At("running status without a previous status", at);
                return false;
            }
            // After 90 3C 40, the bytes 00 3E 40 are a delta of 0 and a second event with status
            // 90: 3E is below 80, so it is put back to be read as data.
            in.Seek(in.Position() - 1);   // the byte is the first data byte
            status = running;
        }
        if (status < 0xF0) {
            running = status;
            const uint8_t kind = status & 0xF0;
            dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            for (int i = 0; i < dataBytes; ++i) {
                const uint8_t d = in.U8();
                if (!in.Ok()) {
                    why = At("event cut off", at);
                    return false;
                }
                if (d >= 0x80) {
                    why = At("channel event with a status byte for data", at);
                    return false;
                }
            }
            continue;
        }
        // System-exclusive and meta events end running status, so the next channel event must
        // bring its own status byte.
        running = 0;
        if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            uint8_t type = 0;
            if (status == 0xFF)
                type = in.U8();
            uint32_t size = 0;
            if (!in.Ok() || !ReadVarLen(in, size)) {
                why = At("event cut off", at);
                return false;
            }
            // The size comes from the file, so it is held against what is left before Skip moves
            // by it.
            if (size > in.Remaining()) {
                why = At(status == 0xFF ? "meta event longer than its track" : "system-exclusive event longer than its track",
                         at);
                return false;
            }
            in.Skip(size);
            if (status == 0xFF && type == 0x2F)
                return true;
            continue;
        }
        why = At("status byte that does not belong in a file", at);
        return false;
    }
}

} // namespace

bool CheckMidiSong(std::span<const uint8_t> bytes, MidiSongInfo& info, std::string& why)
{
    info = MidiSongInfo();
    why.clear();
    ByteReader in(bytes);
    const std::span<const uint8_t> tag = in.Bytes(4);
    if (!in.Ok() || std::memcmp(tag.data(), "MThd", 4) != 0) {
        why = "not a MIDI file (no \"MThd\")";
        return false;
    }
    const uint32_t headerLength = ReadBE(in, 4);
    if (!in.Ok() || headerLength < 6 || headerLength > in.Remaining()) {
        why = "header cut off";
        return false;
    }
    // Taken before the fields are read, so a header longer than its six known bytes is stepped
    // over whole. The length test above also covers the three reads that follow.
    const size_t afterHeader = in.Position() + headerLength;
    const uint32_t format = ReadBE(in, 2);
    const uint32_t tracks = ReadBE(in, 2);
    const uint32_t division = ReadBE(in, 2);
    if (format > 2) {
        why = "format " + std::to_string(format) + " (0, 1 or 2 expected)";
        return false;
    }
    if (tracks == 0) {
        why = "no track";
        return false;
    }
    if (division == 0) {
        why = "division 0";
        return false;
    }
    if ((division & 0x8000) != 0) {
        why = "time-code division (ticks per quarter note expected)";
        return false;
    }
    in.Seek(afterHeader);

    uint64_t longest = 0;
    uint64_t total = 0;
    uint32_t found = 0;
    // Each pass takes at least the eight bytes of a tag and a length or fails, so a false track
    // count runs out of data instead of looping on.
    while (found < tracks) {
        const size_t at = in.Position();
        const std::span<const uint8_t> chunk = in.Bytes(4);
        const uint32_t length = ReadBE(in, 4);
        if (!in.Ok()) {
            why = At("track " + std::to_string(found + 1) + " of " + std::to_string(tracks) + " missing", at);
            return false;
        }
        if (length > in.Remaining()) {
            why = At("chunk longer than the file", at);
            return false;
        }
        const size_t body = in.Position();
        const std::span<const uint8_t> data = in.Bytes(length);
        if (std::memcmp(chunk.data(), "MTrk", 4) != 0)
            continue;
        uint64_t ticks = 0;
        if (!CheckTrack(data, body, ticks, why))
            return false;
        longest = std::max(longest, ticks);
        total += ticks;
        ++found;
    }
    // Filled in only after every track has passed; a refused song leaves info at its defaults.
    info.format = uint16_t(format);
    info.tracks = uint16_t(tracks);
    info.division = uint16_t(division);
    info.lengthTicks = format == 2 ? total : longest;
    return true;
}

} // namespace plat

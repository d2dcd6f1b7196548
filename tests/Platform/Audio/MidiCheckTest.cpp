/*
 * Builds small MIDI songs byte by byte in memory and checks that plat::CheckMidiSong accepts the
 * well-formed ones, measures their length in ticks and refuses damaged ones with a reason. The
 * helpers stack: big-endian numbers go into chunks, a header chunk and track chunks make a song,
 * and the tests then patch, extend or cut that song. Offsets used in the patches count from the
 * start of the song, so they depend on the layout the helpers write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Audio/MidiCheck.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, highest first, and drops higher bits: 480 in two bytes becomes
// 0x01, 0xE0. n must not exceed 4, as the shift would then reach the width of v.
void BE(Bytes& out, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Copies exactly four characters of the tag, so the string's terminator stays out. A negative
// claimed writes the body's real size; another value changes only the length field, not the bytes
// that follow.
Bytes Chunk(const char* tag, const Bytes& body, int64_t claimed = -1)
{
    Bytes out(tag, tag + 4);
    BE(out, claimed < 0 ? uint32_t(body.size()) : uint32_t(claimed), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Header(uint32_t format, uint32_t tracks, uint32_t division)
{
    Bytes body;
    BE(body, format, 2);
    BE(body, tracks, 2);
    BE(body, division, 2);
    return Chunk("MThd", body);
}

// A tempo, a note of one quarter (480 ticks) with running status for its
// end, and the track's end.
const Bytes kTrack = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   // tempo 500000
                      0x00, 0x90, 0x3C, 0x50,                     // note on
                      0x83, 0x60, 0x3C, 0x00,                     // 480 later, running status
                      0x00, 0xFF, 0x2F, 0x00};

// Repeats the same track as often as the header announces, so count and chunks agree. A test that
// wants them to differ patches the header or uses Header alone.
Bytes Song(const Bytes& track = kTrack, uint32_t format = 0, uint32_t tracks = 1, uint32_t division = 480)
{
    Bytes out = Header(format, tracks, division);
    for (uint32_t i = 0; i < tracks; ++i) {
        Bytes t = Chunk("MTrk", track);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// Takes a copy, so the caller's song stays whole. A size above the song's would pad with zeros
// instead of cutting.
Bytes Cut(Bytes b, size_t size)
{
    b.resize(size);
    return b;
}

bool Check(const Bytes& b, plat::MidiSongInfo& info, std::string& why)
{
    return plat::CheckMidiSong(b, info, why);
}

} // namespace

TEST(MidiCheck, AcceptsWellFormedSongsAndMeasuresThem)
{
    plat::MidiSongInfo info;
    std::string why;
    ASSERT_TRUE(Check(Song(), info, why)) << why;
    EXPECT_EQ(info.format, 0);
    EXPECT_EQ(info.division, 480);
    // The second delta, 0x83 0x60, is 3 * 128 + 96 = 480; the others are 0.
    EXPECT_EQ(info.lengthTicks, 480u);

    // Format 1 plays its tracks together, format 2 one after another; an
    // unknown chunk between tracks and a longer header are skipped.
    Bytes two = Song(kTrack, 1, 2);
    Bytes other = Chunk("XTRA", {1, 2, 3});
    // Offset 14 is the header's end: 8 bytes of chunk head and 6 of body.
    two.insert(two.begin() + 14, other.begin(), other.end());
    ASSERT_TRUE(Check(two, info, why)) << why;
    EXPECT_EQ(info.lengthTicks, 480u);
    ASSERT_TRUE(Check(Song(kTrack, 2, 2), info, why)) << why;
    EXPECT_EQ(info.lengthTicks, 960u);

    Bytes longHeader = Song();
    // Byte 7 is the low byte of the header's length. Raising it from 6 to 8 must go with the two
    // bytes inserted below, or the first track would be looked for at the wrong place.
    longHeader[7] = 8;
    longHeader.insert(longHeader.begin() + 14, {0, 0});
    EXPECT_TRUE(Check(longHeader, info, why)) << why;
}

TEST(MidiCheck, RefusesTruncatedAndCorruptSongs)
{
    const Bytes good = Song(kTrack, 1, 2);
    const size_t firstTrack = 14;
    // 14 + 8 + 19 = 41, where the second chunk head begins.
    const size_t secondTrack = firstTrack + 8 + kTrack.size();

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Patched cases change one byte: 4 and 7 lie in the header's length, 11 is the low byte of the
    // track count, and firstTrack + 4 is the top byte of the track's length. The event cases pass
    // their own track, whose chunk length is right, so the fault lies in the events.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not MIDI", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'R', 'M', 'I', 'D'}},
        {"cut inside the tag", Cut(good, 3)},
        {"cut inside the header length", Cut(good, 6)},
        {"cut inside the header", Cut(good, 11)},
        {"cut after the header", Cut(good, firstTrack)},
        {"cut inside a track's chunk head", Cut(good, firstTrack + 5)},
        {"cut inside a track", Cut(good, firstTrack + 12)},
        {"cut at the second track", Cut(good, secondTrack)},
        {"cut before the last byte", Cut(good, good.size() - 1)},
        {"header shorter than 6", [] { Bytes b = Song(); b[7] = 5; return b; }()},
        {"header longer than the file", [] { Bytes b = Song(); b[4] = 0x7F; return b; }()},
        {"track longer than the file", [&] { Bytes b = good; b[firstTrack + 4] = 0x10; return b; }()},
        {"format 3", Song(kTrack, 3)},
        {"no track", Header(0, 0, 480)},
        {"division 0", Song(kTrack, 0, 1, 0)},
        {"time-code division", Song(kTrack, 0, 1, 0xE728)},
        {"fewer tracks than announced", [] { Bytes b = Song(); b[11] = 2; return b; }()},
        {"meta event longer than its track", Song({0x00, 0xFF, 0x01, 0x40, 'a', 0x00, 0xFF, 0x2F, 0x00})},
        {"sysex longer than its track", Song({0x00, 0xF0, 0x7F, 0x01, 0x00, 0xFF, 0x2F, 0x00})},
        {"track without its end", Song({0x00, 0x90, 0x3C, 0x50, 0x10, 0x80, 0x3C, 0x00})},
        {"end meta cut off", Song({0x00, 0xFF, 0x2F})},
        {"delta time longer than 4 bytes", Song({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00})},
        {"deltas past the largest time",
         Song({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x50, 0x01, 0xFF, 0x2F, 0x00})},
        {"running status at the track's start", Song({0x00, 0x3C, 0x50, 0x00, 0xFF, 0x2F, 0x00})},
        {"running status after a meta event",
         Song({0x00, 0x90, 0x3C, 0x50, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})},
        {"status byte as data", Song({0x00, 0x90, 0x3C, 0x90, 0x00, 0xFF, 0x2F, 0x00})},
        {"system common status", Song({0x00, 0xF2, 0x00, 0x00, 0x00, 0xFF, 0x2F, 0x00})},
        {"channel event cut off", Song({0x00, 0x90, 0x3C})},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check on why.
        plat::MidiSongInfo info;
        std::string why;
        EXPECT_FALSE(Check(c.bytes, info, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }

    // Every cut of a good song short of its end is refused.
    for (size_t size = 0; size < good.size(); ++size) {
        plat::MidiSongInfo info;
        std::string why;
        // Includes the cut at 41, which ends on a chunk boundary and is refused because the header
        // announces two tracks.
        EXPECT_FALSE(Check(Cut(good, size), info, why)) << "cut at " << size;
    }
}

// Four bytes of seven bits each give 0x0FFFFFFF, which kMaxTrackTicks must equal. The refused case
// with a further delta of 1 is the other side of this limit.
TEST(MidiCheck, LongestDeltaIsAcceptedAlone)
{
    plat::MidiSongInfo info;
    std::string why;
    EXPECT_TRUE(Check(Song({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}), info, why)) << why;
    EXPECT_EQ(info.lengthTicks, plat::kMaxTrackTicks);
}

/*
 * Turns a line-based song text into a Song and a Song into the bytes of a standard MIDI file.
 * ParseSong hands the text to a Parser, which strips comments, reads the header statements and
 * then walks each track's lines, with a running tick that places the notes in absolute time.
 * WriteSong turns the tracks into events at absolute ticks, and PutTrack sorts them and writes the
 * gaps between them. The writer's fixed-size fields rely on limits checked while parsing, such as
 * the tick ceiling, so a Song built another way must keep them too.
 */
#include "midigen/MidiGen.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace midigen {

uint64_t Song::LengthTicks() const
{
    uint64_t end = 0;
    for (const Track& t : tracks)
        end = std::max(end, t.endTick);
    return end;
}

// Ticks over division give quarter notes, and one tempo holds for the whole song: 1920 ticks at
// division 480 and tempo 120 are 4 quarters, so 2 seconds.
double Song::Seconds() const
{
    return double(LengthTicks()) / division * 60.0 / tempo;
}

namespace {

// The largest value four 7-bit groups can hold, so that no gap between events outgrows the four
// bytes PutVarLen has.
constexpr uint64_t kMaxTicks = 0x0FFFFFFF;

bool ReadInt(const std::string& word, int low, int high, int& value)
{
    // Six digits at most keep std::stoi from overflowing and throwing; the digit test below
    // refuses signs.
    if (word.empty() || word.size() > 6)
        return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    value = std::stoi(word);
    return value >= low && value <= high;
}

// "C4", "F#3", "Bb5" to a key number; -1 when it is no note.
int KeyOf(const std::string& name)
{
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};   // A..G
    if (name.size() < 2)
        return -1;
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G')
        return -1;
    int key = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++key;
        ++i;
    } else if (name[i] == 'b') {
        --key;
        ++i;
    }
    int octave = 0;
    bool negative = i < name.size() && name[i] == '-';
    if (negative)
        ++i;
    if (!ReadInt(name.substr(i), 0, 9, octave))
        return -1;
    // C4 is 0 + 12 * 5 = 60, and Bb5 is 11 - 1 + 12 * 6 = 82. The range test comes last because an
    // accidental can cross an octave: Cb4 is 59, while Cb-1 would be -1 and is refused.
    key += 12 * ((negative ? -octave : octave) + 1);
    return key >= 0 && key <= 127 ? key : -1;
}

// State of one parse. The tick and velocity belong to the track being read and run on through its
// repeats, so a second pass starts where the first ended, with the velocity it left.
struct Parser {
    Song& song;
    std::string& error;
    std::vector<std::string> lines;
    size_t lineNo = 0;
    int velocity = 80;
    uint64_t tick = 0;

    bool Fail(size_t line, const std::string& what)
    {
        error = "line " + std::to_string(line + 1) + ": " + what;
        return false;
    }

    // One token of a line of notes.
    bool Token(size_t line, const std::string& token)
    {
        if (token == "|")
            return true;
        const size_t slash = token.find('/');
        if (slash == std::string::npos)
            return Fail(line, "\"" + token + "\" has no length (/4, /8, ...)");
        std::string what = token.substr(0, slash);
        std::string rest = token.substr(slash + 1);
        int noteVelocity = velocity;
        // The suffixes come off from the right, velocity before dot, since the dot is last only
        // once the velocity is gone. In "C4+E4/8.@100" at division 480, /8 gives 240 ticks and the
        // dot makes 360, for both keys at velocity 100.
        if (size_t at = rest.find('@'); at != std::string::npos) {
            if (!ReadInt(rest.substr(at + 1), 1, 127, noteVelocity))
                return Fail(line, "velocity of \"" + token + "\" is not 1..127");
            rest.resize(at);
        }
        bool dotted = !rest.empty() && rest.back() == '.';
        if (dotted)
            rest.pop_back();
        int denominator = 0;
        if (!ReadInt(rest, 1, 32, denominator) || (denominator & (denominator - 1)) != 0)
            return Fail(line, "length of \"" + token + "\" is not 1, 2, 4, 8, 16 or 32");
        uint64_t length = uint64_t(song.division) * 4 / denominator;
        if (dotted)
            length += length / 2;
        // A length must be a whole number of ticks before any dot: at division 100, /16 is 25 and
        // passes, but /32 would be 12.5 and is refused. A dot's half is rounded down.
        if (length == 0 || uint64_t(song.division) * 4 % denominator != 0)
            return Fail(line, "\"" + token + "\" is shorter than a tick");
        if (what != "r") {
            std::stringstream keys(what);
            std::string key;
            while (std::getline(keys, key, '+')) {
                const int k = KeyOf(key);
                if (k < 0)
                    return Fail(line, "\"" + key + "\" is not a note (C4 is middle C)");
                song.tracks.back().notes.push_back({tick, length, k, noteVelocity});
            }
        }
        tick += length;
        if (tick > kMaxTicks)
            return Fail(line, "the track is too long");
        return true;
    }

    // Lines [from, to) of the current track; false on the first error.
    bool Block(size_t from, size_t to, int depth)
    {
        for (size_t i = from; i < to; ++i) {
            std::istringstream words(lines[i]);
            std::string first;
            if (!(words >> first))
                continue;
            std::string arg;
            if (first == "repeat") {
                int times = 0;
                if (!(words >> arg) || !ReadInt(arg, 2, 64, times))
                    return Fail(i, "repeat needs a count of 2..64");
                if (depth >= 4)
                    return Fail(i, "repeats nest deeper than 4");
                // Its end: the matching "end".
                int open = 1;
                // Nested repeats are counted so that an inner end does not close the outer one.
                // The search stops at the block's last line, so a repeat cannot run into the next
                // track.
                size_t j = i + 1;
                for (; j < to; ++j) {
                    std::istringstream w(lines[j]);
                    std::string head;
                    w >> head;
                    if (head == "repeat")
                        ++open;
                    else if (head == "end" && --open == 0)
                        break;
                }
                if (j == to)
                    return Fail(i, "repeat without its end");
                // The body is parsed again on each pass, which writes the notes out in full at
                // later ticks; nothing of the repeat itself is left in the Song.
                for (int n = 0; n < times; ++n)
                    if (!Block(i + 1, j, depth + 1))
                        return false;
                i = j;
                continue;
            }
            if (first == "end")
                return Fail(i, "end without a repeat");
            if (first == "channel" || first == "program" || first == "velocity") {
                int value = 0;
                const int low = first == "velocity" ? 1 : 0;
                const int high = first == "channel" ? 15 : 127;
                if (!(words >> arg) || !ReadInt(arg, low, high, value))
                    return Fail(i, first + " needs a value of " + std::to_string(low) + ".." + std::to_string(high));
                // Channel and program are kept once per track, so the last statement wins for all
                // its notes, even earlier ones. Velocity applies only to the notes that follow.
                if (first == "channel")
                    song.tracks.back().channel = value;
                else if (first == "program")
                    song.tracks.back().program = value;
                else
                    velocity = value;
                continue;
            }
            for (std::istringstream tokens(lines[i]); tokens >> arg;)
                if (!Token(i, arg))
                    return false;
        }
        return true;
    }

    bool Run(std::string_view text)
    {
        std::string line;
        std::istringstream in{std::string(text)};
        while (std::getline(in, line)) {
            if (size_t hash = line.find('#'); hash != std::string::npos) {
                // A "#" right after a note letter is a sharp, not a comment.
                size_t pos = hash;
                // "C#4/4 # bass" passes over the first sign, which follows a letter, and is cut at
                // the second, which follows a space.
                while (pos != std::string::npos && pos > 0 &&
                       std::isalpha(static_cast<unsigned char>(line[pos - 1])))
                    pos = line.find('#', pos + 1);
                if (pos != std::string::npos)
                    line.resize(pos);
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Blank and comment-only lines are kept so that an index still gives the line number
            // Fail reports.
            lines.push_back(line);
        }
        // The header statements, then the tracks as blocks of lines.
        std::vector<size_t> starts;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            std::string first, arg;
            if (!(words >> first))
                continue;
            if (first == "track") {
                starts.push_back(i);
                continue;
            }
            if (!starts.empty())
                continue;
            int value = 0;
            if (first == "format") {
                if (!(words >> arg) || !ReadInt(arg, 0, 1, song.format))
                    return Fail(i, "format is 0 or 1");
            } else if (first == "division") {
                if (!(words >> arg) || !ReadInt(arg, 24, 960, song.division))
                    return Fail(i, "division is 24..960");
            } else if (first == "tempo") {
                if (!(words >> arg) || !ReadInt(arg, 20, 400, song.tempo))
                    return Fail(i, "tempo is 20..400 quarter notes a minute");
            } else if (first == "time") {
                const size_t slash = words >> arg ? arg.find('/') : std::string::npos;
                int d = 0;
                if (slash == std::string::npos || !ReadInt(arg.substr(0, slash), 1, 32, value) ||
                    !ReadInt(arg.substr(slash + 1), 1, 32, d) || (d & (d - 1)) != 0)
                    return Fail(i, "time is N/D with D a power of 2");
                song.timeNumerator = value;
                song.timeDenominator = d;
            } else {
                return Fail(i, "\"" + first + "\" before the first track");
            }
        }
        if (starts.empty())
            return Fail(lines.size() ? lines.size() - 1 : 0, "no track");
        starts.push_back(lines.size());
        for (size_t t = 0; t + 1 < starts.size(); ++t) {
            std::istringstream words(lines[starts[t]]);
            std::string first, name;
            words >> first;
            std::getline(words >> std::ws, name);
            Song::Track track;
            track.name = name;
            // The default channel follows track order and wraps: the 17th track gets channel 0
            // again.
            track.channel = int(t % 16);
            song.tracks.push_back(track);
            velocity = 80;
            tick = 0;
            if (!Block(starts[t] + 1, starts[t + 1], 0))
                return false;
            // Taken from the tick rather than the last note, so that rests at the end count.
            song.tracks.back().endTick = tick;
        }
        if (song.LengthTicks() == 0)
            return Fail(lines.size() - 1, "the song has no length");
        return true;
    }
};

// Seven bits a byte, gathered lowest first and written highest first, with the top bit set on all
// but the last byte: 480 is 3 * 128 + 96 and becomes 83 60 in hex. The do loop makes zero still
// give one byte.
void PutVarLen(std::vector<uint8_t>& out, uint64_t value)
{
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n > 0) {
        uint8_t b = bytes[--n];
        out.push_back(n > 0 ? uint8_t(b | 0x80) : b);
    }
}

void PutBE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

struct Event {
    uint64_t tick;
    // A note end sorts before a note start so that a key struck again at the same tick is not
    // silenced by the end of its previous note.
    int order;   // at one tick: metas, note ends, programs, note starts
    std::vector<uint8_t> bytes;
};

void AddHeaderEvents(const Song& song, std::vector<Event>& events)
{
    // The tempo is stored as microseconds a quarter in three bytes: 120 gives 500000, or 07 A1 20
    // in hex. The slowest tempo parsed, 20, gives 3000000, which still fits.
    const uint32_t usPerQuarter = uint32_t(60000000 / song.tempo);
    events.push_back({0, 0, {0xFF, 0x51, 3, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8),
                             uint8_t(usPerQuarter)}});
    // The denominator is stored as its power of 2, so 8 becomes 3.
    int power = 0;
    while ((1 << power) < song.timeDenominator)
        ++power;
    events.push_back({0, 0, {0xFF, 0x58, 4, uint8_t(song.timeNumerator), uint8_t(power), 24, 8}});
}

void AddTrackEvents(const Song::Track& track, std::vector<Event>& events)
{
    const uint8_t ch = uint8_t(track.channel);
    if (!track.name.empty()) {
        std::vector<uint8_t> meta = {0xFF, 0x03};
        PutVarLen(meta, track.name.size());
        meta.insert(meta.end(), track.name.begin(), track.name.end());
        events.push_back({0, 0, meta});
    }
    if (track.program >= 0)
        events.push_back({0, 2, {uint8_t(0xC0 | ch), uint8_t(track.program)}});
    for (const Song::Track::Note& n : track.notes) {
        events.push_back({n.tick, 3, {uint8_t(0x90 | ch), uint8_t(n.key), uint8_t(n.velocity)}});
        events.push_back({n.tick + n.length, 1, {uint8_t(0x80 | ch), uint8_t(n.key), 64}});
    }
}

void PutTrack(std::vector<uint8_t>& out, std::vector<Event> events, uint64_t endTick)
{
    // Gaps can only be written in time order. The sort is stable, so events equal in tick and
    // order stay as they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::vector<uint8_t> body;
    uint64_t at = 0;
    for (const Event& e : events) {
        PutVarLen(body, e.tick - at);
        at = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end mark waits until endTick, which keeps a closing rest in the track's length.
    PutVarLen(body, endTick > at ? endTick - at : 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBE(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

// Clears both results first; after a failure the song can hold the tracks read so far.
bool ParseSong(std::string_view text, Song& song, std::string& error)
{
    song = Song();
    error.clear();
    Parser parser{song, error, {}};
    return parser.Run(text);
}

std::vector<uint8_t> WriteSong(const Song& song)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBE(out, 6, 4);
    PutBE(out, uint32_t(song.format), 2);
    // Format 0 merges everything into one track; otherwise a track with only tempo and time comes
    // first, so three song tracks make four.
    PutBE(out, song.format == 0 ? 1 : uint32_t(song.tracks.size() + 1), 2);
    PutBE(out, uint32_t(song.division), 2);
    const uint64_t end = song.LengthTicks();
    if (song.format == 0) {
        std::vector<Event> events;
        AddHeaderEvents(song, events);
        for (const Song::Track& t : song.tracks)
            AddTrackEvents(t, events);
        PutTrack(out, std::move(events), end);
    } else {
        std::vector<Event> conductor;
        AddHeaderEvents(song, conductor);
        PutTrack(out, std::move(conductor), end);
        for (const Song::Track& t : song.tracks) {
            std::vector<Event> events;
            AddTrackEvents(t, events);
            PutTrack(out, std::move(events), t.endTick);
        }
    }
    return out;
}

} // namespace midigen

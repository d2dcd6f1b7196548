/*
 * Turns sound descriptions into wave files and list descriptions into sound lists. ParseSound
 * splits the text into lines and words, checks each value and fills a Sound whose sources already
 * carry their start times. WriteWave calls Render, which adds the sources into one buffer of
 * doubles and clips it to 16 bits, then packs the samples itself for PCM or hands them to
 * libsndfile for ADPCM. In both cases it lays out the RIFF chunks here, so the order and the extra
 * chunks follow the description. Errors leave as SoundGenError.
 */
#include "soundgen/SoundGen.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Platform/Audio/MemorySoundFile.h"
#include "Platform/Files/ByteStream.h"

namespace soundgen {

namespace {

constexpr size_t cMaxListLine = 259; // the longest line a sound list reader takes
// Limits every single duration and the running length of each layer. At 192000 Hz, 8 channels and
// 16 bits this gives at most 1,843,200,000 bytes of samples, which a 32-bit chunk length still
// holds.
constexpr double cMaxSeconds = 600;

// Being noreturn, it lets the checks below continue without a return value after a failure, as the
// lambda that returns a reference in ParseSound does.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw SoundGenError("line " + std::to_string(line) + ": " + message);
}

// The carriage return counts as a blank, so text with CRLF line ends splits into the same words as
// text with LF.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of a line: blanks separate them, a quoted text is one word
// (without its quotes), '#' outside a text ends the line.
std::vector<std::string> Words(std::string_view line, int number)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        if (IsBlank(line[at])) {
            ++at;
        } else if (line[at] == '#') {
            // A '#' is tested where a word would start; inside a bare word it is an ordinary
            // character, so a#b stays one word.
            break;
        } else if (line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos)
                Fail(number, "a text without its closing quote");
            // An empty pair of quotes still adds an empty word, so an extra chunk may have no
            // bytes. The closing quote ends the word even when no blank follows it.
            words.emplace_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            const size_t start = at;
            while (at < line.size() && !IsBlank(line[at]))
                ++at;
            words.emplace_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Calls each(line, number) with numbers from 1 and without the '\n'; a '\r' before it stays in the
// line. Empty lines are passed on too, which keeps the numbers in step with the text. A final
// newline gives no extra line.
template <class Each>
void ForEachLine(std::string_view text, Each each)
{
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        each(text.substr(at, end - at), ++number);
        at = end + 1;
    }
}

// Parses a whole word with strtod and accepts the range with both ends included; `what` names the
// value in the message.
double Real(int line, const std::string& word, double low, double high, const char* what)
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The end pointer must reach the end of the word, so "12x" fails. An overflow such as 1e999
    // becomes infinity and is refused here along with nan, which would pass both range comparisons
    // below.
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value))
        Fail(line, std::string(what) + ": not a number: \"" + word + "\"");
    if (value < low || value > high)
        Fail(line, std::string(what) + " " + word + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// Goes through Real, so "1e3" is accepted as 1000 while "2.5" is refused. The range is checked
// before the cast, so the value is known to fit.
long Whole(int line, const std::string& word, long low, long high, const char* what)
{
    const double value = Real(line, word, static_cast<double>(low), static_cast<double>(high), what);
    if (value != std::floor(value))
        Fail(line, std::string(what) + " must be a whole number: \"" + word + "\"");
    return static_cast<long>(value);
}

// Reads the options after a sound's positional values.
void ReadOptions(int line, const std::vector<std::string>& w, size_t at, Source& source)
{
    // Called after the option's name has been consumed: w[at - 1] is the name and `at` is its
    // first value. It must run before the values are read, since w[at++] has no bounds check. An
    // option given twice keeps its last values.
    auto need = [&](size_t count) {
        if (at + count > w.size())
            Fail(line, "option \"" + w[at - 1] + "\" needs " + std::to_string(count) + " value(s)");
    };
    while (at < w.size()) {
        const std::string option = w[at++];
        if (option == "amp") {
            need(1);
            source.amp = Real(line, w[at++], 0, 1, "amp");
        } else if (option == "wave") {
            need(1);
            const std::string& shape = w[at++];
            if (shape == "sine")
                source.shape = Shape::Sine;
            else if (shape == "square")
                source.shape = Shape::Square;
            else if (shape == "triangle")
                source.shape = Shape::Triangle;
            else if (shape == "saw")
                source.shape = Shape::Saw;
            else
                Fail(line, "unknown wave \"" + shape + "\" (sine, square, triangle or saw)");
        } else if (option == "env") {
            need(4);
            source.envelope.attack = Real(line, w[at++], 0, cMaxSeconds, "attack");
            source.envelope.decay = Real(line, w[at++], 0, cMaxSeconds, "decay");
            source.envelope.sustain = Real(line, w[at++], 0, 1, "sustain");
            source.envelope.release = Real(line, w[at++], 0, cMaxSeconds, "release");
        } else if (option == "vibrato") {
            need(2);
            source.vibratoRate = Real(line, w[at++], 0, 1000, "vibrato rate");
            source.vibratoDepth = Real(line, w[at++], 0, 1, "vibrato depth");
        } else if (option == "pan") {
            need(1);
            source.pan = Real(line, w[at++], -1, 1, "pan");
        } else if (option == "seed") {
            need(1);
            source.seed = static_cast<uint32_t>(Whole(line, w[at++], 0, 4294967295L, "seed"));
        } else {
            Fail(line, "unknown option \"" + option + "\"");
        }
    }
}

// ---- synthesis ----

double Wave(Shape shape, double phase)
{
    // Phase counts cycles, not radians; only the fraction matters, so 2.25 gives the same value as
    // 0.25.
    const double f = phase - std::floor(phase);
    switch (shape) {
    case Shape::Square:
        return f < 0.5 ? 1.0 : -1.0;
    case Shape::Triangle:
        // Rises from -1 at f = 0 through 0 at 0.25 to 1 at 0.5, then falls back through 0 at 0.75.
        return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    case Shape::Saw:
        return 2 * f - 1;
    case Shape::Sine:
        break;
    }
    return std::sin(2 * std::numbers::pi * f);
}

// The gain at t seconds into a sound. With attack 0.1, decay 0.1, sustain 0.5, release 0.2 and
// duration 1, it is 0.5 at t = 0.05, 0.75 at 0.15, 0.5 in the middle and 0.25 at 0.9.
double EnvelopeGain(const Envelope& e, double t, double duration)
{
    double gain = e.sustain;
    // A zero attack or decay makes its condition false, so neither division can be by zero.
    if (t < e.attack)
        gain = t / e.attack;
    else if (t < e.attack + e.decay)
        gain = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
    // The release multiplies the gain found so far instead of replacing it, so it also works when
    // it overlaps the attack or decay in a short sound.
    if (e.release > 0 && t > duration - e.release)
        gain *= std::max(0.0, (duration - t) / e.release);
    return gain;
}

// Rounds to the nearest frame. Render and Mix must both use it, or the buffer size and the frames
// written would disagree.
size_t Frames(double seconds, uint32_t rate)
{
    return static_cast<size_t>(std::llround(seconds * rate));
}

// Adds one source to the interleaved buffer, which Render has sized to hold its last frame. A zero
// duration gives no frames, so the sweep's division by the duration is never reached.
void Mix(const Source& s, uint32_t rate, uint16_t channels, std::vector<double>& mix)
{
    // Silence adds nothing to the buffer, but its duration still counts in ParseSound's cursor and
    // in the length Render computes.
    if (s.kind == SourceKind::Silence)
        return;
    const size_t first = Frames(s.start, rate);
    const size_t count = Frames(s.duration, rate);
    double phase = 0;
    uint32_t noise = s.seed;
    for (size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / rate;
        double value = 0;
        if (s.kind == SourceKind::Noise) {
            // A linear congruential generator that relies on unsigned 32-bit wraparound; the same
            // seed gives the same noise on each run.
            noise = noise * 1664525u + 1013904223u;
            // The upper 24 bits, 0 to 16777215, are scaled to the range from -1 up to just below
            // 1.
            value = static_cast<double>(noise >> 8) / (1 << 23) - 1.0;
        } else {
            value = Wave(s.shape, phase);
            double frequency = s.kind == SourceKind::Sweep ? s.from + (s.to - s.from) * t / s.duration : s.from;
            if (s.vibratoDepth > 0)
                frequency *= 1 + s.vibratoDepth * std::sin(2 * std::numbers::pi * s.vibratoRate * t);
            // Adding up the phase frame by frame keeps the wave continuous while a sweep or
            // vibrato changes the frequency; computing it as frequency times t would bend the
            // pitch wrongly.
            phase += frequency / rate;
        }
        value *= s.amp * EnvelopeGain(s.envelope, t, s.duration);
        for (uint16_t c = 0; c < channels; ++c) {
            double gain = 1;
            if (channels > 1)
                gain = c % 2 == 0 ? std::min(1.0, 1 - s.pan) : std::min(1.0, 1 + s.pan);
            mix[(first + n) * channels + c] += value * gain;
        }
    }
}

// ---- RIFF ----

struct Chunk {
    // The four characters of the chunk's name. The length is not stored; it is taken from the
    // bytes when the chunk is written.
    std::string id;
    // The content alone, without the pad byte of an odd length.
    std::vector<uint8_t> bytes;
};

// The chunks of a RIFF WAVE image libsndfile wrote.
std::vector<Chunk> SplitChunks(const std::vector<uint8_t>& image)
{
    // The 12 bytes are "RIFF", a 32-bit length and "WAVE"; that length is not compared with the
    // image size.
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 || std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        throw SoundGenError("the encoder wrote no RIFF WAVE file");
    std::vector<Chunk> chunks;
    size_t at = 12;
    while (at + 8 <= image.size()) {
        const uint32_t length = plat::LoadLE<uint32_t>(image.data() + at + 4);
        // Compares with the bytes left after the 8-byte chunk header. The loop condition keeps the
        // subtraction from going below zero.
        if (length > image.size() - at - 8)
            throw SoundGenError("the encoder wrote a damaged chunk");
        Chunk chunk{std::string(reinterpret_cast<const char*>(image.data() + at), 4), {}};
        chunk.bytes.assign(image.begin() + static_cast<long>(at + 8), image.begin() + static_cast<long>(at + 8 + length));
        chunks.push_back(std::move(chunk));
        // Chunks start at even offsets, so an odd length is followed by one pad byte: a length of
        // 5 moves on by 14.
        at += 8 + length + (length & 1);
    }
    return chunks;
}

// The "fmt " chunk and the chunks after it, and the "data" chunk, of an
// ADPCM encoding by libsndfile.
void EncodeAdpcm(const Sound& sound, const std::vector<int16_t>& samples, std::vector<Chunk>& head, Chunk& data)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(sound.rate);
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | (sound.encoding == Encoding::ImaAdpcm ? SF_FORMAT_IMA_ADPCM : SF_FORMAT_MS_ADPCM);
    // Asked before the file is opened, so an unsupported combination gets its own message.
    if (!sf_format_check(&info))
        throw SoundGenError("libsndfile cannot encode this rate and channel count as ADPCM");
    plat::MemorySoundFile file(info);
    if (file.Get() == nullptr)
        throw SoundGenError(std::string("libsndfile: ") + sf_strerror(nullptr));
    // libsndfile counts frames, one sample per channel, not single samples.
    const auto frames = static_cast<sf_count_t>(samples.size() / sound.channels);
    const sf_count_t written = frames > 0 ? sf_writef_short(file.Get(), samples.data(), frames) : 0;
    // The file must be closed before its bytes are read, as libsndfile finishes the last block and
    // the header on closing.
    const int closed = file.Close();
    if (written != frames || closed != 0)
        throw SoundGenError("libsndfile failed to encode the sound");
    bool haveData = false;
    for (Chunk& chunk : SplitChunks(file.Bytes())) {
        if (chunk.id == "data") {
            data = std::move(chunk);
            haveData = true;
        } else {
            // Whatever is not "data" is kept in its order, so further chunks the encoder adds
            // travel with "fmt ".
            head.push_back(std::move(chunk));
        }
    }
    if (!haveData || head.empty() || head.front().id != "fmt ")
        throw SoundGenError("the encoder wrote no format or no data");
}

} // namespace

// Builds the Sound line by line. Settings apply to the whole sound wherever they stand, because
// nothing is rendered until the text is read; a repeated setting replaces the earlier one. Only
// the sounds and "layer" depend on order.
Sound ParseSound(std::string_view text)
{
    Sound sound;
    // The start time of the next sound in the current layer. A tone of 1 s, one of 0.5 s, "layer"
    // and a noise of 2 s start at 0, 1 and 0, so the mix lasts 2 s.
    double cursor = 0;
    ForEachLine(text, [&](std::string_view lineText, int line) {
        const std::vector<std::string> w = Words(lineText, line);
        if (w.empty())
            return;
        const std::string& word = w[0];
        // Checks the number of values, not counting the statement word itself, before w[1] and
        // w[2] are read.
        auto count = [&](size_t low, size_t high) {
            if (w.size() - 1 < low || w.size() - 1 > high)
                Fail(line, "\"" + word + "\" takes " + std::to_string(low)
                               + (high != low ? " to " + std::to_string(high) : std::string()) + " value(s)");
        };
        if (word == "rate") {
            count(1, 1);
            sound.rate = static_cast<uint32_t>(Whole(line, w[1], 1000, 192000, "rate"));
        } else if (word == "channels") {
            count(1, 1);
            sound.channels = static_cast<uint16_t>(Whole(line, w[1], 1, 8, "channels"));
        } else if (word == "bits") {
            count(1, 1);
            const long bits = Whole(line, w[1], 8, 16, "bits");
            if (bits != 8 && bits != 16)
                Fail(line, "bits must be 8 or 16");
            sound.bits = static_cast<uint16_t>(bits);
        } else if (word == "encoding") {
            count(1, 1);
            if (w[1] == "pcm")
                sound.encoding = Encoding::Pcm;
            else if (w[1] == "ima")
                sound.encoding = Encoding::ImaAdpcm;
            else if (w[1] == "msadpcm")
                sound.encoding = Encoding::MsAdpcm;
            else
                Fail(line, "unknown encoding \"" + w[1] + "\" (pcm, ima or msadpcm)");
        } else if (word == "datafirst") {
            count(0, 0);
            sound.dataFirst = true;
        } else if (word == "extra") {
            count(2, 2);
            if (w[1].size() != 4)
                Fail(line, "a chunk id has 4 characters: \"" + w[1] + "\"");
            // WriteWave adds these two chunks itself, and a second one would make the file
            // ambiguous.
            if (w[1] == "fmt " || w[1] == "data")
                Fail(line, "an extra chunk cannot be \"" + w[1] + "\"");
            sound.extras.push_back({w[1], w[2]});
        } else if (word == "layer") {
            count(0, 0);
            cursor = 0;
        } else if (word == "tone" || word == "sweep" || word == "noise" || word == "silence") {
            Source s;
            size_t at = 1;
            // Hands out the positional values in order and leaves `at` on the first option for
            // ReadOptions.
            auto next = [&](const char* what) -> const std::string& {
                if (at >= w.size())
                    Fail(line, "\"" + word + "\" needs its " + what);
                return w[at++];
            };
            if (word == "tone") {
                s.kind = SourceKind::Tone;
                s.from = Real(line, next("frequency"), 0, 96000, "frequency");
            } else if (word == "sweep") {
                s.kind = SourceKind::Sweep;
                s.from = Real(line, next("start frequency"), 0, 96000, "frequency");
                s.to = Real(line, next("end frequency"), 0, 96000, "frequency");
            } else {
                s.kind = word == "noise" ? SourceKind::Noise : SourceKind::Silence;
            }
            s.duration = Real(line, next("duration"), 0, cMaxSeconds, "duration");
            // Silence takes no options, so any word after its duration is an error.
            if (s.kind == SourceKind::Silence)
                count(1, 1);
            else
                ReadOptions(line, w, at, s);
            s.start = cursor;
            cursor += s.duration;
            if (cursor > cMaxSeconds)
                Fail(line, "the sound is longer than " + std::to_string(static_cast<int>(cMaxSeconds)) + " seconds");
            sound.sources.push_back(s);
        } else {
            Fail(line, "unknown statement \"" + word + "\"");
        }
    });
    // Checked after the last line because "encoding" and "channels" may come in either order; the
    // message therefore has no line number.
    if (sound.encoding != Encoding::Pcm && sound.channels > 2)
        throw SoundGenError("ADPCM sounds have 1 or 2 channels");
    return sound;
}

std::vector<int16_t> Render(const Sound& sound)
{
    size_t frames = 0;
    // Rounds start and duration separately, as Mix does. At 1000 Hz, a sound starting at 0.0016
    // and lasting 0.0016 ends at frame 2 + 2 = 4, whereas rounding the sum would give 3 and leave
    // Mix writing past the buffer.
    for (const Source& s : sound.sources)
        frames = std::max(frames, Frames(s.start, sound.rate) + Frames(s.duration, sound.rate));
    std::vector<double> mix(frames * sound.channels, 0.0);
    for (const Source& s : sound.sources)
        Mix(s, sound.rate, sound.channels, mix);
    std::vector<int16_t> samples(mix.size());
    // Clipping comes after all layers are added, so loud parts may cancel out first. Full scale is
    // 32767 both ways; -32768 does not occur.
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767));
    return samples;
}

// A sound without sources still gives a complete file: in PCM without extras it has 44 bytes and
// an empty "data" chunk.
std::vector<uint8_t> WriteWave(const Sound& sound)
{
    const std::vector<int16_t> samples = Render(sound);
    std::vector<Chunk> head;
    Chunk data{"data", {}};
    if (sound.encoding == Encoding::Pcm) {
        const uint32_t bytes = sound.bits / 8;
        Chunk format{"fmt ", {}};
        plat::ByteWriter fields(format.bytes);
        // The fields follow the WAVE format chunk: tag 1 for PCM, channels, rate, bytes per
        // second, bytes per frame and bits per sample. Stereo at 22050 Hz and 16 bits gives 88200
        // and 4.
        fields.U16(1);
        fields.U16(static_cast<uint16_t>(sound.channels));
        fields.U32(sound.rate);
        fields.U32(sound.rate * sound.channels * bytes);
        fields.U16(static_cast<uint16_t>(sound.channels * bytes));
        fields.U16(static_cast<uint16_t>(sound.bits));
        head.push_back(std::move(format));
        plat::ByteWriter pcm(data.bytes);
        for (int16_t s : samples) {
            if (bytes == 1)
                pcm.U8(static_cast<uint8_t>((s >> 8) + 128));
            else
                pcm.I16(s);
        }
    } else {
        EncodeAdpcm(sound, samples, head, data);
    }

    std::vector<Chunk> chunks;
    // The extras go between the two parts in either layout, so the order is data, extras, head or
    // head, extras, data.
    if (sound.dataFirst)
        chunks.push_back(data);
    else
        chunks.insert(chunks.end(), head.begin(), head.end());
    for (const ExtraChunk& extra : sound.extras)
        chunks.push_back({extra.id, std::vector<uint8_t>(extra.bytes.begin(), extra.bytes.end())});
    if (sound.dataFirst)
        chunks.insert(chunks.end(), head.begin(), head.end());
    else
        chunks.push_back(data);

    // The four zeros hold the place of the RIFF length, which is known only once all chunks are
    // in.
    std::vector<uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& chunk : chunks) {
        out.insert(out.end(), chunk.id.begin(), chunk.id.end());
        // The length written leaves out the pad byte, though the RIFF length counts it: a 3-byte
        // text is stored as length 3 and takes 12 bytes with header and pad.
        plat::ByteWriter(out).U32(static_cast<uint32_t>(chunk.bytes.size()));
        out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
        if (chunk.bytes.size() & 1)
            out.push_back(0);
    }
    // Passing this check also shows that no chunk length was cut off by the casts above, as each
    // chunk is smaller than the whole.
    if (out.size() - 8 > UINT32_MAX)
        throw SoundGenError("the sound is too long for a wave file");
    const auto length = static_cast<uint32_t>(out.size() - 8);
    plat::StoreLE<uint32_t>(out.data() + 4, length);
    return out;
}

// Collects the root, names and line end first and writes them at the end, so "newline" affects
// every line wherever it stands, and the last one counts.
std::string WriteSoundList(std::string_view text)
{
    std::string root;
    bool haveRoot = false;
    std::vector<std::string> names;
    std::string newline = "\n";
    ForEachLine(text, [&](std::string_view lineText, int line) {
        while (!lineText.empty() && lineText.back() == '\r')
            lineText.remove_suffix(1);
        size_t at = 0;
        while (at < lineText.size() && IsBlank(lineText[at]))
            ++at;
        if (at == lineText.size() || lineText[at] == '#')
            return;
        const std::string_view rest = lineText.substr(at);
        // The root is handled before Words so that its text stays raw: '#', quotes and trailing
        // spaces belong to it.
        if (rest == "root" || rest.starts_with("root ") || rest.starts_with("root\t")) {
            if (haveRoot)
                Fail(line, "a second root");
            std::string_view value = rest.substr(4);
            while (!value.empty() && IsBlank(value.front()))
                value.remove_prefix(1);
            root = std::string(value);
            haveRoot = true;
            // The fixed part has 17 characters, which leaves 242 for the root.
            if (std::string("Sounds root path=").size() + root.size() > cMaxListLine)
                Fail(line, "the root line is longer than " + std::to_string(cMaxListLine) + " characters");
            return;
        }
        const std::vector<std::string> w = Words(rest, line);
        if (w[0] == "newline") {
            if (w.size() != 2 || (w[1] != "lf" && w[1] != "crlf"))
                Fail(line, "newline takes lf or crlf");
            newline = w[1] == "lf" ? "\n" : "\r\n";
        } else if (w[0] == "sound") {
            if (!haveRoot)
                Fail(line, "a sound before the root");
            if (w.size() != 2 && !(w.size() == 4 && w[2] == "times"))
                Fail(line, "sound takes a name and optionally \"times N\"");
            if (w[1].empty() || w[1].size() > cMaxListLine)
                Fail(line, "a sound name has 1 to " + std::to_string(cMaxListLine) + " characters");
            const long times = w.size() == 4 ? Whole(line, w[3], 1, 10000, "times") : 1;
            for (long i = 0; i < times; ++i)
                names.push_back(w[1]);
        } else {
            Fail(line, "unknown statement \"" + w[0] + "\"");
        }
    });
    if (!haveRoot)
        throw SoundGenError("a sound list needs a root line");
    std::string out = "Sounds root path=" + root + newline;
    for (const std::string& name : names)
        out += name + newline;
    return out;
}

} // namespace soundgen

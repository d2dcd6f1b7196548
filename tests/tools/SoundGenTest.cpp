// The sound writer: its languages and their checks, and wave files that the
// engine's wave reader loads back as the samples the text described.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sound/CWave.h"
#include "soundgen/SoundGen.h"

namespace {

// Loads a generated file image from memory through the engine's reader. The check is an EXPECT
// because gtest's ASSERT macros need a function that returns void; after a failed load the wave is
// still returned and the caller's checks go on.
CWave Read(const std::vector<uint8_t>& image)
{
    CWave wave;
    EXPECT_TRUE(wave.Create("\\generated.wav", image.data(), static_cast<uint32_t>(image.size())));
    return wave;
}

// Joins byte pairs with the low byte first, as wave files store them; the cast restores the sign,
// so FF FF becomes 65535 and then -1. The format is not checked, so the caller must pass 16-bit
// data.
std::vector<int16_t> Samples16(const CWave& wave)
{
    std::vector<int16_t> out(wave.Size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(wave.GetData()[2 * i] | (wave.GetData()[2 * i + 1] << 8));
    return out;
}

// Gives the message of the refusal, or an empty string if the text is accepted. A sound is written
// as well as parsed, because some faults, such as three ADPCM channels, carry no line number and
// may surface outside the parser. Exceptions of other types pass through.
std::string ErrorOf(const std::string& text, bool list = false)
{
    try {
        if (list)
            soundgen::WriteSoundList(text);
        else
            soundgen::WriteWave(soundgen::ParseSound(text));
    } catch (const soundgen::SoundGenError& error) {
        return error.what();
    }
    return "";
}

// Root mean square over from up to, but not including, to. The range must not be empty, since the
// sum is divided by its length. Squares are summed as doubles, which a sum of many 16-bit squares
// would overflow as int.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

TEST(SoundGen, PcmReadsBackExactly)
{
    struct Case {
        const char* text;
        uint16_t channels;
        uint16_t bits;
        uint32_t rate;
    };
    // The first text sets no rate, bits or channels, so its expected values, 22050, 16 and 1, pin
    // the defaults.
    const Case cases[] = {
        {"tone 440 0.05 amp 0.8 env 0.01 0.01 0.5 0.01\n", 1, 16, 22050},
        {"rate 11025\nbits 8\nsweep 200 2000 0.1 wave square\nlayer\nnoise 0.05 amp 0.2 seed 9\n", 1, 8, 11025},
        {"channels 2\nrate 44100\ntone 300 0.02 pan -1\nsilence 0.01\ntone 600 0.02 pan 0.5 wave saw vibrato 5 0.1\n", 2, 16,
         44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const soundgen::Sound sound = soundgen::ParseSound(c.text);
        const std::vector<int16_t> told = soundgen::Render(sound);
        const CWave wave = Read(soundgen::WriteWave(sound));
        const WaveFormat* f = wave.GetFormat();
        EXPECT_EQ(f->formatTag, cWaveFormatPcm);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->samplesPerSec, c.rate);
        EXPECT_EQ(f->bitsPerSample, c.bits);
        EXPECT_EQ(f->blockAlign, c.channels * c.bits / 8);
        EXPECT_EQ(f->avgBytesPerSec, c.rate * c.channels * c.bits / 8);
        if (c.bits == 16) {
            EXPECT_EQ(Samples16(wave), told);
        } else {
            // The 8-bit case is mono with one byte per sample. Equal sizes are required before the
            // loop indexes both buffers.
            ASSERT_EQ(wave.Size(), told.size());
            // Eight-bit wave samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and
            // 32767 becomes 255.
            for (size_t i = 0; i < told.size(); ++i)
                ASSERT_EQ(wave.GetData()[i], (told[i] >> 8) + 128) << i;
        }
    }
}

TEST(SoundGen, ImaAdpcmReadsBackCloseToTheSamplesTold)
{
    const soundgen::Sound sound = soundgen::ParseSound("encoding ima\ntone 441 0.2 amp 0.25 env 0.01 0 1 0.01\nsilence 0.1\n");
    const std::vector<int16_t> told = soundgen::Render(sound);
    const CWave wave = Read(soundgen::WriteWave(sound));
    const std::vector<int16_t> got = Samples16(wave);
    // The encoder fills up its last block, so the decoded sound may be longer than the rendered
    // one but not shorter.
    ASSERT_GE(got.size(), told.size());
    // The decoder starts at its smallest step and needs a few samples to
    // follow the tone.
    long worst = 0;
    for (size_t i = 64; i < told.size(); ++i)
        worst = std::max(worst, std::labs(long(got[i]) - told[i]));
    EXPECT_LT(worst, 1200);
    // The silence and the block's padding stay silent.
    for (size_t i = told.size() - 2000; i < got.size(); ++i)
        ASSERT_LT(std::abs(got[i]), 64) << i;
}

TEST(SoundGen, LayersMixAndClip)
{
    // Two layers at 0.4 add up to 0.8, below full scale, so the sum is not clipped. The tolerance
    // of 2 allows for rounding, as an error in the single tone is doubled in the comparison.
    const std::vector<int16_t> one = soundgen::Render(soundgen::ParseSound("tone 100 0.1 amp 0.4\n"));
    const std::vector<int16_t> two =
        soundgen::Render(soundgen::ParseSound("tone 100 0.1 amp 0.4\nlayer\ntone 100 0.1 amp 0.4\n"));
    ASSERT_EQ(one.size(), two.size());
    for (size_t i = 0; i < one.size(); ++i)
        ASSERT_NEAR(two[i], 2 * one[i], 2) << i;
    const std::vector<int16_t> loud =
        soundgen::Render(soundgen::ParseSound("tone 100 0.1 amp 1\nlayer\ntone 100 0.1 amp 1\n"));
    // Two full-scale tones add up to twice the range; the peak must stop at the 16-bit maximum
    // instead of wrapping to negative values.
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
    // Sounds in a layer follow each other; silence is silent; the envelope
    // fades the end.
    const std::vector<int16_t> seq =
        soundgen::Render(soundgen::ParseSound("rate 10000\nsilence 0.1\nnoise 0.1 amp 1 env 0 0 1 0.05\n"));
    // At 10000 samples a second each part is 1000 samples long, noise starting at 1000. Its 0.05 s
    // fade covers the last 500, so the windows below compare the fade's start at 1500 with its end
    // at 2000.
    ASSERT_EQ(seq.size(), 2000u);
    EXPECT_EQ(Rms(seq, 0, 1000), 0.0);
    EXPECT_GT(Rms(seq, 1000, 1500), 10000.0);
    EXPECT_LT(Rms(seq, 1950, 2000), Rms(seq, 1500, 1550) / 4);
}

TEST(SoundGen, ErrorsNameTheirLine)
{
    // The text is a std::string because the last case is built at run time: "Sounds root path="
    // has 17 characters, and 243 more make 260, one over the limit.
    const struct {
        std::string text;
        const char* expected;
        bool list;
    } cases[] = {
        {"tone 440 0.1\nwobble 3\n", "line 2: unknown statement \"wobble\"", false},
        {"rate 10\n", "line 1: rate 10 is outside", false},
        {"bits 12\n", "line 1: bits must be 8 or 16", false},
        {"\n\ntone 440\n", "line 3: \"tone\" needs its duration", false},
        {"tone 440 0.1 amp\n", "line 1: option \"amp\" needs 1 value(s)", false},
        {"tone 440 x\n", "line 1: duration: not a number: \"x\"", false},
        {"extra LIS \"a\"\n", "line 1: a chunk id has 4 characters", false},
        {"extra LIST \"a\n", "line 1: a text without its closing quote", false},
        {"encoding ima\nchannels 3\ntone 1 1\n", "ADPCM sounds have 1 or 2 channels", false},
        {"sound a.wav\n", "line 1: a sound before the root", true},
        {"root x\nroot y\n", "line 2: a second root", true},
        {"root x\nsound a.wav times 0\n", "line 2: times 0 is outside", true},
        {"# no root\n", "a sound list needs a root line", true},
        {"root " + std::string(243, 'r') + "\n", "line 1: the root line is longer than 259", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An accepted text yields an empty string, in which rfind finds nothing, so a missing
        // error fails here too.
        EXPECT_EQ(ErrorOf(c.text, c.list).rfind(c.expected, 0), 0u) << ErrorOf(c.text, c.list);
    }
}

TEST(SoundGen, WritesSoundLists)
{
    EXPECT_EQ(soundgen::WriteSoundList("# foley\nroot Art\\Sounds\nsound a.wav\nsound b.wav times 2\n"),
              "Sounds root path=Art\\Sounds\na.wav\nb.wav\nb.wav\n");
    // The root line is written with CRLF although the newline statement comes after it, so the
    // setting holds for the whole list. A root without a path is allowed.
    EXPECT_EQ(soundgen::WriteSoundList("root\r\nnewline crlf\r\nsound x.wav\r\n"), "Sounds root path=\r\nx.wav\r\n");
    // The longest root line a reader takes.
    const std::string root(259 - 17, 'r');
    // Here 17 and 242 characters make exactly 259, the counterpart of the refused case above.
    EXPECT_EQ(soundgen::WriteSoundList("root " + root + "\n"), "Sounds root path=" + root + "\n");
}

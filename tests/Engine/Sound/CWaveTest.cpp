// Wave sounds: parsing RIFF WAVE images, conversion of ADPCM to PCM, copies,
// reading from files, and images that are damaged or lie about themselves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Sound/CWave.h"
#include "Sound/Exceptf.h"
#include "Sound/SimpleSoundPlayer.h"
#include "soundgen/SoundGen.h"
#include "support/TestSandbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low bytes of value, least significant first, as RIFF stores numbers: Put(out, 0x1234,
// 2) appends 0x34, 0x12. Higher bytes are dropped without notice.
void Put(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Builds one chunk: the 4 characters of id, a 4-byte length, the data. The length argument changes
// just the number written, not the data, so a chunk can lie about its size. The default -1 means
// the true size; the type is 64 bits wide so that 0xFFFFFFFF can still be given as a length.
Bytes Chunk(const char* id, const Bytes& data, int64_t length = -1)
{
    Bytes out(id, id + 4);
    Put(out, length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length), 4);
    out.insert(out.end(), data.begin(), data.end());
    // Chunks start at even offsets. The pad byte is not part of the length: 3 bytes of data give
    // length 3 and a chunk of 12 bytes.
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

// A RIFF WAVE image of the chunks; the RIFF length is the true one unless
// given.
Bytes Riff(const std::vector<Bytes>& chunks, int64_t riffLength = -1)
{
    Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    // The RIFF length leaves out the first 8 bytes, the id and the length itself. It can be filled
    // in only when the chunks are appended: PcmImage has 12 + 24 + 20 = 56 bytes and says 48.
    const auto length = riffLength < 0 ? static_cast<uint32_t>(out.size() - 8) : static_cast<uint32_t>(riffLength);
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    return out;
}

// The fields of a format chunk, by default 16-bit mono PCM at 22050 Hz. They are written as they
// stand: nothing recomputes avg or align when another field changes, which lets a test describe
// formats that contradict themselves.
struct Fmt {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint32_t avg = 44100;
    uint16_t align = 2;
    uint16_t bits = 16;
    int extraCount = -1; // -1: no extra-byte count field
    Bytes extra;

    Bytes Data() const
    {
        Bytes out;
        Put(out, tag, 2);
        Put(out, channels, 2);
        Put(out, rate, 4);
        Put(out, avg, 4);
        Put(out, align, 2);
        Put(out, bits, 2);
        // The chunk has 16 bytes without the count field, 18 and the extra bytes with it.
        // extraCount is not tied to extra.size(), so the count can announce more than follows.
        if (extraCount >= 0) {
            Put(out, static_cast<uint32_t>(extraCount), 2);
            out.insert(out.end(), extra.begin(), extra.end());
        }
        return out;
    }
};

// Negative values go through uint16_t into two's complement: -1000 becomes 0xFC18, stored as 0x18,
// 0xFC.
Bytes Samples16(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        Put(out, static_cast<uint16_t>(v), 2);
    return out;
}

// IMA ADPCM of silent blocks: per channel a 4-byte header (predictor 0,
// step index 0) and 4-bit codes of 0.
Fmt ImaFormat(uint16_t channels, uint32_t rate, uint16_t align, int samplesPerBlock)
{
    Fmt f;
    f.tag = 0x11;
    f.channels = channels;
    f.rate = rate;
    f.avg = rate / 2;
    f.align = align;
    f.bits = 4;
    f.extraCount = 2;
    f.extra = {static_cast<uint8_t>(samplesPerBlock), static_cast<uint8_t>(samplesPerBlock >> 8)};
    return f;
}

int ImaSamplesPerBlock(int channels, int align)
{
    // What is left of the block after the headers holds 4-bit codes shared by the channels, and
    // the predictor in the header is one sample more. Mono with 36 bytes: 32 * 8 / 4 + 1 = 65;
    // with 512 bytes 1017. The channel count must not be 0, as it divides.
    return (align - 4 * channels) * 8 / (4 * channels) + 1;
}

Bytes Generated(const std::string& text)
{
    return soundgen::WriteWave(soundgen::ParseSound(text));
}

// The data of the first chunk `id` of a well-formed image.
Bytes ChunkData(const Bytes& image, const char* id)
{
    // The walk starts behind the 12 bytes of RIFF header and steps over each chunk's 8-byte head,
    // data and pad byte. No length is checked against the image, hence the demand for a
    // well-formed one.
    for (size_t at = 12; at + 8 <= image.size();) {
        const uint32_t length = image[at + 4] | (image[at + 5] << 8) | (image[at + 6] << 16);
        if (std::memcmp(&image[at], id, 4) == 0)
            return Bytes(image.begin() + static_cast<long>(at + 8), image.begin() + static_cast<long>(at + 8 + length));
        at += 8 + length + (length & 1);
    }
    return {};
}

bool Build(CWave& wave, const Bytes& image, const char* name = "\\test.wav")
{
    return wave.Create(name, image.data(), static_cast<uint32_t>(image.size()));
}

Bytes DataOf(const CWave& wave)
{
    return wave.GetData() != nullptr ? Bytes(wave.GetData(), wave.GetData() + wave.Size()) : Bytes{};
}

const Bytes cPcmData = Samples16({0, 1000, -1000, 32767, -32768, 5});

Bytes PcmImage()
{
    return Riff({Chunk("fmt ", Fmt{}.Data()), Chunk("data", cPcmData)});
}

// The predicted size of an ADPCM conversion: whole blocks × samples per
// block, scaled from the source rate to the conversion rate, in target bytes.
uint32_t PredictedSize(uint32_t dataSize, uint32_t align, uint32_t samplesPerBlock, uint32_t rate, uint32_t bytes)
{
    // A partial block at the end adds nothing, as the first division rounds down. 64 bits leave
    // room for frames * cWaveConvertRate. Scaling to whole frames comes before the bytes: 36 bytes
    // at 100 Hz are 65 frames, 65 * 22050 / 100 = 14332, in 16 bits 28664 bytes.
    const uint64_t frames = uint64_t{dataSize} / align * samplesPerBlock;
    return static_cast<uint32_t>(frames * cWaveConvertRate / rate * bytes);
}

void ExpectConverted(const CWave& wave, uint16_t bits)
{
    // Whatever the source had, the result is one channel at cWaveConvertRate, so a frame is one
    // sample: 2 bytes at 16 bits, 1 at 8. A plain 16-byte format shows that the ADPCM extra bytes
    // are gone.
    const WaveFormat* f = wave.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->formatTag, cWaveFormatPcm);
    EXPECT_EQ(f->channels, 1);
    EXPECT_EQ(f->samplesPerSec, cWaveConvertRate);
    EXPECT_EQ(f->bitsPerSample, bits);
    EXPECT_EQ(f->blockAlign, bits / 8);
    EXPECT_EQ(f->avgBytesPerSec, cWaveConvertRate * bits / 8);
    EXPECT_EQ(f->RiffSize(), 16u);
}

} // namespace

TEST(CWave, ConstructsEmpty)
{
    CWave wave;
    EXPECT_EQ(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetData(), nullptr);
    EXPECT_EQ(wave.Size(), 0u);
    EXPECT_EQ(wave.GetDuration(), 0u);
    EXPECT_STREQ(wave.GetFileName(), "");
    EXPECT_EQ(wave.MMPlay(0, 0), 0);
}

TEST(CWave, PcmIsKeptWithASixteenByteFormat)
{
    CWave wave;
    const Bytes image = PcmImage();
    ASSERT_TRUE(Build(wave, image, "\\Art\\Sounds\\pcm.wav"));
    EXPECT_STREQ(wave.GetFileName(), "\\Art\\Sounds\\pcm.wav");
    EXPECT_EQ(wave.GetFormat()->formatTag, cWaveFormatPcm);
    EXPECT_EQ(wave.GetFormat()->RiffSize(), 16u);
    EXPECT_EQ(wave.GetFormat()->avgBytesPerSec, 44100u);
    EXPECT_EQ(DataOf(wave), cPcmData);
    // Data bytes × 1000 ÷ samples per second.
    EXPECT_EQ(wave.GetDuration(), cPcmData.size() * 1000 / 22050);
    // The wave keeps the whole file image beside the data, in a block of its own and not as a
    // pointer to the caller's buffer.
    EXPECT_EQ(Bytes(wave.GetImage(), wave.GetImage() + wave.GetImageSize()), image);
    EXPECT_NE(wave.GetImage(), image.data());
}

TEST(CWave, AdpcmBecomesMonoPcmOfTheTargetSizeAtTheConversionRate)
{
    struct Case {
        const char* text;
        uint32_t rate;
        uint16_t channels;
    };
    const Case cases[] = {
        {"encoding ima\ntone 440 0.3\n", 22050, 1},
        {"encoding ima\nrate 44100\nchannels 2\ntone 440 0.2 pan -1\n", 44100, 2},
        {"encoding msadpcm\nrate 11025\ntone 300 0.3\n", 11025, 1},
        {"encoding msadpcm\nchannels 2\ntone 300 0.1\n", 22050, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes image = Generated(c.text);
        // A sample size the converter cannot make is refused softly: the
        // wave is built and keeps the file's encoding and data.
        CWave refused;
        ASSERT_TRUE(Build(refused, image));
        // The sample size has to be set before UnpackRiff, which reads the kept image again and
        // converts it with the new value. It returns 1 even though the conversion is refused, so
        // the format tag tells what happened.
        refused.SetBitsPerSample(12);
        ASSERT_EQ(refused.UnpackRiff(), 1);
        EXPECT_NE(refused.GetFormat()->formatTag, cWaveFormatPcm);
        EXPECT_EQ(refused.GetFormat()->channels, c.channels);
        EXPECT_EQ(DataOf(refused), ChunkData(image, "data"));
        for (uint16_t bits : {uint16_t{16}, uint16_t{8}}) {
            SCOPED_TRACE(bits);
            CWave wave;
            ASSERT_TRUE(Build(wave, image));
            if (bits == 8) {
                wave.SetBitsPerSample(8);
                ASSERT_EQ(wave.UnpackRiff(), 1);
            }
            ExpectConverted(wave, bits);
            // The file's block alignment and samples per block are in its
            // format chunk; find them to predict the size.
            const Bytes fmt = ChunkData(image, "fmt ");
            // The reads below go up to fmt[19]: 16 bytes of fields, the 2-byte count, then samples
            // per block at 18 and 19.
            ASSERT_GE(fmt.size(), 20u);
            EXPECT_EQ(fmt[2], c.channels);
            const uint32_t align = fmt[12] | (fmt[13] << 8);
            const uint32_t spb = fmt[18] | (fmt[19] << 8);
            const Bytes data = ChunkData(image, "data");
            const uint32_t predicted = PredictedSize(static_cast<uint32_t>(data.size()), align, spb, c.rate, bits / 8);
            // The channel count has no place in the formula: a block counts samples per channel,
            // and the channels are made into one. A rate of 44100 halves the frames, one of 11025
            // doubles them.
            EXPECT_EQ(wave.Size(), predicted);
            EXPECT_EQ(wave.GetDuration(), uint64_t{predicted} * 1000 / cWaveConvertRate);
            // The image keeps the file's encoding.
            EXPECT_EQ(Bytes(wave.GetImage(), wave.GetImage() + wave.GetImageSize()), image);
        }
    }
}

TEST(CWave, ChunkOrderExtraChunksAndOddLengthsGiveTheSameWave)
{
    const std::string sound = "bits 8\ntone 500 0.01\n"; // 221 bytes of data: an odd chunk
    CWave plain;
    ASSERT_TRUE(Build(plain, Generated(sound)));
    ASSERT_EQ(plain.Size() % 2, 1u);
    // The extra chunks hold 3, 5, 0, 1 and 5 bytes: a reader that forgets the pad byte after an
    // odd one looks for the next chunk one byte early and misses the rest.
    for (const char* layout : {"datafirst\n", "extra LIST \"abc\"\n", "datafirst\nextra LIST \"abcde\"\nextra junk \"\"\n",
                               "extra LIST \"x\"\nextra \"ab c\" \"12345\"\n"}) {
        SCOPED_TRACE(layout);
        CWave wave;
        ASSERT_TRUE(Build(wave, Generated(layout + sound)));
        EXPECT_EQ(DataOf(wave), DataOf(plain));
        EXPECT_EQ(wave.GetFormat()->bitsPerSample, 8);
        EXPECT_EQ(wave.GetDuration(), plain.GetDuration());
    }
    // The ADPCM ones convert alike.
    CWave ima;
    CWave imaFirst;
    ASSERT_TRUE(Build(ima, Generated("encoding ima\ntone 440 0.1\n")));
    // Data met before the format cannot be converted yet, since its encoding is not known; the
    // reader has to have both first. The order must leave no trace in the result.
    ASSERT_TRUE(Build(imaFirst, Generated("datafirst\nextra LIST \"odd\"\nencoding ima\ntone 440 0.1\n")));
    EXPECT_EQ(DataOf(ima), DataOf(imaFirst));
}

// A format chunk below 14 bytes fails; from 14 bytes on the wave is built,
// and no field is read beyond the chunk (the chunk ends the image, so a
// read past it is a read past the image). A field the chunk does not hold
// counts as 0.
TEST(CWave, FormatChunkOfEveryLengthFrom0To40)
{
    for (uint16_t tag : {uint16_t{1}, uint16_t{0x11}, uint16_t{0x1234}}) {
        Fmt f;
        f.tag = tag;
        f.bits = 16;
        f.extraCount = 30;
        f.extra = Bytes(30, 0xAB);
        const Bytes full = f.Data(); // 48 bytes
        for (size_t length = 0; length <= 40; ++length) {
            SCOPED_TRACE(testing::Message() << "tag " << tag << ", length " << length);
            const Bytes fmt(full.begin(), full.begin() + static_cast<long>(length));
            // "data" first, "fmt " last and without its pad byte.
            Bytes image = Riff({Chunk("data", cPcmData), Chunk("fmt ", fmt)});
            // Without the pad byte the chunk's last byte is the image's last. The RIFF length
            // still counts the byte taken away, so it points one past the image and has to be
            // limited to it.
            if (length & 1)
                image.pop_back();
            CWave wave;
            const bool built = wave.Create("\\f.wav", image.data(), static_cast<uint32_t>(image.size()));
            if (length < 14) {
                EXPECT_FALSE(built);
                continue;
            }
            ASSERT_TRUE(built);
            const WaveFormat* got = wave.GetFormat();
            EXPECT_EQ(got->formatTag, tag);
            // The bits field lies at offsets 14 and 15, so lengths 14 and 15 do not hold it whole
            // and it reads as 0.
            EXPECT_EQ(got->bitsPerSample, length >= 16 ? 16 : 0);
            if (tag == 1) {
                EXPECT_EQ(got->RiffSize(), 16u);
            } else {
                // The extra bytes held are those the chunk holds.
                const size_t held = length > 18 ? length - 18 : 0;
                // At length 25 the chunk holds 25 - 18 = 7 of the 30 bytes announced; extraSize
                // must be 7 and RiffSize 25. Taking the announced 30 would make Extra() run past
                // what was read.
                EXPECT_EQ(got->extraSize, held);
                EXPECT_EQ(got->RiffSize(), 18 + held);
                for (size_t i = 0; i < held; ++i)
                    EXPECT_EQ(got->Extra()[i], 0xAB);
            }
            EXPECT_EQ(DataOf(wave), cPcmData);
        }
    }
}

TEST(CWave, RiffLengthAndChunkLengthsNeverReachPastTheImage)
{
    const Bytes fmt = Chunk("fmt ", Fmt{}.Data());
    // The result and the data are separate because Create can fail and still leave data, as in the
    // row without a format chunk; and it can succeed without data.
    struct Case {
        const char* what;
        Bytes image;
        bool built;
        Bytes data;
    };
    // A chunk that reaches past the end is dropped, not shortened. 4 + 24 + 8 + 4 ends the RIFF
    // part 4 bytes into the 12 bytes of data, so there is none; 4 + 10 ends it inside the format
    // chunk, and Create fails. Data with length 13 instead of 12 is one byte too long and is lost
    // too.
    const Case cases[] = {
        {"RIFF length past the image", Riff({fmt, Chunk("data", cPcmData)}, 0xFFFFFFF0u), true, cPcmData},
        {"RIFF length ending inside the data", Riff({fmt, Chunk("data", cPcmData)}, 4 + 24 + 8 + 4), true, {}},
        {"RIFF length ending before the format", Riff({fmt, Chunk("data", cPcmData)}, 4 + 10), false, {}},
        {"data length huge", Riff({fmt, Chunk("data", cPcmData, 0xFFFFFFFFu)}), true, {}},
        {"data length past the end by one", Riff({fmt, Chunk("data", cPcmData, 13)}), true, {}},
        {"data length 0", Riff({fmt, Chunk("data", {})}), true, {}},
        {"odd unknown chunk before the data", Riff({fmt, Chunk("junk", {1, 2, 3}), Chunk("data", cPcmData)}), true,
         cPcmData},
        {"unknown chunk length huge", Riff({fmt, Chunk("junk", {1, 2}, 0x80000000u), Chunk("data", cPcmData)}), true,
         {}},
        {"format length huge", Riff({Chunk("fmt ", Fmt{}.Data(), 0xFFFFFFFFu), Chunk("data", cPcmData)}), false, {}},
        {"format length 0", Riff({Chunk("fmt ", {}), Chunk("data", cPcmData)}), false, {}},
        {"no data chunk", Riff({fmt}), true, {}},
        {"no format chunk (the data is read all the same)", Riff({Chunk("data", cPcmData)}), false, cPcmData},
        {"not RIFF", [] { Bytes b = PcmImage(); b[0] = 'X'; return b; }(), false, {}},
        {"not WAVE", [] { Bytes b = PcmImage(); b[11] = 'X'; return b; }(), false, {}},
        {"empty", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWave wave;
        EXPECT_EQ(wave.Create("\\c.wav", c.image.data(), static_cast<uint32_t>(c.image.size())), c.built);
        EXPECT_EQ(DataOf(wave), c.data);
        if (c.built && c.data.empty()) {
            EXPECT_EQ(wave.GetDuration(), 0u);
        }
    }
}

TEST(CWave, AValidFileCutAtEveryLength)
{
    for (const Bytes& whole : {PcmImage(), Generated("encoding ima\ntone 440 0.05\n")}) {
        CWave reference;
        ASSERT_TRUE(Build(reference, whole));
        // For the PCM image of 56 bytes the format chunk ends at 36: lengths 0 to 35 build
        // nothing, 36 to 55 build a wave without its data.
        for (size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            // The cut bytes get a block of their own, so a read past the end leaves the block
            // instead of finding the rest of the file.
            const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
            CWave wave;
            const bool built = wave.Create("\\cut.wav", cut.data(), static_cast<uint32_t>(cut.size()));
            // Built once the whole format chunk is in; the data only once
            // the whole data chunk is.
            EXPECT_EQ(built, wave.GetFormat() != nullptr);
            if (built && wave.GetData() != nullptr) {
                EXPECT_EQ(wave.Size(), reference.Size());
            }
        }
    }
}

// Formats the mixer cannot play are kept for their buffer to refuse;
// ADPCM the converter cannot take keeps its encoding; none reads outside
// the image or divides by zero.
TEST(CWave, OddFormatValuesGiveTheWaveOrItsRefusal)
{
    // Kept means format and data as in the file, Converted means 16-bit mono PCM at the conversion
    // rate. Neither is a failure of Create, which has to succeed for each row.
    enum Outcome { Kept, Converted };
    struct Case {
        const char* what;
        Fmt format;
        uint32_t dataSize;
        Outcome outcome;
    };
    auto pcm = [](uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits, uint16_t tag = 1) {
        Fmt f;
        f.tag = tag;
        f.channels = channels;
        f.rate = rate;
        f.align = align;
        f.bits = bits;
        return f;
    };
    // The IMA row with 0 channels gives 65 by hand, as ImaSamplesPerBlock divides by the channel
    // count. For mono blocks of 36 bytes 65 is the fitting number, so 1017 and 0 are refused
    // there; with alignment 512, 1017 fits.
    const Case cases[] = {
        {"PCM 0 channels", pcm(0, 22050, 2, 16), 64, Kept},
        {"PCM 3 channels", pcm(3, 22050, 6, 16), 60, Kept},
        {"PCM 255 channels", pcm(255, 22050, 510, 16), 64, Kept},
        {"PCM 0 bits", pcm(1, 22050, 2, 0), 64, Kept},
        {"PCM 12 bits", pcm(1, 22050, 2, 12), 64, Kept},
        {"PCM 24 bits", pcm(1, 22050, 3, 24), 63, Kept},
        {"PCM rate 0", pcm(1, 0, 2, 16), 64, Kept},
        {"PCM rate 1", pcm(1, 1, 2, 16), 64, Kept},
        {"PCM rate huge", pcm(1, 0xFFFFFFFFu, 2, 16), 64, Kept},
        {"PCM alignment 0", pcm(1, 22050, 0, 16), 64, Kept},
        {"PCM alignment larger than the data", pcm(1, 22050, 4096, 16), 64, Kept},
        {"unknown tag", pcm(1, 22050, 2, 16, 0x1234), 64, Kept},
        {"IMA", ImaFormat(1, 22050, 36, ImaSamplesPerBlock(1, 36)), 72, Converted},
        {"IMA 3 channels (the decoder takes 1 or 2)", ImaFormat(3, 22050, 36, ImaSamplesPerBlock(3, 36)), 72, Kept},
        {"IMA 0 channels", ImaFormat(0, 22050, 36, 65), 72, Kept},
        {"IMA 255 channels", ImaFormat(255, 22050, 2048, ImaSamplesPerBlock(255, 2048)), 4096, Kept},
        {"IMA 0 bits", [] { Fmt f = ImaFormat(1, 22050, 36, 65); f.bits = 0; return f; }(), 72, Kept},
        {"IMA rate 0", ImaFormat(1, 0, 36, 65), 72, Kept},
        // Rates outside the mixer's 100 .. 100000 Hz are not converted: at
        // 1 Hz a few hundred bytes would grow 22050 times.
        {"IMA rate 1", ImaFormat(1, 1, 36, 65), 36, Kept},
        {"IMA rate 99", ImaFormat(1, 99, 36, 65), 36, Kept},
        {"IMA rate 100", ImaFormat(1, 100, 36, 65), 36, Converted},
        {"IMA rate 100001", ImaFormat(1, 100001, 36, 65), 36, Kept},
        {"A-law rate 1", pcm(1, 1, 1, 8, 6), 768, Kept},
        // 340 KB at 100 Hz would convert to 290 MiB, past the longest sound.
        {"IMA 100 Hz past the longest sound", ImaFormat(1, 100, 36, 65), 36 * 9500, Kept},
        {"IMA rate huge", ImaFormat(1, 0xFFFFFFFFu, 36, 65), 72, Kept},
        {"IMA alignment 0", ImaFormat(1, 22050, 0, 65), 72, Kept},
        {"IMA alignment larger than the data", ImaFormat(1, 22050, 512, 1017), 72, Converted},
        {"IMA samples per block not matching the alignment", ImaFormat(1, 22050, 36, 1017), 72, Kept},
        {"IMA samples per block 0", ImaFormat(1, 22050, 36, 0), 72, Kept},
        {"IMA without samples per block", [] { Fmt f = ImaFormat(1, 22050, 36, 65); f.extraCount = 0; f.extra.clear(); return f; }(), 72, Kept},
        {"MS ADPCM without its coefficients", [] { Fmt f = ImaFormat(1, 22050, 256, 500); f.tag = 2; return f; }(), 256, Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes data(c.dataSize, 0);
        // The data chunk ends the image: a read past the data is a read
        // past the image.
        const Bytes image = Riff({Chunk("fmt ", c.format.Data()), Chunk("data", data)});
        CWave wave;
        ASSERT_TRUE(Build(wave, image));
        const WaveFormat* f = wave.GetFormat();
        if (c.outcome == Kept) {
            EXPECT_EQ(f->formatTag, c.format.tag);
            EXPECT_EQ(f->channels, c.format.channels);
            EXPECT_EQ(f->samplesPerSec, c.format.rate);
            EXPECT_EQ(DataOf(wave), data);
        } else {
            ExpectConverted(wave, 16);
            const uint32_t spb = c.format.extra[0] | (c.format.extra[1] << 8);
            // Alignment 512 with 72 bytes of data has no whole block: 72 / 512 = 0, so the wave
            // counts as converted and has size 0, and the loop below has nothing to look at.
            EXPECT_EQ(wave.Size(), PredictedSize(c.dataSize, c.format.align, spb, c.format.rate, 2));
            // Silent blocks decode to silence.
            for (size_t i = 0; i < wave.Size(); ++i)
                ASSERT_EQ(wave.GetData()[i], 0) << i;
        }
        // Rate 0 survives in a kept format, so the duration has to avoid the division and report
        // 0.
        const uint32_t rate = f->samplesPerSec;
        EXPECT_EQ(wave.GetDuration(), rate == 0 ? 0 : uint64_t{wave.Size()} * 1000 / rate);
    }
}

// A conversion longer than the longest sound is refused and the wave keeps
// its encoding; A-law at the conversion rate is one byte a frame, not
// resampled, so the edge is exact.
TEST(CWave, AConversionLongerThanTheLongestSoundIsRefused)
{
    struct Case {
        const char* what;
        uint32_t rate;
        uint32_t dataSize;
        bool converted;
    };
    // A limit in frames, which for A-law is also the number of source bytes at the conversion
    // rate. At other rates the length in seconds decides: 600000 bytes at 100 Hz last 6000 s.
    const uint32_t longest = cWaveConvertRate * cWaveLongestSeconds;
    const Case cases[] = {
        {"exactly the longest sound", cWaveConvertRate, longest, true},
        {"one frame more", cWaveConvertRate, longest + 1, false},
        // 6,000 s at 100 Hz: 264 MB once converted.
        {"600 KB at 100 Hz", 100, 600000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fmt alaw;
        alaw.tag = 6;
        alaw.rate = c.rate;
        alaw.avg = c.rate;
        alaw.align = 1;
        alaw.bits = 8;
        const Bytes data(c.dataSize, 0xD5);
        CWave wave;
        ASSERT_TRUE(Build(wave, Riff({Chunk("fmt ", alaw.Data()), Chunk("data", data)})));
        if (c.converted) {
            ExpectConverted(wave, 16);
            EXPECT_EQ(wave.Size(), 2 * c.dataSize);
        } else {
            EXPECT_EQ(wave.GetFormat()->formatTag, 6);
            EXPECT_EQ(wave.GetFormat()->samplesPerSec, c.rate);
            EXPECT_EQ(wave.Size(), c.dataSize);
        }
    }
}

TEST(CWave, BuildingAgainReplacesTheOldBlocks)
{
    CWave wave;
    ASSERT_TRUE(Build(wave, Generated("encoding ima\ntone 440 0.1\n")));
    ASSERT_TRUE(Build(wave, PcmImage(), "\\second.wav"));
    EXPECT_EQ(DataOf(wave), cPcmData);
    EXPECT_STREQ(wave.GetFileName(), "\\second.wav");
    // A failed build does not leave the earlier wave in place: format and data are gone
    // afterwards.
    EXPECT_FALSE(Build(wave, Bytes{1, 2, 3}));
    EXPECT_EQ(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetData(), nullptr);
    // The leak check of the sanitizer build sees any block left behind.
}

TEST(CWave, CopiesAreDeep)
{
    // A refused conversion keeps its ADPCM format with its extra bytes.
    const Bytes adpcm = Riff({Chunk("fmt ", ImaFormat(1, 22050, 36, 1017).Data()), Chunk("data", Bytes(72, 7))});
    // 1017 samples do not fit blocks of 36 bytes, so the last image stays ADPCM and is the one
    // whose extra bytes must be copied.
    for (const Bytes& image : {PcmImage(), Generated("encoding ima\ntone 440 0.05\n"), adpcm}) {
        CWave source;
        ASSERT_TRUE(Build(source, image, "\\copied.wav"));
        CWave copy(source);
        CWave assigned;
        ASSERT_TRUE(Build(assigned, PcmImage(), "\\other.wav"));
        assigned = source;
        for (const CWave* w : {&copy, &assigned}) {
            EXPECT_NE(w->GetData(), source.GetData());
            EXPECT_NE(w->GetFormat(), source.GetFormat());
            EXPECT_NE(w->GetImage(), source.GetImage());
            EXPECT_EQ(DataOf(*w), DataOf(source));
            EXPECT_EQ(Bytes(w->GetImage(), w->GetImage() + w->GetImageSize()), image);
            EXPECT_STREQ(w->GetFileName(), "\\copied.wav");
            EXPECT_EQ(w->GetDuration(), source.GetDuration());
            EXPECT_EQ(w->GetFormat()->formatTag, source.GetFormat()->formatTag);
            EXPECT_EQ(w->GetFormat()->samplesPerSec, source.GetFormat()->samplesPerSec);
            EXPECT_EQ(w->GetFormat()->RiffSize(), source.GetFormat()->RiffSize());
        }
        if (source.GetFormat()->formatTag == cWaveFormatPcm) {
            // A PCM format is 16 bytes; an assignment's block holds 18 and
            // fills the two it does not copy with 0xFE.
            EXPECT_EQ(copy.GetFormat()->extraSize, 0);
            // For PCM, extraSize of an assigned wave is filler and says nothing; RiffSize,
            // compared above, is still 16 because it does not use the field there.
            EXPECT_EQ(assigned.GetFormat()->extraSize, 0xFEFE);
        } else {
            EXPECT_EQ(std::memcmp(copy.GetFormat()->Extra(), source.GetFormat()->Extra(), source.GetFormat()->extraSize), 0);
        }
    }
    CWave self;
    ASSERT_TRUE(Build(self, PcmImage()));
    const uint8_t* data = self.GetData();
    // The assignment goes from the wave to itself through a reference. The data pointer has to
    // stay the same: freeing the target's blocks first would destroy the source.
    CWave& alias = self;
    self = alias;
    EXPECT_EQ(self.GetData(), data);
    EXPECT_EQ(DataOf(self), cPcmData);
}

TEST(CWave, CreatesFromAFile)
{
    TestSandbox sandbox("wave");
    const Bytes image = PcmImage();
    sandbox.Write("Sounds/Pcm.wav", std::string(image.begin(), image.end()));
    sandbox.Write("Sounds/bad.wav", "not a wave");
    std::filesystem::create_directories(sandbox.Program() / "Sounds" / "folder.wav");

    CWave wave;
    // The name is taken as given and mapped like every game path; its case
    // does not matter.
    const std::string name = sandbox.Full("\\sounds\\PCM.WAV");
    ASSERT_TRUE(wave.Create(name.c_str()));
    EXPECT_EQ(DataOf(wave), cPcmData);
    EXPECT_STREQ(wave.GetFileName(), name.c_str());
    EXPECT_TRUE(wave.Create("\\Sounds\\Pcm.wav"));

    EXPECT_FALSE(wave.Create(sandbox.Full("\\Sounds\\bad.wav").c_str()));
    EXPECT_FALSE(wave.Create(sandbox.Full("\\Sounds\\missing.wav").c_str()));
    EXPECT_FALSE(wave.Create(sandbox.Full("\\Sounds\\folder.wav").c_str()));
    EXPECT_EQ(wave.GetData(), nullptr);
}

TEST(CWave, RefusesAFileOf4GB)
{
    TestSandbox sandbox("wave");
    const std::filesystem::path big = sandbox.Program() / "big.wav";
    sandbox.Write("big.wav", "");
    std::error_code error;
    // A sparse file: no disk space is used.
    std::filesystem::resize_file(big, uint64_t{1} << 32, error);
    // 4 GB is 2^32, one more than a 32-bit size can hold; cut to 32 bits it would be 0. Where the
    // file system cannot make such a file the test is skipped and does not fail.
    if (error)
        GTEST_SKIP() << "cannot make a sparse file: " << error.message();
    CWave wave;
    EXPECT_FALSE(wave.Create(sandbox.Full("\\big.wav").c_str()));
}

TEST(CWave, AFailedCloseThrowsTheSystemsText)
{
    TestSandbox sandbox("wave");
    const Bytes image = PcmImage();
    sandbox.Write("a.wav", std::string(image.begin(), image.end()));
    SetWaveCloseErrorForTesting(EIO);
    CWave wave;
    try {
        wave.Create(sandbox.Full("\\a.wav").c_str());
        ADD_FAILURE() << "no exception";
    } catch (const Exceptf& error) {
        EXPECT_STREQ(error.Text(), std::strerror(EIO));
    }
    // The error is switched off again before the second Create, and the same file then loads, so
    // the failure came from the close alone.
    SetWaveCloseErrorForTesting(0);
    EXPECT_TRUE(wave.Create(sandbox.Full("\\a.wav").c_str()));
}

TEST(CWave, MMPlayHandsTheImageToTheSimplePlayer)
{
    static std::vector<uint32_t> s_Flags;
    static const void* s_Image = nullptr;
    static uint32_t s_Size = 0;
    s_Flags.clear();
    SetSimpleSoundPlayer([](const void* image, uint32_t size, uint32_t flags) {
        s_Flags.push_back(flags);
        s_Image = image;
        s_Size = size;
        return 7;
    });
    CWave wave;
    EXPECT_EQ(wave.MMPlay(1, 1), 0); // no image: nothing to play
    EXPECT_TRUE(s_Flags.empty());
    const Bytes image = PcmImage();
    ASSERT_TRUE(Build(wave, image));
    EXPECT_EQ(wave.MMPlay(0, 0), 7);
    EXPECT_EQ(wave.MMPlay(1, 0), 7);
    EXPECT_EQ(wave.MMPlay(0, 1), 7);
    EXPECT_EQ(s_Image, wave.GetImage());
    EXPECT_EQ(s_Size, image.size());
    SetSimpleSoundPlayer(nullptr);
    // With no player set, MMPlay gives 0 even with an image, and since the list has just three
    // entries below, the old player was not called again.
    EXPECT_EQ(wave.MMPlay(0, 0), 0);
    // The first argument adds cSndAsync. The second adds cSndLoop and cSndAsync with it: MMPlay(0,
    // 1) is asynchronous although its first argument is 0.
    const std::vector<uint32_t> expected{cSndMemory | cSndNoDefault, cSndMemory | cSndNoDefault | cSndAsync,
                                         cSndMemory | cSndNoDefault | cSndAsync | cSndLoop};
    EXPECT_EQ(s_Flags, expected);
    // The player is global; left at null it would silence MMPlay in tests that run later.
    SetSimpleSoundPlayer(DeviceSoundPlayer());
}

TEST(Exceptf, FormatsFileLineAndMessageCutAt511)
{
    const Exceptf error("CWave.cpp", 42, "acm%s failed (%d)", "StreamSize", 3);
    EXPECT_STREQ(error.Text(), "CWave.cpp(42) : acmStreamSize failed (3)\n");
    const std::string longText(600, 'x');
    // The prefix takes 7 of the 511 characters, so at most 504 of the 600 letters remain, and the
    // cut leaves the front of the text as it is.
    const Exceptf cut("f", 1, "%s", longText.c_str());
    EXPECT_EQ(std::strlen(cut.Text()), 511u);
    EXPECT_EQ(std::string(cut.Text()).substr(0, 7), "f(1) : ");
    EXPECT_STREQ(Exceptf().Text(), "");
}

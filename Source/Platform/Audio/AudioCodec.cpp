#include "Platform/Audio/AudioCodec.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "Platform/Audio/MemorySoundFile.h"
#include "Platform/Files/ByteStream.h"
namespace plat {

namespace {

std::atomic<int> s_ForcedResult{-1};

constexpr int kSampleRate = 22050;
constexpr int kBlockAlign = 512;
constexpr int kSamplesPerBlock = 1017;
constexpr int kBytesPerSecond = kSampleRate * kBlockAlign / kSamplesPerBlock; // 11100
constexpr int kFrames = 2 * kSamplesPerBlock;

// Whether the file's format chunk describes exactly the game's format: tag
// 17, one channel, the rate, 11100 bytes per second, block align 512, 4 bits
// per sample and two extra bytes holding 1017 samples per block.
bool HasGameFormat(const std::vector<uint8_t>& wav)
{
    ByteReader in(wav.data(), wav.size());
    const std::string_view riff = in.Chars(4);
    in.Skip(4);
    if (!in.Ok() || riff != "RIFF" || in.Chars(4) != "WAVE")
        return false;
    while (in.Ok() && in.Remaining() >= 8) {
        const std::string_view id = in.Chars(4);
        const uint32_t length = in.U32();
        if (length > in.Remaining())
            return false;
        if (id == "fmt ") {
            if (length < 20)
                return false;
            // The fields are read in order: && evaluates left to right.
            return in.U16() == 17 && in.U16() == 1 && in.U32() == kSampleRate && in.U32() == kBytesPerSecond
                && in.U16() == kBlockAlign && in.U16() == 4 && in.U16() == 2 && in.U16() == kSamplesPerBlock;
        }
        in.Skip(size_t{length} + (length & 1));
    }
    return false;
}

// 8-bit PCM of a 16-bit sample: unsigned, 128 is silence.
int To8Bit(int sample)
{
    return (sample >> 8) + 128;
}

int RealCheck()
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    if (!sf_format_check(&info))
        return kCodecNoDecoder;

    // A 441 Hz tone at a quarter of full scale: smooth enough for the
    // decoder to follow within a few levels of 8-bit PCM.
    std::vector<short> tone(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const double phase = 2.0 * std::numbers::pi * 441.0 * i / kSampleRate;
        tone[static_cast<size_t>(i)] = static_cast<short>(std::lround(8192.0 * std::sin(phase)));
    }

    MemorySoundFile file(info);
    if (file.Get() == nullptr)
        return kCodecNoDecoder;
    const sf_count_t written = sf_writef_short(file.Get(), tone.data(), kFrames);
    if (file.Close() != 0 || written != kFrames || !HasGameFormat(file.Bytes()))
        return kCodecNotPossible;

    if (!file.Reopen())
        return kCodecNoDecoder;
    const SF_INFO& readInfo = file.Info();
    std::vector<short> decoded(kFrames);
    const sf_count_t got = sf_readf_short(file.Get(), decoded.data(), kFrames);
    file.Close();
    if (readInfo.format != (SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM) || readInfo.channels != 1
        || readInfo.samplerate != kSampleRate || got != kFrames)
        return kCodecNotPossible;

    // The decoder starts each file with its smallest step, so the first
    // samples may lag behind; after that it must stay close to the tone.
    constexpr int kSettle = 32;
    long total = 0;
    for (int i = kSettle; i < kFrames; ++i) {
        const int error = std::abs(To8Bit(decoded[static_cast<size_t>(i)]) - To8Bit(tone[static_cast<size_t>(i)]));
        if (error > 8)
            return kCodecNotPossible;
        total += error;
    }
    if (total > 2L * (kFrames - kSettle))
        return kCodecNotPossible;
    return kCodecOk;
}

} // namespace

int CheckAdpcmToPcm()
{
    const int forced = s_ForcedResult.load();
    if (forced >= 0)
        return forced;
    return RealCheck();
}

void SetCodecCheckResultForTesting(int result)
{
    s_ForcedResult.store(result < 0 ? -1 : result);
}

} // namespace plat

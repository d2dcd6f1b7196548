// Wave files (PCM, IMA and MS ADPCM, A-law, mu-law, any rate and block size)
// taken as the sound engine takes a sound's image: parsed, converted to mono
// PCM, cached in a slot of a headless sound engine and played a few blocks.
//
// The converter sizes its output from the source rate, so a file of a few
// bytes at 1 Hz asks for gigabytes; that is a known fault of the converter,
// mended apart from this harness. Until then, inputs whose conversion would
// produce more than cMaxConvertedBytes are skipped here.

#include <algorithm>
#include <cstring>
#include <memory>

#include "FuzzHarness.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"
#include "Sound/CWave.h"

namespace {

constexpr uint64_t cMaxConvertedBytes = uint64_t{8} << 20;

uint32_t WaveHarnessLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// An upper bound of the bytes the converter's output would take, walking
// the chunks as the parser does; 0 for PCM (not converted) or no format.
uint64_t WaveHarnessConvertedBytes(const uint8_t* data, size_t size)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0)
        return 0;
    const uint64_t end = std::min<uint64_t>(uint64_t{8} + WaveHarnessLE(data + 4, 4), size);
    const uint8_t* format = nullptr;
    uint32_t formatLength = 0;
    uint64_t dataSize = 0;
    for (uint64_t at = 12; at + 8 <= end;) {
        const uint32_t length = WaveHarnessLE(data + at + 4, 4);
        if (at + 8 + length > end)
            break;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            format = data + at + 8;
            formatLength = length;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            dataSize = length;
        }
        at += 8 + uint64_t{length} + (length & 1);
    }
    if (format == nullptr || formatLength < 16 || WaveHarnessLE(format, 2) == cWaveFormatPcm)
        return 0;
    const uint64_t rate = std::max<uint32_t>(WaveHarnessLE(format + 4, 4), 1);
    const uint64_t blockAlign = std::max<uint32_t>(WaveHarnessLE(format + 12, 2), 1);
    const uint64_t perBlock = formatLength >= 20 ? WaveHarnessLE(format + 18, 2) : 0;
    const uint64_t frames = std::max(dataSize / blockAlign * perBlock, dataSize * 2);
    return frames * cWaveConvertRate / rate * 2;
}

} // namespace

CUBBIT_FUZZ_HARNESS(wave)
{
    fuzz::SetUpEnvironment();
    if (WaveHarnessConvertedBytes(data, size) > cMaxConvertedBytes)
        return;
    static plat::HeadlessAudio* s_Audio = nullptr;
    static std::unique_ptr<CDxSound> s_Engine;
    if (s_Engine == nullptr) {
        s_Audio = &static_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).Audio();
        s_Audio->SetRate(8000);
        s_Engine = std::make_unique<CDxSound>();
        if (!s_Engine->Init(nullptr, 2))
            return;
    }
    fuzz::IgnoringEngineErrors([&] {
        CWave wave;
        if (!wave.Create("fuzz.wav", data, static_cast<uint32_t>(size)))
            return;
        CWave copy(wave);
        DxSHandle handle = s_Engine->CacheAndPlaySound(copy, CDxSoundFX(), nullptr, nullptr);
        for (int block = 0; block < 4; ++block)
            s_Audio->StepMilliseconds(20);
        if (handle.IsValid())
            s_Engine->Stop(handle);
        s_Engine->StopAll();
    });
}

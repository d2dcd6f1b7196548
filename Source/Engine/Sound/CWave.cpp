#include "Sound/CWave.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Foundation/FuzloNew.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/MemorySoundFile.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Paths.h"
#include "Sound/CDxSound.h"
#include "Sound/Exceptf.h"
#include "Sound/SimpleSoundPlayer.h"

namespace {

std::atomic<int> s_CloseError{0};

constexpr uint32_t cPcmFormatSize = 16;
constexpr uint32_t cFormatFieldsSize = 18;
constexpr uint32_t cMinFormatChunk = 14;
constexpr int32_t cReservedInit = -1;

uint16_t LoadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LoadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

void StoreLE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void StoreLE32(std::vector<uint8_t>& out, uint32_t v)
{
    StoreLE16(out, v & 0xFFFF);
    StoreLE16(out, v >> 16);
}

// A field of a "fmt " chunk of `length` bytes; a field the chunk does not
// hold whole reads as 0.
uint16_t Field16(const uint8_t* chunk, uint32_t length, uint32_t offset)
{
    return offset + 2 <= length ? LoadLE16(chunk + offset) : 0;
}

uint32_t Field32(const uint8_t* chunk, uint32_t length, uint32_t offset)
{
    return offset + 4 <= length ? LoadLE32(chunk + offset) : 0;
}

// A zero-filled format block with room for `extra` extra bytes.
WaveFormat* NewFormat(uint32_t extra)
{
    return new (FuzloNew(sizeof(WaveFormat) + extra)) WaveFormat;
}

uint8_t* CopyBlock(const uint8_t* from, uint32_t size)
{
    auto* block = static_cast<uint8_t*>(FuzloNew(size));
    if (size > 0)
        std::memcpy(block, from, size);
    return block;
}

// The format block a "fmt " chunk describes, read field by field. Only bytes
// inside the chunk are read: a field it does not hold counts as 0, and the
// extra bytes are those the count asks for and the chunk holds.
WaveFormat* ParseFormat(const uint8_t* chunk, uint32_t length)
{
    const uint16_t tag = Field16(chunk, length, 0);
    uint32_t extra = 0;
    if (tag != cWaveFormatPcm && length > cFormatFieldsSize)
        extra = std::min<uint32_t>(Field16(chunk, length, 16), length - cFormatFieldsSize);
    WaveFormat* format = NewFormat(extra);
    format->formatTag = tag;
    format->channels = Field16(chunk, length, 2);
    format->samplesPerSec = Field32(chunk, length, 4);
    format->avgBytesPerSec = Field32(chunk, length, 8);
    format->blockAlign = Field16(chunk, length, 12);
    format->bitsPerSample = Field16(chunk, length, 14);
    format->extraSize = static_cast<uint16_t>(extra);
    if (extra > 0)
        std::memcpy(format->Extra(), chunk + cFormatFieldsSize, extra);
    return format;
}

// ---- conversion through libsndfile ----

void StoreBytes(std::vector<uint8_t>& out, const void* bytes, size_t count)
{
    const size_t at = out.size();
    out.resize(at + count);
    if (count > 0)
        std::memcpy(out.data() + at, bytes, count);
}

// A minimal RIFF WAVE image of a format and its data: what the decoder is
// given, whatever order and extra chunks the file had.
std::vector<uint8_t> CanonicalImage(const WaveFormat& format, const uint8_t* data, uint32_t dataSize)
{
    const uint32_t formatSize = format.RiffSize();
    std::vector<uint8_t> out;
    out.reserve(12 + 8 + formatSize + 8 + static_cast<size_t>(dataSize) + 1);
    StoreBytes(out, "RIFF", 4);
    StoreLE32(out, 0); // patched below
    StoreBytes(out, "WAVEfmt ", 8);
    StoreLE32(out, formatSize);
    StoreLE16(out, format.formatTag);
    StoreLE16(out, format.channels);
    StoreLE32(out, format.samplesPerSec);
    StoreLE32(out, format.avgBytesPerSec);
    StoreLE16(out, format.blockAlign);
    StoreLE16(out, format.bitsPerSample);
    if (formatSize > cPcmFormatSize) {
        StoreLE16(out, format.extraSize);
        StoreBytes(out, format.Extra(), format.extraSize);
    }
    StoreBytes(out, "data", 4);
    StoreLE32(out, dataSize);
    StoreBytes(out, data, dataSize);
    if (dataSize & 1)
        out.push_back(0);
    const auto riffLength = static_cast<uint32_t>(std::min<size_t>(out.size() - 8, UINT32_MAX));
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riffLength >> (8 * i));
    return out;
}

// Samples per block an ADPCM format declares (its first two extra bytes), 0
// when it declares none.
uint32_t DeclaredSamplesPerBlock(const WaveFormat& format)
{
    return format.extraSize >= 2 ? LoadLE16(format.Extra()) : 0;
}

// Whether an ADPCM format is one a decoder can take: the samples per block
// it declares are those its block alignment holds (IMA: a 4-byte header per
// channel and 4-bit codes; MS: a 7-byte header per channel holding two
// samples).
bool IsConsistentAdpcm(const WaveFormat& format)
{
    const uint32_t channels = format.channels;
    const uint32_t align = format.blockAlign;
    const uint32_t declared = DeclaredSamplesPerBlock(format);
    if (channels == 0 || declared == 0)
        return false;
    if (format.formatTag == cWaveFormatImaAdpcm)
        return format.bitsPerSample == 4 && align > 4 * channels
            && declared == (align - 4 * channels) * 8 / (4 * channels) + 1;
    return align >= 7 * channels && declared == (align - 7 * channels) * 2 / channels + 2;
}

bool IsAdpcm(uint16_t tag)
{
    return tag == cWaveFormatImaAdpcm || tag == cWaveFormatMsAdpcm;
}

// The 16-bit sample at frame position `at` (in source frames, fractional) of
// mono samples, interpolated linearly.
int Interpolate(const std::vector<int>& mono, double at)
{
    const auto i = static_cast<size_t>(at);
    if (i + 1 >= mono.size())
        return mono.empty() ? 0 : mono.back();
    const double f = at - static_cast<double>(i);
    return static_cast<int>(std::lround(mono[i] + (mono[i + 1] - mono[i]) * f));
}

const char cTextUnableToConvert[] = "This system is unable to convert the given sound files to the requested PCM format";
const char cTextNotPossible[] = "The requested a wave format conversion, is NOT POSSIBLE";

} // namespace

uint32_t WaveFormat::RiffSize() const
{
    return formatTag == cWaveFormatPcm ? cPcmFormatSize : cFormatFieldsSize + extraSize;
}

void SetWaveCloseErrorForTesting(int errorNumber)
{
    s_CloseError.store(errorNumber);
}

// ---- life ----

CWave::CWave()
{
    m_FileName[0] = '\0';
    Init();
}

CWave::CWave(const CWave& other)
{
    Init();
    CopyFrom(other, false);
}

CWave& CWave::operator=(const CWave& other)
{
    if (this != &other) {
        Free();
        CopyFrom(other, true);
    }
    return *this;
}

CWave::~CWave()
{
    Free();
}

void CWave::Init()
{
    m_pFormat = nullptr;
    m_Reserved = cReservedInit;
    m_pImage = nullptr;
    m_ImageSize = 0;
    m_Reserved2 = 0;
    m_pData = nullptr;
    m_DataSize = 0;
    m_Duration = 0;
    m_TargetBits = 16;
}

void CWave::Free()
{
    DeleteAndClear(m_pData);
    DeleteAndClear(m_pFormat);
    DeleteAndClear(m_pImage);
}

// A copy owns its own blocks with the source's bytes. Its format block is
// the source's format size (16 bytes for PCM); an assignment makes it hold
// at least the 18 bytes of fields and fills what it does not copy with 0xFE.
void CWave::CopyFrom(const CWave& other, bool assigning)
{
    m_Reserved = other.m_Reserved;
    std::memcpy(m_FileName, other.m_FileName, sizeof m_FileName);
    m_ImageSize = other.m_ImageSize;
    m_Reserved2 = other.m_Reserved2;
    m_DataSize = other.m_DataSize;
    m_Duration = other.m_Duration;
    m_TargetBits = other.m_TargetBits;
    m_pImage = other.m_pImage != nullptr ? CopyBlock(other.m_pImage, m_ImageSize) : nullptr;
    m_pData = other.m_pData != nullptr ? CopyBlock(other.m_pData, m_DataSize) : nullptr;
    m_pFormat = nullptr;
    if (other.m_pFormat == nullptr)
        return;
    const WaveFormat& from = *other.m_pFormat;
    const bool pcm = from.formatTag == cWaveFormatPcm;
    const uint32_t extra = pcm ? 0 : from.extraSize;
    m_pFormat = NewFormat(extra);
    *m_pFormat = from;
    if (pcm)
        m_pFormat->extraSize = assigning ? 0xFEFE : 0;
    else if (extra > 0)
        std::memcpy(m_pFormat->Extra(), from.Extra(), extra);
}

// ---- building ----

bool CWave::Create(const char* name, const void* image, uint32_t size)
{
    Free();
    Init();
    if (image != nullptr)
        m_pImage = CopyBlock(static_cast<const uint8_t*>(image), size);
    m_ImageSize = size;
    const char* shown = name != nullptr ? name : "";
    std::snprintf(m_FileName, sizeof m_FileName, "%s", shown);
    if (UnpackRiff() == 1 && m_pImage != nullptr)
        return true;
    CDxSound::dsprintf("Failed to create Wave object File: %s", shown);
    return false;
}

bool CWave::Create(const char* fileName)
{
    Free();
    Init();
    if (fileName == nullptr)
        return false;
    plat::FileStatus status;
    if (!plat::StatPath(fileName, status) || status.isFolder)
        return false;
    FILE* file = plat::OpenFile(fileName, "rb");
    if (file == nullptr)
        return false;
    if (status.size < 0 || status.size >= (int64_t{1} << 32)) {
        std::fclose(file);
        return false;
    }
    const auto size = static_cast<uint32_t>(status.size);
    uint8_t* bytes = nullptr;
    bool result = false;
    try {
        bytes = static_cast<uint8_t*>(FuzloNew(size));
        if (size > 0)
            (void)std::fread(bytes, 1, size, file);
        int closed = std::fclose(file);
        file = nullptr;
        const int forcedError = s_CloseError.load();
        if (forcedError != 0) {
            closed = EOF;
            errno = forcedError;
        }
        if (closed != 0) {
            Exceptf error;
            std::snprintf(error.Text(), Exceptf::cTextSize, "%s", std::strerror(errno));
            throw error;
        }
        result = Create(fileName, bytes, size);
    } catch (...) {
        if (file != nullptr)
            std::fclose(file);
        FuzloDelete(bytes);
        CDxSound::dsprintf("Unknown exception generated in %s(%d)", __FILE__, __LINE__);
        throw;
    }
    FuzloDelete(bytes);
    return result;
}

int CWave::UnpackRiff()
{
    try {
        m_DataSize = 0;
        DeleteAndClear(m_pFormat);
        DeleteAndClear(m_pData);
        const uint8_t* image = m_pImage;
        if (image == nullptr || m_ImageSize < 12 || std::memcmp(image, "RIFF", 4) != 0
            || std::memcmp(image + 8, "WAVE", 4) != 0)
            return 0;
        // The chunks end at the RIFF length or at the image's end, whichever
        // comes first; no chunk reaching past that is read.
        const uint64_t end = std::min<uint64_t>(uint64_t{8} + LoadLE32(image + 4), m_ImageSize);
        bool haveFormat = false;
        bool haveData = false;
        uint64_t at = 12;
        while (at + 8 <= end && !(haveFormat && haveData)) {
            const uint8_t* chunk = image + at;
            const uint32_t length = LoadLE32(chunk + 4);
            const uint64_t start = at + 8;
            if (start + length > end)
                break;
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (length < cMinFormatChunk)
                    return 0;
                DeleteAndClear(m_pFormat);
                m_pFormat = ParseFormat(image + start, length);
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                DeleteAndClear(m_pData);
                m_pData = CopyBlock(image + start, length);
                m_DataSize = length;
                haveData = true;
            }
            at = start + length + (length & 1);
        }
        if (m_pFormat == nullptr)
            return 0;
        if (m_pFormat->formatTag != cWaveFormatPcm)
            (void)ConvertToPCM();
        ComputeDuration();
        return 1;
    } catch (Exceptf error) {
        ShowError(error.Text());
        return 0;
    }
}

// Data bytes × 1000 ÷ samples per second, in 64 bits and kept at most the
// largest 32-bit value; 0 without a rate.
void CWave::ComputeDuration()
{
    const uint32_t rate = m_pFormat != nullptr ? m_pFormat->samplesPerSec : 0;
    if (rate == 0) {
        m_Duration = 0;
        return;
    }
    const uint64_t duration = uint64_t{m_DataSize} * 1000 / rate;
    m_Duration = static_cast<uint32_t>(std::min<uint64_t>(duration, UINT32_MAX));
}

// The decoder stands for the system's converter: a format it cannot open,
// or an ADPCM format whose block alignment does not hold the samples per
// block it declares, is refused as unconvertible; a stream it opens but
// reads as something else than the format says is "not possible"; failures
// past that throw. The output is mono PCM of the target bits at
// cWaveConvertRate, down-mixed and resampled linearly, cut or zero-padded to
// the predicted size: whole source blocks × samples per block for ADPCM,
// otherwise the decoded frames, scaled by the ratio of the rates.
int CWave::ConvertToPCM()
{
    if (m_pFormat == nullptr)
        return 0;
    const WaveFormat& source = *m_pFormat;
    if (source.formatTag == cWaveFormatPcm)
        return 1;
    const bool adpcm = IsAdpcm(source.formatTag);
    // Without data there is nothing to convert; the wave keeps its format.
    if (m_pData == nullptr || (m_TargetBits != 8 && m_TargetBits != 16) || (adpcm && !IsConsistentAdpcm(source))) {
        ShowError(cTextUnableToConvert);
        return 0;
    }
    plat::MemorySoundFile decoder(CanonicalImage(source, m_pData, m_DataSize));
    if (decoder.Get() == nullptr) {
        ShowError(cTextUnableToConvert);
        return 0;
    }
    const SF_INFO& info = decoder.Info();
    if (info.channels < 1 || info.samplerate < 1 || static_cast<uint32_t>(info.channels) != source.channels
        || static_cast<uint32_t>(info.samplerate) != source.samplesPerSec || info.frames < 0) {
        ShowError(cTextNotPossible);
        return 0;
    }
    // A rate the mixer cannot play is not converted either: the output grows
    // by cWaveConvertRate / rate, so a few hundred bytes at 1 Hz would ask
    // for tens of megabytes.
    if (source.samplesPerSec < plat::kFrequencyMin || source.samplesPerSec > plat::kFrequencyMax) {
        ShowError(cTextNotPossible);
        return 0;
    }

    // The predicted size.
    const uint64_t sourceFrames = adpcm
        ? uint64_t{m_DataSize} / source.blockAlign * DeclaredSamplesPerBlock(source)
        : static_cast<uint64_t>(info.frames);
    const uint32_t bytesPerSample = m_TargetBits / 8;
    const long double scaled = static_cast<long double>(sourceFrames) * cWaveConvertRate / source.samplesPerSec;
    // A sound longer than the game plays is refused before anything is
    // allocated or decoded.
    if (scaled > static_cast<long double>(cWaveConvertRate) * cWaveLongestSeconds) {
        ShowError(cTextNotPossible);
        return 0;
    }
    const auto outFrames = static_cast<uint64_t>(scaled);
    const auto outSize = static_cast<uint32_t>(outFrames * bytesPerSample);

    // Decode what the stream holds, but never more than the prediction
    // needs.
    const uint64_t wantedFrames = std::min<uint64_t>(
        static_cast<uint64_t>(info.frames),
        static_cast<uint64_t>(std::ceil(static_cast<long double>(outFrames) * source.samplesPerSec / cWaveConvertRate)) + 1);
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<short> decoded(static_cast<size_t>(wantedFrames) * channels);
    const sf_count_t got =
        wantedFrames > 0 ? sf_readf_short(decoder.Get(), decoded.data(), static_cast<sf_count_t>(wantedFrames)) : 0;
    if (got < 0 || sf_error(decoder.Get()) != SF_ERR_NO_ERROR)
        throw Exceptf(__FILE__, __LINE__, "acmStreamConvert failed");
    std::vector<int> mono(static_cast<size_t>(got));
    for (size_t i = 0; i < mono.size(); ++i) {
        long sum = 0;
        for (size_t c = 0; c < channels; ++c)
            sum += decoded[i * channels + c];
        mono[i] = static_cast<int>(sum / static_cast<long>(channels));
    }

    auto* out = static_cast<uint8_t*>(FuzloNew(outSize));
    const double step = static_cast<double>(source.samplesPerSec) / cWaveConvertRate;
    const uint64_t produced =
        std::min<uint64_t>(outFrames, static_cast<uint64_t>(std::ceil(static_cast<double>(mono.size()) / step)));
    for (uint64_t j = 0; j < produced; ++j) {
        const int sample = Interpolate(mono, static_cast<double>(j) * step);
        if (bytesPerSample == 2) {
            out[2 * j] = static_cast<uint8_t>(sample);
            out[2 * j + 1] = static_cast<uint8_t>(static_cast<unsigned>(sample) >> 8);
        } else {
            out[j] = static_cast<uint8_t>((sample >> 8) + 128);
        }
    }
    DeleteAndClear(m_pData);
    m_pData = out;
    m_DataSize = outSize;

    // The PCM format over the start of the format block; the extra bytes
    // after it stay as they were.
    m_pFormat->formatTag = cWaveFormatPcm;
    m_pFormat->channels = 1;
    m_pFormat->samplesPerSec = cWaveConvertRate;
    m_pFormat->avgBytesPerSec = cWaveConvertRate * bytesPerSample;
    m_pFormat->blockAlign = static_cast<uint16_t>(bytesPerSample);
    m_pFormat->bitsPerSample = m_TargetBits;
    return 1;
}

// ---- playing and errors ----

int CWave::MMPlay(int background, int loop)
{
    if (m_pImage == nullptr)
        return 0;
    uint32_t flags = cSndMemory | cSndNoDefault;
    if (background != 0)
        flags |= cSndAsync;
    if (loop != 0)
        flags |= cSndLoop | cSndAsync;
    return PlaySimpleSound(m_pImage, m_ImageSize, flags);
}

void CWave::ShowError(const char* text)
{
    CDxSound::dsprintf("%s", text != nullptr ? text : "");
}

#pragma once
// One wave sound in memory: the RIFF WAVE file image as read, the format
// block and the sample data taken from it, and a computed duration. Data in
// another encoding than PCM (the game's sounds are IMA ADPCM) is converted to
// mono PCM while the wave is built; the engine makes its buffers from the
// converted data.
//
// RIFF WAVE image, all numbers little-endian:
//   0  "RIFF"   4  RIFF length (bytes after this field)   8  "WAVE"
//   12 chunks:  4-character id, 32-bit data length, data, one pad byte after
//               an odd length.
// "fmt " chunk data (WaveFormat below, field by field):
//   0 format tag (16)   2 channels (16)   4 samples per second (32)
//   8 average bytes per second (32)   12 block alignment (16)
//   14 bits per sample (16)   16 extra-byte count (16)   18 extra bytes
// A PCM format (tag 1) is the first 16 bytes only. IMA and MS ADPCM carry
// their samples per block in the first two extra bytes.

#include <cstdint>

// The format block. Held in a block of its own followed by the extra bytes;
// for a PCM format `extraSize` is not part of the format.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    // Bytes of the format as a RIFF "fmt " chunk holds it: 16 for PCM,
    // 18 + the extra bytes otherwise.
    uint32_t RiffSize() const;
    // The extra bytes (`extraSize` of them for a format other than PCM).
    const uint8_t* Extra() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    uint8_t* Extra() { return reinterpret_cast<uint8_t*>(this + 1); }
};

constexpr uint16_t cWaveFormatPcm = 1;
constexpr uint16_t cWaveFormatMsAdpcm = 2;
constexpr uint16_t cWaveFormatImaAdpcm = 0x11;

// Conversions produce mono PCM at this rate.
constexpr uint32_t cWaveConvertRate = 22050;
// The longest sound a conversion produces, in seconds: the game's sounds are
// effects, loops and songs on records, none near ten minutes. A longer
// output (a long file, or a few bytes that declare a low rate: 600 KB of
// A-law at 100 Hz would become 264 MB) is refused before it is made. At the
// convert rate in 16 bits this is 26 MB.
constexpr uint32_t cWaveLongestSeconds = 600;

class CWave {
public:
    static constexpr int cMaxFileName = 260;

    CWave();
    CWave(const CWave& other);
    CWave& operator=(const CWave& other);
    ~CWave();

    // Forgets the blocks without freeing them; sizes and duration 0.
    void Init();
    // Frees data, format and image; the sizes stay.
    void Free();

    // Builds the wave from a copy of `size` bytes at `image`; `name` is kept
    // as its file name. False when the image is not a wave the parser takes.
    bool Create(const char* name, const void* image, uint32_t size);
    // Reads a file (a game path, taken as given) and builds from it. False
    // when it cannot be opened or read, is 4 GB or larger, or does not parse;
    // a failed close throws Exceptf with the system's text.
    bool Create(const char* fileName);

    // Parses the held image: 1 when it gave a format, else 0.
    int UnpackRiff();
    // Converts data of another encoding into mono PCM of the target size at
    // cWaveConvertRate: 1 when done (or already PCM), 0 when refused (with
    // the refusal on the debug print), as for an output longer than
    // cWaveLongestSeconds.
    int ConvertToPCM();

    // Plays the held image through the simple sound player.
    int MMPlay(int background, int loop);
    // Hands a text to the engine's debug print.
    void ShowError(const char* text);

    void SetBitsPerSample(uint16_t bits) { m_TargetBits = bits; }
    const WaveFormat* GetFormat() const { return m_pFormat; }
    const uint8_t* GetData() const { return m_pData; }
    uint32_t Size() const { return m_DataSize; }
    uint32_t GetDuration() const { return m_Duration; }
    const char* GetFileName() const { return m_FileName; }

    const uint8_t* GetImage() const { return m_pImage; }
    uint32_t GetImageSize() const { return m_ImageSize; }

private:
    void CopyFrom(const CWave& other, bool assigning);
    void ComputeDuration();

    WaveFormat* m_pFormat;
    int32_t m_Reserved;
    char m_FileName[cMaxFileName];
    uint8_t* m_pImage;
    uint32_t m_ImageSize;
    uint32_t m_Reserved2;
    uint8_t* m_pData;
    uint32_t m_DataSize;
    uint32_t m_Duration;
    uint16_t m_TargetBits;
};

// Makes the next closes of wave files fail with this error number (0: real
// closes again).
void SetWaveCloseErrorForTesting(int errorNumber);

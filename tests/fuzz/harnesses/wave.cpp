// Wave files (PCM, IMA and MS ADPCM, A-law, mu-law, any rate and block size)
// taken as the sound engine takes a sound's image: parsed, converted to mono
// PCM, cached in a slot of a headless sound engine and played a few blocks.
// Every input is converted: the converter refuses an output longer than the
// longest sound (cWaveLongestSeconds), so a few bytes that declare a low
// rate cannot ask for more (a longer converted sound is a finding).

#include <cstdlib>
#include <memory>

#include "FuzzHarness.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"
#include "Sound/CWave.h"
#include "Sound/SimpleSoundPlayer.h"

CUBBIT_FUZZ_HARNESS(wave)
{
    fuzz::SetUpEnvironment();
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
        // A converted sound is never longer than the longest sound (else a
        // finding); an unconverted one is the input's own data.
        const WaveFormat* format = wave.GetFormat();
        if (format != nullptr && format->formatTag == cWaveFormatPcm && format->samplesPerSec == cWaveConvertRate
            && wave.Size() > size && wave.Size() > uint64_t{cWaveConvertRate} * 2 * cWaveLongestSeconds)
            std::abort();
        CWave copy(wave);
        DxSHandle handle = s_Engine->CacheAndPlaySound(copy, CDxSoundFX(), nullptr, nullptr);
        for (int block = 0; block < 4; ++block)
            s_Audio->StepMilliseconds(20);
        if (handle.IsValid())
            s_Engine->Stop(handle);
        s_Engine->StopAll();
    });
    // The file form of the simple sound player: the same bytes as a song
    // file played by its path, looping, for a few blocks, then purged.
    fuzz::WriteProgramFile("Resource/Songz/fuzz.wav",
        std::string_view(reinterpret_cast<const char*>(data), size));
    PlaySimpleSoundFile(fuzz::ProgramPath("Resource/Songz/fuzz.wav").c_str(), 0x2200B);
    for (int block = 0; block < 4; ++block)
        s_Audio->StepMilliseconds(20);
    (void)IsSimpleSoundPlaying();
    PurgeSimpleSound();
    if (IsSimpleSoundPlaying())
        std::abort(); // a purged sound still playing
}

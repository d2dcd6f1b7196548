// The sound engine's hot paths on the headless device, each beside its limit
// and a peer library doing the same work, in the same run:
//
// Mixing one second of output (44100 frames) with 8, 32 and 80 (the whole
// slot table) looping buffers at other rates than the device's (22050 8-bit
// mono like the game's converted sounds, 11025 and 48000 16-bit mono, 32000
// 16-bit stereo), each with its own volume and pan.
//   limit: summing as many streams already in the output's format and rate,
//          clipped (no resampling, no gain);
//   peer:  SDL's converter (SDL_BuildAudioCVT, SDL_ConvertAudio) to the
//          output's format and rate, then SDL_MixAudioFormat, per buffer.
//
// Building a long IMA ADPCM wave (60 seconds, made in memory by the sound
// writer): CWave::Create, which walks the chunks and converts the data to
// mono PCM at the engine's rate, once at the game's format (22050 mono) and
// once at 44100 stereo (down-mixed and resampled as well).
//   limit: copying the image and writing the converted size;
//   peer:  libsndfile decoding the image alone (sf_open_virtual, sf_read).
//
// A cached play with a full table: CDxSound::PlayCachedSound of each of the
// 80 cached sounds in turn (the look-up over the table, then the play).
//   limit: the device call a play needs (SoundBuffer::Play);
//   peer:  the same play found through a std::unordered_map of the names.
//
// Draining a full capture ring through the Hearloop driver (capture/): seven
// blocks fed by the stepped WAV device, read with AudioGetPCM three records
// a call until it is empty, as the speech engine's thread does in real
// time (the feed itself is not timed).
//   limit: a plain copy of the same 21210 bytes.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"
#include "Sound/CWave.h"
#include "Hearloop.h"
#include "soundgen/SoundGen.h"

namespace {

constexpr uint32_t kDeviceRate = 44100;

plat::HeadlessAudio& Audio()
{
    return static_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).Audio();
}

// The formats the mixing benchmarks cycle through: none at the device's rate.
struct SourceFormat {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
};
constexpr SourceFormat kSourceFormats[] = {
    {22050, 1, 8},
    {11025, 1, 16},
    {32000, 2, 16},
    {48000, 1, 16},
};

SourceFormat FormatOf(int i)
{
    return kSourceFormats[size_t(i) % std::size(kSourceFormats)];
}

// One second of a tone in the format, little-endian, never silent.
std::vector<uint8_t> ToneSecond(const SourceFormat& f, int i)
{
    const double hz = 110.0 * (1 + i % 7);
    std::vector<uint8_t> data;
    data.reserve(size_t(f.rate) * f.channels * f.bits / 8);
    for (uint32_t n = 0; n < f.rate; ++n) {
        const double v = 0.25 * std::sin(2 * M_PI * hz * n / f.rate);
        for (int c = 0; c < f.channels; ++c) {
            if (f.bits == 8) {
                data.push_back(uint8_t(128 + std::lround(v * 127)));
            } else {
                const auto s = uint16_t(int16_t(std::lround(v * 32767)));
                data.push_back(uint8_t(s));
                data.push_back(uint8_t(s >> 8));
            }
        }
    }
    return data;
}

int32_t VolumeOf(int i)
{
    return -100 * (i % 12);
}

int32_t PanOf(int i)
{
    return (i % 5 - 2) * 2500;
}

// The device opened at kDeviceRate with `count` looping buffers playing, all
// released and the device closed again at the end.
class MixWorld {
public:
    explicit MixWorld(int count)
    {
        Audio().SetRate(kDeviceRate);
        if (Failed(plat::AudioDevice::Open(&m_Device)))
            return;
        for (int i = 0; i < count; ++i) {
            const SourceFormat f = FormatOf(i);
            const std::vector<uint8_t> data = ToneSecond(f, i);
            plat::SoundBuffer buffer;
            if (Failed(m_Device->CreateBuffer(plat::PcmFormat::Make(f.channels, f.rate, f.bits),
                    uint32_t(data.size()), buffer)) ||
                !Fill(buffer, data)) {
                m_Ok = false;
                return;
            }
            buffer.SetVolume(VolumeOf(i));
            buffer.SetPan(PanOf(i));
            buffer.Play(true);
            m_Buffers.push_back(buffer);
        }
        m_Ok = true;
    }
    ~MixWorld()
    {
        for (plat::SoundBuffer& b : m_Buffers)
            b.Release();
        if (m_Device != nullptr)
            m_Device->Close();
        Audio().ClearRecording();
        Audio().ClearLog();
    }
    MixWorld(const MixWorld&) = delete;
    MixWorld& operator=(const MixWorld&) = delete;

    bool Ok() const { return m_Ok; }

private:
    static bool Fill(plat::SoundBuffer& buffer, const std::vector<uint8_t>& data)
    {
        void* first = nullptr;
        void* second = nullptr;
        uint32_t firstBytes = 0;
        uint32_t secondBytes = 0;
        if (Failed(buffer.Lock(0, uint32_t(data.size()), &first, &firstBytes, &second, &secondBytes)))
            return false;
        std::memcpy(first, data.data(), firstBytes);
        return !Failed(buffer.Unlock(first, firstBytes, second, secondBytes));
    }

    plat::AudioDevice* m_Device = nullptr;
    std::vector<plat::SoundBuffer> m_Buffers;
    bool m_Ok = false;
};

void SetMixCounters(benchmark::State& state)
{
    // Seconds of output mixed per second of time: how many times faster
    // than real time.
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(state.iterations()) * kDeviceRate * state.range(0));
}

// The project's mixer: one second stepped on the headless device.
void BM_MixSecond(benchmark::State& state)
{
    MixWorld world(int(state.range(0)));
    if (!world.Ok()) {
        state.SkipWithError("the buffers could not be made");
        return;
    }
    for (auto _ : state) {
        if (!Audio().Step(kDeviceRate)) {
            state.SkipWithError("the device did not step");
            break;
        }
        Audio().ClearRecording();
    }
    SetMixCounters(state);
}
BENCHMARK(BM_MixSecond)->Arg(8)->Arg(32)->Arg(CDxSound::eMaxSounds)->Unit(benchmark::kMillisecond);

// The limit: streams already at the output's rate and format, summed and
// clipped.
void BM_MixSecondLimit(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<std::vector<int16_t>> streams(size_t(count), std::vector<int16_t>(size_t(kDeviceRate) * 2));
    for (int i = 0; i < count; ++i)
        for (size_t n = 0; n < streams[size_t(i)].size(); ++n)
            streams[size_t(i)][n] = int16_t((int(n) * (i + 3)) % 16000 - 8000);
    std::vector<int32_t> sum(size_t(kDeviceRate) * 2);
    std::vector<int16_t> out(sum.size());
    for (auto _ : state) {
        std::fill(sum.begin(), sum.end(), 0);
        for (const std::vector<int16_t>& s : streams)
            for (size_t n = 0; n < sum.size(); ++n)
                sum[n] += s[n];
        for (size_t n = 0; n < sum.size(); ++n)
            out[n] = int16_t(std::clamp(sum[n], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetMixCounters(state);
}
BENCHMARK(BM_MixSecondLimit)->Arg(8)->Arg(32)->Arg(CDxSound::eMaxSounds)->Unit(benchmark::kMillisecond);

// The peer: SDL converts each buffer's second to the output's format and
// rate, then mixes it in with its volume.
void BM_MixSecondSdl(benchmark::State& state)
{
    const int count = int(state.range(0));
    struct Source {
        SDL_AudioCVT cvt;
        std::vector<uint8_t> data;
        std::vector<uint8_t> work;
        int volume;
    };
    std::vector<Source> sources(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Source& s = sources[size_t(i)];
        const SourceFormat f = FormatOf(i);
        s.data = ToneSecond(f, i);
        if (SDL_BuildAudioCVT(&s.cvt, f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, uint8_t(f.channels), int(f.rate),
                AUDIO_S16SYS, 2, int(kDeviceRate)) < 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        s.cvt.len = int(s.data.size());
        s.work.resize(size_t(s.cvt.len) * size_t(s.cvt.len_mult));
        s.cvt.buf = s.work.data();
        s.volume = int(std::lround(SDL_MIX_MAXVOLUME * std::pow(10.0, VolumeOf(i) / 2000.0)));
    }
    std::vector<int16_t> out(size_t(kDeviceRate) * 2);
    const auto outBytes = uint32_t(out.size() * sizeof(int16_t));
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        for (Source& s : sources) {
            std::memcpy(s.work.data(), s.data.data(), s.data.size());
            s.cvt.len = int(s.data.size());
            if (SDL_ConvertAudio(&s.cvt) < 0) {
                state.SkipWithError(SDL_GetError());
                return;
            }
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), s.cvt.buf, AUDIO_S16SYS,
                std::min(uint32_t(s.cvt.len_cvt), outBytes), s.volume);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetMixCounters(state);
}
BENCHMARK(BM_MixSecondSdl)->Arg(8)->Arg(32)->Arg(CDxSound::eMaxSounds)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- ADPCM

constexpr int kLongSeconds = 60;

// A long IMA ADPCM wave image: a tone with vibrato and a quiet noise layer.
const std::vector<uint8_t>& AdpcmImage(bool gameFormat)
{
    static std::vector<uint8_t> images[2];
    std::vector<uint8_t>& image = images[gameFormat ? 0 : 1];
    if (image.empty()) {
        const std::string text = std::string(gameFormat ? "rate 22050\nchannels 1\n" : "rate 44100\nchannels 2\n") +
            "encoding ima\n"
            "tone 330 " + std::to_string(kLongSeconds) + " amp 0.4 vibrato 5 0.02\n"
            "layer\n"
            "noise " + std::to_string(kLongSeconds) + " amp 0.05\n";
        image = soundgen::WriteWave(soundgen::ParseSound(text));
    }
    return image;
}

bool GameFormat(const benchmark::State& state)
{
    return state.range(0) == 22050;
}

// The project's build of a wave: chunks walked, data converted to PCM.
void BM_AdpcmWaveCreate(benchmark::State& state)
{
    const std::vector<uint8_t>& image = AdpcmImage(GameFormat(state));
    uint32_t converted = 0;
    for (auto _ : state) {
        CWave wave;
        if (!wave.Create("long.wav", image.data(), uint32_t(image.size())) || wave.GetFormat() == nullptr ||
            wave.GetFormat()->formatTag != cWaveFormatPcm) {
            state.SkipWithError("the wave was not built");
            break;
        }
        converted = wave.Size();
        benchmark::DoNotOptimize(wave.GetData());
    }
    state.counters["pcm_bytes"] = converted;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_AdpcmWaveCreate)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);

// The limit: the copy of the image a wave keeps and writing as many bytes
// as the conversion gives (16-bit mono at the engine's rate).
void BM_AdpcmWaveCreateLimit(benchmark::State& state)
{
    const std::vector<uint8_t>& image = AdpcmImage(GameFormat(state));
    const size_t converted = size_t(cWaveConvertRate) * kLongSeconds * 2;
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[image.size()]);
        std::memcpy(copy.get(), image.data(), image.size());
        std::unique_ptr<uint8_t[]> out(new uint8_t[converted]);
        std::memset(out.get(), 1, converted);
        benchmark::DoNotOptimize(copy.get());
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_AdpcmWaveCreateLimit)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);

// libsndfile's virtual I/O over an image in memory.
struct ImageReader {
    const std::vector<uint8_t>* image;
    sf_count_t at = 0;

    static sf_count_t Length(void* self) { return sf_count_t(static_cast<ImageReader*>(self)->image->size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self)
    {
        auto* r = static_cast<ImageReader*>(self);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->at : Length(self);
        r->at = std::clamp<sf_count_t>(base + offset, 0, Length(self));
        return r->at;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* self)
    {
        auto* r = static_cast<ImageReader*>(self);
        const sf_count_t n = std::min(count, Length(self) - r->at);
        std::memcpy(out, r->image->data() + r->at, size_t(n));
        r->at += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<ImageReader*>(self)->at; }
};

// The peer: libsndfile decoding the whole image to 16-bit samples, into a
// fresh block each time as a new wave gets.
void BM_AdpcmDecodeSndfile(benchmark::State& state)
{
    const std::vector<uint8_t>& image = AdpcmImage(GameFormat(state));
    SF_VIRTUAL_IO io{ImageReader::Length, ImageReader::Seek, ImageReader::Read, ImageReader::Write,
        ImageReader::Tell};
    for (auto _ : state) {
        ImageReader reader{&image};
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
        if (file == nullptr) {
            state.SkipWithError(sf_strerror(nullptr));
            break;
        }
        std::vector<short> samples(size_t(info.frames) * size_t(info.channels));
        const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        if (read != info.frames) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_AdpcmDecodeSndfile)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------- cached plays

// An engine whose slot table is full of short (not streamed) sounds, all
// playing; the device is not stepped, so they stay where they are.
class FullTable {
public:
    FullTable()
    {
        Audio().SetRate(kDeviceRate);
        m_Engine = std::make_unique<CDxSound>();
        if (!m_Engine->Init(nullptr, 2))
            return;
        for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i) {
            const std::vector<uint8_t> image = ShortImage(FormatOf(int(i)), i);
            char name[16];
            std::snprintf(name, sizeof name, "sound%02u", i);
            m_Names.emplace_back(name);
            if (!m_Engine->CacheAndPlaySound(name, image.data(), uint32_t(image.size()), Fx(i), nullptr).IsValid())
                return;
        }
        m_Ok = true;
    }
    ~FullTable()
    {
        m_Engine.reset();
        Audio().ClearRecording();
        Audio().ClearLog();
    }
    FullTable(const FullTable&) = delete;
    FullTable& operator=(const FullTable&) = delete;

    bool Ok() const { return m_Ok; }
    CDxSound& Engine() { return *m_Engine; }
    const std::vector<std::string>& Names() const { return m_Names; }
    static CDxSoundFX Fx(uint32_t i) { return CDxSoundFX(VolumeOf(int(i)), PanOf(int(i)), 0, false); }

private:
    // A tenth of a second of PCM in the format, from the sound writer.
    static std::vector<uint8_t> ShortImage(const SourceFormat& f, uint32_t i)
    {
        const std::string text = "rate " + std::to_string(f.rate) + "\nchannels " + std::to_string(f.channels) +
            "\nbits " + std::to_string(f.bits) + "\ntone " + std::to_string(110 * (1 + i % 7)) + " 0.1\n";
        return soundgen::WriteWave(soundgen::ParseSound(text));
    }

    std::unique_ptr<CDxSound> m_Engine;
    std::vector<std::string> m_Names;
    bool m_Ok = false;
};

// The headless device logs every play (with a hash of the buffer's data);
// the log is emptied now and then so that it does not grow for the whole run.
void TrimLog(uint32_t& plays)
{
    if (++plays % 4096 == 0)
        Audio().ClearLog();
}

// Plays each cached sound in turn through the play that `makePlay` makes
// for the full table (a callable taking the slot index, false on failure).
template <class MakePlay>
void PlayEachInTurn(benchmark::State& state, MakePlay makePlay)
{
    FullTable table;
    if (!table.Ok()) {
        state.SkipWithError("the table could not be filled");
        return;
    }
    auto play = makePlay(table);
    uint32_t i = 0;
    uint32_t plays = 0;
    for (auto _ : state) {
        if (!play(i)) {
            state.SkipWithError("a play failed");
            break;
        }
        i = (i + 1) % CDxSound::eMaxSounds;
        TrimLog(plays);
    }
}

// The project's cached play.
void BM_CachedPlayFullTable(benchmark::State& state)
{
    PlayEachInTurn(state, [](FullTable& table) {
        return [&table](uint32_t i) {
            DxSHandle h = table.Engine().PlayCachedSound(table.Names()[i].c_str(), FullTable::Fx(i), nullptr);
            return h.IsValid();
        };
    });
}
BENCHMARK(BM_CachedPlayFullTable);

// The limit: the play itself on each slot's buffer.
void BM_CachedPlayFullTableLimit(benchmark::State& state)
{
    PlayEachInTurn(state, [](FullTable&) {
        return [](uint32_t i) { return !plat::Failed(CDxSound::s_aSI[i].m_pDSBuff.Play(false)); };
    });
}
BENCHMARK(BM_CachedPlayFullTableLimit);

// The peer: the same plays found by name through a hash map.
void BM_CachedPlayFullTableMap(benchmark::State& state)
{
    PlayEachInTurn(state, [](FullTable& table) {
        std::unordered_map<std::string, plat::SoundBuffer> byName;
        for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i)
            byName.emplace(CDxSound::s_aSI[i].Name(), CDxSound::s_aSI[i].m_pDSBuff);
        return [&table, byName = std::move(byName)](uint32_t i) mutable {
            const auto found = byName.find(table.Names()[i]);
            return found != byName.end() && !plat::Failed(found->second.Play(false));
        };
    });
}
BENCHMARK(BM_CachedPlayFullTableMap);

} // namespace

namespace {

// The driver created once on the stepped WAV device, over a second of
// silence written beside the temporary files.
bool StartHearloop()
{
    static bool started = [] {
        const std::string wav = "/tmp/cubbit-bench-hearloop-" + std::to_string(::getpid()) + ".wav";
        SF_INFO info{};
        info.samplerate = hearloop::cRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(wav.c_str(), SFM_WRITE, &info);
        if (file == nullptr)
            return false;
        std::vector<int16_t> samples(hearloop::cRate, 1200);
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
        setenv("CUBBIT_CAPTURE_DEVICE", ("wavstep:" + wav).c_str(), 1);
        const bool created = AudioCreate(0, 0, 0) == 0;
        std::remove(wav.c_str());
        AudioStartRecording(0, 0);
        return created;
    }();
    return started;
}

void BM_HearloopDrainFullRing(benchmark::State& state)
{
    if (!StartHearloop()) {
        state.SkipWithError("the capture driver did not start");
        return;
    }
    std::vector<uint8_t> buffer(3 * hearloop::cRecordBytes);
    for (auto _ : state) {
        state.PauseTiming();
        hearloop::HearloopPumpForTesting(7 * hearloop::cBlockBytes);
        state.ResumeTiming();
        int written = 0;
        int stopped = 0;
        do {
            AudioGetPCM(buffer.data(), static_cast<int>(buffer.size()), &written, &stopped);
            benchmark::DoNotOptimize(buffer.data());
        } while (written > 0);
    }
    state.SetBytesProcessed(state.iterations() * 7 * hearloop::cBlockBytes);
}
BENCHMARK(BM_HearloopDrainFullRing)->Unit(benchmark::kMicrosecond);

void BM_HearloopDrainFullRingLimit(benchmark::State& state)
{
    std::vector<uint8_t> ring(hearloop::cRingBytes, 7);
    std::vector<uint8_t> out(7 * hearloop::cBlockBytes);
    for (auto _ : state) {
        std::memcpy(out.data(), ring.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 7 * hearloop::cBlockBytes);
}
BENCHMARK(BM_HearloopDrainFullRingLimit)->Unit(benchmark::kMicrosecond);

} // namespace

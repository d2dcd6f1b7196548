// Music: one second of the starter waltz rendered at the device rate
// (22050 frames a second) with the default General MIDI SoundFont.
//  - BM_MusicSecondThroughTheMixer: the performance joined to the headless
//    device, the device stepped one second (synthesizer, master gain, mix,
//    clipping to 16 bits);
//  - BM_MusicSecondFluidSynthAlone: the same song on a bare FluidSynth synth
//    and player written straight to floats, the library's own cost;
//  - BM_MusicSecondMemset: the physical limit, writing the second's bytes.
// The song restarts whenever it ends, so every second has notes to play.

#include <benchmark/benchmark.h>

#include <fluidsynth.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "midigen/MidiGen.h"

namespace {

constexpr uint32_t kRate = 22050;

// The headless device, open for the length of a benchmark and closed after
// it (after the performance has left the mix: the performance is declared
// later, so it closes down first).
class MusicDevice {
public:
    MusicDevice() = default;
    MusicDevice(const MusicDevice&) = delete;
    MusicDevice& operator=(const MusicDevice&) = delete;
    ~MusicDevice()
    {
        if (m_Device != nullptr)
            m_Device->Close();
    }
    bool Open() { return !plat::Failed(plat::AudioDevice::Open(&m_Device)); }

private:
    plat::AudioDevice* m_Device = nullptr;
};

std::vector<uint8_t> Waltz()
{
    std::ifstream in(CUBBIT_CONTENT_DIR "/songs/waltz.txt");
    std::stringstream text;
    text << in.rdbuf();
    midigen::Song song;
    std::string error;
    if (!midigen::ParseSong(text.str(), song, error))
        return {};
    return midigen::WriteSong(song);
}

void BM_MusicSecondThroughTheMixer(benchmark::State& state)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.Audio().SetRate(kRate);
    // The benchmark opens the device the performance joins, and closes it
    // when done: a performance that finds no device opens one and leaves it
    // open, and the sound benchmarks after this one open their own.
    MusicDevice device;
    if (!device.Open()) {
        state.SkipWithError("no sound device");
        return;
    }
    plat::MusicLoader loader;
    std::unique_ptr<plat::MusicSong> song = loader.LoadMemory(Waltz(), "waltz");
    plat::MusicPerformance performance;
    if (song == nullptr || performance.Init() != plat::kMusicOk ||
        performance.LoadSoundFont(plat::MusicSoundFontPath()) != plat::kMusicOk ||
        performance.AddToMixer() != plat::kMusicOk) {
        state.SkipWithError("no music");
        return;
    }
    song->SetRepeats(-1);
    performance.Play(*song);
    for (auto _ : state) {
        backend.Audio().ClearRecording();
        backend.Audio().Step(kRate);
    }
    performance.CloseDown();
    state.SetBytesProcessed(int64_t(state.iterations()) * kRate * 4);
}
BENCHMARK(BM_MusicSecondThroughTheMixer)->Unit(benchmark::kMillisecond);

void BM_MusicSecondFluidSynthAlone(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Waltz();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, plat::MusicSoundFontPath().c_str(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, bytes.data(), bytes.size());
    fluid_player_set_loop(player, -1);
    fluid_player_play(player);
    std::vector<float> out(size_t(kRate) * 2);
    for (auto _ : state) {
        fluid_synth_write_float(synth, int(kRate), out.data(), 0, 2, out.data(), 1, 2);
        benchmark::DoNotOptimize(out.data());
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    state.SetBytesProcessed(int64_t(state.iterations()) * kRate * 4);
}
BENCHMARK(BM_MusicSecondFluidSynthAlone)->Unit(benchmark::kMillisecond);

void BM_MusicSecondMemset(benchmark::State& state)
{
    std::vector<int16_t> out(size_t(kRate) * 2);
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRate * 4);
}
BENCHMARK(BM_MusicSecondMemset)->Unit(benchmark::kMillisecond);

} // namespace

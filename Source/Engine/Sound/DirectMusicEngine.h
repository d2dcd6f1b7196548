#pragma once
// The music engine: one MIDI song at a time. The record player loads a song
// file and plays it, the options dialog mutes and restores it, and the world
// manager starts the engine when it builds the world and shuts it down when
// it ends. The loader, the performance and the song are objects of the
// platform's music layer (FluidSynth inside our mixer), each made where the
// engine starts them; every operation checks the one it needs, so an engine
// whose start failed part-way does what it still can and nothing else.
// All calls come from the main thread.

#include <cstdint>
#include <memory>

namespace plat {
class MusicLoader;
class MusicPerformance;
class MusicSong;
} // namespace plat

class DirectMusicEngine {
public:
    static constexpr int cPathSize = 260;
    // The general failure code the start returns for a bad folder.
    static constexpr int32_t cFail = int32_t(0x80004005u);

    ~DirectMusicEngine();
    DirectMusicEngine(const DirectMusicEngine&) = delete;
    DirectMusicEngine& operator=(const DirectMusicEngine&) = delete;

    // Creates an engine into *engine.
    static void construct_direct_music_engine(DirectMusicEngine** engine);
    // Deletes *engine when it is not null and nulls it (no shut-down).
    static void destruct_direct_music_engine(DirectMusicEngine** engine);

    // Makes the folder current (when not empty), then the loader, the
    // performance and the synthesizer; a failure is shown to the player and
    // returned (negative).
    int32_t initialize_direct_music_engine(const char* folder);

    // The song file `name` of `folder` becomes the song (none when it does
    // not load; the previous song is released either way), with no repeats.
    void load_music_file(const char* folder, const char* name);
    // The program module's "MIDI" resource of that number becomes the song.
    void load_music_resource(int id);

    // Starts the song on the next beat of the one that plays; muted at once
    // when the player has sound effects off.
    void play();
    void stop();
    bool is_playing();

    void set_repeats(int repeats);
    // -1 without a song; times in music time (768 ticks a quarter note).
    int get_repeats();
    int32_t get_total_length();
    int32_t get_start_time();
    void set_start_time(int32_t time);

    // 0..100 maps linearly onto a tempo factor of 0.25..2.
    void set_tempo_percent(double percent);
    // Hundredths of a decibel, truncated; -10000 and below are silent.
    void set_volume_percent(double volume);
    void mute();
    void un_mute();

    int32_t shut_down_music_engine();

    // The text that describes a result code (empty for a code without one).
    static const char* get_direct_x_error_string(int32_t result, char* buffer, int size);

    // Tests: the master volume last set (hundredths of a decibel).
    double GetVolumeForTesting() const { return m_Volume; }
    // Tests: the performance, or null.
    const plat::MusicPerformance* GetPerformanceForTesting() const { return m_pPerformance.get(); }

protected:
    int32_t initialize_synthesizer();
    // The second half of the start, run by the first song played: loads the
    // synthesizer library, makes the synthesizer, reads the SoundFont and
    // joins the mix. A failure is told as at the start.
    int32_t start_synthesizer();

private:
    DirectMusicEngine();

    std::unique_ptr<plat::MusicLoader> m_pLoader;
    std::unique_ptr<plat::MusicPerformance> m_pPerformance;
    std::unique_ptr<plat::MusicSong> m_pSegment;
    char m_MediaFolder[cPathSize] = "\\DMusic\\Media";
    double m_Volume = 50.0;
    double m_SavedVolume = 50.0;
    double m_TempoPercent = 50.0;
    // The start went through, the synthesizer still to be made.
    bool m_SynthesizerDue = false;
};

#pragma once
// Music: MIDI songs rendered by FluidSynth inside our own mixer.
//
// A MusicLoader reads songs from its search folder (or from memory) and
// hands out MusicSong objects only for bytes that pass CheckMidiSong. A
// MusicPerformance owns one synthesizer and one song player at a time; it
// has no audio driver of FluidSynth's own: it joins the sound device as a
// source, and the mixer pulls its samples at the device rate. The player's
// clock is the count of rendered samples, so the
// headless device, stepped by a test, steps the music deterministically.
//
// Threads: every call comes from the main thread; the mixer calls MixInto
// on its own thread under the mixer lock, and every change to the player,
// the pending song or the master values is made under that lock too.
//
// Results are 32-bit codes: 0 success, negative failure, in facility 0x878
// with the number of their text (MusicResultEntry).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/MidiCheck.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;

namespace plat {

constexpr int32_t kMusicOk = 0;
constexpr int32_t kMusicPartialLoad = 0x08780001;                        // success
constexpr int32_t kMusicFileOpenFailed = int32_t(0x8878001Fu);
constexpr int32_t kMusicNoMasterClock = int32_t(0x88780022u);            // not initialised
constexpr int32_t kMusicNotMidiFile = int32_t(0x88780023u);
constexpr int32_t kMusicNoSoundFont = int32_t(0x88780024u);
constexpr int32_t kMusicSynthFailed = int32_t(0x88780025u);
constexpr int32_t kMusicNoAudioDevice = int32_t(0x88780026u);

// The string-table entry that describes a code of facility 0x878: 12000 + its
// low 16 bits when those are 1..88; 0 (the empty text) for any other code.
int MusicResultEntry(int32_t result);

// Songs are timed in music time: 768 ticks to a quarter note.
constexpr uint32_t kMusicTicksPerQuarter = 768;
// Song files larger than this are refused.
constexpr size_t kMaxSongBytes = 16u << 20;

// Where the layer's texts go (failed loads, FluidSynth's own log). Nowhere
// until a sink is set.
using MusicLogSink = void (*)(const char* text);
void SetMusicLogSink(MusicLogSink sink);

// The General MIDI SoundFont the performance loads.
constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
const std::string& MusicSoundFontPath();
// Tests: another SoundFont path (empty: the default again).
void SetMusicSoundFontPathForTesting(std::string path);
// Tests: another name of the synthesizer library (empty: the default again).
void SetMusicSynthLibraryForTesting(std::string name);

// The synthesizer library's functions (loaded when first needed).
struct FluidSynthLibrary;

class MusicSong {
public:
    MusicSong(std::vector<uint8_t> bytes, const MidiSongInfo& info);

    std::span<const uint8_t> Bytes() const { return m_Bytes; }
    const MidiSongInfo& Info() const { return m_Info; }
    // Tells songs apart for the player (never reused in a process).
    uint64_t Serial() const { return m_Serial; }

    // Times the song plays again after the first; negative: for ever.
    int32_t Repeats() const { return m_Repeats; }
    void SetRepeats(int32_t repeats) { m_Repeats = repeats; }
    // Length of one pass and the start point, in music time.
    int32_t Length() const;
    int32_t StartTime() const { return m_StartTime; }
    void SetStartTime(int32_t time) { m_StartTime = time; }
    // The start point in the file's own ticks.
    uint64_t StartTick() const;

private:
    std::vector<uint8_t> m_Bytes;
    MidiSongInfo m_Info;
    uint64_t m_Serial = 0;
    int32_t m_Repeats = 0;
    int32_t m_StartTime = 0;
};

class MusicLoader {
public:
    // A game path; names of songs are taken relative to it.
    void SetSearchFolder(std::string_view folder) { m_Folder = folder; }
    const std::string& SearchFolder() const { return m_Folder; }

    // The song in a file of the search folder, or null with the reason in
    // `result` and in the log.
    std::unique_ptr<MusicSong> LoadFile(std::string_view name, int32_t* result = nullptr) const;
    std::unique_ptr<MusicSong> LoadMemory(std::span<const uint8_t> bytes, std::string_view what,
                                          int32_t* result = nullptr) const;

private:
    std::string m_Folder;
};

class MusicPerformance final : private AudioSource {
public:
    MusicPerformance();
    ~MusicPerformance();
    MusicPerformance(const MusicPerformance&) = delete;
    MusicPerformance& operator=(const MusicPerformance&) = delete;

    // Takes the rate of the sound device, opening the device when no one
    // has. The synthesizer (and its library) is made when the SoundFont is
    // loaded or the performance joins the mix, whichever comes first.
    int32_t Init();
    // Whether a readable file of that name is there (not read further).
    int32_t CheckSoundFont(const std::string& path) const;
    // Makes the synthesizer and loads the SoundFont every program of the
    // songs comes from.
    int32_t LoadSoundFont(const std::string& path);
    // Makes the synthesizer and joins the device's mix.
    int32_t AddToMixer();
    // Stops, leaves the mix and frees the synthesizer (Init may run again).
    void CloseDown();

    // Starts a song on the next beat of the song that plays, or at once when
    // none does; it plays 1 + repeats times from its start point.
    int32_t Play(const MusicSong& song);
    // Stops the song and every sound at once.
    void Stop();
    // Whether the song plays now, or waits for its beat.
    bool IsPlaying(const MusicSong& song) const;

    // The tempo factor of every song (1: as written); values FluidSynth
    // cannot take (outside 0.001..1000, not a number) are refused.
    int32_t SetTempoFactor(double factor);
    double TempoFactor() const;
    // Master volume in hundredths of a decibel: 0 and above full, -10000 and
    // below silent. Songs go on playing (and timing) while silent.
    void SetMasterVolume(int32_t hundredthsDb);
    int32_t MasterVolume() const;

    // Frames rendered since Init (tests).
    uint64_t RenderedFrames() const;
    // Whether the synthesizer has been made (tests).
    bool HasSynthesizer() const { return m_Synth != nullptr; }

private:
    void MixInto(float* mix, uint32_t frames, uint32_t rate) override;
    bool Quiet() const override;
    // Under the mixer lock: renders into the mix with the master gain.
    void Render(float* mix, uint32_t frames);
    // Under the mixer lock: the pending song replaces the player's.
    void StartPending();
    // Loads the library and makes the synthesizer, once after Init.
    int32_t MakeSynth();

    bool m_Initialised = false;
    const FluidSynthLibrary* m_Fluid = nullptr;
    fluid_settings_t* m_Settings = nullptr;
    fluid_synth_t* m_Synth = nullptr;
    fluid_player_t* m_Player = nullptr;
    bool m_InMix = false;
    uint32_t m_Rate = 0;

    // Guarded by the mixer lock from AddToMixer on.
    uint64_t m_PlayingSerial = 0;
    std::vector<uint8_t> m_Pending;      // the song waiting for its beat
    uint64_t m_PendingSerial = 0;
    int32_t m_PendingLoops = 1;
    uint64_t m_PendingTick = 0;
    int m_PendingDivision = 1;
    int m_PlayingDivision = 1;
    uint64_t m_FramesToPending = 0;
    double m_Tempo = 1.0;
    int32_t m_Volume = 0;
    uint64_t m_Rendered = 0;
    uint32_t m_FadeFramesLeft = 0;   // a stop's fade still to render before the effects reset
    std::vector<float> m_Scratch;
};

} // namespace plat

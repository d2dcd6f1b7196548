/*
 * Plays MIDI songs through FluidSynth, loaded at run time, and adds their sound to the mixer's
 * float buffer. MusicLoader checks bytes with CheckMidiSong and wraps them in a MusicSong with its
 * own serial number. A MusicPerformance needs Init, then a synthesizer, which LoadSoundFont or
 * AddToMixer makes, before Play accepts a song. Play queues a copy and either starts it at once or
 * leaves it to MixInto, which counts frames down to the next beat and has StartPending swap the
 * players. Queue, player, tempo and volume are shared with the rendering side under the mixer
 * lock.
 */
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/System/LibraryTable.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <list>
#include <mutex>
#include <type_traits>

#include "Platform/Files/Paths.h"

// The library whose header this is built against (2.x keeps one ABI).
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "FluidSynth 2 is loaded by the name of its ABI");

namespace plat {

// The synthesizer's functions, taken from the library when the first song
// needs them: the library and the thirty-odd libraries it pulls in are not
// loaded at the program's start. The types come from the header, so a call
// through the table is checked as a direct call would be.
#define CUBBIT_FLUID_FUNCTIONS(X)                                                                                      \
    X(fluid_set_log_function)                                                                                          \
    X(new_fluid_settings)                                                                                              \
    X(delete_fluid_settings)                                                                                           \
    X(fluid_settings_setnum)                                                                                           \
    X(fluid_settings_setint)                                                                                           \
    X(fluid_settings_setstr)                                                                                           \
    X(new_fluid_synth)                                                                                                 \
    X(delete_fluid_synth)                                                                                              \
    X(fluid_synth_sfload)                                                                                              \
    X(fluid_synth_all_notes_off)                                                                                       \
    X(fluid_synth_all_sounds_off)                                                                                      \
    X(fluid_synth_system_reset)                                                                                        \
    X(fluid_synth_write_float)                                                                                         \
    X(new_fluid_player)                                                                                                \
    X(delete_fluid_player)                                                                                             \
    X(fluid_player_add_mem)                                                                                            \
    X(fluid_player_play)                                                                                               \
    X(fluid_player_stop)                                                                                               \
    X(fluid_player_seek)                                                                                               \
    X(fluid_player_set_loop)                                                                                           \
    X(fluid_player_set_tempo)                                                                                          \
    X(fluid_player_get_status)                                                                                         \
    X(fluid_player_get_current_tick)                                                                                   \
    X(fluid_player_get_midi_tempo)

// One pointer for each function in the list above, under the function's own name. A function must
// be in that list before it can be called through the table.
struct FluidSynthLibrary {
#define CUBBIT_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    CUBBIT_FLUID_FUNCTIONS(CUBBIT_FLUID_POINTER)
#undef CUBBIT_FLUID_POINTER
};

namespace {

std::atomic<MusicLogSink> g_LogSink{nullptr};
std::string g_SoundFontOverride;
std::string g_SynthLibraryOverride;

void Log(const std::string& text)
{
    // Loaded once, so the sink tested is the sink called. Without a sink the text is dropped.
    if (MusicLogSink sink = g_LogSink.load())
        sink(text.c_str());
}

void FluidLog(int level, const char* message, void*)
{
    static const char* const kLevels[] = {"panic", "error", "warning", "info", "debug"};
    // The level indexes a table of five names, so any other value gets the neutral name instead of
    // reading outside it.
    const char* name = level >= 0 && level < 5 ? kLevels[level] : "log";
    Log(std::string("FluidSynth ") + name + ": " + (message != nullptr ? message : ""));
}

constexpr const char* kFluidSynthLibraryName = "libfluidsynth.so.3";

// The library of that name, loaded once and kept for the process (a
// synthesizer made through it may live until the program ends), or null
// with the reason in the log. A name that failed is tried again at the next
// ask. FluidSynth prints to the standard error unless told otherwise: its
// texts go to our log from the load on.
const FluidSynthLibrary* LoadFluidSynthLibrary(const std::string& name)
{
    return plat::LoadLibraryTable<FluidSynthLibrary>(
        name,
        [](FluidSynthLibrary& library, auto& resolve) {
// The one macro argument gives both the member to fill and the symbol's text to look up, so the
// two cannot drift apart.
#define CUBBIT_FLUID_RESOLVE(name) resolve(library.name, #name);
            CUBBIT_FLUID_FUNCTIONS(CUBBIT_FLUID_RESOLVE)
#undef CUBBIT_FLUID_RESOLVE
        },
        [&](const std::string& why) { Log("music: the synthesizer library " + name + " " + why); },
        [](FluidSynthLibrary& library) {
            for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
                library.fluid_set_log_function(level, FluidLog, nullptr);
        });
}

// FluidSynth's loop count: how many times the song plays (-1: for ever).
int32_t LoopsOf(int32_t repeats)
{
    if (repeats < 0)
        return -1;
    return repeats == INT32_MAX ? INT32_MAX : repeats + 1;
}

} // namespace

// Maps a result code to an entry from 12001 to 12088, or to 0 when it has none. The top bit is
// masked off, so it does not matter to the match: 0x88780005 and 0x08780005 both give 12005.
int MusicResultEntry(int32_t result)
{
    const uint32_t code = static_cast<uint32_t>(result);
    if (((code >> 16) & 0x7FFF) != 0x878)
        return 0;
    const uint32_t n = code & 0xFFFF;
    return n >= 1 && n <= 88 ? int(12000 + n) : 0;
}

void SetMusicLogSink(MusicLogSink sink)
{
    g_LogSink.store(sink);
}

const std::string& MusicSoundFontPath()
{
    static const std::string fallback = kDefaultSoundFont;
    return g_SoundFontOverride.empty() ? fallback : g_SoundFontOverride;
}

void SetMusicSoundFontPathForTesting(std::string path)
{
    g_SoundFontOverride = std::move(path);
}

void SetMusicSynthLibraryForTesting(std::string name)
{
    g_SynthLibraryOverride = std::move(name);
}

// --- Songs ---

namespace {
// Starts at 1 because a serial of 0 means "no song" in MusicPerformance.
std::atomic<uint64_t> g_NextSerial{1};
}

MusicSong::MusicSong(std::vector<uint8_t> bytes, const MidiSongInfo& info)
    : m_Bytes(std::move(bytes))
    , m_Info(info)
    , m_Serial(g_NextSerial++)
{
}

// The length in music ticks, whatever the file's own division: 960 file ticks at division 480 are
// two quarters, so 2 * kMusicTicksPerQuarter. Multiplying before dividing keeps fractions of a
// quarter, and a result too large for the type is held at INT32_MAX. The division must not be 0,
// which CheckMidiSong makes sure of.
int32_t MusicSong::Length() const
{
    const uint64_t t = m_Info.lengthTicks * kMusicTicksPerQuarter / m_Info.division;
    return t > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(t);
}

// The reverse of Length's conversion, from music ticks to the file's ticks. A start time of 0 or
// less means the beginning.
uint64_t MusicSong::StartTick() const
{
    if (m_StartTime <= 0)
        return 0;
    return uint64_t(m_StartTime) * m_Info.division / kMusicTicksPerQuarter;
}

// Gives a song only for bytes that pass CheckMidiSong, and copies them, so the caller's buffer may
// go away afterwards. `what` serves only to name the song in the log; `result` may be null.
std::unique_ptr<MusicSong> MusicLoader::LoadMemory(std::span<const uint8_t> bytes, std::string_view what,
                                                   int32_t* result) const
{
    MidiSongInfo info;
    std::string why;
    if (!CheckMidiSong(bytes, info, why)) {
        Log("music: " + std::string(what) + " is no song we play: " + why);
        if (result != nullptr)
            *result = kMusicNotMidiFile;
        return nullptr;
    }
    if (result != nullptr)
        *result = kMusicOk;
    return std::make_unique<MusicSong>(std::vector<uint8_t>(bytes.begin(), bytes.end()), info);
}

std::unique_ptr<MusicSong> MusicLoader::LoadFile(std::string_view name, int32_t* result) const
{
    std::string path = m_Folder;
    // Adds a separator only when the folder lacks one. An empty folder adds none, so the name is
    // then used as given.
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += name;
    auto fail = [&](const char* why) {
        Log("music: " + path + ": " + why);
        if (result != nullptr)
            *result = kMusicFileOpenFailed;
        return nullptr;
    };
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return fail("cannot be opened");
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before the chunk is added, so the vector never grows past kMaxSongBytes, however
        // large the file is.
        if (bytes.size() + n > kMaxSongBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 at the end and on an error alike. The stream has to be asked which it was
    // before fclose ends it.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
        return fail("cannot be read");
    if (tooLarge)
        return fail("is larger than a song may be");
    return LoadMemory(bytes, path, result);
}

// --- Performance ---

MusicPerformance::MusicPerformance() = default;

MusicPerformance::~MusicPerformance()
{
    CloseDown();
}

// Takes the device that is already open, or opens one, and notes its mix rate for the synthesizer
// and the beat arithmetic. Calling it again before CloseDown changes nothing.
int32_t MusicPerformance::Init()
{
    if (m_Initialised)
        return kMusicOk;
    AudioDevice* device = AudioDevice::Current();
    if (device == nullptr) {
        std::string why;
        AudioResult r = AudioDevice::Open(&device, &why);
        // The device may have been opened by someone else since the first look; that one is then
        // used.
        if (r == AudioResult::AlreadyInitialized)
            device = AudioDevice::Current();
        if (device == nullptr) {
            Log("music: no sound device: " + why);
            return kMusicNoAudioDevice;
        }
    }
    m_Rate = device->MixRate();
    m_Rendered = 0;
    m_Initialised = true;
    return kMusicOk;
}

// Makes the synthesizer at first need and keeps it until CloseDown; later calls return at once. It
// needs Init for the sample rate. When the synthesizer cannot be made, the settings are deleted
// again, so a later call starts afresh.
int32_t MusicPerformance::MakeSynth()
{
    if (m_Synth != nullptr)
        return kMusicOk;
    if (!m_Initialised)
        return kMusicNoMasterClock;
    m_Fluid = LoadFluidSynthLibrary(g_SynthLibraryOverride.empty() ? kFluidSynthLibraryName : g_SynthLibraryOverride);
    if (m_Fluid == nullptr)
        return kMusicSynthFailed;
    m_Settings = m_Fluid->new_fluid_settings();
    if (m_Settings == nullptr)
        return kMusicSynthFailed;
    // The settings must be in place before new_fluid_synth, which reads them as it builds the
    // synthesizer.
    m_Fluid->fluid_settings_setnum(m_Settings, "synth.sample-rate", double(m_Rate));
    m_Fluid->fluid_settings_setint(m_Settings, "synth.threadsafe-api", 1);
    m_Fluid->fluid_settings_setint(m_Settings, "synth.cpu-cores", 1);
    // The player's clock advances with the samples rendered, not with the system's timer. Song
    // position and output therefore stay in step, and the frame count to the next beat in Play
    // holds.
    m_Fluid->fluid_settings_setstr(m_Settings, "player.timing-source", "sample");
    m_Fluid->fluid_settings_setint(m_Settings, "player.reset-synth", 1);
    m_Synth = m_Fluid->new_fluid_synth(m_Settings);
    if (m_Synth == nullptr) {
        m_Fluid->delete_fluid_settings(m_Settings);
        m_Settings = nullptr;
        return kMusicSynthFailed;
    }
    return kMusicOk;
}

int32_t MusicPerformance::CheckSoundFont(const std::string& path) const
{
    if (!m_Initialised)
        return kMusicNoMasterClock;
    // FluidSynth would also look the name up on its own search path: only
    // a readable file of this name counts.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        Log("music: no SoundFont at " + path);
        return kMusicNoSoundFont;
    }
    std::fclose(probe);
    return kMusicOk;
}

int32_t MusicPerformance::LoadSoundFont(const std::string& path)
{
    // The file is checked before MakeSynth, so a missing SoundFont is reported without loading the
    // synthesizer library.
    if (const int32_t checked = CheckSoundFont(path); checked != kMusicOk)
        return checked;
    if (const int32_t made = MakeSynth(); made != kMusicOk)
        return made;
    if (m_Fluid->fluid_synth_sfload(m_Synth, path.c_str(), 1) == FLUID_FAILED) {
        Log("music: the SoundFont " + path + " cannot be read");
        return kMusicNoSoundFont;
    }
    return kMusicOk;
}

// Registers this object with the device, which calls MixInto and Quiet on it from then on. The
// synthesizer is made first because Render uses it without a test.
int32_t MusicPerformance::AddToMixer()
{
    if (const int32_t made = MakeSynth(); made != kMusicOk)
        return made;
    AudioDevice* device = AudioDevice::Current();
    if (device == nullptr || Failed(device->AddSource(this)))
        return kMusicNoAudioDevice;
    m_InMix = true;
    return kMusicOk;
}

void MusicPerformance::CloseDown()
{
    // Cleared before the early return, so an Init that never led to a synthesizer is undone too.
    m_Initialised = false;
    if (m_Synth == nullptr)
        return;
    Stop();
    if (m_InMix) {
        // Must come before the deletions below, since the mixer could otherwise render through a
        // deleted synthesizer. If the device is already gone, there is nothing to leave.
        if (AudioDevice* device = AudioDevice::Current())
            device->RemoveSource(this);
        m_InMix = false;
    }
    // Out of the mix: nothing else touches the player or the synthesizer.
    if (m_Player != nullptr) {
        m_Fluid->delete_fluid_player(m_Player);
        m_Player = nullptr;
    }
    // The reverse of the order of making: the player uses the synthesizer, and the synthesizer
    // uses the settings.
    m_Fluid->delete_fluid_synth(m_Synth);
    m_Synth = nullptr;
    m_Fluid->delete_fluid_settings(m_Settings);
    m_Settings = nullptr;
    m_Pending.clear();
    m_PendingSerial = 0;
    m_PlayingSerial = 0;
}

// Queues the song, replacing one still waiting. With nothing playing it starts at once; otherwise
// it waits for the playing song's next beat. The bytes are copied, so the MusicSong need not
// outlive the call.
int32_t MusicPerformance::Play(const MusicSong& song)
{
    if (m_Synth == nullptr)
        return kMusicNoMasterClock;
    auto lock = AudioDevice::LockMixer();
    m_Pending.assign(song.Bytes().begin(), song.Bytes().end());
    m_PendingSerial = song.Serial();
    m_PendingLoops = LoopsOf(song.Repeats());
    // A start time past the end is held at the song's length.
    m_PendingTick = std::min<uint64_t>(song.StartTick(), song.Info().lengthTicks);
    m_PendingDivision = song.Info().division;
    m_FramesToPending = 0;
    if (m_Player != nullptr && m_Fluid->fluid_player_get_status(m_Player) == FLUID_PLAYER_PLAYING) {
        // The next beat of the song that plays: whole quarter notes of its
        // ticks, at its tempo (microseconds a quarter, the factor in it).
        const int tick = m_Fluid->fluid_player_get_current_tick(m_Player);
        const int perQuarter = std::max(1, m_PlayingDivision);
        // At 480 ticks a quarter, tick 600 is 120 into its beat, so 360 remain. With 500000
        // microseconds a quarter and a rate of 48000, that is 0.375 seconds, about 18000 frames.
        // The outer remainder turns a full beat into 0: at tick 960 the new song starts at once.
        const int toBeat = (perQuarter - tick % perQuarter) % perQuarter;
        const double usPerQuarter = std::max(1, m_Fluid->fluid_player_get_midi_tempo(m_Player));
        m_FramesToPending = uint64_t(double(toBeat) / perQuarter * usPerQuarter * 1e-6 * m_Rate);
    }
    AudioDevice::WakeOutput(lock);
    // Outside the mix nobody calls MixInto to count the frames down, so the song starts here
    // without waiting for the beat.
    if (m_FramesToPending == 0 || !m_InMix)
        StartPending();
    return kMusicOk;
}

// Replaces the player with a new one for the queued song. The mixer lock must be held. The queue
// is emptied even when the synthesizer refuses the song, so a bad one is not tried again at each
// render.
void MusicPerformance::StartPending()
{
    if (m_PendingSerial == 0)
        return;
    if (m_Player != nullptr) {
        m_Fluid->fluid_player_stop(m_Player);
        m_Fluid->delete_fluid_player(m_Player);
        m_Player = nullptr;
        m_Fluid->fluid_synth_all_notes_off(m_Synth, -1);
    }
    // Stays 0 until the new player has really started, so after a failure IsPlaying is false for
    // the old song and the new.
    m_PlayingSerial = 0;
    // A song starting within a stop's fade keeps its channels' settings.
    m_FadeFramesLeft = 0;
    const uint64_t serial = m_PendingSerial;
    m_PendingSerial = 0;
    m_Player = m_Fluid->new_fluid_player(m_Synth);
    if (m_Player == nullptr || m_Fluid->fluid_player_add_mem(m_Player, m_Pending.data(), m_Pending.size()) != FLUID_OK) {
        Log("music: the synthesizer refused the song");
        m_Pending.clear();
        return;
    }
    // The player has its own copy of the bytes by now.
    m_Pending.clear();
    m_Fluid->fluid_player_set_loop(m_Player, m_PendingLoops);
    // A new player begins at its own tempo, so the factor in force has to be given to it again.
    m_Fluid->fluid_player_set_tempo(m_Player, FLUID_PLAYER_TEMPO_INTERNAL, m_Tempo);
    if (m_Fluid->fluid_player_play(m_Player) != FLUID_OK) {
        Log("music: the synthesizer did not start the song");
        return;
    }
    if (m_PendingTick != 0)
        m_Fluid->fluid_player_seek(m_Player, int(m_PendingTick));
    m_PlayingSerial = serial;
    m_PlayingDivision = m_PendingDivision;
}

// Ends the playing song and drops a waiting one, which would otherwise still start at its beat.
// The player object stays until the next start or CloseDown.
void MusicPerformance::Stop()
{
    if (m_Synth == nullptr)
        return;
    auto lock = AudioDevice::LockMixer();
    m_Pending.clear();
    m_PendingSerial = 0;
    m_PlayingSerial = 0;
    if (m_Player != nullptr)
        m_Fluid->fluid_player_stop(m_Player);
    // Every voice ends now, and the reverb and chorus forget their tails.
    // The voices still fade for a few milliseconds (no click) and feed the
    // reverb as they do: the effects are reset again once the fade has been
    // rendered, or the reverb gives the fade back a tenth of a second later.
    m_Fluid->fluid_synth_all_sounds_off(m_Synth, -1);
    m_Fluid->fluid_synth_system_reset(m_Synth);
    // A fiftieth of a second: 960 frames at 48000. Render counts it down and makes the second
    // reset at the end. At least 1, because 0 would mean that no reset is due.
    m_FadeFramesLeft = std::max<uint32_t>(1, m_Rate / 50);
}

bool MusicPerformance::IsPlaying(const MusicSong& song) const
{
    if (m_Synth == nullptr)
        return false;
    auto lock = AudioDevice::LockMixer();
    // A song waiting for its beat counts as playing, so a caller asking right after Play does not
    // take it for finished.
    if (m_PendingSerial == song.Serial())
        return true;
    return m_Player != nullptr && m_PlayingSerial == song.Serial() &&
           m_Fluid->fluid_player_get_status(m_Player) == FLUID_PLAYER_PLAYING;
}

int32_t MusicPerformance::SetTempoFactor(double factor)
{
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(factor >= 0.001 && factor <= 1000.0))
        return kMusicSynthFailed;
    auto lock = AudioDevice::LockMixer();
    // Kept for the players StartPending makes later; the call below brings it to the current one.
    m_Tempo = factor;
    if (m_Player != nullptr)
        m_Fluid->fluid_player_set_tempo(m_Player, FLUID_PLAYER_TEMPO_INTERNAL, factor);
    return kMusicOk;
}

double MusicPerformance::TempoFactor() const
{
    auto lock = AudioDevice::LockMixer();
    return m_Tempo;
}

void MusicPerformance::SetMasterVolume(int32_t hundredthsDb)
{
    auto lock = AudioDevice::LockMixer();
    m_Volume = hundredthsDb;
}

int32_t MusicPerformance::MasterVolume() const
{
    auto lock = AudioDevice::LockMixer();
    return m_Volume;
}

uint64_t MusicPerformance::RenderedFrames() const
{
    auto lock = AudioDevice::LockMixer();
    return m_Rendered;
}

// Renders the request in pieces, so that a waiting song starts on its exact frame inside the
// buffer. With 300 frames to go and 1024 asked for, it renders 300 of the old song, starts the new
// one and renders 724.
void MusicPerformance::MixInto(float* mix, uint32_t frames, uint32_t)
{
    while (frames > 0) {
        uint32_t n = frames;
        if (m_PendingSerial != 0) {
            if (m_FramesToPending == 0)
                StartPending();
            else
                n = uint32_t(std::min<uint64_t>(n, m_FramesToPending));
        }
        Render(mix, n);
        // Cannot go below 0: while a song still waits, n was limited to this count. After
        // StartPending the serial is 0 and the count is left alone.
        if (m_PendingSerial != 0)
            m_FramesToPending -= n;
        mix += size_t(n) * 2;
        frames -= n;
    }
}

// No song playing or waiting and no stop's fade to render: what the voices
// still give is the last of a release or a reverb tail.
bool MusicPerformance::Quiet() const
{
    // Takes no lock: AudioState::Render calls it with the mixer lock already held.
    return m_PendingSerial == 0 && m_FadeFramesLeft == 0 &&
           (m_Player == nullptr || m_Fluid->fluid_player_get_status(m_Player) != FLUID_PLAYER_PLAYING);
}

void MusicPerformance::Render(float* mix, uint32_t frames)
{
    // Floats rather than FluidSynth's 16-bit output, which adds dither
    // noise: silence stays exact zeros in the sounds' mix, and the mixer
    // clips once, after everything is summed.
    m_Scratch.resize(size_t(frames) * 2);
    // Left starts at index 0 and right at 1, each in steps of 2, so the one buffer comes out
    // interleaved like the mix: frame 3 lies at 6 and 7.
    m_Fluid->fluid_synth_write_float(m_Synth, int(frames), m_Scratch.data(), 0, 2, m_Scratch.data(), 1, 2);
    m_Rendered += frames;
    if (m_FadeFramesLeft > 0) {
        m_FadeFramesLeft = m_FadeFramesLeft > frames ? m_FadeFramesLeft - frames : 0;
        if (m_FadeFramesLeft == 0)
            m_Fluid->fluid_synth_system_reset(m_Synth);
    }
    // FluidSynth's floats have a full scale of 1, the mix one of 32768. A muted performance
    // returns only after rendering, so its song keeps moving and is in the right place when the
    // volume comes back.
    const float gain = VolumeGain(m_Volume) * 32768.0f;
    if (gain == 0.0f)
        return;
    for (size_t i = 0; i < m_Scratch.size(); ++i)
        mix[i] += m_Scratch[i] * gain;
}

} // namespace plat

#undef CUBBIT_FLUID_FUNCTIONS

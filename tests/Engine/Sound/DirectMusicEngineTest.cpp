// The music engine on the headless device with the real General MIDI
// SoundFont: songs are written for each test with the song writer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"
#include "Sound/DirectMusicEngine.h"
#include "midigen/MidiGen.h"
#include "support/TestSandbox.h"

namespace {

// Step counts are worked out from this rate in whole frames: 200 ms is 22050 * 200 / 1000 = 4410
// frames, and a 10 ms slice is 220 frames, the half frame being dropped.
constexpr uint32_t kMusicRate = 22050;

// Two quarter notes at 120 a minute: one second.
const char* const kOneSecond = "tempo 120\ntrack A\nprogram 0\nC5/4 E5/4\n";
// An organ chord held for eight seconds (an organ does not decay).
const char* const kHeldChord = "tempo 120\ntrack A\nprogram 16\nvelocity 110\nC4+E4+G4/1 C4+E4+G4/1 C4+E4+G4/1 C4+E4+G4/1\n";

// Kept at namespace scope because the print hook is a lambda without captures and cannot reach the
// fixture. SetUp empties it so that a test sees its own lines only.
std::vector<std::string> g_Printed;

// Each test drives time itself: nothing is rendered until Step is called, so Level and PlayingTime
// both measure the music and move it forward. SetUp only constructs the engine. A test starts it
// through Started or calls initialize_direct_music_engine when the start itself is under test.
class DirectMusicEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        // The rate has to be in place before an engine starts, since the helpers turn milliseconds
        // into frames with kMusicRate.
        m_Backend->Audio().SetRate(kMusicRate);
        NewGlobals(plat::ProgramModule());
        // These two are process-wide and outlive a fixture, so they are put back to known values
        // before each test.
        g_FuzloApp.m_InDrawFrame = false;
        XApex::theirError = eErrNone;
        g_Printed.clear();
        SetDsPrintHookForTesting([](const char* text) { g_Printed.emplace_back(text); });
        WriteSong("one.mid", kOneSecond);
        WriteSong("chord.mid", kHeldChord);
        DirectMusicEngine::construct_direct_music_engine(&m_Engine);
    }

    void TearDown() override
    {
        // Shutting down comes before destruction, which takes the pointer's address. Tests that
        // have already shut the engine down may still pass here, as a second shutdown just returns
        // 0.
        if (m_Engine != nullptr)
            m_Engine->shut_down_music_engine();
        DirectMusicEngine::destruct_direct_music_engine(&m_Engine);
        // The overrides and the print hook are set through free functions, not held by the
        // fixture, so a value left behind would reach the next test.
        plat::SetMusicSoundFontPathForTesting("");
        plat::SetMusicSynthLibraryForTesting("");
        SetDsPrintHookForTesting(nullptr);
        DeleteGlobals();
    }

    void WriteSong(const char* name, const char* text)
    {
        midigen::Song song;
        std::string error;
        // ASSERT_TRUE returns from WriteSong alone. SetUp carries on after a parse error, with the
        // test marked as failed and that song file not written.
        ASSERT_TRUE(midigen::ParseSong(text, song, error)) << error;
        const std::vector<uint8_t> bytes = midigen::WriteSong(song);
        // The view carries an explicit length because MIDI data contains zero bytes. The folder is
        // the one Songs() names.
        m_Sandbox.Write(std::filesystem::path("Resource") / "Songz" / name,
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Returns a temporary string, so its c_str() may be used only within the same call expression,
    // as the tests do.
    std::string Songs() const { return m_Sandbox.Full("\\Resource\\Songz"); }

    // Brings the engine to the state the measurements assume: started, volume 1 and written tempo.
    // It can be called again after a shutdown. The check is an EXPECT because an ASSERT needs a
    // function that returns void.
    DirectMusicEngine& Started()
    {
        EXPECT_EQ(m_Engine->initialize_direct_music_engine(""), 0);
        // The value 1 is above 0 on purpose of the mute rule: mute saves it and un_mute brings it
        // back.
        m_Engine->set_volume_percent(1.0);
        // Solves 1.75 p / 100 + 0.25 = 1 for p: 100 * 0.75 / 1.75 is about 42.86, and 1.75 *
        // 0.4286 + 0.25 gives 1.
        m_Engine->set_tempo_percent(100.0 * (1.0 - 0.25) / 1.75);   // factor 1: as written
        return *m_Engine;
    }

    // Root mean square of both channels over the next `ms` milliseconds.
    double Level(uint32_t ms)
    {
        // Drops what earlier steps recorded, so the result covers this window alone. The window
        // also uses up song time, so the order of Level calls in a test matters.
        m_Backend->Audio().ClearRecording();
        EXPECT_TRUE(m_Backend->Audio().Step(kMusicRate * ms / 1000));
        const std::vector<int16_t> samples = m_Backend->Audio().Recording();
        double sum = 0;
        for (int16_t s : samples)
            sum += double(s) * s;
        // The empty case avoids dividing zero by zero. A result of exactly 0.0 means that every
        // sample was zero, which is how the tests check for silence.
        return samples.empty() ? 0 : std::sqrt(sum / samples.size());
    }

    // Steps in 10 ms slices until the song ends; its playing time in ms.
    uint32_t PlayingTime(uint32_t limitMs = 20000)
    {
        uint32_t ms = 0;
        // The limit ends the loop for a song that never stops; the 20000 then returned fails the
        // comparison in the caller. Slices are 220 frames but count as 10 ms, so 4 s of sound
        // reads as roughly 4010 ms, which the tolerances absorb.
        while (m_Engine->is_playing() && ms < limitMs) {
            EXPECT_TRUE(m_Backend->Audio().Step(kMusicRate / 100));
            ms += 10;
        }
        return ms;
    }

    // How long a song counts as playing after its last event (its notes
    // fade), measured with the one-second song at the written tempo.
    uint32_t Tail()
    {
        // Replaces whatever song was loaded and leaves one.mid loaded and finished. Callers need
        // the written tempo here, since 1000 ms is taken off as the song's own length.
        m_Engine->load_music_file(Songs().c_str(), "one.mid");
        m_Engine->play();
        const uint32_t ms = PlayingTime();
        // The subtraction below is unsigned and depends on this lower bound.
        EXPECT_GE(ms, 1000u);
        EXPECT_LT(ms, 6000u);
        return ms - 1000;
    }

    // Needs a started engine, because the performance pointer is null before the start and after a
    // shutdown. Values are hundredths of a decibel.
    int32_t Volume() const { return m_Engine->GetPerformanceForTesting()->MasterVolume(); }

    TestSandbox m_Sandbox{"music"};
    plat::HeadlessBackend* m_Backend = nullptr;
    DirectMusicEngine* m_Engine = nullptr;
};

} // namespace

TEST_F(DirectMusicEngineTest, PlayRendersSoundAndStopSilencesAtOnce)
{
    DirectMusicEngine& music = Started();
    // A started engine without a song renders pure zeros, the baseline for the silence expected
    // after stop.
    EXPECT_EQ(Level(200), 0.0);
    music.load_music_file(Songs().c_str(), "CHORD.MID");   // names match without regard to case
    music.play();
    EXPECT_TRUE(music.is_playing());
    EXPECT_GT(Level(300), 300.0);
    music.stop();
    EXPECT_FALSE(music.is_playing());
    // The voices end with a fade of a few milliseconds (no click); the
    // reverb forgets its tail.
    Level(20);
    EXPECT_EQ(Level(100), 0.0);
}

TEST_F(DirectMusicEngineTest, TempoFactorScalesThePlayingTime)
{
    DirectMusicEngine& music = Started();
    music.load_music_file(Songs().c_str(), "one.mid");
    // Measured before the loop changes the tempo. The same tail is added for each factor, as the
    // fade runs in real time and is not stretched with the notes.
    const uint32_t tail = Tail();
    // percent -> factor 1.75 p / 100 + 0.25, and the one-second song's length.
    struct Case {
        double percent;
        double factor;
        uint32_t ms;
    } cases[] = {{0.0, 0.25, 4000}, {50.0, 1.125, 889}, {100.0, 2.0, 500}};
    // The expected length is 1000 ms over the factor: 1000 / 0.25 = 4000, 1000 / 1.125 = 889 and
    // 1000 / 2 = 500.
    for (const Case& c : cases) {
        music.set_tempo_percent(c.percent);
        EXPECT_NEAR(m_Engine->GetPerformanceForTesting()->TempoFactor(), c.factor, 1e-6);
        music.play();
        EXPECT_NEAR(double(PlayingTime()), double(c.ms + tail), 100.0) << c.percent;
        music.stop();
    }
}

TEST_F(DirectMusicEngineTest, MasterGainFollowsTheVolumeAndMuteKeepsTheFirstSavedVolume)
{
    DirectMusicEngine& music = Started();
    music.load_music_file(Songs().c_str(), "chord.mid");
    music.play();
    Level(300);   // past the attack
    const double full = Level(200);
    // An ASSERT, because the later checks divide by this level.
    ASSERT_GT(full, 300.0);
    // Truncation goes toward zero, so -600.7 becomes -600 and not -601. The amplitude ratio is
    // 10^(-6/20), about 0.501.
    music.set_volume_percent(-600.7);   // truncated: -6 dB, half the amplitude
    EXPECT_EQ(Volume(), -600);
    EXPECT_NEAR(Level(200) / full, 0.5, 0.05);
    music.set_volume_percent(-10000.0);
    EXPECT_EQ(Level(100), 0.0);

    // Only a volume above 0 is saved by mute; a second mute keeps it.
    music.set_volume_percent(3.0);
    // The first mute saves 3 and sets -10000. The second finds a volume that is not above 0 and
    // saves nothing, so un_mute returns to 3 rather than to silence.
    music.mute();
    EXPECT_EQ(Volume(), -10000);
    EXPECT_EQ(Level(100), 0.0);
    music.mute();
    music.un_mute();
    EXPECT_EQ(Volume(), 3);
    EXPECT_NEAR(Level(200) / full, 1.0, 0.05);

    // Values past the 32-bit range are clamped, not-a-number is silence.
    music.set_volume_percent(1e300);
    EXPECT_EQ(Volume(), INT32_MAX);
    music.set_volume_percent(std::nan(""));
    EXPECT_EQ(Volume(), -10000);
}

TEST_F(DirectMusicEngineTest, WithSoundEffectsOffASongStartsMuted)
{
    DirectMusicEngine& music = Started();
    g_ShlGlobals->m_playSoundEffects = false;
    music.load_music_file(Songs().c_str(), "chord.mid");
    music.play();
    EXPECT_TRUE(music.is_playing());
    EXPECT_EQ(Volume(), -10000);
    EXPECT_EQ(Level(300), 0.0);
    music.un_mute();
    // This is the volume set by Started, so starting muted saved it just as mute does.
    EXPECT_EQ(Volume(), 1);
    EXPECT_GT(Level(200), 300.0);
}

TEST_F(DirectMusicEngineTest, OperationsWithoutTheirObjectsDoNothing)
{
    // One run of the public calls, used for both states without objects. The queries must answer
    // -1 even though repeats and start time have just been set, showing that nothing was stored.
    auto everything = [](DirectMusicEngine& music, const std::string& songs) {
        music.load_music_file(songs.c_str(), "chord.mid");
        music.load_music_resource(1);
        music.set_repeats(3);
        music.set_start_time(100);
        music.play();
        music.set_tempo_percent(20.0);
        music.set_volume_percent(-100.0);
        music.mute();
        music.un_mute();
        EXPECT_FALSE(music.is_playing());
        EXPECT_EQ(music.get_repeats(), -1);
        EXPECT_EQ(music.get_total_length(), -1);
        EXPECT_EQ(music.get_start_time(), -1);
        music.stop();
    };
    // Never started: no loader, no performance, no song.
    everything(*m_Engine, Songs());
    EXPECT_EQ(m_Engine->GetPerformanceForTesting(), nullptr);
    // Started, then shut down: the objects are gone again.
    Started();
    EXPECT_EQ(m_Engine->shut_down_music_engine(), 0);
    everything(*m_Engine, Songs());
    EXPECT_EQ(m_Engine->shut_down_music_engine(), 0);

    // Started with no song: the queries answer -1 and nothing plays.
    DirectMusicEngine& music = Started();
    music.play();
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(music.get_total_length(), -1);
    EXPECT_EQ(Level(100), 0.0);
}

TEST_F(DirectMusicEngineTest, ABadFolderGivesWarning95NamingIt)
{
    const std::string folder = (m_Sandbox.Root() / "no such folder").string();
    EXPECT_EQ(m_Engine->initialize_direct_music_engine(folder.c_str()), DirectMusicEngine::cFail);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    const plat::MessageBoxRecord& box = m_Backend->MessageBoxLog().back();
    EXPECT_EQ(box.caption, "MIDI System Error");
    EXPECT_EQ(box.text, "Sorry:  The music synthesiser did not initialize properly.  See the help file troubleshooting section to "
                        "find out how to fix it. (The Midi system could not find the directory: " + folder + ").");
    // Only these four bits of the style are compared; the others may differ.
    EXPECT_EQ(box.style & 0xF0u, 0x10u);
    // A bad folder stops the start altogether, unlike a missing SoundFont, after which songs can
    // still be loaded and played silently.
    EXPECT_EQ(m_Engine->GetPerformanceForTesting(), nullptr);
}

TEST_F(DirectMusicEngineTest, AMissingSoundFontGivesWarning96AndSoundsGoOn)
{
    plat::SetMusicSoundFontPathForTesting((m_Sandbox.Root() / "none.sf2").string());
    CDxSound sounds;
    ASSERT_TRUE(sounds.Init(nullptr, 2));
    EXPECT_EQ(m_Engine->initialize_direct_music_engine(""), plat::kMusicNoSoundFont);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    const plat::MessageBoxRecord& box = m_Backend->MessageBoxLog().back();
    EXPECT_EQ(box.caption, "MIDI System Error");
    char text[256];
    DirectMusicEngine::get_direct_x_error_string(plat::kMusicNoSoundFont, text, sizeof text);
    // Without this check an empty error text would go unnoticed, since the expected box text is
    // built from the same string.
    EXPECT_NE(std::string(text), "");
    EXPECT_EQ(box.text, std::string("Sorry:  The music synthesiser did not initialize properly.  See the help file troubleshooting "
                                    "section to find out how to fix it. (General Error: ") + text + ").");
    // The song loads and "plays" silently; the device stays the sounds'.
    m_Engine->load_music_file(Songs().c_str(), "chord.mid");
    m_Engine->play();
    EXPECT_EQ(Level(200), 0.0);
    EXPECT_TRUE(m_Backend->Audio().IsOpen());
}

TEST_F(DirectMusicEngineTest, ADamagedSoundFontOrAMissingSynthesizerLibraryIsToldWhenTheFirstSongPlays)
{
    // The start goes through (a file of the SoundFont's name is there); the
    // SoundFont is read and the library loaded when the first song plays,
    // and a failure is told then, once; sounds go on.
    m_Sandbox.Write("damaged.sf2", "RIFF, but not a SoundFont");
    const std::string damaged = (m_Sandbox.Program() / "damaged.sf2").string();
    struct Case {
        const char* what;
        std::string soundFont;
        const char* library;
        int32_t code;
    } const cases[] = {
        {"damaged SoundFont", damaged, "", plat::kMusicNoSoundFont},
        {"missing library", "", "libcubbit-no-such-synthesizer.so.1", plat::kMusicSynthFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing over the cases, so each pass compares with the count at its
        // beginning.
        const size_t boxes = m_Backend->MessageBoxLog().size();
        plat::SetMusicSoundFontPathForTesting(c.soundFont);
        plat::SetMusicSynthLibraryForTesting(c.library);
        CDxSound sounds;
        ASSERT_TRUE(sounds.Init(nullptr, 2));
        EXPECT_EQ(m_Engine->initialize_direct_music_engine(""), 0);
        EXPECT_EQ(m_Backend->MessageBoxLog().size(), boxes);
        m_Engine->load_music_file(Songs().c_str(), "chord.mid");
        m_Engine->play();
        // An ASSERT, because back() on an empty log is undefined.
        ASSERT_EQ(m_Backend->MessageBoxLog().size(), boxes + 1);
        const plat::MessageBoxRecord& box = m_Backend->MessageBoxLog().back();
        EXPECT_EQ(box.caption, "MIDI System Error");
        char text[256];
        DirectMusicEngine::get_direct_x_error_string(c.code, text, sizeof text);
        EXPECT_EQ(box.text, std::string("Sorry:  The music synthesiser did not initialize properly.  See the help "
                                        "file troubleshooting section to find out how to fix it. (General Error: ") +
                                text + ").");
        // Later songs play silently and tell nothing more.
        m_Engine->play();
        EXPECT_EQ(Level(200), 0.0);
        EXPECT_EQ(m_Backend->MessageBoxLog().size(), boxes + 1);
        EXPECT_TRUE(m_Backend->Audio().IsOpen());
        // The next case needs a new start, so that its own SoundFont and library settings are the
        // ones used.
        m_Engine->shut_down_music_engine();
    }
}

TEST_F(DirectMusicEngineTest, TheSynthesizerIsMadeWhenTheFirstSongPlays)
{
    DirectMusicEngine& music = Started();
    // Refers to an object that goes away with the shutdown below, so the second half asks the
    // engine for its performance again.
    const plat::MusicPerformance& performance = *music.GetPerformanceForTesting();
    EXPECT_FALSE(performance.HasSynthesizer());
    music.load_music_file(Songs().c_str(), "chord.mid");
    EXPECT_FALSE(performance.HasSynthesizer());
    music.play();
    EXPECT_TRUE(performance.HasSynthesizer());
    EXPECT_GT(Level(300), 300.0);
    // Shut down and started again: made anew at the next first song.
    music.shut_down_music_engine();
    DirectMusicEngine& again = Started();
    EXPECT_FALSE(again.GetPerformanceForTesting()->HasSynthesizer());
    again.load_music_file(Songs().c_str(), "chord.mid");
    again.play();
    EXPECT_GT(Level(300), 300.0);
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
}

TEST_F(DirectMusicEngineTest, WithoutASoundDeviceTheMusicAddsNoBoxToTheSoundsNotice)
{
    m_Backend->Audio().SetOpenFails(true);
    // The code is returned to the caller but no box is shown, in contrast to the missing
    // SoundFont.
    EXPECT_EQ(m_Engine->initialize_direct_music_engine(""), plat::kMusicNoAudioDevice);
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
    EXPECT_TRUE(m_Backend->DialogLog().empty());
    // Songs then load and play silently.
    m_Engine->load_music_file(Songs().c_str(), "chord.mid");
    m_Engine->play();
    m_Engine->stop();
}

TEST_F(DirectMusicEngineTest, TheMusicKeepsTheDeviceOpenWhenTheSoundsCloseIt)
{
    // Held by pointer so that the test can destroy the sound engine while the music is still
    // playing.
    auto sounds = std::make_unique<CDxSound>();
    ASSERT_TRUE(sounds->Init(nullptr, 2));
    DirectMusicEngine& music = Started();
    music.load_music_file(Songs().c_str(), "chord.mid");
    music.play();
    sounds.reset();   // the last sound engine closes the device
    EXPECT_TRUE(m_Backend->Audio().IsOpen());
    EXPECT_GT(Level(300), 300.0);
    music.shut_down_music_engine();
    EXPECT_FALSE(m_Backend->Audio().IsOpen());
}

TEST_F(DirectMusicEngineTest, ANewLoadReleasesThePreviousSongAndRepeatsPlayItAgain)
{
    DirectMusicEngine& music = Started();
    music.load_music_file(Songs().c_str(), "chord.mid");
    // Lengths are in ticks, 768 to a quarter note: four whole notes make 16 quarters, and the
    // short song has 2.
    EXPECT_EQ(music.get_total_length(), 16 * 768);
    music.load_music_file(Songs().c_str(), "one.mid");
    EXPECT_EQ(music.get_total_length(), 2 * 768);
    EXPECT_EQ(music.get_repeats(), 0);
    music.set_start_time(768);
    EXPECT_EQ(music.get_start_time(), 768);
    music.set_start_time(0);

    const uint32_t tail = Tail();
    music.load_music_file(Songs().c_str(), "one.mid");
    music.set_repeats(2);
    music.play();
    // Two repeats mean three passes of 1000 ms, with a single tail after the last one.
    EXPECT_NEAR(double(PlayingTime()), 3000.0 + tail, 60.0);

    // A file that does not load leaves no song: play plays nothing.
    music.load_music_file(Songs().c_str(), "missing.mid");
    EXPECT_EQ(music.get_total_length(), -1);
    music.play();
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(Level(100), 0.0);
}

TEST_F(DirectMusicEngineTest, ADamagedSongIsTracedAndNotPlayed)
{
    DirectMusicEngine& music = Started();
    // The length 22 is given because the data holds zeros: 8 bytes of header start, 6 of header
    // fields and 8 for an empty track chunk.
    m_Sandbox.Write(std::filesystem::path("Resource") / "Songz" / "bad.mid",
                    std::string_view("MThd\0\0\0\6\0\0\0\1\0\0MTrk\0\0\0\0", 22));   // division 0
    music.load_music_file(Songs().c_str(), "bad.mid");
    EXPECT_EQ(music.get_total_length(), -1);
    bool traced = false;
    for (const std::string& line : g_Printed)
        traced = traced || line.find("division 0") != std::string::npos;
    EXPECT_TRUE(traced);
    music.play();
    EXPECT_FALSE(music.is_playing());
}

TEST_F(DirectMusicEngineTest, ASongStartsOnTheNextBeatOfThePlayingSong)
{
    DirectMusicEngine& music = Started();
    const uint32_t tail = Tail();
    music.load_music_file(Songs().c_str(), "chord.mid");
    music.play();
    m_Backend->Audio().Step(kMusicRate / 10);   // 0.1 s into a beat of 0.5 s
    music.load_music_file(Songs().c_str(), "one.mid");
    music.play();
    // A song still waiting for its beat already counts as playing; otherwise PlayingTime would
    // return at once.
    EXPECT_TRUE(music.is_playing());
    // The one-second song ends about 0.4 s (the rest of the beat) plus 1 s later.
    EXPECT_NEAR(double(PlayingTime()), 1400.0 + tail, 60.0);
}

TEST(DirectMusicErrorString, KnownCodesHaveTheirTextAndOthersTheEmptyText)
{
    char text[256] = "stale";
    // For the codes with the empty text, the low bits select the entry: 0x63 is 99, beyond 88, and
    // 0x30 is 48, an entry without text. The buffer is reused, so an empty result also shows that
    // the previous text was cleared.
    struct Case {
        int32_t code;
        const char* text;
    } cases[] = {
        {plat::kMusicFileOpenFailed, "File open failed - either file doesn't exist or is locked."},
        {plat::kMusicNoMasterClock,
         "There is no master clock in the performance. Be sure to start the music synthesiser first."},
        {plat::kMusicPartialLoad, "The object could only load partially. This can happen if some components are "
                                  "not registered properly, such as embedded tracks and tools."},
        {0x12345678, ""},                 // another facility
        {int32_t(0x88780063u), ""},       // past entry 88
        {int32_t(0x88780030u), ""},       // an entry without a text
        {0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(DirectMusicEngine::get_direct_x_error_string(c.code, text, sizeof text), c.text) << c.code;
    // For these codes only the presence of a text is required, not its wording. The buffer is read
    // here, whereas the loop above checks the returned pointer.
    for (int32_t code : {plat::kMusicNotMidiFile, plat::kMusicNoSoundFont, plat::kMusicSynthFailed,
                         plat::kMusicNoAudioDevice}) {
        DirectMusicEngine::get_direct_x_error_string(code, text, sizeof text);
        EXPECT_GT(std::strlen(text), 10u) << code;
    }
}

// The sound demo on the headless device with the starter sounds as the
// content build makes them: its script's recording has sound where sounds
// play and silence elsewhere, the pointer sets pan and pitch, the keys run
// their actions, the slot table shows each state, and without a device the
// game's warning shows once and the demo runs silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "SoundDemoScene.h"
#include "Sound/CWave.h"
#include "Sound/DirectMusicEngine.h"
#include "Sound/XSound.h"
#include "support/PortPixels.h"
#include "support/ScreenPort.h"
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

// Levels of 16-bit samples: a played starter sound is far above this.
constexpr double cHeardRms = 300.0;

struct Levels {
    double leftRms = 0;
    double rightRms = 0;
    int peak = 0;   // largest magnitude on either channel
};

Levels LevelsOf(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames)
{
    Levels l;
    double left = 0;
    double right = 0;
    for (size_t f = firstFrame; f < firstFrame + frames; ++f) {
        const int a = stereo[2 * f];
        const int b = stereo[2 * f + 1];
        left += double(a) * a;
        right += double(b) * b;
        l.peak = std::max({l.peak, std::abs(a), std::abs(b)});
    }
    if (frames > 0) {
        l.leftRms = std::sqrt(left / double(frames));
        l.rightRms = std::sqrt(right / double(frames));
    }
    return l;
}

class SoundDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        // The starter content as the content build leaves it in the program
        // folder: the foley list, the sound module, the palette and the tunes.
        const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* name : {"Art/AutoBuild/Sounds_Global.txt", "Resource/CubbitSnd.dll", "Art/palette.bmp",
                                 "Resource/Songz/lullaby.mid", "Resource/Songz/march.mid", "Resource/Songz/waltz.mid"}) {
            const fs::path target = m_Sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(built / name, target);
        }
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
                       sizeof g_ShlGlobals->m_programFolder);
        XSound::s_bInitFailureReported = false;
        XSound::s_b8BitChecked = false;
    }

    void TearDown() override
    {
        m_Scene.reset();
        m_Player.reset();
        if (m_Window != nullptr)
            plat::DestroyMainWindow(m_Window);
        DeleteGlobals();
        XSound::s_bInitFailureReported = false;
        XSound::s_b8BitChecked = false;
    }

    SoundDemoPlayer& Player()
    {
        m_Player = std::make_unique<SoundDemoPlayer>();
        return *m_Player;
    }

    SoundDemoScene& Scene()
    {
        m_Window = testsupport::OpenShellWindow("sound", cSoundDemoWidth, cSoundDemoHeight);
        EXPECT_NE(m_Window, nullptr);
        m_Scene = std::make_unique<SoundDemoScene>();
        return *m_Scene;
    }

    std::vector<plat::AudioLogEntry> Plays() const
    {
        std::vector<plat::AudioLogEntry> plays;
        for (const plat::AudioLogEntry& entry : m_Backend->Audio().Log())
            if (entry.kind == plat::AudioOp::Kind::Play)
                plays.push_back(entry);
        return plays;
    }

    bool StepUntilQuiet()
    {
        for (int i = 0; i < 500 && AnySlotPlaying(); ++i)
            if (!m_Backend->Audio().StepMilliseconds(20))
                return false;
        return !AnySlotPlaying();
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    TestSandbox m_Sandbox{"sounddemo"};
    std::unique_ptr<SoundDemoPlayer> m_Player;
    std::unique_ptr<SoundDemoScene> m_Scene;
    plat::WindowHandle m_Window = nullptr;
};

} // namespace

TEST_F(SoundDemoTest, TheFoleyListGivesEachStarterSoundOnce)
{
    SoundDemoPlayer& player = Player();
    ASSERT_TRUE(player.Ready());
    std::vector<std::string> names;
    for (int i = 0; i < player.FoleyCount(); ++i)
        names.push_back(player.FoleyName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"wood_knock.wav", "cloth_rustle.wav", "clatter.wav", "wood_drop.wav",
                                               "cloth_drop.wav", "tap.wav", "metal_clank.wav", "plastic_clack.wav",
                                               "wood_grab.wav", "cloth_grab.wav", "metal_grab.wav", "plastic_grab.wav",
                                               "wood_shake.wav", "metal_ring.wav", "plastic_rattle.wav", "chime.wav",
                                               "squeak.wav", "pop.wav", "bounce.wav", "warble.wav", "thud.wav",
                                               "floor_tap.wav", "floor_knock.wav", "ground_thud.wav",
                                               "ground_pat.wav", "heart_chime.wav"}));
    // Each at the first position naming it.
    EXPECT_EQ(player.FoleyIndex(0), 0u);
    EXPECT_EQ(player.FoleyIndex(1), 5u);
    EXPECT_EQ(player.FoleyName(player.LoopFoley()), "warble.wav");
}

TEST_F(SoundDemoTest, TheRecordingHasSoundWhereSoundsPlayAndSilenceElsewhere)
{
    SoundDemoPlayer& player = Player();
    const std::vector<ScriptStep> script = SoundDemoScript(player.FoleyCount());
    std::vector<ScriptSpan> spans;
    std::string error;
    ASSERT_TRUE(RunSoundDemoScript(m_Backend->Audio(), player, script, spans, error)) << error;
    ASSERT_EQ(spans.size(), script.size());

    const std::vector<int16_t> recording = m_Backend->Audio().Recording();
    const uint32_t rate = m_Backend->Audio().Rate();
    int heard = 0;
    int silent = 0;
    int leftOnly = 0;
    int tunes = 0;
    for (const ScriptSpan& span : spans) {
        const ScriptStep& step = script[span.step];
        SCOPED_TRACE("step " + std::to_string(span.step) + " at " + std::to_string(double(span.first) / rate) + " s");
        if (step.expect != Expect::Any) {
            ASSERT_GT(span.frames, 0u);
        }
        const Levels levels = LevelsOf(recording, span.first, span.frames);
        if (step.expect == Expect::Silence) {
            EXPECT_EQ(levels.peak, 0);
            ++silent;
        } else if (step.expect == Expect::Sound) {
            EXPECT_GT(levels.leftRms, cHeardRms);
            if (step.leftOnly) {
                EXPECT_DOUBLE_EQ(levels.rightRms, 0.0);
                ++leftOnly;
            } else {
                EXPECT_GT(levels.rightRms, cHeardRms);
            }
            ++heard;
        }
        if (step.action == ScriptStep::Action::Tune) {
            // Heard all the while the tune plays, not only on the whole.
            const size_t quarter = rate / 4;
            for (size_t f = span.first; f + quarter <= span.first + span.frames; f += quarter)
                EXPECT_GT(LevelsOf(recording, f, quarter).leftRms, cHeardRms) << "at " << double(f) / rate << " s";
            ++tunes;
        }
    }
    // Every foley sound twice and three of them a third time, the panned
    // and the high one, the ambience, the loop, the ends of pause and mute,
    // the tune; silence after each single sound, while paused, while muted,
    // once the sounds have stopped, and once the tune has.
    EXPECT_EQ(heard, 2 * player.FoleyCount() + 3 + 2 + 4 + 1);
    EXPECT_EQ(silent, 1 + player.FoleyCount() + 2 + 3 + 1);
    EXPECT_EQ(leftOnly, 1);
    EXPECT_EQ(tunes, 1);
    EXPECT_FALSE(player.MusicPlaying());
    EXPECT_EQ(player.StreamsStarted(), 1u);
    EXPECT_FALSE(AnySlotPlaying());

    // The file the recording mode writes reads back through the engine's
    // wave reader as the recording.
    const std::vector<uint8_t> image = StereoWaveImage(recording, rate);
    CWave wave;
    ASSERT_TRUE(wave.Create("recording.wav", image.data(), uint32_t(image.size())));
    ASSERT_NE(wave.GetFormat(), nullptr);
    EXPECT_EQ(wave.GetFormat()->channels, 2);
    EXPECT_EQ(wave.GetFormat()->samplesPerSec, rate);
    EXPECT_EQ(wave.GetFormat()->bitsPerSample, 16);
    ASSERT_EQ(wave.Size(), recording.size() * 2);
    EXPECT_EQ(std::memcmp(wave.GetData(), recording.data(), wave.Size()), 0);
}

TEST_F(SoundDemoTest, ThePointerSetsPanAndPitch)
{
    struct Case {
        int x, y;
        int32_t pan;
        int semitones;
        int32_t pitch;   // tens of Hz; 0 the wave's own rate
    };
    const int w = cSoundDemoWidth;
    const int h = cSoundDemoHeight;
    const Case cases[] = {
        {w / 2, h / 2, 0, 0, 0},
        {0, h / 2, -100, 0, 0},
        {w, h / 2, 100, 0, 0},
        {w / 4, h / 2, -50, 0, 0},
        {w / 2, 0, 0, 12, 4410},
        {w / 2, h, 0, -12, 1103},
        {w / 2, h / 2 - h / 24, 0, 1, 2336},
        {-40, h + 100, -100, -12, 1103},   // outside the window: its nearest edge
    };
    SoundDemoPlayer& player = Player();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        player.SetPointer(c.x, c.y, w, h);
        EXPECT_EQ(player.Effects().m_Pan, c.pan);
        EXPECT_EQ(player.Semitones(), c.semitones);
        EXPECT_EQ(player.Effects().m_Pitch, c.pitch);
    }

    // The device plays the top right corner's sound an octave up, fully right.
    player.SetPointer(w, 0, w, h);
    ASSERT_TRUE(player.PlayFoley(2));
    const std::vector<plat::AudioLogEntry> plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].frequency, 44100u);
    EXPECT_EQ(plays[0].pan, plat::kPanRight);
    EXPECT_FALSE(plays[0].looping);
}

TEST_F(SoundDemoTest, KeysRunTheirActions)
{
    SoundDemoPlayer& player = Player();
    ASSERT_TRUE(player.Ready());

    // The first nine sounds have keys.
    ASSERT_GE(player.FoleyCount(), 9);
    EXPECT_TRUE(player.HandleKey('1'));
    EXPECT_TRUE(player.HandleKey('9'));
    EXPECT_EQ(Plays().size(), 2u);
    EXPECT_FALSE(player.HandleKey('0'));
    EXPECT_FALSE(player.HandleKey('Z'));
    EXPECT_EQ(Plays().size(), 2u);

    EXPECT_TRUE(player.HandleKey('L'));
    EXPECT_TRUE(player.Looping());
    EXPECT_TRUE(Plays().back().looping);
    EXPECT_TRUE(player.HandleKey('A'));
    EXPECT_TRUE(player.AmbiencePlaying());
    EXPECT_EQ(player.StreamsStarted(), 1u);

    EXPECT_TRUE(player.HandleKey('M'));
    EXPECT_TRUE(player.Muted());
    EXPECT_TRUE(player.HandleKey('P'));
    EXPECT_TRUE(player.Paused());
    EXPECT_TRUE(player.HandleKey('P'));
    EXPECT_TRUE(player.HandleKey('M'));
    EXPECT_FALSE(player.Paused());
    EXPECT_FALSE(player.Muted());

    EXPECT_TRUE(player.HandleKey('S'));
    EXPECT_FALSE(player.Looping());
    EXPECT_FALSE(player.AmbiencePlaying());
    EXPECT_TRUE(StepUntilQuiet());
}

TEST_F(SoundDemoTest, MusicKeysPlayTheTunesAndStepTheMasterValuesDrawnAsBars)
{
    SoundDemoPlayer& player = Player();
    ASSERT_TRUE(player.MusicReady());
    SoundDemoScene& scene = Scene();
    const plat::MusicPerformance& performance = *player.Music()->GetPerformanceForTesting();
    // The part of a bar drawn filled, along its middle row.
    auto filled = [&](const XRect& bar) {
        int n = 0;
        for (int x = bar.left; x < bar.right; ++x)
            n += int(testsupport::PortPixel(scene.Picture(), x, (bar.top + bar.bottom) / 2)) == SoundDemoBarColour(true);
        return double(n) / (bar.right - bar.left);
    };

    for (int i = 0; i < cSoundDemoTuneCount; ++i) {
        EXPECT_TRUE(player.HandleKey(sounddemo_key::FirstTune + uint32_t(i)));
        EXPECT_EQ(player.Tune(), i);
        EXPECT_TRUE(player.MusicPlaying()) << cSoundDemoTunes[i];
    }

    using namespace sounddemo_key;
    // Each key, then the engine's tempo factor and master volume (hundredths
    // of a decibel) and the bars. The demo starts at the world's values.
    struct Case {
        uint32_t key;
        int presses;
        double factor;
        int32_t volume;
        double tempoBar, volumeBar;
    } cases[] = {
        {0, 0, 1.125, 1, 0.5, 1.0},
        {Faster, 2, 1.475, 1, 0.7, 1.0},
        {Faster, 9, 2.0, 1, 1.0, 1.0},      // held at the top
        {Slower, 12, 0.25, 1, 0.0, 1.0},    // and at the bottom
        {Softer, 1, 0.25, -600, 0.0, 0.9},
        {Louder, 3, 0.25, 1, 0.0, 1.0},     // back to full, as the world sets it
        // Muted: silent and an empty bar; un-muted: the volume again.
        {MuteMusic, 1, 0.25, -10000, 0.0, 0.0},
        {MuteMusic, 1, 0.25, 1, 0.0, 1.0},
        {Softer, 25, 0.25, -6000, 0.0, 0.0},
        {Louder, 1, 0.25, -5400, 0.0, 0.1},
        // The engine saves only a volume above 0 dB when it mutes: un-muting
        // brings back the full volume saved by the first mute.
        {MuteMusic, 1, 0.25, -10000, 0.0, 0.0},
        {MuteMusic, 1, 0.25, 1, 0.0, 1.0},
        {Softer, 2, 0.25, -1200, 0.0, 0.8},
        {MuteMusic, 1, 0.25, -10000, 0.0, 0.0},
        {Softer, 1, 0.25, -10000, 0.0, 0.0},   // turning down leaves it muted
        {Louder, 1, 0.25, -6000, 0.0, 0.0},    // turning up comes back at the floor
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            EXPECT_TRUE(player.HandleKey(c.key));
        SCOPED_TRACE("key " + std::to_string(c.key) + " to factor " + std::to_string(c.factor) + ", volume " +
                     std::to_string(c.volume));
        EXPECT_NEAR(performance.TempoFactor(), c.factor, 1e-6);
        EXPECT_EQ(performance.MasterVolume(), c.volume);
        EXPECT_EQ(player.MusicMuted(), c.volume <= -10000);
        scene.Draw(player);
        EXPECT_NEAR(filled(SoundDemoTempoBar()), c.tempoBar, 0.01);
        EXPECT_NEAR(filled(SoundDemoVolumeBar()), c.volumeBar, 0.01);
    }

    EXPECT_TRUE(player.MusicPlaying());
    EXPECT_TRUE(player.HandleKey(StopMusic));
    EXPECT_FALSE(player.MusicPlaying());
    EXPECT_EQ(player.Tune(), cSoundDemoTuneCount - 1);
    EXPECT_TRUE(scene.ShowFrame());
}

TEST_F(SoundDemoTest, TheSlotTableShowsEachStateWithItsAge)
{
    SoundDemoPlayer& player = Player();
    SoundDemoScene& scene = Scene();
    auto shown = [&](uint32_t slot) {
        const XRect cell = SoundDemoCell(slot);
        // A corner no text reaches.
        return int(testsupport::PortPixel(scene.Picture(), cell.right - 2, cell.bottom - 2));
    };
    auto expectShown = [&](uint32_t slot, SlotState state) {
        const SlotView view = ViewSlots()[slot];
        EXPECT_EQ(view.state, state) << "slot " << slot;
        EXPECT_EQ(shown(slot), SoundDemoCellColour(state, view.age)) << "slot " << slot;
    };

    scene.Draw(player);
    expectShown(0, SlotState::NotHandedOut);

    ASSERT_TRUE(player.PlayFoley(0));
    ASSERT_TRUE(player.PlayFoley(1));
    ASSERT_TRUE(player.ToggleAmbience());
    // Found again in the table: every used slot ages, the played one is new.
    ASSERT_TRUE(player.PlayFoley(1));
    scene.Draw(player);
    expectShown(0, SlotState::Playing);
    expectShown(1, SlotState::Playing);
    expectShown(2, SlotState::Streaming);
    expectShown(3, SlotState::NotHandedOut);
    EXPECT_EQ(ViewSlots()[2].name, "ambience.wav");
    // The older sound is drawn darker.
    EXPECT_GT(ViewSlots()[0].age, ViewSlots()[1].age);
    EXPECT_NE(shown(0), shown(1));

    player.TogglePause();
    scene.Draw(player);
    for (uint32_t slot : {0u, 1u, 2u})
        expectShown(slot, SlotState::Paused);
    player.TogglePause();

    ASSERT_TRUE(player.ToggleAmbience());   // stops it
    ASSERT_TRUE(StepUntilQuiet());
    scene.Draw(player);
    for (uint32_t slot : {0u, 1u, 2u})
        expectShown(slot, SlotState::Stopped);
    EXPECT_TRUE(scene.ShowFrame());
}

TEST_F(SoundDemoTest, WithoutADeviceTheWarningShowsOnceAndTheDemoIsSilent)
{
    m_Backend->Audio().SetOpenFails(true);
    SoundDemoPlayer& player = Player();
    EXPECT_FALSE(player.Ready());
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].title, "Sound Error");

    EXPECT_FALSE(player.PlayFoley(0));
    EXPECT_FALSE(player.ToggleAmbience());
    EXPECT_FALSE(player.ToggleLoop());
    std::vector<ScriptSpan> spans;
    std::string error;
    EXPECT_FALSE(RunSoundDemoScript(m_Backend->Audio(), player, SoundDemoScript(player.FoleyCount()), spans, error));
    EXPECT_FALSE(error.empty());

    SoundDemoScene& scene = Scene();
    scene.Draw(player);
    EXPECT_TRUE(scene.ShowFrame());
    EXPECT_EQ(m_Backend->DialogLog().size(), 1u);
}

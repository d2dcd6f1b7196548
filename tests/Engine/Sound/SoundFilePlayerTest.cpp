// The simple sound player's file form: a wave file played by its path,
// replaced by a second play, purged, the playing query through a sound's
// end and a purge, and files that play nothing.

#include <filesystem>
#include <fstream>
#include <string>

#include "DxSoundFixture.h"
#include "Foundation/CShlGlobals.h"
#include "Sound/SimpleSoundPlayer.h"
#include "support/TestSandbox.h"

namespace {

using namespace dxtest;
namespace fs = std::filesystem;

// Each test writes small wave files into its own sandbox folder, plays them by path and checks the
// result three ways: the return value, the playing query, and the logs of the file player and the
// headless device. The player's log and its connected player outlive a single test, so SetUp and
// TearDown reset them around the engine that the base fixture owns. Device time moves only when a
// test steps it, so a sound ends only where a test lets it.
class SoundFilePlayerTest : public DxSoundTest {
protected:
    SoundFilePlayerTest() : m_Sandbox("soundfile") {}

    void SetUp() override
    {
        DxSoundTest::SetUp();
        SimpleSoundFileLog().clear();
        // Needs the headless backend that the base SetUp has just installed, because the engine's
        // Init opens its device there.
        Start();
    }
    void TearDown() override
    {
        // Purged first, while the engine that may be playing the sound still exists; the base
        // TearDown destroys it. Restoring the device player undoes a test's own connected player.
        PurgeSimpleSound();
        SimpleSoundFileLog().clear();
        SetSimpleSoundPlayer(DeviceSoundPlayer());
        DxSoundTest::TearDown();
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = m_Sandbox.Program() / name;
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path.string();
    }
    size_t Plays() const { return PlaysOf(m_Backend->Audio()).size(); }

    TestSandbox m_Sandbox;
};

TEST_F(SoundFilePlayerTest, AFilePlaysLoopingUntilPurgedAndASecondPlayReplacesIt)
{
    const std::string first = Write("first.wav", WaveImage(Pattern(400, 1)));
    const std::string second = Write("second.wav", WaveImage(Pattern(400, 2)));
    ASSERT_NE(PlaySimpleSoundFile(first.c_str(), cSndFilename | cSndAsync | cSndLoop | cSndNoDefault), 0);
    EXPECT_EQ(Plays(), 1u);
    // Looping, it plays on well past its length.
    ASSERT_TRUE(Audio().StepMilliseconds(500));
    EXPECT_TRUE(IsSimpleSoundPlaying());
    const uint32_t serial = SimpleSoundFileSerial();
    ASSERT_NE(PlaySimpleSoundFile(second.c_str(), cSndFilename | cSndAsync | cSndLoop), 0);
    EXPECT_NE(SimpleSoundFileSerial(), serial);
    EXPECT_EQ(Plays(), 2u);
    EXPECT_TRUE(IsSimpleSoundPlaying());
    PurgeSimpleSound();
    EXPECT_FALSE(IsSimpleSoundPlaying());
    // Two plays and one purge: replacing the first sound adds no purge entry of its own.
    ASSERT_EQ(SimpleSoundFileLog().size(), 3u);
    EXPECT_STREQ(SimpleSoundFileLog()[0].path, first.c_str());
    EXPECT_TRUE(SimpleSoundFileLog()[0].played);
    EXPECT_TRUE(SimpleSoundFileLog()[2].purge);
}

TEST_F(SoundFilePlayerTest, ASoundPlayedOnceIsNoLongerPlayingAfterItsEnd)
{
    const std::string once = Write("once.wav", WaveImage(Pattern(400)));
    ASSERT_NE(PlaySimpleSoundFile(once.c_str(), cSndFilename | cSndAsync), 0);
    EXPECT_TRUE(IsSimpleSoundPlaying());
    ASSERT_TRUE(Audio().StepMilliseconds(1000));
    EXPECT_FALSE(IsSimpleSoundPlaying());
}

TEST_F(SoundFilePlayerTest, MissingCutShortAndForeignFilesPlayNothing)
{
    const Bytes good = WaveImage(Pattern(400));
    // The header takes 44 bytes, so 30 end inside the format chunk, before any data chunk.
    const std::string cut = Write("cut.wav", Bytes(good.begin(), good.begin() + 30));
    const std::string text = Write("text.wav", Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string empty = Write("empty.wav", Bytes{});
    fs::create_directories(m_Sandbox.Program() / "folder.wav");
    const std::string looping = Write("loop.wav", good);
    for (const std::string& path : {cut, text, empty, (m_Sandbox.Program() / "folder.wav").string(),
             (m_Sandbox.Program() / "missing.wav").string(), std::string(2000, 'x')}) {
        // Restarted for each path, so the playing query below can turn false only through the
        // failed play.
        ASSERT_NE(PlaySimpleSoundFile(looping.c_str(), cSndFilename | cSndAsync | cSndLoop), 0);
        EXPECT_EQ(PlaySimpleSoundFile(path.c_str(), cSndFilename | cSndAsync | cSndLoop), 0) << path;
        // The failed play still replaced the sound before it.
        EXPECT_FALSE(IsSimpleSoundPlaying()) << path;
    }
    EXPECT_EQ(PlaySimpleSoundFile(nullptr, cSndFilename), 0);
}

TEST_F(SoundFilePlayerTest, AConnectedPlayerGetsTheImageAndThePlayingStateFollowsPlaysAndPurges)
{
    // Static, so the lambda can write it without a capture.
    static uint32_t s_Flags = 0;
    SetSimpleSoundPlayer([](const void*, uint32_t, uint32_t flags) {
        s_Flags = flags;
        return 1;
    });
    const std::string song = Write("song.wav", WaveImage(Pattern(100)));
    ASSERT_NE(PlaySimpleSoundFile(song.c_str(), 0x2200B), 0);
    // The player receives the file's image, so the flags it sees say memory.
    EXPECT_EQ(s_Flags, cSndMemory | cSndNoDefault | cSndAsync | cSndLoop);
    EXPECT_TRUE(IsSimpleSoundPlaying());
    // The device played nothing: the playing state comes from the connected player's nonzero
    // result.
    EXPECT_EQ(Plays(), 0u);
    PurgeSimpleSound();
    EXPECT_FALSE(IsSimpleSoundPlaying());
}

} // namespace

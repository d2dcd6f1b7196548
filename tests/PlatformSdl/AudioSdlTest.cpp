// The SDL sound device under SDL's "dummy" audio driver, asked for by name:
// a short sound plays to its end in real time and its stop notification
// fires. Without the name, the dummy driver is never taken. Needs an X
// display for the SDL backend (ctest runs this suite under xvfb-run).

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Backend.h"
#include "Platform/Speech/SpeechRecogniser.h"
#include "Platform/sdl/SdlBackend.h"

using namespace plat;

namespace {

class AudioSdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        m_Saved = asked != nullptr ? std::optional<std::string>(asked) : std::nullopt;
        std::string error;
        ASSERT_TRUE(InstallSdlBackend(error)) << error;
    }

    void TearDown() override
    {
        if (AudioDevice* device = AudioDevice::Current())
            device->Close();
        InstallHeadlessBackend();
        if (m_Saved)
            setenv("SDL_AUDIODRIVER", m_Saved->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    std::optional<std::string> m_Saved;
};

// The bytes of the square wave below.
constexpr uint32_t kSquareWaveBytes = 2205 * 2;

// A tenth of a second of a square wave in a new buffer.
SoundBuffer SquareWave(AudioDevice& device)
{
    const PcmFormat format = PcmFormat::Make(1, 22050, 16);
    std::vector<int16_t> samples(kSquareWaveBytes / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 50) % 2 != 0 ? 8000 : -8000;
    SoundBuffer sound;
    const uint32_t bytes = uint32_t(samples.size() * 2);
    EXPECT_EQ(device.CreateBuffer(format, bytes, sound), AudioResult::Ok);
    void* p1 = nullptr;
    uint32_t n1 = 0;
    EXPECT_EQ(sound.Lock(0, bytes, &p1, &n1, nullptr, nullptr), AudioResult::Ok);
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(sound.Unlock(p1, n1, nullptr, 0), AudioResult::Ok);
    return sound;
}

// The threads of this process SDL runs for playing devices.
int SdlPlaybackThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name.rfind("SDLAudioP", 0) == 0 ? 1 : 0;
    }
    return count;
}

// Waits up to `seconds` for the number of playing threads to become `n`.
bool PlaybackThreadsBecome(int n, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if (SdlPlaybackThreads() == n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

// With nothing to play, the output closes SDL's device (whose thread would
// wake every callback) and opens it again for the next sound, which plays
// to its end; then it rests again.
TEST_F(AudioSdlTest, TheOutputRestsInSilenceAndWakesForTheNextSound)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice* device = nullptr;
    std::string why;
    ASSERT_EQ(AudioDevice::Open(&device, &why), AudioResult::Ok) << why;
    ASSERT_TRUE(PlaybackThreadsBecome(0, 5)) << "the device stays open in silence";
    for (int round = 0; round < 2; ++round) {
        auto stopped = SyncEvent::Make(EventReset::Auto);
        SoundBuffer sound = SquareWave(*device);
        BufferNotification notes[] = {{kNotifyAtStop, stopped}};
        ASSERT_EQ(sound.SetNotifications(notes), AudioResult::Ok);
        ASSERT_EQ(sound.Play(false), AudioResult::Ok);
        EXPECT_TRUE(PlaybackThreadsBecome(1, 5)) << round;
        EXPECT_TRUE(stopped->Wait(5000)) << round;
        EXPECT_TRUE(PlaybackThreadsBecome(0, 5)) << round;
    }
    device->Close();
}

TEST_F(AudioSdlTest, ShortSoundPlaysToItsEndAndItsStopNotificationFires)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice* device = nullptr;
    std::string why;
    ASSERT_EQ(AudioDevice::Open(&device, &why), AudioResult::Ok) << why;
    EXPECT_GT(device->MixRate(), 0u);

    SoundBuffer sound = SquareWave(*device);
    const uint32_t bytes = kSquareWaveBytes;

    auto middle = SyncEvent::Make(EventReset::Auto);
    auto stopped = SyncEvent::Make(EventReset::Auto);
    BufferNotification notes[] = {{bytes / 2, middle}, {kNotifyAtStop, stopped}};
    ASSERT_EQ(sound.SetNotifications(notes), AudioResult::Ok);
    ASSERT_EQ(sound.Play(false), AudioResult::Ok);

    // SDL's thread pulls the frames in real time; give it ample time.
    EXPECT_TRUE(middle->Wait(5000));
    EXPECT_TRUE(stopped->Wait(5000));
    uint32_t status = 0xFF;
    ASSERT_EQ(sound.GetStatus(status), AudioResult::Ok);
    EXPECT_EQ(status, 0u);
    uint32_t position = 0xFF;
    ASSERT_EQ(sound.GetCurrentPosition(position), AudioResult::Ok);
    EXPECT_EQ(position, 0u);
    device->Close();
    EXPECT_FALSE(sound.IsLive());
}

TEST_F(AudioSdlTest, DummyDriverIsNeverTakenUnasked)
{
    unsetenv("SDL_AUDIODRIVER");
    AudioDevice* device = nullptr;
    std::string why;
    AudioResult opened = AudioDevice::Open(&device, &why);
    if (opened == AudioResult::Ok) {
        // A real device: not one of SDL's silent fall-backs.
        const char* driver = SDL_GetCurrentAudioDriver();
        ASSERT_NE(driver, nullptr);
        EXPECT_STRNE(driver, "dummy");
        EXPECT_STRNE(driver, "disk");
    } else {
        EXPECT_EQ(opened, AudioResult::NoDriver);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(AudioDevice::Current(), nullptr);
    }
}

// Without a sound device the terminal hears one line, never the sound
// library's own complaints (ALSA writes a score of lines for each try): ALSA
// is asked for by name, and the device opened thrice.
TEST_F(AudioSdlTest, WithoutADeviceTheTerminalHearsOneLine)
{
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    testing::internal::CaptureStderr();
    bool opened = false;
    for (int i = 0; i < 3 && !opened; ++i) {
        AudioDevice* device = nullptr;
        std::string why;
        opened = AudioDevice::Open(&device, &why) == AudioResult::Ok;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    if (opened)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    // Once per run: an earlier test of this run may have said it already.
    EXPECT_TRUE(said.empty() || said == "Cubbit: no sound device was found; playing without sound\n") << said;
}

// The speech capture may open SDL's audio before any sound plays: without
// a sound device its open fails and ALSA's complaints about the missing
// card stay off the terminal. Run in a fresh process, so that no earlier
// open of a playing device has routed them already.
TEST_F(AudioSdlTest, WithoutADeviceTheCaptureOpensQuietly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0: quiet; 1: an ALSA line reached standard error; 2: a
    // capture device opened (this machine has one).
    const auto openCapture = [] {
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        testing::internal::CaptureStderr();
        std::unique_ptr<SpeechAudioSource> capture = MakeSdlCaptureSource();
        const bool opened = capture->Open();
        capture->Close();
        const std::string said = testing::internal::GetCapturedStderr();
        if (opened)
            std::_Exit(2);
        std::fputs(said.c_str(), stderr);
        std::_Exit(said.find("ALSA lib") == std::string::npos ? 0 : 1);
    };
    EXPECT_EXIT(openCapture(), testing::ExitedWithCode(0), "");
}

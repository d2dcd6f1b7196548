// The CD audio engine: its command rules against a scripted drive that logs
// what it is told, and the system's service, which has no device.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/XApex.h"
#include "Platform/Audio/CdAudio.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDEngine.h"

namespace {

using plat::CdOpenParams;
using plat::CdPlayParams;
using plat::CdSetParams;

// A drive with a disc of `tracks` tracks. Its device answers to identifier 7
// while open; plays must start and end at the start of a track on the disc.
class ScriptedCdDrive final : public plat::CdAudioService {
public:
    explicit ScriptedCdDrive(uint32_t tracks) : m_Tracks(tracks) {}

    uint32_t Open(CdOpenParams& params) override
    {
        // The null test must come first, since strcmp may not be given a null pointer. A refused
        // type leaves m_Open as it was, so on a drive not yet opened later commands fail in Valid.
        if (params.deviceType == nullptr || std::strcmp(params.deviceType, "cdaudio") != 0)
            return Log("open ?", plat::cderr::CannotLoadDriver);
        m_Open = true;
        params.deviceId = kId;
        return Log("open cdaudio", plat::cderr::Ok);
    }
    uint32_t SetTimeFormat(uint32_t device, const CdSetParams& params) override
    {
        return Log("time " + std::to_string(params.timeFormat), Valid(device));
    }
    // A bare "play" carries neither flag and skips both range checks. With both, from 2 and to 3
    // are logged as "play 2-3"; only the low byte of a position is read as its track number.
    uint32_t Play(uint32_t device, uint32_t flags, const CdPlayParams& params) override
    {
        std::string what = "play";
        uint32_t result = Valid(device);
        if (flags & plat::cdplay::From) {
            what += " " + std::to_string(params.from & 0xFF);
            // The range is tested only while the device is valid, so a closed device keeps its
            // InvalidDevice result even for a track off the disc.
            if (result == 0 && !OnDisc(params.from))
                result = plat::cderr::OutOfRange;
        }
        if (flags & plat::cdplay::To) {
            what += "-" + std::to_string(params.to & 0xFF);
            if (result == 0 && !OnDisc(params.to))
                result = plat::cderr::OutOfRange;
        }
        return Log(what, result);
    }
    uint32_t Stop(uint32_t device) override { return Log("stop", Valid(device)); }
    uint32_t Pause(uint32_t device) override { return Log("pause", Valid(device)); }
    uint32_t Resume(uint32_t device) override { return Log("resume", Valid(device)); }
    uint32_t Close(uint32_t device) override
    {
        const uint32_t result = Valid(device);
        // Only a close that succeeds (result 0) clears the flag; a wrong identifier leaves the
        // drive open. A second close finds m_Open false and fails.
        m_Open = m_Open && result != 0;
        return Log("close", result);
    }

    static constexpr uint32_t kId = 7;
    std::vector<std::string> log;

private:
    uint32_t Valid(uint32_t device) const { return m_Open && device == kId ? 0 : plat::cderr::InvalidDevice; }
    // Tracks count from 1, so on a disc of five tracks 0 and 6 are both off the disc.
    bool OnDisc(uint32_t position) const
    {
        const uint32_t track = position & 0xFF;
        return track >= 1 && track <= m_Tracks;
    }
    uint32_t Log(const std::string& what, uint32_t result)
    {
        log.push_back(what + (result == 0 ? "" : " failed"));
        return result;
    }

    uint32_t m_Tracks;
    bool m_Open = false;
};

// Installs the drive for one scope. It must be declared after the drive and before the Engine, so
// that destruction runs the other way: the engine first, then the service pointer is reset, then
// the drive goes.
struct DriveInstalled {
    explicit DriveInstalled(plat::CdAudioService& drive) { plat::SetCdAudioServiceForTesting(&drive); }
    ~DriveInstalled() { plat::SetCdAudioServiceForTesting(nullptr); }
};

// Pairs construct_cd_engine with destruct_cd_engine through the same pointer, so the engine is
// destroyed even when an ASSERT leaves the test early.
struct Engine {
    Engine() { CDEngine::construct_cd_engine(&engine); }
    ~Engine() { CDEngine::destruct_cd_engine(&engine); }
    CDEngine* engine = nullptr;
};

struct CdCase {
    const char* name;
    std::function<void(CDEngine&)> run;
    std::vector<std::string> log;
    bool paused;
};

} // namespace

TEST(CDEngineTest, CommandSequencesOnAFiveTrackDisc)
{
    const std::vector<std::string> opened = {"open cdaudio", "time 10"};
    auto after = [&](std::vector<std::string> more) {
        std::vector<std::string> all = opened;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The track after n is n + 1 kept to one byte: 255 gives 256, logged as 0; INT_MAX has the low
    // byte 255 and gives 0 as well. A command that fails is followed by a close, and this holds on
    // the already closed device too, so each failing command adds two log lines. Pause toggles
    // between pause and resume, and the flag flips even if the device refuses.
    const CdCase cases[] = {
        {"initialize opens by type in the track format", [](CDEngine&) {}, opened, false},
        {"a track plays to the start of the next", [](CDEngine& e) { e.play_track(2); }, after({"play 2-3"}), false},
        {"from and to are track positions", [](CDEngine& e) { e.play_from_to(1, 5); }, after({"play 1-5"}), false},
        {"play goes on from where it is", [](CDEngine& e) { e.play(); }, after({"play"}), false},
        {"the last track asks for one past the disc, fails and closes",
         [](CDEngine& e) { e.play_track(5); }, after({"play 5-6 failed", "close"}), false},
        {"every later command fails",
         [](CDEngine& e) {
             // Track 5 closes the device, since 5-6 ends off the disc; stop and the valid track 1
             // then fail for want of an open device.
             e.play_track(5);
             e.stop();
             e.play_track(1);
         },
         after({"play 5-6 failed", "close", "stop failed", "close failed", "play 1-2 failed", "close failed"}), false},
        {"the next track wraps at 256", [](CDEngine& e) { e.play_track(255); },
         after({"play 255-0 failed", "close"}), false},
        {"the largest track number wraps without overflow", [](CDEngine& e) { e.play_track(INT_MAX); },
         after({"play 255-0 failed", "close"}), false},
        {"pause, then resume", [](CDEngine& e) { e.pause(); e.pause(); }, after({"pause", "resume"}), false},
        {"a pause stays until played", [](CDEngine& e) { e.pause(); }, after({"pause"}), true},
        {"a play clears the pause", [](CDEngine& e) { e.pause(); e.play_track(1); }, after({"pause", "play 1-2"}),
         false},
        {"a failed play keeps the pause",
         [](CDEngine& e) { e.pause(); e.play_from_to(4, 9); }, after({"pause", "play 4-9 failed", "close"}), true},
        {"the flag toggles when the command fails",
         [](CDEngine& e) { e.shutdown(); e.pause(); }, after({"stop", "close", "pause failed", "close failed"}), true},
        {"shutdown stops and closes", [](CDEngine& e) { e.shutdown(); }, after({"stop", "close"}), false},
    };
    for (const CdCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCdDrive drive(5);
        DriveInstalled installed(drive);
        Engine e;
        ASSERT_NE(e.engine, nullptr);
        e.engine->initialize();
        EXPECT_EQ(e.engine->DeviceId(), ScriptedCdDrive::kId);
        c.run(*e.engine);
        // Compared while the engine still exists, so whatever its destruction may send is not part
        // of the expected log.
        EXPECT_EQ(drive.log, c.log);
        EXPECT_EQ(e.engine->IsPaused(), c.paused);
    }
}

TEST(CDEngineTest, QueriesAnswerMinusOneAndSeeksSendNothing)
{
    ScriptedCdDrive drive(5);
    DriveInstalled installed(drive);
    Engine e;
    e.engine->initialize();
    // Drops the opening commands, so an empty log at the end shows that no seek or query reached
    // the drive.
    drive.log.clear();
    e.engine->seek_track(3);
    e.engine->seek_absolute_time(1000);
    e.engine->seek_relative_time(-1000);
    EXPECT_EQ(e.engine->get_total_length(), -1);
    EXPECT_EQ(e.engine->get_track_length(), -1);
    EXPECT_EQ(e.engine->get_absolute_play_time(), -1);
    EXPECT_EQ(e.engine->get_relative_play_time(), -1);
    EXPECT_EQ(e.engine->get_number_of_tracks(), -1);
    EXPECT_TRUE(drive.log.empty());
}

// This system has no CD device: the engine stays closed and says nothing.
TEST(CDEngineTest, WithoutADeviceNothingChangesAndNothingIsReported)
{
    // No ScriptedCdDrive is installed here, so the engine meets the system's own service; the
    // backend's logs show whether a message box or dialog was raised.
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    Engine e;
    e.engine->initialize();
    e.engine->play();
    e.engine->play_track(1);
    e.engine->shutdown();
    EXPECT_EQ(e.engine->DeviceId(), 0u);
    EXPECT_FALSE(e.engine->IsPaused());
    EXPECT_EQ(XApex::theirError, 0);
    EXPECT_TRUE(backend.MessageBoxLog().empty());
    EXPECT_TRUE(backend.DialogLog().empty());
}

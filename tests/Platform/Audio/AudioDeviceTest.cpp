// The sound device on the headless backend: formats, locks, play and stop,
// notifications, the mixer's levels, pan, resampling and clipping, checked
// handles, the hooks, the log, and steps that wait for the threads they
// woke.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"

using namespace plat;

namespace {

using Kind = AudioOp::Kind;
using Cause = AudioOp::StopCause;

// Packs each sample low byte first, the layout of 16-bit PCM. The cast to uint16_t comes before
// the shift so that a negative sample splits into its two's complement bytes: -2 is 0xFFFE and
// gives 0xFE, 0xFF.
std::vector<uint8_t> Mono16(std::initializer_list<int16_t> samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return bytes;
}

// The result has frames * channels samples of two bytes, with the same value in every channel:
// 1000 mono frames give 2000 bytes, and 8 stereo frames give 32.
std::vector<uint8_t> Constant16(size_t frames, int16_t value, int channels = 1)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames * channels; ++i) {
        bytes.push_back(uint8_t(uint16_t(value) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return bytes;
}

class AudioDeviceTest : public ::testing::Test {
protected:
    // Each test gets a headless backend of its own before the device opens, so the log, recording
    // and failure hooks of one test do not reach the next.
    void SetUp() override
    {
        m_Backend = &InstallHeadlessBackend();
        ASSERT_EQ(AudioDevice::Open(&m_Device), AudioResult::Ok);
        ASSERT_NE(m_Device, nullptr);
    }

    void TearDown() override
    {
        // Vector mixing is a switch outside the fixture. A test that stops at a failed assertion
        // while it is off would otherwise leave it off for the tests after it.
        SetVectorMixing(true);
        // Asks for the current device instead of using m_Device, which a test may have closed
        // already or which a failed Open may have set to null.
        if (AudioDevice* device = AudioDevice::Current())
            device->Close();
    }

    HeadlessAudio& Audio() { return m_Backend->Audio(); }

    // A buffer of the format holding `data`.
    SoundBuffer Make(const PcmFormat& format, const std::vector<uint8_t>& data)
    {
        SoundBuffer b;
        // An ASSERT needs a function that returns void, so a failed creation is only recorded
        // here, and Fill then fails on the null handle's Lock.
        EXPECT_EQ(m_Device->CreateBuffer(format, uint32_t(data.size()), b), AudioResult::Ok);
        Fill(b, 0, data);
        return b;
    }

    // Writes `data` at a byte offset through one lock. When the range runs past the buffer's end,
    // the first n1 bytes go up to the end and the rest go to the second region, at the buffer's
    // start. Unlock must get the same pointers as Lock gave.
    static void Fill(SoundBuffer& b, uint32_t offset, const std::vector<uint8_t>& data)
    {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0;
        uint32_t n2 = 0;
        ASSERT_EQ(b.Lock(offset, uint32_t(data.size()), &p1, &n1, &p2, &n2), AudioResult::Ok);
        std::memcpy(p1, data.data(), n1);
        // Without a wrap p2 is null, and memcpy must not get a null pointer even for zero bytes.
        if (n2 != 0)
            std::memcpy(p2, data.data() + n1, n2);
        ASSERT_EQ(b.Unlock(p1, n1, p2, n2), AudioResult::Ok);
    }

    // Left and right of recorded frame i.
    int Left(size_t i) const { return m_Recording[2 * i]; }
    int Right(size_t i) const { return m_Recording[2 * i + 1]; }
    void Record(uint32_t frames)
    {
        // Clearing first makes index 0 the first frame of this step, so Left and Right count from
        // here and not from the start of the test.
        Audio().ClearRecording();
        ASSERT_TRUE(Audio().Step(frames));
        m_Recording = Audio().Recording();
        ASSERT_EQ(m_Recording.size(), size_t(frames) * 2);
    }

    static uint32_t Position(const SoundBuffer& b)
    {
        // The starting value is one that no test expects, so a call that reports Ok without
        // writing the position still shows up. The position is in bytes, not frames.
        uint32_t at = 0xDEAD;
        EXPECT_EQ(b.GetCurrentPosition(at), AudioResult::Ok);
        return at;
    }
    // Gives the playing and looping flags together; 0 means stopped.
    static uint32_t Status(const SoundBuffer& b)
    {
        uint32_t status = 0xDEAD;
        EXPECT_EQ(b.GetStatus(status), AudioResult::Ok);
        return status;
    }

    HeadlessBackend* m_Backend = nullptr;
    // Still points to the device object after Close, which the tests rely on to ask IsOpen or to
    // try CreateBuffer on a closed device.
    AudioDevice* m_Device = nullptr;
    // The frames of the last Record call, left and right samples in turn: 10 frames are 20
    // samples.
    std::vector<int16_t> m_Recording;
};

// Runs at the headless device's default rate of 22050, so one source frame gives one output frame,
// unblended. A frame is 2 bytes, which is why byte positions in these tests are twice the frame
// counts.
const PcmFormat kMono16 = PcmFormat::Make(1, 22050, 16);

} // namespace

// Runs one table through both CreateBuffer and CheckPlayableFormat, so the two must agree on every
// format. The rate limits are inclusive: 100 and 100000 pass, 99 and 100001 do not.
TEST_F(AudioDeviceTest, RefusesFormatsTheMixerCannotPlay)
{
    struct Case {
        const char* what;
        PcmFormat format;
        AudioResult expected;
    };
    PcmFormat adpcm = kMono16;
    // Only the tag differs from the accepted kMono16, so the refusal can come from nothing else.
    adpcm.formatTag = 0x11;
    PcmFormat wrongAlign = PcmFormat::Make(2, 22050, 16);
    // A stereo 16-bit frame takes 2 * 2 = 4 bytes, so 2 contradicts the other fields.
    wrongAlign.blockAlign = 2;
    PcmFormat zeroAlign = kMono16;
    zeroAlign.blockAlign = 0;
    const Case cases[] = {
        {"mono 16", kMono16, AudioResult::Ok},
        {"stereo 8 at 100", PcmFormat::Make(2, 100, 8), AudioResult::Ok},
        {"stereo 16 at 100000", PcmFormat::Make(2, 100000, 16), AudioResult::Ok},
        {"not PCM", adpcm, AudioResult::BadFormat},
        {"0 channels", PcmFormat::Make(0, 22050, 16), AudioResult::BadFormat},
        {"3 channels", PcmFormat::Make(3, 22050, 16), AudioResult::BadFormat},
        {"12 bits", PcmFormat::Make(1, 22050, 12), AudioResult::BadFormat},
        {"24 bits", PcmFormat::Make(1, 22050, 24), AudioResult::BadFormat},
        {"0 bits", PcmFormat::Make(1, 22050, 0), AudioResult::BadFormat},
        {"wrong block alignment", wrongAlign, AudioResult::BadFormat},
        {"block alignment 0", zeroAlign, AudioResult::BadFormat},
        {"rate 0", PcmFormat::Make(1, 0, 16), AudioResult::BadFormat},
        {"rate 99", PcmFormat::Make(1, 99, 16), AudioResult::BadFormat},
        {"rate 100001", PcmFormat::Make(1, 100001, 16), AudioResult::BadFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBuffer b;
        EXPECT_EQ(m_Device->CreateBuffer(c.format, 64, b), c.expected);
        // A refused format must leave the handle null, not half made.
        EXPECT_EQ(b.IsNull(), c.expected != AudioResult::Ok);
        EXPECT_EQ(CheckPlayableFormat(c.format), c.expected);
        b.Release();
    }
    SoundBuffer b;
    // Three bytes are one and a half frames of this format; a buffer must hold whole frames.
    EXPECT_EQ(m_Device->CreateBuffer(kMono16, 3, b), AudioResult::InvalidParam);
    EXPECT_EQ(m_Device->CreateBuffer(kMono16, kBufferBytesMax + 1, b), AudioResult::InvalidParam);
    EXPECT_TRUE(b.IsNull());
    EXPECT_STREQ(AudioResultName(AudioResult::BadFormat), "BadFormat");
    EXPECT_STREQ(AudioResultName(AudioResult(-99)), "Unknown");
}

TEST_F(AudioDeviceTest, LockHandsOutTwoRegionsAcrossTheEnd)
{
    SoundBuffer b = Make(kMono16, std::vector<uint8_t>(100, 0));
    std::vector<uint8_t> pattern(20);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i + 1);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    ASSERT_EQ(b.Lock(90, 20, &p1, &n1, &p2, &n2), AudioResult::Ok);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(n2, 10u);
    ASSERT_NE(p2, nullptr);
    // One lock at a time.
    void* q = nullptr;
    uint32_t qn = 0;
    EXPECT_EQ(b.Lock(0, 4, &q, &qn, nullptr, nullptr), AudioResult::InvalidCall);
    std::memcpy(p1, pattern.data(), n1);
    std::memcpy(p2, pattern.data() + n1, n2);
    // The regions are right but swapped. The refusal must leave the lock in place, since the next
    // Unlock, with the pointers in order, has to succeed.
    EXPECT_EQ(b.Unlock(p2, n1, p1, n2), AudioResult::InvalidCall);   // not the lock's pointers
    ASSERT_EQ(b.Unlock(p1, n1, p2, n2), AudioResult::Ok);

    // The whole buffer reads back what went in, wrapped.
    ASSERT_EQ(b.Lock(0, 100, &p1, &n1, &p2, &n2), AudioResult::Ok);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(p2, nullptr);
    const uint8_t* all = static_cast<const uint8_t*>(p1);
    // Pattern byte i holds i + 1 and landed at (90 + i) % 100: byte 9 is the 10 at offset 99, byte
    // 10 is the 11 at offset 0, and byte 19 is the 20 at offset 9.
    EXPECT_EQ(all[90], 1);
    EXPECT_EQ(all[99], 10);
    EXPECT_EQ(all[0], 11);
    EXPECT_EQ(all[9], 20);
    EXPECT_EQ(all[10], 0);
    // Unlock goes by the pointer. A length of 0 is accepted though 100 bytes were locked, as fits
    // a lock that was only read from.
    ASSERT_EQ(b.Unlock(p1, 0, nullptr, 0), AudioResult::Ok);

    // Refused in turn: longer than the buffer, starting one past the last byte, and empty. The
    // last is a range that wraps with nowhere to return its second region; the same null pointers
    // are no error when the range does not wrap.
    EXPECT_EQ(b.Lock(0, 101, &p1, &n1, &p2, &n2), AudioResult::InvalidParam);
    EXPECT_EQ(b.Lock(100, 1, &p1, &n1, &p2, &n2), AudioResult::InvalidParam);
    EXPECT_EQ(b.Lock(0, 0, &p1, &n1, &p2, &n2), AudioResult::InvalidParam);
    EXPECT_EQ(b.Lock(90, 20, &p1, &n1, nullptr, nullptr), AudioResult::InvalidParam);
    EXPECT_EQ(b.Unlock(p1, n1, nullptr, 0), AudioResult::InvalidCall);   // not locked
}

TEST_F(AudioDeviceTest, PlayStopKeepsPositionAndAnUnloopedBufferEndsRewound)
{
    // 1000 frames of 2 bytes make a buffer of 2000 bytes, so the last frame starts at byte 1998.
    SoundBuffer b = Make(kMono16, Constant16(1000, 100));
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b.Play(false), AudioResult::Ok);
    EXPECT_EQ(Status(b), kBufferPlaying);
    ASSERT_TRUE(Audio().Step(300));
    EXPECT_EQ(Position(b), 600u);
    ASSERT_EQ(b.Stop(), AudioResult::Ok);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_TRUE(Audio().Step(100));
    // The device went on for 100 frames, but a stopped buffer does not move with it.
    EXPECT_EQ(Position(b), 600u);
    // Play goes on from there; the rest is 700 frames.
    ASSERT_EQ(b.Play(false), AudioResult::Ok);
    // Records 100 frames more than are left, so the recording shows both the last sample, at frame
    // 699, and the silence after it.
    Record(800);
    EXPECT_EQ(Left(699), 100);
    EXPECT_EQ(Left(700), 0);
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(Position(b), 0u);

    ASSERT_EQ(b.SetCurrentPosition(1999), AudioResult::Ok);   // within the last frame
    // A position inside a frame is taken back to the frame's start: 1999 becomes 1998.
    EXPECT_EQ(Position(b), 1998u);
    EXPECT_EQ(b.SetCurrentPosition(2000), AudioResult::InvalidParam);
}

TEST_F(AudioDeviceTest, LoopingRepeatsTheDataSeamlessly)
{
    SoundBuffer b = Make(kMono16, Mono16({10, 20, 30, 40}));
    ASSERT_EQ(b.Play(true), AudioResult::Ok);
    EXPECT_EQ(Status(b), kBufferPlaying | kBufferLooping);
    Record(10);
    const int expected[] = {10, 20, 30, 40, 10, 20, 30, 40, 10, 20};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Left(i), expected[i]) << i;
        EXPECT_EQ(Right(i), expected[i]) << i;
    }
    EXPECT_EQ(Status(b), kBufferPlaying | kBufferLooping);
    // Ten frames are two rounds of four and two frames more, so the cursor is at 2 * 2 = 4 bytes.
    EXPECT_EQ(Position(b), 4u);
}

// A step of one and a half frames wraps a looped buffer in the middle of a
// callback, three times, each time at another fraction; the last frame
// blends into the first. Unlooped, the buffer ends on the step past its
// last frame, which is held, not blended.
TEST_F(AudioDeviceTest, ResampledBuffersWrapOrEndWithinOneCallback)
{
    // The step is 33075 / 22050 = 1.5, so the source positions within the four frames are 0, 1.5,
    // 3, 0.5, 2, 3.5, 1, 2.5, 0, 1.5. At 1.5 the value is halfway between 400 and 800, which is
    // 600; at 3.5 it is halfway between 1200 and the first frame's 0, again 600.
    const int looped[] = {0, 600, 1200, 200, 800, 600, 400, 1000, 0, 600};
    // The fourth output frame would lie at 4.5, past the four source frames, so it is silent and
    // so are the ones after it.
    const int unlooped[] = {0, 600, 1200, 0, 0, 0, 0, 0, 0, 0};
    // The same frames as 16-bit mono and as 8-bit stereo (steps of 256, the
    // right channel negated).
    const std::vector<uint8_t> eightStereo = {0x80, 0x80, 0x81, 0x7F, 0x82, 0x7E, 0x83, 0x7D};
    struct Case {
        const char* what;
        PcmFormat format;
        std::vector<uint8_t> data;
        int rightSign;
    };
    const Case cases[] = {
        {"16-bit mono", PcmFormat::Make(1, 22050, 16), Mono16({0, 400, 800, 1200}), 1},
        {"8-bit stereo", PcmFormat::Make(2, 22050, 8), eightStereo, -1},
    };
    for (const Case& c : cases) {
        for (bool loop : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (loop ? ", looped" : ", unlooped"));
            SoundBuffer b = Make(c.format, c.data);
            ASSERT_EQ(b.SetFrequency(33075), AudioResult::Ok);
            ASSERT_EQ(b.Play(loop), AudioResult::Ok);
            Record(10);
            for (size_t i = 0; i < 10; ++i) {
                // The tables are written for the 16-bit data. For 8-bit data 600 becomes 600 * 256
                // / 400 = 384, the midpoint of 256 and 512. Every entry is a multiple of 200, so
                // the division leaves no remainder.
                const int want = loop ? looped[i] : unlooped[i];
                // 8-bit frames step by 256 where the 16-bit ones step by 400.
                const int expected = c.format.bitsPerSample == 8 ? want * 256 / 400 : want;
                EXPECT_EQ(Left(i), expected) << i;
                EXPECT_EQ(Right(i), c.rightSign * expected) << i;
            }
            EXPECT_EQ(Status(b), loop ? (kBufferPlaying | kBufferLooping) : 0u);
            // Looped: 15 frames passed, 3 into the fourth round; unlooped:
            // rewound at its end.
            EXPECT_EQ(Position(b), loop ? 3u * c.format.blockAlign : 0u);
            // Released here so that a looped buffer cannot sound on in the next case's recording.
            b.Release();
        }
    }
}

TEST_F(AudioDeviceTest, PositionNotificationsFireAsTheCursorPassesTheirOffsets)
{
    // Four blocks of 256 frames (512 bytes), notified as a stream is.
    const uint32_t n = 512;
    SoundBuffer b = Make(kMono16, Constant16(1024, 5));
    std::shared_ptr<SyncEvent> at[4];
    std::vector<BufferNotification> notes;
    // The offsets are bytes: 512, 1024, 1536 and 2047. The fourth is the buffer's last byte,
    // because 2048 would be past its end and is refused as an offset.
    const uint32_t offsets[] = {n, 2 * n, 3 * n, 4 * n - 1};
    for (int i = 0; i < 4; ++i) {
        // The events reset themselves when a wait takes them, so the second round starts with all
        // of them clear.
        at[i] = SyncEvent::Make(EventReset::Auto);
        notes.push_back({offsets[i], at[i]});
    }
    auto stopped = SyncEvent::Make(EventReset::Auto);
    notes.push_back({kNotifyAtStop, stopped});
    ASSERT_EQ(b.SetNotifications(notes), AudioResult::Ok);
    ASSERT_EQ(b.Play(true), AudioResult::Ok);
    EXPECT_EQ(b.SetNotifications(notes), AudioResult::InvalidCall);   // playing

    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            // 255 frames move the cursor 510 bytes, one frame short of the next offset. In the
            // last block that is byte 2046, still before 2047; the single frame stepped next
            // passes it and wraps.
            ASSERT_TRUE(Audio().Step(255));
            for (int j = 0; j < 4; ++j)
                EXPECT_FALSE(at[j]->IsSet()) << round << " " << i << " " << j;
            ASSERT_TRUE(Audio().Step(1));
            // A wait of 0 does not block: it tells whether the event was set and takes the signal.
            // Only the event of the block just finished may be set.
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(at[j]->Wait(0), i == j) << round << " " << i << " " << j;
        }
    }
    // Two whole rounds have passed: wrapping a looped buffer does not count as a stop.
    EXPECT_FALSE(stopped->IsSet());

    // A playing buffer refuses new notifications whatever they hold. Stopped, it can only refuse
    // the ones below for their offset or their missing event.
    ASSERT_EQ(b.Stop(), AudioResult::Ok);
    BufferNotification beyond{1024 * 2, stopped};
    EXPECT_EQ(b.SetNotifications({&beyond, 1}), AudioResult::InvalidParam);
    BufferNotification noEvent{0, nullptr};
    EXPECT_EQ(b.SetNotifications({&noEvent, 1}), AudioResult::InvalidParam);
}

TEST_F(AudioDeviceTest, StopNotificationComesOnEveryKindOfStop)
{
    struct Case {
        const char* what;
        Cause cause;
    };
    const Case cases[] = {
        {"explicit stop", Cause::Call},
        {"end of an unlooped buffer", Cause::End},
        {"release while playing", Cause::Release},
        {"device closed", Cause::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopens the device if an earlier case closed it. The closing case is last in the table,
        // so for that one the Open after the loop does this.
        if (AudioDevice::Current() == nullptr) {
            ASSERT_EQ(AudioDevice::Open(&m_Device), AudioResult::Ok);
        }
        SoundBuffer b = Make(kMono16, Constant16(100, 1));
        auto stopped = SyncEvent::Make(EventReset::Auto);
        BufferNotification note{kNotifyAtStop, stopped};
        ASSERT_EQ(b.SetNotifications({&note, 1}), AudioResult::Ok);
        ASSERT_EQ(b.Play(false), AudioResult::Ok);
        ASSERT_TRUE(Audio().Step(40));
        EXPECT_FALSE(stopped->IsSet());
        // Drops the entries for creating and playing, so that the stop is the first entry whatever
        // ended the sound.
        Audio().ClearLog();
        switch (c.cause) {
        case Cause::Call: b.Stop(); break;
        case Cause::End: Audio().Step(60); break;
        case Cause::Release: b.Release(); break;
        case Cause::Close: m_Device->Close(); break;
        }
        EXPECT_TRUE(stopped->Wait(0));
        auto log = Audio().Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].kind, Kind::Stop);
        EXPECT_EQ(log[0].cause, c.cause);
        // After 40 of 100 frames the cursor is at byte 80, and the call, release and close cases
        // log that. A buffer that ran out has already been rewound when its stop is logged, hence
        // 0.
        EXPECT_EQ(log[0].position, c.cause == Cause::End ? 0u : 80u);
        b.Release();
    }
    // A pause is a stop; stopping a stopped buffer is not.
    ASSERT_EQ(AudioDevice::Open(&m_Device), AudioResult::Ok);
    SoundBuffer b = Make(kMono16, Constant16(100, 1));
    auto stopped = SyncEvent::Make(EventReset::Auto);
    BufferNotification note{kNotifyAtStop, stopped};
    ASSERT_EQ(b.SetNotifications({&note, 1}), AudioResult::Ok);
    ASSERT_EQ(b.Play(true), AudioResult::Ok);
    ASSERT_EQ(b.Stop(), AudioResult::Ok);
    EXPECT_TRUE(stopped->Wait(0));
    // The wait above took the first signal, so if the event is set after this it can only come
    // from the second Stop.
    ASSERT_EQ(b.Stop(), AudioResult::Ok);
    EXPECT_FALSE(stopped->IsSet());
}

TEST_F(AudioDeviceTest, EffectsOutsideTheirRangesAreRefused)
{
    SoundBuffer b = Make(PcmFormat::Make(1, 11025, 8), std::vector<uint8_t>(64, 0x80));
    struct Case {
        const char* what;
        // Lambdas that capture nothing convert to this plain function pointer, so one table can
        // hold three setters. The wide value type holds both signed levels and unsigned
        // frequencies, and each lambda narrows it again.
        AudioResult (*set)(SoundBuffer&, int64_t);
        int64_t value;
        AudioResult expected;
    };
    auto volume = [](SoundBuffer& s, int64_t v) { return s.SetVolume(int32_t(v)); };
    auto pan = [](SoundBuffer& s, int64_t v) { return s.SetPan(int32_t(v)); };
    auto frequency = [](SoundBuffer& s, int64_t v) { return s.SetFrequency(uint32_t(v)); };
    // The order matters: the checks after the loop expect the last accepted value of each kind,
    // which is volume 0, pan 10000 and frequency 100000. A new accepted row below one of those
    // changes what they must expect.
    const Case cases[] = {
        {"volume min", volume, -10000, AudioResult::Ok},   {"volume max", volume, 0, AudioResult::Ok},
        {"volume below", volume, -10001, AudioResult::InvalidParam},
        {"volume above", volume, 1, AudioResult::InvalidParam},
        {"pan left", pan, -10000, AudioResult::Ok},        {"pan right", pan, 10000, AudioResult::Ok},
        {"pan below", pan, -10001, AudioResult::InvalidParam},
        {"pan above", pan, 10001, AudioResult::InvalidParam},
        {"frequency original", frequency, 0, AudioResult::Ok},
        {"frequency min", frequency, 100, AudioResult::Ok},
        {"frequency max", frequency, 100000, AudioResult::Ok},
        {"frequency 99", frequency, 99, AudioResult::InvalidParam},
        {"frequency 1", frequency, 1, AudioResult::InvalidParam},
        {"frequency above", frequency, 100001, AudioResult::InvalidParam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.set(b, c.value), c.expected);
    }
    // The last good values stay.
    int32_t v = 1;
    int32_t p = 1;
    uint32_t f = 1;
    // The variables begin at 1, which none of the checks expects, so a getter that writes nothing
    // is noticed.
    EXPECT_EQ(b.GetVolume(v), AudioResult::Ok);
    EXPECT_EQ(b.GetPan(p), AudioResult::Ok);
    EXPECT_EQ(b.GetFrequency(f), AudioResult::Ok);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(p, 10000);
    EXPECT_EQ(f, 100000u);
    // Frequency 0 is a request, not a stored value: reading it back gives the format's rate.
    ASSERT_EQ(b.SetFrequency(0), AudioResult::Ok);
    EXPECT_EQ(b.GetFrequency(f), AudioResult::Ok);
    EXPECT_EQ(f, 11025u);   // the format's own rate
}

TEST_F(AudioDeviceTest, MixerAppliesVolumeAndPanAsAttenuation)
{
    struct Case {
        const char* what;
        int32_t volume;
        int32_t pan;
        double left;
        double right;
    };
    // Volume and pan count hundredths of a decibel, so the amplitude factor is 10 to the power of
    // value / 2000. For -600 that is about 0.501, which brings 20000 down to about 10024.
    const double half = std::pow(10.0, -600 / 2000.0);   // -6 dB
    // Pan never makes a side louder. It lowers the side away from the sound: +600 leaves the right
    // at 1.0 and attenuates the left. Volume then applies to both sides, as the last row shows.
    const Case cases[] = {
        {"full centre", 0, 0, 1.0, 1.0},
        {"-6 dB", -600, 0, half, half},
        {"silence", -10000, 0, 0.0, 0.0},
        {"pan left 6 dB", 0, -600, 1.0, half},
        {"pan right 6 dB", 0, 600, half, 1.0},
        {"full left", 0, -10000, 1.0, 0.0},
        {"-6 dB full right", -600, 10000, 0.0, half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBuffer b = Make(kMono16, Constant16(64, 20000));
        ASSERT_EQ(b.SetVolume(c.volume), AudioResult::Ok);
        ASSERT_EQ(b.SetPan(c.pan), AudioResult::Ok);
        ASSERT_EQ(b.Play(false), AudioResult::Ok);
        Record(8);
        // The tolerance of one sample allows for rounding the scaled value to a whole number.
        EXPECT_NEAR(Left(3), 20000 * c.left, 1.0);
        EXPECT_NEAR(Right(3), 20000 * c.right, 1.0);
        b.Release();
    }
}

TEST_F(AudioDeviceTest, MixerResamplesLinearlyConvertsEightBitAndClips)
{
    // Half the device's rate: every other output frame lies between two
    // source frames.
    SoundBuffer slow = Make(PcmFormat::Make(1, 11025, 16), Mono16({0, 1000, 2000, 3000, 4000}));
    ASSERT_EQ(slow.Play(false), AudioResult::Ok);
    Record(12);
    // Each output frame moves half a source frame: frame 1 lies at 0.5 and gives 500. Frame 9 lies
    // at 4.5, where no next frame follows to blend with, so it holds 4000. Frame 10 lies at 5, the
    // end, and is silent.
    const int expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4000, 0, 0};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(Left(i), expected[i]) << i;

    // Twice the rate through SetFrequency: every other source frame.
    SoundBuffer fast = Make(kMono16, Mono16({0, 100, 200, 300, 400, 500, 600, 700}));
    ASSERT_EQ(fast.SetFrequency(44100), AudioResult::Ok);
    ASSERT_EQ(fast.Play(false), AudioResult::Ok);
    // With a step of two the eight source frames last four output frames, and the fifth shows the
    // silence after them.
    Record(5);
    EXPECT_EQ(Left(0), 0);
    EXPECT_EQ(Left(1), 200);
    EXPECT_EQ(Left(3), 600);
    EXPECT_EQ(Left(4), 0);

    // 8-bit stereo: 0x80 is silence, each step of one is 256; channels stay
    // apart.
    SoundBuffer eight = Make(PcmFormat::Make(2, 22050, 8), {0x90, 0x70, 0x90, 0x70});
    ASSERT_EQ(eight.Play(false), AudioResult::Ok);
    Record(1);
    EXPECT_EQ(Left(0), 16 * 256);
    EXPECT_EQ(Right(0), -16 * 256);

    // Two loud buffers sum past the 16-bit range and clip.
    SoundBuffer up1 = Make(kMono16, Constant16(8, 30000));
    SoundBuffer up2 = Make(kMono16, Constant16(8, 30000));
    SoundBuffer down1 = Make(PcmFormat::Make(2, 22050, 16), Constant16(8, -30000, 2));
    SoundBuffer down2 = Make(PcmFormat::Make(2, 22050, 16), Constant16(8, -30000, 2));
    up1.Play(false);
    up2.Play(false);
    // The sum is 60000. The second frame of `eight` still sounds in frame 0 and adds 4096 on the
    // left and -4096 on the right, which is too little to bring either side back below the limit.
    Record(2);
    EXPECT_EQ(Left(0), 32767);
    EXPECT_EQ(Right(1), 32767);
    // Both have six frames left. Sounding on, they would add 60000 to the -60000 of the next pair
    // and cancel it out instead of letting it clip.
    up1.Release();
    up2.Release();
    down1.Play(false);
    down2.Play(false);
    Record(2);
    EXPECT_EQ(Left(0), -32768);
}

// The mixer's vector path for 16-bit mono gives the samples of its plain
// loop: rates below, at and above the output's (steps of a quarter, one,
// one and a half, uneven ones and more than two frames), looped buffers
// wrapping and unlooped ones ending inside a callback, volume and pan, and
// two buffers summed, over callbacks of lengths that are no multiple of
// eight; the sums clip and round at halves as the plain conversion does.
TEST_F(AudioDeviceTest, VectorMixingGivesTheSamplesOfThePlainLoop)
{
    // The length is no multiple of eight, so the data does not end on an even group of eight
    // frames.
    std::vector<int16_t> noise(1237);
    uint32_t seed = 12345;
    for (int16_t& v : noise) {
        // Unsigned arithmetic wraps without error, and the fixed seed gives the same noise on
        // every run, so a difference can be repeated. The upper 16 bits are used because the low
        // bits of such a generator repeat after few steps.
        seed = seed * 1664525u + 1013904223u;
        v = int16_t(seed >> 16);
    }
    // Places the widest jumps where blending is most at risk: between the first two frames, and
    // from the last frame back to the first when the buffer loops.
    noise[0] = 32767;
    noise[1] = -32768;
    noise.back() = -32768;
    std::vector<uint8_t> bytes;
    for (int16_t v : noise) {
        bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    // Against the output's 22050 the steps are 0.5, 1, 2, 1.5, about 0.36, about 4.54 and about
    // 2.18 source frames.
    const uint32_t rates[] = {11025, 22050, 44100, 33075, 7919, 100000, 47999};
    for (const uint32_t rate : rates) {
        for (const bool loop : {true, false}) {
            SCOPED_TRACE(std::to_string(rate) + (loop ? " looped" : " unlooped"));
            std::vector<int16_t> mixed[2];
            // The flag also picks the slot: mixed[0] comes from the plain loop and mixed[1] from
            // the vector path. Both passes make new buffers, so each starts at position 0 with the
            // same settings.
            for (const bool vectors : {false, true}) {
                SetVectorMixing(vectors);
                SoundBuffer one = Make(kMono16, bytes);
                // Five frames at half the output rate, looped, so a second sound is mixed in to
                // the end, and its 32000 and -31000 push some sums towards the limits.
                SoundBuffer two = Make(PcmFormat::Make(1, 11025, 16), Mono16({-700, 32000, 2501, -31000, 13}));
                ASSERT_EQ(one.SetFrequency(rate), AudioResult::Ok);
                ASSERT_EQ(one.SetVolume(-337), AudioResult::Ok);
                ASSERT_EQ(one.SetPan(-1250), AudioResult::Ok);
                ASSERT_EQ(two.SetPan(800), AudioResult::Ok);
                ASSERT_EQ(one.Play(loop), AudioResult::Ok);
                ASSERT_EQ(two.Play(true), AudioResult::Ok);
                // Cleared once before all the steps, so the five callbacks join into one recording
                // of 4039 frames.
                Audio().ClearRecording();
                // Unlooped, the 1237 frames run out inside a callback at every rate: at 44100
                // after about 619 output frames, within the step of 1021; at 22050 after 1237,
                // within the step of 3001.
                for (const uint32_t frames : {1u, 7u, 1021u, 3001u, 9u})
                    ASSERT_TRUE(Audio().Step(frames));
                mixed[vectors] = Audio().Recording();
                one.Release();
                two.Release();
            }
            // Checked first, because the loop indexes both recordings by the length of one.
            ASSERT_EQ(mixed[0].size(), mixed[1].size());
            for (size_t i = 0; i < mixed[0].size(); ++i)
                ASSERT_EQ(mixed[1][i], mixed[0][i]) << "sample " << i;
        }
    }
}

// The mixer's conversion of a mixed sample gives what lround and a clamp to
// 16 bits give: at the halves and either side of them, at and past the
// ends of the range, and over a sweep of the range.
TEST(MixToSampleTest, RoundsAndClipsAsLroundAndAClampDo)
{
    // lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, unlike rounding to
    // even. NaN is answered before lround, whose result for it is unspecified.
    const auto expected = [](float v) {
        return std::isnan(v) ? int16_t(-32768) : int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    };
    // 0.49999997 is the float just below a half: adding 0.5 and cutting off the fraction would
    // give 1, where lround gives 0. The values around 32767.5 and -32768.5 test where rounding
    // meets the clamp.
    const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f,
        32766.5f, 32767.0f, 32767.49f, 32767.5f, -32767.5f, -32768.0f, -32768.5f, -32769.0f, 1e9f, -1e9f,
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    for (const float v : cases)
        EXPECT_EQ(MixToSample(v), expected(v)) << v;
    // Past lround's range the sample still clips to its own end.
    EXPECT_EQ(MixToSample(std::numeric_limits<float>::infinity()), 32767);
    EXPECT_EQ(MixToSample(-std::numeric_limits<float>::infinity()), -32768);
    // Floats of this size hold halves exactly, so adding 1 stays on a half all the way. Each half
    // is tried with the nearest float below and above it, and the sweep runs past both ends of the
    // 16-bit range.
    for (float half = -40000.5f; half <= 40000.5f; half += 1.0f)
        for (const float v : {std::nextafter(half, -1e6f), half, std::nextafter(half, 1e6f)})
            ASSERT_EQ(MixToSample(v), expected(v)) << v;
    // Counting in whole 64ths avoids a growing rounding error, as the numbers stay far below 2^24
    // and convert exactly. Since 7 and 64 share no factor, the sweep meets every 64th fraction.
    for (int sixtyFourths = -34000 * 64; sixtyFourths <= 34000 * 64; sixtyFourths += 7) {
        const float v = static_cast<float>(sixtyFourths) / 64.0f;
        ASSERT_EQ(MixToSample(v), expected(v)) << v;
    }
}

TEST_F(AudioDeviceTest, ReleasedOrClosedDeviceHandlesAreRefusedNeverFollowed)
{
    SoundBuffer b = Make(kMono16, Constant16(16, 1));
    // Copying a handle makes a second name for the same buffer. Release clears only the handle it
    // is called on; the copy keeps its value and must be found dead when it is used.
    SoundBuffer copy = b;
    b.Release();
    EXPECT_TRUE(b.IsNull());
    EXPECT_FALSE(copy.IsLive());
    // The slot is used again; the old handle still names nothing.
    SoundBuffer next = Make(kMono16, Constant16(16, 1));
    EXPECT_TRUE(next.IsLive());
    // Handles must differ even when they share a slot, or the stale copy would control the new
    // sound.
    EXPECT_NE(next, copy);
    uint32_t status = 0;
    int32_t value = 0;
    void* p = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(copy.GetStatus(status), AudioResult::InvalidCall);
    EXPECT_EQ(copy.Play(false), AudioResult::InvalidCall);
    EXPECT_EQ(copy.Stop(), AudioResult::InvalidCall);
    EXPECT_EQ(copy.SetVolume(0), AudioResult::InvalidCall);
    EXPECT_EQ(copy.GetPan(value), AudioResult::InvalidCall);
    EXPECT_EQ(copy.Lock(0, 4, &p, &n, nullptr, nullptr), AudioResult::InvalidCall);
    EXPECT_EQ(copy.SetCurrentPosition(0), AudioResult::InvalidCall);
    EXPECT_EQ(copy.Size(), 0u);
    // A stale handle's Release must not end the buffer that came after it, which the next line
    // checks.
    copy.Release();   // nothing
    EXPECT_TRUE(next.IsLive());
    EXPECT_EQ(SoundBuffer().GetStatus(status), AudioResult::InvalidCall);

    // Closing the device ends every buffer; reopening does not bring them back.
    m_Device->Close();
    EXPECT_FALSE(m_Device->IsOpen());
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    EXPECT_EQ(next.GetStatus(status), AudioResult::InvalidCall);
    SoundBuffer none;
    // The device object can still be asked after Close. It answers Uninitialized, where a dead
    // buffer handle answers InvalidCall.
    EXPECT_EQ(m_Device->CreateBuffer(kMono16, 16, none), AudioResult::Uninitialized);
    ASSERT_EQ(AudioDevice::Open(&m_Device), AudioResult::Ok);
    EXPECT_EQ(next.GetStatus(status), AudioResult::InvalidCall);
    SoundBuffer fresh = Make(kMono16, Constant16(16, 1));
    // Identities must not start over with the reopened device, or a handle from before the close
    // could match a new buffer.
    EXPECT_NE(fresh, next);
    EXPECT_EQ(fresh.GetStatus(status), AudioResult::Ok);
}

TEST_F(AudioDeviceTest, DeviceReportsCapsAndPrimaryFormatAndObeysItsHooks)
{
    AudioDevice* again = nullptr;
    // Only one device can be open. The refused call must leave the caller's pointer null and the
    // open device current.
    EXPECT_EQ(AudioDevice::Open(&again), AudioResult::AlreadyInitialized);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(AudioDevice::Current(), m_Device);

    AudioCaps c;
    ASSERT_EQ(m_Device->GetCaps(c), AudioResult::Ok);
    EXPECT_NE(c.flags & caps::Primary16Bit, 0u);
    EXPECT_NE(c.flags & caps::Secondary16Bit, 0u);
    EXPECT_EQ(c.mixRate, 22050u);
    EXPECT_EQ(c.outputBits, 16u);

    PcmFormat primary = PcmFormat::Make(2, 22050, 16);
    ASSERT_EQ(m_Device->SetPrimaryFormat(primary), AudioResult::Ok);
    PcmFormat read;
    ASSERT_EQ(m_Device->GetPrimaryFormat(read), AudioResult::Ok);
    EXPECT_EQ(read, primary);
    EXPECT_EQ(m_Device->SetPrimaryFormat(PcmFormat::Make(2, 22050, 24)), AudioResult::BadFormat);

    // The hook acts on the device that is already open, so the same GetCaps call now answers
    // differently.
    Audio().SetPrimary8BitOnly(true);
    ASSERT_EQ(m_Device->GetCaps(c), AudioResult::Ok);
    EXPECT_EQ(c.flags & caps::Primary16Bit, 0u);
    EXPECT_NE(c.flags & caps::Primary8Bit, 0u);

    Audio().SetBufferCreationFails(true);
    SoundBuffer b;
    EXPECT_EQ(m_Device->CreateBuffer(kMono16, 16, b), AudioResult::OutOfMemory);
    EXPECT_TRUE(b.IsNull());
    // The hook stays on until it is turned off, so without this the next creation would fail too.
    Audio().SetBufferCreationFails(false);
    EXPECT_EQ(m_Device->CreateBuffer(kMono16, 16, b), AudioResult::Ok);

    // Closed first, because Open on an open device answers AlreadyInitialized and would not reach
    // the failing driver.
    m_Device->Close();
    Audio().SetOpenFails(true);
    std::string why;
    EXPECT_EQ(AudioDevice::Open(&m_Device, &why), AudioResult::NoDriver);
    // A failed Open sets the pointer to null, although it held the closed device before the call.
    EXPECT_EQ(m_Device, nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(Audio().Step(10));   // nothing to step
    Audio().SetOpenFails(false);
    // The rate is set while no device is open, and the device opened next takes it as its mix
    // rate.
    Audio().SetRate(44100);
    ASSERT_EQ(AudioDevice::Open(&m_Device), AudioResult::Ok);
    EXPECT_EQ(m_Device->MixRate(), 44100u);

    // A new backend closes the device opened through the old one.
    SoundBuffer live = Make(kMono16, Constant16(16, 1));
    // m_Backend is not updated by this, so Audio() no longer means the installed backend for the
    // rest of the test.
    InstallHeadlessBackend();
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    EXPECT_FALSE(live.IsLive());
}

TEST_F(AudioDeviceTest, LogTellsWhichSoundPlayedWithWhichValues)
{
    std::vector<uint8_t> data = Constant16(50, 7);
    SoundBuffer b = Make(kMono16, data);
    ASSERT_EQ(b.SetVolume(-300), AudioResult::Ok);
    ASSERT_EQ(b.SetPan(2500), AudioResult::Ok);
    ASSERT_EQ(b.SetFrequency(11025), AudioResult::Ok);
    ASSERT_EQ(b.Play(true), AudioResult::Ok);
    // At 11025 against 22050, 20 output frames use up 10 source frames, which are 20 bytes.
    ASSERT_TRUE(Audio().Step(20));
    ASSERT_EQ(b.Stop(), AudioResult::Ok);
    // Read before Release, which clears the handle.
    uint64_t id = b.Id();
    b.Release();

    auto log = Audio().Log();
    std::vector<Kind> kinds;
    for (const AudioLogEntry& e : log) {
        EXPECT_EQ(e.buffer.Id(), id);
        kinds.push_back(e.kind);
    }
    // The list must match exactly, so it also fixes what leaves no entry: the lock and unlock that
    // filled the buffer, and the step.
    const std::vector<Kind> expected = {Kind::Create, Kind::SetVolume, Kind::SetPan, Kind::SetFrequency,
                                        Kind::Play, Kind::Stop, Kind::Release};
    ASSERT_EQ(kinds, expected);
    // The play entry carries the buffer's settings as they were when it started, so a test can
    // tell what was heard from this one entry. The 50 frames make 100 bytes.
    const AudioLogEntry& play = log[4];
    EXPECT_EQ(play.format, kMono16);
    EXPECT_EQ(play.bytes, 100u);
    EXPECT_EQ(play.volume, -300);
    EXPECT_EQ(play.pan, 2500);
    EXPECT_EQ(play.frequency, 11025u);
    EXPECT_TRUE(play.looping);
    EXPECT_EQ(play.dataHash, HeadlessAudio::HashOf(data));
    EXPECT_EQ(log[5].position, 20u);   // 10 frames at half the rate
    EXPECT_EQ(log[5].cause, Cause::Call);
}

TEST_F(AudioDeviceTest, TheLogKeepsTheNewestOperationsOfALongRun)
{
    // The log keeps the newest 16,384 operations.
    constexpr size_t kKept = 16384;
    SoundBuffer b = Make(kMono16, Constant16(16, 1));
    // With the create this makes 16485 operations, 101 more than are kept, so the create and
    // volumes 0 to 99 drop out.
    const size_t volumes = kKept + 100;
    for (size_t i = 0; i < volumes; ++i)
        ASSERT_EQ(b.SetVolume(-int32_t(i % 1000)), AudioResult::Ok);
    const auto log = Audio().Log();
    ASSERT_EQ(log.size(), kKept);
    // The create and the first 100 volumes went; the last volume is last.
    EXPECT_EQ(log.front().kind, Kind::SetVolume);
    EXPECT_EQ(log.front().volume, -100);
    // The last index is 16483, whose remainder by 1000 is 483, so the newest entry holds -483.
    EXPECT_EQ(log.back().volume, -int32_t((volumes - 1) % 1000));
    Audio().ClearLog();
    EXPECT_TRUE(Audio().Log().empty());
}

TEST_F(AudioDeviceTest, StepReturnsOnceTheThreadItWokeWaitsAgain)
{
    // A feeder as a stream has: refills each block as the cursor leaves it,
    // and ends on the stop notification. No sleeps: each step waits for it.
    const uint32_t block = 512;   // 256 frames
    SoundBuffer b = Make(kMono16, std::vector<uint8_t>(4 * block, 0));
    auto blockDone = SyncEvent::Make(EventReset::Auto);
    auto stopped = SyncEvent::Make(EventReset::Auto);
    std::vector<BufferNotification> notes = {
        {block, blockDone}, {2 * block, blockDone}, {3 * block, blockDone}, {4 * block - 1, blockDone},
        {kNotifyAtStop, stopped}};
    ASSERT_EQ(b.SetNotifications(notes), AudioResult::Ok);
    // Written by the feeder and read by the test thread, hence atomic.
    std::atomic<int> refills{0};
    std::atomic<bool> ended{false};
    // The thread uses the locals by reference, so it must be joined before they go out of scope.
    std::thread feeder([&] {
        // WaitAny answers with the index of the event that was set, so the order counts: 0 is a
        // finished block and keeps the loop going, and 1 is the stop and ends it.
        SyncEvent* waits[] = {blockDone.get(), stopped.get()};
        uint32_t writeAt = 0;
        while (WaitAny(waits) == 0) {
            // Slow on purpose: the step must not run ahead of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            int n = ++refills;
            Fill(b, writeAt, Constant16(block / 2, int16_t(n * 100)));
            // Steps through bytes 0, 512, 1024 and 1536 and back to 0, always the block the cursor
            // has just left.
            writeAt = (writeAt + block) % (4 * block);
            if (n == 6)
                b.Stop();   // sets the stop event it waits on next
        }
        ended = true;
    });
    // Playing starts only once the feeder is blocked in its wait, so that the first step already
    // has a waiting thread to wake.
    while (WaitingThreads() != 1)
        std::this_thread::yield();
    ASSERT_EQ(b.Play(true), AudioResult::Ok);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(Audio().Step(256));
        EXPECT_EQ(refills.load(), i);
    }
    // The sixth block played is the second of the buffer, as refill 2 wrote
    // it.
    Record(256);
    // The first four steps play the zeros the buffer was made with, the fifth plays refill 1 with
    // 100, and this one plays refill 2 with 200. Refill 5 has by then gone into the first block.
    EXPECT_EQ(Left(0), 200);
    EXPECT_EQ(refills.load(), 6);
    // The feeder stopped the buffer and took its own stop signal: it has
    // ended by the time the step returned.
    EXPECT_TRUE(ended.load());
    feeder.join();
    EXPECT_EQ(OutstandingWakes(), 0);
}

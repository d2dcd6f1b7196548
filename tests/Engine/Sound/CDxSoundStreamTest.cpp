// Streaming long sounds, by stepping the headless device and reading its
// recording: the end of a non-looping sound, the looping wrap, pause and
// resume, Stop, the per-instance limit, shut-down with running streams and
// the block size rule.

#include <mutex>
#include <vector>

#include "DxSoundFixture.h"
#include "Platform/Audio/SyncEvent.h"

using namespace dxtest;

namespace {

// At 4000 Hz 8-bit mono a block is 2000 bytes and the buffer 8000.
constexpr uint32_t kBlock = 2000;
// 3 seconds or more stream.
constexpr size_t kLong = 12345;

// Runs `action` and returns once the threads its signals woke wait again.
template <typename F>
void Settled(F action)
{
    // Tracking starts before the action, so a thread signalled at once is counted too. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    plat::BeginWakeTracking();
    action();
    plat::EndWakeTracking();
    ASSERT_TRUE(plat::WaitForWokenThreads(10000));
}

} // namespace

TEST_F(DxSoundTest, ANonLoopingStreamPlaysToItsLastByteThenABlockOfSilenceThenStops)
{
    CDxSound& engine = Start();
    const Bytes data = Pattern(kLong);
    DxSHandle h = PlayImage(engine, "long", WaveImage(data));
    ASSERT_TRUE(DxSHandle(h).IsValid());
    // The stream's thread must be waiting before the device moves, or the recording would depend
    // on how soon the thread got going.
    ASSERT_TRUE(ThreadsWaiting(1));
    EXPECT_EQ(CDxSound::s_aSI[0].m_eType, uint32_t(CDxSound::eStream));
    EXPECT_EQ(CDxSound::s_aSI[0].m_pDSBuff.Size(), 4 * kBlock);
    EXPECT_TRUE(engine.HasSoundThread(0));
    EXPECT_EQ(engine.GetStreamsStarted(), 1u);

    // The 12345 data bytes are six blocks and 345 bytes; four more blocks, one whole buffer, leave
    // time for the silence and the stop. One byte is one frame in 8-bit mono.
    ASSERT_TRUE(Audio().Step(uint32_t(kLong) + 4 * kBlock));
    const std::vector<int16_t> left = Left();
    for (size_t i = 0; i < kLong; ++i)
        ASSERT_EQ(left[i], Sample(data[i])) << "frame " << i;
    // Silence after the data: about one block played, then the stop.
    for (size_t i = kLong; i < left.size(); ++i)
        ASSERT_EQ(left[i], 0) << "frame " << i;
    EXPECT_FALSE(Playing(0));
    EXPECT_FALSE(h.IsValid());
    EXPECT_FALSE(engine.HasSoundThread(0));

    uint32_t stoppedAt = 0;
    for (const auto& op : Audio().Log())
        if (op.kind == plat::AudioOp::Kind::Stop && op.buffer == CDxSound::s_aSI[0].m_pDSBuff)
            stoppedAt++;
    EXPECT_GE(stoppedAt, 1u);
}

TEST_F(DxSoundTest, ALoopingStreamWrapsSeamlessly)
{
    CDxSound& engine = Start();
    const Bytes data = Pattern(kLong, 3);
    const DxSHandle h = PlayImage(engine, "loop", WaveImage(data), CDxSoundFX(0, 0, 0, true));
    ASSERT_TRUE(ThreadsWaiting(1));
    // This is 30862 frames: two full passes and half of a third, so the sound wraps at frames
    // 12345 and 24690. As 12345 is not a multiple of 2000, both wraps fall inside a block.
    ASSERT_TRUE(Audio().Step(uint32_t(kLong) * 5 / 2));
    const std::vector<int16_t> left = Left();
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], Sample(data[i % kLong])) << "frame " << i;
    EXPECT_TRUE(engine.GetIsPlaying(h));
    EXPECT_TRUE(engine.HasSoundThread(0));
}

TEST_F(DxSoundTest, APausedStreamGoesOnWhereItStoppedAndItsThreadLives)
{
    CDxSound& engine = Start();
    const Bytes data = Pattern(kLong, 5);
    const DxSHandle h = PlayImage(engine, "long", WaveImage(data));
    ASSERT_TRUE(ThreadsWaiting(1));
    ASSERT_TRUE(Audio().Step(5000));
    // Waits until the stream's thread has dealt with the pause, so the steps that follow test a
    // settled pause and not a race.
    Settled([] { CDxSound::PauseAll(true); });
    ASSERT_TRUE(Audio().Step(3000));
    EXPECT_TRUE(engine.HasSoundThread(0));
    EXPECT_TRUE(DxSHandle(h).IsValid());
    CDxSound::PauseAll(false);
    ASSERT_TRUE(Audio().Step(uint32_t(kLong) - 5000));

    const std::vector<int16_t> left = Left();
    for (size_t i = 0; i < 5000; ++i)
        ASSERT_EQ(left[i], Sample(data[i])) << i;
    // The 3000 frames stepped during the pause are silent, and the data then resumes unbroken:
    // frame 8000 is data[5000], and the last frame, 15344, is data[12344].
    for (size_t i = 5000; i < 8000; ++i)
        ASSERT_EQ(left[i], 0) << i;
    for (size_t i = 8000; i < left.size(); ++i)
        ASSERT_EQ(left[i], Sample(data[i - 3000])) << i;
}

// The stop a pause signals can reach the stream's thread only after the
// pause is over (here the thread wakes while the table is held and takes its
// turn after the resume): the stream goes on.
TEST_F(DxSoundTest, APauseUndoneBeforeItsStopIsHandledLeavesTheStreamRunning)
{
    CDxSound& engine = Start();
    const Bytes data = Pattern(kLong, 7);
    const DxSHandle h = PlayImage(engine, "long", WaveImage(data));
    ASSERT_TRUE(ThreadsWaiting(1));
    ASSERT_TRUE(Audio().Step(1000));
    {
        std::lock_guard table(CDxSound::s_CS);
        plat::BeginWakeTracking();
        CDxSound::PauseAll(true);
        CDxSound::PauseAll(false);
        plat::EndWakeTracking();
    }
    // This wait must stand outside the scope above: the woken thread needs s_CS to finish its
    // turn, so waiting with the lock held would time out.
    ASSERT_TRUE(plat::WaitForWokenThreads(10000));
    EXPECT_TRUE(DxSHandle(h).IsValid());
    EXPECT_TRUE(engine.HasSoundThread(0));
    // The 10000 frames in all go past the 8000-byte buffer, so the data after frame 7999 is right
    // only if the thread still refills it; the sound's end at 12345 isn't reached.
    ASSERT_TRUE(Audio().Step(9000));
    EXPECT_TRUE(engine.GetIsPlaying(h));
    const std::vector<int16_t> left = Left();
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], Sample(data[i])) << i;
}

TEST_F(DxSoundTest, PlayByHandleAfterPauseKeepsAStreamLooping)
{
    CDxSound& engine = Start();
    const Bytes data = Pattern(kLong, 6);
    const DxSHandle h = PlayImage(engine, "long", WaveImage(data));
    ASSERT_TRUE(ThreadsWaiting(1));
    ASSERT_TRUE(Audio().Step(1000));
    Settled([&] { engine.Pause(h); });
    engine.Play(h);
    // The buffer must loop although the sound doesn't: it holds 8000 bytes of a 12345-byte sound.
    // Without the flag play would stop at the buffer's end, which the 10000 frames here pass.
    EXPECT_NE(CDxSound::s_aSI[0].GetStatus() & plat::kBufferLooping, 0u);
    ASSERT_TRUE(Audio().Step(9000));
    EXPECT_TRUE(engine.GetIsPlaying(h));
    EXPECT_TRUE(engine.HasSoundThread(0));
    const std::vector<int16_t> left = Left();
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], Sample(data[i])) << i;
}

TEST_F(DxSoundTest, StopOnAStreamEndsItsThreadWithoutARewind)
{
    CDxSound& engine = Start();
    DxSHandle h = PlayImage(engine, "long", WaveImage(Pattern(kLong)));
    ASSERT_TRUE(ThreadsWaiting(1));
    ASSERT_TRUE(Audio().Step(2500));
    // Clears the log so the loop below sees just what Stop does; a SetPosition there would be a
    // rewind.
    Audio().ClearLog();
    Settled([&] { engine.Stop(h); });
    EXPECT_FALSE(h.IsValid());
    EXPECT_FALSE(engine.HasSoundThread(0));
    EXPECT_FALSE(Playing(0));
    for (const auto& op : Audio().Log())
        EXPECT_NE(op.kind, plat::AudioOp::Kind::SetPosition);
    EXPECT_EQ(Position(0), 2500u);
}

TEST_F(DxSoundTest, TheNinthLongSoundOfAnInstancePlaysWhole)
{
    CDxSound& engine = Start();
    for (int i = 0; i < 8; ++i) {
        const std::string name = "long" + std::to_string(i);
        const DxSHandle h = PlayImage(engine, name.c_str(), WaveImage(Pattern(kLong, i)));
        ASSERT_EQ(CDxSound::s_aSI[h.GetBufferID()].m_eType, uint32_t(CDxSound::eStream)) << i;
        ASSERT_TRUE(ThreadsWaiting(1));
        // Each stream is stopped before the next starts, so the limit of eight counts the streams
        // an instance has started, not those running at once.
        Settled([&] { engine.Stop(h); });
    }
    EXPECT_EQ(engine.GetStreamsStarted(), 8u);
    const DxSHandle ninth = PlayImage(engine, "long8", WaveImage(Pattern(kLong, 8)));
    ASSERT_TRUE(DxSHandle(ninth).IsValid());
    EXPECT_EQ(CDxSound::s_aSI[ninth.GetBufferID()].m_eType, uint32_t(CDxSound::eWhole));
    // A whole sound has a buffer of its own length, 12345 bytes, where a stream's would have 8000.
    EXPECT_EQ(CDxSound::s_aSI[ninth.GetBufferID()].m_pDSBuff.Size(), kLong);

    // Another instance still streams.
    CDxSound& other = Start();
    const DxSHandle h = PlayImage(other, "long9", WaveImage(Pattern(kLong, 9)));
    EXPECT_EQ(CDxSound::s_aSI[h.GetBufferID()].m_eType, uint32_t(CDxSound::eStream));
}

TEST_F(DxSoundTest, FreeEndsTwoRunningStreams)
{
    CDxSound& engine = Start();
    // One sound loops and the other doesn't, so Free must end both kinds; the second is far from
    // its end after 1000 frames.
    DxSHandle a = PlayImage(engine, "a", WaveImage(Pattern(kLong, 1)), CDxSoundFX(0, 0, 0, true));
    DxSHandle b = PlayImage(engine, "b", WaveImage(Pattern(kLong, 2)));
    ASSERT_TRUE(ThreadsWaiting(2));
    ASSERT_TRUE(Audio().Step(1000));
    ASSERT_TRUE(engine.HasSoundThread(0));
    ASSERT_TRUE(engine.HasSoundThread(1));
    engine.Free();
    EXPECT_FALSE(engine.HasSoundThread(0));
    EXPECT_FALSE(engine.HasSoundThread(1));
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(Playing(0));
    EXPECT_FALSE(Playing(1));
    EXPECT_EQ(CDxSound::s_aSI[0].m_Age, 0xFFFFFFFFu);
}

TEST_F(DxSoundTest, ReclaimingAStreamingSlotEndsTheOldThreadAndLeavesTheNewSound)
{
    CDxSound& engine = Start();
    DxSHandle stream = PlayImage(engine, "long", WaveImage(Pattern(kLong)), CDxSoundFX(0, 0, 0, true));
    // These sounds loop so that none ends and gives its slot back: with every slot playing, the
    // new sound has to take one from a playing sound.
    for (uint32_t i = 1; i < CDxSound::eMaxSounds; ++i)
        PlayImage(engine, ("s" + std::to_string(i)).c_str(), WaveImage(Pattern(300, int(i))),
                  CDxSoundFX(0, 0, 0, true));
    ASSERT_EQ(CDxSound::s_nBuffersUsed, CDxSound::eMaxSounds);
    ASSERT_TRUE(ThreadsWaiting(1));
    CDxSound::s_aSI[0].m_Age = 50;   // the oldest playing slot
    DxSHandle fresh;
    Settled([&] { fresh = PlayImage(engine, "new", WaveImage(Pattern(500, 7)), CDxSoundFX(0, 0, 0, true)); });
    ASSERT_EQ(fresh.GetBufferID(), 0u);
    EXPECT_FALSE(stream.IsValid());
    EXPECT_FALSE(engine.HasSoundThread(0));
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_TRUE(engine.GetIsPlaying(fresh));
    EXPECT_EQ(CDxSound::s_aSI[0].m_eType, uint32_t(CDxSound::eWhole));
    // Six passes of the 500-byte sound; a stop by the old thread that reached the slot late would
    // show here.
    ASSERT_TRUE(Audio().Step(3000));
    EXPECT_TRUE(engine.GetIsPlaying(fresh));
}

// The block starts from half the rate. If that isn't a multiple of the alignment, the remainder
// and one more alignment come off: 22050 at 4 gives 11025 - 1 - 4 = 11020, and 8000 at 3 gives
// 4000 - 1 - 3 = 3996. At alignment 20000 nothing is left, so the result is 0 rather than a
// wrapped unsigned number.
TEST(DxSoundStreamBlock, BlockSizeCountsSamplesThenStepsBackByTheAlignment)
{
    struct Case {
        uint32_t rate;
        uint16_t align;
        uint32_t block;
    };
    const Case cases[] = {
        {22050, 2, 11022},   // 11025 is odd: one alignment less than 11024
        {22050, 1, 11025},
        {22050, 4, 11020},   // 11025 mod 4 = 1
        {44100, 4, 22044},   // 22050 mod 4 = 2
        {11025, 2, 5512},    // 5512 is even: no step
        {8000, 3, 3996},
        {22050, 0, 0},       // no alignment: no stream
        {22050, 20000, 0},   // nothing left after the step
        {0, 2, 0},
    };
    for (const Case& c : cases) {
        WaveFormat f;
        f.samplesPerSec = c.rate;
        f.blockAlign = c.align;
        EXPECT_EQ(CDxSound::StreamBlockSize(f), c.block) << c.rate << " / " << c.align;
    }
}

TEST_F(DxSoundTest, ALongSoundThatCannotStreamPlaysWholeOrIsRefused)
{
    CDxSound& engine = Start();
    // Block alignment 0: no stream; the device refuses the format.
    const Bytes zero = WaveImage(Pattern(kLong), kRate, 1, 8, 0);
    // The refusal must leave no trace: the handle is invalid, no stream is counted and slot 0 has
    // no thread.
    EXPECT_FALSE(DxSHandle(engine.CacheAndPlaySound("zero", zero.data(), uint32_t(zero.size()), {}, nullptr)).IsValid());
    EXPECT_EQ(engine.GetStreamsStarted(), 0u);
    EXPECT_FALSE(engine.HasSoundThread(0));
}

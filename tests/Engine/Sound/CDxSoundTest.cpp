// The sound engine on the headless device: the cache key, slot hand-out and
// reclaim, stale handles, operations by handle and by group, mute and pause
// of everything, start failures and the reset by the last instance.

#include <cstring>
#include <string>
#include <vector>

#include "DxSoundFixture.h"
#include "Sound/SimpleSoundPlayer.h"

using namespace dxtest;
using plat::AudioResult;

namespace {

// Text handed to the print hook gathers here. It lives as long as the test program, so each test
// that reads it clears it before it installs Capture.
std::vector<std::string> s_Printed;

void Capture(const char* text)
{
    s_Printed.emplace_back(text);
}

// The 80 slots filled with short sounds "s0".."s79", every one playing.
class DxSoundTableTest : public DxSoundTest {
protected:
    // Handle i ends up belonging to slot i, which is what lets the tests use a slot number as
    // index into m_Handles. A failed ASSERT returns from Fill alone, so the caller has to look at
    // HasFatalFailure before it goes on.
    void Fill(CDxSound& engine)
    {
        // Names are emptied here but handles are not: a second Fill without m_Handles.clear()
        // would leave the old handles in front, and m_Handles[i] would no longer be slot i.
        m_Names.clear();
        for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i)
            m_Names.push_back("s" + std::to_string(i));
        for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i) {
            const DxSHandle h = PlayImage(engine, m_Names[i].c_str(), WaveImage(Pattern(400, int(i))),
                                          CDxSoundFX(0, 0, 0, true));
            ASSERT_TRUE(DxSHandle(h).IsValid());
            ASSERT_EQ(h.GetBufferID(), i) << "slots are handed out in order";
            m_Handles.push_back(h);
        }
        ASSERT_EQ(CDxSound::s_nBuffersUsed, CDxSound::eMaxSounds);
    }

    std::vector<std::string> m_Names;
    std::vector<DxSHandle> m_Handles;
};

} // namespace

TEST_F(DxSoundTest, CacheKeyIsGroupVolumePanPitchAndName)
{
    CDxSound& engine = Start();
    const Bytes image = WaveImage(Pattern(2000));
    int groupA = 0;
    int groupB = 0;
    const DxSHandle first = PlayImage(engine, "ding", image, CDxSoundFX(-100, 200, 0, false), &groupA);
    ASSERT_EQ(first.GetBufferID(), 0u);
    // The device has to move first: at position 0 a cache hit that rewinds would look the same as
    // one that goes on.
    ASSERT_TRUE(Audio().Step(500));
    const uint32_t before = Position(0);
    ASSERT_GT(before, 0u);

    // Only another loop flag: the same slot, the same handle, not rewound,
    // going on with the new loop flag.
    const DxSHandle again = PlayImage(engine, "ding", image, CDxSoundFX(-100, 200, 0, true), &groupA);
    EXPECT_EQ(again, first);
    EXPECT_EQ(Position(0), before);
    EXPECT_NE(CDxSound::s_aSI[0].GetStatus() & plat::kBufferLooping, 0u);

    struct Case {
        const char* what;
        CDxSoundFX fx;
        const void* group;
    };
    // Each row differs from the first play in one part of the key, so each must miss the cache and
    // take the next free slot: 1, 2, 3 and 4, then 5 for the other name below.
    const Case cases[] = {
        {"another volume", CDxSoundFX(-200, 200, 0, false), &groupA},
        {"another pan", CDxSoundFX(-100, 300, 0, false), &groupA},
        {"another pitch", CDxSoundFX(-100, 200, 8000, false), &groupA},
        {"another group", CDxSoundFX(-100, 200, 0, false), &groupB},
    };
    uint32_t expected = 1;
    for (const Case& c : cases) {
        const DxSHandle h = PlayImage(engine, "ding", image, c.fx, c.group);
        EXPECT_EQ(h.GetBufferID(), expected++) << c.what;
    }
    // Another name, exact comparison.
    EXPECT_EQ(PlayImage(engine, "DING", image, CDxSoundFX(-100, 200, 0, false), &groupA).GetBufferID(), expected);
    EXPECT_FALSE(DxSHandle(engine.PlayCachedSound(nullptr, {}, nullptr)).IsValid());
}

TEST_F(DxSoundTableTest, ReclaimChoosesStoppedBeforePlayingThenOldestThenLowestIndex)
{
    struct Slot {
        uint32_t index;
        bool playing;
        uint32_t age;
    };
    struct Case {
        const char* what;
        bool allPlaying;
        std::vector<Slot> slots;
        bool releaseBuffer = false;   // of the last listed slot
        uint32_t victim;
    };
    // Ages count as unsigned: 0xFFFFFFFF read as signed would be -1, and slot 5 with 1000 would
    // win over slot 70. In the row with slots 60 and 50, slot 50 is the one stopped slot among 80,
    // so it is taken at age 0 although slot 60 has age 100.
    const std::vector<Case> cases = {
        {"all stopped, equal ages: the lowest index", false, {}, false, 0},
        {"all stopped: the oldest", false, {{10, false, 9}}, false, 10},
        {"all stopped, a tie of the oldest: the lower index", false, {{7, false, 5}, {3, false, 5}}, false, 3},
        {"all playing: the oldest playing", true, {{20, true, 3}}, false, 20},
        {"all playing, a tie: the lower index", true, {{40, true, 3}, {30, true, 3}}, false, 30},
        {"a stopped slot beats an older playing one", true, {{60, true, 100}, {50, false, 0}}, false, 50},
        {"the freed age is the oldest stopped", false, {{70, false, 0xFFFFFFFFu}, {5, false, 1000}}, false, 70},
        {"a slot without a buffer comes first", false, {{5, false, 1000}, {33, false, 0}}, true, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the last engine gone the count of used slots is back at 0, so Fill starts at slot 0
        // in each case. The old handles go too, because Fill appends.
        m_Engines.clear();
        m_Handles.clear();
        CDxSound& engine = Start();
        Fill(engine);
        if (HasFatalFailure())
            return;
        for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i) {
            if (!c.allPlaying)
                engine.Stop(m_Handles[i]);
        }
        // States first: a play by handle ages every slot.
        for (const Slot& s : c.slots) {
            if (s.playing)
                engine.Play(m_Handles[s.index]);
            else
                engine.Stop(m_Handles[s.index]);
        }
        // Clearing every age makes the ties exact and takes away what the plays above added; the
        // ages of the case are written on top of that, so this loop must come first.
        for (uint32_t i = 0; i < CDxSound::eMaxSounds; ++i)
            CDxSound::s_aSI[i].m_Age = 0;
        for (const Slot& s : c.slots)
            CDxSound::s_aSI[s.index].m_Age = s.age;
        // Slot 33 has age 0 against 1000 for slot 5, so it can win by its missing buffer alone.
        if (c.releaseBuffer)
            CDxSound::s_aSI[c.slots.back().index].m_pDSBuff.Release();

        // All 80 slots are in use, so a new name has to push one sound out. The device is not
        // stepped afterwards, so the new sound cannot run to its end before the checks below.
        const DxSHandle fresh = PlayImage(engine, "new", WaveImage(Pattern(300, 99)));
        ASSERT_TRUE(DxSHandle(fresh).IsValid());
        EXPECT_EQ(fresh.GetBufferID(), c.victim);
        EXPECT_TRUE(Playing(c.victim));

        // The victim's old handle is stale and does nothing.
        DxSHandle old = m_Handles[c.victim];
        EXPECT_FALSE(old.IsValid());
        EXPECT_EQ(old.GetName(), nullptr);
        engine.Stop(m_Handles[c.victim]);
        engine.Pause(m_Handles[c.victim]);
        // The two volumes reveal which call slipped through: SetEffects would show as -5000 in the
        // buffer, Play with values as -6000 in m_FX, which it records without touching the buffer.
        engine.SetEffects(m_Handles[c.victim], CDxSoundFX(-5000, 0, 0, false));
        engine.Play(m_Handles[c.victim], CDxSoundFX(-6000, 0, 0, false));
        EXPECT_TRUE(Playing(c.victim));
        EXPECT_EQ(CDxSound::s_aSI[c.victim].GetVolume(), 0);
        EXPECT_EQ(CDxSound::s_aSI[c.victim].m_FX.GetVolume(), 0);
        EXPECT_FALSE(engine.GetIsPlaying(m_Handles[c.victim]));
        EXPECT_STREQ(DxSHandle(fresh).GetName(), "new");
    }
}

TEST_F(DxSoundTest, StopKeepsTheHandleAndRewindsAndPlayAfterPauseGoesOn)
{
    CDxSound& engine = Start();
    const DxSHandle h = PlayImage(engine, "tone", WaveImage(Pattern(3000)));
    ASSERT_TRUE(Audio().Step(600));
    // One frame stepped moves this wave one byte, so 600 frames are position 600, and the 700
    // further down is 600 before the pause plus 100 after it.
    ASSERT_EQ(Position(0), 600u);

    engine.Pause(h);
    EXPECT_TRUE(CDxSound::s_aSI[0].m_Paused);
    EXPECT_FALSE(engine.GetIsPlaying(h));
    ASSERT_TRUE(Audio().Step(100));
    EXPECT_EQ(Position(0), 600u);
    engine.Play(h);
    EXPECT_TRUE(engine.GetIsPlaying(h));
    EXPECT_FALSE(CDxSound::s_aSI[0].m_Paused);
    ASSERT_TRUE(Audio().Step(100));
    EXPECT_EQ(Position(0), 700u);

    engine.Stop(h);
    EXPECT_TRUE(DxSHandle(h).IsValid());
    EXPECT_FALSE(engine.GetIsPlaying(h));
    EXPECT_EQ(Position(0), 0u);
    engine.Play(h);
    EXPECT_TRUE(engine.GetIsPlaying(h));

    // A stopped sound is found again by the cache.
    engine.Stop(h);
    // No wave data is passed here, so the handle can come only from the lookup. The default effect
    // values and the null group match those of the first play.
    EXPECT_EQ(engine.PlayCachedSound("tone", {}, nullptr), h);
}

TEST_F(DxSoundTest, SetEffectsAppliesAllOrKeepsTheOldValues)
{
    CDxSound& engine = Start();
    const DxSHandle h = PlayImage(engine, "tone", WaveImage(Pattern(3000)));
    engine.SetEffects(h, CDxSoundFX(-300, 400, 5000, false));
    EXPECT_EQ(CDxSound::s_aSI[0].GetVolume(), -300);
    EXPECT_EQ(CDxSound::s_aSI[0].GetPan(), 400);
    EXPECT_EQ(CDxSound::s_aSI[0].GetPitch(), 5000u);

    // Volume, then frequency, then pan: a bad pitch leaves the new volume
    // applied, the pan and the slot's values as they were.
    engine.SetEffects(h, CDxSoundFX(-700, -900, 1, false));
    EXPECT_EQ(CDxSound::s_aSI[0].GetVolume(), -700);
    EXPECT_EQ(CDxSound::s_aSI[0].GetPan(), 400);
    EXPECT_EQ(CDxSound::s_aSI[0].m_FX.GetVolume(), -300);

    // Play with values records them without applying them.
    engine.Play(h, CDxSoundFX(-1000, 0, 0, true));
    EXPECT_EQ(CDxSound::s_aSI[0].m_FX.GetVolume(), -1000);
    EXPECT_EQ(CDxSound::s_aSI[0].GetVolume(), -700);
    // The loop flag of the new values does take effect at once, while their volume of -1000 stays
    // a note in m_FX and the buffer keeps -700.
    EXPECT_NE(CDxSound::s_aSI[0].GetStatus() & plat::kBufferLooping, 0u);
}

TEST_F(DxSoundTest, MuteAllFalseLeavesEveryUsedBufferAtFullVolume)
{
    CDxSound& engine = Start();
    PlayImage(engine, "a", WaveImage(Pattern(3000, 1)), CDxSoundFX(-500, 0, 0, false));
    PlayImage(engine, "b", WaveImage(Pattern(3000, 2)), CDxSoundFX(-2000, 0, 0, false));
    CDxSound::MuteAll(true);
    EXPECT_EQ(CDxSound::s_aSI[0].GetVolume(), -10000);
    EXPECT_EQ(CDxSound::s_aSI[1].GetVolume(), -10000);
    // Started while muted: its own volume.
    PlayImage(engine, "c", WaveImage(Pattern(3000, 3)), CDxSoundFX(-800, 0, 0, false));
    EXPECT_EQ(CDxSound::s_aSI[2].GetVolume(), -800);
    CDxSound::MuteAll(false);
    // Unmuting writes 0 to each used buffer instead of putting back -500, -2000 and -800. Slot 2
    // was never muted and is raised as well.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(CDxSound::s_aSI[i].GetVolume(), 0) << i;
}

TEST_F(DxSoundTest, PauseAllFalseRestartsOnlyWhatWasPausedAndIsStillValid)
{
    CDxSound& engine = Start();
    // One sound for each way into PauseAll: slot 0 playing and looped, slot 1 stopped by hand,
    // slot 2 playing but made invalid before the restart.
    const DxSHandle playing = PlayImage(engine, "a", WaveImage(Pattern(3000, 1)), CDxSoundFX(0, 0, 0, true));
    const DxSHandle stopped = PlayImage(engine, "b", WaveImage(Pattern(3000, 2)));
    const DxSHandle dropped = PlayImage(engine, "c", WaveImage(Pattern(3000, 3)));
    engine.Stop(stopped);
    ASSERT_TRUE(Audio().Step(200));

    CDxSound::PauseAll(true);
    EXPECT_TRUE(CDxSound::s_aSI[0].m_Paused);
    EXPECT_FALSE(CDxSound::s_aSI[1].m_Paused);
    EXPECT_TRUE(CDxSound::s_aSI[2].m_Paused);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Playing(i)) << i;
    // Slot 2 was marked as paused just above, so the invalid handle is the one thing that can keep
    // it silent when the pause ends.
    CDxSound::s_aSI[2].m_Handle.Validate(false);

    CDxSound::PauseAll(false);
    EXPECT_TRUE(engine.GetIsPlaying(playing));
    EXPECT_EQ(Position(0), 200u) << "goes on where it stopped";
    EXPECT_NE(CDxSound::s_aSI[0].GetStatus() & plat::kBufferLooping, 0u);
    EXPECT_FALSE(Playing(1));
    EXPECT_FALSE(Playing(2));
    (void)dropped;
}

TEST_F(DxSoundTest, FailedInitAfterTheDeviceOpenedThenALaterInstanceSucceeds)
{
    SetDxSoundInitFailureForTesting(true);
    auto failing = std::make_unique<CDxSound>();
    EXPECT_FALSE(failing->Init(nullptr, 2));
    EXPECT_FALSE(failing->IsInitialized());
    EXPECT_TRUE(Audio().IsOpen()) << "nothing made before the failure is undone";
    SetDxSoundInitFailureForTesting(false);

    // The later instance does not open the device again.
    Audio().SetOpenFails(true);
    // Opening is set to fail now, so this Init can succeed only by using the device the failed
    // instance left open.
    CDxSound& later = Start();
    EXPECT_TRUE(later.IsInitialized());
    EXPECT_TRUE(DxSHandle(PlayImage(later, "a", WaveImage(Pattern(500)))).IsValid());
    m_Engines.push_back(std::move(failing));
}

TEST_F(DxSoundTest, NoDeviceFailsInit)
{
    Audio().SetOpenFails(true);
    CDxSound engine;
    EXPECT_FALSE(engine.Init(nullptr, 2));
    EXPECT_EQ(CDxSound::s_pDS, nullptr);
    const Bytes image = WaveImage(Pattern(500));
    EXPECT_FALSE(DxSHandle(engine.CacheAndPlaySound("a", image.data(), uint32_t(image.size()), {}, nullptr)).IsValid());
}

TEST_F(DxSoundTest, TheLastInstanceClosesTheDeviceAndTheNextFillsFromTheFirstSlot)
{
    {
        CDxSound& a = Start();
        CDxSound& b = Start();
        PlayImage(a, "a", WaveImage(Pattern(500, 1)));
        PlayImage(b, "b", WaveImage(Pattern(500, 2)));
        PlayImage(b, "c", WaveImage(Pattern(500, 3)));
        ASSERT_EQ(CDxSound::s_nBuffersUsed, 3u);
        // Engine a is the first entry and is destroyed here; the reference a must not be used from
        // this point. Engine b keeps the device open and the 3 slots in use.
        m_Engines.erase(m_Engines.begin());
        EXPECT_TRUE(Audio().IsOpen());
        EXPECT_EQ(CDxSound::s_nBuffersUsed, 3u);
        m_Engines.clear();
    }
    EXPECT_FALSE(Audio().IsOpen());
    EXPECT_EQ(CDxSound::s_nBuffersUsed, 0u);
    EXPECT_STREQ(CDxSound::s_aSI[1].Name(), "b") << "slots keep their waves";

    CDxSound& next = Start();
    // Slot 1 still carries the name "b", but the lookup does not count slots filled before the
    // device closed. The next sound goes into slot 0 again.
    EXPECT_FALSE(DxSHandle(next.PlayCachedSound("b", {}, nullptr)).IsValid());
    EXPECT_EQ(PlayImage(next, "z", WaveImage(Pattern(500, 4))).GetBufferID(), 0u);
}

TEST_F(DxSoundTest, GroupOperationsReachEveryInstance)
{
    CDxSound& one = Start();
    CDxSound& two = Start();
    int g = 0;
    int h = 0;
    const DxSHandle a = PlayImage(one, "a", WaveImage(Pattern(3000, 1)), {}, &g);
    const DxSHandle b = PlayImage(two, "b", WaveImage(Pattern(3000, 2)), {}, &g);
    const DxSHandle c = PlayImage(two, "c", WaveImage(Pattern(3000, 3)), {}, &h);
    EXPECT_TRUE(one.IsInGroup(1, &g));
    EXPECT_FALSE(one.IsInGroup(2, &g));

    // Slot 1 was started by two and is paused through one, so a group call goes by the group id
    // over the whole table and not by who owns the sound.
    one.GPause(&g);
    EXPECT_FALSE(two.GetIsPlaying(b));
    EXPECT_TRUE(CDxSound::s_aSI[1].m_Paused);
    EXPECT_TRUE(two.GetIsPlaying(c));
    one.GPlay(&g);
    EXPECT_TRUE(one.GetIsPlaying(a));
    EXPECT_TRUE(two.GetIsPlaying(b));
    one.GSetEffects(&g, CDxSoundFX(-400, 0, 0, false));
    EXPECT_EQ(CDxSound::s_aSI[1].GetVolume(), -400);
    EXPECT_EQ(CDxSound::s_aSI[2].GetVolume(), 0);
    two.GStop(&g);
    EXPECT_FALSE(one.GetIsPlaying(a));
    EXPECT_FALSE(two.GetIsPlaying(b));
    EXPECT_TRUE(two.GetIsPlaying(c));

    // StopMySounds stops only the instance's own; StopAll every one.
    one.GPlay(&g);
    // At this point a, b and c all play: b and c belong to two, a to one. That a goes on after
    // this and ends with two.StopAll() is the difference between the two calls.
    two.StopMySounds();
    EXPECT_TRUE(one.GetIsPlaying(a));
    EXPECT_FALSE(two.GetIsPlaying(c));
    two.StopAll();
    EXPECT_FALSE(one.GetIsPlaying(a));
}

TEST_F(DxSoundTest, AFormatTheDeviceRefusesGivesAnInvalidHandleAndTakesNoSlot)
{
    CDxSound& engine = Start();
    s_Printed.clear();
    SetDsPrintHookForTesting(Capture);
    const Bytes bad = WaveImage(Pattern(600), kRate, 1, 8, 3);   // wrong block alignment
    const DxSHandle h = engine.CacheAndPlaySound("bad", bad.data(), uint32_t(bad.size()), {}, nullptr);
    EXPECT_FALSE(DxSHandle(h).IsValid());
    EXPECT_EQ(CDxSound::s_nBuffersUsed, 0u);
    bool named = false;
    // rfind with position 0 can match at the start alone, so it tests for a prefix; the text after
    // the error name is left open.
    for (const std::string& t : s_Printed)
        named = named || t.rfind("DSERR_BADFORMAT: ", 0) == 0;
    EXPECT_TRUE(named);
    // An effect value outside the device's range fails the play.
    EXPECT_FALSE(DxSHandle(PlayImage(engine, "loud", WaveImage(Pattern(600)), CDxSoundFX(10, 0, 0, false))).IsValid());
    EXPECT_EQ(PlayImage(engine, "good", WaveImage(Pattern(600))).GetBufferID(), 0u);
}

TEST_F(DxSoundTest, MMPlayPlaysTheWaveOnceThroughTheDevice)
{
    CWave wave;
    const Bytes data = Pattern(700);
    const Bytes image = WaveImage(data);
    ASSERT_TRUE(wave.Create("simple", image.data(), uint32_t(image.size())));
    EXPECT_EQ(wave.MMPlay(0, 0), 0) << "no open device";
    Start();
    EXPECT_EQ(wave.MMPlay(0, 0), 1);
    ASSERT_TRUE(Audio().Step(1000));
    const std::vector<int16_t> left = Left();
    // 1000 frames were stepped for 700 bytes: frames 0 to 699 must be the wave and the rest
    // silence, so it neither repeats nor stops short.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(left[i], i < data.size() ? Sample(data[i]) : 0) << i;
    EXPECT_EQ(CDxSound::s_nBuffersUsed, 0u) << "beside the engine's slots";
}

TEST_F(DxSoundTest, InitSetsThePrimaryFormatFromTheCapsAndDumpsThem)
{
    struct Case {
        bool only8Bit;
        uint16_t bits;
    };
    for (const Case c : {Case{false, 16}, Case{true, 8}}) {
        // The device has to close first, so that the next Start opens it with the changed
        // capability; with an engine left over it would stay open.
        m_Engines.clear();
        Audio().SetPrimary8BitOnly(c.only8Bit);
        s_Printed.clear();
        SetDsPrintHookForTesting(Capture);
        // The hook is in place just for Start, so s_Printed holds what the start printed and
        // nothing from the previous round.
        CDxSound& engine = Start();
        SetDsPrintHookForTesting(nullptr);
        EXPECT_EQ(engine.GetBitsPerSample(), c.bits);
        plat::PcmFormat primary;
        ASSERT_EQ(CDxSound::s_pDS->GetPrimaryFormat(primary), AudioResult::Ok);
        EXPECT_EQ(primary, plat::PcmFormat::Make(2, 22050, c.bits));
        auto printed = [](const std::string& text) {
            for (const std::string& t : s_Printed)
                if (t == text)
                    return true;
            return false;
        };
        EXPECT_EQ(printed("DSCAPS_PRIMARY16BIT"), !c.only8Bit);
        EXPECT_TRUE(printed("DSCAPS_PRIMARYSTEREO"));
        EXPECT_TRUE(printed("dwMixRate = 4000"));
    }
}

TEST(DxSoundText, ShowDSErrorNamesEveryResultAndUnknownCodes)
{
    s_Printed.clear();
    SetDsPrintHookForTesting(Capture);
    CDxSound::ShowDSError(AudioResult::InvalidParam);
    CDxSound::ShowDSError(static_cast<AudioResult>(-99));
    SetDsPrintHookForTesting(nullptr);
    ASSERT_EQ(s_Printed.size(), 2u);
    EXPECT_EQ(s_Printed[0].rfind("DSERR_INVALIDPARAM: ", 0), 0u);
    EXPECT_EQ(s_Printed[1], "Unknown Error Code: -99");
}

TEST(DxSoundValues, EffectEqualityIgnoresLoopAndHandlesCompareSlotSoundAndInstance)
{
    EXPECT_EQ(CDxSoundFX(1, 2, 3, false), CDxSoundFX(1, 2, 3, true));
    EXPECT_FALSE(CDxSoundFX(1, 2, 3, false) == CDxSoundFX(1, 2, 4, false));

    int self = 0;
    int g1 = 0;
    int g2 = 0;
    // Same slot 5 and same instance, different groups: at first just the group sets a and b apart.
    // BumpSoundID then changes the sound id and with it the equality.
    DxSHandle a(5);
    DxSHandle b(5);
    a.NewSound(&g1, &self);
    b.NewSound(&g2, &self);
    EXPECT_EQ(a, b) << "the group id is not compared";
    b.BumpSoundID();
    EXPECT_NE(a, b);
    DxSHandle c(5);
    EXPECT_NE(c, c) << "an invalid handle equals nothing";
    EXPECT_EQ(CDxSound::s_aSI[79].m_Handle.GetBufferID(), 79u);
}

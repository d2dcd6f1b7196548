// The script's sound verbs on the headless sound device (which sound played
// with which settings, read from the device's log), the footsteps that cue
// codes give on a recording room, and the paws a frame lifts.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Script/ScriptFigureFixture.h"
#include "Engine/Sound/DxSoundFixture.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/XSound.h"
#include "ScriptTestWords.h"

using namespace scriptfig;

namespace {

using scripttest::W;

constexpr int cSounds = 8;

// Each sound's wave has its own length and contents, so the data hash in the device log tells
// which one was played. Tests call BuildWithSounds first, since that fills the hash table Played()
// relies on, then give verbs to Run and compare the log, the words read and the state of the
// random generator.
class ScriptSound : public ScriptFigureTest {
protected:
    void SetUp() override
    {
        ScriptFigureTest::SetUp();
        m_Backend = &plat::InstallHeadlessBackend();
        m_Backend->Audio().SetRate(dxtest::kRate);
        // The switch is global state, so it is cleared here in case an earlier test left it on.
        SetDxSoundInitFailureForTesting(false);
        NewGlobals(plat::ProgramModule());
        g_ShlGlobals->m_appActive = true;
        std::string list = "Sounds root path=Sounds\n";
        for (int i = 0; i < cSounds; ++i) {
            // Sound 0 is made from 2000 and 1, sound 7 from 2070 and 8. Two equal waves would
            // share one hash, and the later index would overwrite the earlier one in m_SoundOf.
            const dxtest::Bytes wave = dxtest::WaveImage(dxtest::Pattern(2000 + 10 * i, i + 1));
            sandbox.Write("Sounds/s" + std::to_string(i) + ".wav", std::string(wave.begin(), wave.end()));
            list += "s" + std::to_string(i) + ".wav\n";
        }
        sandbox.Write("Lists/sounds.txt", list);
    }

    void TearDown() override
    {
        // The base fixture cleans up first, while the globals still exist; they were created after
        // its set-up and go after its tear-down.
        ScriptFigureTest::TearDown();
        DeleteGlobals();
    }

    // Returns a sprite with its sounds loaded, m_SoundOf filled and the log empty. It checks with
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    PawSprite& BuildWithSounds()
    {
        PawSprite& s = Build();
        EXPECT_TRUE(s.XSoundInit("\\Lists\\sounds.txt"));
        // Learn each sound's data by playing it once.
        for (int i = 0; i < cSounds; ++i) {
            // With the log cleared before each play, the one entry found afterwards must belong to
            // sound i.
            m_Backend->Audio().ClearLog();
            s.XSoundPlay(i, XSoundFX(), nullptr);
            const std::vector<plat::AudioLogEntry> plays = Plays();
            EXPECT_EQ(plays.size(), 1u) << i;
            if (!plays.empty())
                m_SoundOf[plays.back().dataHash] = i;
        }
        // Drops the last learning play, which a test would otherwise count as its own.
        m_Backend->Audio().ClearLog();
        return s;
    }

    std::vector<plat::AudioLogEntry> Plays() const { return dxtest::PlaysOf(m_Backend->Audio()); }

    // The sounds played since the log was cleared, by index.
    std::vector<int> Played() const { return dxtest::SoundsPlayed(m_Backend->Audio(), m_SoundOf); }

    // Runs one verb with its argument words; returns whether it was
    // handled, with the words it read in `read`.
    bool Run(ScriptSprite& s, ScriptVerb verb, const std::vector<int32_t>& args, int* read = nullptr)
    {
        // The stack is new for each call, so its read pointer starts at 0 and its position after
        // the verb is the number of words consumed. Sixteen words are enough for the longest
        // argument list used here.
        Stack stack;
        stack.InitStack(16);
        for (int32_t a : args)
            stack.Push(a);
        const bool handled = s.HandleSoundVerb(W(verb), stack);
        if (read != nullptr)
            *read = stack.GetStackPtr();
        return handled;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    std::map<uint64_t, int> m_SoundOf;
};

class Footsteps : public ScriptFigureTest {};

uint32_t Bits(std::initializer_list<CueType> cues)
{
    // Cue numbers wrap at 32, so cues 1 and 33 share a bit. The cast to unsigned comes before the
    // remainder so that a negative number also gives a valid shift.
    uint32_t bits = 0;
    for (CueType c : cues)
        bits |= 1u << (static_cast<uint32_t>(c) % 32);
    return bits;
}

} // namespace

TEST_F(ScriptSound, PlaceholdersAreNeverChosenAndAloneDrawNothing)
{
    PawSprite& s = BuildWithSounds();
    plat::SeedRandom(11);
    // One index in three is usable, so a choice that could land on a placeholder would almost
    // surely show within twenty rounds. The generator must advance each time even though only one
    // candidate is left.
    for (int i = 0; i < 20; ++i) {
        int read = 0;
        const uint32_t before = plat::RandomState();
        ASSERT_TRUE(Run(s, ScriptVerb::soundPlay3, {-1, 5, -1}, &read));
        EXPECT_EQ(read, 3);
        EXPECT_NE(plat::RandomState(), before);
    }
    EXPECT_EQ(Played(), std::vector<int>(20, 5));

    m_Backend->Audio().ClearLog();
    const uint32_t before = plat::RandomState();
    // With only negative words there is no candidate. The three words are still consumed, so the
    // script stays aligned, but no random number is spent. INT32_MIN shows that any negative value
    // counts as a placeholder, not just -1.
    for (ScriptVerb v : {ScriptVerb::soundPlay3, ScriptVerb::soundQueue3}) {
        int read = 0;
        EXPECT_TRUE(Run(s, v, {-1, -7, INT32_MIN}, &read));
        EXPECT_EQ(read, 3);
    }
    EXPECT_EQ(plat::RandomState(), before);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(ScriptSound, TwoIndicesShareThePlaysAboutEvenly)
{
    PawSprite& s = BuildWithSounds();
    // The fixed seed makes the result repeatable. For 400 even choices the expected count is 200
    // with a standard deviation of 10, so the tolerance of 40 is four deviations wide.
    plat::SeedRandom(2024);
    for (int i = 0; i < 400; ++i)
        Run(s, ScriptVerb::soundPlay2, {4, 7});
    std::map<int, int> counts;
    for (int index : Played())
        ++counts[index];
    // Checked before the lookups below, because operator[] on a map would add a missing index and
    // hide it.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts[4], 200, 40);
    EXPECT_NEAR(counts[7], 200, 40);
}

TEST_F(ScriptSound, QueueVerbsConsumeTheirArgumentsAndOneDrawAndPlayNothing)
{
    PawSprite& s = BuildWithSounds();
    for (int n = 1; n <= 5; ++n) {
        // This relies on the five queue verbs having consecutive enum values: n = 1 gives
        // soundQueue1, and n = 5 the value four above it.
        const auto verb = static_cast<ScriptVerb>(static_cast<int>(ScriptVerb::soundQueue1) + n - 1);
        std::vector<int32_t> args(static_cast<size_t>(n), 2);
        args.push_back(99); // the next word stays unread
        // Records the state one draw after seed 7, then seeds again so that the verb starts from
        // the same point. Equal states afterwards mean the verb drew exactly once, even for n = 1
        // where there is nothing to choose.
        plat::SeedRandom(7);
        plat::NextRandom();
        const uint32_t afterOneDraw = plat::RandomState();
        plat::SeedRandom(7);
        int read = 0;
        EXPECT_TRUE(Run(s, verb, args, &read));
        EXPECT_EQ(read, n);
        EXPECT_EQ(plat::RandomState(), afterOneDraw);
    }
    EXPECT_TRUE(Plays().empty());
}

TEST_F(ScriptSound, SettingVerbsApplyToEveryLaterSound)
{
    PawSprite& s = BuildWithSounds();
    EXPECT_TRUE(Run(s, ScriptVerb::soundSetVolume1, {50}));
    EXPECT_TRUE(Run(s, ScriptVerb::soundSetPan1, {-20}));
    EXPECT_TRUE(Run(s, ScriptVerb::soundLoop1, {3}));
    EXPECT_TRUE(Run(s, ScriptVerb::soundSetPitch1, {1100}));
    const XSoundFX afterPitch = s.m_SoundFX;
    EXPECT_TRUE(Run(s, ScriptVerb::soundSetDefltVocPitch1, {1100}));
    EXPECT_EQ(s.m_SoundFX.m_Pitch, afterPitch.m_Pitch);
    EXPECT_EQ(s.m_SoundFX.m_Volume, 50);
    EXPECT_EQ(s.m_SoundFX.m_Pan, -20);
    EXPECT_TRUE(s.m_SoundFX.m_Loop);

    // The log holds device units, so the expected volume and pan come from the same conversion and
    // not from the raw 50 and -20.
    const CDxSoundFX device = s.m_SoundFX.ToDxSoundFX();
    for (int index : {1, 3, 6})
        Run(s, ScriptVerb::soundPlay1, {index});
    const std::vector<plat::AudioLogEntry> plays = Plays();
    ASSERT_EQ(plays.size(), 3u);
    for (const plat::AudioLogEntry& e : plays) {
        EXPECT_EQ(e.volume, device.GetVolume());
        EXPECT_EQ(e.pan, device.GetPan());
        EXPECT_TRUE(e.looping);
    }
    // Nothing else: no stop, no empty queue changes the settings.
    EXPECT_TRUE(Run(s, ScriptVerb::soundStop0, {}));
    EXPECT_TRUE(Run(s, ScriptVerb::soundEmptyQueue0, {}));
    // The loop argument acts as a flag: 3 switched looping on above, and 0 switches it off.
    EXPECT_TRUE(Run(s, ScriptVerb::soundLoop1, {0}));
    EXPECT_FALSE(s.m_SoundFX.m_Loop);
}

TEST_F(ScriptSound, BadArgumentsAndOtherVerbs)
{
    PawSprite& s = BuildWithSounds();
    int read = -1;
    // Not a sound verb: nothing read.
    EXPECT_FALSE(Run(s, ScriptVerb::cueCode1, {3}, &read));
    // The argument 3 was on the stack, so 0 shows that a refused verb leaves its words for another
    // handler.
    EXPECT_EQ(read, 0);
    EXPECT_FALSE(Run(s, ScriptVerb::startListening0, {3}, &read));
    // An index beyond the list is refused quietly by the sound engine.
    EXPECT_TRUE(Run(s, ScriptVerb::soundPlay1, {cSounds}, &read));
    // Both candidates lie beyond the list, so whichever one is drawn, nothing may play.
    EXPECT_TRUE(Run(s, ScriptVerb::soundPlay2, {INT32_MAX, 1000000}, &read));
    EXPECT_TRUE(Plays().empty());
    // Arguments missing at the end of the stack: only what is there is read.
    EXPECT_TRUE(Run(s, ScriptVerb::soundPlay4, {2}, &read));
    // The verb takes four words but finds one. The missing three are not counted as read and do
    // not become candidates, so sound 2 is certain to play.
    EXPECT_EQ(read, 1);
    EXPECT_EQ(Played(), std::vector<int>{2});
    // A volume verb without its argument is still handled but must keep the old volume; a default
    // of 0 would silence later sounds.
    const XSoundFX fx = s.m_SoundFX;
    EXPECT_TRUE(Run(s, ScriptVerb::soundSetVolume1, {}, &read));
    EXPECT_EQ(s.m_SoundFX.m_Volume, fx.m_Volume);
}

TEST_F(ScriptSound, ASimulatedSpritePlaysNothingAndDrawsNothing)
{
    PawSprite& s = BuildWithSounds();
    // While the environment is saved the verb only consumes its words. If it also drew a random
    // number, simulating a script would change what the real run picks later.
    s.SaveEnvironment(true);
    const uint32_t before = plat::RandomState();
    int read = 0;
    EXPECT_TRUE(Run(s, ScriptVerb::soundPlay2, {1, 2}, &read));
    EXPECT_EQ(read, 2);
    EXPECT_EQ(plat::RandomState(), before);
    EXPECT_TRUE(Plays().empty());
    // The same sprite plays again once restored, so the silence above came from the saved state
    // and not from a broken set-up.
    s.RestoreEnvironment();
    Run(s, ScriptVerb::soundPlay1, {1});
    EXPECT_EQ(Played(), std::vector<int>{1});
}

TEST_F(Footsteps, EachRuleFiresWithItsPawKindAndFlags)
{
    TestWorld world;
    PawSprite& s = Build();
    s.SetDrawRect(XRect(100, 100, 400, 1400));
    // The expected points are read after the rectangle is set, so they describe the sprite as it
    // stands when the cues are checked.
    const XPoint lh = s.GetBallPoint(cLeftHand), rh = s.GetBallPoint(cRightHand);
    const XPoint lf = s.GetBallPoint(cLeftFoot), rf = s.GetBallPoint(cRightFoot);
    // A landing is placed at the draw point's x and at 1400, the last value given to the draw
    // rectangle, not at a paw.
    const XPoint landing(s.GetDrawPoint().x, 1400);
    using F = RecordingArea::Footstep;
    struct Case {
        uint32_t cues;
        std::vector<F> steps; // with diaper = true, no-prints = false
    };
    // The table fixes the precedence and the order. A step wins over a stomp of the same paw, so
    // stepFootL with stompFootL gives one step. diaperSound alone stomps at the left hand, but
    // with stepHandL it adds a second step there. Reports come as left hand, right hand, left
    // foot, right foot, then the landing, whatever order the cues are listed in.
    const Case cases[] = {
        {Bits({stepHandL}), {{lh, false, eFootStep, true, false}}},
        {Bits({stompHandL}), {{lh, false, eFootStomp, true, false}}},
        {Bits({diaperSound}), {{lh, false, eFootStomp, true, false}}},
        {Bits({diaperSound, stepHandL}), {{lh, false, eFootStep, true, false}, {lh, false, eFootStep, true, false}}},
        {Bits({stepHandR, stompFootL, stepFootR}),
            {{rh, false, eFootStep, true, false}, {lf, false, eFootStomp, true, false},
                {rf, false, eFootStep, true, false}}},
        {Bits({stepFootL, stompFootL}), {{lf, false, eFootStep, true, false}}},
        {Bits({stompHandR, stompFootR}), {{rh, false, eFootStomp, true, false}, {rf, false, eFootStomp, true, false}}},
        // Landing: the no-prints flag fourth, false fifth.
        {Bits({land}), {{landing, false, eFootLand, false, false}}},
        {Bits({land, stepHandR}), {{rh, false, eFootStep, true, false}, {landing, false, eFootLand, false, false}}},
        {Bits({static_cast<CueType>(2), static_cast<CueType>(30)}), {}},
    };
    s.SetDiaperStatus(EDiaperStatus{1});
    for (const Case& c : cases) {
        world.Room().m_Steps.clear();
        s.GetCloneBlock().m_CueBits = c.cues;
        s.CheckForFootstepCues(c.cues);
        const auto& got = world.Room().m_Steps;
        // An ASSERT, because the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.steps.size()) << std::hex << c.cues;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].point, c.steps[i].point) << std::hex << c.cues << " step " << i;
            EXPECT_EQ(got[i].kind, c.steps[i].kind) << std::hex << c.cues << " step " << i;
            EXPECT_EQ(got[i].dog, c.steps[i].dog);
            EXPECT_EQ(got[i].fourth, c.steps[i].fourth) << std::hex << c.cues << " step " << i;
            EXPECT_EQ(got[i].fifth, c.steps[i].fifth);
        }
    }

    // A dog without footprints and without the diaper status.
    s.m_Dog = true;
    // The no-prints flag now turns true. A paw step carries it as the fifth value, but a landing
    // carries it as the fourth, which is why the checks on the two steps differ.
    s.m_Footprints = false;
    s.SetDiaperStatus(EDiaperStatus{2});
    world.Room().m_Steps.clear();
    s.GetCloneBlock().m_CueBits = Bits({stepFootL, land});
    s.CheckForFootstepCues(s.GetCloneBlock().m_CueBits);
    ASSERT_EQ(world.Room().m_Steps.size(), 2u);
    const F& step = world.Room().m_Steps[0];
    EXPECT_TRUE(step.dog);
    EXPECT_FALSE(step.fourth);
    EXPECT_TRUE(step.fifth);
    const F& landed = world.Room().m_Steps[1];
    EXPECT_TRUE(landed.fourth);
    EXPECT_FALSE(landed.fifth);
}

TEST_F(Footsteps, NoCurrentAreaMeansNoFootsteps)
{
    PawSprite& s = Build();
    s.GetCloneBlock().m_CueBits = Bits({stepHandL, land});
    // A world that holds a recording room but has no current area: the cues
    // are read, nothing is played, in that room or any.
    auto* room = new RecordingArea;
    g_Oberon.AddArea(*room);
    // Holding an area is not enough; CheckForFootstepCues needs a current one.
    ASSERT_FALSE(g_Oberon.HasHere());
    s.CheckForFootstepCues(s.GetCloneBlock().m_CueBits);
    EXPECT_TRUE(room->m_Steps.empty());
    // The same room made current hears both.
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
    s.CheckForFootstepCues(s.GetCloneBlock().m_CueBits);
    EXPECT_EQ(room->m_Steps.size(), 2u);
    // g_Oberon is global, so the world is taken down here and not left to the next test.
    g_Oberon.KillOberon();
}

TEST_F(Footsteps, PawsInTheAirAreReadFromTheNextFramesFlags)
{
    // Frame 0 lifts no paw, frame 1 the left ones and frame 2 the right ones, so each frame gives
    // a different answer.
    WriteFrames({0, eBFF_LeftHandInAir | eBFF_LeftFootInAir, eBFF_RightHandInAir | eBFF_RightFootInAir | eBFF_SequenceEnd});
    PawSprite& s = Build();
    struct Case {
        int32_t next, current;
        bool lh, rh, lf, rf;
    };
    // The current frame differs from the next in every case, so reading the wrong state would
    // fail: next 1 with current 2 must report left paws only. Frames 99 and -5 lie outside the
    // three frames and must report no paw in the air, although the current frame 1 would lift two.
    for (const Case& c : {Case{1, 2, true, false, true, false}, Case{2, 1, false, true, false, true},
             Case{0, 1, false, false, false, false}, Case{99, 1, false, false, false, false},
             Case{-5, 1, false, false, false, false}}) {
        s.GetNextBallState().m_Frame = c.next;
        s.GetCurBallState().m_Frame = c.current;
        EXPECT_EQ(s.GetIfPawIsInAir(eBFF_LeftHandInAir), c.lh) << c.next;
        EXPECT_EQ(s.GetIfPawIsInAir(eBFF_RightHandInAir), c.rh) << c.next;
        EXPECT_EQ(s.GetIfPawIsInAir(eBFF_LeftFootInAir), c.lf) << c.next;
        EXPECT_EQ(s.GetIfPawIsInAir(eBFF_RightFootInAir), c.rf) << c.next;
    }
}

TEST_F(ScriptSound, ASimulatedStepPlaysNeitherSoundsNorFootsteps)
{
    TestWorld world;
    PawSprite& s = BuildWithSounds();
    // Play sound 2, give the left-hand step cue, then show frame 0. The same words are used for
    // the simulated and the real run.
    const std::vector<int32_t> words = {W(ScriptVerb::soundPlay1), 2, W(ScriptVerb::cueCode1), stepHandL, 0};
    s.SaveEnvironment(false);
    for (int32_t w : words)
        s.GetItsCurStack()->Push(w);
    s.PopScript();
    EXPECT_TRUE(Plays().empty());
    EXPECT_TRUE(world.Room().m_Steps.empty());
    s.RestoreEnvironment();

    // The words were pushed after the save, so the restore took them away and they must be pushed
    // again.
    for (int32_t w : words)
        s.GetItsCurStack()->Push(w);
    s.PopScript();
    EXPECT_EQ(Played(), std::vector<int>{2});
    EXPECT_EQ(world.Room().m_Steps.size(), 1u);
}

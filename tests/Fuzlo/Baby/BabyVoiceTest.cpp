// The baby's voice: words said syllable by syllable on the voice track at
// their tone, requests dropped while it speaks, the shaping by talking stage
// and strength, the sound-type table and the plan names.
#include "BabyFixture.h"
#include "BabyProbe.h"

#include <set>
#include <string>
#include <vector>

#include "Platform/System/Random.h"

namespace babytest {
namespace {

// Feeds requests to a baby whose talking stage is fixed and whose own chatter is off, then checks
// what its voice makes of them. A request fills m_CurrentVocalization, and HandleVocalization,
// called once per frame, turns that token into pushes on track 0. The helpers free the track
// before every frame, since no animation runs here to count it down. Tests of unprompted talk use
// the derived TalkativeBaby, and the last two tests use ProbeBaby directly.
class VoiceBaby : public ProbeBaby {
public:
    // Ignores the skill asked about, so one number sets the stage for every skill. The default of
    // 7 is the stage at which a requested word always passes through whole, which keeps chance out
    // of tests that expect exact syllables.
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill) override
    {
        return static_cast<DevelopmentStage>(m_stage);
    }
    bool GetFreeToAutoTalk() override { return false; }
    int m_stage = 7;
};

BabyTalkWordToken Word(std::initializer_list<BabyTalkPhoneme> syllables)
{
    return BabyTalkWordToken(static_cast<BabyTalkWordIndex>(4), syllables, 60);
}

// Runs the voice until it is silent, the track free every frame.
std::vector<std::string> SayAll(VoiceBaby& baby)
{
    // Drops earlier pushes, so a second call on the same baby returns only what was said since the
    // first.
    baby.m_log.clear();
    // The limit of 20 frames ends the loop even if the vocalisation never finishes; a caller that
    // cares checks IsSet afterwards.
    for (int frame = 0; frame < 20 && baby.m_CurrentVocalization.IsSet(); ++frame) {
        baby.m_framesLeft[0] = 0;
        baby.HandleVocalization();
    }
    return baby.Logged("push");
}

// A baby free to talk on its own.
class TalkativeBaby : public VoiceBaby {
public:
    bool GetFreeToAutoTalk() override { return m_free; }
    bool m_free = true;
};

// Frames of the voice with the track free; the frame (from 1) on which
// the baby first starts saying something of its own, 0 for none.
int FramesUntilItTalks(TalkativeBaby& baby, int limit)
{
    // Counting starts at 1 so that 0 stays free to mean silence. The check follows the voice's
    // turn, so a baby that starts at once gives 1.
    for (int frame = 1; frame <= limit; ++frame) {
        baby.m_framesLeft[0] = 0;
        baby.HandleVocalization();
        if (baby.m_CurrentVocalization.IsSet())
            return frame;
    }
    return 0;
}

class BabyVoiceTest : public BabyTest {};

// Only the last syllable carries the tone: both leading syllables push 74 in every row, while the
// closing one moves from 80 to 81 or 216 with the tone. Crying at tone 0 closes on 82 instead of
// 80.
TEST_F(BabyVoiceTest, AWordIsSaidSyllableBySyllableAtItsToneAndWhileCrying)
{
    struct Case {
        int tone;
        bool crying;
        std::vector<std::string> pushes;
    };
    const Case cases[] = {
        {0, false, {"push 0:74", "push 0:74", "push 0:80"}},
        {1, false, {"push 0:74", "push 0:74", "push 0:81"}},
        {4, false, {"push 0:74", "push 0:74", "push 0:216"}},
        {0, true, {"push 0:74", "push 0:74", "push 0:82"}},
    };
    for (const Case& c : cases) {
        VoiceBaby baby;
        if (c.crying) {
            baby.m_cryingStage = 0;
            baby.m_cryingWordPending = true; // the crying code lets the word through
        }
        baby.RequestBabyVocalization(Word({eBabyTalkPhoneme_ba, eBabyTalkPhoneme_ba, eBabyTalkPhoneme_boo}),
            c.tone, static_cast<DramaVariableIndex>(1));
        EXPECT_EQ(SayAll(baby), c.pushes) << c.tone << " " << c.crying;
        EXPECT_FALSE(baby.m_CurrentVocalization.IsSet());
    }
}

// Within a longer word the last argument picks the form, 75 for final and 74 for running. The only
// syllable of a one-syllable word gets 27 even with that argument false.
TEST_F(BabyVoiceTest, TheSyllableTableGivesFinalAndRunningFormsAndAnActionForUnknownSyllables)
{
    VoiceBaby baby;
    BabyTalkWordToken one = Word({eBabyTalkPhoneme_ba});
    BabyTalkWordToken two = Word({eBabyTalkPhoneme_ba, eBabyTalkPhoneme_ba});
    BabyTalkWordToken odd(static_cast<BabyTalkWordIndex>(4), {static_cast<BabyTalkPhoneme>(30)}, 60);
    EXPECT_EQ(baby.MapPhonemeToScript(0, one, 5, false), 27);
    EXPECT_EQ(baby.MapPhonemeToScript(0, two, 0, true), 75);
    EXPECT_EQ(baby.MapPhonemeToScript(0, two, 0, false), 74);
    EXPECT_EQ(baby.MapPhonemeToScript(0, two, 9, true), 75); // an unknown tone plays tone 0
    // A syllable the table does not know and a position past the end of the word (5 in a word of
    // two) both fall back to 103. The running form of "ma" is also 103, as the next test shows, so
    // that number alone does not prove a fallback.
    EXPECT_EQ(baby.MapPhonemeToScript(0, odd, 0, true), 103);
    EXPECT_EQ(baby.MapPhonemeToScript(5, two, 0, false), 103);
}

TEST_F(BabyVoiceTest, ARequestWhileSpeakingIsLostAndTheSameRequestAfterwardsIsSaid)
{
    VoiceBaby baby;
    const auto drama = static_cast<DramaVariableIndex>(1);
    baby.RequestBabyVocalization(Word({eBabyTalkPhoneme_ma, eBabyTalkPhoneme_ma}), 0, drama);
    // The casts choose the overload: an int32_t is pushed as the action itself, while a
    // BabySoundType is looked up in a table first. Both arrive while the word is still current, so
    // they are dropped rather than queued.
    baby.RequestBabyVocalization(static_cast<int32_t>(111), drama);
    baby.RequestBabyVocalization(static_cast<BabySoundType>(5), drama);
    EXPECT_EQ(SayAll(baby), (std::vector<std::string>{"push 0:103", "push 0:100"}));
    baby.RequestBabyVocalization(static_cast<int32_t>(111), drama);
    EXPECT_EQ(SayAll(baby), std::vector<std::string>{"push 0:111"});
    // Saying the request also stamps the drama variable passed with it with the current frame
    // tick.
    EXPECT_EQ(baby.GetDramaManager()[1].GetMostRecentOccurance(), g_ShlGlobals->m_frameTick);
    // The pause after a vocalisation: 20 to 50 or 100 to 150 frames.
    const int pause = baby.m_VocalizationPause;
    EXPECT_TRUE((pause >= 20 && pause <= 50) || (pause >= 100 && pause <= 150)) << pause;
}

TEST_F(BabyVoiceTest, SoundTypesPlayTheirTableAndTypesOutOfRangeSayNothing)
{
    struct Case {
        int type;
        std::set<int> actions;
    };
    // Each set holds every action the type may give, so types that draw at random can be checked
    // by membership without a seed. Types 0, 22 and -1 lie just outside the range or below it and
    // must leave the voice silent.
    const Case cases[] = {{1, {118}}, {5, {23}}, {18, {111}}, {21, {112}}, {4, {22, 25}}, {7, {24, 26}},
        {10, {22, 24, 25}}, {11, {24, 26}}, {0, {}}, {22, {}}, {-1, {}}};
    for (const Case& c : cases) {
        VoiceBaby baby;
        baby.RequestBabyVocalization(static_cast<BabySoundType>(c.type), static_cast<DramaVariableIndex>(1));
        const std::vector<std::string> pushes = SayAll(baby);
        if (c.actions.empty()) {
            EXPECT_TRUE(pushes.empty()) << c.type;
            continue;
        }
        // Must stop the test on failure, because the next line reads the first push.
        ASSERT_EQ(pushes.size(), 1u) << c.type;
        // The prefix "push 0:" is seven characters long, so "push 0:118" yields 118. This holds
        // only while the track number has one digit.
        EXPECT_EQ(c.actions.count(std::stoi(pushes[0].substr(7))), 1u) << c.type << " " << pushes[0];
    }
}

TEST_F(BabyVoiceTest, EachTalkingStageShapesAWordRequestOverManyDraws)
{
    // The counts below are statistical, so a fixed seed makes each run draw the same numbers.
    plat::SeedRandom(104);
    struct Case {
        int stage;
        int wholeMin, wholeMax; // words said in full, of 1000
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{4, 250, 350}, Case{7, 1000, 1000}}) {
        VoiceBaby baby;
        baby.m_stage = c.stage;
        int whole = 0;
        int generic = 0;
        for (int i = 0; i < 1000; ++i) {
            // Without this, every request after the first would be lost as arriving during speech,
            // and one draw would be counted 1000 times.
            baby.m_CurrentVocalization.Clear();
            baby.RequestBabyVocalization(Word({eBabyTalkPhoneme_da, eBabyTalkPhoneme_da}), 0,
                static_cast<DramaVariableIndex>(1));
            const VocalizationToken& said = baby.m_CurrentVocalization;
            whole += said.HasWord() ? 1 : 0;
            // Counts wordless tokens holding one of the three general sounds, the same actions
            // that sound type 10 draws from. At stage 1 the remaining nine in ten hold no word
            // either, since the whole-word limit there is 0.
            generic += !said.HasWord() && (said.m_Sound == 22 || said.m_Sound == 24 || said.m_Sound == 25) ? 1 : 0;
        }
        EXPECT_GE(whole, c.wholeMin) << c.stage;
        EXPECT_LE(whole, c.wholeMax) << c.stage;
        if (c.stage == 0) {
            EXPECT_EQ(generic, 1000);
        } else if (c.stage == 1) {
            EXPECT_TRUE(generic > 50 && generic < 150) << generic; // one in ten
        }
    }
}

// The token is rewritten in place. Strength 0 replaces the word with action 117, strength 10
// leaves a single sound for the first syllable, and strength 60 keeps the word.
TEST_F(BabyVoiceTest, AdjustingToStrengthGivesNoWordTheFirstSyllableOrTheWord)
{
    VoiceBaby baby;
    VocalizationToken none(Word({eBabyTalkPhoneme_ba, eBabyTalkPhoneme_da}), 0);
    baby.AdjustVocalization(none, 0);
    EXPECT_EQ(none.m_Sound, 117);
    EXPECT_FALSE(none.HasWord());
    VocalizationToken weak(Word({eBabyTalkPhoneme_ba, eBabyTalkPhoneme_da}), 0);
    baby.AdjustVocalization(weak, 10);
    EXPECT_TRUE(weak.m_Sound == 75 || weak.m_Sound == 76) << weak.m_Sound;
    EXPECT_FALSE(weak.HasWord());
    VocalizationToken sure(Word({eBabyTalkPhoneme_ba, eBabyTalkPhoneme_da}), 0);
    baby.AdjustVocalization(sure, 60);
    EXPECT_TRUE(sure.HasWord());
    EXPECT_EQ(sure.m_Tone, 0);
    // A token that keeps its word has -1 as its sound; the two weaker cases hold a sound and no
    // word.
    EXPECT_EQ(sure.m_Sound, -1);
}

TEST_F(BabyVoiceTest, ChewsOnTheVoiceTrackHoldTheVoiceBack)
{
    VoiceBaby baby;
    baby.RequestBabyVocalization(static_cast<int32_t>(111), static_cast<DramaVariableIndex>(1));
    baby.m_chewCount = 3;
    // Stops as soon as the last chew is used up, before the waiting request gets a turn. The log
    // must therefore hold chew actions only, with 111 still current.
    for (int frame = 0; frame < 200 && baby.m_chewCount > 0; ++frame) {
        baby.m_framesLeft[0] = 0;
        baby.HandleVocalization();
    }
    for (const std::string& push : baby.Logged("push"))
        EXPECT_TRUE(push == "push 0:341" || push == "push 0:342") << push;
    EXPECT_TRUE(baby.m_CurrentVocalization.IsSet());
}

TEST_F(BabyVoiceTest, TheBabyTalksOnItsOwnByChanceOnlyOnceItsPauseHasRunOut)
{
    plat::SeedRandom(1041);
    // Not free to talk: the pause does not run and nothing is said.
    TalkativeBaby quiet;
    quiet.m_free = false;
    quiet.m_VocalizationPause = 1;
    EXPECT_EQ(FramesUntilItTalks(quiet, 500), 0);
    EXPECT_EQ(quiet.m_VocalizationPause, 1);
    // Free: never before the pause has run out, then on a 3 % chance a
    // frame (one frame in 33 on average), a general sound.
    int frames = 0;
    for (int trial = 0; trial < 300; ++trial) {
        TalkativeBaby baby;
        baby.m_VocalizationPause = 10;
        const int first = FramesUntilItTalks(baby, 2000);
        // Also catches a baby that stayed silent for all 2000 frames, since that returns 0.
        ASSERT_GE(first, 10) << trial;
        // Counts the frames on which talking was possible: starting on frame 10 adds 1, and
        // starting on frame 42 adds 33. At 3 % a frame the mean should be near 33, and 300 trials
        // keep it well inside the limits of 25 and 42.
        frames += first - 9;
        const VocalizationToken& said = baby.m_CurrentVocalization;
        EXPECT_FALSE(said.HasWord());
        EXPECT_TRUE(said.m_Sound == 22 || said.m_Sound == 24 || said.m_Sound == 25) << said.m_Sound;
        // Prepared for the next time too, with a pause of 40 to 200.
        EXPECT_EQ(baby.m_NextVocalization.m_Sound, said.m_Sound);
        EXPECT_TRUE(baby.m_VocalizationPause >= 40 && baby.m_VocalizationPause <= 200) << baby.m_VocalizationPause;
        // Said, it leaves the pause after a vocalisation.
        SayAll(baby);
        const int pause = baby.m_VocalizationPause;
        EXPECT_TRUE((pause >= 20 && pause <= 50) || (pause >= 100 && pause <= 150)) << pause;
    }
    const double mean = frames / 300.0;
    EXPECT_TRUE(mean > 25 && mean < 42) << mean;
}

TEST_F(BabyVoiceTest, AWantedWordIsSaidAtItsPausesAndGivenUpAfterFourTimesByChance)
{
    plat::SeedRandom(1042);
    const auto wanted = static_cast<WordConceptIndex>(90);
    std::set<int> givenUpAfter;
    for (int trial = 0; trial < 200; ++trial) {
        TalkativeBaby baby;
        baby.m_VocalizationPause = 0;
        baby.SetCurrentWordIWantToSay(wanted, false);
        int said = 0;
        for (int tries = 0; tries < 60 && (baby.m_CurrentWordIWantToSay != eWordConcept_None); ++tries) {
            // Each saying comes as soon as the pause is over, with a new
            // pause of 40 to 120 frames.
            ASSERT_EQ(FramesUntilItTalks(baby, 1), 1) << trial;
            // The word can be given up during the frame just run. Something is still said on that
            // frame, but it does not count as a saying of the wanted word.
            if (!(baby.m_CurrentWordIWantToSay != eWordConcept_None))
                break;
            ++said;
            EXPECT_EQ(baby.m_TimesSaidCurrentWord, said);
            EXPECT_TRUE(baby.m_VocalizationPause >= 40 && baby.m_VocalizationPause <= 120)
                << baby.m_VocalizationPause;
            // Skips both playback and waiting: the voice starts something new only when nothing is
            // current and the pause has run out.
            baby.m_CurrentVocalization.Clear();
            baby.m_VocalizationPause = 0;
        }
        ASSERT_FALSE((baby.m_CurrentWordIWantToSay != eWordConcept_None)) << trial;
        givenUpAfter.insert(said);
    }
    // Never before four times; one try in five after that.
    EXPECT_EQ(*givenUpAfter.begin(), 4);
    EXPECT_GE(*givenUpAfter.rbegin(), 8);
}

// A busy track blocks vocal scripts only while the baby may talk by itself; either a free track or
// that permission withdrawn lets them run. ProbeBaby is used because VoiceBaby answers false
// whatever SetFreeToAutoTalk has stored.
TEST_F(BabyVoiceTest, VocalScriptsWaitForTheBabysOwnTalkOnlyWhileItIsFreeToTalk)
{
    ProbeBaby baby;
    baby.m_framesLeft[0] = 3;
    baby.SetFreeToAutoTalk(true);
    EXPECT_FALSE(baby.GetCanIDoVocalScripts());
    baby.SetFreeToAutoTalk(false);
    EXPECT_TRUE(baby.GetCanIDoVocalScripts());
    baby.m_framesLeft[0] = 0;
    baby.SetFreeToAutoTalk(true);
    EXPECT_TRUE(baby.GetCanIDoVocalScripts());
}

// An index outside the table maps to itself, and dispatching it with either flag leaves the
// token's step and status as they were.
TEST_F(BabyVoiceTest, PlanIndexesOutsideTheTableDispatchNothingAndPlanNamesShareOneBuffer)
{
    ProbeBaby baby;
    for (const int plan : {-1, -40, 1000, 100000}) {
        PlanToken token(plan, g_EmptySprite, g_EmptySprite, -1, -1, -1);
        const PlanToken before = token;
        EXPECT_EQ(baby.MapPlan(plan), plan);
        baby.DispatchPlans(token, false);
        baby.DispatchPlans(token, true);
        EXPECT_EQ(token.m_StepStatus, before.m_StepStatus) << plan;
        EXPECT_EQ(token.m_Step, before.m_Step) << plan;
    }
    const char* first = baby.GetPlanStringName(7);
    EXPECT_STREQ(first, "7");
    // Called only for its effect on the buffer: the pointer from the first call now reads "12". A
    // caller that needs a name for longer must copy it before asking for another.
    baby.GetPlanStringName(12);
    EXPECT_STREQ(first, "12");
}

} // namespace
} // namespace babytest

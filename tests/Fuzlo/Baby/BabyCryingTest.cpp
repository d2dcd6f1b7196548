// The baby's crying cycle, its words and tears, soothing, wants and what
// comforts it. Most cases answer the dice from a script and check which
// chances were asked, in order.
#include "BabyFixture.h"
#include "BabyProbe.h"

#include <climits>
#include <deque>
#include <filesystem>
#include <set>

#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Heredity/LnzMate.h"
#include "Heredity/XPhenotype.h"
#include "Characters/Sprite_Tears.h"
#include "Sound/CDxSound.h"
#include "filmstrip/FilmstripWriter.h"

namespace babytest {
namespace {

// Durations are written as seconds times this, so 4 * cCryTicks moves the clock by 56 ticks and 3
// * cCryTicks by 42.
constexpr int cCryTicks = 14; // a second
// The checks on m_cryingFor use the bare number 33; where a different concept is needed the cases
// use 31.
constexpr WordConceptIndex cPoop = static_cast<WordConceptIndex>(33);

// A probe whose chances answer from a script (false once it runs out)
// and are logged as "chance N".
class ScriptedBaby : public ProbeBaby {
public:
    using ProbeBaby::percentChance;
    // Replaces the dice for the code under test: the order of the calls becomes data to compare,
    // and each answer is taken from the front of the script.
    bool percentChance(int percent) const override
    {
        // Logged before the script is looked at, so a chance asked after the script has run out
        // still shows in Asked().
        m_asked.push_back(percent);
        // Calling front() on an empty deque is undefined, so this test must come first. It also
        // lets a case leave out trailing failures.
        if (m_answers.empty())
            return false;
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // The chances asked since the last call.
    std::vector<int> Asked()
    {
        // The swap hands the log over and leaves it empty, so two checks in a row never see the
        // same chance twice.
        std::vector<int> asked;
        asked.swap(m_asked);
        return asked;
    }
    // Appends to what is left instead of replacing it. An answer that a step did not use would be
    // taken by the next step and shift its whole script.
    void Answer(const std::vector<bool>& answers) { m_answers.insert(m_answers.end(), answers.begin(), answers.end()); }

    // Mutable, like the log below, because percentChance is const and still has to consume
    // answers.
    mutable std::deque<bool> m_answers;
    mutable std::vector<int> m_asked;
};

// Fixes the clock so that every time limit can be hit to the tick. Most cases set the baby's
// public fields directly to enter the cycle in the middle, then run a single frame.
class BabyCryingTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        // Well above zero, so that ticks still at 0, such as that of the last crying word, count
        // as long ago: the three second limit is only 42 ticks.
        SetTick(1000);
    }
    static void SetTick(int32_t tick) { g_ShlGlobals->m_frameTick = tick; }
    static void Advance(int32_t ticks) { g_ShlGlobals->m_frameTick += ticks; }

    // A scripted baby crying about `word` from now, its first chances
    // cleared.
    static void StartCrying(ScriptedBaby& baby, WordConceptIndex word = cPoop)
    {
        // The babies passed in have no script yet, so a chance asked while the bout starts is
        // answered false. Both logs are emptied afterwards, and the first check sees only the
        // frame it runs.
        baby.SetCryingStage(0, word);
        baby.Asked();
        baby.m_log.clear();
    }
};

int CountEmotions(BabySprite& baby, int id)
{
    // Looks through every slot and not just the current emotion, so a sadness added twice would
    // count as 2 and one left behind as 1.
    int n = 0;
    for (int slot = 0; slot < EmotionManager::cMaxEmotions; ++slot)
        n += baby.GetEmotionManager()->GetEmotion(slot).m_Index == id ? 1 : 0;
    return n;
}

TEST_F(BabyCryingTest, OnlyStagesMinusOneAndZeroAndNeverAsleepOrInScreenSaverMode)
{
    // The neighbours of the two accepted stages and both ends of int: a refused stage must leave
    // -1 and add no sadness.
    for (int stage : {1, 2, -2, INT_MIN, INT_MAX}) {
        ScriptedBaby baby;
        baby.SetCryingStage(stage, cPoop);
        EXPECT_EQ(baby.m_cryingStage, -1) << stage;
        EXPECT_EQ(CountEmotions(baby, 1), 0) << stage;
    }
    ScriptedBaby asleep;
    asleep.m_asleep = true;
    asleep.SetCryingStage(0, cPoop);
    EXPECT_EQ(asleep.m_cryingStage, -1);
    EXPECT_EQ(CountEmotions(asleep, 1), 0);
    ScriptedBaby saver;
    // The flag lives in the shared globals, not in the baby, so it is put back right after the
    // call, before anything else can run under it.
    g_ShlGlobals->m_inScreenSaver = true;
    saver.SetCryingStage(0, cPoop);
    g_ShlGlobals->m_inScreenSaver = false;
    EXPECT_EQ(saver.m_cryingStage, -1);
}

TEST_F(BabyCryingTest, ABoutStartsFreshKeepsItsFirstConceptAndCarriesItsSadness)
{
    ScriptedBaby baby;
    // Leftovers as from an earlier bout. Each is a value other than its starting one, so the zeros
    // checked below prove that the start resets them.
    baby.m_soothedCount = 7;
    baby.m_cryingWordTick = 55;
    baby.m_tearWellLevel = 40;
    baby.SetCryingStage(0, cPoop);
    EXPECT_EQ(baby.m_cryingStage, 0);
    EXPECT_EQ(baby.m_cryingPhase, 0);
    EXPECT_EQ(baby.m_cryingFor, 33);
    EXPECT_EQ(baby.m_cryingStartTick, 1000);
    EXPECT_EQ(baby.m_cryingStepChance, 100);
    EXPECT_EQ(baby.m_sobScript, -1);
    EXPECT_EQ(baby.m_soothedCount, 0);
    EXPECT_EQ(baby.m_cryingWordTick, 0);
    EXPECT_EQ(baby.m_tearWellLevel, 0);
    // The sadness: top priority, strength 50, never counted down, first only.
    ASSERT_NE(baby.m_cryingEmotionId, -1);
    const EmotionToken sadness = baby.GetEmotionManager()->GetCurrentEmotion();
    EXPECT_EQ(sadness.m_Index, 1);
    EXPECT_EQ(sadness.m_UniqueID, baby.m_cryingEmotionId);
    EXPECT_EQ(sadness.m_Priority, 100);
    EXPECT_EQ(sadness.m_Strength, 50);
    EXPECT_EQ(sadness.m_DecayType, 2);
    EXPECT_TRUE(sadness.m_OnlyIfFirst);
    // A second start changes nothing.
    baby.m_cryingPhase = 2;
    // The clock now reads 1100, so a start tick still at 1000 shows that the second call did not
    // restart the bout.
    Advance(100);
    baby.SetCryingStage(0, static_cast<WordConceptIndex>(31));
    EXPECT_EQ(baby.m_cryingFor, 33);
    EXPECT_EQ(baby.m_cryingPhase, 2);
    EXPECT_EQ(baby.m_cryingStartTick, 1000);
    EXPECT_EQ(CountEmotions(baby, 1), 1);
    // Stopped: the sadness goes with it.
    baby.SetCryingStage(-1, eWordConcept_None);
    EXPECT_EQ(baby.m_cryingStage, -1);
    EXPECT_EQ(CountEmotions(baby, 1), 0);
    baby.SetCryingStage(-1, eWordConcept_None);
    EXPECT_EQ(baby.m_cryingStage, -1);
    // Falling asleep while crying ends the bout and its sadness too.
    baby.SetCryingStage(0, cPoop);
    EXPECT_EQ(CountEmotions(baby, 1), 1);
    baby.m_asleep = true;
    // Asking for stage 0 is what stops the bout here: for a sleeping baby the request is turned
    // into a stop, with the same clean-up as an explicit -1.
    baby.SetCryingStage(0, cPoop);
    EXPECT_EQ(baby.m_cryingStage, -1);
    EXPECT_EQ(CountEmotions(baby, 1), 0);
    EXPECT_EQ(baby.m_cryingEmotionId, -1);
}

TEST_F(BabyCryingTest, TheWhimperPlaysOnceThenCryingThenSobbingWithWellingTears)
{
    ScriptedBaby baby;
    StartCrying(baby);
    // Before three seconds since the last word (tick 0 is long ago here):
    // a step: chance 100, then the voice (20 for the word), then the eyes.
    baby.Answer({true, false, false});
    baby.HandleCrying();
    // The order is the step chance, the word, the eyes. The step passes and the word fails, so
    // script 112 goes on track 0.
    EXPECT_EQ(baby.Asked(), (std::vector<int>{100, 20, 25}));
    EXPECT_EQ(baby.Logged("push"), std::vector<std::string>{"push 0:112"});
    EXPECT_EQ(baby.m_cryingScriptCount, 1);
    EXPECT_EQ(baby.m_cryingPhase, 0);
    // Still whimpering: nothing pushed again.
    baby.m_log.clear();
    baby.Answer({true, false, false});
    // The step passes again with the same dice, so the missing push comes from the script already
    // having been played in this phase and not from a failed chance.
    baby.HandleCrying();
    EXPECT_TRUE(baby.Logged("push").empty());
    EXPECT_EQ(baby.Asked(), (std::vector<int>{100, 20, 25}));
    // Four seconds on: crying.
    Advance(4 * cCryTicks);
    baby.Answer({true, false, false});
    baby.HandleCrying();
    baby.Asked();
    EXPECT_EQ(baby.m_cryingPhase, 1);
    EXPECT_EQ(baby.m_cryingScriptCount, 0);
    // Crying: step chance 10, the cry twice, then the 50 to sob.
    for (int i = 0; i < 2; ++i) {
        baby.m_log.clear();
        baby.Answer({true, false, false});
        baby.HandleCrying();
        // The step chance is asked before the step sets a new one. The first crying step therefore
        // still asks the 100 left by the whimper, and only the second asks 10.
        EXPECT_EQ(baby.Asked(), (std::vector<int>{i == 0 ? 100 : 10, 20, 25})) << i;
        EXPECT_EQ(baby.Logged("push"), std::vector<std::string>{"push 0:112"}) << i;
        EXPECT_EQ(baby.m_cryingStepChance, 10);
    }
    // A sob with tears is never interrupted by the word: no 20 asked.
    baby.Answer({true, true, true});
    baby.HandleCrying();
    // The 10 passes the step, the 50 starts the sob and the 100 is for the eyes, which close. Two
    // cries had to be counted before the 50 was asked at all.
    EXPECT_EQ(baby.Asked(), (std::vector<int>{10, 50, 100}));
    EXPECT_EQ(baby.m_cryingPhase, 2);
    EXPECT_EQ(baby.m_sobScript, 105);
    EXPECT_EQ(baby.m_cryingScriptCount, 1); // the cry of this step
    EXPECT_TRUE(baby.m_tearsWelling);
    EXPECT_EQ(baby.m_tearWellTarget, 100);
    // The target jumps to 100 at once while the level climbs by ten a step, so it is at 10 after
    // this first one.
    EXPECT_EQ(baby.m_tearWellLevel, 10);
    EXPECT_TRUE(baby.m_cryingEyesClosed);
}

TEST_F(BabyCryingTest, SobbingTakesItsSubStepsInOrder)
{
    // The first numbers are the state in the middle of sobbing: last sob script, scripts played in
    // this phase, soothing points and age of the bout. The asked list fixes the whole order of the
    // dice, so moving a sub-step breaks a case even when the outcome stays the same.
    struct Case {
        const char* name;
        int sob, count, soothed, secondsSinceStart;
        std::vector<bool> answers;
        std::vector<int> asked;
        int sobAfter, phaseAfter, pushed;
        bool tearsFalling;
    };
    // For example "quiet to the long tearful": 25 passes the step, two scripts played allow the
    // 50, which passes, and the 80 fails, giving 107 instead of 105. The 5 to pause fails, and no
    // 20 is asked because the sob is tearful. The closing eye chance in these cases is 100 for a
    // tearful sob, 50 for a quiet one that stays in phase 2, and 25 otherwise.
    const Case cases[] = {
        // 1. After a tearful sob, a quiet one with 75 (then 80 again at 3.).
        {"tearful to quiet", 105, 0, 0, 1, {true, true, true, false, false}, {25, 75, 80, 5, 20, 50}, 106, 2, 106,
            false},
        // 2. Two sobs and the 50: tears drop; the tearful kind with 80.
        {"quiet to tearful", 106, 2, 0, 1, {true, true, true, false, false}, {25, 50, 80, 5, 100}, 105, 2, 105, true},
        {"quiet to the long tearful", 106, 2, 0, 1, {true, true, false, false, false}, {25, 50, 80, 5, 100}, 107, 2,
            107, true},
        // 3. Neither: quiet with 80, else the cry.
        {"quiet stays quiet or cries", 106, 1, 0, 1, {true, false, false, false, false}, {25, 80, 5, 20, 25}, 112, 2,
            112, false},
        // 5. Soothed lately: a pause, no die.
        {"soothed pauses", 106, 0, 2, 1, {true, true, false, false}, {25, 80, 20, 25}, 106, 3, 106, false},
        // 5. Otherwise the 5 to pause (50) or cry.
        {"a pause by chance", 106, 0, 0, 1, {true, true, true, true, false, false}, {25, 80, 5, 50, 20, 25}, 106, 3,
            106, false},
        {"back to crying", 106, 0, 0, 1, {true, true, true, false, false, false}, {25, 80, 5, 50, 20, 25}, 106, 1, 106,
            false},
        // 6. After twenty seconds, the 5 to calm down.
        {"calming after twenty seconds", 106, 0, 0, 20, {true, true, false, true, false, false},
            {25, 80, 5, 5, 20, 25}, 106, 4, 106, false},
    };
    for (const Case& c : cases) {
        ScriptedBaby baby;
        StartCrying(baby);
        baby.m_cryingPhase = 2;
        // Set by hand because the start of a bout leaves 100 here, which would then be the first
        // chance asked.
        baby.m_cryingStepChance = 25;
        baby.m_sobScript = c.sob;
        baby.m_cryingScriptCount = c.count;
        // Ages the bout by moving its start back: 20 seconds gives 1000 - 280 = 720.
        baby.m_cryingStartTick = 1000 - c.secondsSinceStart * cCryTicks;
        if (c.soothed > 0) {
            baby.IncrementSoothed(c.soothed);
            // The soothing is recorded at tick 1000 and the step runs at 1042, which must still
            // count as lately.
            Advance(3 * cCryTicks);
        }
        baby.Answer(c.answers);
        baby.HandleCrying();
        EXPECT_EQ(baby.Asked(), c.asked) << c.name;
        EXPECT_EQ(baby.m_sobScript, c.sobAfter) << c.name;
        EXPECT_EQ(baby.m_cryingPhase, c.phaseAfter) << c.name;
        EXPECT_EQ(baby.m_cryingStepChance, 25) << c.name;
        // Exactly one script is pushed for the step, even when the same step moves on to another
        // phase.
        EXPECT_EQ(baby.Logged("push"), std::vector<std::string>{"push 0:" + std::to_string(c.pushed)}) << c.name;
        EXPECT_EQ(baby.m_tearsFalling, c.tearsFalling) << c.name;
    }
}

TEST_F(BabyCryingTest, PausesCalmDownAndTheBoutEnds)
{
    ScriptedBaby baby;
    StartCrying(baby);
    baby.m_cryingPhase = 3;
    baby.m_cryingStepChance = 25;
    baby.m_sobScript = 106;
    // A pause plays nothing and stays with 99 in 100.
    baby.Answer({true, false, false, false});
    baby.HandleCrying();
    EXPECT_EQ(baby.Asked(), (std::vector<int>{25, 1, 20, 25}));
    EXPECT_TRUE(baby.Logged("push").empty());
    EXPECT_EQ(baby.m_cryingPhase, 3);
    // The script ends with the 75, so the 20 and the 25 that follow are answered false. The 1
    // coming true is what leads out of the pause.
    baby.Answer({true, true, true});
    baby.HandleCrying();
    EXPECT_EQ(baby.Asked(), (std::vector<int>{25, 1, 75, 20, 25}));
    EXPECT_EQ(baby.m_cryingPhase, 2);
    // Calming down: 15, the cry, the 30 to stop; tears recede.
    baby.m_cryingPhase = 4;
    // Gives the tears a level of 10 to recede from; without it the target of 0 checked at the end
    // would prove nothing.
    baby.TearsWellUp(true);
    baby.Answer({false, true, false, false, false});
    baby.HandleCrying();
    // The 2 comes ahead of the step chance and fails. The step is still asked with the 25 set
    // above and only then changes it to 15, which the next frame asks.
    EXPECT_EQ(baby.Asked(), (std::vector<int>{2, 25, 30, 20, 25}));
    EXPECT_EQ(baby.m_cryingStepChance, 15);
    EXPECT_EQ(baby.m_cryingStage, 0);
    baby.Answer({false, true, true, false, false});
    baby.HandleCrying();
    EXPECT_EQ(baby.Asked(), (std::vector<int>{2, 15, 30, 20, 25}));
    EXPECT_EQ(baby.m_cryingStage, -1);
    // Only the 30 coming true separates this frame from the one before: it ends the bout, and the
    // sadness goes with it.
    EXPECT_EQ(baby.m_tearWellTarget, 0);
    EXPECT_EQ(CountEmotions(baby, 1), 0);
}

TEST_F(BabyCryingTest, TicklingSendsACryingBabyStraightIntoSobbing)
{
    ScriptedBaby baby;
    StartCrying(baby);
    baby.m_cryingPhase = 1;
    baby.m_cryingStepChance = 10;
    // 28 ticks ago, inside the limit of 42.
    baby.m_lastTickledTick = 1000 - 2 * cCryTicks;
    baby.Answer({true});
    baby.HandleCrying();
    // No 50 asked: the tickle alone decides.
    EXPECT_EQ(baby.Asked(), (std::vector<int>{10, 100}));
    // Only the step was scripted, so the eye chance of 100 is answered false. The sob and its
    // tears therefore do not depend on that answer.
    EXPECT_EQ(baby.m_cryingPhase, 2);
    EXPECT_TRUE(baby.m_tearsWelling);
    // Three seconds after the tickle it counts no more.
    ScriptedBaby later;
    StartCrying(later);
    later.m_cryingPhase = 1;
    // Exactly 42 ticks ago: the limit itself is already too old, so the tickle counts only while
    // fewer than three seconds have passed.
    later.m_lastTickledTick = 1000 - 3 * cCryTicks;
    later.Answer({true, false, false});
    later.HandleCrying();
    EXPECT_EQ(later.m_cryingPhase, 1);
}

TEST_F(BabyCryingTest, TenPointsOfSoothingEndTheBoutAndSoothingIsNeverBelowZero)
{
    ScriptedBaby baby;
    StartCrying(baby);
    baby.m_cryingPhase = 2;
    baby.IncrementSoothed(4);
    // Zero and negative amounts are ignored and are not taken off, so the count stays at 4 instead
    // of dropping to -1.
    baby.IncrementSoothed(0);
    baby.IncrementSoothed(-5);
    EXPECT_EQ(baby.m_soothedCount, 4);
    EXPECT_EQ(baby.m_lastSoothedTick, 1000);
    Advance(5);
    // 4 + 6 reaches the ten points exactly. The tick moves to 1005 with it, since each real
    // soothing renews it.
    baby.IncrementSoothed(6);
    EXPECT_EQ(baby.m_lastSoothedTick, 1005);
    // The next frame calms down; the step stops with 90 when the 30 fails.
    baby.Answer({true, false, true});
    // The step chance is still the 100 from the start of the bout, as the phase was set by hand.
    // The 30 fails and the 90 ends the bout.
    baby.HandleCrying();
    EXPECT_EQ(baby.Asked(), (std::vector<int>{100, 30, 90, 20, 25}));
    EXPECT_EQ(baby.m_cryingStage, -1);

    // The end of the bout left the ten points standing, so 10 - 5 gives 5. Taking points away also
    // clears the tick of the last soothing.
    baby.DecrementSoothed(5);
    EXPECT_EQ(baby.m_soothedCount, 5);
    EXPECT_EQ(baby.m_lastSoothedTick, 0);
    baby.m_soothedCount = 3;
    baby.DecrementSoothed(5);
    EXPECT_EQ(baby.m_soothedCount, 0);
    // Subtracting INT_MIN from 0 does not fit in an int, so a negative amount must be dropped
    // before any arithmetic.
    baby.DecrementSoothed(INT_MIN);
    EXPECT_EQ(baby.m_soothedCount, 0);
    baby.m_soothedCount = 1;
    baby.DecrementSoothed(INT_MAX);
    EXPECT_EQ(baby.m_soothedCount, 0);
    // The first call reaches INT_MAX and the second would overflow, so the sum has to stop at the
    // top.
    baby.IncrementSoothed(INT_MAX);
    baby.IncrementSoothed(INT_MAX);
    EXPECT_EQ(baby.m_soothedCount, INT_MAX);

    // Getting what it cries for calms it; only a crying baby.
    ScriptedBaby other;
    EXPECT_FALSE(other.IsThisWhatIAmCryingAbout(cPoop));
    // Without a bout there is nothing to calm, so the phase must not jump to 4.
    other.GotWhatIAmCryingAbout();
    EXPECT_EQ(other.m_cryingPhase, 0);
    StartCrying(other);
    EXPECT_TRUE(other.IsThisWhatIAmCryingAbout(cPoop));
    EXPECT_FALSE(other.IsThisWhatIAmCryingAbout(static_cast<WordConceptIndex>(31)));
    other.GotWhatIAmCryingAbout();
    EXPECT_EQ(other.m_cryingPhase, 4);
    ScriptedBaby forNothing;
    StartCrying(forNothing, eWordConcept_None);
    // The baby cries and its concept equals the one asked about, yet the answer is no: a bout
    // without a concept has nothing that could be given to end it.
    EXPECT_FALSE(forNothing.IsThisWhatIAmCryingAbout(eWordConcept_None));
}

TEST_F(BabyCryingTest, TheWordForWhatItCriesForIsSaidOnTheVoiceTrackAndAwaited)
{
    ScriptedBaby baby;
    StartCrying(baby);
    baby.m_cryingPhase = 1;
    // The 20 succeeds: the word instead of the cry.
    baby.Answer({true, true, false});
    baby.HandleCrying();
    EXPECT_TRUE(baby.Logged("push").empty());
    EXPECT_TRUE(baby.m_cryingWordPending);
    // Stamped when the word is chosen, not when it is heard. The three second wait further down
    // counts from here.
    EXPECT_EQ(baby.m_cryingWordTick, 1000);
    // The baby has no word for it: a generic sound, with the drama variable
    // of the crying word.
    const int sound = baby.m_CurrentVocalization.m_Sound;
    EXPECT_EQ(baby.m_CurrentVocalization.m_Word.m_Index, -1);
    EXPECT_TRUE(sound == 22 || sound == 24 || sound == 25) << sound;
    EXPECT_EQ(baby.m_CurrentVocalization.m_DramaVariable, 1);
    baby.Asked();
    // While the word is pending the cycle waits; the word plays on track 0
    // once it is free and ends as it starts.
    baby.m_framesLeft[0] = 4;
    // Four frames are left on the voice track, so the word stays pending and no chance is asked.
    baby.HandleVocalization();
    EXPECT_TRUE(baby.Asked().empty());
    baby.m_framesLeft[0] = 0;
    baby.Answer({true});
    baby.HandleVocalization();
    // The generic sound chosen earlier is what gets played; it is not picked again when the track
    // becomes free.
    EXPECT_EQ(baby.Logged("push"), std::vector<std::string>{"push 0:" + std::to_string(sound)});
    EXPECT_EQ(baby.Asked(), (std::vector<int>{80}));
    EXPECT_EQ(baby.GetDramaManager()[1].GetMostRecentOccurance(), 1000);
    EXPECT_FALSE(baby.m_cryingWordPending);
    EXPECT_FALSE(baby.m_CurrentVocalization.IsSet());
    // The next frame cries again, but no step within three seconds of the
    // word.
    baby.Answer({true});
    // The 10 passes, but the word from tick 1000 is too recent, so the frame ends there without
    // asking the 20 or the 25.
    baby.HandleVocalization();
    EXPECT_EQ(baby.Asked(), (std::vector<int>{10}));
    // At 1042, exactly three seconds after the word, the wait is over: this limit includes its
    // last tick.
    Advance(3 * cCryTicks);
    baby.Answer({true, false, false});
    baby.HandleVocalization();
    EXPECT_EQ(baby.Asked(), (std::vector<int>{10, 20, 25}));
}

TEST_F(BabyCryingTest, ABabyCryingForNothingNeverSaysAWordAndItsEyesStayOverridden)
{
    ScriptedBaby baby;
    // Shows up again as the 30 at the end of every logged eyes entry.
    baby.m_tired = 30;
    StartCrying(baby, eWordConcept_None);
    plat::SeedRandom(5);
    // Real dice from here: answer every chance from the generator.
    for (int frame = 0; frame < 3000 && baby.m_cryingStage == 0; ++frame) {
        baby.m_log.clear();
        baby.m_framesLeft[0] = frame % 3; // the voice busy two frames in three
        // Taken before the frame runs, because the frame may change the flag while the first eyes
        // entry still follows the old state.
        const bool closed = baby.m_cryingEyesClosed;
        // Twelve answers are more than a frame uses in the scripted cases, which ask six at most.
        // What is left is thrown away after the frame so that it does not pile up.
        for (int i = 0; i < 12; ++i)
            baby.m_answers.push_back(plat::NextRandom() % 100 < 50);
        baby.HandleVocalization();
        baby.m_answers.clear();
        ASSERT_FALSE(baby.m_cryingWordPending) << frame;
        ASSERT_FALSE(baby.m_CurrentVocalization.IsSet()) << frame;
        ASSERT_FALSE(baby.Logged("eyes").empty()) << frame;
        EXPECT_EQ(baby.Logged("eyes").front(), closed ? "eyes closed 30" : "eyes sad 30") << frame;
        // With no concept to name, the 20 for the word must not even be asked; a failed chance
        // would look the same in the other checks.
        for (int asked : baby.Asked())
            ASSERT_NE(asked, 20) << frame;
        Advance(1);
    }
}

TEST_F(BabyCryingTest, WellingTearsRiseAndFallByTensAndTheirFudgersSnap)
{
    ScriptedBaby baby;
    Linez& figure = baby.GetFuzloInfo()->GetLnzInfo().GetLinez();
    // Balls 12 to 17 carry the tears, so there must be at least 18. The size of -1 set on them
    // makes it plain which ones welling has written.
    figure.m_NumAddedOrbel = 18;
    for (int i = 12; i < 18; ++i)
        figure.m_AddBalls[i].m_Size = -1;
    // Two of the fudgers that follow the tears, read together, so each check catches one moving
    // without the other.
    const auto groups = [&baby] {
        return std::make_pair(baby.GetFudger(addOrbelExclamation4).GetCurVal(),
            baby.GetFudger(addOrbelLightBulbOff5).GetCurVal());
    };
    // One step brings the level only to 10, yet the fudgers are already at 100: they switch, while
    // the level and the ball sizes grow gradually.
    baby.TearsWellUp(true);
    EXPECT_EQ(groups(), std::make_pair(100, 100));
    EXPECT_TRUE(baby.m_tearsWelling);
    EXPECT_EQ(baby.m_tearWellLevel, 10);
    // 10 + 12 * 10 would be 130, so this also checks the cap at 100.
    for (int i = 0; i < 12; ++i)
        baby.TearsWellUp(true);
    EXPECT_EQ(baby.m_tearWellLevel, 100);
    // The sizes at full level; below it they shrink in proportion and are rounded down. Ball 13 at
    // level 10 gives 12 * 10 / 100 = 1.
    const int weights[] = {10, 12, 8, 8, 12, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(figure.m_AddBalls[12 + i].m_Size, weights[i]) << i;
    // Nine steps down lead from 100 to 10, and the fudgers must hold at 100 the whole way. Only
    // the tenth step, reaching 0, lets them drop.
    for (int i = 0; i < 9; ++i) {
        baby.TearsWellUp(false);
        EXPECT_EQ(groups(), std::make_pair(100, 100)) << i;
    }
    EXPECT_EQ(baby.m_tearWellLevel, 10);
    EXPECT_EQ(figure.m_AddBalls[13].m_Size, 1);
    baby.TearsWellUp(false);
    EXPECT_EQ(baby.m_tearWellLevel, 0);
    EXPECT_EQ(groups(), std::make_pair(0, 0));
    EXPECT_FALSE(baby.m_tearsWelling);
    EXPECT_EQ(figure.m_AddBalls[13].m_Size, 0);
}

TEST_F(BabyCryingTest, AMixedChildOfTheTwoStarterBabiesWellsTheTearsWhereTheFaceLooksForThem)
{
    // The first baby's head, Pip's ears (its ear tips share numbers with
    // the head's brow points), body and legs: the child's tears stay at
    // added balls 12 to 17, in their groups, and welling grows them.
    BabySprite* baby = InitialisedBaby();
    ASSERT_NE(baby->GetOrbel(), nullptr);
    XPhenotype p;
    ASSERT_EQ(p.AppendAncestor("\\FzlFiles\\Baby\\baby.lnz", 1, nullptr), 0);
    ASSERT_EQ(p.AppendAncestor("\\FzlFiles\\Baby\\pip.lnz", 1, nullptr), 1);
    // Only traits whose value is an ancestor's number may be set this way. They all go to ancestor
    // 0 first, then three are handed to ancestor 1.
    for (int t = 1; t < c_NumTraits; ++t)
        if (p.GetValType(static_cast<ETrait>(t)) == XPhenotype::eVal_Ancestor)
            p.SetTrait(static_cast<ETrait>(t), 0);
    for (const ETrait pips : {eTrait_EarSize, eTrait_BodySize, eTrait_LegSize})
        p.SetTrait(pips, 1);
    // The size takes a scale and not an ancestor's number, so it is read from the first baby's own
    // default.
    p.SetTrait(eTrait_Size, p.GetAncestorList()[0].m_DefaultScales[0]);
    Linez adult(nullptr);
    Linez young(nullptr);
    DoLnzMate(adult, young, p, baby->GetOrbel());
    ASSERT_TRUE(adult.IsValid());

    Linez& figure = baby->GetFuzloInfo()->GetLnzInfo().GetLinez();
    // TearsWellUp works on the baby's own figure, so the mixed child has to be copied into it
    // before welling can be tried.
    figure.Copy(adult, true);
    const Linez& first = p.GetAncestorList()[0];
    // Base ball and morph group are compared with the first ancestor, because welling finds the
    // tears by ball number and would size other balls if mating had shifted them.
    for (int i = 8; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(figure.m_AddBalls[i].m_BaseBall, first.m_AddBalls[i].m_BaseBall);
        EXPECT_EQ(figure.m_AddBalls[i].m_MorphGroup, first.m_AddBalls[i].m_MorphGroup);
    }
    // Ten steps fill the level and the eleventh stays at the cap.
    for (int i = 0; i < 11; ++i)
        baby->TearsWellUp(true);
    const int weights[] = {10, 12, 8, 8, 12, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(figure.m_AddBalls[12 + i].m_Size, weights[i]) << i;
    EXPECT_EQ(baby->GetFudger(addOrbelExclamation4).GetCurVal(), 100);
    // Pip's ear tips came along after the head's balls, unsized.
    int ears = 0;
    // Starts right after the last tear ball. Sizes equal to those of the mated child show that
    // welling did not write past ball 17.
    for (int i = 18; i < figure.GetNumAddedOrbel(); ++i) {
        const int32_t area = figure.m_AddBalls[i].m_BodyArea;
        ears += area == eBodyArea_RightEar || area == eBodyArea_LeftEar;
        EXPECT_EQ(figure.m_AddBalls[i].m_Size, adult.m_AddBalls[i].m_Size) << i;
    }
    EXPECT_EQ(ears, 2);
}

// Kept outside the test because the hook below is a lambda without captures, which can reach only
// names of static lifetime such as this one.
std::vector<std::string> g_CryingTraces;

TEST_F(BabyCryingTest, AFigureWithoutTearBallsShowsNoWellingAndSaysSo)
{
    ScriptedBaby baby;
    Linez& figure = baby.GetFuzloInfo()->GetLnzInfo().GetLinez();
    figure.m_NumAddedOrbel = 14; // tear balls 12 and 13 only
    for (int i = 12; i < 18; ++i)
        figure.m_AddBalls[i].m_Size = -1;
    g_CryingTraces.clear();
    SetDsPrintHookForTesting([](const char* text) { g_CryingTraces.push_back(text); });
    baby.TearsWellUp(true);
    baby.TearsWellUp(true);
    // The hook is global, so it is taken out before the checks; a later trace would otherwise
    // still land in this list.
    SetDsPrintHookForTesting(nullptr);
    // Two steps make level 20: 10 * 20 / 100 = 2 for ball 12, and 12 * 20 / 100 = 2.4, cut to 2,
    // for ball 13.
    EXPECT_EQ(figure.m_AddBalls[12].m_Size, 2);
    EXPECT_EQ(figure.m_AddBalls[13].m_Size, 2);
    for (int i = 14; i < 18; ++i)
        EXPECT_EQ(figure.m_AddBalls[i].m_Size, -1) << i;
    // Two steps ran but only one message came, so the shortage is reported once and not on every
    // frame.
    ASSERT_EQ(g_CryingTraces.size(), 1u);
    EXPECT_NE(g_CryingTraces[0].find("added balls"), std::string::npos);
    // No added balls at all: nothing sized, nothing broken.
    figure.m_NumAddedOrbel = 0;
    baby.TearsWellUp(false);
    // The old size stays although the level went down: with a count of 0 even the balls that were
    // there before are left alone.
    EXPECT_EQ(figure.m_AddBalls[12].m_Size, 2);
}

TEST_F(BabyCryingTest, FallingTearsLeaveLimboBesideTheEyesAndGoBackWhenPlayedOut)
{
    // The tears' picture, which the starter content does not carry.
    const std::filesystem::path folder = m_Sandbox.Program() / "Art" / "Sprites" / "Tears";
    std::filesystem::create_directories(folder);
    filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription("canvas 8 12\ngroup Left\nframe\n  disc 4 4 2 150\n"
                                                                "end\nframe\n  disc 4 8 2 150\nend\ngroup Right\n"
                                                                "frame\n  disc 4 4 2 150\nend\n",
                                   folder),
        folder / "Tears_X1.flm");
    BabySprite* baby = InitialisedBaby();
    Sprite_Tears* tears[2] = {baby->m_tearSprite1.Get(), baby->m_tearSprite2.Get()};
    ASSERT_NE(tears[0], nullptr);
    ASSERT_NE(tears[1], nullptr);
    for (Sprite_Tears* tear : tears)
        EXPECT_EQ(tear->GetInHost(), static_cast<Host*>(m_Limbo));
    // The offsets of 10 checked below hold for a head that is not turned, so both rotations are
    // set to 0 at once.
    baby->GetFudger(rotation).SetFudgerNow(0);
    baby->GetFudger(preRotation).SetFudgerNow(0);
    baby->SetCryingStage(0, cPoop);
    plat::SeedRandom(3);
    // Whether a tear starts is up to the dice, so shedding is repeated until both are out. The
    // seed makes the run repeatable and the limit of 60 keeps a failure from looping forever.
    for (int i = 0; i < 60 && !(tears[0]->GetActive() && tears[1]->GetActive()); ++i)
        baby->ShedTears(true);
    EXPECT_TRUE(baby->m_tearsFalling);
    const int eyes[2] = {baby->MapFromUBall(11), baby->MapFromUBall(12)};
    for (int side = 0; side < 2; ++side) {
        ASSERT_TRUE(tears[side]->GetActive()) << side;
        EXPECT_EQ(tears[side]->GetInHost(), static_cast<Host*>(m_Room)) << side;
        const XPoint eye = baby->GetBallPoint(eyes[side]);
        // The tears sit on opposite sides of their eyes: with an eye at x = 100 the first would be
        // at 110 and the second at 90, both at the eye's height.
        EXPECT_EQ(tears[side]->GetDrawPoint(), XPoint(eye.x + (side == 0 ? 10 : -10), eye.y)) << side;
    }
    baby->ShedTears(false);
    EXPECT_FALSE(baby->m_tearsFalling);
    for (Sprite_Tears* tear : tears) {
        // Stopping only clears the baby's flag; a tear already out plays to its end and then
        // returns to limbo by itself. The limit of 20 frames ends the loop if it does not.
        for (int frame = 0; frame < 20 && tear->GetActive(); ++frame) {
            tear->RunAlways();
            tear->RunUpdate();
        }
        EXPECT_FALSE(tear->GetActive());
        EXPECT_EQ(tear->GetInHost(), static_cast<Host*>(m_Limbo));
    }
}

TEST_F(BabyCryingTest, TheBabysFrameRunsTheCryingCycleAndItsSadness)
{
    BabySprite* baby = InitialisedBaby();
    plat::SeedRandom(11);
    baby->SetCryingStage(0, eWordConcept_None);
    std::set<int> phases;
    // At most 420 frames, thirty seconds, through the baby's whole update instead of the crying
    // code alone. It stops early if the bout ends.
    for (int frame = 0; frame < 30 * cCryTicks && baby->m_cryingStage == 0; ++frame) {
        Advance(1);
        baby->RunUpdate();
        phases.insert(baby->m_cryingPhase);
        // Asked again after the update, because the bout may have ended in that very frame and
        // taken its sadness along.
        if (baby->m_cryingStage == 0) {
            ASSERT_EQ(baby->GetEmotionManager()->GetCurrentEmotion().m_UniqueID, baby->m_cryingEmotionId) << frame;
        }
    }
    EXPECT_TRUE(phases.count(0) && phases.count(1)) << phases.size();
    EXPECT_FALSE(baby->m_cryingWordPending);
}

TEST_F(BabyCryingTest, WantsPickTheUserFoodOrAFavourite)
{
    // The favourites list holds the probe's log of which lookups were made, in order, so a case
    // fails if the right want is reached by the wrong path.
    struct Case {
        const char* name;
        bool food;
        int fullness;
        int favouriteToy, favouriteFood, newToy, newFood;
        std::vector<bool> answers;
        std::vector<int> asked;
        std::vector<std::string> favourites;
        int want;
    };
    // A fullness of 69 counts as hungry and adds the 10 for food; 80 does not. In "hungry, no food
    // known" the 60 fails and the 10 passes, but the food is -1, so the choice falls back to toy
    // 90. When food is asked for, neither the 60 nor the 10 is thrown.
    const Case cases[] = {
        {"the user", false, 80, 90, 110, 91, 111, {true, false}, {60, 20}, {}, 31},
        {"the user, re-picked", false, 80, 90, 110, 91, 111, {true, true}, {60, 20},
            {"new favourite toy", "favourite toy?"}, 91},
        {"a favourite toy", false, 80, 90, 110, 91, 111, {false, false}, {60, 20}, {"favourite toy?"}, 90},
        {"hungry, food", false, 69, 90, 110, 91, 111, {false, true, false}, {60, 10, 20}, {"favourite food?"}, 110},
        {"hungry, no food known", false, 69, 90, -1, 91, -1, {false, true}, {60, 10, 20},
            {"favourite food?", "favourite toy?"}, 90},
        {"food asked, none known", true, 80, 90, -1, 91, -1, {}, {},
            {"favourite food?", "new favourite food", "favourite food?"}, -1},
        {"food asked, one known", true, 80, 90, 110, 91, 112, {true}, {20},
            {"favourite food?", "new favourite food", "favourite food?"}, 112},
    };
    for (const Case& c : cases) {
        ScriptedBaby baby;
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), c.fullness);
        baby.m_favouriteToy = c.favouriteToy;
        baby.m_favouriteFood = c.favouriteFood;
        baby.m_newFavouriteToy = c.newToy;
        baby.m_newFavouriteFood = c.newFood;
        baby.Answer(c.answers);
        // The clock is shared by all cases, so each gets its own tick, and the one stored with the
        // want must be this case's.
        Advance(1);
        baby.PickSomethingToWant(c.food);
        EXPECT_EQ(baby.Asked(), c.asked) << c.name;
        EXPECT_EQ(baby.m_log, c.favourites) << c.name;
        EXPECT_EQ(baby.m_currentWant, c.want) << c.name;
        EXPECT_EQ(baby.m_currentWantStrength, 50) << c.name;
        EXPECT_EQ(baby.m_currentWantTick, g_ShlGlobals->m_frameTick) << c.name;
        // A request for food must never end in 31, the user, even when no food is known and the
        // want stays -1.
        EXPECT_NE(baby.m_currentWant, c.food ? 31 : -2) << c.name;
    }
}

TEST_F(BabyCryingTest, TheCurrentWantMarksItsDramaVariableAndEndsWhenGot)
{
    ScriptedBaby baby;
    // The strength is stored exactly as given, without a lower bound.
    baby.SetWhatICurrentlyWant(static_cast<WordConceptIndex>(95), INT_MIN);
    EXPECT_EQ(baby.GetDramaManager()[4].GetMostRecentOccurance(), 1000);
    EXPECT_EQ(baby.m_currentWantStrength, INT_MIN);
    EXPECT_TRUE(baby.IsThisWhatICurrentlyWant(static_cast<WordConceptIndex>(95)));
    EXPECT_FALSE(baby.IsThisWhatICurrentlyWant(static_cast<WordConceptIndex>(96)));
    baby.GotWhatICurrentlyWant();
    EXPECT_EQ(baby.m_currentWant, -1);
    // After the want is met the stored value is -1, and asking about no concept must not count as
    // a match.
    EXPECT_FALSE(baby.IsThisWhatICurrentlyWant(eWordConcept_None));
}

TEST_F(BabyCryingTest, ComfortAsksAllThreeTestsInOrder)
{
    struct Case {
        const char* name;
        bool favourite;
        int comforting, edible, fullness;
        std::vector<bool> answers;
        std::vector<int> asked;
        bool expected;
    };
    // The 10 for a hungry baby depends on fullness alone: at 20 it is thrown even for a thing that
    // is not edible, at 30 no longer. Below 10 an edible thing comforts without that die, so
    // fullness 9 asks only the 0 while fullness 10 asks 0 and then 10.
    const Case cases[] = {
        {"a favourite still throws both dice", true, 40, 0, 20, {false, false}, {40, 10}, true},
        {"comforting by chance", false, 40, 0, 80, {true}, {40}, true},
        {"a negative comfort counts as 0", false, -30, 0, 80, {false}, {0}, false},
        {"comfort beyond 100", false, INT_MAX, 0, 80, {true}, {INT_MAX}, true},
        {"edible for a very hungry baby", false, 0, 5, 9, {false}, {0}, true},
        {"edible, hungry, then the 10", false, 0, 5, 10, {false, true}, {0, 10}, true},
        {"nothing", false, 0, 0, 30, {false}, {0}, false},
    };
    for (const Case& c : cases) {
        ScriptedBaby baby;
        ZuraSprite thing;
        thing.SetAdjValue(eAdjComforting, c.comforting);
        thing.SetAdjValue(eAdjEdible, c.edible);
        if (c.favourite)
            baby.m_favourites.insert(&thing);
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), c.fullness);
        baby.Answer(c.answers);
        EXPECT_EQ(baby.IsThisSpriteComforting(&thing), c.expected) << c.name;
        EXPECT_EQ(baby.Asked(), c.asked) << c.name;
    }
    ScriptedBaby baby;
    // A null sprite is turned away before any die is thrown.
    EXPECT_FALSE(baby.IsThisSpriteComforting(nullptr));
    EXPECT_TRUE(baby.Asked().empty());
}

} // namespace
} // namespace babytest

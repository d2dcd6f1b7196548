// Pooping: the filter on the run-out countdown; the diaper filled and the
// countdown restarted; the poop word said 42 frames into the relieved
// action; with no word known, nothing said and no sound 0.
#include "TalkFixture.h"

#include "Behaviours/BabyPoopBehaviours.h"
#include "Platform/System/Random.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cStrainEmotion = 9; // straining
constexpr int cFirstWordFrames = 42; // the word is first said 42 frames after the relief

using PoopTest = TalkTest;

// The filter is called through Score, so no frame runs and the timer, crying stage and diaper keep
// the values each row gives them.
TEST_F(PoopTest, TheFilterOffersTheGoalOnlyWhenTheCountdownHasRunOut)
{
    TalkBaby* baby = Baby();
    baby->PlaceDrawRect(XRect(200, 200, 330, 300));
    struct Case {
        const char* name;
        int countdown;
        int crying;
        int diaper;
        bool ignoresBabies;
        XRect at;
        int score;
    };
    // The first row is the baseline. Each row scoring 0 changes one thing from it, so a failure
    // points to a single gate. Diaper status 1 does not block the goal, but status 2 does.
    const Case cases[] = {
        {"run out", 0, -1, 0, false, XRect(200, 200, 330, 300), 500},
        {"dirty already", 0, -1, 1, false, XRect(200, 200, 330, 300), 500},
        {"still counting", 1, -1, 0, false, XRect(200, 200, 330, 300), 0},
        {"crying", 0, 0, 0, false, XRect(200, 200, 330, 300), 0},
        {"no diaper", 0, -1, 2, false, XRect(200, 200, 330, 300), 0},
        {"busy with another baby", 0, -1, 0, true, XRect(200, 200, 330, 300), 0},
        {"near the bottom", 0, -1, 0, false, XRect(200, 281, 330, 381), 0},
    };
    for (const Case& c : cases) {
        baby->GetFuzloInfo()->m_DiaperTimer = c.countdown;
        baby->m_cryingStage = c.crying;
        // The qualified call runs ScriptSprite's own setter, bypassing an override in a derived
        // class.
        baby->ScriptSprite::SetDiaperStatus(static_cast<EDiaperStatus>(c.diaper));
        baby->PlaceDrawRect(c.at);
        // Clears the Pause goal that an earlier row may have left, whose flag would otherwise
        // carry over into this row.
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        if (c.ignoresBabies) {
            // The flag sits on the active goal, so a goal has to be added before there is one to
            // mark.
            baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Pause, 50, g_EmptySprite, g_EmptySprite, 48, -1, -1));
            Active(*baby).m_Flag4 = true;
        }
        int priority = 0;
        int param1 = 0;
        EXPECT_EQ(Score(*baby, eBabyGoal_Poop, eSearch_Biorhythm, nullptr, nullptr, priority, param1), c.score)
            << c.name;
        if (c.score != 0) {
            EXPECT_EQ(priority, 99) << c.name;
        }
    }
}

TEST_F(PoopTest, TheBabyFillsItsDiaperAndSaysItsPoopWordAtItsTime)
{
    // The baby may give up without filling its diaper, so up to six seeds are tried until one run
    // succeeds. The rest of the loop body then checks only that run.
    for (const bool knowsWord : {true, false}) {
        bool pooped = false;
        for (uint32_t seed = 1; seed <= 6 && !pooped; ++seed) {
            plat::SeedRandom(seed);
            // Each run gets its own id: seed 2 gives 302 with the word known and 312 without, so
            // the two rounds never share one.
            TalkBaby* baby = Baby(XPoint(320, 300), static_cast<int16_t>(300 + seed + (knowsWord ? 0 : 10)));
            Turn(*baby, 0);
            if (knowsWord)
                Knows(*baby, m_PoopWord, 60);
            baby->ScriptSprite::SetDiaperStatus(static_cast<EDiaperStatus>(0));
            baby->GetFuzloInfo()->m_DiaperTimer = 0;
            baby->GetGoalManager()->SetGoalProcessing(true);
            baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Poop, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
            EXPECT_TRUE(HasEmotion(*baby, cStrainEmotion));
            int32_t relieved = -1;
            int32_t firstWord = -1;
            // The predicate also serves as a probe. It notes the first tick at which step 12 or
            // later is seen and the first tick with a word, and the -1 guards keep later frames
            // from overwriting them.
            ASSERT_TRUE(FramesUntil(
                [&] {
                    // The goal is checked before the step, since once the goal has ended the step
                    // would belong to another plan.
                    if (relieved == -1 && Active(*baby).m_Index == eBabyGoal_Poop && Step(*baby) >= 12)
                        relieved = CurrentFrameTick();
                    if (firstWord == -1 && !Words(*baby).empty())
                        firstWord = CurrentFrameTick();
                    return Active(*baby).m_Index != eBabyGoal_Poop;
                },
                14 * 120));
            EXPECT_FALSE(HasEmotion(*baby, cStrainEmotion));
            if (static_cast<int>(baby->GetDiaperStatus()) != 1)
                continue; // gave up this time: the countdown stays run out
            pooped = true;
            // The countdown was set to 0 before the goal was added, so a value above 0 shows that
            // it was restarted.
            EXPECT_GT(baby->GetFuzloInfo()->m_DiaperTimer, 0);
            ASSERT_NE(relieved, -1);
            for (const std::string& said : baby->m_Said) {
                EXPECT_NE(said, "say 0");
                EXPECT_NE(said, "sound 0");
            }
            if (knowsWord) {
                ASSERT_NE(firstWord, -1);
                EXPECT_EQ(firstWord - relieved, cFirstWordFrames);
                // Finding the text at position 0 makes this a prefix test. The space after the
                // number keeps word 1 from matching word 12.
                EXPECT_EQ(Words(*baby).front().rfind("word " + std::to_string(m_PoopWord) + " ", 0), 0u);
            } else {
                EXPECT_TRUE(Words(*baby).empty());
            }
        }
        // Without this, six runs that all gave up would pass with the checks above skipped.
        EXPECT_TRUE(pooped) << knowsWord;
    }
}

TEST_F(PoopTest, TakingTheDiaperOffWhileTheBabyStrainsFailsThePlan)
{
    TalkBaby* baby = Baby();
    Turn(*baby, 0);
    baby->GetFuzloInfo()->m_DiaperTimer = 0;
    baby->GetGoalManager()->SetGoalProcessing(true);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Poop, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    Frames(1);
    // Pins the plan to the straining step, so that the diaper goes at the moment under test and
    // not before or after it.
    ASSERT_EQ(Step(*baby), 5);
    baby->ScriptSprite::SetDiaperStatus(static_cast<EDiaperStatus>(2));
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Poop);
    EXPECT_FALSE(HasEmotion(*baby, cStrainEmotion));
    // A failed plan must not restart the countdown: it stays at 0, the value the filter needs to
    // offer the goal again.
    EXPECT_EQ(baby->GetFuzloInfo()->m_DiaperTimer, 0);
}

} // namespace
} // namespace behaviourtest

// Development day by day, and reward and discipline.
#include <string>
#include <vector>

#include "BabyCareFixture.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"

namespace {

using babycare::BabyCareTest;

// A baby that records the reinforcement hook, its crying, its looks.
class GrowingScoldedBaby : public BabySprite {
public:
    // The base method is not called: a reinforcement is written down but teaches nothing, so
    // earlier runs cannot change what later ones do. The subject is kept as a plain pointer, good
    // for comparing while the sprite lives.
    void LearnByReinforcement(GoalToken& goal, bool reward, bool intrinsic, bool byUser) override
    {
        m_Hooks.push_back({goal.m_Index, goal.m_Subject.Get(), reward, intrinsic, byUser});
    }
    // Crying is recorded instead of begun, so the baby never really enters a crying stage and
    // hundreds of scoldings can follow one another on the same baby.
    void SetCryingStage(int32_t stage, WordConceptIndex about) override { m_Cries.push_back({stage, about}); }
    void SetDivertedAttentionToSprite(ZuraSprite* sprite, bool) override { m_Looks.push_back(sprite); }

    struct Hook {
        int goal;
        ZuraSprite* subject;
        bool reward, intrinsic, byUser;
    };
    std::vector<Hook> m_Hooks;
    std::vector<std::pair<int, int>> m_Cries;
    std::vector<ZuraSprite*> m_Looks;
};

// A goal manager whose last interruption the test sets.
class GrowingInterruptedGoals : public GoalManager {
public:
    // Goal and time are set as a pair, since a scolding weighs how long ago the interruption was
    // before it takes the goal as its concern.
    void Interrupt(const GoalToken& goal, XTimestamp when)
    {
        m_LastInterruptedGoal = goal;
        m_InterruptionTime = when;
    }
};

// Supplies the recording baby and the means to use it over and over. Tests that count outcomes
// over many runs call Reset before each scolding, so that emotions, records and counters of one
// draw do not leak into the next. The babies made here belong to the test, which deletes them at
// its end.
class BabyGrowingTest : public BabyCareTest {
protected:
    GrowingScoldedBaby* Scolded()
    {
        LoadInfo info(300, "Ava");
        info.itsClassID = 300;
        auto* baby = new GrowingScoldedBaby;
        baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
        return baby;
    }

    // Whether the baby carries the emotion.
    static bool Feels(const BabySprite* baby, int emotion)
    {
        const EmotionManager* emotions = baby->GetEmotionManager();
        for (int i = 0; i < emotions->GetEmotionCount(); ++i)
            if (emotions->GetEmotion(i).m_Index == emotion)
                return true;
        return false;
    }

    static void Reset(GrowingScoldedBaby* baby)
    {
        baby->GetEmotionManager()->InitEmotions(baby);
        baby->m_Hooks.clear();
        baby->m_Cries.clear();
        baby->m_Looks.clear();
        baby->m_disciplineCount = 0;
        baby->m_rewardCount = 0;
        // A start above 0 lets a change either way show: a reward by the player takes it to 6, and
        // a scolding has room to lower it.
        baby->m_soothedCount = 5;
    }
};

TEST_F(BabyGrowingTest, TheDailyAdvanceFollowsTheDaysOfPlayOneRowPerCall)
{
    BabySprite* baby = Baby();
    FuzloInfo& r = Record(baby);
    // Day 1, every stage 0: only the hands.
    r.m_DevelopmentCount = 1;
    baby->AdvanceDevelopment();
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Moving], 0);
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Talking], 0);
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Hands], 1);
    // Day 9: one row each, the hands one further.
    r.m_DevelopmentCount = 9;
    // A row names the stage it leads to, which need not be the next number: this single call takes
    // the hands from 1 to 4, but moving and talking from 0 to 1.
    baby->AdvanceDevelopment();
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Moving], 1);
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Talking], 1);
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Hands], 4);
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Music], 0) << "music is never advanced here";
    EXPECT_TRUE(baby->AreWeAbleToCrawl());
    // Moving about at stage 1 waits for day 8 at least.
    r.m_DevelopmentStages[eDevelopment_Moving] = 1;
    r.m_DevelopmentCount = 3;
    // Twenty calls, because an advance may hang on a random draw and a single call that leaves the
    // stage alone would prove little.
    for (int i = 0; i < 20; ++i)
        baby->AdvanceDevelopment();
    EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Moving], 1);
    delete baby;
}

TEST_F(BabyGrowingTest, TalkingAtStage4AdvancesOnTheTopDayAlwaysAndOnTheLowDayOnlyOnALowDraw)
{
    BabySprite* baby = Baby();
    FuzloInfo& r = Record(baby);
    int advancedOnLowDay = 0;
    for (int run = 0; run < 200; ++run) {
        for (int day : {6, 7}) {
            // All stages are set back for each day; otherwise an advance on day 6 would leave
            // talking at 7 already, and the check for day 7 would pass without any advance.
            r.m_DevelopmentStages[eDevelopment_Moving] = 4;
            r.m_DevelopmentStages[eDevelopment_Talking] = 4;
            r.m_DevelopmentStages[eDevelopment_Hands] = 7;
            r.m_DevelopmentCount = day;
            baby->AdvanceDevelopment();
            if (day == 7) {
                EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Talking], 7);
            } else {
                advancedOnLowDay += r.m_DevelopmentStages[eDevelopment_Talking] == 7 ? 1 : 0;
            }
            // Stages with no row stay.
            EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Moving], 4);
            EXPECT_EQ(r.m_DevelopmentStages[eDevelopment_Hands], 7);
        }
    }
    // Even odds would give about 100 advances in 200 runs, with a standard deviation near 7. The
    // bounds of 60 and 140 lie more than five deviations out, so chance alone hardly ever breaks
    // them.
    EXPECT_GT(advancedOnLowDay, 60);
    EXPECT_LT(advancedOnLowDay, 140);
    delete baby;
}

TEST_F(BabyGrowingTest, StoredStagesOutsideTheTableStayFumbleAndCrawlAbove0)
{
    BabySprite* baby = Baby();
    FuzloInfo& r = Record(baby);
    // One value below the table and one above it. Neither has a row, so even day 50 moves nothing,
    // and the two part only on crawling: -1 is not above 0, but 99 is.
    for (int stage : {-1, 99}) {
        for (int32_t& s : r.m_DevelopmentStages)
            s = stage;
        r.m_DevelopmentCount = 50;
        baby->AdvanceDevelopment();
        for (int32_t s : r.m_DevelopmentStages)
            EXPECT_EQ(s, stage);
        EXPECT_TRUE(baby->ShouldWeFumbleGrasp());
        EXPECT_EQ(baby->AreWeAbleToCrawl(), stage > 0);
    }
    r.m_DevelopmentStages[eDevelopment_Hands] = 7;
    EXPECT_FALSE(baby->ShouldWeFumbleGrasp());
    r.m_DevelopmentStages[eDevelopment_Hands] = 0;
    EXPECT_TRUE(baby->ShouldWeFumbleGrasp());
    delete baby;
}

// The three calls share one baby with no Reset between them, so the expected counts build up: 0
// after the plan's success, then 1 after the player's first reward.
TEST_F(BabyGrowingTest, ARewardByThePlayerSoothesAndCountsAndOnlyRealSpritesReachTheHook)
{
    GrowingScoldedBaby* baby = Scolded();
    Reset(baby);
    // A plan's success: nothing counted, nothing soothed.
    baby->HandleRewarded(g_EmptySprite, g_EmptySprite, true, false);
    EXPECT_EQ(baby->m_rewardCount, 0);
    EXPECT_EQ(baby->m_soothedCount, 5);
    EXPECT_TRUE(baby->m_Hooks.empty());
    // The player's, about nothing: soothed and counted, no hook.
    baby->HandleRewarded(g_EmptySprite, g_EmptySprite, false, true);
    EXPECT_EQ(baby->m_rewardCount, 1);
    EXPECT_EQ(baby->m_soothedCount, 6);
    EXPECT_TRUE(baby->m_Hooks.empty());
    // About the hand: the hook with the sprites.
    baby->HandleRewarded(g_CursorSprite, g_EmptySprite, false, true);
    // An assertion that ends the test here, since back() on an empty vector is undefined. Only the
    // last record is looked at.
    ASSERT_FALSE(baby->m_Hooks.empty());
    EXPECT_EQ(baby->m_Hooks.back().subject, g_CursorSprite);
    EXPECT_TRUE(baby->m_Hooks.back().reward);
    delete baby;
}

TEST_F(BabyGrowingTest, TheFirstScoldingMostlyBringsASheepishLookAndTheThirdMostlyCryingOrAnger)
{
    GrowingScoldedBaby* baby = Scolded();
    baby->m_internals.m_socialAwareness.m_divertedSprite = nullptr;
    baby->SetFreeToAutoLook(LookMode(1));
    int sheepishFirst = 0, sheepishThird = 0, cries = 0, angry = 0;
    constexpr int cRuns = 400;
    for (int run = 0; run < cRuns; ++run) {
        Reset(baby);
        // Starting from 1 shows that a scolding takes the soothing down to 0.
        baby->m_soothedCount = 1;
        baby->HandleDisciplined(g_CursorSprite, g_EmptySprite, false);
        EXPECT_EQ(baby->m_soothedCount, 0);
        EXPECT_EQ(baby->m_disciplineCount, 1);
        if (Feels(baby, 7)) {
            ++sheepishFirst;
            EXPECT_EQ(baby->m_Looks.size(), 1u);
        }
        Reset(baby);
        // Two scoldings already counted make the next one the third, without the random effects
        // that two real ones would leave behind.
        baby->m_disciplineCount = 2;
        baby->HandleDisciplined(g_CursorSprite, g_EmptySprite, false);
        EXPECT_EQ(baby->m_disciplineCount, 3);
        sheepishThird += Feels(baby, 7) ? 1 : 0;
        if (!baby->m_Cries.empty()) {
            ++cries;
            // The crying must be about what the scolding was about, here the hand, so the recorded
            // concept is compared with the hand's own.
            EXPECT_EQ(baby->m_Cries[0].second, static_cast<int>(g_CursorSprite->GetWordConceptIndex()));
        }
        angry += Feels(baby, 2) ? 1 : 0;
    }
    EXPECT_GT(sheepishFirst, cRuns * 80 / 100);
    EXPECT_LT(sheepishThird, cRuns * 20 / 100);
    EXPECT_GT(cries, angry);
    // A third scolding is to end in one of three ways: sheepish, crying or angry. A run with two
    // of them, or with none, would push the sum off the 400 runs.
    EXPECT_EQ(sheepishThird + cries + angry, cRuns);
    delete baby;
}

TEST_F(BabyGrowingTest, IntrinsicDisciplineMostlyDoesNothingAndNeverTouchesTheCounters)
{
    GrowingScoldedBaby* baby = Scolded();
    int hooked = 0;
    // The hook is reached only on some draws, so many runs are needed: at least one must reach it,
    // but fewer than 60 of 400, which is under 15 percent.
    for (int run = 0; run < 400; ++run) {
        Reset(baby);
        baby->HandleDisciplined(g_CursorSprite, g_EmptySprite, true);
        EXPECT_EQ(baby->m_disciplineCount, 0);
        EXPECT_EQ(baby->m_soothedCount, 5);
        EXPECT_TRUE(baby->m_Cries.empty());
        EXPECT_FALSE(Feels(baby, 7));
        hooked += baby->m_Hooks.empty() ? 0 : 1;
    }
    EXPECT_GT(hooked, 0);
    EXPECT_LT(hooked, 60);
    delete baby;
}

TEST_F(BabyGrowingTest, AScoldingWithinFiveSecondsOfAnInterruptionConcernsTheInterruptedGoal)
{
    GrowingScoldedBaby* baby = Scolded();
    auto* goals = new GrowingInterruptedGoals;
    // The baby holds its manager by plain pointer, so the old one is deleted before the new one
    // takes its place, and the new one must be initialised with the baby before any scolding
    // reaches it.
    delete baby->m_goalManager;
    baby->m_goalManager = goals;
    goals->InitGoalManager(baby);
    const XTimestamp now;
    struct Case {
        int secondsAgo;
        ZuraSprite* subject;
        // The limit is inclusive: 5 seconds ago still counts and 6 does not. The last case is
        // recent enough at 2 seconds, but its goal is about the empty sprite and is passed over.
        bool interrupted;
    } cases[] = {{3, g_CursorSprite, true}, {5, g_CursorSprite, true}, {6, g_CursorSprite, false},
        {2, g_EmptySprite, false}};
    for (const Case& c : cases) {
        goals->Interrupt(GoalToken(17, 50, c.subject, nullptr, -1, -1, -1), XTimestamp(int32_t(now) - c.secondsAgo));
        Reset(baby);
        baby->HandleDisciplined(g_CursorSprite, g_EmptySprite, false);
        // Each scolding calls the hook twice: first for a goal, then with goal -1 for the sprite
        // it was about. The count is asserted because both records are indexed below.
        ASSERT_EQ(baby->m_Hooks.size(), 2u);
        // The comparison works both ways: goal 17 must be there in the first two cases and must be
        // absent in the other two.
        EXPECT_EQ(baby->m_Hooks[0].goal == 17, c.interrupted) << c.secondsAgo;
        EXPECT_FALSE(baby->m_Hooks[0].reward);
        EXPECT_EQ(baby->m_Hooks[1].goal, -1);
        EXPECT_EQ(baby->m_Hooks[1].subject, g_CursorSprite);
    }
    delete baby;
}

} // namespace

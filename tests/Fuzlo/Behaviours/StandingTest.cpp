// Practising standing and walking: the action tables by working stage with
// and without the player's hand, the stage's rise after an ending action
// (only at the full stage, within its caps), and the pointer restored when
// a helped attempt is left.
#include "ItemFixture.h"

#include "Behaviours/Standing.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cUprightPosition = 47; // the standing pose

class StandingTest : public ItemTest {
protected:
    // Goal processing is off, so a goal added by a test doesn't start its plan. The tests that
    // need a running plan fill in its index and status themselves.
    HandBaby* Baby(int stage)
    {
        HandBaby* baby = StarterBaby<HandBaby>();
        baby->m_ChoosesGoals = false;
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        SetStage(*baby, stage);
        return baby;
    }
    static void SetStage(BabySprite& baby, int stage)
    {
        baby.SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(stage));
    }
    static int Stage(BabySprite& baby) { return baby.GetDevelopmentStageForSkill(eDevelopment_Moving); }
    // How many of `runs` stand choices at the stage end the attempt.
    static int StandEnds(BabySprite& baby, int stage, bool helped, int runs = 200)
    {
        int ended = 0;
        for (int i = 0; i < runs; ++i) {
            bool ends = false;
            // The fourth argument alternates between true and false, so both of its values share
            // the runs equally. The ends flag is reset for each run, or one ending would be
            // counted again in the runs after it.
            BabyStateTryToStand::ChooseAction(baby, stage, i % 2 == 0, helped, ends);
            ended += ends ? 1 : 0;
        }
        return ended;
    }
};

TEST_F(StandingTest, TheStandsEndingChanceFollowsTheEffectiveStageAndTheHand)
{
    HandBaby* baby = Baby(6);
    // The case of the held baby at stage 6 depends on its not standing yet, so the starting pose
    // is checked first.
    ASSERT_NE(baby->GetCurNeutralPos(), cUprightPosition);
    struct Case {
        int stage;
        bool helped;
        int least, most; // of 200
    };
    // The rolls here are real, so the bounds are wide around the expected count: 80 % of 200 is
    // 160, a tenth of that 16, 30 % is 60 and 50 % is 100. The entries 0, 0 allow no ending at
    // all.
    const Case cases[] = {
        {4, false, 130, 190}, // 80 %
        {4, true, 2, 35},     // 80 % of 10 %
        {5, false, 35, 85},   // 30 %
        {6, false, 70, 130},  // 50 %
        {6, true, 0, 0},      // held and not yet standing: no fall
        {7, false, 0, 0},     {9, true, 0, 0},
    };
    for (const Case& c : cases) {
        const int ended = StandEnds(*baby, c.stage, c.helped);
        EXPECT_GE(ended, c.least) << c.stage << (c.helped ? " helped" : "");
        EXPECT_LE(ended, c.most) << c.stage << (c.helped ? " helped" : "");
    }
    // Stages 7 to 9 and below 4 keep the last action.
    BabyFields(*baby).m_currentScript = 472;
    for (const int stage : {2, 3, 7, 8, 9}) {
        // Starts as true, so that the expected false has to be written by ChooseAction and can't
        // be a leftover.
        bool ends = true;
        EXPECT_EQ(BabyStateTryToStand::ChooseAction(*baby, stage, false, false, ends), 472) << stage;
        EXPECT_FALSE(ends);
    }
}

TEST_F(StandingTest, AtStageSixTheWalkNeverEndsAndTheHigherStagesEndByChance)
{
    HandBaby* baby = Baby(6);
    for (int i = 0; i < 100; ++i) {
        // Both flags start as true; for ends, this means the walk has to clear it in each of the
        // 100 runs.
        bool ends = true;
        bool glad = true;
        const int action = BabyStateTryToWalk::ChooseAction(*baby, 6, false, ends, glad);
        EXPECT_TRUE(action == 473 || action == 509) << action;
        EXPECT_FALSE(ends);
    }
    int ended = 0;
    for (int i = 0; i < 300; ++i) {
        bool ends = false;
        bool glad = false;
        const int action = BabyStateTryToWalk::ChooseAction(*baby, 8, false, ends, glad);
        ended += ends ? 1 : 0;
        // The action is checked only for endings, which must use one of these four; the actions
        // that let the walk go on are left open.
        if (ends) {
            EXPECT_TRUE(action == 510 || action == 503 || action == 511 || action == 652) << action;
        }
    }
    // Both bounds are strict, so 61 to 119 endings of 300 pass, roughly 20 to 40 %.
    EXPECT_GT(ended, 60);
    EXPECT_LT(ended, 120);
}

TEST_F(StandingTest, TheWorkingStageDropsOnlyAsFarAsEachAttemptAllows)
{
    HandBaby* baby = Baby(6);
    // With the 30 roll successful and the 75 roll failing, each possible drop is taken, so the
    // results show the floors and not the luck of the roll.
    baby->m_Chances[30] = true;
    baby->m_Chances[75] = false;
    // Every drop taken: a stand drops to 4 at most, a walk to 7.
    EXPECT_EQ(BabyStateTryToStand::WorkingStage(*baby, 8), 4);
    // Stage 9 is exempt from dropping, and stage 3 already lies below the floor of 4 and is not
    // raised to it.
    EXPECT_EQ(BabyStateTryToStand::WorkingStage(*baby, 9), 9);
    EXPECT_EQ(BabyStateTryToStand::WorkingStage(*baby, 3), 3);
    EXPECT_EQ(BabyStateTryToWalk::WorkingStage(*baby, 8), 7);
    EXPECT_EQ(BabyStateTryToWalk::WorkingStage(*baby, 6), 6);
    EXPECT_EQ(BabyStateTryToWalk::WorkingStage(*baby, 9), 9);
    // The 30 roll is still successful, yet the stage stays at 7: a successful 75 roll keeps a
    // stand from dropping.
    baby->m_Chances[75] = true;
    EXPECT_EQ(BabyStateTryToStand::WorkingStage(*baby, 7), 7);
}

TEST_F(StandingTest, TheStageRisesAfterAnEndingActionOnlyAtTheFullStageAndBelowItsCap)
{
    struct Case {
        BabyState state;
        int stage, working, after;
        PlanStatus reported;
    };
    // A rise needs the working stage to equal the real one. At 5 and 5 the stage becomes 6, while
    // at 5 with a working stage of 4 it stays 5. The walk at 9 matches too but has nowhere to
    // rise.
    const Case cases[] = {
        {eBabyState_TryToStand, 5, 5, 6, ePlanStatus_StepFailed},
        {eBabyState_TryToStand, 5, 4, 5, ePlanStatus_StepFailed}, // lowered on entry
        {eBabyState_TryToStand, 4, 4, 5, ePlanStatus_StepFailed},
        {eBabyState_TryToWalk, 7, 7, 8, ePlanStatus_StepSucceeded},
        {eBabyState_TryToWalk, 8, 7, 8, ePlanStatus_StepSucceeded},
        {eBabyState_TryToWalk, 9, 9, 9, ePlanStatus_StepSucceeded}, // the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(c.stage));
        HandBaby* baby = Baby(c.stage);
        // The rolls for 15 and 40 succeed, so where the stage doesn't rise, the reason is the
        // working stage or the cap and not chance.
        baby->m_Chances[15] = true;
        baby->m_Chances[40] = true;
        baby->m_Chances[30] = false;
        GoalManager& goals = *baby->GetGoalManager();
        goals.AddGoal(GoalToken(eBabyGoal_TryToStandAndWalk, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        // Set by hand because processing is off: the state's report needs a running step to land
        // in, and the wait below watches for the status to leave Running.
        Active(*baby).m_PlanToken.m_Index = eBabyPlan_TryToStandAndWalk;
        Active(*baby).m_PlanToken.m_StepStatus = ePlanStatus_Running;
        baby->NewState(c.state);
        BabyFields fields(*baby);
        // Written after NewState, so that they replace whatever the entry to the state has put
        // into these fields.
        fields.m_stateFlag = true; // the action playing ends the attempt
        fields.m_stateValue1 = c.working;
        PlanStatus seen = ePlanStatus_Running;
        ASSERT_TRUE(FramesUntil(
            [&] {
                // Keeps the first status that is no longer Running, the one the ending action
                // reported.
                seen = Active(*baby).m_PlanToken.m_StepStatus;
                return seen != ePlanStatus_Running;
            },
            200));
        EXPECT_EQ(seen, c.reported);
        EXPECT_EQ(Stage(*baby), c.after);
        // The fixture's list has to forget the baby before it is deleted, or it would be left
        // holding a dangling pointer.
        m_Babies.clear();
        delete baby;
    }
}

TEST_F(StandingTest, AStandReachingTheUprightPoseSucceedsOnlyFromStageSix)
{
    // A helped baby at stage 5 stands as a stage 6 one (up, then steady) but
    // cannot succeed; at stage 6 reaching the upright pose succeeds.
    for (const int stage : {5, 6}) {
        HandBaby* baby = Baby(stage);
        // Fixing these rolls as failed makes both passes take the same course, so that the stage
        // and the helping hand are what differs.
        for (const int chance : {25, 30, 50, 75, 90})
            baby->m_Chances[chance] = false;
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_TryToStandAndWalk, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        Active(*baby).m_PlanToken.m_Index = eBabyPlan_TryToStandAndWalk;
        Active(*baby).m_PlanToken.m_StepStatus = ePlanStatus_Running;
        baby->NewState(eBabyState_TryToStand);
        // Only the stage 5 baby gets the hand; without it, it would not work as a stage 6 one and
        // might not reach the upright pose.
        if (stage == 5)
            MoveHand(xrect::Centre(baby->GetDrawRect()), true);
        bool succeeded = false;
        bool upright = false;
        FramesUntil(
            [&] {
                // Latched, because the baby may leave the pose again before the wait is over. At
                // stage 5 no success comes, so the wait runs to its limit of 300 frames.
                upright |= baby->GetCurNeutralPos() == cUprightPosition;
                succeeded = Active(*baby).m_PlanToken.m_StepStatus == ePlanStatus_StepSucceeded;
                return succeeded;
            },
            300);
        EXPECT_TRUE(upright) << stage;
        EXPECT_EQ(succeeded, stage == 6) << stage;
        // Takes the hand away before the next pass, whose baby at stage 6 has to stand up
        // unhelped.
        MoveHand(XPoint(10, 10));
        m_Babies.clear();
        delete baby;
    }
}

TEST_F(StandingTest, LeavingWhileHelpedRestoresThePointerAndLeavingUnhelpedTouchesNothing)
{
    // Has the cursor speed calls recorded, so that the test can compare both the speed and the
    // number of calls to the driver.
    ASSERT_TRUE(ScriptCursorSpeed(plat::CursorSpeedScript::Recording));
    for (const BabyState state : {eBabyState_TryToStand, eBabyState_TryToWalk}) {
        for (const bool helped : {true, false}) {
            SCOPED_TRACE(std::to_string(state) + (helped ? " helped" : " alone"));
            HandBaby* baby = Baby(state == eBabyState_TryToStand ? 5 : 7);
            baby->NewState(state);
            const XPoint over = xrect::Centre(baby->GetDrawRect());
            MoveHand(over, helped);
            // Gives the state time to notice the hand; the check that follows makes sure that the
            // pass really is the helped or the unhelped one.
            Frames(2);
            ASSERT_EQ(baby->m_helpedToStand, helped);
            if (helped) {
                EXPECT_FLOAT_EQ(CursorNow().speed, 0.3F);
            }
            // The snapshots are taken directly before and after leaving, with no frame in between,
            // so a change in them comes from the exit from the state.
            const CursorFrame before = CursorNow();
            baby->NewState(eBabyState_None);
            const CursorFrame after = CursorNow();
            EXPECT_FALSE(baby->m_canBeHelpedToStand);
            EXPECT_FALSE(baby->m_helpedToStand);
            // Holds for both passes: from 0.3 back to 1 when helped, and still 1 when not. The
            // speed alone can't show whether an unhelped exit wrote it again, so the calls are
            // counted below.
            EXPECT_FLOAT_EQ(after.speed, 1.0F);
            if (!helped) {
                EXPECT_EQ(after.deviceCalls, before.deviceCalls) << "the driver is left alone";
            }
            MoveHand(XPoint(10, 10));
            m_Babies.clear();
            delete baby;
        }
    }
}

TEST_F(StandingTest, TheWalksEntryGladnessRunsOutByItselfAndAnotherStatesEmotionSurvives)
{
    HandBaby* baby = Baby(6);
    EmotionManager& emotions = *baby->GetEmotionManager();
    // An emotion another state left its id behind for.
    const int other = emotions.AddEmotion(EmotionToken(5, g_EmptySprite, g_EmptySprite, 75, 100, 1, 2, false));
    // The state fields are shared between states, so this is how a stale emotion id reaches the
    // walk. The entry must overwrite it with -1, or leaving the walk could remove an emotion that
    // isn't its own.
    BabyFields(*baby).m_stateTimer = other;
    baby->NewState(eBabyState_TryToWalk);
    EXPECT_EQ(BabyFields(*baby).m_stateTimer, -1);
    // Counted after the entry, so the gladness is already included. An exit that removed either
    // emotion would lower the count.
    const int count = emotions.GetEmotionCount();
    baby->NewState(eBabyState_None);
    EXPECT_EQ(emotions.GetEmotionCount(), count) << "neither the gladness nor the other emotion is removed";
}

} // namespace
} // namespace behaviourtest

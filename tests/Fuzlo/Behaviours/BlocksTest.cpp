// Playing with blocks: the filter's refusals, asking for a block when none
// is at hand, the side-on turn, the toppled tower ending the play with
// anger, the long play's end after 45 seconds and the asking's patience.
#include "ItemFixture.h"

#include "Behaviours/Blocks.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cBlocksConcept = 96; // the blocks concept the baby asks for
constexpr int cBlocksCurious = 4; // emotion curious
constexpr int cBlocksAngry = 2; // emotion angry

class BlocksTest : public ItemTest {
protected:
    HandBaby* Baby()
    {
        HandBaby* baby = StarterBaby<HandBaby>(300, XPoint(250, 200));
        baby->m_ChoosesGoals = false;
        return baby;
    }
    // A room toy becomes a block through kind 6 alone. The filter test relies on this: its ball
    // comes from the same ToyAt without the kind and is refused.
    RoomToy* Block(XPoint at)
    {
        RoomToy* block = ToyAt(at);
        block->SetAdjValue(eAdjVoda, 6);
        return block;
    }
    static bool HasEmotion(BabySprite& baby, int emotion)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion)
                return true;
        return false;
    }
    // Adds the goal with the block to use as subject and the base to build on as object. With goal
    // processing on, the plan starts within this call, so tests read its step straight afterwards
    // without running a frame.
    static void Play(BabySprite& baby, ZuraSprite* subject, ZuraSprite* object)
    {
        baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayBlocks, 75, subject, object, -1, -1, -1));
    }
    // Makes the baby fit for the next round of a loop. Goals go first, then whatever is attached
    // to the baby, then the state; beyond index -1 means from slot 0 on, so no goal is kept.
    static void Reset(BabySprite& baby)
    {
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby.DetachSprites(-1, 0);
        baby.NewState(eBabyState_None);
    }
};

// One baby serves all cases, so each round starts from full energy, applies the case's change,
// scores the goal and then undoes the change.
TEST_F(BlocksTest, TheFilterWantsAFreeBlockAndABabyUpToIt)
{
    HandBaby* ava = Baby();
    RoomToy* free = Block(XPoint(400, 330));
    RoomToy* boxed = Block(XPoint(400, 330));
    // The block is not put into a real box: the baby's test list simply names it as boxed. It lies
    // at the same point as the free one, so distance cannot be what refuses it.
    ava->m_InStrongContainer.insert(boxed);
    RoomToy* ball = ToyAt(XPoint(400, 330));
    struct Case {
        const char* name;
        ZuraSprite* subject;
        std::function<void()> setUp;
        bool scores;
    };
    const Case cases[] = {
        {"a free block", free, [] {}, true},
        {"no subject: the nearest free block", nullptr, [] {}, true},
        {"not a block", ball, [] {}, false},
        {"a block in a box", boxed, [] {}, false},
        {"tired", free, [&] { SetEnergy(*ava, 14); }, false},
        {"in the screen saver", free, [] { g_ShlGlobals->m_inScreenSaver = true; }, false},
        {"already building",
            free,
            [&] {
                // With processing off the goal only sits in its slot, which is already enough for
                // the filter to refuse a second one.
                ava->GetGoalManager()->SetGoalProcessingFlag(false);
                Play(*ava, g_EmptySprite, g_EmptySprite);
            },
            false},
    };
    for (const Case& c : cases) {
        // Reset before the case's own change, so the 14 of the tired case does not carry over into
        // the cases after it.
        SetEnergy(*ava, 80);
        c.setUp();
        int priority = -1;
        int param1 = -1;
        const int score = Score(*ava, eBabyGoal_PlayBlocks, eSearch_Idle, c.subject, nullptr, priority, param1);
        EXPECT_EQ(score > 0, c.scores) << c.name;
        g_ShlGlobals->m_inScreenSaver = false;
        // Clears the building goal that the last case adds; together with the line below it leaves
        // the shared baby as it was at the start.
        ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        ava->GetGoalManager()->SetGoalProcessingFlag(true);
    }
}

TEST_F(BlocksTest, WithNoBlockAtHandTheBabyAsksThePlayerForOne)
{
    HandBaby* ava = Baby();
    // The player's hand holds something else.
    MoveHand(XPoint(300, 150), false, ToyAt(XPoint(300, 150)));
    Play(*ava, g_EmptySprite, g_EmptySprite);
    ASSERT_EQ(Active(*ava).m_PlanToken.m_Index, eBabyPlan_PlayBlocks);
    EXPECT_EQ(Active(*ava).m_PlanToken.m_Step, 1);
    EXPECT_EQ(ava->GetCurState(), eBabyState_ReachOutForCursorHeldSprite);
    EXPECT_EQ(ava->m_currentWant, cBlocksConcept);
    EXPECT_TRUE(HasEmotion(*ava, cBlocksCurious));
    // Twenty whole seconds of asking never give up, the twenty-first may.
    ava->m_Chances[BabyPlanPlayBlocks::cGiveUpChance] = true;
    // Writes through to the active plan's own fields, which lets the test move the start of the
    // asking back instead of running hundreds of frames.
    PlanFields temps(Active(*ava).m_PlanToken);
    Frames(3);
    // The next frame is 20 seconds and 13 frames into the asking.
    temps.m_temp2 = g_ShlGlobals->m_frameTick + 1 - (20 * 14 + 13);
    // The giving-up roll is rigged to succeed, so only the time can hold the baby back: 293 ticks
    // at 14 a second are still 20 whole seconds.
    Frames(1);
    ASSERT_EQ(Active(*ava).m_Index, eBabyGoal_PlayBlocks);
    // The start moves back by one tick while the frame moves on by one, so the next frame sees 295
    // ticks. From 294 on that is 21 whole seconds.
    temps.m_temp2 -= 1;
    Frames(1);
    EXPECT_NE(Active(*ava).m_Index, eBabyGoal_PlayBlocks) << "gave up";
    EXPECT_FALSE(HasEmotion(*ava, cBlocksCurious)) << "the emotion goes with the plan";
}

TEST_F(BlocksTest, WithABlockInHandTheBabyTurnsSideOnToBuild)
{
    HandBaby* ava = Baby();
    struct Case {
        int rotation, min, max;
    };
    // The turn goes to the side the baby already leans to, within 55 to 60. A baby facing straight
    // ahead, at 0, goes with the negative side.
    for (const Case& c : {Case{20, 55, 60}, Case{-20, -60, -55}, Case{0, -60, -55}}) {
        Turn(*ava, c.rotation);
        RoomToy* block = Block(ava->GetDrawPoint());
        GiveToy(*ava, *block);
        // Cleared beforehand, so the 11 found below can only come from this round's plan.
        BabyFields(*ava).m_locoMode = -1;
        // The turn is the plan's first request: the block in hand, no asking.
        Play(*ava, block, g_EmptySprite);
        EXPECT_NE(ava->m_currentWant, cBlocksConcept) << c.rotation;
        EXPECT_EQ(BabyFields(*ava).m_locoMode, 11) << c.rotation;
        EXPECT_EQ(BabyFields(*ava).m_locoFacingMin, c.min) << c.rotation;
        EXPECT_EQ(BabyFields(*ava).m_locoFacingMax, c.max) << c.rotation;
        Reset(*ava);
    }
}

TEST_F(BlocksTest, AToppledTowerEndsThePlayWithAnger)
{
    HandBaby* ava = Baby();
    RoomToy* base = Block(XPoint(400, 330));
    Play(*ava, g_EmptySprite, base);
    ASSERT_EQ(Active(*ava).m_PlanToken.m_Index, eBabyPlan_PlayBlocks);
    // Given a base, the plan goes straight past the asking in step 1 to the building steps.
    ASSERT_GE(Active(*ava).m_PlanToken.m_Step, 8);
    EXPECT_EQ(ava->m_statePoint1, base->GetDrawPoint()) << "builds on the base where it lay";
    // Set by hand in place of a real collapse; the next frame has to notice it.
    ava->m_blockTowerFell = true;
    Frames(1);
    EXPECT_NE(Active(*ava).m_Index, eBabyGoal_PlayBlocks);
    EXPECT_TRUE(HasEmotion(*ava, cBlocksAngry));
    EXPECT_FALSE(HasEmotion(*ava, cBlocksCurious));
}

TEST_F(BlocksTest, AfterFortyFiveSecondsACycleMayEndThePlay)
{
    HandBaby* ava = Baby();
    struct Case {
        int seconds;
        bool roll;
        bool ends;
    };
    // The time must be over 45 seconds and the roll must succeed: 46 seconds with a good roll ends
    // the play, 46 with a bad one goes on, and exactly 45 goes on even with a good roll.
    for (const Case& c : {Case{46, true, true}, Case{46, false, false}, Case{45, true, false}}) {
        RoomToy* base = Block(XPoint(400, 330));
        RoomToy* top = Block(XPoint(400, 320));
        Play(*ava, g_EmptySprite, base);
        PlanToken& plan = Active(*ava).m_PlanToken;
        ASSERT_EQ(plan.m_Index, eBabyPlan_PlayBlocks);
        // The plan is made to look older by moving its start back, 644 ticks for 46 seconds and
        // 630 for 45.
        plan.m_PlanStartTick = g_ShlGlobals->m_frameTick - c.seconds * 14;
        // The second block stands in for the one just put down; the remembered place below is set
        // to match it, so the tower does not seem to have moved.
        BabyFields(*ava).m_actionObject = top;
        ava->m_statePoint1 = top->GetDrawPoint();
        ava->m_Chances[BabyPlanPlayBlocks::cEndChance] = c.roll;
        // Reporting the step as done moves the plan on within this call, so the outcome is checked
        // without running a frame.
        ava->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        if (c.ends) {
            EXPECT_NE(Active(*ava).m_Index, eBabyGoal_PlayBlocks) << c.seconds;
        } else {
            ASSERT_EQ(Active(*ava).m_Index, eBabyGoal_PlayBlocks) << c.seconds;
            EXPECT_EQ(Active(*ava).m_PlanToken.m_Step, 1) << "asks for the next block";
            EXPECT_EQ(Active(*ava).m_PlanToken.m_Object.Get(), top) << "to build on the one just put down";
        }
        Reset(*ava);
    }
}

} // namespace
} // namespace behaviourtest

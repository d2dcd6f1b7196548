/*
 * Checks how the tokens for goals, plans, interactions, requests and goal history are built,
 * copied, compared and reset. A goal token carries a plan token inside it, so copying or
 * initializing the goal has to reach the plan as well. Tokens point at sprites through watching
 * pointers, which go null when a sprite is deleted. Start times come from outside the tokens, the
 * frame tick in the globals for plans and the wall clock for history, so the tests set these
 * before they build a token.
 */
#include <gtest/gtest.h>

#include "Characters/BehaviorTokens.h"
#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/System/Clock.h"

namespace {

// Plain interactive objects to aim the tokens at.
class Thing : public ZuraSprite {
};

// The three sprites are members and are built before SetUp runs. Tokens are locals of the test
// bodies, so they are gone before the sprites they point at.
class TokensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NewGlobals(nullptr);
        // A tick other than 0 shows that a plan token reads its start from the globals and does
        // not merely begin at zero.
        g_ShlGlobals->m_frameTick = 70;
    }
    Thing m_A;
    Thing m_B;
    Thing m_C;
};

TEST_F(TokensTest, CopyingAGoalTokenCopiesItsPlanTokenFlagsAndAims)
{
    GoalToken token(4, 60, &m_A, &m_B, 1, 2, 3);
    token.m_Status = eGoalStatus_Running;
    token.m_ReplaceOnInterrupt = true;
    // m_BehaviorFlag1 is true in a new token, so finding false in a copy proves that it was
    // carried over.
    token.m_BehaviorFlag1 = false;
    token.m_BehaviorFlag2 = false;
    token.m_Flag4 = true;
    token.m_PlanToken.m_Index = 9;
    token.m_PlanToken.m_Step = 6;
    token.m_PlanToken.m_WorkSprite = &m_C;
    token.m_PlanToken.m_WorkSprite2 = &m_A;
    // Later slots are used in the arrays, so copying only the first element would be noticed.
    token.m_PlanToken.m_WorkFlags[6] = true;
    token.m_PlanToken.m_WorkInts3[19] = 77;

    GoalToken copy(token);
    GoalToken assigned;
    assigned = token;
    for (const GoalToken* t : {&copy, &assigned}) {
        EXPECT_EQ(t->m_Index, 4);
        EXPECT_EQ(t->m_Priority, 60);
        EXPECT_EQ(t->m_Subject.Get(), &m_A);
        EXPECT_EQ(t->m_Object.Get(), &m_B);
        EXPECT_EQ(t->m_Param3, 3);
        EXPECT_EQ(t->m_Status, eGoalStatus_Running);
        EXPECT_TRUE(t->m_ReplaceOnInterrupt);
        EXPECT_FALSE(t->m_BehaviorFlag1);
        EXPECT_FALSE(t->m_BehaviorFlag2);
        EXPECT_TRUE(t->m_Flag4);
        EXPECT_EQ(t->m_PlanToken.m_Index, 9);
        EXPECT_EQ(t->m_PlanToken.m_Step, 6);
        EXPECT_EQ(t->m_PlanToken.m_WorkSprite.Get(), &m_C);
        EXPECT_EQ(t->m_PlanToken.m_WorkSprite2.Get(), &m_A);
        EXPECT_TRUE(t->m_PlanToken.m_WorkFlags[6]);
        EXPECT_EQ(t->m_PlanToken.m_WorkInts3[19], 77);
    }
    // The copies watch the sprites on their own.
    token.m_Subject = nullptr;
    EXPECT_EQ(copy.m_Subject.Get(), &m_A);
}

TEST_F(TokensTest, PlanTokenInitializeResetsStepAndTicksAndKeepsTheFirstWorkSprite)
{
    PlanToken plan(3, &m_A, &m_B, 4, 5, 6);
    EXPECT_EQ(plan.m_PlanStartTick, 70);
    EXPECT_EQ(plan.m_Param1, 4);
    plan.m_Step = 9;
    plan.m_StepStatus = ePlanStatus_Advance;
    plan.m_GoToStep = 4;
    // Both work sprites get the same value, so the different results below come from Initialize
    // alone: it keeps the first and empties the second. Code that reuses a plan token must expect
    // the old first sprite.
    plan.m_WorkSprite = &m_C;
    plan.m_WorkSprite2 = &m_C;
    Ledge ledge;
    plan.m_WorkLedges[1] = &ledge;
    plan.m_WorkValue = 8;
    plan.m_WorkInts1[4] = 1;
    plan.m_WorkFlags[0] = true;
    // Moved on from 70, so that the start ticks below can only have been read anew by Initialize.
    g_ShlGlobals->m_frameTick = 140;

    plan.Initialize();
    EXPECT_EQ(plan.m_Index, -1);
    EXPECT_EQ(plan.m_Subject.Get(), nullptr);
    EXPECT_EQ(plan.m_Param1, -1);
    EXPECT_EQ(plan.m_Step, -1);
    EXPECT_EQ(plan.m_StepStatus, ePlanStatus_New);
    EXPECT_EQ(plan.m_GoToStep, -1);
    EXPECT_EQ(plan.m_PlanStartTick, 140);
    EXPECT_EQ(plan.m_StepStartTick, 140);
    EXPECT_EQ(plan.m_WorkSprite.Get(), &m_C);
    EXPECT_EQ(plan.m_WorkSprite2.Get(), nullptr);
    EXPECT_EQ(plan.m_WorkLedges[1].Get(), nullptr);
    // The reset values differ: the single work value goes to -1, the work integers to 0.
    EXPECT_EQ(plan.m_WorkValue, -1);
    EXPECT_EQ(plan.m_WorkInts1[4], 0);
    EXPECT_FALSE(plan.m_WorkFlags[0]);
}

TEST_F(TokensTest, DeletingTheSubjectLeavesANullSubjectAndNothingElseChanged)
{
    auto* subject = new Thing;
    GoalToken token(2, 30, subject, &m_B, 7, 8, 9);
    token.m_PlanToken.m_WorkSprite = &m_B;
    // Only the pointer to the deleted sprite changes. The goal keeps its index and priority, so
    // whoever holds the token has to check the subject for null before using it.
    delete subject;
    EXPECT_EQ(token.m_Subject.Get(), nullptr);
    EXPECT_EQ(token.m_Object.Get(), &m_B);
    EXPECT_EQ(token.m_Index, 2);
    EXPECT_EQ(token.m_Priority, 30);
    EXPECT_EQ(token.m_Param2, 8);
    EXPECT_EQ(token.m_PlanToken.m_WorkSprite.Get(), &m_B);
}

TEST_F(TokensTest, InteractionTokensAreEqualOnlyWithTheSameIndexAndSprites)
{
    // Each unequal case differs from the base in one field only, so leaving any of the three out
    // of the comparison fails a line.
    const InteractionToken base(5, &m_A, &m_B);
    EXPECT_TRUE(base == InteractionToken(5, &m_A, &m_B));
    EXPECT_FALSE(base == InteractionToken(5, &m_C, &m_B));
    EXPECT_FALSE(base == InteractionToken(5, &m_A, &m_C));
    EXPECT_FALSE(base == InteractionToken(6, &m_A, &m_B));
}

TEST_F(TokensTest, AGoalRequestBecomesANewGoalTokenWithoutItsScore)
{
    // The score comes first, 7, then index 3 and priority 50. A goal token that took the score for
    // its index would show 7 below.
    GoalRequestToken request(7, 3, 50, &m_A, &m_B, 11, 12, 13);
    GoalToken goal(request);
    EXPECT_EQ(goal.m_Index, 3);
    EXPECT_EQ(goal.m_Priority, 50);
    EXPECT_EQ(goal.m_Subject.Get(), &m_A);
    EXPECT_EQ(goal.m_Object.Get(), &m_B);
    EXPECT_EQ(goal.m_Param1, 11);
    EXPECT_EQ(goal.m_Param3, 13);
    EXPECT_EQ(goal.m_Status, eGoalStatus_New);
    EXPECT_EQ(goal.m_PlanToken.m_Index, -1);
    EXPECT_EQ(goal.m_PlanToken.m_Step, -1);
    EXPECT_TRUE(goal.m_BehaviorFlag1);

    // A request's Initialize leaves its base part as it is.
    request.Initialize();
    // The score goes to -1 and the priority to 0, while index and sprites stay, so an initialized
    // request still names its goal.
    EXPECT_EQ(request.m_Score, -1);
    EXPECT_EQ(request.m_Priority, 0);
    EXPECT_EQ(request.m_Index, 3);
    EXPECT_EQ(request.m_Subject.Get(), &m_A);

    goal.m_Flag4 = true;
    goal.m_PlanToken.m_Step = 5;
    // A goal's Initialize goes further than a request's: it clears the index too and resets the
    // plan token inside, whose step returns from 5 to -1.
    goal.Initialize();
    EXPECT_EQ(goal.m_Index, -1);
    EXPECT_EQ(goal.m_Priority, 0);
    EXPECT_FALSE(goal.m_Flag4);
    EXPECT_EQ(goal.m_PlanToken.m_Step, -1);
}

TEST_F(TokensTest, AGoalHistoryTokenStartsAtTheCurrentCalendarTime)
{
    // The clock is fixed before the token is built, because the default constructor reads the time
    // at that moment.
    plat::SetWallClockForTesting(1234567);
    const GoalHistoryToken now;
    EXPECT_EQ(now.m_Goal, -1);
    EXPECT_EQ(static_cast<int32_t>(now.m_Started), 1234567);
    // A time passed in is kept as it is: 99, not the 1234567 still set on the clock.
    const GoalHistoryToken given(4, XTimestamp(99));
    EXPECT_EQ(given.m_Goal, 4);
    EXPECT_EQ(static_cast<int32_t>(given.m_Started), 99);
}

} // namespace

// Plan stepping (advance, phases, go-to steps, timing, the end of a plan
// seen by its goal in the same frame), the character debug manager, and
// the goal query of another character.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Characters/CharacterDebugManager.h"
#include "GoalsFixture.h"

namespace goaltest {
namespace {

using LoggingBaby = LoggingCharacterOf<BabySprite>;

// Runs a scripted plan P that does nothing but note the step it is run at and the seconds in that
// step, so every run leaves one pair in m_Seen. The tests set up the token by hand, call
// UpdatePlan or SetupGoToStep, and compare that pair with what the token holds afterwards.
class PlanStepsTest : public GoalsTest {
protected:
    void SetUp() override
    {
        GoalsTest::SetUp();
        ScriptedPlan plan("P");
        // The step is noted as it stands during the run. A starting step is moved on by one
        // afterwards, which is why a test can see 8 here and find 9 in the token.
        plan.m_Execute = [this](CharacterSprite&, PlanToken& token) {
            m_Seen.emplace_back(token.m_Step, token.m_SecondsInStep);
        };
        PutPlan(cSlotPlanP, plan);
        m_Seen.clear();
        m_Plan.Initialize(); // started at tick 0
        m_Plan.m_Index = cSlotPlanP;
    }
    // (step, seconds in step) at each run of the plan.
    std::vector<std::pair<int, int>> m_Seen;
    PlanToken m_Plan;
};

using Runs = std::vector<std::pair<int, int>>;

// Steps come in groups of four: 4 to 7 is one group and 8 to 11 the next. Advancing from 6
// therefore runs step 8 and leaves the token at 9, the running step of that group.
TEST_F(PlanStepsTest, AdvancingFromASuccessRunsTheNextGroupWithTheStepTimeRestarted)
{
    m_Plan.m_Step = 6;
    m_Plan.m_StepStatus = ePlanStatus_Advance;
    // A left-over go-to step must not win over the advance: taking 3 would have run group 0. It is
    // also expected to be reset to -1.
    m_Plan.m_GoToStep = 3;
    m_Plan.m_PlanStartTick = 0;
    m_Plan.m_StepStartTick = 30;
    g_ShlGlobals->m_frameTick = 100;
    m_Goals.UpdatePlan(m_Plan);
    EXPECT_EQ(m_Seen, (Runs{{8, 0}}));
    EXPECT_EQ(m_Plan.m_Step, 9);
    EXPECT_EQ(m_Plan.m_StepStatus, ePlanStatus_Running);
    EXPECT_EQ(m_Plan.m_GoToStep, -1);
    EXPECT_EQ(m_Plan.m_StepStartTick, 100);
    // Plan time is still counted from tick 0 when the step time restarts: 100 ticks at 14 a second
    // are 7 whole seconds.
    EXPECT_EQ(m_Plan.m_SecondsInPlan, 7);
    // A step that starts hands the character back its automatic behaviours.
    EXPECT_EQ(m_Character.GetFreeToAutoLook(), eLook_Held);
    EXPECT_TRUE(m_Character.GetFreeToAutoMood());
    EXPECT_TRUE(m_Character.GetFreeToAutoTalk());
}

// Step 5 lies in group 4 to 7, whose last step, 7, is the failure phase and whose third, 6, is the
// success phase. The status decides the phase, so a success reported from 7 leads to 6 in the same
// group.
TEST_F(PlanStepsTest, AFailedStepMovesToTheFailurePhase)
{
    m_Plan.m_Step = 5;
    m_Plan.m_StepStatus = ePlanStatus_StepFailed;
    m_Goals.UpdatePlan(m_Plan);
    EXPECT_EQ(m_Seen, (Runs{{7, 0}}));
    EXPECT_EQ(m_Plan.m_Step, 7);
    m_Plan.m_StepStatus = ePlanStatus_StepSucceeded;
    m_Goals.UpdatePlan(m_Plan);
    EXPECT_EQ(m_Plan.m_Step, 6);
}

TEST_F(PlanStepsTest, AGoToStepInTheSameGroupKeepsTheStepTimeAnotherGroupRestartsIt)
{
    m_Plan.m_Step = 2;
    m_Plan.m_StepStatus = ePlanStatus_Running;
    m_Plan.m_StepStartTick = 0;
    g_ShlGlobals->m_frameTick = 28;
    // SetupGoToStep runs the plan itself, without UpdatePlan, and begins at the first step of the
    // target's group. Steps 2 and 1 share group 0, so the start tick stays 0 and the run sees 28 /
    // 14 = 2 seconds.
    m_Goals.SetupGoToStep(m_Plan, 1);
    EXPECT_EQ(m_Seen, (Runs{{0, 2}}));
    EXPECT_EQ(m_Plan.m_Step, 1);
    EXPECT_EQ(m_Plan.m_StepStartTick, 0);
    // Step 9 belongs to group 8, so the run is at 8 and the step time starts again at tick 28.
    m_Goals.SetupGoToStep(m_Plan, 9);
    EXPECT_EQ(m_Seen.back(), std::make_pair(8, 0));
    EXPECT_EQ(m_Plan.m_Step, 9);
    EXPECT_EQ(m_Plan.m_StepStartTick, 28);
    // A go-to step set for a resumption is taken with a fresh step time.
    g_ShlGlobals->m_frameTick = 56;
    m_Plan.m_GoToStep = 12;
    m_Plan.m_StepStatus = ePlanStatus_Resume;
    m_Goals.UpdatePlan(m_Plan);
    EXPECT_EQ(m_Seen.back(), std::make_pair(12, 0));
    EXPECT_EQ(m_Plan.m_Step, 13);
}

// Each of the three updates runs step 0 again and leaves the token at 1, while the plan's own time
// goes on: tick 28 gives 2 seconds.
TEST_F(PlanStepsTest, APlanThatNeverRunsGoesBackToItsFirstStepAndCountsItsSeconds)
{
    PlanToken plan(cSlotPlanP, nullptr, nullptr, -1, -1, -1); // started at tick 0
    for (int tick : {0, 14, 28}) {
        g_ShlGlobals->m_frameTick = tick;
        m_Goals.UpdatePlan(plan);
        EXPECT_EQ(m_Seen.back().first, 0);
        EXPECT_EQ(plan.m_Step, 1);
    }
    EXPECT_EQ(m_Seen.size(), 3U);
    EXPECT_EQ(plan.m_SecondsInPlan, 2);
}

// One UpdateGoals call must produce the whole log: the goal starts, its plan runs and is cleaned
// up, the goal hears of the end as status 3 for success or 4 for failure, and the next goal
// starts.
TEST_F(GoalsTest, TheEndOfAPlanIsSeenByItsGoalInTheSameFrame)
{
    for (const bool success : {true, false}) {
        SetUp();
        PutGoal(cSlotGoalA, PlanGoal("planned", cSlotPlanP));
        ScriptedPlan ending("P");
        ending.m_Execute = [this, success](CharacterSprite&, PlanToken&) {
            if (success)
                m_Goals.PlanSuccess();
            else
                m_Goals.PlanFailure();
        };
        PutPlan(cSlotPlanP, ending);
        // Processing stays off while both goals are added, so that the single update below is the
        // one that starts the first of them.
        m_Goals.SetGoalProcessing(false);
        Add(cSlotGoalA, 80);
        Add(cSlotGoalB, 40);
        m_Goals.SetGoalProcessingFlag(true);
        m_Goals.UpdateGoals();
        EXPECT_EQ(m_Character.m_Log, (Log{"goal 20 s0", "plan 10 @0", "endplan 10", "cleanup",
                                         success ? "goal 20 s3" : "goal 20 s4", "pause 20", "goal 21 s0"}));
        EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 40}}));
        TearDown();
    }
    // The loop tears down after each pass, so the fixture is set up once more for the TearDown
    // that the test framework calls at the end.
    SetUp();
}

TEST_F(GoalsTest, TheDebugManagerListsGoalsAndDeletesWithoutCleanUp)
{
    CharacterDebugManager debug;
    debug.InitCharacterDebugManager(&m_Character);
    EXPECT_TRUE(debug.PauseCharacter());
    zqvector<char*> labels;
    EXPECT_EQ(debug.GetAllGoalStrings(labels), 41);
    EXPECT_STREQ(labels[6], "dropSprite");
    ScriptedGoal addOn("addOnGoal", 0x41444F4E);
    SBehaviorRegistry::RegisterGoal(addOn, nullptr);
    zqvector<char*> all;
    zqvector<char*> mine;
    EXPECT_EQ(debug.GetAllGoalStrings(all), 42);
    EXPECT_EQ(debug.GetMyGoalStrings(mine), 41);
    // The lists are appended to, not replaced, and the result is the total size: 41 labels from
    // the first call plus 42 now that the add-on goal is registered.
    EXPECT_EQ(debug.GetAllGoalStrings(labels), 41 + 42);
    zqvector<ZuraSprite*, const char*> sprites;
    sprites.Append(&m_Empty);
    debug.GetAllSprites(sprites);
    EXPECT_EQ(sprites.GetSize(), 1);

    LoggingBaby baby;
    baby.MakeManagers();
    GoalManager& goals = *baby.GetGoalManager();
    goals.InitGoalManager(&baby);
    goals.SetGoalProcessing(true);
    debug.InitCharacterDebugManager(&baby);
    EXPECT_EQ(debug.GetMyGoalStrings(mine), 41 + 41);
    PutGoal(cSlotGoalA, PlanGoal("planned", cSlotPlanP));
    PutPlan(cSlotPlanP, ScriptedPlan("P"));
    goals.AddGoal(GoalToken(cSlotGoalA, 80, nullptr, nullptr, -1, -1, -1));
    goals.AddGoal(GoalToken(cSlotGoalB, 40, nullptr, nullptr, -1, -1, -1));
    baby.m_Log.clear();
    // The argument is a position in the goal list. 10 and -1 match no goal; 0 removes the goal of
    // priority 80, and the empty log shows that neither goal nor plan was called for it.
    debug.DeleteGoal(10);
    debug.DeleteGoal(-1);
    debug.DeleteGoal(0);
    EXPECT_EQ(baby.m_Log, Log{});
    EXPECT_EQ(goals.GetGoal(0).m_Index, cSlotGoalB);
    // The remaining goal has moved up to position 0, and an index of -1 marks the position behind
    // it as empty.
    EXPECT_EQ(goals.GetGoal(1).m_Index, -1);
    goals.UpdateGoals();
    EXPECT_EQ(baby.m_Log, Log{"goal 21 s0"});
}

TEST_F(GoalsTest, GetGoalInfo5ReadsABabysActiveGoalAndNothingElsesGoals)
{
    NamedThing toy("Toy");
    LoggingBaby baby;
    baby.MakeManagers();
    GoalManager& goals = *baby.GetGoalManager();
    goals.InitGoalManager(&baby);
    goals.SetGoalProcessing(true);
    PutGoal(cSlotGoalA, PlanGoal("planned", cSlotPlanP));
    PutPlan(cSlotPlanP, ScriptedPlan("P"));
    goals.AddGoal(GoalToken(cSlotGoalA, 80, &toy, nullptr, -1, -1, -1));
    // Only the plan token is given this object, so finding it below shows that the object is read
    // from the plan token.
    goals.GetGoal(0).m_PlanToken.m_Object = &m_Empty;

    int goal = 0;
    int plan = 0;
    XTSmartPtr<ZuraSprite*> subject;
    XTSmartPtr<ZuraSprite*> object;
    m_Character.GetGoalInfo5(&baby, goal, plan, subject, object);
    EXPECT_EQ(goal, cSlotGoalA);
    EXPECT_EQ(plan, cSlotPlanP);
    EXPECT_EQ(subject.Get(), &toy);
    EXPECT_EQ(object.Get(), &m_Empty);
    EXPECT_EQ(baby.GetActiveGoal(), SBehaviorRegistry::GetGoal(cSlotGoalA));

    for (ZuraSprite* other : {static_cast<ZuraSprite*>(&toy), static_cast<ZuraSprite*>(&m_Character),
             static_cast<ZuraSprite*>(nullptr)}) {
        m_Character.GetGoalInfo5(other, goal, plan, subject, object);
        EXPECT_EQ(goal, -1);
        EXPECT_EQ(plan, -1);
        EXPECT_EQ(subject.Get(), nullptr);
        EXPECT_EQ(object.Get(), nullptr);
        // Fills both pointers again, so the next round proves that they are cleared and not merely
        // still null from this one.
        subject = &toy;
        object = &toy;
    }
    goals.DeleteGoal(0, false);
    EXPECT_EQ(baby.GetActiveGoal(), nullptr);
}

} // namespace
} // namespace goaltest

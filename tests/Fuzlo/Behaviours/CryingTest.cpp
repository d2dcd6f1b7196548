// Crying, emotional displays and the entrance: the cry goal's gates, the
// cry plan's end, the emotional display's eyes, and the entrance's display
// playing.
#include "BehaviourFixture.h"

#include "Behaviours/Crying.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cCryAction = 358; // the default crying action
constexpr int cTearfulAction1 = 390; // the tearful cries
constexpr int cTearfulAction2 = 391;

// A baby whose eye expressions are logged.
class CryEyesBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // Each override logs its word and then calls the base, so the eyes still change as they would
    // on a plain FrameBaby and the log keeps the order of the calls.
    void EyesSad(int rate) override
    {
        m_Eyes.push_back("sad");
        FrameBaby::EyesSad(rate);
    }
    void EyesMean(int rate) override
    {
        m_Eyes.push_back("mean");
        FrameBaby::EyesMean(rate);
    }
    // Nothing in the tests clears this log, and it is compared whole, so an extra or repeated eye
    // expression fails the comparison too.
    std::vector<std::string> m_Eyes;
};

class CryingTest : public BehaviourTest {
protected:
    // The cry goal's score over `runs` filters in the context.
    static int Passes(BabySprite& baby, GoalSearchContext context, int runs)
    {
        // Only a score of exactly 500 counts as a pass. The goal rolls dice in its filter, so the
        // count estimates a chance: at three in four, 400 runs give about 300.
        int passed = 0;
        for (int run = 0; run < runs; ++run) {
            // Both are reset for each run because the filter takes them by reference and could
            // otherwise hand one run's values to the next.
            int priority = 0;
            int param1 = 0;
            passed += Score(baby, eBabyGoal_Cry, context, nullptr, nullptr, priority, param1) == 500 ? 1 : 0;
        }
        return passed;
    }
};

TEST_F(CryingTest, TheCryGoalPassesByUrgencyOnlyInTheIdleSearchOnceABoutIsRecorded)
{
    FrameBaby* baby = StarterBaby();
    baby->PlaceDrawRect(XRect(200, 150, 330, 250));
    baby->m_cryingStage = -1;
    EXPECT_EQ(Passes(*baby, eSearch_Idle, 20), 0) << "not crying";
    baby->m_cryingStage = 1;
    // No bout recorded: any search, three times in four.
    constexpr int cRuns = 400;
    // The expected count is 400 * 0.75 = 300 with a standard deviation of about 8.7, so the margin
    // of 30 leaves room for chance but not for a noticeably different percentage.
    for (const GoalSearchContext context : {eSearch_Event, eSearch_Biorhythm, eSearch_OtherBaby, eSearch_Idle})
        EXPECT_NEAR(Passes(*baby, context, cRuns), 300, 30) << context;
    int priority = 0;
    int param1 = 0;
    // A forced true roll gives 0 and a forced false one gives 500, so the 25 % is the chance of
    // refusing to cry, not of crying.
    baby->m_Dice = {true};
    ASSERT_EQ(Score(*baby, eBabyGoal_Cry, eSearch_Idle, nullptr, nullptr, priority, param1), 0) << "the 25 % roll";
    baby->m_Dice = {false};
    ASSERT_EQ(Score(*baby, eBabyGoal_Cry, eSearch_Idle, nullptr, nullptr, priority, param1), 500);
    EXPECT_EQ(priority, 99);
    // A bout just recorded: only the idle search, with the urgency as chance.
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalCry::cCryingDrama));
    // (The urgency is drawn afresh each time: its mean is the chance.)
    int urgencies = 0;
    for (int run = 0; run < cRuns; ++run)
        urgencies += baby->GetDramaManager().GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(3));
    // At a full urgency of 100 on every draw the sum would be 40000. A smaller sum shows that
    // recording the bout lowered the chance, without which the idle check below would prove
    // little.
    ASSERT_LT(urgencies, 100 * cRuns);
    for (const GoalSearchContext context : {eSearch_Event, eSearch_Biorhythm, eSearch_OtherBaby})
        EXPECT_EQ(Passes(*baby, context, cRuns), 0) << context;
    // The urgency is a percentage, so the sum over 400 draws divided by 100 is the expected number
    // of passes: a mean of 40 sums to 16000 and predicts 160.
    EXPECT_NEAR(Passes(*baby, eSearch_Idle, cRuns), urgencies / 100, 35);
    // Asleep, or within the window's margin: never.
    baby->PlaceDrawRect(XRect(20, 150, 150, 250));
    // The rectangle is still 130 by 100 and the baby is still crying; only its place has changed,
    // from x 200 to x 20.
    EXPECT_EQ(Passes(*baby, eSearch_Idle, 50), 0) << "at the left edge";
}

TEST_F(CryingTest, TheCryPlanFacesThePlayerCriesAndEndsAtOnceWhenTheCryingStops)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    baby->GetFudger(rotation).SetCurVal(0);
    baby->m_cryingStage = 1;
    BabyFields(*baby).m_cryingLayerAction = 112;
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Cry, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_Cry);
    // Without a tearful action the plan never ends by its own choice.
    std::vector<int> played;
    bool recorded = false;
    // At 14 frames a second this is 40 seconds, in which the goal must stay active on every frame.
    for (int frame = 0; frame < 14 * 40; ++frame) {
        // Stage and layer are set again before every frame, so that nothing a frame does to them
        // can end the crying early.
        baby->m_cryingStage = 1;
        BabyFields(*baby).m_cryingLayerAction = 112;
        Frames(1);
        // The urgency is drawn afresh on each call, so a single draw below 100 on any frame is
        // enough and the flag then stays set.
        recorded = recorded || baby->GetDramaManager().GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(3)) < 100;
        const int action = baby->GetCurAction();
        // Only changes of action are kept, and negative values are skipped: 358, 358, -1, 358
        // leaves one entry.
        if (action >= 0 && (played.empty() || played.back() != action))
            played.push_back(action);
        ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_Cry) << frame;
    }
    EXPECT_NE(std::find(played.begin(), played.end(), cCryAction), played.end());
    EXPECT_TRUE(recorded) << "the bout recorded after the first crying action";
    // The crying stops: the plan ends at once, rewarded.
    baby->m_cryingStage = -1;
    Frames(2);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Cry);
}

TEST_F(CryingTest, ATearfulCryingLayerBringsTheTearfulActionsAndOnlyThenMayThePlanEnd)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    baby->GetFudger(rotation).SetCurVal(0);
    baby->m_cryingStage = 1;
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Cry, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    bool tearful = false;
    const bool ended = FramesUntil(
        [&] {
            // The condition also keeps the baby crying, with a layer of 105 where the test before
            // used 112. The action is noted before the goal is checked, so a tearful action seen
            // together with the goal's end still counts.
            baby->m_cryingStage = 1;
            BabyFields(*baby).m_cryingLayerAction = 105;
            const int action = baby->GetCurAction();
            tearful = tearful || action == cTearfulAction1 || action == cTearfulAction2;
            if (Active(*baby).m_Index != eBabyGoal_Cry) {
                EXPECT_TRUE(tearful) << "ended before a tearful action";
                return true;
            }
            return false;
        },
        14 * 120);
    // The check inside the condition runs only if the goal ends; this one also fails when no
    // tearful action came at all.
    EXPECT_TRUE(tearful);
    EXPECT_TRUE(ended) << "with tearful actions the plan ends by chance";
}

TEST_F(CryingTest, TheEmotionalDisplayPlaysItsActionWithTheEyesItNames)
{
    struct Case {
        int eyes;
        std::vector<std::string> expected;
    };
    // The goal's third parameter picks the eyes: 1 logs mean, 0 logs sad, and 2 must leave them
    // alone.
    const Case cases[] = {{1, {"mean"}}, {0, {"sad"}}, {2, {}}};
    for (const Case& c : cases) {
        auto* baby = StarterBaby<CryEyesBaby>();
        baby->m_ChoosesGoals = false;
        baby->GetFudger(rotation).SetCurVal(0);
        baby->m_Pushed.clear();
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Emotional, 99, g_EmptySprite, g_EmptySprite, 73, 0, c.eyes));
        // No frame has run since the goal was added, so the eyes must be set while AddGoal starts
        // the plan.
        EXPECT_EQ(baby->m_Eyes, c.expected) << c.eyes;
        const GoalToken& goal = Active(*baby);
        ASSERT_EQ(goal.m_Index, eBabyGoal_Emotional);
        EXPECT_EQ(goal.m_Param1, -1) << "the parameters went to the plan";
        EXPECT_EQ(goal.m_PlanToken.m_Param1, 73);
        EXPECT_TRUE(GoalFields(Active(*baby)).m_ignoresOtherBabies);
        EXPECT_EQ(baby->GetCurState(), eBabyState_Metascript) << "already facing: the display plays at once";
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Emotional; }, 200)) << c.eyes;
        EXPECT_NE(std::find(baby->m_Pushed.begin(), baby->m_Pushed.end(), 73), baby->m_Pushed.end());
        baby->NewState(eBabyState_None);
    }
}

TEST_F(CryingTest, TheEntrancesEmotionalDisplayPlays)
{
    auto* baby = new FrameBaby(nullptr);
    LoadInfo info(301, "Ava");
    info.itsClassID = 301;
    info.itsGUID.MakeGUID();
    g_ShlGlobals->m_frameTick = 1;
    baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
    // The baby joins the fixture's list before the first ASSERT, because a failed one returns from
    // the test at once.
    m_Babies.push_back(baby);
    const GoalToken& goal = Active(*baby);
    ASSERT_EQ(goal.m_Index, eBabyGoal_Emotional);
    // The display is one of three, so the chosen number is copied here and the wait below looks
    // for that one, whatever becomes of the goal meanwhile.
    const int display = goal.m_PlanToken.m_Param1;
    EXPECT_TRUE(display == 73 || display == 696 || display == 697) << display;
    // The action must be seen before the goal's end is awaited; a goal that ended without playing
    // it would fail here.
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurAction() == display; }, 200));
    EXPECT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Emotional; }, 400));
}

} // namespace
} // namespace behaviourtest

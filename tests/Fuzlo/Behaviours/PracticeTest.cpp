// Standing and walking practice: the filter's gates, the alternation of the
// attempts, the end chances after their times and an interrupted practice.
#include "BehaviourFixture.h"

#include <set>

#include "Behaviours/Practice.h"
#include "Characters/DramaManager.h"
#include "Objects/ToySprite.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cWalkSeconds = 30; // a practice of walks lasts at least this long

// Serves only as a subject or object that is not the empty sprite; its Draw paints nothing.
class PracticeToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class PracticeTest : public BehaviourTest {
protected:
    // Gives the state in which the filter can offer the practice: stage 4, energy 80 and a
    // rectangle well inside the bounds. Goal choosing is switched off so that goals come from the
    // test alone.
    FrameBaby* ReadyBaby()
    {
        FrameBaby* baby = StarterBaby();
        baby->m_ChoosesGoals = false;
        baby->PlaceDrawRect(XRect(200, 200, 330, 300));
        SetEnergy(*baby, 80);
        SetStage(*baby, 4);
        return baby;
    }
    static void SetStage(BabySprite& baby, int stage)
    {
        baby.SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(stage));
    }
    // The practice's drama variable made not urgent at all: one moment in
    // its period already reaches its target.
    static void SatisfyDrama(BabySprite& baby)
    {
        // Taken by reference, so the changes below reach the baby's own variable and not a copy.
        DramaVariableToken& token = baby.GetDramaManager()[BabyGoalTryToStandAndWalk::cDramaVariable];
        token.m_MinTarget = token.m_MaxTarget = 1;
        token.SetJustOccured();
    }
    // How many of `runs` searches with nothing to do offer the practice.
    static int Offers(BabySprite& baby, int runs, ZuraSprite* subject = g_EmptySprite,
        ZuraSprite* object = g_EmptySprite, GoalSearchContext context = eSearch_Idle)
    {
        int offered = 0;
        for (int i = 0; i < runs; ++i) {
            // Both results are reset for each search, so a priority left by an earlier offer
            // cannot satisfy the check below.
            int priority = 0;
            int param1 = 0;
            const int score = Score(baby, eBabyGoal_TryToStandAndWalk, context, subject, object, priority, param1);
            if (score != 0) {
                // An offer has one fixed score and priority, so chance decides only whether it is
                // made, and counting the nonzero scores is enough.
                EXPECT_EQ(score, 200);
                EXPECT_EQ(priority, 99);
                ++offered;
            }
        }
        return offered;
    }
    static GoalToken Practice() { return GoalToken(eBabyGoal_TryToStandAndWalk, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1); }
};

// Passing the gates only makes an offer possible, as a random draw follows. The rows therefore ask
// whether an offer turns up at all, and the share of offers is measured separately afterwards.
TEST_F(PracticeTest, TheFilterGatesAtTheirBoundsAndPassesHalfTheSearches)
{
    FrameBaby* baby = ReadyBaby();
    PracticeToy toy;
    struct Case {
        const char* name;
        int stage, energy;
        XRect rect;
        GoalSearchContext context;
        ZuraSprite* subject;
        ZuraSprite* object;
        bool offered;
    };
    // Rows come in pairs around a bound: energy 25 passes and 24 fails, left 100 passes and 99
    // fails, right 540 passes and 541 fails. The row at left 100 also passes null for subject and
    // object, which must count as having none, just like the empty sprite.
    const Case cases[] = {
        {"ready", 4, 80, XRect(200, 200, 330, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, true},
        {"stage 3", 3, 80, XRect(200, 200, 330, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, false},
        {"energy 25", 4, 25, XRect(200, 200, 330, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, true},
        {"energy 24", 4, 24, XRect(200, 200, 330, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, false},
        {"left at 100", 4, 80, XRect(100, 200, 230, 300), eSearch_Idle, nullptr, nullptr, true},
        {"left at 99", 4, 80, XRect(99, 200, 229, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, false},
        {"right at 540", 4, 80, XRect(410, 200, 540, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, true},
        {"right at 541", 4, 80, XRect(411, 200, 541, 300), eSearch_Idle, g_EmptySprite, g_EmptySprite, false},
        {"bottom at 381", 4, 80, XRect(200, 281, 330, 381), eSearch_Idle, g_EmptySprite, g_EmptySprite, false},
        {"near the top", 4, 80, XRect(200, -60, 330, 40), eSearch_Idle, g_EmptySprite, g_EmptySprite, true},
        {"an event", 4, 80, XRect(200, 200, 330, 300), eSearch_Event, g_EmptySprite, g_EmptySprite, false},
        {"a subject", 4, 80, XRect(200, 200, 330, 300), eSearch_Idle, &toy, g_EmptySprite, false},
        {"an object", 4, 80, XRect(200, 200, 330, 300), eSearch_Idle, g_EmptySprite, &toy, false},
    };
    for (const Case& c : cases) {
        SetStage(*baby, c.stage);
        SetEnergy(*baby, c.energy);
        baby->PlaceDrawRect(c.rect);
        // With about half of the searches passing, 40 misses in a row have a chance of roughly one
        // in 10 to the 12th, so an open gate will practically never look closed.
        const int offered = Offers(*baby, 40, c.subject, c.object, c.context);
        if (c.offered)
            EXPECT_GT(offered, 0) << c.name;
        else
            EXPECT_EQ(offered, 0) << c.name;
    }
    // Urgent (the moment never happened): about half of the searches pass.
    baby->PlaceDrawRect(XRect(200, 200, 330, 300));
    SetEnergy(*baby, 80);
    SetStage(*baby, 4);
    // Half of 2000 is 1000, with a standard deviation of about 22. The limits of 850 and 1150 lie
    // more than six deviations away, so chance alone will hardly ever break them.
    const int offered = Offers(*baby, 2000);
    EXPECT_GT(offered, 850);
    EXPECT_LT(offered, 1150);
    // Not urgent at all: never.
    SatisfyDrama(*baby);
    EXPECT_EQ(Offers(*baby, 200), 0);
}

TEST_F(PracticeTest, ABabyBelowTheStageNeverPractisesOfItsOwnAccord)
{
    FrameBaby* baby = ReadyBaby();
    SetStage(*baby, 3);
    baby->m_ChoosesGoals = true;
    bool practised = false;
    // The result is ignored on purpose, since running through all 1680 frames without a hit is the
    // expected outcome.
    FramesUntil(
        [&] {
            // The or-assignment keeps an earlier hit. Goal and state are both watched, so a
            // practice that shows in just one of them still counts.
            practised |= Active(*baby).m_Index == eBabyGoal_TryToStandAndWalk ||
                         baby->GetCurState() == eBabyState_TryToStand;
            return practised;
        },
        14 * 120);
    EXPECT_FALSE(practised);
}

// Runs one whole practice without interference, then checks its length from the frame ticks and
// its order from the traced states.
TEST_F(PracticeTest, StandsAndWalksAlternateAndThePracticeEndsOnlyAfterItsTime)
{
    FrameBaby* baby = ReadyBaby();
    SetStage(*baby, 7); // a walk at 6 never ends by itself
    baby->GetGoalManager()->AddGoal(Practice());
    const int start = g_ShlGlobals->m_frameTick;
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_TryToStandAndWalk; }, 14 * 600));
    // There are 14 ticks to a second and the division rounds down: 419 ticks give 29 and fail, 420
    // give 30 and pass.
    const int seconds = (g_ShlGlobals->m_frameTick - start) / 14;
    EXPECT_GE(seconds, cWalkSeconds);
    // Stand, walk, stand, walk ...: a walk always follows a stand.
    std::vector<int> attempts;
    for (const std::string& entry : Traced("state 5")) {
        // Skips the six characters of "state " to leave the number, so "state 57" would give 57.
        const int state = std::stoi(entry.substr(6));
        // Repeats of the same state are folded into one attempt, because a failed stand may be
        // retried: stand, stand, walk is kept as stand, walk. Other states in the trace are passed
        // over.
        if ((state == eBabyState_TryToStand || state == eBabyState_TryToWalk) &&
            (attempts.empty() || attempts.back() != state))
            attempts.push_back(state);
    }
    // Four entries, starting with a stand, mean that the baby got as far as a second walk.
    ASSERT_GE(attempts.size(), 4U);
    for (size_t i = 0; i < attempts.size(); ++i)
        EXPECT_EQ(attempts[i], i % 2 == 0 ? eBabyState_TryToStand : eBabyState_TryToWalk) << i;
}

// Calls the plan directly at a chosen step and time instead of playing up to it, so the exact
// second on either side of a bound can be tested.
TEST_F(PracticeTest, FailedStandsRetryAndMayEndOnlyFromFifteenSeconds)
{
    FrameBaby* baby = ReadyBaby();
    GoalManager& goals = *baby->GetGoalManager();
    auto& plan = *SBehaviorRegistry::GetPlan(eBabyPlan_TryToStandAndWalk);
    struct Case {
        int step, seconds;
        bool mayEnd;
    };
    // Step 3 may end the practice from 15 seconds on, steps 6 and 7 only from 30. Each limit is
    // tested at its last forbidden second and its first allowed one.
    for (const Case& c : {Case{3, 14, false}, Case{3, 15, true}, Case{6, 29, false}, Case{7, 29, false},
             Case{6, 30, true}, Case{7, 30, true}}) {
        // Collects which outcomes occurred: false for another stand, true for an end. Sixty runs
        // leave one entry or two, however often each came up.
        std::set<bool> ended;
        for (int i = 0; i < 60; ++i) {
            goals.AddGoal(Practice());
            // Clears the state that adding the goal may have started, so that a stand found after
            // Execute was started by that call.
            baby->NewState(eBabyState_None);
            // A reference into the active goal, so it must be taken anew after each AddGoal, and
            // what is written here is what Execute works on.
            PlanToken& token = Active(*baby).m_PlanToken;
            token.m_Index = eBabyPlan_TryToStandAndWalk;
            token.m_StepStatus = ePlanStatus_Running;
            token.m_Step = c.step;
            token.m_SecondsInPlan = c.seconds;
            plan.Execute(*baby, token);
            // Either a stand again at once, or the end of the practice.
            ended.insert(baby->GetCurState() != eBabyState_TryToStand);
            goals.DeleteAllGoalsBeyondIndex(-1, true);
        }
        // A retry must remain possible in every case, even once the time is up, as ending is a
        // chance and not a certainty.
        EXPECT_TRUE(ended.count(false)) << c.step << " at " << c.seconds;
        // Works both ways: an end must turn up at least once in the 60 runs where it is allowed,
        // and never where it is not.
        EXPECT_EQ(ended.count(true) == 1, c.mayEnd) << c.step << " at " << c.seconds;
    }
}

TEST_F(PracticeTest, AnInterruptedPracticeIsResumedAfreshOrDroppedByItsFlag)
{
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "dropped" : "resumed");
        FrameBaby* baby = ReadyBaby();
        SetStage(*baby, 6);
        GoalManager& goals = *baby->GetGoalManager();
        goals.AddGoal(Practice());
        // Set on the goal already in the manager, and before the interruption, when the flag takes
        // effect.
        GoalFields(Active(*baby)).m_abandonOnInterrupt = abandon;
        // The interruption comes during a walk so that a fresh start can be told from a
        // continuation: a resumed practice must show a stand again.
        ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_TryToWalk; }, 14 * 60));
        // Priority 100 beats the practice's 99, so this goal becomes active at once, without a
        // frame in between.
        goals.AddGoal(GoalToken(eBabyGoal_Emotional, 100, g_EmptySprite, g_EmptySprite, 73, 0, 0));
        EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Emotional);
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Emotional; }, 14 * 120));
        if (abandon) {
            EXPECT_NE(Active(*baby).m_Index, eBabyGoal_TryToStandAndWalk);
        } else {
            EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_TryToStandAndWalk);
            Frames(2);
            EXPECT_EQ(baby->GetCurState(), eBabyState_TryToStand);
        }
        // The fixture's list is emptied before the delete, so that it keeps no pointer to the dead
        // baby and the second round starts with a new one.
        m_Babies.clear();
        delete baby;
    }
}

} // namespace
} // namespace behaviourtest

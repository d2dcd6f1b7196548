// The goal search: the don't-interrupt stop, filters that score nothing,
// the weighted draw for every possible pick, scores of any size, the
// history's whole seconds, the character replaced by the empty sprite, and
// whether the to-do list only repeats what the character does.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Foundation/FuzloMath.h"
#include "GoalsFixture.h"

namespace goaltest {
namespace {

using LoggingBaby = LoggingCharacterOf<BabySprite>;

// Builds a filter that gives the same score and priority whatever is searched for. Both numbers
// are captured by value, since the filter is used after this function has returned.
FilterFn GoalSearchScoring(int score, int priority)
{
    return [score, priority](CharacterSprite&, GoalSearchContext, EventName, int& p, XTSmartPtr<ZuraSprite*>&,
               XTSmartPtr<ZuraSprite*>&, int&, int&, int&) {
        p = priority;
        return score;
    };
}

TEST_F(GoalsTest, ADontInterruptGoalStopsTheSearchAndLeavesTheList)
{
    LoggingBaby baby;
    baby.m_IsBaby = true;
    baby.MakeManagers();
    GoalManager& goals = *baby.GetGoalManager();
    goals.InitGoalManager(&baby);
    goals.SetGoalProcessing(true);
    ScriptedGoal calm("calm");
    calm.DontInterrupt();
    PutGoal(cSlotGoalA, calm);
    ScriptedGoal eager("eager");
    eager.m_Filter = GoalSearchScoring(10, 90);
    PutGoal(cSlotGoalB, eager);

    goals.AddGoal(GoalToken(cSlotGoalA, 40, nullptr, nullptr, -1, -1, -1));
    // This entry is a marker. A search that got under way would replace the list, so finding the
    // score of 7 afterwards shows that it stopped before touching it.
    goals.GetToDoList().Append(GoalRequestToken(7, cSlotGoalC, 30, nullptr, nullptr, -1, -1, -1));
    goals.SearchAndAddGoal(eSearch_Event, eEvent_PutDown, nullptr, nullptr, false);
    ASSERT_EQ(goals.GetToDoList().GetSize(), 1);
    EXPECT_EQ(goals.GetToDoList()[0].m_Score, 7);
    EXPECT_EQ(goals.GetGoal(1).m_Index, -1);

    // Goal A stays in its slot and only its registered behaviour changes, now without the flag.
    // The same search then drops the marker, lists B alone and adds it at 90, ahead of A at 40.
    PutGoal(cSlotGoalA, ScriptedGoal("calm"));
    goals.SearchAndAddGoal(eSearch_Event, eEvent_PutDown, nullptr, nullptr, false);
    ASSERT_EQ(goals.GetToDoList().GetSize(), 1);
    EXPECT_EQ(goals.GetToDoList()[0].m_Index, cSlotGoalB);
    EXPECT_EQ(goals.GetGoal(0).m_Index, cSlotGoalB);
    EXPECT_EQ(goals.GetGoal(0).m_Priority, 90);
}

TEST_F(GoalsTest, FiltersThatAllScoreZeroAddNothing)
{
    m_Goals.SearchAndAddGoal(eSearch_Idle, cNoEvent, nullptr, nullptr, false);
    EXPECT_EQ(m_Goals.GetToDoList().GetSize(), 0);
    EXPECT_EQ(Slots(), SlotList{});
    // A goal manager without a character asks no filter.
    ScriptedGoal eager("eager");
    eager.m_Filter = GoalSearchScoring(10, 90);
    PutGoal(cSlotGoalB, eager);
    // This manager has not been through InitGoalManager. Goal B would score 10 if it were asked,
    // so the empty list shows that its filter was not called.
    GoalManager unbound;
    unbound.SetGoalProcessing(true);
    unbound.SearchAndAddGoal(eSearch_Idle, cNoEvent, nullptr, nullptr, false);
    EXPECT_EQ(unbound.GetToDoList().GetSize(), 0);
    EXPECT_EQ(unbound.GetGoal(0).m_Index, -1);
}

TEST_F(GoalsTest, TheDrawChoosesByWeightForEveryPossiblePick)
{
    struct Case {
        std::vector<int> scores;
        std::vector<int> chosenForPick; // list position for pick 0, 1, ...
    };
    // The draw runs from 0 to the sum inclusive, and the first entry whose running total reaches
    // the pick wins. For {3, 2}, picks 0 to 3 give entry 0 and picks 4 and 5 give entry 1. Entries
    // of zero or less are passed over even at pick 0. A negative score still lowers the sum, so
    // {-2, 5} has only picks 0 to 3.
    const Case cases[] = {
        {{3, 2}, {0, 0, 0, 0, 1, 1}},
        {{0, 5}, {1, 1, 1, 1, 1, 1}},
        {{-2, 5}, {1, 1, 1, 1}},
        {{4, 0, 1}, {0, 0, 0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        int sum = 0;
        for (const int score : c.scores)
            sum += score;
        ASSERT_EQ(static_cast<int>(c.chosenForPick.size()), sum + 1);
        for (int pick = 0; pick <= sum; ++pick) {
            uint32_t seed = 1;
            // Looks for a seed whose first draw is the wanted pick, so that the manager's own draw
            // can be made to give the same number.
            for (;; ++seed) {
                plat::SeedRandom(seed);
                if (rand2(0, sum) == pick)
                    break;
            }
            SetUp();
            for (size_t i = 0; i < c.scores.size(); ++i)
                m_Goals.GetToDoList().Append(
                    GoalRequestToken(c.scores[i], 30 + static_cast<int>(i), 40, nullptr, nullptr, -1, -1, -1));
            // The seed is set last, because SetUp seeds the generator with 1 and the manager's
            // draw has to be the first one after this.
            plat::SeedRandom(seed);
            m_Goals.NewAddGoalFromToDoList(false);
            EXPECT_EQ(m_Goals.GetGoal(0).m_Index, 30 + c.chosenForPick[pick]) << "pick " << pick;
            EXPECT_EQ(m_Goals.GetToDoList().GetSize(), static_cast<int>(c.scores.size()));
            TearDown();
        }
    }
    SetUp();
}

TEST_F(GoalsTest, ScoresOfAnySizeNeverOverflowTheSum)
{
    // Added as plain ints, two of the smallest or two of the largest values would overflow. The
    // first pair must choose nothing. The second must choose exactly one goal, and which one is
    // left to the draw.
    m_Goals.GetToDoList().Append(GoalRequestToken(INT_MIN, 30, 40, nullptr, nullptr, -1, -1, -1));
    m_Goals.GetToDoList().Append(GoalRequestToken(INT_MIN, 31, 40, nullptr, nullptr, -1, -1, -1));
    m_Goals.NewAddGoalFromToDoList(false);
    EXPECT_EQ(Slots(), SlotList{});
    m_Goals.NewResetToDoList();
    m_Goals.GetToDoList().Append(GoalRequestToken(INT_MAX, 30, 40, nullptr, nullptr, -1, -1, -1));
    m_Goals.GetToDoList().Append(GoalRequestToken(INT_MAX, 31, 40, nullptr, nullptr, -1, -1, -1));
    m_Goals.NewAddGoalFromToDoList(false);
    EXPECT_EQ(Slots().size(), 1U);
}

TEST_F(GoalsTest, DidGoalRecentlyCountsWholeSecondsOfTheWallClock)
{
    const int64_t start = 1'700'000'000;
    EXPECT_FALSE(m_Goals.DidGoalRecently(cSlotGoalA, 60));
    Add(cSlotGoalA, 40);
    XTimestamp started(0);
    ASSERT_TRUE(m_Goals.GetGoalFromHistory(cSlotGoalA, started));
    EXPECT_EQ(static_cast<int32_t>(started), start);
    // The start was at second 0, so with a limit of 60 an age of 59 still counts as recent and an
    // age of 60 no longer does.
    plat::SetWallClockForTesting(start + 59);
    EXPECT_TRUE(m_Goals.DidGoalRecently(cSlotGoalA, 60));
    plat::SetWallClockForTesting(start + 60);
    EXPECT_FALSE(m_Goals.DidGoalRecently(cSlotGoalA, 60));
    EXPECT_FALSE(m_Goals.DidGoalRecently(cSlotGoalB, 60));
    // Resuming after an interruption is no start; a restart overwrites the
    // goal's one entry.
    Add(cSlotGoalB, 80);
    m_Goals.SetActiveGoalStatus(eGoalStatus_Done);
    m_Goals.UpdateGoals();
    EXPECT_EQ(m_Goals.GetGoal(0).m_Index, cSlotGoalA);
    EXPECT_FALSE(m_Goals.DidGoalRecently(cSlotGoalA, 60));
    // A has to leave its slot first, so that the next Add is a real start. The history then holds
    // two entries, one for A with the new time and one for B.
    m_Goals.DeleteGoal(0, false);
    Add(cSlotGoalA, 40);
    EXPECT_EQ(m_Goals.GetGoalHistory().GetSize(), 2);
    EXPECT_TRUE(m_Goals.DidGoalRecently(cSlotGoalA, 60));
}

TEST_F(GoalsTest, TheCharacterItselfReachesTheFiltersAsTheEmptySprite)
{
    NamedThing toy("Toy");
    NamedThing other("Other");
    std::vector<ZuraSprite*> seen;
    ScriptedGoal watcher("watcher");
    watcher.m_Filter = [&seen, &other](CharacterSprite&, GoalSearchContext, EventName, int& priority,
                           XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& p1, int&, int&) {
        seen.push_back(subject.Get());
        seen.push_back(object.Get());
        subject = &other; // the next goal starts from the given sprites again
        priority = 30;
        p1 = 5;
        return -3;
    };
    PutGoal(cSlotGoalA, watcher);
    PutGoal(cSlotGoalB, watcher);
    m_Goals.SearchGoals(eSearch_OtherBaby, cNoEvent, &m_Character, &toy);
    // Each filter call records a subject and an object, so these are two pairs, one for each goal.
    // The character given as subject arrives as the empty sprite, while the toy comes through
    // unchanged.
    EXPECT_EQ(seen, (std::vector<ZuraSprite*>{&m_Empty, &toy, &m_Empty, &toy}));
    // Negative scores are listed, with what the filter left.
    ASSERT_EQ(m_Goals.GetToDoList().GetSize(), 2);
    const GoalRequestToken& request = m_Goals.GetToDoList()[0];
    EXPECT_EQ(request.m_Score, -3);
    EXPECT_EQ(request.m_Subject.Get(), &other);
    EXPECT_EQ(request.m_Priority, 30);
    EXPECT_EQ(request.m_Param1, 5);
}

TEST_F(GoalsTest, AlreadyDoingSomethingForAHigherARepeatedAndANewRequest)
{
    NamedThing toy("Toy");
    Add(cSlotGoalA, 70, &toy);
    struct Case {
        std::vector<GoalRequestToken> requests;
        bool expected;
    };
    // Only a list that asks for nothing but the same goal, subject and priority gives true. One
    // step more in priority, a different goal even at a low 40, or one new request beside a
    // repeated one is enough for false.
    const Case cases[] = {
        {{GoalRequestToken(5, cSlotGoalA, 70, &toy, nullptr, -1, -1, -1)}, true},
        {{GoalRequestToken(5, cSlotGoalB, 80, nullptr, nullptr, -1, -1, -1)}, false},
        {{GoalRequestToken(5, cSlotGoalB, 40, nullptr, nullptr, -1, -1, -1)}, false},
        {{GoalRequestToken(5, cSlotGoalA, 70, &toy, nullptr, -1, -1, -1),
             GoalRequestToken(5, cSlotGoalB, 80, nullptr, nullptr, -1, -1, -1)},
            false},
        {{GoalRequestToken(5, cSlotGoalA, 71, &toy, nullptr, -1, -1, -1)}, false},
    };
    for (const Case& c : cases) {
        m_Goals.NewResetToDoList();
        for (const GoalRequestToken& request : c.requests)
            m_Goals.GetToDoList().Append(request);
        EXPECT_EQ(m_Goals.NewAlreadyDoingSomethingOnToDoList(), c.expected) << c.requests.size();
    }
}

} // namespace
} // namespace goaltest

// How a baby chooses a goal when it has none, and what comes between two
// goals: the searches for the babies it has business with, the pause or
// look-around, the drop or throw of what it still holds.
#include "BehaviourFixture.h"

#include "Platform/System/Clock.h"

namespace behaviourtest {
namespace {

// A baby whose hand holds what the test gives it.
class HoldingBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    ZuraSprite* GetWhatThisSpriteIsHolding1(ZuraSprite* sprite) override
    {
        return sprite == this ? m_Holding : FrameBaby::GetWhatThisSpriteIsHolding1(sprite);
    }
    ZuraSprite* m_Holding = nullptr;
};

class Thing : public ZuraSprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class GoalChoiceTest : public BehaviourTest {
protected:
    // A meeting record about `other` in `baby`'s list, `minutes` old.
    static void Met(BabySprite& baby, BabySprite& other, int64_t minutes)
    {
        const int64_t now = plat::WallClockSeconds();
        baby.GetFuzloInfo()->m_thrownAtBabies.push_back(
            {other.GetInstanceID(), static_cast<uint32_t>(now - minutes * 60), 0});
    }
    static bool Searched(const SearchLogGoals& goals, int context)
    {
        for (const std::string& entry : goals.m_Searches)
            if (entry.rfind("search " + std::to_string(context), 0) == 0)
                return true;
        return false;
    }
};

// No record is kNone; the far end of the 32-bit field and the future are
// written as they lie.
constexpr int64_t kNone = INT64_MIN;
constexpr int64_t kFuture = -10;

TEST_F(GoalChoiceTest, TheOtherBabySearchFollowsTheAgesOfTheTwoMeetingRecords)
{
    struct Case {
        const char* name;
        int64_t own, theirs;
        bool searches;
    };
    const Case cases[] = {
        {"never met", kNone, kNone, true},
        {"theirs newer and old enough", 20, 15, true},
        {"theirs too recent", 20, 5, false},
        {"theirs missing", 20, kNone, false},
        {"theirs older", 20, 25, false},
        {"own in the future", kFuture, 15, false},
        {"theirs in the future", 20, kFuture, false},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = StarterBaby(300, XPoint(320, 300));
        FrameBaby* other = StarterBaby(301, XPoint(150, 300));
        baby->SetRelationshipValueToOtherBaby(other, 0);
        if (c.own != kNone)
            Met(*baby, *other, c.own);
        if (c.theirs != kNone)
            Met(*other, *baby, c.theirs);
        SearchLogGoals& goals = LogSearches(*baby);
        baby->GenerateNewGoal();
        EXPECT_EQ(Searched(goals, 2), c.searches) << c.name;
        EXPECT_TRUE(Searched(goals, 3)) << c.name;
        // A record at the far end of the 32-bit field is in the future too.
        if (c.own == 20) {
            baby->GetFuzloInfo()->m_thrownAtBabies.back().m_time = UINT32_MAX;
            goals.m_Searches.clear();
            baby->GenerateNewGoal();
            EXPECT_FALSE(Searched(goals, 2)) << c.name;
        }
        delete baby;
        delete other;
        m_Babies.clear();
    }
}

TEST_F(GoalChoiceTest, NoSearchInTheScreenSaverWhileEnteringOrForABabyItHasFeelingsAbout)
{
    FrameBaby* baby = StarterBaby(300, XPoint(320, 300));
    FrameBaby* other = StarterBaby(301, XPoint(150, 300));
    SearchLogGoals& goals = LogSearches(*baby);
    g_ShlGlobals->m_inScreenSaver = true;
    baby->GenerateNewGoal();
    g_ShlGlobals->m_inScreenSaver = false;
    baby->m_entryCountdown = 2;
    baby->GenerateNewGoal();
    baby->m_entryCountdown = 0;
    EXPECT_TRUE(goals.m_Searches.empty());
    // Met and liked (relationship 5): only the search for something to do.
    baby->SetRelationshipValueToOtherBaby(other, 5);
    baby->GenerateNewGoal();
    EXPECT_EQ(goals.m_Searches.size(), 1u);
    EXPECT_TRUE(Searched(goals, 3));
}

// After a goal: a pause (99) or a look-around (75) before the next goal.
TEST_F(GoalChoiceTest, APauseOrALookAroundComesBeforeTheNextWaitingGoal)
{
    FrameBaby* baby = StarterBaby();
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    GoalManager& goals = *baby->GetGoalManager();
    int lookArounds = 0;
    constexpr int cRuns = 400;
    for (int run = 0; run < cRuns; ++run) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        goals.AddGoal(GoalToken(eBabyGoal_Cry, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        ASSERT_TRUE(baby->MaybeAddPauseGoal(eBabyGoal_Eat, nullptr));
        const int added = goals.GetGoal(0).m_Index == eBabyGoal_Cry ? goals.GetGoal(1).m_Index : goals.GetGoal(0).m_Index;
        ASSERT_TRUE(added == eBabyGoal_Pause || added == eBabyGoal_LookAroundAtToys) << added;
        lookArounds += added == eBabyGoal_LookAroundAtToys ? 1 : 0;
    }
    EXPECT_NEAR(lookArounds, 80, 30);
    // None after a goal without the pause flag, with nothing waiting, for an
    // index outside the table, or before a goal of 98 or more.
    struct Case {
        const char* name;
        int previous;
        int waiting;
        int priority;
    };
    const Case refusals[] = {
        {"after idle", eBabyGoal_Idle, eBabyGoal_Cry, 50},
        {"after a pause", eBabyGoal_Pause, eBabyGoal_Cry, 50},
        {"nothing waiting", eBabyGoal_Eat, -1, 0},
        {"unknown goal", 977, eBabyGoal_Cry, 50},
        {"no goal", -1, eBabyGoal_Cry, 50},
        {"urgent next", eBabyGoal_Eat, eBabyGoal_Cry, 98},
    };
    for (const Case& c : refusals) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        if (c.waiting != -1)
            goals.AddGoal(GoalToken(c.waiting, c.priority, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        EXPECT_FALSE(baby->MaybeAddPauseGoal(c.previous, nullptr)) << c.name;
        EXPECT_EQ(goals.GetGoal(1).m_Index, -1) << c.name;
    }
}

TEST_F(GoalChoiceTest, ABusyHandNearTheBabyMostlyCancelsThePause)
{
    FrameBaby* baby = StarterBaby();
    GoalManager& goals = *baby->GetGoalManager();
    ASSERT_TRUE(ScriptCursorSpeed(plat::CursorSpeedScript::Recording));
    auto* toy = new Thing;
    g_Oberon.AddZura(*toy);
    const XPoint beside = baby->GetDrawPoint();
    const XPoint farOff(beside.x + 900, beside.y + 900);
    // The hand is busy when the next goal is about the cursor, or when it
    // carries something within two body widths of the baby.
    struct Case {
        const char* name;
        ZuraSprite* object;
        ZuraSprite* carried;
        XPoint toyAt;
        int paused; // of 400
    };
    const Case cases[] = {
        {"the cursor is the next goal's object", g_CursorSprite, nullptr, beside, 40},
        {"a toy carried beside the baby", g_EmptySprite, toy, beside, 40},
        {"a toy carried far off", g_EmptySprite, toy, farOff, 400},
        {"an empty hand beside the baby", g_EmptySprite, nullptr, beside, 400},
    };
    for (const Case& c : cases) {
        toy->SetDrawPoint(c.toyAt);
        MoveHand(c.toyAt, c.carried != nullptr, c.carried);
        Frames(1);
        goals.SetGoalProcessingFlag(false);
        int paused = 0;
        constexpr int cRuns = 400;
        for (int run = 0; run < cRuns; ++run) {
            goals.DeleteAllGoalsBeyondIndex(-1, true);
            goals.AddGoal(GoalToken(eBabyGoal_Cry, 50, g_EmptySprite, c.object, -1, -1, -1));
            paused += baby->MaybeAddPauseGoal(eBabyGoal_Eat, nullptr) ? 1 : 0;
        }
        EXPECT_NEAR(paused, c.paused, c.paused == cRuns ? 0 : 22) << c.name;
        // The baby reads the hand and leaves the pointer alone: it stays
        // where it was put, at normal speed, never warped, and the speed
        // device hears nothing past the driver's opening query.
        const CursorFrame& frame = m_Cursor.back();
        EXPECT_EQ(frame.at, c.toyAt) << c.name;
        EXPECT_EQ(frame.carried, c.carried) << c.name;
        EXPECT_FLOAT_EQ(frame.speed, 1.0F) << c.name;
        EXPECT_EQ(frame.warps, 0) << c.name;
        EXPECT_EQ(frame.deviceCalls, 1u) << c.name;
    }
    goals.DeleteAllGoalsBeyondIndex(-1, true);
}

TEST_F(GoalChoiceTest, WhatTheBabyStillHoldsIsDroppedThrownOrLetGo)
{
    auto* baby = StarterBaby<HoldingBaby>();
    GoalManager& goals = *baby->GetGoalManager();
    goals.SetGoalProcessingFlag(false);
    auto* toy = new Thing;
    g_Oberon.AddZura(*toy);
    baby->m_Holding = toy;
    // Held but not carried by the figure: let go, nothing added.
    baby->SetShiftSprite(nullptr);
    EXPECT_FALSE(baby->MaybeAddPauseGoal(eBabyGoal_Eat, nullptr));
    EXPECT_EQ(goals.GetGoal(0).m_Index, -1);
    baby->SetShiftSprite(toy);
    int drops = 0;
    constexpr int cRuns = 400;
    for (int run = 0; run < cRuns; ++run) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        goals.AddGoal(GoalToken(eBabyGoal_Cry, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        ASSERT_TRUE(baby->MaybeAddPauseGoal(eBabyGoal_Eat, nullptr));
        const GoalToken& first = goals.GetGoal(0);
        ASSERT_EQ(first.m_Priority, 99);
        if (first.m_Index == eBabyGoal_DropSprite) {
            ++drops;
        } else {
            ASSERT_EQ(first.m_Index, eBabyGoal_ThrowSpriteAtSprite);
            EXPECT_EQ(first.m_Subject.Get(), toy);
        }
    }
    EXPECT_NEAR(drops, 100, 35);
    // No choice when the next goal begins by holding it, lets go itself or
    // has the top priority (but the answer is still true).
    struct Case {
        int goal, priority;
        ZuraSprite* subject;
    };
    for (const Case& c : {Case{eBabyGoal_PlayWithSprite, 75, toy}, Case{eBabyGoal_DropSprite, 75, g_EmptySprite},
             Case{eBabyGoal_Cry, 100, g_EmptySprite}}) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        goals.AddGoal(GoalToken(c.goal, c.priority, c.subject, g_EmptySprite, -1, -1, -1));
        EXPECT_TRUE(baby->MaybeAddPauseGoal(eBabyGoal_Eat, nullptr)) << c.goal;
        EXPECT_EQ(goals.GetGoal(1).m_Index, -1) << c.goal;
    }
    baby->SetShiftSprite(nullptr);
    baby->m_Holding = nullptr;
}

TEST_F(GoalChoiceTest, AGoalsNameIsItsIndexInOneSharedBuffer)
{
    FrameBaby* baby = StarterBaby();
    const char* seven = baby->GetGoalStringName(7);
    EXPECT_STREQ(seven, "7");
    baby->GetGoalStringName(32);
    EXPECT_STREQ(seven, "32");
}

} // namespace
} // namespace behaviourtest

// Entering the scene: the heights babies crawl in at, the walk in from the
// left and its early end, and an interrupted entry.
#include "BehaviourFixture.h"

#include "Behaviours/EnterPlayscene.h"
#include "World/Area.h"

namespace behaviourtest {
namespace {

using namespace babyentering;

class EnterPlaysceneTest : public BehaviourTest {
protected:
    // A baby in the room that has just come in: its entry countdown runs
    // out and it is given the entering goal.
    FrameBaby* ArrivingBaby()
    {
        FrameBaby* baby = StarterBaby();
        baby->m_ChoosesGoals = false;
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        baby->m_entryCountdown = 1;
        return baby;
    }
};

// The band: from y0 (the horizon + 50, 150 lower in the back yard) to the
// greater of y0 + 50 and the window's bottom - 100. One baby enters
// anywhere in it; of two, place 1 near the top and the other near the
// bottom (50 inside when the band is over 150 high); of more, places 1 and 2
// take the ends and every other baby the middle.
TEST_F(EnterPlaysceneTest, TheHeightsSplitTheBandAmongTheAdoptedBabies)
{
    struct Case {
        const char* name;
        int top;
        int bottom;
        int adopted;
        int place;
    };
    const Case cases[] = {
        {"two, wide, first", 200, 480, 2, 1},
        {"two, wide, other", 200, 480, 2, 0},
        {"two, narrow, first", 200, 400, 2, 1},
        {"two, narrow, other", 200, 400, 2, 0},
        {"two, not found", 200, 480, 2, -1},
        {"three, place 1", 200, 480, 3, 1},
        {"three, place 2", 200, 480, 3, 2},
        {"three, place 0", 200, 480, 3, 0},
        {"five, place 4", 200, 480, 5, 4},
        {"none adopted", 200, 480, 0, -1},
        {"very short window", 200, 120, 3, 2},
        {"very short window, middle", 200, 120, 4, 3},
    };
    for (const Case& c : cases) {
        const int y0 = c.top;
        const int yMax = std::max(y0 + 50, c.bottom - 100);
        const bool wide = yMax - y0 > 150;
        int expected = y0 + (yMax - y0) / 2;
        if (c.adopted == 2)
            expected = c.place == 1 ? (wide ? y0 + 50 : y0) : (wide ? yMax - 50 : yMax);
        else if (c.place == 1)
            expected = y0;
        else if (c.place == 2)
            expected = yMax;
        EXPECT_EQ(EnteringHeight(c.top, c.bottom, c.adopted, c.place), expected) << c.name;
    }
    // One baby: anywhere in the band, ends included.
    int lowest = 1 << 30;
    int highest = -(1 << 30);
    for (int i = 0; i < 400; ++i) {
        const int y = EnteringHeight(200, 480, 1, 0);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_EQ(lowest, 200);
    EXPECT_EQ(highest, 380);
    // A window too short for the band: it is 50 high.
    for (int i = 0; i < 50; ++i) {
        const int y = EnteringHeight(200, 0, 1, 0);
        EXPECT_GE(y, 200);
        EXPECT_LE(y, 250);
    }
    // The band's top, and in the back yard 150 lower.
    EXPECT_EQ(EnteringBandTop(100, false), 150);
    EXPECT_EQ(EnteringBandTop(100, true), 300);
    // A horizon that answers nothing useful gives a value, not an overflow.
    EXPECT_EQ(EnteringBandTop(INT32_MAX, true), ClampToInt(int64_t{INT32_MAX} + 200));
    EXPECT_GE(EnteringHeight(INT32_MAX, INT32_MIN, 2, 0), EnteringHeight(INT32_MAX, INT32_MIN, 2, 1));
}

// In the game: the baby is put far beyond the left edge at its height,
// held turned toward the inside while its left edge is outside, and the
// entry is over once it has come its own few pixels in.
TEST_F(EnterPlaysceneTest, TheBabyCrawlsInFromTheLeftAndTheEntryEndsOnceInside)
{
    for (const char* room : {"Room", "Back Yard"}) {
        m_Room->SetAreaName(room);
        m_Room->SetHorizon(120);
        const XRect w = g_ShlGlobals->GetShlRect();
        m_Room->SetWorldBoundary(XRect(w.left - 2000, w.top, w.right + 2000, w.bottom));
        FrameBaby* baby = ArrivingBaby();
        Frames(1);
        GoalToken& goal = Active(*baby);
        ASSERT_EQ(goal.m_Index, eBabyGoal_EnterPlayscene) << room;
        EXPECT_TRUE(GoalFields(goal).m_abandonOnInterrupt);
        PlanFields plan(goal.m_PlanToken);
        // The band from the horizon + 50 (+ 150 in the back yard); the test
        // world has no adopted babies: the middle.
        const int y0 = 120 + 50 + (std::string(room) == "Back Yard" ? 150 : 0);
        const int yMax = std::max(y0 + 50, w.bottom - 100);
        EXPECT_EQ(plan.Data(2), y0 + (yMax - y0) / 2) << room;
        EXPECT_EQ(plan.Data(1), w.left + 400);
        EXPECT_GE(plan.m_temp1, -70);
        EXPECT_LE(plan.m_temp1, -50);
        EXPECT_GE(plan.m_temp2, 20);
        EXPECT_LE(plan.m_temp2, 50);
        EXPECT_LE(baby->GetDrawRect().right, w.left) << "put beyond the left edge";
        EXPECT_EQ(baby->GetCurState(), eBabyState_PerformLocomote);
        // Crawling in: turned to the inside while partly visible with its
        // left edge out (wholly off screen the walk may turn it toward its
        // point after the plan has run; the step's aim moves it a unit a
        // frame after that).
        int partly = 0;
        bool held = true;
        ASSERT_TRUE(FramesUntil(
            [&] {
                if (Active(*baby).m_Index != eBabyGoal_EnterPlayscene)
                    return true;
                const XRect r = baby->GetDrawRect();
                if (r.left < w.left && r.right > w.left) {
                    ++partly;
                    held = held && std::abs(baby->GetSpriteRotation1(baby) - plan.m_temp1) <= 2;
                }
                return false;
            },
            6000))
            << room;
        EXPECT_GT(partly, 0) << room;
        EXPECT_TRUE(held) << room;
        // Over: a few pixels in, far short of the walk's point.
        const int left = baby->GetDrawRect().left;
        EXPECT_GT(left, w.left) << room;
        EXPECT_LT(left, w.left + 150) << room;
        delete baby;
        m_Babies.clear();
    }
    m_Room->SetAreaName("Room");
}

// An interrupted entry is not resumed: the baby stays where the walk left
// it.
TEST_F(EnterPlaysceneTest, AnInterruptedEntryIsNotResumed)
{
    m_Room->SetHorizon(120);
    FrameBaby* baby = ArrivingBaby();
    Frames(20);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_EnterPlayscene);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Pause, 100, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_EnterPlayscene);
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 3000));
    GoalToken* entering = nullptr;
    EXPECT_EQ(baby->GetGoalManager()->GetCurrentGoalOf(entering, eBabyGoal_EnterPlayscene, nullptr, nullptr, 0, static_cast<EVoda>(-1)),
        -1);
    Frames(10);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_EnterPlayscene);
}

} // namespace
} // namespace behaviourtest

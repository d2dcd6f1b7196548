// The screen saver: babies drifting across the screen pass after pass.
#include "BehaviourFixture.h"

#include <array>

#include "Behaviours/ScreenSaver.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

using namespace babysaver;

// A goal manager that counts the passes' ends frame by frame, and passes
// them on.
class PassCountGoals : public GoalManager {
public:
    void SetPlanStepStatus(PlanStatus status) override
    {
        ++m_Ends;
        GoalManager::SetPlanStepStatus(status);
    }
    int m_Ends = 0;
};

class ScreenSaverTest : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        g_ShlGlobals->m_inScreenSaver = true;
    }
    void TearDown() override
    {
        g_ShlGlobals->m_inScreenSaver = false;
        BehaviourTest::TearDown();
    }

    // A baby in the room, drifting: the saver's goal given as the baby's
    // arrival in the saver gives it.
    FrameBaby* SaverBaby(int16_t id = 300)
    {
        FrameBaby* baby = StarterBaby(id);
        baby->m_ChoosesGoals = false;
        delete baby->m_goalManager;
        m_Goals = new PassCountGoals;
        baby->m_goalManager = m_Goals;
        m_Goals->InitGoalManager(baby);
        m_Goals->SetGoalProcessing(true);
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        baby->m_entryCountdown = 1;
        return baby;
    }

    static bool Overlaps(const XRect& a, const XRect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    PassCountGoals* m_Goals = nullptr;
};

// Each pass is placed and seen in the window before it can end, and a pass
// never ends in the frame it began; the goal goes on for ever.
TEST_F(ScreenSaverTest, EveryPassIsShownBeforeTheNextBegins)
{
    FrameBaby* baby = SaverBaby();
    Frames(1);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_ScreenSaver);
    ASSERT_EQ(baby->GetCurState(), eBabyState_ScreenSaver);
    EXPECT_TRUE(baby->m_stateFlagC) << "a lone baby moves from its first frame";
    const XPoint first = baby->GetDrawPoint();
    Frames(1);
    EXPECT_NE(baby->GetDrawPoint(), first) << "and drifts on in the next";
    const XRect w = g_ShlGlobals->GetShlRect();
    int passes = 0;
    bool seen = false;
    int lastEnds = 0;
    for (int frame = 0; frame < 6000 && passes < 6; ++frame) {
        const int before = m_Goals->m_Ends;
        Frames(1);
        EXPECT_LE(m_Goals->m_Ends - before, 1) << "one pass end a frame at most";
        if (m_Goals->m_Ends != lastEnds) {
            EXPECT_TRUE(seen) << "pass " << passes << " ended unseen";
            ++passes;
            seen = false;
            lastEnds = m_Goals->m_Ends;
        }
        seen = seen || Overlaps(baby->GetDrawRect(), w);
        EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_ScreenSaver);
    }
    EXPECT_GE(passes, 6);
}

// A straight pass ends only through its own axis: a horizontal pass below
// the window does not end; past the far side it does.
TEST_F(ScreenSaverTest, StraightPassesEndOnlyThroughTheirOwnAxis)
{
    FrameBaby* baby = SaverBaby();
    Frames(1);
    const XRect w = g_ShlGlobals->GetShlRect();
    BabyFields fields(*baby);
    // A horizontal pass to the right, pushed below the window.
    fields.m_stateValue2 = 2;
    baby->m_statePoint2 = XTPoint<int>(cDriftSpeed, 0);
    baby->m_statePoint1 = XTPoint<int>(w.left + 200, w.bottom + 400);
    fields.m_stateFlag3 = true;
    const int ends = m_Goals->m_Ends;
    Frames(3);
    EXPECT_EQ(m_Goals->m_Ends, ends) << "below the window, moving right";
    // A vertical pass upward, pushed right of the window.
    fields.m_stateValue2 = 4;
    baby->m_statePoint2 = XTPoint<int>(0, -cDriftSpeed);
    baby->m_statePoint1 = XTPoint<int>(w.right + 400, w.top + 200);
    Frames(3);
    EXPECT_EQ(m_Goals->m_Ends, ends) << "right of the window, moving up";
    // Past the top: over.
    baby->m_statePoint1 = XTPoint<int>(w.left + 200, w.top - 800);
    Frames(2);
    EXPECT_EQ(m_Goals->m_Ends, ends + 1);
}

// Several babies start one by one; with the diagonal script the rotation
// of the path stays; the mood stays when the state is left.
TEST_F(ScreenSaverTest, SeveralStartOneByOneTheGlideKeepsItsTurnAndTheMoodStays)
{
    FrameBaby* baby = SaverBaby(300);
    FrameBaby* other = StarterBaby(301);
    g_Oberon.AddZura(*other);
    g_Oberon.MoveZuraToHere(*other, -1);
    other->m_ChoosesGoals = false;
    Frames(1);
    ASSERT_EQ(baby->GetCurState(), eBabyState_ScreenSaver);
    EXPECT_FALSE(baby->m_stateFlagC) << "two babies: waits to move";
    const XTPoint<int> start = baby->m_statePoint1;
    ASSERT_TRUE(FramesUntil([&] { return baby->m_stateFlagC; }, 2000));
    EXPECT_EQ(XTPoint<int>(baby->m_statePoint1), start) << "still until it starts";
    // Passes until one glides diagonally.
    BabyFields fields(*baby);
    ASSERT_TRUE(FramesUntil([&] { return fields.m_currentScript == cDriftDiagonal && baby->m_stateFlagC; }, 60000));
    const int path = fields.m_stateValue2;
    const int turn = std::array<int, 4>{32, -32, -96, 96}[path - 1];
    for (int i = 0; i < 30 && fields.m_currentScript == cDriftDiagonal; ++i) {
        EXPECT_EQ(baby->GetSpriteRotation1(baby), turn) << "path " << path;
        Frames(1);
    }
    // The mood: added and kept on leaving.
    const int mood = baby->m_emotionManager->AddEmotion(
        EmotionToken(0, g_EmptySprite, g_EmptySprite, 75, 50, 1, 2, true));
    fields.m_stateValue4 = mood;
    const int count = baby->m_emotionManager->GetEmotionCount();
    baby->NewState(eBabyState_None);
    EXPECT_EQ(baby->m_emotionManager->GetEmotionCount(), count);
}

} // namespace
} // namespace behaviourtest

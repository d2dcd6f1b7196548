// Making music: a drum played after docking, a piano played only when the
// baby comes at it straight on from behind, a second baby joining (playing
// along or listening by its development), and the jam ended with the plan.
#include "ItemFixture.h"

#include <algorithm>
#include <cstdlib>

#include "Behaviours/Music.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cJoinStep = 68; // joining another baby
constexpr int cListenStep = 72; // playing along or listening
constexpr int cDrumKind = 25; // item kinds: drum
constexpr int cPianoKind = 37; // piano

class MusicTestBaby : public HandBaby {
public:
    using HandBaby::HandBaby;
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill) override
    {
        return static_cast<DevelopmentStage>(m_Stage);
    }
    int m_Stage = 1;
};

class MusicTest : public ItemTest {
protected:
    MusicTestBaby* Baby(int16_t id, XPoint at = XPoint(250, 150))
    {
        MusicTestBaby* baby = StarterBaby<MusicTestBaby>(id, at);
        baby->m_ChoosesGoals = false;
        return baby;
    }
    RoomToy* Instrument(int kind)
    {
        RoomToy* toy = ToyAt(XPoint(420, 440));
        toy->SetAdjValue(eAdjVoda, kind);
        toy->SetAdjValue(eAdjNiceNoisy, 50);
        return toy;
    }
    static bool Entered(const MusicTestBaby& baby, int state)
    {
        return std::find(baby.m_Entered.begin(), baby.m_Entered.end(), state) != baby.m_Entered.end();
    }
    // The walk behind the instrument and the approach both arrive.
    static void Approach(BabySprite& baby)
    {
        GoalManager& goals = *baby.GetGoalManager();
        ASSERT_EQ(Active(baby).m_PlanToken.m_Step, 1);
        goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
        ASSERT_EQ(Active(baby).m_PlanToken.m_Step, 5);
        goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
    }
};

TEST_F(MusicTest, ADrumIsPlayedAfterDockingAndTheJamEndsWithThePlan)
{
    MusicTestBaby* ava = Baby(300);
    RoomToy* drum = Instrument(cDrumKind);
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayMusic, 75, drum, g_EmptySprite, -1, -1, -1));
    Approach(*ava);
    EXPECT_EQ(ava->GetCurState(), eBabyState_DockToDrum);
    ASSERT_TRUE(FramesUntil([&] { return ava->GetCurState() == eBabyState_PlayMusic; }, 40));
    Frames(1);
    EXPECT_EQ(ava->GetWhatThisSpriteIsHolding1(ava), drum) << "on the lap";
    EXPECT_EQ(ava->m_musicJam, -1) << "no piece yet";
    // Unplayed for ten seconds, a baby at music stage 1 tires of it.
    ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_Index != eBabyGoal_PlayMusic; }, 14 * 120));
    EXPECT_GT(ava->m_stateFrames, 140);
    EXPECT_EQ(ava->m_musicJam, 0);
}

// A drum near the window's left side, the baby further left and lower: the
// point beside and behind it lies in the band along the side where a walk
// cannot end (at the side itself here). It is taken in far enough for the
// walk to end with the baby in view, and the approach follows.
TEST_F(MusicTest, TheWalkBehindADrumNearASideEndsInView)
{
    const XRect view = BabySprite::GetRoomViewArea();
    MusicTestBaby* ava = Baby(300);
    ava->SetDrawPoint(XPoint(view.left + 40, 420));
    RoomToy* drum = ToyAt(XPoint(view.left + 100, 440));
    drum->SetAdjValue(eAdjVoda, cDrumKind);
    drum->SetAdjValue(eAdjNiceNoisy, 50);
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayMusic, 75, drum, g_EmptySprite, -1, -1, -1));
    ASSERT_EQ(Active(*ava).m_PlanToken.m_Step, 1);
    const XPoint behind = ava->m_locomoteTargetPoint;
    EXPECT_LT(behind.y, drum->GetDrawPoint().y) << "behind the drum";
    EXPECT_GE(behind.x, view.left + BabyFields(*ava).m_edgeMargin) << "a body width inside the view";
    ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_PlanToken.m_Step != 1; }, 14 * 60)) << "the walk ends";
    EXPECT_GE(ava->GetDrawRect().left, view.left) << "in view where it ends";
    EXPECT_EQ(Active(*ava).m_PlanToken.m_Step, 5) << "the approach follows";
}

// Docking slides the baby so that its lap ball comes onto the drum, and the
// drum goes onto its lap; next to a side of the view the baby docks where
// its seated figure stays inside it.
TEST_F(MusicTest, DockingBringsTheLapToTheDrumAndKeepsTheBabyInView)
{
    const XRect view = BabySprite::GetRoomViewArea();
    const int lap = BabyStateDockToDrum::cDockUBall;
    struct Case {
        XPoint drum;
        bool onTheDrum; // the lap ball comes onto the drum's own point
    };
    for (const Case& c : {Case{XPoint(view.left + 300, 400), true}, Case{XPoint(view.left + 40, 400), false}}) {
        MusicTestBaby* ava = Baby(static_cast<int16_t>(300 + c.drum.x));
        ava->SetDrawPoint(XPoint(c.drum.x + 60, c.drum.y - 40));
        RoomToy* drum = Instrument(cDrumKind);
        drum->SetDrawPoint(c.drum);
        ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayMusic, 75, drum, g_EmptySprite, -1, -1, -1));
        // The walk behind the drum (when the baby is not there already) and
        // the approach arrive.
        for (int walk = 0; walk < 2 && ava->GetCurState() != eBabyState_DockToDrum; ++walk)
            ava->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        ASSERT_EQ(ava->GetCurState(), eBabyState_DockToDrum) << c.drum.x;
        ASSERT_TRUE(FramesUntil([&] { return ava->GetCurState() == eBabyState_PlayMusic; }, 40)) << c.drum.x;
        const XPoint ball = ava->GetBallPoint(ava->MapFromUBall(static_cast<UBall>(lap)));
        const XRect seated = ava->GetDrawRect();
        EXPECT_GE(seated.left, view.left) << c.drum.x;
        EXPECT_LE(seated.right, view.right) << c.drum.x;
        EXPECT_LE(seated.bottom, view.bottom) << c.drum.x;
        EXPECT_EQ(std::abs(ball.x - c.drum.x) <= 3, c.onTheDrum) << c.drum.x << " ball at " << ball.x;
        EXPECT_LE(std::abs(ball.y - c.drum.y), 12) << c.drum.x;
        Frames(1);
        EXPECT_EQ(ava->GetWhatThisSpriteIsHolding1(ava), drum) << "on the lap";
        ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        ava->NewState(eBabyState_None);
    }
}

TEST_F(MusicTest, APianoIsPlayedOnlyWhenComeAtStraightOnFromBehind)
{
    MusicTestBaby* ava = Baby(300);
    RoomToy* piano = Instrument(cPianoKind);
    struct Case {
        int rotation;
        bool plays;
    };
    for (const Case& c : {Case{0, true}, Case{32, true}, Case{-33, false}, Case{60, false}}) {
        ava->m_Entered.clear();
        ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayMusic, 75, piano, g_EmptySprite, -1, -1, -1));
        Turn(*ava, c.rotation);
        Approach(*ava);
        EXPECT_FALSE(Entered(*ava, eBabyState_DockToDrum)) << c.rotation;
        EXPECT_EQ(ava->GetCurState() == eBabyState_PlayMusic, c.plays) << c.rotation;
        ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        ava->NewState(eBabyState_None);
    }
}

TEST_F(MusicTest, ASecondBabyJoinsPlayingAlongOrListening)
{
    MusicTestBaby* ava = Baby(300);
    MusicTestBaby* pip = Baby(301, XPoint(150, 150));
    RoomToy* drum = Instrument(cDrumKind);
    ava->GetGoalManager()->SetGoalProcessingFlag(false);
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayMusic, 75, drum, g_EmptySprite, -1, -1, -1));
    BabyFields(*ava).m_actionSubject = drum;
    struct Case {
        int stage;
        int leastAlong, mostAlong;
    };
    constexpr int cRuns = 60;
    for (const Case& c : {Case{0, 0, 0}, Case{3, 15, 45}}) {
        pip->m_Stage = c.stage;
        int along = 0;
        for (int run = 0; run < cRuns; ++run) {
            GoalManager& goals = *pip->GetGoalManager();
            goals.AddGoal(GoalToken(eBabyGoal_PlayMusic, 75, drum, g_EmptySprite, -1, -1, -1));
            ASSERT_EQ(Active(*pip).m_PlanToken.m_Object.Get(), ava) << "joins the baby playing";
            ASSERT_EQ(Active(*pip).m_PlanToken.m_Step / 4, cJoinStep / 4);
            pip->m_Entered.clear();
            goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
            ASSERT_EQ(Active(*pip).m_PlanToken.m_Step / 4, cListenStep / 4);
            along += pip->GetCurState() == eBabyState_PlayMusic ? 1 : 0;
            goals.DeleteAllGoalsBeyondIndex(-1, true);
            pip->NewState(eBabyState_None);
        }
        EXPECT_GE(along, c.leastAlong) << c.stage;
        EXPECT_LE(along, c.mostAlong) << c.stage;
    }
}

} // namespace
} // namespace behaviourtest

// Face to face: a partner that never faces back does not end the meeting;
// one that faced and turns away ends it for the other, whose emotion goes
// in the clean-up; a partner deleted mid-meeting fails the plan.
#include "TalkFixture.h"

namespace behaviourtest {
namespace {

class MeetingTest : public TalkTest {
protected:
    void Meet(TalkBaby& baby, TalkBaby& other)
    {
        baby.GetGoalManager()->SetGoalProcessing(true);
        baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_FaceToFace, 98, g_EmptySprite, &other, 664, 200, -1));
    }
    static int Emotions(BabySprite& baby) { return baby.m_emotionManager->GetEmotionCount(); }
    static bool Meeting(BabySprite& baby) { return Active(baby).m_Index == eBabyGoal_FaceToFace; }
};

TEST_F(MeetingTest, TheMeetingGoesOnOnlyWhileBothKeepAtIt)
{
    TalkBaby* ava = Baby(XPoint(260, 300), 300);
    TalkBaby* pip = Baby(XPoint(420, 300), 301);
    const int before = Emotions(*ava);
    Meet(*ava, *pip);
    EXPECT_EQ(Emotions(*ava), before + 1);
    // Alone at it, the baby keeps playing its meeting action.
    Frames(14 * 4);
    EXPECT_TRUE(Meeting(*ava));
    Meet(*pip, *ava);
    ASSERT_TRUE(FramesUntil([&] { return PlanFields(Active(*ava).m_PlanToken).m_bool1; }, 14 * 20));
    Frames(14);
    EXPECT_TRUE(Meeting(*ava));
    EXPECT_TRUE(Meeting(*pip));
    // Pip turns to something else: Ava's meeting fails, its emotion goes.
    pip->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Pause, 100, g_EmptySprite, g_EmptySprite, 48, -1, -1));
    ASSERT_FALSE(Meeting(*pip));
    Frames(2);
    EXPECT_FALSE(Meeting(*ava));
    EXPECT_EQ(Emotions(*ava), before);
}

TEST_F(MeetingTest, APartnerDeletedMidMeetingFailsThePlan)
{
    TalkBaby* ava = Baby(XPoint(260, 300), 300);
    auto* pip = StarterBaby<TalkBaby>(301, XPoint(420, 300));
    const int before = Emotions(*ava);
    Meet(*ava, *pip);
    Frames(14 * 2);
    ASSERT_TRUE(Meeting(*ava));
    m_Babies.pop_back();
    delete pip;
    Frames(2);
    EXPECT_FALSE(Meeting(*ava));
    EXPECT_EQ(Emotions(*ava), before);
}

} // namespace
} // namespace behaviourtest

// The walking states' stand-in bodies: a walk to a point aims at the
// utility placeholder, each frame crawls toward the target until arrival.
#include "BabyFixture.h"
#include "BabyProbe.h"

#include "Behaviours/BabyWalkStandIns.h"
#include "Objects/Sprite_Util.h"

namespace babytest {
namespace {

using BabyWalkTest = BabyTest;

// A probe with the starter scripts whose main action the test runs out.
class WalkingBaby : public ProbeBaby {
public:
    WalkingBaby() { LoadScripts(BabySprite::cBabyScripts, BabySprite::cCuScripts, nullptr, 0); }
    bool GetAreFramesRemaining() const override { return m_mainFrames; }
    int PushStoredAction(int32_t action, int, bool) override
    {
        m_log.push_back("main " + std::to_string(action));
        return 0;
    }
    void PetGetsTiredAndHungry(int tired, int hungry) override
    {
        m_log.push_back("tired " + std::to_string(tired) + " hungry " + std::to_string(hungry));
    }
    bool m_mainFrames = false;
};

TEST_F(BabyWalkTest, AWalkToAPointHeadsForThePlaceholderAndCrawlsUntilItArrives)
{
    WalkingBaby baby;
    auto* placeholder = new Sprite_Util; // the baby deletes it
    baby.m_utilSprite1 = placeholder;
    baby.m_tag = placeholder;
    baby.m_locomoteLookSprite = placeholder; // the head's target without dice
    baby.m_locomoteTargetPoint = XTPoint<int>(400, 300);
    baby.m_locomoteArrivalScreenArea = 0;
    baby.GetCloneBlock().m_LookForwardAimRate = 700;
    // The baby far from the point: the walk state it enters (through the
    // states' stand-in dispatch) does not arrive at once.
    baby.m_places[placeholder] = XPoint(400, 300);
    baby.m_location = XPoint(200, 300);
    baby.m_reach = XPoint(200, 300);
    EXPECT_TRUE(RunBabyWalkStandIn(eBabyState_Locomote, baby, true, false));
    EXPECT_EQ(baby.m_locomoteTarget.Get(), placeholder);
    EXPECT_EQ(baby.GetCurState(), eBabyState_PerformLocomote);
    EXPECT_EQ(placeholder->GetDrawPoint(), XPoint(400, 300));

    // Far away, facing it: one crawl while the main action has ended (the
    // face tracks restarted first), the turn toward the target, the head on
    // it.
    baby.m_location = XPoint(200, 300);
    baby.m_reach = XPoint(200, 300);
    baby.m_rotation = -64;
    baby.m_log.clear();
    RunBabyWalkStandIn(eBabyState_PerformLocomote, baby, true, false);
    EXPECT_EQ(baby.m_log, (std::vector<std::string>{"track on tagged mode 0 rate 700", "push 1:264", "push 2:245",
                              "main 7", "tired 1 hungry 1", "track on tagged mode 0 rate 700"}));
    EXPECT_EQ(baby.GetFudger(rotation).GetTarget(), -64);
    EXPECT_EQ(baby.m_locomoteCurrentPoint, XTPoint<int>(200, 300));
    EXPECT_EQ(baby.m_locomotionLayer, -1);
    // While the crawl plays nothing more is pushed; the points move on.
    baby.m_mainFrames = true;
    baby.m_location = XPoint(250, 300);
    baby.m_log.clear();
    RunBabyWalkStandIn(eBabyState_PerformLocomote, baby, false, false);
    EXPECT_TRUE(baby.Logged("main").empty());
    EXPECT_EQ(baby.m_locomotePreviousPoint, XTPoint<int>(200, 300));
    EXPECT_EQ(baby.m_locomoteCurrentPoint, XTPoint<int>(250, 300));
    // Near enough in profile: arrived, back to no state without a goal.
    baby.m_reach = XPoint(350, 300);
    baby.m_log.clear();
    RunBabyWalkStandIn(eBabyState_PerformLocomote, baby, false, false);
    EXPECT_TRUE(baby.Logged("main").empty());
    EXPECT_EQ(baby.GetCurState(), eBabyState_None);
    EXPECT_FALSE(RunBabyWalkStandIn(eBabyState_Sleep, baby, true, false));
}

TEST_F(BabyWalkTest, ArrivalWaitsForTheRequestedScreenAreaAndAWalkWithoutPlaceholderEnds)
{
    WalkingBaby baby;
    ZuraSprite toy;
    baby.m_places[&toy] = XPoint(330, 240);
    baby.m_locomoteTarget = &toy;
    baby.m_reach = XPoint(330, 230);
    baby.m_rotation = 0;
    baby.m_location = XPoint(5, 240); // near the left edge: area 2
    baby.m_locomoteArrivalScreenArea = 1;
    baby.NewState(eBabyState_PerformLocomote);
    RunBabyWalkStandIn(eBabyState_PerformLocomote, baby, false, false);
    EXPECT_EQ(baby.GetCurState(), eBabyState_PerformLocomote);
    baby.m_location = XPoint(320, 240);
    RunBabyWalkStandIn(eBabyState_PerformLocomote, baby, false, false);
    EXPECT_EQ(baby.GetCurState(), eBabyState_None);

    WalkingBaby lost;
    lost.m_locomoteTarget = nullptr;
    lost.NewState(eBabyState_Locomote);
    RunBabyWalkStandIn(eBabyState_Locomote, lost, true, false);
    EXPECT_EQ(lost.GetCurState(), eBabyState_None);
}

} // namespace
} // namespace babytest

// Places of furniture: each landing leads to its goal and the place's
// state, which keeps the baby until it is lifted off; the pillow's goal
// ends with the pillow state's report.
#include "BehaviourFixture.h"

#include "Behaviours/FurnitureStays.h"
#include "Behaviours/Furniture.h"
#include "Objects/ToySprite.h"
#include "World/Ledge.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cPillowIdleAction = 577; // pillow idle

class Place : public ToySprite {
public:
    using XSprite::PlaceDrawRect;
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class FurnitureTest : public BehaviourTest {
protected:
    FrameBaby* LandedBaby()
    {
        FrameBaby* baby = StarterBaby();
        baby->m_ChoosesGoals = false;
        SetEnergy(*baby, 80);
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        return baby;
    }
    // Lands the baby in the landing state until the goals resume.
    void Land(FrameBaby& baby, int state)
    {
        baby.NewState(state);
        ASSERT_TRUE(FramesUntil([&] { return baby.GetGoalManager()->GetGoalProcessing(); }, 200)) << state;
        Frames(2);
    }
};

TEST_F(FurnitureTest, EachPlaceKeepsItsGoalAndStateUntilTheBabyIsLifted)
{
    Place tub;
    tub.SetAdjValue(eAdjVoda, 3);
    g_Oberon.AddZura(tub);
    struct Case {
        const char* name;
        int landing;
        int ledgeGoal; // -1: the tub
        int goal, state;
    };
    const Case cases[] = {
        {"tub", eBabyState_DroppedIntoChairTub, -1, eBabyGoal_Sudsvat, eBabyState_Sudsvat},
        {"changing table", eBabyState_DroppedOntoTableCouch, eBabyGoal_ChangingTable, eBabyGoal_ChangingTable,
            eBabyState_ChangingTable},
        {"crib", eBabyState_DroppedOntoTableCouch, eBabyGoal_InCrib, eBabyGoal_InCrib, eBabyState_InCrib},
        {"couch", eBabyState_DroppedOntoTableCouch, eBabyGoal_SitOnCouch, eBabyGoal_SitOnCouch,
            eBabyState_SitOnCouch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameBaby* baby = LandedBaby();
        Ledge ledge(XRect(250, 200, 400, 260));
        if (c.ledgeGoal < 0) {
            BabyFields(*baby).m_sittingIn = &tub;
        } else {
            ledge.SetSeatValues(XPoint(320, 250), 0, 20, c.ledgeGoal);
            ledge.SetOccupied(true);
            BabyFields(*baby).m_onLedge = XTSmartPtr<Ledge*>(&ledge);
        }
        Land(*baby, c.landing);
        EXPECT_EQ(Active(*baby).m_Index, c.goal);
        EXPECT_EQ(baby->GetCurState(), c.state);
        // A minute later the baby is still there: the goal never completes.
        Frames(14 * 60);
        EXPECT_EQ(Active(*baby).m_Index, c.goal);
        EXPECT_EQ(baby->GetCurState(), c.state);
        // Lifted off: the place's goal goes, and a ledge is free again.
        baby->NewState(eBabyState_Held);
        EXPECT_NE(Active(*baby).m_Index, c.goal);
        EXPECT_FALSE(ledge.GetOccupied());
        m_Babies.pop_back();
        delete baby;
    }
}

TEST_F(FurnitureTest, TheTubGoalOutlastsAnyReportAndNoSearchOffersAPlaceGoal)
{
    Place tub;
    tub.SetAdjValue(eAdjVoda, 3);
    g_Oberon.AddZura(tub);
    FrameBaby* baby = LandedBaby();
    BabyFields(*baby).m_sittingIn = &tub;
    Land(*baby, eBabyState_DroppedIntoChairTub);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_Sudsvat);
    for (PlanStatus report : {ePlanStatus_StepSucceeded, ePlanStatus_StepFailed}) {
        baby->GetGoalManager()->SetPlanStepStatus(report);
        Frames(3);
        EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Sudsvat);
        EXPECT_EQ(baby->GetCurState(), eBabyState_Sudsvat);
    }
    for (int goal : {eBabyGoal_Sudsvat, eBabyGoal_ChangingTable, eBabyGoal_InCrib, eBabyGoal_OnPillow,
             eBabyGoal_SitOnCouch, eBabyGoal_SlideDownSlide})
        for (GoalSearchContext context : {eSearch_Event, eSearch_Biorhythm, eSearch_OtherBaby, eSearch_Idle}) {
            int priority = 0;
            int param1 = 0;
            EXPECT_EQ(Score(*baby, goal, context, g_EmptySprite, g_EmptySprite, priority, param1), 0) << goal;
        }
    // Only the pillow's goal keeps the manager's defaults and no pause.
    EXPECT_FALSE(SBehaviorRegistry::GetGoal(eBabyGoal_OnPillow)->GetAddPauseAfter());
    BabyFields(*baby).m_sittingIn = nullptr;
}

TEST_F(FurnitureTest, ThePillowGoalEndsWithItsReportAndProtestsWhenThePillowMoves)
{
    Place pillow;
    pillow.PlaceDrawRect(XRect(250, 260, 400, 320));
    g_Oberon.AddZura(pillow);
    // Lying on: the goal succeeds once a lying action ends with the even
    // chance, never before the first one ends.
    FrameBaby* baby = LandedBaby();
    baby->m_dropTarget = &pillow;
    baby->m_Pushed.clear();
    Land(*baby, eBabyState_DroppedOnPillow);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_OnPillow);
    EXPECT_EQ(baby->GetCurState(), eBabyState_OnPillow);
    EXPECT_FALSE(GoalFields(Active(*baby)).m_abandonOnInterrupt);
    EXPECT_TRUE(GoalFields(Active(*baby)).m_heedsSpokenWords);
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_OnPillow; }, 14 * 120));
    EXPECT_NE(std::find(baby->m_Pushed.begin(), baby->m_Pushed.end(), cPillowIdleAction),
        baby->m_Pushed.end());
    m_Babies.pop_back();
    delete baby;

    // The pillow taken away: a protest, and the goal fails at once.
    baby = LandedBaby();
    baby->m_dropTarget = &pillow;
    Land(*baby, eBabyState_DroppedOnPillow);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_OnPillow);
    const size_t sounds = baby->GetVocalizationRequests().size();
    pillow.PlaceDrawRect(XRect(450, 260, 600, 320));
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_OnPillow);
    EXPECT_GT(baby->GetVocalizationRequests().size(), sounds);
    m_Babies.pop_back();
    delete baby;

    // A pillow that is gone before the plan starts ends the plan, with no
    // read through the empty link.
    baby = LandedBaby();
    baby->GetGoalManager()->SetGoalProcessing(true);
    {
        auto* gone = new Place;
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_OnPillow, 99, gone, g_EmptySprite, -1, -1, -1));
        delete gone;
    }
    Frames(3);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_OnPillow);
}

TEST_F(FurnitureTest, TheCribSleepsATiredBabyAndKeepsItThere)
{
    FrameBaby* baby = LandedBaby();
    SetEnergy(*baby, 10);
    Ledge crib(XRect(250, 200, 400, 260));
    crib.SetSeatValues(XPoint(320, 250), 0, 20, eBabyGoal_InCrib);
    BabyFields(*baby).m_onLedge = XTSmartPtr<Ledge*>(&crib);
    Land(*baby, eBabyState_DroppedOntoTableCouch);
    ASSERT_EQ(baby->GetCurState(), eBabyState_InCrib);
    ASSERT_TRUE(FramesUntil([&] { return baby->AreWeAsleep(); }, 14 * 60));
    Frames(14 * 30);
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_InCrib);
    EXPECT_EQ(baby->GetCurState(), eBabyState_InCrib);
}

} // namespace
} // namespace behaviourtest

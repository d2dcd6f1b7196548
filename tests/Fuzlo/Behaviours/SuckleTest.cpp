// Drinking from a bottle: the filter, the watch that waits for the teat at
// the mouth in the drinking position, the walk again when the bottle moves
// off, medicine refused by the baby's health, and another baby drinking.
#include "FeedingFixture.h"

#include <algorithm>

#include "Behaviours/BabySuckleBehaviours.h"
#include "Characters/Personality.h"
#include "Heredity/DataValue.h"

namespace behaviourtest {
namespace {

// The helpers build a scene in three stages: a bottle in the room, a goal aimed at it, and a baby
// already at the watching step. From there each test sets the teat's distance and the baby's
// position by hand.
class SuckleTest : public FeedingTest {
protected:
    FeedBottle* Bottle(XPoint at, int medicine = 0)
    {
        FeedBottle* bottle = InRoom(new FeedBottle, at);
        bottle->SetAdjValue(eAdjMedicine, medicine);
        return bottle;
    }
    // Adds the goal directly, past the filter, with the priority 99 and the hand as object that
    // the filter settles on for event 20. The plan tests therefore don't depend on the score.
    static void AddSuckleGoal(BabySprite& baby, ZuraSprite* bottle)
    {
        baby.GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_SuckleSprite, 99, bottle, g_CursorSprite, -1, -1, -1));
    }
    // The baby is watching the bottle (step 5) within reach of it.
    void Watching(FeedBaby& baby, ZuraSprite& bottle)
    {
        // The hand takes the bottle before the goal is added, because an empty hand ends the
        // watch.
        HandHolds(&bottle);
        AddSuckleGoal(baby, &bottle);
        ASSERT_EQ(Active(baby).m_Index, eBabyGoal_SuckleSprite);
        // Reports the opening step as done instead of playing the crawl, which takes the plan
        // straight to step 5.
        baby.GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        ASSERT_EQ(Active(baby).m_PlanToken.m_Step, 5);
    }
    static void Position(BabySprite& baby, int position) { baby.GetCloneBlock().m_PosAfterAction = position; }
};

TEST_F(SuckleTest, TheFilterScoresABottleHeldOutWithEvent20Only)
{
    FeedBaby* baby = Baby();
    baby->PlaceDrawRect(XRect(200, 200, 330, 300));
    FeedBottle* bottle = Bottle(XPoint(300, 260));
    FeedToy* food = Food(XPoint(300, 260));
    const Personality& personality = *baby->GetPersonality();
    // Worked out from this baby's own personality, so the test holds whatever traits the baby was
    // given.
    const int expected = personality.MatchAttitude(DataValue(100, 100), XTSmartPtr<ZuraSprite*>(bottle)) / 3 +
                         personality.MatchAttitude(DataValue(100, 100), XTSmartPtr<ZuraSprite*>(g_CursorSprite)) / 3;
    int priority = 0;
    EXPECT_EQ(ScoreEvent(*baby, eBabyGoal_SuckleSprite, 20, bottle, g_CursorSprite, priority), 500 + expected);
    EXPECT_EQ(priority, 99);
    // The base falls from 500 to 200 while the personality share stays the same.
    baby->m_CryingFlag = true;
    EXPECT_EQ(ScoreEvent(*baby, eBabyGoal_SuckleSprite, 20, bottle, g_CursorSprite, priority), 200 + expected)
        << "crying for something lowers the base";
    baby->m_CryingFlag = false;
    struct Case {
        const char* name;
        int event;
        ZuraSprite* subject;
        ZuraSprite* object;
        XRect at;
    };
    // Each row changes one thing from the call that scored above, so a 0 has a single cause. The
    // last two boxes keep the size of 130 by 100 and only shift: the left side from 200 to 99, the
    // bottom from 300 to 381.
    const Case cases[] = {
        {"another event", 3, bottle, g_CursorSprite, XRect(200, 200, 330, 300)},
        {"no bottle", 20, food, g_CursorSprite, XRect(200, 200, 330, 300)},
        {"not the hand", 20, bottle, food, XRect(200, 200, 330, 300)},
        {"near the left edge", 20, bottle, g_CursorSprite, XRect(99, 200, 229, 300)},
        {"near the bottom", 20, bottle, g_CursorSprite, XRect(200, 281, 330, 381)},
    };
    for (const Case& c : cases) {
        baby->PlaceDrawRect(c.at);
        EXPECT_EQ(ScoreEvent(*baby, eBabyGoal_SuckleSprite, c.event, c.subject, c.object, priority), 0) << c.name;
    }
}

TEST_F(SuckleTest, TheBabyDrinksOnlyWithTheTeatAtItsMouthInTheDrinkingPosition)
{
    FeedBaby* baby = Baby();
    FeedBottle* bottle = Bottle(XPoint(330, 290));
    Watching(*baby, *bottle);
    struct Case {
        const char* name;
        int mouth, position;
        bool drinks;
    };
    // With no other character about, nobody else drinks: the baby may.
    const Case cases[] = {
        {"teat at 20", 20, 24, false},
        {"in the eating position", 19, 3, false},
        {"at the mouth, drinking position", 19, 24, true},
    };
    // One baby and one goal run through the rows in order, so the drinking row must stay last: it
    // moves the plan from step 5 to step 9.
    for (const Case& c : cases) {
        bottle->m_Mouth = c.mouth;
        const bool drank = FramesUntil(
            [&] {
                // Set again at every check, so the drinking test doesn't hang on what a frame does
                // to the position.
                Position(*baby, c.position);
                return baby->GetCurState() == eBabyState_SuckleSprite;
            },
            5);
        EXPECT_EQ(drank, c.drinks) << c.name;
    }
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 9);
    EXPECT_FALSE(GoalFields(Active(*baby)).m_heedsSpokenWords);
}

TEST_F(SuckleTest, WhileAnotherBabyDrinksThisOneKeepsWatching)
{
    FeedBaby* baby = Baby();
    Baby(301, XPoint(500, 300));
    FeedBottle* bottle = Bottle(XPoint(330, 290));
    Watching(*baby, *bottle);
    bottle->m_Mouth = 5;
    // The state is set on the watching baby, not on baby 301. Teat distance 5 and position 24
    // would otherwise be enough to drink.
    baby->m_OtherState = eBabyState_SuckleSprite;
    Frames(5);
    Position(*baby, 24);
    Frames(1);
    EXPECT_NE(baby->GetCurState(), eBabyState_SuckleSprite);
    // The same goal now goes on to drink, which shows that the baby was waiting and had not
    // failed.
    baby->m_OtherState = eBabyState_None;
    ASSERT_TRUE(FramesUntil(
        [&] {
            Position(*baby, 24);
            return baby->GetCurState() == eBabyState_SuckleSprite;
        },
        3));
}

TEST_F(SuckleTest, ABottleOutOfReachForFiveSecondsSendsTheBabyCrawlingAgain)
{
    FeedBaby* baby = Baby();
    FeedBottle* bottle = Bottle(XPoint(330, 290));
    Watching(*baby, *bottle);
    bottle->SetDrawRect(XRect(895, 295, 905, 305));
    // At 14 frames a second this is 56 frames, or 4 s. The 28 allowed below reach 6 s, so the
    // limit of 5 s, 70 frames, lies in between.
    Frames(14 * 4);
    EXPECT_EQ(GoalManager::GroupNumberOf(Active(*baby).m_PlanToken.m_Step), 2) << "still watching before 5 s";
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_PlanToken.m_Step == 1; }, 14 * 2));
    EXPECT_TRUE(IsWalking(*baby));
    // Taken from the hand while watched: the drink is off.
    baby->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    ASSERT_EQ(Active(*baby).m_PlanToken.m_Step, 5);
    HandHolds(nullptr);
    // One frame is far below the five seconds, so the end comes from the emptied hand and not from
    // the bottle still being out of reach.
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_SuckleSprite);
}

TEST_F(SuckleTest, MedicineIsTakenOnlyWhenTheBabysHealthCallsForIt)
{
    struct Case {
        const char* name;
        int medicine, sickness, medicined;
        bool refused;
    };
    // Milk passes even at a medicined level of 100. With sickness 40, level 50 is accepted and 51
    // refused, which pins the limit from both sides.
    const Case cases[] = {
        {"milk", 0, 0, 100, false},
        {"medicine, not sick", 1, 0, 0, true},
        {"medicine, had enough", 1, 40, 51, true},
        {"medicine, needed", 1, 40, 50, false},
    };
    int id = 300;
    for (const Case& c : cases) {
        FeedBaby* baby = Baby(static_cast<int16_t>(id++));
        FeedBottle* bottle = Bottle(XPoint(330, 290), c.medicine);
        // Health must be set before the goal is added: the choice is read from the plan step right
        // after, with no frame run between.
        SetBiorhythm(*baby, BabyBiorhythm::Sickness, c.sickness);
        SetBiorhythm(*baby, BabyBiorhythm::Medicined, c.medicined);
        HandHolds(bottle);
        // Cleared so that a 347 found below comes from this goal.
        baby->m_Pushed.clear();
        AddSuckleGoal(*baby, bottle);
        const bool refusing = Active(*baby).m_PlanToken.m_Step == 37;
        EXPECT_EQ(refusing, c.refused) << c.name;
        if (c.refused) {
            EXPECT_EQ(baby->GetCurState(), eBabyState_Metascript) << c.name;
            EXPECT_NE(std::find(baby->m_Pushed.begin(), baby->m_Pushed.end(), 347), baby->m_Pushed.end()) << c.name;
            // The refusal ends the plan with success.
            ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_SuckleSprite; }, 30)) << c.name;
        }
        // Index -1 removes the first goal too. Earlier babies stay in the room, so each is left
        // idle before the next row runs.
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
    }
}

TEST_F(SuckleTest, ADropperGivesItsOneDoseAndAFullDoseEndsTheGoal)
{
    FeedBaby* baby = Baby();
    FeedDropper* dropper = InRoom(new FeedDropper, XPoint(330, 290));
    dropper->SetAdjValue(eAdjMedicine, 1);
    SetBiorhythm(*baby, BabyBiorhythm::Sickness, 40);
    SetBiorhythm(*baby, BabyBiorhythm::Medicined, 50);
    const auto drinking = [&] {
        return FramesUntil(
            [&] {
                Position(*baby, 24);
                return baby->GetCurState() == eBabyState_SuckleSprite;
            },
            3);
    };
    // One suck brings the dose: 50 + 25 is not yet the full effect, so the
    // baby sucks on an empty dropper until it is taken away.
    Watching(*baby, *dropper);
    dropper->m_Mouth = 5;
    ASSERT_TRUE(drinking());
    ASSERT_TRUE(FramesUntil([&] { return !dropper->GetMedicine(); }, 14 * 5));
    EXPECT_EQ(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Medicined), 75);
    // Five more seconds of sucking must leave the level at 75.
    Frames(14 * 5);
    EXPECT_EQ(baby->GetCurState(), eBabyState_SuckleSprite) << "no effect, no end";
    EXPECT_EQ(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Medicined), 75);
    // Taken from the mouth: the drink fails at once.
    dropper->m_Mouth = 101;
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_SuckleSprite);
    // A full dropper that brings the medicine to 100 ends the goal.
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby->NewState(eBabyState_None);
    // The first drink emptied the dropper, so it is refilled.
    dropper->SetMedicine(true);
    // Back to 50, since the 75 left by the first dose would have the new goal refused.
    SetBiorhythm(*baby, BabyBiorhythm::Medicined, 50);
    Watching(*baby, *dropper);
    dropper->m_Mouth = 5;
    // Raised only once the baby is watching, because 80 would be refused when the goal is added.
    // The dose then makes 80 + 25 = 105, which is held at 100.
    SetBiorhythm(*baby, BabyBiorhythm::Medicined, 80);
    ASSERT_TRUE(drinking());
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_SuckleSprite; }, 14 * 5));
    EXPECT_EQ(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Medicined), 100);
}

} // namespace
} // namespace behaviourtest

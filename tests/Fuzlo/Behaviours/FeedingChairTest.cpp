// The feeding chair: the endless loop around the seated state, the scoop
// that turns a container's food into a blob in the hand, what the player
// holds out, and containers and lent food that are not what they should be.
#include "FeedingFixture.h"

#include "Behaviours/BabyFeedingChairBehaviours.h"

namespace behaviourtest {
namespace {

// Runs the feeding chair's plan with the fixture's frames and forced outcomes. Seated() puts a
// baby in a chair and adds its perchlet goal; ChooseFromChair() then ends the seated step with a
// chosen item, or with none for what the player holds out. The plan's step number and the baby's
// state show which activity was picked, and the loop is closed when the plan is back at step 1 in
// the seated state. The last two tests leave the plan out and check a container's counts and the
// handing of its food to a blob. m_Chair is null until Seated() has run, so a test calls that
// first.
class FeedingChairTest : public FeedingTest {
protected:
    // A baby seated in a chair, its perchlet goal running.
    FeedBaby* Seated()
    {
        FeedBaby* baby = Baby();
        m_Chair = InRoom(new FeedChair, XPoint(320, 360));
        // The seat is set before the goal is added, so the baby already sits in the chair when the
        // goal starts. The goal carries the chair as its object and has no subject.
        baby->m_seatSprite = m_Chair;
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Perchlet, 100, g_EmptySprite, m_Chair, -1, -1, -1));
        return baby;
    }
    FeedJar* Jar(XPoint at)
    {
        FeedJar* jar = InRoom(new FeedJar, at);
        // Replaces the ten spoonfuls a PlacedBowl starts with. Flavour 5, concept 77 and colour 50
        // differ from the 3, 110 and 42 of Food(), so a blob that shows them got them from the
        // jar.
        jar->m_capacity = 3;
        jar->m_holdAtSecondHand = 1;
        jar->SetAdjValue(eAdjFlavor, 5);
        jar->SetWordConceptIndex(static_cast<WordConceptIndex>(77));
        jar->m_FoodColor = 50;
        jar->m_LentTextures.Append(TextureToLendOut{});
        return jar;
    }
    // The seated state takes an interest in a tray item (none: in what the
    // player holds out).
    static void ChooseFromChair(BabySprite& baby, ZuraSprite* item)
    {
        // A fatal assertion in a helper returns from the helper alone: the calling test goes on,
        // and its later checks may fail as a consequence.
        ASSERT_EQ(baby.GetCurState(), eBabyState_Perchlet);
        // Set before the step is reported, because the report moves the plan on at once: the tests
        // read the new step without running a frame.
        BabyFields(baby).m_actionSubject = item;
        baby.GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    }
    FeedChair* m_Chair = nullptr;
};

TEST_F(FeedingChairTest, AJarOnTheTrayIsScoopedIntoABlobOfItsFood)
{
    FeedBaby* baby = Seated();
    FeedJar* jar = Jar(XPoint(300, 330));
    m_Chair->m_first = jar;
    // Stands in for the measured distance from hand to jar, so that the scoop does not depend on
    // the pose the action happens to be in.
    baby->m_HandReach = 50;
    // Emptied after seating, so that front() below is the first script the scoop pushes and not
    // one left from sitting down.
    baby->m_Pushed.clear();
    ChooseFromChair(*baby, jar);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 45);
    EXPECT_EQ(baby->GetCurState(), eBabyState_PickFoodBlobInPerchlet);
    ASSERT_FALSE(baby->m_Pushed.empty());
    EXPECT_EQ(baby->m_Pushed.front(), 508) << "the first tray place's scoop";
    ASSERT_TRUE(FramesUntil([&] { return !m_Blobs.empty(); }, 10));
    FeedBlob* blob = m_Blobs.front();
    EXPECT_EQ(blob->GetAdjValue(eAdjFlavor), 5);
    EXPECT_EQ(blob->GetWordConceptIndex(), 77);
    EXPECT_EQ(blob->m_FoodColor, 50);
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), blob);
    EXPECT_EQ(baby->GetShiftSprite(), blob);
    // One blob costs the jar one spoonful of its three.
    EXPECT_EQ(jar->m_spoonfulsTaken, 1);
    // The scoop done, the loop is back in the chair.
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_Perchlet; }, 20));
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Perchlet);
}

TEST_F(FeedingChairTest, TheScoopActionFollowsTheTrayPlace)
{
    FeedBaby* baby = Seated();
    FeedJar* jar = Jar(XPoint(300, 330));
    struct Case {
        const char* name;
        // Points at one of the chair's own tray places, so a case can put the jar there. Null
        // leaves the jar off the tray, which gives the same script as the second place.
        XTSmartPtr<ZuraSprite*>* place;
        int script;
    };
    const Case cases[] = {
        {"first", &m_Chair->m_first, 508},
        {"second", &m_Chair->m_second, 506},
        {"third", &m_Chair->m_third, 507},
        {"no place", nullptr, 506},
    };
    for (const Case& c : cases) {
        // All three are emptied first; otherwise the jar would still lie in the place of the case
        // before, and two places would match.
        m_Chair->m_first = nullptr;
        m_Chair->m_second = nullptr;
        m_Chair->m_third = nullptr;
        if (c.place != nullptr)
            *c.place = jar;
        EXPECT_EQ(BabyStatePickFoodBlobInPerchlet::ChooseScript(*baby, jar), c.script) << c.name;
    }
    baby->m_seatSprite = nullptr;
    // Centred at x 1000 while the baby was put at x 320, about 680 away. With no seat there is no
    // tray place to go by, and the script is 3.
    jar->SetDrawRect(XRect(995, 295, 1005, 305));
    EXPECT_EQ(BabyStatePickFoodBlobInPerchlet::ChooseScript(*baby, jar), 3) << "not seated, far off";
}

TEST_F(FeedingChairTest, AScoopWithoutABlobMakesNothingAndTheLoopGoesOn)
{
    FeedBaby* baby = Seated();
    FeedJar* jar = Jar(XPoint(300, 330));
    m_Chair->m_third = jar;
    baby->m_HandReach = 10;
    // The fixture counts the request before it calls this maker, so m_BlobsAsked rises although no
    // blob comes out.
    m_Maker = [] { return static_cast<XDownload*>(nullptr); };
    ChooseFromChair(*baby, jar);
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_Perchlet; }, 20));
    EXPECT_GE(m_BlobsAsked, 1);
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), nullptr);
    // The jar is not charged for a scoop that made nothing.
    EXPECT_EQ(jar->m_spoonfulsTaken, 0);
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Perchlet);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 1);
}

TEST_F(FeedingChairTest, EveryActivityReturnsToTheChairWhateverItsOutcome)
{
    FeedBaby* baby = Seated();
    FeedToy* cup = Food(XPoint(340, 330), 0);
    m_Chair->m_second = cup;
    FeedJar* empty = Jar(XPoint(300, 330));
    // Taken equals the capacity of 3, so no food is left and the jar is handled like the cup: step
    // 41, picking up, in place of the scoop's step 45.
    empty->m_spoonfulsTaken = 3;
    // A tray item that is no food, and an empty jar, are picked up.
    for (ZuraSprite* item : {static_cast<ZuraSprite*>(cup), static_cast<ZuraSprite*>(empty)}) {
        // Both outcomes must lead from step 41 to step 1. The next pass relies on it, since
        // ChooseFromChair() needs the baby seated again.
        for (PlanStatus outcome : {ePlanStatus_StepSucceeded, ePlanStatus_StepFailed}) {
            ChooseFromChair(*baby, item);
            EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 41);
            EXPECT_EQ(baby->GetCurState(), eBabyState_PickUpSprite);
            baby->GetGoalManager()->SetPlanStepStatus(outcome);
            EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Perchlet);
            EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 1);
            EXPECT_EQ(baby->GetCurState(), eBabyState_Perchlet);
        }
    }
    // A tray item that is gone by the time of its activity: straight back.
    FeedToy* gone = Food(XPoint(360, 330), 0);
    BabyFields(*baby).m_actionSubject = gone;
    // Marked after it was chosen and before the step is reported, so the plan meets the mark when
    // it looks for an activity. No frame runs in between.
    gone->SetShouldIBeDeleted(true);
    baby->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 1);
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Perchlet);
}

TEST_F(FeedingChairTest, OnlyLiftingTheBabyOutEndsTheChair)
{
    FeedBaby* baby = Seated();
    FeedJar* jar = Jar(XPoint(300, 330));
    m_Chair->m_first = jar;
    baby->m_HandReach = 50;
    // Twenty seconds in the chair with a jar on the tray: busy, never done.
    Frames(14 * 20);
    // After 280 frames, 20 seconds at 14 a second, the same goal must still be active however many
    // scoops were made.
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Perchlet);
    EXPECT_EQ(baby->m_seatSprite.Get(), m_Chair);
    // Lifted out with the right button held down: the chair's goal goes
    // with the seat.
    SetMouse(baby->GetDrawPoint(), false, true);
    SetMouse(baby->GetDrawPoint(), false, true);
    baby->NewState(eBabyState_Held);
    EXPECT_EQ(baby->GetCurState(), eBabyState_Held);
    // Checked without running a frame: entering the held state itself has to drop both the goal
    // and the seat.
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Perchlet);
    EXPECT_EQ(baby->m_seatSprite.Get(), nullptr);
}

TEST_F(FeedingChairTest, WhatThePlayerHoldsOutChoosesTheActivity)
{
    FeedBaby* baby = Seated();
    FeedBottle* milk = InRoom(new FeedBottle, XPoint(330, 280));
    // At 50 the plan still chooses suckling, although BabyStatePerchlet::JudgeOffer already turns
    // a bottle down at 20. The two limits are separate.
    milk->m_Mouth = 50;
    FeedBottle* medicine = InRoom(new FeedBottle, XPoint(330, 280));
    medicine->m_Mouth = 50;
    medicine->SetAdjValue(eAdjMedicine, 1);
    FeedToy* rattle = Food(XPoint(330, 280), 0);
    FeedToy* treat = Food(XPoint(330, 280));
    // With no sickness the medicine is not wanted, so the baby reaches for the bottle, as it does
    // for the rattle, and does not suckle.
    SetBiorhythm(*baby, BabyBiorhythm::Sickness, 0);
    struct Case {
        const char* name;
        ZuraSprite* offered;
        int step;
        int state;
    };
    const Case cases[] = {
        {"milk at the mouth", milk, 37, eBabyState_SuckleSprite},
        {"medicine not needed", medicine, 49, eBabyState_ReachOutForCursorHeldSprite},
        {"a rattle", rattle, 49, eBabyState_ReachOutForCursorHeldSprite},
        {"a treat", treat, 5, eBabyState_HandFed},
    };
    for (const Case& c : cases) {
        HandHolds(c.offered);
        baby->m_offeredSprite = c.offered;
        // No tray item: the plan turns to the offered sprite, which then becomes its subject.
        ChooseFromChair(*baby, nullptr);
        EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, c.step) << c.name;
        EXPECT_EQ(baby->GetCurState(), c.state) << c.name;
        EXPECT_EQ(Active(*baby).m_PlanToken.m_Subject.Get(), c.offered) << c.name;
        // Failing the activity brings the plan back to step 1, where the next case has to begin.
        baby->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepFailed);
        EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 1) << c.name;
    }
    // Reaching: taken more than 400 away, the baby gives up and sits again.
    HandHolds(rattle);
    baby->m_offeredSprite = rattle;
    ChooseFromChair(*baby, nullptr);
    ASSERT_EQ(Active(*baby).m_PlanToken.m_Step, 49);
    rattle->SetDrawRect(XRect(995, 295, 1005, 305));
    Frames(1);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 1);
}

TEST_F(FeedingChairTest, ContainerCountsStayInBounds)
{
    struct Case {
        const char* name;
        int capacity, taken;
        bool left;
        // Taking from an empty container changes nothing, so 9 of 3 stays 9. A negative count is
        // treated as none taken: -4 becomes 0, and the grab makes it 1.
        int takenAfterGrab;
    };
    const Case cases[] = {
        {"full", 3, 0, true, 1},
        {"last blob", 3, 2, true, 3},
        {"empty", 3, 3, false, 3},
        {"taken past the capacity", 3, 9, false, 9},
        {"negative taken", 3, -4, true, 1},
        {"negative capacity", -2, 0, false, 0},
    };
    for (const Case& c : cases) {
        FeedJar jar;
        jar.m_capacity = c.capacity;
        jar.m_spoonfulsTaken = c.taken;
        EXPECT_EQ(jar.is_food_left(), c.left) << c.name;
        EXPECT_GE(jar.FoodLeft(), 0) << c.name;
        jar.on_grab_food();
        EXPECT_EQ(jar.m_spoonfulsTaken, c.takenAfterGrab) << c.name;
    }
}

TEST_F(FeedingChairTest, ABlobTakesOnlyTheValidPartsOfLentFood)
{
    // The blob's own flavour stays.
    constexpr int cOwn = -100;
    // Read from a fresh blob, so the test does not depend on which flavour a blob starts with;
    // cOwn in the table stands for this value.
    const int ownFlavour = FeedBlob().GetAdjValue(eAdjFlavor);
    struct Case {
        const char* name;
        bool textures;
        int colour, flavour, word;
        int wantColour, wantFlavour, wantConcept;
    };
    // A bad part does not spoil the rest: colours 230 and 9 both end as 153 while flavour and
    // concept still pass, and concept -9 becomes -1.
    const Case cases[] = {
        {"all valid", true, 50, 5, 77, 50, 5, 77},
        {"no textures: the number only", false, 50, 5, 77, 50, 5, 77},
        {"colour off the ramps", true, 230, 5, 77, 153, 5, 77},
        {"colour below the ramps", true, 9, 5, 77, 153, 5, 77},
        {"unknown flavour", true, 50, -3, 77, 50, cOwn, 77},
        {"unknown concept", true, 50, 5, -9, 50, 5, -1},
    };
    for (const Case& c : cases) {
        FeedJar jar;
        if (c.textures)
            jar.m_LentTextures.Append(TextureToLendOut{});
        jar.m_FoodColor = c.colour;
        jar.SetAdjValue(eAdjFlavor, c.flavour);
        jar.SetWordConceptIndex(static_cast<WordConceptIndex>(c.word));
        FeedBlob blob;
        BabySprite::GiveFoodToBlob(blob, jar);
        EXPECT_EQ(blob.m_FoodColor, c.wantColour) << c.name;
        // Textures go along with an accepted colour: a jar that lends one gives it at colour 50,
        // but at 230 the blob gets none.
        EXPECT_EQ(blob.m_LentTextures.GetSize(), c.textures && c.wantColour != 153 ? 1 : 0) << c.name;
        EXPECT_EQ(blob.GetAdjValue(eAdjFlavor), c.wantFlavour == cOwn ? ownFlavour : c.wantFlavour) << c.name;
        EXPECT_EQ(blob.GetWordConceptIndex(), c.wantConcept) << c.name;
    }
}

} // namespace
} // namespace behaviourtest

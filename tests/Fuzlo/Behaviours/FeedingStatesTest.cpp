// The feeding states run alone (no plan around them): the seated baby's
// judgement of what is held out, its tray choice and throws, its entry and
// patience; hand feeding's entry, timeouts and leaving; the bite; the sucks
// until full and the cry of a hungry baby left without its bottle.
#include "FeedingFixture.h"

#include <algorithm>

#include "Behaviours/BabyStateHandFed.h"
#include "Behaviours/FeedingStates.h"
#include "Items/Sprite_Spoon.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cAfterSpitAction = 677; // entry right after spitting or throwing the food
// The first script expected when the baby enters the chair with an item already in its hand.
constexpr int cHoldingAction = 449; // seated, holding something

// Records what the states report to the running plan.
class StepLogGoals : public GoalManager {
public:
    // Notes the report and then lets the base class handle it as usual, so logging does not
    // replace the normal handling.
    void SetPlanStepStatus(PlanStatus status) override
    {
        m_Reports.push_back(status);
        GoalManager::SetPlanStepStatus(status);
    }
    std::vector<PlanStatus> m_Reports;
};

using FeedSpoon = Placed<Sprite_Spoon>;

// Here the states are entered directly, by NewState or by calls such as Perchlet1 and HandFed1,
// and judged by what they report. LoggedBaby() has to come first, because Reports() reads the log
// of the manager it installs.
class FeedingStatesTest : public FeedingTest {
protected:
    FeedBaby* LoggedBaby()
    {
        FeedBaby* baby = Baby();
        // The baby's own manager is freed before its pointer is overwritten. InitGoalManager then
        // ties the new one to this baby, and goal processing is switched off so that no goal takes
        // over the state under test.
        delete baby->m_goalManager;
        m_Goals = new StepLogGoals;
        baby->m_goalManager = m_Goals;
        m_Goals->InitGoalManager(baby);
        m_Goals->SetGoalProcessingFlag(false);
        // A sure grasp: no fumbling.
        baby->GetFuzloInfo()->m_DevelopmentStages[eDevelopment_Hands] = 7;
        return baby;
    }
    // The baby in a chair at (320, 360), its grasp skill at `stage`.
    FeedChair* SeatIn(FeedBaby& baby)
    {
        // Built by hand because InRoom() would give it a 10 by 10 rectangle; this one is 80 by 120
        // around (320, 360). The baby gets its seat but does not enter the seated state: the tests
        // do that with Perchlet1.
        auto* chair = new FeedChair;
        chair->SetDrawRect(XRect(280, 300, 360, 420));
        chair->SetPhysical(false);
        g_Oberon.AddZura(*chair);
        g_Oberon.MoveZuraToHere(*chair, -1);
        baby.m_seatSprite = chair;
        return chair;
    }
    // Counts from the making of the latest LoggedBaby(), since the log is not cleared between
    // sittings. A second part of a test therefore has to allow for the reports of the first.
    int Reports(PlanStatus status) const
    {
        return static_cast<int>(std::count(m_Goals->m_Reports.begin(), m_Goals->m_Reports.end(), status));
    }
    StepLogGoals* m_Goals = nullptr;
};

TEST_F(FeedingStatesTest, WhatTheSeatedBabyTakesFromThePlayersHand)
{
    FeedBaby* baby = LoggedBaby();
    auto* bottle = InRoom(new FeedBottle, XPoint(330, 290));
    auto* medicine = InRoom(new FeedBottle, XPoint(330, 290));
    medicine->SetAdjValue(eAdjMedicine, 1);
    auto* spoon = InRoom(new FeedSpoon, XPoint(330, 290));
    spoon->SetAdjValue(eAdjSize, 20);
    FeedToy* rattle = Food(XPoint(330, 290), 0);
    rattle->SetAdjValue(eAdjSize, 30);
    FeedToy* big = Food(XPoint(330, 290), 0);
    big->SetAdjValue(eAdjSize, 100);
    struct Case {
        const char* name;
        ZuraSprite* offered;
        int mouth, edible, sickness, medicined;
        bool suckle, edibleOffer, graspable;
    };
    // The limits are tested from both sides: a bottle is suckled at 19 but not at 20, medicine at
    // 50 already taken but not at 51. A bottle that is not suckled can still be grasped, while an
    // empty spoon of size 20 cannot, though a rattle of size 30 can.
    const Case cases[] = {
        {"bottle at 19", bottle, 19, 0, 0, 0, true, false, false},
        {"bottle at 20", bottle, 20, 0, 0, 0, false, false, true},
        {"medicine, sick, low", medicine, 19, 0, 40, 50, true, false, false},
        {"medicine, not sick", medicine, 19, 0, 0, 0, false, false, true},
        {"medicine, had enough", medicine, 19, 0, 40, 51, false, false, true},
        {"loaded spoon", spoon, 500, 99, 0, 0, false, true, false},
        {"empty spoon", spoon, 500, 0, 0, 0, false, false, false},
        {"small rattle", rattle, 500, 0, 0, 0, false, false, true},
        {"big toy", big, 500, 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        // The cast gives null for the spoon and the toys, so the mouth column applies to the two
        // bottles; the others keep their default of 500.
        if (auto* placed = dynamic_cast<FeedBottle*>(c.offered))
            placed->m_Mouth = c.mouth;
        if (c.offered == spoon)
            spoon->SetAdjValue(eAdjEdible, c.edible);
        // Both values are written for each case, so that the sickness of one does not carry over
        // into the next.
        SetBiorhythm(*baby, BabyBiorhythm::Sickness, c.sickness);
        SetBiorhythm(*baby, BabyBiorhythm::Medicined, c.medicined);
        const BabyStatePerchlet::Offer offer = BabyStatePerchlet::JudgeOffer(*baby, c.offered);
        EXPECT_EQ(offer.suckle, c.suckle) << c.name;
        EXPECT_EQ(offer.edible, c.edibleOffer) << c.name;
        EXPECT_EQ(offer.graspable, c.graspable) << c.name;
    }
    EXPECT_FALSE(BabyStatePerchlet::JudgeOffer(*baby, nullptr).graspable);
}

TEST_F(FeedingStatesTest, AnOfferHandsOverOnTheFourthFrameAndTheEntryFollowsASpatBite)
{
    FeedBaby* baby = LoggedBaby();
    SeatIn(*baby);
    FeedToy* treat = Food(XPoint(330, 290));
    HandHolds(treat);
    baby->m_offeredSprite = treat;
    // Left by the bite before. Entering the chair reads it to choose its first script and sets it
    // back to 0, so that the next entry does not repeat the reaction.
    baby->m_stateResult = BabyStatePerchlet::cSpatOut;
    baby->m_Pushed.clear();
    baby->Perchlet1(baby->m_seatSprite.Get());
    ASSERT_EQ(baby->GetCurState(), eBabyState_Perchlet);
    ASSERT_FALSE(baby->m_Pushed.empty());
    EXPECT_EQ(baby->m_Pushed.front(), cAfterSpitAction);
    EXPECT_EQ(baby->m_stateResult, 0);
    // Entering counts as the first frame: with these two it makes three and nothing is reported
    // yet. The next frame is the fourth and hands the offer over.
    Frames(2);
    EXPECT_EQ(Reports(ePlanStatus_StepSucceeded), 0) << "three frames in the chair first";
    Frames(1);
    EXPECT_EQ(Reports(ePlanStatus_StepSucceeded), 1);
    EXPECT_EQ(Reports(ePlanStatus_StepFailed), 0);
    // Entered holding something, the baby sits holding it and looks at the
    // player.
    baby->NewState(eBabyState_None);
    HandHolds(nullptr);
    // Without this the old offer would still stand, and the second sitting would not be about the
    // item in the baby's own hand.
    baby->m_offeredSprite = nullptr;
    GiveToBaby(*baby, Food(XPoint(330, 290), 0));
    baby->m_Pushed.clear();
    baby->Perchlet1(baby->m_seatSprite.Get());
    ASSERT_FALSE(baby->m_Pushed.empty());
    EXPECT_EQ(baby->m_Pushed.front(), cHoldingAction);
}

TEST_F(FeedingStatesTest, TheTrayChoiceSkipsEmptyBowlsAndWaitsForTheGraspingStage)
{
    FeedBaby* baby = LoggedBaby();
    FeedChair* chair = SeatIn(*baby);
    auto* emptyBowl = InRoom(new FeedJar, XPoint(300, 330));
    emptyBowl->SetAdjValue(eAdjSize, 100);
    // No capacity means no food left. The bowl is otherwise a full tray item, lying in the first
    // place and larger than the treat.
    emptyBowl->m_capacity = 0;
    FeedToy* treat = Food(XPoint(320, 330));
    treat->SetAdjValue(eAdjSize, 10);
    chair->m_first = emptyBowl;
    chair->m_second = treat;
    // Every chance taken: the empty bowl is passed over, the treat chosen.
    baby->m_ByPercent = {{1, true}, {3, true}};
    EXPECT_EQ(BabyStatePerchlet::ChooseTrayItem(*baby), treat);
    chair->m_second = nullptr;
    chair->m_third = treat;
    EXPECT_EQ(BabyStatePerchlet::ChooseTrayItem(*baby), treat);
    chair->m_third = nullptr;
    // Null, not the bowl, when nothing else is on the tray.
    EXPECT_EQ(BabyStatePerchlet::ChooseTrayItem(*baby), nullptr) << "the empty bowl alone";
    chair->m_second = treat;
    // Below the grasping stage the seated baby never reaches for the tray.
    baby->GetFuzloInfo()->m_DevelopmentStages[eDevelopment_Hands] = 3;
    baby->Perchlet1(chair);
    Frames(20);
    EXPECT_EQ(baby->m_targetSprite.Get(), nullptr);
    // Twenty frames at stage 3 with a treat in reach bring neither a target nor a report.
    EXPECT_EQ(Reports(ePlanStatus_StepSucceeded), 0);
    baby->NewState(eBabyState_None);
    baby->GetFuzloInfo()->m_DevelopmentStages[eDevelopment_Hands] = 4;
    // At stage 4 the choice is made on entry: the target is set and the step reported before any
    // frame has run.
    baby->Perchlet1(chair);
    EXPECT_EQ(baby->m_targetSprite.Get(), treat);
    EXPECT_EQ(Reports(ePlanStatus_StepSucceeded), 1);
}

TEST_F(FeedingStatesTest, AFlungItemGoesUpAndAwayMirroredByTheFacing)
{
    FeedBaby* baby = LoggedBaby();
    FeedToy* toy = Food(XPoint(330, 290), 0);
    struct Case {
        int rotation, angle, length;
    };
    // Rotation 0 counts with the negative ones: angle 100 stays 100 at rotation 20 but becomes
    // -100 at 0, and 128 becomes -128 at -20. The length is 50 in all three.
    for (const Case c : {Case{20, 100, 50}, Case{0, 100, 50}, Case{-20, 128, 50}}) {
        baby->GetFudger(rotation).SetCurVal(c.rotation);
        const XPoint v = BabyStatePerchlet::FlingVelocity(*baby, *toy, c.angle);
        XPoint expected(0, 0);
        ProjectPoint(expected, c.rotation > 0 ? c.angle : -c.angle, c.length);
        EXPECT_EQ(v, expected) << c.rotation;
    }
}

TEST_F(FeedingStatesTest, PatienceRunsOutOnlyAsATurnEnds)
{
    FeedBaby* baby = LoggedBaby();
    SeatIn(*baby);
    // Stage 0 keeps the baby from reaching for the tray, which would report the step and cut the
    // wait short.
    baby->GetFuzloInfo()->m_DevelopmentStages[eDevelopment_Hands] = 0;
    baby->Perchlet1(baby->m_seatSprite.Get());
    StayFields fields(*baby);
    // The timer is in seconds and m_stateFrames in frames: 30 seconds at 14 a second are 420
    // frames, and the 421 set below is just past them.
    fields.m_stateTimer = 30;
    // Well past the patience, but inside a long action: still patient.
    fields.m_stateFrames = 30 * 14 + 1;
    // Clears what was queued, so that the busy script is what the baby is in the middle of when
    // its patience is already spent.
    baby->ResetStack(eResetInterruptNow, 5);
    baby->PushScript(BabyStatePerchlet::cBusy);
    Frames(1);
    EXPECT_FALSE(fields.m_restless);
    ASSERT_TRUE(FramesUntil([&] { return fields.m_restless; }, 60));
    // A complaint elsewhere a moment ago makes a new sitting restless at
    // its first turn end.
    baby->NewState(eBabyState_None);
    // Makes the last complaint as recent as can be, so that the new sitting starts with a baby
    // already out of humour.
    fields.m_lastComplaintFrame = g_ShlGlobals->m_frameTick;
    baby->Perchlet1(baby->m_seatSprite.Get());
    ASSERT_TRUE(FramesUntil([&] { return fields.m_restless; }, 60));
    // Restless within 30 frames, about two seconds: the recent complaint did it and not a wait of
    // many seconds.
    EXPECT_LT(fields.m_stateFrames, 30);
}

TEST_F(FeedingStatesTest, HandFeedingResetsItsUtensilAndEmotionBeforeItsFirstCheck)
{
    FeedBaby* baby = LoggedBaby();
    auto* stale = InRoom(new FeedSpoon, XPoint(600, 300));
    // The baby itself holds the stale spoon. If leaving the state still acted on it, this hold
    // would be lost, and the check after leaving would show it.
    stale->SetGrabbing(baby, nullptr);
    baby->m_mouthUtensil = stale;
    baby->m_stateEmotionID = 12345;
    baby->m_targetSprite = nullptr;
    // Entered directly and not through HandFed1, so the target stays null and the first check
    // fails at once. The utensil and the emotion must be reset before that check, or leaving would
    // work with the old ones.
    baby->NewState(eBabyState_HandFed);
    EXPECT_EQ(Reports(ePlanStatus_StepFailed), 1) << "no target";
    EXPECT_EQ(baby->m_mouthUtensil.Get(), nullptr);
    baby->NewState(eBabyState_None);
    EXPECT_EQ(stale->GetGrabbing(), baby) << "another's spoon is not given back";
    EXPECT_EQ(baby->m_stateEmotionID, -1);
    // Fed from a spoon: leaving gives the spoon back, bitten or not.
    auto* spoon = InRoom(new FeedSpoon, XPoint(330, 290));
    spoon->SetAdjValue(eAdjEdible, 99);
    spoon->m_HasFood = true;
    HandHolds(spoon);
    baby->HandFed1(spoon);
    EXPECT_EQ(baby->m_mouthUtensil.Get(), spoon);
    // Any mode but 0 would do: leaving the state has to put it back to 0 although no bite was
    // taken.
    spoon->Set3DAttachMode(static_cast<E3DAttachMode>(3));
    baby->NewState(eBabyState_None);
    EXPECT_EQ(spoon->Get3DAttachMode(), 0);
}

TEST_F(FeedingStatesTest, HandFeedingGivesUpOnlyAfterFramesWithoutFoodInTheMouth)
{
    struct Case {
        const char* name;
        bool chair;
        int limit;
    };
    // 280 frames are 20 seconds at 14 a second; in the chair the baby waits half as long.
    for (const Case c : {Case{"elsewhere", false, 280}, Case{"in the chair", true, 140}}) {
        FeedBaby* baby = LoggedBaby();
        if (c.chair)
            SeatIn(*baby);
        // Held out, but about 280 to the side and 200 above where the baby was put, so that no
        // bite can happen.
        FeedToy* food = Food(XPoint(600, 100));
        HandHolds(food);
        SetFullness(*baby, 50);
        // These chances are answered with no, so that no random turn ends the feeding before the
        // limit.
        baby->m_ByPercent = {{25, false}, {50, false}, {5, false}};
        baby->HandFed1(food);
        // Chewing for a long while does not count.
        baby->m_chewCount = 5;
        for (int i = 0; i < c.limit + 20; ++i) {
            // Set again before each frame, so that the count cannot run down to nothing during the
            // loop. The loop lasts 20 frames longer than the limit, so a wait that counted chewing
            // would have failed by then.
            baby->m_chewCount = 5;
            Frames(1);
        }
        EXPECT_EQ(Reports(ePlanStatus_StepFailed), 0) << c.name;
        baby->m_chewCount = 0;
        // Starts the wait afresh. After exactly the limit there must be no report; one more frame,
        // the 281st or the 141st, brings it.
        baby->m_stateValue2 = 0;
        Frames(c.limit);
        EXPECT_EQ(Reports(ePlanStatus_StepFailed), 0) << c.name;
        Frames(1);
        EXPECT_EQ(Reports(ePlanStatus_StepFailed), 1) << c.name;
        baby->NewState(eBabyState_None);
        // Taken out of the fixture's list before it is deleted, so that no dangling pointer stays
        // there. The next case makes its own baby and, with it, an empty log.
        m_Babies.pop_back();
        delete baby;
    }
}

TEST_F(FeedingStatesTest, TheFoodPutDownWhileTheSeatedMouthIsOpenEndsTheFeeding)
{
    FeedBaby* baby = LoggedBaby();
    SeatIn(*baby);
    // Held out 140 from the mouth: near enough to keep it open, too far to
    // bite.
    const XPoint mouth = baby->GetMouthPoint();
    FeedToy* food = Food(XPoint(mouth.x + 140, mouth.y));
    // InRoom() placed the rectangle; this puts the draw point itself exactly 140 to the side of
    // the mouth.
    food->SetDrawPoint(XPoint(mouth.x + 140, mouth.y));
    HandHolds(food);
    baby->m_offeredSprite = food;
    baby->HandFed1(food);
    // Set by hand so that the test need not wait for the state to get there; it is set again below
    // because 40 frames have passed since.
    baby->m_stateFlagA = true;
    Frames(40);
    EXPECT_EQ(Reports(ePlanStatus_StepSucceeded), 0) << "the food still held out";
    HandHolds(nullptr);
    // Both the hand and the offered sprite are cleared, so that neither still shows the food as
    // held out. The feeding then ends as a success, not as a failure.
    baby->m_offeredSprite = nullptr;
    baby->m_stateFlagA = true;
    ASSERT_TRUE(FramesUntil([&] { return Reports(ePlanStatus_StepSucceeded) > 0; }, 40));
}

TEST_F(FeedingStatesTest, AFullBabyStopsSuckingOnlyFromItsEleventhSuck)
{
    FeedBaby* baby = LoggedBaby();
    auto* bottle = InRoom(new FeedBottle, XPoint(330, 290));
    bottle->m_Mouth = 5;
    HandHolds(bottle);
    SetFullness(*baby, 100);
    // The 5 and 20 percent chances come true whenever they are asked, so it is the least number of
    // sucks, and not luck, that holds the full baby back.
    baby->m_ByPercent = {{5, true}, {20, true}};
    baby->SuckleSprite1(bottle);
    ASSERT_EQ(baby->GetCurState(), eBabyState_SuckleSprite);
    ASSERT_TRUE(FramesUntil([&] { return Reports(ePlanStatus_StepSucceeded) > 0; }, 14 * 30));
    // In this state m_stateFrames counts sucks and not frames: ten pass although the baby is full,
    // and the eleventh ends it.
    EXPECT_EQ(baby->m_stateFrames, 11);
    // Taken away from a hungry baby: it wants the bottle again and cries.
    baby->NewState(eBabyState_None);
    // Gives the bottle a concept that can be recognised: it must turn up as the baby's want after
    // the bottle is taken away.
    bottle->SetWordConceptIndex(static_cast<WordConceptIndex>(120));
    SetFullness(*baby, 5);
    baby->SuckleSprite1(bottle);
    HandHolds(nullptr);
    Frames(1);
    // One failure in the whole log, so the first, satisfied suckling did not report any.
    EXPECT_EQ(Reports(ePlanStatus_StepFailed), 1);
    baby->NewState(eBabyState_None);
    EXPECT_EQ(baby->m_currentWant, 120);
    EXPECT_EQ(baby->m_cryingStage, 0);
}

TEST_F(FeedingStatesTest, ASuckledItemThatIsGoneFailsTheStep)
{
    FeedBaby* baby = LoggedBaby();
    auto* bottle = InRoom(new FeedBottle, XPoint(330, 290));
    bottle->m_Mouth = 5;
    HandHolds(bottle);
    baby->SuckleSprite1(bottle);
    HandHolds(nullptr);
    // The bottle is let go and also marked as gone, so the state has to notice within one frame
    // that its item can no longer be used.
    bottle->SetShouldIBeDeleted(true);
    Frames(1);
    EXPECT_GE(Reports(ePlanStatus_StepFailed), 1);
}

} // namespace
} // namespace behaviourtest

// Eating: the eat goal's filter and routes, the eatSprite and handFed
// plans, the bite taken back out of the mouth, and the hand-feeding state's
// outcomes.
#include "FeedingFixture.h"

#include "Behaviours/BabyEatingBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/Personality.h"
#include "Heredity/DataValue.h"

namespace behaviourtest {
namespace {

// Checks when a baby wants to eat and how its eat goal then moves from one route to the next.
// Scoring tests set fullness, energy and what the hand holds, then call the scorer directly. Goal
// tests add an eat goal without scoring it, so a baby that would be refused on fullness can still
// be put through the plans. They move the goal on by running frames, or stand in for a finished
// step or plan by reporting its outcome to the goal manager. Food has to be placed, held or
// carried before the goal is added, because its first route depends on where the food is.
class EatingTest : public FeedingTest {
protected:
    // Asks the baby's own personality, so the score test can build its expected numbers from
    // whatever attitude this baby has instead of fixed ones.
    static int Attitude(BabySprite& baby, ZuraSprite* sprite)
    {
        return baby.GetPersonality()->MatchAttitude(DataValue(100, 100), XTSmartPtr<ZuraSprite*>(sprite));
    }
    static bool HasEmotion(BabySprite& baby, int emotion)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion)
                return true;
        return false;
    }
    // Returns the goal held by the manager, so a test can keep the pointer and see later changes
    // to that same goal. Gives null when what comes back is not an eat goal.
    static GoalToken* EatGoal(BabySprite& baby)
    {
        GoalToken* found = nullptr;
        baby.GetGoalManager()->GetCurrentGoalOf(found, eBabyGoal_Eat, nullptr, nullptr, 0, static_cast<EVoda>(-1));
        return found != nullptr && found->m_Index == eBabyGoal_Eat ? found : nullptr;
    }
    // The hand-feeding state reports its step.
    static void HandFedEnds(BabySprite& baby, int result, PlanStatus status = ePlanStatus_StepSucceeded)
    {
        // The result has to be stored before the status is reported: tests look at the plan's next
        // step straight after this call, with no frame run in between.
        baby.m_stateResult = result;
        baby.GetGoalManager()->SetPlanStepStatus(status);
    }
    // The eat goal starts while the baby already carries the food. Below the
    // top priority a new goal makes a carrying baby drop or throw what it
    // holds first, so the goal comes at the top priority.
    static void EatWhatItCarries(BabySprite& baby, ZuraSprite* food)
    {
        // The food goes into the baby's hand first, since an eat goal for food lying on the floor
        // starts with the fetch route.
        GiveToBaby(baby, food);
        AddEatGoal(baby, food, 100);
    }
};

// Each row spoils one condition of an event that would otherwise score, so a zero can be traced to
// the condition named in the row.
TEST_F(EatingTest, TheFilterRefusesWithoutTheHandAnEventOrAnAwakeBaby)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(400, 320));
    FeedToy* toyType = Food(XPoint(420, 320));
    toyType->SetAdjValue(eAdjType, 4);
    FeedToy* notFood = Food(XPoint(440, 320), 98);
    // Very hungry and rested enough: the hunger test below gives priority 99 at fullness 9 and
    // energy 11, so hunger or tiredness cannot explain a refusal here.
    SetFullness(*baby, 5);
    SetEnergy(*baby, 50);
    struct Case {
        const char* name;
        GoalSearchContext context;
        ZuraSprite* subject;
        ZuraSprite* object;
        bool asleep, screenSaver, finicky;
    };
    const Case cases[] = {
        {"no event", eSearch_Idle, food, g_CursorSprite, false, false, false},
        {"asleep", eSearch_Event, food, g_CursorSprite, true, false, false},
        {"screen saver", eSearch_Event, food, g_CursorSprite, false, true, false},
        {"toy type 4", eSearch_Event, toyType, g_CursorSprite, false, false, false},
        {"Edible 98", eSearch_Event, notFood, g_CursorSprite, false, false, false},
        {"no hand", eSearch_Event, food, nullptr, false, false, false},
        {"another sprite", eSearch_Event, food, toyType, false, false, false},
        {"finicky about the hand", eSearch_Event, food, g_CursorSprite, false, false, true},
    };
    for (const Case& c : cases) {
        // All three switches are written for each row, so one row's setting cannot leak into the
        // next.
        baby->m_Asleep = c.asleep;
        g_ShlGlobals->m_inScreenSaver = c.screenSaver;
        baby->m_FinickyAbout = c.finicky ? g_CursorSprite : nullptr;
        // Starts at 0 so that the -1 expected below proves the scorer wrote a rejection.
        int priority = 0;
        XTSmartPtr<ZuraSprite*> chosen;
        EXPECT_EQ(ScoreEvent(*baby, eBabyGoal_Eat, 3, c.subject, c.object, priority, &chosen, c.context), 0)
            << c.name;
        EXPECT_EQ(priority, -1) << c.name;
        EXPECT_EQ(chosen.Get(), c.subject) << c.name << ": nothing written";
    }
    g_ShlGlobals->m_inScreenSaver = false;
}

// Pins the limits by testing both sides of them. The expected score is worked out here from the
// two attitudes, while priority and multiplier come from the table.
TEST_F(EatingTest, HungerTiersAndTheScoreFollowFullnessEnergyAndTheHand)
{
    FeedBaby* baby = Baby();
    FeedToy* treat = Food(XPoint(400, 320));
    FeedToy* food = Food(XPoint(430, 320), 99);
    const int handAttitude = Attitude(*baby, g_CursorSprite);
    struct Case {
        const char* name;
        int fullness, energy, event;
        FeedToy* item;
        bool held;
        int priority, multiplier; // priority -1: rejected
    };
    // Fullness 9 with energy 11 gives priority 99 and a multiplier of 10; either fullness 10 or
    // energy 10 drops that to 75 and 1. Food not in the hand is refused from fullness 20, held
    // food from 95. A treat after event 3 or 21 still scores at 80, and event 20 gets through even
    // at 100.
    const Case cases[] = {
        {"starving, awake", 9, 11, 42, food, false, 99, 10},
        {"starving, too tired", 9, 10, 42, food, false, 75, 1},
        {"not starving", 10, 50, 42, food, false, 75, 1},
        {"hungry at 19", 19, 50, 42, food, false, 75, 1},
        {"not hungry at 20", 20, 50, 42, food, false, -1, 0},
        {"held, fullness 94", 94, 50, 42, food, true, 98, 10},
        {"held, full at 95", 95, 50, 42, food, true, -1, 0},
        {"a treat after a drop", 80, 50, 3, treat, false, 75, 1},
        {"a treat spotted (21)", 80, 50, 21, treat, false, 75, 1},
        {"a treat after another event", 80, 50, 42, treat, false, -1, 0},
        {"held out (20), full", 100, 50, 20, food, true, 98, 1},
    };
    for (const Case& c : cases) {
        SetFullness(*baby, c.fullness);
        SetEnergy(*baby, c.energy);
        // Passing null empties the hand again, so a row that is not held does not inherit the food
        // of the row before.
        HandHolds(c.held ? c.item : nullptr);
        int priority = 0;
        const int score = ScoreEvent(*baby, eBabyGoal_Eat, c.event, c.item, g_CursorSprite, priority);
        EXPECT_EQ(priority, c.priority) << c.name;
        if (c.priority == -1) {
            EXPECT_EQ(score, 0) << c.name;
            continue;
        }
        const int base = c.event == 20 ? 2000 : 50;
        // Each attitude is divided by 3 separately, in whole numbers. With both attitudes at 50
        // and a base of 50, the sum is 50 + 16 + 16 = 82, so 820 at multiplier 10; dividing the
        // sum of the attitudes instead would give 83 and 830.
        EXPECT_EQ(score, (base + Attitude(*baby, c.item) / 3 + handAttitude / 3) * c.multiplier) << c.name;
    }
    HandHolds(nullptr);
    // The baby's own search finds a treat lying about; with nothing about,
    // nothing scores.
    SetFullness(*baby, 5);
    int priority = 0;
    XTSmartPtr<ZuraSprite*> chosen;
    EXPECT_GT(ScoreEvent(*baby, eBabyGoal_Eat, 42, nullptr, g_CursorSprite, priority, &chosen), 0);
    EXPECT_EQ(chosen.Get(), treat);
    treat->SetShouldIBeDeleted(true);
    delete treat;
    // The Edible 99 food still lies at (430, 320), so this also shows that the baby's own search
    // does not settle for it once the treat is gone.
    EXPECT_EQ(ScoreEvent(*baby, eBabyGoal_Eat, 42, nullptr, g_CursorSprite, priority, &chosen), 0);
}

// Event 20 would normally score 98 here, even for a full baby. The zero therefore comes from the
// waiting goal taking the food over, which the changed subjects confirm.
TEST_F(EatingTest, FoodHeldOutGoesToAnEatGoalAboutTheHandInsteadOfScoring)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(400, 320));
    SetFullness(*baby, 50);
    // A goal about the hand waits behind a busier one.
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Pause, 99, g_EmptySprite, g_EmptySprite, 0, -1, -1));
    // The goal's subject is the hand itself, not a food. Its priority of 50 keeps it behind the
    // pause goal at 99, so it is still waiting when the event arrives.
    AddEatGoal(*baby, g_CursorSprite, 50);
    // Fetched before the event and read after it, to show that this very goal is changed and not
    // replaced by a new one.
    GoalToken* waiting = EatGoal(*baby);
    ASSERT_NE(waiting, nullptr);
    HandHolds(food);
    int priority = 0;
    EXPECT_EQ(ScoreEvent(*baby, eBabyGoal_Eat, 20, food, g_CursorSprite, priority), 0);
    EXPECT_EQ(priority, -1);
    EXPECT_EQ(waiting->m_Subject.Get(), food);
    // The plan token holds its own subject, so it has to be switched along with the goal's;
    // otherwise the plan would still be about the hand.
    EXPECT_EQ(waiting->m_PlanToken.m_Subject.Get(), food);
}

// Follows both routes in turn. The walk and pick-up are not played: the test hands the food over
// and reports the fetch as done, then lets the eating run in real frames.
TEST_F(EatingTest, FoodOnTheFloorIsFetchedThenEatenBiteByBite)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(600, 320));
    AddEatGoal(*baby, food);
    GoalToken& goal = Active(*baby);
    ASSERT_EQ(goal.m_Index, eBabyGoal_Eat);
    EXPECT_EQ(GoalFields(goal).m_goalStage, BabyGoalEat::eRoute_Fetch);
    EXPECT_EQ(goal.m_PlanToken.m_Index, eBabyPlan_PickUpSprite);
    // The fetch brings the food into the baby's hand.
    GiveToBaby(*baby, food);
    ASSERT_EQ(baby->GetShiftSprite(), food);
    baby->GetGoalManager()->PlanSuccess();
    EXPECT_EQ(GoalFields(Active(*baby)).m_goalStage, BabyGoalEat::eRoute_Eat);
    // The count was already 1 during the fetch. Without the reset, choosing the eat route would
    // have made it 2.
    EXPECT_EQ(GoalFields(Active(*baby)).m_goalCount, 1) << "the fetch's success set the count back";
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_EatSprite);
    EXPECT_EQ(baby->GetCurState(), eBabyState_EatSprite);
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Eat; }, 30));
    ASSERT_EQ(m_Blobs.size(), 1u);
    EXPECT_EQ(baby->m_chewingSprite.Get(), m_Blobs[0]);
    EXPECT_EQ(m_Blobs[0]->GetAdjValue(eAdjFlavor), 3);
    EXPECT_EQ(m_Blobs[0]->GetWordConceptIndex(), 110);
    EXPECT_EQ(m_Blobs[0]->m_FoodColor, 42);
    EXPECT_GE(baby->m_chewCount, 1);
    // Only one blob was made, yet the food is already marked for deletion: a single bite used it
    // up.
    EXPECT_TRUE(food->GetShouldIBeDeleted());
}

// Edible 99 counts as food for scoring and for feeding by hand, but the baby cannot eat it out of
// its own hand. The failure comes while the goal is being added, so no frame is run.
TEST_F(EatingTest, AFoodThatIsNoTreatCannotBeEatenFromTheHand)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(600, 320), 99);
    EatWhatItCarries(*baby, food);
    ASSERT_EQ(baby->GetShiftSprite(), food) << "still carried: nothing was thrown";
    // Route 2 chose eatSprite, which failed at once: the goal is over.
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Eat);
    // The blob maker was never called, so the plan failed before any bite began.
    EXPECT_EQ(m_BlobsAsked, 0);
}

// Spoken words are ignored while the baby is being fed, unlike during the crawl to the hand in the
// next test. A result of 0 is the plain end of a feeding and finishes the goal.
TEST_F(EatingTest, FoodInTheHandIsHandFedAndTheGoalEnds)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    AddEatGoal(*baby, food);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_Eat);
    EXPECT_EQ(GoalFields(Active(*baby)).m_goalStage, BabyGoalEat::eRoute_HandFed);
    // Within 500: no walk, straight to being fed.
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 5);
    EXPECT_EQ(baby->GetCurState(), eBabyState_HandFed);
    EXPECT_FALSE(GoalFields(Active(*baby)).m_heedsSpokenWords);
    HandFedEnds(*baby, 0);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Eat);
}

TEST_F(EatingTest, FarFromTheHandTheBabyCrawlsToItFirst)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(900, 300));
    HandHolds(food);
    AddEatGoal(*baby, food);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 1);
    EXPECT_TRUE(IsWalking(*baby));
    EXPECT_TRUE(GoalFields(Active(*baby)).m_heedsSpokenWords);
}

TEST_F(EatingTest, ARefusedFoodIsTurnedAwayFromInAnger)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    AddEatGoal(*baby, food);
    HandFedEnds(*baby, BabyPlanHandFed::cRefused);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 9);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_GoToStep, 12);
    EXPECT_TRUE(HasEmotion(*baby, 2));
    EXPECT_TRUE(IsWalking(*baby));
    // The crawl away ends the step after 6 whole seconds even short of its
    // point; the goal is then done.
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Eat; }, 14 * 7 + 2));
}

// The hand keeps its food throughout, so once the bite has been thrown there is something to go on
// feeding with.
TEST_F(EatingTest, ABiteTakenBackOutIsThrownAndThenTheBabyIsFedAgain)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    AddEatGoal(*baby, food);
    // A chewed bite is in the mouth when the state says it is taking it out.
    auto* bite = new FeedBlob;
    bite->SetDrawRect(XRect(0, 0, 10, 10));
    g_Oberon.AddZura(*bite);
    baby->SetChewingSprite(bite);
    // Not zero, so that the 0 expected further down shows the grab cleared it.
    baby->m_chewCount = 4;
    HandFedEnds(*baby, BabyPlanHandFed::cTakingBack);
    EXPECT_EQ(baby->GetCurState(), eBabyState_GrabFoodFromMouth);
    ASSERT_TRUE(FramesUntil([&] { return GoalFields(Active(*baby)).m_goalStage == BabyGoalEat::eRoute_ThrowBack; },
        20));
    EXPECT_EQ(Active(*baby).m_Param3, 1);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_ThrowSpriteAtSprite);
    EXPECT_NE(Active(*baby).m_PlanToken.m_Object.Get(), nullptr) << "a throw with no target is a free throw";
    EXPECT_EQ(baby->m_chewingSprite.Get(), nullptr);
    EXPECT_EQ(baby->m_chewCount, 0);
    EXPECT_EQ(baby->GetShiftSprite(), bite);
    EXPECT_NE(bite->GetInHost(), static_cast<Host*>(g_Oberon.GetArea("Limbo"))) << "out of limbo";
    // The throw done: back to being fed.
    baby->GetGoalManager()->PlanSuccess();
    EXPECT_EQ(GoalFields(Active(*baby)).m_goalStage, BabyGoalEat::eRoute_HandFed);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_HandFed);
}

TEST_F(EatingTest, TakingBackAnEmptyMouthFails)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    AddEatGoal(*baby, food);
    HandFedEnds(*baby, BabyPlanHandFed::cTakingBack);
    // Nothing chewed: the grab fails in its first frame, and so does the goal.
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Eat);
}

// The count goes up with each decision to fetch: 1, 2 and 3 match the attempts, and each reported
// failure leads straight to the next decision.
TEST_F(EatingTest, AFetchThatKeepsFailingIsGivenUpAfterThreeTries)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(600, 320));
    AddEatGoal(*baby, food);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_Eat) << attempt;
        EXPECT_EQ(GoalFields(Active(*baby)).m_goalCount, attempt);
        EXPECT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_PickUpSprite);
        baby->GetGoalManager()->PlanFailure();
    }
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Eat) << "the fourth decision ends the goal";
}

// Same kind of failure as in the fetch test, but on the hand-fed route one is enough to end the
// goal.
TEST_F(EatingTest, OnlyTheFetchIsRetriedAfterAFailure)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    AddEatGoal(*baby, food);
    ASSERT_EQ(GoalFields(Active(*baby)).m_goalStage, BabyGoalEat::eRoute_HandFed);
    HandFedEnds(*baby, 0, ePlanStatus_StepFailed);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Eat);
}

TEST_F(EatingTest, TheHandFedStateRefusesAHatedFoodAndStopsWhenFull)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    SetFullness(*baby, 50);
    AddEatGoal(*baby, food);
    ASSERT_EQ(baby->GetCurState(), eBabyState_HandFed);
    // A hated food is refused once 12 seconds have passed without food in
    // the mouth, at an action's end.
    baby->m_stateFlagC = true;
    // 12 * 14 + 1 = 169 frames, one more than the 168 that make up 12 seconds.
    baby->m_stateValue2 = 12 * 14 + 1;
    baby->m_Dice.assign(40, true);
    // Stops at any step from 8 on, so that the check below can tell turning away, step 9, from
    // another outcome.
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_PlanToken.m_Step >= 8; }, 40));
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, 9) << "turning away";
    baby->m_Dice.clear();
    // Index -1 takes in the first goal too, so the second half starts with a new eat goal and a
    // new entry into the state.
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    // Full: the baby stops, and the goal ends.
    SetFullness(*baby, 100);
    AddEatGoal(*baby, food);
    ASSERT_EQ(baby->GetCurState(), eBabyState_HandFed);
    // With the hated flag off, a refusal cannot be what ends the goal; fullness 100 has to be.
    baby->m_stateFlagC = false;
    baby->m_Dice.assign(40, true);
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Eat; }, 40));
    EXPECT_EQ(baby->m_stateResult, 0);
    baby->m_Dice.clear();
}

// The hated-food flag is shared scratch: on entry the state decides it from
// the food's word, whatever the state before left in it.
TEST_F(EatingTest, TheHandFedStateDecidesOnEntryWhetherTheFoodIsHated)
{
    struct Case {
        const char* name;
        int favourite;
        bool stale;
        bool hated;
    };
    // In each row the stale value is the opposite of the expected one, so a state that left the
    // flag alone would fail all three. The food's word is 110, which is why that favourite matches
    // and 112 does not.
    const Case cases[] = {
        {"no favourite, stale flag set", -1, true, false},
        {"the cookie is the favourite", 110, true, false},
        {"another food is the favourite", 112, false, true},
    };
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280));
    HandHolds(food);
    SetFullness(*baby, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        baby->GetFuzloInfo()->m_favoriteFood = c.favourite;
        // Leaves the state first so that the next call is a true entry; the stale flag is planted
        // after this, just before that entry.
        baby->NewState(eBabyState_None);
        baby->m_stateFlagC = c.stale;
        baby->HandFed1(food);
        ASSERT_EQ(baby->GetCurState(), eBabyState_HandFed);
        EXPECT_EQ(baby->m_stateFlagC, c.hated);
    }
}

TEST_F(EatingTest, TheHandFedStateFailsAtOnceForAnInedibleItem)
{
    FeedBaby* baby = Baby();
    FeedToy* food = Food(XPoint(340, 280), 99);
    HandHolds(food);
    AddEatGoal(*baby, food);
    ASSERT_EQ(baby->GetCurState(), eBabyState_HandFed);
    // Changed only once feeding has begun: the item had to count as food for the goal to get this
    // far.
    food->SetAdjValue(eAdjEdible, 98);
    // Fed again with what is now no food: the state fails on entry.
    baby->NewState(eBabyState_None);
    baby->HandFed1(food);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_Eat);
}

// No blob from the module (none, an error, another class) leaves the bite
// untaken: the food stays whole and the step fails as the action ends.
TEST_F(EatingTest, NoBlobFromTheMakerLeavesTheBiteUntakenAndNothingLeaks)
{
    // Declared outside the loop because the last maker captures it by reference and the object it
    // makes reports its deletion here.
    bool deleted = false;
    struct Case {
        const char* name;
        std::function<XDownload*()> maker;
    };
    const Case cases[] = {
        {"null", [] { return static_cast<XDownload*>(nullptr); }},
        {"raises", []() -> XDownload* { throw ErrorType(-43); }},
        {"another class", [&deleted]() -> XDownload* { return new NotFood(&deleted); }},
    };
    FeedBaby* baby = Baby();
    for (const Case& c : cases) {
        m_Maker = c.maker;
        FeedToy* food = Food(XPoint(600, 320));
        EatWhatItCarries(*baby, food);
        ASSERT_EQ(baby->GetCurState(), eBabyState_EatSprite) << c.name;
        // The counter runs on across the rows, so the wait compares against its value at the start
        // of this one.
        const int asked = m_BlobsAsked;
        ASSERT_TRUE(FramesUntil([&] { return m_BlobsAsked > asked; }, 30)) << c.name;
        // The maker is called in the middle of the action. One more second lets the action end, so
        // a late bite or a late deletion of the food would show.
        Frames(14);
        EXPECT_EQ(baby->m_chewingSprite.Get(), nullptr) << c.name;
        EXPECT_FALSE(food->GetShouldIBeDeleted()) << c.name << ": the food stays whole";
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
        // Empties the baby's hands so that the next row can give it a fresh food; the goals and
        // the state are cleared first for the same reason.
        baby->DetachSprites(-1, 0);
        food->SetShouldIBeDeleted(true);
    }
    EXPECT_TRUE(deleted) << "what is no blob is deleted";
}

} // namespace
} // namespace behaviourtest

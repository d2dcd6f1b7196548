// Wanting and seeking: the filter's pacing and refusals, an item of the
// wish found on the first search frame and played with at high priority
// (music for a musical item), a food wish turning into crying, the crawl
// point kept in the display's band. Chasing: the bounds of flying and
// scurrying, the goal's reach for a flyer, the re-chase when the item comes
// near, the chance to stop after the time limit, the chase ended by a
// container or by the item's loss.
#include "ItemFixture.h"

#include "Behaviours/Chasing.h"
#include "Behaviours/Seeking.h"
#include "World/Area.h"

#include <functional>

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cPlayerConcept = 31; // the player's concept
constexpr int cSearchEveryFrames = 10; // a search every tenth frame
// At 14 frames a second, three minutes are 3 * 60 * 14 = 2520 frames. The count itself no longer
// belongs to a new baby, as the newborn test checks below.
constexpr int cNewBabyFrames = 2520; // a new baby's first three minutes
// The bound is strict: at 200 the baby keeps watching, at 199 it crawls after the item again.
constexpr int cChaseNear = 200; // the chased item comes near
constexpr int cChaseLeastSeconds = 15; // no end by success before

constexpr int cWishConcept = 120;

// A baby whose distance to items, development stage and ability to crawl are dictated by the test,
// and which notes the cries made for its food wish. What it doesn't override stays as in HandBaby.
class SeekBaby : public HandBaby {
public:
    using HandBaby::HandBaby;
    // Only cries for the food wish are noted, so crying over something else can't pass for the
    // wish turning into crying. The call then goes on to the base, which keeps the crying itself
    // unchanged.
    void SetCryingStage(int32_t stage, WordConceptIndex word) override
    {
        if (word == m_FoodWish)
            m_CriedFor.push_back(word);
        HandBaby::SetCryingStage(stage, word);
    }
    // A negative m_Distance stands for "not scripted" and lets the real distance through. Zero is
    // therefore a usable scripted distance.
    int GetDistanceToSprite1(ZuraSprite* sprite) override
    {
        return m_Distance >= 0 ? m_Distance : HandBaby::GetDistanceToSprite1(sprite);
    }
    bool AreWeAbleToCrawl() override { return true; }
    // One number answers for every skill, so a test can't give this baby different stages for
    // different skills.
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill skill) override
    {
        return static_cast<DevelopmentStage>(m_Stage);
    }
    std::vector<int> m_CriedFor;
    int m_Distance = -1;
    int m_Stage = 1;
    // The same concept number as the wish set in the food test; if the two differ, no cry is
    // noted.
    int m_FoodWish = 110;
};

class SeekingTest : public ItemTest {
protected:
    // The chase's crawl arrives (its locomotion reports success): on to
    // watching.
    void Arrive(BabySprite& baby)
    {
        // A failed ASSERT leaves just this helper, not the test that called it, so a wrong step
        // here is followed by further failures in the caller.
        ASSERT_EQ(Active(baby).m_PlanToken.m_Step, 1);
        baby.GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        // No frame runs between the report and this check, so the move from step 1 to step 5 has
        // to happen inside SetPlanStepStatus.
        ASSERT_EQ(Active(baby).m_PlanToken.m_Step, 5);
    }
    SeekBaby* Baby(int16_t id = 300, XPoint at = XPoint(250, 200))
    {
        SeekBaby* baby = StarterBaby<SeekBaby>(id, at);
        baby->m_ChoosesGoals = false;
        Turn(*baby, 0);
        return baby;
    }
    // Asks the filter with neither subject nor object. The priority goes back to the caller
    // through the reference, while param1 is dropped.
    static int WantScore(BabySprite& baby, GoalSearchContext context, int& priority)
    {
        int param1 = -1;
        return Score(baby, eBabyGoal_WantAndSeekSprite, context, nullptr, nullptr, priority, param1);
    }
    // Frames until the plan asks about the room (its first search step)
    // or has ended; true when it got there.
    bool UntilAsking(BabySprite& baby, const std::function<bool()>& before = [] { return false; })
    {
        // The wait has three ways to stop early: the goal is no longer the active one, the plan
        // has reached step 8, or the caller's own condition holds. Otherwise it gives up after 600
        // frames.
        FramesUntil(
            [&] {
                return Active(baby).m_Index != eBabyGoal_WantAndSeekSprite || Active(baby).m_PlanToken.m_Step >= 8 ||
                       before();
            },
            600);
        // The condition is worked out again because the wait may have stopped on the time limit or
        // on the caller's condition. Stopping for the latter below step 8 with the goal still
        // active gives false, which the food test relies on to catch a cry that comes too early.
        return Active(baby).m_Index != eBabyGoal_WantAndSeekSprite || Active(baby).m_PlanToken.m_Step >= 8;
    }
};

TEST_F(SeekingTest, TheWishFilterAnswersOnlyAFreshWishAtFullUrgency)
{
    SeekBaby* ava = Baby();
    // Scripted rolls: with the 50 roll false an idle search gets through, and the same roll set to
    // true further down refuses it.
    ava->m_Chances[50] = false;
    ava->m_Chances[90] = false;
    int priority = -1;
    // The wish for the player paced away.
    ava->GetDramaManager().SetJustOccured(
        static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cPlayerWishDrama));
    EXPECT_EQ(WantScore(*ava, eSearch_Idle, priority), 0) << "no wish";
    ava->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(cWishConcept), 50);
    EXPECT_EQ(WantScore(*ava, eSearch_Biorhythm, priority), 0) << "not an event or idle search";
    EXPECT_EQ(WantScore(*ava, eSearch_Idle, priority), 100);
    EXPECT_EQ(priority, 99);
    ava->m_Chances[50] = true;
    EXPECT_EQ(WantScore(*ava, eSearch_Idle, priority), 0) << "half of the idle searches pass";
    ava->m_Chances[50] = false;
    // With processing off, the pooping goal is merely placed as the active one and its plan
    // doesn't run while the filter is asked.
    ava->GetGoalManager()->SetGoalProcessingFlag(false);
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Poop, 90, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    EXPECT_EQ(WantScore(*ava, eSearch_Event, priority), 0) << "while pooping";
    // Clears the pooping goal, so that the last refusal can come from the drama variable alone.
    ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    ava->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cSeekDrama));
    EXPECT_EQ(WantScore(*ava, eSearch_Idle, priority), 0) << "paced by its drama variable";
}

TEST_F(SeekingTest, ANewBabyWithoutAWishComesToWantThePlayer)
{
    SeekBaby* ava = Baby();
    ava->m_Chances[50] = false;
    ava->m_Chances[90] = false;
    // With the one-in-ten roll failing, being new is the one thing left that can bring the wish
    // for the player.
    ava->m_Chances[10] = false;
    int priority = -1;
    EXPECT_EQ(WantScore(*ava, eSearch_Idle, priority), 100);
    // The filter doesn't just score: asking it has set the baby's wish. That is why the wish has
    // to be reset before the second question.
    EXPECT_EQ(ava->m_currentWant, cPlayerConcept);
    // An older baby only by the one-in-ten roll.
    ava->m_currentWant = -1;
    // Exactly 2520 ticks, the first value at which the baby counts as older. Without the roll it
    // gets no wish, and without a wish the score is 0.
    BabyFields(*ava).m_ticksSinceInit = cNewBabyFrames;
    EXPECT_EQ(WantScore(*ava, eSearch_Idle, priority), 0);
    EXPECT_EQ(ava->m_currentWant, -1);
}

TEST_F(SeekingTest, AWishedItemAtHandIsFoundOnTheFirstSearchFrameAndPlayedWith)
{
    struct Case {
        const char* name;
        int niceNoisy;
        int goal;
        int param1;
    };
    const Case cases[] = {
        {"a toy", 0, eBabyGoal_PlayWithSprite, 1},
        {"a musical toy", 10, eBabyGoal_PlayMusic, -1},
    };
    int16_t id = 300;
    for (const Case& c : cases) {
        // Each case gets a new baby under its own id, 300 and then 301, since the babies of
        // earlier cases are not deleted here.
        SeekBaby* ava = Baby(id++);
        ava->m_Chances[50] = false;
        RoomToy* toy = ToyAt(XPoint(500, 330));
        toy->SetWordConceptIndex(static_cast<WordConceptIndex>(cWishConcept));
        // The one difference between the toys. At 10 the toy leads to the music goal with no
        // parameter (-1), at 0 to the ordinary play goal with parameter 1.
        toy->SetAdjValue(eAdjNiceNoisy, c.niceNoisy);
        ava->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(cWishConcept), 50);
        ava->GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_WantAndSeekSprite, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        ASSERT_TRUE(UntilAsking(*ava)) << c.name;
        const int asked = g_ShlGlobals->m_frameTick;
        ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_Index != eBabyGoal_WantAndSeekSprite; }, 20)) << c.name;
        const int found = g_ShlGlobals->m_frameTick;
        // Searches go by the global frame counter and not by the time the plan began to ask. A
        // plan that asks at tick 43, say, finds the toy at tick 50, after 7 frames; the wait can't
        // exceed 10.
        EXPECT_EQ(found % cSearchEveryFrames, 0) << c.name;
        EXPECT_LE(found - asked, cSearchEveryFrames) << c.name;
        EXPECT_EQ(Active(*ava).m_Index, c.goal) << c.name;
        // The play goal comes in one below the 99 of the wanting goal it follows.
        EXPECT_EQ(Active(*ava).m_Priority, 98) << c.name;
        EXPECT_EQ(Active(*ava).m_Subject.Get(), toy) << c.name;
        EXPECT_EQ(Active(*ava).m_Param1, c.param1) << c.name;
        // The goal, the state and the toy's word are all cleared. Left with its word, the first
        // toy would also match the wish of the second baby, and the subject check could meet the
        // wrong toy.
        ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        ava->NewState(eBabyState_None);
        toy->SetWordConceptIndex(eWordConcept_None);
    }
}

TEST_F(SeekingTest, AFoodWishNowhereInTheRoomMayBecomeCrying)
{
    struct Case {
        int fullness;
        bool roll;
        bool cries;
    };
    // At fullness 5 the baby cries even when the roll fails, at 20 the roll decides, and at 50 it
    // doesn't cry even when the roll succeeds.
    const Case cases[] = {{5, false, true}, {20, true, true}, {20, false, false}, {50, true, false}};
    int16_t id = 300;
    for (const Case& c : cases) {
        SeekBaby* ava = Baby(id++);
        ava->m_Chances[50] = false;
        ava->m_Chances[10] = c.roll;
        ava->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), c.fullness);
        ava->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(110), 50);
        ava->GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_WantAndSeekSprite, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        // The extra condition stops the wait at the first cry. If that happens before step 8,
        // UntilAsking returns false and the assertion fails, so this also checks that crying waits
        // for the question about the room.
        ASSERT_TRUE(UntilAsking(*ava, [&] { return !ava->m_CriedFor.empty(); }))
            << "nothing before asking about the room, fullness " << c.fullness;
        // Ten frames in a row contain one tick divisible by 10, so one search is sure to fall
        // within them.
        Frames(cSearchEveryFrames);
        EXPECT_EQ(!ava->m_CriedFor.empty(), c.cries) << c.fullness;
        // Calling front on an empty vector is undefined, and two of the cases end without a cry.
        if (!ava->m_CriedFor.empty()) {
            EXPECT_EQ(ava->m_CriedFor.front(), 110);
        }
        ava->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        ava->NewState(eBabyState_None);
    }
}

TEST_F(SeekingTest, TheCrawlPointStaysInTheDisplaysBand)
{
    // The display is smaller than the window: the band is the display's.
    g_ShlGlobals->m_displayRect = XRect(0, 0, 600, 500);
    const int horizon = g_Oberon.GetHere().GetHorizonAt(XPoint(300, 300));
    struct Case {
        XPoint at;
        int dx, dy;
    };
    // Four of the offsets are large enough to leave the band if simply added: 120 - 300 is -180,
    // against a left bound of 100. The zero offset covers a baby that has no direction to go in.
    const Case cases[] = {
        {XPoint(120, 300), -300, -300}, {XPoint(480, 300), 300, 300}, {XPoint(300, 300), 0, 0},
        {XPoint(300, 380), 300, -300},  {XPoint(150, 200), -300, 300},
    };
    SeekBaby* ava = Baby();
    for (const int rotation : {0, 64, -100}) {
        Turn(*ava, rotation);
        for (const Case& c : cases) {
            ava->SetDrawPoint(c.at);
            const XPoint p = BabyPlanWantAndSeekSprite::CrawlPoint(*ava, c.dx, c.dy);
            // For a display 600 wide and 500 high, the band runs from 100 to 500 across and down
            // to 350, which is 100 in from each side and 150 up from the bottom.
            EXPECT_GE(p.x, 100) << c.at.x << "," << c.at.y << " turned " << rotation;
            EXPECT_LE(p.x, 500) << c.at.x << "," << c.at.y << " turned " << rotation;
            EXPECT_LE(p.y, 350) << c.at.x << "," << c.at.y << " turned " << rotation;
            // The upper bound lies 50 below the horizon and is checked only where it leaves room
            // above 350. A horizon at 300 still leaves the single row 350; at 301 the two bounds
            // contradict each other. The horizon is read again at the point itself, since it is a
            // function of position.
            if (horizon + 50 <= 350) {
                EXPECT_GE(p.y, g_Oberon.GetHere().GetHorizonAt(p) + 50) << c.at.x << "," << c.at.y;
            }
        }
    }
}

TEST_F(SeekingTest, TheChaseFilterTakesFlyersAndScurriersByTheirBounds)
{
    SeekBaby* ava = Baby();
    struct Case {
        const char* name;
        EAdj adjective;
        int value;
        bool chased;
    };
    const Case cases[] = {
        {"kind 12", eAdjVoda, 12, true},
        {"another kind", eAdjVoda, 11, false},
        {"mouse-like 50", eAdjMouselike, 50, false},
        {"mouse-like 51", eAdjMouselike, 51, true},
        {"mouse-like far beyond", eAdjMouselike, 1 << 30, true},
        {"flies 0", eAdjFlies, 0, false},
        {"flies 1", eAdjFlies, 1, true},
        {"flies below its range", eAdjFlies, -5, false},
    };
    for (const Case& c : cases) {
        // A new toy for each case, so that no adjective set by an earlier case can get it chased.
        RoomToy* toy = ToyAt(XPoint(400, 330));
        toy->SetAdjValue(c.adjective, c.value);
        int priority = -1;
        int param1 = -1;
        const int score = Score(*ava, eBabyGoal_ChaseSprite, eSearch_Event, toy, nullptr, priority, param1);
        EXPECT_EQ(score, c.chased ? 500 : 0) << c.name;
        if (c.chased) {
            EXPECT_EQ(priority, 98) << c.name;
        }
        // The same toy is refused in an idle search whatever its adjectives; among these cases
        // only the event search yields a chase.
        EXPECT_EQ(Score(*ava, eBabyGoal_ChaseSprite, eSearch_Idle, toy, nullptr, priority, param1), 0) << c.name;
    }
    RoomToy* flyer = ToyAt(XPoint(400, 330));
    flyer->SetAdjValue(eAdjFlies, 10);
    // The flyer would be taken by its adjective, so the refusal is due to the energy of 24.
    SetEnergy(*ava, 24);
    int priority = -1;
    int param1 = -1;
    EXPECT_EQ(Score(*ava, eBabyGoal_ChaseSprite, eSearch_Event, flyer, nullptr, priority, param1), 0) << "tired";
}

TEST_F(SeekingTest, AFlyerIsSometimesReachedForInstead)
{
    SeekBaby* ava = Baby();
    ava->GetGoalManager()->SetGoalProcessingFlag(false);
    RoomToy* flyer = ToyAt(XPoint(400, 330));
    flyer->SetAdjValue(eAdjFlies, 10);
    RoomToy* mouse = ToyAt(XPoint(400, 330));
    mouse->SetAdjValue(eAdjMouselike, 80);
    struct Case {
        ZuraSprite* item;
        bool roll;
        int plan;
    };
    const Case cases[] = {
        {flyer, true, eBabyPlan_ReachOutForCursorHeldSprite},
        {flyer, false, eBabyPlan_ChaseSprite},
        {mouse, true, eBabyPlan_ChaseSprite},
    };
    for (const Case& c : cases) {
        ava->m_Chances[50] = c.roll;
        // The token is local and new in each case, so the plan read below was chosen by this call
        // to Execute and not by an earlier one.
        GoalToken token(eBabyGoal_ChaseSprite, 98, c.item, g_EmptySprite, -1, -1, -1);
        // Execute is called directly, past the filter and the goal manager. The third case keeps
        // the roll successful for the mouse and still expects a chase, which shows that reaching
        // out is a choice for flyers.
        SBehaviorRegistry::GetGoal(eBabyGoal_ChaseSprite)->Execute(*ava, token);
        EXPECT_EQ(token.m_PlanToken.m_Index, c.plan);
    }
}

TEST_F(SeekingTest, TheChaseSetsOffAgainWhenTheItemComesNearAndMayStopAfterItsTime)
{
    SeekBaby* ava = Baby();
    // Both rolls fail from the start, so that chance can't end the chase while the distances are
    // being tested.
    ava->m_Chances[1] = false;
    ava->m_Chances[5] = false;
    RoomToy* mouse = ToyAt(XPoint(420, 330));
    mouse->SetAdjValue(eAdjMouselike, 80);
    ava->m_Distance = 1000;
    ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ChaseSprite, 98, mouse, g_EmptySprite, -1, -1, -1));
    ASSERT_EQ(Active(*ava).m_PlanToken.m_Index, eBabyPlan_ChaseSprite);
    Arrive(*ava);
    // At exactly the distance it keeps watching; one nearer sets it off.
    ava->m_Distance = cChaseNear;
    Frames(3);
    EXPECT_EQ(Active(*ava).m_PlanToken.m_Step, 5);
    ava->m_Distance = cChaseNear - 1;
    Frames(1);
    ASSERT_EQ(Active(*ava).m_PlanToken.m_Step, 1) << "after it again";
    ava->m_Distance = 1000;
    Arrive(*ava);
    // Before its time the stop chance is never taken, whatever the roll.
    ava->m_Chances[5] = true;
    // One second short of the least time, with the start moved to the present tick. The 14 frames
    // that follow include a whole second's frame, so the chase goes on because of its age and not
    // because the roll was never due.
    Active(*ava).m_PlanToken.m_SecondsInPlan = cChaseLeastSeconds - 1;
    Active(*ava).m_PlanToken.m_PlanStartTick = g_ShlGlobals->m_frameTick;
    Frames(14);
    EXPECT_EQ(Active(*ava).m_Index, eBabyGoal_ChaseSprite);
    // From then on only on a whole second's frame.
    Active(*ava).m_PlanToken.m_PlanStartTick = g_ShlGlobals->m_frameTick - 15 * 14;
    // Stops at remainder 12, so the next frame has remainder 13, where the chase must go on, and
    // the one after has 0, where the successful roll ends it.
    while (g_ShlGlobals->m_frameTick % 14 != 12)
        Frames(1);
    Frames(1);
    EXPECT_EQ(Active(*ava).m_Index, eBabyGoal_ChaseSprite) << "not a whole second";
    Frames(1);
    EXPECT_NE(Active(*ava).m_Index, eBabyGoal_ChaseSprite) << "the chase is over";
}

TEST_F(SeekingTest, AChaseEndsWhenTheItemGoesIntoAContainerOrIsGone)
{
    SeekBaby* ava = Baby();
    // With these rolls failing, the end of the chase has to come from the container or from the
    // lost item.
    ava->m_Chances[1] = false;
    ava->m_Chances[5] = false;
    for (const bool contained : {true, false}) {
        RoomToy* mouse = ToyAt(XPoint(420, 330));
        mouse->SetAdjValue(eAdjMouselike, 80);
        ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ChaseSprite, 98, mouse, g_EmptySprite, -1, -1, -1));
        // The item is taken away only once the chase is under way at step 1, so the end is that of
        // a running chase and not of one that failed to start.
        ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_PlanToken.m_Step == 1; }, 50));
        // In the first pass the toy stays the plan's subject but counts as contained; in the
        // second the plan's subject is emptied, while the goal's own subject is left as it was.
        if (contained)
            ava->m_InContainer.insert(mouse);
        else
            Active(*ava).m_PlanToken.m_Subject = g_EmptySprite;
        Frames(2);
        EXPECT_NE(Active(*ava).m_Index, eBabyGoal_ChaseSprite) << contained;
    }
}

} // namespace
} // namespace behaviourtest

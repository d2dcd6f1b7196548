// Swatting, bringing, hoarding and investigating: the swat's length, its
// strike at the cue with the speed by size, event 26 to the baby brought a toy, hoarding until every
// toy lies at the hoard point, and what is learned at once, after a chase,
// on reaching the cursor, or not at all.
#include "ItemFixture.h"

#include <algorithm>
#include <cmath>

#include "Behaviours/Swatting.h"
#include "Characters/Personality.h"

namespace behaviourtest {
namespace {

class CarryAndLearnTest : public ItemTest {
protected:
    HandBaby* Baby(int16_t id = 300, XPoint at = XPoint(320, 300))
    {
        HandBaby* baby = StarterBaby<HandBaby>(id, at);
        baby->m_ChoosesGoals = false;
        // Old enough to crawl: a baby that cannot crawl carries nothing
        // across the floor (its walk fails at once).
        baby->SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(1));
        return baby;
    }
    // The bring goal about a toy the baby holds (added before the toy is in
    // the hand, so the goal manager's drop-or-throw choice stays out).
    static void BringWhileHolding(BabySprite& baby, ZuraSprite& toy, ZuraSprite* receiver)
    {
        GoalManager& goals = *baby.GetGoalManager();
        goals.SetGoalProcessingFlag(false);
        goals.AddGoal(GoalToken(eBabyGoal_BringSpriteToSprite, 98, &toy, receiver, 0, -1, -1));
        GiveToy(baby, toy);
        goals.SetGoalProcessingFlag(true);
    }
    static bool Learned(BabySprite& baby, ZuraSprite* sprite)
    {
        return baby.GetPersonality()->DoIKnowOfSprite(XTSmartPtr<ZuraSprite*>(sprite));
    }
    static bool HasEvent(BabySprite& baby, int event, ZuraSprite* subject)
    {
        for (int i = 0; i < baby.m_eventList.GetCount(); ++i)
            if (baby.m_eventList[i].GetEventName() == event && baby.m_eventList[i].m_Subject.Get() == subject)
                return true;
        return false;
    }
};

TEST_F(CarryAndLearnTest, ASwatLastsThirtyToFiftySecondsAndStrikesSlowerTheBiggerTheItem)
{
    struct Case {
        int size, speed;
    };
    for (const Case& c : {Case{0, 100}, Case{50, 75}, Case{100, 50}, Case{-40, 100}, Case{300, 50}}) {
        RoomToy toy;
        toy.SetAdjValue(eAdjSize, c.size);
        EXPECT_EQ(BabyStateSwatSprite::StrikeSpeed(toy), c.speed) << c.size;
    }
    // Seeded runs of a big toy's play: swatted, for 30 to 50 seconds.
    HandBaby* baby = Baby();
    // Every strike misses, so the toy stays within reach and the clock ends
    // the swatting.
    baby->m_Chances[90] = false;
    BabyFields(*baby).m_edgeMargin = 130; // the body's width: the reach of a swat
    // The length is drawn from 30 to 50 seconds each time the plan starts.
    std::set<int> lengths;
    for (int run = 0; run < 12; ++run) {
        RoomToy* big = ToyAt(XPoint(baby->GetDrawPoint().x + 20, baby->GetDrawPoint().y + 40), 100);
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, 75, big, g_EmptySprite, 0, -1, -1));
        ASSERT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_SwatSprite);
        const int length = PlanFields(Active(*baby).m_PlanToken).m_temp1;
        EXPECT_GE(length, 30);
        EXPECT_LE(length, 50);
        lengths.insert(length);
        if (run > 0) {
            baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
            baby->NewState(eBabyState_None);
            continue;
        }
        const int start = g_ShlGlobals->m_frameTick;
        // Once it swats, the toy counts as in a container: the baby is not
        // sent after it, and swats on until the clock ends it.
        ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_SwatSprite; }, 14 * 10));
        baby->m_InContainer.insert(big);
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 14 * 60));
        const int seconds = (g_ShlGlobals->m_frameTick - start) / 14;
        EXPECT_GE(seconds, length);
        EXPECT_LE(seconds, length + 2);
        baby->NewState(eBabyState_None);
    }
    EXPECT_GT(lengths.size(), 3u);
}

// A toy that notes its velocity when it is used: the strike sets the
// velocity and then marks the toy used by the baby.
class StruckToy : public RoomToy {
public:
    void SetUsed(ZuraSprite* user) override
    {
        m_StruckVelocity = GetVelocity();
        RoomToy::SetUsed(user);
    }
    XTPoint<double> m_StruckVelocity{0, 0};
};

TEST_F(CarryAndLearnTest, TheStrikeAtItsCueKnocksTheItemAwaySlowerTheBiggerItIs)
{
    HandBaby* baby = Baby();
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    // The striking hand (ball 7) placed; the toy lies around it.
    baby->m_PlacedBalls = true;
    const int strikeBall = baby->MapFromUBall(static_cast<UBall>(BabyStateSwatSprite::cStrikeBall));
    baby->m_Balls[strikeBall] = XPoint(60, 50);
    // The rule written as data: the speed falls from 100 to 50 over sizes 0
    // to 100; sizes outside that range count as its nearer end.
    auto ruleSpeed = [](int size) { return 100 - std::clamp(size, 0, 100) / 2; };
    struct Case {
        int size;
        int offset; // of the toy's middle from the hand, across
        bool hits;  // the chance of a hit
        bool rooted;
        bool struck; // used by the strike
        bool moves;
    };
    const Case cases[] = {
        {0, 0, true, false, true, true},
        {50, 0, true, false, true, true},
        {100, 0, true, false, true, true},
        {-40, 0, true, false, true, true},
        {300, 0, true, false, true, true},
        // Within the rectangle grown by 20 at the sides.
        {25, 22, true, false, true, true},
        // Rooted: used, not moved.
        {25, 0, true, true, true, false},
        // Out of reach of the hand, or the hit's chance lost: nothing.
        {25, 40, true, false, false, false},
        {25, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " offset " << c.offset << " hits " << c.hits
                                        << " rooted " << c.rooted);
        baby->m_Chances[BabyStateSwatSprite::cHitChance] = c.hits;
        const XPoint hand = baby->GetBallPoint(strikeBall);
        StruckToy* toy = ToyAt<StruckToy>(XPoint(hand.x + c.offset, hand.y), c.size);
        toy->SetPhysical(false);
        toy->m_Rooted = c.rooted;
        baby->SwatSprite1(toy);
        ASSERT_EQ(baby->GetCurState(), eBabyState_SwatSprite);
        int cuedAt = 0;
        int usedAt = 0;
        for (int f = 1; f <= 20 && cuedAt == 0; ++f) {
            ++g_ShlGlobals->m_frameTick;
            baby->RunUpdate();
            if (baby->IsCued(static_cast<CueType>(BabyStateSwatSprite::cStrikeCue)))
                cuedAt = f;
            if (usedAt == 0 && toy->m_Uses > 0)
                usedAt = f;
        }
        ASSERT_GT(cuedAt, 0);
        EXPECT_EQ(usedAt, c.struck ? cuedAt : 0);
        EXPECT_EQ(toy->m_UsedBy, c.struck ? baby : nullptr);
        const double speed = std::hypot(toy->m_StruckVelocity.x, toy->m_StruckVelocity.y);
        if (c.moves)
            EXPECT_NEAR(speed, ruleSpeed(c.size), 1.0);
        else
            EXPECT_EQ(speed, 0.0);
        baby->NewState(eBabyState_None);
        toy->SetShouldIBeDeleted(true);
    }
}

TEST_F(CarryAndLearnTest, ABabyBroughtAToyHearsOfItAndTheHandGetsNoEvent)
{
    HandBaby* ava = Baby(300, XPoint(300, 300));
    HandBaby* pip = Baby(301, XPoint(420, 300));
    ava->m_Chances[80] = true;
    ava->m_Chances[75] = false;
    RoomToy* toy = ToyAt(ava->GetDrawPoint());
    toy->SetWordConceptIndex(static_cast<WordConceptIndex>(97));
    pip->m_eventList.Clear();
    BringWhileHolding(*ava, *toy, pip);
    ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_Index == -1; }, 14 * 30));
    EXPECT_TRUE(HasEvent(*pip, 26, toy));
    EXPECT_FALSE(BabyHolds(*ava, toy)) << "put down by the receiver";
    // To the player's hand: no event, and the toy is put down.
    RoomToy* other = ToyAt(ava->GetDrawPoint());
    other->SetWordConceptIndex(static_cast<WordConceptIndex>(97));
    MoveHand(XPoint(340, 320));
    g_CursorSprite->SetDrawPoint(XPoint(340, 320));
    pip->m_eventList.Clear();
    BringWhileHolding(*ava, *other, g_CursorSprite);
    ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_Index == -1; }, 14 * 30));
    EXPECT_FALSE(HasEvent(*pip, 26, other));
    EXPECT_FALSE(BabyHolds(*ava, other));
    // The receiver gone: the plan fails, nothing is read through it.
    RoomToy* third = ToyAt(ava->GetDrawPoint());
    HandBaby* gone = Baby(302, XPoint(500, 300));
    BringWhileHolding(*ava, *third, gone);
    m_Babies.pop_back();
    delete gone;
    ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_Index == -1; }, 14 * 30));
}

TEST_F(CarryAndLearnTest, HoardingCarriesEveryToyToTheHoardPointAndStopsOnlyThen)
{
    HandBaby* baby = Baby(300, XPoint(200, 320));
    // The hand reaches whatever the walk came to.
    baby->m_Simulated = true;
    baby->SetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(3), static_cast<DevelopmentStage>(7));
    SetEnergy(*baby, 60);
    // The filter: older babies with energy left, with no sprites given.
    int priority = 0;
    int param1 = 0;
    EXPECT_EQ(Score(*baby, eBabyGoal_HoardSprites, eSearch_Idle, g_EmptySprite, g_EmptySprite, priority, param1), 50);
    EXPECT_EQ(priority, 75);
    RoomToy* given = ToyAt(XPoint(500, 300));
    EXPECT_EQ(Score(*baby, eBabyGoal_HoardSprites, eSearch_Idle, given, g_EmptySprite, priority, param1), 0);
    SetEnergy(*baby, 24);
    EXPECT_EQ(Score(*baby, eBabyGoal_HoardSprites, eSearch_Idle, g_EmptySprite, g_EmptySprite, priority, param1), 0);
    SetEnergy(*baby, 60);
    baby->SetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(3), static_cast<DevelopmentStage>(6));
    EXPECT_EQ(Score(*baby, eBabyGoal_HoardSprites, eSearch_Idle, g_EmptySprite, g_EmptySprite, priority, param1), 0);

    const XTPoint<int> heap(220, 340);
    BabyFields(*baby).m_haulToPoint = heap;
    RoomToy* near = ToyAt(XPoint(240, 350));
    RoomToy* far = ToyAt(XPoint(420, 330));
    auto awayFromHeap = [&] {
        int away = 0;
        for (RoomToy* toy : {given, near, far})
            away += baby->DetermineDistance(baby->GetSpriteLocation1(toy), heap) > 100 ? 1 : 0;
        return away;
    };
    ASSERT_EQ(awayFromHeap(), 2);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_HoardSprites, 75, g_EmptySprite, g_EmptySprite, 0, -1, -1));
    int endedWithAway = -1;
    // The crawl arrives within its reach distance of the point, so a toy put
    // down from the hand may land too far off and be carried again: allow
    // several trips.
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (Active(*baby).m_Index == eBabyGoal_HoardSprites)
                return false;
            endedWithAway = awayFromHeap();
            return true;
        },
        14 * 600));
    EXPECT_EQ(endedWithAway, 0);
    EXPECT_EQ(baby->GetHoardingSprite(), nullptr);
}

TEST_F(CarryAndLearnTest, WhatIsNewIsLearnedAtOnceAfterAChaseOrOnArrivalAndNotWhenPutAway)
{
    HandBaby* baby = Baby();
    GoalManager& goals = *baby->GetGoalManager();
    auto investigate = [&](ZuraSprite* sprite) {
        m_Trace.clear();
        goals.AddGoal(GoalToken(eBabyGoal_InvestigateSprite, 75, sprite, g_EmptySprite, 0, -1, -1));
    };
    // A spoon: at once, without walking.
    RoomToy* spoon = ToyAt(XPoint(500, 350));
    spoon->SetAdjValue(eAdjVoda, 50);
    investigate(spoon);
    EXPECT_TRUE(Learned(*baby, spoon));
    EXPECT_TRUE(HasEvent(*baby, 21, spoon));
    EXPECT_EQ(Active(*baby).m_Index, -1);

    // A mouse that keeps running: learned after 15 seconds of the chase. It
    // keeps out of reach on the side toward the window's middle: one run
    // past the window's edge would be approached from where the figure
    // stays in view, and reached there.
    baby->m_Chances[30] = false;
    RoomToy* mouse = ToyAt(XPoint(520, 300));
    baby->m_Mouse = mouse;
    const int start = g_ShlGlobals->m_frameTick;
    const XRect window = g_ShlGlobals->GetShlRect();
    const int middle = (window.left + window.right) / 2;
    investigate(mouse);
    ASSERT_TRUE(FramesUntil(
        [&] {
            const XPoint at = baby->GetDrawPoint();
            const int x = at.x < middle ? at.x + 200 : at.x - 210;
            mouse->SetDrawRect(XRect(x, at.y - 5, x + 10, at.y + 5));
            return Learned(*baby, mouse);
        },
        14 * 30));
    const int seconds = (g_ShlGlobals->m_frameTick - start) / 14;
    EXPECT_GE(seconds, 15);
    EXPECT_LE(seconds, 17);

    // The cursor: learned on arrival (the walk's success), without watching.
    baby->NewState(eBabyState_None);
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    investigate(g_CursorSprite);
    ASSERT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_InvestigateSprite);
    goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
    EXPECT_TRUE(HasEvent(*baby, 21, g_CursorSprite));
    EXPECT_EQ(Active(*baby).m_Index, -1);
    EXPECT_NE(baby->GetCurState(), eBabyState_Metascript);
    // Any other sprite reached is watched first.
    RoomToy* watched = ToyAt(XPoint(400, 330));
    baby->m_Chances[25] = false;
    investigate(watched);
    goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
    EXPECT_EQ(baby->GetCurState(), eBabyState_Metascript);
    EXPECT_FALSE(Learned(*baby, watched));
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    baby->NewState(eBabyState_None);

    // Already put away: the goal ends at once; rooted there, it goes on.
    RoomToy* boxed = ToyAt(XPoint(420, 330));
    baby->m_InStrongContainer.insert(boxed);
    investigate(boxed);
    EXPECT_EQ(Active(*baby).m_Index, -1);
    EXPECT_FALSE(Learned(*baby, boxed));
    boxed->m_Rooted = true;
    investigate(boxed);
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_InvestigateSprite);
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    baby->NewState(eBabyState_None);

    // Put away while the baby goes over: fails, nothing learned.
    RoomToy* later = ToyAt(XPoint(560, 330));
    investigate(later);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_InvestigateSprite);
    Frames(2);
    baby->m_InContainer.insert(later);
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 20));
    EXPECT_FALSE(Learned(*baby, later));
    EXPECT_FALSE(HasEvent(*baby, 21, later));
}

} // namespace
} // namespace behaviourtest

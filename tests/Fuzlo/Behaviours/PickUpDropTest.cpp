// Picking up and putting down: the reach by distance and direction (and by
// tray place), the grab timed from its cue within the reach limit, the
// second hand for a marked item, a miss, and a put-down into a container.
#include "ItemFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_Perchlet_X1.h"

namespace behaviourtest {
namespace {

// The reach rule as data: the first row whose direction window holds the
// relative angle r (and whose distance test holds) gives the action;
// beyond 200, or with no row, the fallback 3.
struct ReachRow {
    int lo, hi;
    int andBelow; // the distance must be below this too (0: no test)
    int orBelow;  // or the distance is below this (0: no alternative)
    int action;
};
constexpr ReachRow cReachRule[] = {
    {-90, -60, 50, 0, 259},
    {-60, -30, 0, 0, 259},
    {-30, -15, 0, 0, 256},
    {-15, 15, 0, 20, 247},
    {15, 30, 0, 0, 250},
    {30, 60, 0, 0, 253},
};

int RuleReach(int d, int r)
{
    if (d > 200)
        return 3;
    for (const ReachRow& row : cReachRule) {
        const bool inWindow = r >= row.lo && r <= row.hi && (row.andBelow == 0 || d < row.andBelow);
        if (inWindow || (row.orBelow != 0 && d < row.orBelow))
            return row.action;
    }
    return 3;
}

// The starter script's reaches close the hand (cue 2) on their third frame
// and hand a block over (cue 0) before their end; its put-downs let go at
// cue 3.
class PickUpTest : public ItemTest {
protected:
    HandBaby* Baby()
    {
        HandBaby* baby = StarterBaby<HandBaby>();
        baby->m_ChoosesGoals = false;
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        return baby;
    }

    // Ball 22 placed, and the point 10 below it: an item there is reached
    // straight ahead (247).
    static XPoint WithinReach(HandBaby& baby)
    {
        baby.m_PlacedBalls = true;
        baby.m_Balls[baby.MapFromUBall(static_cast<UBall>(22))] = XPoint(60, 50);
        const XPoint q = baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(22)));
        return XPoint(q.x, q.y + 10);
    }

    // Moves the toy 10 pixels from the baby's walking reach point (ball 15,
    // placed 10 below ball 22) in the direction the baby faces: there a walk
    // to it counts as arrived.
    static void KeepAhead(HandBaby& baby, ZuraSprite& toy)
    {
        baby.m_Balls[baby.MapFromUBall(static_cast<UBall>(15))] = XPoint(60, 60);
        XPoint p = baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(15)));
        ProjectPoint(p, baby.GetSpriteRotation1(&baby), 10);
        const XRect r = toy.GetDrawRect();
        const XPoint at = baby.GetSpriteLocation1(&toy);
        const int dx = p.x - at.x;
        const int dy = p.y - at.y;
        toy.SetDrawRect(XRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy));
    }
};

TEST_F(PickUpTest, TheReachFollowsTheItemsDistanceAndDirection)
{
    // The rule's own edges, straight.
    struct Case {
        int d, r, action;
    };
    for (const Case& c : {Case{10, 100, 247}, Case{10, -40, 259}, Case{201, 0, 3}, Case{200, 0, 247},
             Case{40, -75, 259}, Case{60, -75, 3}, Case{100, -20, 256}, Case{100, 20, 250}, Case{100, 45, 253},
             Case{100, 100, 3}, Case{19, 127, 247}, Case{100, -15, 256}}) {
        EXPECT_EQ(BabyStatePickUpSprite::ReachFor(c.d, c.r), c.action) << c.d << " " << c.r;
        EXPECT_EQ(RuleReach(c.d, c.r), c.action) << c.d << " " << c.r;
    }
    // The state measures from ball 22 to the item and turns by the baby's
    // rotation: items all around it, at several distances, for two turns.
    HandBaby* baby = Baby();
    baby->m_PlacedBalls = true;
    baby->m_Balls[baby->MapFromUBall(static_cast<UBall>(22))] = XPoint(30, 40);
    RoomToy* toy = ToyAt(XPoint(0, 0));
    int checked = 0;
    for (int rotation : {0, 40}) {
        Turn(*baby, rotation);
        for (int d : {10, 30, 60, 120, 199, 230}) {
            for (int angle = -128; angle < 128; angle += 16) {
                const XPoint q = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(22)));
                XPoint p = q;
                ProjectPoint(p, angle, d);
                toy->SetDrawRect(XRect(p.x - 5, p.y - 5, p.x + 5, p.y + 5));
                const XPoint at = baby->GetSpriteLocation1(toy);
                const int dist = static_cast<int>(std::lround(std::hypot(at.x - q.x, at.y - q.y)));
                int a = baby->PtToPtAngle(&q, &at);
                a = a == 32767 ? 0 : a;
                baby->PickUpSprite3(toy, nullptr, false);
                EXPECT_EQ(BabyFields(*baby).m_currentScript,
                    RuleReach(dist, NormalizeAngleFunc(baby->GetSpriteRotation1(baby) - a)))
                    << "rotation " << rotation << " distance " << dist << " angle " << angle;
                EXPECT_EQ(baby->m_Pushed.back(), BabyFields(*baby).m_currentScript);
                baby->NewState(eBabyState_None);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 2 * 6 * 16);
}

TEST_F(PickUpTest, ASeatedBabyReachesByTrayPlace)
{
    HandBaby* baby = Baby();
    auto* chair = new Sprite_Perchlet_X1;
    chair->SetAdjValue(eAdjVoda, Sprite_Perchlet_X1::cItemType);
    g_Oberon.AddZura(*chair);
    g_Oberon.MoveZuraToHere(*chair, -1);
    chair->SetDrawRect(XRect(100, 200, 190, 260));
    BabyFields(*baby).m_sittingIn = chair;
    // Only the tray places count, wherever on the chair the item lies.
    struct Case {
        const char* place;
        int x, action;
    };
    for (const Case& c : {Case{"first", 180, 448}, Case{"second", 110, 446}, Case{"third", 110, 447},
             Case{"none, over the left", 110, 446}, Case{"none, over the right", 180, 446},
             Case{"none, off the chair", 400, 446}}) {
        RoomToy* toy = ToyAt(XPoint(c.x, 230));
        const std::string place = c.place;
        chair->m_first = place == "first" ? toy : nullptr;
        chair->m_second = place == "second" ? toy : nullptr;
        chair->m_third = place == "third" ? toy : nullptr;
        baby->PickUpSprite3(toy, nullptr, false);
        EXPECT_EQ(BabyFields(*baby).m_currentScript, c.action) << c.place;
        baby->NewState(eBabyState_None);
    }
    chair->m_first = nullptr;
    chair->m_second = nullptr;
    chair->m_third = nullptr;
    // Without the chair the seat is no seat.
    BabyFields(*baby).m_sittingIn = nullptr;
    baby->PickUpSprite3(ToyAt(XPoint(330, 300)), nullptr, false);
    EXPECT_NE(BabyFields(*baby).m_currentScript, 446);
}

// Frames until the state's action ends; the frame (from 1) at which the toy
// was first held, 0 for never, and the frame of the grab cue.
struct GrabSeen {
    int cue = 0;
    int held = 0;
};

GrabSeen WatchGrab(ItemTest& test, HandBaby& baby, ZuraSprite* toy, int frames,
    const std::function<void(int)>& each = nullptr)
{
    GrabSeen seen;
    for (int f = 1; f <= frames && baby.GetCurState() == eBabyState_PickUpSprite; ++f) {
        if (each)
            each(f);
        ++g_ShlGlobals->m_frameTick;
        baby.RunUpdate();
        if (seen.cue == 0 && baby.IsCued(static_cast<CueType>(2)))
            seen.cue = f;
        if (seen.held == 0 && BabyHolds(baby, toy))
            seen.held = f;
    }
    return seen;
}

TEST_F(PickUpTest, TheHandClosesTheFrameAfterTheSimulatedApproachOnlyWithinReach)
{
    struct Case {
        int frame, distance;
        bool grabbed;
    };
    for (const Case& c : {Case{0, 0, true}, Case{2, 30, true}, Case{1, 31, false}}) {
        HandBaby* baby = Baby();
        baby->m_Simulated = true;
        baby->m_SimFrame = c.frame;
        baby->m_SimDistance = c.distance;
        RoomToy* toy = ToyAt(WithinReach(*baby));
        baby->PickUpSprite3(toy, nullptr, false);
        const GrabSeen seen = WatchGrab(*this, *baby, toy, 20);
        ASSERT_GT(seen.cue, 0);
        if (c.grabbed) {
            EXPECT_EQ(seen.held, seen.cue + c.frame + 1) << c.frame;
            EXPECT_EQ(toy->m_UsedBy, baby) << c.frame;
        } else {
            EXPECT_EQ(seen.held, 0) << c.distance;
        }
        EXPECT_EQ(baby->GetCurState(), eBabyState_PickUpSprite) << "no plan: the state only reports";
        baby->DetachSprites(-1, 0);
        baby->NewState(eBabyState_None);
    }
}

// An item changes hands by its own second-hand mark, not by its class: a
// block (which sets the mark), a bottle or jar of another class with the
// mark, and an unmarked toy, which stays in the first hand.
TEST_F(PickUpTest, AnItemMarkedForTheSecondHandChangesHandsAtCueZeroOtherItemsStay)
{
    HandBaby* baby = Baby();
    baby->m_Simulated = true;
    enum class Kind { Block, MarkedToy, PlainToy };
    for (const Kind kind : {Kind::Block, Kind::MarkedToy, Kind::PlainToy}) {
        ZuraSprite* toy = kind == Kind::Block ? static_cast<ZuraSprite*>(ToyAt<Sprite_Block_X1>(WithinReach(*baby)))
                                              : ToyAt(WithinReach(*baby));
        if (kind == Kind::MarkedToy)
            toy->m_holdAtSecondHand = 1;
        baby->m_Attached.clear();
        baby->PickUpSprite3(toy, nullptr, false);
        WatchGrab(*this, *baby, toy, 20);
        std::vector<int> balls;
        for (const auto& [sprite, ball] : baby->m_Attached)
            if (sprite == toy)
                balls.push_back(ball);
        const int hand = baby->MapFromUBall(static_cast<UBall>(20));
        const int second = baby->MapFromUBall(static_cast<UBall>(23));
        const std::vector<int> expected =
            kind == Kind::PlainToy ? std::vector<int>{hand} : std::vector<int>{hand, second};
        EXPECT_EQ(balls, expected) << static_cast<int>(kind);
        baby->DetachSprites(-1, 0);
        baby->NewState(eBabyState_None);
    }
}

TEST_F(PickUpTest, AMissFailsThePickUpAndTheThrowGivesUpAfterThreeRetries)
{
    HandBaby* baby = Baby();
    baby->GetGoalManager()->SetGoalProcessingFlag(true);
    baby->m_Simulated = true;
    baby->m_SimDistance = 31;
    RoomToy* toy = ToyAt(WithinReach(*baby));
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ThrowSpriteAtSprite, 75, toy, g_EmptySprite, 0, 0, -1));
    const bool ended = FramesUntil(
        [&] {
            // The toy lies just ahead of the baby's reach point, so every
            // walk to it arrives at its first decision (and the next reach
            // starts in the frame the last one failed).
            KeepAhead(*baby, *toy);
            return Active(*baby).m_Index != eBabyGoal_ThrowSpriteAtSprite;
        },
        600);
    EXPECT_TRUE(ended);
    const auto reaches = std::count(baby->m_Entered.begin(), baby->m_Entered.end(), eBabyState_PickUpSprite);
    EXPECT_EQ(reaches, 1 + cMaxBabyGoalRetries);
    EXPECT_FALSE(BabyHolds(*baby, toy));
    EXPECT_TRUE(baby->m_Thrown.empty());
}

TEST_F(PickUpTest, OneWalkInTenToAnItemStartsFromTheCorePose)
{
    for (const bool settle : {true, false}) {
        HandBaby* baby = Baby();
        baby->GetGoalManager()->SetGoalProcessingFlag(true);
        baby->m_Chances[10] = settle;
        RoomToy* toy = ToyAt(XPoint(500, 320));
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ThrowSpriteAtSprite, 75, toy, g_EmptySprite, 0, 0, -1));
        // Settling, the baby stays in the walk's first state while the
        // action plays; otherwise it steps off at once.
        EXPECT_EQ(baby->GetCurState(), settle ? eBabyState_Locomote : eBabyState_PerformLocomote) << settle;
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
    }
}

TEST_F(PickUpTest, AToyPutDownGoesIntoTheContainerGivenAtTheRelease)
{
    HandBaby* baby = Baby();
    RoomToy* box = ToyAt(XPoint(420, 300));
    for (ZuraSprite* container : {static_cast<ZuraSprite*>(box), static_cast<ZuraSprite*>(nullptr)}) {
        RoomToy* toy = ToyAt(WithinReach(*baby));
        GiveToy(*baby, *toy);
        ASSERT_TRUE(BabyHolds(*baby, toy));
        BabyFields(*baby).m_stateFlag = false;
        baby->m_Pushed.clear();
        baby->DropSprite1(container);
        ASSERT_FALSE(baby->m_Pushed.empty());
        EXPECT_TRUE(baby->m_Pushed.front() == 37 || baby->m_Pushed.front() == 588) << baby->m_Pushed.front();
        Frames(10);
        EXPECT_FALSE(BabyHolds(*baby, toy));
        if (container != nullptr)
            EXPECT_EQ(toy->GetInHostZura(), box);
        else
            EXPECT_NE(toy->GetInHostZura(), box);
        baby->NewState(eBabyState_None);
    }
    // The drop goal plays one of the five put-downs and lets go.
    HandBaby* dropper = Baby();
    dropper->GetGoalManager()->SetGoalProcessingFlag(true);
    RoomToy* toy = ToyAt(dropper->GetDrawPoint());
    GiveToy(*dropper, *toy);
    dropper->m_Pushed.clear();
    dropper->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_DropSprite, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    ASSERT_FALSE(dropper->m_Pushed.empty());
    const int action = dropper->m_Pushed.front();
    EXPECT_TRUE(action == 69 || action == 37 || action == 263 || action == 588 || action == 589) << action;
    EXPECT_TRUE(FramesUntil([&] { return !BabyHolds(*dropper, toy); }, 20));
}

TEST_F(PickUpTest, AnItemThatDiesMidReachIsNotGrabbedAndFailsNothingElse)
{
    HandBaby* baby = Baby();
    baby->m_Simulated = true;
    baby->m_SimFrame = 3;
    RoomToy* toy = ToyAt(WithinReach(*baby));
    baby->PickUpSprite3(toy, nullptr, false);
    const GrabSeen seen = WatchGrab(*this, *baby, toy, 20, [&](int f) {
        if (f == 4)
            delete toy;
    });
    EXPECT_EQ(seen.held, 0);
    EXPECT_EQ(baby->GetControlSprite(), nullptr);
}

} // namespace
} // namespace behaviourtest

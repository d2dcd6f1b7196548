// Locomotion: the request, the Locomote state, stepping toward the target,
// detours, spins, waiting below a raised target, and targets that die.
#include "BehaviourFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Behaviours/Locomotion.h"
#include "Characters/EmotionManager.h"
#include "Objects/ToySprite.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"

namespace behaviourtest {
namespace {

using namespace babylocomotion;

// A goal manager that keeps the step results the family reports and takes
// none up, so the baby stays in the family between decisions.
class LocoStepGoals : public GoalManager {
public:
    void SetPlanStepStatus(PlanStatus status) override { m_Steps.push_back(static_cast<int>(status)); }
    std::vector<int> m_Steps;
};

// A baby old enough to crawl (a new one is not).
class LocoCrawlingBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    bool AreWeAbleToCrawl() override { return true; }
};

class LocoToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class LocomotionTest : public BehaviourTest {
protected:
    // A baby that chooses no goals, with a goal manager that logs the steps.
    template <class Baby = FrameBaby>
    Baby* WalkingBaby(XPoint at = XPoint(320, 300))
    {
        Baby* baby = StarterBaby<Baby>(static_cast<int16_t>(300 + m_Babies.size()), at);
        baby->m_ChoosesGoals = false;
        delete baby->m_goalManager;
        m_Goals = new LocoStepGoals;
        baby->m_goalManager = m_Goals;
        m_Goals->InitGoalManager(baby);
        m_Goals->SetGoalProcessingFlag(false);
        return baby;
    }

    LocoToy* Toy(XRect rect)
    {
        auto* toy = new LocoToy;
        toy->SetAdjValue(eAdjType, 6);
        toy->SetAdjValue(eAdjVoda, 2);
        toy->SetDrawRect(rect);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        m_Toys.push_back(toy);
        return toy;
    }

    static void Turn(BabySprite& baby, int rotation) { SetBabyRotationNow(baby, rotation); }

    // One call of PerformLocomote as a later frame (the tick stepped first).
    void PerformFrame(BabySprite& baby)
    {
        ++g_ShlGlobals->m_frameTick;
        BabyStatePerformLocomote().Execute(baby, false, false);
    }

    // The baby's script played out: the next PerformLocomote call decides.
    static void EndAction(BabySprite& baby)
    {
        baby.ResetStack(eResetInterruptNow, 5);
        baby.SupressNextAutoTransition();
    }

    void TearDown() override
    {
        for (LocoToy* toy : m_Toys)
            delete toy;
        BehaviourTest::TearDown();
    }

    LocoStepGoals* m_Goals = nullptr;
    std::vector<LocoToy*> m_Toys;
};

// The step a baby chooses, by the rule: a carrying baby steps with 384 (and
// fails when it cannot crawl); one that cannot crawl with 432; otherwise
// the short step (15, or 71 on the rare roll) when tired or when the effort
// -- the distance, up to twice it as the baby faces into or out of the room
// -- is at most 200 and the mode is not 9; else the long step 72.
TEST_F(LocomotionTest, TheStepFollowsDistanceRotationTirednessCarryingAndCrawling)
{
    struct Case {
        int distance;
        int rotation;
        bool tired;
        bool carrying;
        bool canCrawl;
        int mode;
        bool rare;
    };
    const Case cases[] = {
        // Facing into the room the effort is twice the distance.
        {100, 128, false, false, true, 0, false},
        {101, 128, false, false, true, 0, false},
        {100, -128, false, false, true, 0, false},
        {101, 0, false, false, true, 0, false},
        // Side-on it is the distance.
        {200, 64, false, false, true, 0, false},
        {201, 64, false, false, true, 0, false},
        {201, -64, false, false, true, 0, false},
        {150, 32, false, false, true, 0, false},
        {120, 96, false, false, true, 0, false},
        // Tired: always short; mode 9: near is not enough.
        {900, 0, true, false, true, 0, false},
        {10, 64, false, false, true, 9, false},
        {10, 64, true, false, true, 9, true},
        {50, 64, false, false, true, 0, true},
        // Carrying, and not crawling yet.
        {50, 64, false, true, true, 0, false},
        {900, 0, false, true, false, 0, false},
        {900, 0, false, false, false, 0, false},
        {10, 64, true, false, false, 0, true},
    };
    for (const Case& c : cases) {
        const double off = std::abs(std::abs(c.rotation) - 64) / 64.0;
        const int effort = static_cast<int>(c.distance * (1.0 + off));
        int expected = 72;
        if (c.carrying)
            expected = c.canCrawl ? 384 : -1;
        else if (!c.canCrawl)
            expected = 432;
        else if ((effort <= 200 && c.mode != 9) || c.tired)
            expected = c.rare ? 71 : 15;
        int rolls = 0;
        const int step = ChooseLocomotionStep(c.distance, c.rotation, c.tired, c.carrying, c.canCrawl, c.mode, [&] {
            ++rolls;
            return c.rare;
        });
        EXPECT_EQ(step, expected) << c.distance << " at " << c.rotation << " effort " << effort;
        // The rare roll is drawn for a short step only.
        EXPECT_EQ(rolls, expected == 15 || expected == 71 ? 1 : 0) << c.distance << " at " << c.rotation;
    }
    // The edge cases in numbers.
    EXPECT_EQ(LocomotionEffort(100, 128), 200);
    EXPECT_EQ(LocomotionEffort(101, 128), 202);
    EXPECT_EQ(LocomotionEffort(201, 64), 201);
    // Values at the ends of the range give a value, not an overflow.
    EXPECT_EQ(LocomotionEffort(INT32_MAX, 128), INT32_MAX);
    EXPECT_GE(LocomotionEffort(INT32_MAX, INT32_MIN), 0);
    EXPECT_FALSE(IsInFacingWindow(INT32_MAX, 100, -100));
    const int middle = FacingWindowMiddle(INT32_MAX, INT32_MIN);
    EXPECT_GE(middle, -128);
    EXPECT_LE(middle, 128);
}

TEST_F(LocomotionTest, TheFacingWindowIncludingOneThatWraps)
{
    struct Case {
        int minimum;
        int maximum;
        int rotation;
        bool inside;
    };
    const Case cases[] = {
        {-30, 30, 0, true},      {-30, 30, 30, true},    {-30, 30, 31, false},  {-30, 30, -31, false},
        {-128, 128, 127, true},  {-128, 128, -128, true},
        // Into the room: from 100 round to -100.
        {100, -100, 128, true},  {100, -100, -128, true}, {100, -100, -110, true}, {100, -100, 110, true},
        {100, -100, 0, false},   {100, -100, 99, false},  {100, -100, -99, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInFacingWindow(c.rotation, c.minimum, c.maximum), c.inside)
            << c.minimum << ".." << c.maximum << " at " << c.rotation;
    EXPECT_EQ(FacingWindowMiddle(-30, 30), 0);
    EXPECT_EQ(std::abs(FacingWindowMiddle(100, -100)), 128);
    EXPECT_EQ(FacingWindowMiddle(10, 50), 30);
}

// Turning mode: already in the window, the first decision succeeds without a
// step; outside it, the baby spins (even with the spin forbidden) until it
// faces the window, a wrapping one too.
TEST_F(LocomotionTest, TurningModeSpinsIntoTheFacingWindowAndEndsThere)
{
    struct Case {
        int from;
        int minimum;
        int maximum;
    };
    for (const Case c : {Case{0, -30, 30}, Case{90, -30, 30}, Case{0, 100, -100}, Case{-40, 20, 60}}) {
        FrameBaby* baby = WalkingBaby();
        Turn(*baby, c.from);
        baby->ResetLocomoteVariables0();
        baby->m_locomoteKind = cTurningMode;
        baby->m_locomoteFacingMin = c.minimum;
        baby->m_locomoteFacingMax = c.maximum;
        baby->LocomoteToSprite1(g_CursorSprite);
        ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 600)) << c.from;
        EXPECT_EQ(m_Goals->m_Steps.front(), ePlanStatus_StepSucceeded) << c.from;
        EXPECT_TRUE(IsInFacingWindow(baby->GetSpriteRotation1(baby), c.minimum, c.maximum)) << c.from;
        EXPECT_EQ(BabyFields(*baby).m_stateCounter, 0) << "no step pushed in turning mode";
        delete baby;
        m_Babies.clear();
    }
}

TEST_F(LocomotionTest, APointOutsideTheWindowIsClampedExceptInTheScreenSaver)
{
    FrameBaby* baby = WalkingBaby();
    const XRect w = g_ShlGlobals->GetShlRect();
    struct Case {
        XPoint asked;
        XPoint clamped;
    };
    const Case cases[] = {
        {XPoint(-50, 200), XPoint(w.left, 200)},
        {XPoint(w.right + 70, w.bottom + 3), XPoint(w.right, w.bottom)},
        {XPoint(300, -9999), XPoint(300, w.top)},
        {XPoint(200, 250), XPoint(200, 250)},
    };
    for (const bool saver : {false, true}) {
        g_ShlGlobals->m_inScreenSaver = saver;
        for (const Case& c : cases) {
            baby->ResetLocomoteVariables0();
            baby->LocomoteToPoint2(c.asked.x, c.asked.y);
            const XPoint expected = saver ? c.asked : c.clamped;
            EXPECT_EQ(XPoint(baby->m_locomoteTargetPoint), expected) << saver;
            EXPECT_EQ(baby->m_locomoteTarget.Get(), baby->m_utilSprite1.Get());
            EXPECT_EQ(baby->m_utilSprite1->GetDrawPoint(), expected) << saver;
        }
    }
    g_ShlGlobals->m_inScreenSaver = false;
}

// The preparatory action: with it the baby stays in Locomote while it plays;
// without it (and nothing else playing) PerformLocomote starts in the same
// call.
TEST_F(LocomotionTest, TheCorePoseStartOnlyWellOnScreen)
{
    FrameBaby* baby = WalkingBaby();
    const XRect w = g_ShlGlobals->GetShlRect();
    struct Case {
        const char* name;
        XPoint at;
        bool prepares;
    };
    const Case cases[] = {
        {"well inside", XPoint(320, 240), true},
        {"near the left edge", XPoint(w.left + 20, 240), false},
        {"near the bottom", XPoint(320, w.bottom - 10), false},
        {"outside", XPoint(w.right + 300, 240), false},
    };
    for (const Case& c : cases) {
        baby->NewState(eBabyState_None);
        Frames(1);
        baby->SetDrawPoint(c.at);
        ASSERT_EQ(baby->GetSpriteScreenArea(baby) == eScreenArea_Inside, c.prepares) << c.name;
        // Facing the point: a figure out of view turns on the spot first
        // when it faces away from where it heads.
        const XPoint here = baby->GetSpriteLocation1(baby);
        const XPoint point(320, 300);
        const int facing = baby->PtToPtAngle(&here, &point);
        Turn(*baby, facing == ZuraSprite::cNoAngle ? 0 : facing);
        EndAction(*baby);
        baby->ResetLocomoteVariables0();
        baby->m_locomoteStartWithCorePose = true;
        baby->LocomoteToPoint2(point.x, point.y);
        EXPECT_EQ(baby->GetCurState(), c.prepares ? eBabyState_Locomote : eBabyState_PerformLocomote) << c.name;
        EXPECT_FALSE(baby->m_locomoteStartWithCorePose) << c.name;
    }
}

// Over seeded runs: a soiled baby that carries nothing starts half of its
// locomotions with 695 and an emotion, angry three times in four, else sad;
// never while carrying or near an edge. The head follows the target three
// times in four, else the baby looks at the player.
TEST_F(LocomotionTest, TheSoiledStartAndTheHeadOverSeededRuns)
{
    FrameBaby* baby = WalkingBaby();
    baby->SetDiaperStatus(EDiaperStatus{1});
    auto* carried = new LocoToy;
    g_Oberon.AddZura(*carried);
    m_Toys.push_back(carried);
    const XRect w = g_ShlGlobals->GetShlRect();
    struct Counts {
        int runs = 0, soiled = 0, angry = 0, sad = 0, lookAtUser = 0;
    };
    const auto run = [&](XPoint at, bool carrying, int runs) {
        Counts counts;
        baby->SetShiftSprite(carrying ? carried : nullptr);
        for (int i = 0; i < runs; ++i) {
            baby->NewState(eBabyState_None);
            Frames(1);
            baby->SetDrawPoint(at);
            baby->SetDiaperStatus(EDiaperStatus{1});
            baby->m_emotionManager->InitEmotions(baby);
            EndAction(*baby);
            const int before = baby->m_emotionManager->GetEmotionCount();
            baby->ResetLocomoteVariables0();
            baby->LocomoteToPoint2(100, 300);
            ++counts.runs;
            const int added = baby->m_emotionManager->GetEmotionCount() - before;
            EXPECT_TRUE(added == 0 || added == 1);
            if (added == 1) {
                ++counts.soiled;
                EXPECT_EQ(baby->GetCurState(), eBabyState_Locomote);
                const EmotionToken& e = baby->m_emotionManager->GetEmotion(before);
                (e.m_Index == 2 ? counts.angry : counts.sad) += 1;
                EXPECT_TRUE(e.m_Index == 1 || e.m_Index == 2);
                EXPECT_EQ(e.m_Strength, 25);
                EXPECT_GE(e.m_Duration, 3 * 14);
                EXPECT_LE(e.m_Duration, 6 * 14);
            }
            // The head is decided on entry; PerformLocomote's head tracking
            // decides anew, so it is read where Locomote still plays.
            if (added == 1)
                counts.lookAtUser += baby->m_locomoteLookAtUser ? 1 : 0;
        }
        return counts;
    };
    const Counts inside = run(XPoint(320, 240), false, 400);
    EXPECT_NEAR(inside.soiled, 200, 40);
    EXPECT_NEAR(inside.angry, inside.soiled * 3 / 4, 30);
    EXPECT_EQ(inside.angry + inside.sad, inside.soiled);
    EXPECT_NEAR(inside.lookAtUser, inside.soiled / 4, 20);
    EXPECT_EQ(run(XPoint(320, 240), true, 60).soiled, 0) << "carrying";
    EXPECT_EQ(run(XPoint(w.left + 20, 240), false, 60).soiled, 0) << "near the edge";
    baby->SetShiftSprite(nullptr);
}

// A target wholly off the window is aimed at on the window's edge, at its
// height (or across from it below), moved in so far that the baby's figure
// stands there inside the view; a target in view but in the band along an
// edge where the figure would reach out is aimed at the same way.
TEST_F(LocomotionTest, AnOffScreenTargetIsAimedAtTheWindowsEdge)
{
    const XRect w = g_ShlGlobals->GetShlRect();
    m_Room->SetHorizon(w.top);
    struct Case {
        const char* name;
        XRect target;
        XPoint aim; // the window's edge the aim is moved in from
    };
    const Case cases[] = {
        {"left", XRect(w.left - 300, 290, w.left - 280, 310), XPoint(w.left, 300)},
        {"right", XRect(w.right + 280, 190, w.right + 300, 210), XPoint(w.right, 200)},
        {"below", XRect(250, w.bottom + 50, 270, w.bottom + 70), XPoint(260, w.bottom)},
        {"below left", XRect(w.left - 90, w.bottom + 50, w.left - 70, w.bottom + 70), XPoint(w.left, w.bottom)},
        {"in view at the right edge", XRect(w.right - 30, 190, w.right - 10, 210), XPoint(w.right, 200)},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = WalkingBaby();
        LocoToy* toy = Toy(c.target);
        baby->ResetLocomoteVariables0();
        baby->LocomoteToSprite1(toy);
        EXPECT_EQ(baby->m_locomoteTarget.Get(), toy) << c.name;
        const XPoint aim = baby->m_utilSprite1->GetDrawPoint();
        // Moved in from an edge by less than the figure's size; along the
        // edge as the target lies.
        const XRect me = baby->GetDrawRect();
        const auto movedIn = [&](int got, int edge, int size) {
            const int by = std::abs(got - edge);
            return got != edge && by <= size;
        };
        if (c.aim.x == w.left || c.aim.x == w.right)
            EXPECT_TRUE(movedIn(aim.x, c.aim.x, me.right - me.left)) << c.name << " " << aim.x;
        else
            EXPECT_EQ(aim.x, c.aim.x) << c.name;
        if (c.aim.y == w.bottom)
            EXPECT_TRUE(movedIn(aim.y, c.aim.y, me.bottom - me.top)) << c.name << " " << aim.y;
        else
            EXPECT_EQ(aim.y, c.aim.y) << c.name;
        EXPECT_TRUE(aim.x > w.left && aim.x < w.right && aim.y < w.bottom) << c.name;
        delete baby;
        m_Babies.clear();
    }
}

// A figure that reaches past the bottom of the view, its target along the
// edge, turns on the spot toward the room and steps straight back in
// before it goes on (also a baby that cannot crawl yet, which otherwise
// spins only in turning mode); the same baby whole in view does not spin.
TEST_F(LocomotionTest, AFigurePastTheViewTurnsAndStepsBackInFirst)
{
    m_Room->SetHorizon(0);
    const XRect w = g_ShlGlobals->GetShlRect();
    for (const bool past : {true, false}) {
        FrameBaby* baby = WalkingBaby(XPoint(200, 300));
        Frames(1);
        const XRect me = baby->GetDrawRect();
        const int down = past ? w.bottom + 20 - me.bottom : 0;
        baby->SetDrawPoint(XPoint(200, baby->GetDrawPoint().y + down));
        LocoToy* toy = Toy(XRect(490, me.bottom + down - 30, 510, me.bottom + down - 10));
        Turn(*baby, -64);
        EndAction(*baby);
        baby->ResetLocomoteVariables0();
        baby->LocomoteToSprite1(toy);
        if (!past) {
            EXPECT_EQ(baby->GetCurState(), eBabyState_PerformLocomote);
        } else {
            ASSERT_EQ(baby->GetCurState(), eBabyState_SpinOnAFoot);
            EXPECT_GT(std::abs(BabyFields(*baby).m_stateValue2), 96) << "turned to face into the room";
            // Headed for where the figure stands whole in view: straight up
            // (the spin's first frame has moved the figure a little).
            const XPoint back = baby->m_utilSprite2->GetDrawPoint();
            const XPoint here = baby->GetDrawPoint();
            EXPECT_LE(std::abs(back.x - here.x), 16);
            EXPECT_LT(back.y, here.y - 10);
        }
        delete baby;
        m_Babies.clear();
    }
}

// A ball at rest in the band along the right edge, where the figure
// reaching it would hang out of the window: the walk arrives where the
// aim was held, the figure whole in view, rather than stepping on toward
// the ball and turning back into view again and again.
TEST_F(LocomotionTest, ATargetInTheBandAlongAnEdgeIsArrivedAtInView)
{
    m_Room->SetHorizon(0);
    const XRect w = g_ShlGlobals->GetShlRect();
    LocoCrawlingBaby* baby = WalkingBaby<LocoCrawlingBaby>(XPoint(320, 300));
    Frames(1);
    const int y = baby->GetSpriteLocation1(baby).y;
    LocoToy* ball = Toy(XRect(w.right - 30, y - 10, w.right - 10, y + 10));
    baby->ResetLocomoteVariables0();
    baby->LocomoteToSprite1(ball);
    ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 1500));
    EXPECT_EQ(m_Goals->m_Steps.front(), ePlanStatus_StepSucceeded);
    const XRect view = BabySprite::GetRoomViewArea();
    const XRect me = baby->GetDrawRect();
    EXPECT_TRUE(me.left >= view.left && me.right <= view.right && me.top >= view.top && me.bottom <= view.bottom)
        << me.left << ".." << me.right << " in " << view.left << ".." << view.right;
    EXPECT_GT(me.right, w.right - 100) << "came as near as the view allows";
}

// A target hanging above the horizon is approached 30 below it; there the
// baby waits until it comes down, or gives up by chance after its fourth
// idle action at the soonest.
TEST_F(LocomotionTest, ARaisedTargetLeadsToWaitingThatEndsOrGivesUp)
{
    const int horizon = 250;
    m_Room->SetHorizon(horizon);
    for (const bool comesDown : {false, true}) {
        FrameBaby* baby = WalkingBaby(XPoint(320, 320));
        LocoToy* toy = Toy(XRect(310, 150, 330, 170));
        baby->ResetLocomoteVariables0();
        baby->m_locomoteReachDistance = 2000;
        baby->LocomoteToSprite1(toy);
        EXPECT_EQ(baby->m_utilSprite1->GetDrawPoint(), XPoint(320, horizon + 30));
        ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_WaitBelowHorizon; }, 100));
        EXPECT_TRUE(m_Goals->m_Steps.empty());
        if (comesDown) {
            Frames(3);
            toy->SetDrawRect(XRect(310, 290, 330, 310));
            Frames(1);
            EXPECT_EQ(baby->GetCurState(), eBabyState_PerformLocomote);
            ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 100));
            EXPECT_EQ(m_Goals->m_Steps.front(), ePlanStatus_StepSucceeded);
        } else {
            ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 5000));
            EXPECT_EQ(m_Goals->m_Steps.front(), ePlanStatus_StepFailed);
            EXPECT_GE(BabyFields(*baby).m_stateValue1, 4) << "idle actions played";
        }
        // The plan may forbid the wait.
        baby->ResetLocomoteVariables0();
        baby->m_locomoteReachDistance = 2000;
        baby->m_locomoteNoWaitBelowHorizon = true;
        toy->SetDrawRect(XRect(310, 150, 330, 170));
        m_Goals->m_Steps.clear();
        baby->LocomoteToSprite1(toy);
        ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 100));
        EXPECT_EQ(m_Goals->m_Steps.front(), ePlanStatus_StepSucceeded);
        EXPECT_NE(baby->GetCurState(), eBabyState_WaitBelowHorizon);
        delete baby;
        m_Babies.clear();
    }
}

// A bump fails the step in mode 4; otherwise it starts one detour: a right
// angle from a bumped item, half of one from an item just ahead, the
// waypoint within the capped span of the baby's centre. An aim point at the
// baby's own centre gives no direction: no detour that frame.
TEST_F(LocomotionTest, ABumpFailsInModeFourAndDetoursOtherwise)
{
    m_Room->SetHorizon(0);
    FrameBaby* baby = WalkingBaby(XPoint(320, 300));
    Frames(1);
    // The target where the baby's figure fits in view: one nearer the edge
    // is aimed at from further in.
    LocoToy* target = Toy(XRect(110, 290, 130, 310));
    LocoToy* obstacle = Toy(XRect(200, 280, 260, 320));
    const auto centre = [&] {
        const XRect r = baby->GetDrawRect();
        return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const auto start = [&](int mode) {
        baby->ResetLocomoteVariables0();
        baby->m_locomoteKind = mode;
        baby->LocomoteToSprite1(target);
        baby->m_locomoteDetouring = false;
        m_Goals->m_Steps.clear();
    };
    // Mode 4.
    start(cBumpFailsMode);
    baby->m_dodgedSprite = obstacle;
    baby->m_dodgeSide = 1;
    PerformFrame(*baby);
    ASSERT_EQ(m_Goals->m_Steps, std::vector<int>{ePlanStatus_StepFailed});
    struct Case {
        const char* name;
        bool bumped;
        int cap;
        double angle; // degrees between the target and the waypoint, seen from the centre
    };
    for (const Case& c : {Case{"bumped", true, 200, 90.0}, Case{"ahead", false, 100, 45.0}}) {
        // The obstacle's larger side and half the baby's, capped.
        const XRect mine = baby->GetDrawRect();
        const int span = std::min(60 + std::max(mine.right - mine.left, mine.bottom - mine.top) / 2, c.cap);
        for (int run = 0; run < 8; ++run) {
            start(0);
            baby->m_dodgedSprite = c.bumped ? obstacle : nullptr;
            baby->m_spriteInPath = c.bumped ? nullptr : obstacle;
            baby->m_dodgeSide = 1;
            const XPoint from = centre();
            PerformFrame(*baby);
            ASSERT_TRUE(baby->m_locomoteDetouring) << c.name;
            EXPECT_TRUE(m_Goals->m_Steps.empty()) << c.name;
            const XPoint way = baby->m_utilSprite2->GetDrawPoint();
            const double dx = way.x - from.x;
            const double dy = way.y - from.y;
            EXPECT_LE(std::hypot(dx, dy), span + 5.0) << c.name;
            EXPECT_GE(std::hypot(dx, dy), span - 5.0) << c.name;
            const XPoint to = target->GetDrawPoint();
            const double tx = to.x - from.x;
            const double ty = to.y - from.y;
            const double between =
                std::acos((dx * tx + dy * ty) / (std::hypot(dx, dy) * std::hypot(tx, ty))) * 180.0 / std::numbers::pi;
            EXPECT_NEAR(between, c.angle, 2.0) << c.name;
            // One detour at a time.
            const XPoint kept = way;
            PerformFrame(*baby);
            EXPECT_EQ(baby->m_utilSprite2->GetDrawPoint(), kept) << c.name;
        }
    }
    // The target at the baby's centre: no detour, no fault (the baby in the
    // middle of the view, where its centre is aimed at as it is).
    baby->SetDrawPoint(XPoint(320, 240));
    start(0);
    target->SetDrawRect(XRect(centre().x - 10, centre().y - 10, centre().x + 10, centre().y + 10));
    ASSERT_EQ(target->GetDrawPoint(), centre());
    baby->m_dodgedSprite = obstacle;
    baby->m_dodgeSide = 1;
    PerformFrame(*baby);
    EXPECT_FALSE(baby->m_locomoteDetouring);
    // No bump kind: no detour.
    start(0);
    target->SetDrawRect(XRect(50, 290, 70, 310));
    baby->m_dodgedSprite = nullptr;
    baby->m_spriteInPath = obstacle;
    baby->m_dodgeSide = 0;
    PerformFrame(*baby);
    EXPECT_FALSE(baby->m_locomoteDetouring);
}

// A spin needs the step flag: after a spin the next decision steps.
TEST_F(LocomotionTest, AtMostOneSpinBetweenSteps)
{
    m_Room->SetHorizon(0);
    LocoCrawlingBaby* baby = WalkingBaby<LocoCrawlingBaby>(XPoint(320, 300));
    Frames(1);
    const XPoint here = baby->GetSpriteLocation1(baby);
    // One and a half body widths away, behind the back of a baby facing
    // left: a spin is due.
    const int away = BabyFields(*baby).m_edgeMargin * 3 / 2;
    LocoToy* target = Toy(XRect(here.x + away - 10, here.y - 10, here.x + away + 10, here.y + 10));
    for (const bool flag : {true, false}) {
        // Arrived at once (a wide reach), then the reach made small: the
        // next decision steps or spins.
        baby->NewState(eBabyState_None);
        baby->ResetLocomoteVariables0();
        baby->m_locomoteReachDistance = 5000;
        Turn(*baby, 64);
        baby->LocomoteToSprite1(target);
        ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 50));
        ASSERT_EQ(baby->GetCurState(), eBabyState_PerformLocomote);
        baby->m_locomoteReachDistance = 1;
        Turn(*baby, 64);
        baby->m_stateFlagA = flag;
        EndAction(*baby);
        PerformFrame(*baby);
        EXPECT_EQ(baby->GetCurState(), flag ? eBabyState_SpinOnAFoot : eBabyState_PerformLocomote) << flag;
        if (!flag) {
            EXPECT_EQ(BabyFields(*baby).m_stateCounter, 1) << "a step pushed";
            EXPECT_TRUE(baby->m_stateFlagA);
        }
        m_Goals->m_Steps.clear();
    }
    // Live: the spin ends back in PerformLocomote with the flag cleared, and
    // that decision pushes a step in the same frame.
    baby->NewState(eBabyState_None);
    baby->ResetLocomoteVariables0();
    baby->m_locomoteReachDistance = 1;
    Turn(*baby, 64);
    baby->LocomoteToSprite1(target);
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_SpinOnAFoot; }, 50));
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() != eBabyState_SpinOnAFoot; }, 100));
    EXPECT_EQ(baby->GetCurState(), eBabyState_PerformLocomote);
    EXPECT_EQ(BabyFields(*baby).m_stateCounter, 1);
    Frames(1);
    EXPECT_NE(baby->GetCurState(), eBabyState_SpinOnAFoot);
}

// A target deleted during the locomotion fails the step in the first frame
// it reads empty, whichever state of the family runs.
TEST_F(LocomotionTest, ADeletedTargetFailsTheStepInEveryStateOfTheFamily)
{
    m_Room->SetHorizon(250);
    for (const int state : {eBabyState_Locomote, eBabyState_PerformLocomote, eBabyState_SpinOnAFoot,
             eBabyState_WaitBelowHorizon}) {
        FrameBaby* baby = WalkingBaby(XPoint(320, 320));
        auto* toy = new LocoToy;
        toy->SetDrawRect(XRect(310, 150, 330, 170));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        baby->ResetLocomoteVariables0();
        baby->LocomoteToSprite1(toy);
        baby->NewState(state);
        m_Goals->m_Steps.clear();
        delete toy;
        Frames(1);
        EXPECT_EQ(m_Goals->m_Steps, std::vector<int>{ePlanStatus_StepFailed}) << state;
        delete baby;
        m_Babies.clear();
    }
    // No aim sprite for a point: the step fails.
    FrameBaby* baby = WalkingBaby();
    Sprite_Util* aim = baby->m_utilSprite1.Get();
    baby->m_utilSprite1 = nullptr;
    m_Goals->m_Steps.clear();
    baby->ResetLocomoteVariables0();
    baby->LocomoteToPoint2(100, 100);
    EXPECT_EQ(m_Goals->m_Steps, std::vector<int>{ePlanStatus_StepFailed});
    baby->m_utilSprite1 = aim;
}

// A walk in the room arrives (the request's screen area), and a baby wholly
// off screen is turned straight toward its target before its next step.
TEST_F(LocomotionTest, AWalkArrivesAndAnOffScreenBabyIsTurnedTowardItsTarget)
{
    FrameBaby* baby = WalkingBaby(XPoint(420, 300));
    baby->ResetLocomoteVariables0();
    baby->LocomoteToPoint2(250, 330);
    ASSERT_TRUE(FramesUntil([&] { return !m_Goals->m_Steps.empty(); }, 1500));
    EXPECT_EQ(m_Goals->m_Steps.front(), ePlanStatus_StepSucceeded);
    EXPECT_TRUE(baby->IsLocomotionTargetReached(baby->m_utilSprite1.Get(), false));

    std::vector<std::string> printed;
    static std::vector<std::string>* sink = nullptr;
    sink = &printed;
    SetDsPrintHookForTesting([](const char* text) { sink->push_back(text); });
    // A narrow window, the baby wholly right of it.
    const XRect w = g_ShlGlobals->GetShlRect();
    g_ShlGlobals->SetShlRect(XRect(0, 0, 200, w.bottom));
    baby->ResetLocomoteVariables0();
    baby->LocomoteToPoint2(100, 300);
    Turn(*baby, -128);
    EndAction(*baby);
    // Put out of the window once the walk has begun: a script step on the
    // way in (the walk above may end with its action's last step) keeps a
    // figure touching the window.
    baby->SetDrawPoint(XPoint(600, 300));
    baby->m_dodgeSide = 0;
    baby->m_dodgedSprite = nullptr;
    baby->m_spriteInPath = nullptr;
    PerformFrame(*baby);
    SetDsPrintHookForTesting(nullptr);
    g_ShlGlobals->SetShlRect(w);
    const XPoint from = baby->GetSpriteLocation1(baby);
    const XPoint to = baby->GetSpriteLocation1(baby->m_utilSprite1.Get());
    const int expected = baby->PtToPtAngle(&from, &to);
    // Turned from facing into the room (the step that follows moves it a little).
    EXPECT_NEAR(baby->GetSpriteRotation1(baby), expected, 8);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.back().find("ARTIFICIALLY ROTATING IT to angle"), std::string::npos);
}

} // namespace
} // namespace behaviourtest

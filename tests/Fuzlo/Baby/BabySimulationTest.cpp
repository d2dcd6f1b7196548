// The hidden simulations on a real starter baby: each leaves the figure as
// it found it (its clone block with the fudgers and head values, its head
// tracking, its action stack), even when a script step raises the engine's
// error; the step caps; the anchor shift; the cue that stops the attach
// search; and the core-pose table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "BabyFixture.h"

#include "Foundation/XApex.h"
#include "Script/Stack.h"
#include "support/FixtureWorld.h"

namespace babytest {
namespace {

// Counts the script steps run unseen (each ends by setting the rectangle
// while the environment is saved), and on request raises cue 3 or the
// engine's error at the end of a step.
class SimBaby : public BabySprite {
public:
    const XRect& SetDrawRect(const XRect& rect) override
    {
        if (IsSaved()) {
            ++m_Steps;
            if (m_CueAt >= 0 && m_Steps > m_CueAt)
                GetCloneBlock().m_CueBits |= 1u << 3;
            if (m_FailAt >= 0 && m_Steps > m_FailAt)
                RaiseEngineError(eErrDataCorruption);
        }
        return BabySprite::SetDrawRect(rect);
    }
    // Inside a simulation an action asked for is queued m_Repeat times.
    int PushStoredAction(int32_t action, int variant, bool flag) override
    {
        int played = -1;
        for (int i = 0; i < (IsSaved() ? m_Repeat : 1); ++i)
            played = BabySprite::PushStoredAction(action, variant, flag);
        return played;
    }
    int m_Repeat = 1;
    int m_Steps = 0;
    int m_CueAt = -1;
    int m_FailAt = -1;
};

class ToyTarget : public ZuraSprite {
public:
    explicit ToyTarget(const XRect& rect) { SetDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class BabySimulationTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        testsupport::MakeHandAndEmptySprite();
        LoadInfo info(300, "Ava");
        info.itsClassID = 300;
        m_Baby = new SimBaby;
        m_Baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
        // The figure's stack is the test's: the baby chooses no goals.
        m_Baby->GetGoalManager()->SetGoalProcessingFlag(false);
        m_Baby->RunUpdate();
        m_Baby->PushScript(7);
    }

    // What a simulation must leave as it found it.
    struct Snapshot {
        std::vector<unsigned char> block;
        XSprite* head;
        int stackLeft;
        XRect rect;
    };
    Snapshot Take()
    {
        const auto& b = m_Baby->GetCloneBlock();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&b);
        Stack* stack = m_Baby->GetItsCurStack();
        return Snapshot{std::vector<unsigned char>(bytes, bytes + sizeof b), m_Baby->GetTargetHeadSprite(),
            stack != nullptr ? m_Baby->GetStackRemaining() : -1, m_Baby->GetDrawRect()};
    }
    void ExpectSame(const Snapshot& a, const char* what)
    {
        const Snapshot b = Take();
        EXPECT_TRUE(a.block == b.block) << what << ": the clone block";
        EXPECT_EQ(a.head, b.head) << what << ": head tracking";
        EXPECT_EQ(a.stackLeft, b.stackLeft) << what << ": the stack";
        EXPECT_EQ(a.rect, b.rect) << what << ": the rectangle";
        EXPECT_FALSE(m_Baby->IsSaved()) << what;
    }

    SimBaby* m_Baby = nullptr;
};

TEST_F(BabySimulationTest, EveryQueryLeavesTheFigureAsFoundEvenWhenAStepFails)
{
    ToyTarget toy(XRect(100, 100, 120, 120));
    m_Baby->SetHeadTracking(true, &toy, static_cast<HeadTrackMode>(0), 700, false);
    m_Baby->GetFudger(headRotation).SetFudgerNow(20);
    const Snapshot before = Take();
    m_Baby->GetNosePointIfFacingForward();
    ExpectSame(before, "nose");
    m_Baby->GetBallPointAfterSimulation(90, 7, 4, 40, XPoint(), -1);
    ExpectSame(before, "ball after");
    m_Baby->GetBallPointAfterSimulation(90, 7, -1, 40, XPoint(10, 10), 91);
    ExpectSame(before, "anchored");
    int step = 0;
    int distance = 0;
    m_Baby->GetShortestAttachDistanceSimulation(&toy, 90, step, distance);
    ExpectSame(before, "attach");
    for (const int failAt : {0, 1}) {
        m_Baby->m_FailAt = failAt;
        EXPECT_THROW(m_Baby->GetBallPointAfterSimulation(90, 7, 4, 40, XPoint(), -1), ErrorType);
        ExpectSame(before, "failed step");
        EXPECT_THROW(m_Baby->GetShortestAttachDistanceSimulation(&toy, 90, step, distance), ErrorType);
        ExpectSame(before, "failed attach");
        m_Baby->m_FailAt = -1;
    }
    XApex::ClearError();
    m_Baby->SetHeadTracking(false, nullptr, static_cast<HeadTrackMode>(0), 700, false);
}

TEST_F(BabySimulationTest, TheStepCapsAndTheAnchor)
{
    // Two steps for the nose: what else counts as a step here (the
    // restore) is measured once.
    m_Baby->m_Steps = 0;
    m_Baby->GetNosePointIfFacingForward();
    const int extra = m_Baby->m_Steps - 2;
    ASSERT_GE(extra, 0);
    // Anchored: exactly two steps.
    m_Baby->m_Steps = 0;
    m_Baby->GetBallPointAfterSimulation(90, 7, 7, 0, XPoint(5, 5), 91);
    EXPECT_EQ(m_Baby->m_Steps, 2 + extra);
    // Free: a stack far longer than 100 steps stops at 100.
    m_Baby->m_Steps = 0;
    m_Baby->m_Repeat = 30;
    m_Baby->GetBallPointAfterSimulation(90, 7, 7, 0, XPoint(), -1);
    m_Baby->m_Repeat = 1;
    EXPECT_EQ(m_Baby->m_Steps, 100 + extra);
    // The anchor ball itself lands on the anchor point.
    EXPECT_EQ(m_Baby->GetBallPointAfterSimulation(90, 7, -1, 0, XPoint(321, 123), 90), XPoint(321, 123));
    // A looping stack: the attach search stops after 100 steps too.
    m_Baby->ResetStack(eResetInterruptNow, 5);
    for (int i = 0; i < 20; ++i)
        m_Baby->PushStoredAction(7, -1, false);
    ToyTarget far(XRect(5000, 5000, 5010, 5010));
    int step = -5;
    int distance = 0;
    m_Baby->m_Steps = 0;
    m_Baby->GetShortestAttachDistanceSimulation(&far, 90, step, distance);
    EXPECT_EQ(m_Baby->m_Steps, 100 + extra);
    EXPECT_GE(step, 0);
    EXPECT_LT(step, 100);
}

TEST_F(BabySimulationTest, TheAttachSearchStopsOnCueThreeAndCountsTheMarginAsTouching)
{
    ToyTarget toy(XRect(0, 0, 10, 10));
    int step = 7;
    int distance = 0;
    m_Baby->m_CueAt = 0;
    m_Baby->GetShortestAttachDistanceSimulation(&toy, 90, step, distance);
    EXPECT_EQ(step, -1);
    m_Baby->m_CueAt = -1;
    // The hand's point near the toy's rectangle counts as distance 0.
    m_Baby->PushScript(7);
    const XPoint hand = m_Baby->GetBallPoint(90);
    ToyTarget near(XRect(hand.x + 25, hand.y - 5, hand.x + 60, hand.y + 5));
    m_Baby->GetShortestAttachDistanceSimulation(&near, 90, step, distance);
    EXPECT_GE(step, 0);
    EXPECT_GE(distance, 0);
    // The first step is always recorded, whatever best distance came in.
    ToyTarget far(XRect(5000, 5000, 5010, 5010));
    distance = 0;
    m_Baby->GetShortestAttachDistanceSimulation(&far, 90, step, distance);
    EXPECT_GE(step, 0);
    EXPECT_GT(distance, 1000);
    // No sprite: no step.
    m_Baby->GetShortestAttachDistanceSimulation(nullptr, 90, step, distance);
    EXPECT_EQ(step, -1);
}

TEST_F(BabySimulationTest, TheCorePoseTableOverTheNeutralPositions)
{
    struct Row {
        std::vector<int> positions;
        int pose0, pose1;
    };
    const std::vector<Row> rows = {
        {{2, 10, 22, 29, 37, 38, 39}, 1, 54},
        {{4, 5, 8, 17, 18, 19, 20, 21, 28, 40}, 3, 18},
        {{7, 31, 59}, 262, 18},
        {{9, 11, 12, 14}, 36, 54},
        {{23, 26, 48, 49, 51, 61}, 283, 290},
        {{27, 41, 50, 58}, 356, 429},
        {{35}, 650, 17},
        {{42, 43, 44, 45, 46}, 433, 442},
        {{47, 64, 65, 66}, 473, 502},
        {{52}, 525, 17},
        {{53}, 516, 18},
        {{54}, 521, 54},
        {{55}, 529, 17},
    };
    const int saved = m_Baby->GetCloneBlock().m_PosAfterAction;
    for (int n = -1; n <= 70; ++n) {
        int pose0 = 2;
        int pose1 = 17;
        for (const Row& row : rows)
            for (const int p : row.positions)
                if (p == n) {
                    pose0 = row.pose0;
                    pose1 = row.pose1;
                }
        m_Baby->GetCloneBlock().m_PosAfterAction = n;
        EXPECT_EQ(m_Baby->GetNearestActionForCorePose(0), pose0) << n;
        EXPECT_EQ(m_Baby->GetNearestActionForCorePose(1), pose1) << n;
        EXPECT_EQ(m_Baby->GetNearestActionForCorePose(2), 2) << n;
        EXPECT_EQ(m_Baby->GetNearestActionForCorePose(-1), 2) << n;
    }
    m_Baby->GetCloneBlock().m_PosAfterAction = saved;
}

// The starter script's positions, each entered by its idle, lead to
// resting and held actions the script has (a held baby is lifted straight
// into its held action, which ends sitting), and block play's posture step
// ends: a baby out of posture sits once and plays on (or stops), a sitting
// or lying one goes straight to the blocks.
TEST_F(BabySimulationTest, TheStarterPositionsLeadToItsActionsAndBlockPlaySitsOnce)
{
    struct Case {
        const char* position;
        int idle, pose0, pose1;
        bool sitsFirst;
    };
    const Case cases[] = {
        {"sitting", 0, 36, 54, false},
        {"on the back", 9, 1, 54, false},
        {"on all fours", 10, 3, 18, true},
        {"eating", 349, 2, 17, true},
    };
    constexpr int cPosture = 1;
    constexpr int cSitting = 9;
    const auto enter = [this](const Case& c) {
        m_Baby->NewState(eBabyState_None);
        m_Baby->ResetStack(eResetInterruptNow, 5);
        m_Baby->PushScript(c.idle);
        // A glued action (the crawl after sitting to all fours) may play out
        // the stack before the idle shows: the idle is pushed again then.
        for (int step = 0; step < 100 && m_Baby->GetCurAction() != c.idle; ++step) {
            if (m_Baby->GetCurAction() == -1)
                m_Baby->PushScript(c.idle);
            m_Baby->PopScript();
        }
        return m_Baby->GetCurAction() == c.idle;
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(enter(c)) << c.position;
        EXPECT_EQ(m_Baby->GetCurNeutralPos(), m_Baby->GetScripts().GetActionRecord(c.idle)->endPos) << c.position;
        EXPECT_EQ(m_Baby->GetNearestActionForCorePose(0), c.pose0) << c.position;
        EXPECT_EQ(m_Baby->GetNearestActionForCorePose(1), c.pose1) << c.position;
        EXPECT_TRUE(m_Baby->IsOKAction(c.pose0)) << c.position;
        ASSERT_TRUE(m_Baby->IsOKAction(c.pose1)) << c.position;
        EXPECT_EQ(m_Baby->GetScripts().GetActionRecord(c.pose1)->endPos, cSitting) << c.position;

        // Picked up: the held push plays at once, with no transition first.
        m_Baby->ResetStack(eResetInterruptNow, 5);
        m_Baby->SupressNextAutoTransition();
        m_Baby->PushScript(m_Baby->GetNearestActionForCorePose(1));
        m_Baby->PopScript();
        EXPECT_EQ(m_Baby->GetCurAction(), c.pose1) << c.position;
        ASSERT_TRUE(enter(c)) << c.position;

        m_Baby->m_stateParameter = -1;
        // Side-on, as block play keeps the baby; turned back afterwards.
        const int facing = m_Baby->GetFudger(FudgerType::rotation).GetCurVal();
        m_Baby->GetFudger(FudgerType::rotation).SetCurVal(60);
        m_Baby->GetFudger(FudgerType::rotation).SetFudgerNow(60);
        m_Baby->PlayBlocks2(g_EmptySprite, g_EmptySprite);
        ASSERT_EQ(m_Baby->GetCurState(), eBabyState_PlayBlocks) << c.position;
        std::vector<int> chosen;
        for (int frame = 0; frame < 400 && m_Baby->GetCurState() == eBabyState_PlayBlocks; ++frame) {
            ++g_ShlGlobals->m_frameTick;
            m_Baby->RunUpdate();
            if (m_Baby->m_stateParameter != -1 && (chosen.empty() || chosen.back() != m_Baby->m_stateParameter))
                chosen.push_back(m_Baby->m_stateParameter);
        }
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), cPosture), c.sitsFirst ? 1 : 0) << c.position;
        EXPECT_TRUE(m_Baby->GetCurState() != eBabyState_PlayBlocks || m_Baby->m_stateParameter != cPosture)
            << c.position << ": still sitting up";
        m_Baby->NewState(eBabyState_None);
        m_Baby->GetFudger(FudgerType::rotation).SetCurVal(facing);
        m_Baby->GetFudger(FudgerType::rotation).SetFudgerNow(facing);
    }
}

TEST_F(BabySimulationTest, FootprintsAndTheDrawLog)
{
    EXPECT_TRUE(m_Baby->GetShouldIDoFootprints());
    m_Baby->m_internals.m_behindPetDoor = true;
    EXPECT_FALSE(m_Baby->GetShouldIDoFootprints());
    m_Baby->m_internals.m_behindPetDoor = false;
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_FALSE(m_Baby->GetShouldIDoFootprints());
    g_ShlGlobals->m_inScreenSaver = false;

    ToyTarget toy(XRect(10, 20, 30, 40));
    const int count = toy.GetDrawRectLog().GetSize();
    for (const int entry : {-1, -100, count, count + 5}) {
        EXPECT_EQ(m_Baby->GetSpriteDrawRectLog(&toy, entry), toy.GetDrawRect()) << entry;
        EXPECT_EQ(m_Baby->GetSpriteDrawPointLog(&toy, entry), toy.GetDrawPoint()) << entry;
    }
    if (count > 0) {
        const XRect logged = toy.GetDrawRectLog()[0];
        EXPECT_EQ(m_Baby->GetSpriteDrawRectLog(&toy, 0), logged);
        EXPECT_EQ(m_Baby->GetSpriteDrawPointLog(&toy, 0),
            XPoint((logged.left + logged.right) / 2, (logged.top + logged.bottom) / 2));
    }
    EXPECT_EQ(m_Baby->GetSpriteDrawRectLog(nullptr, 0), XRect(0, 0, 0, 0));
    EXPECT_EQ(m_Baby->GetSpriteDrawPointLog(nullptr, 0), XPoint(0, 0));
}

} // namespace
} // namespace babytest

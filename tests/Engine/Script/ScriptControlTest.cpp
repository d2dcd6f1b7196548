// One figure holding another, ball points and the hold point, the body
// turn as three angles, focus rectangles, and the throw and align
// requests: their set-up and the moves they make frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Engine/Script/ScriptFigureFixture.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "ScriptTestWords.h"

using namespace scriptfig;

namespace {

using Control = ScriptFigureTest;

using scripttest::W;

// Compares both coordinates exactly, so the hold and ball point checks below allow no rounding
// difference.
bool Same(const XPoint& a, const XPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The shell settings for the mouse history the throw reads.
class Throw : public ScriptFigureTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the headless backend, and the globals last. They
        // have to exist before History writes the mouse history into them.
        ScriptFigureTest::SetUp();
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
    }
    void TearDown() override
    {
        // The base fixture is torn down while the globals still exist, and they are deleted only
        // after it.
        ScriptFigureTest::TearDown();
        DeleteGlobals();
    }

    // Newest first.
    static void History(XPoint p0, XPoint p1, XPoint p2)
    {
        // The throw works on differences between neighbours: p0 - p1 is the latest cursor move and
        // p1 - p2 the one before it.
        g_ShlGlobals->m_mouseHistory[0] = p0;
        g_ShlGlobals->m_mouseHistory[1] = p1;
        g_ShlGlobals->m_mouseHistory[2] = p2;
    }
};

} // namespace

TEST_F(Control, AHeldToyKeepsItsHoldPointOnTheHoldersHoldBall)
{
    PawSprite& holder = Build();
    PawSprite& toy = Build(eInitModeToy);
    // The toy starts far from where the hand will put it, so the matching points checked below
    // cannot come from its starting place.
    toy.SetDrawRect(XRect(900, 900, 1000, 1300));

    // In shift mode 0 the holder leads and the toy is moved. The holder's hold ball becomes the
    // right hand and the toy's becomes ball 5, so each figure's hold point has to land on the
    // other's linked ball.
    EXPECT_EQ(holder.SetControlSprite(&toy, EShiftMode{0}, EStackMode{0}, cRightHand, 5), &toy);
    EXPECT_EQ(holder.GetControlSprite(), &toy);
    EXPECT_EQ(holder.GetShiftSprite(), &toy);
    EXPECT_EQ(toy.GetShifting(), &holder);
    EXPECT_EQ(toy.GetShiftBall(), 5);
    // Stacked on the holder's hand for drawing.
    const auto* stacked = holder.GetNextBallState().GetStackedSprites().FindBallSprite(cRightHand);
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->Get(), &toy);

    // Each move starts from the rectangle the last one left, so the offsets add up to (-213, 388)
    // after the third. The zero move comes first and shows that the update places the toy even
    // when the holder has not moved.
    for (XPoint move : {XPoint(0, 0), XPoint(37, -12), XPoint(-250, 400)}) {
        XRect r = holder.GetDrawRect();
        r.Offset(move);
        holder.SetDrawRect(r);
        holder.UpdateShiftSprite();
        EXPECT_TRUE(Same(toy.GetHoldPoint(), holder.GetBallPoint(cRightHand)));
        EXPECT_TRUE(Same(toy.GetBallPoint(5), holder.GetHoldPoint()));
    }

    // Ending the control hands back the sprite that was held and has to clear both ends of the
    // link. A hold ball of -1 means none, and the stacking on the hand goes with it.
    EXPECT_EQ(holder.EndControlSprite(), &toy);
    for (PawSprite* s : {&holder, &toy}) {
        EXPECT_EQ(s->GetShiftSprite(), nullptr);
        EXPECT_EQ(s->GetShifting(), nullptr);
        EXPECT_EQ(s->GetShiftBall(), -1);
    }
    EXPECT_EQ(holder.GetControlSprite(), nullptr);
    EXPECT_EQ(holder.GetNextBallState().GetStackedSprites().FindBallSprite(cRightHand), nullptr);
}

TEST_F(Control, ShiftModeOneMovesTheHolderAndMinusOneMovesNobody)
{
    PawSprite& holder = Build();
    PawSprite& toy = Build(eInitModeToy);
    toy.SetDrawRect(XRect(900, 900, 1000, 1300));

    // Mode 1 turns the shift link round: the toy becomes the one that shifts and the holder the
    // one being shifted. The update is therefore called on the toy, and it moves the holder until
    // its left hand meets the toy's ball 3.
    holder.SetControlSprite(&toy, EShiftMode{1}, EStackMode{1}, cLeftHand, 3);
    EXPECT_EQ(holder.GetShifting(), &toy);
    EXPECT_EQ(toy.GetShiftSprite(), &holder);
    toy.UpdateShiftSprite();
    EXPECT_TRUE(Same(holder.GetBallPoint(cLeftHand), toy.GetBallPoint(3)));

    // A new control sprite ends the old link first.
    const XRect holderAt = holder.GetDrawRect(), toyAt = toy.GetDrawRect();
    // Mode -1 makes no shift link in either direction, though the toy is still held and drawn on
    // the hand. The rectangles saved above prove that updating either figure now leaves both where
    // they are.
    holder.SetControlSprite(&toy, EShiftMode{-1}, EStackMode{0}, cLeftHand, 3);
    EXPECT_EQ(holder.GetShifting(), nullptr);
    EXPECT_EQ(toy.GetShiftSprite(), nullptr);
    EXPECT_EQ(holder.GetShiftSprite(), nullptr);
    holder.UpdateShiftSprite();
    toy.UpdateShiftSprite();
    EXPECT_EQ(holder.GetDrawRect(), holderAt);
    EXPECT_EQ(toy.GetDrawRect(), toyAt);
    // Still stacked.
    const auto* stacked = holder.GetNextBallState().GetStackedSprites().FindBallSprite(cLeftHand);
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->Get(), &toy);
}

TEST_F(Control, BallPointsAndTheHoldPoint)
{
    PawSprite& s = Build();
    // Takes the first and last valid ball numbers and two between them, so both ends of the range
    // are covered.
    for (int ball : {0, cNeck, cLeftFoot, cBalls - 1}) {
        // The x coordinate depends on the ball number, so a point read from the wrong ball would
        // not match.
        const XPoint p(321 + ball, -40);
        EXPECT_TRUE(Same(s.SetBallPoint(ball, p), p));
        EXPECT_TRUE(Same(s.GetBallPoint(ball), p)) << ball;
    }
    // Without a hold ball the hold point is the rectangle's centre.
    s.SetDrawRect(XRect(10, 20, 31, 41));
    // The odd sizes show how halves are handled: the middle of 10 and 31 is 20.5 and that of 20
    // and 41 is 30.5, and both go down, giving (20, 30).
    EXPECT_TRUE(Same(s.GetHoldPoint(), XPoint(20, 30)));
    s.SetShiftBall(cRightHand);
    EXPECT_TRUE(Same(s.GetHoldPoint(), s.GetBallPoint(cRightHand)));
}

TEST_F(Control, BallsOutsideTheFigureGiveTheRectanglesCentre)
{
    PawSprite& s = Build();
    PawSprite& toy = Build(eInitModeToy);
    s.SetDrawRect(XRect(10, 20, 31, 41));
    // Covers values just outside both ends of the range, values far outside it and the limits of
    // the integer type. Each has to fall back to the centre and not index past the figure's balls.
    for (int ball : {-1, -11, -12, cBalls, 644, 645, 100000, INT32_MAX, INT32_MIN}) {
        EXPECT_TRUE(Same(s.GetBallPoint(ball), XPoint(20, 30))) << ball;
        s.SetShiftBall(ball);
        EXPECT_TRUE(Same(s.GetHoldPoint(), XPoint(20, 30))) << ball;
        XRect focus;
        s.MakeFocusRectBall(&focus, ball, 10, 6, 4);
        // The 10 x 6 rectangle is centred on the fallback point (20, 30): 5 to each side gives 15
        // to 25, and 3 up and down gives 27 to 33.
        EXPECT_EQ(focus, XRect(15, 27, 25, 33)) << ball;
        // Stacked on a ball the figure does not have: not stacked at all.
        s.SetControlSprite(&toy, EShiftMode{0}, EStackMode{0}, ball, ball);
        EXPECT_LE(s.GetNextBallState().GetStackedSprites().GetSize(), cBalls) << ball;
        // Drops the link so that the next ball number starts with a toy that nobody holds.
        s.EndControlSprite();
    }
}

TEST_F(Control, XYZRotationSetsNowOrAimsAndIgnoresOutOfRangeValues)
{
    PawSprite& s = Build();
    BallState& st = s.GetNextBallState();
    // Tilt passes the script's value through unless set.
    s.GetFudger(tilt).DeactivateFudger();
    // These known starting values tell an ignored angle from one that was set: the tilt has to
    // keep its 7 while the roll goes from 5 to 0.
    st.SetTilt(7);
    st.SetRoll(5);
    // The arguments are tilt, rotation and roll. 200 is out of range, so the tilt is skipped on
    // its own and the other two are still set. The last argument asks for the values at once and
    // not as aims.
    s.SetXYZRotation(200, 10, 0, true);
    // The ball state is read only after the fudgers have been updated, so the values checked are
    // those that survive a frame's pass.
    s.UpdateFudgers();
    EXPECT_EQ(st.GetTilt(), 7);
    EXPECT_EQ(st.GetRotation(), 10);
    EXPECT_EQ(st.GetRoll(), 0);
    int x = 0, y = 0, z = 0;
    s.GetXYZRotation(&x, &y, &z);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(z, 0);

    // As aims: the rotation fudger stops passing the script's value through.
    ASSERT_TRUE(s.GetFudger(rotation).GetAimingDisabled());
    // Gives the roll a known target, so that the refused -129 below shows as a 3 left unchanged.
    s.GetFudger(roll).SetAimTarget(3);
    // -128 is still taken and -129 is not, which fixes the lower end of the range. Passing false
    // leaves the angles to be approached as aims.
    s.SetXYZRotation(20, -128, -129, false);
    EXPECT_EQ(s.GetFudger(tilt).GetTarget(), 20);
    EXPECT_EQ(s.GetFudger(rotation).GetTarget(), -128);
    EXPECT_FALSE(s.GetFudger(rotation).GetAimingDisabled());
    EXPECT_EQ(s.GetFudger(rotation).GetFudgerType(), Fudger::eFudgeAim);
    EXPECT_EQ(s.GetFudger(roll).GetTarget(), 3);
}

TEST_F(Control, FocusRectanglesLieOutFromTheBallAlongTheTurn)
{
    PawSprite& s = Build();
    BallState& st = s.GetNextBallState();
    XPoint c(500, 600);
    // A quarter turn is 64 and a full turn 256, which is why 192 gives the same rectangle as -64.
    // The centre c is pushed out by the diagonal over div, and the rectangle is then laid around
    // the pushed point.
    struct Case {
        int rot, tilt, div;
        XRect expected;
    };
    // A 30 x 40 rectangle: its diagonal 50, divided by div.
    const Case cases[] = {
        {0, 0, 2, XRect(485, 580, 515, 620)},
        {64, 0, 2, XRect(460, 580, 490, 620)},    // out to the left by 25
        {-64, 0, 2, XRect(510, 580, 540, 620)},
        {0, 64, 2, XRect(485, 555, 515, 595)},    // up by 25
        {64, 0, 0, XRect(435, 580, 465, 620)},    // a divisor of 0 counts 1
        {64, 0, -3, XRect(435, 580, 465, 620)},
        {192, 0, 2, XRect(510, 580, 540, 620)},   // normalised first
    };
    for (const Case& k : cases) {
        st.SetRotation(k.rot);
        st.SetTilt(k.tilt);
        XRect out;
        // For rotation 64 and div 2 the offset is 50 / 2 = 25 to the left, so the centre goes from
        // 500 to 475 and the sides lie at 460 and 490. With div 0 the whole 50 counts: centre 450,
        // sides 435 and 465.
        s.MakeFocusRect(&out, &c, 30, 40, k.div);
        EXPECT_EQ(out, k.expected) << k.rot << " " << k.tilt << " " << k.div;
    }
    st.SetRotation(0);
    st.SetTilt(0);
    XRect out;
    // With no turn and no tilt there is no sideways or upward offset, so the divisor 4 has no
    // effect and the rectangle is centred on the neck.
    s.MakeFocusRectBall(&out, cNeck, 30, 40, 4);
    const XPoint neck = s.GetBallPoint(cNeck);
    EXPECT_EQ(out, XRect(neck.x - 15, neck.y - 20, neck.x + 15, neck.y + 20));
}

TEST_F(Control, DeletedSpritesSimplyStopBeingLinked)
{
    using Link = std::function<XSprite*(PawSprite&, PawSprite*)>;
    // Each entry sets one kind of link and returns what the matching getter then reports, so the
    // same loop can test them all with a sprite and with null.
    const Link links[] = {
        [](PawSprite& s, PawSprite* o) { s.SetHeadTracking(true, o, HeadTrackMode{0}, 500, false); return s.GetTargetHeadSprite(); },
        [](PawSprite& s, PawSprite* o) { s.SetEyesTracking(o); return s.GetTargetHeadSprite(); },
        [](PawSprite& s, PawSprite* o) { s.SetArmLTracking(true, o, 500); return s.GetTargetArmLSprite(); },
        [](PawSprite& s, PawSprite* o) { s.SetArmRTracking(true, o, 500); return s.GetTargetArmRSprite(); },
        [](PawSprite& s, PawSprite* o) { s.SetTorsoTracking(true, o, 500); return s.GetTargetTorsoSprite(); },
        [](PawSprite& s, PawSprite* o) { s.SetTargetSprite(o); return s.GetTargetSprite(); },
        [](PawSprite& s, PawSprite* o) { s.SetSwingSprite(o); return static_cast<XSprite*>(s.GetSwingSprite()); },
        [](PawSprite& s, PawSprite* o) {
            s.SetControlSprite(o, EShiftMode{0}, EStackMode{1}, cRightHand, 2);
            return static_cast<XSprite*>(s.GetControlSprite());
        },
        [](PawSprite& s, PawSprite* o) {
            // In shift mode 1 the other sprite is the one that shifts, so this entry reads the
            // link from its far end, the figure being shifted.
            s.SetControlSprite(o, EShiftMode{1}, EStackMode{1}, cRightHand, 2);
            return static_cast<XSprite*>(s.GetShifting());
        },
    };
    int i = 0;
    for (const Link& link : links) {
        PawSprite& s = Build();
        // Owned here and not made by Build, because the test has to destroy this sprite while the
        // figure linked to it lives on.
        auto other = std::make_unique<PawSprite>();
        other->InitScriptSprite(fixture::cFolder, *linez, "fig", sizeof(PawSprite), eInitModeToy);
        EXPECT_EQ(link(s, other.get()), other.get()) << i;
        other.reset();
        // Setting null after the deletion makes the setter replace a link whose sprite is already
        // gone.
        EXPECT_EQ(link(s, nullptr), nullptr) << i;
        // The per-frame work runs on without the sprite.
        s.UpdateShiftSprite();
        s.UpdateSwing();
        s.UpdateFudgers();
        // With the other sprite gone there is no control left to end, so null comes back even for
        // the entries that had set one.
        EXPECT_EQ(s.EndControlSprite(), nullptr) << i;
        ++i;
    }
}

TEST_F(Throw, TheSpeedIsTheWeightedClampedCursorMoveAndSlowsByTheHeft)
{
    PawSprite& s = Build();
    struct Case {
        XPoint p0, p1, p2;
        int vx, vy;
    };
    // The latest move counts 0.4 and the one before 0.1, each part cut towards zero before they
    // are added. In the first row 0.4 * 50 + 0.1 * 20 = 22. The limit is 125 either way. In the
    // last row a 32-bit difference would wrap round to -1 and give almost no speed, so reaching
    // 125 shows that the subtraction does not wrap.
    const Case cases[] = {
        {XPoint(170, 0), XPoint(120, 0), XPoint(100, 0), 22, 0},       // 50 right, then 20: 20 + 2
        {XPoint(0, 0), XPoint(0, 9), XPoint(0, 30), 0, -5},            // trunc(-3.6) + trunc(-2.1)
        {XPoint(100000, -50000), XPoint(0, 0), XPoint(0, 0), 125, -125}, // a jump after the window moved
        {XPoint(INT32_MAX, INT32_MIN), XPoint(INT32_MIN, INT32_MAX), XPoint(INT32_MAX, INT32_MIN), 125, -125},
    };
    for (const Case& c : cases) {
        History(c.p0, c.p1, c.p2);
        s.SetHeft(6);
        // Turns the mouse history into speeds for the two translation fudgers, which then run down
        // by themselves. The heft has to be set before this call.
        s.InitializeThrowRequest(nullptr);
        Fudger& x = s.GetFudger(XTrans);
        Fudger& y = s.GetFudger(YTrans);
        ASSERT_EQ(x.GetFudgerType(), Fudger::eFudgeDecay);
        // Frame by frame: the speed, less the heft each frame; the vertical
        // one sinks 20 more each frame while its decay runs.
        int vx = c.vx, vy = c.vy;
        for (int frame = 0; frame < 4; ++frame) {
            // Both types are read before the updates, since an update may end the decay. Once it
            // has ended, the formula no longer describes the value and that axis is not checked.
            const bool xRuns = x.GetFudgerType() == Fudger::eFudgeDecay;
            const bool yRuns = y.GetFudgerType() == Fudger::eFudgeDecay;
            const int gx = x.Update(0);
            const int gy = y.Update(0);
            if (xRuns) {
                EXPECT_EQ(gx, vx) << c.vx << " frame " << frame;
            }
            if (yRuns) {
                EXPECT_EQ(gy, vy + 20) << c.vy << " frame " << frame;
            }
            // Follows the expected speed towards zero by the heft of 6: a start of 22 gives 22,
            // 16, 10 and 4. Vertically, -125 gives -105, -99, -93 and -87 once the 20 is added.
            vx += vx > 0 ? -6 : 6;
            vy += vy > 0 ? -6 : 6;
        }
    }
    // Without a swing and with no frames left, tilt and roll go back by
    // their reset.
    EXPECT_EQ(s.GetSwingSprite(), nullptr);
    EXPECT_EQ(s.GetFudger(tilt).GetFudgerType(), Fudger::eFudgeAim);
}

TEST_F(Control, AnAlignRequestMovesWholePixelsThatAddUpToThePlan)
{
    PawSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    struct Case {
        int n;
        float stepX, stepY;
        std::vector<int> xs, ys;
    };
    // The pixels moved so far are the running sum of the steps cut towards zero. Steps of 2.5 give
    // sums of 2.5, 5, 7.5 and 10, so totals of 2, 5, 7 and 10 and moves of 2, 3, 2, 3. Steps of
    // -0.25 stay at 0 until the sum reaches -1. All these steps are exact in binary, so no
    // rounding error creeps in.
    const Case cases[] = {
        {4, 2.5f, 0.0f, {2, 3, 2, 3}, {0, 0, 0, 0}},
        {4, -0.25f, 5.0f, {0, 0, 0, -1}, {5, 5, 5, 5}},
        {4, 0.75f, -1.25f, {0, 1, 1, 1}, {-1, -1, -1, -2}},
    };
    for (const Case& c : cases) {
        // Fills in the request by hand, so the stepping is tested without the planning. The sums
        // and the count of steps done must start at zero, or the last row's remainder would carry
        // over.
        b.m_AlignRequestActive = true;
        b.m_AlignSumX = b.m_AlignSumY = 0;
        b.m_AlignStepsDone = 0;
        b.m_AlignStepCount = c.n;
        b.m_AlignStepX = c.stepX;
        b.m_AlignStepY = c.stepY;
        XRect r(0, 0, 10, 10);
        for (int i = 0; i < c.n; ++i) {
            const XRect before = r;
            s.ProcessAlignRequest(&r);
            EXPECT_EQ(r.left - before.left, c.xs[static_cast<size_t>(i)]) << c.n << " step " << i;
            // The right edge has to move exactly as far as the left one: the request shifts the
            // rectangle and never resizes it.
            EXPECT_EQ(r.right - before.right, c.xs[static_cast<size_t>(i)]);
            EXPECT_EQ(r.top - before.top, c.ys[static_cast<size_t>(i)]) << c.n << " step " << i;
        }
        // The last planned step switches the request off by itself.
        EXPECT_FALSE(b.m_AlignRequestActive);
    }
}

TEST_F(Control, AlignRequestsWithoutFramesOrWithoutABallOnlyAlignTheFudgers)
{
    struct Case {
        std::vector<int32_t> words;
        int32_t ball;
        bool aligns;
    };
    // Bare numbers are frames. The first three rows have none ahead of the stack's end, the stop
    // verb or the end of the action, so nothing happens whatever the ball. The others have frames
    // but no ball, so the fudgers align and no move is planned.
    const Case cases[] = {
        {{}, 5, false},
        {{W(ScriptVerb::alignBallToPtStop0), 3, 4}, 5, false},
        {{W(ScriptVerb::actionDone0), 3}, -12, false},
        {{3, 4, W(ScriptVerb::cueCode1), 2, 5, W(ScriptVerb::actionStart1), 7, 1}, -12, true},
        // Another ball below 0 counts as none.
        {{3, 4}, -5, true},
        {{3, 4}, INT32_MIN, true},
    };
    for (const Case& c : cases) {
        PawSprite& s = Build();
        for (int32_t w : c.words)
            ASSERT_TRUE(s.GetItsCurStack()->Push(w));
        s.GetCloneBlock().m_AlignBall = c.ball;
        // Prepares an alignment without starting it. The fudger takes the align type only if the
        // request goes ahead, which makes it the sign to look for.
        s.GetFudger(headTilt).SetupAlign(30);
        // A null point will do here because no row has both frames ahead and a real ball.
        s.InitializeAlignRequest(nullptr);
        EXPECT_FALSE(s.GetCloneBlock().m_AlignRequestActive) << c.ball;
        EXPECT_EQ(s.GetFudger(headTilt).GetFudgerType() == Fudger::eFudgeAlign, c.aligns) << c.words.size();
        // Nothing was read from the stack.
        EXPECT_EQ(s.GetItsCurStack()->GetStackPtr(), 0);
    }
}

TEST_F(Control, AnAlignRequestBringsTheBallOntoThePointAndLeavesTheStackAsItWas)
{
    // The frames ahead run to the end of the stack, so the simulated steps
    // queue words (and compress the stack) before the sprite is put back.
    const std::vector<int32_t> frames = {1, 2, 3, 4};
    // Two equal figures play the same frames, one without a request. Whatever the aligned one does
    // beyond the plain one is then the work of the request.
    PawSprite& plain = Build();
    PawSprite& aligned = Build();
    for (int32_t f : frames)
        plain.GetItsCurStack()->Push(f);
    const XPoint offset(37, -23);
    plain.PopScript();
    const XPoint start = aligned.GetBallPoint(cRightHand);
    // The goal is set relative to where the hand starts, so the test does not depend on where
    // Build places the figure.
    const XPoint goal(start.x + offset.x, start.y + offset.y);
    for (int32_t w : {W(ScriptVerb::alignBallToPtSetup3), cRightHand, goal.x, goal.y, W(ScriptVerb::alignBallToPtGo0)})
        aligned.GetItsCurStack()->Push(w);
    for (int32_t f : frames)
        aligned.GetItsCurStack()->Push(f);

    // This one call reads the setup, starts the request and plays frame 1. The planning looks at
    // the frames still ahead, 2, 3 and 4, hence the three steps.
    aligned.PopScript();
    ASSERT_TRUE(aligned.GetCloneBlock().m_AlignRequestActive);
    EXPECT_EQ(aligned.GetCloneBlock().m_AlignStepCount, 3);
    // Put back exactly: the three frames ahead, nothing queued, not saved.
    const Stack& cur = *aligned.GetItsCurStack();
    ASSERT_EQ(cur.StackRemaining(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cur.GetStackVal(cur.GetStackPtr() + i), frames[static_cast<size_t>(i + 1)]);
    EXPECT_EQ(cur.GetSavedStateCount(), 0);
    EXPECT_FALSE(aligned.IsSaved());
    EXPECT_EQ(aligned.GetNextBallState().m_Frame, 1);
    // The step that plans the request adds no move of its own, so the aligned figure still lies
    // where the plain one does.
    EXPECT_EQ(aligned.GetDrawRect(), plain.GetDrawRect());

    // Three steps: whole-pixel moves adding up to the plan, with the ball on
    // the point at the frame the simulation looked at.
    const float stepX = aligned.GetCloneBlock().m_AlignStepX;
    const float stepY = aligned.GetCloneBlock().m_AlignStepY;
    int sumX = 0, sumY = 0;
    for (int step = 0; step < 3; ++step) {
        const XRect before = aligned.GetDrawRect();
        const XRect plainBefore = plain.GetDrawRect();
        plain.PopScript();
        aligned.PopScript();
        // The move the request added to the step's own.
        const int mx = (aligned.GetDrawRect().left - before.left) - (plain.GetDrawRect().left - plainBefore.left);
        const int my = (aligned.GetDrawRect().top - before.top) - (plain.GetDrawRect().top - plainBefore.top);
        // Whole pixels are cut from a running sum, so a single move may miss the planned fraction,
        // but by less than one pixel.
        EXPECT_LT(std::abs(mx - stepX), 1.0f) << step;
        EXPECT_LT(std::abs(my - stepY), 1.0f) << step;
        sumX += mx;
        sumY += my;
    }
    EXPECT_EQ(sumX, static_cast<int>(std::trunc(3 * stepX)));
    EXPECT_EQ(sumY, static_cast<int>(std::trunc(3 * stepY)));
    EXPECT_FALSE(aligned.GetCloneBlock().m_AlignRequestActive);
    // Without the request the ball would be elsewhere; with it, on the point.
    EXPECT_GT(std::abs(plain.GetBallPoint(cRightHand).x - goal.x), 100);
    const XPoint at = aligned.GetBallPoint(cRightHand);
    // One pixel is allowed because the plan is a fraction and the total moved is cut to whole
    // pixels.
    EXPECT_NEAR(at.x, goal.x, 1);
    EXPECT_NEAR(at.y, goal.y, 1);
    EXPECT_EQ(aligned.GetNextBallState().m_Frame, 4);
}

TEST_F(Control, TheFocusBitFollowsWhetherTheTargetLiesInTheFocusRectangle)
{
    PawSprite& s = Build();
    PawSprite& target = Build(eInitModeToy);
    s.SetTargetSprite(&target);
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    b.m_FocusW = 200;
    b.m_FocusH = 200;
    b.m_FocusD = 0; // counts as 1
    struct Case {
        int dx, dy;
        bool inFocus;
    };
    // With the body turned and tilted 0 the rectangle lies out from the
    // head ball by its diagonal along nothing: centred on it.
    for (const Case& c : {Case{0, 0, true}, Case{99, -100, true}, Case{100, 0, false}, Case{0, 400, false}}) {
        // Gives PopScript one frame to play, since each case needs a step of its own to work out
        // the focus bit again.
        s.GetItsCurStack()->Push(0);
        s.GetNextBallState().SetRotation(0);
        s.GetNextBallState().SetTilt(0);
        const XPoint head = s.GetBallPoint(7);
        XRect r(0, 0, 2, 2);
        // The target is 2 x 2, so taking 1 off puts its centre exactly at the head ball plus (dx,
        // dy).
        r.Offset(XPoint(head.x + c.dx - 1, head.y + c.dy - 1));
        target.SetDrawRect(r);
        EXPECT_EQ((s.PopScript() & 2) != 0, c.inFocus) << c.dx << "," << c.dy;
    }
}

TEST_F(Control, BadNumbersDoNothingHarmfulInEveryInitMode)
{
    using Call = std::function<void(PawSprite&, PawSprite&)>;
    // As constexpr values these can be used inside the lambdas without being captured, which lets
    // the calls stay capture-free.
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    // Most of these calls have no result to check. The test is that they return at all, in each
    // init mode and with the per-frame work run after them.
    const Call calls[] = {
        [](PawSprite& s, PawSprite&) { s.GetBallPoint(hi); },
        [](PawSprite& s, PawSprite&) { s.SetBallPoint(lo, XPoint(hi, lo)); },
        [](PawSprite& s, PawSprite&) { XPoint c(hi, lo); XRect r; s.MakeFocusRect(&r, &c, hi, hi, 0); },
        [](PawSprite& s, PawSprite&) { XRect r; s.MakeFocusRectBall(&r, hi, lo, lo, lo); },
        [](PawSprite& s, PawSprite&) { s.MakeFocusRect(nullptr, nullptr, 1, 1, 1); },
        [](PawSprite& s, PawSprite& o) { s.SetControlSprite(&o, EShiftMode{0}, EStackMode{0}, hi, lo); s.UpdateShiftSprite(); },
        [](PawSprite& s, PawSprite& o) { s.SetControlSprite(&o, EShiftMode{hi}, EStackMode{lo}, -1, -1); },
        [](PawSprite& s, PawSprite&) { s.SetControlSprite(&s, EShiftMode{0}, EStackMode{0}, 1, 1); s.UpdateShiftSprite(); },
        [](PawSprite& s, PawSprite&) { s.SetXYZRotation(lo, hi, 129, true); s.SetXYZRotation(-129, lo, hi, false); },
        [](PawSprite& s, PawSprite&) { s.SetHeadTrackAcuteness(lo); XPoint p(hi, lo); s.SetHeadTarget(&p, lo); },
        [](PawSprite& s, PawSprite&) { XPoint p(lo, hi); s.SetTargetLocation(&p); s.SetEyesTarget(&p); s.SetTorsoTarget(&p, 0); },
        [](PawSprite& s, PawSprite&) { s.SetDrawRect(XRect(hi, hi, lo, lo)); s.LookAtRandomPoint(); },
        [](PawSprite& s, PawSprite&) { s.EyesNormal(hi); s.EyesSad(lo); s.EyesMean(hi); s.EyesPleased(lo); },
        [](PawSprite& s, PawSprite&) { s.GetNextBallState().m_Frame = lo; s.GetIfPawIsInAir(eBFF_LeftFootInAir); },
        [](PawSprite& s, PawSprite&) { s.GetCloneBlock().m_AlignBall = lo; s.InitializeAlignRequest(nullptr); },
        [](PawSprite& s, PawSprite&) { s.SetHeft(lo); s.InitializeThrowRequest(nullptr); s.GetFudger(XTrans).Update(0); },
        [](PawSprite& s, PawSprite&) {
            // Script words with bad numbers, through the interpreter.
            for (int32_t w : std::initializer_list<int32_t>{W(ScriptVerb::soundPlay3), -1, hi, lo, W(ScriptVerb::alignBallToPtSetup3), -5, hi, lo,
                     W(ScriptVerb::alignBallToPtGo0), W(ScriptVerb::targetSprite4), 1, lo, hi, 0,
                     W(ScriptVerb::setHeadTrackAcuteness1), 0, W(ScriptVerb::lookAtLocation2), hi, lo,
                     W(ScriptVerb::cueCode1), int32_t{land}, W(ScriptVerb::throwMe0), 1, 2, 3})
                s.GetItsCurStack()->Push(w);
            // Several steps are taken so that the interpreter gets past the first bad words and
            // later ones are reached too.
            for (int i = 0; i < 4; ++i)
                s.PopScript();
        },
    };
    for (ScriptSpriteInitMode mode : {eInitModeFull, eInitModeSmall, eInitModeToy}) {
        int i = 0;
        for (const Call& call : calls) {
            // Each call gets a fresh figure and toy, so damage done by one cannot hide or cause a
            // failure in the next.
            PawSprite& s = Build(mode);
            PawSprite& other = Build(eInitModeToy);
            call(s, other);
            s.UpdateFudgers();
            s.UpdateSwing();
            s.EndControlSprite();
            // Planning an align request saves the sprite while it simulates; no call may leave it
            // in that saved state.
            EXPECT_FALSE(s.IsSaved()) << "mode " << mode << " call " << i;
            ++i;
        }
        // Frees this mode's figures before the next mode builds its own.
        sprites.clear();
    }
}

TEST_F(Control, AToyStepsOnItsHoldPointWhenItsPoseChangedBeforeTheStepOrInIt)
{
    // Steps that change no pose leave the hand where it is; a pose changed
    // before the step (the frame) or in it (the turn) may move it, and the
    // toy is moved so that the hand stays where it was, however many steps
    // went before.
    struct Case {
        const char* name;
        int frame, turn;
    };
    for (const Case& c : {Case{"rest", 0, 0}, Case{"frame", 3, 0}, Case{"turn", 0, 40}, Case{"both", 3, 40}}) {
        SCOPED_TRACE(c.name);
        PawSprite& toy = Build(eInitModeToy);
        toy.SetShiftBall(cRightHand);
        // Steps with nothing on the stack must return 0. They also give the toy some history, so
        // that the correction is not tested on the very first step alone.
        for (int rest = 0; rest < 3; ++rest)
            EXPECT_EQ(toy.PopScriptOnHoldPoint(), 0);
        toy.GetNextBallState().m_Frame = c.frame;
        // Read after the frame is changed but before the turn is, because the turn reaches the
        // pose only during the step, through its fudger.
        const XPoint hold = toy.GetHoldPoint();
        toy.GetFudger(rotation).SetFudgerNow(c.turn);
        EXPECT_EQ(toy.PopScriptOnHoldPoint(), 0);
        EXPECT_EQ(toy.GetHoldPoint(), hold);
        // The hand must not be held still by dropping the change of pose, so the frame and the
        // turn are both checked to have arrived in the current state.
        EXPECT_EQ(toy.GetCurBallState().m_Frame, c.frame);
        EXPECT_EQ(toy.GetCurBallState().GetRotation(), c.turn);
    }
}

TEST_F(Control, AHeldToyStepsOnItsHoldPointOnlyInInitModeTwo)
{
    // The two other modes are the counter-check: there the call returns 0 as well but neither
    // turns nor moves the figure.
    for (ScriptSpriteInitMode mode : {eInitModeToy, eInitModeFull, eInitModeSmall}) {
        PawSprite& toy = Build(mode);
        toy.SetShiftBall(cRightHand);
        // The light step turns the figure, which moves the hand; the toy is
        // moved so that the hand stays where it was.
        toy.GetNextBallState().m_Frame = 3;
        const XPoint hold = toy.GetHoldPoint();
        const XRect rect = toy.GetDrawRect();
        toy.GetFudger(rotation).SetFudgerNow(40);
        EXPECT_EQ(toy.PopScriptOnHoldPoint(), 0);
        if (mode == eInitModeToy) {
            EXPECT_EQ(toy.GetNextBallState().GetRotation(), 40);
            // The rectangle has to differ, or an unchanged hold point could simply mean that the
            // turn never moved the hand.
            EXPECT_NE(toy.GetDrawRect(), rect);
            EXPECT_EQ(toy.GetHoldPoint(), hold);
        } else {
            // The fudger was set to 40, so a rotation still at 0 shows that the step did not run
            // the fudgers in this mode.
            EXPECT_EQ(toy.GetNextBallState().GetRotation(), 0) << mode;
            EXPECT_EQ(toy.GetDrawRect(), rect) << mode;
        }
    }
}

// Turning body, head, eyes and limbs toward points, following sprites,
// looking at the viewer, and eyelid expressions: what each operation leaves
// in the fudgers and the next ball state's eye fields.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Script/ScriptFigureFixture.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"

using namespace scriptfig;

namespace {

using Tracking = ScriptFigureTest;

// Reads the target an operation has aimed a fudger at, so a test can check it straight after the
// call, with no step played in between.
int Target(ScriptSprite& s, FudgerType t)
{
    return s.GetFudger(t).GetTarget();
}

// Gives the kind of directive the fudger holds, so a test can see that an operation really aimed
// it and did not just leave a matching number behind.
Fudger::FudgeDirectiveType Directive(ScriptSprite& s, FudgerType t)
{
    return s.GetFudger(t).GetFudgerType();
}

} // namespace

// Angles count 256 units to the full turn, with 0 for straight down the screen and positive values
// toward the left. A point 40 left and 40 below lies halfway between 0 and 64, hence 32; straight
// above is half a turn, 128.
TEST_F(Tracking, TheBodyTurnsFromTheBellyTowardThePoint)
{
    PawSprite& s = Build();
    struct Case {
        int dx, dy;
        int angle;
    };
    // Below faces the viewer, left and right turn a quarter each way.
    for (const Case& c : {Case{0, 50, 0}, Case{-50, 0, 64}, Case{50, 0, -64}, Case{-40, 40, 32}, Case{0, -70, 128}}) {
        XPoint p = From(s, cBelly, c.dx, c.dy);
        s.SetTargetLocation(&p);
        EXPECT_EQ(Target(s, rotation), c.angle) << c.dx << "," << c.dy;
        EXPECT_EQ(Directive(s, rotation), Fudger::eFudgeAim);
    }
    // The belly's own point changes nothing.
    s.GetFudger(rotation).SetAimTarget(17);
    // With both offsets 0 there is no direction to turn to. The 17 set before matches none of the
    // angles above, so it survives only if the call writes no target.
    XPoint belly = s.GetBallPoint(cBelly);
    s.SetTargetLocation(&belly);
    EXPECT_EQ(Target(s, rotation), 17);
}

// Each axis divides the distance in pixels by the acuteness in whole numbers, then multiplies by
// 6: 100 / 24 gives 4, so 24 units, and 10 / 24 gives 0. The result is held to 64 (1000 / 24 x 6
// would be 246), and the yaw of the last finished step is taken off the rotation. A point to the
// left gives a positive rotation, a point above a positive tilt.
TEST_F(Tracking, TheHeadTurnsSixUnitsPerAcutenessPixelsUpToTheClamp)
{
    PawSprite& s = Build();
    struct Case {
        int dx, dy;
        int last; // the rotation of the last finished step
        int acuteness;
        int rot, tilt;
    };
    const Case cases[] = {
        {-100, 0, 0, 24, 24, 0},   // 100 / 24 x 6
        {-1000, 0, 0, 24, 64, 0},  // clamped
        {-100, 0, 10, 24, 14, 0},  // corrected by the last rotation
        {0, -100, 0, 24, 0, 24},   // above: tilt only
        {-100, 0, 0, 0, 24, 0},    // an acuteness below 1 counts as the default
        {-100, 0, 0, -5, 24, 0},
        {-100, 0, 0, 50, 12, 0},
        {-10, 0, 0, 24, 0, 0},     // within one acuteness: no turn
    };
    for (const Case& c : cases) {
        // One sprite serves all cases, so yaw and acuteness are written in every round; otherwise
        // the yaw of 10 from the third case would carry over to the later ones.
        s.GetNextBallState().m_ReferenceRotation.m_Yaw = c.last;
        s.SetHeadTrackAcuteness(c.acuteness);
        XPoint p = From(s, cNeck, c.dx, c.dy);
        s.SetHeadTarget(&p, 0);
        EXPECT_EQ(Target(s, headRotation), c.rot) << c.dx << "," << c.dy << " acuteness " << c.acuteness;
        EXPECT_EQ(Target(s, headTilt), c.tilt) << c.dx << "," << c.dy;
        // Expected in every round, also where the point is too near to turn the head.
        EXPECT_EQ(s.GetNextBallState().m_EyeMode, 1);
    }
}

// The clamp to 64 comes before the correction by the last yaw, so a far point can still lead
// beyond 64: a last yaw of -10 gives 64 + 10 = 74, and -100 gives 164, which mode 0 holds at 80
// and mode 2 only normalises.
TEST_F(Tracking, HeadTrackModesFollowTheSideRuleAndModeZeroKeepsTheLimit)
{
    PawSprite& s = Build();
    struct Case {
        int mode;
        int side;
        int last;
        int dx;
        int rot;
    };
    // A 100-pixel offset is a plain turn of 24. In front with a last yaw of 10 that makes 128 - 10
    // - 24 = 94, behind it 24 - 10 = 14. With side 0 the last yaw decides: 100 counts as turned
    // away and gives 4, while 10 gives 14 again.
    const Case cases[] = {
        // Mode 1: in front (side < 0, or side 0 with the body turned away)
        // the head turns 128 - last - rot; behind, rot - last.
        {1, -1, 10, -100, NormalizeAngleFunc(128 - 10 - 24)},
        {1, 1, 10, -100, 14},
        {1, 0, 100, -100, NormalizeAngleFunc(128 - 100 - 24)},
        {1, 0, 10, -100, 14},
        {1, 1, 120, -100, NormalizeAngleFunc(24 - 120)},
        // Mode 0: a turn beyond 130 past the upper limit stops at the limit
        // when the limit itself lies far round.
        {0, 0, -100, -1000, 80},
        // Another mode: the plain correction, normalised.
        {2, 0, -100, -1000, NormalizeAngleFunc(164)},
        {0, 0, -10, -1000, 74},
    };
    for (const Case& c : cases) {
        // The mode goes straight into the clone block, because SetHeadTarget takes only the side
        // as an argument.
        s.GetCloneBlock().m_HeadTrackMode = HeadTrackMode{c.mode};
        s.GetNextBallState().m_ReferenceRotation.m_Yaw = c.last;
        XPoint p = From(s, cNeck, c.dx, 0);
        s.SetHeadTarget(&p, c.side);
        EXPECT_EQ(Target(s, headRotation), c.rot) << "mode " << c.mode << " side " << c.side << " last " << c.last;
    }
}

// The forward result for the same sprite and point is the yardstick, so no turn is spelled out
// here. The offsets reach both axes, since a target of 0 equals its own negative and would prove
// nothing.
TEST_F(Tracking, TheReverseFlagTurnsHeadAndEyesAwayByTheSameAmounts)
{
    PawSprite& s = Build();
    for (XPoint offset : {XPoint(-100, 0), XPoint(60, -80), XPoint(35, 0)}) {
        XPoint p = From(s, cNeck, offset.x, offset.y);
        s.SetReverseHeadTracking(false);
        s.SetHeadTarget(&p, 0);
        // Copied into locals because the second SetHeadTarget writes the same four fudgers again.
        const int rot = Target(s, headRotation), tilt = Target(s, headTilt);
        const int ex = Target(s, eyeTargetX), ey = Target(s, eyeTargetY);
        s.SetReverseHeadTracking(true);
        s.SetHeadTarget(&p, 0);
        EXPECT_EQ(Target(s, headRotation), -rot);
        EXPECT_EQ(Target(s, headTilt), -tilt);
        EXPECT_EQ(Target(s, eyeTargetX), -ex);
        EXPECT_EQ(Target(s, eyeTargetY), -ey);
    }
}

// Whole-number division by 10 drops the remainder toward zero on both sides, so 35 gives 3, -35
// gives -3 and 7 gives 0. No limit shows up to 250 pixels, which give 25.
TEST_F(Tracking, EyesAimATenthOfTheDistanceFromTheNeck)
{
    PawSprite& s = Build();
    struct Case {
        int dx, dy;
        int x, y;
    };
    for (const Case& c : {Case{35, 0, 3, 0}, Case{-35, 0, -3, 0}, Case{0, 7, 0, 0}, Case{0, -123, 0, -12},
             Case{250, 99, 25, 9}}) {
        // Set to 2 first, so the 1 below must come from this call and not from the round before.
        s.GetNextBallState().m_EyeMode = 2;
        XPoint p = From(s, cNeck, c.dx, c.dy);
        s.SetEyesTarget(&p);
        EXPECT_EQ(Target(s, eyeTargetX), c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(Target(s, eyeTargetY), c.y) << c.dx << "," << c.dy;
        EXPECT_EQ(s.GetNextBallState().m_EyeMode, 1);
    }
    // Without a point both targets go back to 0, which shows because the last case left 25 and 9.
    s.SetEyesTarget(nullptr);
    EXPECT_EQ(Target(s, eyeTargetX), 0);
    EXPECT_EQ(Target(s, eyeTargetY), 0);
}

// Turning tracking on stores the sprite and sets the maximum speed to a hundredth of the rate, so
// 500 becomes 5.0 and 300 becomes 3.0. Turning it off clears the sprite, brings the default speed
// back and aims the rotation at 0.
TEST_F(Tracking, TrackingSwitchesSetAndClearTheFollowedSpriteAndRates)
{
    PawSprite& s = Build();
    PawSprite& other = Build();
    // Must be read before any tracking changes it. The limbs are compared with it too, so the test
    // also relies on head and limb rotation sharing one default speed.
    const double defaultSpeed = s.GetFudger(headRotation).GetMaxSpeed();

    // Raised beforehand so that the next call, whose last argument is false, is seen to clear it.
    s.SetReverseHeadTracking(true);
    s.SetHeadTracking(true, &other, HeadTrackMode{1}, 500, false);
    EXPECT_EQ(s.GetTargetHeadSprite(), &other);
    EXPECT_EQ(s.GetCloneBlock().m_HeadTrackMode, 1);
    EXPECT_FALSE(s.GetCloneBlock().m_EyesOnly);
    EXPECT_FALSE(s.GetReverseHeadTracking());
    EXPECT_DOUBLE_EQ(s.GetFudger(headRotation).GetMaxSpeed(), 5.0);
    EXPECT_DOUBLE_EQ(s.GetFudger(headTilt).GetMaxSpeed(), 5.0);
    EXPECT_EQ(Target(s, headCock), 0);

    // Moves the target off 0 so that the return to 0 shows. The call after it still passes a
    // sprite, so the false switch alone ends the following.
    s.GetFudger(headRotation).SetAimTarget(40);
    s.SetHeadTracking(false, &other, HeadTrackMode{1}, 500, false);
    EXPECT_EQ(s.GetTargetHeadSprite(), nullptr);
    EXPECT_DOUBLE_EQ(s.GetFudger(headRotation).GetMaxSpeed(), defaultSpeed);
    EXPECT_EQ(Target(s, headRotation), 0);

    // Eye tracking shares the followed-sprite slot with head tracking; m_EyesOnly tells the two
    // apart.
    s.SetEyesTracking(&other);
    EXPECT_EQ(s.GetTargetHeadSprite(), &other);
    EXPECT_TRUE(s.GetCloneBlock().m_EyesOnly);

    // Wraps the differently named setters and getters so one loop covers all limbs. The lambdas
    // hold `s` by reference and must not outlive it.
    struct Limb {
        std::function<void(bool, XSprite*, int)> track;
        std::function<XSprite*()> followed;
        FudgerType rot, tilt, cock;
    };
    const Limb limbs[] = {
        {[&](bool on, XSprite* t, int r) { s.SetArmLTracking(on, t, r); }, [&] { return s.GetTargetArmLSprite(); },
            armLRotation, armLTilt, armLCock},
        {[&](bool on, XSprite* t, int r) { s.SetArmRTracking(on, t, r); }, [&] { return s.GetTargetArmRSprite(); },
            armRRotation, armRTilt, armRCock},
        {[&](bool on, XSprite* t, int r) { s.SetTorsoTracking(on, t, r); }, [&] { return s.GetTargetTorsoSprite(); },
            torsoRotation, torsoTilt, torsoCock},
    };
    for (const Limb& l : limbs) {
        l.track(true, &other, 300);
        EXPECT_EQ(l.followed(), &other);
        EXPECT_DOUBLE_EQ(s.GetFudger(l.rot).GetMaxSpeed(), 3.0);
        EXPECT_DOUBLE_EQ(s.GetFudger(l.tilt).GetMaxSpeed(), 3.0);
        EXPECT_EQ(Target(s, l.cock), 0);
        // A null sprite turns the tracking off, whatever `on` says.
        s.GetFudger(l.rot).SetAimTarget(9);
        l.track(true, nullptr, 300);
        EXPECT_EQ(l.followed(), nullptr);
        EXPECT_DOUBLE_EQ(s.GetFudger(l.rot).GetMaxSpeed(), defaultSpeed);
        EXPECT_EQ(Target(s, l.rot), 0);
    }
}

// Limbs turn one unit per pixel: 30 pixels to the left give 30, less the yaw of 5, so 25. A point
// 500 above is held to 64, and a null point brings both targets back to 0.
TEST_F(Tracking, LimbsAimFromTheirKeyBallsWithoutAcutenessAndClamped)
{
    PawSprite& s = Build();
    struct Limb {
        void (ScriptSprite::*aim)(XPoint*, int);
        int ball;
        FudgerType rot, tilt;
    };
    const Limb limbs[] = {
        {&ScriptSprite::SetArmLTarget, cShoulderL, armLRotation, armLTilt},
        {&ScriptSprite::SetArmRTarget, cShoulderR, armRRotation, armRTilt},
        {&ScriptSprite::SetTorsoTarget, cBelly, torsoRotation, torsoTilt},
    };
    s.GetNextBallState().m_ReferenceRotation.m_Yaw = 5;
    for (const Limb& l : limbs) {
        // The offset starts at the limb's own key ball, so a limb that measured from another ball
        // would miss the 25.
        XPoint p = From(s, l.ball, -30, 0);
        (s.*l.aim)(&p, 0);
        EXPECT_EQ(Target(s, l.rot), 25);
        EXPECT_EQ(Target(s, l.tilt), 0);
        p = From(s, l.ball, 0, -500);
        (s.*l.aim)(&p, 0);
        EXPECT_EQ(Target(s, l.tilt), 64);
        (s.*l.aim)(nullptr, 0);
        EXPECT_EQ(Target(s, l.rot), 0);
        EXPECT_EQ(Target(s, l.tilt), 0);
    }
}

// An operation has to check its key ball before it writes anything. The slot may hold -1 or an
// index past the last ball, with cBalls itself the first one out of range. The null-point cases
// show that even the return to 0 is skipped when the ball is absent.
TEST_F(Tracking, AFigureWithoutTheKeyBallChangesNothing)
{
    struct Case {
        EKeyBall slot;
        int ball; // -1: none; beyond the figure
        std::function<void(ScriptSprite&, XPoint*)> call;
    };
    const Case cases[] = {
        {eKeyBall_Belly, -1, [](ScriptSprite& s, XPoint* p) { s.SetTargetLocation(p); }},
        {eKeyBall_Belly, 500, [](ScriptSprite& s, XPoint* p) { s.SetTargetLocation(p); }},
        {eKeyBall_Neck, -1, [](ScriptSprite& s, XPoint* p) { s.SetEyesTarget(p); }},
        {eKeyBall_Neck, -1, [](ScriptSprite& s, XPoint* p) { s.SetHeadTarget(p, 0); }},
        {eKeyBall_Neck, cBalls, [](ScriptSprite& s, XPoint* p) { s.SetHeadTarget(p, 1); }},
        {eKeyBall_Neck, -1, [](ScriptSprite& s, XPoint*) { s.SetHeadTarget(nullptr, 0); }},
        {eKeyBall_ShoulderL, -1, [](ScriptSprite& s, XPoint* p) { s.SetArmLTarget(p, 0); }},
        {eKeyBall_ShoulderR, -1, [](ScriptSprite& s, XPoint* p) { s.SetArmRTarget(p, 0); }},
        {eKeyBall_Belly, -1, [](ScriptSprite& s, XPoint* p) { s.SetTorsoTarget(p, 0); }},
        {eKeyBall_Belly, -1, [](ScriptSprite& s, XPoint*) { s.SetTorsoTarget(nullptr, 0); }},
    };
    for (const Case& c : cases) {
        // Changed before Build, so the sprite is made from a figure that already lacks the ball.
        linez->SetKeyBall(c.slot, c.ball);
        PawSprite& s = Build();
        // A successful aim leaves 1 here, so a remaining 2 shows that the call stopped early.
        s.GetNextBallState().m_EyeMode = 2;
        for (int t = 0; t < cFudgerCount; ++t)
            s.GetFudger(static_cast<FudgerType>(t)).SetAimTarget(3);
        // Taken after the fudgers are primed with 3, so the comparison sees only what the call
        // does; a stray return to 0 would show as well. The eye mode belongs to the ball state and
        // needs its own check.
        const ScriptSprite::CloneBlock before = s.GetCloneBlock();
        XPoint p(7, 9);
        c.call(s, &p);
        EXPECT_EQ(std::memcmp(&before, &s.GetCloneBlock(), sizeof before), 0) << c.slot << " ball " << c.ball;
        EXPECT_EQ(s.GetNextBallState().m_EyeMode, 2);
        // The figure still carries the broken key ball, so the fixture is set up anew before the
        // next case.
        SetUp();
    }
}

// LookAtUser drops the followed sprite and turns the head against the body, so a body rotation of
// 30 needs -30. LookForward aims the head at 0 relative to the body and puts the eyes back in mode
// 1.
TEST_F(Tracking, LookingAtTheViewerAndForward)
{
    PawSprite& s = Build();
    PawSprite& other = Build();
    s.GetNextBallState().SetRotation(30);

    s.SetHeadTracking(true, &other, HeadTrackMode{0}, 500, false);
    s.LookAtUser();
    EXPECT_EQ(s.GetTargetHeadSprite(), nullptr);
    EXPECT_EQ(Target(s, headRotation), -30);
    EXPECT_EQ(Target(s, headTilt), 0);
    EXPECT_EQ(s.GetNextBallState().m_EyeMode, 2);

    s.GetNextBallState().m_EyeEnlargement = 4;
    s.LookForward();
    EXPECT_EQ(Target(s, headRotation), 0);
    EXPECT_EQ(s.GetNextBallState().m_EyeMode, 1);
    EXPECT_EQ(s.GetNextBallState().m_EyeEnlargement, 0);

    s.EyesLookAtUserImmediate();
    EXPECT_EQ(s.GetNextBallState().m_EyeMode, 2);

    s.SetArmLTracking(true, &other, 200);
    // Starting the tracking has already aimed the cock at 0, so it is moved to 8 to show that
    // ArmLForward resets it too.
    s.GetFudger(armLCock).SetAimTarget(8);
    s.ArmLForward();
    EXPECT_EQ(s.GetTargetArmLSprite(), nullptr);
    for (FudgerType t : {armLRotation, armLTilt, armLCock})
        EXPECT_EQ(Target(s, t), 0);
}

// The test draws the numbers itself in the expected order, then seeds again and lets the sprite
// draw the same stream. An added, dropped or reordered draw in LookAtUserEarCock shifts the values
// after it.
TEST_F(Tracking, LookAtUserEarCockDrawsSideTurnTiltSideCockInOrder)
{
    PawSprite& s = Build();
    s.GetNextBallState().SetRotation(-20);
    for (uint32_t seed : {1u, 77u, 4242u, 99991u}) {
        plat::SeedRandom(seed);
        // The side is drawn before the size it applies to, each in its own statement, because C++
        // does not fix the order in which the operands of a product are evaluated.
        const int side1 = (plat::NextRandom() >> 2) % 100 < 50 ? 1 : -1;
        const int turn = rand2(10, 20) * side1;
        const int tilt = rand2(0, 15);
        const int side2 = (plat::NextRandom() >> 2) % 100 < 50 ? 1 : -1;
        const int cock = rand2(5, 10) * side2;
        plat::SeedRandom(seed);
        s.LookAtUserEarCock();
        // The body stands at -20, so facing the viewer takes +20 and the drawn turn is added: 15
        // gives 35, -15 gives 5.
        EXPECT_EQ(Target(s, headRotation), NormalizeAngleFunc(turn + 20)) << seed;
        EXPECT_EQ(Target(s, headTilt), tilt) << seed;
        EXPECT_EQ(Target(s, headCock), cock) << seed;
        EXPECT_EQ(s.GetNextBallState().m_EyeMode, 2);
        // Eyes wide open.
        EXPECT_EQ(Target(s, lEyelidHeight), 20);
        EXPECT_EQ(Target(s, rEyelidTilt), 26);
    }
}

// The rectangle has width 0 and height 200, so x can only be 250 while y is random. Since the
// drawn y is not known here, a second sprite tries the rows in turn until one reproduces the
// targets.
TEST_F(Tracking, LookAtRandomPointOnAnEmptyRectangleStaysOnItsLeftEdge)
{
    PawSprite& s = Build();
    PawSprite& probe = Build();
    for (uint32_t seed : {3u, 8u, 1234u}) {
        plat::SeedRandom(seed);
        s.SetDrawRect(XRect(250, 100, 250, 300));
        probe.SetDrawRect(s.GetDrawRect());
        s.LookAtRandomPoint();
        // Some point (250, y) with y in 100..299 gives the same eye target.
        const int neckX = s.GetBallPoint(cNeck).x;
        EXPECT_EQ(Target(s, eyeTargetX), (250 - neckX) / 10) << seed;
        bool found = false;
        // Stops at the first match. Several rows can fit, because the eye target changes only once
        // in ten pixels.
        for (int y = 100; y < 300 && !found; ++y) {
            XPoint p(250, y);
            probe.SetHeadTarget(&p, 0);
            found = Target(probe, eyeTargetY) == Target(s, eyeTargetY) &&
                Target(probe, headRotation) == Target(s, headRotation) && Target(probe, headTilt) == Target(s, headTilt);
        }
        EXPECT_TRUE(found) << seed;
    }
    // Width and height 0: the corner itself.
    plat::SeedRandom(5);
    s.SetDrawRect(XRect(40, 60, 40, 60));
    probe.SetDrawRect(s.GetDrawRect());
    s.LookAtRandomPoint();
    XPoint corner(40, 60);
    probe.SetHeadTarget(&corner, 0);
    EXPECT_EQ(Target(s, headRotation), Target(probe, headRotation));
    EXPECT_EQ(Target(s, headTilt), Target(probe, headTilt));
    EXPECT_EQ(Target(s, eyeTargetY), Target(probe, eyeTargetY));
}

// The normal heights fit 32 + 28 * percent / 100 in whole numbers: 50 gives 46, 33 gives 41 and
// 100 gives 60. Normal, sad, mean and pleased all reach 60 at 100 percent.
TEST_F(Tracking, EyelidExpressionsAimHeightsAndTilts)
{
    PawSprite& s = Build();
    struct Case {
        const char* name;
        void (ScriptSprite::*expr)(int);
        int percent;
        int height;
        int tilt; // 99: left as it was
    };
    const Case cases[] = {
        {"normal", &ScriptSprite::EyesNormal, 50, 46, 15},
        {"normal", &ScriptSprite::EyesNormal, 33, 41, 15},
        {"normal", &ScriptSprite::EyesNormal, 100, 60, 15},
        {"closed", &ScriptSprite::EyesClosed, 10, 100, 99},
        {"wide", &ScriptSprite::EyesWideOpen, 80, 20, 26},
        {"sad", &ScriptSprite::EyesSad, 33, 49, 46},
        {"sad", &ScriptSprite::EyesSad, 100, 60, 46},
        {"mean", &ScriptSprite::EyesMean, 100, 60, -40},
        {"mean", &ScriptSprite::EyesMean, 7, 32, -40},
        {"pleased", &ScriptSprite::EyesPleased, 0, 50, 20},
        {"pleased", &ScriptSprite::EyesPleased, 100, 60, 20},
    };
    for (const Case& c : cases) {
        // No expression aims a tilt at 99, so a remaining 99 means it was not written, as expected
        // for EyesClosed.
        s.GetFudger(lEyelidTilt).SetAimTarget(99);
        s.GetFudger(rEyelidTilt).SetAimTarget(99);
        (s.*c.expr)(c.percent);
        for (FudgerType t : {lEyelidHeight, rEyelidHeight})
            EXPECT_EQ(Target(s, t), c.height) << c.name << " " << c.percent;
        for (FudgerType t : {lEyelidTilt, rEyelidTilt})
            EXPECT_EQ(Target(s, t), c.tilt) << c.name << " " << c.percent;
    }

    // While the program runs as the screen saver the normal lids are fixed.
    CSSvGlobals ssv;
    ssv.m_screenSaverMode = true;
    // Saved and put back right after the call, because `ssv` is local and the global pointer must
    // not outlast it.
    CSSvGlobals* const saved = g_SSvGlobals;
    g_SSvGlobals = &ssv;
    s.EyesNormal(50);
    g_SSvGlobals = saved;
    // The same 50 percent gave 46 above, so the percentage has no effect in this mode.
    EXPECT_EQ(Target(s, lEyelidHeight), 32);

    // The height matches that of EyesWideOpen, but the tilt goes to 0 instead of 26.
    s.ResetEyelids();
    EXPECT_EQ(Target(s, lEyelidHeight), 20);
    EXPECT_EQ(Target(s, rEyelidTilt), 0);
}

// Fudgers: each directive fed back frame by frame as a figure's owner does,
// the set-up rules of the rates, and the guards against zero divisors.

#include <gtest/gtest.h>

#include <vector>

#include "Script/Fudger.h"

namespace {

// Feeds each output back as the next input, as the per-frame update does.
std::vector<int32_t> Feed(Fudger& f, int32_t input, int steps)
{
    // The starting input is not recorded, so out[0] is already the result of the first Update, and
    // the last element is what the next Update would receive.
    std::vector<int32_t> out;
    for (int i = 0; i < steps; ++i)
        out.push_back(input = f.Update(input));
    return out;
}

// A linear fudger whose speed dies after every step (damping 0) and whose
// acceleration is `accel` units per step.
Fudger Undamped(int accel)
{
    Fudger f;
    f.InitFudger("test", eFudgeLinear);
    // Rates are in hundredths of a unit, so `accel * 100` over one step gives an acceleration of
    // `accel`, and the speed cap has the same value.
    f.SetDefaultAimRate(accel * 100, 1, 0, 0);
    return f;
}

using V = std::vector<int32_t>;

TEST(FudgerNoneTest, PassesEveryInputThroughEvenOutsideTheLimits)
{
    Fudger f;
    f.SetLowerLim(-5);
    f.SetUpperLim(5);
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int; a wider
    // literal would give the braced list mixed types, and it would not compile.
    for (int32_t v : {0, 40, -2147483647 - 1, 2147483647})
        EXPECT_EQ(f.Update(v), v);
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone);
}

TEST(FudgerNoneTest, SetNowOutputsItsValueOnceThenPassesThrough)
{
    Fudger f;
    f.SetAimTarget(50);
    // Setting a value now replaces the pending aim at 50: the type is none at once, yet the 7 is
    // still held for the next Update.
    f.SetFudgerNow(7);
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone);
    EXPECT_EQ(f.Update(100), 7);
    EXPECT_EQ(f.Update(100), 100);
    EXPECT_EQ(f.Update(-3), -3);
}

TEST(FudgerAimTest, UndampedAimMovesByItsAccelerationAndSnapsWithinIt)
{
    struct Case {
        int accel;
        int32_t from, target;
        V expected;
    };
    // With acceleration 3 from 0 to 10, the outputs are 3, 6 and 9; the remaining 1 is within one
    // step, so the fourth lands on 10. The repeated last value checks that the aim then holds
    // still.
    for (const Case& c : {
             Case{1, 0, 5, {1, 2, 3, 4, 5, 5}},
             Case{3, 0, 10, {3, 6, 9, 10, 10}},
             Case{2, 10, 3, {8, 6, 4, 3, 3}},
         }) {
        Fudger f = Undamped(c.accel);
        f.SetAimTarget(c.target);
        EXPECT_EQ(Feed(f, c.from, static_cast<int>(c.expected.size())), c.expected) << c.accel << " " << c.target;
        EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeAim) << "an aim stays an aim on its target";
    }
}

TEST(FudgerAimTest, DampedAimBrakesBeforeTheTargetAndStaysOnIt)
{
    // The figures' defaults: 10 units per step at most, 10/3 acceleration,
    // nine tenths of the speed kept.
    Fudger f;
    f.SetDefaultAimRate(1000, 3, 90, 0);
    f.SetAimTarget(100);
    // At 10 units per step the distance needs at least ten frames; sixty leave ample room for
    // speeding up and braking.
    const V out = Feed(f, 0, 60);
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_GE(out[i], out[i - 1]) << "never turns back at step " << i;
        EXPECT_LE(out[i] - out[i - 1], 10) << "speed capped at step " << i;
        EXPECT_LE(out[i], 100) << "no overshoot at step " << i;
    }
    EXPECT_EQ(out.back(), 100);
}

TEST(FudgerAimTest, TargetBeyondALimitStopsAtTheLimitWithNoSpeed)
{
    for (bool upper : {true, false}) {
        Fudger f;
        f.SetDefaultAimRate(1000, 3, 90, 0);
        f.SetLowerLim(-12);
        f.SetUpperLim(12);
        f.SetAimTarget(upper ? 50 : -50);
        const V out = Feed(f, 0, 20);
        EXPECT_EQ(out.back(), upper ? 12 : -12);
        // Damping by nine tenths only shrinks a speed, so an exact zero shows that reaching the
        // limit clears it.
        EXPECT_EQ(f.GetAimSpeed(), 0.0);
    }
}

TEST(FudgerAimTest, AngleAimTakesTheShortWayAndStaysNormalised)
{
    Fudger f;
    f.InitFudger("angle", eFudgeDegrees);
    f.SetDefaultAimRate(300, 1, 0, 0);
    // A full turn is 256 units, so -376 is stored as -120.
    f.SetAimTarget(-120 - 256);
    EXPECT_EQ(f.GetTarget(), -120);
    // From 120 up through the wrap to -120 is 16 units, against 240 the other way. Steps of 3 give
    // 123, 126, then 129, which wraps to -127; from -121 the last unit is snapped.
    EXPECT_EQ(Feed(f, 120, 7), (V{123, 126, -127, -124, -121, -120, -120}));
}

TEST(FudgerAimTest, DisabledAimingPassesTheInputThrough)
{
    Fudger f = Undamped(5);
    f.DisableAiming();
    f.SetAimTarget(100);
    EXPECT_EQ(Feed(f, 3, 3), (V{3, 3, 3}));
    // The target set while aiming was disabled is kept, so enabling is enough to move 3 by 5 to 8.
    f.EnableAiming();
    EXPECT_EQ(f.Update(3), 8);
}

TEST(FudgerRateTest, AccelerationNeverDropsBelowOne)
{
    struct Case {
        int32_t rate;
        int steps;
        double accel, maxSpeed;
    };
    // Acceleration is rate / 100 / steps with a floor of 1: 250 over 5 steps would be 0.5 and
    // becomes 1. The speed cap has no such floor, so a rate of 50 still gives 0.5.
    for (const Case& c : {Case{1000, 3, 10.0 / 3, 10}, Case{50, 1, 1, 0.5}, Case{250, 5, 1, 2.5}, Case{5000, 3, 50.0 / 3, 50}}) {
        Fudger f;
        f.SetDefaultAimRate(c.rate, c.steps, 90, 0);
        EXPECT_DOUBLE_EQ(f.GetAcceleration(), c.accel) << c.rate;
        EXPECT_DOUBLE_EQ(f.GetMaxSpeed(), c.maxSpeed) << c.rate;
    }
}

TEST(FudgerRateTest, NegativeSetUpArgumentsKeepTheirFieldsAndResetRestoresTheDefaults)
{
    Fudger f;
    f.SetDefaultAimRate(1000, 3, 90, 0);
    f.SetDefaultAimRate(600, -1, -1, -1);
    EXPECT_DOUBLE_EQ(f.GetAcceleration(), 2.0) << "steps kept at 3";
    EXPECT_DOUBLE_EQ(f.GetDamping(), 0.9);
    // This changes only the working rate; Reset goes back to the default of 600, hence a cap of 6
    // and not 90.
    f.SetAimRate(9000);
    f.Reset();
    EXPECT_DOUBLE_EQ(f.GetMaxSpeed(), 6.0);
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone) << "no default target";
    f.SetDefaultAimTarget(30);
    f.Reset();
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeAim);
    EXPECT_EQ(f.GetTarget(), 30);
}

// A fudger never given a step count or a brake lag (the figure leaves ten of
// them so) moves at its rate when a script aims it, and brakes as with a lag
// of 0, instead of dividing by zero.
TEST(FudgerRateTest, MissingStepCountAndBrakeLagCountAsOneStepAndNoLag)
{
    Fudger bare;
    bare.SetAimRate(300);
    EXPECT_DOUBLE_EQ(bare.GetAcceleration(), 3.0);
    bare.SetAimTarget(10);
    EXPECT_EQ(Feed(bare, 0, 5), (V{3, 6, 9, 10, 10}));

    Fudger lagless;
    // A negative argument keeps its field, so -1 on a new fudger leaves the lag as never given.
    lagless.SetDefaultAimRate(1000, 3, 90, -1);
    Fudger lagZero;
    lagZero.SetDefaultAimRate(1000, 3, 90, 0);
    lagless.SetAimTarget(80);
    lagZero.SetAimTarget(80);
    EXPECT_EQ(Feed(lagless, 0, 40), Feed(lagZero, 0, 40));
}

// The largest brake lag a script can give divides the braking distance by
// 2^31, computed wide: no overflow under the sanitizers, and the aim still
// moves toward its target.
TEST(FudgerRateTest, TheLargestBrakeLagDividesWithoutOverflow)
{
    Fudger f;
    // One more than this lag is 2^31, which a signed 32-bit int cannot hold.
    f.SetDefaultAimRate(1000, 3, 90, INT32_MAX);
    f.SetAimTarget(40);
    const V values = Feed(f, 0, 40);
    EXPECT_GT(values.front(), 0);
    EXPECT_GT(values.back(), 0);
}

TEST(FudgerSuspendTest, TwoSuspendsAndOneResumeRestoreTheFirstDirective)
{
    Fudger f = Undamped(2);
    f.SetDriftTarget(3);
    f.Suspend();
    // The second suspend must not save the suspended state over the drift, or the single resume
    // below would have no directive to return to.
    f.Suspend();
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeSuspended);
    EXPECT_EQ(f.Update(10), 10);
    f.Resume();
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeDrift);
    EXPECT_EQ(Feed(f, 10, 2), (V{13, 16}));
    f.Resume();
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeDrift) << "a resume without a suspend changes nothing";
}

TEST(FudgerAlignTest, GoActsOnlyOncePerSetup)
{
    Fudger f;
    f.AlignOverStepsGo(4);
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone) << "not armed";

    f.SetCurVal(0);
    f.SetupAlign(10);
    f.AlignOverStepsGo(4);
    f.SetCurVal(100);
    f.AlignOverStepsGo(1);
    // Ten units over four steps are 2.5 each; the path runs 2.5, 5, 7.5, 10 and the output drops
    // the fraction. Carrying the fraction is what makes the last step land exactly on 10.
    EXPECT_EQ(Feed(f, 0, 4), (V{2, 5, 7, 10})) << "the second go was ignored";
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone);
}

TEST(FudgerAlignTest, AngleAlignmentCrossesTheWrapTheShortWay)
{
    Fudger f;
    f.InitFudger("angle", eFudgeDegrees);
    f.SetCurVal(120);
    f.SetupAlign(-120);
    f.AlignOverStepsGo(4);
    // The 16 units across the wrap make four steps of 4. 128 itself stays positive, and the
    // following 132 becomes -124.
    EXPECT_EQ(Feed(f, 120, 4), (V{124, 128, -124, -120}));
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone);
}

TEST(FudgerAlignTest, ZeroStepsAlignAtOnce)
{
    Fudger f;
    f.SetCurVal(5);
    f.SetupAlign(-7);
    f.AlignOverStepsGo(0);
    EXPECT_EQ(f.Update(5), -7);
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone);
}

TEST(FudgerDecayTest, StepShrinksEachFrameAndEndsWhenTheSpeedChangesSign)
{
    Fudger f;
    f.SetDriftTarget(1);
    // The drift must be set first: its speed of 1 stays in effect under the decay. The step starts
    // at 10 and loses 3 per frame; after 1 it would be -2, which ends the directive, long before
    // the target of 999.
    f.DecayToTarget(999, 10, 3);
    const V out = Feed(f, 0, 4);
    EXPECT_EQ(out, (V{11, 19, 24, 26})) << "10, 7, 4 and 1, each plus the drift";
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeNone);
    EXPECT_EQ(f.Update(26), 26);
}

TEST(FudgerSwingTest, RestartsFromRestOnlyWhenTheFlavourChanges)
{
    Fudger f;
    f.SetSwingTarget(0, false, 100, 0.0);
    Feed(f, 40, 3);
    const double speed = f.GetSwingSpeed();
    // With a speed of zero, the two comparisons below would pass without proving anything, so the
    // test stops here.
    ASSERT_NE(speed, 0.0);
    f.SetSwingTarget(0, false, 100, 0.0);
    EXPECT_EQ(f.GetSwingSpeed(), speed);
    f.SetSwingTarget(0, true, 100, 0.0);
    EXPECT_EQ(f.GetSwingSpeed(), 0.0);
    EXPECT_EQ(f.GetFudgerType(), Fudger::eFudgeSwing2);
}

TEST(FudgerSwingTest, PendulumFallsTowardTheVerticalAndAMovedPivotPullsIt)
{
    Fudger f;
    f.SetSwingTarget(0, false, 100, 0.2);
    const V out = Feed(f, 40, 3);
    EXPECT_LT(out[0], 40);
    EXPECT_LT(out[2], out[0]);

    Fudger moved;
    moved.SetSwingTarget(0, false, 100, 0.2);
    // The first call places the pivot at 0 and the second, of the same flavour, moves it to 50.
    // Without the move, an input of 0 would hang straight below the pivot with nothing to tilt it.
    moved.SetSwingTarget(50, false, 100, 0.2);
    EXPECT_GT(moved.Update(0), 0) << "a pivot moved along tilts the pendulum";
}

} // namespace

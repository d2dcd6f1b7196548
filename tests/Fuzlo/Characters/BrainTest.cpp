// Brain values over the game tick, which the headless backend's clock
// steps: holding, centering, sine and square waves, the setters, the saved
// value, and configurations that must not divide by zero or overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

#include "Characters/XBrain.h"
#include "Heredity/DataValue.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

// Drives brains by moving a headless clock by hand, so a test decides exactly which game tick an
// Update sees. A tick is taken as 17 ms and a period or rate unit as 60 ticks, so a periodicity of
// 10 is a wave of 600 ticks. The helpers build configured brains; the tests then alternate clock
// moves, Update and SetVal and read back value, previous value and phase. The clock must be set
// before the first Update, because that call fixes when the next step is due. The last test runs a
// DataValue through the same fading.
constexpr uint32_t cBrainTestMsPerTick = 17;

class BrainTest : public ::testing::Test {
protected:
    void SetUp() override { m_Backend = &plat::InstallHeadlessBackend(); }
    // Puts the clock at the start of the tick.
    void AtTick(uint32_t tick) { m_Backend->SetMilliseconds(tick * cBrainTestMsPerTick); }
    // Adds to the current reading instead of setting it, so an offset inside the tick is kept and
    // the 32-bit reading can run over its end.
    void Ticks(uint32_t n) { m_Backend->AdvanceMilliseconds(n * cBrainTestMsPerTick); }

    // Every brain built here gets id 4, which the copying test later expects to find in the
    // copies.
    static XBrain Brain(BrainType type, int periodicity, int weight)
    {
        XBrain brain;
        brain.InitBrain(type, 4);
        brain.SetPeriodicity(periodicity);
        brain.SetPeriodicityWeight(weight);
        return brain;
    }

    // A centering brain at a value, with its centre and rate.
    static XBrain Centering(int value, int centre, int rate)
    {
        XBrain brain = Brain(eBrainCentering, 0, 50);
        brain.SetVal(value);
        brain.SetCenterVal(centre);
        brain.SetCenteringRate(rate);
        return brain;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
};

// Counts the SetVal calls that reach the slot.
class CountingBrain : public XBrain {
public:
    void SetVal(int value) override
    {
        ++m_Calls;
        m_Last = value;
        XBrain::SetVal(value);
    }
    int m_Calls = 0;
    int m_Last = 0;
};

TEST_F(BrainTest, ANewBrainHoldsItsDefaults)
{
    XBrain brain;
    EXPECT_EQ(brain.GetVal(), 50);
    EXPECT_EQ(brain.GetPreviousVal(), 50);
    EXPECT_EQ(brain.GetPeriodicity(), 0);
    EXPECT_EQ(brain.GetPeriodicityWeight(), 50);
    EXPECT_EQ(brain.GetCenterVal(), 0);
    EXPECT_EQ(brain.GetCenteringRate(), 0);
    EXPECT_EQ(brain.GetType(), eBrainNone);
    EXPECT_EQ(brain.GetId(), 0);
    EXPECT_EQ(brain.GetNextStepTick(), 0u);
    EXPECT_EQ(brain.GetPhase(), 0);
    // Holding kinds never move.
    for (BrainType type : {eBrainNone, eBrainHold}) {
        XBrain held = Brain(type, 10, 50);
        held.SetVal(37);
        for (int i = 0; i < 5; ++i, Ticks(1000))
            held.Update();
        EXPECT_EQ(held.GetVal(), 37);
        // The previous value is still the initial 50, since neither SetVal nor an Update without a
        // change touches it: 37 - 50 = -13.
        EXPECT_EQ(held.GetDerivative(), -13);
    }
}

TEST_F(BrainTest, SetValClampsAndIncrementAndDecrementGoThroughIt)
{
    struct Case {
        int start;
        char op; // '=', '+', '-'
        int arg;
        int expected;
    };
    // The INT_MAX and INT_MIN rows need a sum that cannot overflow before it is clamped. 40 -
    // INT_MIN is a large positive number, so the expected result is 100 and not a wrapped negative
    // clamped to 0.
    const Case cases[] = {{50, '=', 150, 100}, {50, '=', -5, 0}, {90, '+', 30, 100}, {10, '-', 30, 0},
        {40, '+', INT_MAX, 100}, {40, '-', INT_MAX, 0}, {40, '-', INT_MIN, 100}, {40, '+', 7, 47}};
    for (const Case& c : cases) {
        CountingBrain brain;
        brain.SetVal(c.start);
        // Setting the start value was itself counted, so the count restarts here and the check
        // below sees only the operation under test.
        brain.m_Calls = 0;
        if (c.op == '=')
            brain.SetVal(c.arg);
        else if (c.op == '+')
            brain.Increment(c.arg);
        else
            brain.Decrement(c.arg);
        EXPECT_EQ(brain.GetVal(), c.expected) << c.start << c.op << c.arg;
        EXPECT_EQ(brain.m_Calls, 1) << c.start << c.op << c.arg;
    }
    XBrain brain;
    brain.SetCenterVal(130);
    EXPECT_EQ(brain.GetCenterVal(), 100);
    brain.SetCenterVal(-3);
    EXPECT_EQ(brain.GetCenterVal(), 0);
}

// A rate of 30 means 30 * 60 = 1800 ticks between steps. The step at tick 5000 makes 6800 the next
// step tick, and a brain steps only once the clock is past it, at 6801. That is why the later
// waits are 1801 ticks.
TEST_F(BrainTest, ACenteringBrainStepsAtOnceThenWaitsItsRate)
{
    AtTick(5000);
    XBrain brain = Centering(40, 50, 30);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 41);
    EXPECT_EQ(brain.GetDerivative(), 1);
    Ticks(1800); // exactly the step tick: not past it yet
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 41);
    Ticks(1);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 42);
    // Above the centre it steps down; at the centre it stays.
    brain.SetVal(51);
    Ticks(1801);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 50);
    Ticks(1801);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 50);
    // The first update also steps on a clock at 0.
    AtTick(0);
    // A new brain's next step tick is 0, and tick 0 is not past it. The ordinary comparison would
    // therefore hold this brain still, so the first step must not depend on it; 50 goes to 49.
    XBrain fresh = Brain(eBrainCentering, 0, 50);
    fresh.SetCenterVal(0);
    fresh.SetCenteringRate(100);
    fresh.Update();
    EXPECT_EQ(fresh.GetVal(), 49);
}

TEST_F(BrainTest, ACenteringBrainOfRateZeroStepsAtMostOnceATick)
{
    AtTick(70);
    XBrain brain = Centering(0, 100, 0);
    // The clock also advances after the last pass, so the loop ends at tick 75 with a value of 5,
    // and the next Update gives 6.
    for (int tick = 0; tick < 5; ++tick, Ticks(1)) {
        for (int i = 0; i < 3; ++i)
            brain.Update();
        EXPECT_EQ(brain.GetVal(), tick + 1);
    }
    // Milliseconds within one tick do not make another.
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 6);
    m_Backend->AdvanceMilliseconds(3);
    brain.Update();
    // 3 + 13 = 16 ms, the last millisecond of the tick, so still no step. One more millisecond
    // starts the next tick.
    m_Backend->AdvanceMilliseconds(cBrainTestMsPerTick - 4);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 6);
    m_Backend->AdvanceMilliseconds(1);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 7);
}

TEST_F(BrainTest, ASineBrainRunsFromZeroToHundredOncePerPeriod)
{
    // Counts the ticks spent at 90 or above over 1200 ticks, which is two periods of 600. Peaks
    // and troughs are counted on entry, so a value held for several ticks counts once, and
    // starting last at -1 lets a trough on the first tick count too.
    auto countNear100 = [&](int weight) {
        XBrain brain = Brain(eBrainSine, 10, weight);
        int near = 0;
        int peaks = 0;
        int troughs = 0;
        int last = -1;
        AtTick(0);
        for (int t = 0; t < 1200; ++t, Ticks(1)) {
            brain.Update();
            const int v = brain.GetVal();
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 100);
            near += v >= 90;
            peaks += v == 100 && last != 100;
            troughs += v == 0 && last != 0;
            last = v;
        }
        if (weight == 50) {
            EXPECT_EQ(peaks, 2);
            EXPECT_EQ(troughs, 2);
        }
        return near;
    };
    const int plain = countNear100(50);
    // A weight above 50 keeps the wave near the top for longer and one below 50 for less time,
    // while the range stays 0 to 100.
    EXPECT_GT(countNear100(200), plain + 100);
    EXPECT_LT(countNear100(20), plain);
}

TEST_F(BrainTest, SetValOnASineBrainRePhasesTheWaveRising)
{
    for (int weight : {50, 80, 25}) {
        for (int v : {0, 1, 10, 25, 50, 75, 99}) {
            SCOPED_TRACE(testing::Message() << "weight " << weight << " value " << v);
            AtTick(123457);
            XBrain brain = Brain(eBrainSine, 10, weight);
            brain.Update();
            brain.SetVal(v);
            EXPECT_EQ(brain.GetVal(), v);
            brain.Update();
            // The wave is computed again from the new phase, so rounding may move the value by
            // one.
            EXPECT_NEAR(brain.GetVal(), v, 1);
            // Sixty ticks are a tenth of the period, or 36 degrees. On a plain sine 75 lies at 30
            // degrees and is still rising at 66, but 99 lies near 78 and would be past the crest,
            // so higher values skip the rising check.
            if (v > 75)
                continue;
            const int now = brain.GetVal();
            Ticks(60);
            brain.Update();
            EXPECT_GT(brain.GetVal(), now);
        }
    }
}

// The weight is the high share in percent: 30% of 600 ticks is 180, so the brain is high on ticks
// 0 to 179 of each period and low on the rest.
TEST_F(BrainTest, ASquareBrainIsHighForItsWeightsShareOfThePeriod)
{
    XBrain brain = Brain(eBrainSquare, 10, 30);
    AtTick(0);
    for (uint32_t t = 0; t < 1300; ++t, Ticks(1)) {
        brain.Update();
        ASSERT_EQ(brain.GetVal(), t % 600 < 180 ? 100 : 0) << t;
    }
    // The previous value follows the changes only.
    EXPECT_EQ(brain.GetVal(), 100);
    // The last update was at tick 1299, long after the rise at 1200. The updates in between left
    // the value at 100 and must not have overwritten the previous value 0.
    EXPECT_EQ(brain.GetDerivative(), 100);
}

TEST_F(BrainTest, TheDerivativeFollowsUpdatesAndNotSetVal)
{
    AtTick(10);
    XBrain brain = Centering(40, 50, 0);
    brain.Update();
    EXPECT_EQ(brain.GetDerivative(), 1);
    brain.SetVal(90);
    // The jump counts against the value before the last update's change.
    EXPECT_EQ(brain.GetDerivative(), 50);
    EXPECT_EQ(brain.GetPreviousVal(), 40);
    Ticks(1);
    brain.Update();
    EXPECT_EQ(brain.GetVal(), 89);
    // This update did change the value, so the previous value becomes the 90 that SetVal left: 89
    // - 90 = -1.
    EXPECT_EQ(brain.GetDerivative(), -1);
}

TEST_F(BrainTest, CopyingCopiesEveryField)
{
    AtTick(99);
    XBrain source = Brain(eBrainSine, 7, 60);
    source.SetCenterVal(20);
    source.SetCenteringRate(3);
    source.Update();
    source.SetVal(33);
    XBrain copy(source);
    XBrain assigned;
    assigned = source;
    for (const XBrain* b : {&copy, &assigned}) {
        EXPECT_EQ(b->GetVal(), source.GetVal());
        EXPECT_EQ(b->GetPreviousVal(), source.GetPreviousVal());
        EXPECT_EQ(b->GetPeriodicity(), 7);
        EXPECT_EQ(b->GetPeriodicityWeight(), 60);
        EXPECT_EQ(b->GetCenterVal(), 20);
        EXPECT_EQ(b->GetCenteringRate(), 3);
        EXPECT_EQ(b->GetType(), eBrainSine);
        EXPECT_EQ(b->GetId(), 4);
        EXPECT_EQ(b->GetPhase(), source.GetPhase());
        EXPECT_EQ(b->GetNextStepTick(), source.GetNextStepTick());
    }
}

// Builds the saved form by hand, lowest byte first, whatever the byte order of the machine. Going
// through unsigned keeps the shifts well defined for negative values: -1 gives four FF bytes and
// 73 gives 49 00 00 00 in hex.
std::string BrainBytes(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
        static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
}

TEST_F(BrainTest, TheStreamCarriesTheValueAlone)
{
    AtTick(10);
    XBrain source = Brain(eBrainCentering, 5, 70);
    source.SetVal(73);
    std::ostringstream out;
    source.StreamOut(out);
    EXPECT_EQ(out.str(), BrainBytes(73));

    XBrain target = Brain(eBrainSquare, 9, 20);
    target.SetVal(10);
    std::istringstream in(out.str());
    target.StreamIn(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(target.GetVal(), 73);
    // Loading leaves the previous value alone, like SetVal: it is still the initial 50, not the 10
    // set before.
    EXPECT_EQ(target.GetPreviousVal(), 50);
    EXPECT_EQ(target.GetType(), eBrainSquare);
    EXPECT_EQ(target.GetPeriodicity(), 9);
    EXPECT_EQ(target.GetPeriodicityWeight(), 20);
    std::ostringstream again;
    target.StreamOut(again);
    EXPECT_EQ(again.str(), out.str());
}

// Loading is all or nothing: a number outside 0 to 100 or fewer than four bytes sets the stream's
// fail state and keeps the old value. Out-of-range numbers are refused, not clamped as SetVal
// would do.
TEST_F(BrainTest, ABadSavedValueFailsTheStreamAndChangesNothing)
{
    for (int32_t bad : {-1, 101, INT_MIN, INT_MAX}) {
        XBrain brain;
        brain.SetVal(12);
        std::istringstream in(BrainBytes(bad));
        brain.StreamIn(in);
        EXPECT_TRUE(in.fail()) << bad;
        EXPECT_EQ(brain.GetVal(), 12) << bad;
    }
    for (size_t cut = 0; cut < 4; ++cut) {
        XBrain brain;
        brain.SetVal(12);
        std::istringstream in(BrainBytes(60).substr(0, cut));
        brain.StreamIn(in);
        EXPECT_TRUE(in.fail()) << cut;
        EXPECT_EQ(brain.GetVal(), 12) << cut;
    }
    for (int32_t edge : {0, 100}) {
        XBrain brain;
        std::istringstream in(BrainBytes(edge));
        brain.StreamIn(in);
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(brain.GetVal(), edge);
    }
}

TEST_F(BrainTest, WaveBrainsWithoutAUsablePeriodOrWeightHold)
{
    for (BrainType type : {eBrainSine, eBrainSquare}) {
        for (int periodicity : {0, -5, INT_MIN, 10}) {
            for (int weight : {0, -5, INT_MIN, 50}) {
                // This is the one pair that makes a working wave, so it is left out.
                if (periodicity == 10 && weight == 50)
                    continue;
                AtTick(777);
                XBrain brain = Brain(type, periodicity, weight);
                brain.SetVal(37);
                for (int i = 0; i < 4; ++i, Ticks(150))
                    brain.Update();
                EXPECT_EQ(brain.GetVal(), 37) << type << " " << periodicity << " " << weight;
                brain.SetVal(160);
                EXPECT_EQ(brain.GetVal(), 100);
                // With no usable wave there is nothing to re-phase, so SetVal only stores the
                // clamped value and the phase stays 0.
                EXPECT_EQ(brain.GetPhase(), 0);
            }
        }
    }
}

TEST_F(BrainTest, ExtremeConfigurationsStayInRange)
{
    const int extremes[] = {1, 99, 100, 101, INT_MAX, INT_MIN, -1};
    for (BrainType type : {eBrainCentering, eBrainSine, eBrainSquare}) {
        for (int a : extremes) {
            for (int b : extremes) {
                // This is 256 ms before the 32-bit reading wraps, so the first advance of 17000 ms
                // crosses it while the extreme periods and rates are in use.
                m_Backend->SetMilliseconds(0xFFFFFF00u);
                XBrain brain = Brain(type, a, b);
                brain.SetCenteringRate(a);
                brain.SetCenterVal(b);
                for (int i = 0; i < 3; ++i, Ticks(1000)) {
                    brain.Update();
                    brain.SetVal(b);
                    brain.Update();
                    EXPECT_GE(brain.GetVal(), 0);
                    EXPECT_LE(brain.GetVal(), 100);
                }
            }
        }
    }
}

// Each pass advances 61 * 17 = 1037 ms, one tick more than the step needs, so every Update must
// step. The reading wraps on the third advance. A next step tick stored before that would lie far
// above a tick count taken from the wrapped reading, and stepping would stop.
TEST_F(BrainTest, ACenteringBrainKeepsSteppingAcrossTheMillisecondWrap)
{
    m_Backend->SetMilliseconds(0xFFFFFFFFu - 3000);
    XBrain brain = Centering(0, 100, 0);
    brain.SetCenteringRate(1); // a step every 60 ticks, 1020 ms
    int expected = 0;
    for (int i = 0; i < 8; ++i) {
        brain.Update();
        EXPECT_EQ(brain.GetVal(), ++expected) << "step " << i << " at " << plat::Milliseconds();
        m_Backend->AdvanceMilliseconds(61 * cBrainTestMsPerTick);
    }
    EXPECT_LT(plat::Milliseconds(), 0x10000u); // the 32-bit reading wrapped
}

TEST_F(BrainTest, ALoadedDataValueKeepsFadingAcrossTheMillisecondWrap)
{
    m_Backend->SetMilliseconds(0xFFFFFFFFu - 2000);
    DataValue value(60, 5);
    value.SetCenteringRate(1);
    value.Offset(10);
    EXPECT_EQ(value.Center(), 70); // arms the first period
    int last = 70;
    for (int i = 0; i < 12; ++i) {
        m_Backend->AdvanceMilliseconds(61 * cBrainTestMsPerTick);
        const int now = value.Center();
        // Fading may pause but must never move back up. Twelve periods leave room for the ten
        // points from 70 down to 60.
        EXPECT_LE(now, last);
        last = now;
    }
    EXPECT_LT(plat::Milliseconds(), 0x10000u); // the 32-bit reading wrapped
    EXPECT_EQ(value.Center(), 60);
    EXPECT_EQ(value.GetOffset(), 0);
}

} // namespace

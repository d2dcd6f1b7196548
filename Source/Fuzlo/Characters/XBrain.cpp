/*
 * Moves a bounded number along with the game clock. Update picks the rule by kind: a timed step
 * towards a centre, or a value computed afresh from the clock plus a phase, so a wave needs no
 * regular calls. SetVal runs the sine formula backwards to find the phase at which the wave gives
 * the wanted value, so the two formulas must be changed together. Increment and Decrement go
 * through SetVal and therefore re-phase too.
 */
#include "Characters/XBrain.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <numbers>
#include <ostream>

#include "Foundation/FuzloMath.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/System/Clock.h"

namespace {

int32_t BrainClamp100(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, XBrain::cMinVal, XBrain::cMaxVal));
}

// A step tick of 0 stands for "never stepped"; one that lands on 0 moves on.
uint32_t BrainArmedTick(uint32_t tick)
{
    // Without this, a due tick that wrapped to 0 would read as "never stepped" and the brain would
    // step at once.
    return tick == 0 ? 1 : tick;
}

// The wave's period in ticks, wide.
double BrainPeriodTicks(int32_t periodicity)
{
    return static_cast<double>(periodicity) * XBrain::cTicksPerUnit;
}

} // namespace

XBrain::XBrain()
    : m_Value(50), m_PreviousValue(50), m_Periodicity(0), m_PeriodicityWeight(50), m_CenterValue(0),
      m_CenteringRate(0), m_Type(eBrainNone), m_Id(0), m_NextStepTick(0), m_Phase(0)
{
}

XBrain::~XBrain() = default;

void XBrain::InitBrain(BrainType type, int id)
{
    // Value, phase and step tick stay as they were, so configuring a brain again does not reset
    // it.
    m_Type = type;
    m_Id = id;
}

bool XBrain::HasWave() const
{
    return m_Periodicity > 0 && m_PeriodicityWeight > 0;
}

void XBrain::Update()
{
    const uint32_t now = plat::GameTicks();
    const int32_t old = m_Value;
    switch (m_Type) {
    case eBrainCentering:
        // The test is strict: with rate 2 the next step comes 121 ticks after the last, and with
        // rate 0 at most one step is made per tick.
        if (m_NextStepTick == 0 || static_cast<int32_t>(now - m_NextStepTick) > 0) {
            if (m_Value < m_CenterValue)
                ++m_Value;
            else if (m_Value > m_CenterValue)
                --m_Value;
            // Wrapping arithmetic: any rate, also a negative one, is defined.
            const uint32_t wait = static_cast<uint32_t>(m_CenteringRate) * cTicksPerUnit;
            m_NextStepTick = BrainArmedTick(now + wait);
        }
        break;
    case eBrainSine:
        if (HasWave()) {
            const uint32_t t = static_cast<uint32_t>(m_Phase) + now;
            const double x = static_cast<double>(t) * 2.0 * std::numbers::pi / BrainPeriodTicks(m_Periodicity);
            // The weight bends the wave through the exponent. At the midpoint, where the base is
            // 0.5, weight 50 gives 50, weight 25 gives 25 and weight 100 about 71.
            const double wave = std::pow((std::sin(x) + 1.0) / 2.0, 50.0 / m_PeriodicityWeight);
            m_Value = BrainClamp100(RoundToInt(100.0 * wave));
        }
        break;
    case eBrainSquare:
        if (HasWave()) {
            // Widened to 64 bits because a large periodicity times 60 does not fit in 32.
            // Periodicity 10 with weight 25 gives 100 for the first 150 of 600 ticks, then 0.
            const uint64_t period = static_cast<uint64_t>(m_Periodicity) * cTicksPerUnit;
            const uint64_t r = static_cast<uint32_t>(now + static_cast<uint32_t>(m_Phase)) % period;
            const uint64_t threshold =
                m_PeriodicityWeight >= 100 ? period : period * static_cast<uint64_t>(m_PeriodicityWeight) / 100;
            m_Value = r < threshold ? cMaxVal : cMinVal;
        }
        break;
    default:
        break;
    }
    if (m_Value != old)
        m_PreviousValue = old;
}

void XBrain::SetVal(int value)
{
    const int32_t v = BrainClamp100(value);
    if (m_Type == eBrainSine && HasWave()) {
        // Inverse of the exponent in Update. With weight 50, value 0 gives p = 0 and an angle of
        // -π/2, which becomes 3π/2, or tick 450 of a 600-tick period.
        const double p = std::pow(v / 100.0, m_PeriodicityWeight / 50.0);
        double a = std::asin(std::clamp(2.0 * p - 1.0, -1.0, 1.0));
        if (a < 0)
            a += 2.0 * std::numbers::pi;
        // The position on the wave in ticks, taken modulo 2^32 as the clock is.
        const double ticks = std::round(BrainPeriodTicks(m_Periodicity) * a / (2.0 * std::numbers::pi));
        // Goes through 64-bit integers because a long period can exceed 32 bits, and converting
        // such a double directly to uint32_t is undefined.
        const uint32_t at = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(ticks)));
        m_Phase = static_cast<int32_t>(at - plat::GameTicks());
    }
    m_Value = v;
}

void XBrain::Increment(int amount)
{
    // Summed wide, so that a huge step clamps instead of wrapping.
    SetVal(BrainClamp100(int64_t(m_Value) + amount));
}

void XBrain::Decrement(int amount)
{
    SetVal(BrainClamp100(int64_t(m_Value) - amount));
}

void XBrain::SetCenterVal(int value)
{
    m_CenterValue = BrainClamp100(value);
}

void XBrain::StreamOut(std::ostream& out) const
{
    char bytes[4];
    plat::StoreLE<int32_t>(bytes, m_Value);
    out.write(bytes, sizeof bytes);
}

void XBrain::StreamIn(std::istream& in)
{
    char bytes[4];
    if (!in.read(bytes, sizeof bytes))
        return;
    const int32_t value = plat::LoadLE<int32_t>(bytes);
    // Checked before storing, so a bad record cannot break the 0..100 range.
    if (value < cMinVal || value > cMaxVal) {
        in.setstate(std::ios::failbit);
        return;
    }
    m_Value = value;
}

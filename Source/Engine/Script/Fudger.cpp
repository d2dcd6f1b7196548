/*
 * Moves one integer a step per call according to the directive in force. Setters store a directive
 * with its parameters; Update then passes the input through or hands it to InternalUpdate, which
 * picks the step function and applies the limits. Directives share fields: m_Target serves aiming,
 * set-now and the swing pivot, m_Speed serves aiming and decay, and m_Drift is added by decay as
 * well as by drift. A new directive therefore inherits whatever its setter does not overwrite.
 */
#include "Script/Fudger.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "Foundation/FuzloMath.h"

namespace {

// Sign class of a speed: above zero, or not.
bool Positive(double speed)
{
    return speed > 0;
}

int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// About 40.74 units to the radian, so a quarter turn (pi / 2) comes out as 64.
constexpr double cFudgeUnitsPerRadian = 256.0 / (2 * std::numbers::pi);

} // namespace

void Fudger::InitFudger(const char* /*name*/, FudgeMode kind)
{
    m_Kind = kind;
}

void Fudger::SetDefaultAimRate(int32_t rate, int steps, int dampingPercent, int brakeLag)
{
    if (steps >= 0)
        m_StepCount = steps;
    if (dampingPercent >= 0)
        m_Damping = dampingPercent / 100.0;
    if (brakeLag >= 0)
        m_BrakeLag = brakeLag;
    // The step count must be stored by now, because SetAimRate divides by it: rate 600 over 4
    // steps gives a maximum speed of 6 and an acceleration of 1.5.
    SetAimRate(rate);
    m_DefaultMaxSpeed = m_MaxSpeed;
    m_DefaultAccel = m_Accel;
    m_DefaultDamping = m_Damping;
}

void Fudger::SetAimRate(int32_t rate)
{
    m_MaxSpeed = rate / 100.0;
    // A fudger never given a step count (or given 0) spreads the speed over
    // one step rather than dividing by zero.
    const int steps = m_StepCount > 0 ? m_StepCount : 1;
    m_Accel = std::max(m_MaxSpeed / steps, 1.0);
}

void Fudger::SetAimTarget(int32_t target)
{
    m_Target = IsFudgingDegrees() ? Normalised(target) : target;
    m_Directive = eFudgeAim;
}

void Fudger::SetFudgerNow(int32_t value)
{
    m_Directive = eFudgeNone;
    m_SetNow = true;
    m_Target = value;
    m_CurVal = value;
}

void Fudger::SetDriftTarget(int32_t drift)
{
    m_Drift = drift;
    m_Directive = eFudgeDrift;
}

void Fudger::SetupAlign(int32_t target)
{
    m_AlignTarget = target;
    m_AlignArmed = true;
}

void Fudger::AlignOverStepsGo(int steps)
{
    if (!m_AlignArmed)
        return;
    // Disarming makes a start count once, so a caller may run this over a whole set of fudgers and
    // leave the unarmed ones on their present directives.
    m_AlignArmed = false;
    // An alignment takes at least one step: no division by zero, and the
    // directive still ends on its own.
    m_AlignSteps = std::max(steps, 1);
    m_AlignStepCount = 0;
    m_AlignAccum = 0;
    m_AlignStep = static_cast<double>(Difference(m_CurVal, m_AlignTarget)) / m_AlignSteps;
    m_Directive = eFudgeAlign;
}

void Fudger::DecayToTarget(int32_t /*target*/, int32_t speed, int32_t rate)
{
    m_Directive = eFudgeDecay;
    m_Speed = speed;
    m_DecayRate = rate;
}

void Fudger::SetSwingTarget(int32_t pivot, bool secondFlavour, int length, double damping)
{
    const FudgeDirectiveType old = m_Directive;
    m_Directive = secondFlavour ? eFudgeSwing2 : eFudgeSwing;
    // m_Target still holds the pivot of the previous call, so SwingStep can take the pivot's
    // movement as m_Target - m_SwingBase. After a change of directive it may hold something
    // unrelated, which is why the base is then set to the new pivot.
    m_SwingBase = m_Target;
    m_Target = pivot;
    m_SwingLength = std::max(length, 5);
    m_SwingDamping = std::max(damping, 0.001);
    if (m_Directive != old) {
        m_SwingBase = pivot;
        m_SwingSpeed = 0;
    }
}

void Fudger::Suspend()
{
    if (m_Directive == eFudgeSuspended)
        return;
    m_SuspendedDirective = m_Directive;
    m_Directive = eFudgeSuspended;
}

void Fudger::Resume()
{
    // A directive set during the suspension has already replaced eFudgeSuspended, so it stands and
    // the saved one is ignored.
    if (m_Directive == eFudgeSuspended)
        m_Directive = static_cast<FudgeDirectiveType>(m_SuspendedDirective);
}

void Fudger::Reset()
{
    m_MaxSpeed = m_DefaultMaxSpeed;
    m_Accel = m_DefaultAccel;
    m_Damping = m_DefaultDamping;
    if (m_DefaultTarget == cNoDefaultTarget)
        m_Directive = eFudgeNone;
    else
        SetAimTarget(m_DefaultTarget);
}

int32_t Fudger::Update(int32_t input)
{
    m_CurVal = input;
    // A pending set-now has to get past this test, since SetFudgerNow leaves the directive at
    // none.
    if (m_Directive == eFudgeNone && !m_SetNow)
        return input;
    return InternalUpdate(input);
}

int32_t Fudger::InternalUpdate(int32_t input)
{
    m_PrevVal = m_CurVal;
    if (m_SetNow) {
        m_CurVal = m_Target;
        m_SetNow = false;
    } else {
        switch (m_Directive) {
        case eFudgeAim:
            AimStep(input);
            break;
        case eFudgeDrift:
            m_CurVal = DriftStep(input);
            break;
        case eFudgeAlign:
            m_CurVal = AlignStep(input);
            break;
        case eFudgeDecay:
            m_CurVal = DecayStep(input);
            break;
        case eFudgeSwing:
        case eFudgeSwing2:
            m_CurVal = SwingStep(input);
            break;
        default:
            m_CurVal = input;
            break;
        }
    }
    if (m_CurVal < m_LowerLim)
        m_CurVal = m_LowerLim;
    else if (m_CurVal > m_UpperLim)
        m_CurVal = m_UpperLim;
    return m_CurVal;
}

int32_t Fudger::GetSpeed() const
{
    return Saturated(static_cast<int64_t>(m_CurVal) - m_PrevVal);
}

void Fudger::AimStep(int32_t input)
{
    if (m_AimingDisabled) {
        m_CurVal = input;
        return;
    }
    const double v = input;
    const double target = m_Target;
    const double a = m_Accel;
    double u = m_Speed;
    const int64_t diff = Difference(input, m_Target);

    // Distance covered while braking from u to rest, a step at a time.
    double stop = 0;
    // With u = 3 and an acceleration of 1 the terms are 3 + 2 + 1 = 6. A brake lag of 1 halves
    // that to 3, so braking starts later.
    if (u != 0) {
        const bool positive = Positive(u);
        const double step = positive ? -a : a;
        double w = u;
        for (int n = 0; n < cMaxBrakeTerms && Positive(w) == positive; ++n, w += step)
            stop += w;
    }
    // A brake lag of -1 (never set) divides by one, as a lag of 0 does.
    stop /= static_cast<double>(std::max<int64_t>(int64_t{m_BrakeLag} + 1, 1));

    // Lands exactly on the target once the speed is within one acceleration and the target within
    // one step's reach; otherwise the value could keep stepping back and forth across it.
    if (-a <= u && u <= a && v + u - a <= target && target <= v + u + a) {
        u = 0;
        m_CurVal = m_Target;
    } else {
        // Brakes when the target lies within the stopping distance, else accelerates toward it.
        // From 0 with u = 3, an acceleration of 1 and a distance of 6, a target of 5 slows u to 2,
        // while a target of 10 raises it to 4 before the cap.
        if ((v <= target && target <= v + stop) || (v + stop <= target && target <= v))
            u = u > 0 ? u - a : u + a;
        else
            u = diff > 0 ? u + a : u - a;
        // The upper bound is written so that it cannot fall below the lower one when the maximum
        // speed is negative, which std::clamp requires.
        u = std::clamp(u, -m_MaxSpeed, std::max(m_MaxSpeed, -m_MaxSpeed));
        m_CurVal = RoundToInt(v + u);
    }
    m_Speed = u * m_Damping;
    if (IsFudgingDegrees())
        m_CurVal = Normalised(m_CurVal);
    if (m_CurVal <= m_LowerLim) {
        m_CurVal = m_LowerLim;
        m_Speed = 0;
    }
    if (m_CurVal >= m_UpperLim) {
        m_CurVal = m_UpperLim;
        m_Speed = 0;
    }
}

int32_t Fudger::DriftStep(int32_t input) const
{
    return Normalised(static_cast<int64_t>(input) + m_Drift);
}

int32_t Fudger::AlignStep(int32_t input)
{
    // Moves by the difference of the truncated sums, so fractions carry over: a step of 2.5 gives
    // moves of 2, 3, 2 and 3, together 10.
    const int64_t before = static_cast<int64_t>(std::trunc(m_AlignAccum));
    m_AlignAccum += m_AlignStep;
    const int64_t after = static_cast<int64_t>(std::trunc(m_AlignAccum));
    if (++m_AlignStepCount >= m_AlignSteps)
        m_Directive = eFudgeNone;
    return Normalised(static_cast<int64_t>(input) + after - before);
}

int32_t Fudger::DecayStep(int32_t input)
{
    const int32_t r = IsFudgingDegrees() ? Normalised(RoundToInt(input + m_Speed)) : RoundToInt(input + m_Speed);
    // The decay ends when the speed changes sign class. Speed 5 with rate 2 moves 5, 3 and 1, then
    // reaches -1 and stops; with rate 0 it runs until another directive replaces it.
    const bool wasPositive = Positive(m_Speed);
    m_Speed = wasPositive ? m_Speed - m_DecayRate : m_Speed + m_DecayRate;
    if (Positive(m_Speed) != wasPositive)
        m_Directive = eFudgeNone;
    return Saturated(static_cast<int64_t>(r) + m_Drift);
}

int32_t Fudger::SwingStep(int32_t input)
{
    const double length = m_SwingLength;
    double theta = input / cFudgeUnitsPerRadian;
    const double d = static_cast<double>(m_Target) - m_SwingBase;
    // A pivot that moved by d shifts the sideways offset and leaves the height alone. At length
    // 100, hanging straight down, d = 10 turns the angle to about 4 units.
    if (d != 0)
        theta = std::atan2(length * std::sin(theta) + d, length * std::cos(theta));
    const double accel = -(10.0 / length) * std::sin(theta) - m_SwingDamping * m_SwingSpeed;
    // Uses the speed from before this step plus half the acceleration, so m_SwingSpeed may be
    // raised only afterwards.
    const int32_t out = RoundToInt((theta + m_SwingSpeed + accel / 2) * cFudgeUnitsPerRadian);
    m_SwingSpeed += accel;
    return out;
}

int32_t Fudger::Normalised(int64_t value) const
{
    if (!IsFudgingDegrees())
        return Saturated(value);
    // Dropping whole turns keeps the angle and makes the value fit the int that NormalizeAngleFunc
    // takes.
    if (value < INT32_MIN || value > INT32_MAX)
        value %= 256;
    return NormalizeAngleFunc(static_cast<int>(value));
}

int64_t Fudger::Difference(int32_t from, int32_t to) const
{
    if (m_Kind == eFudgeDegrees)
        return MinDiffAngle(from, to);
    return static_cast<int64_t>(to) - from;
}

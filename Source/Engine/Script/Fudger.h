#pragma once
// A fudger drives one integer of an animated figure (a body angle, an eyelid
// height, a size offset, a screen shift) from frame to frame so that it moves
// smoothly instead of jumping. It is an integrator: each frame its owner
// passes in the value the figure has now (normally the fudger's own output
// of the frame before) and stores the returned value back. The motion state
// (speed, accumulated alignment, pendulum speed) stays in the fudger.
//
// Directives: none passes the value through; aim accelerates toward a target
// with braking and a speed cap; drift adds a constant each step; align
// spreads a difference over a number of steps; decay runs out a given speed;
// swing moves the value like a pendulum hanging from a moving pivot.
//
// A fudger is a plain record: other subsystems copy fudgers whole.

#include <cstdint>
#include <type_traits>

// The kind of value a fudger drives. Angles are 256ths of a turn, kept
// within -128..128; kind 1 takes differences the short way round, kind 2
// takes them as plain subtractions.
enum FudgeMode : int32_t {
    eFudgeLinear = 0,
    eFudgeDegrees = 1,
    eFudgeDegreesLinearDiff = 2
};

class Fudger {
public:
    enum FudgeDirectiveType : int32_t {
        eFudgeNone = 0,
        eFudgeSuspended = 1,
        eFudgeAim = 2,
        eFudgeDrift = 3,
        eFudgeAlign = 4,
        eFudgeDecay = 5,
        eFudgeSwing = 6,
        eFudgeSwing2 = 7 // steps exactly like eFudgeSwing
    };

    // The default target that means "none": Reset then leaves the directive
    // at none.
    static constexpr int32_t cNoDefaultTarget = 2147483647;
    static constexpr int32_t cDefaultLowerLim = -2147483647 - 1;
    static constexpr int32_t cDefaultUpperLim = 2147483646;
    // The stopping distance adds at most this many terms.
    static constexpr int cMaxBrakeTerms = 10000;

    // ---- set-up ----

    // The name is a label for the reader of the call only; it is not kept.
    void InitFudger(const char* name, FudgeMode kind);
    // A negative steps, damping percentage or brake lag keeps that field;
    // then SetAimRate(rate), and the resulting maximum speed, acceleration
    // and damping become the defaults that Reset restores.
    void SetDefaultAimRate(int32_t rate, int steps, int dampingPercent, int brakeLag);
    // Maximum speed rate / 100 units per step; the acceleration is that
    // spread over the step count, and never below 1.0.
    void SetAimRate(int32_t rate);
    void SetDefaultAimTarget(int32_t target) { m_DefaultTarget = target; }
    void SetLowerLim(int32_t lim) { m_LowerLim = lim; }
    void SetUpperLim(int32_t lim) { m_UpperLim = lim; }
    int32_t GetLowerLim() const { return m_LowerLim; }
    int32_t GetUpperLim() const { return m_UpperLim; }

    // ---- directives (each replaces the current one) ----

    void SetAimTarget(int32_t target);
    // Outputs the value at the next update whatever comes in, then passes
    // inputs through.
    void SetFudgerNow(int32_t value);
    void SetDriftTarget(int32_t drift);
    // Arms an alignment to the target; AlignOverStepsGo starts it once.
    void SetupAlign(int32_t target);
    void AlignOverStepsGo(int steps);
    // Runs out `speed`, losing `rate` each step. The target is not used.
    void DecayToTarget(int32_t target, int32_t speed, int32_t rate);
    // Called every frame with the pivot's position. The swing restarts from
    // rest only when the flavour changes.
    void SetSwingTarget(int32_t pivot, bool secondFlavour, int length, double damping);
    void DeactivateFudger() { m_Directive = eFudgeNone; }
    // One level: a second Suspend keeps the directive saved by the first.
    void Suspend();
    void Resume();
    // Default rates back; aims at the default target, or none without one.
    // Speed, drift and limits stay.
    void Reset();
    void DisableAiming() { m_AimingDisabled = true; }
    void EnableAiming() { m_AimingDisabled = false; }

    // ---- stepping ----

    // Keeps the input as the current value; passes it through while the
    // directive is none and no set-now is pending, else InternalUpdate.
    int32_t Update(int32_t input);
    // Set-now first, else the directive's step; then the limits.
    int32_t InternalUpdate(int32_t input);

    int32_t GetCurVal() const { return m_CurVal; }
    void SetCurVal(int32_t value) { m_CurVal = value; }
    int32_t GetTarget() const { return m_Target; }
    FudgeDirectiveType GetFudgerType() const { return m_Directive; }
    bool IsFudgingDegrees() const { return m_Kind == eFudgeDegrees || m_Kind == eFudgeDegreesLinearDiff; }
    // The change made by the last full update.
    int32_t GetSpeed() const;

    // Read by the owner and the tests.
    FudgeMode GetKind() const { return m_Kind; }
    int32_t GetDefaultTarget() const { return m_DefaultTarget; }
    bool GetAimingDisabled() const { return m_AimingDisabled; }
    double GetAcceleration() const { return m_Accel; }
    double GetMaxSpeed() const { return m_MaxSpeed; }
    double GetDamping() const { return m_Damping; }
    double GetAimSpeed() const { return m_Speed; }
    double GetSwingSpeed() const { return m_SwingSpeed; }

private:
    void AimStep(int32_t input);
    int32_t DriftStep(int32_t input) const;
    int32_t AlignStep(int32_t input);
    int32_t DecayStep(int32_t input);
    int32_t SwingStep(int32_t input);
    // Normalised to -128..128 for the angle kinds.
    int32_t Normalised(int64_t value) const;
    // The turn from `from` to `to` by the kind's rule.
    int64_t Difference(int32_t from, int32_t to) const;

    FudgeMode m_Kind = eFudgeLinear;
    bool m_SetNow = false;
    FudgeDirectiveType m_Directive = eFudgeNone;
    int32_t m_SuspendedDirective = eFudgeNone;
    int32_t m_Target = 0; // the aim target; the pivot for a swing
    int32_t m_LowerLim = cDefaultLowerLim;
    int32_t m_UpperLim = cDefaultUpperLim;
    int32_t m_PrevVal = 0;
    int32_t m_CurVal = 0;
    double m_Speed = 0; // value units per step
    int32_t m_DefaultTarget = cNoDefaultTarget;
    bool m_AimingDisabled = false;
    double m_Accel = 0;
    double m_DefaultAccel = 0;
    double m_MaxSpeed = 0;
    double m_DefaultMaxSpeed = 0;
    double m_Damping = 0; // factor kept of the speed after each aim step
    double m_DefaultDamping = 0;
    int32_t m_StepCount = 0;
    int32_t m_BrakeLag = -1; // stopping distance / (brake lag + 1)
    int32_t m_Drift = 0;
    int32_t m_AlignTarget = 0;
    bool m_AlignArmed = false;
    int32_t m_AlignSteps = 0;
    int32_t m_AlignStepCount = 0;
    double m_AlignAccum = 0;
    double m_AlignStep = 0;
    int32_t m_DecayRate = 0;
    int32_t m_SwingBase = 0; // pivot at the previous SetSwingTarget
    double m_SwingSpeed = 0; // radians per step
    int32_t m_SwingLength = 147;
    double m_SwingDamping = 0.2;
};

static_assert(std::is_trivially_copyable_v<Fudger>, "fudgers are copied whole");

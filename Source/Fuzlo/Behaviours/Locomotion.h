#pragma once
// Locomotion: how a plan moves the baby across the floor. The plan resets
// the locomotion settings, sets the few it needs and calls
// LocomoteToSprite1 or LocomoteToPoint2; the baby then runs this family of
// states until it reports the plan step as succeeded (arrived, or in turning
// mode facing the wanted way) or failed, through SetPlanStepStatus only:
//   Locomote (27) prepares the move (eyelids, a point clamped into the
//     window, a preparatory action, the head) and hands over;
//   PerformLocomote (33) steps toward the target one action at a time,
//     aiming at the window's edge or below the horizon for a target out of
//     reach, going around what it bumps into, and decides when it arrived;
//   SpinOnAFoot (45) turns the baby on the spot before a step;
//   WaitBelowHorizon (54) waits under a raised target until it comes down,
//     or gives up by chance;
//   TripAndSkid (50) is registered and never entered.
// A target that reads empty (deleted during the locomotion) fails the step
// in the first frame it is seen, in every state of the family.

#include <functional>

#include "Behaviours/BabyBehaviours.h"

class BabySprite;

// The actions the family pushes (the baby's script, content/scripts/baby/
// locomotion.txt).
namespace babylocomotion {
constexpr int cShortStep = 15;
constexpr int cRareShortStep = 71;
constexpr int cLongStep = 72;
constexpr int cCarryingStep = 384;
constexpr int cNonCrawlingStep = 432;
constexpr int cSpinLeft = 363;  // a positive turn
constexpr int cSpinRight = 364; // a negative turn
constexpr int cCarryingSpin = 584;
constexpr int cSoiledStart = 695;
// Modes of m_locomoteKind.
constexpr int cBumpFailsMode = 4;
constexpr int cFarStepsMode = 9;
constexpr int cTurningMode = 11;
// The effort up to which the short step is taken.
constexpr int cShortStepEffort = 200;
// A target this far below the horizon is aimed at when it hangs above it.
constexpr int cBelowHorizon = 30;
// The detour's span limits: a right-angle detour and a narrow one.
constexpr int cDetourSpan = 200;
constexpr int cNarrowDetourSpan = 100;

// The step PerformLocomote chooses from what it knows; -1 when a carrying
// baby cannot crawl (the step fails). `tired` is the tiredness roll's
// outcome; `rareVariant` rolls for the rare short step, only when a short
// step is taken.
int ChooseLocomotionStep(int distance, int rotation, bool tired, bool carrying, bool canCrawl, int mode,
    const std::function<bool()>& rareVariant);
// The effort of a step: the distance, up to twice it when the baby faces
// into or out of the room.
int LocomotionEffort(int distance, int rotation);
// Whether a rotation lies in the facing window; the maximum is taken a full
// turn up when the minimum is above it, and the window then wraps.
bool IsInFacingWindow(int rotation, int minimum, int maximum);
// The middle of the facing window, with the same wrap.
int FacingWindowMiddle(int minimum, int maximum);
// The baby's rotation set at once (what GetSpriteRotation1 reads).
void SetBabyRotationNow(BabySprite& baby, int angle);
} // namespace babylocomotion

class BabyStateLocomote : public BabyLibraryState {
public:
    BabyStateLocomote() : BabyLibraryState(eBabyState_Locomote) {}
    BabyStateLocomote* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStatePerformLocomote : public BabyLibraryState {
public:
    BabyStatePerformLocomote() : BabyLibraryState(eBabyState_PerformLocomote) {}
    BabyStatePerformLocomote* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateSpinOnAFoot : public BabyLibraryState {
public:
    BabyStateSpinOnAFoot() : BabyLibraryState(eBabyState_SpinOnAFoot) {}
    BabyStateSpinOnAFoot* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateWaitBelowHorizon : public BabyLibraryState {
public:
    // Idle actions played before the baby may give up, and the chance it
    // gives up as each later one ends.
    static constexpr int cPatientActions = 2;
    static constexpr int cGiveUpChance = 25;

    BabyStateWaitBelowHorizon() : BabyLibraryState(eBabyState_WaitBelowHorizon) {}
    BabyStateWaitBelowHorizon* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateTripAndSkid : public BabyLibraryState {
public:
    BabyStateTripAndSkid() : BabyLibraryState(eBabyState_TripAndSkid) {}
    BabyStateTripAndSkid* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite&, bool, bool) override {}
};

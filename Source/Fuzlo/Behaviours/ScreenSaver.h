#pragma once
// The screen saver: the babies in the saver's area drift across the screen
// one pass after another. A pass enters from 5 pixels beyond one edge of the
// window, moves 3 pixels a frame straight or diagonally across while the
// baby turns, looks about and changes moods, and ends once the baby has
// wholly left the window on the far side; the goal then starts over for the
// next pass, for as long as the saver runs. A lone baby moves from its first
// frame; several start one by one (1 % a frame), so they do not cross in
// step.

#include "Behaviours/BabyBehaviours.h"

namespace babysaver {
// The drift scripts (the baby's script, content/scripts/baby/locomotion.txt).
constexpr int cDriftLooking = 622;
constexpr int cDriftTurning = 624;
constexpr int cDriftWaving = 625;
constexpr int cDriftVertical = 626;
constexpr int cDriftDreaming = 680;
constexpr int cDriftDiagonal = 579;
constexpr int cDriftDiagonalRare = 623;
// The pass's speed on a moving axis and how far beyond the window it starts.
constexpr int cDriftSpeed = 3;
constexpr int cStartBeyond = 5;
// Straight passes start this far from the window's corners.
constexpr int cFromCorner = 100;
} // namespace babysaver

class BabyGoalScreenSaver : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ScreenSaver];
    BabyGoalScreenSaver() : BabyLibraryGoal(eBabyGoal_ScreenSaver) {}
    BabyGoalScreenSaver* Clone() const override { return CloneBehaviour(*this); }
    // Never ends: once its plan is over it starts again at once.
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 enters the state (ScreenSaver0, a fresh pass each time); step 4
// rewards and succeeds.
class BabyPlanScreenSaver : public BabyLibraryPlan {
public:
    BabyPlanScreenSaver() : BabyLibraryPlan(eBabyPlan_ScreenSaver) {}
    BabyPlanScreenSaver* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// One pass. Working fields: m_currentScript the drift script, m_statePoint1
// the corner of the draw rectangle the pass moves, m_statePoint2 its
// velocity, m_stateValue2 the path (1-4), m_stateFlag3 moving,
// m_stateValue1 the turn a frame, m_stateValue3 the look mode (1 the
// player, 2 forward, 3 random points), m_stateValue4 the mood emotion's id.
// The entering call places the baby and does not test the pass's end, so
// every pass is drawn before it can end; leaving keeps the mood.
class BabyStateScreenSaver : public BabyLibraryState {
public:
    BabyStateScreenSaver() : BabyLibraryState(eBabyState_ScreenSaver) {}
    BabyStateScreenSaver* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

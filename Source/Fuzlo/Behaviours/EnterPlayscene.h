#pragma once
// Entering the scene: a baby that follows the player into another area
// crawls in from beyond the window's left edge, at a height that keeps
// several babies apart, held turned toward the inside until its left edge is
// in, and the entry is over once it has come a little way inside (or the
// walk reports its end). The baby files the goal itself at the end of its
// entry countdown; no goal search chooses it.

#include "Behaviours/BabyBehaviours.h"

namespace babyentering {
// How far the band starts below the horizon, how much lower it starts in
// the area named cBackYard, its least height, and how far above the
// window's bottom it ends.
constexpr int cBelowHorizon = 50;
constexpr int cBackYardDrop = 150;
constexpr const char* cBackYard = "Back Yard";
constexpr int cLeastBand = 50;
constexpr int cAboveBottom = 100;
// Two babies keep this far from the band's ends when it is wider than
// cWideBand.
constexpr int cPairInset = 50;
constexpr int cWideBand = 150;
// Where the baby is put first, and how far inside the left edge it heads.
constexpr int cStartX = -1000;
constexpr int cWalkInside = 400;

// The top of the band: the horizon given plus cBelowHorizon, lower in the
// back yard.
int EnteringBandTop(int horizon, bool backYard);
// The height a baby enters at, for a band from `top` down to the window's
// bottom, `adopted` babies and this one's place among them (-1: not found).
// A lone baby's height is drawn from the band.
int EnteringHeight(int top, int windowBottom, int adopted, int place);
} // namespace babyentering

class BabyGoalEnterPlayscene : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_EnterPlayscene];
    BabyGoalEnterPlayscene() : BabyLibraryGoal(eBabyGoal_EnterPlayscene) {}
    BabyGoalEnterPlayscene* Clone() const override { return CloneBehaviour(*this); }
    // Abandoned when interrupted; done once its plan succeeded or failed.
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// The first call chooses the start (m_temp1 the rotation held while the
// baby is outside, m_temp2 how far inside its left edge must come, Data(1)
// and Data(2) the walk's point); step 0 walks, step 1 holds the rotation
// and ends early once inside, step 4 rewards and succeeds.
class BabyPlanEnterPlayscene : public BabyLibraryPlan {
public:
    BabyPlanEnterPlayscene() : BabyLibraryPlan(eBabyPlan_EnterPlayscene) {}
    BabyPlanEnterPlayscene* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

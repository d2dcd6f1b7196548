#pragma once
// Investigating: something new turns up, the baby crawls over, watches it
// and learns about it (its personality learns the sprite and it tells
// itself event 21 about it). Suckleable things, spoons, the further food
// kind and, by chance, anything else are learned at once; a mouse followed
// for more than 15 seconds, the cursor reached, or a free item now and then
// while watched end the investigation early by learning. A sprite that goes
// into a container fails the plan without learning.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalInvestigateSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_InvestigateSprite];
    BabyGoalInvestigateSprite() : BabyLibraryGoal(eBabyGoal_InvestigateSprite) {}
    BabyGoalInvestigateSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanInvestigateSprite : public BabyLibraryPlan {
public:
    static constexpr int cLearnAtOnceChance = 30;
    static constexpr int cLearnWhileWatchingChance = 25;
    static constexpr int cMouseSeconds = 15;
    static constexpr int cWatchActions[2] = {49, 51};
    static constexpr int cLearnedEvent = 21;
    static constexpr int cAimTolerance = 32;
    BabyPlanInvestigateSprite() : BabyLibraryPlan(eBabyPlan_InvestigateSprite) {}
    BabyPlanInvestigateSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

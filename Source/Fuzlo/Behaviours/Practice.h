#pragma once
// Standing and walking practice: a baby old enough to pull itself up
// practises by itself when it has nothing else to do. The plan alternates
// stand attempts (TryToStand) and walk attempts (TryToWalk); a failed stand
// is tried again, and after enough time each failed stand or ended walk may
// end the practice. The attempts themselves raise the getting-about stage
// now and then, and mark the practice's drama variable with each attempt,
// which paces how often a practice starts.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalTryToStandAndWalk : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_TryToStandAndWalk];
    // The getting-about skill and the stage from which the baby practises.
    static constexpr int cSkill = 0;
    static constexpr int cLeastStage = 4;
    static constexpr int cLeastEnergy = 25;
    // Half of the remaining searches pass; the drama variable's urgency
    // gates the rest.
    static constexpr int cPassChance = 50;
    static constexpr int cDramaVariable = 7;
    // Half of the practices are dropped rather than resumed when something
    // interrupts them.
    static constexpr int cAbandonChance = 50;
    static constexpr int cPriority = 99;
    static constexpr int cScore = 200;

    BabyGoalTryToStandAndWalk() : BabyLibraryGoal(eBabyGoal_TryToStandAndWalk) {}
    BabyGoalTryToStandAndWalk* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Steps: 0 a stand attempt (2 stood: on to 4; 3 fell: again, or the end
// after cStandSeconds by even chance); 4 a walk attempt (6 or 7: stand up
// again, or the end after cWalkSeconds by even chance); 72 the end.
class BabyPlanTryToStandAndWalk : public BabyLibraryPlan {
public:
    static constexpr int cStandSeconds = 15;
    static constexpr int cWalkSeconds = 30;
    static constexpr int cGoOnChance = 50;
    static constexpr int cEndStep = 72;

    BabyPlanTryToStandAndWalk() : BabyLibraryPlan(eBabyPlan_TryToStandAndWalk) {}
    BabyPlanTryToStandAndWalk* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

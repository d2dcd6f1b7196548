#pragma once
// Chasing: something that flies or scurries about draws the baby after it;
// it crawls up, watches, sets off again whenever the item comes near, and
// after a while stops by chance. A flyer may be reached for instead.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalChaseSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ChaseSprite];
    static constexpr int cChasedKind = 12;
    // Mouselike above this scurries; Flies above 0 flies.
    static constexpr int cMouselikeFrom = 50;
    static constexpr int cLeastEnergy = 25;
    BabyGoalChaseSprite() : BabyLibraryGoal(eBabyGoal_ChaseSprite) {}
    BabyGoalChaseSprite* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;

    // Something to chase: the chased kind, a mouse-like or a flying item.
    static bool IsChaseable(const ZuraSprite& item);
};

class BabyPlanChaseSprite : public BabyLibraryPlan {
public:
    static constexpr int cAimTolerance = 32;
    // Nearer than this, a watched item sets the baby off again.
    static constexpr int cNearDistance = 200;
    // From this many seconds on, a chance each second that the chase is over.
    static constexpr int cLeastSeconds = 15;
    static constexpr int cStopChance = 5;
    BabyPlanChaseSprite() : BabyLibraryPlan(eBabyPlan_ChaseSprite) {}
    BabyPlanChaseSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

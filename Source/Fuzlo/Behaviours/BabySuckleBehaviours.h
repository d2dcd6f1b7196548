#pragma once
// Drinking from a bottle the player holds out: the suckleSprite goal scores
// event 20 about a suckleable item in the hand; its plan crawls to the
// bottle, watches it, and drinks (the SuckleSprite state) once the teat is
// at the mouth in the drinking position, unless another baby is drinking.
// A medicine bottle the baby's health does not call for is refused with a
// turn of the head.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalSuckleSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_SuckleSprite];
    static constexpr int cPriority = 99;
    static constexpr int cBaseScore = 500;
    static constexpr int cCryingBaseScore = 200;

    BabyGoalSuckleSprite() : BabyLibraryGoal(eBabyGoal_SuckleSprite) {}
    BabyGoalSuckleSprite* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanSuckleSprite : public BabyLibraryPlan {
public:
    // The drinking position, the teat's nearness to the mouth, the watch.
    static constexpr int cDrinkingPosition = 24;
    static constexpr int cTeatNear = 20;
    static constexpr int cWatchScript = 2;
    static constexpr int cRefuseScript = 347;
    static constexpr int cRewalkSeconds = 5;

    BabyPlanSuckleSprite() : BabyLibraryPlan(eBabyPlan_SuckleSprite) {}
    BabyPlanSuckleSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// The medicine rule shared with the feeding chair: a bottle without
// medicine is always drunk; medicine only while biorhythm 3 is not 0 and
// biorhythm 4 is 50 or less.
bool BabyTakesFromBottle(BabySprite& baby, const ZuraSprite& bottle);

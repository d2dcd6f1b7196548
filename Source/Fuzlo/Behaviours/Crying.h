#pragma once
// Crying, emotional displays and being comforted. While the baby's crying
// handler has it crying, the cry goal takes the baby over: it turns to the
// player and plays crying actions until the crying stops or, once a
// tearful action has played, by chance. The emotional goal is a prepared
// display other behaviours add: turn to the player and play one given
// action with sad or mean eyes. The comforted plan waits for its step's
// result from outside; no goal selects it.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalCry : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Cry];
    static constexpr int cScore = 500;
    static constexpr int cPriority = 99;
    // The drama variable that counts crying bouts.
    static constexpr int cCryingDrama = 3;

    BabyGoalCry() : BabyLibraryGoal(eBabyGoal_Cry) {}
    BabyGoalCry* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanCry : public BabyLibraryPlan {
public:
    // The crying actions: the plain one, the turn from an offered item, the
    // two tearful ones.
    static constexpr int cCryAction = 358;
    static constexpr int cOfferedAction = 347;
    static constexpr int cTearfulAction1 = 390;
    static constexpr int cTearfulAction2 = 391;

    BabyPlanCry() : BabyLibraryPlan(eBabyPlan_Cry) {}
    BabyPlanCry* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyGoalEmotional : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Emotional];

    BabyGoalEmotional() : BabyLibraryGoal(eBabyGoal_Emotional) {}
    BabyGoalEmotional* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// The plan's first parameter is the action, its third the eyes: 1 mean,
// 0 sad, anything else unchanged.
class BabyPlanEmotional : public BabyLibraryPlan {
public:
    BabyPlanEmotional() : BabyLibraryPlan(eBabyPlan_Emotional) {}
    BabyPlanEmotional* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyPlanComfortedBySprite : public BabyLibraryPlan {
public:
    BabyPlanComfortedBySprite() : BabyLibraryPlan(eBabyPlan_ComfortedBySprite) {}
    BabyPlanComfortedBySprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// Step 0 of the plans that turn to the player first: already facing it
// (below 60 either way), on to step 4 at once; otherwise a turn toward the
// pointer, whose end the locomotion reports. True when the plan jumped
// (the caller returns).
bool TurnBabyToPlayer(BabySprite& baby, PlanToken& token);

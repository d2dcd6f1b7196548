#pragma once
// The food fight: a baby put down at a bowl glides onto it and sits
// (DroppedAtFoodBowl), then its foodFight goal runs the FoodFight state:
// it grabs blobs of food out of the bowl, throws them at the other babies
// or anywhere, laughs at a hit and is cross when hit, until the bowl is
// empty, it tires of it, or the bowl is moved away (or destroyed, which
// counts as moved: the fight fails and no glide aims at it).

#include "Behaviours/BabyBehaviours.h"

class BabyStateDroppedAtFoodBowl : public BabyLibraryState {
public:
    static constexpr int cSitAtBowlScript = 538;
    static constexpr int cGuidedBall = 24;
    static constexpr int cGlideFrames = 25;
    static constexpr int cAboveBowl = 25;
    static constexpr int cGoalPriority = 99;

    BabyStateDroppedAtFoodBowl() : BabyLibraryState(eBabyState_DroppedAtFoodBowl) {}
    BabyStateDroppedAtFoodBowl* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyGoalFoodFight : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_FoodFight];
    BabyGoalFoodFight() : BabyLibraryGoal(eBabyGoal_FoodFight) {}
    BabyGoalFoodFight* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 starts the fight; step 4 rewards and succeeds.
class BabyPlanFoodFight : public BabyLibraryPlan {
public:
    BabyPlanFoodFight() : BabyLibraryPlan(eBabyPlan_FoodFight) {}
    BabyPlanFoodFight* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// The fight's working fields: m_stateValue1 the fight emotion's id,
// m_stateValue2 the throw cool-down, m_stateValue3 the frames until the
// emotion is renewed, m_stateFlag a throw hit a baby, m_stateSprite the
// last thrower, m_stateValue8 and m_stateValue9 the bowl's point at the
// start.
class BabyStateFoodFight : public BabyLibraryState {
public:
    static constexpr int cWatchScript = 2;
    static constexpr int cHoldScript = 650;
    static constexpr int cGrabScript = 671;
    static constexpr int cLaughScript = 675;
    static constexpr int cMessScript = 608;
    static constexpr int cGrabBall = 20;
    static constexpr int cThrowBall = 23;
    static constexpr int cGrabReach = 50;
    static constexpr int cMovedTooFar = 25;
    static constexpr int cThrowCoolDown = 28;
    static constexpr int cNearBaby = 100;
    static constexpr int cTireChance = 5;

    BabyStateFoodFight() : BabyLibraryState(eBabyState_FoodFight) {}
    BabyStateFoodFight* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

private:
    static void Throw(BabySprite& baby, ZuraSprite& held);
    static void RenewEmotion(BabySprite& baby);
    // The next action once one has ended; false when the fight is over.
    static bool NextAction(BabySprite& baby, ZuraSprite& bowl);
};

#pragma once
// The feeding chair: the perchlet goal never ends by itself (lifting the
// baby out ends it); its plan is an endless loop around the seated Perchlet
// state, sending the baby into one activity at a time (scoop food from a
// container on the tray, pick up a tray item, drink from a bottle held to
// its mouth, reach for an inedible item the player shows, be fed an edible
// one) and back. PickFoodBlobInPerchlet is the scoop: a blob of the
// container's food made at the scoop's cue and held at the hand ball.

#include "Behaviours/BabyBehaviours.h"

class GoalManager;

class BabyGoalPerchlet : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Perchlet];
    BabyGoalPerchlet() : BabyLibraryGoal(eBabyGoal_Perchlet) {}
    BabyGoalPerchlet* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanPerchlet : public BabyLibraryPlan {
public:
    // The activities' first steps.
    static constexpr int cSit = 0;
    static constexpr int cBeFed = 4;
    static constexpr int cSuckle = 36;
    static constexpr int cPickUp = 40;
    static constexpr int cScoop = 44;
    static constexpr int cReach = 48;
    static constexpr int cMouthNear = 100;
    static constexpr int cReachFar = 400;
    static constexpr int cComplainSeconds = 7;
    static constexpr int cReachSeconds = 10;

    BabyPlanPerchlet() : BabyLibraryPlan(eBabyPlan_Perchlet) {}
    BabyPlanPerchlet* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}

private:
    static void ChooseActivity(BabySprite& baby, GoalManager& goals, PlanToken& token);
    static void ComplainAboutReach(BabySprite& baby, ZuraSprite& item);
};

class BabyStatePickFoodBlobInPerchlet : public BabyLibraryState {
public:
    // The scoop actions: outside a chair, and in it by tray place.
    static constexpr int cPlainScript = 3;
    static constexpr int cChairScript = 433;
    static constexpr int cFirstPlaceScript = 508;
    static constexpr int cThirdPlaceScript = 507;
    static constexpr int cOtherPlaceScript = 506;
    static constexpr int cHandBall = 20;
    static constexpr int cSeatBall = 17;
    static constexpr int cReachBall = 22;
    static constexpr int cSecondHandBall = 23;
    static constexpr int cHandReach = 50;

    BabyStatePickFoodBlobInPerchlet() : BabyLibraryState(eBabyState_PickFoodBlobInPerchlet) {}
    BabyStatePickFoodBlobInPerchlet* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The scoop action for the container from where the baby sits.
    static int ChooseScript(BabySprite& baby, ZuraSprite* container);
};

// What the chair's behaviours share.
// The baby sits in a feeding chair (its seat of item kind 30).
bool BabySitsInFeedingChair(const BabySprite& baby);
// A bowl or jar of item kind 8 that answers it is a food container and
// still has food.
bool IsFoodContainerWithFood(ZuraSprite* sprite);
// While seated, the baby's seat ball is kept on the chair's alignment point.
void KeepBabyOnChair(BabySprite& baby);

#pragma once
// Reaching for what the player's hand holds: a toy held in front of the
// baby's face long enough files the reactToCursorHeldSprite goal (the
// environment handling does, never a search). The plan reaches out, asks
// for the toy first when the baby already wants it, complains after a
// while, and gives up when the toy stays out of reach; the state stretches
// the arm toward the toy and, from the stretched frame on, grabs it from
// the player's hand or fumbles it. Success hands over to play.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalReactToCursorHeldSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ReactToCursorHeldSprite];
    // The play goals' priority after a successful reach.
    static constexpr int cPlayPriority = 98;

    BabyGoalReactToCursorHeldSprite() : BabyLibraryGoal(eBabyGoal_ReactToCursorHeldSprite) {}
    BabyGoalReactToCursorHeldSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanReachOutForCursorHeldSprite : public BabyLibraryPlan {
public:
    // The complaint comes after this many whole seconds; the plan gives up
    // after cGiveUpSeconds, or when the toy is farther than cFarAway.
    static constexpr int cComplainSeconds = 7;
    static constexpr int cGiveUpSeconds = 10;
    static constexpr int cFarAway = 400;

    BabyPlanReachOutForCursorHeldSprite() : BabyLibraryPlan(eBabyPlan_ReachOutForCursorHeldSprite) {}
    BabyPlanReachOutForCursorHeldSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }
};

class BabyStateReachOutForCursorHeldSprite : public BabyLibraryState {
public:
    // The grasp is tried from this frame in the stretched position on.
    static constexpr int cGraspFromFrame = 6;
    // The universal balls: the grasping hand's point, where a taken toy is
    // held, where a second-hand item goes, the seat.
    static constexpr int cHandBall = 7;
    static constexpr int cGraspBall = 20;
    static constexpr int cSecondHandBall = 23;
    static constexpr int cSeatBall = 17;
    // The layered arm action.
    static constexpr int cArmLayerAction = 277;

    BabyStateReachOutForCursorHeldSprite() : BabyLibraryState(eBabyState_ReachOutForCursorHeldSprite) {}
    BabyStateReachOutForCursorHeldSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// The reach variant the state plays: the reach script, the stretched and
// closing neutral positions, the grab script.
struct BabyReachVariant {
    int reach, stretched, grab, closing;
};
BabyReachVariant BabyReachVariantFor(int action);

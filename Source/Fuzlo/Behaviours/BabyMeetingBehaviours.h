#pragma once
// Face to face: two babies that meet walk up to each other and play a
// meeting action again and again, each going on only while the other
// baby's active goal is face to face with it; the meeting sets an emotion
// on each baby, which its clean-up removes. The goal has the base filter:
// the baby's handling of another baby's events adds it to both babies.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalFaceToFace : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_FaceToFace];
    BabyGoalFaceToFace() : BabyLibraryGoal(eBabyGoal_FaceToFace) {}
    BabyGoalFaceToFace* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 walks up to the other baby (the goal's object), 4-6 play the
// meeting action (the first parameter) again, 8 rewards and succeeds. The
// plan fails once the other baby, having faced this one, turns away, or
// when it is gone.
class BabyPlanFaceToFace : public BabyLibraryPlan {
public:
    static constexpr int cAimTolerance = 50;
    static constexpr int cReach = 200;
    // After this many seconds in the meeting a 20 % chance ends it at the
    // end of each action.
    static constexpr int cMeetingSeconds = 9;
    static constexpr int cEndDraw = 80;

    BabyPlanFaceToFace() : BabyLibraryPlan(eBabyPlan_FaceToFace) {}
    BabyPlanFaceToFace* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }
};

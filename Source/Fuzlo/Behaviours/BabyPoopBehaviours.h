#pragma once
// Pooping: when the baby's poop countdown (the record's diaper countdown)
// has run out, it turns to the player, strains until it succeeds, fills its
// diaper (which restarts the countdown), shows relief and says its word for
// poop.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalPoop : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Poop];
    static constexpr int cPriority = 99;
    static constexpr int cScore = 500;
    // The diaper status of a baby without a diaper.
    static constexpr int cNoDiaper = 2;

    BabyGoalPoop() : BabyLibraryGoal(eBabyGoal_Poop) {}
    BabyGoalPoop* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 turns to the player, 4-6 strain (again until it succeeds), 8-9
// the relief action with the happy emotion 30 frames in (a quarter of the
// poops), 12-13 the relieved action with the poop word, 16 the reward.
class BabyPlanPoop : public BabyLibraryPlan {
public:
    static constexpr int cStrainEmotion = 9;
    static constexpr int cHappyEmotion = 0;
    static constexpr int cStrainOfferedAction = 347;
    static constexpr int cStrainAction = 360;
    static constexpr int cReliefAction = 661;
    static constexpr int cRelievedAction = 362;
    static constexpr int cPoopConcept = 33;
    // The word is said first this many frames into the relieved action.
    static constexpr int cFirstWordFrames = 42;
    static constexpr int cHappyAfterFrames = 30;

    BabyPlanPoop() : BabyLibraryPlan(eBabyPlan_Poop) {}
    BabyPlanPoop* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }
};

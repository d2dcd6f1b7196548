#pragma once
// Sleeping: a tired baby chooses to sleep (or is put down asleep), lies
// down, falls asleep through its sleep actions, and wakes when rested. The
// baby's sleep services choose the next sleep action (HandleSleepScripts)
// and answer the cues (HandleSleepCues); the state reports success when the
// wake-up sequence is over.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalSleep : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Sleep];
    // The two bands of tiredness: below cExhausted the baby must sleep
    // (priority 99, ten times the score); below cTired it may.
    static constexpr int cExhausted = 10;
    static constexpr int cTired = 30;
    static constexpr int cExhaustedPriority = 99;
    static constexpr int cTiredPriority = 75;
    static constexpr int cExhaustedMultiplier = 10;
    static constexpr int cBaseScore = 25;
    // A toy to sleep with must be this soft at least.
    static constexpr int cSoftEnough = 75;

    BabyGoalSleep() : BabyLibraryGoal(eBabyGoal_Sleep) {}
    BabyGoalSleep* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 enters the Sleep state (asleep at once when the first parameter is
// not 0); step 4 rewards and succeeds.
class BabyPlanSleep : public BabyLibraryPlan {
public:
    BabyPlanSleep() : BabyLibraryPlan(eBabyPlan_Sleep) {}
    BabyPlanSleep* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyStateSleep : public BabyLibraryState {
public:
    // The first action awake, and the way in for a baby put down asleep:
    // lying down, then the quiet sleeping loop; the sleeping emotion.
    static constexpr int cAwakeStartScript = 2;
    static constexpr int cAsleepLieDownScript = 485;
    static constexpr int cAsleepLoopScript = 575;
    static constexpr int cSleepingEmotion = 11;

    BabyStateSleep() : BabyLibraryState(eBabyState_Sleep) {}
    BabyStateSleep* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

#pragma once
// Looking around and making room: with nothing to do, or between two goals,
// the baby turns to the player when it faces away and looks from toy to toy,
// and may single one out (event 21 about it); the make-room state waits
// until no other character crowds the baby before it goes on.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalLookAroundAtToys : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_LookAroundAtToys];
    static constexpr int cLookAroundPriority = 75;
    static constexpr int cLookAroundScore = 200;

    BabyGoalLookAroundAtToys() : BabyLibraryGoal(eBabyGoal_LookAroundAtToys) {}
    BabyGoalLookAroundAtToys* Clone() const override { return CloneBehaviour(*this); }
    // With nothing to do, neither crying nor asleep, clear of the window's
    // sides and bottom, and no sprite offered.
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 turns to the player (a facing locomotion) unless the baby already
// faces it; step 4 looks around (script 2); step 8 rewards and succeeds.
class BabyPlanLookAroundAtToys : public BabyLibraryPlan {
public:
    // The rotation (either way) within which the baby counts as facing the
    // player, and the facing window it turns into.
    static constexpr int cFacingLimit = 59;
    static constexpr int cTurnWindow = 30;
    static constexpr int cLookAroundScript = 2;

    BabyPlanLookAroundAtToys() : BabyLibraryPlan(eBabyPlan_LookAroundAtToys) {}
    BabyPlanLookAroundAtToys* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// Plays the look-around script over and over while the head follows one toy
// after another; the chance to stop grows with each toy; at the end the
// baby may single one out (event 21, only below cEventPriorityLimit) and
// the step succeeds.
class BabyStateLookAroundAtToys : public BabyLibraryState {
public:
    static constexpr int cEventPriorityLimit = 76;

    BabyStateLookAroundAtToys() : BabyLibraryState(eBabyState_LookAroundAtToys) {}
    BabyStateLookAroundAtToys* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// Finds the first other character too close (m_tooCloseSprite; never
// m_spaceIgnoredSprite) and waits for the end of the running script while
// there is one; then hands back once through ResumeAfterHeld: the plan step
// succeeds, or goal processing comes back on when it was off on entry.
class BabyStateGimmeSpace : public BabyLibraryState {
public:
    BabyStateGimmeSpace() : BabyLibraryState(eBabyState_GimmeSpace) {}
    BabyStateGimmeSpace* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

#pragma once
// Reacting to music: when a record player starts or keeps playing, babies
// go to it. A lively tune or any other song makes a baby that is not
// crying dance (the special dance for the baby named cSpecialDancer or a
// song whose name begins "disco"), now and then breaking off to watch
// another baby; a lullaby, or crying, makes it sing along or listen, and a
// lullaby may make it sleepy. The baby notices within a second that the
// music stopped, watches the player a moment and is done; afterwards it may
// want the record.

#include "Behaviours/BabyBehaviours.h"

class Sprite_Record_Player_X1;

class BabyGoalReactToMusic : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ReactToMusic];
    BabyGoalReactToMusic() : BabyLibraryGoal(eBabyGoal_ReactToMusic) {}
    BabyGoalReactToMusic* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanDanceSingOrListen : public BabyLibraryPlan {
public:
    static constexpr const char* cSpecialDancer = "Zelnorf";
    static constexpr int cDanceAction = 382;
    static constexpr int cSpecialDanceAction = 663;
    static constexpr int cSingAction = 387;
    static constexpr int cSobAlongAction = 65;
    // The energy a lullaby may leave the baby with.
    static constexpr int cSleepyEnergy = 10;
    static constexpr int cRecordConcept = 104;
    BabyPlanDanceSingOrListen() : BabyLibraryPlan(eBabyPlan_DanceSingOrListen) {}
    BabyPlanDanceSingOrListen* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override;

    // The dance action for the baby at the player: the special one for the
    // special dancer's exact name or a "disco" song.
    static int DanceAction(const BabySprite& baby, ZuraSprite* player);
};

#pragma once
// Making music: a baby takes up an instrument (an item with NiceNoisy of 1
// or more), walks to a point behind it and comes at it from there, docks to
// a drum and plays; a piano it plays only when it arrives straight on. A
// baby that finds another already playing the instrument joins it, playing
// along or listening by turns. The plan's end ends the baby's part in a jam.
//
// Stand-in bodies (docs/stand-ins.md) of the states these drive until the
// instruments' own states are built: DockToDrum puts the baby behind the
// drum and succeeds; PlayMusic beats the instrument alone for a few
// seconds, telling every character of each beat (event 13, and 17 every
// third), then succeeds.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalPlayMusic : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_PlayMusic];
    static constexpr int cLeastEnergy = 15;
    static constexpr int cStruckEvent = 17;
    BabyGoalPlayMusic() : BabyLibraryGoal(eBabyGoal_PlayMusic) {}
    BabyGoalPlayMusic* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanPlayMusic : public BabyLibraryPlan {
public:
    static constexpr int cDrumKind = 25;
    static constexpr int cPianoKind = 37;
    static constexpr int cJoinStep = 68;
    static constexpr int cListenStep = 72;
    static constexpr int cAgainChance = 80;
    BabyPlanPlayMusic() : BabyLibraryPlan(eBabyPlan_PlayMusic) {}
    BabyPlanPlayMusic* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override;

    // The other baby of the room whose active goal is playMusic on this
    // instrument; null when none.
    static BabySprite* PlayingPartner(BabySprite& baby, ZuraSprite* instrument);
};

// The stand-in bodies of DockToDrum and PlayMusic; false for any other state.
bool RunBabyMusicStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving);

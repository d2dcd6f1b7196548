#pragma once
// Making music: a baby takes up an instrument (an item with NiceNoisy of 1
// or more), walks to a point behind it and comes at it from there, docks to
// a drum and plays; a piano it plays only when it arrives straight on. A
// baby that finds another already playing the instrument joins it, playing
// along or listening by turns. The plan's end ends the baby's part in a jam.
//
// The instrument states: a baby docks at a drum (carrying it on its lap)
// or sits at the piano and plays, alone or in a jam; a baby the player
// drops on a drum or the piano settles at it and asks to play.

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

class BabyStateDockToDrum : public BabyLibraryState {
public:
    static constexpr int cDock = 539;
    static constexpr int cDockUBall = 24;
    static constexpr int cFudgerRate = 2000;
    BabyStateDockToDrum() : BabyLibraryState(eBabyState_DockToDrum) {}
    BabyStateDockToDrum* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// Working values: the baby's m_musicPlay; m_stateCounter the frames in the
// state.
class BabyStatePlayMusic : public BabyLibraryState {
public:
    static constexpr int cDrumKind = 25;
    static constexpr int cPianoKind = 37;
    static constexpr int cHoldUBall = 24;
    static constexpr int cDrumHandUBall = 17;
    static constexpr int cPianoHandUBall = 6;
    static constexpr int cDrumPosition = 53;
    static constexpr int cPianoPosition = 55;
    static constexpr int cAlignEvery = 4;
    static constexpr int cAlignFrames = 10;
    static constexpr int cSoloFrames = 420;
    static constexpr int cSoloEndChance = 3;
    static constexpr int cJamEndChance = 25;
    BabyStatePlayMusic() : BabyLibraryState(eBabyState_PlayMusic) {}
    BabyStatePlayMusic* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The piano key a strike plays for the action (1 to 7).
    static int KeyForAction(int action);
    // The first action of a play for the instrument and music stage.
    static int OpeningAction(BabySprite& baby, ZuraSprite* instrument, int stage);
    // The instrument left where it stood when the play began; a drum on the
    // baby's lap moves with the baby and is never taken as moved.
    static bool InstrumentMoved(BabySprite& baby, ZuraSprite& instrument);
};

// Working value: m_stateValue1 the turn aimed at.
class BabyStateDroppedAtMusicalInstrument : public BabyLibraryState {
public:
    static constexpr int cSettle = 538;
    static constexpr int cGlideUBall = 24;
    static constexpr int cGlideFrames = 25;
    static constexpr int cPianoAbove = 50;
    static constexpr int cPianoTurn = -10;
    static constexpr int cGoalPriority = 99;
    BabyStateDroppedAtMusicalInstrument() : BabyLibraryState(eBabyState_DroppedAtMusicalInstrument) {}
    BabyStateDroppedAtMusicalInstrument* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

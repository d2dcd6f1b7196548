#pragma once
// Practising standing and walking: the two attempts the practice plan
// starts. Each picks the baby's next action by its stage of getting about
// (the working stage, which may be taken lower on entry), decides at random
// whether the attempt ends in a fall or a sit-down, and raises the stage by
// chance when an attempt ran at the baby's full stage. While either runs the
// player may take the baby's hand (a press over it): the pointer is pinned
// to the hand and slowed, and a stand no longer falls while helped.
//
// Working fields: m_stateFlag the chosen action ends the attempt,
// m_stateFlag2 the stand's second family of actions, m_stateValue1 the
// working stage, m_stateTimer the id of the emotion the state added last.

#include "Behaviours/BabyBehaviours.h"

class BabyStateTryToStand : public BabyLibraryState {
public:
    static constexpr int cUprightPosition = 47;
    static constexpr int cStandingStage = 6;
    static constexpr int cRaiseChance = 15;
    static constexpr int cHelpedRaiseChance = 10;
    static constexpr int cPracticeDrama = 7;
    BabyStateTryToStand() : BabyLibraryState(eBabyState_TryToStand) {}
    BabyStateTryToStand* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The working stage for a locomotion stage, drawn as the entry does.
    static int WorkingStage(BabySprite& baby, int stage);
    // The next action by the effective stage; sets or clears the ending
    // flag. `helped`: the player holds the hand.
    static int ChooseAction(BabySprite& baby, int stage, bool variant, bool helped, bool& ends);
};

class BabyStateTryToWalk : public BabyLibraryState {
public:
    static constexpr int cTopStage = 9;
    static constexpr int cRaiseChance = 40;
    static constexpr int cHelpedRaiseChance = 30;
    BabyStateTryToWalk() : BabyLibraryState(eBabyState_TryToWalk) {}
    BabyStateTryToWalk* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    static int WorkingStage(BabySprite& baby, int stage);
    static int ChooseAction(BabySprite& baby, int stage, bool helped, bool& ends, bool& glad);
};

// The exit both attempts share: the hand let go (speed and pointer restored
// only when it was held), the flags cleared, the state's emotion removed.
void LeaveStandingAttempt(BabySprite& baby);

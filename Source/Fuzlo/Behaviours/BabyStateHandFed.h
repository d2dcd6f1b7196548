#pragma once
// The hand-feeding state (HandFed). STAND-IN until the behaviours are
// built: the least feeding needs. On entry the scratch fields take their
// hand-feeding start values (the hated-food flag from the food's word) and
// the baby sits up for food (the starter
// script's action 348, ending in the eating position 3); each frame the
// baby's five feeding steps run with the food, its distance to the mouth,
// the hand's distance and fullness, then its actions play on, and when they
// have played out it waits in the eating position (action 349); the state
// gives up (its plan step failed) after 20 seconds
// without chewing, 10 in a feeding chair; on leaving the spoon is put back.
// It fails on entry for an item whose Edible is below 99. When one of its
// actions has played out it succeeds: for an inedible item held out
// instead; refusing a hated food after 12 seconds, one action in four
// (m_stateResult 1); a full baby stopping, one in four; in the feeding
// chair, a bite eaten and nothing more held out. About to take a bite back
// out of its mouth it succeeds with m_stateResult 2 (the feeding steps).
// Scratch: m_stateValues[3] frames in the state, m_stateValue9 a bite taken.

#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/BehaviorPrototypes.h"

class BabySprite;

class BabyStateHandFed : public State {
public:
    BabyStateHandFed();
    BabyStateHandFed* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // What a frame hands the feeding steps.
    struct Feed {
        bool hasFood = false;
        int foodDistance = 0;
        int handDistance = 0;
        bool full = false;
    };
    static Feed Measure(BabySprite& baby);
    // At the end of an action: whether the feeding is over (the step
    // succeeded).
    static bool Outcome(BabySprite& baby, const Feed& feed, bool chair);
};

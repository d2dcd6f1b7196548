#pragma once
// Settling onto furniture when the player lets the baby go over it: the
// hands let go, the arrival action plays while the baby's seat ball glides
// onto the place and the body turns to its facing; when the action has
// played out the place's goal is added and the goals resume, and that
// goal's plan starts the stay.
//   - DroppedOntoTableCouch (14): a table or couch ledge (the nursery's
//     crib places among them), taken for this baby; the crib sounds during
//     the glide; the ledge's own action and goal.
//   - DroppedIntoChairTub (12): the feeding chair or the tub; the tub
//     undresses the baby on its tenth frame.
//   - DroppedOnPillow (13): an awake baby lies down, one asleep in the arms
//     sleeps on; the pillow squashes once under it.
// None of them reports a failed step; a place that is gone ends the
// arrival as if the baby had been picked up.
#include "Behaviours/BabyBehaviours.h"

class BabyStateDroppedOntoTableCouch : public BabyLibraryState {
public:
    static constexpr int cSeatBall = 17;
    static constexpr int cChangingTableAction = 431;
    static constexpr int cShortGlide = 15;
    static constexpr int cGlide = 25;
    // The crib sounds this many frames before the glide ends.
    static constexpr int cCribSoundLead = 5;
    static constexpr int cCribSounds = 7;

    BabyStateDroppedOntoTableCouch() : BabyLibraryState(eBabyState_DroppedOntoTableCouch) {}
    BabyStateDroppedOntoTableCouch* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateDroppedIntoChairTub : public BabyLibraryState {
public:
    static constexpr int cSitDown = 435;
    static constexpr int cSeatBall = 17;
    static constexpr int cGlide = 18;
    static constexpr int cUndressFrame = 10;

    BabyStateDroppedIntoChairTub() : BabyLibraryState(eBabyState_DroppedIntoChairTub) {}
    BabyStateDroppedIntoChairTub* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // Takes every garment off the baby in the tub, flinging them to
    // alternating sides, each farther out; the bubble suit goes away.
    static void Undress(BabySprite& baby);
};

class BabyStateDroppedOnPillow : public BabyLibraryState {
public:
    static constexpr int cLieDown = 20;
    static constexpr int cAsleepArrival = 431;
    static constexpr int cSeatBall = 17;
    static constexpr int cAsleepBall = 16;
    static constexpr int cGlide = 25;
    static constexpr int cRise = 20;
    static constexpr int cSquashFrame = 10;

    BabyStateDroppedOnPillow() : BabyLibraryState(eBabyState_DroppedOnPillow) {}
    BabyStateDroppedOnPillow* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

#pragma once
// The baby's feeding states:
//   - Perchlet (25): seated in the feeding chair, idling, busy or
//     complaining by its patience, watching the tray, eating or throwing
//     what it holds, reacting to a thrower, and handing over to the chair's
//     plan (a step succeeded) when food, a bottle or a graspable item is
//     offered or it decides to reach for a tray item. It never fails.
//   - EatSprite (16): one bite of the food in the hand, which becomes a food
//     blob in the mouth; the food is used up and the hand becomes the
//     target, the goal's and the plan's subject.
//   - SuckleSprite (46): sucks a bottle or a medicine dropper the player
//     holds to the mouth until full (by chance, from the eleventh suck on),
//     the medicine is in, or the item is taken away (a failed step).
// In the feeding chair each keeps the baby seated on the chair's seat point.
#include "Behaviours/BabyBehaviours.h"

class BabyStatePerchlet : public BabyLibraryState {
public:
    static constexpr int cIdle = 433;
    static constexpr int cRareIdle = 436;
    static constexpr int cBusy = 438;
    static constexpr int cHolding = 449;
    static constexpr int cPutOnTray = 450;
    static constexpr int cEatHeld = 451;
    static constexpr int cThrow1 = 452;
    static constexpr int cThrow2 = 453;
    static constexpr int cThrow3 = 454;
    static constexpr int cBusyHolding = 457;
    static constexpr int cComplain = 631;
    static constexpr int cAfterSpit = 677;
    static constexpr int cChewLayer = 344;
    // Nearer than this to the mouth a bottle is taken.
    static constexpr int cSuckleReach = 20;
    // The spat-out-or-thrown result the previous feeding state leaves.
    static constexpr int cSpatOut = 2;

    BabyStatePerchlet() : BabyLibraryState(eBabyState_Perchlet) {}
    BabyStatePerchlet* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // What the player holds near the seated baby makes it hand over.
    struct Offer {
        bool suckle = false;
        bool edible = false;
        bool graspable = false;
    };
    static Offer JudgeOffer(BabySprite& baby, ZuraSprite* offered);
    // The tray item the baby decides to reach for this frame, or null.
    static ZuraSprite* ChooseTrayItem(BabySprite& baby);
    // The velocity of an item flung from the chair along `angle` (before
    // mirroring by the facing): 50 long, 80 for a mouse.
    static XPoint FlingVelocity(BabySprite& baby, ZuraSprite& item, int angle);
};

class BabyStateEatSprite : public BabyLibraryState {
public:
    static constexpr int cBite = 376;
    static constexpr int cChairBite = 451;
    static constexpr int cChewLayer = 344;
    static constexpr int cTreat = 100;

    BabyStateEatSprite() : BabyLibraryState(eBabyState_EatSprite) {}
    BabyStateEatSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateSuckleSprite : public BabyLibraryState {
public:
    static constexpr int cSuck = 62;
    static constexpr int cOtherSuck = 651;
    static constexpr int cHandReach = 100;
    static constexpr int cFull = 96;
    static constexpr int cEnoughSucks = 10;
    static constexpr int cMedicinePerSuck = 25;
    static constexpr int cTeatBall = 3;

    BabyStateSuckleSprite() : BabyLibraryState(eBabyState_SuckleSprite) {}
    BabyStateSuckleSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// The seat of the feeding chair: the baby's universal ball 17 moved onto
// the chair's seat point. Nothing when the baby is in no chair (or it is
// gone).
void SeatBabyInFeedingChair(BabySprite& baby);

// A bite of `food` into the mouth: a blob made through the food blob
// module, 4 to 8 chews, the chewing layer; false (nothing changed) when no
// blob could be made.
bool BiteFoodIntoBlob(BabySprite& baby, ZuraSprite& food);

// The target, the running goal's subject and its plan's subject become
// the hand, after a bite of the food.
void MakeHandTheFeedingSubject(BabySprite& baby);

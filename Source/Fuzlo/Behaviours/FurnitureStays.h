#pragma once
// Staying in the furniture: the states a place's plan puts the baby into
// (Furniture.h) once it has landed there.
//   - The changing table (3) and the couch (42): one idle after another,
//     rubbing or tickling answered between idles, restless complaints once
//     the patience has run out, the baby kept on the place's seat point.
//     The table also watches the diaper (off or on is answered at once).
//   - The tub (2): the same loop with kicks that splash and set the baby
//     drifting round, splashes of the hands, a gaze at the floating toys,
//     the player or anywhere, and a sound after a calm turn.
//   - The crib (26): the loop without rubbing; a tired baby grows drowsy and
//     sleeps through the sleep operations; the hand cursor's crib list is
//     told whether it sleeps, idles or wants out, and its answers applied.
//   - The pillow (32): idles, each of which may end the rest well; the
//     pillow pulled away ends it badly.
// None of them but the pillow reports to the goal manager: the stay ends
// when the baby is lifted off or another goal takes over. A place that is
// gone (the ledge, the tub) ends the stay with a failed step.
#include "Behaviours/BabyBehaviours.h"

class BabyStateChangingTable : public BabyLibraryState {
public:
    // The idles (the first 75 % of the ordinary picks), the rare idle, the
    // diaper reaction, the complaint and the rubbing reaction.
    static constexpr int cIdle = 356;
    static constexpr int cOtherIdle = 428;
    static constexpr int cRareIdle = 582;
    static constexpr int cDiaperReaction = 441;
    static constexpr int cComplaint = 633;
    static constexpr int cRubbed = 634;
    static constexpr int cDiaperSlot = 1;

    BabyStateChangingTable() : BabyLibraryState(eBabyState_ChangingTable) {}
    BabyStateChangingTable* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateSitOnCouch : public BabyLibraryState {
public:
    static constexpr int cIdle = 577;
    static constexpr int cComplaint = 628;
    static constexpr int cRubbed = 635;

    BabyStateSitOnCouch() : BabyLibraryState(eBabyState_SitOnCouch) {}
    BabyStateSitOnCouch* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateSudsvat : public BabyLibraryState {
public:
    static constexpr int cEntry = 499;
    static constexpr int cIdle = 500;
    static constexpr int cRubbed = 501;
    static constexpr int cComplaint = 629;
    // A turned baby drifts back beyond this rotation (a quarter turn).
    static constexpr int cQuarterTurn = 64;

    BabyStateSudsvat() : BabyLibraryState(eBabyState_Sudsvat) {}
    BabyStateSudsvat* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateInCrib : public BabyLibraryState {
public:
    static constexpr int cIdle = 577;
    static constexpr int cComplaint = 628;
    static constexpr int cAsleepBack = 574;
    static constexpr int cAsleepCurled = 575;
    // Below this energy a baby is drowsy at a turn end; from it up to
    // cAwakeEnergy by a chance of (100 - energy) / 4 %.
    static constexpr int cDrowsyEnergy = 25;
    static constexpr int cAwakeEnergy = 50;
    // A sleeping baby further than this from its place glides back, over
    // cGlideFrames frames, starting on a whole second.
    static constexpr int cGlideDistance = 10;
    static constexpr int cGlideFrames = 25;

    BabyStateInCrib() : BabyLibraryState(eBabyState_InCrib) {}
    BabyStateInCrib* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateOnPillow : public BabyLibraryState {
public:
    static constexpr int cIdle = 577;
    // The pillow moved further than this from where it lay ends the rest.
    static constexpr int cPulledDistance = 10;
    static constexpr int cReactionFrames = 56;

    BabyStateOnPillow() : BabyLibraryState(eBabyState_OnPillow) {}
    BabyStateOnPillow* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

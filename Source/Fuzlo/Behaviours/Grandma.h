#pragma once
// Grandma's visit: the two hands carry a baby out of the house beyond the
// left edge of the window (GrandmaGo), after which its file moves to
// Rizeziz'a Razur, or carry a baby that joins the running game in from
// beyond the left edge (GrandmaReturn), where it calls the player, is set
// down with a sad little show and goes back to its goals. Neither state
// reports to the goal manager: goal processing is off while they run.

#include "Behaviours/BabyBehaviours.h"

struct BabyFields;

class BabyStateGrandmaGo : public BabyLibraryState {
public:
    static constexpr int cCarriedScript = 19;
    static constexpr int cHeadTurn = -32;
    static constexpr int cCarriedTurn = 64;
    static constexpr int cDepartureSound = 12;
    static constexpr int cGrandmaWord = 32;
    // The glide aims this far beyond the window's left edge and this far
    // above the baby, at this many pixels a frame.
    static constexpr int cBeyondLeft = 1000;
    static constexpr int cRise = 200;
    static constexpr int cGlideSpeed = 15;
    // Where the pointer is left once the baby has gone.
    static constexpr int cPointerInset = 100;

    BabyStateGrandmaGo() : BabyLibraryState(eBabyState_GrandmaGo) {}
    BabyStateGrandmaGo* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The glide's frames from the baby's draw point to the target.
    static int GlideFrames(int drawX, int windowLeft);
};

class BabyStateGrandmaReturn : public BabyLibraryState {
public:
    static constexpr int cCarriedScript = 19;
    static constexpr int cArrivalScript = 20;
    static constexpr int cCarriedTurn = -64;
    static constexpr int cUserNameWord = 31;
    // The glide: from this far left of the window at the entry height's
    // level less 50, to 300 inside at its level plus 50, in 30 frames.
    static constexpr int cStartLeft = 250;
    static constexpr int cEndInside = 300;
    static constexpr int cGlideFrames = 30;
    // The entry height is the horizon at this x, or no higher than this far
    // above the bottom when something stands there.
    static constexpr int cEntryX = 250;
    static constexpr int cAboveBottom = 200;
    static constexpr int cSadAction = 73;
    static constexpr int cWantPlayerStrength = 50;

    BabyStateGrandmaReturn() : BabyLibraryState(eBabyState_GrandmaReturn) {}
    BabyStateGrandmaReturn* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The height at which the baby is carried in.
    static int EntryHeight(BabySprite& baby);
};

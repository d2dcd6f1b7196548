#pragma once
// Building with blocks: the baby sits side-on beside its tower and, at the
// end of each action, decides what to do next (ChooseNextPlayBlockScript):
// take the top block off, take a new one from the bucket, put the held one
// down (the first one founds the tower), throw it, look, or stop. The tower
// rises as high as the hands allow. A baby dropped at a tower or the bucket
// settles beside it and starts to play.
//
// Working fields: m_actionSubject the block to pick up, m_actionObject the
// tower's base block (the empty sprite: no tower), the baby's m_statePoint1
// where the base stood, m_anchorPoint where ball 8 stays pinned,
// m_stateValue1 the level the next pick-up or put-down concerns,
// m_lastDroppedSprite and m_lastDroppedPoint the block stacked last.

#include "Behaviours/BabyBehaviours.h"

class BabyStatePlayBlocks : public BabyLibraryState {
public:
    static constexpr int cSit = 1;
    static constexpr int cSitHolding = 36;
    static constexpr int cThrow = 392;
    static constexpr int cTakeTop = 552;
    static constexpr int cPutDown = 559;
    static constexpr int cAdmire = 620;
    static constexpr int cBucketRight = 627;
    static constexpr int cBucketLeft = 643;
    // The sideways pose the play keeps (absolute turn).
    static constexpr int cSideFrom = 56;
    static constexpr int cSideTo = 64;
    static constexpr int cAnchorUnset = -666;
    static constexpr int cAnchorUBall = 8;
    // The tower's remembered point (m_statePoint1) while the base just put
    // down still drops, bounces and tumbles: the point it comes to rest at
    // is remembered then.
    static constexpr int cTowerSettling = -30000;
    BabyStatePlayBlocks() : BabyLibraryState(eBabyState_PlayBlocks) {}
    BabyStatePlayBlocks* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // Keeps ball 8 where it was anchored (across only while `freeX`: 620).
    static void ApplyPinning(BabySprite& baby);
    // The bucket action for the baby's side.
    static int BucketAction(BabySprite& baby);
};

class BabyStatePickUpBlock : public BabyLibraryState {
public:
    static constexpr int cGrabUBall = 20;
    static constexpr int cHoldUBall = 23;
    static constexpr int cSafeDistance = 30;
    BabyStatePickUpBlock() : BabyLibraryState(eBabyState_PickUpBlock) {}
    BabyStatePickUpBlock* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
    // The pick-up action for a level (0 to 5).
    static int ActionForLevel(int level);
};

class BabyStateDropBlock : public BabyLibraryState {
public:
    static constexpr int cReleaseUBall = 20;
    BabyStateDropBlock() : BabyLibraryState(eBabyState_DropBlock) {}
    BabyStateDropBlock* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
    static int ActionForLevel(int level);
};

// Working fields: m_stateValue1 the turn aimed at (-60 or 60); the held
// state leaves the tower's end in m_stateFlag.
class BabyStateDroppedAtBlocks : public BabyLibraryState {
public:
    static constexpr int cSettle = 538;
    static constexpr int cGlideFrames = 25;
    static constexpr int cBlockUBall = 24;
    static constexpr int cBucketUBall = 16;
    static constexpr int cTurn = 60;
    static constexpr int cGoalPriority = 99;
    BabyStateDroppedAtBlocks() : BabyLibraryState(eBabyState_DroppedAtBlocks) {}
    BabyStateDroppedAtBlocks* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// Turns side-on to a block and aligns ball 24 above it by script words;
// nothing in the plans enters it.
class BabyStateDockToBlocks : public BabyLibraryState {
public:
    static constexpr int cDock = 621;
    BabyStateDockToBlocks() : BabyLibraryState(eBabyState_DockToBlocks) {}
    BabyStateDockToBlocks* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

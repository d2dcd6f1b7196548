#pragma once
// The tickling states: Tickling (49) while the player rubs the baby with the
// button held, MayEndTickling (30) once the player seems to have stopped,
// and AfterTickling (1) and UpsetTickling (53), which end the tickle when
// switched to. The tickle starts in the baby's tickling detector
// (BabyTickling.cpp) and always ends through CleanUpAfterTickling.
//
// Working fields of the baby: m_stateFrames the tickle frame counter,
// m_stateValue8 the tickle pose (1 or 2), m_stateValue9 the newest mode
// when state 30 began, m_stateEmotionID the state's emotion,
// m_stateParameter the action chosen last, m_tickleCursorPoint the cursor
// sample and m_tickleFlags[0] the sample request.
//
// The pointer runs at 0.6 of its speed while the button is held in state
// 49. Leaving the four states for any other restores 1.0 and deactivates
// the driver, so a tickle that ends with the button held never leaves the
// pointer slowed.

#include "Behaviours/BabyBehaviours.h"

class BabySprite;

class BabyStateTickling : public BabyLibraryState {
public:
    static constexpr float cSlowScale = 0.6F;
    static constexpr int cEventTickled = 27;
    BabyStateTickling() : BabyLibraryState(eBabyState_Tickling) {}
    BabyStateTickling* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateMayEndTickling : public BabyLibraryState {
public:
    BabyStateMayEndTickling() : BabyLibraryState(eBabyState_MayEndTickling) {}
    BabyStateMayEndTickling* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateAfterTickling : public BabyLibraryState {
public:
    BabyStateAfterTickling() : BabyLibraryState(eBabyState_AfterTickling) {}
    BabyStateAfterTickling* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateUpsetTickling : public BabyLibraryState {
public:
    BabyStateUpsetTickling() : BabyLibraryState(eBabyState_UpsetTickling) {}
    BabyStateUpsetTickling* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

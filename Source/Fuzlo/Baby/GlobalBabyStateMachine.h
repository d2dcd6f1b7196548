#pragma once
// The baby's second, global state machine. Every baby owns one from
// InitBabySprite on; it switches to its one state (1) and stays there. It
// carries no behaviour: its Dispatch does nothing and nothing reads its
// state. Its names (two) come from the state-name table 3000.
//
// Virtual operations in slot order: those of StateMachine, then NewState,
// InitBabyGlobalState, GetState.

#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"

class BabySprite;

class GlobalBabyStateMachine : public StateMachine {
public:
    static constexpr int cStateNameTable = 3000;
    static constexpr int cStateNameCount = 2;

    GlobalBabyStateMachine() = default;
    ~GlobalBabyStateMachine() override = default;

    void Dispatch(bool, bool) override {}

    virtual void NewState(BabyGlobalState state) { BaseNewState(state); }
    // Links the baby (only when it is another one) and loads the names.
    virtual void InitBabyGlobalState(BabySprite* baby);
    virtual BabyGlobalState GetState() { return static_cast<BabyGlobalState>(GetCurState()); }

    BabySprite* GetBaby() const { return m_baby.Get(); }

private:
    XTSmartPtr<BabySprite*> m_baby;
};

// The baby's state machine: NewState with its levelling of the body, the
// dispatch to the registered state prototypes, and the global machine.
#include "Baby/BabySprite.h"
#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/SBehaviorRegistry.h"
#include "Sound/CDxSound.h"

void BabySprite::NewState(int state)
{
    BaseNewState(state);
    // A baby in the player's hands keeps its tilt, roll and swing.
    if (state == eBabyState_Held)
        return;
    LevelBody();
}

// Runs after the new state's entry call, so it overrides any tilt or roll
// that call aimed for.
void BabySprite::LevelBody()
{
    Fudger& tilt = GetFudger(FudgerType::tilt);
    Fudger& roll = GetFudger(FudgerType::roll);
    const bool tilted = tilt.GetCurVal() != 0;
    const bool rolled = roll.GetCurVal() != 0;
    if (!tilted && !rolled)
        return;
    CDxSound::dsprintf("###NOTE:  Doing extra special tilt/roll reset");
    SetSwingSprite(nullptr);
    if (tilted) {
        tilt.SetupAlign(0);
        tilt.AlignOverStepsGo(cLevelSteps);
    }
    if (rolled) {
        roll.SetupAlign(0);
        roll.AlignOverStepsGo(cLevelSteps);
    }
}

void BabySprite::Dispatch(bool entering, bool leaving)
{
    // The registry runs nothing for an index it has no prototype at,
    // including one outside its table.
    SBehaviorRegistry::DispatchState(*this, entering, leaving, MapState(GetCurState()));
}

void GlobalBabyStateMachine::InitBabyGlobalState(BabySprite* baby)
{
    if (m_baby.Get() != baby)
        m_baby = baby;
    LoadStateNames(cStateNameTable, cStateNameCount);
}

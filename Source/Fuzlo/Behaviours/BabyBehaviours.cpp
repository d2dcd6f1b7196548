#include "Behaviours/BabyBehaviours.h"

#include "Characters/SBehaviorRegistry.h"

// Every built-in goal is trainable; its class identifier follows its index.
#define BABY_GOAL_BUILT(Name, label, addPauseAfter, canBeginByHolding)
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding)                                    \
    BabyGoal##Name::BabyGoal##Name()                                                                \
        : Goal(static_cast<int16_t>(c_FirstBabyGoalClassID + eBabyGoal_##Name), label, true,        \
              c_BuiltInCallerID)                                                                    \
    {                                                                                               \
        m_AddPauseAfter = addPauseAfter;                                                            \
        m_CanBeginByHoldingSprite = canBeginByHolding;                                              \
    }
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL

#define BABY_PLAN_BUILT(Name, label)
#define BABY_PLAN(Name, label)                                                                      \
    BabyPlan##Name::BabyPlan##Name() : Plan(-1, label, c_BuiltInCallerID) {}
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN

// A state's class identifier is its index.
#define BABY_STATE_BUILT(Name)
#define BABY_STATE(Name)                                                                            \
    BabyState##Name::BabyState##Name() : State(static_cast<int16_t>(eBabyState_##Name), c_BuiltInCallerID) {}
#include "Behaviours/BabyStateTable.def"
#undef BABY_STATE

// The built-in registration: a temporary prototype of each class, in table
// order, registered with no library list.
void SBehaviorRegistry::RegisterDefaultGoals()
{
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding) RegisterGoal(BabyGoal##Name(), nullptr);
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL
}

void SBehaviorRegistry::RegisterDefaultPlans()
{
#define BABY_PLAN(Name, label) RegisterPlan(BabyPlan##Name(), nullptr);
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN
}

// State 0 is a plain State (class identifier 25000): no state.
void SBehaviorRegistry::RegisterDefaultStates()
{
    RegisterState(State(), nullptr);
#define BABY_STATE(Name) RegisterState(BabyState##Name(), nullptr);
#include "Behaviours/BabyStateTable.def"
#undef BABY_STATE
}

#pragma once
// The baby's numbers for its built-in goals, plans and states: exactly the
// registry indexes of SBehaviorRegistry's built-in registration, generated
// from the same tables (BabyGoalTable.def, BabyPlanTable.def,
// BabyStateTable.def). They are the registry's PetGoalName, PetPlanName and
// PetState under the baby's names.

#include <cstdint>

enum BabyGoalName : int32_t {
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding) eBabyGoal_##Name,
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL
    eNumBabyGoals
};

enum BabyPlanName : int32_t {
#define BABY_PLAN(Name, label) eBabyPlan_##Name,
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN
    eNumBabyPlans
};

// State 0 is no state.
enum BabyState : int32_t {
    eBabyState_None = 0,
#define BABY_STATE(Name) eBabyState_##Name,
#include "Behaviours/BabyStateTable.def"
#undef BABY_STATE
    eNumBabyStates
};

// The states of the baby's global state machine (the state-name table 3000):
// 0 before the first switch, 1 from then on.
enum BabyGlobalState : int32_t {
    eBabyGlobalState_None = 0,
    eBabyGlobalState_Active = 1
};

// Class identifiers of the built-in goals: 20001 + index.
constexpr int16_t c_FirstBabyGoalClassID = 20001;

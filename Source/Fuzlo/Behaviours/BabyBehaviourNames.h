#pragma once
// The baby's numbers for its built-in goals, plans and states: exactly the
// registry indexes of SBehaviorRegistry's built-in registration, generated
// from the same tables (BabyGoalTable.def, BabyPlanTable.def,
// BabyStateTable.def). They are the registry's PetGoalName, PetPlanName and
// PetState under the baby's names. The catalogue rows (names, flags, the
// plan a goal starts, what a plan's clean-up does) are readable here too.

#include <cstdint>

enum BabyGoalName : int32_t {
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding, filterScores, plan, flags, params) eBabyGoal_##Name,
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL
    eNumBabyGoals
};

enum BabyPlanName : int32_t {
#define BABY_PLAN(Name, label, cleanUp) eBabyPlan_##Name,
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN
    eNumBabyPlans
};
// A goal whose plan is chosen in stages or at run time.
constexpr BabyPlanName eBabyPlan_ChosenLater = static_cast<BabyPlanName>(-2);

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

// The goal and plan names in index order; every goal and plan of the
// library takes its label from here (a plan is known by its label's
// address, so the one table gives the one address).
inline constexpr const char* c_babyGoalNames[] = {
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding, filterScores, plan, flags, params) label,
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL
};
inline constexpr const char* c_babyPlanNames[] = {
#define BABY_PLAN(Name, label, cleanUp) label,
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN
};

// One goal row of the catalogue.
struct BabyGoalRow {
    bool m_addPauseAfter;
    bool m_canBeginByHolding;
    bool m_filterScores;
    BabyPlanName m_plan;
    const char* m_flags; // of "AWSI"
    int m_params;        // goal parameters copied into the plan's
};
inline constexpr BabyGoalRow c_babyGoalRows[] = {
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding, filterScores, plan, flags, params) \
    {addPauseAfter, canBeginByHolding, filterScores, eBabyPlan_##plan, flags, params},
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL
};

enum class BabyPlanCleanUp { Nothing, DeletesEmotion, Own };
inline constexpr BabyPlanCleanUp c_babyPlanCleanUps[] = {
#define BABY_PLAN(Name, label, cleanUp) BabyPlanCleanUp::cleanUp,
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN
};

// Whether a catalogue flag string holds the flag letter.
constexpr bool BabyGoalRowHasFlag(const char* flags, char flag)
{
    for (; *flags != '\0'; ++flags)
        if (*flags == flag)
            return true;
    return false;
}

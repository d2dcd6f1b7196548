#pragma once
// Places of furniture: a baby put down in the tub, on the changing table,
// in the crib, on a pillow or on the couch keeps the goal of that place.
// The landing states add these goals (no search offers them); each runs a
// one-step plan that puts the baby into the furniture's own state. The tub,
// changing-table, crib and couch states never report, so those goals last
// until the baby is lifted off (the held state deletes them) or another
// goal is put before them; the tub's plan even re-enters its state on any
// report. The pillow's state reports: success by chance after lying, and
// failure when the pillow is taken away.

#include "Behaviours/BabyBehaviours.h"

// The five goals: no filter score; a new goal takes its row's flags and
// plan, and is done once its plan ended.
#define CUBBIT_FURNITURE_GOAL(Name)                                                                         \
    class BabyGoal##Name : public BabyLibraryGoal {                                                        \
    public:                                                                                                 \
        static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_##Name];                       \
        BabyGoal##Name() : BabyLibraryGoal(eBabyGoal_##Name) {}                                            \
        BabyGoal##Name* Clone() const override { return CloneBehaviour(*this); }                      \
        void Execute(CharacterSprite&, GoalToken& token) override                                          \
        {                                                                                                   \
            ExecuteOnePlanBabyGoal(eBabyGoal_##Name, token);                                               \
        }                                                                                                   \
    };
CUBBIT_FURNITURE_GOAL(Sudsvat)
CUBBIT_FURNITURE_GOAL(ChangingTable)
CUBBIT_FURNITURE_GOAL(InCrib)
CUBBIT_FURNITURE_GOAL(OnPillow)
CUBBIT_FURNITURE_GOAL(SitOnCouch)
#undef CUBBIT_FURNITURE_GOAL

// The plans: step 0 enters the place's state; the tub's goes back to step 0
// on any report, the others end with the state's report (step 4 rewards and
// succeeds).
#define CUBBIT_FURNITURE_PLAN(Name)                                                                         \
    class BabyPlan##Name : public BabyLibraryPlan {                                                        \
    public:                                                                                                 \
        BabyPlan##Name() : BabyLibraryPlan(eBabyPlan_##Name) {}                                            \
        BabyPlan##Name* Clone() const override { return CloneBehaviour(*this); }                      \
        void Execute(CharacterSprite& character, PlanToken& token) override                                \
        {                                                                                                   \
            ExecuteFurniturePlan(eBabyPlan_##Name, character, token);                                      \
        }                                                                                                   \
        void CleanUp(CharacterSprite&, PlanToken&) override {}                                             \
    };
void ExecuteFurniturePlan(BabyPlanName plan, CharacterSprite& character, PlanToken& token);
CUBBIT_FURNITURE_PLAN(Sudsvat)
CUBBIT_FURNITURE_PLAN(ChangingTable)
CUBBIT_FURNITURE_PLAN(InCrib)
CUBBIT_FURNITURE_PLAN(OnPillow)
CUBBIT_FURNITURE_PLAN(SitOnCouch)
#undef CUBBIT_FURNITURE_PLAN

#pragma once
// The baby's built-in goal, plan and state classes. STAND-IN until the
// behaviours are built: each class carries its label, class identifier,
// plan identifier, caller tag and flags and the base bodies (a goal's
// Filter scores 0; Execute and CleanUp do nothing), so the registry is
// filled as it will be. The classes are generated from the tables
// BabyGoalTable.def, BabyPlanTable.def and BabyStateTable.def. A real
// class replaces its stand-in under the same name: the table keeps its row
// (the enumerations and the registration read it), and only the generation
// of the stand-in class leaves that row out.

#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/BabyPlayStandIns.h"
#include "Characters/BehaviorPrototypes.h"

class CharacterSprite;

// The stand-in body of a built-in state: what the baby's own operations
// need their callers to do, and one script step a frame. Nothing for a
// character that is no baby, nor for a state without a stand-in body.
void ExecuteBabyStandInState(BabyState state, CharacterSprite& character, bool entering, bool leaving);
// The tub-stay state's stand-in body (BabySudsvatStandIn.cpp): every frame
// it asks whether the player scrubs the baby, and the baby giggles while so.
class BabySprite;
void ExecuteBabySudsvatStandIn(BabySprite& baby, bool entering, bool leaving);

#define BABY_GOAL_BUILT(Name, label, addPauseAfter, canBeginByHolding)
#define BABY_GOAL(Name, label, addPauseAfter, canBeginByHolding)                                    \
    class BabyGoal##Name : public Goal {                                                            \
    public:                                                                                         \
        BabyGoal##Name();                                                                           \
        BabyGoal##Name* Clone() const override { return new BabyGoal##Name(*this); }               \
    };
#include "Behaviours/BabyGoalTable.def"
#undef BABY_GOAL

#define BABY_PLAN_BUILT(Name, label)
// A plan's Execute runs its stand-in body (BabyPlayStandIns.cpp): the
// play-blocks plan acts; every other does nothing.
#define BABY_PLAN(Name, label)                                                                      \
    class BabyPlan##Name : public Plan {                                                            \
    public:                                                                                         \
        BabyPlan##Name();                                                                           \
        BabyPlan##Name* Clone() const override { return new BabyPlan##Name(*this); }               \
        void Execute(CharacterSprite& character, PlanToken& token) override                         \
        {                                                                                           \
            ExecuteBabyStandInPlan(eBabyPlan_##Name, character, token);                             \
        }                                                                                           \
    };
#include "Behaviours/BabyPlanTable.def"
#undef BABY_PLAN

#define BABY_STATE_BUILT(Name)
// A state's Execute runs its stand-in body (BabyStandInStates.cpp): the
// held, dropped, sleep, metascript and walking states act, and the play
// states of BabyPlayStandIns.cpp; every other does nothing.
#define BABY_STATE(Name)                                                                            \
    class BabyState##Name : public State {                                                          \
    public:                                                                                         \
        BabyState##Name();                                                                          \
        BabyState##Name* Clone() const override { return new BabyState##Name(*this); }             \
        void Execute(CharacterSprite& character, bool entering, bool leaving) override              \
        {                                                                                           \
            ExecuteBabyStandInState(eBabyState_##Name, character, entering, leaving);               \
        }                                                                                           \
    };
#include "Behaviours/BabyStateTable.def"
#undef BABY_STATE

// The built states.
#include "Behaviours/BabyStateHandFed.h"
#include "Behaviours/BabySpeechBehaviours.h"

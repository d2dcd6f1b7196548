#pragma once
// The registry of behaviour prototypes: one prototype of every goal, plan
// and state class, each under the registry index by which the rest of the
// game names it. Filled when the game module starts (Initialize, the
// built-in behaviours in a fixed order) and emptied when it ends
// (Finalize); an add-on module may register behaviours of its own, whose
// clones keep the module loaded through their library lists.
//
// The registry owns its prototypes. An entry may be null. Every index-taking
// operation treats an index outside the registered range as a null entry:
// nothing is dispatched, a label getter answers null, a replace stores
// nothing and answers null (with one debug line for the dispatchers and
// replacements, which callers should never reach with such an index).

#include <cstdint>

#include "Characters/BehaviorTypes.h"
#include "Foundation/zqvector.h"

class CharacterSprite;
class Goal;
class GoalToken;
class Plan;
class PlanToken;
class State;
class XLibraryList;

class SBehaviorRegistry {
public:
    // Room for this many entries of each kind is reserved at the start.
    static constexpr int32_t cReserved = 100;

    // Reserves, empties, then registers the built-in goals, plans and
    // states in that order.
    static void Initialize();
    // Deletes every prototype and empties the three lists; their reserved
    // room stays. Harmless when already empty.
    static void Finalize();

    // The index of an equal prototype already registered (the list is then
    // ignored), or of a new clone of `prototype` appended with a clone of
    // `list` (none for null); -1 when there is no memory for the clone.
    static PetGoalName RegisterGoal(const Goal& prototype, const XLibraryList* list);
    static PetPlanName RegisterPlan(const Plan& prototype, const XLibraryList* list);
    static PetState RegisterState(const State& prototype, const XLibraryList* list);

    // Stores a clone of the prototype at the index (its registry index and
    // library list as copied) and hands back the old prototype, undeleted:
    // the caller owns it. Outside the registered range nothing is stored
    // and the answer is null, as it is when there is no memory for the
    // clone (the old prototype then stays).
    static Goal* ReplaceGoal(const Goal& prototype, int index);
    static Plan* ReplacePlan(const Plan& prototype, int index);
    static State* ReplaceState(const State& prototype, int index);

    // The prototype, or null outside 0 .. count - 1.
    static Goal* GetGoal(int index);
    static Plan* GetPlan(int index);
    static State* GetState(int index);

    static int GetGoalCount() { return s_registeredGoals.GetSize(); }
    static int GetPlanCount() { return s_registeredPlans.GetSize(); }
    static int GetStateCount() { return s_registeredStates.GetSize(); }

    // The label; "null" for -1; null for an empty or unregistered entry.
    static const char* GetGoalStringName(int index);
    static const char* GetPlanStringName(int index);

    // The first non-null prototype with that identifier, else null.
    static Goal* GetGoalByClassID(int16_t classID);
    static State* GetStateByClassID(int16_t classID);
    static Plan* GetPlanByPlanName(PetPlanName planID);

    // Run the prototype of the entry; nothing for an empty or unregistered
    // one. DispatchPlan runs CleanUp with `cleanUp`, else Execute.
    static void DispatchState(CharacterSprite& character, bool entering, bool leaving, int state);
    static void DispatchGoal(CharacterSprite& character, GoalToken& token, int goal);
    static void DispatchPlan(CharacterSprite& character, PlanToken& token, int plan, bool cleanUp);

    static zqvector<Goal*> s_registeredGoals;
    static zqvector<Plan*> s_registeredPlans;
    static zqvector<State*> s_registeredStates;

private:
    // The built-in behaviours (Behaviours/), each registered from a
    // temporary prototype with no library list.
    static void RegisterDefaultGoals();
    static void RegisterDefaultPlans();
    static void RegisterDefaultStates();
};

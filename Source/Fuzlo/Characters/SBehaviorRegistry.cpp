/*
 * Keeps three lists of heap-allocated prototypes and finds, replaces or runs them by their
 * position in the list. The templates hold the shared logic once, and the public methods bind them
 * to the goal, plan or state list. Registration clones what it is given, and a dispatch runs the
 * stored clone on the character passed in. The lists are static, so Initialize must run before the
 * built-in behaviours can be found, and Finalize ends the life of every pointer the getters handed
 * out.
 */
#include "Characters/SBehaviorRegistry.h"

#include "Characters/BehaviorPrototypes.h"
#include "Foundation/XLibraryList.h"
#include "Sound/CDxSound.h"

// A position in these lists is the registry index. The code here appends, swaps an entry in place
// or empties a whole list, but does not remove single entries, so indices do not shift.
zqvector<Goal*> SBehaviorRegistry::s_registeredGoals;
zqvector<Plan*> SBehaviorRegistry::s_registeredPlans;
zqvector<State*> SBehaviorRegistry::s_registeredStates;

namespace {

template <class T>
bool RegistryInRange(const zqvector<T*>& list, int index)
{
    return index >= 0 && index < list.GetSize();
}

// The quiet lookup, for getters and labels, where an index out of range is an ordinary question
// and leaves no debug line.
template <class T>
T* RegistryEntry(const zqvector<T*>& list, int index)
{
    return RegistryInRange(list, index) ? list[index] : nullptr;
}

// An entry a caller should only reach with a registered index; an index
// outside the range reads as an empty entry and leaves a debug line.
template <class T>
T* RegistryEntryFor(const zqvector<T*>& list, int index, const char* what)
{
    if (!RegistryInRange(list, index)) {
        CDxSound::dsprintf("SBehaviorRegistry: %s %d is not registered\n", what, index);
        return nullptr;
    }
    // A null entry inside the range also comes back as null, but without the debug line.
    return list[index];
}

// Equality is decided by the prototype's own operator==, so registering an equal one twice gives
// the same index and makes no second clone. The search is linear and skips null entries.
template <class T>
int32_t RegistryAdd(zqvector<T*>& list, const T& prototype, const XLibraryList* libraries, const char* what)
{
    for (int32_t i = 0; i < list.GetSize(); ++i)
        if (list[i] != nullptr && *list[i] == prototype)
            return i;
    T* clone = prototype.Clone();
    if (clone == nullptr) {
        CDxSound::dsprintf("SBehaviorRegistry: no memory to register a %s\n", what);
        return -1;
    }
    list.Append(clone);
    // The index can be read only after the append: with three entries present the clone becomes
    // number 3. It is then stamped on the clone, so that the object and its place in the list
    // agree.
    const int32_t index = list.GetSize() - 1;
    clone->SetRegistryIndex(index);
    clone->SetLibraryList(libraries);
    return index;
}

template <class T>
T* RegistryReplace(zqvector<T*>& list, const T& prototype, int index, const char* what)
{
    if (!RegistryInRange(list, index)) {
        CDxSound::dsprintf("SBehaviorRegistry: cannot replace %s %d: not registered\n", what, index);
        return nullptr;
    }
    // The clone is made before the slot is touched, so a failed allocation leaves the old
    // prototype registered. On success the old pointer is returned and no longer held here, so a
    // caller that ignores the result leaks it.
    T* clone = prototype.Clone();
    if (clone == nullptr) {
        CDxSound::dsprintf("SBehaviorRegistry: no memory to replace %s %d\n", what, index);
        return nullptr;
    }
    T* old = list[index];
    list[index] = clone;
    return old;
}

template <class T>
void RegistryEmpty(zqvector<T*>& list)
{
    // The list holds plain pointers, so each object is deleted by hand; deleting a null entry does
    // nothing. RemoveAll then drops the dangling pointers before a lookup can reach them.
    for (int32_t i = 0; i < list.GetSize(); ++i)
        delete list[i];
    list.RemoveAll();
}

template <class T>
const char* RegistryLabel(const zqvector<T*>& list, int index)
{
    // The text "null" and a null pointer are different answers. With five entries, -1 gives the
    // text, while 5 gives a null pointer that the caller must check before printing.
    if (index == -1)
        return "null";
    T* entry = RegistryEntry(list, index);
    return entry != nullptr ? entry->GetLabel() : nullptr;
}

} // namespace

void SBehaviorRegistry::Initialize()
{
    s_registeredGoals.Reserve(cReserved);
    s_registeredPlans.Reserve(cReserved);
    s_registeredStates.Reserve(cReserved);
    // Anything left from an earlier start is dropped first.
    Finalize();
    // The lists are empty at this point, so the order of registration alone decides the indices,
    // and the first of each kind gets 0.
    RegisterDefaultGoals();
    RegisterDefaultPlans();
    RegisterDefaultStates();
}

void SBehaviorRegistry::Finalize()
{
    RegistryEmpty(s_registeredGoals);
    RegistryEmpty(s_registeredPlans);
    RegistryEmpty(s_registeredStates);
}

PetGoalName SBehaviorRegistry::RegisterGoal(const Goal& prototype, const XLibraryList* list)
{
    return RegistryAdd(s_registeredGoals, prototype, list, "goal");
}

PetPlanName SBehaviorRegistry::RegisterPlan(const Plan& prototype, const XLibraryList* list)
{
    return RegistryAdd(s_registeredPlans, prototype, list, "plan");
}

PetState SBehaviorRegistry::RegisterState(const State& prototype, const XLibraryList* list)
{
    return RegistryAdd(s_registeredStates, prototype, list, "state");
}

Goal* SBehaviorRegistry::ReplaceGoal(const Goal& prototype, int index)
{
    return RegistryReplace(s_registeredGoals, prototype, index, "goal");
}

Plan* SBehaviorRegistry::ReplacePlan(const Plan& prototype, int index)
{
    return RegistryReplace(s_registeredPlans, prototype, index, "plan");
}

State* SBehaviorRegistry::ReplaceState(const State& prototype, int index)
{
    return RegistryReplace(s_registeredStates, prototype, index, "state");
}

Goal* SBehaviorRegistry::GetGoal(int index)
{
    return RegistryEntry(s_registeredGoals, index);
}

Plan* SBehaviorRegistry::GetPlan(int index)
{
    return RegistryEntry(s_registeredPlans, index);
}

State* SBehaviorRegistry::GetState(int index)
{
    return RegistryEntry(s_registeredStates, index);
}

const char* SBehaviorRegistry::GetGoalStringName(int index)
{
    return RegistryLabel(s_registeredGoals, index);
}

const char* SBehaviorRegistry::GetPlanStringName(int index)
{
    return RegistryLabel(s_registeredPlans, index);
}

Goal* SBehaviorRegistry::GetGoalByClassID(int16_t classID)
{
    for (int32_t i = 0; i < s_registeredGoals.GetSize(); ++i)
        if (s_registeredGoals[i] != nullptr && s_registeredGoals[i]->GetClassID() == classID)
            return s_registeredGoals[i];
    return nullptr;
}

State* SBehaviorRegistry::GetStateByClassID(int16_t classID)
{
    for (int32_t i = 0; i < s_registeredStates.GetSize(); ++i)
        if (s_registeredStates[i] != nullptr && s_registeredStates[i]->GetClassID() == classID)
            return s_registeredStates[i];
    return nullptr;
}

// Compares the identifier the plan itself reports, not its place in the list, which is what
// GetPlan takes. If two plans report the same one, the earlier registered wins.
Plan* SBehaviorRegistry::GetPlanByPlanName(PetPlanName planID)
{
    for (int32_t i = 0; i < s_registeredPlans.GetSize(); ++i)
        if (s_registeredPlans[i] != nullptr && s_registeredPlans[i]->GetPlanID() == planID)
            return s_registeredPlans[i];
    return nullptr;
}

// The registered object itself runs, not a fresh clone, so anything it stored in its own members
// would be shared by all dispatches to that index.
void SBehaviorRegistry::DispatchState(CharacterSprite& character, bool entering, bool leaving, int state)
{
    if (State* prototype = RegistryEntryFor(s_registeredStates, state, "state"))
        prototype->Execute(character, entering, leaving);
}

void SBehaviorRegistry::DispatchGoal(CharacterSprite& character, GoalToken& token, int goal)
{
    if (Goal* prototype = RegistryEntryFor(s_registeredGoals, goal, "goal"))
        prototype->Execute(character, token);
}

void SBehaviorRegistry::DispatchPlan(CharacterSprite& character, PlanToken& token, int plan, bool cleanUp)
{
    Plan* prototype = RegistryEntryFor(s_registeredPlans, plan, "plan");
    if (prototype == nullptr)
        return;
    if (cleanUp)
        prototype->CleanUp(character, token);
    else
        prototype->Execute(character, token);
}

#pragma once
// A character's goals: ten slots in priority order, slot 0 the active goal
// whose plan is stepped once a frame; the to-do list of the last goal search
// with its weighted draw; and the history of when each goal last started.
//
// Slot order, kept at all times: highest priority first, empty slots (index
// -1, priority 0) last, equal priorities in arrival order except that a goal
// of priority cFrontOfEqualsPriority or more goes in front of its equals.
// Priority 0 is never stored.
//
// The goal manager reaches the behaviours only through the registry and the
// character's hooks (DispatchGoals, DispatchPlans, GenerateNewGoal, ...).
// UpdateGoals, AddGoal and the plan operations call one another within a
// frame; cMaxReentryDepth bounds that nesting, so behaviours that never
// settle end the frame (with one trace line) instead of the program, and go
// on at the next frame where they stopped.
//
// The virtual operations follow a fixed slot order because add-on modules
// derive from this class. The search lives in GoalSearch.cpp, the plan
// stepping in PlanStepping.cpp.

#include <cstdint>

#include "Characters/BehaviorTokens.h"
#include "Characters/BehaviorTypes.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTimestamp.h"
#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"

class CharacterSprite;
class Goal;
class ZuraSprite;

class GoalManager {
public:
    static constexpr int cNumGoalSlots = 10;
    // Priorities with a rule of their own: the top one passes while the
    // character sleeps; from cFrontOfEqualsPriority on a new goal goes in
    // front of its equals; the active goal's cRaisedFrom... are raised.
    static constexpr int32_t cTopPriority = 100;
    static constexpr int32_t cFrontOfEqualsPriority = 98;
    static constexpr int32_t cRaisedFromLow = 50;
    static constexpr int32_t cRaisedFromHigh = 60;
    static constexpr int32_t cRaisedTo = 75;
    // The goal that passes while the character sleeps ("enterPlayscene"),
    // and the drop and throw goals a baby holding something is given.
    static constexpr int cEnterPlaysceneGoal = 9;
    static constexpr int cDropSpriteGoal = 6;
    static constexpr int cThrowSpriteAtSpriteGoal = 37;
    static constexpr int32_t cLetGoPriority = 99;
    // Chance in 100 that a baby drops rather than throws what it carries.
    static constexpr int cDropChance = 25;
    // The waiting goals of these priorities are trimmed to cTrimKeep each.
    static constexpr int32_t cTrimHighPriority = 50;
    static constexpr int32_t cTrimLowPriority = 25;
    static constexpr int cTrimKeep = 2;
    // Deletions of one DeleteAllGoalsWithSprite at most.
    static constexpr int cMaxSpriteDeletions = 11;
    // Nested UpdateGoals / UpdatePlan calls within one outer call. The
    // built-in behaviours nest a handful deep (a done goal, a drop goal, a
    // plan's extra update); this leaves ample room above that.
    static constexpr int cMaxReentryDepth = 48;
    // Width of the blank listing line of an empty slot.
    static constexpr int cBlankLineWidth = 41;

    GoalManager();
    GoalManager(const GoalManager&) = default;
    GoalManager& operator=(const GoalManager&) = default;

    virtual ~GoalManager();
    // Stores the character (not owned) and lists the goals.
    virtual void InitGoalManager(CharacterSprite* character);
    // The first slot matching every given criterion: its number, with its
    // token in `token`; else -1 and null. A criterion is ignored as -1
    // (goal, toy kind), null or the empty sprite (sprites), 0 (minimum
    // priority). With all ignored: 0, and `token` is left as it is.
    virtual int GetCurrentGoalOf(GoalToken*& token, int goal, ZuraSprite* subject, ZuraSprite* object,
        int minPriority, EVoda toyKind);
    // Slot 0.
    virtual GoalToken* GetActiveGoalToken();
    // Adds a goal in its place by priority (see GoalManager.cpp); every
    // refusal is silent.
    virtual void AddGoal(const GoalToken& token);
    // One frame of the goals: starts, resumes, steps and retires the active
    // goal; asks the character for a new goal when none is left.
    virtual void UpdateGoals();
    virtual void SetActiveGoalStatus(GoalStatus status);
    // Slot numbers outside 0 .. 9 do nothing.
    virtual void ClearGoal(int slot);
    virtual void CopyGoal(int from, int to);
    // Moves the later slots up and clears the last; lists the goals when
    // asked. The slot's plan is not cleaned up.
    virtual void DeleteGoal(int slot, bool list);
    // The listing in the character's goal watch window, when it has one.
    virtual void PrintOutGoals();
    // Switching on resumes the active goal's plan (or drops a goal marked
    // replace-on-interrupt); switching off only clears the flag.
    virtual void SetGoalProcessing(bool on);
    virtual void DeleteAllGoalsWithSprite(ZuraSprite* sprite, bool force);
    virtual void DeleteAllGoalsBeyondIndex(int slot, bool force);
    // Deletes the oldest waiting goals of exactly `priority` beyond `keep`.
    virtual void TrimGoals(int priority, int keep);

    // ---- goal search (GoalSearch.cpp) ----
    // One search and draw; the flag has no effect.
    virtual void SearchAndAddGoal(GoalSearchContext context, EventName event, ZuraSprite* subject,
        ZuraSprite* object, bool);
    // Appends a request for every goal whose filter scores non-zero.
    virtual void SearchGoals(GoalSearchContext context, EventName event, ZuraSprite* subject, ZuraSprite* object);
    virtual bool NewAlreadyDoingSomethingOnToDoList();
    // Draws one request by weight and adds it; the flag has no effect. The
    // list is kept.
    virtual void NewAddGoalFromToDoList(bool);
    virtual void NewResetToDoList();

    // ---- plan stepping (PlanStepping.cpp) ----
    virtual void UpdatePlan(PlanToken& plan);
    virtual void PlanSuccess();
    virtual void PlanFailure();
    virtual void SetPlanStepStatus(PlanStatus status);
    virtual void AdvanceToNextStep(PlanToken& plan);
    virtual void MoveToPhase(PlanToken& plan, PlanStepIndex phase);
    virtual void SetupGoToStep(PlanToken& plan, PlanStepIndex step);

    // ---- goal history (GoalSearch.cpp) ----
    bool GetGoalFromHistory(int goal, XTimestamp& time);
    void SetGoalHistory(int goal, XTimestamp& time);
    // Whether the goal started less than `seconds` whole calendar seconds
    // ago; false when it never started.
    bool DidGoalRecently(int goal, int seconds);

    // The flag alone, without the resumption of SetGoalProcessing (for a
    // baby that visits the screen saver).
    void SetGoalProcessingFlag(bool on) { m_GoalProcessing = on; }
    bool GetGoalProcessing() const { return m_GoalProcessing; }

    // Read access for listings, debug views and tests.
    const GoalToken& GetGoal(int slot) const { return m_Goals[slot]; }
    GoalToken& GetGoal(int slot) { return m_Goals[slot]; }
    const zqvector<GoalRequestToken>& GetToDoList() const { return m_ToDoList; }
    zqvector<GoalRequestToken>& GetToDoList() { return m_ToDoList; }
    const zqvector<GoalHistoryToken>& GetGoalHistory() const { return m_GoalHistory; }
    CharacterSprite* GetCharacter() const { return m_Character; }
    const GoalToken& GetLastInterruptedGoal() const { return m_LastInterruptedGoal; }
    XTimestamp GetInterruptionTime() const { return m_InterruptionTime; }

    // The phase of a step (its remainder by 4, with the step's sign) and
    // its group number as listings count it (step / 4 + 1).
    static PlanStepIndex PhaseOf(PlanStepIndex step) { return step % 4; }
    static int GroupNumberOf(PlanStepIndex step) { return step / 4 + 1; }

protected:
    zqvector<GoalRequestToken> m_ToDoList;
    CharacterSprite* m_Character = nullptr;
    zqvector<GoalToken> m_Goals;
    bool m_GoalProcessing = false;
    GoalToken m_LastInterruptedGoal;
    XTimestamp m_InterruptionTime;
    zqvector<GoalHistoryToken> m_GoalHistory;

private:
    // Counts one level of UpdateGoals / UpdatePlan nesting. Past the bound
    // the frame is cut: one trace line, and until the outermost call
    // returns no call enters and the levels below unwind at once.
    class ReentryGuard {
    public:
        explicit ReentryGuard(GoalManager& manager);
        ~ReentryGuard();
        ReentryGuard(const ReentryGuard&) = delete;
        ReentryGuard& operator=(const ReentryGuard&) = delete;
        bool Entered() const { return m_Entered; }

    private:
        GoalManager& m_Manager;
        bool m_Entered;
    };

    static bool IsSlot(int slot) { return slot >= 0 && slot < cNumGoalSlots; }
    bool IsEmptySlot(int slot) const { return m_Goals[slot].m_Index == -1; }
    // A sprite that counts as a criterion or a subject: neither null nor the
    // empty sprite.
    static bool IsRealSprite(const ZuraSprite* sprite);
    void GiveUpHeldSprite(int32_t priority, bool& added);
    void UpdateGoalsOnce();
    void UpdatePlanOnce(PlanToken& plan);
    void EndActivePlan(GoalStatus status);

    int m_ReentryDepth = 0;
    bool m_FrameCut = false;
};

// The prototype of a baby's or pet's active goal; null for other sprites
// and without an active goal.
const Goal* ActiveGoalPrototypeOf(ZuraSprite* sprite);
// The goal manager a baby or pet owns; null for other sprites.
GoalManager* GoalManagerOf(ZuraSprite* sprite);

#pragma once
// The tokens that carry a character's progress through its behaviours: the
// prototypes hold no per-character data, so everything a character needs to
// remember about a goal or plan it pursues travels in one of these. A token
// names a behaviour by registry index, points at up to two sprites (subject
// and object), and carries progress and scratch values.
//
//   InteractionToken <- BehaviorToken <- PlanToken, GoalRequestToken, GoalToken
//   GoalHistoryToken (alone)
//
// Tokens are held by value and copied freely: a copy's smart pointers aim at
// the same sprites. The smart pointers never own their sprites; a deleted
// sprite empties every pointer aimed at it. The virtual operations (the
// destructor, then Initialize) follow a fixed slot order because add-on
// modules derive from these classes.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTimestamp.h"
#include "Objects/ZuraSprite.h"
#include "World/Ledge.h"

// What the goal manager does with a goal next.
enum GoalStatus : int32_t {
    eGoalStatus_New = 0,
    eGoalStatus_Running = 1,
    eGoalStatus_Interrupted = 2, // to be resumed
    eGoalStatus_PlanSucceeded = 3,
    eGoalStatus_PlanFailed = 4,
    eGoalStatus_Done = 5
};

// What the plan stepping does next.
enum PlanStatus : int32_t {
    ePlanStatus_New = 0,
    ePlanStatus_Running = 1,
    ePlanStatus_Resume = 2,        // resume, or go to the go-to step
    ePlanStatus_StepSucceeded = 3, // the step's action ended well
    ePlanStatus_StepFailed = 4,    // the step's action ended badly
    ePlanStatus_Advance = 5        // on to the next step group
};

// A step number: 4 x group + phase (0 start, 1 running, 2 succeeded,
// 3 failed); -1 before the first step.
using PlanStepIndex = int32_t;

class InteractionToken {
public:
    InteractionToken() = default;
    InteractionToken(int index, XTSmartPtr<ZuraSprite*> subject, XTSmartPtr<ZuraSprite*> object)
        : m_Index(index), m_Subject(subject), m_Object(object)
    {
    }
    InteractionToken(const InteractionToken&) = default;
    InteractionToken& operator=(const InteractionToken&) = default;

    virtual ~InteractionToken();
    // Index -1, no sprites.
    virtual void Initialize();

    // Equal when the indexes are and both pointers aim at the same sprites.
    bool operator==(const InteractionToken& other) const
    {
        return m_Index == other.m_Index && m_Subject.Get() == other.m_Subject.Get() &&
               m_Object.Get() == other.m_Object.Get();
    }

    int32_t m_Index = -1; // registry index (or an event's or emotion's number); -1 empty
    XTSmartPtr<ZuraSprite*> m_Subject;
    XTSmartPtr<ZuraSprite*> m_Object;
};

class BehaviorToken : public InteractionToken {
public:
    BehaviorToken() = default;
    BehaviorToken(int index, XTSmartPtr<ZuraSprite*> subject, XTSmartPtr<ZuraSprite*> object, int param1,
        int param2, int param3)
        : InteractionToken(index, subject, object), m_Param1(param1), m_Param2(param2), m_Param3(param3)
    {
    }
    BehaviorToken(const BehaviorToken&) = default;
    BehaviorToken& operator=(const BehaviorToken&) = default;
    ~BehaviorToken() override;
    // The base, and the three parameters -1.
    void Initialize() override;

    // Filled by a goal's filter; they travel from the request into the goal
    // token and are free for the goal's and plan's own use.
    int32_t m_Param1 = -1;
    int32_t m_Param2 = -1;
    int32_t m_Param3 = -1;
};

// An entry of the to-do list of a goal search.
class GoalRequestToken : public BehaviorToken {
public:
    GoalRequestToken() = default;
    GoalRequestToken(int score, int goal, int priority, XTSmartPtr<ZuraSprite*> subject,
        XTSmartPtr<ZuraSprite*> object, int param1, int param2, int param3)
        : BehaviorToken(goal, subject, object, param1, param2, param3), m_Score(score), m_Priority(priority)
    {
    }
    GoalRequestToken(const GoalRequestToken&) = default;
    GoalRequestToken& operator=(const GoalRequestToken&) = default;
    ~GoalRequestToken() override;
    // Score -1 and priority 0; the base part is left as it is.
    void Initialize() override;

    int32_t m_Score = -1;   // the filter's score: the request's weight in the draw
    int32_t m_Priority = 0; // the goal's priority once added
};

// The running state of one plan.
class PlanToken : public BehaviorToken {
public:
    // The fields of the table below start as Initialize sets them (both
    // start ticks at the current frame).
    PlanToken();
    PlanToken(int index, XTSmartPtr<ZuraSprite*> subject, XTSmartPtr<ZuraSprite*> object, int param1,
        int param2, int param3);
    PlanToken(const PlanToken&) = default;
    PlanToken& operator=(const PlanToken&) = default;
    ~PlanToken() override;
    // The base, then every field below to its start value; the first work
    // sprite keeps its aim.
    void Initialize() override;

    static constexpr int cNumWorkInts1 = 5;
    static constexpr int cNumWorkInts2 = 6;
    static constexpr int cNumWorkFlags = 7;
    static constexpr int cNumWorkInts3 = 20;
    static constexpr int cNumWorkLedges = 2;

    PlanStatus m_StepStatus = ePlanStatus_New;
    PlanStepIndex m_Step = -1;
    int32_t m_SecondsInPlan = 0;   // whole seconds since the plan started
    int32_t m_SecondsInStep = 0;   // whole seconds since the step group started
    int32_t m_PlanStartTick = 0;   // frame tick
    int32_t m_StepStartTick = 0;   // frame tick
    PlanStepIndex m_GoToStep = -1; // -1 none
    int32_t m_WorkInts1[cNumWorkInts1] = {};
    XTSmartPtr<ZuraSprite*> m_WorkSprite;
    int32_t m_WorkInts2[cNumWorkInts2] = {};
    bool m_WorkFlags[cNumWorkFlags] = {};
    int32_t m_WorkInts3[cNumWorkInts3] = {};
    XTSmartPtr<Ledge*> m_WorkLedges[cNumWorkLedges];
    int32_t m_WorkValue = -1;
    XTSmartPtr<ZuraSprite*> m_WorkSprite2;

private:
    void ResetPlanFields();
};

// One goal slot of the goal manager.
class GoalToken : public BehaviorToken {
public:
    GoalToken() = default;
    GoalToken(int goal, int priority, XTSmartPtr<ZuraSprite*> subject, XTSmartPtr<ZuraSprite*> object,
        int param1, int param2, int param3)
        : BehaviorToken(goal, subject, object, param1, param2, param3), m_Priority(priority)
    {
    }
    // Goal, sprites, parameters and priority of the request; not its score.
    // Every other field starts new.
    explicit GoalToken(const GoalRequestToken& request)
        : BehaviorToken(request), m_Priority(request.m_Priority)
    {
    }
    GoalToken(const GoalToken&) = default;
    GoalToken& operator=(const GoalToken&) = default;
    ~GoalToken() override;
    // The base, every field below to its start value, and the plan token.
    void Initialize() override;

    GoalStatus m_Status = eGoalStatus_New;
    int32_t m_Priority = 0; // higher wins; 0 marks an empty slot
    int32_t m_WorkInt = 0;
    PlanToken m_PlanToken;   // the plan serving the goal; its index is the plan's
    int32_t m_WorkInt2 = 0;
    bool m_ReplaceOnInterrupt = false;
    bool m_BehaviorFlag1 = true; // read by the character's voice handling
    bool m_BehaviorFlag2 = true;
    bool m_Flag4 = false;        // read by event handling and some goal filters
    int32_t m_WorkInt3 = 0;
};

// When a goal last started.
class GoalHistoryToken {
public:
    // Goal -1, started now (the calendar clock).
    GoalHistoryToken() = default;
    GoalHistoryToken(int goal, XTimestamp started) : m_Goal(goal), m_Started(started) {}
    GoalHistoryToken(const GoalHistoryToken&) = default;
    GoalHistoryToken& operator=(const GoalHistoryToken&) = default;
    virtual ~GoalHistoryToken();

    int32_t m_Goal = -1;
    XTimestamp m_Started;
};

#pragma once
// The three kinds of behaviour prototype: State (what the body does this
// frame), Goal (what the character wants) and Plan (the steps that reach a
// goal). A prototype holds no per-character data: one of each class is
// registered in SBehaviorRegistry and run for any character, with the
// character and a token carrying its progress (BehaviorTokens.h).
//
// Each derives from XDownloadBase: a prototype from an add-on module holds a
// clone of the module's library list, which keeps the module loaded while
// the prototype lives. Copies (and so Clone) hold a clone of their own.
//
// The virtual operations follow a fixed slot order because add-on modules
// derive from these classes; new ones go at the end.
//
// The contracts the goal manager and the state machine rely on:
//   - A goal's Execute runs only while its token is not running: at status
//     0 (new: it writes its plan's index into the token's plan token, the
//     plan's parameters and the token flags it needs), at 3 and 4 (the plan
//     succeeded or failed: 5 for done, or back to 0 and UpdateGoals for a
//     goal that goes on). Status 2 is turned into 1 without a call.
//   - A plan's Execute runs every frame while its goal runs: it marks its
//     token running when it finds it new and switches on the step, in
//     groups of four (4k start, 4k+1 running, 4k+2 succeeded, 4k+3 failed).
//     Only while the token still holds the plan's index, a success phase
//     moves on to the next group at once (status 5 and UpdatePlan) and a
//     failure phase calls PlanFailure; the last group rewards and calls
//     PlanSuccess. CleanUp runs instead when the plan ends or is pushed
//     down.
//   - A state switch calls the old state once leaving, then the new one once
//     entering (which also does the per-frame work); every later frame the
//     current state is called with both false. A state ends a plan step
//     only through SetPlanStepStatus or by switching state.
//   Calls that switch state or plan (SetPlanStepStatus, PlanSuccess,
//   PlanFailure, SetupGoToStep, UpdateGoals, AddGoal, NewState) run goal
//   updates inside the running Execute: after one, return unless the
//   behaviour means to go on.

#include <cstdint>
#include <new>

#include "Characters/BehaviorTypes.h"
#include "Foundation/XDownload.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ObjectTypes.h"

class CharacterSprite;
class GoalToken;
class PlanToken;
class ZuraSprite;

// A heap copy of a prototype of its exact class, or null when the heap has
// no room for it (every Clone answers through this; callers test for null).
template <class T>
T* CloneBehaviour(const T& prototype)
{
    return new (std::nothrow) T(prototype);
}

class State : public XDownloadBase {
public:
    static constexpr int16_t cDefaultClassID = 25000;

    State() = default;
    State(int16_t classID, uint32_t callerID) : m_CallerID(callerID), m_ClassID(classID) {}
    State(const State&) = default;
    State& operator=(const State&) = default;

    ~State() override;
    // Called with `entering` once when the state becomes current, with
    // `leaving` once when it stops being current, and with both false once
    // a frame in between. It plays the state's scripts and reports to the
    // goal manager or asks for another state. The base does nothing.
    virtual void Execute(CharacterSprite& character, bool entering, bool leaving);
    // A heap copy of the exact class; null when the heap has no room.
    virtual State* Clone() const { return CloneBehaviour(*this); }

    // Equal when class and caller identifiers are.
    bool operator==(const State& other) const
    {
        return m_ClassID == other.m_ClassID && m_CallerID == other.m_CallerID;
    }

    int16_t GetClassID() const { return m_ClassID; }
    void SetClassID(int16_t id) { m_ClassID = id; }
    int32_t GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(int32_t index) { m_RegistryIndex = index; }
    uint32_t GetCallerID() const { return m_CallerID; }
    void SetCallerID(uint32_t id) { m_CallerID = id; }

private:
    int32_t m_RegistryIndex = -1;
    uint32_t m_CallerID = c_BuiltInCallerID;
    int16_t m_ClassID = cDefaultClassID;
};

class Goal : public XDownloadBase {
public:
    static constexpr int16_t cDefaultClassID = 20000;
    static constexpr const char* cDefaultLabel = "NOTAGOALNAME";

    Goal() = default;
    Goal(int16_t classID, const char* label, bool trainable, uint32_t callerID)
        : m_Trainable(trainable), m_Label(label), m_CallerID(callerID), m_ClassID(classID)
    {
    }
    Goal(const Goal&) = default;
    Goal& operator=(const Goal&) = default;

    ~Goal() override;
    // Called by the goal manager with the goal's token whenever the active
    // goal is not running: on a new goal (status 0) it chooses the plan by
    // writing the plan's registry index into the token's plan token, and
    // may set the token's flags and the plan's parameters; after its plan
    // succeeded or failed (3 or 4) it normally marks the goal done (5). The
    // base does nothing.
    virtual void Execute(CharacterSprite& character, GoalToken& token);
    // A heap copy of the exact class; null when the heap has no room.
    virtual Goal* Clone() const { return CloneBehaviour(*this); }
    // Scores the goal during a goal search, given the search's context and
    // event and the event's two sprites in `subject` and `object`. Answers
    // 0 when the goal is not a candidate. It may write `priority`, retarget
    // the two sprites and fill the three parameters: all of them go into the
    // goal request. The base answers 0 (such a goal is only ever added by
    // direct requests).
    virtual int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3);

    // Equal when caller and class identifiers are.
    bool operator==(const Goal& other) const
    {
        return m_CallerID == other.m_CallerID && m_ClassID == other.m_ClassID;
    }

    bool GetIsAlignmentGoal() const { return m_IsAlignmentGoal; }
    bool GetIsFaceToFace() const { return m_IsFaceToFace; }
    bool GetTrainable() const { return m_Trainable; }
    bool GetCanBeginByHoldingSprite() const { return m_CanBeginByHoldingSprite; }
    bool GetAddPauseAfter() const { return m_AddPauseAfter; }
    bool GetDontInterrupt() const { return m_DontInterrupt; }
    bool GetHasDownloadableScripts() const { return m_HasDownloadableScripts; }
    bool GetMotherAllowed() const { return m_MotherAllowed; }
    bool GetNewbornAllowed() const { return m_NewbornAllowed; }
    bool GetInfantAllowed() const { return m_InfantAllowed; }
    const char* GetLabel() const { return m_Label; }
    int32_t GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(int32_t index) { m_RegistryIndex = index; }
    uint32_t GetCallerID() const { return m_CallerID; }
    void SetCallerID(uint32_t id) { m_CallerID = id; }
    int16_t GetClassID() const { return m_ClassID; }
    void SetClassID(int16_t id) { m_ClassID = id; }

protected:
    bool m_IsAlignmentGoal = false;
    bool m_IsFaceToFace = false;
    bool m_Trainable = false;
    bool m_CanBeginByHoldingSprite = false;
    bool m_AddPauseAfter = true;
    bool m_DontInterrupt = false;
    bool m_HasDownloadableScripts = false;
    bool m_MotherAllowed = false;
    bool m_NewbornAllowed = false;
    bool m_InfantAllowed = false;
    const char* m_Label = cDefaultLabel; // not owned: a text of the behaviour's module

private:
    int32_t m_RegistryIndex = -1;
    uint32_t m_CallerID = c_BuiltInCallerID;
    int16_t m_ClassID = cDefaultClassID;
};

class Plan : public XDownloadBase {
public:
    static constexpr const char* cDefaultLabel = "NOTAPLANNAME";

    Plan() = default;
    Plan(int32_t planID, const char* label, uint32_t callerID) : m_Label(label), m_CallerID(callerID), m_PlanID(planID)
    {
    }
    Plan(const Plan&) = default;
    Plan& operator=(const Plan&) = default;

    ~Plan() override;
    // Called every frame while the plan runs, with the current step and
    // phase in the token. The base does nothing.
    virtual void Execute(CharacterSprite& character, PlanToken& token);
    // Called once when the plan ends or is interrupted. The base does
    // nothing.
    virtual void CleanUp(CharacterSprite& character, PlanToken& token);
    // A heap copy of the exact class; null when the heap has no room.
    virtual Plan* Clone() const { return CloneBehaviour(*this); }

    // Equal when the caller identifiers are and the labels are the same
    // text object: equal texts held in two places make two plans.
    bool operator==(const Plan& other) const { return m_CallerID == other.m_CallerID && m_Label == other.m_Label; }

    const char* GetLabel() const { return m_Label; }
    int32_t GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(int32_t index) { m_RegistryIndex = index; }
    uint32_t GetCallerID() const { return m_CallerID; }
    void SetCallerID(uint32_t id) { m_CallerID = id; }
    int32_t GetPlanID() const { return m_PlanID; }

private:
    const char* m_Label = cDefaultLabel; // not owned
    int32_t m_RegistryIndex = -1;
    uint32_t m_CallerID = c_BuiltInCallerID;
    int32_t m_PlanID = -1;
};

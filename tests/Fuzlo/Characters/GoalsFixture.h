#pragma once
// What the goal tests share: goals and plans whose Execute, CleanUp and
// Filter are test code, a character whose hooks log their calls, and a
// fixture that fills the registry with the built-in behaviours (goals that
// choose no plan and so run forever) and the test's own in chosen slots.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/CharacterSprite.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace goaltest {

using GoalFn = std::function<void(CharacterSprite&, GoalToken&)>;
using PlanFn = std::function<void(CharacterSprite&, PlanToken&)>;
using FilterFn = std::function<int(CharacterSprite&, GoalSearchContext, EventName, int&, XTSmartPtr<ZuraSprite*>&,
    XTSmartPtr<ZuraSprite*>&, int&, int&, int&)>;

class ScriptedGoal : public Goal {
public:
    explicit ScriptedGoal(const char* label, uint32_t callerID = c_BuiltInCallerID)
        : Goal(static_cast<int16_t>(30000), label, false, callerID)
    {
    }
    void Execute(CharacterSprite& character, GoalToken& token) override
    {
        if (m_Execute)
            m_Execute(character, token);
    }
    Goal* Clone() const override { return new ScriptedGoal(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& p1, int& p2, int& p3) override
    {
        return m_Filter ? m_Filter(character, context, event, priority, subject, object, p1, p2, p3) : 0;
    }
    ScriptedGoal& Trainable() { m_Trainable = true; return *this; }
    ScriptedGoal& DontInterrupt() { m_DontInterrupt = true; return *this; }
    ScriptedGoal& BeginsByHolding() { m_CanBeginByHoldingSprite = true; return *this; }

    GoalFn m_Execute;
    FilterFn m_Filter;
};

class ScriptedPlan : public Plan {
public:
    explicit ScriptedPlan(const char* label) : Plan(-1, label, c_BuiltInCallerID) {}
    // Without a script the plan only marks itself running, as plans do on
    // their first run.
    void Execute(CharacterSprite& character, PlanToken& token) override
    {
        if (m_Execute)
            m_Execute(character, token);
        else if (token.m_StepStatus == ePlanStatus_New)
            token.m_StepStatus = ePlanStatus_Running;
    }
    void CleanUp(CharacterSprite& character, PlanToken& token) override
    {
        if (m_CleanUp)
            m_CleanUp(character, token);
    }
    Plan* Clone() const override { return new ScriptedPlan(*this); }

    PlanFn m_Execute;
    PlanFn m_CleanUp;
};

// The hooks the goal manager calls, each logged ("generate", "pause 4",
// "cleanup", "goal 4 s0", "plan 2 @5", "endplan 2", "word", "detach");
// goals and plans run through the registry.
template <class Base>
class LoggingCharacterOf : public Base {
public:
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void GenerateNewGoal() override
    {
        m_Log.push_back("generate");
        if (m_Generate)
            m_Generate();
    }
    bool MaybeAddPauseGoal(int goal, ZuraSprite*) override
    {
        m_Log.push_back("pause " + std::to_string(goal));
        return m_Pause ? m_Pause(goal) : false;
    }
    void CleanUpAfterPreviousGoal() override { m_Log.push_back("cleanup"); }
    void DispatchGoals(int goal, GoalToken& token) override
    {
        m_Log.push_back("goal " + std::to_string(goal) + " s" + std::to_string(token.m_Status));
        SBehaviorRegistry::DispatchGoal(*this, token, goal);
    }
    void DispatchPlans(PlanToken& token, bool cleanUp) override
    {
        if (token.m_Index == -1)
            return; // a built-in goal's missing plan: not logged
        m_Log.push_back((cleanUp ? "endplan " : "plan ") + std::to_string(token.m_Index) +
                        (cleanUp ? "" : " @" + std::to_string(token.m_Step)));
        SBehaviorRegistry::DispatchPlan(*this, token, token.m_Index, cleanUp);
    }
    const char* GetGoalStringName(int goal) override { return SBehaviorRegistry::GetGoalStringName(goal); }
    const char* GetPlanStringName(int plan) override { return SBehaviorRegistry::GetPlanStringName(plan); }
    bool AreWeAsleep() override { return m_Asleep; }
    bool PossibleNewObjectWord(ZuraSprite*) override
    {
        m_Log.push_back("word");
        return false;
    }
    ZuraSprite* GetWhatThisSpriteIsHolding1(ZuraSprite* sprite) override
    {
        return sprite == this ? m_Held : nullptr;
    }
    void DetachSprites(int, int) override { m_Log.push_back("detach"); }
    bool IsSpriteInContainer1(ZuraSprite* sprite) override { return sprite == this && m_InContainer; }
    bool GetIsBaby() const override { return m_IsBaby; }
    void SetGoalWatch(WatchWindow* window) { this->m_GoalWatchWindow = window; }

    // The log without the entries of one kind ("goal", "plan", ...).
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : m_Log)
            if (entry.rfind(prefix, 0) == 0)
                kept.push_back(entry);
        return kept;
    }

    zqvector<XBrain> m_Brains;
    std::vector<std::string> m_Log;
    std::function<void()> m_Generate;
    std::function<bool(int)> m_Pause;
    ZuraSprite* m_Held = nullptr;
    bool m_Asleep = false;
    bool m_InContainer = false;
    bool m_IsBaby = false;
};

using LoggingCharacter = LoggingCharacterOf<CharacterSprite>;

// An interactive object with a name, to aim goals at.
class NamedThing : public ZuraSprite {
public:
    explicit NamedThing(const char* name) { SetSName(name); }
};

// The event of searches that no event started.
constexpr EventName cNoEvent = static_cast<EventName>(-1);

// Registry indexes the tests fill with their own behaviours (the built-in
// goals 6, 9 and 37 keep their meaning for the goal manager).
constexpr int cSlotGoalA = 20;
constexpr int cSlotGoalB = 21;
constexpr int cSlotGoalC = 22;
constexpr int cSlotPlanP = 10;
constexpr int cSlotPlanQ = 11;

class GoalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NewGlobals(nullptr);
        g_ShlGlobals->m_frameTick = 0;
        plat::SeedRandom(1);
        plat::SetWallClockForTesting(1'700'000'000);
        SBehaviorRegistry::Initialize();
        // The built-in goals with their labels and flags but the base
        // bodies: they score nothing and choose no plan, so they run until
        // the test ends them.
        for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i)
            delete SBehaviorRegistry::ReplaceGoal(Goal(*SBehaviorRegistry::GetGoal(i)), i);
        g_EmptySprite = &m_Empty;
        m_Character.m_Log.clear();
        m_Character.m_Generate = nullptr;
        m_Character.m_Pause = nullptr;
        m_Character.m_Held = nullptr;
        m_Character.m_Asleep = false;
        m_Character.m_InContainer = false;
        m_Character.m_IsBaby = false;
        m_Goals = GoalManager();
        m_Goals.InitGoalManager(&m_Character);
        m_Goals.SetGoalProcessing(true);
    }
    void TearDown() override
    {
        g_EmptySprite = nullptr;
        SBehaviorRegistry::Finalize();
        plat::ResetWallClockForTesting();
    }

    static void PutGoal(int index, const ScriptedGoal& goal) { delete SBehaviorRegistry::ReplaceGoal(goal, index); }
    static void PutPlan(int index, const ScriptedPlan& plan) { delete SBehaviorRegistry::ReplacePlan(plan, index); }

    void Add(int goal, int priority, ZuraSprite* subject = nullptr, ZuraSprite* object = nullptr)
    {
        m_Goals.AddGoal(GoalToken(goal, priority, subject, object, -1, -1, -1));
    }
    // (goal, priority) of the filled slots, in slot order.
    std::vector<std::pair<int, int>> Slots() const
    {
        std::vector<std::pair<int, int>> slots;
        for (int i = 0; i < GoalManager::cNumGoalSlots && m_Goals.GetGoal(i).m_Index != -1; ++i)
            slots.emplace_back(m_Goals.GetGoal(i).m_Index, m_Goals.GetGoal(i).m_Priority);
        return slots;
    }
    // A goal that chooses `plan` when new and, when its plan ended, marks
    // itself done (logging the status it saw).
    ScriptedGoal PlanGoal(const char* label, int plan)
    {
        ScriptedGoal goal(label);
        goal.m_Execute = [plan](CharacterSprite&, GoalToken& token) {
            if (token.m_Status == eGoalStatus_New)
                token.m_PlanToken.m_Index = plan;
            else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed)
                token.m_Status = eGoalStatus_Done;
        };
        return goal;
    }

    NamedThing m_Empty{"Empty"};
    LoggingCharacter m_Character;
    GoalManager m_Goals;
};

using SlotList = std::vector<std::pair<int, int>>;
using Log = std::vector<std::string>;

} // namespace goaltest

#pragma once
// A stand-in character for the world demos: the starter baby's figure
// standing still as an object of the world, with the baby's universal
// balls. It is drawn as a figure, holds its place (no physics, no grab) and
// lives in the shown room. It owns a goal manager and, as its second base,
// a state machine: once a demo switches goal processing on, each frame runs
// its goals and then its state, goals, plans and states go through the
// registry, a drop event it hears starts a goal search, and with nothing
// to do it searches for an idle goal.

#include <stdexcept>

#include "Baby/BabyBalls.h"
#include "Characters/CharacterSprite.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/StateMachine.h"
#include "Figure/Linez.h"
#include "Objects/SessionID.h"
#include "World/Oberon.h"

class DemoCharacter : public CharacterSprite, public StateMachine {
public:
    // ---- goals and states ----
    void RunUpdate() override
    {
        CharacterSprite::RunUpdate();
        if (!m_Goals.GetGoalProcessing())
            return;
        m_Goals.UpdateGoals();
        UpdateState();
    }
    void Dispatch(bool entering, bool leaving) override
    {
        if (entering)
            m_StateStartTick = CurrentFrameTick();
        SBehaviorRegistry::DispatchState(*this, entering, leaving, GetCurState());
    }
    void PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* object) override
    {
        if (m_Goals.GetGoalProcessing() && (event == eEvent_PutDown || event == eEvent_Thrown))
            m_Goals.SearchAndAddGoal(eSearch_Event, event, subject, object, false);
    }
    void GenerateNewGoal() override
    {
        m_Goals.SearchAndAddGoal(eSearch_Idle, static_cast<EventName>(-1), nullptr, nullptr, false);
    }
    void DispatchGoals(int goal, GoalToken& token) override { SBehaviorRegistry::DispatchGoal(*this, token, goal); }
    void DispatchPlans(PlanToken& token, bool cleanUp) override
    {
        SBehaviorRegistry::DispatchPlan(*this, token, token.m_Index, cleanUp);
    }
    const char* GetGoalStringName(int goal) override { return SBehaviorRegistry::GetGoalStringName(goal); }
    const char* GetPlanStringName(int plan) override { return SBehaviorRegistry::GetPlanStringName(plan); }
    GoalManager& GetGoalManager() { return m_Goals; }
    // The frame tick at which the current state was entered.
    int32_t GetStateStartTick() const { return m_StateStartTick; }
    // The watch window the character's goals are listed in (not owned).
    void SetGoalWatchWindow(WatchWindow* window) { m_GoalWatchWindow = window; }

    int MapFromUBall(UBall ball) const override { return BabyBalls::MapFromUBall(ball); }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect* clip, const XRect* rect, XDrawPort* port, EStackDraw pass) override
    {
        ScriptSprite::Draw(clip, rect, port, pass);
    }
    // The emotions' names for the watch window and messages, from the table
    // a demo sets; null for an id without one.
    const char* GetEmotionStringName(int id) override
    {
        return m_EmotionNames != nullptr && id >= 0 && id < m_EmotionNameCount ? m_EmotionNames[id] : nullptr;
    }
    void SetEmotionNames(const char* const* names, int count)
    {
        m_EmotionNames = names;
        m_EmotionNameCount = count;
    }
    // The watch window the character's emotions are listed in (not owned).
    void SetEmotionWatchWindow(WatchWindow* window) { m_EmotionWatchWindow = window; }

    // Reads the starter baby's description ("\FzlFiles\Baby\baby.lnz" of the
    // program folder) into `figure`, which must outlive the character, and
    // makes the character on it, drawn at `scalePercent` of the baby's size
    // with its draw point at `at`, in the shown room. Throws
    // std::runtime_error when the figure cannot be read.
    static DemoCharacter* MakeStarterBaby(Linez& figure, const XPoint& at, int scalePercent)
    {
        auto* character = new DemoCharacter;
        try {
            figure.LoadLinezFile("\\FzlFiles\\Baby\\baby.lnz", nullptr, 1);
            character->InitScriptSprite("\\FzlFiles\\Baby\\", figure, "baby",
                static_cast<int32_t>(sizeof(DemoCharacter)), eInitModeFull);
        } catch (ErrorType) {
            delete character;
            throw std::runtime_error("the starter baby's figure could not be read");
        }
        character->SetSessionID(GetNewSessionID(1000));
        BallState& pose = character->GetNextBallState();
        pose.m_Scale = figure.m_DefaultScales[0] * scalePercent / 100;
        pose.m_BallScale = figure.m_DefaultScales[1] * scalePercent / 100;
        character->SetPhysical(false);
        character->SetGrabable(false);
        g_Oberon.AddZura(*character);
        g_Oberon.MoveZuraToHere(*character, -1);
        character->SetDrawRect(XRect(at.x, at.y, at.x, at.y));
        character->PopScriptLight();
        character->SetDrawPoint(at);
        character->SyncBallState();
        return character;
    }

private:
    zqvector<XBrain> m_Brains;
    GoalManager m_Goals;
    int32_t m_StateStartTick = 0;
    const char* const* m_EmotionNames = nullptr;
    int m_EmotionNameCount = 0;
};

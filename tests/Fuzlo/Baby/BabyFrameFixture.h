#pragma once
// What the tests of the baby's frame share: a baby that logs the calls its
// update makes (handlers, managers, machines) and the later slots it
// reaches, whose balls stand where the test puts them (relative to its
// drawing rectangle) or are the figure's; the world's hand cursor, empty
// sprite and two holding hands; mouse histories the test scripts.

#include <map>
#include <string>
#include <vector>

#include "BabyFixture.h"

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Figure/ClothingInfo.h"
#include "Foundation/FuzloMath.h"
#include "Objects/CursorSprite.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Hand.h"

namespace babytest {

// A baby whose later slots log; its balls are placed by the test when
// m_PlacedBalls is set.
class FrameBaby : public BabySprite {
public:
    explicit FrameBaby(std::vector<std::string>* log) : m_Log(log) {}
    using BabySprite::percentChance;
    using BabySprite::PushScript;
    using XSprite::PlaceDrawRect;

    void Log(const std::string& what)
    {
        if (m_Log != nullptr)
            m_Log->push_back(what);
    }

    XPoint GetBallPoint(int ball) override
    {
        if (!m_PlacedBalls)
            return BabySprite::GetBallPoint(ball);
        const auto it = m_Balls.find(ball);
        const XPoint offset = it != m_Balls.end() ? it->second : XPoint(0, 0);
        return XPoint(GetDrawRect().left + offset.x, GetDrawRect().top + offset.y);
    }
    void Draw(const XRect* clip, const XRect* rect, XDrawPort* port, EStackDraw pass) override
    {
        Log("draw");
        BabySprite::Draw(clip, rect, port, pass);
    }
    void HandleVoiceRecognition() override { Log("voice"); }
    void HandleMiscEnvironment() override
    {
        Log("environment");
        BabySprite::HandleMiscEnvironment();
    }
    void HandleAnimLayering() override { Log("layering"); }
    void HandleVocalization() override { Log("vocalization"); }
    void HandleSocialAwareness() override { Log("social"); }
    void HandleUserTugging() override { Log("tugging"); }
    void HandleTickling() override { Log("tickling"); }
    void HandleBiorhythms() override { Log("biorhythms"); }
    void HandleEvents() override { Log("events"); }
    void HandleDodging() override { Log("dodging"); }
    void HandleCollisions() override { Log("collisions"); }
    void HandleBubbleSuit() override { Log("bubble suit"); }
    void AdvanceDevelopment() override { Log("development"); }
    void DecrementSoothed(int by) override { Log("soothed -" + std::to_string(by)); }
    void ResetCharacter() override { Log("reset"); }
    int GetTiredLevel() override { return m_Tired; }
    void EyesNormal(int rate) override
    {
        Log("eyes " + std::to_string(rate));
        BabySprite::EyesNormal(rate);
    }
    void ForceFlatClothingOn(const char* name, bool now) override
    {
        Log(std::string("flat ") + name + (now ? " now" : ""));
    }
    void CreateClothingTakenOffBaby(ClothingSpec garment, bool thrown, int angle, bool announce) override
    {
        Log("taken off " + std::to_string(garment.GetSlot()) + (thrown ? " thrown" : "") + " " +
            std::to_string(angle) + (announce ? " announced" : ""));
    }
    void CreateHeadShot(ColorTypes colors) override
    {
        Log("head shot");
        if (m_RealHeadShot)
            BabySprite::CreateHeadShot(colors);
    }
    void Dispatch(bool entering, bool leaving) override
    {
        if (!entering && !leaving)
            Log("state " + std::to_string(GetCurState()));
        BabySprite::Dispatch(entering, leaving);
    }
    // Scripted dice when the test gives them, in order; the generator's
    // after.
    bool percentChance(int percent) const override
    {
        if (m_Dice.empty())
            return BabySprite::percentChance(percent);
        const bool answer = m_Dice.front();
        m_Dice.erase(m_Dice.begin());
        m_DiceAsked.push_back(percent);
        return answer;
    }
    void PushScript(int action) override
    {
        m_Pushed.push_back(action);
        BabySprite::PushScript(action);
    }
    // The frame's tests follow the handlers, not the baby's choices: it
    // chooses goals and pauses only when the test lets it.
    void GenerateNewGoal() override
    {
        if (m_ChoosesGoals)
            BabySprite::GenerateNewGoal();
    }
    bool MaybeAddPauseGoal(int previous, ZuraSprite* subject) override
    {
        return m_ChoosesGoals && BabySprite::MaybeAddPauseGoal(previous, subject);
    }

    std::vector<std::string>* m_Log;
    std::map<int, XPoint> m_Balls;
    bool m_PlacedBalls = false;
    bool m_RealHeadShot = false;
    int m_Tired = 0;
    bool m_ChoosesGoals = false;
    std::vector<int> m_Pushed;
    mutable std::vector<bool> m_Dice;
    mutable std::vector<int> m_DiceAsked;
};

// The goal manager and the global machine, logging their frame's call.
class LogGoals : public GoalManager {
public:
    explicit LogGoals(FrameBaby* baby) : m_Baby(baby) {}
    void UpdateGoals() override
    {
        m_Baby->Log("goals");
        GoalManager::UpdateGoals();
    }
    void AddGoal(const GoalToken& token) override
    {
        m_Baby->Log("add goal " + std::to_string(token.m_Index) + " at " + std::to_string(token.m_Priority));
        GoalManager::AddGoal(token);
    }
    void DeleteAllGoalsBeyondIndex(int slot, bool force) override
    {
        m_Baby->Log(std::string("drop goals") + (force ? " forced" : ""));
        GoalManager::DeleteAllGoalsBeyondIndex(slot, force);
    }
    FrameBaby* m_Baby;
};

class LogGlobalMachine : public GlobalBabyStateMachine {
public:
    explicit LogGlobalMachine(FrameBaby* baby) : m_Baby(baby) {}
    void UpdateState() override
    {
        m_Baby->Log("global state");
        GlobalBabyStateMachine::UpdateState();
    }
    FrameBaby* m_Baby;
};

class BabyFrameTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        InitMath();
        plat::SeedRandom(74);
        testsupport::MakeHandAndEmptySprite();
        // A world wide enough to carry a baby past the play area's edges.
        m_Room->SetWorldBoundary(XRect(-1000, -1000, 1640, 1480));
        g_ShlGlobals->m_frameTick = 1;
        SetMouse(XPoint(0, 0), false, false);
    }

    void TearDown() override
    {
        ZuraSprite::s_UserStop = nullptr;
        ZuraSprite::s_UserGrab = nullptr;
        BabyTest::TearDown();
    }

    // A baby of the world in the room with logging managers; its drawing
    // rectangle as given. No figure: its balls are placed.
    FrameBaby* PlacedBaby(const XRect& rect)
    {
        auto* baby = new FrameBaby(&m_Log);
        baby->m_PlacedBalls = true;
        LogManagers(*baby);
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        baby->PlaceDrawRect(rect);
        return baby;
    }

    // An initialised baby of the starter figure with logging managers.
    FrameBaby* FigureBaby()
    {
        auto* baby = new FrameBaby(&m_Log);
        LoadInfo info(300, "Ava");
        info.itsClassID = 300;
        baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
        LogManagers(*baby);
        return baby;
    }

    // The managers the baby has give way to logging ones.
    void LogManagers(FrameBaby& baby)
    {
        delete baby.m_goalManager;
        delete baby.m_globalStateMachine;
        baby.m_goalManager = new LogGoals(&baby);
        baby.m_goalManager->InitGoalManager(&baby);
        baby.m_goalManager->SetGoalProcessing(true);
        auto* machine = new LogGlobalMachine(&baby);
        machine->InitBabyGlobalState(&baby);
        machine->NewState(eBabyGlobalState_Active);
        baby.m_globalStateMachine = machine;
        baby.MakeManagers();
        m_Babies.push_back(&baby);
    }

    // This frame's mouse; the history moves on by one.
    void SetMouse(XPoint at, bool left, bool right)
    {
        g_ShlGlobals->ShiftMouseHistory();
        g_ShlGlobals->m_mouseHistory[0] = at;
        g_ShlGlobals->m_leftButtonHistory[0] = left;
        g_ShlGlobals->m_rightButtonHistory[0] = right;
    }

    // Two holding hands in the world, holding nothing.
    void MakeHands()
    {
        for (Sprite_Hand** hand : {&g_HandL, &g_HandR}) {
            auto* made = new Sprite_Hand;
            g_Oberon.AddZura(*made);
            *hand = made;
        }
    }

    std::vector<FrameBaby*> m_Babies;
};

} // namespace babytest

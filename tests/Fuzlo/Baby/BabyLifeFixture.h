#pragma once
// What the tests of the baby's body and events share: a baby that logs the
// calls into operations other files of it build (sickness, wants, crying,
// attention, looks, the goal generator), a goal manager that logs every
// goal search, toys with chosen adjectives, and a world with the
// hand and the empty sprite, the game tick on the headless clock and seeded
// dice.

#include <string>
#include <vector>

#include "BabyFixture.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"

namespace babytest {

class LoggingBaby : public BabySprite {
public:
    // What the baby notices around it has tests of its own; here its
    // frame handles only the events the tests raise.
    void HandleSocialAwareness() override {}
    void PickSomethingToWant(bool food) override { Log(food ? "want food" : "want"); }
    void SetCryingStage(int32_t stage, WordConceptIndex about) override
    {
        Log("cry " + std::to_string(stage) + " " + std::to_string(about));
        m_cryingAbout = stage == -1 ? -1 : about;
    }
    bool IsThisWhatIAmCryingAbout(WordConceptIndex about) override { return m_cryingAbout == about; }
    void GotWhatICurrentlyWant() override
    {
        Log("got want");
        m_currentWant = -1;
    }
    void GenerateNewGoal() override { Log("generate"); }
    bool MaybeAddPauseGoal(int, ZuraSprite*) override
    {
        Log("pause");
        return false;
    }
    void GotPlayedWith() override { Log("played with"); }
    void LookAtSprite1(ZuraSprite* sprite, bool) override
    {
        Log("look");
        m_lookedAt = sprite;
    }
    // The Independence chance a test chooses; the arguments are kept.
    int MapTraitToRange(int trait, int a, int b) override
    {
        m_traitAsked = {trait, a, b};
        return m_traitAnswer >= 0 ? m_traitAnswer : BabySprite::MapTraitToRange(trait, a, b);
    }
    // A sickness check that may raise an event, as a handler can.
    void HandleSickness() override
    {
        Log("sickness");
        if (m_eventOnSickness >= 0)
            PushEvent(EventName(m_eventOnSickness), g_CursorSprite, nullptr);
    }
    void SetDivertedAttentionToSprite(ZuraSprite* sprite, bool) override
    {
        Log(sprite == nullptr ? "divert none" : "divert");
        m_internals.m_socialAwareness.m_divertedSprite = sprite;
    }

    void Log(std::string call) { m_calls.push_back(std::move(call)); }
    // The calls named `call`.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : m_calls)
            n += c == call ? 1 : 0;
        return n;
    }

    std::vector<std::string> m_calls;
    int m_cryingAbout = -1;
    ZuraSprite* m_lookedAt = nullptr;
    std::vector<int> m_traitAsked;
    int m_traitAnswer = -1;
    int m_eventOnSickness = -1;
};

// One goal search as the goal manager was asked for it.
struct SearchSeen {
    CharacterSprite* character;
    int context;
    int event;
    ZuraSprite* subject;
    ZuraSprite* object;
    bool notable;
};

// The goal manager, logging every search it is asked for.
class SearchLoggingGoals : public GoalManager {
public:
    explicit SearchLoggingGoals(std::vector<SearchSeen>* log) : m_Log(log) {}
    void SearchAndAddGoal(GoalSearchContext context, EventName event, ZuraSprite* subject, ZuraSprite* object,
        bool notable) override
    {
        m_Log->push_back({GetCharacter(), context, event, subject, object, notable});
        GoalManager::SearchAndAddGoal(context, event, subject, object, notable);
    }

private:
    std::vector<SearchSeen>* m_Log;
};

// A goal that may not be interrupted.
class SteadyGoal : public Goal {
public:
    SteadyGoal() { m_DontInterrupt = true; }
    Goal* Clone() const override { return new SteadyGoal(*this); }
};

// A thing of the world whose adjectives the test sets (a toy by default),
// each of a class of its own (a baby knows items by their class).
class LifeToy : public ZuraSprite {
public:
    explicit LifeToy(int type = 6)
    {
        static int16_t s_nextClass = 5000;
        m_ClassID = s_nextClass++;
        SetAdjValue(eAdjType, type);
    }
};

class BabyLifeTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        m_Backend = &plat::InstallHeadlessBackend();
        plat::SeedRandom(7);
        testsupport::MakeHandAndEmptySprite();
        g_Oberon.MoveZuraToHost(*g_CursorSprite, *m_Limbo, -1);
        g_Oberon.MoveZuraToHost(*g_EmptySprite, *m_Limbo, -1);
        g_ShlGlobals->m_frameTick = 1000;
        g_ShlGlobals->m_startTime = static_cast<uint32_t>(cBabyClock - 3600);
    }

    void TearDown() override
    {
        BabyTest::TearDown();
        g_CursorSprite = nullptr;
        g_EmptySprite = nullptr;
    }

    // An initialised logging baby in the room, its goals empty and its
    // queue and logs clear.
    LoggingBaby* Baby(int16_t id = 300, XPoint where = XPoint(200, 300))
    {
        LoadInfo info(id, "Ava");
        info.itsClassID = id;
        auto* baby = new LoggingBaby;
        baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
        baby->SetDrawPoint(where);
        delete baby->m_goalManager;
        baby->m_goalManager = new SearchLoggingGoals(&m_Searches);
        baby->m_goalManager->InitGoalManager(baby);
        baby->m_eventList.Clear();
        baby->m_calls.clear();
        m_Searches.clear();
        return baby;
    }

    // A toy in the room at `where`.
    LifeToy* Toy(XPoint where = XPoint(220, 300), int type = 6)
    {
        auto* toy = new LifeToy(type);
        toy->SetDrawPoint(where);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHost(*toy, *m_Room, -1);
        return toy;
    }

    // The searches with context 0 (events) that a baby ran.
    std::vector<SearchSeen> EventSearches(const BabySprite* baby) const
    {
        std::vector<SearchSeen> seen;
        for (const SearchSeen& s : m_Searches)
            if (s.context == eSearch_Event && s.character == baby)
                seen.push_back(s);
        return seen;
    }

    // The filled goal slots: (goal, priority).
    static std::vector<std::pair<int, int>> Slots(const BabySprite& baby)
    {
        std::vector<std::pair<int, int>> slots;
        const GoalManager& goals = *baby.GetGoalManager();
        for (int i = 0; i < GoalManager::cNumGoalSlots && goals.GetGoal(i).m_Index != -1; ++i)
            slots.emplace_back(goals.GetGoal(i).m_Index, goals.GetGoal(i).m_Priority);
        return slots;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    std::vector<SearchSeen> m_Searches;
};

} // namespace babytest

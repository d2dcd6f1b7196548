#pragma once
// What the baby's tests share: the settings objects, a program folder in a
// sandbox holding the starter baby's files (body files, scripts, sound
// lists), a world with a current room "Room" and "Limbo", the registry of
// built-in behaviours, a fixed wall clock and a spy on the baby's head shot
// and save; state prototypes that record their calls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/TestSandbox.h"

namespace babytest {

constexpr int64_t cBabyClock = 1'700'000'000;

// A state prototype that logs "<name> enter", "<name> frame" and
// "<name> leave" into a shared log, and may act on its entry call.
class RecordingState : public State {
public:
    RecordingState(std::string name, std::vector<std::string>* log,
        std::function<void(BabySprite&)> onEntry = nullptr)
        : m_Name(std::move(name)), m_Log(log), m_OnEntry(std::move(onEntry))
    {
    }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override
    {
        m_Log->push_back(m_Name + (entering ? " enter" : leaving ? " leave" : " frame"));
        if (entering && m_OnEntry)
            if (auto* baby = dynamic_cast<BabySprite*>(&character))
                m_OnEntry(*baby);
    }
    State* Clone() const override { return new RecordingState(*this); }

private:
    std::string m_Name;
    std::vector<std::string>* m_Log;
    std::function<void(BabySprite&)> m_OnEntry;
};

class BabyTest : public ::testing::Test {
protected:
    BabyTest() : m_Sandbox("baby") {}

    void SetUp() override
    {
        testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
        plat::SetWallClockForTesting(cBabyClock);
        SBehaviorRegistry::Initialize();
        g_Oberon.KillOberon();
        m_Room = new DownloadArea;
        m_Room->SetAreaName("Room");
        m_Room->RealInitArea();
        m_Room->SetWorldBoundary(g_ShlGlobals->GetShlRect());
        m_Limbo = new Area_Limbo;
        m_Limbo->InitArea();
        g_Oberon.SetHere(*m_Room);
        g_Oberon.RunTransitions();
        BabySprite::s_standInHook = [this](const char* what, BabySprite&) {
            m_StandInCalls.push_back(what);
            if (m_StandInError != eErrNone && std::string(what) == m_FailingStandIn)
                RaiseEngineError(m_StandInError);
        };
    }

    void TearDown() override
    {
        for (auto& [index, original] : m_SwappedStates)
            delete SBehaviorRegistry::ReplaceState(*original, index);
        for (auto& [index, original] : m_SwappedStates)
            delete original;
        m_SwappedStates.clear();
        BabySprite::s_standInHook = nullptr;
        g_Oberon.KillOberon();
        FuzloInfo::DeallocateFuzloInfoArray();
        SBehaviorRegistry::Finalize();
        plat::ResetWallClockForTesting();
        DeleteGlobals();
    }

    // Puts a recording prototype at a registry index; the original comes
    // back at TearDown.
    void Record(int index, const std::string& name, std::function<void(BabySprite&)> onEntry = nullptr)
    {
        State* original = SBehaviorRegistry::ReplaceState(RecordingState(name, &m_Log, std::move(onEntry)), index);
        bool kept = false;
        for (auto& swapped : m_SwappedStates)
            kept |= swapped.first == index;
        if (kept || original == nullptr)
            delete original;
        else
            m_SwappedStates.emplace_back(index, original);
    }

    // A baby of the world, in the room, initialised with session id `id`.
    BabySprite* InitialisedBaby(int16_t id = 300)
    {
        // The id as given, also when an adopted record holds it.
        LoadInfo info(id, "Ava");
        info.itsClassID = id;
        auto* baby = new BabySprite;
        baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
        return baby;
    }

    TestSandbox m_Sandbox;
    Area* m_Room = nullptr;
    Area* m_Limbo = nullptr;
    std::vector<std::string> m_Log;
    std::vector<std::string> m_StandInCalls;
    ErrorType m_StandInError = eErrNone;
    std::string m_FailingStandIn;
    std::vector<std::pair<int, State*>> m_SwappedStates;
};

} // namespace babytest

#pragma once
// What the behaviour tests share, built on the baby tests' fixtures
// (BabyFixture.h: the sandbox with the starter baby's files, "Room" and
// "Limbo", the built-in registry, the fixed wall clock; BabyFrameFixture.h:
// the hand cursor, the empty sprite, mouse histories, scripted dice):
//   - the starter baby with its figure, scripts and the real goal manager,
//     choosing its own goals (its event and biorhythm handlers stay quiet,
//     so nothing but the test adds goals or draws dice behind its back);
//   - test scripts assembled from text (scpasm::AssembleText): the starter
//     script with actions of chosen lengths, cues on chosen frames and
//     chosen end positions in place of the numbered ones;
//   - the player's pointer: the hand moved and made to carry something,
//     the headless backend's cursor-speed device scripted (the shell's
//     driver opened on it), and a recorder of the pointer frame by frame;
//   - the frame tick and the wall clock stepped directly;
//   - a trace of the state entered and the plan step, frame by frame, with
//     repeats folded, to compare with expected sequences;
//   - a goal manager that logs its searches.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fuzlo/Baby/BabyFrameFixture.h"

#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Characters/GoalManager.h"
#include "Characters/MMouseDriver.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "scpasm/ScriptAssembler.h"

namespace behaviourtest {

using babytest::FrameBaby;

// A goal manager that logs each search ("search 2 <object session>").
class SearchLogGoals : public GoalManager {
public:
    void SearchAndAddGoal(GoalSearchContext context, EventName event, ZuraSprite* subject, ZuraSprite* object,
        bool flag) override
    {
        m_Searches.push_back("search " + std::to_string(static_cast<int>(context)) + " " +
                             std::to_string(object != nullptr ? object->GetSessionID() : -1));
        if (m_RunSearches)
            GoalManager::SearchAndAddGoal(context, event, subject, object, flag);
    }
    std::vector<std::string> m_Searches;
    bool m_RunSearches = false;
};

// The player's pointer as one frame left it.
struct CursorFrame {
    XPoint at;                      // this frame's mouse
    bool left = false;              // its left button
    ZuraSprite* carried = nullptr;  // what the hand carries (the user's grab)
    float speed = 1.0F;             // the pointer's slowing (1: normal)
    int warps = 0;                  // pointer warps so far
    size_t deviceCalls = 0;         // calls the cursor-speed device received so far
};

class BehaviourTest : public babytest::BabyFrameTest {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        BabyFrameTest::SetUp();
        g_ShlGlobals->m_frameTick = 100;
    }

    // The cursor-speed device behaves as scripted, and the shell's driver
    // is opened on it; true when the driver is open.
    bool ScriptCursorSpeed(plat::CursorSpeedScript script)
    {
        m_Backend->SetCursorSpeedScript(script);
        MMouseDriver* driver = g_ShlGlobals->m_mouseDriver;
        if (driver == nullptr)
            return false;
        driver->Open(nullptr);
        return driver->IsOpen();
    }

    // This frame's mouse at `at`, the hand carrying `carried` (none: null).
    void MoveHand(XPoint at, bool left = false, ZuraSprite* carried = nullptr)
    {
        SetMouse(at, left, false);
        m_Backend->SetCursorPosition(at.x, at.y);
        ZuraSprite::SetUserGrab(carried);
    }

    // The pointer now, as the recorder keeps it each frame.
    CursorFrame CursorNow() const
    {
        const MMouseDriver* driver = g_ShlGlobals->m_mouseDriver;
        CursorFrame frame;
        frame.at = g_ShlGlobals->m_mouseHistory[0];
        frame.left = g_ShlGlobals->m_leftButtonHistory[0];
        frame.carried = ZuraSprite::GetUserGrab();
        frame.speed = driver != nullptr && driver->IsOpen() ? driver->GetScale() : 1.0F;
        frame.warps = m_Backend->PointerWarpCount();
        frame.deviceCalls = m_Backend->DeviceCalls().size();
        return frame;
    }

    // The starter baby with its figure, not entering, its goals its own,
    // at a point well inside the window.
    template <class Baby = FrameBaby>
    Baby* StarterBaby(int16_t id = 300, XPoint at = XPoint(320, 300))
    {
        auto* baby = new Baby(nullptr);
        LoadInfo info(id, "Ava");
        info.itsClassID = id;
        info.itsGUID.MakeGUID();
        baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
        baby->m_ChoosesGoals = true;
        baby->SetIdleKeepsInView(false);
        baby->SetDrawPoint(at);
        baby->PopScript();
        m_Babies.push_back(baby);
        return baby;
    }

    // The baby's goal manager gives way to one that logs its searches.
    SearchLogGoals& LogSearches(FrameBaby& baby)
    {
        delete baby.m_goalManager;
        auto* goals = new SearchLogGoals;
        baby.m_goalManager = goals;
        goals->InitGoalManager(&baby);
        goals->SetGoalProcessing(true);
        return *goals;
    }

    // Assembles the starter script with `extra` appended (actions there
    // replace the starter's of the same number) into the program folder,
    // for the babies made after it.
    void InstallScript(const std::string& extra)
    {
        std::ifstream in(CUBBIT_BABY_SCRIPT_TEXT, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf() << "\n" << extra << "\n";
        const scpasm::AssembleResult assembled = scpasm::AssembleText(text.str(), CUBBIT_BABY_SCRIPT_TEXT);
        ASSERT_TRUE(assembled.ok) << (assembled.errors.empty() ? "" : assembled.errors.front());
        std::ofstream out(m_Sandbox.Program() / "FzlFiles" / "Baby" / "baby.scp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(assembled.bytes.data()),
            static_cast<std::streamsize>(assembled.bytes.size()));
    }

    // Frames of every baby made here: the tick steps, each baby updates,
    // the trace takes the first baby's state and plan step.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++g_ShlGlobals->m_frameTick;
            for (FrameBaby* baby : m_Babies)
                baby->RunUpdate();
            if (!m_Babies.empty())
                TraceFrame(*m_Babies.front());
            m_Cursor.push_back(CursorNow());
        }
    }

    // Frames until the test's condition holds, at most `limit`; true when
    // it held.
    template <class Condition>
    bool FramesUntil(Condition condition, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Frames(1);
        }
        return condition();
    }

    void TraceFrame(BabySprite& baby)
    {
        const GoalToken& active = *baby.GetGoalManager()->GetActiveGoalToken();
        const std::string entry = "state " + std::to_string(baby.GetCurState()) + " goal " +
                                  std::to_string(active.m_Index) + " plan " +
                                  std::to_string(active.m_PlanToken.m_Index) + " step " +
                                  std::to_string(active.m_PlanToken.m_Step);
        if (m_Trace.empty() || m_Trace.back() != entry)
            m_Trace.push_back(entry);
    }

    // The trace's entries that start with the prefix, in order.
    std::vector<std::string> Traced(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : m_Trace)
            if (entry.rfind(prefix, 0) == 0 && (out.empty() || out.back() != entry))
                out.push_back(entry);
        return out;
    }

    // The baby's energy (biorhythm 0).
    static void SetEnergy(BabySprite& baby, int energy)
    {
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), energy);
    }

    static GoalToken& Active(BabySprite& baby) { return *baby.GetGoalManager()->GetActiveGoalToken(); }

    // Runs a goal's filter for the baby with the given sprites; the score,
    // and the written values through the references.
    static int Score(BabySprite& baby, int goal, GoalSearchContext context, ZuraSprite* subject,
        ZuraSprite* object, int& priority, int& param1)
    {
        XTSmartPtr<ZuraSprite*> s(subject);
        XTSmartPtr<ZuraSprite*> o(object);
        int p2 = -1;
        int p3 = -1;
        priority = -1;
        param1 = -1;
        return SBehaviorRegistry::GetGoal(goal)->Filter(baby, context, static_cast<EventName>(-1), priority, s, o,
            param1, p2, p3);
    }

    std::vector<std::string> m_Trace;
    // The pointer after each frame Frames ran.
    std::vector<CursorFrame> m_Cursor;
    plat::HeadlessBackend* m_Backend = nullptr;
};

} // namespace behaviourtest

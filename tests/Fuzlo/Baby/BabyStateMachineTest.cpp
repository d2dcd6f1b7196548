// The baby's state machine: the switch, the dispatch to the registered
// prototypes, the levelling of the body and the global machine.
#include "BabyFixture.h"

#include <memory>

#include "Baby/GlobalBabyStateMachine.h"
#include "Foundation/CShlGlobals.h"
#include "Script/Fudger.h"

namespace babytest {
namespace {

using Log = std::vector<std::string>;

// Two ordinary states and the Held state, by their registry numbers.
constexpr int cStateA = eBabyState_DockToDrum;
constexpr int cStateB = eBabyState_Sleep;

class BabyStateMachineTest : public BabyTest {
protected:
    // Puts the baby's tilt and roll where the script left them.
    static void Lean(BabySprite& baby, int tilt, int roll)
    {
        BallState& next = baby.GetNextBallState();
        next.SetTilt(tilt);
        next.SetRoll(roll);
        baby.UpdateFudgers();
    }
    static int Tilt(BabySprite& baby) { return baby.GetNextBallState().GetTilt(); }
    static int Roll(BabySprite& baby) { return baby.GetNextBallState().GetRoll(); }
};

TEST_F(BabyStateMachineTest, EachSwitchMakesTheExitThenTheEntryCall)
{
    Record(cStateA, "A");
    Record(cStateB, "B");
    BabySprite baby;
    baby.NewState(cStateA);
    baby.UpdateState();
    baby.NewState(cStateB);
    EXPECT_EQ(m_Log, (Log{"A enter", "A frame", "A leave", "B enter"}));
    EXPECT_EQ(baby.GetCurState(), cStateB);
    EXPECT_EQ(baby.GetHistory(0), cStateB);
    EXPECT_EQ(baby.GetHistory(1), cStateA);
    EXPECT_EQ(baby.GetHistory(2), 0);

    // The current state again: its exit and entry run, and the history holds
    // it twice.
    m_Log.clear();
    baby.NewState(cStateB);
    EXPECT_EQ(m_Log, (Log{"B leave", "B enter"}));
    EXPECT_EQ(baby.GetHistory(0), cStateB);
    EXPECT_EQ(baby.GetHistory(1), cStateB);
}

TEST_F(BabyStateMachineTest, AStateOutsideTheRegistrySwitchesButRunsNothing)
{
    Record(cStateA, "A");
    BabySprite baby;
    baby.NewState(cStateA);
    for (int unregistered : {SBehaviorRegistry::GetStateCount(), 5000, -3}) {
        m_Log.clear();
        baby.NewState(unregistered);
        baby.UpdateState();
        EXPECT_EQ(baby.GetCurState(), unregistered);
        EXPECT_EQ(baby.GetHistory(0), unregistered);
        baby.NewState(cStateA);
        // Only A's own calls appear: its exit before the unknown state, its
        // entry after.
        ASSERT_EQ(m_Log.size(), 2u) << unregistered;
        EXPECT_EQ(m_Log[0], "A leave");
        EXPECT_EQ(m_Log[1], "A enter");
    }
}

TEST_F(BabyStateMachineTest, AnEntryCallThatSwitchesAgainLeavesTheStateAtOnce)
{
    Record(cStateA, "A", [](BabySprite& baby) {
        if (baby.GetCurState() == cStateA)
            baby.NewState(cStateB);
    });
    Record(cStateB, "B");
    BabySprite baby;
    baby.NewState(cStateA);
    EXPECT_EQ(m_Log, (Log{"A enter", "A leave", "B enter"}));
    EXPECT_EQ(baby.GetCurState(), cStateB);
    EXPECT_EQ(baby.GetHistory(1), cStateA);
    EXPECT_FALSE(baby.IsEntering());
    EXPECT_FALSE(baby.IsLeaving());
}

TEST_F(BabyStateMachineTest, OnlyTheHeldStateKeepsTheTiltRollAndSwing)
{
    struct Case {
        int tilt, roll;
    };
    const Case cases[] = {{0, 0}, {20, 0}, {0, -15}, {30, 12}};
    // The right button is down: the held state keeps the baby.
    ASSERT_NE(g_ShlGlobals, nullptr);
    g_ShlGlobals->m_rightButtonHistory[0] = true;
    for (const Case& c : cases) {
        for (int state : {int(eBabyState_Held), cStateA}) {
            BabySprite baby;
            BabySprite swing;
            Lean(baby, c.tilt, c.roll);
            baby.SetSwingSprite(&swing);
            baby.NewState(state);
            const bool levels = state != eBabyState_Held;
            const bool leaning = c.tilt != 0 || c.roll != 0;
            EXPECT_EQ(baby.GetSwingSprite() == nullptr, levels && leaning) << c.tilt << " " << c.roll << " " << state;
            EXPECT_EQ(baby.GetFudger(tilt).GetFudgerType() == Fudger::eFudgeAlign, levels && c.tilt != 0);
            EXPECT_EQ(baby.GetFudger(roll).GetFudgerType() == Fudger::eFudgeAlign, levels && c.roll != 0);
            // Five script updates bring a levelled body to 0; the held body
            // goes where its held action takes it (the state steps its
            // script already on the entering call).
            for (int step = 0; step < BabySprite::cLevelSteps; ++step)
                baby.UpdateFudgers();
            if (levels) {
                EXPECT_EQ(Tilt(baby), 0) << c.tilt << " " << c.roll << " " << state;
                EXPECT_EQ(Roll(baby), 0) << c.tilt << " " << c.roll << " " << state;
            }
            baby.SetSwingSprite(nullptr);
        }
    }
}

TEST_F(BabyStateMachineTest, TheLevellingOverridesAnEntryCallsAim)
{
    Record(cStateA, "A", [](BabySprite& baby) {
        baby.GetFudger(tilt).SetupAlign(40);
        baby.GetFudger(tilt).AlignOverStepsGo(2);
    });
    BabySprite baby;
    Lean(baby, 10, 0);
    baby.NewState(cStateA);
    for (int step = 0; step < BabySprite::cLevelSteps; ++step)
        baby.UpdateFudgers();
    EXPECT_EQ(Tilt(baby), 0);
}

TEST_F(BabyStateMachineTest, TheGlobalMachineStaysPutDispatchesNothingAndForgetsADeadBaby)
{
    Record(eBabyGlobalState_Active, "global state 1 of the baby's registry");
    auto baby = std::make_unique<BabySprite>();
    baby->MakeManagers();
    GlobalBabyStateMachine& global = *baby->GetGlobalStateMachine();
    EXPECT_EQ(global.GetBaby(), baby.get());
    EXPECT_EQ(global.GetState(), eBabyGlobalState_Active);
    for (int i = 0; i < 3; ++i)
        global.UpdateState();
    EXPECT_EQ(global.GetState(), eBabyGlobalState_Active);
    EXPECT_TRUE(m_Log.empty());

    // Re-initialised with the same baby: only the names are loaded again.
    global.InitBabyGlobalState(baby.get());
    EXPECT_EQ(global.GetBaby(), baby.get());
    EXPECT_EQ(global.GetState(), eBabyGlobalState_Active);

    GlobalBabyStateMachine alone;
    {
        BabySprite dying;
        alone.InitBabyGlobalState(&dying);
        EXPECT_EQ(alone.GetBaby(), &dying);
        alone.InitBabyGlobalState(baby.get());
        EXPECT_EQ(alone.GetBaby(), baby.get());
        alone.InitBabyGlobalState(&dying);
    }
    EXPECT_EQ(alone.GetBaby(), nullptr);
    EXPECT_EQ(alone.GetState(), eBabyGlobalState_None);
}

} // namespace
} // namespace babytest

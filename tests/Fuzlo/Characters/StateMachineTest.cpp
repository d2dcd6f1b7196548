/*
 * Checks how a state machine changes state and how it reads its state names. The logging machine
 * records each dispatch as state, entering and leaving, so the tests can compare the exact order
 * of calls. Time comes from the headless clock, set in milliseconds, while the machine counts
 * ticks of 17 milliseconds. The name tests write resource scripts into a sandbox, load tables from
 * them by number, and cover whole, damaged, missing and empty tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CharactersFixture.h"
#include "Foundation/XApex.h"
#include "Platform/System/Clock.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"

namespace {

using chartest::DispatchCall;
using chartest::LoggingMachine;

// A new machine is in state 0, so even the first change begins with a leaving call, for 0. The
// clock at 680 milliseconds gives entry tick 680 / 17 = 40.
TEST(StateMachineTest, AChangeLeavesTheOldStateAndEntersTheNewOneWithItsTime)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetMilliseconds(17 * 40);
    LoggingMachine machine;
    machine.BaseNewState(3);
    const std::vector<DispatchCall> expected = {{0, false, true}, {3, true, false}};
    EXPECT_EQ(machine.m_Calls, expected);
    EXPECT_EQ(machine.GetCurState(), 3);
    EXPECT_EQ(machine.GetNextState(), 3);
    EXPECT_EQ(machine.GetHistory(0), 3);
    EXPECT_EQ(machine.GetEntryTime(), 40u);
    EXPECT_FALSE(machine.IsEntering());
    EXPECT_FALSE(machine.IsLeaving());

    // Outside a change a frame is a plain call; a change to the current
    // state leaves and enters it again.
    machine.m_Calls.clear();
    machine.UpdateState();
    machine.BaseNewState(3);
    const std::vector<DispatchCall> again = {{3, false, false}, {3, false, true}, {3, true, false}};
    EXPECT_EQ(machine.m_Calls, again);
    // Entering the same state again is a full change and takes its own place in the history, so 3
    // now stands there twice.
    EXPECT_EQ(machine.GetHistory(1), 3);
}

// State 2 asks for state 4 from inside its own entering call. It must still get its leaving call
// before 4 is entered, and both states go into the history.
TEST(StateMachineTest, AStateThatHandsOverWhileEnteredIsLeftAtOnceAndKeepsItsEntryTime)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetMilliseconds(17 * 100);
    LoggingMachine machine;
    machine.BaseNewState(1);
    backend.AdvanceMilliseconds(17 * 5);
    machine.m_OnDispatch = [&](bool entering, bool) {
        // The test for state 2 keeps the callback from asking again when 4 is entered, which would
        // start another change from inside this one.
        if (entering && machine.GetCurState() == 2) {
            backend.AdvanceMilliseconds(17 * 3);
            machine.BaseNewState(4);
        }
    };
    machine.m_Calls.clear();
    machine.BaseNewState(2);

    const std::vector<DispatchCall> expected = {
        {1, false, true}, {2, true, false}, {2, false, true}, {4, true, false}};
    EXPECT_EQ(machine.m_Calls, expected);
    EXPECT_EQ(machine.GetCurState(), 4);
    EXPECT_EQ(machine.GetHistory(0), 4);
    EXPECT_EQ(machine.GetHistory(1), 2);
    EXPECT_EQ(machine.GetHistory(2), 1);
    // State 2 was entered at tick 100 + 5 = 105. The three ticks that passed before it handed over
    // are not added, so 4 has 105 and not 108.
    EXPECT_EQ(machine.GetEntryTime(), 105u);
    EXPECT_FALSE(machine.IsEntering());
    EXPECT_FALSE(machine.IsLeaving());
}

TEST(StateMachineTest, ClearingTheFlagsWhileEnteringMakesTheNextChangeOrdinary)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    LoggingMachine machine;
    machine.m_OnDispatch = [&](bool entering, bool) {
        if (entering && machine.GetCurState() == 2) {
            // With the flags cleared, the machine no longer takes the following change for one
            // made during an entry, so the entry time is read from the clock again: 9 instead of
            // the 0 at which state 2 was entered.
            machine.ClearTransitioningFlags();
            backend.AdvanceMilliseconds(17 * 9);
            machine.BaseNewState(5);
        }
    };
    machine.BaseNewState(2);
    // The nested call took the ordinary path: a new entry time, and the
    // plain leaving call of state 2 before 5 was entered.
    EXPECT_EQ(machine.GetCurState(), 5);
    EXPECT_EQ(machine.GetEntryTime(), 9u);
    const std::vector<DispatchCall> expected = {{0, false, true}, {2, true, false}, {2, false, true}, {5, true, false}};
    EXPECT_EQ(machine.m_Calls, expected);

    machine.m_Calls.clear();
    // A frame after the nested change must be plain. This shows that the outer change, on
    // returning, leaves neither flag set.
    machine.UpdateState();
    EXPECT_EQ(machine.m_Calls, (std::vector<DispatchCall>{{5, false, false}}));
}

// Eleven changes overfill the ten entries. Entry 0 is 11 and entry 9 is 11 - 9 = 2, so state 1 has
// dropped out.
TEST(StateMachineTest, TheHistoryKeepsTheTenNewestNewestFirst)
{
    plat::InstallHeadlessBackend();
    LoggingMachine machine;
    for (int s = 1; s <= 11; ++s)
        machine.BaseNewState(s);
    for (int i = 0; i < StateMachine::cHistorySize; ++i)
        EXPECT_EQ(machine.GetHistory(i), 11 - i) << "entry " << i;
}

// The clock starts 100 milliseconds below its highest value and advances by 204, which takes it
// past zero to 103. Dividing that reading by 17 would give an entry time far below the first, so
// the ticks have to be counted across the wrap.
TEST(StateMachineTest, EntryTimesDifferByTheTicksThatPassedAcrossTheClockWrap)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetMilliseconds(0xFFFFFFFFu - 100);
    LoggingMachine machine;
    machine.BaseNewState(1);
    const uint32_t first = machine.GetEntryTime();
    backend.AdvanceMilliseconds(17 * 12);
    ASSERT_LT(plat::Milliseconds(), 17u * 12);
    machine.BaseNewState(2);
    EXPECT_EQ(machine.GetEntryTime() - first, 12u);
}

// ---- state-name tables ----

class StateNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        // The hook captures nothing and therefore writes to a static list. That list outlives a
        // single test, so it is cleared here for each one.
        SetDsPrintHookForTesting([](const char* text) { s_Notes.push_back(text); });
        s_Notes.clear();
    }
    void TearDown() override { SetDsPrintHookForTesting(nullptr); }

    static std::vector<std::string> Names(const StateMachine& machine, int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.emplace_back(machine.GetStateName(i));
        return names;
    }

    static inline std::vector<std::string> s_Notes;
    TestSandbox m_Sandbox{"statenames"};
    // Built from the sandbox, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    chartest::ProgramResources m_Resources{m_Sandbox};
};

TEST_F(StateNamesTest, GoodShortAndLongTablesGiveTheirNamesAndLeaveTheRestEmpty)
{
    m_Resources.Install("STBL 900 \"None\" \"Sit\" \"Walk\"\n");
    struct Case {
        int count;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {3, {"None", "Sit", "Walk"}},
        // A table shorter than the count: the entry after the last name is
        // the closing empty name, the later ones name state 0.
        {5, {"None", "Sit", "Walk", "", "None"}},
        // Longer than the count: only the first ones are read.
        {2, {"None", "Sit"}},
    };
    for (const Case& c : cases) {
        LoggingMachine machine;
        machine.LoadStateNames(900, c.count);
        ASSERT_TRUE(machine.HasStateNames());
        EXPECT_EQ(Names(machine, c.count), c.names) << "count " << c.count;
        // The first index behind the count, and a negative one, give an empty name and do not read
        // the table.
        EXPECT_EQ(machine.GetStateName(c.count), "");
        EXPECT_EQ(machine.GetStateName(-1), "");
    }
    EXPECT_EQ(XApex::theirError, eErrNone);
}

TEST_F(StateNamesTest, DamagedTablesStayInsideTheResource)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    // The lengths are given explicitly because the bytes contain zeros. A last name without its
    // zero ends with the resource, and entries beyond the data name state 0: "A", "BC" is followed
    // by "A", "A". An empty first name closes the table at once, so "B" is never reached.
    const Case cases[] = {
        {"no closing name", std::string("A\0B\0", 4), {"A", "B", "A", "A"}},
        {"last name without its zero", std::string("A\0BC", 4), {"A", "BC", "A", "A"}},
        {"one name without its zero", std::string("ABC", 3), {"ABC", "ABC", "ABC", "ABC"}},
        {"empty first name", std::string("\0B\0\0", 4), {"", "", "", ""}},
    };
    int id = 100;
    std::string script;
    for (const Case& c : cases) {
        const std::string file = "t" + std::to_string(id) + ".bin";
        m_Resources.WriteFile(file, c.bytes);
        script += "RESOURCE STBL " + std::to_string(id++) + " \"" + file + "\"\n";
    }
    m_Resources.Install(script);
    // Numbers start at 100 again and the cases run in the same order, so each one loads the file
    // written for it above.
    id = 100;
    for (const Case& c : cases) {
        LoggingMachine machine;
        machine.LoadStateNames(id++, 4);
        EXPECT_EQ(Names(machine, 4), c.names) << c.what;
    }
}

TEST_F(StateNamesTest, MissingOrMistypedTablesLeaveNoNamesAndNoError)
{
    m_Resources.WriteFile("empty.bin", "");
    m_Resources.Install("RESOURCE STBL 7 \"empty.bin\"\nSTRINGTABLE\n8 \"not a table\"\nEND\n");
    // 8 exists, but as an entry of a string table and not as a name table; 9 does not exist at
    // all. Both must end alike, with no names, no error left set and exactly one note printed.
    for (int id : {8, 9}) {
        LoggingMachine machine;
        s_Notes.clear();
        machine.LoadStateNames(id, 3);
        EXPECT_FALSE(machine.HasStateNames()) << id;
        EXPECT_EQ(machine.GetStateName(0), "") << id;
        EXPECT_EQ(XApex::theirError, eErrNone) << id;
        EXPECT_EQ(std::count_if(s_Notes.begin(), s_Notes.end(),
                      [](const std::string& note) { return note.find("State tables not loaded") != std::string::npos; }),
            1)
            << id;
    }
    // An empty table loads and names nothing.
    LoggingMachine machine;
    machine.LoadStateNames(7, 3);
    EXPECT_EQ(Names(machine, 3), (std::vector<std::string>{"", "", ""}));
}

// The program's own pack carries the baby's table and the global one.
TEST_F(StateNamesTest, TheProgramsTablesNameTheBabysStatesAndTheGlobalOnes)
{
    LoggingMachine baby;
    baby.LoadStateNames(1000, 56);
    ASSERT_TRUE(baby.HasStateNames());
    // The names follow the order of the state registry: index 24 is the held state and 55 the last
    // of the 56.
    EXPECT_EQ(baby.GetStateName(0), "State");
    EXPECT_EQ(baby.GetStateName(1), "BabyStateAfterTickling");
    EXPECT_EQ(baby.GetStateName(24), "BabyStateHeld");
    EXPECT_EQ(baby.GetStateName(55), "BabyStateZZZTest");
    LoggingMachine global;
    global.LoadStateNames(3000, 2);
    EXPECT_NE(global.GetStateName(1), "");
}

} // namespace

/*
 * Checks the registry that holds goals, plans and states as cloned prototypes and dispatches to
 * them by index. The three tables are static and shared by the tests, so each test starts from
 * Initialize and counts on its 41 goals, 45 plans and 56 states; new entries go behind those. The
 * first tests cover lookup, equality, replacement and bad indexes. The last one loads a real
 * module, registers its behaviours and follows the module's lifetime through to the explicit
 * freeing that must come after Finalize.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/BabyBehaviours.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/MouseSprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/XLibraryList.h"
#include "fixtures/FixtureBehaviours.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/PetModule.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SBehaviorRegistry::Initialize(); }
};

// Every built-in entry as the registration lists give it.
TEST_F(RegistryTest, InitializeRegistersTheBuiltInBehavioursInTheirOrder)
{
    ASSERT_EQ(SBehaviorRegistry::GetGoalCount(), 41);
    ASSERT_EQ(SBehaviorRegistry::GetPlanCount(), 45);
    ASSERT_EQ(SBehaviorRegistry::GetStateCount(), 56);
    EXPECT_EQ(eNumBabyGoals, 41);
    EXPECT_EQ(eNumBabyPlans, 45);
    EXPECT_EQ(eNumBabyStates, 56);

    // These are the exceptions: a goal whose label is not listed must ask for a pause after it. A
    // new built-in goal without a pause has to be added here, or the loop below fails for it.
    const std::set<std::string> noPause = {"babble", "dropSprite", "emotional", "enterPlayscene", "idle",
        "lookAroundAtToys", "onPillow", "pause", "pictureBook", "poop", "reactToClothing", "reactToSound",
        "talkAboutSprite", "teachingConversation", "wantAndSeekSprite"};
    const std::set<std::string> holding = {"dropSprite", "playBlocks", "playMusic", "playWithSprite"};
    for (int i = 0; i < SBehaviorRegistry::GetGoalCount(); ++i) {
        const Goal* goal = SBehaviorRegistry::GetGoal(i);
        ASSERT_NE(goal, nullptr);
        const std::string label = goal->GetLabel();
        EXPECT_EQ(goal->GetRegistryIndex(), i);
        // Class identifiers follow the registration order, so moving an entry breaks this check.
        // Index 9, for example, has 20010, the number by which enterPlayscene is looked up further
        // down.
        EXPECT_EQ(goal->GetClassID(), 20001 + i) << label;
        EXPECT_EQ(goal->GetCallerID(), 0x44454620u);
        EXPECT_TRUE(goal->GetTrainable()) << label;
        EXPECT_EQ(goal->GetAddPauseAfter(), noPause.count(label) == 0) << label;
        EXPECT_EQ(goal->GetCanBeginByHoldingSprite(), holding.count(label) == 1) << label;
        EXPECT_FALSE(goal->GetDontInterrupt());
        EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(i), goal->GetLabel());
    }
    for (int i = 0; i < SBehaviorRegistry::GetPlanCount(); ++i) {
        const Plan* plan = SBehaviorRegistry::GetPlan(i);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->GetRegistryIndex(), i);
        EXPECT_EQ(plan->GetPlanID(), -1);
        EXPECT_EQ(plan->GetCallerID(), 0x44454620u);
    }
    for (int i = 0; i < SBehaviorRegistry::GetStateCount(); ++i) {
        const State* state = SBehaviorRegistry::GetState(i);
        ASSERT_NE(state, nullptr);
        // Only the first state departs from the rule that class identifier and index are equal.
        // This is why 24 serves both as the index and as the class identifier of the held state.
        EXPECT_EQ(state->GetClassID(), i == 0 ? 25000 : i);
        EXPECT_EQ(state->GetCallerID(), 0x44454620u);
    }

    // The numbers other code names, and the exact classes registered.
    EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(eBabyGoal_DropSprite), "dropSprite");
    EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(eBabyGoal_EnterPlayscene), "enterPlayscene");
    EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(eBabyGoal_ThrowSpriteAtSprite), "throwSpriteAtSprite");
    EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(40), "zzztest");
    EXPECT_STREQ(SBehaviorRegistry::GetPlanStringName(44), "zzztest");
    EXPECT_STREQ(SBehaviorRegistry::GetPlanStringName(eBabyPlan_Perchlet), "perchlet");
    EXPECT_NE(dynamic_cast<BabyStateHeld*>(SBehaviorRegistry::GetStateByClassID(24)), nullptr);
    EXPECT_EQ(SBehaviorRegistry::GetGoalByClassID(20010), SBehaviorRegistry::GetGoal(eBabyGoal_EnterPlayscene));
    EXPECT_NE(dynamic_cast<BabyGoalZZZTest*>(SBehaviorRegistry::GetGoal(40)), nullptr);
    EXPECT_NE(dynamic_cast<BabyPlanZZZTest*>(SBehaviorRegistry::GetPlan(44)), nullptr);
    const State* first = SBehaviorRegistry::GetState(0);
    // Compares the exact type, because a dynamic_cast to State would succeed for every derived
    // state as well.
    EXPECT_EQ(typeid(*first), typeid(State));
    EXPECT_EQ(SBehaviorRegistry::GetStateByClassID(25000), SBehaviorRegistry::GetState(0));
    // Every built-in plan has identifier -1: only the first is found so.
    EXPECT_EQ(SBehaviorRegistry::GetPlanByPlanName(-1), SBehaviorRegistry::GetPlan(0));
    EXPECT_EQ(SBehaviorRegistry::GetPlanByPlanName(3), nullptr);
}

// Registering answers the index of an equal entry if there is one, and otherwise appends a clone
// and answers its new index. Goals are equal by class identifier and caller, whereas plans go by
// the address of their label.
TEST_F(RegistryTest, EqualPrototypesRegisterOnceAndPlansCompareTheirLabelObjects)
{
    const int goals = SBehaviorRegistry::GetGoalCount();
    EXPECT_EQ(SBehaviorRegistry::RegisterGoal(BabyGoalCry(), nullptr), eBabyGoal_Cry);
    // A different label makes no difference here: 20006 with the built-in caller is already the
    // entry at index 5, since 20001 + 5 = 20006.
    EXPECT_EQ(SBehaviorRegistry::RegisterGoal(Goal(20006, "another", false, 0x44454620), nullptr), eBabyGoal_Cry);
    EXPECT_EQ(SBehaviorRegistry::GetGoalCount(), goals);
    // The same class identifier under another caller is another goal.
    EXPECT_EQ(SBehaviorRegistry::RegisterGoal(Goal(20006, "cry", false, 1), nullptr), goals);

    // Two named arrays have distinct addresses even though their text is the same. Plain literals
    // could be merged into one object, and the comparison by address would then not be tested.
    static const char textA[] = "hop";
    static const char textB[] = "hop";
    const int plans = SBehaviorRegistry::GetPlanCount();
    EXPECT_EQ(SBehaviorRegistry::RegisterPlan(Plan(5, textA, 1), nullptr), plans);
    // Shares its label object with the plan before it, so the differing identifier 6 is ignored
    // and nothing is added.
    EXPECT_EQ(SBehaviorRegistry::RegisterPlan(Plan(6, textA, 1), nullptr), plans);
    EXPECT_EQ(SBehaviorRegistry::RegisterPlan(Plan(5, textB, 1), nullptr), plans + 1);
    // Two plans now carry identifier 5, at the old count and one behind it; the lookup answers the
    // first.
    EXPECT_EQ(SBehaviorRegistry::GetPlanByPlanName(5), SBehaviorRegistry::GetPlan(plans));
}

// Index -1 has the name "null", a real string, while other indexes out of range give a null
// pointer. Callers have to tell the two apart before they use the name.
TEST_F(RegistryTest, UnregisteredAndEmptyIndexesReadAsEmptyEntries)
{
    EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(-1), "null");
    EXPECT_STREQ(SBehaviorRegistry::GetPlanStringName(-1), "null");
    // 41 is the first index behind the built-in goals. Replacing at such an index must not grow
    // the table, as the count after the loop confirms.
    for (int index : {-2, 41, 1000}) {
        EXPECT_EQ(SBehaviorRegistry::GetGoal(index), nullptr);
        EXPECT_EQ(SBehaviorRegistry::GetGoalStringName(index), nullptr);
        EXPECT_EQ(SBehaviorRegistry::ReplaceGoal(BabyGoalCry(), index), nullptr);
    }
    EXPECT_EQ(SBehaviorRegistry::GetGoalCount(), 41);
    EXPECT_EQ(SBehaviorRegistry::ReplaceState(State(), 56), nullptr);
    EXPECT_EQ(SBehaviorRegistry::ReplacePlan(Plan(), -5), nullptr);

    // A null entry is allowed: nothing is dispatched and its label is null.
    SBehaviorRegistry::s_registeredGoals.Append(nullptr);
    SBehaviorRegistry::s_registeredStates.Append(nullptr);
    EXPECT_EQ(SBehaviorRegistry::GetGoalStringName(41), nullptr);
    // No goal has 20000, since the identifiers start at 20001, so the search has to pass over the
    // null entry to reach the end.
    EXPECT_EQ(SBehaviorRegistry::GetGoalByClassID(20000), nullptr);
    MouseSprite mouse;
    GoalToken goal;
    PlanToken plan;
    // Index 56 holds the null entry appended above and 5000 is beyond the table. These dispatches
    // have no result to compare; the test passes if they return.
    SBehaviorRegistry::DispatchState(mouse, true, false, 56);
    SBehaviorRegistry::DispatchState(mouse, true, false, 5000);
    SBehaviorRegistry::DispatchGoal(mouse, goal, 41);
    SBehaviorRegistry::DispatchGoal(mouse, goal, -3);
    SBehaviorRegistry::DispatchPlan(mouse, plan, 45, true);
}

// Counts its executions through a pointer. Copies share that pointer, so runs of the registered
// clone show up in the test's own variable, which must outlive the last dispatch.
class CountingState : public State {
public:
    explicit CountingState(int* calls) : State(24, 0x44454620), m_Calls(calls) {}
    void Execute(CharacterSprite&, bool, bool) override { ++*m_Calls; }
    CountingState* Clone() const override { return new CountingState(*this); }
    int* m_Calls;
};

// ReplaceState stores a clone of its argument and gives the previous prototype to the caller, who
// then owns it. The old one keeps its registry index.
TEST_F(RegistryTest, ReplacingHandsBackTheOldPrototypeAlive)
{
    int calls = 0;
    State* old = SBehaviorRegistry::ReplaceState(CountingState(&calls), eBabyState_Held);
    ASSERT_NE(dynamic_cast<BabyStateHeld*>(old), nullptr);
    EXPECT_EQ(old->GetRegistryIndex(), eBabyState_Held);
    MouseSprite mouse;
    SBehaviorRegistry::DispatchState(mouse, false, false, eBabyState_Held);
    EXPECT_EQ(calls, 1);
    // The clone keeps what it was copied with: the prototype was never
    // registered.
    EXPECT_EQ(SBehaviorRegistry::GetState(eBabyState_Held)->GetRegistryIndex(), -1);
    // The old one lives until its new owner deletes it.
    EXPECT_EQ(old->GetClassID(), 24);
    delete old;
}

// Clone answers null when the heap has no room; the registry then stores
// nothing and keeps what it had.
class UnclonableGoal : public Goal {
public:
    UnclonableGoal() : Goal(30001, "unclonable", false, 0x1234) {}
    UnclonableGoal* Clone() const override { return nullptr; }
};

TEST_F(RegistryTest, AClonelessPrototypeIsNeitherRegisteredNorReplacing)
{
    EXPECT_EQ(SBehaviorRegistry::RegisterGoal(UnclonableGoal(), nullptr), -1);
    EXPECT_EQ(SBehaviorRegistry::GetGoalCount(), 41);
    // The clone has to be made before the old prototype is taken out. Otherwise a failed clone
    // would leave a hole at this index, and the checks below would not find the cry goal.
    EXPECT_EQ(SBehaviorRegistry::ReplaceGoal(UnclonableGoal(), eBabyGoal_Cry), nullptr);
    const Goal* cry = SBehaviorRegistry::GetGoal(eBabyGoal_Cry);
    ASSERT_NE(cry, nullptr);
    EXPECT_EQ(cry->GetRegistryIndex(), eBabyGoal_Cry);
    EXPECT_NE(dynamic_cast<const BabyGoalCry*>(cry), nullptr);
}

// A second Finalize works on empty tables and must change nothing. The reserved capacity survives
// both calls, and Initialize can fill the tables again.
TEST_F(RegistryTest, FinalizeTwiceLeavesItEmptyWithItsRoom)
{
    SBehaviorRegistry::Finalize();
    SBehaviorRegistry::Finalize();
    EXPECT_EQ(SBehaviorRegistry::GetGoalCount(), 0);
    EXPECT_EQ(SBehaviorRegistry::GetPlanCount(), 0);
    EXPECT_EQ(SBehaviorRegistry::GetStateCount(), 0);
    EXPECT_GE(SBehaviorRegistry::s_registeredGoals.GetCapacity(), SBehaviorRegistry::cReserved);
    EXPECT_EQ(SBehaviorRegistry::GetGoal(0), nullptr);
    SBehaviorRegistry::Initialize();
    EXPECT_EQ(SBehaviorRegistry::GetStateCount(), 56);
}

// ---- behaviours of an add-on module ----

class AddonBehavioursTest : public RegistryTest {
protected:
    // A failed ASSERT here leaves SetUp and the framework then skips the test body, so the body
    // can use the handle and both function pointers without testing them.
    void SetUp() override
    {
        RegistryTest::SetUp();
        m_Module = plat::LoadModule(std::string(CUBBIT_FIXTURE_MODULE_DIR) + "/characters/Behaviours.so");
        ASSERT_NE(m_Module, nullptr) << plat::LastModuleError();
        // The cast is not checked against the module, so the function type in the fixture header
        // and the module's exported function must be changed together.
        m_Register = reinterpret_cast<fixture::RegisterBehavioursFn>(
            plat::FindModuleEntry(m_Module, "RegisterFixtureBehaviours"));
        m_Log = reinterpret_cast<fixture::BehaviourLogFn>(plat::FindModuleEntry(m_Module, "GetFixtureBehaviourLog"));
        ASSERT_NE(m_Register, nullptr);
        ASSERT_NE(m_Log, nullptr);
    }

    plat::ModuleHandle m_Module = nullptr;
    fixture::RegisterBehavioursFn m_Register = nullptr;
    fixture::BehaviourLogFn m_Log = nullptr;
};

// Follows a module from loading to freeing. The list that took over the load ends with the inner
// block, and from there on only the three registered clones keep the module loaded.
TEST_F(AddonBehavioursTest, RegisteredWithTheirTagRunAndKeepTheModuleUntilFinalize)
{
    int32_t indexes[3] = {};
    {
        // The module's load is handed to a library list; the registered
        // clones join its ring.
        XLibraryListSmall list(m_Module, nullptr);
        m_Register(&list, indexes);
    }
    // The add-on entries take the first indexes behind the built-in ones, in each table
    // separately.
    EXPECT_EQ(indexes[0], 41);
    EXPECT_EQ(indexes[1], 45);
    EXPECT_EQ(indexes[2], 56);
    EXPECT_EQ(SBehaviorRegistry::GetGoal(41)->GetCallerID(), fixture::c_BehaviourAddonCaller);
    EXPECT_STREQ(SBehaviorRegistry::GetGoalStringName(41), "addonGoal");
    EXPECT_STREQ(SBehaviorRegistry::GetPlanStringName(45), "addonPlan");
    ASSERT_NE(SBehaviorRegistry::GetState(56)->GetLibraryList(), nullptr);
    EXPECT_EQ(SBehaviorRegistry::GetState(56)->GetInstanceList()[0], m_Module);
    // The list given is gone, the prototypes hold the module.
    EXPECT_FALSE(XLibraryList::s_HaveDLLsToFree());

    MouseSprite mouse;
    // The log is reached through a function of the module, so everything read from it is read
    // before the module is freed at the end.
    fixture::BehaviourLog& log = *m_Log();
    SBehaviorRegistry::DispatchState(mouse, true, false, 56);
    EXPECT_EQ(log.stateCharacter, &mouse);
    EXPECT_TRUE(log.entering);
    EXPECT_FALSE(log.leaving);
    SBehaviorRegistry::DispatchState(mouse, false, true, 56);
    EXPECT_FALSE(log.entering);
    EXPECT_TRUE(log.leaving);
    GoalToken goal;
    SBehaviorRegistry::DispatchGoal(mouse, goal, 41);
    SBehaviorRegistry::DispatchPlan(mouse, goal.m_PlanToken, 45, false);
    // The last argument chooses the call: false executes the plan and true cleans it up, so the
    // two dispatches count once each.
    SBehaviorRegistry::DispatchPlan(mouse, goal.m_PlanToken, 45, true);
    EXPECT_EQ(log.stateCalls, 2);
    EXPECT_EQ(log.goalCalls, 1);
    EXPECT_EQ(log.planExecutes, 1);
    EXPECT_EQ(log.planCleanUps, 1);

    // Registering an equal prototype again ignores the list passed.
    int32_t again[3] = {};
    // The equal state is found at 56 again, and its library list stays although null is passed.
    // Losing it would drop that clone's hold on the module.
    m_Register(nullptr, again);
    EXPECT_EQ(again[2], 56);
    EXPECT_NE(SBehaviorRegistry::GetState(56)->GetLibraryList(), nullptr);

    // Finalize destroys the clones, and the module is queued once although three prototypes held
    // it. It is not unloaded there: the clones' code lies in the module, so s_FreeDLLs may only
    // run once they are gone.
    SBehaviorRegistry::Finalize();
    ASSERT_EQ(XLibraryList::s_DLLsToFree.GetSize(), 1);
    EXPECT_EQ(XLibraryList::s_DLLsToFree[0], m_Module);
    XLibraryList::s_FreeDLLs();
    EXPECT_FALSE(XLibraryList::s_HaveDLLsToFree());
}

} // namespace

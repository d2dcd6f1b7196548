// The goal manager: admission and slot order, the active goal's raise, the
// baby's drop-or-throw, goals that end at once, interruption and resumption,
// switching processing, deleting by sprite, the listing, slot numbers out
// of range, and the bound on re-entry.
#include <gtest/gtest.h>

#include <string>

#include "GoalsFixture.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Shell/DiagnosticWindows.h"

namespace goaltest {
namespace {

// A refused goal must leave no trace: besides the empty slots, the empty log shows that none of
// the logged hooks ran, neither a dispatch nor a cleanup.
TEST_F(GoalsTest, PrioritiesOfZeroOrBelowNeverEnterASlot)
{
    Add(cSlotGoalA, 0);
    Add(cSlotGoalB, -5);
    EXPECT_EQ(Slots(), SlotList{});
    EXPECT_EQ(m_Character.m_Log, Log{});
    // A filter that lowers the priority to 0 is refused too.
    struct Lowering : LoggingCharacter {
        void FilterGoal(int, int* priority, ZuraSprite*, ZuraSprite*) override { *priority = 0; }
    } lowering;
    // m_Goals is bound to m_Character, which does not override FilterGoal, so the lowering
    // character needs a manager of its own. The priority of 40 would be admitted if the filter
    // left it alone. An index of -1 marks an empty slot.
    GoalManager goals;
    goals.InitGoalManager(&lowering);
    goals.AddGoal(GoalToken(cSlotGoalA, 40, nullptr, nullptr, -1, -1, -1));
    EXPECT_EQ(goals.GetGoal(0).m_Index, -1);
}

TEST_F(GoalsTest, WhileAsleepOnlyTheTopPriorityAndEnteringThePlaysceneGetIn)
{
    struct Case {
        int goal;
        int priority;
        bool accepted;
    };
    const Case cases[] = {
        {cSlotGoalB, 99, false},
        {cSlotGoalB, 100, true},
        {GoalManager::cEnterPlaysceneGoal, 40, true},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh manager and a character that is awake, because goal A has to
        // become active before the character falls asleep. The sleeping rule tested here depends
        // on there being an active goal.
        SetUp();
        Add(cSlotGoalA, 75);
        m_Character.m_Asleep = true;
        Add(c.goal, c.priority);
        GoalToken* found = nullptr;
        // Only the goal number is compared here: the null sprites, the priority of 0 and the -1 at
        // the end leave their criteria out. The result is the slot, or -1 when the goal was
        // refused.
        EXPECT_EQ(m_Goals.GetCurrentGoalOf(found, c.goal, nullptr, nullptr, 0, -1) != -1, c.accepted)
            << c.goal << " at " << c.priority;
        TearDown();
    }
    // The loop's last TearDown has finalized the registry, and gtest calls TearDown once more
    // after the body. This SetUp pairs with that call and also wakes the character again.
    SetUp();
    // With no active goal the sleeping character takes any goal.
    m_Character.m_Asleep = true;
    Add(cSlotGoalB, 30);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 30}}));
}

TEST_F(GoalsTest, EqualPrioritiesWaitInArrivalOrderAndTheTrimDropsTheOldest)
{
    Add(cSlotGoalA, 75);
    Add(cSlotGoalB, 50);
    Add(cSlotGoalC, 50);
    Add(23, 40);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}, {cSlotGoalB, 50}, {cSlotGoalC, 50}, {23, 40}}));
    // B and C already wait at 50, so a third goal at 50 pushes out B, the one that came first.
    // Goal 23 keeps its slot although its priority is lower.
    Add(24, 50);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}, {cSlotGoalC, 50}, {24, 50}, {23, 40}}));
    // The same goal with the same subject: refused at the same priority,
    // moved at a higher one.
    Add(cSlotGoalC, 50);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}, {cSlotGoalC, 50}, {24, 50}, {23, 40}}));
    // The count stays at four: the waiting entry of goal 23 goes from 40 to 45 and no second one
    // is added.
    Add(23, 45);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}, {cSlotGoalC, 50}, {24, 50}, {23, 45}}));
}

TEST_F(GoalsTest, VeryHighPrioritiesGoAheadOfTheirEquals)
{
    struct Case {
        int priority;
        SlotList expected;
        bool interrupted;
    };
    // At 98 the newcomer passes its equal and interrupts it, unlike the goals at 50 above, which
    // queue behind theirs. At 97 it is simply lower than the active 98, so it waits and nothing is
    // cleaned up.
    const Case cases[] = {
        {98, SlotList{{cSlotGoalB, 98}, {cSlotGoalA, 98}}, true},
        {97, SlotList{{cSlotGoalA, 98}, {cSlotGoalB, 97}}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Add(cSlotGoalA, 98);
        m_Character.m_Log.clear();
        Add(cSlotGoalB, c.priority);
        EXPECT_EQ(Slots(), c.expected);
        EXPECT_EQ(m_Character.Only("cleanup").size(), c.interrupted ? 1U : 0U);
        if (c.interrupted) {
            EXPECT_EQ(m_Goals.GetGoal(1).m_Status, eGoalStatus_Interrupted);
        }
        TearDown();
    }
    SetUp();
}

// Without the raise, 60 would beat the active goal's original 50. Since A stands at 75 once it is
// active, 60 has to wait and 76 is the first priority that gets past it. The waiting B keeps its
// 60, as the raise is for the active goal only.
TEST_F(GoalsTest, AnActiveFiftyIsRaisedAtOnceSoASixtyWaitsAndASeventySixInterrupts)
{
    Add(cSlotGoalA, 50);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}}));
    Add(cSlotGoalB, 60);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}, {cSlotGoalB, 60}}));
    Add(cSlotGoalC, 76);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalC, 76}, {cSlotGoalA, 75}, {cSlotGoalB, 60}}));
    EXPECT_EQ(m_Goals.GetGoal(1).m_Status, eGoalStatus_Interrupted);
}

TEST_F(GoalsTest, TenFullSlotsRefuseALowerGoalAndAHigherOneLosesTheLast)
{
    // The goals are numbered 10 to 19. At 100 each newcomer goes ahead of its equals, so the order
    // ends up reversed and goal 10, the first to arrive, sits in the last slot.
    for (int i = 0; i < GoalManager::cNumGoalSlots; ++i)
        Add(10 + i, 100);
    // This is goal 30, outside the range 10 to 19, so it cannot be taken for a repeat of a goal
    // already in a slot.
    Add(cSlotGoalA + 10, 99);
    ASSERT_EQ(Slots().size(), 10U);
    EXPECT_EQ(Slots().back(), std::make_pair(10, 100));
    for (const auto& [goal, priority] : Slots())
        EXPECT_EQ(priority, 100);

    SetUp();
    // This time the priorities fall from 90 to 81, so the goals stay in arrival order. Goal 30 at
    // 95 then takes slot 0 and moves the rest down by one, which leaves goal 18 at 82 in the last
    // slot.
    for (int i = 0; i < GoalManager::cNumGoalSlots; ++i)
        Add(10 + i, 90 - i);
    Add(cSlotGoalA + 10, 95);
    EXPECT_EQ(Slots().size(), 10U);
    EXPECT_EQ(Slots()[0], std::make_pair(cSlotGoalA + 10, 95));
    EXPECT_EQ(Slots().back(), std::make_pair(18, 82)); // 19 at 81 is lost
}

class BabyGoalsTest : public GoalsTest {
protected:
    // The base SetUp clears m_IsBaby and m_Held, so it has to run before they are set. The sprite
    // is both held and set as the shift sprite, because the manager treats holding without
    // carrying differently.
    void SetUp() override
    {
        GoalsTest::SetUp();
        m_Character.m_IsBaby = true;
        m_Character.m_Held = &m_Ball;
        m_Character.SetShiftSprite(&m_Ball);
    }
    NamedThing m_Ball{"Ball"};
};

TEST_F(BabyGoalsTest, ABabyCarryingSomethingDropsOrThrowsItFirst)
{
    // A quarter of the draws drop the held sprite, the rest throw it: over
    // 400 seeds, 100 drops give or take three and a half deviations.
    int drops = 0;
    constexpr int cSeeds = 400;
    for (uint32_t seed = 1; seed <= cSeeds; ++seed) {
        SetUp();
        // This has to follow SetUp, which seeds the generator with 1. In the other order all 400
        // rounds would make the same draw.
        plat::SeedRandom(seed * 7919);
        Add(cSlotGoalA, 60);
        ASSERT_EQ(Slots().size(), 2U) << seed;
        // The drop or throw enters at 99 and runs first, so goal A is not active yet and keeps its
        // own 60 in slot 1.
        EXPECT_EQ(Slots()[0].second, 99) << seed;
        EXPECT_EQ(Slots()[1], std::make_pair(cSlotGoalA, 60)) << seed;
        EXPECT_EQ(m_Goals.GetGoal(0).m_Status, eGoalStatus_Running) << seed;
        if (Slots()[0].first == GoalManager::cDropSpriteGoal) {
            ++drops;
        } else {
            // A throw has the held ball as its subject and the empty sprite as its object, so it
            // is aimed at nothing in particular.
            EXPECT_EQ(Slots()[0].first, GoalManager::cThrowSpriteAtSpriteGoal) << seed;
            EXPECT_EQ(m_Goals.GetGoal(0).m_Subject.Get(), &m_Ball);
            EXPECT_EQ(m_Goals.GetGoal(0).m_Object.Get(), &m_Empty);
            EXPECT_EQ(m_Goals.GetGoal(0).m_Param1, 0);
        }
        TearDown();
    }
    // With 400 draws at one in four, the deviation is the square root of 400 * 0.25 * 0.75, about
    // 8.7. Three and a half of those are about 30, hence 70 to 130.
    EXPECT_GE(drops, 70);
    EXPECT_LE(drops, 130);
    SetUp();
}

TEST_F(BabyGoalsTest, NoDropOrThrowForThoseGoalsAHoldingStartOrTheTopPriority)
{
    ScriptedGoal holding("holding");
    holding.BeginsByHolding();
    PutGoal(cSlotGoalB, holding);
    struct Case {
        int goal;
        int priority;
        ZuraSprite* subject;
    };
    // The baby holds the ball in every case. The first two goals are themselves the drop and the
    // throw, the third may begin by holding and has the held ball as its subject, and the last
    // stands above the 99 that a drop or throw would get.
    const Case cases[] = {
        {GoalManager::cDropSpriteGoal, 60, nullptr},
        {GoalManager::cThrowSpriteAtSpriteGoal, 60, nullptr},
        {cSlotGoalB, 60, &m_Ball},
        {cSlotGoalA, 100, nullptr},
    };
    for (const Case& c : cases) {
        plat::SeedRandom(5);
        const uint32_t before = plat::RandomState();
        GoalManager goals;
        goals.InitGoalManager(&m_Character);
        goals.SetGoalProcessing(true);
        goals.AddGoal(GoalToken(c.goal, c.priority, c.subject, nullptr, -1, -1, -1));
        EXPECT_EQ(goals.GetGoal(0).m_Index, c.goal);
        EXPECT_EQ(goals.GetGoal(1).m_Index, -1);
        // An unchanged generator state shows more than the empty slot 1 does: the draw between
        // dropping and throwing was not even made.
        EXPECT_EQ(plat::RandomState(), before) << c.goal;
    }
    // Holding without carrying: the baby lets go.
    m_Character.SetShiftSprite(nullptr);
    // m_Held is still the ball, but there is no shift sprite any more. The sprite is detached at
    // once instead of through a goal, so A goes straight into slot 0 and is raised from 60 to 75.
    Add(cSlotGoalA, 60);
    EXPECT_EQ(m_Character.Only("detach"), Log{"detach"});
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 75}}));
}

TEST_F(GoalsTest, AGoalEndingOnItsFirstRunIsDeletedInTheSameFrameAndTheNextStarts)
{
    ScriptedGoal quick("quick");
    quick.m_Execute = [](CharacterSprite&, GoalToken& token) { token.m_Status = eGoalStatus_Done; };
    PutGoal(cSlotGoalA, quick);
    // With processing on, goal A would run and end inside its own Add, before B was queued.
    // Switching it off puts both in their slots first. The log is cleared before processing comes
    // back on, so it covers that call as well as UpdateGoals.
    m_Goals.SetGoalProcessing(false);
    Add(cSlotGoalA, 80);
    Add(cSlotGoalB, 40);
    m_Character.m_Log.clear();
    m_Goals.SetGoalProcessing(true);
    m_Goals.UpdateGoals();
    EXPECT_EQ(m_Character.m_Log, (Log{"goal 20 s0", "pause 20", "goal 21 s0"}));
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 40}}));
    EXPECT_EQ(m_Goals.GetGoal(0).m_Status, eGoalStatus_Running);
}

TEST_F(GoalsTest, AGoalFromGenerateNewGoalStartsInsideAddGoalAndIsSteppedAgain)
{
    PutGoal(cSlotGoalA, PlanGoal("planned", cSlotPlanP));
    PutPlan(cSlotPlanP, ScriptedPlan("P"));
    // The hook runs inside UpdateGoals when no goal is there. Its Add already starts the goal and
    // runs the plan at step 0, and the same UpdateGoals then steps the plan again, which gives the
    // entry at step 1.
    m_Character.m_Generate = [&] { Add(cSlotGoalA, 40); };
    m_Goals.UpdateGoals();
    EXPECT_EQ(m_Character.m_Log, (Log{"generate", "goal 20 s0", "plan 10 @0", "plan 10 @1"}));
    EXPECT_EQ(m_Goals.GetGoal(0).m_PlanToken.m_Step, 1);
    // An empty slot 0 after GenerateNewGoal ends the frame: nothing runs.
    m_Goals.DeleteGoal(0, false);
    m_Character.m_Generate = nullptr;
    m_Character.m_Log.clear();
    m_Goals.UpdateGoals();
    EXPECT_EQ(m_Character.m_Log, Log{"generate"});
}

TEST_F(GoalsTest, AnInterruptedGoalResumesAtItsStepOrIsDroppedWhenReplaceable)
{
    for (const bool replaceable : {false, true}) {
        SetUp();
        ScriptedGoal goal = PlanGoal("long", cSlotPlanP);
        goal.Trainable();
        // The original function is copied out first, because the new one replaces it in the same
        // member and still has to call it to choose the plan.
        const GoalFn choose = goal.m_Execute;
        goal.m_Execute = [choose, replaceable](CharacterSprite& c, GoalToken& token) {
            choose(c, token);
            token.m_ReplaceOnInterrupt = replaceable;
        };
        PutGoal(cSlotGoalA, goal);
        PutPlan(cSlotPlanP, ScriptedPlan("P"));
        Add(cSlotGoalA, 40);
        m_Goals.GetGoal(0).m_PlanToken.m_Step = 5; // group 1, running
        m_Character.m_Log.clear();
        Add(cSlotGoalB, 80);
        // Either way the plan is ended first, then the character cleans up, and only then does the
        // new goal start. The pause hook is asked only when the interrupted goal is dropped.
        const Log expected = replaceable ? Log{"endplan 10", "cleanup", "pause 21", "goal 21 s0"}
                                         : Log{"endplan 10", "cleanup", "goal 21 s0"};
        EXPECT_EQ(m_Character.m_Log, expected);
        if (replaceable) {
            EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 80}}));
        } else {
            EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 80}, {cSlotGoalA, 40}}));
            EXPECT_EQ(m_Goals.GetLastInterruptedGoal().m_Index, cSlotGoalA);
            m_Character.m_Log.clear();
            m_Goals.SetActiveGoalStatus(eGoalStatus_Done);
            m_Goals.UpdateGoals();
            // Resumed at phase 0 of its group: the plan starts the step again.
            EXPECT_EQ(m_Character.m_Log, (Log{"goal 21 s5", "pause 21", "plan 10 @4"}));
            EXPECT_EQ(m_Goals.GetGoal(0).m_Status, eGoalStatus_Running);
            EXPECT_EQ(m_Goals.GetGoal(0).m_PlanToken.m_Step, 5);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(GoalsTest, SwitchingProcessingOnResumesOrDropsAndTheFlagAloneResumesNothing)
{
    ScriptedGoal goal = PlanGoal("long", cSlotPlanP);
    PutGoal(cSlotGoalA, goal);
    PutPlan(cSlotPlanP, ScriptedPlan("P"));
    Add(cSlotGoalA, 40);
    // Step 9 is phase 1 of group 2, so resuming must restart the plan at step 8.
    m_Goals.GetGoal(0).m_PlanToken.m_Step = 9;

    m_Goals.SetGoalProcessing(false);
    m_Character.m_Log.clear();
    m_Goals.UpdateGoals();
    m_Goals.SetGoalProcessingFlag(true);
    EXPECT_EQ(m_Character.m_Log, Log{});
    // The flag has to go back to off first. SetGoalProcessing does nothing when the state does not
    // change, so with the flag left on the next call would not resume the goal.
    m_Goals.SetGoalProcessingFlag(false);

    m_Goals.SetGoalProcessing(true);
    EXPECT_EQ(m_Character.m_Log, Log{"plan 10 @8"});
    m_Goals.SetGoalProcessing(true); // no change: nothing
    EXPECT_EQ(m_Character.m_Log, Log{"plan 10 @8"});

    // Replace-on-interrupt: the goal is dropped and the next one starts.
    Add(cSlotGoalB, 30);
    m_Goals.GetGoal(0).m_ReplaceOnInterrupt = true;
    m_Goals.SetGoalProcessing(false);
    // Clearing the log only now leaves out whatever switching off logged, so the expected entry
    // belongs to switching on alone.
    m_Character.m_Log.clear();
    m_Goals.SetGoalProcessing(true);
    EXPECT_EQ(m_Character.m_Log, Log{"goal 21 s0"});
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 30}}));
}

TEST_F(GoalsTest, DeletingBySpriteFindsThePlanTokensSpritesAndHonoursTheContainer)
{
    NamedThing toy("Toy");
    NamedThing other("Other");
    Add(cSlotGoalA, 80);
    Add(cSlotGoalB, 60, &other);
    Add(cSlotGoalC, 40);
    // The toy is known only to the plan tokens, once as object and once as subject, while the
    // goals' own sprites are null. Slots 0 and 2 both match, so the second has to be found even
    // after the slots have closed up.
    m_Goals.GetGoal(0).m_PlanToken.m_Object = &toy;
    m_Goals.GetGoal(2).m_PlanToken.m_Subject = &toy;

    m_Character.m_InContainer = true;
    // While the character is in a container, passing false deletes nothing. Passing true deletes
    // all the same.
    m_Goals.DeleteAllGoalsWithSprite(&toy, false);
    EXPECT_EQ(Slots().size(), 3U);
    m_Goals.DeleteAllGoalsWithSprite(&toy, true);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 60}}));
    // No cleanup of the deleted plans.
    EXPECT_EQ(m_Character.Only("endplan"), Log{});
    // Goal B has no object, so a search that compared null or the empty sprite like other sprites
    // could delete it by mistake.
    m_Goals.DeleteAllGoalsWithSprite(nullptr, true);
    m_Goals.DeleteAllGoalsWithSprite(&m_Empty, true);
    EXPECT_EQ(Slots().size(), 1U);

    m_Character.m_InContainer = false;
    Add(cSlotGoalA, 50);
    Add(cSlotGoalC, 20);
    m_Goals.DeleteAllGoalsBeyondIndex(0, false);
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalB, 60}}));
}

TEST_F(GoalsTest, GetCurrentGoalOfByEachCriterionAndWithAllIgnored)
{
    NamedThing toy("Toy");
    toy.SetAdjValue(eAdjVoda, 4);
    Add(cSlotGoalA, 80);
    Add(cSlotGoalB, 60, &toy);
    GoalToken sentinel;
    GoalToken* found = &sentinel;
    // With every criterion left out the answer is slot 0, and the caller's pointer is not written.
    // The sentinel makes that visible. The empty sprite counts as no criterion, just like null.
    EXPECT_EQ(m_Goals.GetCurrentGoalOf(found, -1, nullptr, &m_Empty, 0, -1), 0);
    EXPECT_EQ(found, &sentinel);
    EXPECT_EQ(m_Goals.GetCurrentGoalOf(found, -1, nullptr, nullptr, 0, 4), 1);
    EXPECT_EQ(found, &m_Goals.GetGoal(1));
    // The priority is a lower bound: 61 rules out B at 60, whereas 80 below still accepts A at 80.
    // A failed search sets the pointer to null, unlike the one with no criteria.
    EXPECT_EQ(m_Goals.GetCurrentGoalOf(found, -1, &toy, nullptr, 61, -1), -1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(m_Goals.GetCurrentGoalOf(found, cSlotGoalA, nullptr, nullptr, 80, -1), 0);
    EXPECT_EQ(m_Goals.GetCurrentGoalOf(found, cSlotGoalA, nullptr, nullptr, 0, 4), -1);
}

TEST_F(GoalsTest, TheListingWritesEverySlotInTheWatchWindow)
{
    NewGlobals(plat::ProgramModule());
    NamedThing toy("Toy");
    NamedThing bear("Bear");
    NamedThing nameless("");
    m_Character.SetSName("Tibby");
    m_Character.GetLoadInfo().itsClassID = 12;
    WatchWindow window;
    window.InitWatchWindow(1, -1);
    ASSERT_NE(window.m_hWnd, nullptr);
    m_Character.SetGoalWatch(&window);
    PutGoal(cSlotGoalA, PlanGoal("planned", cSlotPlanP));
    PutPlan(cSlotPlanP, ScriptedPlan("P"));

    Add(cSlotGoalA, 90);
    Add(cSlotGoalB, 80, &toy);
    Add(cSlotGoalC, 70, nullptr, &bear);
    Add(23, 60, &toy, &bear);
    Add(24, 30, &toy, &nameless);
    const auto line = [&](int i) { return plat::GetDialogItemText(window.m_hWnd, WatchWindow::cFirstLineItem + i); };
    const std::string label = SBehaviorRegistry::GetGoalStringName(cSlotGoalB);
    // The first line carries the character's name, its class ID and the active plan. The plan is
    // at step 1 because it already ran once inside Add. Slot n is on line n + 1.
    EXPECT_EQ(line(0), "GOALS of Tibby: 12: P step 1");
    EXPECT_EQ(line(1), "0 (90): planned");
    EXPECT_EQ(line(2), "1 (80): " + label + " Toy");
    EXPECT_EQ(line(3), "2 (70): " + std::string(SBehaviorRegistry::GetGoalStringName(cSlotGoalC)) + " with Bear");
    EXPECT_EQ(line(4), "3 (60): " + std::string(SBehaviorRegistry::GetGoalStringName(23)) + " Toy with Bear");
    // An object with an empty name still counts as an object, so the word before it is written
    // with nothing after it.
    EXPECT_EQ(line(5), "4 (30): " + std::string(SBehaviorRegistry::GetGoalStringName(24)) + " Toy with ");
    EXPECT_EQ(line(6), std::string(GoalManager::cBlankLineWidth, ' '));
    // A sprite that died leaves an empty pointer, listed as no sprite.
    {
        // The sprite dies at the end of this block while its goal stays in slot 2, between the 80
        // and the 70.
        NamedThing gone("Gone");
        Add(cSlotGoalC, 75, &gone);
    }
    m_Goals.PrintOutGoals();
    EXPECT_EQ(line(2), "1 (80): " + label + " Toy");
    EXPECT_EQ(line(3), "2 (75): " + std::string(SBehaviorRegistry::GetGoalStringName(cSlotGoalC)));
    // The window is local to the test but the character belongs to the fixture, so the pointer is
    // taken back before the window goes away.
    m_Character.SetGoalWatch(nullptr);
}

TEST_F(GoalsTest, UnregisteredGoalsAndSpritesThatDiedAreCarriedWithoutHarm)
{
    NewGlobals(plat::ProgramModule());
    WatchWindow window;
    window.InitWatchWindow(1, -1);
    m_Character.SetGoalWatch(&window);
    {
        NamedThing toy("Toy");
        Add(999, 40, &toy, &toy);
        m_Goals.GetGoal(0).m_PlanToken.m_Index = 777; // a plan nobody registered
    }
    for (int frame = 0; frame < 3; ++frame)
        m_Goals.UpdateGoals();
    // Goal 999 is dispatched once, when it is added, and chooses no plan. Each of the three frames
    // then dispatches plan 777 at step 0, since there is no behaviour behind it to mark the step
    // as running.
    EXPECT_EQ(m_Character.m_Log, (Log{"word", "goal 999 s0", "plan 777 @0", "plan 777 @0", "plan 777 @0"}));
    EXPECT_EQ(m_Goals.GetGoal(0).m_Subject.Get(), nullptr);
    m_Goals.PrintOutGoals();
    EXPECT_EQ(plat::GetDialogItemText(window.m_hWnd, WatchWindow::cFirstLineItem + 1), "0 (40): ");
    m_Character.SetGoalWatch(nullptr);
}

TEST_F(GoalsTest, SlotNumbersOutsideTheTenDoNothing)
{
    Add(cSlotGoalA, 80);
    Add(cSlotGoalB, 60);
    // The numbers are one below the first slot, one past the last and one far beyond. CopyGoal
    // gets them in each of its two positions, paired with a valid slot.
    for (const int slot : {-1, 10, 1000}) {
        m_Goals.ClearGoal(slot);
        m_Goals.CopyGoal(slot, 1);
        m_Goals.CopyGoal(0, slot);
        m_Goals.DeleteGoal(slot, true);
    }
    EXPECT_EQ(Slots(), (SlotList{{cSlotGoalA, 80}, {cSlotGoalB, 60}}));
}

TEST_F(GoalsTest, BehavioursThatNeverSettleEndTheFrameWithATraceAndGoOnNextFrame)
{
    // The vector is static so that the lambda given to the hook can use it without capturing
    // anything. It keeps its contents between runs of the test, hence the clear.
    static std::vector<std::string> traces;
    traces.clear();
    SetDsPrintHookForTesting([](const char* text) { traces.emplace_back(text); });
    ScriptedGoal quick("quick");
    quick.m_Execute = [](CharacterSprite&, GoalToken& token) { token.m_Status = eGoalStatus_Done; };
    PutGoal(cSlotGoalA, quick);
    int generated = 0;
    // Each generated goal ends on its first run, which leaves the slots empty and calls for
    // another goal. Only the bound on re-entry ends this within a frame.
    m_Character.m_Generate = [&] {
        ++generated;
        Add(cSlotGoalA, 40);
    };
    m_Goals.UpdateGoals();
    const auto warnings = [] {
        int count = 0;
        for (const std::string& text : traces)
            count += text.find("nest deeper") != std::string::npos;
        return count;
    };
    EXPECT_EQ(warnings(), 1);
    const int firstFrame = generated;
    // More than five goals in one frame shows that ordinary nesting is not cut off early. The
    // second frame generates more and warns again, so the bound starts afresh each frame.
    EXPECT_GT(firstFrame, 5);
    m_Goals.UpdateGoals();
    EXPECT_EQ(warnings(), 2);
    EXPECT_GT(generated, firstFrame);

    // A plan that jumps on every run.
    SetUp();
    PutGoal(cSlotGoalB, PlanGoal("jumpy", cSlotPlanQ));
    ScriptedPlan jumpy("Q");
    // The argument is 4 at step 0 and 0 at step 4, so every run asks for another jump and the plan
    // does not settle.
    jumpy.m_Execute = [this](CharacterSprite&, PlanToken& token) { m_Goals.SetupGoToStep(token, 4 - token.m_Step); };
    PutPlan(cSlotPlanQ, jumpy);
    Add(cSlotGoalB, 40);
    // The third warning is already there after Add, because the plan is first run inside AddGoal
    // and the bound holds there too.
    EXPECT_EQ(warnings(), 3);
    const size_t runs = m_Character.Only("plan").size();
    m_Goals.UpdateGoals();
    EXPECT_EQ(warnings(), 4);
    EXPECT_GT(m_Character.Only("plan").size(), runs);
    // The hook is global and would otherwise go on filling the vector during later tests.
    SetDsPrintHookForTesting(nullptr);
}

} // namespace
} // namespace goaltest

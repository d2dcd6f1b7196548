// The behaviour library's catalogue: every row read back from the registry,
// the copies the registry keeps, the state-switch order, and a goal of a
// later behaviour ending on its first run.
#include "BehaviourFixture.h"

#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

using CatalogueTest = BehaviourTest;

// Goals whose bodies belong to the speech reactions (their flags are their
// own until their behaviours are built).
bool IsSpeechGoal(int goal)
{
    return goal == eBabyGoal_ReactToNo || goal == eBabyGoal_ReactToSound || goal == eBabyGoal_TeachingConversation;
}

TEST_F(CatalogueTest, EveryGoalRowReadsBackFromTheRegistry)
{
    FrameBaby* baby = StarterBaby();
    ASSERT_EQ(SBehaviorRegistry::GetGoalCount(), eNumBabyGoals);
    int noPause = 0;
    for (int i = 0; i < eNumBabyGoals; ++i) {
        const Goal* goal = SBehaviorRegistry::GetGoal(i);
        const BabyGoalRow& row = c_babyGoalRows[i];
        ASSERT_NE(goal, nullptr) << i;
        EXPECT_EQ(goal->GetClassID(), 20001 + i) << i;
        EXPECT_STREQ(goal->GetLabel(), c_babyGoalNames[i]) << i;
        EXPECT_EQ(goal->GetCallerID(), 0x44454620u) << i;
        EXPECT_TRUE(goal->GetTrainable()) << i;
        EXPECT_FALSE(goal->GetDontInterrupt()) << i;
        EXPECT_FALSE(goal->GetIsFaceToFace()) << i;
        EXPECT_FALSE(goal->GetIsAlignmentGoal()) << i;
        EXPECT_EQ(goal->GetAddPauseAfter(), row.m_addPauseAfter) << i;
        EXPECT_EQ(goal->GetCanBeginByHoldingSprite(), row.m_canBeginByHolding) << i;
        noPause += row.m_addPauseAfter ? 0 : 1;
        if (IsSpeechGoal(i))
            continue;
        // The plan and flags chosen for a new goal (the pause asks for a
        // quiet emotion: its diaper is clean).
        GoalToken token(i, 50, g_EmptySprite, g_EmptySprite, 7, 8, 9);
        SBehaviorRegistry::DispatchGoal(*baby, token, i);
        if (i == eBabyGoal_ThrowSpriteAtSprite) {
            // A first parameter makes the throw goal the reaction to a hit:
            // its plan at once, deaf to words and scolding.
            EXPECT_EQ(token.m_PlanToken.m_Index, eBabyPlan_ThrowSpriteAtSprite);
            EXPECT_EQ(token.m_PlanToken.m_Param1, 7);
            EXPECT_FALSE(GoalFields(token).m_heedsSpokenWords);
            EXPECT_FALSE(GoalFields(token).m_heedsScolding);
            continue;
        }
        if (i == eBabyGoal_PlayBlocks) {
            // With no block to fetch, block play builds at once (from the
            // bucket or a block the player hands over), alone and deaf to
            // words.
            EXPECT_EQ(token.m_PlanToken.m_Index, eBabyPlan_PlayBlocks);
            EXPECT_TRUE(GoalFields(token).m_abandonOnInterrupt);
            EXPECT_TRUE(GoalFields(token).m_ignoresOtherBabies);
            EXPECT_FALSE(GoalFields(token).m_heedsSpokenWords);
            continue;
        }
        const int plan = row.m_plan == eBabyPlan_ChosenLater ? -1 : row.m_plan;
        EXPECT_EQ(token.m_PlanToken.m_Index, plan) << i;
        GoalFields flags(token);
        EXPECT_EQ(flags.m_abandonOnInterrupt, BabyGoalRowHasFlag(row.m_flags, 'A')) << i;
        EXPECT_EQ(flags.m_heedsSpokenWords, !BabyGoalRowHasFlag(row.m_flags, 'W')) << i;
        EXPECT_EQ(flags.m_heedsScolding, !BabyGoalRowHasFlag(row.m_flags, 'S')) << i;
        EXPECT_EQ(flags.m_ignoresOtherBabies, BabyGoalRowHasFlag(row.m_flags, 'I')) << i;
        if (plan >= 0 && row.m_params > 0) {
            EXPECT_EQ(token.m_PlanToken.m_Param1, 7) << i;
        }
        if (plan >= 0 && row.m_params > 1) {
            EXPECT_EQ(token.m_PlanToken.m_Param2, 8) << i;
        }
        if (plan >= 0 && row.m_params > 2) {
            EXPECT_EQ(token.m_PlanToken.m_Param3, 9) << i;
        }
    }
    EXPECT_EQ(noPause, 15);
    // Exactly the drop, block, music and play goals may begin holding.
    for (int i = 0; i < eNumBabyGoals; ++i)
        EXPECT_EQ(c_babyGoalRows[i].m_canBeginByHolding,
            i == eBabyGoal_DropSprite || i == eBabyGoal_PlayBlocks || i == eBabyGoal_PlayMusic ||
                i == eBabyGoal_PlayWithSprite)
            << i;
}

TEST_F(CatalogueTest, EveryPlanAndStateRowReadsBackAndTheEmotionCleanUpsDeleteTheirEmotion)
{
    FrameBaby* baby = StarterBaby();
    ASSERT_EQ(SBehaviorRegistry::GetPlanCount(), eNumBabyPlans);
    for (int i = 0; i < eNumBabyPlans; ++i) {
        const Plan* plan = SBehaviorRegistry::GetPlan(i);
        ASSERT_NE(plan, nullptr) << i;
        EXPECT_EQ(plan->GetPlanID(), -1) << i;
        EXPECT_STREQ(plan->GetLabel(), c_babyPlanNames[i]) << i;
        if (c_babyPlanCleanUps[i] != BabyPlanCleanUp::DeletesEmotion || i == eBabyPlan_ReactToNo)
            continue;
        // The plan keeps its emotion's id in its first work value.
        PlanToken token;
        PlanFields(token).m_temp1 = baby->m_emotionManager->AddEmotion(
            EmotionToken(1, g_EmptySprite, g_EmptySprite, 75, 50, 100, 2, false));
        const int before = baby->m_emotionManager->GetEmotionCount();
        SBehaviorRegistry::DispatchPlan(*baby, token, i, true);
        EXPECT_EQ(baby->m_emotionManager->GetEmotionCount(), before - 1) << i;
    }
    ASSERT_EQ(SBehaviorRegistry::GetStateCount(), eNumBabyStates);
    EXPECT_EQ(SBehaviorRegistry::GetState(0)->GetClassID(), 25000);
    for (int i = 1; i < eNumBabyStates; ++i)
        EXPECT_EQ(SBehaviorRegistry::GetState(i)->GetClassID(), i) << i;
}

TEST_F(CatalogueTest, TheRegisteredCopyStandsAloneAndTheDefaultsAreTheBases)
{
    // The registry's copies were made from temporaries; a copy outlives its
    // prototype.
    EXPECT_EQ(SBehaviorRegistry::RegisterGoal(BabyGoalPause(), nullptr), eBabyGoal_Pause);
    EXPECT_NE(dynamic_cast<BabyGoalPause*>(SBehaviorRegistry::GetGoal(eBabyGoal_Pause)), nullptr);
    auto* prototype = new BabyGoalIdle;
    Goal* copy = prototype->Clone();
    delete prototype;
    EXPECT_EQ(copy->GetClassID(), 20001 + eBabyGoal_Idle);
    EXPECT_EQ(copy->GetLabel(), c_babyGoalNames[eBabyGoal_Idle]);
    delete copy;
    const Goal goal;
    EXPECT_STREQ(goal.GetLabel(), "NOTAGOALNAME");
    EXPECT_EQ(goal.GetClassID(), 20000);
    EXPECT_FALSE(goal.GetTrainable());
    EXPECT_TRUE(goal.GetAddPauseAfter());
    EXPECT_STREQ(Plan().GetLabel(), "NOTAPLANNAME");
}

TEST_F(CatalogueTest, AStateSwitchLeavesTheOldStateBeforeEnteringTheNewOneAlsoFromAnEntryCall)
{
    FrameBaby* baby = StarterBaby();
    Record(eBabyState_ZZZTest, "a");
    Record(eBabyState_Maltoscript, "b", [](BabySprite& b) { b.NewState(eBabyState_ZZZTest); });
    baby->NewState(eBabyState_ZZZTest);
    m_Log.clear();
    baby->NewState(eBabyState_Maltoscript);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a leave", "b enter", "b leave", "a enter"}));
    EXPECT_EQ(baby->GetCurState(), eBabyState_ZZZTest);
}

TEST_F(CatalogueTest, AGoalOfALaterBehaviourEndsOnItsFirstRun)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    baby->GetGoalManager()->AddGoal(
        GoalToken(eBabyGoal_InvestigateSprite, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    XTimestamp started;
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_InvestigateSprite, started));
    EXPECT_EQ(Active(*baby).m_Index, -1);
}

} // namespace
} // namespace behaviourtest

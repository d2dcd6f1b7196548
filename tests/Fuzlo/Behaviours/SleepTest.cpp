// Sleeping: the sleep goal's filter, starting asleep, the cycle to waking,
// and a sleep broken by the player's hands.
#include "BehaviourFixture.h"

#include "Behaviours/BabySleepBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Objects/ToySprite.h"

namespace behaviourtest {
namespace {

// A toy that draws nothing. The sleep filter is given it as subject or object, and its softness is
// set by the test.
class SoftToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class SleepTest : public BehaviourTest {
protected:
    // The slots are searched one by one, because an emotion is known by its m_Index and not by the
    // slot it sits in.
    static bool HasEmotion(BabySprite& baby, int emotion)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion)
                return true;
        return false;
    }
};

TEST_F(SleepTest, TheSleepFilterByEnergySubjectObjectAndPlace)
{
    FrameBaby* baby = StarterBaby();
    // Well away from the edges, so that in the table below the place is no reason for a refusal.
    baby->PlaceDrawRect(XRect(200, 200, 330, 300));
    SoftToy teddy;
    struct Case {
        const char* name;
        int energy;
        GoalSearchContext context;
        ZuraSprite* subject;
        ZuraSprite* object;
        int soft;
        int score, priority;
    };
    // The bounds lie between 9 and 10 for exhaustion and between 29 and 30 for tiredness. The
    // refusals at energy 9 would score 250 but for their context or object, and the hard toy
    // misses the needed softness of 75 by one.
    const Case cases[] = {
        {"exhausted", 9, eSearch_Biorhythm, g_EmptySprite, g_EmptySprite, 0, 250, 99},
        {"tired at 10", 10, eSearch_Biorhythm, g_EmptySprite, g_EmptySprite, 0, 25, 75},
        {"tired at 29", 29, eSearch_Event, nullptr, nullptr, 0, 25, 75},
        {"rested at 30", 30, eSearch_Biorhythm, g_EmptySprite, g_EmptySprite, 0, 0, -1},
        {"nothing to do", 9, eSearch_Idle, g_EmptySprite, g_EmptySprite, 0, 0, -1},
        {"another baby near", 9, eSearch_OtherBaby, g_EmptySprite, g_EmptySprite, 0, 0, -1},
        {"with an object", 9, eSearch_Biorhythm, g_EmptySprite, &teddy, 0, 0, -1},
        {"a hard toy", 20, eSearch_Event, &teddy, nullptr, 74, 0, -1},
    };
    for (const Case& c : cases) {
        SetEnergy(*baby, c.energy);
        teddy.SetAdjValue(eAdjSoft, c.soft);
        // Zero is none of the expected priorities, so the filter has to write one itself,
        // including the -1 of a refusal.
        int priority = 0;
        int param1 = 0;
        EXPECT_EQ(Score(*baby, eBabyGoal_Sleep, c.context, c.subject, c.object, priority, param1), c.score) << c.name;
        EXPECT_EQ(priority, c.priority) << c.name;
        if (c.score != 0) {
            EXPECT_EQ(param1, 0) << c.name;
        }
    }
    // A soft enough toy to sleep with (unless the baby is fussy about it).
    teddy.SetAdjValue(eAdjSoft, 75);
    SetEnergy(*baby, 20);
    // Scripts the roll for fussiness as false; it is cleared again afterwards so that it can't
    // affect the checks of place.
    baby->m_Dice = {false};
    {
        int priority = 0;
        int param1 = 0;
        EXPECT_GT(Score(*baby, eBabyGoal_Sleep, eSearch_Event, &teddy, nullptr, priority, param1), 0);
        EXPECT_EQ(priority, 75);
    }
    baby->m_Dice.clear();
    // Within 100 of the sides or the bottom: no sleep; the top is not tested.
    SetEnergy(*baby, 9);
    for (const XRect& rect : {XRect(99, 200, 229, 300), XRect(411, 200, 541, 300), XRect(200, 281, 330, 381)}) {
        baby->PlaceDrawRect(rect);
        int priority = 0;
        int param1 = 0;
        EXPECT_EQ(Score(*baby, eBabyGoal_Sleep, eSearch_Biorhythm, g_EmptySprite, g_EmptySprite, priority, param1), 0);
    }
    // Partly above the top edge, and yet the score is the full 250.
    baby->PlaceDrawRect(XRect(200, -60, 330, 40));
    int priority = 0;
    int param1 = 0;
    EXPECT_EQ(Score(*baby, eBabyGoal_Sleep, eSearch_Biorhythm, g_EmptySprite, g_EmptySprite, priority, param1), 250);
}

TEST_F(SleepTest, ABabyPutDownAsleepStartsAsleepWithItsEmotion)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    // At 40 the filter would refuse sleep. The goal is added directly, past the filter, and its
    // parameter 1 makes the baby start asleep.
    SetEnergy(*baby, 40);
    // Emptied so that the first entry checked below was pushed by the sleep goal and not by the
    // baby's setup.
    baby->m_Pushed.clear();
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 1, -1, -1));
    // No frame has run since AddGoal, so the state, the emotion and the script are all in place by
    // the time that call returns.
    EXPECT_EQ(baby->GetCurState(), eBabyState_Sleep);
    EXPECT_TRUE(baby->AreWeAsleep());
    EXPECT_TRUE(HasEmotion(*baby, 11));
    ASSERT_FALSE(baby->m_Pushed.empty());
    EXPECT_EQ(baby->m_Pushed.front(), 485);
    EXPECT_EQ(BabyFields(*baby).m_currentScript, 575);
}

TEST_F(SleepTest, ATiredBabySleepsThroughItsCycleAndWakesRested)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    SetEnergy(*baby, 80);
    // With parameter 0 the baby goes through falling asleep first, unlike the one put down asleep.
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 0, -1, -1));
    std::vector<int> scripts;
    bool slept = false;
    const bool woke = FramesUntil(
        [&] {
            const int script = BabyFields(*baby).m_currentScript;
            // A script is noted only when it differs from the last one, so a script that lasts for
            // many frames or repeats appears once. What remains is the order of the phases.
            if (baby->GetCurState() == eBabyState_Sleep && (scripts.empty() || scripts.back() != script))
                scripts.push_back(script);
            slept |= baby->AreWeAsleep();
            // The limit is 14 * 600 = 8400 frames, ten minutes of play; an active index of -1
            // means that no goal is left.
            return Active(*baby).m_Index == -1;
        },
        14 * 600);
    ASSERT_TRUE(woke);
    EXPECT_TRUE(slept);
    ASSERT_GE(scripts.size(), 6u);
    // Awake, drowsy, falling asleep one of two ways and sleeping that way,
    // waking that way, awake again.
    EXPECT_EQ(scripts[0], 2);
    EXPECT_EQ(scripts[1], 566);
    // The way of falling asleep is read from the third script, and the next two must match it:
    // 568, 574, 569 or 570, 575, 571. A mixture of the two fails.
    const bool back = scripts[2] == 568;
    EXPECT_EQ(scripts[2], back ? 568 : 570);
    EXPECT_EQ(scripts[3], back ? 574 : 575);
    EXPECT_EQ(scripts[4], back ? 569 : 571);
    EXPECT_EQ(scripts[5], 572);
    // The baby started at 80, so the sleep has to have added more than 5.
    EXPECT_GT(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy), 85);
    // Whatever is left of the sleeping emotion goes with the state.
    baby->NewState(eBabyState_None);
    EXPECT_FALSE(HasEmotion(*baby, 11));
    // The trace: the sleep state under the sleep plan, its success phase,
    // then the reward group.
    const std::vector<std::string> steps = Traced("state 43 goal 32 plan 35");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "state 43 goal 32 plan 35 step 1");
}

TEST_F(SleepTest, PickedUpMidSleepTheEmotionGoesAndThePlanIsToldNothing)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 1, -1, -1));
    Frames(3);
    ASSERT_TRUE(HasEmotion(*baby, 11));
    // Kept from before the pick-up, so that a report to the plan that moved it on would show as a
    // different step.
    const PlanStepIndex step = Active(*baby).m_PlanToken.m_Step;
    // Set before the change of state, so that the button already counts as pressed when the held
    // state is entered.
    g_ShlGlobals->m_rightButtonHistory[0] = true;
    baby->NewState(eBabyState_Held);
    EXPECT_FALSE(HasEmotion(*baby, 11));
    // The sleep goal outlives the pick-up: leaving the state takes away the emotion, but neither
    // ends the goal nor moves its step.
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_Sleep);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Step, step);
    EXPECT_EQ(baby->m_heldSleepLevel, 100) << "held asleep";
}

} // namespace
} // namespace behaviourtest

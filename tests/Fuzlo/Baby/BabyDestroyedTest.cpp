// A sprite about to die: the baby lets go of its links, goals, emotions,
// attention and look at once, asks for its seat goal again while seated
// elsewhere, and does nothing for no sprite.
#include "BabyLifeFixture.h"

#include "Characters/EmotionManager.h"

namespace babytest {
namespace {

using BabyDestroyedTest = BabyLifeTest;

// Aims everything the baby can aim at `sprite`.
void AimEverythingAt(LoggingBaby& baby, ZuraSprite* sprite)
{
    // The fields are set directly, while the goals and the emotion go through their managers, so
    // one call gives a dying sprite something to be removed from in each place.
    baby.m_mouthUtensil = sprite;
    baby.m_internals.m_spriteLink4 = sprite;
    baby.m_internals.m_socialAwareness.m_lookBeforeDiversion = sprite;
    baby.m_internals.m_socialAwareness.m_divertedSprite = sprite;
    // One goal holds the sprite as its subject and the next as its object, so a match on either
    // side has to drop the goal.
    baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, 60, sprite, nullptr, -1, -1, -1));
    baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ChaseSprite, 50, nullptr, sprite, -1, -1, -1));
    baby.GetEmotionManager()->AddEmotion(EmotionToken(0, sprite, nullptr, 50, 50, 100, 1, false));
    baby.SetEyesTracking(sprite);
}

// Only the subject is compared; an emotion that has the sprite elsewhere is not counted.
int EmotionsWith(LoggingBaby& baby, ZuraSprite* sprite)
{
    int n = 0;
    const EmotionManager& emotions = *baby.GetEmotionManager();
    for (int i = 0; i < emotions.GetEmotionCount(); ++i)
        n += emotions.GetEmotion(i).m_Subject.Get() == sprite ? 1 : 0;
    return n;
}

TEST_F(BabyDestroyedTest, EverythingAimedAtADyingSpriteIsLetGoAtOnce)
{
    for (bool queued : {false, true}) {
        LoggingBaby* baby = Baby();
        LifeToy* toy = Toy();
        LifeToy* other = Toy();
        AimEverythingAt(*baby, toy);
        // Same kind of goal as one of those aimed at the dying toy, but with another subject: it
        // survives only if goals are matched by sprite and not by kind.
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, 40, other, nullptr, -1, -1, -1));
        ASSERT_EQ(EmotionsWith(*baby, toy), 1);
        // Event 12 gets a HandleEvents pass before the checks. eEvent_Destroyed gets none, so
        // everything must be let go by the time PushEvent returns.
        if (queued) {
            baby->PushEvent(EventName(12), toy, nullptr);
            baby->HandleEvents();
        } else {
            baby->PushEvent(eEvent_Destroyed, toy, nullptr);
        }
        EXPECT_EQ(baby->m_mouthUtensil.Get(), nullptr) << queued;
        EXPECT_EQ(baby->m_internals.m_spriteLink4.Get(), nullptr) << queued;
        EXPECT_EQ(baby->m_internals.m_socialAwareness.m_lookBeforeDiversion.Get(), nullptr) << queued;
        EXPECT_EQ(baby->m_internals.m_socialAwareness.m_divertedSprite.Get(), nullptr) << queued;
        // The first ending of the diversion also ends the second.
        EXPECT_EQ(baby->Count("divert none"), 1) << queued;
        EXPECT_EQ(baby->GetTargetHeadSprite(), nullptr) << queued;
        EXPECT_EQ(EmotionsWith(*baby, toy), 0) << queued;
        // Only the goal with the other toy is left; the sprite is alive yet.
        ASSERT_EQ(Slots(*baby), (std::vector<std::pair<int, int>>{{eBabyGoal_PlayWithSprite, 40}})) << queued;
        EXPECT_EQ(baby->GetGoalManager()->GetGoal(0).m_Subject.Get(), other) << queued;
        // The logged count is expected to be 1 for each way, so the second round needs a new baby
        // with an empty log.
        delete baby;
    }
}

TEST_F(BabyDestroyedTest, ASeatedBabyAsksForItsSeatGoalAgainUnlessTheSeatDies)
{
    struct Case {
        int seatKind;
        bool seatDies;
        int goal; // -1: none added
    };
    // Seat kinds 30 and 3 each bring their own goal when another toy dies, and none when the seat
    // itself dies. Kind 19 brings none even though the seat lives on.
    for (const Case c : {Case{30, false, eBabyGoal_Perchlet}, Case{3, false, eBabyGoal_Sudsvat}, Case{30, true, -1},
             Case{3, true, -1}, Case{19, false, -1}}) {
        LoggingBaby* baby = Baby();
        LifeToy* seat = Toy();
        LifeToy* elsewhere = Toy(XPoint(500, 400));
        seat->SetAdjValue(eAdjVoda, c.seatKind);
        baby->m_seatSprite = seat;
        baby->HandleSpriteDestroyed(c.seatDies ? seat : elsewhere, 0);
        if (c.goal == -1) {
            EXPECT_TRUE(Slots(*baby).empty()) << c.seatKind;
        } else {
            // The whole list is compared, so exactly one goal may be added, at priority 100.
            ASSERT_EQ(Slots(*baby), (std::vector<std::pair<int, int>>{{c.goal, 100}})) << c.seatKind;
            const GoalToken& goal = baby->GetGoalManager()->GetGoal(0);
            EXPECT_EQ(goal.m_Subject.Get(), g_EmptySprite);
            EXPECT_EQ(goal.m_Object.Get(), seat);
            EXPECT_EQ(goal.m_Param1, -1);
        }
        delete baby;
    }
}

TEST_F(BabyDestroyedTest, NoSpriteOrTheEmptyOneLetsNothingGo)
{
    LoggingBaby* baby = Baby();
    LifeToy* toy = Toy();
    // Goals and links aimed at null are the trap here: matching a null sprite against them would
    // drop goals or end a diversion.
    AimEverythingAt(*baby, nullptr);
    baby->m_internals.m_spriteLink4 = toy;
    // With a seat of kind 30, taking "no sprite" for another sprite's death would add a seat goal
    // and raise the count taken below.
    baby->m_seatSprite = toy;
    toy->SetAdjValue(eAdjVoda, 30);
    const size_t goals = Slots(*baby).size();
    for (ZuraSprite* none : {static_cast<ZuraSprite*>(nullptr), g_EmptySprite}) {
        baby->HandleSpriteDestroyed(none, -1);
        baby->PushEvent(eEvent_Destroyed, none, nullptr);
    }
    EXPECT_EQ(baby->Count("divert none"), 0);
    EXPECT_EQ(baby->m_internals.m_spriteLink4.Get(), toy);
    EXPECT_EQ(Slots(*baby).size(), goals);
}

} // namespace
} // namespace babytest

// The food fight: landing at the bowl, grabbing and throwing blobs, the
// reactions to a hit, and the end of the fight by an empty bowl, by chance,
// by a moved bowl, and by a bowl that is gone.
#include "FeedingFixture.h"

#include <algorithm>

#include "Behaviours/BabyFoodFightBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Items/Sprite_Bowl.h"
#include "Items/Sprite_FoodBlob.h"

namespace behaviourtest {
namespace {

using FeedBowl = PlacedBowl<Sprite_Bowl>;

// Adds to the feeding fixture the two ways into a fight, by being put down at a bowl or by being
// given the goal directly, and lookups for what the baby played and felt.
class FoodFightTest : public FeedingTest {
protected:
    FeedJar* Bowl(XPoint at, int blobs)
    {
        FeedJar* bowl = InRoom(new FeedJar, at);
        // The capacity decides how long a fight can last: 2 is soon used up, while 50 keeps an
        // empty bowl from ending a case about something else.
        bowl->m_capacity = blobs;
        bowl->SetAdjValue(eAdjFlavor, 4);
        return bowl;
    }
    // Let go of over the bowl: the held state had goals off.
    static void PutDownAt(BabySprite& baby, ZuraSprite* bowl)
    {
        baby.GetGoalManager()->SetGoalProcessing(false);
        // Set before the state is entered, so the bowl is already known when the state first runs.
        baby.m_dropTarget = bowl;
        baby.NewState(eBabyState_DroppedAtFoodBowl);
    }
    // Skips the drop and the glide by adding the goal that they lead to, with the same priority of
    // 99 and the bowl as its subject.
    static void Fight(BabySprite& baby, ZuraSprite* bowl)
    {
        baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_FoodFight, 99, bowl, g_EmptySprite, -1, -1, -1));
    }
    // Looks through all actions since the list was last cleared, not just the latest, so a case
    // about a later reaction clears the list first.
    static bool Pushed(FeedBaby& baby, int action)
    {
        return std::find(baby.m_Pushed.begin(), baby.m_Pushed.end(), action) != baby.m_Pushed.end();
    }
    // Goes by the unique ID, which the state keeps, and returns the kind of emotion. As -1 means
    // that the emotion is no longer there, this serves both to ask what is felt and whether it is
    // still felt.
    static int EmotionOf(BabySprite& baby, int id)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_UniqueID == id)
                return emotions.GetEmotion(slot).m_Index;
        return -1;
    }
};

TEST_F(FoodFightTest, PutDownAtABowlTheBabyGlidesOntoItAndStartsTheFight)
{
    FeedBaby* baby = Baby();
    FeedJar* bowl = Bowl(XPoint(360, 380), 5);
    PutDownAt(*baby, bowl);
    EXPECT_TRUE(baby->m_justDropped);
    ASSERT_TRUE(FramesUntil([&] { return baby->m_glideFrame >= 0; }, 5));
    EXPECT_EQ(baby->m_glideTarget.x, bowl->GetDrawPoint().x);
    // The baby lands 25 pixels above the bowl's draw point: for a bowl drawn at (360, 380) that is
    // (360, 355).
    EXPECT_EQ(baby->m_glideTarget.y, bowl->GetDrawPoint().y - 25);
    EXPECT_EQ(baby->m_glideFrames, 25);
    // The settle lasts out the glide.
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == eBabyGoal_FoodFight; }, 40));
    EXPECT_EQ(Active(*baby).m_Priority, 99);
    EXPECT_EQ(Active(*baby).m_Subject.Get(), bowl);
    EXPECT_TRUE(GoalFields(Active(*baby)).m_ignoresOtherBabies);
    EXPECT_EQ(baby->GetCurState(), eBabyState_FoodFight);
    // The target is given up once the fight has begun; from then on the goal's subject holds the
    // bowl.
    EXPECT_EQ(baby->m_dropTarget.Get(), nullptr);
}

TEST_F(FoodFightTest, ABowlThatIsGoneGetsNoGlideAndNoFight)
{
    FeedBaby* baby = Baby();
    FeedJar* bowl = Bowl(XPoint(360, 380), 5);
    PutDownAt(*baby, bowl);
    // Deleted before a single frame has run, so the landing has no bowl to glide to.
    delete bowl;
    Frames(40);
    EXPECT_LT(baby->m_glideFrame, 0);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_FoodFight);
    // The baby must also get out of the landing state and not wait there for a bowl that will not
    // come.
    EXPECT_NE(baby->GetCurState(), eBabyState_DroppedAtFoodBowl);
    // Gone in the middle of a fight: the fight fails.
    FeedJar* second = Bowl(XPoint(360, 380), 5);
    Fight(*baby, second);
    ASSERT_EQ(baby->GetCurState(), eBabyState_FoodFight);
    delete second;
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_FoodFight);
}

TEST_F(FoodFightTest, BlobsAreGrabbedFromTheBowlAndThrownUntilItIsEmpty)
{
    FeedBaby* baby = Baby();
    FeedJar* bowl = Bowl(XPoint(360, 380), 2);
    baby->m_HandReach = 40;
    // With the chance of tiring forced to fail, the empty bowl is what has to end this fight.
    baby->m_ByPercent[BabyStateFoodFight::cTireChance] = false;
    Fight(*baby, bowl);
    ASSERT_EQ(baby->GetCurState(), eBabyState_FoodFight);
    bool held = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // Collected over the frames, since the baby holds a blob for part of the time and its
            // hands may be empty again when the fight ends. The check for an empty list protects
            // the call to back().
            held |= !m_Blobs.empty() && baby->GetShiftSprite() == m_Blobs.back();
            return Active(*baby).m_Index != eBabyGoal_FoodFight;
        },
        14 * 60));
    EXPECT_TRUE(held);
    EXPECT_FALSE(bowl->is_food_left());
    // Two spoonfuls make exactly two blobs, so no grab took one without using up the bowl.
    EXPECT_EQ(m_Blobs.size(), 2u);
    EXPECT_TRUE(Pushed(*baby, 671));
    EXPECT_TRUE(Pushed(*baby, 650));
    // The fight emotion goes with the state.
    const int emotion = BabyFields(*baby).m_stateValue1;
    EXPECT_NE(EmotionOf(*baby, emotion), -1);
    baby->NewState(eBabyState_None);
    EXPECT_EQ(EmotionOf(*baby, emotion), -1);
}

TEST_F(FoodFightTest, ABowlThatNeverRunsOutEndsByChanceOverSeededRuns)
{
    for (int seed : {3, 11, 29}) {
        // A fixed seed makes each run repeatable, and three different ones keep the result from
        // resting on a single lucky sequence.
        plat::SeedRandom(static_cast<uint32_t>(seed));
        FeedBaby* baby = Baby(static_cast<int16_t>(300 + seed));
        FeedBowl* bowl = InRoom(new FeedBowl, XPoint(360, 380));
        baby->m_HandReach = 40;
        Fight(*baby, bowl);
        // The limit is ten minutes of play at 14 frames a second, far more than tiring by chance
        // should need.
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_FoodFight; }, 14 * 600)) << seed;
        EXPECT_GE(m_Blobs.size(), 1u) << seed;
        // The goals go first and then the state, so the baby is out of the fight before it is
        // dropped and the next seed starts with a baby of its own.
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
        m_Babies.clear();
    }
}

TEST_F(FoodFightTest, MovingTheBowlMoreThan25EndsTheFight)
{
    FeedBaby* baby = Baby();
    FeedJar* bowl = Bowl(XPoint(360, 380), 50);
    Fight(*baby, bowl);
    ASSERT_EQ(baby->GetCurState(), eBabyState_FoodFight);
    bowl->SetDrawRect(XRect(355 + 25, 375, 365 + 25, 385));
    Frames(2);
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_FoodFight) << "25 is not too far";
    // Just one pixel further than the last position but 26 from the start, so the end of the fight
    // shows that the distance is measured from where the bowl stood at first, not from frame to
    // frame.
    bowl->SetDrawRect(XRect(355 + 26, 375, 365 + 26, 385));
    Frames(1);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_FoodFight);
}

TEST_F(FoodFightTest, AThrowAimsAtABabyFarEnoughAwayAndHitsMakeLaughterAndAnger)
{
    FeedBaby* baby = Baby();
    FeedBaby* other = Baby(301, XPoint(520, 300));
    FeedJar* bowl = Bowl(XPoint(360, 380), 50);
    baby->m_HandReach = 40;
    Fight(*baby, bowl);
    // Every chance taken but tiring of it: the other baby is the target.
    baby->m_ByPercent = {{5, false}, {50, true}, {75, true}};
    ASSERT_TRUE(FramesUntil([&] { return BabyFields(*baby).m_stateValue2 > 0; }, 14 * 10));
    EXPECT_EQ(BabyFields(*baby).m_actionObject.Get(), other);
    // Its throw hit: the baby laughs once its hands are empty.
    baby->m_throwHitBaby = true;
    baby->m_Pushed.clear();
    Frames(1);
    EXPECT_TRUE(BabyFields(*baby).m_stateFlag);
    // The state has already noted the hit in its own flag, so the laugh must still come after this
    // one is lowered.
    baby->m_throwHitBaby = false;
    ASSERT_TRUE(FramesUntil([&] { return Pushed(*baby, 675); }, 14 * 10));
    // Hit by the other: a new angry emotion at once, a look at the thrower.
    baby->m_hitThrower = other;
    Frames(1);
    // The state now keeps the ID of the new emotion in place of the one the fight began with, so
    // the lookup finds the anger.
    EXPECT_EQ(EmotionOf(*baby, BabyFields(*baby).m_stateValue1), 2);
    EXPECT_EQ(baby->m_stateSprite.Get(), other);
}

TEST_F(FoodFightTest, WithoutABlobTheGrabGoesOnAndNothingLeaks)
{
    bool deleted = false;
    // The download succeeds but yields something that is not a blob, so the grab has to dispose of
    // it itself.
    m_Maker = [&deleted]() -> XDownload* { return new NotFood(&deleted); };
    FeedBaby* baby = Baby();
    FeedJar* bowl = Bowl(XPoint(360, 380), 3);
    baby->m_HandReach = 40;
    Fight(*baby, bowl);
    // Waiting for a second request proves that the first failure was dealt with and that the baby
    // tried again.
    ASSERT_TRUE(FramesUntil([&] { return m_BlobsAsked >= 2; }, 14 * 30));
    EXPECT_TRUE(deleted);
    // A grab that yields nothing costs the bowl nothing.
    EXPECT_EQ(bowl->m_spoonfulsTaken, 0);
    EXPECT_EQ(baby->GetShiftSprite(), nullptr);
    EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_FoodFight);
}

TEST_F(FoodFightTest, ABlobThrownByOneBabyPassesOverItAndMakesTheBabyItHitsThrowBack)
{
    FeedBaby* thrower = Baby();
    FeedBaby* target = Baby(301, XPoint(520, 300));
    Frames(1);
    // Makes a blob as if in mid-flight, without playing the throw: it knows its thrower, is
    // looking for babies to hit and has its timer in the window.
    const auto thrown = [&](XPoint at) {
        auto* blob = InRoom(new Sprite_FoodBlob, at);
        blob->m_Thrower = thrower;
        blob->m_CheckBabyHits = true;
        blob->m_ThrowTimerB = 3; // in the window: tested every frame
        return blob;
    };
    // Over its own thrower: no hit.
    const XRect own = thrower->GetDrawRect();
    // The middle of the baby's rectangle, so the two surely overlap and the miss can come from
    // nothing but the thrower being its own.
    Sprite_FoodBlob* passing = thrown(XPoint((own.left + own.right) / 2, (own.top + own.bottom) / 2));
    EXPECT_FALSE(passing->HandleBabyCollisions());
    // Passing over the thrower leaves the blob armed, so it can still hit someone else.
    EXPECT_TRUE(passing->m_CheckBabyHits);
    EXPECT_EQ(thrower->m_hitThrower.Get(), nullptr);

    const XRect other = target->GetDrawRect();
    Sprite_FoodBlob* blob = thrown(XPoint((other.left + other.right) / 2, (other.top + other.bottom) / 2));
    ASSERT_TRUE(blob->HandleBabyCollisions());
    // A hit disarms the blob, so one throw does not count again in the following frames.
    EXPECT_FALSE(blob->m_CheckBabyHits);
    // The collision itself just leaves notes: the baby hit learns who threw and with what, and the
    // thrower learns that it hit. Each baby acts on its note in its own update.
    EXPECT_EQ(target->m_hitThrower.Get(), thrower);
    EXPECT_EQ(target->m_hitObject.Get(), blob);
    EXPECT_TRUE(thrower->m_throwHitBaby);
    // Its next frame: the baby hit throws the blob back at the thrower.
    target->RunUpdate();
    EXPECT_EQ(Active(*target).m_Index, eBabyGoal_ThrowSpriteAtSprite);
    // The blob is what gets thrown and the first thrower is what it is thrown at, both taken from
    // the notes of the hit.
    EXPECT_EQ(Active(*target).m_Subject.Get(), blob);
    EXPECT_EQ(Active(*target).m_Object.Get(), thrower);
    EXPECT_EQ(target->m_hitThrower.Get(), nullptr) << "the hit is forgotten after the frame";
}

} // namespace
} // namespace behaviourtest

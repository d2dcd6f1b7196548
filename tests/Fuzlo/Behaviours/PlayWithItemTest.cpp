// Playing with an item: the filter's refusals, the play score against the
// formula, the cursor and crying-for-it cases, the ways of playing chosen
// over seeded runs, the throw after play and the retry limits.
#include "ItemFixture.h"

#include "Behaviours/PlayWithItem.h"
#include "Characters/Personality.h"
#include "Heredity/DataValue.h"

namespace behaviourtest {
namespace {

// Checks how the play goal is scored, chosen and carried through. PlayScore calls the goal's
// Filter directly, and Formula works out the expected score from the same baby's personality. The
// later tests hand-build a GoalToken, set its stage and status, and pass it to DispatchGoal to see
// one decision at a time. The last test gives the goal to the goal manager and lets frames run.
// Chances are either sampled over many runs and compared within a tolerance, or forced through the
// baby's m_Chances.
class PlayWithItemTest : public ItemTest {
protected:
    // Goal choice and goal processing start switched off, so the filter and dispatch tests control
    // what happens. A test that plays a goal out over frames has to set the processing flag again
    // after this call.
    HandBaby* Baby(int16_t id = 300)
    {
        HandBaby* baby = StarterBaby<HandBaby>(id);
        baby->m_ChoosesGoals = false;
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        return baby;
    }
    // The score as the formula gives it.
    static int Formula(BabySprite& baby, ZuraSprite* subject, bool cursor, bool crying)
    {
        const Personality& p = *baby.GetPersonality();
        const int s = p.MatchAttitude(DataValue(100, 100), XTSmartPtr<ZuraSprite*>(subject));
        // Each division truncates by itself, so the order of operations is part of the expected
        // value. With matches of 40 and 51, a is 91 / 2 = 45; with s = 60 and a third match of 30,
        // the score is 45 + 20 + 10 = 75. For the cursor, 37.5 is cut to 37. When crying, a and b
        // drop out and the score is 200 + 20 = 220.
        const int a = (p.MatchAttitude(DataValue(100, 75), 1) + p.MatchAttitude(DataValue(100, 75), 0)) / 2;
        const int b = p.MatchAttitude(DataValue(0, 50), 2) / 3;
        const int score = crying ? 200 + s / 3 : a + s / 3 + b;
        return static_cast<int>(score * (cursor ? 0.5 : 1.0));
    }
    // The filter works on local smart pointers and parameters, so the caller gets back only the
    // score and the priority. A test that needs the subject or object the filter settled on must
    // call Filter itself.
    static int PlayScore(BabySprite& baby, GoalSearchContext context, ZuraSprite* subject, ZuraSprite* object,
        int& priority, EventName event = static_cast<EventName>(-1))
    {
        XTSmartPtr<ZuraSprite*> s(subject);
        XTSmartPtr<ZuraSprite*> o(object);
        int p1 = -1;
        int p2 = -1;
        int p3 = -1;
        // Cleared before the call, so a priority checked afterwards was written by the filter and
        // is not left over from an earlier call.
        priority = -1;
        return SBehaviorRegistry::GetGoal(eBabyGoal_PlayWithSprite)
            ->Filter(baby, context, event, priority, s, o, p1, p2, p3);
    }
};

TEST_F(PlayWithItemTest, TheFilterRefusesWhatBelongsElsewhereOrCannotBePlayedWith)
{
    HandBaby* baby = Baby();
    auto toyWith = [&](EAdj adjective, int value) {
        RoomToy* toy = ToyAt(XPoint(330, 320));
        toy->SetAdjValue(adjective, value);
        return toy;
    };
    // Several rows share this toy: it scores in the first row, so its refusals in the later ones
    // come from the baby's state.
    RoomToy* plain = ToyAt(XPoint(330, 320));
    RoomToy* block = toyWith(eAdjVoda, 6);
    RoomToy* otherBlock = toyWith(eAdjVoda, 6);
    RoomToy* boxed = ToyAt(XPoint(330, 320));
    baby->m_InStrongContainer.insert(boxed);
    RoomToy* food = toyWith(eAdjEdible, 50);
    struct Case {
        const char* name;
        ZuraSprite* subject;
        std::function<void()> setUp;
        bool scores;
    };
    const Case cases[] = {
        {"a plain toy", plain, [] {}, true},
        {"an instrument", toyWith(eAdjNiceNoisy, 10), [] {}, false},
        {"a picture book", toyWith(eAdjVoda, 39), [] {}, false},
        {"a block while a block is played with",
            block,
            [&] {
                // The running goal is on the other block, so the refusal cannot come from the
                // subject itself being in play already.
                baby->GetGoalManager()->AddGoal(
                    GoalToken(eBabyGoal_PlayWithSprite, 50, otherBlock, g_EmptySprite, 0, -1, -1));
            },
            false},
        {"not up to it", plain, [&] { baby->m_OK = false; }, false},
        {"not up to it but hungry for food",
            food,
            [&] {
                baby->m_OK = false;
                // Fullness of 20 replaces the 60 that the loop sets for each row. Together with
                // the edible toy it outweighs m_OK being false.
                baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 20);
            },
            true},
        {"a prop", toyWith(eAdjType, 4), [] {}, false},
        {"type 5", toyWith(eAdjType, 5), [] {}, false},
        {"in a strong container", boxed, [] {}, false},
        {"finicky", plain, [&] { baby->m_Finicky = true; }, false},
    };
    for (const Case& c : cases) {
        // The rows share one baby, so everything a setUp may change is put back first, including
        // the block goal. The reset has to come before setUp, or it would wipe out the row's own
        // condition.
        baby->m_OK = true;
        baby->m_Finicky = false;
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 60);
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        c.setUp();
        int priority = 0;
        const int score = PlayScore(*baby, eSearch_Idle, c.subject, nullptr, priority);
        // A refusal is any score of zero or less; the exact scores are checked in the next test.
        EXPECT_EQ(score > 0, c.scores) << c.name << " " << score;
    }
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    // Only events and idle searches; another object than the cursor refuses.
    int priority = 0;
    EXPECT_EQ(PlayScore(*baby, eSearch_OtherBaby, plain, nullptr, priority), 0);
    EXPECT_EQ(PlayScore(*baby, eSearch_Biorhythm, plain, nullptr, priority), 0);
    EXPECT_EQ(PlayScore(*baby, eSearch_Idle, plain, block, priority), 0);
}

TEST_F(PlayWithItemTest, TheScoreFollowsThePersonalityHalvedForTheCursorAndRaisedWhenCryingForIt)
{
    for (int16_t id : {300, 301, 302}) {
        HandBaby* baby = Baby(id);
        RoomToy* toy = ToyAt(XPoint(330, 320));
        int priority = 0;
        EXPECT_EQ(PlayScore(*baby, eSearch_Idle, toy, nullptr, priority), Formula(*baby, toy, false, false)) << id;
        EXPECT_EQ(priority, 75);
        // An event the player made (a wiggle) or one outside the list.
        EXPECT_EQ(PlayScore(*baby, eSearch_Event, toy, nullptr, priority, static_cast<EventName>(4)),
            Formula(*baby, toy, false, false));
        EXPECT_EQ(priority, 75);
        PlayScore(*baby, eSearch_Event, toy, nullptr, priority, static_cast<EventName>(3));
        EXPECT_EQ(priority, 25);
        // Held out by the player: urgent, half the score.
        EXPECT_EQ(PlayScore(*baby, eSearch_Idle, toy, g_CursorSprite, priority), Formula(*baby, toy, true, false));
        EXPECT_EQ(priority, 98);
        // Event 3 gives priority 25 even with the cursor as object, so the event decides here and
        // not the 98 of the idle search above.
        PlayScore(*baby, eSearch_Event, toy, g_CursorSprite, priority, static_cast<EventName>(3));
        EXPECT_EQ(priority, 25);
    }
    // Crying for the toy: the search finds it, urgent and above 200.
    HandBaby* baby = Baby(303);
    RoomToy* wanted = ToyAt(XPoint(330, 320));
    wanted->SetWordConceptIndex(static_cast<WordConceptIndex>(97));
    // The crying stage and the concept work together: the concept number 97 matches the one given
    // to the toy, which is how the search can tell which item is wanted.
    baby->m_cryingStage = 1;
    BabyFields(*baby).m_cryingAboutConcept = 97;
    int priority = 0;
    // Starts as the empty sprite, so finding the toy in it afterwards proves that the filter put
    // it there. In the same way the null object must become the empty sprite and p1 must go from
    // -1 to 0.
    XTSmartPtr<ZuraSprite*> subject(g_EmptySprite);
    XTSmartPtr<ZuraSprite*> object(nullptr);
    int p1 = -1;
    int p2 = -1;
    int p3 = -1;
    const int score = SBehaviorRegistry::GetGoal(eBabyGoal_PlayWithSprite)
                          ->Filter(*baby, eSearch_Idle, static_cast<EventName>(-1), priority, subject, object, p1,
                              p2, p3);
    EXPECT_EQ(subject.Get(), wanted);
    EXPECT_EQ(score, Formula(*baby, wanted, false, true));
    EXPECT_GE(score, 200);
    EXPECT_EQ(priority, 98);
    EXPECT_EQ(object.Get(), g_EmptySprite);
    EXPECT_EQ(p1, 0);
}

TEST_F(PlayWithItemTest, TheWaysOfPlayingAreChosenByTheirChances)
{
    HandBaby* baby = Baby();
    RoomToy* held = ToyAt(baby->GetDrawPoint());
    GiveToy(*baby, *held);
    RoomToy* loose = ToyAt(XPoint(420, 330));
    RoomToy* big = ToyAt(XPoint(420, 330), 100);
    // Each call starts a fresh token at its initial stage and dispatches it once, so the runs are
    // independent draws. It returns the stage and plan chosen: 2, 3 or 4 for the held toy, 1 for
    // one that must be fetched.
    auto choose = [&](ZuraSprite* toy) {
        GoalToken token(eBabyGoal_PlayWithSprite, 75, toy, g_EmptySprite, 0, -1, -1);
        SBehaviorRegistry::DispatchGoal(*baby, token, eBabyGoal_PlayWithSprite);
        return std::make_pair(GoalFields(token).m_goalStage, token.m_PlanToken.m_Index);
    };
    constexpr int cRuns = 2000;
    int play = 0;
    int toss = 0;
    int bring = 0;
    int swats = 0;
    for (int run = 0; run < cRuns; ++run) {
        const auto [stage, plan] = choose(held);
        play += stage == 2 && plan == eBabyPlan_PlayWithHeldSprite ? 1 : 0;
        toss += stage == 3 && plan == eBabyPlan_ThrowSpriteAtSprite ? 1 : 0;
        bring += stage == 4 && plan == eBabyPlan_BringSpriteToSprite ? 1 : 0;
        const auto [fetch, how] = choose(loose);
        EXPECT_EQ(fetch, 1);
        swats += how == eBabyPlan_SwatSprite ? 1 : 0;
        EXPECT_EQ(choose(big).second, eBabyPlan_SwatSprite) << "too big to hold";
    }
    // Each run must match one of the three stage and plan pairs, so a mismatched pair shows up
    // here as a missing run. The expected shares are 1500, 450 and 50 of 2000, and the tolerances
    // are about four standard deviations or more, which leaves room for chance.
    EXPECT_EQ(play + toss + bring, cRuns);
    EXPECT_NEAR(play, cRuns * 75 / 100, 80);
    EXPECT_NEAR(toss, cRuns * 225 / 1000, 80);
    EXPECT_NEAR(bring, cRuns * 25 / 1000, 30);
    EXPECT_NEAR(swats, cRuns * 20 / 100, 80);
    // After playing, a throw three times in four; after a throw, done.
    int throwsAfterPlay = 0;
    for (int run = 0; run < cRuns; ++run) {
        GoalToken token(eBabyGoal_PlayWithSprite, 75, held, g_EmptySprite, 0, -1, -1);
        // The token is set up as if the playing plan had just succeeded, so the dispatch makes
        // only the follow-up decision.
        GoalFields(token).m_goalStage = 2;
        token.m_PlanToken.m_Index = eBabyPlan_PlayWithHeldSprite;
        token.m_Status = eGoalStatus_PlanSucceeded;
        SBehaviorRegistry::DispatchGoal(*baby, token, eBabyGoal_PlayWithSprite);
        throwsAfterPlay += GoalFields(token).m_goalStage == 3 ? 1 : 0;
        // The two outcomes exclude each other: either the goal is done and stays at stage 2, or it
        // moves on to the throw and is not done.
        EXPECT_EQ(token.m_Status == eGoalStatus_Done, GoalFields(token).m_goalStage == 2);
    }
    EXPECT_NEAR(throwsAfterPlay, cRuns * 75 / 100, 80);
    for (const int stage : {3, 4}) {
        GoalToken token(eBabyGoal_PlayWithSprite, 75, held, g_EmptySprite, 0, -1, -1);
        GoalFields(token).m_goalStage = stage;
        token.m_Status = eGoalStatus_PlanSucceeded;
        SBehaviorRegistry::DispatchGoal(*baby, token, eBabyGoal_PlayWithSprite);
        EXPECT_EQ(token.m_Status, eGoalStatus_Done) << stage;
    }
}

TEST_F(PlayWithItemTest, AFailedFetchRetriesThreeTimesAFailedThrowOrBringNever)
{
    HandBaby* baby = Baby();
    RoomToy* toy = ToyAt(XPoint(420, 330));
    // Reports whether the goal goes on after a failed plan. The token is passed by reference, so
    // calling this again with the same token adds a further failure to the same goal.
    auto fail = [&](GoalToken& token) {
        token.m_Status = eGoalStatus_PlanFailed;
        SBehaviorRegistry::DispatchGoal(*baby, token, eBabyGoal_PlayWithSprite);
        return token.m_Status != eGoalStatus_Done;
    };
    GoalToken fetch(eBabyGoal_PlayWithSprite, 75, toy, g_EmptySprite, 0, -1, -1);
    GoalFields(fetch).m_goalStage = 1;
    EXPECT_TRUE(fail(fetch));
    EXPECT_TRUE(fail(fetch));
    EXPECT_TRUE(fail(fetch));
    // The fourth failure in a row on this token: the first three were retried, and this one ends
    // the goal.
    EXPECT_FALSE(fail(fetch));
    for (const int stage : {3, 4}) {
        GoalToken token(eBabyGoal_PlayWithSprite, 75, toy, g_EmptySprite, 0, -1, -1);
        GoalFields(token).m_goalStage = stage;
        EXPECT_FALSE(fail(token)) << stage;
    }
    // Playing retries only when the draw of 2 to 3 gives 3.
    int retried = 0;
    // A new token for each run means each one sees just its first failure. Half of 400 is 200, and
    // 45 is over four standard deviations of 10.
    for (int run = 0; run < 400; ++run) {
        GoalToken token(eBabyGoal_PlayWithSprite, 75, toy, g_EmptySprite, 0, -1, -1);
        GoalFields(token).m_goalStage = 2;
        retried += fail(token) ? 1 : 0;
    }
    EXPECT_NEAR(retried, 200, 45);
    // An item gone into a container is not fetched again.
    baby->m_InContainer.insert(toy);
    // A fresh token at the fetch stage would be retried on its first failure, as above, so only
    // the container entry can end it here.
    GoalToken boxed(eBabyGoal_PlayWithSprite, 75, toy, g_EmptySprite, 0, -1, -1);
    GoalFields(boxed).m_goalStage = 1;
    EXPECT_FALSE(fail(boxed));
}

TEST_F(PlayWithItemTest, ThePlayScriptReplaysOnlyWhileItsGroupIsYoungAndLettingGoFailsIt)
{
    HandBaby* baby = Baby();
    baby->GetGoalManager()->SetGoalProcessingFlag(true);
    RoomToy* toy = ToyAt(baby->GetDrawPoint());
    GiveToy(*baby, *toy);
    // The forced chances must be in place before AddGoal, because the plan is already chosen when
    // that call returns, as the assertion after it shows.
    baby->m_Chances[70] = true; // no walk
    baby->m_Chances[30] = true; // replay whenever allowed
    baby->m_Chances[75] = true; // play, then throw
    baby->m_Pushed.clear();
    GoalToken token(eBabyGoal_PlayWithSprite, 75, toy, g_EmptySprite, 0, -1, -1);
    GoalFields(token).m_goalStage = 0;
    baby->GetGoalManager()->AddGoal(token);
    ASSERT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_PlayWithHeldSprite);
    // Holds frame ticks; the difference is divided by 14 below to get seconds. The wait is capped
    // at 14 * 40 = 560 frames, well beyond the expected end.
    const int secondsAtStart = g_ShlGlobals->m_frameTick;
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_PlanToken.m_Index != eBabyPlan_PlayWithHeldSprite; },
        14 * 40));
    // It replayed for as long as 15 seconds allowed, then went on to throw.
    const int seconds = (g_ShlGlobals->m_frameTick - secondsAtStart) / 14;
    // The division truncates, so 15 to 17 covers 210 to 251 ticks. The margin above 15 is there
    // because a replay begun just inside the limit still plays to its end.
    EXPECT_GE(seconds, 15);
    EXPECT_LE(seconds, 17);
    EXPECT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_ThrowSpriteAtSprite);
    // Clears the throw that followed, so the next goal added becomes the active one.
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    // Let go while playing: the plan fails at once.
    RoomToy* other = ToyAt(baby->GetDrawPoint());
    GiveToy(*baby, *other);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, 75, other, g_EmptySprite, 0, -1, -1));
    ASSERT_EQ(Active(*baby).m_PlanToken.m_Index, eBabyPlan_PlayWithHeldSprite);
    // Lets the play get under way before the toy is detached. A single frame afterwards must be
    // enough for the plan to change; which plan or goal comes next is left open.
    Frames(2);
    baby->DetachSprites(-1, 0);
    Frames(1);
    EXPECT_NE(Active(*baby).m_PlanToken.m_Index, eBabyPlan_PlayWithHeldSprite);
}

} // namespace
} // namespace behaviourtest

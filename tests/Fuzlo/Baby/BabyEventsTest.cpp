// The baby's events: filing, the queue's two passes with their skips, the
// fixed reactions (things put away, distant events, sounds, instruments,
// babies meeting, garments, unknown toys, block play, phrases), the goal
// search each remaining event reaches, the ledge event, and a world frame
// with two babies.
#include "BabyLifeFixture.h"

#include <climits>

#include "Objects/CursorSprite.h"
#include "Speech/VoiceRec.h"

namespace babytest {
namespace {

using BabyEventsTest = BabyLifeTest;

// The events a baby's searches saw, in order.
std::vector<int> Events(const std::vector<SearchSeen>& seen)
{
    std::vector<int> events;
    // Only the event numbers are kept, so a comparison with a list checks which events were
    // searched and in what order, not their subjects, objects or notable flags.
    for (const SearchSeen& s : seen)
        events.push_back(s.event);
    return events;
}

TEST_F(BabyEventsTest, FilingTakesNullAsTheEmptySpriteOnceOnlyInARoomAndADeathAtOnce)
{
    LoggingBaby* baby = Baby();
    LifeToy* toy = Toy();
    baby->PushEvent(eEvent_PutDown, nullptr, nullptr);
    ASSERT_EQ(baby->m_eventList.GetCount(), 1);
    EXPECT_EQ(baby->m_eventList[0].m_Subject.Get(), g_EmptySprite);
    EXPECT_EQ(baby->m_eventList[0].m_Object.Get(), g_EmptySprite);
    // An identical event that is already waiting is not filed a second time, so a thousand pushes
    // raise the count by one, from 1 to 2.
    for (int i = 0; i < 1000; ++i)
        baby->PushEvent(eEvent_Thrown, toy, nullptr);
    EXPECT_EQ(baby->m_eventList.GetCount(), 2);
    // Any number, also one no object raises, is filed and only compared.
    for (int odd : {-5, 7, 9999, INT_MAX})
        baby->PushEvent(EventName(odd), toy, baby);
    baby->HandleEvents();
    EXPECT_EQ(baby->m_eventList.GetCount(), 0);
    // The leading 3 and 5 are the put-down and the throw filed first. The -5 is missing from the
    // list: a negative number leaves the queue with the others but reaches no search.
    EXPECT_EQ(Events(EventSearches(baby)), (std::vector<int>{3, 5, 7, 9999, INT_MAX}));

    // A death is handled at once and never queued.
    baby->m_internals.m_spriteLink4 = toy;
    baby->PushEvent(eEvent_Destroyed, toy, nullptr);
    EXPECT_EQ(baby->m_eventList.GetCount(), 0);
    // The link is let go inside PushEvent, before any HandleEvents. What remains is the immediate
    // flag, which stays up until the next HandleEvents lowers it, even though the queue is empty.
    EXPECT_TRUE(baby->m_eventList.GetImmediateEvent());
    EXPECT_EQ(baby->m_internals.m_spriteLink4.Get(), nullptr);
    baby->HandleEvents();
    EXPECT_FALSE(baby->m_eventList.GetImmediateEvent());

    // Inside a container the baby keeps no events.
    LifeToy* box = Toy();
    g_Oberon.MoveZuraToHost(*baby, *box, -1);
    baby->PushEvent(eEvent_PutDown, toy, nullptr);
    EXPECT_EQ(baby->m_eventList.GetCount(), 0);
}

TEST_F(BabyEventsTest, TheFirstPassDropsDeadSpritesAndEveryEventOfAVanishedOne)
{
    LoggingBaby* baby = Baby();
    LifeToy* gone = Toy();
    LifeToy* kept = Toy();
    LifeToy* dies = Toy();
    baby->m_internals.m_spriteLink4 = gone;
    baby->PushEvent(eEvent_PutDown, gone, nullptr);
    baby->PushEvent(eEvent_Thrown, kept, gone);
    baby->PushEvent(eEvent_Thrown, kept, nullptr);
    // Event 12 says that its subject has vanished. It stands behind two events naming the same
    // toy, one as subject and one as object, and both are dropped as well. So the queue must be
    // gone through once for such events before the first search runs.
    baby->PushEvent(EventName(12), gone, nullptr);
    baby->PushEvent(eEvent_PutDown, dies, nullptr);
    baby->PushEvent(eEvent_PickedUp, kept, dies);
    // Two queued events now name a sprite that no longer exists, one as subject and one as object.
    // They have to be dropped before a handler uses either sprite. Of the six events filed, only
    // the throw of the kept toy without an object is left.
    delete dies;
    baby->HandleEvents();
    const std::vector<SearchSeen> seen = EventSearches(baby);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, eEvent_Thrown);
    EXPECT_EQ(seen[0].subject, kept);
    // The toy itself still exists here; the vanishing event alone makes the baby let go of its
    // link.
    EXPECT_EQ(baby->m_internals.m_spriteLink4.Get(), nullptr);
    EXPECT_EQ(baby->m_eventList.GetCount(), 0);

    // A vanishing of no sprite is only dropped: nothing of the baby is let go.
    baby->m_internals.m_spriteLink4 = kept;
    baby->PushEvent(EventName(12), nullptr, nullptr);
    // The object is a real sprite this time, but only the subject tells what vanished. The link to
    // the kept toy must therefore survive, and the toy's put-down filed next must still reach its
    // search.
    baby->PushEvent(EventName(12), g_EmptySprite, kept);
    baby->PushEvent(eEvent_PutDown, kept, nullptr);
    m_Searches.clear();
    baby->HandleEvents();
    EXPECT_EQ(baby->m_internals.m_spriteLink4.Get(), kept);
    EXPECT_EQ(baby->Count("divert none"), 0);
    EXPECT_EQ(Events(EventSearches(baby)), (std::vector<int>{eEvent_PutDown}));
}

TEST_F(BabyEventsTest, NothingIsHandledInTheScreenSaverOrBeforeTheEntryAndTheQueueStillEmpties)
{
    LoggingBaby* baby = Baby();
    LifeToy* toy = Toy();
    for (int variant = 0; variant < 2; ++variant) {
        // Variant 0 sets only the screen saver flag and variant 1 only the entry countdown, so
        // each condition is shown to be enough on its own.
        g_ShlGlobals->m_inScreenSaver = variant == 0;
        baby->m_entryCountdown = variant == 1 ? 3 : 0;
        baby->PushEvent(eEvent_PutDown, toy, nullptr);
        baby->PushEvent(eEvent_HeardNoise, nullptr, nullptr);
        baby->HandleEvents();
        // The events are thrown away, not held back, so nothing from this time is replayed once
        // the saver ends or the countdown runs out.
        EXPECT_EQ(baby->m_eventList.GetCount(), 0) << variant;
        EXPECT_FALSE(baby->m_heardVoice) << variant;
        EXPECT_TRUE(EventSearches(baby).empty()) << variant;
    }
    g_ShlGlobals->m_inScreenSaver = false;
    baby->m_entryCountdown = 0;
    // An empty queue only clears the immediate flag.
    baby->HandleEvents();
    // The searches were not cleared anywhere in this test, so this covers both variants as well as
    // the handling of the empty queue.
    EXPECT_TRUE(m_Searches.empty());
}

TEST_F(BabyEventsTest, ItsOwnGrabAndDropAndAnyEventDuringAnUninterruptibleGoalReachNoSearch)
{
    LoggingBaby* baby = Baby();
    LifeToy* toy = Toy();
    baby->PushEvent(eEvent_PickedUp, baby, baby);
    baby->PushEvent(eEvent_PutDown, baby, baby);
    baby->PushEvent(eEvent_PickedUp, baby, g_CursorSprite);
    baby->HandleEvents();
    // Three events were filed and one search ran. With the baby as both subject and object the
    // grab or drop is its own doing and is skipped; the same grab with the cursor as object still
    // counts.
    EXPECT_EQ(Events(EventSearches(baby)), (std::vector<int>{eEvent_PickedUp}));

    constexpr int cSteady = eBabyGoal_TeachingConversation;
    // The registered teaching goal is swapped for the fixture's SteadyGoal, which plays the
    // uninterruptible goal here. What ReplaceGoal hands back is the caller's to delete.
    delete SBehaviorRegistry::ReplaceGoal(SteadyGoal(), cSteady);
    baby->GetGoalManager()->GetGoal(0) = GoalToken(cSteady, 90, toy, nullptr, -1, -1, -1);
    m_Searches.clear();
    // The trait answer of 100 and a noisy toy that is also the target prepare the later reactions.
    // If the rules behind the goal check were reached, the put-away could drop goals, the toy's
    // sound could set the target flag, and the user's instrument count could rise.
    baby->m_traitAnswer = 100;
    baby->m_targetSprite = toy;
    toy->SetAdjValue(eAdjNiceNoisy, 50);
    const int events[] = {eEvent_PutDown, eEvent_IntoCase, eEvent_MadeMusic, eEvent_HeardNoise, 24, 6};
    for (int event : events)
        baby->PushEvent(EventName(event), toy, g_CursorSprite);
    baby->HandleEvents();
    EXPECT_TRUE(m_Searches.empty());
    // Rules before the goal's: the voice; after it: nothing.
    EXPECT_TRUE(baby->m_heardVoice);
    EXPECT_FALSE(baby->m_targetSpriteSounded);
    EXPECT_EQ(baby->m_userInstrumentPlays, 0);
    EXPECT_EQ(baby->GetGoalManager()->GetGoal(0).m_Index, cSteady);
    EXPECT_EQ(baby->Count("pause"), 0);
}

TEST_F(BabyEventsTest, AToyPutAwayDropsItsGoalsByIndependence)
{
    LoggingBaby* baby = Baby();
    LifeToy* toy = Toy();
    for (int chance : {75, 50}) {
        // The answer given for the trait serves as the percent chance that the toy's goals are
        // dropped, so each round can be measured against it.
        baby->m_traitAnswer = chance;
        int dropped = 0;
        constexpr int cRuns = 400;
        for (int run = 0; run < cRuns; ++run) {
            baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, 60, toy, nullptr, -1, -1, -1));
            m_Searches.clear();
            baby->m_calls.clear();
            baby->PushEvent(eEvent_IntoCase, toy, g_CursorSprite);
            baby->HandleEvents();
            const bool gone = baby->GetGoalManager()->GetGoal(0).m_Index == -1;
            dropped += gone ? 1 : 0;
            // Dropped: a pause may follow, and no search; kept: the search.
            EXPECT_EQ(baby->Count("pause"), gone ? 1 : 0);
            EXPECT_EQ(EventSearches(baby).size(), gone ? 0u : 1u);
            // Each run must start without goals. A play goal that was kept, or one added by the
            // search, would otherwise be taken for the result of the next run.
            baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        }
        // After hundreds of events the list still holds three values, so it keeps the terms of one
        // question and no history. The 75 and 50 are expected in both rounds and are not the
        // chance set for the round.
        EXPECT_EQ(baby->m_traitAsked, (std::vector<int>{eIndependence, 75, 50}));
        // Both sides are scaled by 100 to stay in whole numbers. With 400 runs and 8 points of
        // tolerance, a chance of 75 passes with 268 to 332 drops, and a chance of 50 with 168 to
        // 232.
        EXPECT_GE(dropped * 100, (chance - 8) * cRuns) << chance;
        EXPECT_LE(dropped * 100, (chance + 8) * cRuns) << chance;
    }
}

TEST_F(BabyEventsTest, ADistantEventSixCountsOnlyRightAfterAnotherANearOneAlways)
{
    LoggingBaby* baby = Baby(300, XPoint(100, 300));
    LifeToy* far = Toy(XPoint(400, 300));
    LifeToy* near = Toy(XPoint(150, 300));
    struct Step {
        LifeToy* toy;
        int throttleBefore; // as the frames since the last one left it
        bool handled;
        int throttleAfter;
    };
    // With the throttle at 0 a distant event is ignored but raises it to 5. With something left in
    // it, even 1, the event is handled and the throttle returns to 0. The near toy, 50 from the
    // baby against 300 for the far one, is handled at 0 too. The last step starts two below
    // INT_MAX, where adding 5 would overflow, and must still end as an ordinary handled event.
    const Step steps[] = {
        {far, 0, false, 5}, {far, 1, true, 0}, {far, 0, false, 5}, {far, 0, false, 5},
        {near, 0, true, 0}, {far, INT_MAX - 2, true, 0},
    };
    for (const Step& s : steps) {
        // The throttle is written before each step and does not carry over, so a step can be read,
        // moved or added without regard to its neighbours.
        baby->m_internals.m_distantEventThrottle = s.throttleBefore;
        m_Searches.clear();
        baby->PushEvent(EventName(6), s.toy, nullptr);
        baby->HandleEvents();
        EXPECT_EQ(EventSearches(baby).size(), s.handled ? 1u : 0u) << s.throttleBefore;
        EXPECT_EQ(baby->m_internals.m_distantEventThrottle, s.throttleAfter) << s.throttleBefore;
    }
}

TEST_F(BabyEventsTest, ADrumTheUserBeatsIsCountedLookedAtAndPlayedWith)
{
    LoggingBaby* baby = Baby();
    LifeToy* drum = Toy();
    LifeToy* other = Toy();
    drum->SetAdjValue(eAdjNiceNoisy, 60);
    // The target is the toy that stays silent at first, so the drum's sounds must leave the target
    // flag alone. The same toy's own noise raises it in the second half.
    baby->m_targetSprite = other;
    baby->SetFreeToAutoLook(LookMode(2));
    for (int event : {eEvent_MadeMusic, eEvent_MadeNoise})
        baby->PushEvent(EventName(event), drum, g_CursorSprite);
    baby->HandleEvents();
    EXPECT_EQ(baby->m_userInstrumentPlays, 2);
    EXPECT_EQ(baby->m_lookedAt, drum);
    // Music and noise each count as a beat of their own, which is why the looks, the plays and the
    // user's count all reach 2.
    EXPECT_EQ(baby->Count("look"), 2);
    EXPECT_EQ(baby->Count("played with"), 2);
    EXPECT_FALSE(baby->m_targetSpriteSounded);
    const std::vector<SearchSeen> seen = EventSearches(baby);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].notable && seen[1].notable);

    // Not free to look: no look; a sound of another: not the user's; the
    // target's sound sets the flag.
    baby->SetFreeToAutoLook(LookMode(0));
    baby->m_calls.clear();
    // The object tells who made the sound. It was the cursor, and so the user, above; here it is
    // the baby itself, and the user's count stays at 2.
    baby->PushEvent(eEvent_MadeMusic, drum, baby);
    baby->PushEvent(eEvent_MadeNoise, other, nullptr);
    baby->HandleEvents();
    EXPECT_EQ(baby->Count("look"), 0);
    EXPECT_EQ(baby->Count("played with"), 0);
    EXPECT_EQ(baby->m_userInstrumentPlays, 2);
    EXPECT_TRUE(baby->m_targetSpriteSounded);
}

TEST_F(BabyEventsTest, EventsReachTheSearchWithTheNotableFlagAsTheirSpriteMakesIt)
{
    LoggingBaby* baby = Baby();
    struct Case {
        const char* name;
        int type, voda, niceNoisy, comforting, edible, event;
        bool notable;
    };
    // Neighbouring rows probe the edges of the rules. Comforting is notable at 100 and not at 99.
    // The kind 47 is notable for event 17 but not for 3, and an instrument for its sound, 13, but
    // not when dropped. Types 4 and 5 are notable with no other value set.
    const Case cases[] = {
        {"plain toy", 6, 0, 0, 0, 0, 3, false},
        {"type 4", 4, 0, 0, 0, 0, 3, true},
        {"type 5", 5, 0, 0, 0, 0, 0, true},
        {"record starting", 2, 47, 0, 0, 0, 17, true},
        {"record, another event", 2, 47, 0, 0, 0, 3, false},
        {"instrument sound", 2, 0, 10, 0, 0, 13, true},
        {"instrument dropped", 2, 0, 10, 0, 0, 3, false},
        {"comforting", 2, 0, 0, 100, 0, 3, true},
        {"nearly comforting", 2, 0, 0, 99, 0, 3, false},
        {"treat", 6, 55, 0, 0, 100, 3, true},
        {"nearly a treat", 6, 0, 0, 0, 99, 21, false},
    };
    for (const Case& c : cases) {
        LifeToy* thing = Toy(XPoint(220, 300), c.type);
        thing->SetAdjValue(eAdjVoda, c.voda);
        thing->SetAdjValue(eAdjNiceNoisy, c.niceNoisy);
        thing->SetAdjValue(eAdjComforting, c.comforting);
        thing->SetAdjValue(eAdjEdible, c.edible);
        // The thing is made known first, so that the reaction to unknown toys plays no part in
        // what the search receives.
        baby->GetPersonality()->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(thing));
        m_Searches.clear();
        baby->PushEvent(EventName(c.event), thing, nullptr);
        baby->HandleEvents();
        const std::vector<SearchSeen> seen = EventSearches(baby);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].event, c.event) << c.name;
        EXPECT_EQ(seen[0].subject, thing) << c.name;
        EXPECT_EQ(seen[0].object, g_EmptySprite) << c.name;
        EXPECT_EQ(seen[0].notable, c.notable) << c.name;
    }
}

TEST_F(BabyEventsTest, TwoBabiesMeetingForTheFirstTimeShareOneValueAndGreetOnce)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeding makes each round repeatable, and six different seeds give the random value
        // several chances to fall either way.
        plat::SeedRandom(seed);
        LoggingBaby* first = Baby(300);
        LoggingBaby* second = Baby(301, XPoint(300, 300));
        first->PushEvent(eEvent_Appeared, second, second);
        first->HandleEvents();
        // The value of a first meeting is drawn at random, so the test reads which one came up and
        // derives the rest from it: 100 must lead to action 664 and 0 to action 665.
        const int value = first->GetRelationshipValueToOtherBaby(second);
        ASSERT_TRUE(value == 0 || value == 100) << value;
        EXPECT_EQ(second->GetRelationshipValueToOtherBaby(first), value);
        const GoalToken& greeting = first->GetGoalManager()->GetGoal(0);
        EXPECT_EQ(greeting.m_Index, eBabyGoal_FaceToFace);
        EXPECT_EQ(greeting.m_Priority, 98);
        EXPECT_EQ(greeting.m_Object.Get(), second);
        EXPECT_EQ(greeting.m_Param1, value == 100 ? 664 : 665);
        EXPECT_EQ(greeting.m_Param2, 200);
        EXPECT_TRUE(EventSearches(first).empty());
        // The other was greeted; it greets back with the same action.
        ASSERT_EQ(second->m_eventList.GetCount(), 1);
        EXPECT_EQ(second->m_eventList[0].m_Index, 24);
        EXPECT_EQ(second->m_eventList[0].m_Object.Get(), first);
        // The second baby picks its answer from its own relationship value, so the two actions
        // match only if the meeting wrote the value on both sides.
        second->HandleEvents();
        const GoalToken& back = second->GetGoalManager()->GetGoal(0);
        EXPECT_EQ(back.m_Index, eBabyGoal_FaceToFace);
        EXPECT_EQ(back.m_Param1, value == 100 ? 664 : 665);
        // No second first meeting: the baby is busy with the other already.
        first->PushEvent(eEvent_Appeared, second, second);
        first->HandleEvents();
        EXPECT_EQ(Slots(*first).size(), 1u);
        EXPECT_EQ(second->m_eventList.GetCount(), 0);
        // The pair is removed so that the next round, which uses the numbers 300 and 301 again,
        // starts with babies that have not met.
        delete first;
        delete second;
    }
    // Events 28 to 32 never count as a meeting.
    LoggingBaby* first = Baby(302);
    LoggingBaby* second = Baby(303);
    for (int event = 28; event <= 32; ++event)
        first->PushEvent(EventName(event), second, second);
    first->HandleEvents();
    // A value of -1 means that the two have no relationship yet. Any first meeting would have
    // replaced it with 0 or 100.
    EXPECT_EQ(first->GetRelationshipValueToOtherBaby(second), -1);
    EXPECT_EQ(Events(EventSearches(first)), (std::vector<int>{28, 29, 30, 31, 32}));
}

TEST_F(BabyEventsTest, ABabyMetInThisRunIsGreetedAgainOnlyAfterItsSecondsAndByASmallChance)
{
    LoggingBaby* me = Baby(300);
    LoggingBaby* other = Baby(301, XPoint(300, 300));
    me->SetRelationshipValueToOtherBaby(other, 100);
    other->SetRelationshipValueToOtherBaby(me, 100);
    // Repeats one sighting many times and counts the two possible reactions. The time of the last
    // meeting is set anew in each run, measured back from the fixture's clock, so the gap is exact
    // and no run depends on the one before.
    const auto noticeMany = [&](int64_t secondsAgo, int runs, int& regreets, int& brings) {
        regreets = 0;
        brings = 0;
        for (int run = 0; run < runs; ++run) {
            me->SetWhenLastInteractedWithOtherBaby(other, XTimestamp(static_cast<int32_t>(cBabyClock - secondsAgo)));
            me->PushEvent(eEvent_Appeared, other, other);
            me->HandleEvents();
            const GoalToken& goal = me->GetGoalManager()->GetGoal(0);
            if (goal.m_Index == eBabyGoal_FaceToFace) {
                ++regreets;
                EXPECT_EQ(goal.m_Param1, 667);
                EXPECT_EQ(other->m_eventList.GetCount(), 1);
            } else if (goal.m_Index == eBabyGoal_BringSpriteToSprite) {
                ++brings;
                EXPECT_EQ(goal.m_Param1, -1);
            }
            // Both babies are reset. A goal left over would keep this one busy with the other and
            // block the next reaction, and an old event would spoil the count of one in the
            // other's queue.
            me->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
            other->m_eventList.Clear();
        }
    };
    int regreets = 0;
    int brings = 0;
    // A gap of 45 seconds is still too short, so not one of 2000 sightings may lead to a reaction;
    // 46 is the first gap that allows one.
    noticeMany(45, 2000, regreets, brings);
    EXPECT_EQ(regreets + brings, 0);
    // About 4% of 5000 sightings, some 200, should react: roughly 160 greetings and 40 gifts. The
    // bounds below leave ample room for chance around both numbers.
    noticeMany(46, 5000, regreets, brings);
    // 4%, then 80% / 20%.
    EXPECT_GT(regreets, 110);
    EXPECT_LT(regreets, 220);
    EXPECT_GT(brings, 20);
    EXPECT_LT(brings, 70);
    // Not met in this run: greeted at once, and the other is told.
    me->SetWhenLastInteractedWithOtherBaby(other, XTimestamp(g_ShlGlobals->m_startTime - 1));
    me->PushEvent(eEvent_Appeared, other, other);
    me->HandleEvents();
    // The last meeting lies one second before the start time, so it belongs to an earlier run. The
    // baby uses the greeting 664 for a value of 100, not the 667 of a repeated greeting.
    EXPECT_EQ(me->GetGoalManager()->GetGoal(0).m_Param1, 664);
    ASSERT_EQ(other->m_eventList.GetCount(), 1);
    EXPECT_EQ(other->m_eventList[0].m_Index, 24);
}

TEST_F(BabyEventsTest, GreetingsGiftsAndTicklingAmongBabies)
{
    LoggingBaby* me = Baby(300);
    LoggingBaby* other = Baby(301, XPoint(300, 300));
    LifeToy* ball = Toy();
    // The ball's word concept is what the talk goal carries, so this 88 is expected again as its
    // first parameter.
    ball->SetWordConceptIndex(WordConceptIndex(88));
    me->GetPersonality()->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(ball));
    me->SetRelationshipValueToOtherBaby(other, 0);
    other->SetRelationshipValueToOtherBaby(me, 0);
    GoalManager& goals = *me->GetGoalManager();
    // Each call starts from an empty goal list, so the first slots show what this one event has
    // added. The other baby is the object throughout, as the one who greets, gives or is tickled.
    const auto handle = [&](int event, ZuraSprite* subject) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        me->PushEvent(EventName(event), subject, other);
        me->HandleEvents();
    };
    handle(24, nullptr);
    EXPECT_EQ(goals.GetGoal(0).m_Param1, 665);
    handle(25, nullptr);
    EXPECT_EQ(goals.GetGoal(0).m_Param1, 668);
    // Given a ball: talk about it, then play with it.
    handle(26, ball);
    // The priorities make the order: talking at 99 stands ahead of playing at 98, though both
    // goals come from the same event.
    EXPECT_EQ(Slots(*me), (std::vector<std::pair<int, int>>{{eBabyGoal_TalkAboutSprite, 99}, {eBabyGoal_PlayWithSprite, 98}}));
    EXPECT_EQ(goals.GetGoal(0).m_Param1, 88);
    EXPECT_EQ(goals.GetGoal(1).m_Subject.Get(), ball);
    EXPECT_EQ(goals.GetGoal(1).m_Param1, 1);
    // Not while crying, absorbed or busy at the top priority. (A crying bout
    // was just recorded, so the event's search offers no cry goal either.)
    me->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(3));
    // Each variant sets up a single hindrance: a crying stage of 2, then the flag on the current
    // goal, then a priority of 100 in place of 50. The idle goal must remain alone in its slot
    // each time.
    for (int variant = 0; variant < 3; ++variant) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        goals.GetGoal(0) = GoalToken(eBabyGoal_Idle, variant == 2 ? 100 : 50, nullptr, nullptr, -1, -1, -1);
        goals.GetGoal(0).m_Flag4 = variant == 1;
        me->m_cryingStage = variant == 0 ? 2 : -1;
        me->PushEvent(EventName(26), ball, other);
        me->HandleEvents();
        EXPECT_EQ(Slots(*me).size(), 1u) << variant;
        EXPECT_EQ(goals.GetGoal(0).m_Index, eBabyGoal_Idle) << variant;
    }
    me->m_cryingStage = -1;
    // Another baby tickled: at the top priority the baby turns to the user.
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    goals.GetGoal(0) = GoalToken(eBabyGoal_Idle, 100, nullptr, nullptr, -1, -1, -1);
    me->SetFreeToAutoLook(LookMode(2));
    // Earlier requests are cleared so that the one counted below can only come from the tickling.
    me->ClearVocalizationRequests();
    me->PushEvent(EventName(27), g_EmptySprite, other);
    me->HandleEvents();
    EXPECT_EQ(me->Count("divert"), 1);
    EXPECT_EQ(me->m_internals.m_socialAwareness.m_divertedSprite.Get(), me->m_utilSprite4.Get());
    ASSERT_EQ(me->GetVocalizationRequests().size(), 1u);
    EXPECT_EQ(me->GetVocalizationRequests()[0].sound, 1);
    // Below it: 20% to the user, else face to face at 98 or above.
    int toUser = 0;
    int faces = 0;
    for (int run = 0; run < 500; ++run) {
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        goals.GetGoal(0) = GoalToken(eBabyGoal_Idle, 40, nullptr, nullptr, -1, -1, -1);
        me->m_calls.clear();
        me->PushEvent(EventName(27), g_EmptySprite, other);
        me->HandleEvents();
        toUser += me->Count("divert");
        // The idle goal at 40 may still be in the list beside the new one, so all filled slots are
        // looked through, not just the first.
        for (const auto& [goal, priority] : Slots(*me))
            if (goal == eBabyGoal_FaceToFace) {
                ++faces;
                EXPECT_EQ(priority, 98);
            }
    }
    // A run gives one reaction or the other, so the two tallies must add up to the number of runs.
    // A fifth of 500 is about 100 turns to the user, well inside the bounds of 65 and 140.
    EXPECT_EQ(toUser + faces, 500);
    EXPECT_GT(toUser, 65);
    EXPECT_LT(toUser, 140);
}

// The filled slots but the play goals: the searches the events run may
// now find playing with the toy, which these tests leave aside.
std::vector<std::pair<int, int>> NotPlay(const BabySprite& baby)
{
    std::vector<std::pair<int, int>> slots;
    const GoalManager& goals = *baby.GetGoalManager();
    // An index of -1 marks an empty slot. The loop stops at the first one, relying on the filled
    // slots standing together from slot 0 on.
    for (int i = 0; i < GoalManager::cNumGoalSlots && goals.GetGoal(i).m_Index != -1; ++i)
        if (goals.GetGoal(i).m_Index != eBabyGoal_PlayWithSprite)
            slots.emplace_back(goals.GetGoal(i).m_Index, goals.GetGoal(i).m_Priority);
    return slots;
}

TEST_F(BabyEventsTest, AGarmentDroppedOnTheBabyMayStartAReactionOneTakenOffOnlyTheSearch)
{
    LoggingBaby* baby = Baby();
    LifeToy* sock = Toy(XPoint(220, 300), 3);
    // The reaction expected below is that of a baby at urgency 100; the test stops here if a new
    // baby starts with another value.
    ASSERT_EQ(baby->GetDramaManager().GetUrgencyOfOccuring(DramaVariableIndex(6)), 100);
    // Taking the garment off is tried first, while there are no goals, so the reaction found at
    // the end can only come from the drop.
    baby->PushEvent(eEvent_ClothingOff, sock, g_CursorSprite);
    baby->HandleEvents();
    EXPECT_TRUE(NotPlay(*baby).empty());
    EXPECT_EQ(Events(EventSearches(baby)), (std::vector<int>{eEvent_ClothingOff}));
    baby->PushEvent(eEvent_ClothingDropped, sock, baby);
    baby->HandleEvents();
    const GoalToken& reaction = baby->GetGoalManager()->GetGoal(0);
    EXPECT_EQ(reaction.m_Index, eBabyGoal_ReactToClothing);
    EXPECT_EQ(reaction.m_Priority, 99);
    EXPECT_EQ(reaction.m_Subject.Get(), sock);
    EXPECT_EQ(reaction.m_Param1, 15);
}

TEST_F(BabyEventsTest, AnUnknownToyIsInvestigatedOnceAndAKnownOneNot)
{
    LoggingBaby* baby = Baby();
    // Brought back a good few times: a new baby may first wish for the
    // player, a goal of its own beside the investigation.
    ASSERT_NE(baby->GetFuzloInfo(), nullptr);
    baby->GetFuzloInfo()->m_LoadCount = 10;
    LifeToy* known = Toy();
    LifeToy* unknown = Toy();
    LifeToy* another = Toy();
    LifeToy* chair = Toy();
    // The chair is never learned either, but with the kind 30 its put-down must not start an
    // investigation.
    chair->SetAdjValue(eAdjVoda, 30);
    baby->GetPersonality()->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(known));
    baby->PushEvent(eEvent_PutDown, known, nullptr);
    baby->PushEvent(eEvent_PutDown, chair, nullptr);
    baby->HandleEvents();
    EXPECT_TRUE(NotPlay(*baby).empty());
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby->PushEvent(eEvent_PutDown, unknown, nullptr);
    // Two unknown toys are in the same queue. The put-down comes first and gets the investigation;
    // the thrown toy then finds the baby already occupied with one.
    baby->PushEvent(eEvent_Thrown, another, nullptr);
    baby->HandleEvents();
    // One investigation, of the unknown toy (at 75, or waiting at 60 behind
    // a play of the same priority).
    const std::vector<std::pair<int, int>> found = NotPlay(*baby);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, eBabyGoal_InvestigateSprite);
    GoalToken* investigation = nullptr;
    // The investigation is looked up by its goal and not read from slot 0, since it may be waiting
    // behind a play goal.
    baby->GetGoalManager()->GetCurrentGoalOf(
        investigation, eBabyGoal_InvestigateSprite, nullptr, nullptr, 0, static_cast<EVoda>(-1));
    ASSERT_NE(investigation, nullptr);
    EXPECT_EQ(investigation->m_Subject.Get(), unknown);
    // Event 22 names even a known toy; not while asleep or crying.
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby->m_cryingStage = 1;
    // As in the test of greetings and gifts, a crying bout is marked as just over, so that the
    // search adds no cry goal to the list that must stay empty.
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(3));
    baby->PushEvent(EventName(22), known, nullptr);
    baby->HandleEvents();
    EXPECT_TRUE(NotPlay(*baby).empty());
    baby->m_cryingStage = -1;
    // Only the crying stage has changed since the last attempt, so it was the crying that held the
    // investigation back.
    baby->PushEvent(EventName(22), known, nullptr);
    baby->HandleEvents();
    const std::vector<std::pair<int, int>> waiting = NotPlay(*baby);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].first, eBabyGoal_InvestigateSprite);
}

TEST_F(BabyEventsTest, ABlockSoundsForTheTowerOnlyDuringBlockPlay)
{
    LoggingBaby* baby = Baby();
    LifeToy* block = Toy();
    block->SetAdjValue(eAdjVoda, 6);
    baby->GetPersonality()->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(block));
    baby->PushEvent(eEvent_MadeNoise, block, nullptr);
    baby->HandleEvents();
    // Without block play the block's noise is an ordinary event: it leaves the tower flag alone
    // and goes to the search.
    EXPECT_FALSE(baby->m_blockTowerFell);
    EXPECT_EQ(EventSearches(baby).size(), 1u);
    GoalToken play(eBabyGoal_PlayBlocks, 60, block, nullptr, -1, -1, -1);
    play.m_PlanToken.m_Index = eBabyPlan_PlayBlocks;
    baby->GetGoalManager()->GetGoal(0) = play;
    m_Searches.clear();
    baby->PushEvent(eEvent_MadeMusic, block, nullptr);
    baby->PushEvent(eEvent_MadeNoise, block, nullptr);
    baby->HandleEvents();
    EXPECT_TRUE(baby->m_blockTowerFell);
    // Only the music went on to a search. The noise was used up by the tower rule, which set the
    // flag in its place.
    EXPECT_EQ(Events(EventSearches(baby)), (std::vector<int>{eEvent_MadeMusic}));
}

TEST_F(BabyEventsTest, PhrasesAreKeptAsTheyCame)
{
    LoggingBaby* baby = Baby();
    VoiceRec recogniser(nullptr);
    VoiceRec* before = VoiceRec::s_Self;
    // The baby reads the phrase from this global recogniser. It points at a local object during
    // the test and must be set back before that object goes out of scope.
    VoiceRec::s_Self = &recogniser;
    for (int32_t phrase : {-2, -1, 1003, INT_MAX}) {
        recogniser.m_CurrRecPhrase = phrase;
        baby->PushEvent(eEvent_HeardWords, nullptr, nullptr);
        baby->HandleEvents();
        // Slot 0 holds the newest phrase. Negative numbers and INT_MAX are stored unchanged, so
        // code that reads the history cannot count on a valid phrase number.
        EXPECT_EQ(baby->m_voicePhraseHistory[0].m_Phrase, phrase);
        EXPECT_EQ(baby->m_voicePhraseHistory[0].m_Time, g_ShlGlobals->m_frameTick);
    }
    EXPECT_TRUE(EventSearches(baby).empty());
    for (int event : {44, 45, 46}) {
        baby->PushEvent(EventName(event), nullptr, nullptr);
        baby->HandleEvents();
        // These events carry their phrase in their own number: 44 becomes 1000, 45 becomes 1001
        // and 46 becomes 1002. The recogniser still holds INT_MAX from the loop above and is not
        // consulted. Unlike heard words, they also go on to the search.
        EXPECT_EQ(baby->m_voicePhraseHistory[0].m_Phrase, event + 956);
    }
    EXPECT_EQ(Events(EventSearches(baby)), (std::vector<int>{44, 45, 46}));
    VoiceRec::s_Self = before;
}

TEST_F(BabyEventsTest, TheLedgeEventIsKeptForFiveSecondsWhileThrowing)
{
    LoggingBaby* baby = Baby();
    LifeToy* toy = Toy();
    EventToken token(eEvent_Thrown, toy, g_EmptySprite);
    baby->m_internals.m_ledgeEventTime = static_cast<time_t>(cBabyClock - 4);
    EXPECT_TRUE(baby->HandleOnLedge(token));
    baby->m_internals.m_ledgeEventTime = static_cast<time_t>(cBabyClock - 5);
    // At four seconds the event was still accepted; at exactly five it is too old, and no event is
    // held afterwards.
    EXPECT_FALSE(baby->HandleOnLedge(token));
    EXPECT_FALSE(baby->m_internals.m_ledgeEvent.IsValid());
    baby->NewState(eBabyState_ThrowSpriteAtSprite);
    // The stored time is still five seconds old, so it is the throwing state that makes the call
    // succeed. The call keeps the token and sets the time to the present, which starts the five
    // seconds anew.
    EXPECT_TRUE(baby->HandleOnLedge(token));
    EXPECT_EQ(baby->m_internals.m_ledgeEvent, token);
    EXPECT_EQ(static_cast<int64_t>(baby->m_internals.m_ledgeEventTime), cBabyClock);
}

TEST_F(BabyEventsTest, AWorldFrameBringsAThrownToyToBothBabiesAndAHandlersEventInTheSameFrame)
{
    LoggingBaby* first = Baby(300);
    LoggingBaby* second = Baby(301, XPoint(400, 300));
    // The two already know each other, so no first meeting can add greetings or events of its own
    // to the frame.
    first->SetRelationshipValueToOtherBaby(second, 100);
    second->SetRelationshipValueToOtherBaby(first, 100);
    LifeToy* toy = Toy();
    PushEventToAllChrz(eEvent_Thrown, toy, g_CursorSprite, nullptr);
    // The first baby's needs pass raises an event; its frame handles it.
    first->m_eventOnSickness = eEvent_PlayerIdle;
    // A countdown of 0 lets the first baby's needs pass run in this update, while 1000 keeps the
    // second baby's pass from running. Only the first baby can therefore raise the idle event.
    first->m_internals.m_biorhythmPassCountdown = 0;
    second->m_internals.m_biorhythmPassCountdown = 1000;
    first->RunUpdate();
    second->RunUpdate();
    // The throw was already queued when the update began, and the idle event was raised during it.
    // It therefore comes second, yet it is handled in the same frame and not left for the next.
    EXPECT_EQ(Events(EventSearches(first)), (std::vector<int>{eEvent_Thrown, eEvent_PlayerIdle}));
    EXPECT_EQ(Events(EventSearches(second)), (std::vector<int>{eEvent_Thrown}));
    EXPECT_EQ(first->m_eventList.GetCount(), 0);
    EXPECT_EQ(second->m_eventList.GetCount(), 0);
}

} // namespace
} // namespace babytest

// What the baby notices around it and where it turns its head.
#include <gtest/gtest.h>

#include "BabySocialFixture.h"
#include "Objects/CursorSprite.h"

namespace babysocial {
namespace {

// Runs HandleSocialAwareness one pass at a time under a chosen tick and frame count, then reads
// what the baby told itself. Pass decides which scans can run, and Events reads the list and
// empties it, so each check sees only what came since the last Events call. A test starts with a
// baby that may not look around and a cursor far out of reach, and switches on what it needs.
class BabyAttentionTest : public BabySocialTest {
protected:
    void SetUp() override
    {
        // The base setup goes first because the lines below already use m_Baby and the cursor.
        BabySocialTest::SetUp();
        // A frame that scans neither all toys nor the held one.
        m_Baby->m_internals.m_framesAlive = 1;
        m_Baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        // Far outside every margin used here, so the cursor draws no look unless a test moves it
        // close.
        PlaceCursor(XPoint(2000, 2000));
    }
    void TearDown() override
    {
        // The grab is static and outlives the fixture; left set, it would carry a held toy into
        // the next test.
        ZuraSprite::s_UserGrab = nullptr;
        BabySocialTest::TearDown();
    }

    static void PlaceCursor(XPoint at)
    {
        static_cast<CursorSprite*>(g_CursorSprite)->SetDrawPointForSpriteOnly(at);
    }

    // The events the baby told itself since the last call, as
    // "event subject object" with sprites named by the test.
    std::vector<int> Events(int event, ZuraSprite* subject = nullptr, ZuraSprite* object = nullptr)
    {
        std::vector<int> found;
        EventList& list = m_Baby->m_eventList;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const EventToken& token = list[i];
            if (!token.IsValid() || token.m_Index != event)
                continue;
            // A null subject or object matches any sprite. To ask for the empty sprite itself a
            // test must pass g_EmptySprite.
            if ((subject == nullptr || token.m_Subject.Get() == subject) &&
                (object == nullptr || token.m_Object.Get() == object))
                found.push_back(token.m_Index);
        }
        // Drops events of every number, not just the one asked for, so a second question about the
        // same pass would find nothing.
        list.Clear();
        return found;
    }

    // The frame count picks the scans: multiples of 5 report the held toy, multiples of 42 scan
    // all toys, and the default of 1 does neither, which leaves characters and the cursor.
    void Pass(int tick, int framesAlive = 1)
    {
        SetTick(tick);
        m_Baby->m_internals.m_framesAlive = framesAlive;
        m_Baby->HandleSocialAwareness();
    }
};

TEST_F(BabyAttentionTest, ACharacterNearbyIsNoticedOncePerInterval)
{
    // Noticing turns the head (which stamps the table); the interval runs
    // from there.
    m_Baby->SetFreeToAutoLook(static_cast<LookMode>(2));
    SocialBaby* other = MakeBaby(XPoint(520, 300));
    Pass(cStartTick);
    EXPECT_EQ(Events(19, g_EmptySprite, other).size(), 1u);
    EXPECT_EQ(m_Baby->GetDivertedAttentionSprite(), other);
    const int interval = m_Baby->m_internals.m_socialAwareness.m_noticeInterval;
    int more = 0;
    // The last tick of this loop, start + interval, is still too early; the first that may report
    // again is one later.
    for (int t = cStartTick + 1; t <= cStartTick + interval; ++t) {
        Pass(t);
        more += static_cast<int>(Events(19).size());
    }
    EXPECT_EQ(more, 0);
    // The window is 80 ticks wide because a running diversion also blocks noticing: with an
    // interval of 56 and a look of 70 ticks, the second report has to wait until the look is over.
    // The loop stops at the first report.
    for (int t = cStartTick + interval + 1; t <= cStartTick + interval + 80 && more == 0; ++t) {
        Pass(t);
        more += static_cast<int>(Events(19, g_EmptySprite, other).size());
    }
    EXPECT_EQ(more, 1);
    // Far away (beyond 300 of the drawing rectangle): never.
    m_Baby->SetDivertedAttentionToSprite(nullptr, false);
    // The middle at 701 puts the near edge at 661, which is 301 from the baby's edge at 360 and so
    // one past the margin.
    other->PlaceDrawRect(Around(XPoint(320 + 40 + 300 + 41, 300), 40));
    // More than three intervals later, so only the distance can explain the silence.
    Pass(cStartTick + 3 * interval + 200);
    EXPECT_TRUE(Events(19).empty());
}

TEST_F(BabyAttentionTest, ACharacterItDoesNotTurnToIsStillNoticedOncePerInterval)
{
    struct Case {
        const char* name;
        int lookMode;
        int otherX; // the other baby's middle; 40 either side
    };
    // Not free to look around; free, but the other lies beyond the toy
    // margin (150) though within the character margin (300).
    const Case cases[] = {{"may not look", 0, 520}, {"beyond the toy margin", 2, 600}};
    int tick = cStartTick;
    for (const Case& c : cases) {
        m_Baby->SetFreeToAutoLook(static_cast<LookMode>(c.lookMode));
        SocialBaby* other = MakeBaby(XPoint(c.otherX, 300));
        const int interval = m_Baby->m_internals.m_socialAwareness.m_noticeInterval;
        // The player was just noticed and draws no look meanwhile.
        if (ZuraSprite* user = m_Baby->m_utilSprite4.Get())
            m_Baby->SetFrameLastNoticed(user->GetSessionID(), tick);
        int told = 0;
        // Covers interval + 1 ticks. The first pass reports and stamps the table even without a
        // turn of the head, and the rest must stay silent.
        for (int t = tick; t <= tick + interval; ++t) {
            Pass(t);
            told += static_cast<int>(Events(19, g_EmptySprite, other).size());
        }
        EXPECT_EQ(told, 1) << c.name;
        EXPECT_NE(m_Baby->GetDivertedAttentionSprite(), other) << c.name;
        m_Baby->SetDivertedAttentionToSprite(nullptr, false);
        // Moves this baby out of reach so that it cannot be noticed during the next case.
        other->PlaceDrawRect(Around(XPoint(2000, 300), 40));
        tick += 2 * interval + 10;
    }
}

TEST_F(BabyAttentionTest, TheCursorIsLookedAtButRaisesNoEvent)
{
    m_Baby->SetFreeToAutoLook(static_cast<LookMode>(2));
    PlaceCursor(XPoint(330, 310));
    Pass(cStartTick);
    EXPECT_TRUE(Events(19).empty());
    EXPECT_EQ(m_Baby->GetDivertedAttentionSprite(), g_CursorSprite);
}

TEST_F(BabyAttentionTest, TheHeldToyIsReportedOnFifthFramesOncePerSeventyTicks)
{
    SocialToy* toy = MakeToy(XPoint(400, 300), 88);
    SocialToy* second = MakeToy(XPoint(250, 300), 89);
    ZuraSprite::s_UserGrab = toy;
    // Frame 6 is no multiple of 5, so the held toy goes unreported although it was never told
    // before.
    Pass(cStartTick, 6);
    EXPECT_TRUE(Events(20).empty());
    Pass(cStartTick + 1, 5);
    EXPECT_EQ(Events(20, toy, g_CursorSprite).size(), 1u);
    // Frame 10 would do, but only 69 ticks have passed since the report at start + 1. The next
    // pass makes it 70, which is enough.
    Pass(cStartTick + 70, 10);
    EXPECT_TRUE(Events(20).empty());
    Pass(cStartTick + 71, 15);
    EXPECT_EQ(Events(20, toy).size(), 1u);
    // Another held toy at once.
    ZuraSprite::s_UserGrab = second;
    Pass(cStartTick + 72, 20);
    EXPECT_EQ(Events(20, second).size(), 1u);
}

TEST_F(BabyAttentionTest, JustDroppedANearbyToyIsReportedWhateverTheInterval)
{
    SocialToy* toy = MakeToy(XPoint(400, 300), 88);
    // Stamped as just noticed, so an ordinary scan would keep quiet about the toy on the next
    // ticks.
    m_Baby->SetFrameLastNoticed(toy->GetSessionID(), cStartTick);
    m_Baby->m_justDropped = true;
    Pass(cStartTick + 1, 3);
    EXPECT_EQ(Events(21, toy, g_CursorSprite).size(), 1u);
    // The flag is not set again in between, yet this pass reports the toy as well.
    Pass(cStartTick + 2, 4);
    EXPECT_EQ(Events(21, toy).size(), 1u);
    // Otherwise only on a full scan past the interval.
    m_Baby->m_justDropped = false;
    // A full scan, but only 3 ticks after the stamp; the later one at 200 ticks is past even the
    // longest interval of 126.
    Pass(cStartTick + 3, 42);
    EXPECT_TRUE(Events(19).empty());
    Pass(cStartTick + 200, 84);
    EXPECT_EQ(Events(19, toy).size(), 1u);
}

TEST_F(BabyAttentionTest, DiversionsLastWithinTheirRangesAndHoldTheirFrame)
{
    SocialToy* toy = MakeToy(XPoint(400, 300), 88);
    SocialBaby* other = MakeBaby(XPoint(420, 300));
    int low[2] = {1000, 1000};
    int high[2] = {0, 0};
    // Gives 300 draws of each kind, index 0 for the toy and 1 for the character, enough for both
    // ends of each range to turn up.
    for (int i = 0; i < 600; ++i) {
        const bool character = i % 2 == 1;
        // The cast gives both branches a common pointer type, which a baby and a toy pointer do
        // not have by themselves.
        m_Baby->SetDivertedAttentionToSprite(character ? static_cast<ZuraSprite*>(other) : toy, false);
        const int duration = m_Baby->m_internals.m_socialAwareness.m_diversionDuration;
        low[character] = std::min(low[character], duration);
        high[character] = std::max(high[character], duration);
        const int interval = m_Baby->m_internals.m_socialAwareness.m_noticeInterval;
        EXPECT_TRUE(interval >= 56 && interval <= 126 && (interval - 56) % 14 == 0) << interval;
        m_Baby->SetDivertedAttentionToSprite(nullptr, false);
    }
    EXPECT_EQ(low[0], 28);
    EXPECT_EQ(high[0], 56);
    EXPECT_EQ(low[1], 28);
    EXPECT_EQ(high[1], 70);
    // While one runs nothing else is noticed; it ends once its time is up.
    const int start = cStartTick + 500;
    SetTick(start);
    m_Baby->SetDivertedAttentionToSprite(toy, false);
    const int duration = m_Baby->m_internals.m_socialAwareness.m_diversionDuration;
    // Exactly at the duration the look still holds, and even a full scan reports nothing.
    Pass(start + duration, 42);
    EXPECT_TRUE(Events(19).empty());
    EXPECT_EQ(m_Baby->GetDivertedAttentionSprite(), toy);
    // One tick later the same pass ends the look and notices the other baby. Look mode is still 0,
    // so no new diversion begins and the sprite stays null.
    Pass(start + duration + 1);
    EXPECT_EQ(m_Baby->GetDivertedAttentionSprite(), nullptr);
    EXPECT_EQ(Events(19, g_EmptySprite, other).size(), 1u);
}

TEST_F(BabyAttentionTest, AMouseFarBeyondTheToyMarginIsNoticedAnOrdinaryToyIsNot)
{
    // The drawing rectangle reaches x 360; toys count within 150, mice
    // within 500.
    SocialToy* toy = MakeToy(XPoint(360 + 200, 300), 88);
    Pass(cStartTick, 42);
    EXPECT_TRUE(Events(19).empty());
    // 51 is the lowest value that counts as a mouse; 50 below is still an ordinary toy.
    toy->SetAdjValue(eAdjMouselike, 51);
    toy->PlaceDrawRect(Around(XPoint(360 + 400, 300)));
    Pass(cStartTick + 1, 84);
    EXPECT_EQ(Events(19, toy).size(), 1u);
    toy->SetAdjValue(eAdjMouselike, 50);
    // 499 ticks after the last report, so the interval cannot be what silences it.
    Pass(cStartTick + 500, 126);
    EXPECT_TRUE(Events(19).empty());
}

TEST_F(BabyAttentionTest, AFullTableRecordsNoMore)
{
    // Fills the table with 300 entries, each holding twice its id so that a mixed-up entry would
    // show.
    for (int16_t id = 1; id <= 300; ++id)
        m_Baby->SetFrameLastNoticed(id, id * 2);
    m_Baby->SetFrameLastNoticed(301, 5);
    // -1000 is the answer for an id without an entry. From tick 0 on, that lies further back than
    // the longest interval, so an unknown sprite can be noticed at once.
    EXPECT_EQ(m_Baby->GetFrameLastNoticed(301), -1000);
    // An id already in the full table can still be updated, and its neighbours keep their values.
    m_Baby->SetFrameLastNoticed(300, 7);
    EXPECT_EQ(m_Baby->GetFrameLastNoticed(300), 7);
    EXPECT_EQ(m_Baby->GetFrameLastNoticed(1), 2);
    EXPECT_EQ(m_Baby->GetFrameLastNoticed(-5), -1000);
}

TEST_F(BabyAttentionTest, EndingADiversionRestoresTheEarlierLookOrLooksForward)
{
    m_Baby->SetFreeToAutoLook(static_cast<LookMode>(2));
    SocialToy* first = MakeToy(XPoint(400, 300), 88);
    SocialToy* second = MakeToy(XPoint(250, 300), 89);
    m_Baby->SetHeadTracking(true, first, static_cast<HeadTrackMode>(0), 5, false);
    m_Baby->SetDivertedAttentionToSprite(second, false);
    EXPECT_EQ(m_Baby->GetTargetHeadSprite(), second);
    m_Baby->SetDivertedAttentionToSprite(nullptr, false);
    EXPECT_EQ(m_Baby->GetTargetHeadSprite(), first);
    // The remembered look is cleared once restored, so a later diversion cannot return to a stale
    // sprite.
    EXPECT_EQ(m_Baby->m_internals.m_socialAwareness.m_lookBeforeDiversion.Get(), nullptr);
    // Nothing tracked before: it looks forward.
    m_Baby->SetHeadTracking(false, nullptr, static_cast<HeadTrackMode>(0), 5, false);
    m_Baby->SetDivertedAttentionToSprite(second, false);
    m_Baby->SetDivertedAttentionToSprite(nullptr, false);
    EXPECT_EQ(m_Baby->Logged("look forward").size(), 1u);
}

TEST_F(BabyAttentionTest, AnOverriddenDiversionEndsAtOnceWithoutTurningBack)
{
    m_Baby->SetFreeToAutoLook(static_cast<LookMode>(2));
    SocialToy* first = MakeToy(XPoint(400, 300), 88);
    SocialToy* other = MakeToy(XPoint(250, 300), 89);
    m_Baby->SetDivertedAttentionToSprite(first, false);
    // Tracking another sprite during a diversion is what overrides it.
    m_Baby->SetHeadTracking(true, other, static_cast<HeadTrackMode>(0), 5, false);
    EXPECT_TRUE(m_Baby->HasDiversionBeenOverriden());
    // One tick is far below the shortest look of 28, so it is the override that ends it. The head
    // stays on the new target instead of going back or forward.
    Pass(cStartTick + 1);
    EXPECT_EQ(m_Baby->GetDivertedAttentionSprite(), nullptr);
    EXPECT_EQ(m_Baby->GetTargetHeadSprite(), other);
    EXPECT_TRUE(m_Baby->Logged("look forward").empty());
}

} // namespace
} // namespace babysocial

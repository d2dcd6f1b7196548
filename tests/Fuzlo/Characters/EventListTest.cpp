// A character's event queue: what is queued, what is handled at once, slot
// reuse and growth.

#include <gtest/gtest.h>

#include <vector>

#include "Characters/CharacterSprite.h"
#include "Characters/EventList.h"
#include "World/Area.h"

namespace {

// A host that counts as a room, with the area's setup steps emptied so that no room data is
// needed.
class EventRoom : public Area {
public:
    // This override would hide the base's other overloads of the same name; the using-declaration
    // below makes them visible again.
    void AdjustNormalOrigin() override {}
    using Area::AdjustNormalOrigin;
    void RealInitArea() override {}
};

// A character that queues into its own list and logs what reaches
// HandleSpriteDestroyed.
class QueueingCharacter : public CharacterSprite {
public:
    // Leaves the host while the brains, the log and the event list still exist, since members are
    // destroyed only after this body has run.
    ~QueueingCharacter() override { SetInHost(nullptr); }
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void HandleSpriteDestroyed(ZuraSprite* sprite, short id) override { m_Destroyed.push_back({sprite, id}); }

    struct Destroyed {
        ZuraSprite* sprite;
        short id;
    };
    zqvector<XBrain> m_Brains;
    std::vector<Destroyed> m_Destroyed;
    EventList m_Events;
};

class EventListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Distinct session ids let a test check that the id passed to HandleSpriteDestroyed
        // belongs to the right sprite.
        m_A.SetSessionID(1201);
        m_B.SetSessionID(1202);
        m_C.SetSessionID(1203);
        // Events other than the destroyed event are queued only while the owner is in a room, so
        // each test starts there.
        m_Owner.SetInHost(&m_Room);
    }
    void TearDown() override { m_Owner.SetInHost(nullptr); }

    EventToken Event(int name, ZuraSprite& first, ZuraSprite& second)
    {
        return EventToken(name, XTSmartPtr<ZuraSprite*>(&first), XTSmartPtr<ZuraSprite*>(&second));
    }
    // The list is handed its own owner because PushEvent depends on it: the owner's host decides
    // about queueing, and its handler receives the destroyed event.
    void Push(int name, ZuraSprite& first, ZuraSprite& second) { m_Owner.m_Events.PushEvent(m_Owner, Event(name, first, second)); }

    EventRoom m_Room;
    ZuraSprite m_A;
    ZuraSprite m_B;
    ZuraSprite m_C;
    QueueingCharacter m_Owner;
};

TEST(EventTokenTest, IsValidByValueAndEqualOnValueAndBothSprites)
{
    ZuraSprite a;
    ZuraSprite b;
    const XTSmartPtr<ZuraSprite*> pa(&a);
    const XTSmartPtr<ZuraSprite*> pb(&b);
    EXPECT_FALSE(EventToken().IsValid());
    EXPECT_EQ(EventToken().m_Index, -1);
    // Negative values are invalid in general, not just the default -1; zero is the lowest valid
    // value.
    EXPECT_FALSE(EventToken(-5, pa, pb).IsValid());
    EXPECT_TRUE(EventToken(0, pa, pb).IsValid());
    EXPECT_TRUE(EventToken(2, pa, pb) == EventToken(2, pa, pb));
    EXPECT_FALSE(EventToken(2, pa, pb) == EventToken(3, pa, pb));
    EXPECT_FALSE(EventToken(2, pa, pb) == EventToken(2, pa, pa));
    EXPECT_FALSE(EventToken(2, pa, pb) == EventToken(2, pb, pb));
    EventToken copy;
    copy = EventToken(4, pa, pb);
    EXPECT_TRUE(copy == EventToken(4, pa, pb));
}

TEST_F(EventListTest, QueuesEachDistinctEventOnceWhileTheOwnerIsInARoom)
{
    struct Step {
        int name;
        ZuraSprite* first;
        ZuraSprite* second;
        int32_t countAfter;
    };
    // Each row is one push and the count expected after it. The -1 token takes slot 3 and raises
    // the count to 4, but a slot holding an invalid token counts as free, so event 25 lands in
    // slot 3 and the count stays at 4.
    const Step steps[] = {
        {2, &m_A, &m_B, 1},
        {2, &m_A, &m_B, 1},  // the same event again
        {2, &m_A, &m_C, 2},  // another second sprite
        {3, &m_A, &m_B, 3},  // another value
        {-1, &m_A, &m_B, 4}, // a negative value is queued alike, as an invalid token
        {25, &m_B, &m_A, 4}, // which the next event replaces
    };
    for (const Step& step : steps) {
        Push(step.name, *step.first, *step.second);
        EXPECT_EQ(m_Owner.m_Events.GetCount(), step.countAfter) << step.name;
    }
    EXPECT_TRUE(m_Owner.m_Events[1] == Event(2, m_A, m_C));
    EXPECT_TRUE(m_Owner.m_Events[3] == Event(25, m_B, m_A));
    EXPECT_FALSE(m_Owner.m_Events.GetImmediateEvent());
    EXPECT_TRUE(m_Owner.m_Destroyed.empty());
}

TEST_F(EventListTest, EventElevenReachesTheOwnerAtOnceWhereverItIsAndIsNeverQueued)
{
    // A host that is not a room. The last pass moves the owner out of it, so the owner does not
    // point at it when it goes out of scope.
    ZuraSprite container;
    for (Host* host : {static_cast<Host*>(&m_Room), static_cast<Host*>(&container), static_cast<Host*>(nullptr)}) {
        m_Owner.SetInHost(host);
        m_Owner.m_Destroyed.clear();
        // Also lowers the immediate flag; otherwise the flag from the previous pass would satisfy
        // the check below.
        m_Owner.m_Events.Clear();
        Push(eEvent_Destroyed, m_A, m_A);
        ASSERT_EQ(m_Owner.m_Destroyed.size(), 1u);
        EXPECT_EQ(m_Owner.m_Destroyed[0].sprite, &m_A);
        EXPECT_EQ(m_Owner.m_Destroyed[0].id, 1201);
        EXPECT_TRUE(m_Owner.m_Events.GetImmediateEvent());
        EXPECT_EQ(m_Owner.m_Events.GetCount(), 0);
        // Outside a room every other event is lost.
        Push(eEvent_PickedUp, m_A, m_B);
        EXPECT_EQ(m_Owner.m_Events.GetCount(), host == &m_Room ? 1 : 0);
    }
    // The flag is still up from the last pass, so this shows that Clear alone lowers it.
    m_Owner.SetInHost(&m_Room);
    m_Owner.m_Events.Clear();
    EXPECT_FALSE(m_Owner.m_Events.GetImmediateEvent());
}

TEST_F(EventListTest, TheFirstInvalidSlotIsReusedBeforeTheQueueGrows)
{
    for (int name = 0; name < 5; ++name)
        Push(name, m_A, m_B);
    ASSERT_EQ(m_Owner.m_Events.GetCount(), 5);
    // Capacity doubles from 1 through 2 and 4 to 8, so there is spare room here and reuse of a
    // slot is not forced by a full block.
    ASSERT_EQ(m_Owner.m_Events.GetCapacity(), 8);
    // Overwriting a token with an invalid one frees its slot without changing the count.
    m_Owner.m_Events[2] = EventToken();
    m_Owner.m_Events[4] = EventToken();
    Push(17, m_B, m_C);
    EXPECT_EQ(m_Owner.m_Events.GetCount(), 5);
    EXPECT_TRUE(m_Owner.m_Events[2] == Event(17, m_B, m_C));
    // An event equal to a queued one past the free slot is still found.
    Push(3, m_A, m_B);
    // Event 3 is still in slot 3, so the push adds nothing and the free slot 4 stays invalid. The
    // search for an equal event must therefore not be replaced by simply filling the first free
    // slot.
    EXPECT_EQ(m_Owner.m_Events.GetCount(), 5);
    EXPECT_FALSE(m_Owner.m_Events[4].IsValid());
}

TEST_F(EventListTest, GrowsToOneThenDoublesAndCopiesHoldExactlyTheirTokens)
{
    // Entry i is the capacity after i + 1 pushes: the fifth push needs more than 4 and gets 8, the
    // ninth needs more than 8 and gets 16.
    const int32_t capacities[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    EXPECT_EQ(m_Owner.m_Events.GetCapacity(), 0);
    for (int i = 0; i < 9; ++i) {
        // Values from 100 up stay clear of the destroyed event, which would not be queued and
        // would upset the count.
        Push(100 + i, m_A, m_B);
        EXPECT_EQ(m_Owner.m_Events.GetCapacity(), capacities[i]) << i;
    }
    // Tokens survive the moves into larger blocks, sprites and all.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(m_Owner.m_Events[i] == Event(100 + i, m_A, m_B)) << i;

    // Raises the immediate flag without adding a token, so the copy can be seen to carry the flag
    // while its count remains 9.
    Push(eEvent_Destroyed, m_C, m_C);
    EventList copy(m_Owner.m_Events);
    EXPECT_EQ(copy.GetCount(), 9);
    // A copy is sized by the count, 9, not by the source's capacity of 16; assignment does the
    // same.
    EXPECT_EQ(copy.GetCapacity(), 9);
    EXPECT_TRUE(copy.GetImmediateEvent());
    EXPECT_TRUE(copy[8] == Event(108, m_A, m_B));
    EventList assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetCapacity(), 9);
    EXPECT_TRUE(assigned[0] == Event(100, m_A, m_B));

    // Clear keeps the block.
    m_Owner.m_Events.Clear();
    EXPECT_EQ(m_Owner.m_Events.GetCount(), 0);
    EXPECT_EQ(m_Owner.m_Events.GetCapacity(), 16);
    EXPECT_FALSE(m_Owner.m_Events.GetImmediateEvent());
}

TEST_F(EventListTest, AQueuedSpriteThatIsDeletedLeavesItsTokenWithoutIt)
{
    // On the heap so it can be deleted while its token is still queued.
    auto* doomed = new ZuraSprite;
    Push(2, *doomed, m_B);
    delete doomed;
    ASSERT_EQ(m_Owner.m_Events.GetCount(), 1);
    // The token's pointer becomes null when its sprite is deleted, but the token stays in the
    // queue. Code that reads queued events must expect a null subject.
    EXPECT_EQ(m_Owner.m_Events[0].m_Subject.Get(), nullptr);
    EXPECT_EQ(m_Owner.m_Events[0].m_Object.Get(), &m_B);
}

} // namespace

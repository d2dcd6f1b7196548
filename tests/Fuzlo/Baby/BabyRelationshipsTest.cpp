// Relationships with other babies and the relationship list's stream form.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "BabySocialFixture.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/StreamIO.h"

namespace babysocial {
namespace {

// Checks what a baby remembers about others: values and meeting times in its record, affinities in
// its personality, and the byte form in which the relationship list is saved. Babies that must be
// told apart are given a fresh GUID before they meet. The event checks read the baby's own event
// list and empty it each time, so a count covers just what was raised since the last reading. The
// stream tests need no baby and work on a bare record with bytes built by hand.
class BabyRelationshipsTest : public BabySocialTest {
protected:
    static void NewIdentity(BabySprite& baby) { baby.GetLoadInfo().itsGUID.MakeGUID(); }

    // Counts the valid events with index 22 and then clears the whole list, other events included,
    // so it should not be called while a test still needs those.
    int Events22()
    {
        int n = 0;
        for (int32_t i = 0; i < m_Baby->m_eventList.GetCount(); ++i)
            n += m_Baby->m_eventList[i].IsValid() && m_Baby->m_eventList[i].m_Index == 22 ? 1 : 0;
        m_Baby->m_eventList.Clear();
        return n;
    }
};

TEST_F(BabyRelationshipsTest, TwoBabiesMeetOnceWithOneValueForBoth)
{
    SocialBaby* other = MakeBaby(XPoint(500, 300));
    NewIdentity(*m_Baby);
    NewIdentity(*other);
    // -1 stands for no relationship yet, and a null baby gets the same answer. It cannot be
    // confused with a settled value, which is 0 or 100 here.
    EXPECT_EQ(m_Baby->GetRelationshipValueToOtherBaby(other), -1);
    EXPECT_EQ(m_Baby->GetRelationshipValueToOtherBaby(nullptr), -1);
    // The baby notices the other, and the event handling settles the value.
    m_Baby->HandleSocialAwareness();
    m_Baby->HandleEvents();
    const int value = m_Baby->GetRelationshipValueToOtherBaby(other);
    EXPECT_TRUE(value == 0 || value == 100) << value;
    EXPECT_EQ(other->GetRelationshipValueToOtherBaby(m_Baby), value);
    EXPECT_EQ(m_Baby->GetFuzloInfo()->m_Relationships.size(), 1u);
}

TEST_F(BabyRelationshipsTest, TheTimeOfAnUnmetBabyIsZeroAndSettingItCreatesNothing)
{
    SocialBaby* other = MakeBaby(XPoint(500, 300));
    NewIdentity(*other);
    // With no relationship entry there is nowhere to keep the time, so the call is dropped and
    // does not add one.
    m_Baby->SetWhenLastInteractedWithOtherBaby(other, XTimestamp(1234));
    EXPECT_TRUE(m_Baby->GetFuzloInfo()->m_Relationships.empty());
    // The two missing cases differ: a baby not yet met gives 0, while a null pointer gives -1.
    EXPECT_EQ(static_cast<int64_t>(m_Baby->GetWhenLastInteractedWithOtherBaby(other)), 0);
    EXPECT_EQ(static_cast<int64_t>(m_Baby->GetWhenLastInteractedWithOtherBaby(nullptr)), -1);
    // Setting the value is what creates the entry; after that the same time is kept.
    m_Baby->SetRelationshipValueToOtherBaby(other, 100);
    m_Baby->SetWhenLastInteractedWithOtherBaby(other, XTimestamp(1234));
    EXPECT_EQ(static_cast<int64_t>(m_Baby->GetWhenLastInteractedWithOtherBaby(other)), 1234);
}

TEST_F(BabyRelationshipsTest, AnUnknownSpriteRaisesEventTwentyTwoOnlyAloudAndOutsideTheScreenSaver)
{
    SocialToy* toy = MakeToy(XPoint(400, 300), 88);
    RelationshipType relation;
    int aloud = 0;
    for (int i = 0; i < 200; ++i) {
        m_Baby->GetSpriteRelationship(toy, relation, false);
        aloud += Events22();
        // The quiet call comes right after the aloud one has been counted and cleared, so an event
        // found here could come from nothing else.
        m_Baby->GetSpriteRelationship(toy, relation, true);
        EXPECT_EQ(Events22(), 0);
    }
    // The event is raised by chance. Between 31 and 89 of the 200 aloud calls must raise it, which
    // rules out both never and always while leaving room for luck.
    EXPECT_GT(aloud, 30);
    EXPECT_LT(aloud, 90);
    EXPECT_EQ(relation.m_attitude, 50);
    EXPECT_FALSE(relation.m_known);
    g_ShlGlobals->m_inScreenSaver = true;
    for (int i = 0; i < 100; ++i) {
        m_Baby->GetSpriteRelationship(toy, relation, false);
        EXPECT_EQ(Events22(), 0);
    }
    g_ShlGlobals->m_inScreenSaver = false;
    // A null sprite answers as unknown and raises nothing.
    m_Baby->GetSpriteRelationship(nullptr, relation, false);
    EXPECT_FALSE(relation.m_known);
    EXPECT_EQ(Events22(), 0);
}

TEST_F(BabyRelationshipsTest, FreshAffinitiesComeEightFiveAndThreeInSixteen)
{
    SocialBaby* other = MakeBaby(XPoint(500, 300));
    NewIdentity(*other);
    int counts[3] = {};
    for (int i = 0; i < 3200; ++i) {
        // Each call draws a new affinity and replaces the one before, so a single baby can supply
        // all 3200 samples.
        m_Baby->SetFreshBabyAffinity(other);
        AffinityDescriptor affinity;
        ASSERT_TRUE(m_Baby->m_personality->GetAffinity(other->GetInstanceID(), affinity));
        ++counts[affinity.GetType()];
    }
    // Shares of 8, 5 and 3 in 16 of 3200 draws give 1600, 1000 and 600. The margins are about four
    // standard deviations wide, so a fair draw will very rarely fail.
    EXPECT_NEAR(counts[eAffinity_Neutral], 1600, 120);
    EXPECT_NEAR(counts[eAffinity_Positive], 1000, 100);
    EXPECT_NEAR(counts[eAffinity_Negative], 600, 90);
    EXPECT_TRUE(m_Baby->m_personality->DoIKnowOfSprite(XTSmartPtr<ZuraSprite*>(other)));
    // Itself: always neutral.
    NewIdentity(*m_Baby);
    // A normal draw is neutral half the time, so one neutral result would prove little; twenty in
    // a row show that the baby itself is treated apart.
    for (int i = 0; i < 20; ++i) {
        m_Baby->SetFreshBabyAffinity(m_Baby);
        AffinityDescriptor affinity;
        ASSERT_TRUE(m_Baby->m_personality->GetAffinity(m_Baby->GetInstanceID(), affinity));
        EXPECT_EQ(affinity.GetType(), eAffinity_Neutral);
    }
    EXPECT_FALSE(m_Baby->AmINeverAfraid());
}

TEST_F(BabyRelationshipsTest, TheFavouriteToyCountsAtHandInAContainerButNotInAnotherRoom)
{
    ZuraSprite* box = MakeHost("box", Around(XPoint(450, 300), 30), m_Room, static_cast<EOpen>(1));
    SocialToy* toy = MakeToy(XPoint(450, 300), 88, box);
    m_Baby->m_personality->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(toy));
    ASSERT_EQ(m_Baby->m_personality->GetFavoriteSprite(6), toy);
    EXPECT_EQ(m_Baby->GetFavoriteAssociation(), toy);
    // The personality has still learned about the toy and the toy still exists. The answer turns
    // null because the toy is no longer within the baby's room, directly or inside a container.
    g_Oberon.MoveZuraToHost(*toy, *m_Limbo, -1);
    EXPECT_EQ(m_Baby->GetFavoriteAssociation(), nullptr);
}

// ---- the stream form ----

std::string RelationshipBlock(uint8_t first, int32_t time, int32_t value)
{
    // One entry is 24 bytes: sixteen bytes of identity counting up from the given first value,
    // then four of time and four of value. A first value of 40 gives bytes 40 to 55.
    std::ostringstream out;
    for (int i = 0; i < 16; ++i)
        out.put(static_cast<char>(first + i));
    StreamWriteI32(out, time);
    StreamWriteI32(out, value);
    return out.str();
}

std::string RelationshipCount(int32_t count)
{
    std::ostringstream out;
    StreamWriteI32(out, count);
    return out.str();
}

TEST(BabyRelationshipListTest, RoundTripsByteForByteDuplicatesKept)
{
    // The third entry repeats the identity of the first with another time and value. The reader
    // must keep both, in order, without merging them.
    const std::string bytes =
        RelationshipCount(3) + RelationshipBlock(1, 1700000000, 100) + RelationshipBlock(40, 0, 0) +
        RelationshipBlock(1, -1, 7);
    FuzloInfo record;
    std::istringstream in(bytes);
    record.StreamInRelationships(in);
    ASSERT_TRUE(in);
    ASSERT_EQ(record.m_Relationships.size(), 3u);
    EXPECT_EQ(record.m_Relationships[0].m_time, 1700000000u);
    EXPECT_EQ(record.m_Relationships[2].m_value, 7);
    EXPECT_EQ(record.m_Relationships[0].m_other, record.m_Relationships[2].m_other);
    std::ostringstream out;
    record.StreamOutRelationships(out);
    EXPECT_EQ(out.str(), bytes);
    // Four bytes of count and three entries of 24 make 76, which ties the record-size constant to
    // the real layout.
    EXPECT_EQ(static_cast<int32_t>(out.str().size()), 4 + 3 * FuzloInfo::c_LinkRecordSize);
}

TEST(BabyRelationshipListTest, DamagedListsFailTheStreamAndLeaveTheListAsItWas)
{
    const std::string two = RelationshipBlock(1, 5, 100) + RelationshipBlock(20, 6, 0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cuts follow the 24-byte entry: 9 bytes end inside the identity, 18 inside the time and
    // 22 inside the value. In the last case two whole entries arrive before the data runs out, and
    // even those must not be kept.
    const Case cases[] = {
        {"empty", ""},
        {"inside the count", RelationshipCount(2).substr(0, 3)},
        {"inside a GUID", RelationshipCount(1) + two.substr(0, 9)},
        {"inside the time", RelationshipCount(1) + two.substr(0, 18)},
        {"inside the value", RelationshipCount(1) + two.substr(0, 22)},
        {"negative count", RelationshipCount(-1) + two},
        {"most negative count", RelationshipCount(INT32_MIN) + two},
        {"huge count", RelationshipCount(INT32_MAX) + two},
        {"one more than given", RelationshipCount(3) + two},
    };
    for (const Case& c : cases) {
        FuzloInfo record;
        // An entry put in beforehand, marked by time 42, shows that a failed read neither empties
        // the list nor adds to it.
        record.m_Relationships.push_back({XGUID(), 42, 100});
        std::istringstream in(c.bytes);
        record.StreamInRelationships(in);
        EXPECT_TRUE(in.fail()) << c.what;
        ASSERT_EQ(record.m_Relationships.size(), 1u) << c.what;
        EXPECT_EQ(record.m_Relationships[0].m_time, 42u) << c.what;
    }
}

} // namespace
} // namespace babysocial

// The baby's record: a new record's values, the age bands and the runaway
// rule, the copies of the value layers, what a record deletes and in which
// order, and the link lists' stream form.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/StreamIO.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/XDib.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Memory.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "support/BmpBuilder.h"
#include "support/SavedBabies.h"

namespace {

// Small enough for a signed 32-bit time, so the cast in the diaper time check below keeps the
// value.
constexpr int64_t cClock = 1700000000;

// Freezes the wall clock before a test body makes its first record, since a new record takes its
// diaper time from it. The destructor gives the real clock back, so the fixed time doesn't reach
// tests outside this fixture.
class FuzloInfoTest : public ::testing::Test {
protected:
    FuzloInfoTest() { plat::SetWallClockForTesting(cClock); }
    ~FuzloInfoTest() override { plat::ResetWallClockForTesting(); }
};

TEST_F(FuzloInfoTest, ANewRecordHoldsItsDefaults)
{
    const FuzloInfo record;
    EXPECT_TRUE(record.m_IsFemale);
    EXPECT_FALSE(record.GetIsDependent());
    EXPECT_FALSE(record.IsAdopted());
    EXPECT_TRUE(record.m_NewDayFlag);
    // One expected value per biorhythm, in slot order. The loop below runs to c_NumBiorhythms, so
    // a new biorhythm needs an entry here too, or the loop reads past this array.
    const int32_t biorhythms[] = {50, 50, 50, 0, 0, 0, 0, 0, FuzloInfo::GetNewbornAge()};
    ASSERT_EQ(record.GetBiorhythms().GetSize(), FuzloInfo::c_NumBiorhythms);
    for (int i = 0; i < FuzloInfo::c_NumBiorhythms; ++i)
        EXPECT_EQ(record.GetBiorhythmValue(i), biorhythms[i]) << i;
    EXPECT_TRUE(record.GetIsNewborn());
    EXPECT_EQ(record.m_favoriteToy, -1);
    EXPECT_EQ(record.m_favoriteFood, -1);
    EXPECT_EQ(record.m_favoriteWord, -1);
    EXPECT_EQ(record.m_favoriteToyTime + record.m_favoriteFoodTime + record.m_favoriteWordTime, 0);
    EXPECT_EQ(record.m_DiaperTime, static_cast<int32_t>(cClock));
    EXPECT_FALSE(record.m_SavedColors.m_Valid);
    EXPECT_FALSE(record.m_SavedColors.m_Imported);
    EXPECT_EQ(record.GetThumbnailBitmap(), nullptr);
    EXPECT_EQ(record.m_TextInfo, nullptr);
    EXPECT_STREQ(record.GetOwnerName(), "");
    EXPECT_EQ(record.m_Genome, nullptr);
    EXPECT_EQ(record.m_Comments.GetSize(), 0);
    for (const auto& links : record.m_LinkLists)
        EXPECT_TRUE(links.empty());
    EXPECT_TRUE(record.m_thrownAtBabies.empty());
}

// The bands are 0 to 5 newborn, 6 to 11 infant, 12 to 29 juvenile and from 30 on adult. The cases
// stand on both sides of each border, and the breedable age begins with the adult band.
TEST_F(FuzloInfoTest, EachAgeBandAnswersAtItsBounds)
{
    struct Case {
        int32_t age;
        bool newborn, infant, reallyJuvenile, reallyAdult;
    };
    const Case cases[] = {
        {0, true, false, false, false},    {5, true, false, false, false},   {6, false, true, false, false},
        {11, false, true, false, false},   {12, false, false, true, false},  {29, false, false, true, false},
        {30, false, false, false, true},   {100, false, false, false, true},
    };
    FuzloInfo record;
    for (const Case& c : cases) {
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, c.age);
        EXPECT_EQ(record.GetIsNewborn(), c.newborn) << c.age;
        EXPECT_EQ(record.GetIsInfant(), c.infant) << c.age;
        EXPECT_EQ(record.GetIsReallyJuvenile(), c.reallyJuvenile) << c.age;
        EXPECT_EQ(record.GetIsReallyAdult(), c.reallyAdult) << c.age;
        EXPECT_EQ(record.GetIsAtBreedableAge(), c.reallyAdult) << c.age;
        // Outside the juvenile band the answers take no draw.
        if (!c.reallyJuvenile) {
            // Notes the first number of seed 7 and seeds again. Had either question below taken a
            // draw, the number fetched after them would be the second of the sequence and the
            // comparison would fail.
            plat::SeedRandom(7);
            const int next = plat::NextRandom();
            plat::SeedRandom(7);
            EXPECT_FALSE(record.GetIsJuvenile()) << c.age;
            EXPECT_EQ(record.GetIsAdult(), c.age >= FuzloInfo::GetJuvenileAge()) << c.age;
            EXPECT_EQ(plat::NextRandom(), next) << c.age;
        }
    }
    // At 12 the draw never succeeds: juvenile by age, adult by the test.
    record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, 12);
    // The juvenile chance at 12 is 0, so the repetition isn't there to catch a rare case but to
    // show that no drawn number makes the baby juvenile.
    for (int i = 0; i < 200; ++i) {
        ASSERT_FALSE(record.GetIsJuvenile());
        ASSERT_TRUE(record.GetIsAdult());
    }
}

TEST_F(FuzloInfoTest, TheJuvenileTestDrawsAtEveryCall)
{
    struct Case {
        int32_t age;
        int chance;
    };
    // The chances fit (age - 12) * 100 / 18 in whole numbers: 9 * 100 / 18 = 50 at 21, 17 * 100 /
    // 18 = 94 at 29 and 100 / 18 = 5 at 13.
    for (const Case c : {Case{21, 50}, Case{29, 94}, Case{13, 5}}) {
        plat::SeedRandom(12345);
        std::vector<bool> expected;
        // Works out the answers from the raw numbers: each is shifted right by two, reduced to 0
        // to 99 and compared with the chance.
        for (int i = 0; i < 100; ++i)
            expected.push_back((plat::NextRandom() >> 2) % 100 < c.chance);
        FuzloInfo record;
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, c.age);
        // Seeded again after the record is made, so nothing its construction might draw counts.
        // From here each call has to use exactly one number, or the answers fall out of step with
        // the expected ones.
        plat::SeedRandom(12345);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(record.GetIsJuvenile(), expected[static_cast<size_t>(i)]) << c.age << " draw " << i;
    }
}

TEST_F(FuzloInfoTest, OnlyABabyWithoutDependentsRunsAway)
{
    struct Case {
        const char* what;
        int32_t neglect;
        bool dependent;
        bool carriesOne;
        bool runs;
        int32_t neglectAfter;
    };
    // The threshold itself counts as reached: 80 runs, 79 does not. A baby that is a dependent or
    // carries one stays, and its neglect drops to 0, but only once the threshold is reached: the
    // dependent at 79 keeps its 79.
    const Case cases[] = {
        {"below the threshold", 79, false, false, false, 79},
        {"at the threshold", 80, false, false, true, 80},
        {"above it", 100, false, false, true, 100},
        {"carrying a second record", 80, false, true, false, 0},
        {"a dependent", 90, true, false, false, 0},
        {"a dependent below the threshold", 79, true, false, false, 79},
    };
    for (const Case& c : cases) {
        FuzloInfo record;
        record.m_RunawayThreshold = 80;
        record.m_IsDependent = c.dependent;
        // The record takes over the raw pointer and deletes it with itself, so nothing is released
        // here.
        if (c.carriesOne)
            record.SetDependentRecord(new FuzloInfo);
        record.SetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm, c.neglect);
        // The question changes the record, since it can set the neglect level back to 0. The level
        // is therefore read after it, and asking twice need not give the same answer.
        EXPECT_EQ(record.GetIsRunaway(), c.runs) << c.what;
        EXPECT_EQ(record.GetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm), c.neglectAfter) << c.what;
    }
}

std::unique_ptr<XDib> Picture()
{
    auto picture = testsupport::SmallPicture();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so works only
    // in functions that return void.
    EXPECT_NE(picture, nullptr);
    return picture;
}

// Lets two pictures be compared by content, where the tests below also demand that their addresses
// differ.
std::string PictureBytes(const XDib& picture)
{
    std::ostringstream out;
    picture.Write(out);
    return out.str();
}

TEST_F(FuzloInfoTest, CopiedLayersOwnTheirPictureAndBiorhythms)
{
    auto source = std::make_unique<FuzloInfoPODandThumb>();
    source->m_Thumbnail = Picture();
    // Makes sure the source has a bitmap before it is copied, so the later check that the bitmaps
    // differ compares against a real one.
    ASSERT_NE(source->GetThumbnailBitmap(), nullptr);
    source->m_LastFedTime = 77;
    // The far end of the four-dimensional block, which a copy that stops early would miss.
    source->m_Block[7][4][2][4] = 5;
    source->SetBiorhythmValue(3, 40);
    const std::string bytes = PictureBytes(*source->m_Thumbnail);

    FuzloInfoPODandThumb copy(*source);
    FuzloInfoPODandThumb assigned;
    assigned = *source;
    FuzloInfoPODandThumb withoutPicture;
    // The target has a picture of its own first, so the assignment has to remove it and not just
    // leave an empty field empty.
    withoutPicture.m_Thumbnail = Picture();
    withoutPicture = FuzloInfoPODandThumb();
    EXPECT_EQ(withoutPicture.m_Thumbnail, nullptr);

    for (const FuzloInfoPODandThumb* c : {&copy, &assigned}) {
        ASSERT_NE(c->m_Thumbnail, nullptr);
        EXPECT_NE(c->m_Thumbnail->GetDib(), source->m_Thumbnail->GetDib());
        EXPECT_NE(c->GetThumbnailBitmap(), source->GetThumbnailBitmap());
    }
    // Changed after the copies were made: they must still say 40 below, which shows that their
    // biorhythm lists are separate. Destroying the source next does the same for the picture.
    source->SetBiorhythmValue(3, 60);
    source.reset();
    for (const FuzloInfoPODandThumb* c : {&copy, &assigned}) {
        EXPECT_EQ(PictureBytes(*c->m_Thumbnail), bytes);
        EXPECT_EQ(c->m_LastFedTime, 77);
        EXPECT_EQ(c->m_Block[7][4][2][4], 5);
        EXPECT_EQ(c->GetBiorhythmValue(3), 40);
    }
}

// Sub-records that note their destruction.
std::vector<std::string> g_Deleted;

// The record holds this through a pointer to TextInfo. The base destructor is virtual, so deleting
// through that pointer still reaches the note here.
struct NotedText : TextInfo {
    ~NotedText() override { g_Deleted.push_back("owner's name"); }
};
struct NotedComment : CommentInfo {
    explicit NotedComment(const char* name) : m_Name(name) {}
    ~NotedComment() override { g_Deleted.push_back(m_Name); }
    // Keeps the pointer, not a copy, so the name has to outlive the comment. The tests pass string
    // literals.
    const char* m_Name;
};
struct NotedRecord : FuzloInfo {
    ~NotedRecord() override { g_Deleted.push_back("second record"); }
};

TEST_F(FuzloInfoTest, ARecordDeletesWhatItOwnsInOrder)
{
    // The list is global and keeps notes from whatever ran before, so a test empties it first.
    g_Deleted.clear();
    auto* record = new FuzloInfo;
    record->m_TextInfo = std::make_unique<NotedText>();
    record->m_CommentInfo = std::make_unique<NotedComment>("main comment");
    record->AppendComment(std::make_unique<NotedComment>("comment 1"));
    record->AppendComment(std::make_unique<NotedComment>("comment 2"));
    auto* second = new NotedRecord;
    record->SetDependentRecord(second);
    // The watchers are set before the deletion and don't keep their records alive: both read null
    // once the records are gone.
    XTSmartPtr<FuzloInfo*> watcher(record);
    XTSmartPtr<FuzloInfo*> secondWatcher(second);
    delete record;
    const std::vector<std::string> order = {"owner's name", "main comment", "comment 1", "comment 2", "second record"};
    EXPECT_EQ(g_Deleted, order);
    EXPECT_EQ(watcher.Get(), nullptr);
    EXPECT_EQ(secondWatcher.Get(), nullptr);

    // DeleteComments empties the list without touching the rest.
    g_Deleted.clear();
    FuzloInfo kept;
    kept.AppendComment(std::make_unique<NotedComment>("gone"));
    kept.DeleteComments();
    EXPECT_EQ(kept.m_Comments.GetSize(), 0);
    // Checked while the record still lives, so the note can't come from its destructor.
    EXPECT_EQ(g_Deleted, std::vector<std::string>{"gone"});
}

TEST_F(FuzloInfoTest, TheOwnerNameIsMadeOnFirstUse)
{
    FuzloInfo record;
    record.AdoptOwnerName("Pat");
    ASSERT_NE(record.m_TextInfo, nullptr);
    EXPECT_STREQ(record.GetOwnerName(), "Pat");
    const TextInfo* made = record.m_TextInfo.get();
    // A null name empties the text but keeps the TextInfo made on first use, so its address stays
    // the same and the name reads as an empty string, not as null.
    record.AdoptOwnerName(nullptr);
    EXPECT_EQ(record.m_TextInfo.get(), made);
    EXPECT_STREQ(record.GetOwnerName(), "");
}

// The count is passed apart from the links, so a stream can announce more records than follow. One
// record is a 16-byte identifier, a 4-byte time and a 4-byte value, 24 bytes in all, and two with
// their count take 52.
std::string LinkBytes(int32_t count, const std::vector<FuzloInfo::LinkRecord>& links)
{
    std::ostringstream out;
    StreamWriteI32(out, count);
    for (const FuzloInfo::LinkRecord& link : links) {
        link.m_other.StreamOut(out);
        StreamWriteU32(out, link.m_time);
        StreamWriteI32(out, link.m_value);
    }
    return out.str();
}

TEST_F(FuzloInfoTest, EveryLinkListStreamsInOneForm)
{
    XGUID other;
    other.MakeGUID();
    // A time past 2038 keeps its 32 bits.
    const std::vector<FuzloInfo::LinkRecord> links = {{other, 0x90000000u, -3}, {XGUID(), 0, 100}};
    const std::string bytes = LinkBytes(2, links);
    ASSERT_EQ(bytes.size(), 4u + 2 * FuzloInfo::c_LinkRecordSize);

    FuzloInfo record;
    std::vector<FuzloInfo::LinkRecord>* lists[] = {&record.m_Relationships, &record.m_thrownAtBabies,
        &record.m_LinkLists[0], &record.m_LinkLists[1], &record.m_LinkLists[2]};
    for (std::vector<FuzloInfo::LinkRecord>* list : lists) {
        std::istringstream in(bytes);
        FuzloInfo::StreamInLinks(in, *list);
        ASSERT_TRUE(in);
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0].m_other, other);
        EXPECT_EQ((*list)[0].m_time, 0x90000000u);
        EXPECT_EQ((*list)[0].m_value, -3);
        std::ostringstream out;
        FuzloInfo::StreamOutLinks(out, *list);
        EXPECT_EQ(out.str(), bytes);
    }

    // A count above the limit is refused even when the bytes are there.
    const int32_t over = FuzloInfo::c_MaxLinkRecords + 1;
    // The zero bytes for all the announced records really follow, so running out of data can't be
    // the reason for the failure. The refused list keeps the two links read in the loop above.
    const std::string many =
        LinkBytes(over, {}) + std::string(static_cast<size_t>(over) * FuzloInfo::c_LinkRecordSize, '\0');
    std::istringstream in(many);
    FuzloInfo::StreamInLinks(in, record.m_thrownAtBabies);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(record.m_thrownAtBabies.size(), 2u);
}

} // namespace

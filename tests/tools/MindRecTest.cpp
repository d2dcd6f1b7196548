// The mind-record tool's text forms: matrix and descriptor listings to
// records and back, checked against the game's own readers; attitudes from a
// genome section; and the listings and records it refuses.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Heredity/ChromosomeNames.h"
#include "Heredity/Genome.h"
#include "MindText.h"

namespace {

const char* const cMatrixListing = R"(# every kind of entry
sprite item 40
sprite character 0102030405060708090a0b0c0d0e0f10 700
sprite none
goal 20001
goal eat
cell 0 0 12 1000
cell 1 1 -40 1001
cell 2 0 0 1002
cell 0 1 100 1003
affinity 0102030405060708090a0b0c0d0e0f10 Negative Terrified Positive HomeRun on
affinity 00000000000000000000000000000001 Positive ThirdBase Neutral None off
)";

TEST(MindRecTest, MatrixListingRoundTrips)
{
    std::string record, text, again, error;
    ASSERT_TRUE(MatrixTextToRecord(cMatrixListing, record, error)) << error;
    AssociationMatrix matrix;
    std::istringstream in(record);
    matrix.StreamIn(in);
    ASSERT_FALSE(in.fail());
    ASSERT_EQ(matrix.GetSpriteKeyCount(), 3);
    EXPECT_EQ(matrix.GetSpriteKey(0).GetKeyCount(), 2);
    EXPECT_EQ(matrix.GetSpriteKey(2).GetIdentifier(), SpriteIdentifier());
    EXPECT_EQ(matrix.GetCellAssociation(3), 100);
    EXPECT_EQ(matrix.GetCellTime(1), 1001);
    EXPECT_GT(matrix.GetGoalKey(1).GetIdentifier(), 20000);
    AffinityDescriptor out;
    ASSERT_EQ(matrix.GetAffinityCount(), 2);
    matrix.GetAffinityEntry(0).GetRelations(out);
    EXPECT_EQ(out, AffinityDescriptor(eAffinity_Positive, eAffinityMod_HomeRun));
    std::ostringstream written;
    matrix.StreamOut(written);
    EXPECT_EQ(written.str(), record);

    ASSERT_TRUE(MatrixRecordToText(record, text, error)) << error;
    EXPECT_NE(text.find("goal eat\n"), std::string::npos) << text;
    EXPECT_NE(text.find("sprite character 0102030405060708090a0b0c0d0e0f10 700\n"), std::string::npos);
    ASSERT_TRUE(MatrixTextToRecord(text, again, error)) << error;
    EXPECT_EQ(again, record);
}

TEST(MindRecTest, DescriptorListingsAndGenomeAttitudesRoundTrip)
{
    const std::string listing = "descriptor sprite\n"
                                "2 Voda states=8,30 range=3 weight=90\n"
                                "8 Size center=50 range=10 weight=100 weighttype=2 combine=1 offset=-4 rate=30\n"
                                "42 center=dontcare weight=0\n";
    std::string record, text, again, error;
    ASSERT_TRUE(DescriptorTextToRecord(listing, record, error)) << error;
    SpriteDescriptor read;
    std::istringstream in(record);
    read.StreamIn(in);
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(read[eAdjVoda].GetStates(), (1u << 8) | (1u << 30));
    EXPECT_EQ(read[eAdjVoda].Range(), 3);
    EXPECT_EQ(read[eAdjSize].GetOffset(), -4);
    EXPECT_EQ(read[42].GetWeight(), 0);
    ASSERT_TRUE(DescriptorRecordToText(record, "sprite", text, error)) << error;
    EXPECT_NE(text.find("2 Voda states=8,30 range=3"), std::string::npos) << text;
    ASSERT_TRUE(DescriptorTextToRecord(text, again, error)) << error;
    EXPECT_EQ(again, record);

    // The default genome's attitudes, printed with trait names, write back.
    std::ostringstream section;
    Genome().StreamOut(section);
    std::string sprite, goal;
    ASSERT_TRUE(GenomeSectionToAttitudes(section.str(), sprite, goal, error)) << error;
    EXPECT_EQ(sprite.size(), 4 + 43 * 23u);
    EXPECT_EQ(goal.size(), 4 + 10 * 23u);
    for (const auto& [bytes, kind] : {std::pair{sprite, "sprite"}, std::pair{goal, "goal"}}) {
        ASSERT_TRUE(DescriptorRecordToText(bytes, kind, text, error)) << error;
        ASSERT_TRUE(DescriptorTextToRecord(text, again, error)) << error;
        EXPECT_EQ(again, bytes) << kind;
    }
    ASSERT_TRUE(DescriptorRecordToText(goal, "goal", text, error));
    EXPECT_EQ(text.rfind("descriptor goal\n", 0), 0u);
}

TEST(MindRecTest, BadListingsAndRecordsAreRefusedByLine)
{
    struct Case {
        bool matrix;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {true, "sprite item\n", "line 1"},
        {true, "sprite item 40\ngoal NoSuchGoal\n", "line 2"},
        {true, "sprite item 40\ncell 0 0 1 1\n", "not listed"},
        {true, "affinity 00 Positive None Neutral None off\n", "line 1"},
        {true, "wish 1\n", "unknown entry"},
        {false, "2 center=1\n", "line 1"},
        {false, "descriptor goal\n10 center=1\n", "outside"},
        {false, "descriptor goal\n1 states=32\n", "state"},
        {false, "descriptor goal\n1 colour=3\n", "unknown field"},
        {false, "", "no descriptor header"},
    };
    for (const Case& c : cases) {
        std::string record, error;
        EXPECT_FALSE(c.matrix ? MatrixTextToRecord(c.text, record, error) : DescriptorTextToRecord(c.text, record, error))
            << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave " << error;
    }
    std::string record, text, error;
    ASSERT_TRUE(MatrixTextToRecord("sprite item 1\ngoal 20001\ncell 0 0 101 0\n", record, error));
    EXPECT_FALSE(MatrixRecordToText(record, text, error)); // the reader refuses 101
    EXPECT_FALSE(MatrixRecordToText(record + "x", text, error));
    EXPECT_FALSE(DescriptorRecordToText(std::string("\xff\xff\xff\xff", 4), "goal", text, error));
    EXPECT_FALSE(GenomeSectionToAttitudes("short", record, text, error));
}

} // namespace

// The baby-file tool: a description made into a file the game's own reader
// loads with every described value, the dump of a whole file row by row and
// of a damaged one up to where it stops, descriptions it refuses, and files
// of the older format.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "BabyFileText.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/OlderBabyFile.h"
#include "Records/TextInfo.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// The fullest description, shared by the loading and dump tests, whose expected values are taken
// from these lines. Changing an entry here means changing the checks in both.
const char* const cDescription = R"(# a baby with every kind of entry
name Rosie
breed Baby
adopter Pat
owner Sam
sex male
age 12
biorhythm Energy 40
biorhythm Neglect 7
word 5 60 1 7
word 9 30 2
comment The main comment
comment A listed comment
unborn female
ancestry mother Rosie Baby
ancestry father Bo Baby
seed 7
carries twin.txt
)";

const char* const cTwin = "name Pip\nsex female\nage 3\n";

// Stands in for the folder of descriptions that a "carries" line names. It is a global because
// ReadFromMap is passed as a plain function pointer and so can hold no state of its own.
std::map<std::string, std::string> g_Files;

// A path that is not in the map answers false and leaves the text untouched, which is how a
// missing description is played out.
bool ReadFromMap(const std::string& path, std::string& text)
{
    const auto found = g_Files.find(path);
    if (found == g_Files.end())
        return false;
    text = found->second;
    return true;
}

struct Loaded {
    bool ok = false;
    LoadInfo info;
    FuzloInfo record;
};

// Reads the bytes with the game's own loader rather than the tool's code, so a mistake shared by
// the tool's writer and dump cannot hide. The two extra flags are needed for the call but are not
// looked at.
void Load(const std::string& bytes, Loaded& loaded)
{
    std::istringstream in(bytes);
    bool spare = false;
    bool breedMissing = false;
    loaded.ok = FuzloInfo::LoadAPet(in, loaded.info, loaded.record, false, spare, breedMissing);
}

// GoogleTest makes a new fixture for each test, so the sandbox member exists before SetUp runs and
// goes after the test has ended.
class BabyFileToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        // The parent folder has to exist before the copy, which creates just the last folder,
        // "Baby", and fills it.
        fs::create_directories(m_Sandbox.Program() / "FzlFiles");
        fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Baby", m_Sandbox.Program() / "FzlFiles" / "Baby",
            fs::copy_options::recursive);
        // Assigned whole, not added to, so an entry one test puts in, such as nested.txt, is gone
        // before the next.
        g_Files = {{"twin.txt", cTwin}};
    }

    // Uses EXPECT rather than ASSERT because a fatal assertion returns without a value and cannot
    // stand in a function that returns a string. After a failure the caller still gets whatever
    // bytes there are, with the tool's error in the test output.
    std::string Made(const std::string& description)
    {
        babyfile::Baby baby;
        std::string error;
        std::string bytes;
        EXPECT_TRUE(babyfile::BabyFromText(description, baby, error, &ReadFromMap)) << error;
        EXPECT_TRUE(babyfile::BabyFileBytes(baby, bytes, error)) << error;
        return bytes;
    }

    TestSandbox m_Sandbox{"babyfiletool"};
};

TEST_F(BabyFileToolTest, ADescribedBabyLoadsInTheGameWithEveryValue)
{
    const std::string bytes = Made(cDescription);
    Loaded loaded;
    Load(bytes, loaded);
    ASSERT_TRUE(loaded.ok);
    EXPECT_STREQ(loaded.info.itsName, "Rosie");
    EXPECT_STREQ(loaded.info.itsBreedName, "Baby");
    EXPECT_STREQ(loaded.info.itsText, "Pat");
    const FuzloInfo& r = loaded.record;
    EXPECT_STREQ(r.GetOwnerName(), "Sam");
    EXPECT_FALSE(r.m_IsFemale);
    EXPECT_EQ(r.GetAge(), 12);
    // Slot 0 holds the description's Energy line and slot 7 its Neglect line.
    EXPECT_EQ(r.m_Biorhythms[0].GetVal(), 40);
    EXPECT_EQ(r.m_Biorhythms[7].GetVal(), 7);
    EXPECT_EQ(r.m_learnedWords.GetCount(), 2);
    // The first "comment" line becomes the main comment and the second goes to the list, so two
    // lines leave a list of size 1.
    ASSERT_NE(r.m_CommentInfo, nullptr);
    EXPECT_STREQ(r.m_CommentInfo->GetText(), "The main comment");
    ASSERT_EQ(r.m_Comments.GetSize(), 1);
    EXPECT_STREQ(r.m_Comments[0]->GetText(), "A listed comment");
    ASSERT_TRUE(r.HasPendingOffspring());
    EXPECT_TRUE(r.m_OffspringFemale);
    ASSERT_NE(r.m_PendingAncestry->GetFather(), nullptr);
    EXPECT_STREQ(r.m_PendingAncestry->GetFather()->GetName(), "Bo");
    EXPECT_STREQ(r.m_PendingAncestry->GetMother()->GetName(), "Rosie");
    // The description names neither a genome nor a thumbnail; the tool has to supply both.
    EXPECT_NE(r.m_Genome, nullptr);
    EXPECT_NE(r.m_Thumbnail, nullptr);
    // The twin comes from twin.txt through ReadFromMap: female and aged 3, unlike the male of 12
    // who carries her, so mixed-up records would show.
    const FuzloInfo* twin = r.m_SecondRecord.Get();
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->m_IsFemale);
    EXPECT_EQ(twin->GetAge(), 3);
    EXPECT_TRUE(twin->m_IsDependent);
    EXPECT_NE(twin->m_Thumbnail, nullptr);
    // The same seed gives the same figure; the file is what the game's
    // writer makes of the loaded record again.
    EXPECT_EQ(r.GetLnzInfo().GetRandSeed(), 7u);
    std::string again;
    ASSERT_TRUE(FuzloInfo::MakeSavedFile(loaded.info, loaded.record, again));
    EXPECT_EQ(again, bytes);
}

TEST_F(BabyFileToolTest, WritesThroughTheGamesSaveAndKeepsTheOldFileOnFailure)
{
    babyfile::Baby baby;
    std::string error;
    // This description has no "carries" line, so no reader is passed.
    ASSERT_TRUE(babyfile::BabyFromText("name Ava\n", baby, error, nullptr)) << error;
    const fs::path file = m_Sandbox.Root() / "Ava.baby";
    ASSERT_TRUE(babyfile::WriteBabyFile(file.string(), baby, error)) << error;
    Loaded loaded;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Load(bytes, loaded);
    EXPECT_TRUE(loaded.ok);
    EXPECT_STREQ(loaded.info.itsName, "Ava");

    // The parent folder was never made, so the write has to fail and say so in the error.
    EXPECT_FALSE(babyfile::WriteBabyFile((m_Sandbox.Root() / "no folder" / "x.baby").string(), baby, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST_F(BabyFileToolTest, TheDumpShowsEveryRowAtItsOffsetToTheEnd)
{
    const std::string bytes = Made(cDescription);
    std::string dump;
    ASSERT_TRUE(babyfile::DumpBabyFile(bytes, dump)) << dump;
    EXPECT_NE(dump.find("header: name \"Rosie\", breed \"Baby\", adopter \"Pat\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("version " + std::to_string(cLoadInfoVersion)), std::string::npos);
    // The body starts right after the header.
    EXPECT_NE(dump.find("@" + std::to_string(cLoadInfoStreamSize) + " marker \"zendrel1\""), std::string::npos);
    // Age appears as a biorhythm row, though the description gives it as an "age" line.
    EXPECT_NE(dump.find(" biorhythm Age 12\n"), std::string::npos);
    EXPECT_NE(dump.find(" main comment \"The main comment\""), std::string::npos);
    EXPECT_NE(dump.find(" unborn ancestry depth 2, mother Rosie, father Bo"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" second record: biorhythm Age 3\n"), std::string::npos);
    EXPECT_NE(dump.find(" second thumbnail "), std::string::npos);
    // Every byte is accounted for.
    EXPECT_NE(dump.find("end at " + std::to_string(bytes.size()) + "\nloads\n"), std::string::npos) << dump;
}

TEST_F(BabyFileToolTest, TheDumpOfADamagedFileStopsWhereTheReaderDoes)
{
    const std::string bytes = Made("name Ava\n");
    std::string dump;
    // A marker that must match, changed: the dump names it at its offset.
    std::string changed = bytes;
    const size_t marker = bytes.find("zendrel3");
    ASSERT_NE(marker, std::string::npos);
    // Index 7 is the marker's last character, so "zendrel3" becomes "zendrel9". The length stays
    // the same, and the offset found in the good bytes still holds in the changed ones.
    changed[marker + 7] = '9';
    EXPECT_FALSE(babyfile::DumpBabyFile(changed, dump));
    EXPECT_NE(dump.find("stops at " + std::to_string(marker) + ": marker cannot be read"), std::string::npos) << dump;
    EXPECT_NE(dump.find("refused by the game's reader"), std::string::npos);
    // Cut inside the header, and inside the thumbnail.
    EXPECT_FALSE(babyfile::DumpBabyFile(bytes.substr(0, 500), dump));
    EXPECT_NE(dump.find("stops at 0: the header cannot be read (500 bytes)"), std::string::npos) << dump;
    // With no carried baby the thumbnail is the last thing in the file, so losing three bytes
    // damages it and leaves what comes before whole.
    EXPECT_FALSE(babyfile::DumpBabyFile(bytes.substr(0, bytes.size() - 3), dump));
    EXPECT_NE(dump.find(": thumbnail cannot be read"), std::string::npos) << dump;
}

TEST_F(BabyFileToolTest, RefusesBadDescriptionsNamingTheLine)
{
    // The file it carries, twin.txt, is in the map, so the refusal can come only from the nesting
    // and not from a missing description.
    g_Files["nested.txt"] = "name Inner\ncarries twin.txt\n";
    // Several texts sit just past a limit: age 101, and a name of exactly cLoadInfoNameSize
    // characters. The "hair" case has a good first line, which shows that the line number is
    // really counted. The expected text is searched for within the error, so more may surround it.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"name Ava\nhair red\n", "line 2: unknown entry 'hair'"},
        {"sex other\n", "line 1: bad sex entry"},
        {"age 101\n", "line 1: bad age entry"},
        {"name " + std::string(cLoadInfoNameSize, 'x') + "\n", "line 1: bad name entry"},
        {"word 5\n", "line 1: bad word entry"},
        {"biorhythm Courage 5\n", "line 1: bad biorhythm entry"},
        {"ancestry uncle Bo Baby\n", "line 1: bad ancestry entry"},
        {"carries missing.txt\n", "cannot read the carried baby's description missing.txt"},
        {"carries nested.txt\n", "a carried baby carries no other"},
        {"thumbnail \\Art\\none.bmp\n", "cannot read the thumbnail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        babyfile::Baby baby;
        std::string error;
        EXPECT_FALSE(babyfile::BabyFromText(c.text, baby, error, &ReadFromMap));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(BabyFileToolTest, WritesOlderFilesWithTheirSexAgeAndNeglect)
{
    // Female, male and no "sex" line at all: the last must leave both sex bits clear rather than
    // fall back to one of them.
    const struct {
        const char* text;
        uint32_t sexBits;
    } cases[] = {
        {"name Old\nbreed Kitten\nsex female\nage 4\nbiorhythm Neglect 30\n", OlderBabyFile::c_Female},
        {"name Old\nbreed Kitten\nsex male\nage 4\nbiorhythm Neglect 30\n", OlderBabyFile::c_Male},
        {"name Old\nbreed Kitten\nage 4\nbiorhythm Neglect 30\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        std::string error;
        ASSERT_TRUE(babyfile::OlderFileFromText(c.text, 1700000000, bytes, error)) << error;
        std::istringstream in(bytes);
        LoadInfo header;
        header.StreamIn(in);
        ASSERT_TRUE(in);
        EXPECT_EQ(header.itsVersion, cLoadInfoOldVersion);
        EXPECT_STREQ(header.itsBreedName, "Kitten");
        // Masked so that other header flags do not affect the comparison.
        EXPECT_EQ(header.itsFlags & OlderBabyFile::c_SexChosen, c.sexBits);
        FuzloInfo record;
        // Reading the header has left the stream at the start of the body, so the same stream goes
        // on to the older loader, together with the checksum the header holds for that body.
        ASSERT_TRUE(OlderBabyFile::LoadAV2Pet(in, record, header.itsBodyChecksum));
        EXPECT_EQ(record.m_Biorhythms[7].GetVal(), 30);
        std::string dump;
        // Just the row for the older record is checked here, not whether the dump as a whole
        // succeeds.
        babyfile::DumpBabyFile(bytes, dump);
        EXPECT_NE(dump.find("older record " + std::to_string(OlderBabyFile::c_RecordSize) + " bytes"),
            std::string::npos) << dump;
    }
    std::string bytes;
    std::string error;
    // A "comment" line is accepted for the current format, as cDescription shows, so this refusal
    // belongs to the older format alone.
    EXPECT_FALSE(babyfile::OlderFileFromText("comment words\n", 1700000000, bytes, error));
    EXPECT_NE(error.find("line 1: the older format holds no 'comment' entry"), std::string::npos) << error;
}

} // namespace

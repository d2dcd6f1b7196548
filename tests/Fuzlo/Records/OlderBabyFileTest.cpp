// Baby files of the older format: classified without loading, read into a
// partial record with the values they hand over, and completed at start-up
// through their breed (the fixture breed modules of the adoption tests).
// The files are synthetic, made by the baby-file writer's library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/SavedBabies.h"
#include "Characters/AssociationMatrix.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "OlderBabyWriter.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Records/OlderBabyFile.h"
#include "Shell/StandInCalls.h"
#include "support/BmpBuilder.h"
#include "support/TestSandbox.h"
#include "../World/fixtures/BreedLog.h"

namespace fs = std::filesystem;

namespace {
// A map keeps its entries in place while others are added, so a pointer handed out by
// FixtureBreedLog stays good until the map is cleared. The pet's address serves as a key and isn't
// followed, so a log can be read after its pet is gone.
std::map<const PetSprite*, BreedLog>& BreedLogs()
{
    static std::map<const PetSprite*, BreedLog> s_Logs;
    return s_Logs;
}
} // namespace

// The fixture breed's log, one entry per pet.
BreedLog* FixtureBreedLog(const PetSprite* pet)
{
    // Makes the entry at the first request. The function stands outside the unnamed namespaces,
    // which gives it external linkage.
    return &BreedLogs()[pet];
}

namespace {

// The time the older records are built with. ReadsTheFieldsAndTransferValues finds it again as the
// last-played time, a field it doesn't set itself.
constexpr int32_t cNow = 1700000000;
const fs::path cBreeds = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "adoption";

class OlderBabyFileTest : public ::testing::Test {
protected:
    // The globals have to exist before the user name is written through them. That name matters
    // later: a baby read from an older file gets it as its owner's name.
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        std::snprintf(g_ShlGlobals->m_lastUserName, sizeof g_ShlGlobals->m_lastUserName, "Pat");
        fs::create_directories(m_Sandbox.Program() / "Adopted Cubbit");
        // The breeds, catalogued as personalities: Kitten, Ghost (item 1,
        // not a pet), Climber, Bare.
        const fs::path dir = m_Sandbox.Program() / "Resource" / "Personalities";
        fs::create_directories(dir);
        for (const char* name : {"Kitten", "Climber", "Bare"}) {
            fs::copy_file(cBreeds / (std::string(name) + ".pers"), dir / (std::string(name) + ".pers"));
            const std::string path = std::string("\\Resource\\Personalities\\") + name + ".pers";
            // The catalogue gets the program path with backslashes, not the sandbox path. This is
            // the form a baby's header carries after loading.
            XDownload::GetLoadInfoFromDLL(DownloadInfo::GetPersonalityInfo(), eLoadType_Personality, path.c_str());
        }
        // Three modules give four entries because Kitten's holds a second one. The count is fatal,
        // since the tests rely on these breeds being installed.
        ASSERT_EQ(DownloadInfo::GetPersonalityInfo().GetSize(), 4);
        // These logs are global, so what an earlier test left is dropped.
        StandInCallLog().clear();
        testsupport::SavedBabyFiles().clear();
        testsupport::SavedBabyCallCounts().clear();
    }

    // The adopted babies live in static lists, which would carry over into the next test.
    void TearDown() override { FuzloInfo::DeallocateFuzloInfoArray(); }

    // Builds a file in the order the loader reads it: header, record, then the optional picture.
    // The flags go into the header.
    static std::string File(const char* breed, const babyfile::OlderBabyRecord& record, uint32_t flags = 0,
        const std::string& picture = {})
    {
        return babyfile::OlderBabyFileBytes(
            babyfile::OlderBabyHeader("Older", breed, eLoadType_Personality, flags), record, picture);
    }

    // Writes the file into the adopted-babies folder; its program path.
    std::string Put(const char* name, const std::string& bytes) const
    {
        // The file is written through the sandbox, but the result is the path the program uses,
        // with backslashes and relative to its folder.
        m_Sandbox.Write(fs::path("Adopted Cubbit") / name, bytes);
        return std::string("\\Adopted Cubbit\\") + name;
    }

    // Loads the file whole into a new adopted entry, as the start-up load
    // does; false when it did not load.
    bool Adopt(const std::string& path)
    {
        LoadInfo header;
        auto* record = new FuzloInfo;
        if (!FuzloInfo::LoadAnAdoptedPet(path.c_str(), header, *record, nullptr, false)) {
            // After a failed load the record isn't in any list yet, so it is deleted here.
            delete record;
            return false;
        }
        // Header and record go in together, because entry i of one list and record i of the other
        // describe the same baby.
        FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        return true;
    }

    static FuzloInfo& Record(int i) { return *FuzloInfo::s_AdoptedPetFuzloInfo[i]; }
    static LoadInfo& Entry(int i) { return FuzloInfo::s_AdoptedPetLoadInfo[i]; }

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (const auto& box : m_Headless->MessageBoxLog())
            captions.push_back(box.caption);
        return captions;
    }

    plat::HeadlessBackend* m_Headless = nullptr;
    TestSandbox m_Sandbox{"olderbaby"};
    // Built anew for each test, as Google Test makes a new fixture object for each, so a test can
    // change it freely.
    babyfile::OlderBabyRecord m_V2{cNow};
};

TEST_F(OlderBabyFileTest, ClassifiesWithoutLoading)
{
    const std::string good = File("Kitten", m_V2);
    std::string recordByte = good;
    // One flipped bit at the age's place: the length still fits and only the content is wrong.
    recordByte[cLoadInfoV2StreamSize + OlderBabyFile::c_AgeAt] ^= 1;
    std::string headerByte = good;
    headerByte[2] ^= 1; // a letter of the name
    std::string current = good;
    // Writes 0x0ACB0002, low byte first, over the header's version field. The record behind it is
    // untouched, so the file is refused for its header alone.
    current[792] = 0x02;
    current[793] = 0x00;
    current[794] = static_cast<char>(0xCB);
    current[795] = 0x0A;

    // A file can be sound and still lack its breed, which gives 7 and not the -1 of a damaged one.
    // Bytes behind the record don't count: 40 added ones change nothing, while one missing byte
    // makes the file invalid.
    const struct {
        const char* what;
        std::string bytes; // none: no file
        bool file;
        int32_t kind;
    } cases[] = {
        {"valid, breed installed", good, true, eLoadType_Personality},
        {"with a picture after it", good + std::string(40, 'x'), true, eLoadType_Personality},
        {"breed not installed", File("Tabby", m_V2), true, 7},
        {"a record byte changed", recordByte, true, -1},
        {"a header byte changed", headerByte, true, -1},
        {"current version in the header", current, true, -1},
        {"record one byte short", good.substr(0, good.size() - 1), true, -1},
        {"header only", good.substr(0, cLoadInfoV2StreamSize), true, -1},
        {"empty", "", true, -1},
        {"no file", "", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name, so the last one has to remove the file the case before it
        // left.
        if (c.file)
            Put("Case.baby", c.bytes);
        else
            fs::remove(m_Sandbox.Program() / "Adopted Cubbit" / "Case.baby");
        EXPECT_EQ(FuzloInfo::CheckForValidV2Pet("\\Adopted Cubbit\\Case.baby"), c.kind);
    }
    // A folder named like a baby file is not read.
    fs::create_directories(m_Sandbox.Program() / "Adopted Cubbit" / "Folder.baby");
    EXPECT_EQ(FuzloInfo::CheckForValidV2Pet("\\Adopted Cubbit\\Folder.baby"), -1);
}

TEST_F(OlderBabyFileTest, ReadsTheFieldsAndTransferValues)
{
    // Any value but 0 means true, so the 5 has to come out as a set flag.
    m_V2.SetI32(0, 5);                 // new-day flag
    // The settings start at byte 4 and the times at byte 44, four bytes a value: this limit lies
    // at 4 + 24 = 28, the runaway threshold at 36 and the last-fed time at 44 + 8 = 52.
    m_V2.SetI32(4 + 4 * 6, 33);        // play-neglect limit
    m_V2.SetI32(4 + 4 * 8, 44);        // runaway threshold
    m_V2.SetI32(44 + 4 * 2, 1234);     // last-fed time
    m_V2.SetI32(44 + 4 * 6, 5678);     // last-saved time
    m_V2.SetI32(44 + 4 * 7, 99);       // figure seed
    m_V2.SetBiorhythm(0, 70);
    // Below the allowed range, so it has to be read as 0. The 70 above it comes through unchanged.
    m_V2.SetBiorhythm(3, -5);
    // Each slot gets a value that names it: slot 13 must come back as 113, so a shifted read
    // shows.
    for (int i = 0; i < FuzloInfoV2TransferData::c_NumValues; ++i)
        m_V2.SetTransferValue(i, 100 + i);
    m_V2.SetI32(OlderBabyFile::c_StampAt, 4242);
    m_V2.SetAttitude(3, 17);
    // The daily block's first and last values, slice for slice.
    m_V2.SetI32(OlderBabyFile::c_DailyBlockAt, 71);
    // The last four bytes of the block, which must land in its last element. A wrong size or order
    // would put the -72 elsewhere.
    m_V2.SetI32(OlderBabyFile::c_DailyBlockAt + OlderBabyFile::c_DailyBlockSize - 4, -72);

    // The age is the older one plus 12, held to 100: 50 gives 62, and 95 gives 107 and so 100.
    // Neglect is held between 0 and 100, so 150 becomes 100 and -3 becomes 0.
    const struct {
        int32_t age;
        int32_t neglect;
        int32_t expectedAge;
        int32_t expectedNeglect;
    } cases[] = {
        {0, 150, 12, 100}, // the older age 0 is juvenile; the neglect level is held to 100
        {50, 40, 62, 40},
        {95, -3, 100, 0},
        {0x7FFFFFFF, 0, 100, 0}, // the juvenile age added without overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        m_V2.SetAge(c.age);
        m_V2.SetNeglect(c.neglect);
        // The loader for the record expects the stream to stand behind the header, so the header's
        // bytes are cut off. Its sum is passed separately.
        const std::string bytes = File("Kitten", m_V2);
        std::istringstream in(bytes.substr(cLoadInfoV2StreamSize));
        FuzloInfo record;
        // Taken away beforehand, so the check for a history below shows that loading made one.
        record.m_VeterinaryHistory.reset();
        ASSERT_TRUE(OlderBabyFile::LoadAV2Pet(in, record, OlderBabyFile::CheckSum(m_V2.Bytes().data(),
                                                                    m_V2.Bytes().size())));
        EXPECT_EQ(record.GetAge(), c.expectedAge);
        EXPECT_EQ(record.GetBiorhythmValue(7), c.expectedNeglect);
        EXPECT_EQ(record.GetBiorhythmValue(0), 70);
        EXPECT_EQ(record.GetBiorhythmValue(3), 0);
        EXPECT_TRUE(record.m_NewDayFlag);
        EXPECT_EQ(record.m_PlayNeglectLimit, 33);
        EXPECT_EQ(record.m_RunawayThreshold, 44);
        EXPECT_EQ(record.m_LastFedTime, 1234);
        EXPECT_EQ(record.m_LastPlayedTime, cNow);
        EXPECT_EQ(record.m_SaveTime, 5678);
        EXPECT_EQ(record.m_SavedSeed, 99u);
        EXPECT_EQ(record.m_UniqueNumber, 4242u);
        // Fatal, because the next lines read through the pointer. The transfer data also marks a
        // baby that still waits to be completed: it is gone once FixUpVersionIIFuzlo is done.
        ASSERT_NE(record.m_V2TransferData, nullptr);
        EXPECT_EQ(record.m_V2TransferData->m_Values[0], 100);
        EXPECT_EQ(record.m_V2TransferData->m_Values[13], 113);
        EXPECT_NE(record.m_VeterinaryHistory, nullptr);
        EXPECT_NE(record.GetAssociationMatrix(), nullptr);
        // The identification number has six digits. Only its range is checked, not its value.
        EXPECT_GE(record.m_IdNumber, 100000);
        EXPECT_LE(record.m_IdNumber, 999999);
        EXPECT_EQ(record.m_BirthDate, 0);
        EXPECT_EQ(record.m_ConceptionTime, 0);
        EXPECT_NE(record.m_TextInfo, nullptr);
        EXPECT_STREQ(record.GetOwnerName(), "Pat");
        EXPECT_EQ(record.m_Block[0][0][0][0], 71);
        EXPECT_EQ(record.m_Block[7][4][2][4], -72);
    }

    // A short record or a wrong sum leaves the record as it was.
    const FuzloInfo fresh;
    const std::string bytes = File("Kitten", m_V2);
    const uint16_t sum = OlderBabyFile::CheckSum(m_V2.Bytes().data(), m_V2.Bytes().size());
    for (const auto& [what, body, checksum] : {
             // The cast brings the sum back to 16 bits, so 65535 + 1 wraps to 0 and still differs
             // from the right sum.
             std::tuple<const char*, std::string, uint16_t>{"short", bytes.substr(cLoadInfoV2StreamSize, 33219), sum},
             {"wrong sum", bytes.substr(cLoadInfoV2StreamSize), static_cast<uint16_t>(sum + 1)}}) {
        SCOPED_TRACE(what);
        std::istringstream in(body);
        FuzloInfo record;
        EXPECT_FALSE(OlderBabyFile::LoadAV2Pet(in, record, checksum));
        // Nothing may be handed over before the whole record has been read and summed, so the
        // record must still show the values of a fresh one.
        EXPECT_EQ(record.m_V2TransferData, nullptr);
        EXPECT_EQ(record.GetAge(), fresh.GetAge());
        EXPECT_EQ(record.m_UniqueNumber, 0u);
    }
}

TEST_F(OlderBabyFileTest, CompletesAtStartUpThroughItsBreedAndSavesInTheCurrentFormat)
{
    const struct {
        uint32_t flags;
        bool female;    // checked when the sex was chosen
        bool chosen;
        // With a sex flag in the file, the sex is fixed and the entry ends without these bits.
        // With neither, the sex is left to chance and the entry ends with all of them set.
        uint32_t sexBitsAfter;
    } cases[] = {
        {OlderBabyFile::c_Female, true, true, 0},
        {OlderBabyFile::c_Male, false, true, 0},
        {0, false, false, OlderBabyFile::c_SexChosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Empties the static lists, so that index 0 is this case's baby again.
        FuzloInfo::DeallocateFuzloInfoArray();
        testsupport::SavedBabyFiles().clear();
        testsupport::SavedBabyCallCounts().clear();
        StandInCallLog().clear();
        // A header naming some other module: the installed breed's is used.
        LoadInfo header = babyfile::OlderBabyHeader("Older", "Kitten", eLoadType_Personality, c.flags | 0x3);
        std::snprintf(header.itsDLLName, sizeof header.itsDLLName, "\\Elsewhere\\evil.so");
        ASSERT_TRUE(Adopt(Put("Older.baby", babyfile::OlderBabyFileBytes(header, m_V2))));
        // The older version number stays on the entry after loading. It is what sets a baby still
        // to be completed apart from a finished one.
        ASSERT_EQ(Entry(0).itsVersion, cLoadInfoOldVersion);
        // The fixture breed draws no head shot: the picture a file needs.
        testsupport::GiveThumbnail(Record(0));
        EXPECT_STREQ(Entry(0).itsDLLName, "\\Resource\\Personalities\\Kitten.pers");
        EXPECT_EQ(Entry(0).itsItemIndex, 0);
        // The file asked for 0x3 in the low bits and the entry has 1, so these come from the
        // installed breed, just like the module path and the item index.
        EXPECT_EQ(Entry(0).itsFlags & ~OlderBabyFile::c_SexChosen, 1u); // the catalogue's flags
        EXPECT_FALSE(Record(0).m_NewDayFlag);
        // Noted before completion. For a file without a sex flag the value can't be predicted, so
        // the test asks that completion keeps whatever loading chose.
        const bool randomSex = Record(0).m_IsFemale;

        // Not yet completed: no save path writes it.
        FuzloInfo::SaveAdoptedPets();
        EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(Entry(0), Record(0), false));
        EXPECT_TRUE(testsupport::SavedBabyFiles().empty());

        // The refused saves above may have left calls in the log. It is emptied so that the two
        // calls counted below belong to the completion.
        StandInCallLog().clear();
        BreedLogs().clear();
        FuzloInfo::FixUpVersionIIFuzlo(false);
        // One pet of the breed was brought to life hidden and drew its head
        // shot in the thumbnail colour.
        ASSERT_EQ(BreedLogs().size(), 1u);
        EXPECT_TRUE(BreedLogs().begin()->second.initHidden);
        EXPECT_EQ(BreedLogs().begin()->second.headShots, std::vector<int32_t>{eColorType_Highlight});
        EXPECT_EQ(Entry(0).itsVersion, cLoadInfoVersion);
        EXPECT_EQ(Record(0).m_V2TransferData, nullptr);
        EXPECT_NE(Record(0).m_Genome, nullptr);
        EXPECT_NE(Record(0).GetSpriteAttitudes(), nullptr);
        EXPECT_NE(Record(0).GetGoalAttitudes(), nullptr);
        EXPECT_NE(Record(0).GetAssociationMatrix(), nullptr);
        EXPECT_EQ(Record(0).m_IsFemale, c.chosen ? c.female : randomSex);
        EXPECT_EQ(Entry(0).itsFlags & OlderBabyFile::c_SexChosen, c.sexBitsAfter);
        // Saved once, inside the watcher's lock.
        EXPECT_EQ(testsupport::SavedBabyFiles(), std::vector<std::string>{"Adopted Cubbit\\Older.baby"});
        ASSERT_EQ(testsupport::SavedBabyCallCounts().size(), 1u);
        ASSERT_EQ(testsupport::SavedBabyCallCounts()[0], 1u);
        EXPECT_EQ(StandInCallLog()[0].name, "DirSpyTask::LockAdoptedBabys");
        ASSERT_EQ(StandInCallLog().size(), 2u);
        EXPECT_EQ(StandInCallLog()[1].name, "DirSpyTask::UnlockAdoptedBabys");
        // Done once: a second pass changes nothing.
        FuzloInfo::FixUpVersionIIFuzlo(false);
        EXPECT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    }
}

TEST_F(OlderBabyFileTest, ABreedThatMakesNoPetLeavesTheBabyInItsOlderForm)
{
    const std::string bytes = File("Ghost", m_V2);
    const std::string path = Put("Ghost.baby", bytes);
    // Adoption succeeds because the breed is in the catalogue. Only the attempt to bring a pet of
    // it to life fails, at completion.
    ASSERT_TRUE(Adopt(path));
    FuzloInfo::FixUpVersionIIFuzlo(false);
    EXPECT_EQ(Entry(0).itsVersion, cLoadInfoOldVersion);
    EXPECT_NE(Record(0).m_V2TransferData, nullptr);
    EXPECT_EQ(Record(0).m_Genome, nullptr);
    // Every save leaves its older file alone: the baby's own and
    // shut-down's save of all.
    EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(Entry(0), Record(0), false));
    FuzloInfo::SaveAdoptedPets();
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    std::string kept;
    // Compares the file itself, since the list of saved files only shows the saves that went
    // through the test's own writer.
    ASSERT_TRUE(plat::ReadRegularFile(m_Sandbox.Full(path), bytes.size() + 1, kept));
    EXPECT_EQ(kept, bytes);
}

TEST_F(OlderBabyFileTest, AMissingBreedMovesTheFileWithTheImportWarning)
{
    struct Case {
        const char* what;
        bool screenSaver;
        bool warnSwitch;
        size_t warnings;
        const char* movedTo;
    };
    // A file of that name moved earlier is never replaced: the next free
    // name is taken.
    const Case cases[] = {
        {"warned", false, true, 1, "Stray 2.baby"},
        {"switched off", false, false, 0, "Stray 3.baby"},
        {"screen saver", true, true, 0, "Stray 4.baby"},
    };
    const fs::path missing = m_Sandbox.Program() / "Fuzlo Missing Breedz";
    m_Sandbox.Write(fs::path("Fuzlo Missing Breedz") / "Stray.baby", "earlier");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ShlGlobals->m_shlMode = c.screenSaver ? eShlModeScreenSaver : eShlModeWindow;
        g_DlgGlobals->m_warnAboutNoBreed = c.warnSwitch;
        // The dialog log grows over the cases, so the number of warnings is the difference from
        // here.
        const size_t before = m_Headless->DialogLog().size();
        const std::string bytes = File("Tabby", m_V2);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Adopt(Put("Stray.baby", bytes)));
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit" / "Stray.baby"));
        // The size of the file put there first shows that it still has its old content.
        EXPECT_EQ(fs::file_size(missing / "Stray.baby"), std::strlen("earlier"));
        EXPECT_EQ(fs::file_size(missing / c.movedTo), bytes.size());
        // The warning with its don't-show-again switch is a dialog.
        ASSERT_EQ(m_Headless->DialogLog().size() - before, c.warnings);
        if (c.warnings == 1) {
            EXPECT_EQ(m_Headless->DialogLog().back().title, "Error During Import");
        }
    }
}

TEST_F(OlderBabyFileTest, ThePictureIsOptionalAndADamagedFileStaysWithItsWarning)
{
    testsupport::BmpBuilder dib;
    // The picture in a baby file is a bare bitmap that starts with its info header, so the builder
    // leaves the file header out.
    dib.fileHeader = false;
    dib.width = 4;
    dib.height = 4;
    dib.colors.assign(256, plat::ColorQuad{});
    dib.colorsUsed = 256;
    const std::string picture = dib.Build();

    ASSERT_TRUE(Adopt(Put("Pictured.baby", File("Kitten", m_V2, 0, picture))));
    ASSERT_NE(Record(0).m_Thumbnail, nullptr);
    EXPECT_NE(Record(0).m_Thumbnail->GetDib(), nullptr);
    ASSERT_TRUE(Adopt(Put("Plain.baby", File("Kitten", m_V2))));
    EXPECT_EQ(Record(1).m_Thumbnail, nullptr);
    // A picture that is cut off is no picture.
    const std::string cut = File("Kitten", m_V2, 0, picture);
    // Three bytes short, so the picture's data can't be complete. The record before it is whole,
    // and the baby loads without a thumbnail.
    ASSERT_TRUE(Adopt(Put("Cut.baby", cut.substr(0, cut.size() - 3))));
    EXPECT_EQ(Record(2).m_Thumbnail, nullptr);
    // A missing or cut picture is no error to the user: none of the three loads may have shown a
    // message.
    EXPECT_TRUE(m_Headless->MessageBoxLog().empty());

    // A damaged record: the data-corruption warning naming it; it is kept
    // aside, bytes as they were.
    std::string damaged = File("Kitten", m_V2);
    // One flipped bit in the record makes its sum wrong while the length stays right, so the
    // damage shows only through the checksum.
    damaged[cLoadInfoV2StreamSize + 100] ^= 0x10;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Adopt(Put("Damaged.baby", damaged)));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit" / "Damaged.baby"));
    // Moved out of the way under a new ending with its full length, so the next start doesn't meet
    // it as a baby file again and its data isn't lost.
    EXPECT_EQ(fs::file_size(m_Sandbox.Program() / "Adopted Cubbit" / "Damaged.baby.corrupt"), damaged.size());
    ASSERT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_EQ(m_Headless->MessageBoxLog()[0].caption, "Error Loading Adopted Cubbit");
    EXPECT_NE(m_Headless->MessageBoxLog()[0].text.find("Damaged.baby"), std::string::npos);
    EXPECT_NE(m_Headless->MessageBoxLog()[0].text.find("Data Corruption"), std::string::npos);
}

} // namespace

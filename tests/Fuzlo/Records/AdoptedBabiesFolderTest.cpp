// The start-up load of the adopted-babies folder: empty and missing
// folders, a session-identifier clash written back inside the watcher's
// lock, a GUID clash told apart without a write, a carrier and its
// dependent, a damaged file kept aside with its warning, names that could
// not be saved again, the neglect
// rules and the daily ageing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/System/Clock.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/StandInCalls.h"
#include "support/SavedBabies.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t cFolderNow = 1700000000;

class AdoptedBabiesFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        plat::SetWallClockForTesting(cFolderNow);
        g_ShlGlobals->m_started = true;
    }
    void TearDown() override { FuzloInfo::DeallocateFuzloInfoArray(); }

    using Adjust = std::function<void(LoadInfo&, FuzloInfo&)>;

    void Put(const char* file, int16_t sessionID, int32_t age = 0, const Adjust& adjust = {})
    {
        LoadInfo header;
        header.itsClassID = sessionID;
        header.itsGUID.MakeGUID();
        SafeStringCopy(header.itsBreedName, "Baby", sizeof header.itsBreedName);
        FuzloInfo record;
        record.m_SaveTime = cFolderNow;
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, age);
        testsupport::GiveThumbnail(record);
        if (adjust)
            adjust(header, record);
        std::string bytes;
        ASSERT_TRUE(FuzloInfo::MakeSavedFile(header, record, bytes));
        m_Sandbox.Write(fs::path("Adopted Cubbit") / file, bytes);
    }
    static int Count() { return FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); }
    std::string Bytes(const char* file) const
    {
        std::ifstream in(m_Sandbox.Program() / "Adopted Cubbit" / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TestSandbox m_Sandbox{"adoptedfolder"};
    plat::HeadlessBackend* m_Headless = nullptr;
};

TEST_F(AdoptedBabiesFolderTest, EmptyAndMissingFoldersGiveNoBabiesAndNoMessages)
{
    FuzloInfo::LoadAdoptedPets();
    fs::create_directories(m_Sandbox.Program() / "Adopted Cubbit");
    FuzloInfo::LoadAdoptedPets();
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(m_Headless->MessageBoxLog().empty());
}

TEST_F(AdoptedBabiesFolderTest, ASessionIdentifierClashIsWrittenBackInsideTheLock)
{
    Put("A.baby", 3005);
    Put("B.baby", 3005);
    StandInCallLog().clear();
    FuzloInfo::LoadAdoptedPets();
    ASSERT_EQ(Count(), 2);
    const LoadInfo& first = FuzloInfo::s_AdoptedPetLoadInfo[0];
    const LoadInfo& second = FuzloInfo::s_AdoptedPetLoadInfo[1];
    // The file found first keeps its identifier; the other gets a new one
    // and is saved with it at once.
    EXPECT_EQ(first.itsClassID, 3005);
    EXPECT_NE(second.itsClassID, 3005);
    EXPECT_GE(second.itsClassID, 3000);
    EXPECT_NE(first.itsGUID, second.itsGUID);
    ASSERT_EQ(testsupport::SavedBabyFiles(),
        std::vector<std::string>{std::string("Adopted Cubbit\\") + second.itsName + ".baby"});
    ASSERT_EQ(testsupport::SavedBabyCallCounts(), std::vector<size_t>{1});
    EXPECT_EQ(StandInCallLog()[0].name, "DirSpyTask::LockAdoptedBabys");
    EXPECT_EQ(StandInCallLog()[1].name, "DirSpyTask::UnlockAdoptedBabys");
}

// A file that cannot be read (a damaged body, cut short, random bytes,
// empty) is set aside under a free name before anything can be written
// under its name, its bytes as they were; the box names the file where it
// really is (the player data folder), and a baby saved later under the same
// name leaves the damaged bytes alone.
TEST_F(AdoptedBabiesFolderTest, ADamagedFileIsKeptAsideAndNamedWhereItIs)
{
    // The new data folder takes a copy of the program folder's babies.
    Put("Good.baby", 3001);
    const fs::path data = m_Sandbox.Root() / "data";
    plat::SetPlayerDataFolder(data.string());
    std::string error;
    ASSERT_TRUE(plat::PreparePlayerDataFolder(error)) << error;
    fs::remove_all(m_Sandbox.Program() / "Adopted Cubbit");
    const fs::path folder = data / "Adopted Cubbit";
    ASSERT_TRUE(fs::exists(folder / "Good.baby"));
    std::string whole;
    {
        std::ifstream in(folder / "Good.baby", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string flipped = whole;
    flipped[cLoadInfoStreamSize + 79] ^= 0x10; // the figure seed: the body check fails
    std::string noise(700, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i * 131 + 7);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"damaged body", flipped},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"random", noise},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FuzloInfo::DeallocateFuzloInfoArray();
        m_Headless->ClearLogs();
        fs::remove(folder / "Bad.baby.corrupt");
        {
            std::ofstream(folder / "Bad.baby", std::ios::binary | std::ios::trunc) << c.bytes;
        }
        ::testing::internal::CaptureStderr();
        FuzloInfo::LoadAdoptedPets();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(Count(), 1);
        EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Good");
        ASSERT_EQ(m_Headless->MessageBoxLog().size(), 1u);
        const std::string& text = m_Headless->MessageBoxLog()[0].text;
        EXPECT_NE(text.find((folder / "Bad.baby").string()), std::string::npos) << text;
        EXPECT_EQ(text.find(m_Sandbox.Program().string()), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(folder / "Bad.baby"));
        std::ifstream in(folder / "Bad.baby.corrupt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes);
        EXPECT_NE(err.find((folder / "Bad.baby.corrupt").string()), std::string::npos) << err;
    }

    // A baby saved under the name now gets a file of its own.
    LoadInfo header = FuzloInfo::s_AdoptedPetLoadInfo[0];
    SafeStringCopy(header.itsName, "Bad", sizeof header.itsName);
    ASSERT_TRUE(FuzloInfo::SaveAnAdoptedPet(header, *FuzloInfo::s_AdoptedPetFuzloInfo[0], false));
    EXPECT_TRUE(fs::exists(folder / "Bad.baby"));
    EXPECT_EQ(fs::file_size(folder / "Bad.baby.corrupt"), 0u) << "the last case's bytes are kept";

    // Running as the screen saver, a damaged file is kept aside without a word.
    FuzloInfo::DeallocateFuzloInfoArray();
    m_Headless->ClearLogs();
    g_ShlGlobals->m_shlMode = eShlModeScreenSaver;
    {
        std::ofstream(folder / "Worse.baby", std::ios::binary) << noise;
    }
    ::testing::internal::CaptureStderr();
    FuzloInfo::LoadAdoptedPets();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_Headless->MessageBoxLog().empty());
    EXPECT_TRUE(fs::exists(folder / "Worse.baby.corrupt"));
}

// A file whose name its baby could not be saved under (a tab in it, a
// backslash, dots only) is not brought in: the player is told which file,
// once, and the file stays as it is; nothing tries to save it. Dots inside
// a name ("Mr..Fluffy") are no such name.
TEST_F(AdoptedBabiesFolderTest, ABabyWhoseNameCannotBeSavedIsNotBroughtInAndIsTold)
{
    Put("Good.baby", 3001);
    Put("Mr..Fluffy.baby", 3002);
    const char* const refused[] = {"Tab\tName.baby", "..\\..\\evil.baby", "..baby"};
    int16_t id = 3003;
    for (const char* file : refused)
        Put(file, id++);
    ::testing::internal::CaptureStderr();
    FuzloInfo::LoadAdoptedPets();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(Count(), 2);
    std::set<std::string> names;
    for (int32_t i = 0; i < Count(); ++i)
        names.insert(FuzloInfo::s_AdoptedPetLoadInfo[i].itsName);
    EXPECT_EQ(names, (std::set<std::string>{"Good", "Mr..Fluffy"}));
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), std::size(refused));
    for (const char* file : refused) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit" / file));
        EXPECT_NE(err.find(std::string(file) + " has a name a baby cannot be saved under"), std::string::npos) << err;
        bool boxed = false;
        for (const auto& box : m_Headless->MessageBoxLog())
            boxed = boxed || box.text.find(file) != std::string::npos;
        EXPECT_TRUE(boxed);
    }
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    // Told once: the next look at the folder says nothing more.
    FuzloInfo::DeallocateFuzloInfoArray();
    m_Headless->ClearLogs();
    FuzloInfo::LoadAdoptedPets();
    EXPECT_TRUE(m_Headless->MessageBoxLog().empty());
}

// A current file whose breed is not installed goes to the missing-breed
// folder under a free name (a file already there is never replaced), with
// a warning about this file, not the older format's import warning.
TEST_F(AdoptedBabiesFolderTest, ACurrentFileWithoutItsBreedIsMovedUnderAFreeNameAndTold)
{
    const fs::path missing = m_Sandbox.Program() / "Fuzlo Missing Breedz";
    m_Sandbox.Write(fs::path("Fuzlo Missing Breedz") / "Rex.baby", "earlier");
    Put("Rex.baby", 3001, 0, [](LoadInfo& header, FuzloInfo&) {
        SafeStringCopy(header.itsDLLName, "\\Resource\\Personalities\\Gone.pers", sizeof header.itsDLLName);
    });
    const std::string bytes = Bytes("Rex.baby");
    ::testing::internal::CaptureStderr();
    FuzloInfo::LoadAdoptedPets();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit" / "Rex.baby"));
    std::ifstream earlier(missing / "Rex.baby", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), std::istreambuf_iterator<char>()), "earlier");
    std::ifstream moved(missing / "Rex 2.baby", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), std::istreambuf_iterator<char>()), bytes);
    EXPECT_NE(err.find((missing / "Rex 2.baby").string()), std::string::npos) << err;
    ASSERT_EQ(m_Headless->DialogLog().size(), 1u);
    EXPECT_EQ(m_Headless->DialogLog()[0].title, "Error Loading Adopted Cubbit");
    std::string texts;
    for (const auto& [id, text] : m_Headless->DialogLog()[0].texts)
        texts += text + "\n";
    EXPECT_NE(texts.find("breed that is not installed"), std::string::npos) << texts;
    EXPECT_NE(texts.find((missing / "Rex 2.baby").string()), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Cubbit II"), std::string::npos) << texts;
}

// A neglect step or stored age at the end of the 32-bit range is clamped,
// not overflowed.
TEST_F(AdoptedBabiesFolderTest, AHugeNeglectStepIsClamped)
{
    constexpr int32_t day = 86400;
    Put("Huge.baby", 3001, 40, [](LoadInfo&, FuzloInfo& record) {
        record.m_LastFedTime = cFolderNow - 3 * day;
        record.m_FeedNeglectMark = cFolderNow - 2 * day;
        record.m_FeedNeglectLimit = 50;
        record.m_FeedNeglectStep = 0x7FFFFFFF;
        record.m_LastPlayedTime = cFolderNow;
        record.SetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm, 5);
    });
    FuzloInfo::LoadAdoptedPets();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[0]->GetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm), 100);
}

TEST_F(AdoptedBabiesFolderTest, ANewDayAgesEveryBaby)
{
    const struct {
        const char* file;
        int32_t age;
        int32_t aged;
    } cases[] = {{"A.baby", 12, 15}, {"B.baby", 13, 19}, {"C.baby", 98, 100}, {"D.baby", 0, 3}};
    int16_t id = 3001;
    for (const auto& c : cases)
        Put(c.file, id++, c.age);
    g_ShlGlobals->m_newDay = true;
    FuzloInfo::LoadAdoptedPets();
    ASSERT_EQ(Count(), 4);
    for (int i = 0; i < Count(); ++i) {
        const std::string name = FuzloInfo::s_AdoptedPetLoadInfo[i].itsName;
        for (const auto& c : cases) {
            if (name + ".baby" == c.file) {
                EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[i]->GetAge(), c.aged) << name;
                EXPECT_TRUE(FuzloInfo::s_AdoptedPetFuzloInfo[i]->m_NewDayFlag) << name;
            }
        }
    }
}

TEST_F(AdoptedBabiesFolderTest, AGuidClashGivesOneBabyANewGuidAndRewritesNothing)
{
    XGUID shared;
    ASSERT_TRUE(shared.MakeGUID());
    const Adjust same = [&shared](LoadInfo& header, FuzloInfo&) { header.itsGUID = shared; };
    Put("A.baby", 3001, 0, same);
    Put("B.baby", 3002, 0, same);
    const std::string a = Bytes("A.baby");
    const std::string b = Bytes("B.baby");
    FuzloInfo::LoadAdoptedPets();
    ASSERT_EQ(Count(), 2);
    const LoadInfo& first = FuzloInfo::s_AdoptedPetLoadInfo[0];
    const LoadInfo& second = FuzloInfo::s_AdoptedPetLoadInfo[1];
    // Both keep their session identifiers; exactly one keeps the GUID, and
    // the other's record gets a new identity stamp.
    EXPECT_EQ(first.itsClassID + second.itsClassID, 3001 + 3002);
    EXPECT_NE(first.itsGUID, second.itsGUID);
    EXPECT_TRUE(first.itsGUID == shared || second.itsGUID == shared);
    const int changed = first.itsGUID == shared ? 1 : 0;
    EXPECT_NE(FuzloInfo::s_AdoptedPetFuzloInfo[changed]->m_UniqueNumber, 0u);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[1 - changed]->m_UniqueNumber, 0u);
    // A GUID clash alone writes nothing back.
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    EXPECT_EQ(Bytes("A.baby"), a);
    EXPECT_EQ(Bytes("B.baby"), b);
}

TEST_F(AdoptedBabiesFolderTest, ACarriersSecondRecordIsADependentEntrySavedOnlyInsideItsCarrier)
{
    Put("Mum.baby", 3001, 40, [](LoadInfo&, FuzloInfo& record) {
        auto* pup = new FuzloInfo;
        pup->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, 1);
        testsupport::GiveThumbnail(*pup);
        record.SetDependentRecord(pup);
    });
    FuzloInfo::LoadAdoptedPets();
    ASSERT_EQ(Count(), 2);
    const LoadInfo& mum = FuzloInfo::s_AdoptedPetLoadInfo[0];
    const LoadInfo& pup = FuzloInfo::s_AdoptedPetLoadInfo[1];
    FuzloInfo* carrier = FuzloInfo::s_AdoptedPetFuzloInfo[0].Get();
    FuzloInfo* dependent = FuzloInfo::s_AdoptedPetFuzloInfo[1].Get();
    EXPECT_EQ(mum.itsClassID, 3001);
    EXPECT_GE(pup.itsClassID, 3000);
    EXPECT_NE(pup.itsClassID, mum.itsClassID);
    EXPECT_NE(pup.itsGUID, mum.itsGUID);
    EXPECT_EQ(carrier->m_SecondRecord.Get(), dependent);
    EXPECT_TRUE(dependent->GetIsDependent());
    EXPECT_FALSE(carrier->GetIsDependent());
    EXPECT_EQ(dependent->GetAge(), 1);
    EXPECT_NE(dependent->m_Thumbnail, nullptr);
    // The dependent's new identifier needs no file of its own.
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());

    FuzloInfo::SaveAdoptedPets();
    EXPECT_EQ(testsupport::SavedBabyFiles(), std::vector<std::string>{"Adopted Cubbit\\Mum.baby"});
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Sandbox.Program() / "Adopted Cubbit"), fs::directory_iterator()),
        1);
}

// The feeding rule over a fixed calendar: a mark a whole day after the last
// meal and a whole day before now raises the neglect by its step, below the
// limit, for a baby that neither carries nor depends on another; the last
// time moves up to the mark. The play rule never changes a loaded baby: its
// limit is not saved.
TEST_F(AdoptedBabiesFolderTest, TheNeglectRulesOverAFixedCalendar)
{
    constexpr int32_t day = 86400;
    constexpr int32_t hour = 3600;
    const struct {
        const char* file;
        int32_t lastFed;
        int32_t mark;
        int32_t neglect;
        bool carrier;
        int32_t neglectAfter;
        int32_t lastFedAfter;
    } cases[] = {
        {"Hungry.baby", cFolderNow - 3 * day, cFolderNow - 2 * day, 5, false, 15, cFolderNow - 2 * day},
        {"MarkTooSoon.baby", cFolderNow - 3 * day, cFolderNow - 3 * day + 23 * hour, 5, false, 5, cFolderNow - 3 * day},
        {"MarkTooRecent.baby", cFolderNow - 3 * day, cFolderNow - 23 * hour, 5, false, 5, cFolderNow - 3 * day},
        {"AtLimit.baby", cFolderNow - 3 * day, cFolderNow - 2 * day, 50, false, 50, cFolderNow - 3 * day},
        {"Carrier.baby", cFolderNow - 3 * day, cFolderNow - 2 * day, 5, true, 5, cFolderNow - 2 * day},
    };
    int16_t id = 3001;
    for (const auto& c : cases) {
        Put(c.file, id++, 40, [&c](LoadInfo&, FuzloInfo& record) {
            record.m_LastFedTime = c.lastFed;
            record.m_FeedNeglectMark = c.mark;
            record.m_FeedNeglectLimit = 50;
            record.m_FeedNeglectStep = 10;
            record.m_LastPlayedTime = c.lastFed;
            record.m_PlayNeglectMark = c.mark;
            record.m_PlayNeglectStep = 7;
            record.SetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm, c.neglect);
            if (c.carrier) {
                auto* pup = new FuzloInfo;
                testsupport::GiveThumbnail(*pup);
                record.SetDependentRecord(pup);
            }
        });
    }
    FuzloInfo::LoadAdoptedPets();
    for (int i = 0; i < Count(); ++i) {
        if (FuzloInfo::s_AdoptedPetFuzloInfo[i]->GetIsDependent())
            continue;
        const std::string name = FuzloInfo::s_AdoptedPetLoadInfo[i].itsName;
        const FuzloInfo& record = *FuzloInfo::s_AdoptedPetFuzloInfo[i];
        for (const auto& c : cases) {
            if (name + ".baby" != c.file)
                continue;
            SCOPED_TRACE(c.file);
            EXPECT_EQ(record.GetBiorhythmValue(FuzloInfo::c_NeglectBiorhythm), c.neglectAfter);
            EXPECT_EQ(record.m_LastFedTime, c.lastFedAfter);
            EXPECT_EQ(record.m_LastPlayedTime, c.lastFed);
        }
    }
    EXPECT_EQ(Count(), 6);
}

} // namespace

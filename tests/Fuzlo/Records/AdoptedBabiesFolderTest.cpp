// The start-up load of the adopted-babies folder: empty and missing
// folders, a session-identifier clash written back inside the watcher's
// lock, a damaged file left in place with its warning, and the daily ageing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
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

    void Put(const char* file, int16_t sessionID, int32_t age = 0)
    {
        LoadInfo header;
        header.itsClassID = sessionID;
        header.itsGUID.MakeGUID();
        SafeStringCopy(header.itsBreedName, "Baby", sizeof header.itsBreedName);
        FuzloInfo record;
        record.m_SaveTime = cFolderNow;
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, age);
        testsupport::GiveThumbnail(record);
        std::string bytes;
        ASSERT_TRUE(FuzloInfo::MakeSavedFile(header, record, bytes));
        m_Sandbox.Write(fs::path("Adopted Cubbit") / file, bytes);
    }
    static int Count() { return FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); }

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

TEST_F(AdoptedBabiesFolderTest, ADamagedFileIsReportedAndLeftInPlace)
{
    Put("Good.baby", 3001);
    Put("Bad.baby", 3002);
    const fs::path bad = m_Sandbox.Program() / "Adopted Cubbit" / "Bad.baby";
    std::string bytes;
    {
        std::ifstream in(bad, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bytes[cLoadInfoStreamSize + 79] ^= 0x10; // the figure seed: the body check fails
    m_Sandbox.Write(fs::path("Adopted Cubbit") / "Bad.baby", bytes);
    FuzloInfo::LoadAdoptedPets();
    ASSERT_EQ(Count(), 1);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Good");
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_TRUE(fs::exists(bad));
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

} // namespace

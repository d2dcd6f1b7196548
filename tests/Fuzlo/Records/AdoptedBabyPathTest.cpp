// Baby names become file names in the adopted-babies folder: unsafe names
// never make a path, and unnamed or unsafely named babies get distinct
// default names.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"

namespace {

TEST(AdoptedBabyPathTest, MakesPathsOnlyFromSafeNames)
{
    std::string path = "unchanged";
    ASSERT_TRUE(MakeAdoptedBabyPath("C:\\Cubbit", "Rosie May", path));
    EXPECT_EQ(path, "C:\\Cubbit\\Adopted Cubbit\\Rosie May.baby");
    ASSERT_TRUE(MakeAdoptedBabyPath("C:\\Cubbit\\", "Jo", path));
    EXPECT_EQ(path, "C:\\Cubbit\\Adopted Cubbit\\Jo.baby");

    const std::string refused[] = {
        "", "..", "..\\Settings", "a/b", "a\\b", "x..y", std::string("bell\x07"), "tab\there", "del\x7f",
        std::string("nul\0x", 5), std::string(cMaxBabyFileNameLength + 1, 'a')};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        path = "unchanged";
        EXPECT_FALSE(IsSafeBabyFileName(name));
        EXPECT_FALSE(MakeAdoptedBabyPath("C:\\Cubbit", name, path));
        EXPECT_EQ(path, "unchanged");
    }
    EXPECT_TRUE(IsSafeBabyFileName(std::string(cMaxBabyFileNameLength, 'a')));
    EXPECT_TRUE(IsSafeBabyFileName("Zoë"));
}

TEST(AdoptedBabyPathTest, ChoosesPendingOwnOrUniqueDefaultName)
{
    std::set<std::string> taken = {"Baby 1", "Baby 2"};
    auto isTaken = [&](const std::string& n) { return taken.count(n) != 0; };

    struct Case {
        const char* pending;
        const char* own;
        const char* expected;
    };
    const Case cases[] = {
        {"Nell", "Found", "Nell"},    // the adoption's name wins
        {"", "Found", "Found"},       // no pending name: the baby keeps its own
        {"", "", "Baby 3"},           // unnamed: a default no baby bears
        {"../evil", "Found", "Baby 3"},
        {"", "a/b", "Baby 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pending) + "|" + c.own);
        EXPECT_EQ(ChooseAdoptedBabyName(c.pending, c.own, isTaken), c.expected);
    }

    // Two unnamed babies in one pass get different names.
    const std::string first = ChooseAdoptedBabyName("", "", isTaken);
    taken.insert(first);
    EXPECT_NE(ChooseAdoptedBabyName("", "", isTaken), first);
}

} // namespace

namespace {

// Until the saved baby file exists, saves only record the file they would
// write: never a file named by an unsafe name, never a dependent baby.
TEST(AdoptedBabySavesTest, RecordOnlySafeNamesAndIndependentBabies)
{
    const char* const names[] = {"Nell", "", "../x", "Pip"};
    std::vector<std::unique_ptr<FuzloInfo>> records;
    for (int i = 0; i < 4; ++i) {
        LoadInfo info;
        std::snprintf(info.itsName, sizeof info.itsName, "%s", names[i]);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        records.push_back(std::make_unique<FuzloInfo>());
        records.back()->m_IsDependent = i == 3;
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(records.back().get());
    }
    FuzloInfo::SaveAdoptedPets();
    EXPECT_EQ(FuzloInfo::s_StandInSaves, (std::vector<std::string>{"Adopted Cubbit\\Nell.baby"}));

    FuzloInfo::s_StandInSaves.clear();
    EXPECT_TRUE(FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[3], *FuzloInfo::s_AdoptedPetFuzloInfo[3], true));
    EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[1], *FuzloInfo::s_AdoptedPetFuzloInfo[1], true));
    EXPECT_EQ(FuzloInfo::s_StandInSaves, (std::vector<std::string>{"Adopted Cubbit\\Pip.baby"}));
}

} // namespace

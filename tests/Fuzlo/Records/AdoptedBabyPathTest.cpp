// Baby names become file names in the adopted-babies folder: unsafe names
// never make a path, and unnamed or unsafely named babies get distinct
// default names.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "support/SavedBabies.h"
#include "Records/AdoptedBabyPath.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/Files/Module.h"
#include "Records/FuzloInfo.h"
#include "support/TestSandbox.h"

namespace {

TEST(AdoptedBabyPathTest, MakesPathsOnlyFromSafeNames)
{
    std::string path = "unchanged";
    ASSERT_TRUE(MakeAdoptedBabyPath("C:\\Cubbit", "Rosie May", path));
    EXPECT_EQ(path, "C:\\Cubbit\\Adopted Cubbit\\Rosie May.baby");
    ASSERT_TRUE(MakeAdoptedBabyPath("C:\\Cubbit\\", "Jo", path));
    EXPECT_EQ(path, "C:\\Cubbit\\Adopted Cubbit\\Jo.baby");

    const std::string refused[] = {
        "", ".", "...", "..", "..\\Settings", "a/b", "a\\b", "x/../y", std::string("bell\x07"), "tab\there", "del\x7f",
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
    // Dots inside a name, or around it, are one part of the path.
    for (const char* name : {"Mr..Fluffy", "x..y", "..Pip", "Pip..", ".Pip"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeAdoptedBabyPath("C:\\Cubbit", name, path));
        EXPECT_EQ(path, std::string("C:\\Cubbit\\Adopted Cubbit\\") + name + ".baby");
    }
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

// Saves write only files named by safe names, and never a dependent baby by
// itself.
TEST(AdoptedBabySavesTest, WriteOnlySafeNamesAndIndependentBabies)
{
    TestSandbox sandbox("adopted-saves");
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    g_ShlGlobals->m_started = true;
    const char* const names[] = {"Nell", "", "../x", "Pip"};
    std::vector<std::unique_ptr<FuzloInfo>> records;
    for (int i = 0; i < 4; ++i) {
        LoadInfo info;
        std::snprintf(info.itsName, sizeof info.itsName, "%s", names[i]);
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        records.push_back(std::make_unique<FuzloInfo>());
        testsupport::GiveThumbnail(*records.back());
        records.back()->m_IsDependent = i == 3;
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(records.back().get());
    }
    FuzloInfo::SaveAdoptedPets();
    EXPECT_EQ(testsupport::SavedBabyFiles(), (std::vector<std::string>{"Adopted Cubbit\\Nell.baby"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(sandbox.Program() / "Adopted Cubbit" / "Nell.baby"));

    testsupport::SavedBabyFiles().clear();
    EXPECT_TRUE(FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[3], *FuzloInfo::s_AdoptedPetFuzloInfo[3], true));
    EXPECT_FALSE(FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[1], *FuzloInfo::s_AdoptedPetFuzloInfo[1], true));
    EXPECT_EQ(testsupport::SavedBabyFiles(), (std::vector<std::string>{"Adopted Cubbit\\Pip.baby"}));
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
}

} // namespace

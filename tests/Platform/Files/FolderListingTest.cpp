// Folder listings: the game's wildcard rules and a stable order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Files/FolderListing.h"
#include "Platform/Files/Paths.h"

namespace fs = std::filesystem;

// The dot rules are the surprising part. "*.*" also takes "readme", which has no dot, while a
// pattern ending in a dot asks for a name without an extension: "*." takes "Folder" but not
// "a.toy", and "songz." takes "Songz".
TEST(FolderListingTest, WildcardsFollowTheGameRules)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.toy", "*.toy", true},
        {"a.toy", "*.TOY", true},
        {"A.TOY", "*.toy", true},
        {"a.toyx", "*.toy", false},
        {"a.toy", "?.toy", true},
        {"ab.toy", "?.toy", false},
        {"readme", "*.*", true},
        {"a.toy", "*.*", true},
        {".hidden", "*", true},
        {"Folder", "*.", true},
        {"a.toy", "*.", false},
        {"Songz", "songz.", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

namespace {

class FolderListingFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path()
            / ("cubbit-listing-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Sub" / "Inner");
        fs::create_directories(root / "Sub" / "zeta");
        // Upper and lower case are mixed on purpose, in both names and extensions, so that sorting
        // and matching give visibly different results if either changes its treatment of case.
        for (const char* file : {"Sub/b.toy", "Sub/A.TOY", "Sub/c.txt", "Sub/.dot"})
            std::ofstream(root / file) << "x";
        fs::create_directory_symlink(root / "Sub" / "Inner", root / "Sub" / "link");
        // The program folder is shared by the whole process, so the old value is kept here and put
        // back in TearDown.
        savedFolder = plat::ProgramFolder();
        plat::SetProgramFolder(root.string());
    }
    void TearDown() override
    {
        plat::SetProgramFolder(savedFolder);
        fs::remove_all(root);
    }

    // "name" for a file, "name/" for a folder.
    static std::vector<std::string> Show(const std::vector<plat::FolderEntry>& entries)
    {
        std::vector<std::string> shown;
        for (const plat::FolderEntry& e : entries)
            shown.push_back(e.name + (e.isFolder ? "/" : ""));
        return shown;
    }

    fs::path root;
    std::string savedFolder;
};

} // namespace

TEST_F(FolderListingFolderTest, ListsMatchesSortedWithTheirKind)
{
    using Shown = std::vector<std::string>;
    // The order is by character code, not alphabetical: capitals come before small letters, so
    // "Inner/" precedes "b.toy". The dot file is listed, and a link to a folder counts as a
    // folder.
    EXPECT_EQ(Show(plat::ListFolder((root / "Sub").string(), "*.*")),
        (Shown{".dot", "A.TOY", "Inner/", "b.toy", "c.txt", "link/", "zeta/"}));
    // A game path, found without regard to case.
    EXPECT_EQ(Show(plat::ListFolder("\\SUB", "*.toy")), (Shown{"A.TOY", "b.toy"}));
    // Each file here has a dot in its name, even ".dot", so "*." leaves just the folders.
    EXPECT_EQ(Show(plat::ListFolder("\\Sub", "*.")), (Shown{"Inner/", "link/", "zeta/"}));
}

TEST_F(FolderListingFolderTest, MissingFolderListsNothing)
{
    EXPECT_TRUE(plat::ListFolder("\\Absent", "*.*").empty());
    // A path that names a file gives an empty list, the same as a missing folder.
    EXPECT_TRUE(plat::ListFolder("\\Sub\\c.txt", "*.*").empty());
}

// The file finder over a fixture tree: patterns, depth, hooks, the current
// folder, and paths too long for a record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/FindFiles.h"
#include "Platform/Files/Folders.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Every found file as relative path and name, in the order found.
Names Found(const FindFiles& finder)
{
    Names names;
    // One buffer serves every round. Each result is copied into a string before the next call
    // overwrites it.
    char buffer[cMaxPath];
    for (int32_t i = 0; i < finder.GetNumFoundFiles(); ++i)
        names.push_back(finder.GetFoundFile(i, buffer));
    return names;
}

// The fixture tree:
//   a.toy  B.TOY  readme.txt  notes.toy/   (a folder whose name matches)
//   Toys/c.toy  Toys/Deep/d.toy  Toys/Deep/Deeper/e.toy
//   .hidden/h.toy
class FindFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process ID and test name keep test programs running side by side out of each other's
        // trees. Removing the folder first clears what an aborted run with the same ID may have
        // left.
        root = fs::temp_directory_path()
            / ("cubbit-findfiles-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Toys" / "Deep" / "Deeper");
        fs::create_directories(root / ".hidden");
        fs::create_directories(root / "notes.toy");
        for (const char* file : {"a.toy", "B.TOY", "readme.txt", "Toys/c.toy", "Toys/Deep/d.toy",
                 "Toys/Deep/Deeper/e.toy", ".hidden/h.toy"})
            Touch(root / file);
        savedCwd = fs::current_path();
    }

    void TearDown() override
    {
        // The current folder may lie inside the tree, so it is moved back before the tree is
        // deleted. Otherwise the process would be left standing in a folder that no longer exists.
        fs::current_path(savedCwd);
        fs::remove_all(root);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // call returns.
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

    std::string Root() const { return root.string(); }

    fs::path root;
    fs::path savedCwd;
};

} // namespace

TEST_F(FindFilesTest, FindsMatchesToTheGivenDepthIgnoringCase)
{
    // Depth 0 searches the given folder alone, and each further step adds one level of subfolders.
    // A folder's own matches come first, in character-code order, so "B.TOY" precedes "a.toy"; its
    // subfolders follow. A folder whose name matches is reported like a file, and "*.*" also
    // matches names without a dot, such as "Toys".
    struct Case {
        const char* pattern;
        int depth;
        Names found;
    } cases[] = {
        {"*.toy", 0, {"B.TOY", "a.toy", "notes.toy"}},
        {"*.TOY", 0, {"B.TOY", "a.toy", "notes.toy"}},
        {"A.*", 0, {"a.toy"}},
        {"*.*", 0, {".hidden", "B.TOY", "Toys", "a.toy", "notes.toy", "readme.txt"}},
        {"*.zip", 3, {}},
        {"*.toy", 1, {"B.TOY", "a.toy", "notes.toy", "Toys\\c.toy"}},
        {"*.toy", 2, {"B.TOY", "a.toy", "notes.toy", "Toys\\c.toy", "Toys\\Deep\\d.toy"}},
        // Dot-folders are never entered, however deep the search.
        {"*.toy", 9,
            {"B.TOY", "a.toy", "notes.toy", "Toys\\c.toy", "Toys\\Deep\\d.toy",
                "Toys\\Deep\\Deeper\\e.toy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " depth " + std::to_string(c.depth));
        FindFiles finder;
        finder.Find(Root().c_str(), c.pattern, c.depth);
        EXPECT_EQ(Found(finder), c.found);
    }
}

TEST_F(FindFilesTest, KeepsNameAndRelativePathApart)
{
    FindFiles finder;
    finder.Find(Root().c_str(), "d.toy", 2);
    ASSERT_EQ(finder.GetNumFoundFiles(), 1);
    char buffer[cMaxPath];
    EXPECT_STREQ(finder.GetFoundFileName(0, buffer), "d.toy");
    // The relative path ends in a backslash and leaves out the name, so joining the two parts
    // gives what GetFoundFile returns.
    EXPECT_STREQ(finder.GetFoundFileRelativePath(0, buffer), "Toys\\Deep\\");

    const FindFiles copy(finder);
    EXPECT_EQ(Found(copy), Names{"Toys\\Deep\\d.toy"});
}

TEST_F(FindFilesTest, RelativeFoldersAreTakenFromTheStartingFolderAtEveryDepth)
{
    // The relative names below resolve against this folder. "toys" must still reach "Toys" on a
    // file system that may tell case apart, and results are relative to the folder searched, not
    // to the current one.
    fs::current_path(root);
    struct Case {
        const char* folder;
        Names found;
    } cases[] = {
        {"", {"B.TOY", "a.toy", "notes.toy", "Toys\\c.toy"}},
        {"toys", {"c.toy", "Deep\\d.toy", "Deep\\Deeper\\e.toy"}},
        {"Toys\\", {"c.toy", "Deep\\d.toy", "Deep\\Deeper\\e.toy"}},
        // While no shell settings exist the program folder is the current one.
        {"\\TOYS", {"c.toy", "Deep\\d.toy", "Deep\\Deeper\\e.toy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        FindFiles finder;
        // Counted from Toys, Deep is level 1 and Deeper level 2, so depth 2 reaches e.toy. The
        // empty name starts one level higher and stops at Toys.
        finder.Find(c.folder, "*.toy", std::string(c.folder).empty() ? 1 : 2);
        EXPECT_EQ(Found(finder), c.found);
    }
}

namespace {

// Records what the hooks see and acts on chosen names.
class WatchingFinder : public FindFiles {
public:
    bool FoundFileProgress(const char* folder) override
    {
        folders.push_back(folder);
        // Moving away on purpose: the finder has to make the searched folder current again before
        // it reports a file, or the file hook would record "/".
        plat::SetCurrentFolder("/");
        // Returning false stops the search. The test for an empty stopAt is needed because an
        // empty string is found in every folder name, which would stop each search at once.
        return stopAt.empty() || std::string(folder).find(stopAt) == std::string::npos;
    }
    bool FoundAFile(const char* relativePath, const char* fileName) override
    {
        // Recorded before the hook moves the current folder away, so the entry shows what the
        // finder had set.
        currentAtFile.push_back(plat::CurrentFolder());
        plat::SetCurrentFolder("/");
        // Compares the text of the names; false leaves this one file out. An empty veto accepts
        // every file.
        return veto != fileName;
    }

    std::string stopAt;
    std::string veto;
    Names folders;
    Names currentAtFile;
};

} // namespace

TEST_F(FindFilesTest, FileHookVetoesSingleFiles)
{
    WatchingFinder finder;
    finder.veto = "a.toy";
    finder.Find(Root().c_str(), "*.toy", 1);
    // Toys\c.toy is still found, so a refused file does not end the search.
    EXPECT_EQ(Found(finder), (Names{"B.TOY", "notes.toy", "Toys\\c.toy"}));
}

TEST_F(FindFilesTest, ProgressHookSeesEveryFolderAndCanStopTheWholeSearch)
{
    WatchingFinder watcher;
    watcher.Find(Root().c_str(), "*.toy", 2);
    // The starting folder is passed as given, subfolders with a closing backslash. Deeper lies at
    // level 3 and is not visited, nor is .hidden, while notes.toy is entered although it was also
    // reported as a match.
    EXPECT_EQ(watcher.folders,
        (Names{Root(), Root() + "\\Toys\\", Root() + "\\Toys\\Deep\\", Root() + "\\notes.toy\\"}));

    WatchingFinder stopper;
    stopper.stopAt = "Deep";
    stopper.Find(Root().c_str(), "*.toy", 2);
    // Stopping in Deep leaves no results at all, although the root and Toys hold matches of their
    // own.
    EXPECT_EQ(stopper.GetNumFoundFiles(), 0);
    EXPECT_EQ(stopper.folders.back(), Root() + "\\Toys\\Deep\\"); // nothing searched after
}

TEST_F(FindFilesTest, SearchedFolderIsCurrentForTheHooksAndTheStartFolderComesBack)
{
    fs::current_path(root / "Toys" / "Deep");
    const std::string before = plat::CurrentFolder();

    WatchingFinder finder;
    finder.Find(Root().c_str(), "*.toy", 1);
    // The temporary folder may be reached through a symbolic link, while the current folder is
    // reported as a resolved path. Canonical paths make the two comparable.
    const std::string toys = fs::canonical(root / "Toys").string();
    const std::string top = fs::canonical(root).string();
    // The three matches in the root come first, then c.toy in Toys.
    EXPECT_EQ(finder.currentAtFile, (Names{top, top, top, toys}));
    EXPECT_EQ(plat::CurrentFolder(), before);

    WatchingFinder stopped;
    stopped.stopAt = "Toys";
    stopped.Find(Root().c_str(), "*.toy", 1);
    // The starting folder must also come back when a hook ends the search early.
    EXPECT_EQ(plat::CurrentFolder(), before);
}

TEST_F(FindFilesTest, MissingFolderGivesNothing)
{
    const std::string before = plat::CurrentFolder();
    const std::string tooLong(3 * cMaxPath, 'x');
    // Covers a folder that does not exist, a plain file given as a folder, and a name longer than
    // a path buffer.
    for (const std::string& folder : {Root() + "/absent", Root() + "/readme.txt", tooLong}) {
        FindFiles finder;
        finder.Find(folder.c_str(), "*.*", 2);
        EXPECT_EQ(finder.GetNumFoundFiles(), 0) << folder.substr(0, 80);
        EXPECT_EQ(plat::CurrentFolder(), before);
    }
}

TEST_F(FindFilesTest, PathsTooLongForARecordAreSkippedNotCut)
{
    // Six nested folders of 200-character names: the relative path of the
    // sixth level alone is longer than a record holds.
    fs::path folder = root / "Long";
    std::string relative;
    for (int level = 1; level <= 6; ++level) {
        // 199 letters and one digit make 200 characters; with the backslash each level adds 201,
        // so six levels come to 1206.
        const std::string name = std::string(199, 'a' + level) + std::to_string(level);
        folder /= name;
        relative += name + "\\";
        fs::create_directories(folder);
        Touch(folder / ("level" + std::to_string(level) + ".toy"));
    }
    // Checks the fixture itself: if cMaxPath grew beyond this length, nothing would be too long
    // and the test would prove nothing.
    ASSERT_GE(relative.size(), static_cast<size_t>(cMaxPath));

    FindFiles finder;
    // Depth 9 is more than the six levels need, so only the path length can keep level6.toy out.
    finder.Find((root / "Long").string().c_str(), "*.toy", 9);
    const Names found = Found(finder);
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front().find("level1.toy"), std::string::npos);
    EXPECT_EQ(found.back().find("level6.toy"), std::string::npos);
    // Whatever was found names a file that exists.
    for (const std::string& file : found) {
        // Results use backslashes, which the host file system would take as part of a name. A path
        // that had been cut short would fail the existence check.
        std::string native = file;
        for (char& ch : native)
            ch = ch == '\\' ? '/' : ch;
        EXPECT_TRUE(fs::exists(root / "Long" / native)) << file.size();
    }
}

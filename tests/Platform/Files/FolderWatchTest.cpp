// Folder change notification over inotify in a scratch folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "Platform/Files/FolderWatch.h"
#include "support/TestSandbox.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Each test gets a live watch on an empty-but-for-"sub" folder inside its own sandbox. The sandbox
// root lies outside the watched folder, so things can be moved out of sight there.
class FolderWatchTest : public ::testing::Test {
protected:
    FolderWatchTest() : m_Sandbox("folderwatch") {}

    void SetUp() override
    {
        m_Folder = m_Sandbox.Root() / "watched";
        fs::create_directories(m_Folder / "sub");
        // Starting from -1 proves that a successful start writes 0 itself.
        int32_t error = -1;
        m_Watch = StartFolderWatch(m_Folder.string(), &error);
        ASSERT_NE(m_Watch, nullptr);
        EXPECT_EQ(error, 0);
    }
    void TearDown() override { CloseFolderWatch(m_Watch); }

    // Whether the watch is signalled now, and takes what is queued.
    bool Changed() { return FolderWatchPending(m_Watch) && DrainFolderWatch(m_Watch); }

    TestSandbox m_Sandbox;
    fs::path m_Folder;
    FolderWatchHandle m_Watch = nullptr;
};

TEST_F(FolderWatchTest, NameChangesAndFinishedWritesAreChanges)
{
    // "sub" was made before the watch began, so nothing is queued yet.
    EXPECT_FALSE(FolderWatchPending(m_Watch));
    // A file being written is reported only when its writer closes it.
    const int fd = ::open((m_Folder / "a.baby").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    // Neither creating the file nor writing to it has signalled the watch; the close below does.
    EXPECT_FALSE(FolderWatchPending(m_Watch));
    ::close(fd);
    EXPECT_TRUE(Changed());
    fs::rename(m_Folder / "a.baby", m_Folder / "b.baby");
    EXPECT_TRUE(Changed());
    fs::remove(m_Folder / "b.baby");
    EXPECT_TRUE(Changed());
    // Moving an entry out of the folder is a change too, even though it still exists elsewhere.
    fs::rename(m_Folder / "sub", m_Sandbox.Root() / "away");
    EXPECT_TRUE(Changed());
    // Sub-folders are not watched; one drain takes a whole burst.
    fs::create_directories(m_Folder / "deeper");
    std::ofstream(m_Folder / "deeper" / "x") << "x";
    for (int i = 0; i < 500; ++i)
        std::ofstream(m_Folder / ("f" + std::to_string(i))) << "x";
    EXPECT_TRUE(Changed());
    // Fails if the single drain above left part of the 500-file burst queued.
    EXPECT_FALSE(FolderWatchPending(m_Watch));
    EXPECT_EQ(RearmFolderWatch(m_Watch), 0);
}

TEST_F(FolderWatchTest, TheFolderGoingAwayMakesTheRearmFail)
{
    // This deletes the watched folder itself, not just its contents. The deletion still arrives as
    // a change, and only the rearm tells that the folder is gone.
    fs::remove_all(m_Folder);
    EXPECT_TRUE(Changed());
    EXPECT_EQ(RearmFolderWatch(m_Watch), ENOENT);
}

TEST_F(FolderWatchTest, TheTestHookFailsTheNextSetUpOrRearmOfItsFolderOnce)
{
    // The planned failure is tied to the folder's path and used up by the first call that meets
    // it, so the second rearm succeeds.
    FailNextFolderWatchForTesting(m_Folder.string(), EIO);
    EXPECT_EQ(RearmFolderWatch(m_Watch), EIO);
    EXPECT_EQ(RearmFolderWatch(m_Watch), 0);

    FailNextFolderWatchForTesting(m_Folder.string(), ENOSPC);
    int32_t error = 0;
    EXPECT_EQ(StartFolderWatch(m_Folder.string(), &error), nullptr);
    EXPECT_EQ(error, ENOSPC);
    // The failure was spent on the call before. This second watch exists beside the fixture's own
    // and needs its own close.
    FolderWatchHandle again = StartFolderWatch(m_Folder.string(), &error);
    EXPECT_NE(again, nullptr);
    CloseFolderWatch(again);
}

TEST_F(FolderWatchTest, SetUpFailsOnAMissingFolderOrAFile)
{
    int32_t error = 0;
    EXPECT_EQ(StartFolderWatch((m_Folder / "missing").string(), &error), nullptr);
    EXPECT_EQ(error, ENOENT);
    std::ofstream(m_Folder / "file") << "x";
    EXPECT_EQ(StartFolderWatch((m_Folder / "file").string(), &error), nullptr);
    // The error tells a file (ENOTDIR) from a path that does not exist (ENOENT).
    EXPECT_EQ(error, ENOTDIR);
}

TEST_F(FolderWatchTest, TheWatchIsWaitableBesideEvents)
{
    EventHandle stop = CreateEventHandle(EventKind::ManualReset, false);
    const WaitHandle pair[] = {AsWaitHandle(stop), AsWaitHandle(m_Watch)};
    // A timeout of 0 makes each wait a poll, so the test never blocks.
    EXPECT_EQ(WaitForAnyHandle(pair, 2, 0), kWaitTimeout);
    std::ofstream(m_Folder / "new") << "x";
    EXPECT_EQ(WaitForAnyHandle(pair, 2, 0), 1);
    // A wait that passes leaves the changes queued for the drain.
    EXPECT_TRUE(Changed());
    SetEventHandle(stop);
    std::ofstream(m_Folder / "newer") << "x";
    // Both handles are signalled now, and the lower index wins: the stop event at 0 hides the
    // watch at 1. A caller that lists its stop event first therefore sees it even while changes
    // keep coming.
    EXPECT_EQ(WaitForAnyHandle(pair, 2, 0), 0);
    CloseEventHandle(stop);
}

} // namespace

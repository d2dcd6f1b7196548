#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, in order (a temporary file left behind shows).
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::transform(fs::directory_iterator(folder), fs::directory_iterator(), std::back_inserter(names),
                   [](const fs::directory_entry& e) { return e.path().filename().string(); });
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicWriteTest : public ::testing::Test {
protected:
    void TearDown() override { plat::SetAtomicWriteFaultForTesting({}); }

    TestSandbox sandbox{"atomic"};
    fs::path folder = sandbox.Root() / "out";
    fs::path target = folder / "file.dat";

    void SetUp() override
    {
        fs::create_directories(folder);
        std::ofstream(target, std::ios::binary) << "the old contents";
    }
};

TEST_F(AtomicWriteTest, ReplacesTheFileAndLeavesNothingBeside)
{
    const plat::AtomicWriteResult r = plat::WriteFileAtomic(target.string(), std::string_view("new"));
    EXPECT_TRUE(r.Ok()) << r.Reason();
    EXPECT_EQ(r.target, target.string());
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"file.dat"});

    // A new file, and an empty one.
    EXPECT_TRUE(plat::WriteFileAtomic((folder / "empty").string(), std::string_view()).Ok());
    EXPECT_TRUE(fs::is_regular_file(folder / "empty"));
    EXPECT_EQ(fs::file_size(folder / "empty"), 0u);
}

// A failure at any step is reported with the step and its error; up to the
// rename the old file stays whole and no temporary file is left. After the
// rename only the flush of the folder can fail: the new file is whole in
// place, and the write is still reported as failed.
TEST_F(AtomicWriteTest, AFailureAtEachStepIsReportedAndNoFileIsLeftHalfWritten)
{
    const std::string longer(10000, 'n');
    const struct {
        plat::AtomicWriteStep step;
        long bytesBeforeFailure;
        const char* expectedContents;
    } cases[] = {
        {plat::AtomicWriteStep::Open, 0, "the old contents"},
        {plat::AtomicWriteStep::Write, 0, "the old contents"},
        {plat::AtomicWriteStep::Write, 4096, "the old contents"},
        {plat::AtomicWriteStep::FileSync, 0, "the old contents"},
        {plat::AtomicWriteStep::Rename, 0, "the old contents"},
        {plat::AtomicWriteStep::FolderSync, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        SCOPED_TRACE(c.bytesBeforeFailure);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "the old contents";
        plat::SetAtomicWriteFaultForTesting({c.step, ENOSPC, c.bytesBeforeFailure});
        const plat::AtomicWriteResult r = plat::WriteFileAtomic(target.string(), std::string_view(longer));
        plat::SetAtomicWriteFaultForTesting({});
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.failedStep, c.step);
        EXPECT_EQ(r.error, ENOSPC);
        EXPECT_NE(r.Reason().find("No space left on device"), std::string::npos) << r.Reason();
        EXPECT_EQ(ReadFile(target), c.expectedContents != nullptr ? std::string(c.expectedContents) : longer);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"file.dat"});
    }
}

TEST_F(AtomicWriteTest, AWriteFaultSparesFilesNoLongerThanItsByteCount)
{
    plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Write, EIO, 3});
    EXPECT_TRUE(plat::WriteFileAtomic(target.string(), std::string_view("abc")).Ok());
    EXPECT_FALSE(plat::WriteFileAtomic(target.string(), std::string_view("abcd")).Ok());
    EXPECT_EQ(ReadFile(target), "abc");
}

TEST_F(AtomicWriteTest, RealFailuresAreReportedToo)
{
    // A missing folder: no temporary file can be made.
    plat::AtomicWriteResult r = plat::WriteFileAtomic((folder / "missing" / "x").string(), std::string_view("x"));
    EXPECT_EQ(r.failedStep, plat::AtomicWriteStep::Open);
    EXPECT_EQ(r.error, ENOENT);

    // A folder in the target's place.
    fs::create_directories(folder / "taken");
    r = plat::WriteFileAtomic((folder / "taken").string(), std::string_view("x"));
    EXPECT_EQ(r.failedStep, plat::AtomicWriteStep::NotAFile);
    EXPECT_TRUE(fs::is_directory(folder / "taken"));

    // A loop of links.
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    r = plat::WriteFileAtomic((folder / "loop-a").string(), std::string_view("x"));
    EXPECT_EQ(r.failedStep, plat::AtomicWriteStep::Links);
    EXPECT_EQ(r.error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(folder / "loop-a"));
}

TEST_F(AtomicWriteTest, ALinkIsWrittenThroughAndStaysALink)
{
    fs::create_directories(sandbox.Root() / "real");
    const fs::path real = sandbox.Root() / "real" / "data";
    std::ofstream(real) << "old";
    fs::create_symlink(fs::path("..") / "real" / "data", folder / "link");
    fs::create_symlink("link", folder / "link2"); // a chain of two

    const plat::AtomicWriteResult r = plat::WriteFileAtomic((folder / "link2").string(), std::string_view("new"));
    ASSERT_TRUE(r.Ok()) << r.Reason();
    EXPECT_EQ(fs::weakly_canonical(r.target), fs::weakly_canonical(real));
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_TRUE(fs::is_symlink(folder / "link2"));
    EXPECT_EQ(Entries(sandbox.Root() / "real"), std::vector<std::string>{"data"});
}

} // namespace

TEST_F(AtomicWriteTest, PermissionsAreKeptOrFollowTheUmask)
{
    // A replaced file keeps its own permissions.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(plat::WriteFileAtomic(target.string(), std::string_view("new")).Ok());
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file gets what a plain open would give it, or only its owner's.
    const mode_t mask = umask(022);
    umask(mask);
    const fs::path shared = folder / "shared";
    const fs::path own = folder / "own";
    ASSERT_TRUE(plat::WriteFileAtomic(shared.string(), std::string_view("a")).Ok());
    ASSERT_TRUE(plat::WriteFileAtomic(own.string(), std::string_view("b"), plat::NewFileAccess::OwnerOnly).Ok());
    EXPECT_EQ(static_cast<unsigned>(fs::status(shared).permissions() & fs::perms::all), 0666u & ~mask);
    EXPECT_EQ(static_cast<unsigned>(fs::status(own).permissions() & fs::perms::all), 0600u);
}

// The temporary files a killed writer left (".<name>.tmp-" and mkstemp's six
// letters or digits) are removed; every other name, a folder or a link of
// that name, and a folder reached through a link are left as they are.
TEST_F(AtomicWriteTest, StaleTemporaryFilesAreRemovedAndNothingElse)
{
    const struct {
        const char* name;
        bool temporary;
    } names[] = {
        {".Host Nursery's ZuraInfo.lkv.tmp-aZ09bY", true}, {".registry.dat.tmp-QWERTY", true},
        {"..hidden.tmp-123456", true}, {".x.tmp-12345", false}, {".x.tmp-1234567", false},
        {"x.lkv.tmp-abcdef", false}, {"..tmp-abcdef", false}, {".x.tmp-ab_def", false}, {".x.tmp_abcdef", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(plat::IsAtomicWriteTemporaryName(n.name), n.temporary) << n.name;

    for (const auto& n : names)
        std::ofstream(folder / n.name) << "left";
    const fs::path outside = sandbox.Root() / "outside.dat";
    std::ofstream(outside) << "not ours";
    fs::create_symlink(outside, folder / ".link.dat.tmp-abcdef");
    fs::create_directory(folder / ".sub.tmp-abcdef");
    // Through a link to the folder nothing is removed.
    const fs::path linked = sandbox.Root() / "linked";
    fs::create_directory_symlink(folder, linked);
    EXPECT_EQ(plat::RemoveStaleAtomicWriteTemporaries(linked.string()), 0);
    EXPECT_EQ(plat::RemoveStaleAtomicWriteTemporaries((sandbox.Root() / "none").string()), 0);

    EXPECT_EQ(plat::RemoveStaleAtomicWriteTemporaries(folder.string()), 3);
    std::vector<std::string> left = {"file.dat", ".link.dat.tmp-abcdef", ".sub.tmp-abcdef"};
    for (const auto& n : names)
        if (!n.temporary)
            left.push_back(n.name);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(folder), left);
    EXPECT_EQ(ReadFile(outside), "not ours");
}

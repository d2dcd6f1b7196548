#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Platform/System/Process.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystemFixture.h"

namespace {

constexpr const char* kLockName = "SingleInstanceTestLock";
constexpr const char* kClass = "SingleInstanceTest Window Class";
constexpr uint32_t kMessage = 0x860;
constexpr uint32_t kTag = 0x5A43424Eu;
constexpr const char* kChildModeVar = "CUBBIT_SINGLE_INSTANCE_CHILD";
constexpr const char* kChildSuffixVar = "CUBBIT_SINGLE_INSTANCE_SUFFIX";

std::string FreshSuffix()
{
    return "_t" + std::to_string(std::random_device{}());
}

// Runs this test program again as a second copy that tries the lock once;
// answers its exit code (0 acquired, 1 held elsewhere, 2 failed).
int LockInSecondProcess(const std::string& suffix, const std::vector<std::string>& env = {})
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> childEnv = {std::string(kChildModeVar) + "=lock", std::string(kChildSuffixVar) + "=" + suffix};
    childEnv.insert(childEnv.end(), env.begin(), env.end());
    int pid = plat::SpawnProgram(self, {"--gtest_filter=SingleInstanceChild.TriesLock"}, childEnv);
    EXPECT_GT(pid, 0);
    return plat::WaitForProgram(pid);
}

class SingleInstanceTest : public plat::test::WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_Suffix = FreshSuffix();
        plat::SetSingleInstanceSuffixForTesting(m_Suffix);
    }
    void TearDown() override
    {
        plat::StopWakeListener();
        plat::ReleaseInstanceLock();
        std::error_code ignored;
        std::filesystem::remove(plat::InstanceLockPath(kLockName), ignored);
        WindowSystemTest::TearDown();
    }

    // The wake-up messages waiting for `window`, taken out of the queue.
    static std::vector<plat::WindowMessage> TakeWakeMessages(plat::WindowHandle window)
    {
        std::vector<plat::WindowMessage> out;
        plat::WindowMessage m;
        while (plat::PeekWindowMessage(m, window, kMessage, kMessage, plat::peek::Remove))
            out.push_back(m);
        return out;
    }

    std::string m_Suffix;
};

} // namespace

// The second copy's side of the lock tests; does nothing in a normal run.
TEST(SingleInstanceChild, TriesLock)
{
    const char* mode = std::getenv(kChildModeVar);
    if (mode == nullptr || std::string(mode) != "lock")
        GTEST_SKIP() << "runs only as a second copy";
    const char* suffix = std::getenv(kChildSuffixVar);
    plat::SetSingleInstanceSuffixForTesting(suffix != nullptr ? suffix : "");
    switch (plat::TryAcquireInstanceLock(kLockName)) {
    case plat::InstanceLockResult::Acquired: std::_Exit(0);
    case plat::InstanceLockResult::HeldElsewhere: std::_Exit(1);
    case plat::InstanceLockResult::Failed: std::_Exit(2);
    }
    std::_Exit(3);
}

TEST_F(SingleInstanceTest, SecondCopyIsRefusedUntilFirstReleases)
{
    ASSERT_EQ(plat::TryAcquireInstanceLock(kLockName), plat::InstanceLockResult::Acquired);
    EXPECT_TRUE(plat::InstanceLockHeld());
    EXPECT_EQ(LockInSecondProcess(m_Suffix), 1);

    plat::ReleaseInstanceLock();
    EXPECT_FALSE(plat::InstanceLockHeld());
    EXPECT_EQ(LockInSecondProcess(m_Suffix), 0);
    // Once the second copy has ended, this one can take it again.
    EXPECT_EQ(plat::TryAcquireInstanceLock(kLockName), plat::InstanceLockResult::Acquired);
}

// A runtime folder that is not usable (missing, a file, not absolute) sends
// the lock to the private place of an unset variable: a second copy started
// with the same setting is refused while the first runs.
TEST_F(SingleInstanceTest, AnUnusableRuntimeFolderFallsBackAndStillKeepsOneCopy)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved != nullptr ? saved : "";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("cubbit-runtime-file" + m_Suffix);
    std::ofstream(file) << "not a folder";
    const std::string missing = "/nonexistent-cubbit-runtime" + m_Suffix;
    for (const std::string& runtime : {missing, file.string(), std::string("relative-runtime")}) {
        SCOPED_TRACE(runtime);
        ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1), 0);
        EXPECT_EQ(plat::InstanceLockPath(kLockName).rfind("/tmp/", 0), 0u) << plat::InstanceLockPath(kLockName);
        ASSERT_EQ(plat::TryAcquireInstanceLock(kLockName), plat::InstanceLockResult::Acquired);
        EXPECT_EQ(LockInSecondProcess(m_Suffix, {"XDG_RUNTIME_DIR=" + runtime}), 1);
        plat::ReleaseInstanceLock();
        EXPECT_EQ(LockInSecondProcess(m_Suffix, {"XDG_RUNTIME_DIR=" + runtime}), 0);
        std::error_code ignored;
        std::filesystem::remove(plat::InstanceLockPath(kLockName), ignored);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove(file);
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(SingleInstanceTest, LocksOfOtherNamesDoNotMeet)
{
    ASSERT_EQ(plat::TryAcquireInstanceLock(kLockName), plat::InstanceLockResult::Acquired);
    EXPECT_EQ(LockInSecondProcess(m_Suffix + "_other"), 0);
    std::error_code ignored;
    plat::SetSingleInstanceSuffixForTesting(m_Suffix + "_other");
    std::filesystem::remove(plat::InstanceLockPath(kLockName), ignored);
    plat::SetSingleInstanceSuffixForTesting(m_Suffix);
}

TEST_F(SingleInstanceTest, WakeRequestReachesTheWindowAsThePrivateMessage)
{
    plat::WindowHandle window = MakeWindow("first");
    ASSERT_TRUE(plat::StartWakeListener(kClass, window, plat::WakeRequest{kMessage, kTag}));

    EXPECT_TRUE(plat::SendWakeRequest(kClass, plat::WakeRequest{kMessage, kTag}));
    std::vector<plat::WindowMessage> got = TakeWakeMessages(window);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, window);
    EXPECT_EQ(got[0].wParam, kTag);
    EXPECT_EQ(got[0].lParam, 0);

    // A second request wakes it again.
    EXPECT_TRUE(plat::SendWakeRequest(kClass, plat::WakeRequest{kMessage, kTag}));
    EXPECT_EQ(TakeWakeMessages(window).size(), 1u);
}

TEST_F(SingleInstanceTest, AnythingButTheExactRequestIsIgnored)
{
    plat::WindowHandle window = MakeWindow("first");
    ASSERT_TRUE(plat::StartWakeListener(kClass, window, plat::WakeRequest{kMessage, kTag}));

    const std::vector<std::vector<unsigned char>> payloads = {
        {},                                                                  // nothing
        {0x60, 0x08, 0, 0, 0x4E, 0x42, 0x43, 0x5A, 0, 0, 0},                 // one byte short
        {0x60, 0x08, 0, 0, 0x4E, 0x42, 0x43, 0x5A, 0, 0, 0, 0, 0},           // one byte over
        {0x60, 0x08, 0, 0, 0x4E, 0x42, 0x43, 0x5B, 0, 0, 0, 0},              // wrong tag
        {0x61, 0x08, 0, 0, 0x4E, 0x42, 0x43, 0x5A, 0, 0, 0, 0},              // wrong message
        {0x60, 0x08, 0, 0, 0x4E, 0x42, 0x43, 0x5A, 1, 0, 0, 0},              // second parameter not 0
        {0x00, 0x00, 0x08, 0x60, 0x5A, 0x43, 0x42, 0x4E, 0, 0, 0, 0},        // big-endian
    };
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(plat::SendRawWakeBytes(kClass, payloads[i].data(), payloads[i].size()));
        EXPECT_TRUE(TakeWakeMessages(window).empty());
    }
    // The listener is still there for the real request.
    const unsigned char exact[] = {0x60, 0x08, 0, 0, 0x4E, 0x42, 0x43, 0x5A, 0, 0, 0, 0};
    EXPECT_TRUE(plat::SendRawWakeBytes(kClass, exact, sizeof(exact)));
    EXPECT_EQ(TakeWakeMessages(window).size(), 1u);
}

TEST_F(SingleInstanceTest, RequestFindsNobodyWithoutListener)
{
    EXPECT_FALSE(plat::SendWakeRequest(kClass, plat::WakeRequest{kMessage, kTag}));

    plat::WindowHandle window = MakeWindow("first");
    ASSERT_TRUE(plat::StartWakeListener(kClass, window, plat::WakeRequest{kMessage, kTag}));
    // Test names keep to their own channel.
    plat::SetSingleInstanceSuffixForTesting(m_Suffix + "_other");
    EXPECT_FALSE(plat::SendWakeRequest(kClass, plat::WakeRequest{kMessage, kTag}));
    plat::SetSingleInstanceSuffixForTesting(m_Suffix);

    plat::StopWakeListener();
    EXPECT_FALSE(plat::SendWakeRequest(kClass, plat::WakeRequest{kMessage, kTag}));
    EXPECT_TRUE(TakeWakeMessages(window).empty());
}

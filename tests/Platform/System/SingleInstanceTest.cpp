#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Platform/Settings/SettingsStore.h"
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
constexpr const char* kChildSettingsVar = "CUBBIT_SINGLE_INSTANCE_SETTINGS";

std::string FreshSuffix()
{
    return "_t" + std::to_string(std::random_device{}());
}

// The folder of the settings file in use.
std::string SettingsFolder()
{
    return std::filesystem::path(plat::SettingsFilePath()).parent_path().string();
}

// Runs this test program again as a second copy that tries the lock once,
// with its settings in `settings` (this copy's when empty: the test main
// gives every run a settings folder of its own); answers its exit code
// (0 acquired, 1 held elsewhere, 2 failed).
int LockInSecondProcess(const std::string& suffix, const std::vector<std::string>& env = {},
                        const std::string& settings = {})
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> childEnv = {std::string(kChildModeVar) + "=lock",
                                         std::string(kChildSuffixVar) + "=" + suffix,
                                         std::string(kChildSettingsVar) + "=" +
                                             (settings.empty() ? SettingsFolder() : settings)};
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
    if (const char* settings = std::getenv(kChildSettingsVar))
        plat::SetSettingsFolderForTesting(settings);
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

// The lock sits beside the settings file: a copy whose runtime folder is
// unusable (missing, a file, not absolute) or another one still meets a
// copy with a valid folder on the same settings, and a copy on other
// settings does not meet it.
TEST_F(SingleInstanceTest, CopiesOnTheSameSettingsMeetWhateverTheirRuntimeFolders)
{
    const std::filesystem::path runtime = std::filesystem::temp_directory_path() / ("cubbit-runtime" + m_Suffix);
    std::filesystem::create_directories(runtime);
    const std::filesystem::path file = runtime / "a-file";
    std::ofstream(file) << "not a folder";
    EXPECT_EQ(std::filesystem::path(plat::InstanceLockPath(kLockName)).parent_path().string(), SettingsFolder());

    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved != nullptr ? saved : "";
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1), 0);
    ASSERT_EQ(plat::TryAcquireInstanceLock(kLockName), plat::InstanceLockResult::Acquired);
    for (const std::string& other : {std::string("/nonexistent"), file.string(), std::string("relative-runtime"),
                                     std::filesystem::temp_directory_path().string()}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(LockInSecondProcess(m_Suffix, {"XDG_RUNTIME_DIR=" + other}), 1);
    }
    EXPECT_EQ(LockInSecondProcess(m_Suffix, {}, (runtime / "other-settings").string()), 0);
    plat::ReleaseInstanceLock();
    EXPECT_EQ(LockInSecondProcess(m_Suffix, {"XDG_RUNTIME_DIR=/nonexistent"}), 0);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent"));
    std::filesystem::remove_all(runtime);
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

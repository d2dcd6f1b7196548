#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Process.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Shell/FuzloApp.h"
#include "ShellReset.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildModeVar = "CUBBIT_INSTANCE_CHECK_CHILD";
constexpr const char* kChildSuffixVar = "CUBBIT_INSTANCE_CHECK_SUFFIX";
constexpr const char* kChildSettingsVar = "CUBBIT_INSTANCE_CHECK_SETTINGS";

// Runs this test program again as a second copy of the game that makes the
// instance check, on this copy's settings (the lock lies beside them; the
// test main gives each run settings of its own); answers 1 when it found a
// running copy, 0 when it became the first.
int CheckInSecondProcess(const std::string& suffix)
{
    std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string settings = fs::path(plat::SettingsFilePath()).parent_path().string();
    int pid = plat::SpawnProgram(self, {"--gtest_filter=FuzloAppInstanceChild.ChecksForRunningCopy"},
                                 {std::string(kChildModeVar) + "=1", std::string(kChildSuffixVar) + "=" + suffix,
                                  std::string(kChildSettingsVar) + "=" + settings});
    EXPECT_GT(pid, 0);
    return plat::WaitForProgram(pid);
}

class FuzloAppInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Suffix = "_t" + std::to_string(std::random_device{}());
        plat::SetSingleInstanceSuffixForTesting(m_Suffix);
    }

    void TearDown() override
    {
        g_FuzloApp.ReleaseRunningSemaphore();
        std::error_code ignored;
        fs::remove(plat::InstanceLockPath(c_RunningSemaphoreName), ignored);
        if (m_ShellBuilt)
            g_FuzloApp.Cleanup();
    }

    plat::WindowHandle BuildShellWindow()
    {
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        g_FuzloApp.RegisterWindowClass();
        g_FuzloApp.CreateMainWindow();
        m_ShellBuilt = true;
        return g_ShlGlobals->m_hMainWindow;
    }

    std::string m_Suffix;
    bool m_ShellBuilt = false;
};

// A folder with a pet file and, when asked, a stand-in sibling program that
// writes the arguments it got, one a line, to "args.txt".
class PetFileTest : public ::testing::Test {
protected:
    PetFileTest() : m_Sandbox("petfile") {}

    fs::path Folder() const { return m_Sandbox.Program() / "My Cats"; }

    std::string WritePetFile(const std::string& name, const std::string& text)
    {
        m_Sandbox.Write(fs::path("My Cats") / name, text);
        return (Folder() / name).string();
    }

    void WriteSibling()
    {
        m_Sandbox.Write(fs::path("My Cats") / "purrix.exe",
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\" && "
                        "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        fs::permissions(Folder() / "purrix.exe", fs::perms::owner_all);
    }

    // The arguments the sibling got, waiting for it to run.
    std::string SiblingArguments() const
    {
        fs::path file = Folder() / "args.txt";
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

    TestSandbox m_Sandbox;
};

} // namespace

// The second copy's side of the two-process tests; does nothing in a normal
// run.
TEST(FuzloAppInstanceChild, ChecksForRunningCopy)
{
    if (std::getenv(kChildModeVar) == nullptr)
        GTEST_SKIP() << "runs only as a second copy";
    const char* suffix = std::getenv(kChildSuffixVar);
    plat::SetSingleInstanceSuffixForTesting(suffix != nullptr ? suffix : "");
    if (const char* settings = std::getenv(kChildSettingsVar))
        plat::SetSettingsFolderForTesting(settings);
    plat::InstallHeadlessBackend();
    std::_Exit(g_FuzloApp.IsACopyOfCubbitAlreadyRunning() ? 1 : 0);
}

TEST_F(FuzloAppInstanceTest, SecondCopyWakesTheFirstAndEnds)
{
    EXPECT_FALSE(g_FuzloApp.IsACopyOfCubbitAlreadyRunning());
    plat::WindowHandle shell = BuildShellWindow();
    ASSERT_TRUE(g_FuzloApp.ListenForLaterCopies(shell));

    EXPECT_EQ(CheckInSecondProcess(m_Suffix), 1);
    plat::WindowMessage message;
    ASSERT_TRUE(plat::PeekWindowMessage(message, shell, WM_USER_BRING2FRONT, WM_USER_BRING2FRONT,
                                        plat::peek::Remove));
    EXPECT_EQ(message.wParam, c_FuzloMsgTag);
    EXPECT_EQ(message.lParam, 0);
}

TEST_F(FuzloAppInstanceTest, SecondCopyGivesUpWhenTheFirstNeverListens)
{
    // The first copy holds the lock but has no shell window yet: the second
    // retries on the clock, then ends all the same.
    EXPECT_FALSE(g_FuzloApp.IsACopyOfCubbitAlreadyRunning());
    EXPECT_EQ(CheckInSecondProcess(m_Suffix), 1);
}

TEST_F(FuzloAppInstanceTest, NextCopyRunsOnceTheFirstLetsGo)
{
    EXPECT_FALSE(g_FuzloApp.IsACopyOfCubbitAlreadyRunning());
    g_FuzloApp.ReleaseRunningSemaphore();
    EXPECT_EQ(CheckInSecondProcess(m_Suffix), 0);
}

TEST_F(PetFileTest, PetFileIsHandedToTheSiblingAsOneArgument)
{
    WriteSibling();
    std::string path = WritePetFile("Tom and Kit.cAt", "[Purrix]\nCat1=Tom\n");
    EXPECT_TRUE(g_FuzloApp.CheckPrevVersionsOfFuzlo(Quoted(path).c_str()));
    EXPECT_EQ(SiblingArguments(), path + "\n");
}

TEST_F(PetFileTest, PetFileWithoutSiblingStillEndsTheProgram)
{
    std::string path = WritePetFile("Tom.CAT", "[purrix]\ncat1 = Tom\n");
    EXPECT_TRUE(g_FuzloApp.CheckPrevVersionsOfFuzlo(Quoted(path).c_str()));
}

TEST_F(PetFileTest, OtherCommandLinesFallThrough)
{
    WriteSibling();
    std::string good = WritePetFile("Tom.cat", "[Purrix]\nCat1=Tom\n");
    std::string noKey = WritePetFile("NoKey.cat", "[Purrix]\nCat2=Tom\n");
    std::string emptyKey = WritePetFile("Empty.cat", "[Purrix]\nCat1=\n");
    std::string otherSection = WritePetFile("Other.cat", "[Kitten]\nCat1=Tom\n");
    WritePetFile("Tom.cats", "[Purrix]\nCat1=Tom\n");
    WritePetFile("Tom.ca", "[Purrix]\nCat1=Tom\n");
    const std::string lines[] = {
        "",
        "\"",
        good,                                        // not quoted
        "\"" + good,                                 // no closing quote
        Quoted((Folder() / "Tom.cats").string()),    // extension too long
        Quoted((Folder() / "Tom.ca").string()),      // extension too short
        Quoted((Folder() / "Missing.cat").string()), // no such file
        Quoted(noKey),
        Quoted(emptyKey),
        Quoted(otherSection),
        Quoted("/" + std::string(600, 'a') + ".cat"), // longer than the path room
        "/s",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(g_FuzloApp.CheckPrevVersionsOfFuzlo(line.c_str()));
    }
    EXPECT_FALSE(g_FuzloApp.CheckPrevVersionsOfFuzlo(nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(Folder() / "args.txt"));
}

TEST_F(PetFileTest, ASingleArgumentNamingAPetFileIsTheQuotedForm)
{
    WriteSibling();
    const std::string path = WritePetFile("Tom and Kit.cAt", "[Purrix]\nCat1=Tom\n");
    const std::string missing = (Folder() / "Missing.cat").string();
    fs::create_directories(Folder() / "Folder.cat");
    const std::string folder = (Folder() / "Folder.cat").string();
    const struct {
        std::vector<const char*> args;
        std::string line;
    } cases[] = {
        {{path.c_str()}, Quoted(path)},
        {{missing.c_str()}, missing},              // no such file
        {{folder.c_str()}, folder},                // a folder
        {{path.c_str(), "/s"}, path + " /s"},      // not a single argument
        {{"/sp12"}, "/sp12"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"Cubbit"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(FuzloCommandLine(static_cast<int>(argv.size()), argv.data()), c.line);
    }
    // The quoted form hands the file over, as one argument.
    const char* argv[] = {"Cubbit", path.c_str()};
    EXPECT_TRUE(g_FuzloApp.CheckPrevVersionsOfFuzlo(FuzloCommandLine(2, argv).c_str()));
    EXPECT_EQ(SiblingArguments(), path + "\n");
}

TEST_F(PetFileTest, OnlyARegularPetFileIsReadAndOnlyItsFirstPart)
{
    // A link to an endless device, a FIFO nobody writes to, and a file whose
    // key lies past the part that is read: none is a pet file, and none
    // holds the check up.
    fs::create_directories(Folder());
    fs::create_symlink("/dev/zero", Folder() / "Zero.cat");
    ASSERT_EQ(mkfifo((Folder() / "Pipe.cat").c_str(), 0600), 0);
    WritePetFile("Long.cat", "[Purrix]\n" + std::string(100000, ';') + "\nCat1=Tom\n");
    for (const char* name : {"Zero.cat", "Pipe.cat", "Long.cat"}) {
        SCOPED_TRACE(name);
        const std::string path = (Folder() / name).string();
        EXPECT_FALSE(g_FuzloApp.CheckPrevVersionsOfFuzlo(Quoted(path).c_str()));
        const char* argv[] = {"Cubbit", path.c_str()};
        g_FuzloApp.CheckPrevVersionsOfFuzlo(FuzloCommandLine(2, argv).c_str());
    }
}

TEST(FuzloEntryTest, RunLimitTakesOnlyAPositiveNumberOfMilliseconds)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"3000", true, 3000}, {"1", true, 1},       {"2147483647", true, 2147483647u},
        {"0", false, 0},      {"-5", false, 0},     {"+5", false, 0},
        {" 5", false, 0},     {"5s", false, 0},     {"2147483648", false, 0},
        {"99999999999", false, 0}, {"", false, 0},   {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(ParseRunMilliseconds(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

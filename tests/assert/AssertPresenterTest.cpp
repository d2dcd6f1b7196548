// The program's presenter: blurtcheck's dialog on the main thread, asked for
// from the thread that failed, with the library's countdown.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/AssertPresenter.h"
#include "blurtcheck.h"

namespace {

// Runs each test in a folder of its own (the log goes there), with the
// presenter, the main thread and the stepped clock registered.
class AssertPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Previous = std::filesystem::current_path();
        std::string folder = (std::filesystem::temp_directory_path() / "blurtpresenter-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        std::filesystem::current_path(m_Folder);
        m_Backend = &plat::InstallHeadlessBackend();
        ASSERT_TRUE(InstallAssertPresenter());
        BlurtSetDialogPresenter(&PresentAssertReport);
        BlurtSetDialogThread();
        BlurtSetDialogPump(&PumpAssertReports);
        BlurtSetClock(&plat::Milliseconds);
    }

    void TearDown() override
    {
        RemoveAssertPresenter();
        std::filesystem::current_path(m_Previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Fails an assertion on another thread while the main thread runs its
    // loop, as the program's would; answers the report text (or null).
    const char* AssertOnAnotherThread(unsigned timeout)
    {
        std::atomic<bool> done{false};
        const char* result = nullptr;
        std::thread failing([&] {
            result = VerboseAssert("ready", "Nursery.cpp", 12, timeout);
            done = true;
            plat::PostWindowMessage(nullptr, 0x8FF, 0, 0); // wake the loop
        });
        plat::WindowMessage message;
        while (!done) {
            if (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove))
                plat::DispatchWindowMessage(message);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        failing.join();
        return result;
    }

    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
    plat::HeadlessBackend* m_Backend = nullptr;
};

TEST_F(AssertPresenterTest, DialogOnTheMainThreadShowsTheReportAndAnswersTheLibrary)
{
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c_AssertIgnoreButton, 500});
    ASSERT_NE(AssertOnAnotherThread(30000), nullptr);
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    const plat::DialogRecord& shown = m_Backend->DialogLog()[0];
    EXPECT_EQ(shown.title, "Blurtcheck.dll: Assertion Failed");
    EXPECT_NE(shown.texts.at(c_AssertReportText).find("ASSERTION FAILED\n"), std::string::npos);
    EXPECT_EQ(shown.texts.at(c_AssertReportText).find('\r'), std::string::npos);
    EXPECT_EQ(shown.texts.at(c_AssertResumeText), "Program execution will attempt to resume in");
    EXPECT_EQ(shown.texts.at(c_AssertCountdown), "30");
    EXPECT_EQ(shown.visibleButtons, (std::vector<int>{c_AssertIgnoreButton, c_AssertHoldButton,
                                                      c_AssertDebugButton, c_AssertIgnoreAllButton,
                                                      c_AssertAbortButton}));
    EXPECT_TRUE(shown.topMost);
    EXPECT_EQ(shown.result, eAssertIgnore);
}

TEST_F(AssertPresenterTest, CountdownOfTheLibraryTakesTheDialogDown)
{
    // The scripted press would come long after the countdown's end: the
    // dialog ends as Ignore because the library closed it.
    constexpr uint32_t kLate = 1u << 30;
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c_AssertIgnoreButton, kLate});
    const uint32_t start = plat::Milliseconds();
    ASSERT_NE(AssertOnAnotherThread(2000), nullptr);
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].texts.at(c_AssertCountdown), "2");
    EXPECT_EQ(m_Backend->DialogLog()[0].result, eAssertIgnore);
    EXPECT_GE(plat::Milliseconds() - start, 2000u);
    EXPECT_LT(plat::Milliseconds() - start, kLate);
}

TEST_F(AssertPresenterTest, MainThreadsOwnAssertionShowsTheDialogWhileItWaits)
{
    // The main thread failed: it serves the request while it waits, so the
    // player still gets the dialog and its answer.
    setenv("BLURTCHECK_AUTO", "abort", 1);
    // (Without the dialog, "abort" would end this process.)
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, c_AssertIgnoreButton, 300});
    EXPECT_NE(VerboseAssert("ready", "Nursery.cpp", 12, 30000), nullptr);
    unsetenv("BLURTCHECK_AUTO");
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    EXPECT_EQ(m_Backend->DialogLog()[0].title, "Blurtcheck.dll: Assertion Failed");
    EXPECT_EQ(m_Backend->DialogLog()[0].result, eAssertIgnore);
}

TEST_F(AssertPresenterTest, MainThreadsOwnAssertionWithoutAPumpIsAnsweredWithoutTheDialog)
{
    // Nobody serves the main thread while it waits: nobody could show the
    // dialog, so the library answers as with no presenter.
    BlurtSetDialogPump(nullptr);
    setenv("BLURTCHECK_AUTO", "ignore", 1);
    EXPECT_NE(VerboseAssert("ready", "Nursery.cpp", 12, 30000), nullptr);
    unsetenv("BLURTCHECK_AUTO");
    EXPECT_TRUE(m_Backend->DialogLog().empty());
}

TEST_F(AssertPresenterTest, WithoutTheHostWindowTheReportIsNotShown)
{
    RemoveAssertPresenter();
    EXPECT_EQ(PresentAssertReport("t", "r", "s", 3, 1u << eAssertIgnore), eAssertNotShown);
}

} // namespace

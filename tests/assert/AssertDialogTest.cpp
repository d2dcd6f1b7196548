// The assertion dialog in the suite's own process: its countdown on an
// injected clock, Hold, the choices it offers, and the report it returns
// and logs. Answers that end or change the process (Abort, Debug, Ignore
// All) are tested in a child (CrashReportTest.cpp).

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blurtcheck.h"

namespace {

// What the presenter saw, and the clock it steps.
struct Script {
    uint32_t now = 5000;
    uint32_t step = 250;
    std::vector<int> seconds;     // each countdown value shown, once
    std::vector<std::string> titles;
    std::vector<std::string> statuses;
    std::vector<unsigned> choices;
    int calls = 0;
    int closings = 0;             // calls that took the dialog down
    // Decides the answer from the call number and the seconds shown.
    std::function<int(int call, int seconds)> answer = [](int, int) { return kBlurtNoAnswer; };
};

Script* g_Script = nullptr;

uint32_t ScriptClock()
{
    return g_Script->now;
}

int ScriptPresenter(const char* title, const char*, const char* status, int seconds, unsigned choices)
{
    Script& s = *g_Script;
    if (choices == 0) {
        ++s.closings;
        return kBlurtNoAnswer;
    }
    if (s.seconds.empty() || s.seconds.back() != seconds) {
        s.seconds.push_back(seconds);
        s.titles.push_back(title);
        s.statuses.push_back(status);
        s.choices.push_back(choices);
    }
    const int answer = s.answer(s.calls++, seconds);
    s.now += s.step;
    return answer;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each test in a folder of its own (the log goes to the current
// folder) with the scripted presenter and clock.
class AssertDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Previous = std::filesystem::current_path();
        std::string folder = (std::filesystem::temp_directory_path() / "blurtdialog-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        std::filesystem::current_path(m_Folder);
        g_Script = &m_Script;
        BlurtSetClock(ScriptClock);
        BlurtSetDialogPresenter(ScriptPresenter);
    }

    void TearDown() override
    {
        g_Script = nullptr;
        std::filesystem::current_path(m_Previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string Log() const { return ReadFile(m_Folder / "Assert.log"); }

    Script m_Script;
    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
};

struct CountdownCase {
    unsigned timeout;
    std::vector<int> shown;
    uint32_t endsAfterMs;
};

void PrintTo(const CountdownCase& c, std::ostream* os)
{
    *os << c.timeout << " ms";
}

class CountdownTest : public AssertDialogTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, CountsDownOnTheRegisteredClockAndResumes)
{
    const CountdownCase& c = GetParam();
    const uint32_t start = m_Script.now;

    const char* report = VerboseAssert("ready", "Nursery.cpp", 12, c.timeout);

    ASSERT_NE(report, nullptr);
    EXPECT_EQ(m_Script.seconds, c.shown);
    EXPECT_EQ(m_Script.now - start, c.endsAfterMs);
    // The countdown's end takes the presenter's dialog down, once.
    EXPECT_EQ(m_Script.closings, 1);
    EXPECT_EQ(m_Script.statuses.front(), "Program execution will attempt to resume in " +
                                             std::to_string(c.shown.front()) + " seconds.");
}

std::vector<int> CountingDownFrom(int first)
{
    std::vector<int> shown;
    for (int s = first; s >= 1; --s)
        shown.push_back(s);
    return shown;
}

INSTANTIATE_TEST_SUITE_P(Timeouts, CountdownTest,
                         ::testing::Values(CountdownCase{30000, CountingDownFrom(30), 30000},
                                           CountdownCase{1500, {1, 0}, 2000}, CountdownCase{0, {0}, 1000}));

TEST_F(AssertDialogTest, AssertionDialogOffersEveryAnswer)
{
    m_Script.answer = [](int, int) { return kBlurtIgnore; };

    VerboseAssert("ready", "Nursery.cpp", 12, 30000);

    ASSERT_EQ(m_Script.titles.size(), 1u);
    EXPECT_EQ(m_Script.titles[0], "Blurtcheck.dll: Assertion Failed");
    EXPECT_EQ(m_Script.choices[0], BlurtChoice(kBlurtIgnore) | BlurtChoice(kBlurtIgnoreAll) |
                                       BlurtChoice(kBlurtAbort) | BlurtChoice(kBlurtDebug) |
                                       BlurtChoice(kBlurtHold));
}

TEST_F(AssertDialogTest, HoldSuspendsTheCountdownUntilAnswered)
{
    // Hold at 28; then nothing for ten minutes; then Ignore.
    int heldAt = -1;
    m_Script.answer = [&heldAt](int call, int seconds) {
        if (heldAt < 0 && seconds == 28) {
            heldAt = call;
            return kBlurtHold;
        }
        if (heldAt >= 0 && g_Script->now > 600000)
            return kBlurtIgnore;
        return kBlurtNoAnswer;
    };
    m_Script.step = 1000;

    ASSERT_NE(VerboseAssert("ready", "Nursery.cpp", 12, 30000), nullptr);

    EXPECT_EQ(m_Script.seconds, (std::vector<int>{30, 29, 28, -1}));
    EXPECT_EQ(m_Script.statuses.back(), "Program execution is suspended.");
    EXPECT_EQ(m_Script.choices.back() & BlurtChoice(kBlurtHold), 0u);
    EXPECT_GT(m_Script.now, 600000u);
}

TEST_F(AssertDialogTest, WithoutCountdownTheDialogWaitsAndHoldIsNotOffered)
{
    // Hold is not offered, so pressing it does nothing; the dialog is still
    // up an hour later.
    m_Script.step = 60000;
    m_Script.answer = [](int call, int) { return call == 0 ? kBlurtHold : call < 60 ? kBlurtNoAnswer : kBlurtIgnore; };

    ASSERT_NE(VerboseAssert("ready", "Nursery.cpp", 12, 0xFFFFFFFF), nullptr);

    EXPECT_EQ(m_Script.calls, 61);
    EXPECT_EQ(m_Script.seconds, (std::vector<int>{-1}));
    EXPECT_EQ(m_Script.statuses[0], "Program execution is suspended.");
    EXPECT_EQ(m_Script.choices[0] & BlurtChoice(kBlurtHold), 0u);
}

TEST_F(AssertDialogTest, ReturnsTheReportItLogged)
{
    m_Script.answer = [](int, int) { return kBlurtIgnore; };

    const std::string report = VerboseAssert("weight > 0", "Baby.cpp", 321, 30000);

    EXPECT_EQ(report.rfind("\r\nASSERTION FAILED\r\n  Time: ", 0), 0u);
    EXPECT_NE(report.find("\r\n  Expression: weight > 0\r\n  File: Baby.cpp\r\n  Line: 321\r\n\r\nCall stack:\r\n"),
              std::string::npos);
    // The log holds it as a text-mode stream wrote it: every LF as CR LF,
    // and one line end more.
    std::string expected;
    for (char ch : report) {
        if (ch == '\n')
            expected += '\r';
        expected += ch;
    }
    expected += "\r\n";
    EXPECT_EQ(Log(), expected);
}

TEST_F(AssertDialogTest, LongReportIsCutAtTheBufferEnd)
{
    m_Script.answer = [](int, int) { return kBlurtIgnore; };
    const std::string expression(40000, 'x');

    const std::string report = VerboseAssert(expression.c_str(), "Baby.cpp", 1, 30000);

    EXPECT_EQ(report.size(), 31999u);
    EXPECT_EQ(report.back(), 'x');
    EXPECT_EQ(report.find("Call stack:"), std::string::npos);
    // The log gets the cut text: each line feed widened, one line end added.
    const size_t lineFeeds = static_cast<size_t>(std::count(report.begin(), report.end(), '\n'));
    EXPECT_EQ(Log().size(), report.size() + lineFeeds + 2);
}

TEST_F(AssertDialogTest, PresenterThatCannotShowResumesTheProgram)
{
    m_Script.answer = [](int, int) { return 99; };

    EXPECT_NE(VerboseAssert("ready", "Nursery.cpp", 12, 30000), nullptr);
    EXPECT_EQ(m_Script.calls, 1);
}

} // namespace

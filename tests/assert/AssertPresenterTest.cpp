// The program's presenter: blurtcheck's dialog as a row of message boxes.

#include <gtest/gtest.h>

#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/AssertPresenter.h"

namespace {

constexpr unsigned kAssertionChoices = 1u << eAssertIgnore | 1u << eAssertIgnoreAll | 1u << eAssertAbort |
                                       1u << eAssertDebug | 1u << eAssertHold;
constexpr unsigned kCrashChoices = 1u << eAssertDebug | 1u << eAssertAbort;

struct PresenterCase {
    const char* name;
    unsigned choices;
    std::vector<int> boxAnswers;
    int expected;
};

void PrintTo(const PresenterCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssertPresenterTest : public ::testing::TestWithParam<PresenterCase> {};

TEST_P(AssertPresenterTest, AnswersFollowTheBoxes)
{
    const PresenterCase& c = GetParam();
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    for (int answer : c.boxAnswers)
        backend.QueueMessageBoxAnswer(answer);

    const int answer = PresentAssertReport("Blurtcheck.dll: Assertion Failed", "\r\nASSERTION FAILED\r\n  Line: 7\r\n",
                                           "Program execution is suspended.", -1, c.choices);

    EXPECT_EQ(answer, c.expected);
    const auto& boxes = backend.MessageBoxLog();
    ASSERT_EQ(boxes.size(), c.boxAnswers.size());
    // The first box shows the report (line ends as boxes want them) and
    // its status; each box has the dialog's title and two buttons.
    EXPECT_NE(boxes[0].text.find("\nASSERTION FAILED\n  Line: 7\n"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("Program execution is suspended."), std::string::npos);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Blurtcheck.dll: Assertion Failed");
        EXPECT_EQ(box.style & plat::mb::TypeMask, plat::mb::YesNo);
        EXPECT_EQ(box.text.find('\r'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AssertPresenterTest,
    ::testing::Values(PresenterCase{"Ignore", kAssertionChoices, {plat::kIdYes}, eAssertIgnore},
                      PresenterCase{"IgnoreAll", kAssertionChoices, {plat::kIdNo, plat::kIdYes}, eAssertIgnoreAll},
                      PresenterCase{"Debug", kAssertionChoices, {plat::kIdNo, plat::kIdNo, plat::kIdYes},
                                    eAssertDebug},
                      PresenterCase{"Abort", kAssertionChoices, {plat::kIdNo, plat::kIdNo, plat::kIdNo},
                                    eAssertAbort},
                      // A crash report offers only Debug and Abort: one box.
                      PresenterCase{"CrashDebug", kCrashChoices, {plat::kIdYes}, eAssertDebug},
                      PresenterCase{"CrashAbort", kCrashChoices, {plat::kIdNo}, eAssertAbort}),
    [](const ::testing::TestParamInfo<PresenterCase>& param) { return std::string(param.param.name); });

} // namespace

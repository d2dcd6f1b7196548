// Failed assertions and crashes in a child process: the report in
// "Assert.log", and how the process ends for each answer.

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

// The log is written as a text-mode stream writes: the report's CR LF line
// ends reach the file as CR CR LF.
std::string InLog(const std::string& reportText)
{
    std::string out;
    for (char c : reportText) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const std::string kSeparator = InLog(std::string(66, '-') + "\r\n");

// The first function the call stack names.
std::string FirstFunction(const std::string& log)
{
    const size_t stack = log.find(kSeparator);
    const size_t f = log.find("f()= ", stack);
    if (stack == std::string::npos || f == std::string::npos)
        return {};
    return log.substr(f + 5, log.find('\r', f) - f - 5);
}

// The line the test program said its check is on.
int CallLine(const std::string& output)
{
    const size_t at = output.find("call-line ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 10);
}

// The text between `after` and the next CR of the log.
std::string FieldAfter(const std::string& log, const std::string& after)
{
    const size_t at = log.find(after);
    if (at == std::string::npos)
        return {};
    const size_t start = at + after.size();
    return log.substr(start, log.find('\r', start) - start);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(CrashReportTest, FailedAssertionLogsHeaderMessageAndStack)
{
    const ChildResult r = RunBlurtChild({"assert"}, "ignore");

    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    const int line = CallLine(r.output);
    ASSERT_GT(line, 0);
    const std::string timeField = InLog("\r\nASSERTION FAILED\r\n  Time: ");
    EXPECT_EQ(r.log.rfind(timeField, 0), 0u) << r.log;
    EXPECT_EQ(FieldAfter(r.log, timeField).size(), 24u);   // as "Sat Dec 12 18:37:48 2026"
    EXPECT_NE(r.log.find(InLog("\r\n  Expression: bottles > 0\r\n  File: ")), std::string::npos) << r.log;
    EXPECT_TRUE(EndsWith(FieldAfter(r.log, "  File: "), "/BlurtChild.cpp"));
    EXPECT_NE(r.log.find(InLog("\r\n  Line: " + std::to_string(line) + "\r\n\r\nCall stack:\r\n") + kSeparator +
                         "Module: "),
              std::string::npos)
        << r.log;
    EXPECT_TRUE(EndsWith(FieldAfter(r.log, "Module: "), "/blurtcheck_child"));
    // The stack starts in the caller of the function that called
    // VerboseAssert, at the line of the call.
    EXPECT_EQ(FirstFunction(r.log), "ValidateFeedingSchedule(int)");
    EXPECT_NE(r.log.find(InLog("f()= ValidateFeedingSchedule(int)\r\n  line: " + std::to_string(line) + "\r\n")),
              std::string::npos)
        << r.log;
    EXPECT_NE(r.log.find(InLog("f()= main\r\n")), std::string::npos);
    // No closing separator, and the log's own line end.
    EXPECT_EQ(CountOccurrences(r.log, kSeparator), 1);
    EXPECT_EQ(r.log.substr(r.log.size() - 5), "\r\r\n\r\n");
}

struct AnswerCase {
    const char* name;
    const char* automatic;   // null: unset
    bool resumes;
    int signal;              // killed by this signal (0: exit code 1)
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssertionAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AssertionAnswerTest, ProcessGoesOnOrEndsAsAnswered)
{
    const AnswerCase& c = GetParam();
    const ChildResult r = RunBlurtChild({"assert"}, c.automatic);

    EXPECT_EQ(CountOccurrences(r.log, "ASSERTION FAILED"), 1);
    EXPECT_EQ(CountOccurrences(r.log, "Unhandled Exception"), 0);
    if (c.resumes) {
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.output.find("after-check\nresumed report\n"), std::string::npos) << r.output;
    } else if (c.signal != 0) {
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.signal, c.signal);
    } else {
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 1);
        // Buffered output is flushed before the process ends, and nothing
        // after the assertion runs.
        EXPECT_NE(r.output.find("started\ncall-line"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("after-check"), std::string::npos);
        EXPECT_EQ(r.output.find("exit-handlers-ran"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AssertionAnswerTest,
    ::testing::Values(AnswerCase{"Ignore", "ignore", true, 0}, AnswerCase{"Abort", "abort", false, 0},
                      AnswerCase{"UnsetAborts", nullptr, false, 0},
                      // Held with nobody to answer: Abort.
                      AnswerCase{"HoldAlone", "hold", false, 0}, AnswerCase{"HoldThenIgnore", "hold,ignore", true, 0},
                      AnswerCase{"NotUnderstood", "maybe", false, 0},
                      // The breakpoint goes to the system without a report
                      // of its own; with no debugger the process ends by it.
                      AnswerCase{"Debug", "debug", false, SIGTRAP}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

TEST(CrashReportTest, ConcurrentAssertionsGiveWholeReports)
{
    const ChildResult r = RunBlurtChild({"assert-threads"}, "ignore");

    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(r.output.find("thread " + std::to_string(i) + " own-report 1\n"), std::string::npos) << r.output;
    // Four reports, one after another, each with one header and one stack.
    const std::string marker = InLog("\r\nASSERTION FAILED\r\n");
    EXPECT_EQ(CountOccurrences(r.log, marker), 4);
    for (size_t at = r.log.find(marker); at != std::string::npos;) {
        const size_t next = r.log.find(marker, at + marker.size());
        const std::string report = r.log.substr(at, next == std::string::npos ? std::string::npos : next - at);
        EXPECT_EQ(CountOccurrences(report, "  Expression: thread "), 1) << report;
        EXPECT_EQ(CountOccurrences(report, "Call stack:"), 1) << report;
        EXPECT_EQ(CountOccurrences(report, kSeparator), 1) << report;
        at = next;
    }
}

TEST(CrashReportTest, IgnoreAllSilencesLaterAssertionsOnly)
{
    const ChildResult twice = RunBlurtChild({"assert-twice"}, "ignoreall");
    EXPECT_NE(twice.output.find("first report\n"), std::string::npos) << twice.output;
    EXPECT_NE(twice.output.find("second null\n"), std::string::npos) << twice.output;
    EXPECT_EQ(CountOccurrences(twice.log, "ASSERTION FAILED"), 1);

    // A crash after Ignore All is still reported (and Ignore All is not
    // offered for it, so nobody answers: Abort).
    const ChildResult crash = RunBlurtChild({"assert-then-null"}, "ignoreall");
    EXPECT_TRUE(crash.exited);
    EXPECT_EQ(crash.exitCode, 1);
    EXPECT_EQ(CountOccurrences(crash.log, "ASSERTION FAILED"), 1);
    EXPECT_EQ(CountOccurrences(crash.log, "Unhandled Exception"), 1);
}

TEST(CrashReportTest, NullDereferenceLogsFaultReport)
{
    const ChildResult r = RunBlurtChild({"null"}, nullptr);

    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log.rfind(InLog("Unhandled Exception\r\n  Code: SIGSEGV (11)\r\n"
                                "  Description: EXCEPTION_ACCESS_VIOLATION\r\n\r\nCall stack:\r\n") +
                              kSeparator + "Module: ",
                          0),
              0u)
        << r.log;
    EXPECT_EQ(FirstFunction(r.log), "DereferenceNull()");
    EXPECT_NE(r.log.find(InLog("f()= main\r\n")), std::string::npos) << r.log;
    // Closed by a second separator, then the log's line end.
    EXPECT_EQ(r.log.substr(r.log.size() - kSeparator.size() - 2), kSeparator + "\r\n");
}

struct CrashAnswerCase {
    const char* name;
    const char* automatic;
    int signal;   // killed by this signal (0: exit code 1)
};

void PrintTo(const CrashAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrashAnswerTest : public ::testing::TestWithParam<CrashAnswerCase> {};

TEST_P(CrashAnswerTest, ProcessEndsAsAnswered)
{
    const CrashAnswerCase& c = GetParam();
    const ChildResult r = RunBlurtChild({"null"}, c.automatic);

    EXPECT_EQ(CountOccurrences(r.log, "Unhandled Exception"), 1);
    if (c.signal != 0) {
        // Debug hands the fault to the system: its default action.
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.signal, c.signal);
    } else {
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find("started\n"), std::string::npos);
        EXPECT_EQ(r.output.find("exit-handlers-ran"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CrashAnswerTest,
                         ::testing::Values(CrashAnswerCase{"Abort", "abort", 0},
                                           CrashAnswerCase{"Debug", "debug", SIGSEGV},
                                           // Not offered for a crash.
                                           CrashAnswerCase{"Ignore", "ignore", 0},
                                           CrashAnswerCase{"IgnoreAll", "ignoreall", 0}),
                         [](const ::testing::TestParamInfo<CrashAnswerCase>& param) {
                             return std::string(param.param.name);
                         });

struct FaultCase {
    const char* scenario;
    const char* code;
    const char* description;   // the whole description line
    const char* function;      // the first function named (null: not checked)
    bool reachesMain;          // the stack goes down to main
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.scenario;
}

class FaultKindTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultKindTest, ReportNamesSignalAndStandsInCode)
{
    const FaultCase& c = GetParam();
    const ChildResult r = RunBlurtChild({c.scenario}, "abort");

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log.rfind(InLog(std::string("Unhandled Exception\r\n  Code: ") + c.code + "\r\n" + c.description +
                                "\r\n\r\nCall stack:\r\n"),
                          0),
              0u)
        << r.log;
    if (c.function != nullptr) {
        EXPECT_EQ(FirstFunction(r.log), c.function) << r.log;
    }
    if (c.reachesMain) {
        EXPECT_NE(r.log.find(InLog("f()= main\r\n")), std::string::npos) << r.log;
    }
    EXPECT_EQ(CountOccurrences(r.log, kSeparator), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultKindTest,
    ::testing::Values(
        FaultCase{"null", "SIGSEGV (11)", "  Description: EXCEPTION_ACCESS_VIOLATION", "DereferenceNull()", true},
        FaultCase{"null-thread", "SIGSEGV (11)", "  Description: EXCEPTION_ACCESS_VIOLATION", "DereferenceNull()",
                  false},
        FaultCase{"fpe", "SIGFPE (8)", "  Description: EXCEPTION_INT_DIVIDE_BY_ZERO", "DivideByZero()", true},
        FaultCase{"ill", "SIGILL (4)", "  Description: EXCEPTION_ILLEGAL_INSTRUCTION", "RunIllegalInstruction()", true},
        FaultCase{"trap", "SIGTRAP (5)", "  Description: EXCEPTION_BREAKPOINT", nullptr, true},
        FaultCase{"abort", "SIGABRT (6)", "  Description unavailable", nullptr, true},
        // Reported from the handler's own stack; the walk stops long before main.
        FaultCase{"stack-overflow", "SIGSEGV (11)", "  Description: EXCEPTION_STACK_OVERFLOW", "RecurseForever(int)",
                  false}),
    [](const ::testing::TestParamInfo<FaultCase>& param) {
        std::string name = param.param.scenario;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

TEST(CrashReportTest, CrashDialogOffersOnlyDebugAndAbort)
{
    const ChildResult r = RunBlurtChild({"null-presenter"}, nullptr);

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("title=Blurtcheck.dll: Unhandled Exception\n"
                            "status=Program execution is suspended.\n"
                            "countdown=-1\n"
                            "choices=12\n"
                            "report-has-stack=1\n"),
              std::string::npos)
        << r.output;
    // Its Ignore did nothing; the dialog asked again and got Abort.
    EXPECT_NE(r.output.find("presenter-calls=2\n"), std::string::npos) << r.output;
}

TEST(CrashReportTest, UncaughtExceptionIsReported)
{
    const ChildResult r = RunBlurtChild({"terminate"}, "abort");

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log.rfind(InLog("Unhandled Exception\r\n  Code: std::terminate\r\n  Description unavailable\r\n"
                                "  Exception: std::runtime_error: formula ran out\r\n\r\nCall stack:\r\n"),
                          0),
              0u)
        << r.log;
    EXPECT_NE(r.log.find(InLog("f()= ThrowUncaught()\r\n")), std::string::npos) << r.log;
    EXPECT_EQ(CountOccurrences(r.log, "Unhandled Exception"), 1);
}

TEST(CrashReportTest, ChildForkedWithoutReportingThreadWritesShortReport)
{
    const ChildResult r = RunBlurtChild({"null-after-fork"}, "ignore");

    EXPECT_NE(r.output.find("child-exit 1\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.log.rfind(InLog("Unhandled Exception\r\n  Code: SIGSEGV (11)\r\n"), 0), 0u) << r.log;
    EXPECT_NE(r.log.find(InLog("    address: ")), std::string::npos) << r.log;
    EXPECT_EQ(CountOccurrences(r.log, kSeparator), 2);
}

#if defined(__x86_64__)
struct WalkCase {
    const char* scenario;
    const char* unwinder;   // BLURTCHECK_UNWIND
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.scenario << " " << c.unwinder;
}

class BrokenStackTest : public ::testing::TestWithParam<WalkCase> {};

// A frame chain that points back at itself, or into memory that cannot be
// read, ends the walk: one report, closed, naming the faulting function.
TEST_P(BrokenStackTest, WalkEndsAtBrokenFrame)
{
    const WalkCase& c = GetParam();
    const ChildResult r = RunBlurtChild({c.scenario}, "abort", {std::string("BLURTCHECK_UNWIND=") + c.unwinder});

    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(CountOccurrences(r.log, "Unhandled Exception"), 1);
    EXPECT_EQ(FirstFunction(r.log), "FaultOnFrameRecord(void**, void*)") << r.log;
    const int named = CountOccurrences(r.log, "f()= FaultOnFrameRecord");
    EXPECT_GE(named, 1);
    EXPECT_LE(named, 2) << r.log;
    EXPECT_EQ(r.log.substr(r.log.size() - kSeparator.size() - 2), kSeparator + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Walks, BrokenStackTest,
                         ::testing::Values(WalkCase{"looping-frames", "dwarf"},
                                           WalkCase{"looping-frames", "framepointer"},
                                           WalkCase{"unreadable-frames", "dwarf"},
                                           WalkCase{"unreadable-frames", "framepointer"}),
                         [](const ::testing::TestParamInfo<WalkCase>& param) {
                             std::string name = std::string(param.param.scenario) + "_" + param.param.unwinder;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });
#endif

} // namespace

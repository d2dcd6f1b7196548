/*
 * Runs a report's dialog as a polling loop: each pass builds the status text, asks the presenter
 * or a prepared list for an answer, then returns, suspends, counts down or sleeps. RunDialogThread
 * wraps that loop and turns its result into process-wide flags, an exit or a beep, while
 * WaitForDialog holds a waiting thread until a flag is set. The presenter, pump, clock and dialog
 * thread id are atomics, set through the Blurt functions at the end and read by whichever thread
 * runs or awaits a dialog.
 */
#include "AssertDialog.h"

#include "ReportBuffer.h"
#include "ReportLock.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace blurt {

std::atomic<bool> g_IgnoreAll{false};
std::atomic<bool> g_Debug{false};

namespace {

// Null, or 0 for the thread id, means that nothing is registered.
std::atomic<BlurtPresenter> s_Presenter{nullptr};
std::atomic<BlurtClock> s_Clock{nullptr};
std::atomic<pid_t> s_DialogThread{0};
std::atomic<BlurtPump> s_Pump{nullptr};

const char kTitleAssertion[] = "Blurtcheck.dll: Assertion Failed";
const char kTitleException[] = "Blurtcheck.dll: Unhandled Exception";
const char kResumeText[] = "Program execution will attempt to resume in";
const char kSecondsText[] = "seconds.";
const char kSuspendedText[] = "Program execution is suspended.";

uint32_t MonotonicMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast wraps about every 49.7 days, so two readings must be compared by unsigned
    // subtraction, as RunDialog does.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void PauseBriefly()
{
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
}

// The answers BLURTCHECK_AUTO asks for, in order.
std::vector<int> AutomaticAnswers()
{
    const char* setting = std::getenv("BLURTCHECK_AUTO");
    if (setting == nullptr || *setting == '\0')
        return {kBlurtAbort};
    static const struct {
        const char* name;
        int answer;
    } kNames[] = {{"ignore", kBlurtIgnore}, {"ignoreall", kBlurtIgnoreAll}, {"abort", kBlurtAbort},
                  {"debug", kBlurtDebug},   {"hold", kBlurtHold}};
    std::vector<int> answers;
    std::string word;
    // The terminating null is handled like a comma, so the last word is checked before the loop
    // ends. Spaces are dropped and letters lowered: "Ignore, HOLD" gives Ignore, then Hold.
    for (const char* p = setting;; ++p) {
        if (*p != ',' && *p != '\0') {
            if (!std::isspace(static_cast<unsigned char>(*p)))
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            continue;
        }
        bool known = false;
        for (const auto& n : kNames) {
            if (word == n.name) {
                answers.push_back(n.answer);
                known = true;
            }
        }
        // One unknown word discards the answers gathered so far. An empty word is unknown too, so
        // "ignore," yields a lone Abort.
        if (!known) {
            std::fprintf(stderr, "blurtcheck: BLURTCHECK_AUTO=\"%s\" is not understood; answering Abort\n",
                         setting);
            return {kBlurtAbort};
        }
        word.clear();
        if (*p == '\0')
            break;
    }
    return answers;
}

void FlushUnheldStream(FILE* stream)
{
    // A plain fflush would block while another thread holds the stream's lock; here such a stream
    // is left unflushed.
    if (ftrylockfile(stream) == 0) {
        fflush_unlocked(stream);
        funlockfile(stream);
    }
}

} // namespace

uint32_t DialogClock()
{
    BlurtClock clock = s_Clock.load();
    return clock != nullptr ? clock() : MonotonicMilliseconds();
}

int RunDialog(const char* report, uint32_t countdownMs, bool exceptionMode, pid_t failingThread)
{
    const char* title = kTitleAssertion;
    unsigned choices = BlurtChoice(kBlurtIgnore) | BlurtChoice(kBlurtIgnoreAll) | BlurtChoice(kBlurtAbort) |
                       BlurtChoice(kBlurtDebug) | BlurtChoice(kBlurtHold);
    bool suspended = countdownMs == kNoCountdown;
    // With no countdown running, Hold has nothing to stop.
    if (suspended)
        choices &= ~BlurtChoice(kBlurtHold);
    if (suspended && exceptionMode) {
        title = kTitleException;
        choices = BlurtChoice(kBlurtDebug) | BlurtChoice(kBlurtAbort);
    }
    // Signed and 64 bits wide so that a partial last second can go below zero: 2500 becomes 1500,
    // 500, then -500, which ends the countdown.
    int64_t remaining = countdownMs;

    const pid_t dialogThread = s_DialogThread.load();
    // The dialog thread's own report can be shown only while that thread
    // serves its messages as it waits: an assertion with a pump registered.
    const bool ownReport = dialogThread != 0 && dialogThread == failingThread;
    // Loaded once, so a presenter registered later does not reach a dialog already running.
    const BlurtPresenter presenter =
        ownReport && (exceptionMode || s_Pump.load() == nullptr) ? nullptr : s_Presenter.load();
    const std::vector<int> automatic = presenter == nullptr ? AutomaticAnswers() : std::vector<int>{};
    size_t nextAutomatic = 0;

    uint32_t timerStart = DialogClock();
    char status[128];
    for (;;) {
        const int seconds = suspended ? -1 : static_cast<int>(remaining / 1000);
        if (suspended)
            std::snprintf(status, sizeof status, "%s", kSuspendedText);
        else
            std::snprintf(status, sizeof status, "%s %d %s", kResumeText, seconds, kSecondsText);

        int answer = kBlurtNoAnswer;
        if (presenter != nullptr) {
            answer = presenter(title, report, status, seconds, choices);
        } else {
            // Takes at most one offered answer per pass. With "hold" alone, the first pass
            // suspends the dialog and the second finds the list empty and answers Abort.
            while (answer == kBlurtNoAnswer && nextAutomatic < automatic.size()) {
                const int a = automatic[nextAutomatic++];
                if ((choices & BlurtChoice(a)) != 0)
                    answer = a;
            }
            if (answer == kBlurtNoAnswer && suspended)
                answer = kBlurtAbort;
        }

        if (answer < kBlurtNoAnswer || answer > kBlurtHold)
            return answer;   // the dialog could not be shown
        // An answer not on offer, such as a second Hold, counts as no answer and the wait goes on.
        if (answer != kBlurtNoAnswer && (choices & BlurtChoice(answer)) != 0) {
            if (answer != kBlurtHold)
                return answer;
            // Hold stops the countdown and disables itself; the dialog
            // waits for another answer.
            suspended = true;
            choices &= ~BlurtChoice(kBlurtHold);
            continue;
        }

        if (!suspended) {
            // The one-second timer: restarted after each tick.
            const uint32_t now = DialogClock();
            // The unsigned difference survives a clock wrap: from 0xFFFFFF00 to 0x2E8 is 1000.
            if (now - timerStart >= 1000) {
                // Restarting from now means a late tick is not made up: a presenter call that
                // blocks for three seconds costs the countdown only one.
                timerStart = now;
                remaining -= 1000;
                if (remaining <= 0) {
                    // Zero seconds and no choices mark the end of the countdown for the presenter;
                    // its return value is ignored.
                    if (presenter != nullptr)
                        presenter(title, report, status, 0, 0);
                    return kBlurtIgnore;
                }
                // Skips the pause so that the new number of seconds is shown at once.
                continue;
            }
        }
        PauseBriefly();
    }
}

void WaitForDialog(const std::atomic<bool>& finished)
{
    // The pump and the thread check are read once, so registering either during the wait changes
    // nothing for it.
    const BlurtPump pump = s_Pump.load();
    const bool serve = pump != nullptr && s_DialogThread.load() == CurrentThreadId();
    while (!finished.load()) {
        if (serve)
            pump();
        PauseBriefly();
    }
}

int RunDialogThread(const char* report, uint32_t countdownMs, bool exceptionMode, pid_t failingThread)
{
    // Cleared before the dialog, so that a flag found set afterwards comes from this answer and
    // not an earlier one.
    g_Debug = false;
    const int result = RunDialog(report, countdownMs, exceptionMode, failingThread);
    switch (result) {
    case kBlurtIgnore:
        break;
    case kBlurtIgnoreAll:
        g_IgnoreAll = true;
        break;
    case kBlurtAbort:
        // Ends the process from this thread without running exit handlers:
        // the reporting thread waits on us and may hold locks they need.
        if (exceptionMode) {
            FlushUnheldStream(stdout);
            FlushUnheldStream(stderr);
        } else {
            std::fflush(nullptr);
            // A crash's report is on standard error already.
            EchoToStderr(report, std::strlen(report));
        }
        _exit(1);
    case kBlurtDebug:
        g_Debug = true;
        break;
    default: {
        const char beep = '\a';
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, &beep, 1);
        break;
    }
    }
    return result;
}

} // namespace blurt

void BlurtSetDialogPresenter(BlurtPresenter present)
{
    blurt::s_Presenter = present;
}

void BlurtSetDialogThread()
{
    blurt::s_DialogThread = blurt::CurrentThreadId();
}

void BlurtSetDialogPump(BlurtPump pump)
{
    blurt::s_Pump = pump;
}

// Null restores the monotonic clock. DialogClock reads this on each call, so a change during a
// countdown mixes readings of two clocks.
void BlurtSetClock(BlurtClock milliseconds)
{
    blurt::s_Clock = milliseconds;
}

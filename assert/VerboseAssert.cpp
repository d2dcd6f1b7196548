// VerboseAssert: the report of a failed assertion.

#include <signal.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "AssertDialog.h"
#include "ReportBuffer.h"
#include "ReportLock.h"
#include "StackCapture.h"
#include "SymbolReader.h"
#include "blurtcheck.h"

namespace {

// Assertion dialogs of several threads come one after another.
std::mutex s_DialogMutex;

// Set on a dialog's own thread, and on a failing thread that serves its
// messages while it waits: an assertion that fails while a dialog is being
// shown (in the presenter, or in what the pump runs) is logged, but gets no
// dialog of its own.
thread_local bool t_InDialog = false;

} // namespace

__attribute__((noinline)) const char* VerboseAssert(const char* expression, const char* file, int32_t line,
                                                    unsigned int timeout)
{
    const void* const callerReturn = __builtin_return_address(0);
    const std::time_t now = std::time(nullptr);
    char timeText[64];
    if (blurt::g_IgnoreAll.load())
        return nullptr;
    if (ctime_r(&now, timeText) == nullptr)
        std::strcpy(timeText, "<Bad Time>\n");
    // Drop the line feed that ends the time text.
    const size_t timeLength = std::strlen(timeText);
    if (timeLength > 0)
        timeText[timeLength - 1] = '\0';

    blurt::Frame frames[blurt::kMaxFrames];
    const size_t count = blurt::CaptureOwnStack(callerReturn, frames, blurt::kMaxFrames);

    // Each thread keeps its last report, so the text returned stays valid
    // while other threads report.
    thread_local std::string t_Report;
    {
        blurt::ReportLockGuard guard(blurt::TheReportLock());
        blurt::ReportBuffer& out = blurt::TheReportBuffer();
        out.Reset();
        out.Append("\r\nASSERTION FAILED\r\n  Time: %s\r\n  Expression: %s\r\n  File: %s\r\n  Line: %ld\r\n\r\n",
                   timeText, expression != nullptr ? expression : "", file != nullptr ? file : "",
                   static_cast<long>(line));
        out.AppendText("Call stack:\r\n");
        out.AppendText(blurt::kSeparator);
        {
            blurt::SymbolReader reader;
            reader.DescribeAll(out, frames, count);
        }
        blurt::AppendToLog(out.Text(), out.Length());
        t_Report = out.Text();
    }

    if (t_InDialog)
        return t_Report.c_str();
    int result = kBlurtIgnore;
    {
        std::lock_guard<std::mutex> dialogGuard(s_DialogMutex);
        try {
            const char* const report = t_Report.c_str();
            const pid_t failing = blurt::CurrentThreadId();
            std::atomic<bool> finished{false};
            std::thread dialog([report, timeout, failing, &result, &finished] {
                t_InDialog = true;
                result = blurt::RunDialogThread(report, timeout, false, failing);
                finished = true;
            });
            t_InDialog = true;
            blurt::WaitForDialog(finished);
            t_InDialog = false;
            dialog.join();
        } catch (const std::exception&) {
            // No thread for the dialog: resume as the countdown would.
        }
    }
    // Debug: a breakpoint in the failing thread, for the debugger (the
    // crash handler passes it on without a report).
    if (result == kBlurtDebug)
        raise(SIGTRAP);
    return t_Report.c_str();
}

#pragma once
// The report dialog: its countdown on the registered clock, Hold, the
// choices it offers, and what the dialog thread does with the answer.
//
// The dialog is shown by the presenter the program registered. Without one
// (tests, CI, a program that has no window yet) the answers come from the
// environment setting BLURTCHECK_AUTO: one answer or several separated by
// commas, pressed in turn ("ignore", "ignoreall", "abort", "debug",
// "hold"); an answer the dialog does not offer is skipped. When the answers
// are used up, a running countdown still ends the dialog as Ignore; a
// dialog that is suspended (held, or a crash report) ends as Abort, since
// nobody can answer it. Unset, the setting means "abort".

#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "blurtcheck.h"

namespace blurt {

// The countdown value that means none: execution is suspended.
constexpr uint32_t kNoCountdown = 0xFFFFFFFF;

// Set by Ignore All for the rest of the process.
extern std::atomic<bool> g_IgnoreAll;
// Set by Debug; cleared when the next dialog starts, or consumed by the
// crash handler.
extern std::atomic<bool> g_Debug;

// Runs a dialog on the calling thread until it ends, and returns its result
// (an answer, or a value outside the answers when it could not be shown).
// `countdownMs` is kNoCountdown for none; a crash report's dialog
// (`exceptionMode`) offers only Debug and Abort.
// `failingThread` is the thread whose report it is: when it is the
// presenter's dialog thread, the answers come from BLURTCHECK_AUTO unless
// the report is an assertion and a pump serves that thread while it waits.
int RunDialog(const char* report, uint32_t countdownMs, bool exceptionMode, pid_t failingThread);

// The dialog thread's work: clears the debug flag, runs the dialog and acts
// on its result: Ignore All sets its flag, Debug sets the debug flag, Abort
// ends the process with exit code 1 (after flushing the C streams: all of
// them for an assertion; for a crash only those nobody holds, since the
// faulting thread may hold a stream's lock), a dialog that could not be
// shown beeps. Returns the result.
int RunDialogThread(const char* report, uint32_t countdownMs, bool exceptionMode, pid_t failingThread);

// Waits until `finished` is set. On the presenter's dialog thread with a
// pump registered, the wait serves that thread's messages (so the dialog
// can show there); elsewhere it only waits.
void WaitForDialog(const std::atomic<bool>& finished);

// The registered clock, or the machine's monotonic clock.
uint32_t DialogClock();

} // namespace blurt

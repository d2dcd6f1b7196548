#pragma once
// blurtcheck: the assertion and crash-report library that the program and
// every add-on link. A failed assertion or a crash writes a report (what
// happened and the call stack) to "Assert.log" in the current folder and
// shows it in a dialog whose answer decides what happens next.
//
// The library links nothing of the program. The program lends it a way to
// show the dialog and its clock through the registration calls below; with
// no presenter registered the dialog is answered by the environment setting
// BLURTCHECK_AUTO (see docs/blurtcheck.md).

#include <cstdint>

#define BLURTCHECK_EXPORT __attribute__((visibility("default")))

// Reports a failed assertion: time, expression, file, line and the call
// stack, to the log and the dialog. `timeout` is the dialog's countdown in
// milliseconds; when it runs out the program resumes as if Ignore had been
// chosen; 0xFFFFFFFF means no countdown. Returns the report text (valid until
// the calling thread's next report), or null at once when Ignore All was
// chosen earlier. Abort ends the process with exit code 1; Debug raises a
// breakpoint in the calling thread.
BLURTCHECK_EXPORT const char* VerboseAssert(const char* expression, const char* file, int32_t line,
                                            unsigned int timeout);

// Installs the crash handlers (signals and std::terminate) and, once per
// process, starts the thread that writes crash reports. Call it while each
// module starts; calling it again installs the same handlers again.
extern "C" BLURTCHECK_EXPORT void InitStackTraceLibrary();

// The dialog's answers; an answer also is the dialog's result.
enum BlurtAnswer : int {
    kBlurtNoAnswer = -1,   // nothing chosen yet: ask again
    kBlurtIgnore = 0,      // resume (also what the countdown ends with)
    kBlurtIgnoreAll = 1,   // resume, and let later assertions return at once
    kBlurtAbort = 2,       // end the process with exit code 1
    kBlurtDebug = 3,       // hand over to a debugger
    kBlurtHold = 4,        // stop the countdown and wait for another answer
};

// The bit of an answer in a presenter's `choices`.
constexpr unsigned BlurtChoice(int answer)
{
    return 1u << answer;
}

// Shows the dialog's current state and returns the answer chosen, or
// kBlurtNoAnswer to keep the dialog up. The library calls it again and again
// (about every few milliseconds) while the dialog is up, on the dialog's own
// thread: `countdownSeconds` is the number shown (-1 once execution is
// suspended) and `status` the line that says so; `choices` holds the
// answers that are enabled (BlurtChoice bits); other answers are ignored. A
// presenter that blocks until the user answers is fine: the countdown then
// shows but cannot end the dialog. Any value outside the answers means the
// dialog could not be shown.
using BlurtPresenter = int (*)(const char* title, const char* report, const char* status, int countdownSeconds,
                               unsigned choices);

// The clock the countdown runs on, in milliseconds (wrapping at 2^32).
using BlurtClock = uint32_t (*)();

// Null restores the defaults: answers from BLURTCHECK_AUTO, and the
// machine's monotonic clock. When the countdown ends a dialog, the presenter
// is called once more with `choices` 0: the dialog is over (as Ignore) and
// must be taken down; that call's answer is not used.
BLURTCHECK_EXPORT void BlurtSetDialogPresenter(BlurtPresenter present);

// Names the calling thread as the one the presenter shows its dialogs on (a
// program whose window system serves one thread). That thread's own failed
// assertion waits for its answer by calling the pump (below) over and over,
// so the dialog can still be shown there; without a pump, and for a crash
// report of that thread (it cannot run anything while it waits), the report
// is answered as with no presenter (BLURTCHECK_AUTO).
BLURTCHECK_EXPORT void BlurtSetDialogThread();

// Serves the dialog thread's messages once, without waiting when there are
// none (a nested dialog loop may run inside it). Null: no pump.
using BlurtPump = void (*)();
BLURTCHECK_EXPORT void BlurtSetDialogPump(BlurtPump pump);
BLURTCHECK_EXPORT void BlurtSetClock(BlurtClock milliseconds);

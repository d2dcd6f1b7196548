#pragma once
// Shows the reports of blurtcheck, the assertion and crash-report library, in
// the program's report dialog: the report, the countdown, and the buttons
// Ignore, Hold, Debug, Ignore All and Abort (a crash report: Debug and Abort).
//
// The library asks from a thread of its own, but the window system serves
// the main thread only. So the presenter hands each report to the main
// thread (a message to a hidden window made there) and answers the library
// from what the player does in the dialog there; meanwhile the library keeps
// the countdown on its clock and tells the presenter the seconds to show.
// When the countdown ends, the library closes the dialog (as Ignore).
//
// When the main thread itself failed an assertion, it waits for the answer
// by calling PumpAssertReports, which serves the request and so runs the
// dialog's loop on the main thread. A crash of the main thread cannot be
// shown so (the thread runs nothing while it waits): the library answers it
// as it does with no presenter (BLURTCHECK_AUTO; see docs/blurtcheck.md). A
// dialog that cannot be opened answers "not shown", which the library takes
// as its failed dialog.

// The dialog's answers, numbered as the library numbers them.
enum EAssertAnswer : int {
    eAssertNoAnswer = -1,
    eAssertIgnore = 0,
    eAssertIgnoreAll = 1,
    eAssertAbort = 2,
    eAssertDebug = 3,
    eAssertHold = 4,
    // The dialog could not be shown.
    eAssertNotShown = -2,
};

// The dialog's template id and the ids of its controls.
constexpr int c_AssertDialogId = 101;
constexpr int c_AssertAbortButton = 1000;
constexpr int c_AssertIgnoreButton = 1001;
constexpr int c_AssertDebugButton = 1002;
constexpr int c_AssertHoldButton = 1003;
constexpr int c_AssertResumeText = 1004;
constexpr int c_AssertSecondsText = 1005;
constexpr int c_AssertReportText = 1006;
constexpr int c_AssertCountdown = 1007;
constexpr int c_AssertIgnoreAllButton = 1008;

// Call on the main thread once the window system runs: makes the hidden
// window that receives the reports (again after a new backend). The caller
// then registers PresentAssertReport, the main thread and PumpAssertReports
// with the library (BlurtSetDialogPresenter, BlurtSetDialogThread,
// BlurtSetDialogPump): this class library does not link it.
bool InstallAssertPresenter();
// Destroys the window; reports asked for later are not shown.
void RemoveAssertPresenter();

// The library's pump (main thread): shows the reports that wait, each in a
// modal loop of its own; does nothing when none waits.
void PumpAssertReports();

// The presenter (any thread but the main one): the report, its status line,
// the seconds the countdown shows (-1 once execution is suspended) and the
// offered answers (bit 1 << answer); choices 0 closes the dialog. Answers an
// EAssertAnswer; eAssertNoAnswer while the dialog waits.
int PresentAssertReport(const char* title, const char* report, const char* status, int countdownSeconds,
                        unsigned choices);

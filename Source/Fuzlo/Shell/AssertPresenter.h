#pragma once
// Shows the reports of blurtcheck, the assertion and crash-report library, in
// the program's message boxes. The library links nothing of the program; the
// program registers PresentAssertReport with it at start, together with the
// platform clock (CubbitMain.cpp).
//
// A message box has two buttons and waits until it is answered, so the
// dialog's choices are asked as a short row of yes/no questions, and the
// countdown shows in the text but cannot close the box: the program waits
// as if Hold had been chosen. A box that cannot be shown counts as "No",
// which ends in Abort.

// The dialog's answers, numbered as the library numbers them.
enum EAssertAnswer : int {
    eAssertIgnore = 0,
    eAssertIgnoreAll = 1,
    eAssertAbort = 2,
    eAssertDebug = 3,
    eAssertHold = 4,
};

// The presenter: the report, its status line ("Program execution is
// suspended." or the countdown) and the offered answers (bit 1 << answer).
// Returns the answer chosen.
int PresentAssertReport(const char* title, const char* report, const char* status, int countdownSeconds,
                        unsigned choices);

#pragma once
// Pieces the game's dialogs share: the scroll-bar routine and the help call.

#include <cstdint>

#include "Platform/Handles.h"

// Applies a scroll notification (its code in the low 16 bits of `request`)
// to `position`: line up and down move by 1 and page up and down by
// page + 1, kept within minimum and maximum; thumb tracking takes the
// thumb's place from the high 16 bits (unsigned, not bounded); other codes
// leave it. Then the scroll-bar control shows the position. Answers 1.
int DoScrollThing(plat::WindowHandle dialog, uintptr_t request, plat::WindowHandle scrollBar, int minimum,
                  int maximum, int page, int& position);

// Opens the help file (the program folder followed by string 7858) with the
// help command and data; when that fails, its contents. A failure of both
// is reported as a failed web link is (ReportOpenerFailure, caption 5500,
// lead-in 5513).
void DoHelpThing(uint32_t command, uintptr_t data);

// Shows the warning for an opener that failed with `result` (ShellOpen's
// codes, 32 or below): error 23 with `what` (the missing file) for a missing
// file or folder, 22 for lack of memory, 21 ("no Web Browser installed")
// without an opener, 24 for anything else; under `caption` and `leadIn`
// (string ids).
void ReportOpenerFailure(intptr_t result, const char* what, int caption, int leadIn);

// The desktop's opener answers once it runs; a failure it ends with comes
// later (plat::TakeLateOpenerFailure). A caller whose request started
// notes its caption and lead-in here, and every frame reports a failure
// that came meanwhile under the last ones noted ("no Web Browser
// installed": the opener found nothing that would show the page).
void NoteOpenerStarted(int caption, int leadIn);
void ReportLateOpenerFailure();

// Tests: told of every help call before it is made (null: nobody).
using HelpCallObserver = void (*)(uint32_t command);
void SetHelpCallObserverForTesting(HelpCallObserver observer);

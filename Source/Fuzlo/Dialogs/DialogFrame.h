#pragma once
// Pieces the game's dialogs share: the modal convention, the scroll-bar
// routine, the help call, the About and web confirmation dialogs, and the
// name check and name-field filter of the naming dialogs.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/Widgets/Dialog.h"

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

// ---- The modal convention -------------------------------------------------
//
// Every modal dialog of the game opens the same way: an opener that refuses
// does nothing while another dialog or message box is up; otherwise the
// modal nesting count (CShlGlobals::m_interfaceActive) is raised, the
// latched mouse buttons are cleared so a click pending from before never
// reaches the world, the frame-skip count is raised so the next frame tick
// draws no frame, the dialog runs from the program's own resources owned by
// the main window, and the count is lowered again. The world runs on behind
// the dialog, without mouse input while the count is not 0.

// True while a modal dialog or message box is up.
bool ModalDialogIsUp();

// Holds the nesting count for one dialog or a sequence of dialogs.
class ModalDialogScope {
public:
    ModalDialogScope();
    ~ModalDialogScope();
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;

    // Raises the frame-skip count and runs the dialog: its result, or -1
    // when the template is missing or the dialog cannot be shown.
    intptr_t Run(int templateId, plat::DialogProc proc, intptr_t param = 0);
};

// One dialog by the whole convention (the caller checks ModalDialogIsUp
// first when it is an opener that refuses).
intptr_t RunFuzloModalDialog(int templateId, plat::DialogProc proc, intptr_t param = 0);

// ---- Dialogs of the frame -------------------------------------------------

// The About dialog (129): the credit lines, the version and the picture.
// Refuses while another dialog is up.
void DoAboutDialog();
intptr_t AboutDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The credit lines: strings 1400 upward, in groups of ten; a missing one is
// skipped, and the first missing id that is a multiple of ten ends them.
std::vector<std::string> LoadCreditLines();

// Asks before a web page is opened (175): true only for OK. "Confirm Web
// Launch" becomes the opposite of the dialog's check box however it ends.
// Opens even while another dialog is up.
bool GetWebConfirmationDialog();
intptr_t WebConfirmDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A diagnostic: the 256 palette entries as 16 rows of 16 cells of `cell`
// pixels from (left, top), the cell of row r and column c in entry
// r * 16 + c.
void DrawPaletteSwatches(plat::DcHandle dc, int cell, int left, int top);

// ---- Names ----------------------------------------------------------------

// The naming dialogs' buffers: filled by an opener, edited by its dialog,
// read back after it.
constexpr int cNameBufferSize = 256;
extern char g_PetNameBuffer[cNameBufferSize];
extern char g_OwnerNameBuffer[cNameBufferSize];
extern char g_PetKindBuffer[cNameBufferSize];
// The adopted baby whose own name is no duplicate for ValidatePetName; -1
// for none.
extern int g_NameCheckExcludedIndex;

// Checks g_PetNameBuffer as an adopted baby's name. The name is cleaned
// first (trailing blanks and characters a file name cannot hold removed,
// which also catches them when pasted); a name left empty, or one that
// cannot name the baby's file, gets warning 28, and a name that another
// adopted baby (not the excluded index) bears, ignoring case, warning 29,
// both under "Please Choose Another Name". Leading blanks stay.
bool ValidatePetName(plat::WindowHandle dialog, int excludedIndex);

// The window procedure of the naming dialogs' edit fields: the characters
// \ / : * ? < > | " and & are swallowed with a beep, typed or pasted; all
// else goes to the field's own procedure, kept in the field's user data.
intptr_t NameEditFilterProc(plat::WindowHandle field, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Puts the filter on a dialog's field, and gives the field its own
// procedure back (before the dialog ends).
void FilterNameField(plat::WindowHandle dialog, int item);
void UnfilterNameField(plat::WindowHandle dialog, int item);
// Whether the filter swallows the character.
bool IsFilteredNameChar(char c);

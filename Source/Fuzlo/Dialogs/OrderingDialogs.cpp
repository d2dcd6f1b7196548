// Sequences of information dialogs with Previous, Next and Exit buttons and
// pictures; the Help menu's "How To Order" shows the ordering dialog alone.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>

#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"

namespace {

// Runs modal dialogs from a list one after another, moving forward or back by the control id each
// one ends with. DoIntroExitDialogs sets up the list and the two Exit button switches, then calls
// RunSequenceDialog for the current slot with bits telling its place in the sequence. Those bits
// reach SequenceDlgProc as the InitDialog lParam and decide which buttons start disabled. The id
// the dialog closes with comes back as the result and picks the next slot.
constexpr int cSequenceLength = 10;
constexpr int cOrderingDialogString = 1004;
constexpr int cExitString = 1001;
constexpr int cDoneString = 1002;
constexpr int cPrevious = 10000;
constexpr int cNext = 10001;
constexpr int cExit = 10002;
constexpr int cHelpButton = 9;
constexpr int cFirstPicture = 6000;
constexpr intptr_t cLastDialog = 1;
constexpr intptr_t cFirstDialog = 2;
constexpr intptr_t cOrderingDialog = 8;
const char* const c_OrderingHelpKey = "Ordering Cubbit";

// Both switches are set before the first dialog runs and read by InitSequenceDialog, so a dialog
// opened on top of a sequence dialog gets the same Exit button.
bool s_RelabelExit = false;
bool s_DisableExit = false;

// A missing string, or one that does not start with an integer, gives 0 with found false; test
// found, not the value.
int StringAsNumber(plat::ModuleHandle module, int id, bool& found)
{
    char text[64];
    int number = 0;
    found = plat::LoadModuleString(module, id, text, sizeof text) > 0 && std::sscanf(text, "%d", &number) == 1;
    return number;
}

// Either a template or a string will do, since RunSequenceDialog can reach a dialog through both.
// The -1 of an empty slot is rejected without a lookup.
bool DialogOrStringExists(plat::ModuleHandle module, int id)
{
    char text[8];
    return id >= 0 && (plat::FindDialogTemplate(module, id) != nullptr ||
                       plat::LoadModuleString(module, id, text, sizeof text) > 0);
}

void InitSequenceDialog(plat::WindowHandle dialog, intptr_t flags)
{
    plat::SetCurrentCursor(plat::LoadSystemCursor(plat::idc::Arrow));
    plat::CentreInWorkArea(dialog);
    if ((flags & cFirstDialog) != 0)
        plat::EnableDialogItem(dialog, cPrevious, false);
    if ((flags & cLastDialog) != 0) {
        plat::EnableDialogItem(dialog, cNext, false);
        // Next has just been disabled, so the default and the focus move to Exit.
        SetDialogDefaultButton(dialog, cExit, cNext);
    }
    if (s_DisableExit)
        plat::EnableDialogItem(dialog, cExit, false);
    if (s_RelabelExit) {
        char exitText[33], doneText[33];
        plat::LoadProgramString(cExitString, exitText, sizeof exitText);
        plat::LoadProgramString(cDoneString, doneText, sizeof doneText);
        // A template whose Exit button has its own wording keeps it; the caption changes only
        // where it equals the program's Exit string.
        if (plat::GetDialogItem(dialog, cExit) != nullptr && plat::GetDialogItemText(dialog, cExit) == exitText)
            plat::SetDialogItemText(dialog, cExit, doneText);
    }
}

// Each picture control carries its bitmap's resource number as its text. The first control without
// a nonzero number, or whose bitmap does not load, ends the loop, so the ids must run on from 6000
// without gaps.
void PaintSequencePictures(plat::WindowHandle dialog)
{
    plat::PaintInfo paint;
    plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
    for (int item = cFirstPicture; dc != nullptr; ++item) {
        bool ok = false;
        const int32_t id = plat::GetDialogItemInt(dialog, item, &ok, false);
        if (!ok || id == 0)
            break;
        plat::MemoryHandle dib = GetDIBHandleForBitmapResource(plat::ProgramModule(), id, false);
        if (dib == nullptr)
            break;
        PaintDIBToDlgItemHANDLE(dib, dialog, dc, item, 0, eStretchCenter, false, true, 0, 0, 0);
        plat::FreeMemory(dib);
    }
    plat::EndWindowPaint(dialog, paint);
}

} // namespace

// After a result of -1, the string with the dialog's own number is read as the number of a
// substitute: if dialog 500 fails and string 500 holds "620", dialog 620 runs with the same flags.
// Without such a string the -1 is returned.
intptr_t RunSequenceDialog(plat::ModuleHandle module, int dialogId, plat::WindowHandle owner, plat::DialogProc proc,
                           intptr_t flags)
{
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    intptr_t result = plat::RunModalDialog(module, dialogId, owner, proc, flags);
    bool found = false;
    const int fallback = result == -1 ? StringAsNumber(module, dialogId, found) : 0;
    if (found) {
        if (g_DlgGlobals != nullptr)
            ++g_DlgGlobals->m_SkipTimerMsg;
        result = plat::RunModalDialog(module, fallback, owner, proc, flags);
    }
    return result;
}

void SetDialogDefaultButton(plat::WindowHandle dialog, int newDefault, int oldDefault)
{
    plat::SetDefaultButton(dialog, newDefault, oldDefault);
    if (plat::WindowHandle button = plat::GetDialogItem(dialog, newDefault))
        plat::SetKeyboardFocus(button);
}

intptr_t SequenceDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog:
        InitSequenceDialog(dialog, lParam);
        // Zero keeps the focus that was put on Exit; nonzero would let the dialog manager set its
        // own.
        return (lParam & cLastDialog) != 0 ? 0 : 1;
    case plat::msg::Paint: PaintSequencePictures(dialog); return 0;
    // Closing the window counts as Next, so the sequence moves on.
    case plat::msg::Close: WarnErr::CleanEndDialog(dialog, cNext); return 1;
    case plat::msg::Command: {
        const int id = static_cast<int>(plat::LowHalf(wParam));
        if (plat::HighHalf(wParam) != 0)
            return 0;
        // An id that matches none of the known buttons is taken as the number of a dialog to run
        // on top of this one, so an extra button must carry the number of the dialog it opens. The
        // nested result is dropped and this dialog stays open.
        if (id == cHelpButton)
            DoHelpThing(plat::help::Key, reinterpret_cast<uintptr_t>(c_OrderingHelpKey));
        else if (id == plat::kIdOk || id == plat::kIdCancel || (id >= cPrevious && id <= cExit))
            WarnErr::CleanEndDialog(dialog, static_cast<intptr_t>(wParam));
        else
            RunSequenceDialog(plat::ProgramModule(), id, dialog, SequenceDlgProc, cFirstDialog | cOrderingDialog);
        return 1;
    }
    default: return 0;
    }
}

int32_t DoIntroExitDialogs(int32_t mode, bool relabelExit, bool disableExit)
{
    plat::ModuleHandle module = plat::ProgramModule();
    if (g_DlgGlobals == nullptr || module == nullptr)
        return 1;
    int list[cSequenceLength];
    std::fill(std::begin(list), std::end(list), -1);
    bool found = false;
    const int ordering = StringAsNumber(module, cOrderingDialogString, found);
    if (mode == 3)
        list[0] = found ? ordering : -1;

    plat::SetCurrentCursor(plat::LoadSystemCursor(plat::idc::Arrow));
    s_RelabelExit = relabelExit;
    s_DisableExit = disableExit;
    ModalDialogScope scope;
    const plat::WindowHandle owner = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    intptr_t last = cNext;
    for (int i = 0; i >= 0 && i < cSequenceLength;) {
        const bool isOrdering = found && list[i] == ordering;
        const int next = i + 1 < cSequenceLength ? list[i + 1] : -1;
        intptr_t flags = i == 0 ? cFirstDialog : 0;
        // The ordering dialog is not marked last even when nothing follows, so its Next button
        // stays enabled. In slot 0 its flags are 2 | 8 = 10.
        if (!DialogOrStringExists(module, next) && !isOrdering)
            flags |= cLastDialog;
        if (isOrdering)
            flags |= cOrderingDialog;
        const intptr_t result = RunSequenceDialog(module, list[i], owner, SequenceDlgProc, flags);
        // A failed run ends the loop and leaves the id of the dialog before it as the answer, or
        // cNext when none has run.
        if (result == -1)
            break;
        last = result;
        // Previous in slot 0 shows slot 0 again, and a result not tested here repeats the same
        // dialog.
        if (result == cNext || result == plat::kIdOk || result == plat::kIdCancel)
            ++i;
        else if (result == cPrevious)
            i = i > 0 ? i - 1 : 0;
        else if (result == cExit)
            break;
    }
    return static_cast<int32_t>(last);
}

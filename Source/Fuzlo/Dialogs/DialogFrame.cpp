/*
 * Runs the game's modal dialogs and the services around them: picture and credits, web launch
 * question, name checks, scroll bars, help and failed openers. RunFuzloModalDialog holds a
 * ModalDialogScope while the dialog procedure runs, so the nesting count that ModalDialogIsUp
 * reads stays raised until the dialog has ended. The naming code works on shared global buffers,
 * which must be filled before ValidatePetName is called. An edit field must pass through
 * FilterNameField before UnfilterNameField has anything to restore. DoHelpThing either reports a
 * failure at once or notes its caption, under which ReportLateOpenerFailure shows a failure that
 * arrives afterwards.
 */
#include "Dialogs/DialogFrame.h"

#include <cstdio>
#include <cstring>

#include "Dialogs/FuzloDialogPalette.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XSystem.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Dialogs/DialogBitmaps.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

constexpr int cHelpFileString = 7858;
constexpr int cHelpErrorCaption = 5500;
constexpr int cHelpErrorLeadIn = 5513;

constexpr int cAboutDialog = 129;
constexpr int cAboutCredits = 1078;
constexpr int cAboutVersion = 165;
constexpr int cAboutPicture = 1274;
constexpr int cAboutBitmap = 251;
constexpr int cFirstCreditString = 1400;
constexpr int cWebConfirmDialog = 175;
constexpr int cWebDontAsk = 1117;
constexpr int cNameCaption = 5515;
// The same string as cHelpErrorLeadIn, so a change to its text shows in the help warnings and the
// name warnings alike.
constexpr int cNamePrologue = 5513;

// Owned here from the dialog's InitDialog until EndAboutDialog. There is one slot for the whole
// program, so two About dialogs at once would share and destroy the same bitmap.
plat::BitmapHandle s_AboutBitmap = nullptr;

// Fills a static text whose template text is a printf format with one
// string (texts read back are cut at 127 characters).
void FormatItemText(plat::WindowHandle dialog, int item, const char* value)
{
    // The format is read from the item itself and then overwritten by the result, so this works
    // once per dialog: a second call would find the finished text and no placeholder.
    const std::string format = plat::GetDialogItemText(dialog, item).substr(0, 127);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), value);
    plat::SetDialogItemText(dialog, item, text);
}

void EndAboutDialog(plat::WindowHandle dialog)
{
    // Both ways out, Close and OK, come through here. The slot is set to null after the destroy
    // because ReloadDialogPicture destroys whatever the slot still holds at the next opening.
    if (s_AboutBitmap != nullptr) {
        plat::DestroyBitmap(s_AboutBitmap);
        s_AboutBitmap = nullptr;
    }
    WarnErr::CleanEndDialog(dialog, 0);
}

} // namespace

char g_PetNameBuffer[cNameBufferSize];
char g_OwnerNameBuffer[cNameBufferSize];
char g_PetKindBuffer[cNameBufferSize];
// ValidatePetName does not read this; it goes by the index passed to it.
int g_NameCheckExcludedIndex = -1;

bool ModalDialogIsUp()
{
    // Before the globals exist no dialog counts as up. The field is a count, so it stays above 0
    // until the outermost of nested dialogs has ended.
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_interfaceActive != 0;
}

ModalDialogScope::ModalDialogScope()
{
    g_FuzloApp.Increment_InterfaceActive();
}

ModalDialogScope::~ModalDialogScope()
{
    g_FuzloApp.Decrement_InterfaceActive();
}

intptr_t ModalDialogScope::Run(int templateId, plat::DialogProc proc, intptr_t param)
{
    // Raised once per Run and not once per scope: a scope that runs two dialogs in sequence raises
    // it twice.
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    const plat::WindowHandle owner = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    return plat::RunModalDialog(plat::ProgramModule(), templateId, owner, proc, param);
}

intptr_t RunFuzloModalDialog(int templateId, plat::DialogProc proc, intptr_t param)
{
    ModalDialogScope scope;
    // The result is taken before the scope's destructor lowers the count, so the count covers the
    // whole life of the dialog.
    return scope.Run(templateId, proc, param);
}

std::vector<std::string> LoadCreditLines()
{
    std::vector<std::string> lines;
    // The loop has no upper bound but the gap rule. With 1400, 1401 and 1403 present, the missing
    // 1402 is passed over, and a missing 1410 ends the list; if 1400 itself is missing the list is
    // empty. An empty string counts as missing.
    for (int id = cFirstCreditString;; ++id) {
        char line[256];
        if (plat::LoadProgramString(id, line, sizeof line) > 0)
            lines.emplace_back(line);
        else if (id % 10 == 0)
            break;
    }
    return lines;
}

void DoAboutDialog()
{
    if (ModalDialogIsUp())
        return;
    RunFuzloModalDialog(cAboutDialog, AboutDlgProc);
}

intptr_t AboutDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case plat::msg::InitDialog: {
        plat::WindowHandle list = plat::GetDialogItem(dialog, cAboutCredits);
        for (const std::string& line : LoadCreditLines())
            plat::ListBoxAddString(list, line.c_str());
        char version[cMaxVersionString] = "";
        // Sampled once, while the dialog is being set up: Control and Shift must be held as it
        // opens to get the full version string.
        const bool full = plat::IsKeyDown(plat::vk::Control) && plat::IsKeyDown(plat::vk::Shift);
        // Without the globals the version stays empty, and the item shows its format with nothing
        // filled in. The mask on the short form clears the top four bits, so 0x90000012 is passed
        // on as 0x00000012.
        if (g_ShlGlobals != nullptr) {
            if (full)
                SafeStringCopy(version, g_ShlGlobals->m_versionString, sizeof version);
            else
                CShlGlobals::MakeVersionString(version, g_ShlGlobals->m_version & 0x0FFFFFFFu);
        }
        FormatItemText(dialog, cAboutVersion, version);
        ReloadDialogPicture(s_AboutBitmap, cAboutBitmap);
        return 1;
    }
    case plat::msg::Paint: return PaintDialogPicture(dialog, s_AboutBitmap, cAboutPicture);
    case plat::msg::Close: EndAboutDialog(dialog); return 1;
    case plat::msg::Command:
        // Only OK ends the dialog; other commands, Cancel included, are answered as handled and
        // leave it open.
        if (plat::LowHalf(wParam) == plat::kIdOk)
            EndAboutDialog(dialog);
        return 1;
    default: return 0;
    }
}

bool GetWebConfirmationDialog()
{
    // A dialog that could not be shown gives -1, which is not OK, so the page is then not opened.
    return RunFuzloModalDialog(cWebConfirmDialog, WebConfirmDlgProc) == plat::kIdOk;
}

intptr_t WebConfirmDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    int command = 0;
    switch (message) {
    // The box starts clear at each opening, so a player who leaves it alone keeps being asked.
    case plat::msg::InitDialog: plat::SetItemChecked(dialog, cWebDontAsk, false); return 1;
    case plat::msg::Paint: InitFuzloDialogPalette(dialog); return 0;
    case plat::msg::Close: command = plat::kIdCancel; break;
    case plat::msg::Command: command = static_cast<int>(plat::LowHalf(wParam)); break;
    default: return 0;
    }
    // A click on the check box arrives as a command too; it must not end the dialog or store the
    // setting yet.
    if (command != plat::kIdOk && command != plat::kIdCancel)
        return 1;
    // Whichever button ends it, the box decides whether to ask next time.
    if (g_DlgGlobals != nullptr)
        g_DlgGlobals->m_confirmWebLaunch = !plat::IsItemChecked(dialog, cWebDontAsk);
    // Comes after the box is read, since the box goes away with the dialog.
    WarnErr::CleanEndDialog(dialog, command);
    return 1;
}

void DrawPaletteSwatches(plat::DcHandle dc, int cell, int left, int top)
{
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            // Each cell gets a brush of its own, destroyed before the next is made, so none of the
            // 256 outlives its cell. Row 2, column 3 shows entry 35, three cells right and two
            // cells down from the corner.
            plat::BrushHandle brush = plat::MakeSolidBrush(plat::PaletteIndexColor(uint16_t(row * 16 + column)));
            const int x = left + column * cell, y = top + row * cell;
            plat::FillArea(dc, plat::Rect{x, y, x + cell, y + cell}, brush);
            plat::DestroyBrush(brush);
        }
}

bool ValidatePetName(plat::WindowHandle, int excludedIndex)
{
    // Everything below relies on a terminator, so one is forced into the last byte first.
    g_PetNameBuffer[cNameBufferSize - 1] = 0;
    // Cleans the shared buffer in place, so the caller finds the cleaned name there even when it
    // is refused. The length has to be taken after this.
    XSystem::StripTrailingBlanksAndNonLegalChars(g_PetNameBuffer);
    const size_t length = std::strlen(g_PetNameBuffer);
    ErrorType refusal = eErrNone;
    // Each refusal says what is wrong with the name.
    if (length == 0) {
        refusal = eErrEmptyName;
    } else if (std::strspn(g_PetNameBuffer, ".") == length) {
        // A name made of dots alone: "..." spans 3 of 3 characters and is refused, while ".a"
        // spans 1 of 2 and goes on to the next check.
        refusal = eErrDotsOnlyName;
    } else if (!IsSafeBabyFileName(g_PetNameBuffer)) {
        refusal = eErrUnfileableName;
    } else {
        const auto& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
        for (int32_t i = 0; i < adopted.GetSize() && refusal == eErrNone; ++i) {
            const char* other = adopted[i].itsName;
            // The stored name is measured within its field, so it needs no terminator when it
            // fills it. Equal lengths are required before the comparison, or "Rex" would match the
            // start of "Rexy". An excludedIndex of -1 equals no index, so every adopted name is
            // compared.
            if (i != excludedIndex && strnlen(other, sizeof adopted[i].itsName) == length &&
                strncasecmp(other, g_PetNameBuffer, length) == 0)
                refusal = eErrDuplicateName;
        }
    }
    if (refusal == eErrNone)
        return true;
    WarnErr::WarningMessage(refusal, cNameCaption, cNamePrologue, plat::mb::IconInformation);
    return false;
}

bool IsFilteredNameChar(char c)
{
    // strchr also finds the string's own terminator, so without the first test a zero character
    // would count as filtered.
    return c != 0 && std::strchr("\\/:*?<>|\"&", c) != nullptr;
}

intptr_t NameEditFilterProc(plat::WindowHandle field, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == plat::msg::Char && IsFilteredNameChar(static_cast<char>(wParam & 0xFF))) {
        plat::AlertBeep();
        // Returning without calling the field's own procedure is what keeps the character out of
        // the text.
        return 1;
    }
    // Holds the field's former procedure, put there by FilterNameField; while it is null, messages
    // get the default handling instead.
    const auto own = reinterpret_cast<plat::WindowProc>(plat::GetWindowUserData(field));
    if (own == nullptr)
        return plat::DefaultWindowProc(field, message, wParam, lParam);
    return plat::CallWindowProcedure(own, field, message, wParam, lParam);
}

void FilterNameField(plat::WindowHandle dialog, int item)
{
    plat::WindowHandle field = plat::GetDialogItem(dialog, item);
    // A field that already has the filter must be left alone: a second pass would store the filter
    // as the field's own procedure, and it would then call itself without end.
    if (field == nullptr || plat::GetWindowProcedure(field) == NameEditFilterProc)
        return;
    const plat::WindowProc own = plat::SetWindowProcedure(field, NameEditFilterProc);
    plat::SetWindowUserData(field, reinterpret_cast<intptr_t>(own));
}

void UnfilterNameField(plat::WindowHandle dialog, int item)
{
    plat::WindowHandle field = plat::GetDialogItem(dialog, item);
    // Only a field whose current procedure is the filter is touched, which makes a second call
    // harmless to the field's user data.
    if (field == nullptr || plat::GetWindowProcedure(field) != NameEditFilterProc)
        return;
    const auto own = reinterpret_cast<plat::WindowProc>(plat::GetWindowUserData(field));
    if (own != nullptr)
        plat::SetWindowProcedure(field, own);
    // Cleared after the procedure is back in place, so the filter does not run with its stored
    // procedure already gone.
    plat::SetWindowUserData(field, 0);
}

int DoScrollThing(plat::WindowHandle, uintptr_t request, plat::WindowHandle scrollBar, int minimum, int maximum,
                  int page, int& position)
{
    switch (request & 0xFFFF) {
    case plat::scroll::LineUp:
        position -= 1;
        if (position <= minimum)
            position = minimum;
        break;
    case plat::scroll::LineDown:
        position += 1;
        if (position >= maximum)
            position = maximum;
        break;
    case plat::scroll::PageUp:
        // With page 4 and minimum 0, position 3 becomes -2 and is then raised to 0; from 20 it
        // becomes 15.
        position -= page + 1;
        if (position <= minimum)
            position = minimum;
        break;
    case plat::scroll::PageDown:
        position += page + 1;
        if (position >= maximum)
            position = maximum;
        break;
    case plat::scroll::ThumbTrack:
        position = static_cast<int>((request >> 16) & 0xFFFF);
        break;
    default:
        break;
    }
    // Runs for every code, so a notification that changed nothing still puts the bar back at the
    // caller's position.
    plat::SetScrollPosition(scrollBar, plat::kScrollBarControl, position, true);
    return 1;
}

namespace {
HelpCallObserver s_HelpCallObserver = nullptr;
} // namespace

void SetHelpCallObserverForTesting(HelpCallObserver observer)
{
    s_HelpCallObserver = observer;
}

void DoHelpThing(uint32_t command, uintptr_t data)
{
    // Told once per request, with the command asked for; the fallback to the contents below is not
    // announced separately.
    if (s_HelpCallObserver != nullptr)
        s_HelpCallObserver(command);
    char file[cMaxPath];
    char path[2 * cMaxPath];
    plat::LoadProgramString(cHelpFileString, file, sizeof file);
    std::snprintf(path, sizeof path, "%s%s", g_ShlGlobals != nullptr ? g_ShlGlobals->m_programFolder : ".", file);
    const plat::WindowHandle main = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    intptr_t result = plat::OpenHelp(main, path, command, data);
    // Results of 32 or below mean failure. The second result replaces the first, so a topic that
    // fails while the contents open counts as a success, and a double failure is reported by the
    // second code.
    if (result <= 32)
        result = plat::OpenHelp(main, path, plat::help::Contents, 0);
    // Every way to help (the menu, a dialog's button, the life ring) tells
    // the player why nothing opened, as the web links do; a silent failure
    // would leave the player waiting.
    if (result <= 32)
        ReportOpenerFailure(result, file, cHelpErrorCaption, cHelpErrorLeadIn);
    else
        NoteOpenerStarted(cHelpErrorCaption, cHelpErrorLeadIn);
}

namespace {
// The caption and lead-in of the last request handed to the desktop's
// opener: a failure the opener ends with later is reported under them.
int s_OpenerCaption = cHelpErrorCaption;
int s_OpenerLeadIn = cHelpErrorLeadIn;
} // namespace

void NoteOpenerStarted(int caption, int leadIn)
{
    s_OpenerCaption = caption;
    s_OpenerLeadIn = leadIn;
}

void ReportLateOpenerFailure()
{
    const intptr_t late = plat::TakeLateOpenerFailure();
    // Zero means nothing has failed since. Only the caption and lead-in of the last request are
    // kept, so the warning cannot name the file.
    if (late != 0)
        ReportOpenerFailure(late, "", s_OpenerCaption, s_OpenerLeadIn);
}

void ReportOpenerFailure(intptr_t result, const char* what, int caption, int leadIn)
{
    switch (result) {
    case plat::se::FileNotFound:
    case plat::se::PathNotFound:
        WarnErr::WarningMessageString(eErrUrlFileMissing, what, caption, leadIn);
        break;
    case plat::se::OutOfMemory:
        WarnErr::WarningMessage(eErrBrowserResources, caption, leadIn);
        break;
    case plat::se::AssociationIncomplete:
    case plat::se::NoAssociation:
        WarnErr::WarningMessage(eErrNoWebBrowser, caption, leadIn);
        break;
    // Takes every code not listed, and there is no test for success here: a result above 32 would
    // also raise this warning, so callers check for failure first.
    default:
        WarnErr::WarningMessage(eErrBrowserLaunch, caption, leadIn);
        break;
    }
}

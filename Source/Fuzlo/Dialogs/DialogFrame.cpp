#include "Dialogs/DialogFrame.h"

#include <cstdio>

#include "Foundation/CShlGlobals.h"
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

} // namespace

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
    if (s_HelpCallObserver != nullptr)
        s_HelpCallObserver(command);
    char file[cMaxPath];
    char path[2 * cMaxPath];
    plat::LoadProgramString(cHelpFileString, file, sizeof file);
    std::snprintf(path, sizeof path, "%s%s", g_ShlGlobals != nullptr ? g_ShlGlobals->m_programFolder : ".", file);
    const plat::WindowHandle main = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    intptr_t result = plat::OpenHelp(main, path, command, data);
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
    default:
        WarnErr::WarningMessage(eErrBrowserLaunch, caption, leadIn);
        break;
    }
}

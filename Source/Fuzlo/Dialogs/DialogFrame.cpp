#include "Dialogs/DialogFrame.h"

#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/System/HelpDocument.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

constexpr int cHelpFileString = 7858;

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
    if (!plat::OpenHelp(main, path, command, data))
        plat::OpenHelp(main, path, plat::help::Contents, 0);
}

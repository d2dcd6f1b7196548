// Menu commands of the shell window. Only Exit and the General Options
// dialog are carried out so far; the other commands arrive with the menus,
// dialogs and options.

#include "Dialogs/GeneralOptions.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Shell/FuzloApp.h"

namespace {

constexpr uint32_t IDM_FILE_EXIT = 20003;
constexpr uint32_t IDM_OPTIONS_GENERAL = 20010;

} // namespace

bool FuzloApp::DoWM_COMMAND(plat::WindowHandle, uint32_t id, intptr_t)
{
    switch (id) {
    case IDM_FILE_EXIT:
        // Closing the current main window ends the program (the screen
        // saver's window while it shows).
        plat::PostWindowMessage(g_ShlGlobals->mHwndCurrent, plat::msg::Close, 0, 0);
        return true;
    case IDM_OPTIONS_GENERAL:
        DoGeneralOptionsDialog();
        return true;
    default:
        return false;
    }
}

bool FuzloApp::DoWM_INITMENUPOPUP(plat::MenuHandle)
{
    return false;
}

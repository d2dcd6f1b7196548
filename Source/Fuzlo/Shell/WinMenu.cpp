#include "Shell/WinMenu.h"

#include <string>

#include "Foundation/CShlGlobals.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"

WinMenu* WinMenu::s_Self = nullptr;

intptr_t WinMenu::DoHandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}

void WinMenu::SetAreaByMenuText(uint32_t id)
{
    RecordStandInCall("WinMenu::SetAreaByMenuText", static_cast<int32_t>(id));
    if (m_GoToMenu == nullptr)
        return;
    // A command no item bears asks for no move.
    const std::string name = plat::GetMenuEntryText(m_GoToMenu, id, plat::mf::ByCommand);
    if (!name.empty())
        FuzloApp::AskForArea(name.c_str());
}

bool WinMenu::ZQTrackPopupMenu(plat::MenuHandle menu, uint32_t flags, int32_t x, int32_t y, int32_t,
                               plat::WindowHandle owner, const plat::Rect*)
{
    RecordStandInCall("WinMenu::ZQTrackPopupMenu", static_cast<int32_t>(flags));
    const bool shown = plat::TrackPopupMenuAt(menu, flags, x, y, owner) != 0;
    if (g_ShlGlobals != nullptr) {
        g_ShlGlobals->m_popupMenuShowing = false;
        g_ShlGlobals->m_menuOpen = false;
    }
    return shown;
}

void WinMenu::BuildGotoMenu()
{
    RecordStandInCall("WinMenu::BuildGotoMenu");
}

#include "Shell/WinMenu.h"

#include "Foundation/CShlGlobals.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Shell/StandInCalls.h"

WinMenu* WinMenu::s_Self = nullptr;
bool WinMenu::s_bAwaitFirstMouse = true;
int32_t WinMenu::s_FirstMouseX = 0;
int32_t WinMenu::s_FirstMouseY = 0;
bool WinMenu::s_bSkipMouse = false;

void WinMenu::Init(plat::ModuleHandle instance)
{
    if (s_Self == nullptr)
        s_Self = new WinMenu(instance);
}

void WinMenu::Destroy()
{
    delete s_Self;
    s_Self = nullptr;
}

intptr_t WinMenu::HandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return s_Self != nullptr ? s_Self->DoHandleEvents(window, message, wParam, lParam) : 0;
}

WinMenu::WinMenu(plat::ModuleHandle) {}

WinMenu::~WinMenu() = default;

intptr_t WinMenu::DoHandleEvents(plat::WindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

void WinMenu::DoWMMeasureItem(plat::WindowHandle, uintptr_t, plat::MeasureItemInfo*) {}

void WinMenu::DoWMDrawItem(plat::WindowHandle, uintptr_t, const plat::DrawItemInfo*) {}

intptr_t WinMenu::DoWMMenuSelect(plat::WindowHandle, uintptr_t, intptr_t)
{
    return 1;
}

int WinMenu::BitmapBlt(plat::DcHandle, int32_t, int32_t, plat::BitmapHandle, uint32_t, int32_t, bool)
{
    return 0;
}

plat::BitmapHandle WinMenu::CreateMonoDitheredMask(int32_t, int32_t)
{
    return nullptr;
}

void WinMenu::ZQEnablePopupMenu() {}

int WinMenu::ZQTrackPopupMenu(plat::MenuHandle menu, uint32_t flags, int32_t x, int32_t y, int32_t,
                              plat::WindowHandle owner, const plat::Rect*)
{
    RecordStandInCall("WinMenu::ZQTrackPopupMenu", static_cast<int32_t>(flags));
    plat::TrackPopupMenuAt(menu, flags, x, y, owner);
    if (g_ShlGlobals != nullptr) {
        g_ShlGlobals->m_popupMenuShowing = false;
        g_ShlGlobals->m_menuOpen = false;
    }
    return 1;
}

void WinMenu::EndMenu(plat::WindowHandle) {}

void WinMenu::MeasureMenu(plat::WindowHandle) {}

void WinMenu::GetMenuMouseLoc(plat::Point&, plat::WindowHandle, uint32_t, intptr_t) {}

void WinMenu::FlashMenu(plat::WindowHandle) {}

void WinMenu::PrepareMenuPaint(plat::DcHandle) {}

intptr_t WinMenu::DoMenuWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t WinMenu::MenuWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (s_Self == nullptr)
        return plat::DefaultWindowProc(window, message, wParam, lParam);
    return s_Self->DoMenuWndProc(window, message, wParam, lParam);
}

bool WinMenu::DoMenuKeyboardHookProc(plat::WindowMessage&)
{
    return false;
}

bool WinMenu::DoMenuGetMessageHookProc(plat::WindowMessage&)
{
    return false;
}

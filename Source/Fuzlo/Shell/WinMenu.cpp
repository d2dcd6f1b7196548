#include "Shell/WinMenu.h"

#include "Platform/WindowSystem/WindowClass.h"

WinMenu* WinMenu::s_Self = nullptr;

intptr_t WinMenu::DoHandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}

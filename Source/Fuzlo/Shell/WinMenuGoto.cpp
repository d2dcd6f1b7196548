// The go-to-area menu of WinMenu.

#include "Shell/WinMenu.h"

#include "Shell/StandInCalls.h"

void WinMenu::BuildGotoMenu()
{
    RecordStandInCall("WinMenu::BuildGotoMenu");
}

void WinMenu::KillMenuIfNeeded() {}

void WinMenu::SetGotoMenuEnableState() {}

void WinMenu::SetAreaByMenuText(uint32_t id)
{
    RecordStandInCall("WinMenu::SetAreaByMenuText", static_cast<int32_t>(id));
}

intptr_t WinMenu::DoWMDrawItemGotoMenu(plat::WindowHandle, uintptr_t, const plat::DrawItemInfo*)
{
    return 1;
}

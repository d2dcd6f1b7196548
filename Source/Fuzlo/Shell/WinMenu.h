#pragma once
// The owner-drawn menus of the shell. Stand-in until they are built: the
// object exists for the program's whole run, owns no window and leaves the
// menu messages to the default processing.

#include <cstdint>

#include "Platform/Handles.h"

class WinMenu {
public:
    static WinMenu* s_Self;

    explicit WinMenu(plat::ModuleHandle instance) : m_Instance(instance) {}
    WinMenu(const WinMenu&) = delete;
    WinMenu& operator=(const WinMenu&) = delete;

    // System-colour change, draw item, measure item and menu select.
    intptr_t DoHandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The window of the scrolling menu while it shows; null otherwise.
    plat::WindowHandle GetWindow() const { return nullptr; }

private:
    plat::ModuleHandle m_Instance;
};

#pragma once
// The owner-drawn menus of the shell. Stand-in until they are built: the
// object exists for the program's whole run, owns no window and leaves the
// menu messages to the default processing; its scrolling popup menu is
// tracked the system's way, and there is no go-to-area menu yet.

#include <cstdint>

#include "Platform/Handles.h"

namespace plat {
struct Rect;
}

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

    // Goes to the area named by the go-to-area menu's item with the command.
    // Without a go-to-area menu no item bears it: no move is asked for.
    void SetAreaByMenuText(uint32_t id);
    // Shows the menu at a screen point for the owner; the choice reaches the
    // owner as a command. Clears the shell's popup-showing flag when the
    // menu's selection ends. False when the menu could not be shown.
    bool ZQTrackPopupMenu(plat::MenuHandle menu, uint32_t flags, int32_t x, int32_t y, int32_t reserved,
                          plat::WindowHandle owner, const plat::Rect* rect);

    // Rebuilds the go-to-area menu from the world's areas. Nothing to build
    // while there is no go-to-area menu; the call is recorded.
    static void BuildGotoMenu();

    // The go-to-area menu; null until it is built.
    plat::MenuHandle GetGoToMenu() const { return m_GoToMenu; }

private:
    plat::ModuleHandle m_Instance;
    plat::MenuHandle m_GoToMenu = nullptr;
};

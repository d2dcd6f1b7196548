#pragma once
// Menus of the platform's window system: menu bars and popup menus, their
// items (by command id or by position), loading from a module's menu
// resources, the menu bar drawn inside a window, and popup menus tracked
// modally. The layer draws every menu itself.
//
// Items: a text item (a "\t" splits the text from a right-aligned shortcut
// text, "&" marks the next letter as the mnemonic, "&&" is an ampersand), a
// separator, or an owner-drawn item (the owner window is asked for its size
// with MeasureItem and draws it on DrawItem). An item may open a submenu.
// Item states: grayed, disabled, checked (with the default check mark or the
// item's own checked and unchecked bitmaps).
//
// Notifications to the owner window while a menu is tracked: EnterMenuLoop;
// InitMenu (menu bars) and InitMenuPopup before each popup opens (wParam
// the popup, lParam its position in the parent menu); MeasureItem for
// owner-drawn items; MenuSelect as the selection moves (wParam: the item's
// command id, or its position for an item that opens a submenu, in the low
// half and its mf:: flags in the high half; lParam the menu) and once with
// 0xFFFF flags and no menu when tracking ends; ExitMenuLoop; then Command
// with the chosen id (posted, after tracking has ended).
//
// Keyboard while tracking: Up and Down move (skipping separators and
// wrapping), Right opens a submenu or moves to the next title of a menu
// bar, Left closes a submenu or moves to the previous title, Enter chooses,
// Escape closes one level, Alt closes all, a letter chooses the item whose
// mnemonic it is. Choosing a grayed or disabled item does nothing.

#include <cstdint>
#include <string>

#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

// A new empty popup menu, owned by the caller until DestroyMenu.
MenuHandle CreateMenuPopup();

// A new empty menu bar.
MenuHandle CreateMenuBar();

// Loads menu resource `id` of a module as a menu bar whose popups are the
// resource's popups; null when the module has no such menu or it is
// damaged.
MenuHandle LoadMenuResource(ModuleHandle module, int id);

// Destroys a menu made by CreatePopupMenu or LoadMenuResource and every
// submenu it holds. False for a null or unknown handle (nothing happens
// then).
bool DestroyMenuObject(MenuHandle menu);

// Whether the handle names a live menu.
bool IsLiveMenu(MenuHandle menu);

// Item flags: how an item is found and what it is.
namespace mf {
constexpr uint32_t ByCommand = 0x0000;
constexpr uint32_t ByPosition = 0x0400;
constexpr uint32_t Enabled = 0x0000;
constexpr uint32_t Grayed = 0x0001;
constexpr uint32_t Disabled = 0x0002;
constexpr uint32_t Unchecked = 0x0000;
constexpr uint32_t Checked = 0x0008;
constexpr uint32_t Popup = 0x0010;
constexpr uint32_t MenuBarBreak = 0x0020;
constexpr uint32_t MenuBreak = 0x0040;
constexpr uint32_t Highlighted = 0x0080;
constexpr uint32_t OwnerDraw = 0x0100;
constexpr uint32_t Separator = 0x0800;
constexpr uint32_t String = 0x0000;
} // namespace mf

// What GetMenuEntryInfo reads and SetMenuEntryInfo writes; `mask` says
// which fields count.
namespace mim {
constexpr uint32_t State = 0x01;
constexpr uint32_t Id = 0x02;
constexpr uint32_t Submenu = 0x04;
constexpr uint32_t CheckMarks = 0x08;
constexpr uint32_t Type = 0x10;
constexpr uint32_t Data = 0x20;
constexpr uint32_t Text = 0x40;
} // namespace mim

struct MenuEntryInfo {
    uint32_t mask = 0;
    uint32_t type = 0;       // mf::String, mf::Separator or mf::OwnerDraw
    uint32_t state = 0;      // mf::Grayed, Disabled, Checked, Highlighted
    int32_t id = 0;
    MenuHandle submenu = nullptr;
    BitmapHandle checkedBitmap = nullptr;    // shown when checked; null: the check mark
    BitmapHandle uncheckedBitmap = nullptr;  // shown when not checked; null: nothing
    uintptr_t itemData = 0;
    std::string text;
};

// Items are found by command id (the first item with that id, searching
// submenus depth first) or by position (mf::ByPosition). Item functions
// answer false (or -1 for states) when the item is not found.

int MenuItemCount(MenuHandle menu);                 // -1 for a bad handle
MenuHandle GetSubmenuAt(MenuHandle menu, int position);
int32_t GetMenuItemIdAt(MenuHandle menu, int position);  // -1 for a submenu, a separator or none

// Appends an item. flags: mf::String (text), mf::Separator, mf::OwnerDraw
// (itemData = `text` is kept as the item's text and data 0), mf::Popup
// (idOrSubmenu is the submenu, which the menu then owns), plus states.
bool AppendMenuEntry(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu, const char* text);
// Inserts an item before `item` (by id or position; a position past the
// end appends).
bool InsertMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, const char* text);
// Replaces an item's kind, id, text and states.
bool ModifyMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, const char* text);
// Removes an item; DeleteMenuEntry also destroys its submenu, RemoveMenuEntry
// leaves it to the caller.
bool RemoveMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags);
bool DeleteMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags);

bool GetMenuEntryInfo(MenuHandle menu, uint32_t item, bool byPosition, MenuEntryInfo& info);
bool SetMenuEntryInfo(MenuHandle menu, uint32_t item, bool byPosition, const MenuEntryInfo& info);

// States by id or position; each answers the previous state bits (-1 when
// the item is not found).
int EnableMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags);  // flags: Enabled/Grayed/Disabled
int CheckMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags);   // flags: Checked/Unchecked
// The state bits of an item (for an item with a submenu, also the
// submenu's item count in bits 8..15, as mf::Popup marks it); -1 when not
// found.
int GetMenuEntryState(MenuHandle menu, uint32_t item, uint32_t flags);
// The item's text ("" when not found).
std::string GetMenuEntryText(MenuHandle menu, uint32_t item, uint32_t flags);

// The menu bar of a top-level window; setting it redraws the window's
// non-client part and changes its client area by the bar's height (the
// window's rectangle stays; Size follows). Null removes the bar.
bool SetWindowMenu(WindowHandle window, MenuHandle menu);
MenuHandle GetWindowMenu(WindowHandle window);
// Redraws the menu bar after its items changed.
bool RedrawMenuBar(WindowHandle window);

// Popup tracking flags.
namespace tpm {
constexpr uint32_t LeftAlign = 0x0000;
constexpr uint32_t CenterAlign = 0x0004;
constexpr uint32_t RightAlign = 0x0008;
constexpr uint32_t TopAlign = 0x0000;
constexpr uint32_t BottomAlign = 0x0020;
constexpr uint32_t NoNotify = 0x0080;
constexpr uint32_t ReturnCommand = 0x0100;
} // namespace tpm

// Shows a popup menu at a screen point for `owner` and tracks it until an
// item is chosen or the menu is dismissed (a click outside it, Escape,
// Alt, EndMenuTracking). The popup is kept inside the work area. Answers
// the chosen id with tpm::ReturnCommand (0 for none, and no Command is
// posted); otherwise true when an item was chosen (its Command is posted to
// the owner), false when not or when the menu cannot be shown (a bad
// handle, an empty menu, a dead owner, a menu already tracked).
int32_t TrackPopupMenuAt(MenuHandle menu, uint32_t flags, int32_t x, int32_t y, WindowHandle owner);

// Ends the tracking of the menu now shown, without a choice.
void EndMenuTracking();
// Whether a menu is being tracked.
bool MenuTrackingActive();

// What a backend sees of a menu being tracked: the popups open now,
// outermost first (the headless backend answers with the scripted user's
// choice).
struct MenuView {
    WindowHandle owner = nullptr;
    MenuHandle menu = nullptr;   // the menu bar or the popup tracked
    bool menuBar = false;
};

// The scripted user's actions on the menu being tracked: choose the item
// with the id (opening the submenus on its way, with their notifications);
// false when the menu being tracked holds no enabled item with that id.
bool ChooseTrackedMenuItem(int32_t id);

} // namespace plat

// Menus: the model, its items and states, loading from resources, the menu
// bar of a window. Drawing and tracking are in MenuBar.cpp.

#include "Platform/Widgets/Menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/MenuObject.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {
// Every live menu. Handles are checked against it, so destroying a handle
// twice or one that never was a menu does nothing.
std::vector<std::unique_ptr<MenuObject>>& LiveMenus()
{
    static std::vector<std::unique_ptr<MenuObject>> menus;
    return menus;
}

// Destroyed menus, emptied. A handle is the menu's address; were the object
// freed, the allocator could give a later menu the same address, and a
// handle kept after its menu was destroyed would name that other menu (and
// destroying it again would destroy the other). Keeping the small emptied
// object keeps its address out of use.
std::vector<std::unique_ptr<MenuObject>>& RetiredMenus()
{
    static std::vector<std::unique_ptr<MenuObject>> menus;
    return menus;
}

// Makes an empty menu owned by LiveMenus and answers its bare address, which is also its handle.
// The object has its own heap allocation, so the address holds when the vector grows.
MenuObject* NewMenu(bool popup)
{
    auto menu = std::make_unique<MenuObject>();
    menu->popup = popup;
    LiveMenus().push_back(std::move(menu));
    return LiveMenus().back().get();
}

// Retires the menu and, before it, the live submenus below it. A submenu that was already
// destroyed through its own handle fails the liveness test and is skipped.
void DestroyTree(MenuObject* menu)
{
    for (MenuItem& item : menu->items)
        if (item.submenu != nullptr && winsys::LiveMenuObject(item.submenu) != nullptr)
            DestroyTree(item.submenu);
    // Looked up only after the submenus are gone, because retiring them erases from this same
    // vector and would invalidate an iterator taken earlier.
    auto& menus = LiveMenus();
    auto it = std::find_if(menus.begin(), menus.end(), [menu](const auto& m) { return m.get() == menu; });
    if (it != menus.end()) {
        (*it)->items = std::vector<MenuItem>();
        // Moving the unique_ptr passes on ownership but leaves the object where it is, so its
        // address stays taken. The move must come before the erase, which would otherwise free the
        // object.
        RetiredMenus().push_back(std::move(*it));
        menus.erase(it);
    }
}

// Turns decoded template items into live items, recursing for popups. Each popup becomes a menu of
// its own in LiveMenus, and the parent item only points to it.
bool FillFromTemplate(MenuObject* menu, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& t : items) {
        MenuItem item;
        item.text = t.text;
        // The template has its own flag constants, so these two are translated into item states by
        // hand; other template flags are not carried over.
        if (t.flags & menuflag::Grayed)
            item.state |= mf::Grayed;
        if (t.flags & menuflag::Checked)
            item.state |= mf::Checked;
        switch (t.kind) {
        case MenuItemTemplate::Separator: item.type = mf::Separator; break;
        case MenuItemTemplate::Popup:
            item.submenu = NewMenu(true);
            if (!FillFromTemplate(item.submenu, t.items))
                return false;
            break;
        // Only plain items take the template's id; separators and popups keep the default id.
        default: item.id = t.id; break;
        }
        menu->items.push_back(std::move(item));
    }
    return true;
}

// The menu and index of an item, by position or by command (depth first).
bool Locate(MenuObject* menu, uint32_t item, bool byPosition, MenuObject*& owner, size_t& index)
{
    // Null is accepted so that callers can pass the result of LiveMenuObject without testing it.
    if (menu == nullptr)
        return false;
    // A position counts within this menu alone and does not reach into submenus.
    if (byPosition) {
        if (item >= menu->items.size())
            return false;
        owner = menu;
        index = item;
        return true;
    }
    // All items of this menu are compared before any submenu is entered. With a popup holding
    // command 5 at index 0 and a plain item 5 at index 1, command 5 finds index 1 here, not the
    // one inside the popup.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& it = menu->items[i];
        // An item with a submenu matches only when its id is not 0; otherwise a search for command
        // 0 would stop at the first popup without an id. The cast lets 0xFFFFFFFF find id -1.
        if (it.id == int32_t(item) && !it.Separator() && (it.submenu == nullptr || it.id != 0)) {
            owner = menu;
            index = i;
            return true;
        }
    }
    for (MenuItem& it : menu->items)
        if (it.submenu != nullptr && Locate(winsys::LiveMenuObject(it.submenu), item, false, owner, index))
            return true;
    return false;
}

// Answers a pointer into the owning menu's item vector, or null. It holds only until items are
// added to or removed from that menu, so callers use it at once and do not keep it.
MenuItem* Find(MenuHandle menu, uint32_t item, uint32_t flags)
{
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(winsys::LiveMenuObject(menu), item, (flags & mf::ByPosition) != 0, owner, index))
        return nullptr;
    return &owner->items[index];
}

// Builds an item from flags as the append, insert and modify functions take them. It fails only
// for a popup whose submenu is not a live menu, and the callers then leave their menu as it was.
bool MakeItem(uint32_t flags, uintptr_t idOrSubmenu, const char* text, MenuItem& item)
{
    item = MenuItem{};
    item.text = text != nullptr ? text : "";
    item.state = flags & (mf::Grayed | mf::Disabled | mf::Checked | mf::Highlighted);
    // Separator wins over OwnerDraw and drops the text, but states are kept: flags 0x0801 give a
    // separator whose state is Grayed.
    if (flags & mf::Separator) {
        item.type = mf::Separator;
        item.text.clear();
    } else if (flags & mf::OwnerDraw) {
        item.type = mf::OwnerDraw;
    }
    if (flags & mf::Popup) {
        // The caller's number is only compared with the live menus here, and is not followed
        // unless it names one of them.
        MenuObject* sub = winsys::LiveMenuObject(reinterpret_cast<MenuHandle>(idOrSubmenu));
        if (sub == nullptr)
            return false;
        item.submenu = sub;
    } else {
        item.id = static_cast<int32_t>(idOrSubmenu);
    }
    return true;
}

void MenuChanged(MenuObject* menu)
{
    // A window whose menu bar this is (or holds it) shows it again.
    for (WindowHandle w : TopLevelWindows()) {
        MenuObject* bar = winsys::LiveMenuObject(GetWindowMenu(w));
        if (bar == menu)
            RedrawMenuBar(w);
    }
}

} // namespace

namespace winsys {

// Compares addresses without reading through h, so a stale or foreign handle is answered with null
// instead of being dereferenced. Each call walks the list of live menus.
MenuObject* LiveMenuObject(MenuHandle h)
{
    if (h == nullptr)
        return nullptr;
    for (auto& m : LiveMenus())
        if (m.get() == h)
            return h;
    return nullptr;
}

} // namespace winsys

MenuHandle CreateMenuPopup()
{
    return NewMenu(true);
}

MenuHandle CreateMenuBar()
{
    return NewMenu(false);
}

// Finds the resource, decodes it into a template and builds the live menus from that. Damaged data
// is refused while decoding, before any menu exists; the decoder's error text is not passed on.
MenuHandle LoadMenuResource(ModuleHandle module, int id)
{
    ResourceHandle resource = FindModuleResource(module, ResName::Number(rt::Menu), ResName::Number(id));
    if (resource == nullptr)
        return nullptr;
    const void* data = ResourceData(module, resource);
    if (data == nullptr)
        return nullptr;
    MenuTemplate menu;
    std::string error;
    if (!DecodeMenu(data, ResourceSize(module, resource), menu, error))
        return nullptr;
    MenuObject* bar = NewMenu(false);
    if (!FillFromTemplate(bar, menu.items)) {
        DestroyTree(bar);
        return nullptr;
    }
    return bar;
}

// Ends tracking, takes the menu off its windows and only then retires it, so that neither the
// tracker nor a window goes on using it as a live menu.
bool DestroyMenuObject(MenuHandle menu)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    if (m == nullptr)
        return false;
    // Any tracking is ended, whichever menu it shows. This only marks the end: the tracking loop
    // unwinds later and may still hold pointers to these menus, which stay readable because
    // retired objects are not freed.
    if (MenuTrackingActive())
        EndMenuTracking();
    // A window left with this handle would keep naming a menu that is no longer live.
    for (WindowHandle w : TopLevelWindows())
        if (GetWindowMenu(w) == menu)
            SetWindowMenu(w, nullptr);
    DestroyTree(m);
    return true;
}

bool IsLiveMenu(MenuHandle menu)
{
    return winsys::LiveMenuObject(menu) != nullptr;
}

int MenuItemCount(MenuHandle menu)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

MenuHandle GetSubmenuAt(MenuHandle menu, int position)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    if (m == nullptr || position < 0 || size_t(position) >= m->items.size())
        return nullptr;
    // The stored pointer goes through the liveness test, so an item whose submenu was destroyed
    // separately answers null.
    return winsys::LiveMenuObject(m->items[size_t(position)].submenu);
}

int32_t GetMenuItemIdAt(MenuHandle menu, int position)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    if (m == nullptr || position < 0 || size_t(position) >= m->items.size())
        return -1;
    const MenuItem& item = m->items[size_t(position)];
    // The pointer itself is tested here, not whether it is live: an item whose submenu has been
    // destroyed still answers -1 rather than its id.
    if (item.submenu != nullptr || item.Separator())
        return -1;
    return item.id;
}

bool AppendMenuEntry(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu, const char* text)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    MenuItem item;
    // The item is made in full before the menu is touched, so a failure changes nothing.
    if (m == nullptr || !MakeItem(flags, idOrSubmenu, text, item))
        return false;
    m->items.push_back(std::move(item));
    MenuChanged(m);
    return true;
}

bool InsertMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, const char* text)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    MenuItem made;
    if (m == nullptr || !MakeItem(flags, idOrSubmenu, text, made))
        return false;
    // With a command id, Locate may move the owner to a submenu; the new item then goes into that
    // submenu, before the item found.
    MenuObject* owner = m;
    size_t index = m->items.size();
    if (flags & mf::ByPosition) {
        // Clamping makes a large position append: position 10 in a menu of 3 items becomes index
        // 3, the end. An unknown command id has no such fallback and fails.
        index = std::min<size_t>(item, m->items.size());
    } else if (!Locate(m, item, false, owner, index)) {
        return false;
    }
    owner->items.insert(owner->items.begin() + std::ptrdiff_t(index), std::move(made));
    MenuChanged(m);
    return true;
}

bool ModifyMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, const char* text)
{
    MenuItem* found = Find(menu, item, flags);
    MenuItem made;
    if (found == nullptr || !MakeItem(flags & ~mf::ByPosition, idOrSubmenu, text, made))
        return false;
    // The new item starts from defaults, so bitmaps and item data must be copied over or they
    // would be lost. States are not copied: modifying a checked item without the Checked flag
    // unchecks it.
    made.checkedBitmap = found->checkedBitmap;
    made.uncheckedBitmap = found->uncheckedBitmap;
    made.itemData = found->itemData;
    *found = std::move(made);
    MenuChanged(winsys::LiveMenuObject(menu));
    return true;
}

namespace {
// Shared by remove and delete. A dead menu handle reaches Locate as null and fails there, so below
// that test m is a live menu.
bool Take(MenuHandle menu, uint32_t item, uint32_t flags, bool destroySubmenu)
{
    MenuObject* owner = nullptr;
    size_t index = 0;
    MenuObject* m = winsys::LiveMenuObject(menu);
    if (!Locate(m, item, (flags & mf::ByPosition) != 0, owner, index))
        return false;
    // Read before the erase, which destroys the item holding the pointer.
    MenuObject* sub = winsys::LiveMenuObject(owner->items[index].submenu);
    owner->items.erase(owner->items.begin() + std::ptrdiff_t(index));
    if (destroySubmenu && sub != nullptr)
        DestroyTree(sub);
    MenuChanged(m);
    return true;
}
} // namespace

// The submenu stays live but no longer hangs from this item, so a caller who wants it should fetch
// its handle first.
bool RemoveMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags)
{
    return Take(menu, item, flags, false);
}

bool DeleteMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags)
{
    return Take(menu, item, flags, true);
}

bool GetMenuEntryInfo(MenuHandle menu, uint32_t item, bool byPosition, MenuEntryInfo& info)
{
    MenuItem* found = Find(menu, item, byPosition ? mf::ByPosition : mf::ByCommand);
    if (found == nullptr)
        return false;
    // Fields the mask does not name keep what the caller had in them.
    const uint32_t mask = info.mask;
    if (mask & mim::Type)
        info.type = found->type;
    if (mask & mim::State)
        info.state = found->state;
    if (mask & mim::Id)
        info.id = found->id;
    if (mask & mim::Submenu)
        info.submenu = winsys::LiveMenuObject(found->submenu);
    if (mask & mim::CheckMarks) {
        info.checkedBitmap = found->checkedBitmap;
        info.uncheckedBitmap = found->uncheckedBitmap;
    }
    if (mask & mim::Data)
        info.itemData = found->itemData;
    if (mask & mim::Text)
        info.text = found->text;
    return true;
}

bool SetMenuEntryInfo(MenuHandle menu, uint32_t item, bool byPosition, const MenuEntryInfo& info)
{
    MenuItem* found = Find(menu, item, byPosition ? mf::ByPosition : mf::ByCommand);
    if (found == nullptr)
        return false;
    const uint32_t mask = info.mask;
    // The submenu comes first because it is the one field that can be refused; later fields would
    // otherwise be half written on failure. A null submenu is accepted and detaches the old one.
    if (mask & mim::Submenu) {
        if (info.submenu != nullptr && winsys::LiveMenuObject(info.submenu) == nullptr)
            return false;
        found->submenu = info.submenu;
    }
    // Other bits are dropped, so Popup cannot get into the type; a submenu is told by the item's
    // pointer.
    if (mask & mim::Type)
        found->type = info.type & (mf::Separator | mf::OwnerDraw);
    if (mask & mim::State)
        found->state = info.state & (mf::Grayed | mf::Disabled | mf::Checked | mf::Highlighted);
    if (mask & mim::Id)
        found->id = info.id;
    if (mask & mim::CheckMarks) {
        found->checkedBitmap = info.checkedBitmap;
        found->uncheckedBitmap = info.uncheckedBitmap;
    }
    if (mask & mim::Data)
        found->itemData = info.itemData;
    if (mask & mim::Text)
        found->text = info.text;
    MenuChanged(winsys::LiveMenuObject(menu));
    return true;
}

int EnableMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags)
{
    MenuItem* found = Find(menu, item, flags);
    if (found == nullptr)
        return -1;
    const int previous = int(found->state & (mf::Grayed | mf::Disabled));
    // Both bits are cleared before the new ones are set, so Enabled (0) removes either. State
    // 0x0009 with flags 0x0002 answers 1 and becomes 0x000A, the check mark untouched.
    found->state = (found->state & ~(mf::Grayed | mf::Disabled)) | (flags & (mf::Grayed | mf::Disabled));
    MenuChanged(winsys::LiveMenuObject(menu));
    return previous;
}

int CheckMenuEntry(MenuHandle menu, uint32_t item, uint32_t flags)
{
    MenuItem* found = Find(menu, item, flags);
    if (found == nullptr)
        return -1;
    const int previous = int(found->state & mf::Checked);
    found->state = (found->state & ~mf::Checked) | (flags & mf::Checked);
    return previous;
}

int GetMenuEntryState(MenuHandle menu, uint32_t item, uint32_t flags)
{
    MenuItem* found = Find(menu, item, flags);
    if (found == nullptr)
        return -1;
    int state = int(found->state | (found->type & (mf::Separator | mf::OwnerDraw)));
    // A grayed item whose submenu holds 3 items gives 0x0311. The cap at 255 keeps the count
    // inside bits 8 to 15. Those bits overlap OwnerDraw and Separator, so once Popup is set they
    // must be read as a count.
    if (MenuObject* sub = winsys::LiveMenuObject(found->submenu))
        state |= int(mf::Popup) | (int(std::min<size_t>(sub->items.size(), 255)) << 8);
    return state;
}

std::string GetMenuEntryText(MenuHandle menu, uint32_t item, uint32_t flags)
{
    MenuItem* found = Find(menu, item, flags);
    return found != nullptr ? found->text : std::string();
}

bool SetWindowMenu(WindowHandle window, MenuHandle menu)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || w->parent != nullptr || (menu != nullptr && winsys::LiveMenuObject(menu) == nullptr))
        return false;
    // Setting the same menu again stops here, so the window gets no needless Size message.
    if (w->menu == menu)
        return true;
    w->menu = menu;
    // The highlighted title was an index into the old bar and means nothing in the new one.
    w->hotMenuTitle = -1;
    winsys::SurfacesFollowRect(w);
    winsys::SyncNative(w);
    // The client area changes although the window's rectangle does not, so Size is sent by hand.
    // It repeats the window's present state, lest a maximized window be told it was restored. A
    // minimized window gets none.
    if (!w->minimized) {
        const uintptr_t type = w->maximized ? size::Maximized : size::Restored;
        winsys::Call(w, msg::Size, type,
                     static_cast<intptr_t>(MakeParam(uint32_t(winsys::ClientWidth(w)),
                                                     uint32_t(winsys::ClientHeight(w)))));
    }
    return true;
}

// Answers the stored handle without testing whether it is live; code that follows it passes it
// through LiveMenuObject first.
MenuHandle GetWindowMenu(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && w->parent == nullptr ? w->menu : nullptr;
}

bool RedrawMenuBar(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || w->parent != nullptr || w->menu == nullptr)
        return false;
    winsys::RefreshNonClient(w);
    return true;
}

} // namespace plat

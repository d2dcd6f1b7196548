#include "Platform/Menu.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

struct MenuObject {
    bool popup = false;
};

namespace {
// Every live menu. Handles are checked against it, so destroying a handle
// twice or one that never was a menu does nothing.
std::vector<std::unique_ptr<MenuObject>>& LiveMenus()
{
    static std::vector<std::unique_ptr<MenuObject>> menus;
    return menus;
}
} // namespace

MenuHandle CreateMenuPopup()
{
    auto menu = std::make_unique<MenuObject>();
    menu->popup = true;
    LiveMenus().push_back(std::move(menu));
    return LiveMenus().back().get();
}

MenuHandle LoadMenuResource(ModuleHandle module, int id)
{
    // No module carries menu resources yet: the resource packs gain menus
    // together with the menus the shell shows, and then this builds the menu
    // from the pack of `module`.
    (void)module;
    (void)id;
    return nullptr;
}

bool DestroyMenuObject(MenuHandle menu)
{
    if (menu == nullptr)
        return false;
    auto& menus = LiveMenus();
    auto it = std::find_if(menus.begin(), menus.end(),
        [menu](const std::unique_ptr<MenuObject>& m) { return m.get() == menu; });
    if (it == menus.end())
        return false;
    menus.erase(it);
    return true;
}

} // namespace plat

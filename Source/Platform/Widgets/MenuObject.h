#pragma once
// The menu model (private to the platform layer).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/Widgets/Menu.h"

namespace plat {

struct MenuItem {
    uint32_t type = mf::String;  // mf::String, mf::Separator or mf::OwnerDraw
    uint32_t state = 0;          // mf::Grayed, Disabled, Checked, Highlighted
    int32_t id = 0;
    MenuObject* submenu = nullptr;  // owned by the menu that holds the item
    std::string text;
    BitmapHandle checkedBitmap = nullptr;
    BitmapHandle uncheckedBitmap = nullptr;
    uintptr_t itemData = 0;

    bool Separator() const { return (type & mf::Separator) != 0; }
    bool OwnerDrawn() const { return (type & mf::OwnerDraw) != 0; }
    bool Unavailable() const { return (state & (mf::Grayed | mf::Disabled)) != 0; }
};

struct MenuObject {
    bool popup = false;
    std::vector<MenuItem> items;
};

} // namespace plat

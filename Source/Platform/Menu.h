#pragma once
// Menus of the platform's window system: creation, loading from a module's
// menu resources, and destruction. Showing and tracking menus grow here.

#include "Platform/Handles.h"

namespace plat {

// A new empty popup menu, owned by the caller until DestroyMenu.
MenuHandle CreateMenuPopup();

// Loads menu resource `id` of a module; null when the module has no such
// menu.
MenuHandle LoadMenuResource(ModuleHandle module, int id);

// Destroys a menu made by CreatePopupMenu or LoadMenuResource. False for a
// null or unknown handle (nothing happens then).
bool DestroyMenuObject(MenuHandle menu);

} // namespace plat

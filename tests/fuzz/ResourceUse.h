#pragma once
// What the harnesses of resource modules do with a resource once found.

#include <string>
#include <vector>

#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Cursor.h"

namespace fuzz {

inline plat::ResName NameOf(const plat::ResKey& key)
{
    return key.isText ? plat::ResName::Text(key.text.c_str()) : plat::ResName::Number(int(key.number));
}

// Looks a resource of a module up by its keys and decodes it by its type:
// strings copied, menus, accelerator tables and dialogs decoded, cursors
// parsed (as the program uses them).
inline void UseResource(plat::ModuleHandle module, const plat::ResourceObject& entry)
{
    plat::ResourceHandle found = plat::FindModuleResource(module, NameOf(entry.type), NameOf(entry.name));
    if (found == nullptr)
        return;
    const void* bytes = plat::ResourceData(module, found);
    const uint32_t size = plat::ResourceSize(module, found);
    std::string error;
    if (entry.type.isText)
        return;
    switch (int(entry.type.number)) {
    case plat::rt::String: {
        char buffer[64];
        if (!entry.name.isText)
            plat::LoadModuleString(module, int(entry.name.number), buffer, int(sizeof buffer));
        break;
    }
    case plat::rt::Menu: {
        plat::MenuTemplate menu;
        plat::DecodeMenu(bytes, size, menu, error);
        break;
    }
    case plat::rt::Accelerator: {
        std::vector<plat::AcceleratorTemplate> table;
        plat::DecodeAccelerators(bytes, size, table, error);
        break;
    }
    case plat::rt::Dialog: {
        plat::DialogTemplate dialog;
        plat::DecodeDialog(bytes, size, dialog, error);
        break;
    }
    case plat::rt::Cursor: {
        if (!entry.name.isText)
            plat::LoadModuleCursor(module, int(entry.name.number));
        break;
    }
    default:
        break;
    }
}

} // namespace fuzz

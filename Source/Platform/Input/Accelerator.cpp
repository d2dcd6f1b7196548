// Accelerator tables.

#include "Platform/Input/Accelerator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Files/Module.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowClass.h"

namespace plat {

// Keeps the program's accelerator tables and turns key messages into commands. Loading finds a
// module's resource, decodes it and hands the entries to the same creation path that callers can
// use directly. One static list owns the tables, and a handle is the plain address of a table in
// it, valid until the table is destroyed. Translation looks the handle up there, takes the first
// matching entry and sends its command to the window.
struct AcceleratorObject {
    std::vector<AcceleratorTemplate> entries;
};

namespace {

std::vector<std::unique_ptr<AcceleratorObject>>& Tables()
{
    static std::vector<std::unique_ptr<AcceleratorObject>> s_Tables;
    return s_Tables;
}

// Compares addresses without dereferencing the handle, so one whose table has been erased from the
// list yields null.
AcceleratorObject* LiveTable(AcceleratorHandle h)
{
    if (h == nullptr)
        return nullptr;
    for (auto& t : Tables())
        if (t.get() == h)
            return h;
    return nullptr;
}

bool Held(int key)
{
    return (GetKeyStateNow(key) & 0x8000) != 0;
}

} // namespace

AcceleratorHandle LoadAcceleratorTable(ModuleHandle module, int id)
{
    ResourceHandle resource = FindModuleResource(module, ResName::Number(rt::Accelerator), ResName::Number(id));
    if (resource == nullptr)
        return nullptr;
    const void* data = ResourceData(module, resource);
    if (data == nullptr)
        return nullptr;
    std::vector<AcceleratorTemplate> entries;
    std::string error;
    if (!DecodeAccelerators(data, ResourceSize(module, resource), entries, error))
        return nullptr;
    return CreateAcceleratorTable(entries);
}

AcceleratorHandle CreateAcceleratorTable(const std::vector<AcceleratorTemplate>& entries)
{
    auto table = std::make_unique<AcceleratorObject>();
    table->entries = entries;
    // The list holds pointers, so a table's address, which is its handle, survives when the list
    // grows or another table is erased.
    Tables().push_back(std::move(table));
    return Tables().back().get();
}

bool DestroyAcceleratorTable(AcceleratorHandle table)
{
    auto& tables = Tables();
    auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.get() == table; });
    if (table == nullptr || it == tables.end())
        return false;
    tables.erase(it);
    return true;
}

bool TranslateAcceleratorFor(WindowHandle window, AcceleratorHandle table, const WindowMessage& message)
{
    AcceleratorObject* t = LiveTable(table);
    if (t == nullptr || !IsLiveWindow(window))
        return false;
    const bool keyDown = message.message == msg::KeyDown || message.message == msg::SysKeyDown;
    const bool character = message.message == msg::Char || message.message == msg::SysChar;
    if (!keyDown && !character)
        return false;
    // A Sys message counts as Alt even if the key state no longer shows it held.
    const bool alt = message.message == msg::SysKeyDown || message.message == msg::SysChar || Held(vk::Alt);
    for (const AcceleratorTemplate& a : t->entries) {
        const bool virtualKey = (a.flags & accelflag::VirtualKey) != 0;
        // Virtual-key entries match only key-down messages, character entries only character
        // messages.
        if (virtualKey != keyDown || a.key != (message.wParam & 0xFFFF))
            continue;
        if (((a.flags & accelflag::Alt) != 0) != alt)
            continue;
        // Modifiers must match exactly: flags 9 (virtual key, control) fails while Shift is also
        // held. Character entries skip this test.
        if (virtualKey && (((a.flags & accelflag::Shift) != 0) != Held(vk::Shift) ||
                           ((a.flags & accelflag::Control) != 0) != Held(vk::Control)))
            continue;
        // A command whose item in the window's menu is greyed is swallowed
        // without a command, as the menu would refuse it.
        const int state = GetMenuEntryState(GetWindowMenu(window), uint32_t(a.command), mf::ByCommand);
        // A negative state does not block the command.
        if (state >= 0 && (state & (mf::Grayed | mf::Disabled)) != 0)
            return true;
        SendWindowMessage(window, msg::Command, MakeParam(uint32_t(a.command), 1), 0);
        return true;
    }
    return false;
}

} // namespace plat

#pragma once
// Accelerator tables: keys that become commands before the window they are
// pressed in sees them. An entry is either a virtual key with the Shift,
// Control and Alt state it needs (matched on key-down), or a character code
// (matched on the character message TranslateKeyMessage makes, so Control
// with a letter is the control character 1..26). A match sends Command to
// the table's window with the command id in the low half and 1 in the high
// half of the first parameter.

#include <vector>

#include "Platform/Files/ResourcePack.h"
#include "Platform/WindowSystem/MessageQueue.h"

namespace plat {

// Loads accelerator table `id` of a module; null when it is missing or
// damaged.
AcceleratorHandle LoadAcceleratorTable(ModuleHandle module, int id);

// A table made from entries (ResourcePack.h accelflag::...).
AcceleratorHandle CreateAcceleratorTable(const std::vector<AcceleratorTemplate>& entries);

// False for a null or unknown handle.
bool DestroyAcceleratorTable(AcceleratorHandle table);

// Whether the message is one of the table's keys; then Command has been
// sent to `window` and the message must not be dispatched. Only key-down,
// system key-down, character and system character messages are considered,
// whatever window they are addressed to.
bool TranslateAcceleratorFor(WindowHandle window, AcceleratorHandle table, const WindowMessage& message);

} // namespace plat

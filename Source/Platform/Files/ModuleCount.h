#pragma once
// How many modules are loaded now (the program not counted): a check that
// every load was balanced by a release (Module.h).

#include <cstddef>

namespace plat {

size_t LoadedModuleCount();

} // namespace plat

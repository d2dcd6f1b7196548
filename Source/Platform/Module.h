#pragma once
// Modules: the program itself and, later, the add-on, resource and sound
// modules it loads.

#include <string>

#include "Platform/Handles.h"

namespace plat {

// The handle of the running program.
ModuleHandle ProgramModule();

// The full native file name of a module. For the program: the program
// folder (see Paths.h) and the executable's name.
std::string ModuleFileName(ModuleHandle module);

} // namespace plat

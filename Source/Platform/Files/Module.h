#pragma once
// Modules: the program itself and the add-on, resource and sound modules it
// loads, with the resources packed inside each module file.
//
// A module is loaded either as code (its initialisers run and its entry
// points can be called) or as data only (its resources are readable and none
// of its code runs). Every load is balanced by one FreeModule; loading the
// same file twice in the same way gives the same handle with a second count.
//
// Resources are found by type and name, each a text (compared without regard
// to ASCII case) or a number; string tables are found by string id.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Handles.h"

namespace plat {

// Resource types given by number.
namespace rt {
constexpr int Cursor = 1;
constexpr int Bitmap = 2;
constexpr int Icon = 3;
constexpr int Menu = 4;
constexpr int Dialog = 5;
constexpr int String = 6;
constexpr int Accelerator = 9;
constexpr int RcData = 10;
constexpr int GroupCursor = 12;
constexpr int GroupIcon = 14;
} // namespace rt

// A resource type or name: a text, or (when text is null) a number.
struct ResName {
    const char* text = nullptr;
    int number = 0;

    static ResName Text(const char* t) { return ResName{t, 0}; }
    static ResName Number(int n) { return ResName{nullptr, n}; }
};

struct ResourceObject;
using ResourceHandle = const ResourceObject*;

// The handle of the running program.
ModuleHandle ProgramModule();

// The full native file name of a module. For the program: the program
// folder (see Paths.h) and the executable's name.
std::string ModuleFileName(ModuleHandle module);

// Loads a module as code (game path or native path). Null on failure; then
// LastModuleError says why.
ModuleHandle LoadModule(std::string_view path);

// Opens a module as data only: its resources, none of its code. Null on
// failure (LastModuleError says why).
ModuleHandle LoadModuleAsData(std::string_view path);

// Balances one load; the module goes when its last load is balanced.
// False for a handle that is not a loaded module.
bool ReleaseModule(ModuleHandle module);

// An exported entry point of a module loaded as code; null when missing or
// the module is data only.
void* FindModuleEntry(ModuleHandle module, const char* name);

// Why the last LoadModule or LoadModuleAsData failed.
const std::string& LastModuleError();

// Finds a resource; null when the module does not hold it.
ResourceHandle FindModuleResource(ModuleHandle module, ResName type, ResName name);

// The resource's bytes (valid while the module stays loaded) and size.
const void* ResourceData(ModuleHandle module, ResourceHandle resource);
uint32_t ResourceSize(ModuleHandle module, ResourceHandle resource);

// Copies string `id` of the module into the buffer (at most size - 1
// characters and a terminator). Returns the number of characters copied; 0
// when the string is missing or empty (the buffer is then "").
int LoadModuleString(ModuleHandle module, int id, char* buffer, int size);

} // namespace plat

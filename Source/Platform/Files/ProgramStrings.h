#pragma once
// The program module's strings (string resources of the program's own
// resource pack).

#include <string>

namespace plat {

// Copies string `id` of the program module into the buffer (at most size - 1
// characters and a terminator). Returns the number of characters copied; 0
// when the string does not exist or is empty (the buffer is then "").
// The same as LoadModuleString(ProgramModule(), ...).
int LoadProgramString(int id, char* buffer, int size);

// String `id` of the program module (at most 1023 characters), "" when it
// does not exist.
std::string ProgramString(int id);

} // namespace plat

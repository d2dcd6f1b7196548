#pragma once
// The program module's string table, compiled from its resource script.

#include <cstddef>

namespace plat {

struct ProgramString {
    int id;
    const char* text;
};

// Sorted by id.
extern const ProgramString kProgramStrings[];
extern const size_t kProgramStringCount;

// Copies string `id` of the program module into the buffer (at most size - 1
// characters and a terminator). Returns the number of characters copied; 0
// when the string does not exist or is empty (the buffer is then "").
int LoadProgramString(int id, char* buffer, int size);

} // namespace plat

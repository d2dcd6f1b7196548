/*
 * Fetches the program's own strings by id, either into a caller's buffer or through a fixed
 * 1024-byte one.
 */
#include "Platform/Files/ProgramStrings.h"

#include "Platform/Files/Module.h"

namespace plat {

int LoadProgramString(int id, char* buffer, int size)
{
    return LoadModuleString(ProgramModule(), id, buffer, size);
}

std::string ProgramString(int id)
{
    char text[1024] = "";
    LoadProgramString(id, text, sizeof text);
    return text;
}

} // namespace plat

/*
 * Looks ids up in the program's own module through LoadString.
 */
#include "Platform/ProgramStrings.h"

#include "Platform/Module.h"

namespace plat {

int LoadProgramString(int id, char* buffer, int size)
{
    return LoadString(ProgramModule(), id, buffer, size);
}

} // namespace plat

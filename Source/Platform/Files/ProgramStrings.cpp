#include "Platform/Files/ProgramStrings.h"

#include "Platform/Files/Module.h"

namespace plat {

int LoadProgramString(int id, char* buffer, int size)
{
    return LoadModuleString(ProgramModule(), id, buffer, size);
}

} // namespace plat

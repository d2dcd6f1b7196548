#include "Platform/ProgramStrings.h"

#include <algorithm>
#include <cstring>

namespace plat {

int LoadProgramString(int id, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    const ProgramString* end = kProgramStrings + kProgramStringCount;
    const ProgramString* it = std::lower_bound(kProgramStrings, end, id,
        [](const ProgramString& s, int key) { return s.id < key; });
    if (it == end || it->id != id)
        return 0;
    size_t n = std::min(std::strlen(it->text), static_cast<size_t>(size - 1));
    std::memcpy(buffer, it->text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace plat

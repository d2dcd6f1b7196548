#include "Platform/Files/FileMove.h"

#include <cstdio>
#include <string>

#include "Platform/Files/Paths.h"

namespace plat {

bool MoveFileTo(std::string_view from, std::string_view to)
{
    if (from.empty() || to.empty())
        return false;
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    return std::rename(source.c_str(), target.c_str()) == 0;
}

} // namespace plat

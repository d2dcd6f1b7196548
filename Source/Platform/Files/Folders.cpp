/*
 * Maps game paths to native ones and hands them to the system; the current folder set here is
 * shared by the whole process.
 */
#include "Platform/Files/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Files/Paths.h"

namespace plat {

std::string CurrentFolder()
{
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return {};
    return buffer;
}

bool SetCurrentFolder(std::string_view path)
{
    return chdir(NativePath(path).c_str()) == 0;
}

bool CreateFolder(std::string_view path)
{
    std::string native = NativePath(path);
    if (mkdir(native.c_str(), 0777) == 0)
        return true;
    struct stat st{};
    // errno is compared first, while it still holds the reason mkdir failed; stat may overwrite
    // it.
    return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace plat

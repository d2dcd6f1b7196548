/*
 * Looks up one game path by mapping it to a native path and asking stat, which follows links, so a
 * link reports the status of its target.
 */
#include "Platform/Files/FileStatus.h"

#include <sys/stat.h>

#include <string>

#include "Platform/Files/Paths.h"

namespace plat {

bool StatPath(std::string_view path, FileStatus& status)
{
    // NativePath turns an empty path into ".", so without this check the current folder would be
    // reported.
    if (path.empty())
        return false;
    const std::string native = NativePath(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0)
        return false;
    status.isFolder = S_ISDIR(info.st_mode);
    status.isRegular = S_ISREG(info.st_mode);
    status.size = status.isFolder ? 0 : static_cast<int64_t>(info.st_size);
    status.modified = static_cast<int64_t>(info.st_mtime);
    status.modifiedNanoseconds =
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(info.st_mtim.tv_nsec);
    status.statusChanged = static_cast<int64_t>(info.st_ctime);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

} // namespace plat

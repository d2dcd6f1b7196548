#include "Platform/Files/FileMove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Platform/Files/Paths.h"

namespace plat {

namespace {

// See KeepFileAside: the file kept aside is for its owner only.
void MakeOwnerOnly(const std::string& aside)
{
    const int fd = open(aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st{};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0) {
        [[maybe_unused]] const int ignored = fchmod(fd, st.st_mode & 0600);
    }
    close(fd);
}

} // namespace

bool MoveFileTo(std::string_view from, std::string_view to)
{
    if (from.empty() || to.empty())
        return false;
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool KeepFileAside(const std::string& path, std::string* aside)
{
    for (int n = 0; n < 1000; ++n) {
        std::string name = path + ".corrupt";
        if (n > 0)
            name += "." + std::to_string(n);
        bool moved = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
        if (!moved && errno == EEXIST)
            continue;
        if (!moved && errno != EINVAL && errno != ENOSYS)
            return false;
        if (!moved) {
            // The file system cannot rename without replacing: link, then
            // unlink.
            if (link(path.c_str(), name.c_str()) != 0) {
                if (errno == EEXIST)
                    continue;
                return false;
            }
            moved = unlink(path.c_str()) == 0;
        }
        MakeOwnerOnly(name);
        if (aside != nullptr)
            *aside = name;
        return moved;
    }
    return false;
}

} // namespace plat

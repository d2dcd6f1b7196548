/*
 * Lists a folder by reading its entries once, keeping the names that pass the wildcard test and
 * sorting what is left. The test rewrites the two special patterns of the game into shell globs
 * and leaves the matching itself to fnmatch.
 */
#include "Platform/Files/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include "Platform/Files/Paths.h"

namespace plat {

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    std::string glob(pattern);
    if (glob == "*.*") {
        // The game's "*.*" means every name, with or without a dot.
        glob = "*";
    } else if (!glob.empty() && glob.back() == '.') {
        // A closing dot stands for "no extension".
        if (name.find('.') != std::string_view::npos)
            return false;
        // Names with a dot are already refused, so the pattern can lose its own: "*." becomes "*",
        // which takes "README" but never sees "a.txt".
        glob.pop_back();
    }
    const std::string text(name);
    return fnmatch(glob.c_str(), text.c_str(), FNM_CASEFOLD) == 0;
}

std::vector<FolderEntry> ListFolder(std::string_view folder, std::string_view pattern)
{
    std::vector<FolderEntry> entries;
    const std::string native = folder.empty() ? std::string(".") : NativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (dir == nullptr)
        return entries;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !MatchesWildcard(name, pattern))
            continue;
        // Links count as what they point at, as they do for the game.
        bool isFolder = entry->d_type == DT_DIR;
        // Neither type says whether a folder is meant, so fstatat follows the link or looks the
        // entry up. A link to nothing fails there and is listed as a file.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st{};
            isFolder = fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(FolderEntry{std::string(name), isFolder});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
        [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace plat

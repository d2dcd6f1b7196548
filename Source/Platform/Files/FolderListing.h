#pragma once
// Listing the entries of a folder by a wildcard pattern, the way the game's
// file search sees a folder: names are matched without regard to case, "*"
// and "?" are the wildcards, and folders are listed beside files.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FolderEntry {
    std::string name;   // the entry's name, without folder
    bool isFolder = false;
};

// True when name matches the wildcard pattern, ignoring ASCII case. "*.*"
// matches every name; a pattern ending in a dot matches names that have no
// dot ("*." finds names without an extension).
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The entries of a folder (a game path or a native path; empty means the
// current folder) whose names match the pattern, sorted by name so the
// order does not depend on the file system. "." and ".." are never listed.
// A folder that does not exist or cannot be read gives an empty list.
std::vector<FolderEntry> ListFolder(std::string_view folder, std::string_view pattern);

} // namespace plat

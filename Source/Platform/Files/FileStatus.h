#pragma once
// What the file system says about one path.

#include <cstdint>
#include <string_view>

namespace plat {

struct FileStatus {
    int64_t size = 0;          // bytes; 0 for a folder
    bool isFolder = false;
    bool isRegular = false;    // a plain file (not a folder, FIFO, device or socket)
    int64_t modified = 0;      // seconds since 1 January 1970 UTC
    int64_t modifiedNanoseconds = 0; // the same, in nanoseconds
    int64_t statusChanged = 0; // seconds since 1970 of the last change of the file's status (ctime)
    uint64_t device = 0;       // with the inode: which file this is
    uint64_t inode = 0;
};

// Fills `status` for a game path (see Paths.h) and returns true when the
// path names an existing file or folder; false (status untouched) otherwise.
bool StatPath(std::string_view path, FileStatus& status);

} // namespace plat

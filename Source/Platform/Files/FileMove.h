#pragma once
// Moving a file to another name within the file system.

#include <string>
#include <string_view>

namespace plat {

// Moves the file at one game path to another (see Paths.h), replacing a file
// already there; the move is a rename, so the file is never half copied.
// False, with both paths as they were, when it cannot be moved (no such
// file, the target a folder, another file system).
bool MoveFileTo(std::string_view from, std::string_view to);

// Renames a file that could not be read (a native path) aside, so that
// nothing written later replaces it: "<path>.corrupt", or the first of
// "<path>.corrupt.1", ".2", ... that does not exist yet, so an earlier file
// kept aside stays. The file kept aside may hold the player's data: like the
// player's files it is then readable and writable by its owner only (best
// effort: a file of another owner keeps its mode). True, with its new name
// in `aside` (optional), once the file is no longer at `path`.
bool KeepFileAside(const std::string& path, std::string* aside = nullptr);

} // namespace plat

#pragma once
// Moving a file to another name within the file system.

#include <string_view>

namespace plat {

// Moves the file at one game path to another (see Paths.h), replacing a file
// already there; the move is a rename, so the file is never half copied.
// False, with both paths as they were, when it cannot be moved (no such
// file, the target a folder, another file system).
bool MoveFileTo(std::string_view from, std::string_view to);

} // namespace plat

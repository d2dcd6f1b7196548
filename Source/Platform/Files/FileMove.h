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

// What a move that never replaces came to.
enum class MoveOutcome {
    Moved,        // the file is at the target and gone from the source
    TargetExists, // a file is already at the target; nothing changed
    Failed,       // the file stays at the source; errno in `error`
};
struct MoveResult {
    MoveOutcome outcome = MoveOutcome::Failed;
    int error = 0;
};

// Moves the file at one game path to another that must not exist yet: a
// rename that refuses an existing target (or a link and an unlink where the
// file system cannot rename so). Across file systems the bytes are copied
// through the atomic write, flushed, and only then is the source removed;
// the copy too refuses an existing target. On a failure the source is left
// where it was.
MoveResult MoveFileNoReplace(std::string_view from, std::string_view to);

// Tests: every rename of MoveFileNoReplace fails with `error` (EXDEV
// simulates a target on another file system); 0 turns it off.
void SetRenameFaultForTesting(int error);

// Renames a file that could not be read (a native path) aside, so that
// nothing written later replaces it: "<path>.corrupt", or the first of
// "<path>.corrupt.1", ".2", ... that does not exist yet, so an earlier file
// kept aside stays. The file kept aside may hold the player's data: like the
// player's files it is then readable and writable by its owner only (best
// effort: a file of another owner keeps its mode). True, with its new name
// in `aside` (optional), once the file is no longer at `path`.
bool KeepFileAside(const std::string& path, std::string* aside = nullptr);

} // namespace plat

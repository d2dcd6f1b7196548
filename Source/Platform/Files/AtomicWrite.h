#pragma once
// The one way the program replaces a whole file.
//
// The bytes go to a new temporary file in the target's folder, which is
// written whole, flushed to disk (fsync), renamed over the target, and then
// the folder itself is flushed so the rename survives a crash. Until the
// rename the target is untouched; a failure before it removes the temporary
// file, so the old file stays whole and nothing is left beside it.
//
// A target that is a symbolic link is written where the link finally points
// (a relative link from its own folder, also when the last link dangles), so
// the link stays a link; the temporary file is made in that folder. A loop
// of links, or a target that exists but is not a regular file (a folder in
// its place), is refused before anything is written.
//
// A file that is the program's alone (a cache) is written with
// TargetLinks::Replace instead: whatever stands at the path, a symbolic link
// (dangling or not), a named pipe or another special file, is replaced by
// the new regular file and nothing a link named is touched; only a folder
// is refused.
//
// The new file keeps the permissions of the file it replaces; a file that
// did not exist (or a link or special file replaced) gets those the caller
// asks for.
//
// Every failure names its step and the errno it ended with. A failed flush
// of the folder comes after the rename: the new file is then in place but
// may not survive a crash, and the write is still reported as failed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {

enum class AtomicWriteStep {
    None,       // the write succeeded
    Links,      // the symbolic links loop (ELOOP)
    NotAFile,   // the target exists and is not a regular file
    Open,       // the temporary file cannot be made
    Write,      // the bytes cannot all be written
    FileSync,   // the temporary file cannot be flushed or closed
    Rename,     // the temporary file cannot take the target's place
    FolderSync, // the folder cannot be flushed (the new file is in place)
};

struct AtomicWriteResult {
    AtomicWriteStep failedStep = AtomicWriteStep::None;
    int error = 0;      // errno of the failed step; 0 when it has none
    std::string target; // the file written to, links followed

    bool Ok() const { return failedStep == AtomicWriteStep::None; }
    // Why the write failed, in a few words ("it cannot be renamed over the
    // old file (No space left on device)"); empty on success.
    std::string Reason() const;
};

// Who may read a file the write creates: everyone the process's umask lets
// (as a plain open would), or only its owner.
enum class NewFileAccess { Everyone, OwnerOnly };

// What a symbolic link at the target means: the file it names is written
// (the link stays), or the link itself is replaced by the new file.
enum class TargetLinks { Follow, Replace };

// Replaces the file at a native path with the bytes.
AtomicWriteResult WriteFileAtomic(const std::string& nativePath, std::span<const uint8_t> bytes,
    NewFileAccess access = NewFileAccess::Everyone, TargetLinks links = TargetLinks::Follow);
// The same for bytes held in a string.
AtomicWriteResult WriteFileAtomic(const std::string& nativePath, std::string_view bytes,
    NewFileAccess access = NewFileAccess::Everyone, TargetLinks links = TargetLinks::Follow);

// Removes what atomic writes cut short by a killed process left in a
// native folder: the temporary files ".<name>.tmp-XXXXXX" (six letters or
// digits), regular files directly in the folder and nothing else. The
// folder is opened without following a link and its entries are not
// followed either (a link of that name stays). Call it only while nothing
// writes into the folder (at start, before any save): a write under way
// elsewhere has its temporary file there too. Returns the number removed.
int RemoveStaleAtomicWriteTemporaries(const std::string& nativeFolder);

// Whether a file name has the form of the atomic write's temporary files.
bool IsAtomicWriteTemporaryName(std::string_view name);

// The file a native path finally names, symbolic links followed as above.
// False for a loop of links.
bool FollowLinks(const std::string& nativePath, std::string& target);

// The folder part of a native path ("." when it has none).
std::string FolderOf(const std::string& nativePath);

// Tests: makes every atomic write fail at `step` with `error`. The Write
// step fails after `bytesBeforeFailure` bytes (so a part of the temporary
// file exists), and only for files longer than that. The Links and NotAFile
// checks are not injected. AtomicWriteStep::None turns it off. With
// `writesToFail` n > 0 only the next n atomic writes fail, and the hook
// then turns itself off (a save that fails once and succeeds when tried
// again); 0 fails every write until the hook is turned off.
struct AtomicWriteFault {
    AtomicWriteStep step = AtomicWriteStep::None;
    int error = 0;
    long bytesBeforeFailure = 0;
    int writesToFail = 0;
};
void SetAtomicWriteFaultForTesting(const AtomicWriteFault& fault);
// The failure set for tests, for writers that replace a file's bytes in
// place and honour the same hook (the settings store).
AtomicWriteFault AtomicWriteFaultForTesting();

} // namespace plat

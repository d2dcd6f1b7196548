/*
 * Moves files under different promises about an existing target. MoveFileNoReplace first tries a
 * rename that refuses to overwrite and falls back to copy and delete when the target is on another
 * file system; MoveFileTo is a plain rename, and KeepFileAside picks a free name next to the file.
 * The helpers report through errno, so it has to be saved before clean-up calls that may change
 * it.
 */
#include "Platform/Files/FileMove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/Paths.h"

namespace plat {

namespace {

// See KeepFileAside: the file kept aside is for its owner only.
void MakeOwnerOnly(const std::string& aside)
{
    // The checks are made on the open descriptor, so the mode is changed on the same file that was
    // examined; O_NOFOLLOW refuses a link in its place. Failure is silent, as the file has already
    // been moved.
    const int fd = open(aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st{};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0) {
        // The mask takes rights away and adds none: 0644 becomes 0600, and 0444 becomes 0400.
        [[maybe_unused]] const int ignored = fchmod(fd, st.st_mode & 0600);
    }
    close(fd);
}

// While this is not 0, RenameNoReplace fails with it as errno and touches nothing; EXDEV thus
// leads MoveFileNoReplace into the copy path on a single file system. KeepFileAside calls
// renameat2 itself and is not affected. It holds until set back to 0.
int s_RenameFault = 0;

// Renames without replacing; errno on failure.
bool RenameNoReplace(const std::string& source, const std::string& target)
{
    if (s_RenameFault != 0) {
        errno = s_RenameFault;
        return false;
    }
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag or the call is not supported; others, such as EEXIST or
    // EXDEV, are real answers for the caller. link also refuses an existing target with EEXIST, so
    // the fallback keeps the rule.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot rename without replacing: link, then unlink.
    if (link(source.c_str(), target.c_str()) != 0)
        return false;
    // If the old name cannot be removed, the new one is taken away again so that the file is not
    // left under two names. errno is saved because the second unlink may overwrite it.
    if (unlink(source.c_str()) != 0) {
        const int error = errno;
        unlink(target.c_str());
        errno = error;
        return false;
    }
    return true;
}

// The move to another file system: a whole, flushed copy first, then the
// source goes.
MoveResult CopyThenRemove(std::string_view from, std::string_view to, const std::string& source,
    const std::string& target)
{
    MoveResult result;
    struct stat st{};
    // The write further down replaces its target, so an existing entry has to be refused here.
    // lstat also notices a link that points nowhere.
    if (lstat(target.c_str(), &st) == 0) {
        result.outcome = MoveOutcome::TargetExists;
        return result;
    }
    std::string bytes;
    struct stat in{};
    if (stat(source.c_str(), &in) != 0 || !S_ISREG(in.st_mode)) {
        result.error = errno != 0 ? errno : EINVAL;
        return result;
    }
    // One byte more than the size is asked for, so that a file that grew is noticed: for 10 bytes
    // the limit is 11, and a result of 11, or of fewer than 10, fails the move with the source
    // untouched.
    if (!ReadRegularFile(from, static_cast<size_t>(in.st_size) + 1, bytes) ||
        bytes.size() != static_cast<size_t>(in.st_size)) {
        result.error = errno != 0 ? errno : EIO;
        return result;
    }
    if (!WriteFileAtomically(to, bytes.data(), bytes.size())) {
        result.error = errno != 0 ? errno : EIO;
        return result;
    }
    if (unlink(source.c_str()) != 0) {
        // Both copies would be live: the new one goes again.
        result.error = errno;
        unlink(target.c_str());
        return result;
    }
    result.outcome = MoveOutcome::Moved;
    return result;
}

} // namespace

MoveResult MoveFileNoReplace(std::string_view from, std::string_view to)
{
    MoveResult result;
    if (from.empty() || to.empty()) {
        result.error = EINVAL;
        return result;
    }
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    errno = 0;
    if (RenameNoReplace(source, target)) {
        result.outcome = MoveOutcome::Moved;
        return result;
    }
    if (errno == EEXIST) {
        result.outcome = MoveOutcome::TargetExists;
        return result;
    }
    // A rename cannot cross file systems, and EXDEV is how it says so.
    if (errno == EXDEV)
        return CopyThenRemove(from, to, source, target);
    result.error = errno;
    return result;
}

void SetRenameFaultForTesting(int error)
{
    s_RenameFault = error;
}

// Unlike MoveFileNoReplace, this replaces an existing target file and has no copy fallback, so a
// move to another file system returns false.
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
    // The names tried for "a.dat" are "a.dat.corrupt", "a.dat.corrupt.1" and so on to
    // "a.dat.corrupt.999". Earlier files set aside are not overwritten: a taken name leads to the
    // next number.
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
                // The name may have been taken since the rename attempt, so this too goes on to
                // the next number.
                if (errno == EEXIST)
                    continue;
                return false;
            }
            // If this unlink fails, the file exists under both names: the result is false, yet
            // `aside` still receives the new name.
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

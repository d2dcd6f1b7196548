/*
 * Replaces whole files through a temporary file and a rename, and clears away temporaries left by
 * interrupted runs. WriteFileAtomic settles the target and its mode, then runs the steps in order,
 * keeping the first error and turning it into the result. The steps from making the temporary file
 * to flushing the folder can each be made to fail by a fault that tests set. That fault is shared
 * by all threads behind a mutex, and a write takes its own copy once, at the start. The
 * temporary's name pattern ties the writer to the cleanup, so both must change together.
 */
#include "Platform/Files/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat {

namespace {

struct FaultState {
    std::mutex lock;
    AtomicWriteFault fault;
};

// A function-local static is built on first use, and the language makes that safe between threads.
FaultState& Faults()
{
    static FaultState s_State;
    return s_State;
}

// Reads the fault without counting it down, so asking does not use up one of the failures, as
// TakeFault would.
AtomicWriteFault CurrentFault()
{
    FaultState& f = Faults();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.fault;
}

// The failure one atomic write meets; a fault for a number of writes counts
// this one and turns itself off after the last.
AtomicWriteFault TakeFault()
{
    FaultState& f = Faults();
    std::lock_guard<std::mutex> guard(f.lock);
    // Copied before the countdown, so the last counted write still fails: with writesToFail at 1,
    // this write gets the fault and the stored one is reset. A count of 0 skips the countdown and
    // the fault stays.
    const AtomicWriteFault taken = f.fault;
    if (f.fault.writesToFail > 0 && --f.fault.writesToFail == 0)
        f.fault = AtomicWriteFault();
    return taken;
}

// Runs one step: the injected failure when the test hook names it, else the
// step itself. Sets errno either way.
template <typename Step>
bool Run(const AtomicWriteFault& fault, AtomicWriteStep step, Step&& action)
{
    // No caller passes None as the step, so a default fault lets every action run.
    if (fault.step == step) {
        errno = fault.error;
        return false;
    }
    return action();
}

// Writes the whole buffer; the Write fault stops it after its byte count.
bool WriteAll(int fd, const uint8_t* data, size_t size, const AtomicWriteFault& fault)
{
    // The sign is checked before the cast, which would turn a negative count into a huge one. With
    // a count of 4, a 10-byte buffer stops after 4 bytes, while a 4-byte buffer is written whole
    // and succeeds.
    const bool inject = fault.step == AtomicWriteStep::Write && fault.bytesBeforeFailure >= 0 &&
                        static_cast<unsigned long>(fault.bytesBeforeFailure) < size;
    const size_t limit = inject ? static_cast<size_t>(fault.bytesBeforeFailure) : size;
    size_t done = 0;
    // write may accept fewer bytes than asked, so each round continues from what is done. An empty
    // buffer makes no call and succeeds.
    while (done < limit) {
        const ssize_t n = write(fd, data + done, limit - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A return of 0 sets no errno and would keep the loop spinning, so it becomes an I/O
        // error.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (inject) {
        errno = fault.error;
        return false;
    }
    return true;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot flush folders (EINVAL) has nothing to flush.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    // close may change errno, and the caller reports the one from fsync.
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t ProcessUmask()
{
    // Worked out once and kept, so a umask changed later is not seen. If the status file cannot be
    // read or has no such line, 022 is used.
    static const mode_t s_Mask = [] {
        mode_t mask = 022;
        const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return mask;
        char text[4096];
        const ssize_t n = read(fd, text, sizeof text - 1);
        close(fd);
        if (n <= 0)
            return mask;
        text[n] = '\0';
        // The newline in the search ties the match to the start of a line, and 7 is the length of
        // the searched text. The digits are octal: "0022" gives 022.
        if (const char* line = std::strstr(text, "\nUmask:"))
            mask = static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
        return mask;
    }();
    return s_Mask;
}

AtomicWriteResult Failed(AtomicWriteResult result, AtomicWriteStep step, int error)
{
    result.failedStep = step;
    result.error = error;
    return result;
}

const char* StepText(AtomicWriteStep step)
{
    switch (step) {
    case AtomicWriteStep::None: return "";
    case AtomicWriteStep::Links: return "its symbolic links loop";
    case AtomicWriteStep::NotAFile: return "it is not a regular file";
    case AtomicWriteStep::Open: return "a temporary file cannot be made beside it";
    case AtomicWriteStep::Write: return "it cannot be written";
    case AtomicWriteStep::FileSync: return "it cannot be flushed to disk";
    case AtomicWriteStep::Rename: return "it cannot be renamed over the old file";
    case AtomicWriteStep::FolderSync: return "its folder cannot be flushed to disk";
    }
    return "";
}

} // namespace

std::string AtomicWriteResult::Reason() const
{
    std::string text = StepText(failedStep);
    // NotAFile is reported with error 0, so its text gets no system message in brackets.
    if (!Ok() && error != 0)
        text += std::string(" (") + std::strerror(error) + ")";
    return text;
}

// Gives "a" for "a/b", "/" for "/b" and "." for "b". The root is a separate case because cutting
// at position 0 would leave an empty string.
std::string FolderOf(const std::string& nativePath)
{
    const size_t slash = nativePath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : nativePath.substr(0, slash);
}

// Resolves only the last component by hand, one link at a time. A path that lstat cannot find ends
// the walk with success, which lets a dangling link name a file still to be created. The output is
// changed even when the result is false.
bool FollowLinks(const std::string& nativePath, std::string& target)
{
    target = nativePath;
    // The limit of 40 links is what ends a loop.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st{};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        // Some file systems report size 0 for a link, hence the 255 fallback. The spare byte
        // reveals a link that grew after lstat: a completely filled buffer may hold a cut-off name
        // and is refused.
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return false;
        const std::string next(link.data(), static_cast<size_t>(n));
        // A relative link counts from the folder of the link itself: "/a/b" pointing to "c"
        // becomes "/a/c".
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return false;
}

AtomicWriteResult WriteFileAtomic(const std::string& nativePath, std::span<const uint8_t> bytes,
    NewFileAccess access, TargetLinks links)
{
    // Taken before the target checks, so a write refused for its target also uses up one counted
    // failure.
    const AtomicWriteFault fault = TakeFault();
    AtomicWriteResult result;
    struct stat st{};
    bool exists = false;
    if (links == TargetLinks::Replace) {
        // The entry itself, never what a link names: the rename below
        // replaces a link or a special file by the new file.
        result.target = nativePath;
        const bool present = lstat(nativePath.c_str(), &st) == 0;
        if (present && S_ISDIR(st.st_mode))
            return Failed(std::move(result), AtomicWriteStep::NotAFile, 0);
        // Only a regular file counts as existing, so a replaced link or special file does not pass
        // its mode on.
        exists = present && S_ISREG(st.st_mode);
    } else {
        if (!FollowLinks(nativePath, result.target)) {
            result.target = nativePath;
            return Failed(std::move(result), AtomicWriteStep::Links, ELOOP);
        }
        exists = stat(result.target.c_str(), &st) == 0;
        if (exists && !S_ISREG(st.st_mode))
            return Failed(std::move(result), AtomicWriteStep::NotAFile, 0);
    }
    const std::string& target = result.target;
    // The mask 07777 keeps the set-id and sticky bits too. For a new file open to everyone, a
    // umask of 022 gives 0666 & ~022 = 0644.
    const mode_t mode = exists ? st.st_mode & 07777
                               : (access == NewFileAccess::OwnerOnly ? 0600 : 0666 & ~ProcessUmask());

    const std::string folder = FolderOf(target);
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary sits beside the target because rename cannot cross file systems. "/d/a.txt"
    // gives "/d/.a.txt.tmp-XXXXXX", and mkstemp overwrites the X's in place, so pattern then holds
    // the real name for rename and unlink.
    std::string pattern = folder + "/." + name + ".tmp-XXXXXX";
    int fd = -1;
    if (!Run(fault, AtomicWriteStep::Open, [&] { return (fd = mkstemp(pattern.data())) >= 0; }))
        return Failed(std::move(result), AtomicWriteStep::Open, errno);

    // The errno is saved at the failing step, since close and unlink below may overwrite it.
    AtomicWriteStep failed = AtomicWriteStep::None;
    int error = 0;
    // mkstemp makes the file for its owner only.
    if (fchmod(fd, mode) != 0) {
        failed = AtomicWriteStep::Open;
        error = errno;
    } else if (!WriteAll(fd, bytes.data(), bytes.size(), fault)) {
        failed = AtomicWriteStep::Write;
        error = errno;
    } else if (!Run(fault, AtomicWriteStep::FileSync, [&] { return fsync(fd) == 0; })) {
        failed = AtomicWriteStep::FileSync;
        error = errno;
    }
    // Runs after a failure too, so the descriptor is released. An error from close counts only
    // when nothing failed earlier, and it stops the rename.
    if (close(fd) != 0 && failed == AtomicWriteStep::None) {
        failed = AtomicWriteStep::FileSync;
        error = errno;
    }
    if (failed == AtomicWriteStep::None &&
        !Run(fault, AtomicWriteStep::Rename, [&] { return rename(pattern.c_str(), target.c_str()) == 0; })) {
        failed = AtomicWriteStep::Rename;
        error = errno;
    }
    if (failed != AtomicWriteStep::None) {
        unlink(pattern.c_str());
        return Failed(std::move(result), failed, error);
    }
    // The temporary name no longer exists after the rename, so a failure here has nothing to
    // unlink.
    if (!Run(fault, AtomicWriteStep::FolderSync, [&] { return SyncFolder(folder); }))
        return Failed(std::move(result), AtomicWriteStep::FolderSync, errno);
    return result;
}

AtomicWriteResult WriteFileAtomic(const std::string& nativePath, std::string_view bytes, NewFileAccess access,
    TargetLinks links)
{
    return WriteFileAtomic(nativePath, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        access, links);
}

bool IsAtomicWriteTemporaryName(std::string_view name)
{
    // "." + a name of at least one character + ".tmp-" + six of mkstemp's
    // letters and digits.
    constexpr std::string_view marker = ".tmp-";
    constexpr size_t unique = 6;
    // The shortest match has 1 + 1 + 5 + 6 = 13 characters, such as ".a.tmp-Ab12Cd". This check
    // also keeps the substr offsets below from wrapping.
    if (name.size() < 1 + 1 + marker.size() + unique || name.front() != '.')
        return false;
    const std::string_view tail = name.substr(name.size() - unique);
    const auto letterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    // The marker is looked for at a fixed distance from the end, so the file's own name may
    // contain ".tmp-" as well.
    return name.substr(name.size() - unique - marker.size(), marker.size()) == marker &&
           std::all_of(tail.begin(), tail.end(), letterOrDigit);
}

int RemoveStaleAtomicWriteTemporaries(const std::string& nativeFolder)
{
    // The listing, the checks and the removals all go through this descriptor, so they stay with
    // one folder even if its path is renamed meanwhile.
    const int folder = open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return 0;
    // The names first: entries are not removed while the listing runs.
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // original stays usable for the removals.
    const int listing = dup(folder);
    if (DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr) {
        while (const dirent* entry = readdir(dir)) {
            if (IsAtomicWriteTemporaryName(entry->d_name))
                names.emplace_back(entry->d_name);
        }
        closedir(dir);
    } else if (listing >= 0) {
        // fdopendir takes ownership only when it succeeds; otherwise the duplicate is still ours
        // to close.
        close(listing);
    }
    int removed = 0;
    for (const std::string& name : names) {
        struct stat st{};
        // An entry that vanished or cannot be removed is skipped and not counted.
        if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            unlinkat(folder, name.c_str(), 0) == 0)
            ++removed;
    }
    close(folder);
    return removed;
}

// Replaces the whole fault, including any countdown still running.
void SetAtomicWriteFaultForTesting(const AtomicWriteFault& fault)
{
    FaultState& f = Faults();
    std::lock_guard<std::mutex> guard(f.lock);
    f.fault = fault;
}

AtomicWriteFault AtomicWriteFaultForTesting()
{
    return CurrentFault();
}

} // namespace plat

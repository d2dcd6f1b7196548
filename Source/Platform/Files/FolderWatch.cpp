/*
 * Each watch owns one inotify descriptor, which a waiter polls through the waitable base. Once it
 * is readable, draining empties the queue and notes in the watch whether the folder itself went
 * away. Re-arming then judges by that note and by the disk, so drain first, or an end still queued
 * may be missed. Failures planned by tests sit in one map shared by all watches under a mutex;
 * starting and re-arming each take theirs from it.
 */
#include "Platform/Files/FolderWatch.h"

#include <cerrno>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace plat {

namespace {

constexpr uint32_t c_ChangeMask = IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE;
// The folder itself going away; the kernel then drops the watch (IN_IGNORED).
constexpr uint32_t c_GoneMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

std::mutex s_FailMutex;
std::map<std::string, int32_t> s_FailNext;

int32_t TakeTestFailure(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_FailMutex);
    auto it = s_FailNext.find(folder);
    if (it == s_FailNext.end())
        return 0;
    // Taken out as it is read, so a planned failure strikes one call and the next goes through.
    const int32_t error = it->second;
    s_FailNext.erase(it);
    return error;
}

} // namespace

// Owns the descriptor: deleting the object closes it, and the inotify watch ends with it.
struct FolderWatchObject final : WaitableObject {
    int fd = -1;
    std::string folder;
    bool gone = false;

    ~FolderWatchObject() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    int WaitDescriptor() const override { return fd; }
    // The events stay queued for DrainFolderWatch.
    bool TakeSignal() override { return true; }
};

void FailNextFolderWatchForTesting(const std::string& nativeFolder, int32_t error)
{
    std::lock_guard<std::mutex> lock(s_FailMutex);
    if (error == 0)
        s_FailNext.erase(nativeFolder);
    else
        s_FailNext[nativeFolder] = error;
}

FolderWatchHandle StartFolderWatch(const std::string& nativeFolder, int32_t* error)
{
    int32_t failure = TakeTestFailure(nativeFolder);
    int fd = -1;
    if (failure == 0) {
        // Non-blocking, because the drain reads until the queue is empty: the last read must fail
        // with EAGAIN instead of waiting for another event.
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            failure = errno;
    }
    // IN_ONLYDIR: a file in the folder's place is refused (ENOTDIR).
    if (failure == 0 && ::inotify_add_watch(fd, nativeFolder.c_str(), c_ChangeMask | IN_ONLYDIR | IN_DELETE_SELF |
                                                                           IN_MOVE_SELF) < 0)
        failure = errno;
    if (failure != 0) {
        if (fd >= 0)
            ::close(fd);
        if (error != nullptr)
            *error = failure;
        return nullptr;
    }
    auto* watch = new FolderWatchObject;
    watch->fd = fd;
    watch->folder = nativeFolder;
    if (error != nullptr)
        *error = 0;
    return watch;
}

bool DrainFolderWatch(FolderWatchHandle watch)
{
    if (watch == nullptr)
        return false;
    bool changed = false;
    // A read returns whole events only. The longest name (255 bytes and its terminator) after a
    // 16-byte header makes 272 bytes, so one event always fits.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(watch->fd, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: nothing more queued
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An overflow means events were dropped, so a change has to be assumed.
            if ((event->mask & (c_ChangeMask | IN_Q_OVERFLOW)) != 0)
                changed = true;
            if ((event->mask & c_GoneMask) != 0) {
                // Never set back: even if a folder of the same name appears later, this watch
                // keeps failing to re-arm and a new one must be started.
                watch->gone = true;
                changed = true;
            }
            // The name's length includes its padding: a 16-byte header with `len` 16 moves on by
            // 32, to the next aligned event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

bool FolderWatchPending(FolderWatchHandle watch)
{
    if (watch == nullptr)
        return false;
    // A timeout of 0 makes poll answer at once.
    pollfd p{watch->fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// The inotify watch outlives the events read from it, so nothing is added again; this only checks
// that the folder is still there.
int32_t RearmFolderWatch(FolderWatchHandle watch)
{
    if (watch == nullptr)
        return EBADF;
    if (const int32_t failure = TakeTestFailure(watch->folder); failure != 0)
        return failure;
    // Events queued since the last drain stay queued (they wake the next
    // wait); the folder's own end is seen from the last drain or on disk.
    struct stat st {};
    if (watch->gone || ::stat(watch->folder.c_str(), &st) != 0)
        return ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return 0;
}

void CloseFolderWatch(FolderWatchHandle watch)
{
    delete watch;
}

WaitHandle AsWaitHandle(FolderWatchHandle watch)
{
    return watch;
}

} // namespace plat

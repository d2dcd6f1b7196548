/*
 * Turns queued inotify events into a yes or no about one file name. Watch opens a non-blocking
 * descriptor on the parent folder and keeps the path and its last component; Unchanged empties the
 * queue through Drain, which compares event names with that component. They share m_Fd, where -1
 * means no watch, and Drain may itself end the watch through Stop.
 */
#include "Platform/Settings/FileChangeWatch.h"

#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace plat {

namespace {

constexpr uint32_t cNameMask =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The folder itself going away; the kernel then drops the watch (IN_IGNORED).
constexpr uint32_t cGoneMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

std::atomic<bool> s_FailWatches{false};

} // namespace

void FailFileChangeWatchesForTesting(bool fail)
{
    s_FailWatches.store(fail, std::memory_order_relaxed);
}

FileChangeWatch::~FileChangeWatch()
{
    Stop();
}

void FileChangeWatch::Stop()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
    m_Path.clear();
    m_Name.clear();
}

bool FileChangeWatch::Watch(const std::string& nativePath)
{
    const size_t slash = nativePath.find_last_of('/');
    // "/a/b.dat" gives folder "/a" and name "b.dat", "/b.dat" gives "/" and "b.dat", and a bare
    // "b.dat" is watched in the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
    const std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
    struct stat st {};
    if (s_FailWatches.load(std::memory_order_relaxed) || name.empty() ||
        (::lstat(nativePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
        Stop();
        return false;
    }
    // The same path keeps its descriptor, but Drain may have ended the watch, so m_Fd is tested
    // again before it is reused.
    if (m_Fd >= 0 && nativePath == m_Path) {
        Drain();
        if (m_Fd >= 0)
            return true;
    }
    Stop();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    if (::inotify_add_watch(fd, folder.c_str(), cNameMask | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        ::close(fd);
        return false;
    }
    m_Fd = fd;
    m_Path = nativePath;
    m_Name = name;
    m_Calls = 0;
    return true;
}

bool FileChangeWatch::Unchanged()
{
    if (m_Fd < 0)
        return false;
    const bool changed = Drain();
    // The queue is emptied before this test, so events that came before a forced look are not
    // reported again by the next call.
    if (++m_Calls >= cLookEvery) {
        m_Calls = 0;
        return false;
    }
    return !changed;
}

bool FileChangeWatch::Drain()
{
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_Fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            // A watch that cannot be read tells nothing: end it.
            Stop();
            return true;
        }
        // With EAGAIN the queue is empty, which is the normal way out of the loop.
        if (n <= 0)
            return changed;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & cGoneMask) != 0) {
                Stop();
                return true;
            }
            // Events for the folder itself or for other names in it do not
            // count.
            if ((event->mask & IN_Q_OVERFLOW) != 0 || (event->len > 0 && std::strcmp(event->name, m_Name.c_str()) == 0))
                changed = true;
            // The length counts the zero bytes that pad the name, so this step lands exactly on
            // the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace plat

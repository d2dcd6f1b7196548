/*
 * Lets a program tell whether it is the first copy, and lets a later copy wake that one. A locked
 * file decides who is first, and the lock lasts while the descriptor in g_LockFd stays open. The
 * first copy runs ListenLoop on its own thread, which checks each connection's user and bytes and
 * posts a window message when both match. A later copy builds the same socket name and the same
 * twelve bytes, sends them and waits for the connection to close.
 */
#include "Platform/System/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Platform/Files/ByteStream.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/WindowSystem/MessageQueue.h"

namespace plat {

namespace {

// Guards g_Suffix alone; g_LockFd and g_Listener have no lock, so the calls that change them
// belong on one thread.
std::mutex g_Mutex;
std::string g_Suffix;
int g_LockFd = -1;

// The request on the wire: message, first parameter, second parameter, each
// 32-bit little-endian.
constexpr size_t c_RequestSize = 12;

void EncodeRequest(const WakeRequest& request, unsigned char* out)
{
    StoreLE<uint32_t>(out, request.message);
    StoreLE<uint32_t>(out + 4, request.wParam);
    // The second parameter is fixed at zero: message 0x0102 with wParam 3 becomes 02 01 00 00, 03
    // 00 00 00, 00 00 00 00.
    StoreLE<uint32_t>(out + 8, 0);
}

std::string Suffix()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    return g_Suffix;
}

// The abstract socket address: a zero byte, then the class name, the user id
// (abstract names are shared by all users) and the test suffix.
socklen_t SocketAddress(const char* className, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::string name = std::string(className) + "." + std::to_string(getuid()) + Suffix();
    size_t room = sizeof(address.sun_path) - 1;
    if (name.size() > room)
        name.resize(room);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // An abstract name is every byte the length covers, trailing zeros included, so only the bytes
    // used are counted. Both ends must compute the same length or they name different sockets.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool PeerIsSameUser(int fd)
{
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof(cred))
        return false;
    return cred.uid == getuid();
}

void SetTimeouts(int fd, int ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

struct Listener {
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    WindowHandle window = nullptr;
    unsigned char expected[c_RequestSize] = {};
    WakeRequest request;
};

Listener* g_Listener = nullptr;

// Reads one request from an accepted connection: exactly the expected bytes
// followed by the end of the stream, else nothing.
bool ReadsExpectedRequest(int fd, const unsigned char* expected)
{
    // One byte more than a request, so a longer message shows up: 13 bytes received fail the size
    // test below, where a 12-byte buffer would pass a matching start.
    unsigned char buffer[c_RequestSize + 1];
    size_t got = 0;
    while (got < sizeof(buffer)) {
        ssize_t n = recv(fd, buffer + got, sizeof(buffer) - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false; // timed out or failed
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got == c_RequestSize && std::memcmp(buffer, expected, c_RequestSize) == 0;
}

void ListenLoop(Listener* listener)
{
    for (;;) {
        pollfd fds[2] = {{listener->listenFd, POLLIN, 0}, {listener->stopPipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        int fd = accept4(listener->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Connections are served one at a time, so a silent peer would otherwise block later
        // requests and the join in StopWakeListener.
        SetTimeouts(fd, 250);
        if (PeerIsSameUser(fd) && ReadsExpectedRequest(fd, listener->expected))
            PostWindowMessage(listener->window, listener->request.message, listener->request.wParam, 0);
        close(fd);
    }
}

int ConnectTo(const char* className)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address;
    socklen_t length = SocketAddress(className, address);
    // Any user can bind an abstract name, so the caller checks the listener's user too before
    // sending anything.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || !PeerIsSameUser(fd)) {
        close(fd);
        return -1;
    }
    SetTimeouts(fd, 1000);
    return fd;
}

} // namespace

std::string InstanceLockPath(const char* name)
{
    // Beside the settings file: two copies that would share the settings
    // agree on it whatever else their environments hold (a runtime folder
    // that one copy lacks would otherwise part them, and both would write
    // the one settings file).
    const std::string settings = SettingsFilePath();
    const size_t slash = settings.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : settings.substr(0, slash);
    return folder + "/" + name + Suffix() + ".lock";
}

InstanceLockResult TryAcquireInstanceLock(const char* name)
{
    // The name is not compared: one process holds one lock, whichever name it asked for first.
    if (g_LockFd >= 0)
        return InstanceLockResult::Acquired;
    const std::string path = InstanceLockPath(name);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        MakeFolders(path.substr(0, slash));
    // O_CLOEXEC matters for the lock itself: a started program that inherited the descriptor would
    // keep the lock held after this copy has ended. O_NOFOLLOW makes a symbolic link at this path
    // fail.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLockResult::Failed;
    // In a shared folder the file may have been planted by someone else.
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_uid != getuid() || !S_ISREG(status.st_mode)) {
        close(fd);
        return InstanceLockResult::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, so the reason is saved first.
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Failed;
    }
    g_LockFd = fd;
    return InstanceLockResult::Acquired;
}

bool InstanceLockHeld()
{
    return g_LockFd >= 0;
}

void ReleaseInstanceLock()
{
    if (g_LockFd >= 0) {
        close(g_LockFd); // closing drops the lock
        g_LockFd = -1;
    }
}

bool StartWakeListener(const char* className, WindowHandle window, const WakeRequest& request)
{
    // The old socket must be closed first, since a name still bound makes the bind below fail.
    StopWakeListener();
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address;
    socklen_t length = SocketAddress(className, address);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    auto* listener = new Listener;
    if (pipe2(listener->stopPipe, O_CLOEXEC) != 0) {
        close(fd);
        delete listener;
        return false;
    }
    listener->listenFd = fd;
    listener->window = window;
    listener->request = request;
    EncodeRequest(request, listener->expected);
    // The thread reads the listener's fields without a lock, so they are all filled in before it
    // starts and not changed afterwards.
    listener->thread = std::thread(ListenLoop, listener);
    g_Listener = listener;
    return true;
}

// Writes a byte to the pipe to wake poll, then joins before closing or deleting anything, because
// the thread uses the descriptors and the Listener until it returns. Without a listener it does
// nothing. It must not be called from the listener thread, which cannot join itself.
void StopWakeListener()
{
    Listener* listener = g_Listener;
    if (listener == nullptr)
        return;
    g_Listener = nullptr;
    char byte = 1;
    while (write(listener->stopPipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
    listener->thread.join();
    close(listener->listenFd);
    close(listener->stopPipe[0]);
    close(listener->stopPipe[1]);
    delete listener;
}

bool WakeListenerRunning()
{
    return g_Listener != nullptr;
}

bool SendRawWakeBytes(const char* className, const void* data, size_t size)
{
    int fd = ConnectTo(className);
    if (fd < 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t sent = 0;
    bool ok = true;
    while (sent < size) {
        ssize_t n = send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        sent += static_cast<size_t>(n);
    }
    // The listener accepts twelve bytes only once it sees the end of the stream. Without this it
    // would wait for a thirteenth until its 250 ms timeout and drop the request.
    shutdown(fd, SHUT_WR);
    // Wait for the listener to close its end, so the request has been seen
    // when this returns.
    char byte;
    while (recv(fd, &byte, 1, 0) < 0 && errno == EINTR) {
    }
    close(fd);
    // True means the bytes were sent, not that they matched: the wait above ends alike on a close,
    // an error or its one-second timeout.
    return ok;
}

bool SendWakeRequest(const char* className, const WakeRequest& request)
{
    unsigned char bytes[c_RequestSize];
    EncodeRequest(request, bytes);
    return SendRawWakeBytes(className, bytes, sizeof(bytes));
}

// Names are built afresh on each call, so set this before taking the lock or starting the
// listener; those already open keep their old names.
void SetSingleInstanceSuffixForTesting(const std::string& suffix)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Suffix = suffix;
}

} // namespace plat

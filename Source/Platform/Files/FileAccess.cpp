/*
 * Reads whole regular files up to a limit, replaces files through the atomic write, makes folders,
 * and tests whether a path lies directly in a folder. Game paths are turned into native ones by
 * NativePath first; reading then shares one native routine. The folder test combines two steps:
 * Absolute tidies a path as text, and RealFolder asks the file system to resolve its links.
 */
#include "Platform/Files/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"

namespace plat {

bool ReadRegularFile(std::string_view path, size_t maxBytes, std::string& out)
{
    return ReadRegularNativeFile(NativePath(path), maxBytes, out);
}

bool ReadRegularNativeFile(const std::string& nativePath, size_t maxBytes, std::string& out)
{
    out.clear();
    // Non-blocking, so a FIFO cannot stop the program in open or read; the
    // kind is taken from the open file itself.
    const int fd = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // With maxBytes 0 the buffer is empty and the loop is not entered, so a regular file gives
    // true and an empty text.
    std::vector<char> buffer(ok ? std::min<size_t>(maxBytes, 64 * 1024) : 0);
    while (ok && out.size() < maxBytes) {
        // The last read is shortened to what the limit leaves: for 100000 bytes the requests are
        // 65536 and, after a full read, 34464.
        const ssize_t n = read(fd, buffer.data(), std::min(buffer.size(), maxBytes - out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // An error drops what was read so far, while a return of 0 is the normal end and keeps ok
        // true.
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    close(fd);
    if (!ok)
        out.clear();
    return ok;
}

bool WriteFileAtomically(std::string_view path, const void* data, size_t size)
{
    // Null with size 0 is allowed and writes an empty file.
    if (data == nullptr && size != 0) {
        errno = EINVAL;
        return false;
    }
    const AtomicWriteResult result =
        WriteFileAtomic(NativePath(path), std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
    errno = result.error;
    return result.Ok();
}

// Works upward by recursion until a folder exists, then creates the missing ones on the way back.
// For "/a/b/c" with only "/a" present, "/a/b" is made first. New folders get mode 0700, for their
// owner alone.
bool MakeFolders(const std::string& folder)
{
    struct stat st{};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    // EEXIST counts as success because the folder may have appeared since stat. It also covers a
    // trailing slash: for "a/b/" the recursion makes "a/b", and this call then finds it there.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}


namespace {

// The absolute, lexically normal form of a native path.
std::string Absolute(std::string native)
{
    // An empty result means that the current folder is not known; callers must test for it.
    if (native.empty() || native[0] != '/') {
        std::string cwd = CurrentFolder();
        if (cwd.empty())
            return {};
        native = cwd + "/" + native;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < native.size()) {
        while (i < native.size() && native[i] == '/')
            ++i;
        size_t start = i;
        while (i < native.size() && native[i] != '/')
            ++i;
        std::string part = native.substr(start, i - start);
        if (part.empty() || part == ".")
            continue;
        // Going up removes the last part as text, without following links, and at the root it does
        // nothing: "/a/./b/../c" becomes "/a/c" and "/../x" becomes "/x".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

// The folder with every symbolic link resolved; empty when it is not an
// existing folder.
std::string RealFolder(const std::string& folder)
{
    // With a null second argument realpath allocates the result, which has to be released with
    // free.
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string out(real);
    std::free(real);
    struct stat st{};
    if (stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return out;
}

} // namespace

bool IsFileInFolder(std::string_view path, std::string_view folder)
{
    std::string file = Absolute(NativePath(path));
    std::string dir = RealFolder(Absolute(NativePath(folder)));
    if (file.empty() || dir.empty() || file == "/")
        return false;
    size_t slash = file.rfind('/');
    // Only the parent is resolved, not the entry itself, so a link in the last place is still seen
    // as a link by lstat below. For "/x" the parent is "/", which the substring would give as
    // empty.
    std::string parent = RealFolder(slash == 0 ? std::string("/") : file.substr(0, slash));
    if (parent.empty() || parent != dir)
        return false;
    struct stat st{};
    if (lstat(file.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    // A missing entry is accepted, so a path can be tested before its file is created; other
    // errors refuse it.
    return errno == ENOENT;
}

} // namespace plat

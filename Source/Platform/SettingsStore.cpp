/*
 * Keeps a tree of named keys and typed values in one per-user file and replaces that file as a
 * whole when something changes. Calls that read or change the tree lock one process-wide state,
 * reload the tree if the file's stamp or path has changed, and walk from the root along the path
 * parts, which are all an open key remembers. A change is made on a copy of the tree; Commit
 * writes the copy to a temporary file, renames it into place and only then makes it current. A
 * rejected file is moved aside, and an unreadable one blocks saving until a later load succeeds.
 */
#include "Platform/SettingsStore.h"

// Store file layout (registry.dat). Every integer is an unsigned 32-bit
// little-endian number; texts are raw bytes without a terminating zero.
//
//   offset 0   magic 0x53534243 (the bytes "CBSS")
//   offset 4   format version, 1
//   offset 8   content length N
//   offset 12  CRC-32 of the N content bytes (the IEEE polynomial, as zlib)
//   offset 16  content: the record of the root key; the file ends with it
//
// Key record:
//   name length, name bytes              (the root's name is empty)
//   value count, then for each value:
//       name length, name bytes, type, data length, data bytes
//   sub-key count, then the record of each sub-key
//
// A file is rejected as corrupt when the magic or version is unknown, the
// length does not match the file, the checksum differs, a record runs past
// the content or leaves bytes over, a name is too long, a key name is empty,
// two siblings share a name (ignoring case), or keys nest deeper than
// cMaxSettingsKeyDepth.

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "Platform/Folders.h"
#include "Platform/Paths.h"
#include "Platform/TextCase.h"

namespace plat {

namespace {

constexpr uint32_t cMagic = 0x53534243;
constexpr uint32_t cFormatVersion = 1;
constexpr size_t cHeaderSize = 16;
// 256 << 20 is 268,435,456 bytes; ReadStoreFile classes a larger file as corrupt without reading
// it.
constexpr size_t cMaxStoreFileSize = 256u << 20;
constexpr char cStoreFileName[] = "registry.dat";

struct Value {
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// Owns its whole subtree by value, so copying a key copies everything below it. The changing calls
// rely on this to edit a copy while the current tree stays intact. Pointers into the vectors go
// stale once those vectors grow or shrink.
struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<Key> keys;
};

// What the loaded tree was read from, to notice when the file changes.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // Two missing files are equal whatever the other fields hold. For existing files the inode
    // exposes a replacement by rename even when the size is the same, and the nanoseconds separate
    // two writes within one second.
    bool operator==(const FileStamp& o) const
    {
        if (exists != o.exists)
            return false;
        return !exists || (device == o.device && inode == o.inode && size == o.size &&
                           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec);
    }
};

// Every field here is read and written with the lock held; the helpers that take a StoreState
// expect their caller to hold it.
struct StoreState {
    std::mutex lock;
    std::string testFolder;
    // Negative means no limit; otherwise the number of bytes after which WriteAll stops and
    // reports failure.
    long failAfter = -1;
    bool loaded = false;
    // The path is worked out anew on each access, so Refresh compares it with this one and reloads
    // when the environment or test folder now leads elsewhere.
    std::string loadedFrom;
    FileStamp stamp;
    // Cleared by Load when the file on disk must not be replaced; Commit then refuses to save.
    // Each Load starts again from true.
    bool writable = true;
    Key root;
    // Why the last save failed; empty once a save succeeds again.
    std::string saveFailure;
    // Whether that failure still waits for TakeSettingsSaveFailure.
    bool saveFailureUntold = false;
};

StoreState& State()
{
    // A function-local static is built on first use, once even with several threads, so the store
    // also works when called during static initialisation.
    static StoreState s_State;
    return s_State;
}

// ---- checksum -----------------------------------------------------------

// zlib's CRC-32 (the reflected polynomial 0xEDB88320, starting and ending
// with all bits inverted): the checksum files of this format always had.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    // crc32_z takes a size_t length, unlike crc32; the 0 is the starting checksum of an empty run.
    return static_cast<uint32_t>(crc32_z(0, data, size));
}

// ---- serialisation ------------------------------------------------------

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Shifting puts the low byte first on any host: 300, which is 0x12C, becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, std::string_view text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Writes depth first and must stay in step with the read order of ParseKey. A key with no name,
// values or sub-keys takes 12 bytes, three zero numbers.
void PutKey(std::vector<uint8_t>& out, const Key& key)
{
    PutText(out, key.name);
    PutU32(out, static_cast<uint32_t>(key.values.size()));
    for (const Value& v : key.values) {
        PutText(out, v.name);
        PutU32(out, v.type);
        PutU32(out, static_cast<uint32_t>(v.data.size()));
        out.insert(out.end(), v.data.begin(), v.data.end());
    }
    PutU32(out, static_cast<uint32_t>(key.keys.size()));
    for (const Key& sub : key.keys)
        PutKey(out, sub);
}

// The content is built first because the header needs its length and checksum. An empty tree gives
// 16 + 12 = 28 bytes.
std::vector<uint8_t> Serialise(const Key& root)
{
    std::vector<uint8_t> content;
    PutKey(content, root);
    std::vector<uint8_t> file;
    file.reserve(cHeaderSize + content.size());
    PutU32(file, cMagic);
    PutU32(file, cFormatVersion);
    PutU32(file, static_cast<uint32_t>(content.size()));
    PutU32(file, Crc32(content.data(), content.size()));
    file.insert(file.end(), content.begin(), content.end());
    return file;
}

// Bounded reader over the content; every read fails cleanly at the end.
class Reader {
public:
    // Borrows the buffer, which must outlive the reader and any pointer that Bytes hands out.
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool U32(uint32_t& v)
    {
        // m_Pos never passes m_Size, so this subtraction cannot wrap, whereas adding a length
        // taken from the file to m_Pos could overflow.
        if (m_Size - m_Pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(m_Data[m_Pos + i]) << (8 * i);
        m_Pos += 4;
        return true;
    }
    // Gives a pointer into the buffer without copying. On failure both the pointer and the
    // position stay as they were.
    bool Bytes(size_t n, const uint8_t*& p)
    {
        if (m_Size - m_Pos < n)
            return false;
        p = m_Data + m_Pos;
        m_Pos += n;
        return true;
    }
    // A failure may leave the position behind the length field, so the caller gives up on the
    // whole parse instead of retrying.
    bool Text(size_t maxLength, std::string& text)
    {
        uint32_t n;
        const uint8_t* p;
        if (!U32(n) || n > maxLength || !Bytes(n, p))
            return false;
        text.assign(reinterpret_cast<const char*>(p), n);
        return true;
    }
    size_t Left() const { return m_Size - m_Pos; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// The root has depth 0, so a key may lie cMaxSettingsKeyDepth levels below it, the same limit
// SplitPath sets for paths. The limit also bounds this recursion. A failed parse leaves the key
// partly filled, which is why Parse works on a local one.
bool ParseKey(Reader& in, Key& key, size_t depth, bool isRoot)
{
    if (depth > cMaxSettingsKeyDepth)
        return false;
    if (!in.Text(cMaxSettingsKeyNameLength, key.name))
        return false;
    // The root must have an empty name and every other key a non-empty one. A backslash separates
    // path parts, so a key with one in its name could not be reached by any path.
    if (isRoot != key.name.empty() || key.name.find('\\') != std::string::npos)
        return false;

    // Serves first for the values, then for the sub-keys. The 12 bytes are the three numbers each
    // record holds at least: with 40 bytes left, 40 / 12 is 3, so a count of 4 is refused.
    uint32_t count;
    // Each value takes at least 12 bytes, each key at least 12: a count
    // beyond what is left is corrupt and never reaches an allocation.
    if (!in.U32(count) || count > in.Left() / 12)
        return false;
    key.values.resize(count);
    for (Value& v : key.values) {
        uint32_t size;
        const uint8_t* p;
        if (!in.Text(cMaxSettingsValueNameLength, v.name) || !in.U32(v.type) || !in.U32(size) ||
            size > cMaxSettingsValueSize || !in.Bytes(size, p))
            return false;
        v.data.assign(p, p + size);
    }
    // The lookups return the first match ignoring case, so a second value with such a name could
    // never be reached.
    for (size_t i = 0; i < key.values.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameTextIgnoringCase(key.values[i].name, key.values[j].name))
                return false;

    if (!in.U32(count) || count > in.Left() / 12)
        return false;
    // All elements exist before the loop takes references to them, so parsing one sub-key cannot
    // move its siblings.
    key.keys.resize(count);
    for (Key& sub : key.keys)
        if (!ParseKey(in, sub, depth + 1, false))
            return false;
    for (size_t i = 0; i < key.keys.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameTextIgnoringCase(key.keys[i].name, key.keys[j].name))
                return false;
    return true;
}

// Fills root only after every check has passed; on failure root keeps what it had.
bool Parse(const std::vector<uint8_t>& file, Key& root)
{
    if (file.size() < cHeaderSize)
        return false;
    Reader header(file.data(), cHeaderSize);
    uint32_t magic, version, length, crc;
    // These four reads cannot fail, because the size check above guarantees the 16 bytes they
    // need.
    header.U32(magic);
    header.U32(version);
    header.U32(length);
    header.U32(crc);
    // The length must fit exactly: a 28-byte file has to state 12, so both a cut file and one with
    // extra bytes are refused.
    if (magic != cMagic || version != cFormatVersion || length != file.size() - cHeaderSize)
        return false;
    const uint8_t* content = file.data() + cHeaderSize;
    if (Crc32(content, length) != crc)
        return false;
    Reader in(content, length);
    Key parsed;
    if (!ParseKey(in, parsed, 0, true) || in.Left() != 0)
        return false;
    root = std::move(parsed);
    return true;
}

// ---- files ---------------------------------------------------------------

std::string StoreFolder(const StoreState& s)
{
    // The first usable choice wins: the test folder, XDG_CONFIG_HOME, HOME, the user's passwd
    // entry, and last the current folder. A relative path in either variable is passed over, since
    // its meaning would shift with the working folder.
    if (!s.testFolder.empty())
        return s.testFolder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/cubbit";
    const char* home = std::getenv("HOME");
    std::string base;
    if (home != nullptr && home[0] == '/') {
        base = home;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        // Holds the strings that the passwd entry points to, so pw_dir is copied into base before
        // this buffer goes out of scope.
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr)
            base = found->pw_dir;
        else
            base = ".";
    }
    return base + "/.config/cubbit";
}

std::string StoreFile(const StoreState& s)
{
    return StoreFolder(s) + "/" + cStoreFileName;
}

// "a/b.dat" gives "a" and "b.dat" gives ".". "/b.dat" needs its own case, as cutting before the
// slash would leave an empty text instead of "/".
std::string FolderOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Climbs until it meets an existing folder, then creates downwards as the calls return: with only
// /a present, /a/b/c makes /a/b and then /a/b/c. New folders are open to their owner alone. EEXIST
// counts as success because another process may create the folder between stat and mkdir.
bool MakeFolders(const std::string& folder)
{
    struct stat st{};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes the whole buffer unless the test hook cuts it short.
bool WriteAll(int fd, const uint8_t* data, size_t size, long failAfter)
{
    size_t limit = size;
    bool fail = false;
    // With failAfter 10 and 28 bytes to write, 10 bytes reach the file and the call reports
    // failure; with 28 or more it writes normally. The sign is tested first, so the cast never
    // sees a negative number.
    if (failAfter >= 0 && static_cast<unsigned long>(failAfter) < size) {
        limit = static_cast<size_t>(failAfter);
        fail = true;
    }
    size_t done = 0;
    while (done < limit) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
        // interrupted call is repeated, and a result of 0 counts as failure so that the loop
        // cannot spin.
        ssize_t n = write(fd, data + done, limit - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return !fail;
}

// A rename survives a power loss only once the folder itself is flushed. Errors are ignored,
// because the new file is already in place by then.
void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Temporary file in the target's folder, flushed, then renamed over the
// target. On any failure the temporary file is removed and the target is
// untouched.
bool ReplaceFile(const std::string& target, const uint8_t* data, size_t size, long failAfter)
{
    const std::string folder = FolderOf(target);
    size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // rename cannot cross file systems, so the temporary file has to sit beside the target.
    std::string temp = folder + "/." + name + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the six X, hence this writable, zero-terminated copy.
    // The file it creates is readable and writable by its owner only.
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data, size, failAfter);
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on a file whose content never arrived.
    ok = ok && fsync(fd) == 0;
    // close stands on the left so that it runs even after an earlier failure and the descriptor is
    // not leaked.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(pattern.data(), target.c_str()) == 0;
    if (!ok) {
        unlink(pattern.data());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// Uses stat, so a store file that is a link is stamped by what it points to. A failed stat gives a
// stamp with exists false, and error tells a missing file (ENOENT) from one that cannot be
// examined.
FileStamp StampOf(const std::string& path, int* error)
{
    FileStamp stamp;
    struct stat st{};
    *error = 0;
    if (stat(path.c_str(), &st) != 0) {
        *error = errno;
        return stamp;
    }
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
}

// Renames a rejected store file aside without replacing an earlier one.
bool KeepAside(const std::string& path)
{
    // Tries the endings .corrupt, .corrupt.1 and so on up to .corrupt.999, then gives up, which
    // makes the store read-only.
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".corrupt";
        if (n > 0)
            aside += "." + std::to_string(n);
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // The file system cannot rename without replacing: link, then unlink.
        if (link(path.c_str(), aside.c_str()) == 0)
            return unlink(path.c_str()) == 0;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Load turns these into what the store may do: Missing gives an empty tree that can be saved, Read
// goes on to Parse, Corrupt has the file moved aside, and Unreadable gives an empty tree that must
// not be saved.
enum class ReadResult { Missing, Read, Unreadable, Corrupt };

ReadResult ReadStoreFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT means there is no file. Any other error, such as a denied permission, may hide
    // real settings, and treating it as an empty store would let the next save replace them.
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st{};
    ReadResult result = ReadResult::Read;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ReadResult::Unreadable;
    } else if (static_cast<uint64_t>(st.st_size) > cMaxStoreFileSize) {
        result = ReadResult::Corrupt;
    } else {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = ReadResult::Unreadable;
                break;
            }
            // The file turned out shorter than fstat said. The buffer is cut to the bytes that
            // arrived, and Parse judges them by the length in the header.
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    close(fd);
    return result;
}

// Reads the store file into the tree (called with the lock held).
void Load(StoreState& s)
{
    const std::string path = StoreFile(s);
    s.root = Key{};
    // Set before the read, so a file that cannot be read or parsed counts as loaded too, and
    // Refresh decides when to try again.
    s.loaded = true;
    s.loadedFrom = path;
    s.writable = true;

    std::vector<uint8_t> bytes;
    ReadResult result = ReadStoreFile(path, bytes);
    if (result == ReadResult::Read && !Parse(bytes, s.root)) {
        s.root = Key{};
        result = ReadResult::Corrupt;
    }
    if (result == ReadResult::Corrupt) {
        // Never overwrite a rejected file; if it cannot be moved aside the
        // store stays read-only.
        s.writable = KeepAside(path);
    } else if (result == ReadResult::Unreadable) {
        s.writable = false;
    }
    // Stamped after KeepAside: once the rejected file has been moved away, the stamp says missing,
    // and the next Refresh finds nothing changed.
    int error;
    s.stamp = StampOf(path, &error);
}

// Brings the tree up to date with the file (called with the lock held).
void Refresh(StoreState& s)
{
    const std::string path = StoreFile(s);
    if (s.loaded && path == s.loadedFrom) {
        int error;
        FileStamp now = StampOf(path, &error);
        // Two failed stats give equal stamps, so the error is needed as well: a file that is still
        // missing keeps the tree, while any other error leads to a new Load.
        if (now == s.stamp && (now.exists || error == ENOENT))
            return;
    }
    Load(s);
}

// The file a path finally names: symbolic links are followed (a relative
// link from its own folder), also when the last one dangles, so a store file
// that is a link is written where it points. False for a loop of links.
bool FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    // The path is examined at most 40 times, so a chain of 40 links already counts as a loop.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st{};
        // A path that lstat cannot find also ends the search, since a save can create the file
        // there.
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        // Some file systems report size 0 for a link, so 255 is assumed then. The extra byte
        // reveals a cut text: a 12-byte link gets 13 bytes of room, and a result of 13 means the
        // link is longer than expected.
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size())
            return false;
        const std::string next(link.data(), static_cast<size_t>(n));
        // A link in /a to ../b/s.dat becomes /a/../b/s.dat; the system resolves the dots later.
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return false;
}

// Notes why a save failed (called with the lock held); a failure after a
// successful save is told again.
bool SaveFailed(StoreState& s, const std::string& path, const char* reason, int error)
{
    std::string text = path + ": " + reason;
    if (error != 0)
        text += std::string(" (") + std::strerror(error) + ")";
    // saveFailure stays filled until a save succeeds, so of several failures in a row only the
    // first raises the flag, while the text below always describes the latest.
    if (s.saveFailure.empty())
        s.saveFailureUntold = true;
    s.saveFailure = text;
    // Always false, so that Commit can return this call directly.
    return false;
}

// Saves a changed tree; the store takes it only once it is on disk.
bool Commit(StoreState& s, Key&& changed)
{
    // Needs the lock held. The current tree is replaced only at the end, so after any failure
    // callers keep seeing the settings as they were before.
    const std::string path = StoreFile(s);
    if (!s.writable)
        return SaveFailed(s, path, "the file could not be read, so it is not overwritten", 0);
    std::string target;
    if (!FollowLinks(path, target))
        return SaveFailed(s, path, "symbolic links loop", ELOOP);
    if (!MakeFolders(FolderOf(target)))
        return SaveFailed(s, target, "its folder cannot be made", errno);
    // A rename would put a regular file in the place of a FIFO or socket, so anything else already
    // standing there is refused.
    struct stat st{};
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return SaveFailed(s, target, "it is not a regular file", 0);
    std::vector<uint8_t> bytes = Serialise(changed);
    // The test hook fails without setting errno; starting from 0 keeps an older, unrelated error
    // out of the message.
    errno = 0;
    if (!ReplaceFile(target, bytes.data(), bytes.size(), s.failAfter))
        return SaveFailed(s, target, "it cannot be written", errno);
    s.root = std::move(changed);
    s.saveFailure.clear();
    s.saveFailureUntold = false;
    int error;
    // Records the store's own save, so the next Refresh does not read back what was just written.
    s.stamp = StampOf(path, &error);
    return true;
}

// ---- tree access -----------------------------------------------------------

bool SplitPath(std::string_view path, std::vector<std::string>& parts)
{
    parts.clear();
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '\\')
            ++i;
        size_t start = i;
        while (i < path.size() && path[i] != '\\')
            ++i;
        if (i > start) {
            // These are the limits ParseKey applies, so a key created through a path can be read
            // back. On failure parts may hold the names found so far.
            if (i - start > cMaxSettingsKeyNameLength || parts.size() >= cMaxSettingsKeyDepth)
                return false;
            parts.emplace_back(path.substr(start, i - start));
        }
    }
    return true;
}

// Sibling names are unique ignoring case, so the first match is the only one. The pointer holds
// until key.keys changes.
Key* FindChild(Key& key, std::string_view name)
{
    for (Key& sub : key.keys)
        if (SameTextIgnoringCase(sub.name, name))
            return &sub;
    return nullptr;
}

// With no parts the result is the root itself, never null.
Key* FindKey(Key& root, const std::vector<std::string>& parts)
{
    Key* key = &root;
    for (const std::string& part : parts) {
        key = FindChild(*key, part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

Value* FindValue(Key& key, std::string_view name)
{
    for (Value& v : key.values)
        if (SameTextIgnoringCase(v.name, name))
            return &v;
    return nullptr;
}

} // namespace

// ---- SettingsKey -------------------------------------------------------------

bool SettingsKey::Create(std::string_view path)
{
    // Closing first means a failed Create leaves the object closed, not still attached to its
    // earlier key.
    Close();
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    // A key that already exists is simply opened; nothing is written.
    if (FindKey(s.root, parts) == nullptr) {
        // All missing levels go into one copy and one save: if only A exists, creating A\B\C adds
        // B and C together, or neither when the save fails.
        Key changed = s.root;
        Key* key = &changed;
        for (const std::string& part : parts) {
            Key* sub = FindChild(*key, part);
            if (sub == nullptr) {
                // push_back may move the siblings, so the pointer is fetched from the vector
                // afterwards. key itself lies in its parent's vector, which no longer changes.
                key->keys.push_back(Key{part, {}, {}});
                sub = &key->keys.back();
            }
            key = sub;
        }
        if (!Commit(s, std::move(changed)))
            return false;
    }
    m_Path = std::move(parts);
    m_Open = true;
    m_Writable = true;
    return true;
}

bool SettingsKey::Open(std::string_view path, bool writable)
{
    Close();
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    // Opening never creates a key. The lookup result is not kept, because a later reload or save
    // replaces the tree it points into.
    if (FindKey(s.root, parts) == nullptr)
        return false;
    m_Path = std::move(parts);
    m_Open = true;
    m_Writable = writable;
    return true;
}

void SettingsKey::Close()
{
    m_Path.clear();
    m_Open = false;
    m_Writable = false;
}

bool SettingsKey::SetValue(std::string_view name, uint32_t type, const void* data, uint32_t size)
{
    if (!m_Open || !m_Writable || name.size() > cMaxSettingsValueNameLength || size > cMaxSettingsValueSize ||
        (data == nullptr && size != 0))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    // The key may have been deleted since it was opened, through another object or by a change to
    // the file. The call then fails instead of bringing the key back.
    if (FindKey(s.root, m_Path) == nullptr)
        return false;
    Key changed = s.root;
    Key* key = FindKey(changed, m_Path);
    Value* value = FindValue(*key, name);
    if (value == nullptr) {
        key->values.push_back(Value{std::string(name), 0, {}});
        value = &key->values.back();
    }
    // A value that exists keeps the spelling of its name; its type and data are both replaced.
    value->type = type;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    value->data.assign(bytes, bytes + size);
    return Commit(s, std::move(changed));
}

bool SettingsKey::QueryValue(std::string_view name, void* buffer, uint32_t size, uint32_t* length) const
{
    if (!m_Open || buffer == nullptr)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    Key* key = FindKey(s.root, m_Path);
    Value* value = key == nullptr ? nullptr : FindValue(*key, name);
    // A buffer that is too small fails the call with nothing copied and length untouched;
    // QueryValueInfo gives the size needed.
    if (value == nullptr || value->data.size() > size)
        return false;
    // An empty vector may return a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (!value->data.empty())
        std::memcpy(buffer, value->data.data(), value->data.size());
    if (length != nullptr)
        *length = static_cast<uint32_t>(value->data.size());
    return true;
}

// Either output pointer may be null when the caller does not want it; on failure neither is
// written.
bool SettingsKey::QueryValueInfo(std::string_view name, uint32_t* type, uint32_t* size) const
{
    if (!m_Open)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    Key* key = FindKey(s.root, m_Path);
    Value* value = key == nullptr ? nullptr : FindValue(*key, name);
    if (value == nullptr)
        return false;
    if (type != nullptr)
        *type = value->type;
    if (size != nullptr)
        *size = static_cast<uint32_t>(value->data.size());
    return true;
}

bool SettingsKey::DeleteValue(std::string_view name)
{
    if (!m_Open || !m_Writable)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    Key* current = FindKey(s.root, m_Path);
    // Checked on the current tree before copying it, so the key and value are sure to be found in
    // the copy and erase never receives end().
    if (current == nullptr || FindValue(*current, name) == nullptr)
        return false;
    Key changed = s.root;
    Key* key = FindKey(changed, m_Path);
    auto& values = key->values;
    values.erase(std::find_if(values.begin(), values.end(),
                              [&](const Value& v) { return SameTextIgnoringCase(v.name, name); }));
    return Commit(s, std::move(changed));
}

// ---- free functions ------------------------------------------------------------

bool DeleteSettingsKey(std::string_view path)
{
    std::vector<std::string> parts;
    // A path without names means the root, which cannot be deleted.
    if (!SplitPath(path, parts) || parts.empty())
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    if (FindKey(s.root, parts) == nullptr)
        return false;
    Key changed = s.root;
    // Copied, because pop_back destroys the original and the name is still needed to find the key
    // under its parent.
    const std::string last = parts.back();
    parts.pop_back();
    Key* parent = FindKey(changed, parts);
    auto& keys = parent->keys;
    // Erasing the key takes its whole subtree with it. Objects still open on that path stay open,
    // but their lookups fail.
    keys.erase(std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return SameTextIgnoringCase(k.name, last); }));
    return Commit(s, std::move(changed));
}

bool SettingsKeyExists(std::string_view path)
{
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    // A path without names is the root, so the answer for it is true.
    return FindKey(s.root, parts) != nullptr;
}

std::string SettingsFilePath()
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Gives the path as configured, without touching the file or following links; the file need
    // not exist.
    return StoreFile(s);
}

bool ReadRegularFile(std::string_view path, size_t maxBytes, std::string& out)
{
    out.clear();
    // Non-blocking, so a FIFO cannot stop the program in open or read; the
    // kind is taken from the open file itself.
    const int fd = open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Reads in pieces of up to 64 KiB. A longer file is cut without an error: with maxBytes 100, a
    // 250-byte file yields its first 100 bytes and true. With maxBytes 0 the loop is never
    // entered.
    std::vector<char> buffer(ok ? std::min<size_t>(maxBytes, 64 * 1024) : 0);
    while (ok && out.size() < maxBytes) {
        const ssize_t n = read(fd, buffer.data(), std::min(buffer.size(), maxBytes - out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    close(fd);
    // After a read error the part already gathered is dropped, so the caller never gets half a
    // file.
    if (!ok)
        out.clear();
    return ok;
}

bool WriteFileAtomically(std::string_view path, const void* data, size_t size)
{
    if (data == nullptr && size != 0)
        return false;
    // The hook value is copied under the lock, which is released before the write, so a slow disk
    // does not hold up the settings calls.
    long failAfter;
    {
        StoreState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        failAfter = s.failAfter;
    }
    // Gives empty content a valid address to point to, as data may be null when size is 0.
    static const uint8_t s_Empty = 0;
    const uint8_t* bytes = size == 0 ? &s_Empty : static_cast<const uint8_t*>(data);
    return ReplaceFile(NativePath(path), bytes, size, failAfter);
}

namespace {

// The absolute, lexically normal form of a native path.
std::string Absolute(std::string native)
{
    // Works on the text alone, so the file need not exist: /a/./b/../c becomes /a/c, and .. at the
    // root is dropped. Only an unknown current folder gives an empty result.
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
    // Comparing resolved folders lets different spellings and links to the same place match. Only
    // direct children pass: for the folder /data, /data/x/../s.txt is accepted and /data/sub/s.txt
    // is not.
    std::string parent = RealFolder(slash == 0 ? std::string("/") : file.substr(0, slash));
    if (parent.empty() || parent != dir)
        return false;
    struct stat st{};
    // lstat does not follow a link in the last part, so a link is refused even when it leads to a
    // regular file. A name that does not exist yet is accepted.
    if (lstat(file.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno == ENOENT;
}

void SetSettingsFolderForTesting(const std::string& nativeFolder)
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string folder = nativeFolder;
    // "/tmp/t/" and "/tmp/t" must give the same store path; a lone "/" is kept. An empty folder
    // brings back the normal search.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    s.testFolder = folder;
    s.loaded = false;
    s.root = Key{};
}

bool TakeSettingsSaveFailure(std::string& reason)
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.saveFailureUntold)
        return false;
    // Only the flag is cleared. The text stays, so SaveFailed can tell that the failures have not
    // been broken by a success.
    s.saveFailureUntold = false;
    reason = s.saveFailure;
    return true;
}

void SetSettingsWriteFailureForTesting(long bytesBeforeFailure)
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Every negative number is stored as -1. The limit stays until it is set again and also
    // applies to WriteFileAtomically.
    s.failAfter = bytesBeforeFailure < 0 ? -1 : bytesBeforeFailure;
}

} // namespace plat

/*
 * Reads, searches, builds and attaches resource packs, and converts menus, accelerator tables and
 * dialogs to and from the bytes stored in them. A pack sits at the end of a module file, followed
 * by a trailer that says where it begins. Loading goes from the trailer to the header and entry
 * table, then to the remaining bytes except large data blocks, and then through Parse, which
 * checks the layout and sorts the entries for binary search. The blocks left out are read from the
 * still open file when Data is first asked for them. Packs share one process-wide count of such
 * open files, and once it reaches its limit further packs are read whole.
 */
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/System/TextCase.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

namespace plat {

namespace {

// LoadPackFromFile tests these bytes and the version as well as Parse does, before it believes the
// entry table.
constexpr char kPackSignature[4] = {'C', 'R', 'P', 'K'};
// Last eight bytes of a file that carries a pack, after the pack's offset and size.
constexpr char kTrailerSignature[8] = {'C', 'u', 'b', 'b', 'P', 'a', 'c', 'k'};
constexpr uint32_t kPackVersion = 1;
// A single resource or pack larger than this is refused by the writer.
constexpr size_t kMaxPackBytes = 0x40000000;

// A key to search for: a borrowed text or a number. Numbers sort before
// texts.
struct Probe {
    bool isText;
    uint32_t number;
    // Borrowed from the ResKey or ResName the probe was made from, which must outlive it.
    const char* text;
    size_t length;
};

// Checks nothing, unlike the overload for a ResName, so the key must already have passed
// CheckResKey or the checks in Parse.
Probe ProbeOf(const ResKey& k) { return Probe{k.isText, k.number, k.text.data(), k.text.size()}; }

// Gives a negative, zero or positive result. The sort in Parse and the search in Find both rest on
// this order, so a change here must hold for both. Names that differ only in case are equal.
int CompareProbe(const Probe& a, const Probe& b)
{
    // A number never equals a text: 9 against "9" gives -1.
    if (a.isText != b.isText)
        return a.isText ? 1 : -1;
    if (!a.isText)
        return a.number == b.number ? 0 : (a.number < b.number ? -1 : 1);
    return CompareIgnoringCase(std::string_view(a.text, a.length), std::string_view(b.text, b.length));
}

// Orders by type first and looks at the names only when the types are equal, so (5, 1), (5, "A"),
// (6, 0) are in order.
int CompareEntry(const ResKey& type, const ResKey& name, const Probe& t, const Probe& n)
{
    int c = CompareProbe(ProbeOf(type), t);
    return c != 0 ? c : CompareProbe(ProbeOf(name), n);
}

// The quotes keep the text "12" apart from the number 12 in error messages.
std::string Describe(const ResKey& k) { return k.isText ? "\"" + k.text + "\"" : std::to_string(k.number); }

// Turns a caller's ResName into a probe; false when no pack can hold it.
bool ProbeOf(ResName r, Probe& probe)
{
    // A text takes precedence over the number whenever it is not null.
    if (r.text != nullptr) {
        // Stops one character past the longest allowed name, which is enough to know that a text
        // is too long without walking to its end.
        size_t length = strnlen(r.text, kMaxResourceNameLength + 1);
        if (length == 0 || length > kMaxResourceNameLength)
            return false;
        probe = Probe{true, 0, r.text, length};
        return true;
    }
    if (r.number < 0 || static_cast<uint32_t>(r.number) > kMaxResourceNumber)
        return false;
    probe = Probe{false, static_cast<uint32_t>(r.number), nullptr, 0};
    return true;
}

// A content text from a resource's bytes; fails the reader when it is
// truncated, too long or holds a zero.
std::string ReadContentText(ByteReader& in)
{
    const std::string_view text = in.Text16(kMaxContentText);
    if (text.find('\0') != std::string_view::npos)
        in.Fail();
    // An empty result can be a failure or a text that really is empty, so callers must test the
    // reader and not the text.
    return in.Ok() ? std::string(text) : std::string();
}

// Applies the same limits as ReadContentText, so a text that is written here is not refused for
// its length or a zero when it is read back.
bool PutText(std::vector<uint8_t>& out, const std::string& s, std::string& error)
{
    if (s.size() > kMaxContentText) {
        error = "text too long (" + std::to_string(s.size()) + " characters, at most " +
                std::to_string(kMaxContentText) + ")";
        return false;
    }
    if (s.find('\0') != std::string::npos) {
        error = "text holds a zero character";
        return false;
    }
    // Appends through a writer of its own to the vector the callers are also writing to, so the
    // order of the calls is the order of the bytes.
    ByteWriter(out).Text16(s);
    return true;
}

} // namespace

// An empty result means the key may be stored; otherwise the result is the message to report.
std::string CheckResKey(const ResKey& key)
{
    if (!key.isText)
        return key.number <= kMaxResourceNumber
                   ? std::string()
                   : "resource number " + std::to_string(key.number) + " is out of range (0 to 65535)";
    if (key.text.empty())
        return "a resource name cannot be empty";
    if (key.text.size() > kMaxResourceNameLength)
        return "resource name too long (" + std::to_string(key.text.size()) + " characters, at most 255)";
    // The text of a ResName ends at its first zero, so a stored name with a zero inside could not
    // be found again.
    if (key.text.find('\0') != std::string::npos)
        return "a resource name cannot hold a zero character";
    return {};
}

// ---- reader ----

void ResourcePack::Clear()
{
    // Pointers handed out by Find and Data are invalid after this.
    m_Bytes.clear();
    m_Entries.clear();
    // Destroying the list closes the file kept for unread blocks and gives its place in the
    // process-wide count back.
    m_Deferred.reset();
}

// Works on a copy, so the caller's vector stays as it was.
bool ResourcePack::Parse(const std::vector<uint8_t>& bytes, std::string& error)
{
    return Parse(PackBytes(bytes.begin(), bytes.end()), error);
}

// Takes the bytes over. The pack is emptied first and filled only after the last check, so a
// failure leaves it empty. LoadPackFromFile passes bytes in which large data blocks are not filled
// in yet, so the checks here may look at the header, the table and the names, but not at the
// contents of a data block.
bool ResourcePack::Parse(PackBytes bytes, std::string& error)
{
    Clear();
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < kPackHeaderSize) {
        error = "resource pack is truncated (incomplete header)";
        return false;
    }
    if (std::memcmp(b, kPackSignature, sizeof kPackSignature) != 0) {
        error = "resource pack has a bad signature";
        return false;
    }
    // Offsets and sizes in the table have 32 bits and could not reach further.
    if (size > UINT32_MAX) {
        error = "resource pack is too large";
        return false;
    }
    // The version is at byte 4 and the count at byte 8, where LoadPackFromFile also looks for
    // them. The last word of the header is not examined.
    ByteReader header(b, kPackHeaderSize);
    header.Skip(sizeof kPackSignature);
    const uint32_t version = header.U32();
    if (version != kPackVersion) {
        error = "resource pack version " + std::to_string(version) + " is not supported";
        return false;
    }
    const uint32_t count = header.U32();
    // Dividing the space avoids an overflow from a huge count, and the test also bounds the
    // reserve below. With the 16-byte header and 20-byte entries that Build writes, a pack of 100
    // bytes has room for (100 - 16) / 20 = 4 entries.
    if (count > (size - kPackHeaderSize) / kPackEntrySize) {
        error = "resource pack is truncated (" + std::to_string(count) + " entries do not fit in " +
                std::to_string(size) + " bytes)";
        return false;
    }
    const uint64_t tableEnd = kPackHeaderSize + uint64_t{count} * kPackEntrySize;

    std::vector<std::pair<uint64_t, uint64_t>> spans; // [begin, end) of every text and data block
    std::vector<ResourceObject> entries;
    entries.reserve(count);
    // Returns false in every case so that a caller can report and fail in one return statement.
    auto entryError = [&](uint32_t i, const std::string& what) {
        error = "resource pack entry " + std::to_string(i) + " " + what;
        return false;
    };
    // Kind 0 means that the value is the number itself. Kind 1 means that it is an offset from the
    // start of the pack to a 16-bit length followed by the characters.
    auto readKey = [&](uint32_t i, uint8_t kind, uint32_t value, ResKey& key) {
        if (kind == 0) {
            if (value > kMaxResourceNumber)
                return entryError(i, "has a number out of range (" + std::to_string(value) + ")");
            key = ResKey::Number(value);
            return true;
        }
        if (kind != 1)
            return entryError(i, "has an unknown key kind " + std::to_string(kind));
        ByteReader name(b, size);
        // A name has to lie behind the table; an offset into the header or the table is refused.
        if (value < tableEnd || !name.Seek(value))
            return entryError(i, "has a name out of range");
        const uint16_t length = name.U16();
        if (!name.Ok())
            return entryError(i, "has a name out of range");
        if (length == 0)
            return entryError(i, "has an empty name");
        if (length > kMaxResourceNameLength)
            return entryError(i, "has a name too long (" + std::to_string(length) + " characters)");
        const std::string_view text = name.Chars(length);
        if (!name.Ok())
            return entryError(i, "has a name out of range (past the end of the pack)");
        if (text.find('\0') != std::string_view::npos)
            return entryError(i, "has a name holding a zero character");
        key = ResKey::Text(std::string(text));
        // A name of 5 characters at offset 200 takes up [200, 207), the 2 length bytes included.
        // Each use of a name adds its own span, so two keys that point at the same text count as
        // overlapping.
        spans.emplace_back(value, uint64_t{value} + 2 + length);
        return true;
    };
    for (uint32_t i = 0; i < count; ++i) {
        // An entry is two kind bytes, two skipped bytes, the type value, the name value, the data
        // offset and the data size. Build must fill the same positions.
        ByteReader e(b + kPackHeaderSize + size_t{i} * kPackEntrySize, kPackEntrySize);
        const uint8_t typeKind = e.U8();
        const uint8_t nameKind = e.U8();
        e.Skip(2);
        const uint32_t typeValue = e.U32();
        const uint32_t nameValue = e.U32();
        ResourceObject entry;
        if (!readKey(i, typeKind, typeValue, entry.type) || !readKey(i, nameKind, nameValue, entry.name))
            return false;
        entry.offset = e.U32();
        entry.size = e.U32();
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 gives 0x100000010 and is refused,
        // where 32 bits would wrap to 0x10 and pass.
        const uint64_t end = uint64_t{entry.offset} + entry.size;
        if (end > size)
            return entryError(i, "has data out of range (past the end of the pack)");
        // An empty resource owns no bytes, so its offset may lie anywhere up to the end of the
        // pack and it takes no part in the overlap test.
        if (entry.size > 0) {
            if (entry.offset < tableEnd)
                return entryError(i, "has data out of range (inside the entry table)");
            spans.emplace_back(entry.offset, end);
        }
        entries.push_back(std::move(entry));
    }
    // Once the spans are sorted by their beginning, comparing neighbours finds any overlap. Spans
    // that only touch, such as [200, 207) and [207, 240), are accepted.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) {
            error = "resource pack has overlapping entries";
            return false;
        }
    }
    // Find searches by halves and needs this order, which also brings duplicates next to each
    // other for the test below.
    std::sort(entries.begin(), entries.end(), [](const ResourceObject& x, const ResourceObject& y) {
        return CompareEntry(x.type, x.name, ProbeOf(y.type), ProbeOf(y.name)) < 0;
    });
    for (size_t i = 1; i < entries.size(); ++i) {
        if (CompareEntry(entries[i].type, entries[i].name, ProbeOf(entries[i - 1].type),
                         ProbeOf(entries[i - 1].name)) == 0) {
            error = "resource pack holds resource " + Describe(entries[i].type) + " " + Describe(entries[i].name) +
                    " twice";
            return false;
        }
    }
    // Entries hold offsets and not pointers, so moving the bytes does not disturb them.
    m_Bytes = std::move(bytes);
    m_Entries = std::move(entries);
    return true;
}

namespace {

// A block of a page or more is left in the file: the catalogue reads every
// add-on's pack, and a start shows a few of their pictures.
constexpr size_t kDefaultDeferredBlockBytes = 4 * 1024;
// Packs that keep their file open for blocks not read yet; past this many,
// packs are read whole. Every add-on the program ships keeps one (the
// catalogue loads them all), and a quarter of the process's files at most.
constexpr int kMaxDeferredPackFilesCap = 256;

int MaxDeferredPackFiles()
{
    // Worked out once, so a limit changed later has no effect. A soft limit of 400 files gives
    // 100, and one of 4096 gives the cap of 256.
    static const int limit = [] {
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
            return kMaxDeferredPackFilesCap;
        return static_cast<int>(std::min<rlim_t>(kMaxDeferredPackFilesCap, files.rlim_cur / 4));
    }();
    return limit;
}
// Zero means that the default threshold applies.
std::atomic<size_t> s_DeferredBlockBytesForTesting{0};
// Raised by LoadPackFromFile when it keeps a descriptor and lowered by the destructor of
// DeferredPackBlocks; the two must stay paired.
std::atomic<int> s_DeferredPackFiles{0};

// Reads `size` bytes at `at` of the file; false when it ends first.
bool PackReadAt(int fd, uint8_t* to, uint64_t size, uint64_t at)
{
    // One call may deliver fewer bytes than asked for, so it goes on until all have arrived.
    // Reading at a given position leaves the file position alone, so a stream on the same
    // descriptor is not disturbed.
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size_t(size), off_t(at));
        // A signal came before any byte was read, so the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        to += n;
        size -= uint64_t(n);
        at += uint64_t(n);
    }
    return true;
}

} // namespace

// The blocks of a pack left in its file, by offset in the pack, and the
// file as it was when the rest was read: a block is read only from that
// same file, unchanged.
struct DeferredPackBlocks {
    // Owned. A value of zero or more also means that the file has been counted in
    // s_DeferredPackFiles, because the destructor both closes it and lowers the count.
    int fd = -1;
    // Where the pack begins in the module file; the offsets in `blocks` are relative to it.
    uint64_t packOffset = 0;
    off_t fileSize = 0;
    timespec modified{};
    // Holds only blocks still to be read: Data removes each one after reading it.
    std::vector<std::pair<uint32_t, uint32_t>> blocks; // (offset, size), sorted

    DeferredPackBlocks() = default;
    // A copy would close the same descriptor and lower the count a second time.
    DeferredPackBlocks(const DeferredPackBlocks&) = delete;
    DeferredPackBlocks& operator=(const DeferredPackBlocks&) = delete;
    ~DeferredPackBlocks()
    {
        if (fd >= 0) {
            ::close(fd);
            --s_DeferredPackFiles;
        }
    }
    bool Unchanged() const
    {
        // Asks the open descriptor and not the path, so a file that is renamed or replaced at its
        // path still counts as unchanged, while one rewritten in place shows a new size or
        // modification time.
        struct stat now {};
        return ::fstat(fd, &now) == 0 && now.st_size == fileSize && now.st_mtim.tv_sec == modified.tv_sec &&
               now.st_mtim.tv_nsec == modified.tv_nsec;
    }
};

void DeferredPackBlocksDeleter::operator()(DeferredPackBlocks* blocks) const noexcept
{
    // Placed after the struct because deleting needs the complete type to run the destructor that
    // closes the file.
    delete blocks;
}

// Returns a pointer into the pack's bytes, after reading the block into its place if it was left
// in the file. Although const, it then changes the bytes and the list of blocks, so calls for one
// pack must not run at the same time. The result is null when the file has changed or the read
// fails; the block then stays listed and the next call tries again.
const uint8_t* ResourcePack::Data(const ResourceObject& entry) const
{
    if (m_Deferred != nullptr && entry.size > 0) {
        auto& blocks = m_Deferred->blocks;
        // A size of 0 sorts before any real block at the same offset. With blocks (4096, 5000) and
        // (12288, 9000), offset 12288 lands on the second; offset 200 lands on the first, whose
        // offset differs, so that entry's data is already in memory.
        auto it = std::lower_bound(blocks.begin(), blocks.end(), std::make_pair(entry.offset, uint32_t{0}));
        if (it != blocks.end() && it->first == entry.offset) {
            if (!m_Deferred->Unchanged() ||
                !PackReadAt(m_Deferred->fd, m_Bytes.data() + it->first, it->second, m_Deferred->packOffset + it->first))
                return nullptr;
            blocks.erase(it);
            // With the last block read the file is no longer needed, and closing it frees a place
            // for another pack. `blocks` and `it` are dangling after the reset.
            if (blocks.empty())
                m_Deferred.reset();
        }
    }
    return m_Bytes.data() + entry.offset;
}

// Gives null both for a key that no pack could hold and for one that is absent. The pointer leads
// into the pack's own entries and lasts until the pack is cleared or parsed again.
const ResourceObject* ResourcePack::Find(ResName type, ResName name) const
{
    Probe t{}, n{};
    if (!ProbeOf(type, t) || !ProbeOf(name, n))
        return nullptr;
    // The 0 only fills the value argument; the comparison uses the captured probes.
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0, [&](const ResourceObject& e, int) {
        return CompareEntry(e.type, e.name, t, n) < 0;
    });
    // The search gives the first entry that is not smaller than the key, which may be a different
    // one, so equality is tested separately.
    if (it == m_Entries.end() || CompareEntry(it->type, it->name, t, n) != 0)
        return nullptr;
    return &*it;
}

bool ResourcePack::Holds(const ResourceObject* entry) const
{
    if (entry == nullptr || m_Entries.empty())
        return false;
    // Compared as addresses so a pointer from elsewhere is never formed into
    // an index.
    auto p = reinterpret_cast<uintptr_t>(entry);
    auto first = reinterpret_cast<uintptr_t>(m_Entries.data());
    auto last = reinterpret_cast<uintptr_t>(m_Entries.data() + m_Entries.size());
    // The remainder test refuses an address that falls part way into an entry.
    return p >= first && p < last && (p - first) % sizeof(ResourceObject) == 0;
}

// ---- writer ----

bool ResourcePackWriter::Add(ResKey type, ResKey name, std::vector<uint8_t> data, std::string& error)
{
    // A check that passes leaves `error` empty, which is why the text itself serves as the
    // condition here and below.
    error = CheckResKey(type);
    if (error.empty())
        error = CheckResKey(name);
    if (!error.empty())
        return false;
    if (data.size() > kMaxPackBytes) {
        error = "resource " + Describe(type) + " " + Describe(name) + " is too large";
        return false;
    }
    // The probes borrow the texts of `type` and `name`, so they must not be used once the keys
    // have been moved into the new entry.
    const Probe t = ProbeOf(type), n = ProbeOf(name);
    for (const Entry& e : m_Entries) {
        // Uses the same comparison as Parse, so names that differ only in case are refused here
        // already and not when the pack is loaded.
        if (CompareEntry(e.type, e.name, t, n) == 0) {
            error = "resource " + Describe(type) + " " + Describe(name) + " is defined twice";
            return false;
        }
    }
    m_Entries.push_back(Entry{std::move(type), std::move(name), std::move(data)});
    return true;
}

// Writes the header and an empty table, then the names and data of each entry in the order they
// were added, filling in the entry's slot as the offsets become known. The table need not be
// sorted, since Parse does that.
std::vector<uint8_t> ResourcePackWriter::Build() const
{
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.Bytes(kPackSignature, sizeof kPackSignature);
    w.U32(kPackVersion);
    w.U32(static_cast<uint32_t>(m_Entries.size()));
    w.U32(0);
    // The whole table must be reserved before the first text or block, because offsets are taken
    // from the current size of the output.
    w.Zeros(m_Entries.size() * kPackEntrySize);
    // Returns what belongs in the table: the number itself, or the offset at which the text has
    // just been written. A text is written anew for each key, even when an earlier entry has the
    // same one, because Parse refuses shared bytes.
    auto putKey = [&](const ResKey& k) -> uint32_t {
        if (!k.isText)
            return k.number;
        auto at = static_cast<uint32_t>(w.Size());
        w.Text16(k.text);
        return at;
    };
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const Entry& e = m_Entries[i];
        // The third entry (i = 2) has its slot at 16 + 2 * 20 = 56.
        const size_t slot = kPackHeaderSize + i * kPackEntrySize;
        out[slot] = e.type.isText ? 1 : 0;
        out[slot + 1] = e.name.isText ? 1 : 0;
        w.PatchU32(slot + 4, putKey(e.type));
        w.PatchU32(slot + 8, putKey(e.name));
        // Data begins at a multiple of 4 from the start of the pack. In a pack with one entry the
        // table ends at 36; a name of 5 characters takes 7 bytes and ends at 43, so the data goes
        // to 44.
        w.PadTo(4);
        // Must follow the padding, or the offset would point at the fill bytes. For empty data at
        // the end it equals the size of the pack, which Parse accepts.
        w.PatchU32(slot + 12, static_cast<uint32_t>(w.Size()));
        w.PatchU32(slot + 16, static_cast<uint32_t>(e.data.size()));
        w.Bytes(e.data);
    }
    return out;
}

// ---- module files ----

std::vector<uint8_t> MakePackTrailer(uint32_t packOffset, uint32_t packSize)
{
    // The offset counts from the start of the module file, not of the pack. InspectTrailer reads
    // the fields in this same order.
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32(packOffset);
    w.U32(packSize);
    w.Bytes(kTrailerSignature, sizeof kTrailerSignature);
    return out;
}

namespace {

struct FileCloser {
    // Drops the result of closing, so a writer that must know about a failed flush has to close
    // the file itself, as AttachPackToFile does.
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Looks at the end of an open file: Absent without a trailer; Failed when the
// trailer does not describe a pack right before it.
PackFile InspectTrailer(FILE* f, uint64_t& fileSize, uint32_t& packOffset, uint32_t& packSize, std::string& error)
{
    if (fseeko(f, 0, SEEK_END) != 0) {
        error = "cannot seek in the file";
        return PackFile::Failed;
    }
    off_t end = ftello(f);
    if (end < 0) {
        error = "cannot seek in the file";
        return PackFile::Failed;
    }
    // Set before the tests below because AttachPackToFile needs the size when there is no trailer.
    fileSize = static_cast<uint64_t>(end);
    // A file too short for a trailer is an ordinary file without a pack, not an error.
    if (fileSize < kPackTrailerSize)
        return PackFile::Absent;
    uint8_t t[kPackTrailerSize];
    if (fseeko(f, end - static_cast<off_t>(kPackTrailerSize), SEEK_SET) != 0 || std::fread(t, 1, sizeof t, f) != sizeof t) {
        error = "cannot read the end of the file";
        return PackFile::Failed;
    }
    if (std::memcmp(t + 8, kTrailerSignature, sizeof kTrailerSignature) != 0)
        return PackFile::Absent;
    ByteReader trailer(t, sizeof t);
    packOffset = trailer.U32();
    packSize = trailer.U32();
    // The pack must end exactly where the trailer begins. In a file of 1000 bytes with a 16-byte
    // trailer, offset 700 requires a size of 284. The sum has 64 bits so that it cannot wrap.
    if (uint64_t{packOffset} + packSize != fileSize - kPackTrailerSize) {
        error = "resource pack trailer is out of range (the file is truncated or damaged)";
        return PackFile::Failed;
    }
    return PackFile::Found;
}

} // namespace

namespace {

constexpr char kPackTooLarge[] = "resource pack is too large to read into memory";
constexpr char kPackCutShort[] = "resource pack is truncated (the file ended early)";

// Opens a module file and finds its pack (Found), or none (Absent).
PackFile OpenPackFile(const std::string& path, FilePtr& f, uint32_t& offset, uint32_t& size, std::string& error)
{
    // The file stays open for the caller, so the pack is read from the very file in which the
    // trailer was found.
    f.reset(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open the file: " + std::string(std::strerror(errno));
        return PackFile::Failed;
    }
    uint64_t fileSize = 0;
    return InspectTrailer(f.get(), fileSize, offset, size, error);
}

template <class Bytes>
bool SizePackBytes(Bytes& bytes, uint32_t size, std::string& error)
{
    // The size comes from the trailer and can be close to 4 GB, so a failed allocation is reported
    // like any other bad pack.
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        error = kPackTooLarge;
        return false;
    }
    return true;
}

// Reads the pack into either kind of byte vector: PackBytes grows without
// clearing, so each byte is written once, by the read.
template <class Bytes>
PackFile ReadPackInto(const std::string& path, Bytes& pack, std::string& error)
{
    // Emptied first and assigned only at the end, so the caller's vector is empty unless the
    // result is Found.
    pack.clear();
    FilePtr f;
    uint32_t offset = 0, size = 0;
    const PackFile state = OpenPackFile(path, f, offset, size, error);
    if (state != PackFile::Found)
        return state;
    Bytes bytes;
    if (!SizePackBytes(bytes, size, error))
        return PackFile::Failed;
    // An empty pack is valid and has nothing to read.
    if (fseeko(f.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
        (size > 0 && std::fread(bytes.data(), 1, size, f.get()) != size)) {
        error = kPackCutShort;
        return PackFile::Failed;
    }
    pack = std::move(bytes);
    return PackFile::Found;
}

// The data blocks of a pack worth leaving in the file: the large ones that
// lie after the table and inside the pack, none overlapping another, and no
// name text inside one (so that the checks of Parse read only bytes that
// were read). Empty when the pack is to be read whole (the checks then
// find what is wrong with it as they always did). `bytes` holds the header
// and the table; texts are read from the file where needed.
std::vector<std::pair<uint32_t, uint32_t>> BlocksToDefer(const uint8_t* bytes, uint32_t size, uint32_t count,
                                                         size_t threshold, int fd, uint64_t packOffset)
{
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    const uint64_t tableEnd = kPackHeaderSize + uint64_t{count} * kPackEntrySize;
    for (uint32_t i = 0; i < count; ++i) {
        ByteReader e(bytes + kPackHeaderSize + size_t{i} * kPackEntrySize, kPackEntrySize);
        // Passes over the kinds, the unused bytes and both key values (2 + 2 + 8) to reach the
        // data offset and size.
        e.Skip(12);
        const uint32_t offset = e.U32();
        const uint32_t length = e.U32();
        // A block that fails a test is merely read with the rest, and Parse judges it. With the
        // default threshold, 4096 bytes are left in the file and 4095 are not.
        if (length >= threshold && offset >= tableEnd && uint64_t{offset} + length <= size)
            blocks.emplace_back(offset, length);
    }
    // The order serves the neighbour test and `inBlock` here, the reading of the gaps in
    // LoadPackFromFile and the search in Data.
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        if (uint64_t{blocks[i - 1].first} + blocks[i - 1].second > blocks[i].first)
            return {};
    // Tells whether [begin, end) touches a block. Only the last block that starts before `end`
    // needs a look, since the blocks do not overlap and earlier ones end sooner. For a block
    // [5000, 9096), the text [4990, 5000) is clear of it, while [4990, 5001) touches it.
    auto inBlock = [&](uint64_t begin, uint64_t end) {
        auto it = std::upper_bound(blocks.begin(), blocks.end(), std::make_pair(uint32_t(std::min<uint64_t>(end, UINT32_MAX)), uint32_t{0}));
        return it != blocks.begin() && uint64_t{std::prev(it)->first} + std::prev(it)->second > begin &&
               std::prev(it)->first < end;
    };
    for (uint32_t i = 0; i < count && !blocks.empty(); ++i) {
        const uint8_t* entry = bytes + kPackHeaderSize + size_t{i} * kPackEntrySize;
        for (int key = 0; key < 2; ++key) {
            if (entry[key] != 1)
                continue;
            const uint32_t at = LoadLE<uint32_t>(entry + 4 + 4 * key);
            // Parse refuses such an offset without reading a text there.
            if (at < tableEnd || at >= size)
                continue;
            // The two length bytes are tested on their own first, because the extent of the text
            // is not known until they have been read.
            if (uint64_t{at} + 2 > size || inBlock(at, uint64_t{at} + 2))
                return {};
            uint8_t lengthBytes[2];
            if (!PackReadAt(fd, lengthBytes, 2, packOffset + at))
                return {};
            // A text at 40 with length 5 ends at 47. One that runs past the pack is cut at its end
            // here and refused by Parse.
            const uint64_t end = std::min<uint64_t>(size, uint64_t{at} + 2 + LoadLE<uint16_t>(lengthBytes));
            if (inBlock(at, end))
                return {};
        }
    }
    return blocks;
}

} // namespace

size_t DeferredPackBlockBytes()
{
    const size_t testing = s_DeferredBlockBytesForTesting.load();
    return testing != 0 ? testing : kDefaultDeferredBlockBytes;
}

void SetDeferredPackBlockBytesForTesting(size_t bytes)
{
    // Setting 0 brings the default back. Packs that are already loaded keep the blocks they have.
    s_DeferredBlockBytesForTesting = bytes;
}

PackFile LoadPackFromFile(const std::string& path, ResourcePack& pack, std::string& error)
{
    // Cleared first, so the pack is empty unless the result is Found.
    pack.Clear();
    FilePtr f;
    uint32_t offset = 0, size = 0;
    const PackFile state = OpenPackFile(path, f, offset, size, error);
    if (state != PackFile::Found)
        return state;
    // Belongs to `f` and is closed with it on return; keeping the file open for later needs a
    // descriptor of its own.
    const int fd = fileno(f.get());
    PackBytes bytes;
    if (!SizePackBytes(bytes, size, error))
        return PackFile::Failed;
    // The header and the table first, when they are sound; the checks of
    // Parse judge them otherwise, on the whole pack.
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    // At the limit, or with too few bytes for a header, `blocks` stays empty and the whole pack is
    // read below.
    if (size >= kPackHeaderSize && s_DeferredPackFiles.load() < MaxDeferredPackFiles()) {
        if (!PackReadAt(fd, bytes.data(), kPackHeaderSize, offset)) {
            error = kPackCutShort;
            return PackFile::Failed;
        }
        const uint32_t count = LoadLE<uint32_t>(bytes.data() + 8);
        // A failed test is not reported here: the pack is then read whole and Parse words the
        // error.
        if (std::memcmp(bytes.data(), kPackSignature, sizeof kPackSignature) == 0 &&
            LoadLE<uint32_t>(bytes.data() + 4) == kPackVersion && count <= (size - kPackHeaderSize) / kPackEntrySize) {
            const uint64_t tableBytes = uint64_t{count} * kPackEntrySize;
            if (!PackReadAt(fd, bytes.data() + kPackHeaderSize, tableBytes, uint64_t{offset} + kPackHeaderSize)) {
                error = kPackCutShort;
                return PackFile::Failed;
            }
            blocks = BlocksToDefer(bytes.data(), size, count, DeferredPackBlockBytes(), fd, offset);
        }
    }
    // Everything but the blocks left in the file.
    uint64_t from = 0;
    // Fills the gap from `from` up to `to`, each byte at its final place. For a pack of 20000
    // bytes with blocks (5000, 4096) and (12000, 6000), the calls read [0, 5000), [9096, 12000)
    // and [18000, 20000). Blocks that touch leave no gap and nothing is read.
    auto readUpTo = [&](uint64_t to) {
        const bool read = to <= from || PackReadAt(fd, bytes.data() + from, to - from, uint64_t{offset} + from);
        from = std::max(from, to);
        return read;
    };
    for (const auto& [at, length] : blocks) {
        if (!readUpTo(at)) {
            error = kPackCutShort;
            return PackFile::Failed;
        }
        // Steps over the block, whose place in `bytes` is not filled in until it is read.
        from = uint64_t{at} + length;
    }
    if (!readUpTo(size)) {
        error = kPackCutShort;
        return PackFile::Failed;
    }
    // Works with the unfilled blocks because BlocksToDefer let none of them cover the table or a
    // name. Parse also clears the pack, so the list of blocks can only be attached afterwards.
    if (!pack.Parse(std::move(bytes), error))
        return PackFile::Failed;
    if (blocks.empty())
        return PackFile::Found;
    struct stat st {};
    auto deferred = std::unique_ptr<DeferredPackBlocks, DeferredPackBlocksDeleter>(new DeferredPackBlocks);
    // A second descriptor outlives the closing of `f`, and the close-on-exec flag keeps it out of
    // programs started later.
    deferred->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (deferred->fd < 0 || ::fstat(fd, &st) != 0) {
        if (deferred->fd >= 0)
            ::close(deferred->fd);
        // The file has not been counted yet, so the destructor must find -1 here; otherwise it
        // would close the descriptor again and lower the count without a matching raise.
        deferred->fd = -1;
        // The blocks are read now, then.
        for (const auto& [at, length] : blocks) {
            // Parse has moved the bytes into the pack, so the missing blocks go directly there, at
            // unchanged offsets.
            if (!PackReadAt(fd, pack.m_Bytes.data() + at, length, uint64_t{offset} + at)) {
                pack.Clear();
                error = kPackCutShort;
                return PackFile::Failed;
            }
        }
        return PackFile::Found;
    }
    // From here on the destructor closes the descriptor and takes this count back.
    ++s_DeferredPackFiles;
    deferred->packOffset = offset;
    // Size and modification time are what Unchanged compares before each later read.
    deferred->fileSize = st.st_size;
    deferred->modified = st.st_mtim;
    deferred->blocks = std::move(blocks);
    pack.m_Deferred = std::move(deferred);
    return PackFile::Found;
}

// Both overloads read the whole pack, leave no block in the file and do not check the pack's
// contents.
PackFile ReadPackFromFile(const std::string& path, PackBytes& pack, std::string& error)
{
    return ReadPackInto(path, pack, error);
}

PackFile ReadPackFromFile(const std::string& path, std::vector<uint8_t>& pack, std::string& error)
{
    return ReadPackInto(path, pack, error);
}

// Finds where an old pack begins, or the end of the file if there is none, cuts the file there,
// and appends the new pack and its trailer.
bool AttachPackToFile(const std::string& path, const std::vector<uint8_t>& pack, std::string& error)
{
    uint64_t keep = 0;
    {
        // The inner block closes this handle before the file is cut and opened again.
        FilePtr f(std::fopen(path.c_str(), "rb"));
        if (!f) {
            error = path + ": cannot open: " + std::strerror(errno);
            return false;
        }
        uint64_t fileSize = 0;
        uint32_t offset = 0, size = 0;
        switch (InspectTrailer(f.get(), fileSize, offset, size, error)) {
        // `keep` is the number of leading bytes that stay. A file of 1000 bytes with a pack at 700
        // keeps 700; without a trailer it keeps all 1000.
        case PackFile::Found: keep = offset; break;
        case PackFile::Absent: keep = fileSize; break;
        // A trailer that does not fit its file stops the work before anything is changed.
        case PackFile::Failed: error = path + ": " + error; return false;
        }
    }
    // The trailer stores 32-bit values. Testing `keep` first ensures that the subtraction cannot
    // wrap.
    if (keep > UINT32_MAX || pack.size() > UINT32_MAX - keep) {
        error = path + ": too large to hold a resource pack";
        return false;
    }
    std::error_code ec;
    // Without an old pack the size already matches and nothing is cut. If the size cannot be had,
    // the cut is tried anyway and its own error is reported.
    if (keep != std::filesystem::file_size(path, ec) || ec) {
        std::filesystem::resize_file(path, keep, ec);
        if (ec) {
            error = path + ": cannot remove the old resource pack: " + ec.message();
            return false;
        }
    }
    // Append mode writes at the end of the file, which is now at `keep`, the offset that goes into
    // the trailer.
    FilePtr f(std::fopen(path.c_str(), "ab"));
    if (!f) {
        error = path + ": cannot open for writing: " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> trailer = MakePackTrailer(static_cast<uint32_t>(keep), static_cast<uint32_t>(pack.size()));
    // An empty pack still gets a trailer, with size 0.
    bool ok = (pack.empty() || std::fwrite(pack.data(), 1, pack.size(), f.get()) == pack.size()) &&
              std::fwrite(trailer.data(), 1, trailer.size(), f.get()) == trailer.size();
    // Buffered bytes may fail to be written only on closing, so that result counts too. Closing
    // stands first in the condition so that it also happens after a failed write, and release()
    // prevents a second close.
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok) {
        error = path + ": cannot write the resource pack";
        return false;
    }
    return true;
}

// ---- menus ----

namespace {

// Writes the item count and then each item. The list of a popup follows directly after the popup's
// text, with no offset or length of its own, so only reading in the same order can find the next
// item.
bool EncodeMenuList(const std::vector<MenuItemTemplate>& items, int depth, std::vector<uint8_t>& out, std::string& error)
{
    // The top level is depth 1. The decoder has the same limit, so a menu written here is not
    // refused for its nesting.
    if (depth > kMaxMenuDepth) {
        error = "menu popups nest deeper than " + std::to_string(kMaxMenuDepth);
        return false;
    }
    if (items.size() > 0xFFFF) {
        error = "menu has too many items";
        return false;
    }
    ByteWriter w(out);
    w.U16(static_cast<uint16_t>(items.size()));
    for (const MenuItemTemplate& item : items) {
        if (item.kind > MenuItemTemplate::Popup) {
            error = "unknown menu item kind " + std::to_string(item.kind);
            return false;
        }
        // An ordinary item with the text "Open" takes 2 + 2 + 4 + 2 + 4 = 14 bytes.
        w.U16(item.kind);
        w.U16(item.flags);
        w.I32(item.id);
        if (!PutText(out, item.text, error))
            return false;
        // Sub-items held by an item of another kind are not written.
        if (item.kind == MenuItemTemplate::Popup && !EncodeMenuList(item.items, depth + 1, out, error))
            return false;
    }
    return true;
}

bool DecodeMenuList(ByteReader& in, int depth, std::vector<MenuItemTemplate>& items, std::string& error)
{
    // Bounds the recursion however deeply the data claims to nest.
    if (depth > kMaxMenuDepth) {
        error = "menu resource nests deeper than " + std::to_string(kMaxMenuDepth);
        return false;
    }
    // The count is not used to reserve memory: a false one only leads to the truncation error when
    // the bytes run out.
    const uint16_t count = in.U16();
    if (!in.Ok()) {
        error = "menu resource is truncated";
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        MenuItemTemplate item;
        item.kind = in.U16();
        item.flags = in.U16();
        item.id = in.I32();
        item.text = ReadContentText(in);
        if (!in.Ok()) {
            error = "menu resource is truncated or holds a bad text";
            return false;
        }
        // Tested before the popup test because the kind decides whether a nested list follows.
        if (item.kind > MenuItemTemplate::Popup) {
            error = "menu resource has an unknown item kind " + std::to_string(item.kind);
            return false;
        }
        if (item.kind == MenuItemTemplate::Popup && !DecodeMenuList(in, depth + 1, item.items, error))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

} // namespace

bool EncodeMenu(const MenuTemplate& menu, std::vector<uint8_t>& out, std::string& error)
{
    // After a failure `out` may hold part of a menu, so it is to be used only when the result is
    // true.
    out.clear();
    return EncodeMenuList(menu.items, 1, out, error);
}

bool DecodeMenu(const void* data, size_t size, MenuTemplate& menu, std::string& error)
{
    menu = MenuTemplate{};
    ByteReader in(data, size);
    // Decoded into a local first, so `menu` stays empty if anything fails part way.
    MenuTemplate decoded;
    if (!DecodeMenuList(in, 1, decoded.items, error))
        return false;
    // Bytes left over mean that the counts and the data disagree, so the whole menu is refused.
    if (!in.AtEnd()) {
        error = "menu resource has bytes after its end";
        return false;
    }
    menu = std::move(decoded);
    return true;
}

// ---- accelerators ----

bool EncodeAccelerators(const std::vector<AcceleratorTemplate>& table, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    // The count is stored in 16 bits, so 65535 entries are the most that fit.
    if (table.size() > 0xFFFF) {
        error = "accelerator table has too many entries";
        return false;
    }
    ByteWriter w(out);
    w.U16(static_cast<uint16_t>(table.size()));
    for (const AcceleratorTemplate& a : table) {
        // An entry takes 8 bytes, so a table of 3 takes 2 + 3 * 8 = 26.
        w.U16(a.flags);
        w.U16(a.key);
        w.I32(a.command);
    }
    return true;
}

bool DecodeAccelerators(const void* data, size_t size, std::vector<AcceleratorTemplate>& table, std::string& error)
{
    table.clear();
    ByteReader in(data, size);
    const uint16_t count = in.U16();
    if (!in.Ok()) {
        error = "accelerator resource is truncated";
        return false;
    }
    // Keeps entries away from `table` until the last check has passed.
    std::vector<AcceleratorTemplate> decoded;
    for (uint16_t i = 0; i < count; ++i) {
        AcceleratorTemplate a;
        a.flags = in.U16();
        a.key = in.U16();
        a.command = in.I32();
        if (!in.Ok()) {
            error = "accelerator resource is truncated";
            return false;
        }
        decoded.push_back(a);
    }
    // A count of 3 in a resource of 30 bytes uses 26, and the 4 left over cause a refusal.
    if (!in.AtEnd()) {
        error = "accelerator resource has bytes after its end";
        return false;
    }
    table = std::move(decoded);
    return true;
}

// ---- dialogs ----

bool EncodeDialog(const DialogTemplate& dialog, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    if (dialog.controls.size() > 0xFFFF) {
        error = "dialog has too many controls";
        return false;
    }
    ByteWriter w(out);
    w.I32(dialog.width);
    w.I32(dialog.height);
    w.I32(dialog.points);
    // The title comes before the font, and DecodeDialog relies on that order.
    if (!PutText(out, dialog.title, error) || !PutText(out, dialog.font, error))
        return false;
    w.U16(static_cast<uint16_t>(dialog.controls.size()));
    for (const DialogControlTemplate& c : dialog.controls) {
        // The template can hold a wider value than the 16 bits stored, so one that would be cut
        // off is refused.
        if (c.kind < 0 || c.kind > 0xFFFF) {
            error = "dialog control kind out of range";
            return false;
        }
        w.U16(static_cast<uint16_t>(c.kind));
        w.I32(c.id);
        w.I32(c.x);
        w.I32(c.y);
        w.I32(c.width);
        w.I32(c.height);
        if (!PutText(out, c.text, error))
            return false;
    }
    return true;
}

bool DecodeDialog(const void* data, size_t size, DialogTemplate& dialog, std::string& error)
{
    // Emptied at once and filled only on success, so a failure leaves no half-read dialog.
    dialog = DialogTemplate{};
    ByteReader in(data, size);
    DialogTemplate d;
    d.width = in.I32();
    d.height = in.I32();
    d.points = in.I32();
    d.title = ReadContentText(in);
    d.font = ReadContentText(in);
    const uint16_t count = in.U16();
    // One test covers all the header fields read above; none of them is used before it.
    if (!in.Ok()) {
        error = "dialog resource is truncated or holds a bad text";
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        DialogControlTemplate c;
        const uint16_t kind = in.U16();
        c.id = in.I32();
        c.x = in.I32();
        c.y = in.I32();
        c.width = in.I32();
        c.height = in.I32();
        c.text = ReadContentText(in);
        // Tested for each control, so a count larger than the data stops at the first incomplete
        // one.
        if (!in.Ok()) {
            error = "dialog resource is truncated or holds a bad text";
            return false;
        }
        c.kind = kind;
        d.controls.push_back(std::move(c));
    }
    if (!in.AtEnd()) {
        error = "dialog resource has bytes after its end";
        return false;
    }
    dialog = std::move(d);
    return true;
}

} // namespace plat

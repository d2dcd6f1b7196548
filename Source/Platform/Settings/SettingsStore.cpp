#include "Platform/Settings/SettingsStore.h"

// Store file layout (registry.dat). Every integer is an unsigned
// little-endian number of 32 bits unless said otherwise; texts are raw bytes
// without a terminating zero. The checksums are CRC-32 (the IEEE polynomial,
// as zlib).
//
// The file holds two copies of the tree, in two slots of equal size S (a
// multiple of 4096 bytes, so no disk block holds parts of both): slot 0 at
// offset 0, slot 1 at offset S; the file is 2 S bytes long. A slot:
//
//   offset 0   magic 0x53534243 (the bytes "CBSS")
//   offset 4   format version, 2
//   offset 8   generation: 64 bits, one more than the slot written before
//   offset 16  content length N (at most S - 24)
//   offset 20  CRC-32 of bytes 0 to 19 of the slot, then of the content
//   offset 24  content: the record of the root key; the rest of the slot is
//              unused
//
// The tree is the content of the valid slot (header and checksum right, the
// content well-formed) of the newer generation. Generations compare as
// serial numbers (a is newer than b when a - b, taken as a signed 64-bit
// number, is above 0), so the counter may wrap.
//
// A file whose length is not two whole slots (cut short by a full disk or a
// copy that stopped) is still read from the slots that survive: slot 0 at
// offset 0, slot 1 at the first multiple of 4096 bytes past slot 0's content
// that holds a valid slot. The next commit then makes the file anew.
//
// A commit writes the whole new tree into the other slot, in place, with
// one data flush (fdatasync), and the generation one above. The file's
// blocks were all written when it was made, so the overwrite changes no
// block map or size, and the flush has only data to write. A crash during
// the write damages only the slot being written: its checksum then fails (or
// it still holds its older generation), and the other slot holds the last
// committed tree. A write that fails has its slot's header cleared, so the
// failed tree does not turn up at the next load.
//
// When the new tree does not fit a slot or takes under a quarter of a large
// one (or the file is missing, in the earlier layout, replaced since it was
// read, or cannot be opened for writing) the whole file is made anew, with
// slots half as large again as the tree, the tree in slot 0 and zeros in
// slot 1, and put in place by the atomic write (AtomicWrite.h).
//
// The earlier layout (read, and turned into the two slots by the first
// commit):
//
//   offset 0   magic 0x53534243
//   offset 4   format version, 1
//   offset 8   content length N
//   offset 12  CRC-32 of the N content bytes
//   offset 16  content: the record of the root key; the file ends with it
//
// Key record:
//   name length, name bytes              (the root's name is empty)
//   value count, then for each value:
//       name length, name bytes, type, data length, data bytes
//   sub-key count, then the record of each sub-key
//
// A file is rejected as corrupt when it is in neither layout, or no slot of
// it is valid (in place or, as above, in a file cut short). A slot or an earlier file is invalid when the magic or
// version is unknown, the length does not fit (or, in the earlier layout,
// does not match the file), the checksum differs, a record runs past the
// content or leaves bytes over, a name is too long, a key name is empty, two
// siblings share a name (ignoring case), or keys nest deeper than
// cMaxSettingsKeyDepth.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/FileMove.h"
#include "Platform/System/TextCase.h"

namespace plat {

namespace {

constexpr uint32_t cMagic = 0x53534243;
constexpr uint32_t cSingleFormatVersion = 1;
constexpr size_t cSingleHeaderSize = 16;
constexpr uint32_t cSlotFormatVersion = 2;
constexpr size_t cSlotHeaderSize = 24;
constexpr size_t cSlotAlignment = 4096;
constexpr size_t cMaxStoreFileSize = 256u << 20;
constexpr size_t cMaxSlotSize = cMaxStoreFileSize / 2;
// A slot this large (or larger) is made smaller when the tree takes under a
// quarter of it.
constexpr size_t cShrinkableSlotSize = 64u << 10;
constexpr char cStoreFileName[] = "registry.dat";

struct Value {
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<Key> keys;
    // Where FindValue starts its next search: after the value it found last.
    size_t nextValue = 0;
};

// What the loaded tree was read from, to notice when the file changes.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& o) const
    {
        if (exists != o.exists)
            return false;
        return !exists || (device == o.device && inode == o.inode && size == o.size &&
                           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec);
    }
};

// Where the loaded tree lies in the file, for the next commit in place.
struct SlotLayout {
    bool inUse = false;      // the file is in the two-slot layout
    size_t slotSize = 0;     // S: each slot's size in bytes
    int newest = 0;          // the slot the tree was read from
    uint64_t generation = 0; // its generation (0 when there is no slot file)
};

// One change to the tree: false (with the tree untouched) when it does not
// apply. A change can be made again on another tree, which is how a write
// group's changes follow a tree that changed under them.
using Change = std::function<bool(Key&)>;

// An environment variable's value as it was when a path was formed from it.
struct KeptVariable {
    bool set = false;
    std::string value;

    bool Matches(const char* now) const { return now == nullptr ? !set : set && value == now; }
    void Keep(const char* now)
    {
        set = now != nullptr;
        value = set ? now : "";
    }
};

struct StoreState {
    std::mutex lock;
    std::string testFolder;
    // The store file's path as last formed, and the variables it was formed
    // from: formed again only when one of them changed (or the test folder,
    // which clears it).
    std::string filePath;
    KeptVariable configHome;
    KeptVariable home;
    bool loaded = false;
    std::string loadedFrom;
    FileStamp stamp;
    bool writable = true;
    Key root;
    // Where `root` lies in the file.
    SlotLayout layout;
    // Why the last save failed; empty once a save succeeds again.
    std::string saveFailure;
    // Whether that failure still waits for TakeSettingsSaveFailure.
    bool saveFailureUntold = false;
    // Why the store last started empty over a file it could not use, until
    // TakeSettingsResetNotice tells it.
    std::string resetNotice;

    // The open write group: its thread and nesting depth, its changes in
    // order, and (while it has any) `root` with them made, which is what
    // the group's thread reads.
    std::condition_variable groupEnded;
    std::thread::id groupOwner;
    int groupDepth = 0;
    std::vector<Change> groupChanges;
    std::optional<Key> groupView;
};

// See SettingsChangeCount.
std::atomic<uint64_t> s_SettingsStoreChanges{0};

void NoteSettingsStoreChange()
{
    s_SettingsStoreChanges.fetch_add(1, std::memory_order_relaxed);
}

StoreState& State()
{
    static StoreState s_State;
    return s_State;
}

// ---- checksum -----------------------------------------------------------

// zlib's CRC-32 (the reflected polynomial 0xEDB88320, starting and ending
// with all bits inverted): the checksum files of this format always had.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    return static_cast<uint32_t>(crc32_z(0, data, size));
}

// ---- serialisation ------------------------------------------------------

void PutKey(ByteWriter& out, const Key& key)
{
    out.Text32(key.name);
    out.U32(static_cast<uint32_t>(key.values.size()));
    for (const Value& v : key.values) {
        out.Text32(v.name);
        out.U32(v.type);
        out.U32(static_cast<uint32_t>(v.data.size()));
        out.Bytes(v.data);
    }
    out.U32(static_cast<uint32_t>(key.keys.size()));
    for (const Key& sub : key.keys)
        PutKey(out, sub);
}

// The slot image of a tree: the slot's header, then the content.
std::vector<uint8_t> SerialiseSlot(const Key& root, uint64_t generation)
{
    std::vector<uint8_t> slot;
    ByteWriter out(slot);
    out.U32(cMagic);
    out.U32(cSlotFormatVersion);
    out.U64(generation);
    out.U32(0); // content length, set below
    out.U32(0); // checksum, set below
    PutKey(out, root);
    out.PatchU32(16, static_cast<uint32_t>(slot.size() - cSlotHeaderSize));
    const uint32_t headerCrc = Crc32(slot.data(), 20);
    out.PatchU32(20, static_cast<uint32_t>(crc32_z(headerCrc, slot.data() + cSlotHeaderSize,
                                                   slot.size() - cSlotHeaderSize)));
    return slot;
}

// Finds a repeated name among one key's values (or sub-keys) as they are
// read: an open-addressing table of the entries' indexes by a hash of the
// folded name, so that each name costs one short probe instead of a
// comparison with every earlier name, and the table stays a flat array
// (a few bytes per entry, no allocation per name).
class SiblingNames {
public:
    // Whether the last of `entries` is named unlike every earlier one
    // (ignoring case); it is then remembered. Called once per entry, in order.
    template <typename T>
    bool AddLast(const std::vector<T>& entries)
    {
        const size_t index = entries.size() - 1;
        const std::string_view name = entries[index].name;
        if (2 * (index + 1) > m_Slots.size())
            Grow();
        const uint32_t hash = FoldedHash(name);
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_Slots[i];
            if (slot.entry == 0) {
                slot = Slot{hash, static_cast<uint32_t>(index + 1)};
                return true;
            }
            if (slot.hash == hash && SameTextIgnoringCase(entries[slot.entry - 1].name, name))
                return false;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0; // the entry's index + 1; 0 for a free slot
    };

    // FNV-1a over the name with A-Z folded.
    static uint32_t FoldedHash(std::string_view name)
    {
        uint32_t hash = 2166136261u;
        for (char c : name)
            hash = (hash ^ static_cast<uint8_t>(FoldCase(c))) * 16777619u;
        return hash;
    }

    // Doubles the table (at least 16 slots), keeping it at most half full.
    void Grow()
    {
        std::vector<Slot> old = std::exchange(m_Slots, std::vector<Slot>(std::max<size_t>(16, 2 * m_Slots.size())));
        const size_t mask = m_Slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.entry == 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_Slots[i].entry != 0)
                i = (i + 1) & mask;
            m_Slots[i] = slot;
        }
    }

    std::vector<Slot> m_Slots;
};

// Reads a key record; false (with the reader failed or the record
// rejected) when it is corrupt.
//
// The lists grow with the entries actually read, never sized from a count
// in the file, so what a load holds stays in proportion to the bytes read
// however large a count claims to be.
bool ParseKey(ByteReader& in, Key& key, size_t depth, bool isRoot)
{
    if (depth > cMaxSettingsKeyDepth)
        return false;
    key.name = in.Text32(cMaxSettingsKeyNameLength);
    if (!in.Ok() || isRoot != key.name.empty() || key.name.find('\\') != std::string::npos)
        return false;

    // Each value takes at least 12 bytes, each key at least 12: a count
    // beyond what is left is corrupt.
    uint32_t count = in.U32();
    if (!in.Ok() || count > in.Remaining() / 12)
        return false;
    SiblingNames valueNames;
    for (uint32_t i = 0; i < count; ++i) {
        Value v;
        v.name = in.Text32(cMaxSettingsValueNameLength);
        v.type = in.U32();
        const uint32_t size = in.U32();
        if (size > cMaxSettingsValueSize)
            in.Fail();
        const std::span<const uint8_t> data = in.Bytes(size);
        if (!in.Ok())
            return false;
        v.data.assign(data.begin(), data.end());
        key.values.push_back(std::move(v));
        if (!valueNames.AddLast(key.values))
            return false;
    }

    count = in.U32();
    if (!in.Ok() || count > in.Remaining() / 12)
        return false;
    SiblingNames keyNames;
    for (uint32_t i = 0; i < count; ++i) {
        key.keys.emplace_back();
        if (!ParseKey(in, key.keys.back(), depth + 1, false) || !keyNames.AddLast(key.keys))
            return false;
    }
    return true;
}

// Reads the root key's record, which must fill the content exactly.
bool ParseContent(std::span<const uint8_t> content, Key& root)
{
    ByteReader in(content);
    Key parsed;
    if (!ParseKey(in, parsed, 0, true) || !in.AtEnd())
        return false;
    root = std::move(parsed);
    return true;
}

// A file in the earlier layout: one copy of the tree.
bool ParseSingle(const std::vector<uint8_t>& file, Key& root)
{
    ByteReader header(file.data(), file.size());
    const uint32_t magic = header.U32();
    const uint32_t version = header.U32();
    const uint32_t length = header.U32();
    const uint32_t crc = header.U32();
    if (!header.Ok() || magic != cMagic || version != cSingleFormatVersion || length != header.Remaining())
        return false;
    const std::span<const uint8_t> content = header.Bytes(length);
    return Crc32(content.data(), content.size()) == crc && ParseContent(content, root);
}

// The header of one slot, once its magic, version, length and checksum are
// right.
struct SlotHeader {
    uint64_t generation = 0;
    std::span<const uint8_t> content;
};

std::optional<SlotHeader> CheckSlot(std::span<const uint8_t> slot)
{
    ByteReader in(slot);
    const uint32_t magic = in.U32();
    const uint32_t version = in.U32();
    SlotHeader header;
    header.generation = in.U64();
    const uint32_t length = in.U32();
    const uint32_t crc = in.U32();
    if (!in.Ok() || magic != cMagic || version != cSlotFormatVersion || length > in.Remaining())
        return std::nullopt;
    header.content = in.Bytes(length);
    const uint32_t headerCrc = Crc32(slot.data(), 20);
    if (static_cast<uint32_t>(crc32_z(headerCrc, header.content.data(), header.content.size())) != crc)
        return std::nullopt;
    return header;
}

// Whether generation a was written after b (serial-number order, so a
// wrapped counter still compares right).
bool NewerGeneration(uint64_t a, uint64_t b)
{
    return static_cast<int64_t>(a - b) > 0;
}

// The tree of the newer of two slots that check out, or of the older one
// when the newer one's tree is bad; the slot read in `chosen`.
bool ReadNewerSlot(const std::optional<SlotHeader> (&slots)[2], Key& root, int& chosen)
{
    const int first = slots[0] && (!slots[1] || !NewerGeneration(slots[1]->generation, slots[0]->generation)) ? 0 : 1;
    for (int i : {first, 1 - first}) {
        if (slots[i] && ParseContent(slots[i]->content, root)) {
            chosen = i;
            return true;
        }
    }
    return false;
}

// A file in the two-slot layout: the tree of the newest valid slot.
bool ParseSlots(const std::vector<uint8_t>& file, Key& root, SlotLayout& layout)
{
    if (file.empty() || file.size() % (2 * cSlotAlignment) != 0)
        return false;
    const size_t slotSize = file.size() / 2;
    std::optional<SlotHeader> slots[2];
    for (int i = 0; i < 2; ++i)
        slots[i] = CheckSlot(std::span(file).subspan(size_t(i) * slotSize, slotSize));
    int chosen = 0;
    if (!ReadNewerSlot(slots, root, chosen))
        return false;
    layout = SlotLayout{true, slotSize, chosen, slots[chosen]->generation};
    return true;
}

// A two-slot file that lost its end (or whose slot size its length no
// longer tells): slot 0 starts the file, and slot 1 starts at a whole
// number of blocks that slot 0's content fits in and that slot 1 fits in
// after it. Every slot that checks out is a copy of the tree, so one that
// survives whole is read. The layout is not used for saving in place: the
// next save makes the file anew.
bool ParseCutSlots(const std::vector<uint8_t>& file, Key& root, SlotLayout& layout)
{
    const std::span<const uint8_t> all(file);
    std::optional<SlotHeader> slots[2];
    slots[0] = CheckSlot(all);
    size_t at = cSlotAlignment;
    if (slots[0])
        at = std::max(at, (cSlotHeaderSize + slots[0]->content.size() + cSlotAlignment - 1) / cSlotAlignment *
                              cSlotAlignment);
    for (; !slots[1] && at < file.size() && at <= cMaxSlotSize; at += cSlotAlignment)
        slots[1] = CheckSlot(all.subspan(at, std::min(at, file.size() - at)));
    int chosen = 0;
    if (!ReadNewerSlot(slots, root, chosen))
        return false;
    layout = SlotLayout{false, 0, chosen, slots[chosen]->generation};
    return true;
}

bool Parse(const std::vector<uint8_t>& file, Key& root, SlotLayout& layout)
{
    layout = SlotLayout{};
    return ParseSingle(file, root) || ParseSlots(file, root, layout) || ParseCutSlots(file, root, layout);
}

// ---- files ---------------------------------------------------------------

std::string StoreFolder(const StoreState& s)
{
    if (!s.testFolder.empty())
        return s.testFolder;
    const std::string folder = UserFolderOf("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? "./.config/cubbit" : folder;
}

// The store file's path; formed again only when what it is formed from
// changed (a read once a frame need not join strings each time).
const std::string& StoreFile(StoreState& s)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (s.filePath.empty() || !s.configHome.Matches(configHome) || !s.home.Matches(home)) {
        s.filePath = StoreFolder(s) + "/" + cStoreFileName;
        s.configHome.Keep(configHome);
        s.home.Keep(home);
    }
    return s.filePath;
}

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

enum class ReadResult { Missing, Read, Unreadable, Corrupt };

ReadResult ReadStoreFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    close(fd);
    return result;
}

// Makes the open group's changes again over the current tree (called with
// the lock held, after the tree changed under them); those that no longer
// apply are dropped.
void ReplayGroup(StoreState& s)
{
    if (s.groupChanges.empty()) {
        s.groupView.reset();
        return;
    }
    Key view = s.root;
    std::erase_if(s.groupChanges, [&](const Change& change) { return !change(view); });
    s.groupView = std::move(view);
}

bool InOwnGroup(const StoreState& s)
{
    return s.groupDepth > 0 && s.groupOwner == std::this_thread::get_id();
}

// The tree the calling thread sees: inside its group, with the group's
// changes.
Key& TreeOf(StoreState& s)
{
    return InOwnGroup(s) && s.groupView ? *s.groupView : s.root;
}

// Reads the store file into the tree (called with the lock held).
void Load(StoreState& s)
{
    NoteSettingsStoreChange();
    const std::string path = StoreFile(s);
    s.root = Key{};
    s.loaded = true;
    s.loadedFrom = path;
    s.writable = true;
    s.layout = SlotLayout{};

    std::vector<uint8_t> bytes;
    ReadResult result = ReadStoreFile(path, bytes);
    if (result == ReadResult::Read && !Parse(bytes, s.root, s.layout)) {
        s.root = Key{};
        s.layout = SlotLayout{};
        result = ReadResult::Corrupt;
    }
    if (result == ReadResult::Corrupt) {
        // Never overwrite a rejected file; if it cannot be moved aside the
        // store stays read-only.
        std::string aside;
        s.writable = KeepFileAside(path, &aside);
        s.resetNotice = s.writable ? path + ": it is damaged; it was kept as " + aside
                                   : path + ": it is damaged and could not be kept aside, so it is not overwritten";
    } else if (result == ReadResult::Unreadable) {
        s.writable = false;
        s.resetNotice = path + ": it cannot be read, so it is not overwritten";
    }
    int error;
    s.stamp = StampOf(path, &error);
    ReplayGroup(s);
}

// Brings the tree up to date with the file (called with the lock held).
void Refresh(StoreState& s)
{
    // Once a write group has changes, its own thread works on the group's
    // view: a file replaced on disk meanwhile is read once, when the group
    // commits (its changes are then made over it), not at every value.
    if (s.loaded && s.groupDepth > 0 && s.groupView && s.groupOwner == std::this_thread::get_id())
        return;
    const std::string& path = StoreFile(s);
    if (s.loaded && path == s.loadedFrom) {
        int error;
        FileStamp now = StampOf(path, &error);
        if (now == s.stamp && (now.exists || error == ENOENT))
            return;
    }
    Load(s);
}

// Notes why a save failed (called with the lock held); a failure after a
// successful save is told again.
bool SaveFailed(StoreState& s, const std::string& path, const char* reason, int error)
{
    std::string text = path + ": " + reason;
    if (error != 0)
        text += std::string(" (") + std::strerror(error) + ")";
    if (s.saveFailure.empty())
        s.saveFailureUntold = true;
    s.saveFailure = text;
    return false;
}

bool RefuseUnreadable(StoreState& s)
{
    return SaveFailed(s, StoreFile(s), "the file could not be read, so it is not overwritten", 0);
}

// Takes a tree that is on disk (called with the lock held).
bool Committed(StoreState& s, Key&& changed)
{
    s.root = std::move(changed);
    s.saveFailure.clear();
    s.saveFailureUntold = false;
    int error;
    s.stamp = StampOf(StoreFile(s), &error);
    return true;
}

// The slot size for a slot image of `bytes`: half as large again, in whole
// blocks, so that the tree can grow a while before the file must.
size_t SlotSizeFor(size_t bytes)
{
    const size_t wanted = bytes + bytes / 2;
    const size_t blocks = (wanted + cSlotAlignment - 1) / cSlotAlignment;
    return std::clamp(blocks * cSlotAlignment, cSlotAlignment, cMaxSlotSize);
}

// Whether a slot image of `bytes` is written into the file's slots in place.
bool FitsInPlace(const SlotLayout& layout, size_t bytes)
{
    if (!layout.inUse || bytes > layout.slotSize)
        return false;
    // Slots far larger than the tree (after large values went) are made
    // smaller.
    return layout.slotSize < cShrinkableSlotSize || bytes * 4 >= layout.slotSize;
}

enum class InPlace { Written, Failed, Unusable };

// Writes a slot image over the older slot of the file the tree was read
// from and flushes its data. Unusable, with nothing written, when the file
// at `target` is no longer that file or cannot be opened for writing: the
// whole file is then made anew, as it would be without slots. A failure
// records its step and errno in `failure`.
InPlace WriteSlotInPlace(const StoreState& s, const std::string& target, std::span<const uint8_t> slot,
                         AtomicWriteResult& failure)
{
    const AtomicWriteFault fault = AtomicWriteFaultForTesting();
    // An injected failure to open is left to the atomic write, which makes
    // it too.
    if (fault.step == AtomicWriteStep::Open)
        return InPlace::Unusable;
    // Not blocking: a pipe put in the file's place fails here, not waits.
    const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return InPlace::Unusable;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != s.stamp.device || st.st_ino != s.stamp.inode ||
        static_cast<uint64_t>(st.st_size) != 2 * uint64_t{s.layout.slotSize}) {
        close(fd);
        return InPlace::Unusable;
    }
    const off_t offset = s.layout.newest == 0 ? static_cast<off_t>(s.layout.slotSize) : 0;

    const bool inject = fault.step == AtomicWriteStep::Write && fault.bytesBeforeFailure >= 0 &&
                        static_cast<unsigned long>(fault.bytesBeforeFailure) < slot.size();
    const size_t limit = inject ? static_cast<size_t>(fault.bytesBeforeFailure) : slot.size();
    size_t done = 0;
    while (done < limit && failure.Ok()) {
        const ssize_t n = pwrite(fd, slot.data() + done, limit - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = AtomicWriteResult{AtomicWriteStep::Write, n < 0 ? errno : EIO, target};
        else
            done += static_cast<size_t>(n);
    }
    if (failure.Ok() && inject)
        failure = AtomicWriteResult{AtomicWriteStep::Write, fault.error, target};
    if (failure.Ok()) {
        // Data only: the overwrite changed no block map and no size.
        if (fault.step == AtomicWriteStep::FileSync)
            failure = AtomicWriteResult{AtomicWriteStep::FileSync, fault.error, target};
        else if (fdatasync(fd) != 0)
            failure = AtomicWriteResult{AtomicWriteStep::FileSync, errno, target};
    }
    if (!failure.Ok() && (done > 0 || failure.failedStep == AtomicWriteStep::FileSync)) {
        // The slot may hold the failed tree whole: its header is cleared so
        // that the tree is not read back. Nothing more can be done on
        // failure, and the other slot holds the committed tree either way.
        const uint8_t cleared[cSlotHeaderSize] = {};
        [[maybe_unused]] const ssize_t ignored = pwrite(fd, cleared, sizeof cleared, offset);
    }
    if (close(fd) != 0 && failure.Ok())
        failure = AtomicWriteResult{AtomicWriteStep::FileSync, errno, target};
    return failure.Ok() ? InPlace::Written : InPlace::Failed;
}

// Saves a changed tree; the store takes it only once it is on disk.
bool Commit(StoreState& s, Key&& changed)
{
    const std::string path = StoreFile(s);
    if (!s.writable)
        return RefuseUnreadable(s);
    std::string target;
    if (!FollowLinks(path, target))
        return SaveFailed(s, path, "symbolic links loop", ELOOP);
    if (!MakeFolders(FolderOf(target)))
        return SaveFailed(s, target, "its folder cannot be made", errno);
    const uint64_t generation = s.layout.generation + 1;
    std::vector<uint8_t> bytes = SerialiseSlot(changed, generation);
    // A larger file would be refused as corrupt when read.
    if (bytes.size() > cMaxSlotSize)
        return SaveFailed(s, target, "the settings would make it too large to be read again", EFBIG);

    if (FitsInPlace(s.layout, bytes.size())) {
        AtomicWriteResult failure;
        const InPlace outcome = WriteSlotInPlace(s, target, bytes, failure);
        if (outcome == InPlace::Failed)
            return SaveFailed(s, target, "it cannot be written", failure.error);
        if (outcome == InPlace::Written) {
            s.layout.newest = 1 - s.layout.newest;
            s.layout.generation = generation;
            return Committed(s, std::move(changed));
        }
    }

    // A new file: the tree in slot 0, slot 1 zeros. The zeros are written
    // (not left as a hole) so that later commits into slot 1 find its
    // blocks allocated.
    const size_t slotSize = SlotSizeFor(bytes.size());
    bytes.resize(2 * slotSize, 0);
    // The settings are the player's own: a new file is for its owner only.
    const AtomicWriteResult written = WriteFileAtomic(target, bytes, NewFileAccess::OwnerOnly);
    if (written.failedStep == AtomicWriteStep::NotAFile)
        return SaveFailed(s, target, "it is not a regular file", 0);
    if (written.failedStep == AtomicWriteStep::FolderSync) {
        // The new file is in place: the store follows it, but the save is
        // not known to be safe and is reported as failed.
        s.layout = SlotLayout{true, slotSize, 0, generation};
        s.root = std::move(changed);
        int error;
        s.stamp = StampOf(path, &error);
        return SaveFailed(s, target, "its folder cannot be flushed to disk", written.error);
    }
    if (!written.Ok())
        return SaveFailed(s, target, "it cannot be written", written.error);
    s.layout = SlotLayout{true, slotSize, 0, generation};
    return Committed(s, std::move(changed));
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
            if (i - start > cMaxSettingsKeyNameLength || parts.size() >= cMaxSettingsKeyDepth)
                return false;
            parts.emplace_back(path.substr(start, i - start));
        }
    }
    return true;
}

Key* FindChild(Key& key, std::string_view name)
{
    for (Key& sub : key.keys)
        if (SameTextIgnoringCase(sub.name, name))
            return &sub;
    return nullptr;
}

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

// The search starts after the value found last and wraps around: values
// are mostly read and written in the order they are stored (a settings
// object saves its values in the same order every time), so a save of N
// values compares N names, not N * N / 2.
Value* FindValue(Key& key, std::string_view name)
{
    const size_t count = key.values.size();
    for (size_t i = 0, at = key.nextValue; i < count; ++i, ++at) {
        if (at >= count)
            at = 0;
        if (SameTextIgnoringCase(key.values[at].name, name)) {
            key.nextValue = at + 1;
            return &key.values[at];
        }
    }
    return nullptr;
}

// Removes the entry (a key or a value) of that name; false when there is none.
template <typename Entries>
bool EraseNamed(Entries& entries, std::string_view name)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& e) { return SameTextIgnoringCase(e.name, name); });
    if (found == entries.end())
        return false;
    entries.erase(found);
    return true;
}

// Makes one change (called with the lock held, the tree refreshed). Inside
// the calling thread's group it joins the group; otherwise it is saved at
// once and the store takes it only once it is on disk.
bool ApplyChange(StoreState& s, Change change)
{
    NoteSettingsStoreChange();
    if (InOwnGroup(s)) {
        // A store that will not be saved refuses the change now, as a
        // single change would be refused.
        if (!s.writable)
            return RefuseUnreadable(s);
        if (!s.groupView)
            s.groupView = s.root;
        if (!change(*s.groupView)) {
            if (s.groupChanges.empty())
                s.groupView.reset();
            return false;
        }
        s.groupChanges.push_back(std::move(change));
        return true;
    }
    Key changed = s.root;
    if (!change(changed))
        return false;
    const bool saved = Commit(s, std::move(changed));
    // Another thread's open group goes on over the tree now stored.
    ReplayGroup(s);
    return saved;
}

} // namespace

// ---- SettingsKey -------------------------------------------------------------

bool SettingsKey::Create(std::string_view path)
{
    Close();
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    if (FindKey(TreeOf(s), parts) == nullptr) {
        const bool made = ApplyChange(s, [parts](Key& root) {
            Key* key = &root;
            for (const std::string& part : parts) {
                Key* sub = FindChild(*key, part);
                if (sub == nullptr) {
                    key->keys.push_back(Key{part, {}, {}});
                    sub = &key->keys.back();
                }
                key = sub;
            }
            return true;
        });
        if (!made)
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
    if (FindKey(TreeOf(s), parts) == nullptr)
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
    if (FindKey(TreeOf(s), m_Path) == nullptr)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Value written{std::string(name), type, std::vector<uint8_t>(bytes, bytes + size)};
    return ApplyChange(s, [path = m_Path, written = std::move(written)](Key& root) {
        Key* key = FindKey(root, path);
        if (key == nullptr)
            return false;
        Value* value = FindValue(*key, written.name);
        if (value == nullptr) {
            key->values.push_back(written);
        } else {
            value->type = written.type;
            value->data = written.data;
        }
        return true;
    });
}

namespace {

// Copies a value of the key at `path` (called with the lock held, the tree
// brought up to date).
bool CopyValue(StoreState& s, const std::vector<std::string>& path, std::string_view name, void* buffer,
               uint32_t size, uint32_t* length)
{
    Key* key = FindKey(TreeOf(s), path);
    Value* value = key == nullptr ? nullptr : FindValue(*key, name);
    if (value == nullptr || value->data.size() > size)
        return false;
    if (!value->data.empty())
        std::memcpy(buffer, value->data.data(), value->data.size());
    if (length != nullptr)
        *length = static_cast<uint32_t>(value->data.size());
    return true;
}

} // namespace

bool SettingsKey::QueryValue(std::string_view name, void* buffer, uint32_t size, uint32_t* length) const
{
    if (!m_Open || buffer == nullptr)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    return CopyValue(s, m_Path, name, buffer, size, length);
}

bool ReadSettingsValue(std::string_view path, std::string_view name, void* buffer, uint32_t size, uint32_t* length)
{
    std::vector<std::string> parts;
    if (buffer == nullptr || !SplitPath(path, parts))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    return CopyValue(s, parts, name, buffer, size, length);
}

bool SettingsKey::QueryValueInfo(std::string_view name, uint32_t* type, uint32_t* size) const
{
    if (!m_Open)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    Key* key = FindKey(TreeOf(s), m_Path);
    Value* value = key == nullptr ? nullptr : FindValue(*key, name);
    if (value == nullptr)
        return false;
    if (type != nullptr)
        *type = value->type;
    if (size != nullptr)
        *size = static_cast<uint32_t>(value->data.size());
    return true;
}

bool SettingsKey::ValueNames(std::vector<std::string>& names) const
{
    names.clear();
    if (!m_Open)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    const Key* key = FindKey(TreeOf(s), m_Path);
    if (key == nullptr)
        return false;
    for (const Value& value : key->values)
        names.push_back(value.name);
    return true;
}

bool SettingsKey::DeleteValue(std::string_view name)
{
    if (!m_Open || !m_Writable)
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    Key* current = FindKey(TreeOf(s), m_Path);
    if (current == nullptr || FindValue(*current, name) == nullptr)
        return false;
    return ApplyChange(s, [path = m_Path, name = std::string(name)](Key& root) {
        Key* key = FindKey(root, path);
        return key != nullptr && EraseNamed(key->values, name);
    });
}

// ---- free functions ------------------------------------------------------------

bool DeleteSettingsKey(std::string_view path)
{
    std::vector<std::string> parts;
    if (!SplitPath(path, parts) || parts.empty())
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    if (FindKey(TreeOf(s), parts) == nullptr)
        return false;
    const std::string last = parts.back();
    parts.pop_back();
    return ApplyChange(s, [parent = std::move(parts), last](Key& root) {
        Key* key = FindKey(root, parent);
        return key != nullptr && EraseNamed(key->keys, last);
    });
}

bool SettingsKeyExists(std::string_view path)
{
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    return FindKey(TreeOf(s), parts) != nullptr;
}

std::string SettingsFilePath()
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return StoreFile(s);
}

uint64_t RefreshSettings()
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Refresh(s);
    return SettingsChangeCount();
}

uint64_t SettingsChangeCount()
{
    return s_SettingsStoreChanges.load(std::memory_order_relaxed);
}

void SetSettingsFolderForTesting(const std::string& nativeFolder)
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string folder = nativeFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    s.testFolder = folder;
    s.filePath.clear();
    s.loaded = false;
    // A reset to tell was of the file left behind.
    s.resetNotice.clear();
    NoteSettingsStoreChange();
    s.root = Key{};
    // An open group's changes were meant for the store left behind.
    s.groupChanges.clear();
    s.groupView.reset();
}

// ---- write groups ----------------------------------------------------------------

SettingsWriteGroup::SettingsWriteGroup()
{
    StoreState& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    const std::thread::id self = std::this_thread::get_id();
    s.groupEnded.wait(guard, [&] { return s.groupDepth == 0 || s.groupOwner == self; });
    s.groupOwner = self;
    ++s.groupDepth;
}

SettingsWriteGroup::~SettingsWriteGroup()
{
    End();
}

bool SettingsWriteGroup::End()
{
    if (!m_Open)
        return m_Result;
    m_Open = false;
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (--s.groupDepth > 0)
        return m_Result;
    if (!s.groupChanges.empty()) {
        // A file changed on disk meanwhile is read, and the changes made
        // over it.
        Refresh(s);
        if (s.groupView) {
            Key changed = std::move(*s.groupView);
            s.groupView.reset();
            s.groupChanges.clear();
            // On failure the store keeps its tree without the group's
            // changes: the whole group is undone.
            m_Result = Commit(s, std::move(changed));
            NoteSettingsStoreChange();
        }
    }
    s.groupChanges.clear();
    s.groupView.reset();
    s.groupOwner = std::thread::id();
    s.groupEnded.notify_all();
    return m_Result;
}

bool TakeSettingsSaveFailure(std::string& reason)
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.saveFailureUntold)
        return false;
    s.saveFailureUntold = false;
    reason = s.saveFailure;
    return true;
}

bool TakeSettingsResetNotice(std::string& reason)
{
    StoreState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.resetNotice.empty())
        return false;
    reason = std::move(s.resetNotice);
    s.resetNotice.clear();
    return true;
}

void SetSettingsWriteFailureForTesting(long bytesBeforeFailure)
{
    AtomicWriteFault fault;
    if (bytesBeforeFailure >= 0) {
        fault.step = AtomicWriteStep::Write;
        fault.error = EIO;
        fault.bytesBeforeFailure = bytesBeforeFailure;
    }
    SetAtomicWriteFaultForTesting(fault);
}

} // namespace plat

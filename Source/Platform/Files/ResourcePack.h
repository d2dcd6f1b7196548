#pragma once
// The resource pack: the resources of one module, stored at the end of the
// module file (a shared object, the program, or a file that holds nothing
// but the pack) so they can be read without running any of the module's
// code. The reader validates a pack completely before anything uses it; the
// writer is shared with the resource compiler.
//
// All integers are little-endian.
//
// Pack
//   header, 16 bytes
//     0   4  signature "CRPK"
//     4   4  format version, 1
//     8   4  entry count N
//    12   4  reserved, 0
//   entry table, N records of 20 bytes from offset 16
//     0   1  type kind: 0 number, 1 text
//     1   1  name kind: 0 number, 1 text
//     2   2  reserved, 0
//     4   4  type: the number (0..65535), or the pack offset of its text
//     8   4  name: the same
//    12   4  data offset within the pack
//    16   4  data size
//   then the texts and the data, anywhere after the table. A text is a
//   16-bit length (1..255) and that many bytes, none of them zero.
//   Every text and every non-empty data block lies after the table and
//   inside the pack, no two of them overlap, and no two entries share their
//   type and name (texts compared without regard to ASCII case).
//
// Trailer, the last 16 bytes of the module file
//     0   4  file offset of the pack
//     4   4  pack size
//     8   8  signature "CubbPack"
//   The pack ends where the trailer begins. A file whose last 8 bytes are
//   not the signature has no pack.
//
// Contents by resource type (numbers from Module.h, rt::...)
//   String (6): name = the string id; data = the text's bytes, no
//     terminator, no zero byte. One entry per string.
//   Menu (4): a menu list: u16 item count, then each item:
//       u16 kind (0 command, 1 separator, 2 popup), u16 flags (1 grayed,
//       2 checked), i32 command id (0 for separators and popups), a
//       content text; a popup's item is followed by its own menu list.
//     Popups nest at most kMaxMenuDepth deep.
//   Accelerator (9): u16 count, then each entry: u16 flags (1 virtual key,
//     4 shift, 8 control, 16 alt), u16 key (a character code, or a
//     virtual-key number with flag 1), i32 command id.
//   Dialog (5): i32 width, i32 height (dialog units), i32 font points, a
//     content text title, a content text font name, u16 control count, then
//     each control: u16 kind (plat::ControlKind), i32 id, i32 x, i32 y,
//     i32 width, i32 height, a content text.
//   Bitmap (2), Icon (3), Cursor (1) and every other type: the bytes of the
//     file the script names, unchanged.
//   A content text is a u16 length (0..kMaxContentText) and that many
//   bytes, none of them zero. Every encoding must fill its resource
//   exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/Files/Module.h"

namespace plat {

constexpr size_t kPackHeaderSize = 16;
constexpr size_t kPackEntrySize = 20;
constexpr size_t kPackTrailerSize = 16;
constexpr size_t kMaxResourceNameLength = 255;
constexpr uint32_t kMaxResourceNumber = 65535;
constexpr size_t kMaxContentText = 4095;
constexpr int kMaxMenuDepth = 8;

// A resource type or name as a pack holds it.
struct ResKey {
    bool isText = false;
    uint32_t number = 0;
    std::string text;

    static ResKey Number(uint32_t n) { return ResKey{false, n, {}}; }
    static ResKey Text(std::string t) { return ResKey{true, 0, std::move(t)}; }
    bool operator==(const ResKey&) const = default;
};

// One entry of a pack; a ResourceHandle points at one.
struct ResourceObject {
    ResKey type;
    ResKey name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// An allocator of bytes that are not cleared: a pack read from a file
// overwrites every byte, and clearing megabytes first (the program's
// operator new clears what it hands out) only costs time at start-up.
template <class T>
struct UnclearedAllocator {
    using value_type = T;
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        void* block = std::malloc(n * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { std::free(block); }
    // Growing without a value leaves the bytes as they are.
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    bool operator==(const UnclearedAllocator<U>&) const noexcept { return true; }
};

// The bytes of a pack as the reader holds them.
using PackBytes = std::vector<uint8_t, UnclearedAllocator<uint8_t>>;

enum class PackFile { Found, Absent, Failed };

struct DeferredPackBlocks;
struct DeferredPackBlocksDeleter {
    void operator()(DeferredPackBlocks* blocks) const noexcept;
};

// A validated pack in memory.
class ResourcePack {
public:
    // Validates the bytes and takes them. On failure the pack stays empty and
    // `error` says what is wrong.
    bool Parse(PackBytes bytes, std::string& error);
    // The same for bytes made in memory (by the writer, for one): copied.
    bool Parse(const std::vector<uint8_t>& bytes, std::string& error);
    void Clear();

    // Texts are compared without regard to ASCII case.
    const ResourceObject* Find(ResName type, ResName name) const;
    // True when the entry is one of this pack's.
    bool Holds(const ResourceObject* entry) const;
    // The entry's bytes. A large block of a pack read by LoadPackFromFile
    // is read from its file the first time it is asked for; null when that
    // read fails (the file changed or shrank since the pack was read).
    const uint8_t* Data(const ResourceObject& entry) const;
    // Sorted by type, then name.
    const std::vector<ResourceObject>& Entries() const { return m_Entries; }

private:
    friend PackFile LoadPackFromFile(const std::string&, ResourcePack&, std::string&);

    mutable PackBytes m_Bytes;
    std::vector<ResourceObject> m_Entries;
    // The blocks not read yet, and the file they are read from.
    mutable std::unique_ptr<DeferredPackBlocks, DeferredPackBlocksDeleter> m_Deferred;
};

// Builds a pack, entries in the order added (data aligned to 4 bytes).
class ResourcePackWriter {
public:
    // False (with `error`) for an invalid type or name or one already added.
    bool Add(ResKey type, ResKey name, std::vector<uint8_t> data, std::string& error);
    std::vector<uint8_t> Build() const;
    size_t Count() const { return m_Entries.size(); }

private:
    struct Entry {
        ResKey type;
        ResKey name;
        std::vector<uint8_t> data;
    };
    std::vector<Entry> m_Entries;
};

// Why a key cannot go into a pack; empty when it can.
std::string CheckResKey(const ResKey& key);

// The trailer that follows a pack of `packSize` bytes at `packOffset`.
std::vector<uint8_t> MakePackTrailer(uint32_t packOffset, uint32_t packSize);

// Reads the pack stored in a module file. Absent: the file has no trailer
// (pack left empty). Failed: the file cannot be read or its trailer does not
// fit the file (`error` says why; a pack too large for memory is Failed
// too). The bytes are not validated here.
PackFile ReadPackFromFile(const std::string& path, PackBytes& pack, std::string& error);
PackFile ReadPackFromFile(const std::string& path, std::vector<uint8_t>& pack, std::string& error);

// Reads and validates the pack of a module file into `pack` as
// ReadPackFromFile and Parse do, with the same results and errors, but
// leaves the data blocks of at least DeferredPackBlockBytes() bytes (a
// room's background, a toy's film strips) in the file until one is first
// asked for (ResourcePack::Data): a start reads only the resources it uses.
// The file stays open for them (a few dozen files at most; past that,
// packs are read whole). Found: read and valid. Failed: `error` says why.
PackFile LoadPackFromFile(const std::string& path, ResourcePack& pack, std::string& error);
size_t DeferredPackBlockBytes();
// Tests and the fuzz harness make small blocks wait too (0: the default).
void SetDeferredPackBlockBytesForTesting(size_t bytes);

// Stores a pack at the end of a module file, replacing the pack already
// there. A file whose trailer is damaged is left alone (false).
bool AttachPackToFile(const std::string& path, const std::vector<uint8_t>& pack, std::string& error);

// Menu resources.
namespace menuflag {
constexpr uint16_t Grayed = 1;
constexpr uint16_t Checked = 2;
} // namespace menuflag

struct MenuItemTemplate {
    enum Kind : uint16_t { Command = 0, Separator = 1, Popup = 2 };
    uint16_t kind = Command;
    uint16_t flags = 0;
    int32_t id = 0;
    std::string text;
    std::vector<MenuItemTemplate> items; // a popup's items
    bool operator==(const MenuItemTemplate&) const = default;
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
    bool operator==(const MenuTemplate&) const = default;
};

// Accelerator tables.
namespace accelflag {
constexpr uint16_t VirtualKey = 1;
constexpr uint16_t Shift = 4;
constexpr uint16_t Control = 8;
constexpr uint16_t Alt = 16;
} // namespace accelflag

struct AcceleratorTemplate {
    uint16_t flags = 0;
    uint16_t key = 0;
    int32_t command = 0;
    bool operator==(const AcceleratorTemplate&) const = default;
};

// Dialog templates (dialog units).
struct DialogControlTemplate {
    int32_t kind = 0;
    int32_t id = 0;
    std::string text;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DialogControlTemplate&) const = default;
};

struct DialogTemplate {
    std::string title;
    int32_t width = 0, height = 0;
    std::string font;
    int32_t points = 0;
    std::vector<DialogControlTemplate> controls;
    bool operator==(const DialogTemplate&) const = default;
};

// Encoders; false (with `error`) when the template cannot be encoded (texts
// too long or holding a zero byte, too many items or too deep).
bool EncodeMenu(const MenuTemplate& menu, std::vector<uint8_t>& out, std::string& error);
bool EncodeAccelerators(const std::vector<AcceleratorTemplate>& table, std::vector<uint8_t>& out, std::string& error);
bool EncodeDialog(const DialogTemplate& dialog, std::vector<uint8_t>& out, std::string& error);

// Decoders; false (with `error`) for a resource that is damaged or does not
// end where its encoding does.
bool DecodeMenu(const void* data, size_t size, MenuTemplate& menu, std::string& error);
bool DecodeAccelerators(const void* data, size_t size, std::vector<AcceleratorTemplate>& table, std::string& error);
bool DecodeDialog(const void* data, size_t size, DialogTemplate& dialog, std::string& error);

} // namespace plat

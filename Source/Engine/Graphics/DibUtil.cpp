/*
 * Reads, checks, builds, draws and saves Windows device-independent bitmaps (DIBs), kept in memory
 * as a 40-byte header, a four-byte colour table and the pixel rows, back to back. Loading goes
 * through ReadHeaderAndColors, which turns a stdio file or an XMemory block into a DibInfoRead and
 * stops at the first pixel byte; the openers then write the normalised header and read the rows
 * behind it. Code that touches pixels first runs CheckPackedDib and works from the DibLayout it
 * fills in. Platform-handle and XMemory functions share the same byte-level helpers and differ
 * mainly in the scoped lock that supplies the pointer and size.
 */
#include "Graphics/DibUtil.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/XAbstractDraw.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Cursor.h"

namespace {

constexpr uint32_t cChunkSize = 32768;

// ---- where the bytes come from ----

// A readable, seekable run of bytes: a stdio file or an XMemory block read
// as a file. Positions are absolute.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes actually read.
    virtual size_t Read(void* out, size_t count) = 0;
    // The position, or -1 when it cannot be told.
    virtual int64_t Tell() = 0;
    virtual bool Seek(int64_t position) = 0;

    // A short read counts as failure, but the bytes already read stay consumed, so a caller that
    // wants to go on must Seek first.
    bool ReadAll(void* out, size_t count) { return Read(out, count) == count; }
};

class FileSource : public ByteSource {
public:
    explicit FileSource(FILE* file) : m_File(file) {}
    // A zero count is answered without touching the file, because the buffer may then be the null
    // data() of an empty colour table. ReadAll sees 0 == 0 and reports success.
    size_t Read(void* out, size_t count) override { return count == 0 ? 0 : std::fread(out, 1, count, m_File); }
    int64_t Tell() override { return std::ftell(m_File); }
    bool Seek(int64_t position) override
    {
        // The range test comes before the cast: where long has 32 bits, a larger position would
        // otherwise wrap and seek to the wrong place.
        return position >= 0 && position <= std::numeric_limits<long>::max()
            && std::fseek(m_File, static_cast<long>(position), SEEK_SET) == 0;
    }

private:
    FILE* m_File;
};

// Borrows the XMemory block and moves that block's own read position, so after a header read the
// caller's block stands where the source was left.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(XMemory& block) : m_Block(block) {}
    size_t Read(void* out, size_t count) override
    {
        if (count == 0)
            return 0;
        // A request above INT32_MAX is cut down to it. The result is then smaller than the count,
        // so ReadAll reports failure instead of a narrowed size passing as complete.
        const auto n = static_cast<uint32_t>(std::min<size_t>(count, INT32_MAX));
        return m_Block.fread(out, 1, n);
    }
    int64_t Tell() override { return m_Block.ftell(); }
    bool Seek(int64_t position) override
    {
        // Only positions that fit the 32-bit argument of fseek are passed on.
        if (position < 0 || position > INT32_MAX)
            return false;
        m_Block.fseek(static_cast<int32_t>(position), 0);
        return true;
    }

private:
    XMemory& m_Block;
};

// ---- reading header and colour table ----

struct DibInfoRead {
    DibLayout layout;
    std::vector<plat::ColorQuad> colors;
};

// Reads the optional file header, the DIB header (core or information form)
// and the colour table, checks them, and leaves the source at the first
// pixel byte. False for anything that is not a good picture header.
bool ReadHeaderAndColors(ByteSource& source, DibInfoRead& out)
{
    // The start is remembered because the picture need not begin at position 0: both the step back
    // and the pixel offset below are measured from it.
    const int64_t start = source.Tell();
    if (start < 0)
        return false;

    uint8_t fileHeader[cBmpFileHeaderSize];
    if (!source.ReadAll(fileHeader, sizeof fileHeader))
        return false;
    uint32_t pixelOffset = 0;
    plat::ByteReader file(fileHeader, sizeof fileHeader);
    // With the type mark present the 14 bytes are a file header, and the source already stands at
    // the DIB header. Otherwise those bytes belong to the DIB itself and must be read again from
    // the start.
    if (file.U16() == cBmpFileType) {
        file.Skip(8); // file size and two reserved words
        pixelOffset = file.U32();
    } else if (!source.Seek(start)) {
        return false;
    }

    // The size word says which form follows; only its bytes are read, so a
    // short core-form file is not asked for 40 bytes.
    uint8_t raw[cDibInfoHeaderSize];
    if (!source.ReadAll(raw, 4))
        return false;
    const uint32_t headerSize = plat::LoadLE<uint32_t>(raw);
    plat::BitmapInfoHeader header;
    bool core = false;
    if (headerSize == cDibCoreHeaderSize) {
        if (!source.ReadAll(raw + 4, cDibCoreHeaderSize - 4))
            return false;
        core = true;
        plat::ByteReader fields(raw + 4, cDibCoreHeaderSize - 4);
        // A core header is widened to the 40-byte form, so the rest of the code handles one
        // layout. The fields not set here keep the defaults of BitmapInfoHeader.
        header.size = cDibInfoHeaderSize;
        header.width = fields.U16();
        header.height = fields.U16();
        header.planes = fields.U16();
        header.bitCount = fields.U16();
        // DibNumColors may look at raw here because its core branch reads no further than byte 11,
        // and 12 bytes have been filled.
        const uint32_t colors = DibNumColors(raw);
        header.colorsUsed = colors;
        header.colorsImportant = colors;
    } else if (headerSize == cDibInfoHeaderSize) {
        if (!source.ReadAll(raw + 4, cDibInfoHeaderSize - 4) || !plat::ReadBitmapInfoHeader(raw, sizeof raw, header))
            return false;
    } else {
        return false;
    }

    // The limits checked here come before the table is allocated, so a damaged colour count cannot
    // ask for more than 256 entries.
    if (!CheckDibHeader(header, out.layout))
        return false;

    const uint32_t n = out.layout.colorCount;
    // Core tables hold three bytes per colour, information tables four. A 4-bit core picture thus
    // reads 16 * 3 = 48 bytes here, though WriteHeaderAndColors later stores 64.
    const uint32_t entrySize = core ? 3 : 4;
    std::vector<uint8_t> table(static_cast<size_t>(n) * entrySize);
    if (!source.ReadAll(table.data(), table.size()))
        return false;
    out.colors.assign(n, plat::ColorQuad());
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = table.data() + static_cast<size_t>(i) * entrySize;
        out.colors[i].blue = e[0];
        out.colors[i].green = e[1];
        out.colors[i].red = e[2];
        out.colors[i].reserved = core ? 0 : e[3];
    }

    // A pixel offset of 0 names no place: the rows follow the table. One
    // that points back into the headers is damage.
    if (pixelOffset != 0) {
        // The smallest possible offset uses the sizes as they stand in the file, not the widened
        // ones. An 8-bit picture with a full table needs 14 + 40 + 1024 = 1078, or 14 + 12 + 768 =
        // 794 in core form. A larger offset is accepted and skips the gap.
        const uint64_t least = cBmpFileHeaderSize + uint64_t(headerSize) + table.size();
        if (pixelOffset < least || !source.Seek(start + pixelOffset))
            return false;
    }
    return true;
}

// Writes the 40-byte header and the colour table at the start of a block
// of at least 40 + 4 * colours bytes.
void WriteHeaderAndColors(uint8_t* block, const DibInfoRead& info)
{
    plat::WriteBitmapInfoHeader(info.layout.header, block);
    uint8_t* p = block + cDibInfoHeaderSize;
    for (const plat::ColorQuad& c : info.colors) {
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        p[3] = c.reserved;
        p += 4;
    }
}

// Bytes before the first pixel in a block written by WriteHeaderAndColors. It gives the same
// number as layout.pixelOffset: 40 + 4 * 16 = 104 for 16 colours.
size_t InfoBlockSize(const DibInfoRead& info)
{
    return cDibInfoHeaderSize + 4 * static_cast<size_t>(info.layout.colorCount);
}

// ---- locked access to platform blocks ----

// Holds one lock on a platform block for a scope.
class LockedBlock {
public:
    explicit LockedBlock(plat::MemoryHandle handle)
        : m_Handle(handle), m_Data(handle != nullptr ? static_cast<uint8_t*>(plat::LockMemory(handle)) : nullptr),
          m_Size(m_Data != nullptr ? plat::MemorySize(handle) : 0)
    {
    }
    ~LockedBlock()
    {
        if (m_Data != nullptr)
            plat::UnlockMemory(m_Handle);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    // Members are initialised in this order, and m_Data and m_Size rely on it: the size is asked
    // for only after the lock is known to have worked. Keep the order when adding fields.
    plat::MemoryHandle m_Handle;
    uint8_t* m_Data;
    size_t m_Size;
};

// Holds one lock on an XMemory block for a scope.
class LockedXMemory {
public:
    explicit LockedXMemory(XMemory& block)
        : m_Block(block), m_Data(static_cast<uint8_t*>(block.XLock())),
          m_Size(m_Data != nullptr ? static_cast<size_t>(std::max<int32_t>(block.GetSize(), 0)) : 0)
    {
    }
    ~LockedXMemory()
    {
        if (m_Data != nullptr)
            m_Block.XUnlock();
    }
    LockedXMemory(const LockedXMemory&) = delete;
    LockedXMemory& operator=(const LockedXMemory&) = delete;

    uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    XMemory& m_Block;
    uint8_t* m_Data;
    size_t m_Size;
};

// The header of a block as DibInfo reports it; false when the block does
// not start with a good header and its whole colour table (the pixels need
// not follow: header-and-colour blocks qualify).
bool HeaderOfBlock(const uint8_t* data, size_t size, plat::BitmapInfoHeader& out)
{
    plat::BitmapInfoHeader header;
    DibLayout layout;
    // Only the end of the colour table is compared with the size here, which is the difference
    // from CheckPackedDib. On failure the caller's header is left as it was.
    if (data == nullptr || !plat::ReadBitmapInfoHeader(data, size, header) || !CheckDibHeader(header, layout)
        || layout.pixelOffset > size)
        return false;
    out = header;
    // The stored image size is replaced by the computed one, so callers get a usable figure even
    // when the block holds 0 there.
    out.sizeImage = layout.pixelBytes;
    if (out.colorsUsed == 0)
        out.colorsUsed = layout.colorCount;
    return true;
}

// Does no bounds check of its own: the layout must come from a successful check of this same data,
// so that the whole table is known to lie inside the block.
std::vector<plat::ColorQuad> ColorsOf(const uint8_t* data, const DibLayout& layout)
{
    std::vector<plat::ColorQuad> colors(layout.colorCount);
    const uint8_t* p = data + cDibInfoHeaderSize;
    for (plat::ColorQuad& c : colors) {
        c.blue = p[0];
        c.green = p[1];
        c.red = p[2];
        c.reserved = p[3];
        p += 4;
    }
    return colors;
}

// The game palette is put into use (and realised) in the screen's context
// for the life of this object, and taken out again.
class ScreenPaletteScope {
public:
    explicit ScreenPaletteScope(plat::PaletteHandle palette)
    {
        if (palette == nullptr)
            return;
        m_Dc = plat::OpenWindowContext(nullptr);
        if (m_Dc == nullptr)
            return;
        m_Old = plat::UsePalette(m_Dc, palette, false);
        plat::ActivatePalette(m_Dc);
    }
    ~ScreenPaletteScope()
    {
        if (m_Dc == nullptr)
            return;
        if (m_Old != nullptr)
            plat::UsePalette(m_Dc, m_Old, false);
        plat::CloseWindowContext(nullptr, m_Dc);
    }
    ScreenPaletteScope(const ScreenPaletteScope&) = delete;
    ScreenPaletteScope& operator=(const ScreenPaletteScope&) = delete;

    plat::DcHandle Dc() const { return m_Dc; }

private:
    plat::DcHandle m_Dc = nullptr;
    plat::PaletteHandle m_Old = nullptr;
};

// Shows the system's wait pointer for a scope and then the one shown before
// it. While none had been set yet the window showed the arrow, so the arrow
// comes back then (no pointer at all would hide it).
class WaitCursorScope {
public:
    WaitCursorScope() : m_Previous(plat::SetCurrentCursor(plat::LoadSystemCursor(plat::idc::Wait))) {}
    ~WaitCursorScope()
    {
        plat::SetCurrentCursor(m_Previous != nullptr ? m_Previous : plat::LoadSystemCursor(plat::idc::Arrow));
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    plat::CursorHandle m_Previous;
};

// The image owns nothing. It points into the layout, the colour vector and the pixel bytes, so
// these, and the lock behind the bytes, must stay alive until the platform call that takes it has
// returned.
plat::PackedImage ImageOf(const uint8_t* data, const DibLayout& layout, const std::vector<plat::ColorQuad>& colors)
{
    plat::PackedImage image;
    image.header = &layout.header;
    image.colors = colors.data();
    image.colorCount = static_cast<int>(colors.size());
    image.bits = data + layout.pixelOffset;
    image.bitsLength = layout.pixelBytes;
    return image;
}

// Shared end of the functions that make a bitmap from a DIB. It accepts null data, so callers can
// pass on the result of a failed lock unchecked, and nothing is created unless header, table and
// rows all fit in the size.
plat::BitmapHandle BitmapFromPackedBytes(const uint8_t* data, size_t size, plat::PaletteHandle palette)
{
    DibLayout layout;
    if (data == nullptr || !CheckPackedDib(data, size, layout))
        return nullptr;
    const std::vector<plat::ColorQuad> colors = ColorsOf(data, layout);
    // The scope must outlive the create call below, which uses its context while the palette is
    // selected there.
    ScreenPaletteScope scope(palette);
    return plat::CreateBitmapFromPixels(scope.Dc(), ImageOf(data, layout, colors));
}

// Changes an 8-bit DIB in place: table entry "to" gets the game's ideal colour for that index,
// then pixel bytes equal to "from" become "to". Other depths, and indexes outside 0 to 255, leave
// the block untouched, because one byte is one pixel only at 8 bits.
void RemapPackedBytes(uint8_t* data, size_t size, int from, int to)
{
    DibLayout layout;
    if (data == nullptr || from < 0 || from > 255 || to < 0 || to > 255 || !CheckPackedDib(data, size, layout)
        || layout.header.bitCount != 8)
        return;
    // Only an entry the table really has is written.
    if (static_cast<uint32_t>(to) < layout.colorCount) {
        const plat::ColorQuad& c = XAbstractDraw::GetIdealBitmap()->bmiColors[to];
        uint8_t* e = data + cDibInfoHeaderSize + 4 * static_cast<size_t>(to);
        e[0] = c.blue;
        e[1] = c.green;
        e[2] = c.red;
        e[3] = c.reserved;
    }
    uint8_t* p = data + layout.pixelOffset;
    // The replacement runs over whole rows, padding bytes included, which is harmless since
    // padding is not shown.
    std::replace(p, p + layout.pixelBytes, static_cast<uint8_t>(from), static_cast<uint8_t>(to));
}

// The full path Fuzlofopen opens for a game path.
std::string FullGamePath(const char* path)
{
    // The second character is looked at only after the first is known not to be the terminator, so
    // an empty path is not read past its end. It simply yields the folder.
    const bool drive = path[0] != '\0' && path[1] == ':';
    const bool network = path[0] == '\\' && path[1] == '\\';
    if (drive || network || path[0] == '/')
        return path;
    std::string full = g_ShlGlobals != nullptr && g_ShlGlobals->m_programFolder[0] != '\0'
        ? g_ShlGlobals->m_programFolder
        : plat::ProgramFolder();
    // The parts are joined without adding a separator, so the folder text has to end with one
    // already.
    return full + path;
}

} // namespace

// ---- checks ----

bool CheckDibHeader(const plat::BitmapInfoHeader& header, DibLayout& out)
{
    if (header.size != cDibInfoHeaderSize || header.planes != 1 || header.compression != 0)
        return false;
    const int bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    if (header.width < 1 || header.width > plat::kMaxBitmapSide || header.height < 1
        || header.height > plat::kMaxBitmapSide)
        return false;
    // Rows are padded to a multiple of four bytes. A 24-bit row of 5 pixels has 120 bits: (120 +
    // 31) / 32 = 4 words, so 16 bytes for 15 bytes of colour. The sums are done in 64 bits and
    // tested against the limit before they are narrowed below.
    const uint64_t rowBytes = ((uint64_t(header.width) * bits + 31) / 32) * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(header.height);
    if (pixelBytes > plat::kMaxBitmapBytes)
        return false;
    const uint32_t fullTable = bits <= 8 ? (1u << bits) : 0;
    // Up to 8 bits the table cannot have more entries than a pixel can name. At 24 and 32 bits
    // pixels need no table, but one of up to 256 entries is allowed and must be counted, as it
    // moves the pixels back.
    if (header.colorsUsed > (bits <= 8 ? fullTable : 256u))
        return false;

    out.header = header;
    // A count of 0 stands for the full table, so an 8-bit header with 0 gives 256 colours and a
    // pixel offset of 40 + 1024 = 1064. At 24 or 32 bits it stays 0 and the pixels follow the
    // header directly.
    out.colorCount = header.colorsUsed != 0 ? header.colorsUsed : fullTable;
    out.rowBytes = static_cast<uint32_t>(rowBytes);
    out.pixelBytes = static_cast<uint32_t>(pixelBytes);
    out.pixelOffset = cDibInfoHeaderSize + 4 * static_cast<size_t>(out.colorCount);
    out.header.sizeImage = out.pixelBytes;
    if (out.header.colorsUsed == 0)
        out.header.colorsUsed = out.colorCount;
    return true;
}

// Stricter than CheckDibHeader: the pixel rows must also lie within the size. Spare bytes after
// the rows are allowed. The result is built in a local layout, so a failure leaves the caller's
// one unchanged.
bool CheckPackedDib(const void* data, size_t size, DibLayout& out)
{
    plat::BitmapInfoHeader header;
    if (data == nullptr || !plat::ReadBitmapInfoHeader(static_cast<const uint8_t*>(data), size, header))
        return false;
    DibLayout layout;
    if (!CheckDibHeader(header, layout) || layout.pixelOffset + layout.pixelBytes > size)
        return false;
    out = layout;
    return true;
}

// ---- header arithmetic ----

uint16_t DibNumColors(const void* header)
{
    const auto* p = static_cast<const uint8_t*>(header);
    const bool core = plat::LoadLE<uint32_t>(p) == cDibCoreHeaderSize;
    const uint16_t bits = core ? plat::LoadLE<uint16_t>(p + 10) : plat::LoadLE<uint16_t>(p + 14);
    if (!core) {
        const uint32_t used = plat::LoadLE<uint32_t>(p + 32);
        if (used != 0)
            return static_cast<uint16_t>(std::min<uint32_t>(used, 0xFFFF));
    }
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Table size in bytes as stored with the given header: 256 colours give 768 in core form and 1024
// otherwise. Large counts are capped at 65535 instead of wrapping. The header needs the same
// readable bytes as for DibNumColors.
uint16_t PaletteSize(const void* header)
{
    const bool core = plat::LoadLE<uint32_t>(static_cast<const uint8_t*>(header)) == cDibCoreHeaderSize;
    const uint32_t bytes = uint32_t(DibNumColors(header)) * (core ? 3 : 4);
    return static_cast<uint16_t>(std::min<uint32_t>(bytes, 0xFFFF));
}

// ---- platform blocks ----

plat::MemoryHandle ReadDibInfo(FILE* file)
{
    if (file == nullptr)
        return nullptr;
    FileSource source(file);
    DibInfoRead info;
    if (!ReadHeaderAndColors(source, info))
        return nullptr;
    plat::MemoryHandle handle = plat::AllocateMemory(InfoBlockSize(info), plat::mem::ZeroInit);
    if (handle == nullptr)
        return nullptr;
    LockedBlock block(handle);
    if (block.Data() == nullptr) {
        // Freeing while the lock object is still in scope is fine on this path, because a failed
        // lock has nothing to unlock.
        plat::FreeMemory(handle);
        return nullptr;
    }
    WriteHeaderAndColors(block.Data(), info);
    return handle;
}

plat::MemoryHandle OpenDIB(const char* path)
{
    if (path == nullptr)
        return nullptr;
    FILE* file = Fuzlofopen(path, "rb", false);
    if (file == nullptr)
        return nullptr;
    FileSource source(file);
    DibInfoRead info;
    plat::MemoryHandle handle = nullptr;
    if (ReadHeaderAndColors(source, info)) {
        const size_t size = InfoBlockSize(info) + info.layout.pixelBytes;
        handle = plat::AllocateMemory(size, plat::mem::ZeroInit);
        bool good = false;
        if (handle != nullptr) {
            LockedBlock block(handle);
            if (block.Data() != nullptr) {
                WriteHeaderAndColors(block.Data(), info);
                // The source was left at the first pixel byte, wherever the file keeps it, so the
                // rows land directly behind the table and any gap in the file disappears.
                good = source.ReadAll(block.Data() + InfoBlockSize(info), info.layout.pixelBytes);
            }
        }
        // The inner scope has closed by now, so the lock is released before the block is freed. A
        // file with too few pixel bytes gives null instead of a partly filled picture.
        if (!good && handle != nullptr) {
            plat::FreeMemory(handle);
            handle = nullptr;
        }
    }
    std::fclose(file);
    return handle;
}

int WriteDIB(const char* path, plat::MemoryHandle dib)
{
    if (path == nullptr || dib == nullptr)
        return 0;
    LockedBlock block(dib);
    DibLayout layout;
    if (block.Data() == nullptr || !CheckPackedDib(block.Data(), block.Size(), layout))
        return 0;
    // The file header stores the total size in 32 bits, so a block that would overflow that field
    // once the 14 bytes are added is refused.
    if (block.Size() > UINT32_MAX - cBmpFileHeaderSize)
        return 0;

    uint8_t fileHeader[cBmpFileHeaderSize] = {};
    plat::StoreLE<uint16_t>(fileHeader, cBmpFileType);
    plat::StoreLE<uint32_t>(fileHeader + 2, static_cast<uint32_t>(block.Size() + cBmpFileHeaderSize));
    // The offset counts from the start of the file, so a 256-colour picture with pixels at 1064 in
    // the block is stored with 1078.
    plat::StoreLE<uint32_t>(fileHeader + 10, static_cast<uint32_t>(cBmpFileHeaderSize + layout.pixelOffset));

    // The picture replaces the old file only when every byte is out, so a
    // failed write never costs the old one.
    std::vector<uint8_t> bytes(fileHeader, fileHeader + sizeof fileHeader);
    bytes.insert(bytes.end(), block.Data(), block.Data() + block.Size());
    return plat::WriteFileAtomically(FullGamePath(path), bytes.data(), bytes.size()) ? 1 : 0;
}

int DibInfo(plat::MemoryHandle dib, plat::BitmapInfoHeader& out)
{
    if (dib == nullptr)
        return 0;
    LockedBlock block(dib);
    return HeaderOfBlock(block.Data(), block.Size(), out) ? 1 : 0;
}

// Needs a 40-byte header followed by its complete table, and cannot check the length, as it gets
// only a pointer. CreateDibPalette validates the block before calling. The caller owns the palette
// returned.
plat::PaletteHandle CreateBIPalette(const void* info)
{
    if (info == nullptr)
        return nullptr;
    const auto* p = static_cast<const uint8_t*>(info);
    if (plat::LoadLE<uint32_t>(p) != cDibInfoHeaderSize)
        return nullptr;
    const int n = DibNumColors(info);
    if (n > 0) {
        if (n > 256)
            return nullptr;
        std::vector<plat::PaletteEntry> entries(n);
        const uint8_t* e = p + cDibInfoHeaderSize;
        for (plat::PaletteEntry& entry : entries) {
            entry.red = e[2];
            entry.green = e[1];
            entry.blue = e[0];
            entry.flags = 0;
            e += 4;
        }
        return plat::MakePalette(entries.data(), n);
    }
    // A 24-bit picture without a table gets a fixed colour cube, with eight levels of red, eight
    // of green and four of blue, 8 * 8 * 4 = 256 entries. Entry 75 has red (75 % 8) * 32 = 96,
    // green (9 % 8) * 32 = 32 and blue 1 * 64 = 64. At 32 bits the result is null.
    if (plat::LoadLE<uint16_t>(p + 14) == 24) {
        std::vector<plat::PaletteEntry> cube(256);
        for (int i = 0; i < 256; ++i) {
            cube[i].red = static_cast<uint8_t>((i % 8) * 32);
            cube[i].green = static_cast<uint8_t>(((i / 8) % 8) * 32);
            cube[i].blue = static_cast<uint8_t>((i / 64) * 64);
        }
        return plat::MakePalette(cube.data(), 256);
    }
    return nullptr;
}

plat::PaletteHandle CreateDibPalette(plat::MemoryHandle dib)
{
    if (dib == nullptr)
        return nullptr;
    LockedBlock block(dib);
    DibLayout layout;
    if (block.Data() == nullptr || !CheckPackedDib(block.Data(), block.Size(), layout))
        return nullptr;
    return CreateBIPalette(block.Data());
}

// Works in two passes: one to complete the header, one to fetch the rows straight into the new
// block. Only compression 0 is accepted, a bit count of 0 keeps the bitmap's own depth, and a null
// palette means the default one. The caller owns the block returned.
plat::MemoryHandle DibFromBitmap(plat::BitmapHandle bitmap, uint32_t compression, int bitCount,
    plat::PaletteHandle palette)
{
    plat::BitmapFacts facts;
    if (bitmap == nullptr || !plat::QueryBitmap(bitmap, facts) || compression != 0)
        return nullptr;
    if (palette == nullptr)
        palette = plat::DefaultPalette();
    if (bitCount == 0)
        bitCount = facts.bitCount;

    plat::BitmapInfoHeader header;
    header.size = cDibInfoHeaderSize;
    header.width = facts.width;
    header.height = facts.height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(bitCount);
    header.compression = compression;

    ScreenPaletteScope scope(palette);

    // The first pass completes the header (and the size of the pixels).
    std::vector<plat::ColorQuad> colors(256);
    if (plat::ReadBitmapPixels(bitmap, 0, facts.height, nullptr, 0, header, colors.data()) == 0)
        return nullptr;
    DibLayout layout;
    // Whatever count the first pass left is dropped, so the layout is made for the full table of
    // the depth. That is at most 256 entries, which the colour vector can supply.
    header.colorsUsed = 0;
    if (!CheckDibHeader(header, layout))
        return nullptr;
    // An 8-bit picture of a display bitmap takes its colours from the
    // palette; one of an 8-bit bitmap takes the bitmap's own table.
    if (bitCount == 8 && facts.bitCount != 8) {
        std::vector<plat::PaletteEntry> entries(256);
        const int got = plat::PaletteEntries(palette, 0, 256, entries.data());
        // Cleared first, so that entries beyond those a shorter palette delivers are black and not
        // left over from the first pass.
        colors.assign(256, plat::ColorQuad());
        for (int i = 0; i < got; ++i) {
            colors[i].red = entries[i].red;
            colors[i].green = entries[i].green;
            colors[i].blue = entries[i].blue;
        }
    }

    const size_t size = layout.pixelOffset + layout.pixelBytes;
    plat::MemoryHandle handle = plat::AllocateMemory(size, plat::mem::ZeroInit);
    if (handle == nullptr)
        return nullptr;
    bool good = false;
    {
        LockedBlock block(handle);
        if (block.Data() != nullptr) {
            // The platform call may change the header it is given, so it works on a copy and the
            // checked one stays as it is.
            plat::BitmapInfoHeader filled = header;
            // Success means that all scan lines arrived; a partial transfer frees the block below.
            good = plat::ReadBitmapPixels(bitmap, 0, facts.height, block.Data() + layout.pixelOffset,
                       layout.pixelBytes, filled, colors.data())
                == facts.height;
            if (good) {
                DibInfoRead info;
                info.layout = layout;
                // Stored as 0, which readers take as the full table, and this agrees with the
                // number of entries written after it.
                info.layout.header.colorsUsed = 0;
                info.colors.assign(colors.begin(), colors.begin() + layout.colorCount);
                WriteHeaderAndColors(block.Data(), info);
            }
        }
    }
    if (!good) {
        plat::FreeMemory(handle);
        return nullptr;
    }
    return handle;
}

plat::BitmapHandle BitmapFromDib(plat::MemoryHandle dib, plat::PaletteHandle palette)
{
    if (dib == nullptr)
        return nullptr;
    WaitCursorScope wait;
    LockedBlock block(dib);
    return BitmapFromPackedBytes(block.Data(), block.Size(), palette);
}

void RemapDibColor(plat::MemoryHandle dib, int from, int to)
{
    if (dib == nullptr)
        return;
    LockedBlock block(dib);
    RemapPackedBytes(block.Data(), block.Size(), from, to);
}

// The remap runs on a temporary copy, so the caller's DIB keeps its pixels and colours. Use
// RemapDibColor to change the block itself.
plat::BitmapHandle BitmapFromDibWithRemap(plat::MemoryHandle dib, plat::PaletteHandle palette, int from, int to)
{
    if (dib == nullptr)
        return nullptr;
    LockedBlock source(dib);
    if (source.Data() == nullptr)
        return nullptr;
    plat::MemoryHandle copy = plat::AllocateMemory(source.Size(), 0);
    if (copy == nullptr)
        return nullptr;
    plat::BitmapHandle bitmap = nullptr;
    {
        LockedBlock target(copy);
        if (target.Data() != nullptr) {
            std::memcpy(target.Data(), source.Data(), source.Size());
            RemapPackedBytes(target.Data(), target.Size(), from, to);
            bitmap = BitmapFromPackedBytes(target.Data(), target.Size(), palette);
        }
    }
    // The copy can go now because its lock ended with the inner scope and the bitmap is built.
    plat::FreeMemory(copy);
    return bitmap;
}

plat::BitmapHandle LoadBitmapWithPalette(plat::ModuleHandle module, plat::ResName name, plat::PaletteHandle palette)
{
    WaitCursorScope wait;
    plat::ResourceHandle resource = plat::FindModuleResource(module, plat::ResName::Number(plat::rt::Bitmap), name);
    if (resource == nullptr)
        return nullptr;
    const auto* data = static_cast<const uint8_t*>(plat::ResourceData(module, resource));
    size_t size = plat::ResourceSize(module, resource);
    // A bitmap resource is a packed DIB; one that still carries its file's
    // 14-byte head (as the resource compiler keeps it) is taken from behind it.
    if (data != nullptr && size >= cBmpFileHeaderSize + cDibInfoHeaderSize && data[0] == 'B' && data[1] == 'M') {
        data += cBmpFileHeaderSize;
        size -= cBmpFileHeaderSize;
    }
    return BitmapFromPackedBytes(data, size, palette);
}

int DrawBitmap(plat::DcHandle dc, int x, int y, plat::BitmapHandle bitmap, uint32_t rop)
{
    plat::BitmapFacts facts;
    if (dc == nullptr || bitmap == nullptr || !plat::QueryBitmap(bitmap, facts))
        return 0;
    plat::DcHandle memory = plat::OpenMemoryContext(dc);
    if (memory == nullptr)
        return 0;
    plat::BitmapHandle old = plat::UseBitmap(memory, bitmap);
    const bool done = plat::CopyPixels(dc, x, y, facts.width, facts.height, memory, 0, 0, rop);
    // The former bitmap goes back in before the context is destroyed, so the caller's bitmap is no
    // longer selected anywhere and can be used or deleted freely.
    plat::UseBitmap(memory, old);
    plat::DestroyContext(memory);
    return done ? 1 : 0;
}

// Same borrowing of a memory context as DrawBitmap, but the whole bitmap is scaled to the given
// width and height.
int StretchBitmap(plat::DcHandle dc, int x, int y, int width, int height, plat::BitmapHandle bitmap, uint32_t rop)
{
    plat::BitmapFacts facts;
    if (dc == nullptr || bitmap == nullptr || !plat::QueryBitmap(bitmap, facts))
        return 0;
    plat::DcHandle memory = plat::OpenMemoryContext(dc);
    if (memory == nullptr)
        return 0;
    plat::BitmapHandle old = plat::UseBitmap(memory, bitmap);
    const bool done = plat::StretchCopy(dc, x, y, width, height, memory, 0, 0, facts.width, facts.height, rop);
    plat::UseBitmap(memory, old);
    plat::DestroyContext(memory);
    return done ? 1 : 0;
}

int DibBlt(plat::DcHandle dc, int x, int y, int width, int height, plat::MemoryHandle dib, int sourceX,
    int sourceY, uint32_t rop)
{
    // Without a picture the rectangle is painted by the raster operation alone. A null handle is
    // therefore a valid request here, unlike in the loading and converting functions.
    if (dib == nullptr)
        return plat::PaintPattern(dc, x, y, width, height, rop) ? 1 : 0;
    LockedBlock block(dib);
    DibLayout layout;
    if (block.Data() == nullptr || !CheckPackedDib(block.Data(), block.Size(), layout))
        return 0;
    // The colours are copied out as ColorQuad values, and the copy must live through the draw
    // call, because the image only points to it. The block stays locked for the same reason.
    const std::vector<plat::ColorQuad> colors = ColorsOf(block.Data(), layout);
    // The source x doubles as the first scan line: pictures have always been
    // drawn this way, and callers pass 0 for both.
    plat::DrawPackedPixels(dc, x, y, width, height, sourceX, sourceY, sourceX, height,
        ImageOf(block.Data(), layout, colors));
    return 1;
}

int StretchDibBlt(plat::DcHandle dc, int x, int y, int width, int height, plat::MemoryHandle dib, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, uint32_t rop)
{
    if (dib == nullptr)
        return plat::PaintPattern(dc, x, y, width, height, rop) ? 1 : 0;
    LockedBlock block(dib);
    DibLayout layout;
    if (block.Data() == nullptr || !CheckPackedDib(block.Data(), block.Size(), layout))
        return 0;
    const std::vector<plat::ColorQuad> colors = ColorsOf(block.Data(), layout);
    return plat::StretchPackedPixels(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
        ImageOf(block.Data(), layout, colors), rop);
}

// All or nothing: the result is the full count or 0, never a partial number. A count of 70000 is
// read as 32768, 32768 and 4464 bytes. After a failure the buffer may be partly filled and the
// file position moved, and a count of 0 also returns 0.
uint32_t ChunkedRead(FILE* file, void* buffer, uint32_t count)
{
    if (file == nullptr || (buffer == nullptr && count != 0))
        return 0;
    auto* p = static_cast<uint8_t*>(buffer);
    for (uint32_t done = 0; done < count;) {
        const uint32_t piece = std::min(cChunkSize, count - done);
        if (std::fread(p + done, 1, piece, file) != piece)
            return 0;
        done += piece;
    }
    return count;
}

// Returns the full count or 0, like ChunkedRead. On failure the pieces written before stay in the
// file, so the caller has to deal with an incomplete file.
uint32_t ChunkedWrite(FILE* file, const void* buffer, uint32_t count)
{
    if (file == nullptr || (buffer == nullptr && count != 0))
        return 0;
    const auto* p = static_cast<const uint8_t*>(buffer);
    for (uint32_t done = 0; done < count;) {
        const uint32_t piece = std::min(cChunkSize, count - done);
        if (std::fwrite(p + done, 1, piece, file) != piece)
            return 0;
        done += piece;
    }
    return count;
}

// ---- XMemory blocks ----

std::unique_ptr<XMemory> XReadDibInfo(XMemory& file)
{
    MemorySource source(file);
    DibInfoRead info;
    if (!ReadHeaderAndColors(source, info))
        return nullptr;
    auto block = std::make_unique<XMemory>();
    block->XAllocate(static_cast<int32_t>(InfoBlockSize(info)), XMemory::cZeroInit);
    LockedXMemory locked(*block);
    if (locked.Data() == nullptr)
        return nullptr;
    WriteHeaderAndColors(locked.Data(), info);
    return block;
}

bool XDibInfo(XMemory& dib, plat::BitmapInfoHeader& out)
{
    LockedXMemory block(dib);
    return HeaderOfBlock(block.Data(), block.Size(), out);
}

// Unlike OpenDIB, which returns null, this raises an engine error for a bad header, a failed lock
// or missing pixel bytes. The code after each raise counts on it not returning.
std::unique_ptr<XMemory> XOpenDIB(const char* path, const XLibraryList* list, bool throwWhenMissing)
{
    XMemory file(list);
    file.XLoadFromFile(path, "rb", 0, throwWhenMissing);

    // Reading goes through the block's own position, which is taken as the start of the picture.
    MemorySource source(file);
    DibInfoRead info;
    if (!ReadHeaderAndColors(source, info))
        RaiseEngineError(eErrReadingFile, path);

    auto block = std::make_unique<XMemory>();
    const size_t infoSize = InfoBlockSize(info);
    block->XAllocate(static_cast<int32_t>(infoSize + info.layout.pixelBytes), XMemory::cZeroInit);
    bool complete = false;
    {
        LockedXMemory locked(*block);
        if (locked.Data() == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, block->GetSize());
        WriteHeaderAndColors(locked.Data(), info);
        complete = source.ReadAll(locked.Data() + infoSize, info.layout.pixelBytes);
    }
    // A file that ends before its last pixel row is as damaged as one with
    // a bad header.
    if (!complete)
        RaiseEngineError(eErrReadingFile, path);
    return block;
}

// Goes through the same steps as BitmapFromDib but leaves the pointer shape alone. A failed lock
// reaches the shared helper as null data and gives a null bitmap.
plat::BitmapHandle XBitmapFromDib(XMemory& dib, plat::PaletteHandle palette)
{
    LockedXMemory block(dib);
    return BitmapFromPackedBytes(block.Data(), block.Size(), palette);
}

// Edits the given block in place, under the same limits as RemapDibColor: 8-bit pictures and
// indexes 0 to 255, with anything else ignored without a report.
void XRemapDibColor(XMemory& dib, int from, int to)
{
    LockedXMemory block(dib);
    RemapPackedBytes(block.Data(), block.Size(), from, to);
}

// Film strips as objects: the header records and their cache, the loaders
// of film strip files, bitmaps and blank frames, the lazy loading of pixels
// and the detaching from an add-on module.

#include "Graphics/Filmstrip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloNew.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/Module.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace fmt = filmstrip_format;

namespace {

// The cache outlives every record in ordinary use; should a record be
// destroyed during the process's own clean-up after the cache, it finds the
// cache gone and leaves it alone.
struct HeaderCacheHolder {
    // The list holds plain pointers and owns none of the records; strips keep them alive through
    // m_refCount, and a listed record takes itself out in its destructor.
    zqvector<Filmstrip::Data*> records{128};
    bool alive = true;
    ~HeaderCacheHolder() { alive = false; }
};

// The holder is built on the first call, so a strip made during another file's static
// initialisation still finds a working cache.
HeaderCacheHolder& Cache()
{
    static HeaderCacheHolder holder;
    return holder;
}

// Created during static initialisation, as the records' home should be.
[[maybe_unused]] const HeaderCacheHolder& s_cacheAtStart = Cache();

// Compares addresses, not names, from the newest entry down. A record that is not listed is simply
// not found. The record's m_inCache flag is left as it was, so a caller that keeps the record
// alive must clear it.
void RemoveFromCache(const Filmstrip::Data* record)
{
    HeaderCacheHolder& cache = Cache();
    if (!cache.alive)
        return;
    for (int32_t i = cache.records.GetSize() - 1; i >= 0; --i) {
        if (cache.records[i] == record) {
            cache.records.RemoveAt(i);
            return;
        }
    }
}

// The header file's name: the pixel file's name with ".flh".
std::string HeaderName(const char* pixelName)
{
    // A null name is treated as empty and gives just ".flh". Otherwise the text from the last dot
    // on is replaced, so "fish.abc" becomes "fish.flh".
    std::string name = pixelName != nullptr ? pixelName : "";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name + ".flh";
}

// Locks an XMemory for a scope; Data() is null when there is nothing.
class Locked {
public:
    // The lock is undone only if it gave a pointer, so locks and unlocks stay paired even when the
    // scope is left by an exception.
    explicit Locked(XMemory& block) : m_block(block), m_data(static_cast<unsigned char*>(block.XLock())) {}
    ~Locked()
    {
        if (m_data != nullptr)
            m_block.XUnlock();
    }
    // A copy would unlock the same block a second time in its destructor.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    unsigned char* Data() const { return m_data; }

private:
    // Held by reference, so the block must outlive this object.
    XMemory& m_block;
    unsigned char* m_data;
};

// Checks header bytes: exact length for the frame count, at least one
// frame, no frame of negative width or height.
bool GoodHeader(const unsigned char* p, int32_t size)
{
    // The size is tested first because the count below is read from inside the fixed header.
    if (p == nullptr || size < fmt::cHeaderSize)
        return false;
    const int count = fmt::ReadI16(p + fmt::cCountOffset);
    // The length must match exactly: a count of 3 needs the fixed header plus three frame entries,
    // and a longer block is refused just like a shorter one.
    if (count < 1 || size != fmt::cHeaderSize + fmt::cFrameSize * count)
        return false;
    for (int i = 0; i < count; ++i) {
        const unsigned char* f = p + fmt::cHeaderSize + fmt::cFrameSize * i + fmt::cBoundsOffset;
        // The bounds are four 16-bit values in the order left, top, right, bottom, at bytes 0, 2,
        // 4 and 6. An empty frame passes, which a wholly transparent picture needs.
        if (fmt::ReadI16(f + 4) < fmt::ReadI16(f) || fmt::ReadI16(f + 6) < fmt::ReadI16(f + 2))
            return false;
    }
    return true;
}

// Writes the header bytes of a one-frame strip.
void WriteSingleFrameHeader(unsigned char* p, const XRect& bounds, const XRect& placement)
{
    // The caller must provide room for the header and one frame entry. Clearing it all first
    // leaves every field not written below at 0.
    std::memset(p, 0, size_t(fmt::cHeaderSize + fmt::cFrameSize));
    fmt::WriteI16(p + fmt::cTagOffset, fmt::cFormatTag);
    fmt::WriteI16(p + fmt::cCountOffset, 1);
    fmt::WriteI16(p + fmt::cMaxWidthOffset, bounds.right - bounds.left);
    fmt::WriteI16(p + fmt::cMaxHeightOffset, bounds.bottom - bounds.top);
    unsigned char* f = p + fmt::cHeaderSize;
    const int bounds4[4] = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    const int placement4[4] = {placement.left, placement.top, placement.right, placement.bottom};
    for (int i = 0; i < 4; ++i) {
        fmt::WriteI16(f + fmt::cBoundsOffset + 2 * i, bounds4[i]);
        fmt::WriteI16(f + fmt::cPlacementOffset + 2 * i, placement4[i]);
    }
    fmt::WriteU32(f + fmt::cFlagsOffset, uint32_t(cFrameFlagsSingle));
    // The only frame starts at the first byte of the pixel block.
    fmt::WriteU32(f + fmt::cPixelOffsetOffset, 0);
}

} // namespace

// ---- header records ----

Filmstrip::Data::Data(const XLibraryList* list, const char* name) : XMemory(list)
{
    const char* text = name != nullptr ? name : "";
    const size_t length = std::strlen(text);
    // The record owns this copy of the name, terminator included. It serves as the cache key and
    // as the path from which LoadPixels reads later, so it must live as long as the record.
    m_name = static_cast<char*>(FuzloNew(length + 1));
    std::memcpy(m_name, text, length + 1);
}

Filmstrip::Data::~Data()
{
    // A listed record must leave the cache before its name is freed, because LoadFilmstrip
    // compares the names of all listed records.
    if (m_inCache)
        RemoveFromCache(this);
    delete m_pixels;
    m_pixels = nullptr;
    DeleteAndClear(m_name);
}

const zqvector<Filmstrip::Data*>& Filmstrip::GetHeaderCache()
{
    return Cache().records;
}

// ---- construction ----

Filmstrip::Filmstrip(const XLibraryList* list)
{
    m_LibraryList = XLibraryList::s_CopyInstanceList(list);
}

Filmstrip::~Filmstrip()
{
    UnloadFilmstrip();
    delete m_stack;
    m_stack = nullptr;
}

// ---- records: reading, releasing, private copies ----

Filmstrip::Data* Filmstrip::ReadRecord(const XLibraryList* list, const char* name)
{
    // The smart pointer frees the unfinished record if loading or checking leaves by an exception.
    // The count of 1 set next belongs to the caller, who also decides whether the record goes into
    // the cache.
    std::unique_ptr<Data> record(new Data(list, name));
    record->m_refCount = 1;
    const std::string headerName = HeaderName(name);
    record->XLoadFromFile(headerName.c_str(), "rb", 0, true);
    bool good = false;
    {
        // The inner scope ends the lock before an error is raised or the record is handed out.
        Locked header(*record);
        good = GoodHeader(header.Data(), record->GetSize());
    }
    if (!good)
        RaiseEngineError(eErrDataCorruption, headerName.c_str());
    return record.release();
}

// Gives up one reference. With two strips on a record the first call takes the count from 2 to 1
// and the record stays; the second reaches 0 and deletes it, which also takes it out of the cache.
void Filmstrip::Release(Data* data)
{
    if (data == nullptr)
        return;
    if (--data->m_refCount <= 0)
        delete data;
}

int Filmstrip::HeaderFrameCount(Data& data)
{
    Locked header(data);
    if (header.Data() == nullptr || data.GetSize() < fmt::cHeaderSize)
        return 0;
    // A negative stored count is answered as 0, as is a header that cannot be locked or is too
    // short.
    return std::max<int>(fmt::ReadI16(header.Data() + fmt::cCountOffset), 0);
}

void Filmstrip::LoadPixels(Data& data)
{
    // The file is found through the record's own library list, not that of the strip asking, so
    // this must run before that list is dropped.
    auto pixels = std::make_unique<XMemory>(data.GetLibraryList());
    pixels->XLoadFromFile(data.m_name, "rb", 0, true);

    // Every frame's rows must lie inside the pixel file.
    bool good = true;
    {
        Locked header(data);
        const unsigned char* p = header.Data();
        if (p == nullptr || !GoodHeader(p, data.GetSize())) {
            good = false;
        } else {
            const int count = fmt::ReadI16(p + fmt::cCountOffset);
            const auto available = static_cast<uint64_t>(pixels->GetSize());
            for (int i = 0; i < count && good; ++i) {
                const unsigned char* f = p + fmt::cHeaderSize + fmt::cFrameSize * i;
                const int width = fmt::ReadI16(f + 4) - fmt::ReadI16(f);
                const int height = fmt::ReadI16(f + 6) - fmt::ReadI16(f + 2);
                // Worked out in 64 bits so that a large 32-bit offset cannot wrap round and pass.
                // With an offset of 100, rows of 8 bytes and a height of 3, the end is 124, so the
                // pixel file must hold at least 124 bytes.
                const uint64_t end = uint64_t(fmt::ReadU32(f + fmt::cPixelOffsetOffset))
                    + uint64_t(fmt::RowBytes(width)) * uint64_t(height);
                good = end <= available;
            }
        }
    }
    if (!good)
        RaiseEngineError(eErrDataCorruption, data.m_name);
    // The old pixels go only after the new ones have passed, so a failed load leaves the record as
    // it was.
    delete data.m_pixels;
    data.m_pixels = pixels.release();
}

// Builds a one-frame strip that has no file behind it. Bounds give the box for which pixels are
// stored; placement is kept beside it in the header. The record is not put into the cache, so no
// other strip can find it by name.
void Filmstrip::MakeMemoryRecord(const XRect& bounds, const XRect& placement)
{
    std::unique_ptr<Data> record(new Data(nullptr, ""));
    record->m_refCount = 1;
    record->XAllocate(fmt::cHeaderSize + fmt::cFrameSize, 0);
    {
        Locked header(*record);
        if (header.Data() == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, record->GetSize());
        WriteSingleFrameHeader(header.Data(), bounds, placement);
    }
    auto pixels = std::make_unique<XMemory>();
    // The product is formed in 64 bits before it is compared with the limit. The largest empty
    // strip, 32767 by 32767 with rows of 32768 bytes, needs 1073709056 bytes and still fits.
    const int64_t bytes = int64_t(fmt::RowBytes(bounds.right - bounds.left)) * (bounds.bottom - bounds.top);
    if (bytes > INT32_MAX)
        RaiseEngineErrorNumber(eErrOutOfMemory, -1);
    pixels->XAllocate(static_cast<int32_t>(bytes), 0);
    record->m_pixels = pixels.release();

    // The old record is released only when the new one is complete, so an error above does not
    // disturb what the strip holds.
    UnloadFilmstrip();
    m_data = record.release();
    m_frameCount = 1;
}

// Afterwards the record is in no cache and its pixels are loaded. The pointer comes by reference
// because the shared case replaces it. A record outside the cache is taken to be private already.
void Filmstrip::MakeFilmstripDataPrivate(Data*& data)
{
    if (data == nullptr)
        return;
    // With a single holder nothing needs copying: taking the record off the list is enough to keep
    // later loads from sharing it.
    if (data->m_inCache && data->m_refCount == 1) {
        RemoveFromCache(data);
        data->m_inCache = false;
    } else if (data->m_inCache) {
        // Shared: this strip takes a copy of its own, read from the file
        // again; the others keep the listed record.
        Data* copy = ReadRecord(data->GetLibraryList(), data->m_name);
        // The count drops only after the copy has been read, so a failed read leaves it correct.
        // It was at least 2 here, so it cannot reach 0 and the other strips keep the record.
        --data->m_refCount;
        data = copy;
        m_frameCount = HeaderFrameCount(*copy);
    }
    // Must happen while the record still has its library list, which FreeLibraryList drops right
    // after this call.
    if (data->m_pixels == nullptr)
        LoadPixels(*data);
    if (data->m_pixels->XLock() != nullptr)
        data->m_pixels->XUnlock();
}

// ---- loaders ----

void Filmstrip::LoadFilmstrip(const char* fileName)
{
    // Releasing first means that reloading the same name from its only holder destroys the record
    // and reads the header file again, rather than finding it in the cache.
    UnloadFilmstrip();
    const char* name = fileName != nullptr ? fileName : "";

    HeaderCacheHolder& cache = Cache();
    Data* record = nullptr;
    for (int32_t i = cache.records.GetSize() - 1; i >= 0; --i) {
        // The name alone decides a match. A shared record goes on using the library list it was
        // first read with.
        if (SameName(cache.records[i]->m_name, name)) {
            record = cache.records[i];
            ++record->m_refCount;
            break;
        }
    }
    if (record == nullptr) {
        // ReadRecord has already counted this strip, so the count is raised only for a cache hit.
        // Only the header is read here; GetBits loads the pixels when they are first wanted.
        std::unique_ptr<Data> fresh(ReadRecord(GetLibraryList(), name));
        cache.records.Append(fresh.get());
        // This flag is what makes the destructor take the record off the list, so it must be set
        // together with the append.
        fresh->m_inCache = true;
        record = fresh.release();
    }

    m_data = record;
    m_frameCount = HeaderFrameCount(*record);

    delete m_stack;
    // Cleared before the new allocation; if that throws, the destructor does not delete the old
    // stack twice.
    m_stack = nullptr;
    m_stack = new Stack;
    m_stack->InitStack(cFilmstripQueueWords);
}

void Filmstrip::LoadEmptyFilmstrip(const XSize& size)
{
    UnloadFilmstrip();
    // The header holds 16-bit coordinates.
    const int width = std::clamp(size.cx, 0, 32767);
    // Sizes outside the range are clamped, not refused: 40000 by -5 becomes 32767 by 0.
    const int height = std::clamp(size.cy, 0, 32767);
    const XRect r(0, 0, width, height);
    MakeMemoryRecord(r, r);
}

void Filmstrip::LoadBMPFilmstrip(const char* fileName, int transparentIndex)
{
    UnloadFilmstrip();
    std::unique_ptr<XMemory> bitmap = XOpenDIB(fileName, GetLibraryList(), true);
    InternalLoadPicture(bitmap.get(), transparentIndex);
}

void Filmstrip::LoadResourceFilmstrip(int id, int transparentIndex)
{
    XMemory block(nullptr);
    UnloadFilmstrip();

    plat::ModuleHandle module = nullptr;
    if (g_ShlGlobals != nullptr) {
        // The first registered resource module wins, then the instance handle, and the program's
        // own module when neither gives one.
        module = g_ShlGlobals->m_resourceModules.GetSize() > 0 ? g_ShlGlobals->m_resourceModules[0]
                                                               : g_ShlGlobals->m_hInstance;
    }
    if (module == nullptr)
        module = plat::ProgramModule();
    plat::ResourceHandle resource =
        plat::FindModuleResource(module, plat::ResName::Number(plat::rt::Bitmap), plat::ResName::Number(id));
    if (resource == nullptr)
        RaiseEngineErrorNumber(eErrResourceNotFound, id);
    const auto* data = static_cast<const unsigned char*>(plat::ResourceData(module, resource));
    uint32_t size = plat::ResourceSize(module, resource);
    // The size is passed on as a signed 32-bit number, so larger values are refused before the
    // cast.
    if (data == nullptr || size == 0 || size >= uint32_t(INT32_MAX))
        RaiseEngineErrorNumber(eErrResourceDidntLoad, id);
    // A bitmap resource is a packed bitmap; one that still carries its
    // file's 14-byte head is taken from behind it.
    if (size >= cBmpFileHeaderSize + cDibInfoHeaderSize && data[0] == 'B' && data[1] == 'M') {
        data += cBmpFileHeaderSize;
        // Pointer and size move together, so the later checks measure the packed bitmap alone.
        size -= cBmpFileHeaderSize;
    }
    block.XAllocate(data, static_cast<int32_t>(size), 0);
    InternalLoadPicture(&block, transparentIndex);
}

void Filmstrip::InternalLoadPicture(XMemory* bitmap, int transparentIndex)
{
    if (bitmap == nullptr)
        RaiseEngineError(eErrDataCorruption, "(Damaged bitmap)");
    // Working copy of the picture in game palette indices, with rows bottom-up and padded as in
    // the bitmap. It lets the source block be unlocked before the strip is built.
    std::vector<unsigned char> picture;
    int32_t width = 0;
    int32_t height = 0;
    {
        Locked block(*bitmap);
        const unsigned char* p = block.Data();
        const size_t size = p != nullptr ? static_cast<size_t>(bitmap->GetSize()) : 0;
        plat::BitmapInfoHeader info;
        if (!plat::ReadBitmapInfoHeader(p, size, info))
            RaiseEngineError(eErrDataCorruption, "(Damaged bitmap)");
        // Tested before the full check so that a sound bitmap of another depth gets its own
        // message.
        if (info.planes != 1 || info.bitCount != 8)
            RaiseEngineError(eErrDataCorruption, "(Not 8 bit art)");
        DibLayout layout;
        if (!CheckPackedDib(p, size, layout))
            RaiseEngineError(eErrDataCorruption, "(Damaged bitmap)");
        width = info.width;
        height = info.height;
        // Ten spare bytes past the rows, as the trimming scan has always had.
        picture.resize(size_t(layout.pixelBytes) + 10);
        ConvertDIBToGamePalette(picture.data(), p, size);
    }
    const int32_t stride = fmt::RowBytes(width);
    const size_t total = size_t(stride) * size_t(height);

    // Any index outside 0 to 255, such as -1, means no transparency: the whole picture is kept and
    // the bounds equal the placement.
    if (transparentIndex < 0 || transparentIndex > 255) {
        const XRect r(0, 0, width, height);
        MakeMemoryRecord(r, r);
        unsigned char* bits = GetBits(0);
        if (bits != nullptr) {
            std::memcpy(bits, picture.data(), total);
            CloseBits();
        }
        return;
    }

    // Trim to the tight box around the pixels that are not transparent.
    const unsigned char t = XDrawPort::ColorIndexTranslate(transparentIndex);
    // Padding bytes become transparent so that they cannot stop the scans below. With a width of 5
    // and a stride of 8, bytes 5 to 7 of each row are filled.
    for (int32_t row = 0; row < height; ++row)
        std::memset(picture.data() + size_t(row) * size_t(stride) + size_t(width), t, size_t(stride - width));

    size_t leading = 0;
    while (leading < total && picture[leading] == t)
        ++leading;
    // Nothing visible, or no pixels at all: the bounds are empty, but the placement keeps the full
    // picture size.
    if (leading >= total) {
        MakeMemoryRecord(XRect(0, 0, 0, 0), XRect(0, 0, width, height));
        return;
    }
    size_t trailing = 0;
    while (trailing < total && picture[total - 1 - trailing] == t)
        ++trailing;
    // Rows are stored bottom-up: leading bytes are the lowest rows.
    const int32_t bottom = height - static_cast<int32_t>(leading / size_t(stride));
    // Division drops only whole transparent rows. With a height of 10 and a stride of 8, 20
    // leading bytes give bottom 10 - 2 = 8 and 9 trailing bytes give top 1, so rows 1 to 7 stay.
    const int32_t top = static_cast<int32_t>(trailing / size_t(stride));

    // Here y counts from the top of the picture, while row 0 in memory is the lowest, hence height
    // - 1 - y.
    const auto columnUsed = [&](int32_t x) {
        for (int32_t y = top; y < bottom; ++y) {
            if (picture[size_t(height - 1 - y) * size_t(stride) + size_t(x)] != t)
                return true;
        }
        return false;
    };
    // Both scans may run over padding columns, which count as unused after the fill above. At
    // least one visible pixel exists by now, so they stop on a used column.
    int32_t left = 0;
    while (left < stride - 1 && !columnUsed(left))
        ++left;
    int32_t right = stride - 1;
    while (right > left && !columnUsed(right))
        --right;
    // Makes right exclusive, like bottom: if the last used column is 6, right is 7 and the width
    // is 7 - left.
    ++right;

    MakeMemoryRecord(XRect(left, top, right, bottom), XRect(0, 0, width, height));
    unsigned char* bits = GetBits(0);
    if (bits == nullptr)
        return;
    const int32_t rowBytes = fmt::RowBytes(right - left);
    // A trimmed row is padded again and can reach past the source row. With a stride of 12, left 9
    // and right 10, a new row of 4 bytes finds only 3 to copy; the fourth is filled with the
    // transparent index.
    const size_t copy = size_t(std::min(rowBytes, stride - left));
    unsigned char* out = bits;
    // Goes from the lowest kept row up to the top one, so the stored rows stay bottom-up.
    for (int32_t y = bottom - 1; y >= top; --y, out += rowBytes) {
        std::memcpy(out, picture.data() + size_t(height - 1 - y) * size_t(stride) + size_t(left), copy);
        std::memset(out + copy, t, size_t(rowBytes) - copy);
    }
    CloseBits();
}

// Writes one byte for every pixel byte of the bitmap, row padding included, so the destination
// must hold the full padded picture. The bitmap is checked again here because it arrives as a bare
// pointer and a size.
void Filmstrip::ConvertDIBToGamePalette(unsigned char* destination, const unsigned char* bitmap, size_t size)
{
    plat::BitmapInfoHeader info;
    if (bitmap == nullptr || !plat::ReadBitmapInfoHeader(bitmap, size, info))
        RaiseEngineError(eErrDataCorruption, "(Damaged bitmap)");
    if (info.planes != 1 || info.bitCount != 8)
        RaiseEngineError(eErrDataCorruption, "(Not 8 bit art)");
    DibLayout layout;
    if (!CheckPackedDib(bitmap, size, layout))
        RaiseEngineError(eErrDataCorruption, "(Damaged bitmap)");

    // One game index for each bitmap index; the colour table follows the
    // 40-byte header, and indices past its end count as black.
    const unsigned char* table = bitmap + cDibInfoHeaderSize;
    unsigned char map[256];
    for (int i = 0; i < 256; ++i) {
        unsigned blue = 0, green = 0, red = 0;
        if (uint32_t(i) < layout.colorCount) {
            blue = table[4 * i];
            green = table[4 * i + 1];
            red = table[4 * i + 2];
        }
        const plat::ColorQuad& ideal = XAbstractDraw::theirIdealBitmap.bmiColors[i];
        // An entry that already equals the ideal palette keeps its index, even if another entry
        // has the same colour. Entries 0 and 255 go through the colour lookup even when they
        // match.
        if (i == 0 || i == 255 || red != ideal.red || green != ideal.green || blue != ideal.blue)
            map[i] = XDrawPort::ITableLookup(XDrawPort::ColorKey(red, green, blue));
        else
            map[i] = static_cast<unsigned char>(i);
    }
    // Eight pixels to a word: a byte-wise store may alias anything, so a
    // byte loop reloads its bounds at every pixel (a room's background is a
    // third of a million of them).
    const unsigned char* pixels = bitmap + layout.pixelOffset;
    const size_t count = layout.pixelBytes;
    size_t n = 0;
    // The pixel at n + k goes into bits 8k and up, so on a little-endian machine the bytes land in
    // their original order. For 20 pixels, two words cover 16 and the loop below does the last 4.
    for (; n + 8 <= count; n += 8) {
        uint64_t word = 0;
        for (int k = 0; k < 8; ++k)
            word |= uint64_t(map[pixels[n + k]]) << (8 * k);
        // Copied as bytes because the destination need not be aligned for a 64-bit store.
        std::memcpy(destination + n, &word, sizeof word);
    }
    for (; n < count; ++n)
        destination[n] = map[pixels[n]];
}

bool Filmstrip::GetBitmapInfoHeader(const char* fileName, BitmapFileHeader& fileHeader,
    plat::BitmapInfoHeader& infoHeader) const
{
    XMemory file(GetLibraryList());
    // When the file cannot be loaded, neither output is touched. A file that is too short resets
    // both, and one with a wrong type mark leaves them filled in but still answers false.
    if (file.XLoadFromFile(fileName, "rb", 0, false) != eErrNone)
        return false;
    Locked block(file);
    const unsigned char* p = block.Data();
    if (p == nullptr || file.GetSize() < int32_t(cBmpFileHeaderSize + cDibInfoHeaderSize)) {
        fileHeader = BitmapFileHeader();
        infoHeader = plat::BitmapInfoHeader();
        infoHeader.size = 0;
        infoHeader.planes = 0;
        return false;
    }
    // Reading field by field follows the file's packed layout, 2 + 4 + 2 + 2 + 4 = 14 bytes,
    // whatever padding the struct has in memory.
    plat::ByteReader header(p, cBmpFileHeaderSize);
    fileHeader.type = header.U16();
    fileHeader.size = header.U32();
    fileHeader.reserved1 = header.U16();
    fileHeader.reserved2 = header.U16();
    fileHeader.offBits = header.U32();
    plat::ReadBitmapInfoHeader(p + cBmpFileHeaderSize, cDibInfoHeaderSize, infoHeader);
    return fileHeader.type == cBmpFileType;
}

// ---- releasing and detaching ----

void Filmstrip::UnloadFilmstrip()
{
    // The pointer is dropped whatever the count: this strip no longer holds
    // a reference, so it must not reach the record again.
    Data* data = m_data;
    m_data = nullptr;
    m_frameCount = 0;
    // Comes last because it may delete the record. The stack is not touched here.
    Release(data);
}

void Filmstrip::FreeLibraryList()
{
    // The flag makes a repeated call skip the record and go straight to the strip's own list.
    if (m_data != nullptr && !m_data->m_libraryListDropped) {
        // Must come first: it may have to read the header and pixels through the list about to be
        // dropped, and it keeps strips sharing the record from losing theirs.
        MakeFilmstripDataPrivate(m_data);
        m_data->XMemory::FreeLibraryList();
        if (m_data->m_pixels != nullptr)
            m_data->m_pixels->FreeLibraryList();
        m_data->m_libraryListDropped = true;
    }
    delete m_LibraryList;
    m_LibraryList = nullptr;
}

// ---- pixels ----

unsigned char* Filmstrip::GetBits(int frame)
{
    if (m_data == nullptr)
        return nullptr;
    // The first request for pixels pays for the file read; every strip sharing the record then
    // uses the same block.
    if (m_data->m_pixels == nullptr)
        LoadPixels(*m_data);
    Frame f;
    // The frame is looked up before locking, so a bad frame number returns null with no lock held.
    if (!ReadFrame(frame, f))
        return nullptr;
    auto* pixels = static_cast<unsigned char*>(m_data->m_pixels->XLock());
    if (pixels == nullptr)
        return nullptr;
    // The lock stays in force while the caller uses the pointer. Each non-null result needs one
    // CloseBits; a null result needs none.
    return pixels + f.offset;
}

void Filmstrip::CloseBits()
{
    if (m_data != nullptr && m_data->m_pixels != nullptr)
        m_data->m_pixels->XUnlock();
}

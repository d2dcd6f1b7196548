// The drawing layer's objects: colours, palettes, bitmaps, brushes, pens and
// draw contexts.

#include "Platform/Draw/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Platform/Backend.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/WindowSystem/WindowObject.h"

namespace plat {

namespace {

// Owns the live objects of one kind; a handle is valid while its object is
// in here (stock objects are registered too, never removed).
template <typename T>
class Registry {
public:
    // The registry takes ownership and hands back the bare address, which serves as the handle.
    // Callers never own what they get; the object lives until Remove erases its entry.
    T* Add(std::unique_ptr<T> object)
    {
        // The address is read before the move, because it is both the map key and the return value
        // and object is empty afterwards.
        T* raw = object.get();
        m_Objects.emplace(raw, std::move(object));
        return raw;
    }
    // Records the address without owning it, so a stock object must be stored somewhere that
    // outlives its use as a handle.
    void AddStock(T* object) { m_Stock.insert(object); }
    // Looks the pointer value up and does not dereference it, so a handle whose object has been
    // destroyed can still be tested here. Null is answered before the lookup.
    T* Find(T* handle) const
    {
        if (handle == nullptr)
            return nullptr;
        if (m_Objects.count(handle) != 0 || m_Stock.count(handle) != 0)
            return handle;
        return nullptr;
    }
    // Erasing the entry also destroys the object, so pointers to it are dead on return. Stock
    // objects are not in m_Objects, hence the answer for them is false.
    bool Remove(T* handle) { return m_Objects.erase(handle) != 0; }
    // Visits the owned objects and skips the stock ones. The callback may change the objects but
    // must not add to or remove from this registry, since that could invalidate the running
    // iteration.
    template <typename F>
    void ForEach(F f)
    {
        for (auto& entry : m_Objects)
            f(*entry.first);
    }

private:
    std::unordered_map<T*, std::unique_ptr<T>> m_Objects;
    std::unordered_set<T*> m_Stock;
};

// The registries are function-local statics, so they are built on first call and can be used
// during the start-up of other statics, whatever the order of initialisation.
Registry<BitmapObject>& Bitmaps()
{
    static Registry<BitmapObject> s_Bitmaps;
    return s_Bitmaps;
}
Registry<BrushObject>& Brushes()
{
    static Registry<BrushObject> s_Brushes;
    return s_Brushes;
}
Registry<PenObject>& Pens()
{
    static Registry<PenObject> s_Pens;
    return s_Pens;
}
Registry<PaletteObject>& Palettes()
{
    static Registry<PaletteObject> s_Palettes;
    return s_Palettes;
}
Registry<DrawContext>& Contexts()
{
    static Registry<DrawContext> s_Contexts;
    return s_Contexts;
}

// The stock objects, made and registered on first use.
struct StockObjects {
    BrushObject nullBrush;
    BrushObject whiteBrush;
    BrushObject blackBrush;
    PenObject nullPen;
    PenObject blackPen;
    PenObject whitePen;
    PaletteObject defaultPalette;

    // Sets the colours and styles, then marks each object as stock and registers its address. The
    // flag makes the Destroy functions report success without removing anything; the registration
    // makes the Live checks accept the handle.
    StockObjects()
    {
        nullBrush.isNull = true;
        whiteBrush.color = RgbColor(255, 255, 255);
        blackBrush.color = RgbColor(0, 0, 0);
        nullPen.style = PenStyle::Null;
        blackPen.color = RgbColor(0, 0, 0);
        whitePen.color = RgbColor(255, 255, 255);
        for (BrushObject* b : {&nullBrush, &whiteBrush, &blackBrush}) {
            b->stock = true;
            Brushes().AddStock(b);
        }
        for (PenObject* p : {&nullPen, &blackPen, &whitePen}) {
            p->stock = true;
            Pens().AddStock(p);
        }
        defaultPalette.stock = true;
        defaultPalette.entries = DefaultPaletteEntries();
        Palettes().AddStock(&defaultPalette);
    }
};

// The first call builds and registers the stock objects; later calls just return them. Their
// addresses stay fixed because the struct is a static, which is what lets them be used as handles.
StockObjects& Stock()
{
    static StockObjects s_Stock;
    return s_Stock;
}

struct Rgb {
    uint8_t r, g, b;
};

// Static colours of the system palette, by system index.
constexpr Rgb kLowStatic[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
// Element 0 belongs to system index 246 and element 9 to index 255, so a lookup subtracts 246
// first.
constexpr Rgb kHighStatic[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                 {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

// Indexed directly by SystemColor, so the rows must stay in the order of the syscolor indices. A
// row left out at the end would compile and read as black.
constexpr Rgb kSystemColors[syscolor::Count] = {
    {212, 208, 200}, // ScrollBar
    {58, 110, 165},  // Background
    {10, 36, 106},   // ActiveCaption
    {128, 128, 128}, // InactiveCaption
    {212, 208, 200}, // Menu
    {255, 255, 255}, // Window
    {0, 0, 0},       // WindowFrame
    {0, 0, 0},       // MenuText
    {0, 0, 0},       // WindowText
    {255, 255, 255}, // CaptionText
    {212, 208, 200}, // ActiveBorder
    {212, 208, 200}, // InactiveBorder
    {128, 128, 128}, // AppWorkspace
    {10, 36, 106},   // Highlight
    {255, 255, 255}, // HighlightText
    {212, 208, 200}, // ButtonFace
    {128, 128, 128}, // ButtonShadow
    {128, 128, 128}, // GrayText
    {0, 0, 0},       // ButtonText
    {212, 208, 200}, // InactiveCaptionText
    {255, 255, 255}, // ButtonHighlight
};

// Expects an index from 0 to 255. Indices 10 to 245 have no static colour and come back as a
// default-constructed entry. Index 250, for example, takes kHighStatic[4], which is {0, 255, 0}.
PaletteEntry SystemPaletteEntry(int i)
{
    PaletteEntry e;
    const Rgb* c = nullptr;
    if (i < 10)
        c = &kLowStatic[i];
    else if (i >= 246)
        c = &kHighStatic[i - 246];
    if (c != nullptr) {
        e.red = c->r;
        e.green = c->g;
        e.blue = c->b;
    }
    return e;
}

} // namespace

// ---------------------------------------------------------------------------
// Live checks

BitmapObject* LiveBitmap(BitmapHandle h)
{
    // There are no stock bitmaps, so unlike the brush, pen and palette checks this needs no call
    // to Stock first.
    return Bitmaps().Find(h);
}
BrushObject* LiveBrush(BrushHandle h)
{
    // Makes sure the stock brushes are registered before the lookup; the result of the call is not
    // needed.
    Stock();
    return Brushes().Find(h);
}
PenObject* LivePen(PenHandle h)
{
    Stock();
    return Pens().Find(h);
}
PaletteObject* LivePalette(PaletteHandle h)
{
    Stock();
    return Palettes().Find(h);
}
DrawContext* LiveContext(DcHandle h)
{
    return Contexts().Find(h);
}

Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch, such as one ending at 10 and one starting at 10, count as not
    // meeting. They give a default Rect instead of one with crossed or equal edges.
    if (IsEmpty(r))
        return Rect{};
    return r;
}

// ---------------------------------------------------------------------------
// Colours

ColorRef SystemColor(int index)
{
    // An index outside the table gives 0 instead of reading past its end.
    if (index < 0 || index >= syscolor::Count)
        return 0;
    const Rgb& c = kSystemColors[index];
    return RgbColor(c.r, c.g, c.b);
}

// Positions in this list are not system indices past the tenth: entries 10 to 19 hold system
// colours 246 to 255, so entry 10 is {255, 251, 240}. The list is built once by the lambda, and
// the returned reference stays good for later calls.
const std::vector<PaletteEntry>& DefaultPaletteEntries()
{
    static const std::vector<PaletteEntry> s_Entries = [] {
        std::vector<PaletteEntry> v;
        for (int i = 0; i < 10; ++i)
            v.push_back(SystemPaletteEntry(i));
        for (int i = 246; i < 256; ++i)
            v.push_back(SystemPaletteEntry(i));
        return v;
    }();
    return s_Entries;
}

// Reads up to 256 entries whatever the caller has filled in, so the table must be full size.
uint8_t NearestIndex(const ColorQuad* table, uint32_t rgb)
{
    const int r = int((rgb >> 16) & 0xFF), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    int best = 0;
    // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so entry 0 is
    // accepted on the first pass.
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < 256; ++i) {
        const int dr = table[i].red - r, dg = table[i].green - g, db = table[i].blue - b;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry when two are equally near. An exact match
        // ends the search, as nothing later can beat it.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return uint8_t(best);
}

uint32_t ResolveColor(const DrawContext& dc, ColorRef color)
{
    // The top byte tells the two forms apart. With the palette flag the low 16 bits are an index;
    // otherwise the value carries its own channels and the palette plays no part.
    if ((color & 0xFF000000) == kPaletteIndexFlag) {
        const std::vector<PaletteEntry>* entries = &DefaultPaletteEntries();
        // A context with no palette of its own, or one that is no longer live, falls back to the
        // default entries.
        if (PaletteObject* p = LivePalette(dc.palette))
            entries = &p->entries;
        const size_t i = color & 0xFFFF;
        // An index past the end takes entry 0. That entry exists because MakePalette refuses an
        // empty palette and the default one has 20 entries.
        const PaletteEntry e = i < entries->size() ? (*entries)[i] : (*entries)[0];
        return (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
    }
    return (uint32_t(RedOf(color)) << 16) | (uint32_t(GreenOf(color)) << 8) | BlueOf(color);
}

uint32_t ValueInView(const PixelView& view, uint32_t rgb)
{
    // On an 8-bit view the result is an index into that view's own table, so it must not be reused
    // for another bitmap. An 8-bit view must therefore carry a table; ViewOfBitmap sets it.
    if (view.depth == 8)
        return NearestIndex(view.colors, rgb);
    return rgb & 0x00FFFFFF;
}

// ---------------------------------------------------------------------------
// Palettes

int SystemPaletteEntries(int start, int count, PaletteEntry* out)
{
    if (out == nullptr || count <= 0)
        return 0;
    int n = 0;
    // The requested range is clipped to the table and the survivors are packed from out[0]. A
    // start of -2 with a count of 5 writes entries 0, 1 and 2 and returns 3.
    for (int i = std::max(start, 0); i < kSystemPaletteSize && i < start + count; ++i)
        out[n++] = SystemPaletteEntry(i);
    return n;
}

int SystemPaletteMode()
{
    return kSystemPaletteStatic;
}

PaletteHandle MakePalette(const PaletteEntry* entries, int count)
{
    // The lower limit of one entry matters beyond this check: ResolveColor reads entry 0 as its
    // fallback without testing for an empty list.
    if (entries == nullptr || count < 1 || count > 256)
        return nullptr;
    auto p = std::make_unique<PaletteObject>();
    // The entries are copied, so the caller's array can go away after the call.
    p->entries.assign(entries, entries + count);
    return Palettes().Add(std::move(p));
}

PaletteHandle DefaultPalette()
{
    return &Stock().defaultPalette;
}

int PaletteEntries(PaletteHandle palette, int start, int count, PaletteEntry* out)
{
    PaletteObject* p = LivePalette(palette);
    if (p == nullptr || out == nullptr || count <= 0)
        return 0;
    int n = 0;
    // Clips as SystemPaletteEntries does, but against this palette's own size: 5 entries from 18
    // in a palette of 20 write 2.
    for (int i = std::max(start, 0); i < int(p->entries.size()) && i < start + count; ++i)
        out[n++] = p->entries[size_t(i)];
    return n;
}

int PaletteSize(PaletteHandle palette)
{
    PaletteObject* p = LivePalette(palette);
    return p != nullptr ? int(p->entries.size()) : 0;
}

bool DestroyPalette(PaletteHandle palette)
{
    PaletteObject* p = LivePalette(palette);
    if (p == nullptr)
        return false;
    // Stock palettes are left in place, yet the caller gets success, so code that destroys
    // whatever it was given needs no special case.
    if (p->stock)
        return true;
    // Contexts still using the palette are switched back to the default, which they store as null,
    // before the object goes. Otherwise they would hold the address of a destroyed palette.
    Contexts().ForEach([&](DrawContext& dc) {
        if (dc.palette == palette)
            dc.palette = nullptr;
    });
    return Palettes().Remove(palette);
}

// ---------------------------------------------------------------------------
// Bitmaps

bool ReadBitmapInfoHeader(const uint8_t* bytes, size_t length, BitmapInfoHeader& out)
{
    // Input that is too short is refused before anything is read, and out keeps its old contents.
    if (bytes == nullptr || length < kBitmapInfoHeaderSize)
        return false;
    // The reader covers the header alone, even when more bytes follow. The order of the reads
    // below is the layout, and WriteBitmapInfoHeader has to keep the same order.
    ByteReader in(bytes, kBitmapInfoHeaderSize);
    out.size = in.U32();
    out.width = in.I32();
    out.height = in.I32();
    out.planes = in.U16();
    out.bitCount = in.U16();
    out.compression = in.U32();
    out.sizeImage = in.U32();
    out.xPelsPerMeter = in.I32();
    out.yPelsPerMeter = in.I32();
    out.colorsUsed = in.U32();
    out.colorsImportant = in.U32();
    return true;
}

void WriteBitmapInfoHeader(const BitmapInfoHeader& h, uint8_t* out)
{
    // The fields are gathered in a vector because ByteWriter appends to one; the finished bytes
    // are copied out at the end.
    std::vector<uint8_t> bytes;
    bytes.reserve(kBitmapInfoHeaderSize);
    ByteWriter w(bytes);
    w.U32(h.size);
    w.I32(h.width);
    w.I32(h.height);
    w.U16(h.planes);
    w.U16(h.bitCount);
    w.U32(h.compression);
    w.U32(h.sizeImage);
    w.I32(h.xPelsPerMeter);
    w.I32(h.yPelsPerMeter);
    w.U32(h.colorsUsed);
    w.U32(h.colorsImportant);
    // There is no length to check against, so out must have room for the whole header.
    std::copy(bytes.begin(), bytes.end(), out);
}

// Rounds the bits of a row up to whole 32-bit units. Ten pixels of 8 bits are 80 bits, (80 + 31) /
// 32 = 3 units, so 12 bytes. A width or depth out of range gives 0.
uint32_t PackedRowBytes(int32_t width, int bitCount)
{
    if (width <= 0 || width > kMaxBitmapSide || bitCount <= 0 || bitCount > 32)
        return 0;
    return uint32_t(((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4);
}

namespace {

// The common maker behind the Create functions. The sign of height selects the row order: negative
// for top-down, positive for bottom-up. The result is zeroed, registered and owned by the
// registry; null means a refused size or depth, or no memory.
BitmapObject* MakeBitmap(int32_t width, int32_t height, int bitCount)
{
    if (width <= 0 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide ||
        height > kMaxBitmapSide)
        return nullptr;
    if (bitCount != 8 && bitCount != 32)
        return nullptr;
    // Negating cannot overflow here, because the check above has limited height to kMaxBitmapSide
    // in both directions.
    const int32_t rows = height < 0 ? -height : height;
    const uint32_t rowBytes = PackedRowBytes(width, bitCount);
    // Multiplied as size_t and compared with the limit before allocating, so a wide and tall
    // bitmap cannot slip through with a product wrapped at 32 bits.
    const size_t bytes = size_t(rowBytes) * size_t(rows);
    if (bytes > kMaxBitmapBytes)
        return nullptr;
    auto b = std::make_unique<BitmapObject>();
    b->storage.reset(static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1)));
    // std::calloc reports failure with null instead of throwing. The unfinished object is not
    // registered yet and is freed by its unique_ptr.
    if (!b->storage)
        return nullptr;
    b->width = width;
    b->height = rows;
    b->topDown = height < 0;
    b->bitCount = bitCount;
    b->rowBytes = int32_t(rowBytes);
    return Bitmaps().Add(std::move(b));
}

} // namespace

BitmapHandle CreatePixelBitmap(DcHandle, const BitmapInfoHeader& header, const ColorQuad* colors, int colorCount,
                               uint8_t** bits)
{
    // Cleared before any check, so each failing return leaves the caller with a null pixel
    // pointer.
    if (bits != nullptr)
        *bits = nullptr;
    // A compression value other than 0 is refused, as the pixels are handled as plain rows.
    if (header.compression != 0)
        return nullptr;
    BitmapObject* b = MakeBitmap(header.width, header.height, header.bitCount);
    if (b == nullptr)
        return nullptr;
    // A colour table matters to 8-bit bitmaps and is ignored for 32-bit ones. The count is clamped
    // to 0 to 256, and entries beyond it keep their default value.
    if (b->bitCount == 8 && colors != nullptr) {
        const int n = std::clamp(colorCount, 0, 256);
        std::copy(colors, colors + n, b->colors);
    }
    // The pointer is lent: the bitmap still owns the pixels, and they go when DestroyBitmap is
    // called. Rows lie in storage order, so for a positive header height the first row is the
    // bottom one.
    if (bits != nullptr)
        *bits = b->storage.get();
    return b;
}

// Unpacks 1-bit source rows into one byte per pixel, which lets the 8-bit drawing paths work on
// mono bitmaps unchanged. Without source bits the pixels stay 0.
BitmapHandle CreateMonoBitmap(int32_t width, int32_t height, const uint8_t* bits)
{
    if (height <= 0)
        return nullptr;
    // The height is negated to get top-down storage, so that storage row y is source row y in the
    // loop below.
    BitmapObject* b = MakeBitmap(width, -height, 8);
    if (b == nullptr)
        return nullptr;
    b->mono = true;
    // Entries 2 to 255 keep the same default as entry 0. NearestIndex takes the lowest index on a
    // tie, so while the table stays like this it yields 0 or 1, as mono pixels require.
    b->colors[1] = ColorQuad{255, 255, 255, 0};
    if (bits != nullptr) {
        // Source rows are padded to 16 bits: a width of 10 takes (10 + 15) / 16 * 2 = 2 bytes and
        // a width of 17 takes 4. The stored rows use rowBytes instead, so the two strides differ.
        const size_t packed = ((size_t(width) + 15) / 16) * 2;
        // The highest bit of a source byte is its leftmost pixel. For x = 10 the byte is 1 and the
        // shift is 7 - 2 = 5.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                b->storage[size_t(y) * size_t(b->rowBytes) + size_t(x)] =
                    uint8_t((bits[size_t(y) * packed + size_t(x) / 8] >> (7 - x % 8)) & 1);
    }
    return b;
}

BitmapHandle CreateDisplayBitmap(DcHandle, int32_t width, int32_t height)
{
    // A negative height would ask MakeBitmap for top-down rows, so it is refused here and display
    // bitmaps come out bottom-up.
    if (height <= 0)
        return nullptr;
    return MakeBitmap(width, height, 32);
}

// On failure out is left as it was. On success out.bits is borrowed from the bitmap and is good
// until the bitmap is destroyed.
bool QueryBitmap(BitmapHandle bitmap, BitmapFacts& out)
{
    BitmapObject* b = LiveBitmap(bitmap);
    if (b == nullptr)
        return false;
    out.width = b->width;
    out.height = b->height;
    out.bitCount = b->bitCount;
    out.mono = b->mono;
    out.topDown = b->topDown;
    out.rowBytes = b->rowBytes;
    out.bits = b->storage.get();
    return true;
}

namespace {

// The entries of a 256-entry colour table that start .. start + count - 1
// covers: [first, last), empty (first == last) when none.
std::pair<int, int> ColorTableRange(int start, int count)
{
    const int first = std::clamp(start, 0, 256);
    // Added in 64 bits so that a large count cannot overflow, and clamped from first upwards so
    // that last is not below it. Start 250 with count 10 gives [250, 256).
    const int last = int(std::clamp<int64_t>(int64_t(start) + count, first, 256));
    return {first, last};
}

} // namespace

int ReadBitmapColors(BitmapHandle bitmap, int start, int count, ColorQuad* out)
{
    BitmapObject* b = LiveBitmap(bitmap);
    if (b == nullptr || b->bitCount != 8 || out == nullptr || count <= 0)
        return 0;
    // One copy of the range (the stage reads the whole table twice a frame).
    const auto [first, last] = ColorTableRange(start, count);
    // out is filled from its beginning with however many entries survive the clipping, and the
    // return value tells how many that was.
    std::copy(b->colors + first, b->colors + last, out);
    return last - first;
}

int WriteBitmapColors(BitmapHandle bitmap, int start, int count, const ColorQuad* colors)
{
    BitmapObject* b = LiveBitmap(bitmap);
    if (b == nullptr || b->bitCount != 8 || colors == nullptr || count <= 0)
        return 0;
    const auto [first, last] = ColorTableRange(start, count);
    // Changes the table in place. Pixels keep their indices, so existing pixels take on the new
    // colours, and views already made see the change because they point at this table.
    std::copy(colors, colors + (last - first), b->colors + first);
    return last - first;
}

bool DestroyBitmap(BitmapHandle bitmap)
{
    if (LiveBitmap(bitmap) == nullptr)
        return false;
    // Contexts that still have the bitmap selected are left without one. TargetOf then gives them
    // an invalid view, and drawing on them fails.
    Contexts().ForEach([&](DrawContext& dc) {
        if (dc.bitmap == bitmap)
            dc.bitmap = nullptr;
    });
    return Bitmaps().Remove(bitmap);
}

// The view borrows the pixels and the colour table and owns nothing, so it must not outlive the
// bitmap.
PixelView ViewOfBitmap(BitmapObject& b)
{
    PixelView v;
    v.width = b.width;
    v.height = b.height;
    v.depth = b.bitCount;
    v.mono = b.mono;
    v.colors = b.colors;
    if (b.topDown) {
        v.row0 = b.storage.get();
        v.stride = b.rowBytes;
    } else {
        // Bottom-up storage keeps the top row last, so the view starts there and walks backwards.
        // With 3 rows of 12 bytes, row0 is at offset 24, the stride is -12 and row 2 lands on
        // offset 0.
        v.row0 = b.storage.get() + ptrdiff_t(b.height - 1) * b.rowBytes;
        v.stride = -ptrdiff_t(b.rowBytes);
    }
    return v;
}

// ---------------------------------------------------------------------------
// Brushes and pens

BrushHandle MakeSolidBrush(ColorRef color)
{
    auto b = std::make_unique<BrushObject>();
    // The colour is kept as given and resolved at drawing time. A palette-index colour can
    // therefore come out differently in contexts with different palettes.
    b->color = color;
    return Brushes().Add(std::move(b));
}

PenHandle MakePen(PenStyle style, int width, ColorRef color)
{
    auto p = std::make_unique<PenObject>();
    // Any style other than Null is stored as Solid, so the drawing code has just the two cases to
    // tell apart.
    p->style = style == PenStyle::Null ? PenStyle::Null : PenStyle::Solid;
    // The width is stored only; the shape functions draw one-pixel lines and do not read it.
    p->width = width;
    p->color = color;
    return Pens().Add(std::move(p));
}

BrushHandle NullBrush()
{
    return &Stock().nullBrush;
}
BrushHandle WhiteBrush()
{
    return &Stock().whiteBrush;
}
BrushHandle BlackBrush()
{
    return &Stock().blackBrush;
}
PenHandle NullPen()
{
    return &Stock().nullPen;
}
PenHandle BlackPen()
{
    return &Stock().blackPen;
}
PenHandle WhitePen()
{
    return &Stock().whitePen;
}

bool DestroyBrush(BrushHandle brush)
{
    BrushObject* b = LiveBrush(brush);
    if (b == nullptr)
        return false;
    if (b->stock)
        return true;
    // Contexts using this brush go back to the white one that NewContext gives them. Together with
    // the check in UseBrush, this keeps a context's brush live at all times.
    Contexts().ForEach([&](DrawContext& dc) {
        if (dc.brush == brush)
            dc.brush = WhiteBrush();
    });
    return Brushes().Remove(brush);
}

bool DestroyPen(PenHandle pen)
{
    PenObject* p = LivePen(pen);
    if (p == nullptr)
        return false;
    if (p->stock)
        return true;
    // The same rule as for brushes, with the black pen as the replacement.
    Contexts().ForEach([&](DrawContext& dc) {
        if (dc.pen == pen)
            dc.pen = BlackPen();
    });
    return Pens().Remove(pen);
}

// ---------------------------------------------------------------------------
// Contexts

namespace {

// The list of drawn rectangles of the last window context closed on this
// thread, emptied: the next window context takes its storage, so a frame's
// marks allocate nothing once the first frame has sized it.
std::vector<Rect>& SpareDrawnList()
{
    thread_local std::vector<Rect> s_Spare;
    return s_Spare;
}

// Kept apart from the drawn list because one window context takes both at the same time.
std::vector<Rect>& SpareWrittenList()
{
    thread_local std::vector<Rect> s_Spare;
    return s_Spare;
}

// Gives a context its starting brush and pen. It is not registered yet: the caller finishes
// setting it up and then adds it to Contexts, which makes the handle valid.
std::unique_ptr<DrawContext> NewContext()
{
    auto dc = std::make_unique<DrawContext>();
    dc->brush = WhiteBrush();
    dc->pen = BlackPen();
    return dc;
}

} // namespace

// The new context has no bitmap, so drawing on it fails until UseBitmap selects one. The context
// passed in is not used.
DcHandle OpenMemoryContext(DcHandle)
{
    return Contexts().Add(NewContext());
}

bool DestroyContext(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    // Window contexts are refused, as they have to end in CloseWindowContext, which presents what
    // was drawn.
    if (c == nullptr || c->isWindow)
        return false;
    return Contexts().Remove(dc);
}

DcHandle OpenWindowContext(WindowHandle window)
{
    WindowHandle target = window;
    // Null stands for the main window. Its surface is not tested here; TargetOf and
    // CloseWindowContext look for it when they need it.
    if (window == nullptr) {
        target = MainWindow();
    } else {
        WindowObject* w = LiveWindow(window);
        if (w == nullptr || !w->surface)
            return nullptr;
    }
    auto dc = NewContext();
    dc->isWindow = true;
    // Takes over the spare list's storage. If another window context is open on this thread the
    // spare may already be taken, and this one then simply allocates its own. Clearing puts the
    // moved lists into a known empty state.
    dc->drawn = std::move(SpareDrawnList());
    dc->drawn.clear();
    dc->written = std::move(SpareWrittenList());
    dc->written.clear();
    // Keeps the handle exactly as asked for, null included, because CloseWindowContext compares
    // against it; the window drawn on is stored separately.
    dc->requested = window;
    dc->window = target;
    return Contexts().Add(std::move(dc));
}

bool CloseWindowContext(WindowHandle window, DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    // The window must be the same value that was passed on opening, so a context opened with null
    // is also closed with null.
    if (c == nullptr || !c->isWindow || c->requested != window)
        return false;
    // Everything still needed is moved or copied out first, because Remove destroys the context
    // and leaves c dangling.
    std::vector<Rect> drawn = std::move(c->drawn);
    std::vector<Rect> written = std::move(c->written);
    const uint64_t serial = c->writtenSerial;
    WindowHandle target = c->window;
    Contexts().Remove(dc);
    // The window may have gone or lost its surface since the context was opened. Nothing is
    // presented then, but the context is still closed and the call succeeds.
    WindowObject* w = LiveWindow(target);
    if (w != nullptr && w->surface) {
        if (!written.empty()) {
            // The written rectangles first, then those to copy.
            const int count = int(written.size());
            written.insert(written.end(), drawn.begin(), drawn.end());
            // The count marks where the written rectangles end in the joined list: with 2 written
            // and 3 drawn the list has 5 entries and the count is 2.
            CurrentBackend().PresentWritten(target, *w->surface, written.data(), int(written.size()), count, serial);
        } else if (!drawn.empty()) {
            CurrentBackend().Present(target, *w->surface, drawn.data(), int(drawn.size()));
        }
    }
    // Clearing keeps the capacity, which is the point of handing the vectors back to the spare
    // lists.
    drawn.clear();
    SpareDrawnList() = std::move(drawn);
    written.clear();
    SpareWrittenList() = std::move(written);
    return true;
}

void MarkDrawn(DrawContext& dc, const Rect& r)
{
    if (!dc.isWindow || IsEmpty(r))
        return;
    // A rectangle already covered by a single earlier one adds nothing. One covered only by
    // several together is still added.
    for (const Rect& d : dc.drawn)
        if (d.left <= r.left && d.top <= r.top && d.right >= r.right && d.bottom >= r.bottom)
            return;
    // A long list is folded into its bounds: presenting a little more is
    // cheaper than presenting many fragments.
    constexpr size_t kMaxFragments = 64;
    if (dc.drawn.size() >= kMaxFragments) {
        // The bounds start from the new rectangle, so it is included and need not be added after
        // the fold. The 65th entry thus leaves a list of one.
        Rect bounds = r;
        for (const Rect& d : dc.drawn) {
            bounds.left = std::min(bounds.left, d.left);
            bounds.top = std::min(bounds.top, d.top);
            bounds.right = std::max(bounds.right, d.right);
            bounds.bottom = std::max(bounds.bottom, d.bottom);
        }
        dc.drawn.assign(1, bounds);
        return;
    }
    dc.drawn.push_back(r);
}

void MarkWritten(DrawContext& dc, const Rect& r, uint64_t serial)
{
    if (!dc.isWindow || IsEmpty(r))
        return;
    // One serial stands for the whole written list, so rectangles of two serials cannot share it.
    // The older ones move to the drawn list before the new serial is stored.
    if (!dc.written.empty() && serial != dc.writtenSerial) {
        // The place of the earlier ones is gone: they are copied.
        for (const Rect& old : dc.written)
            MarkDrawn(dc, old);
        dc.written.clear();
    }
    constexpr size_t kMaxWritten = 64;
    if (dc.written.size() >= kMaxWritten) {
        // The pixels are in the surface as well, so the rectangle can be shown by copying. Handing
        // it on keeps the written list at 64 entries at most.
        MarkDrawn(dc, r);
        return;
    }
    dc.writtenSerial = serial;
    dc.written.push_back(r);
}

// Looked up afresh for each operation, since the window, its surface or the selected bitmap may
// have changed since the last one. The view borrows the pixels and should not be kept.
PixelView TargetOf(DrawContext& dc)
{
    if (dc.isWindow) {
        WindowObject* w = LiveWindow(dc.window);
        if (w == nullptr || !w->surface)
            return PixelView{};
        ScreenSurface& s = *w->surface;
        PixelView v;
        v.row0 = reinterpret_cast<uint8_t*>(s.pixels.data());
        // The surface's pitch counts 32-bit pixels, while a view's stride counts bytes.
        v.stride = ptrdiff_t(s.pitch) * 4;
        v.width = s.width;
        v.height = s.height;
        v.depth = 32;
        return v;
    }
    if (BitmapObject* b = LiveBitmap(dc.bitmap))
        return ViewOfBitmap(*b);
    return PixelView{};
}

// Passing null deselects the bitmap. A null result can mean either a refused call or that nothing
// was selected before, so it does not prove failure.
BitmapHandle UseBitmap(DcHandle dc, BitmapHandle bitmap)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || c->isWindow)
        return nullptr;
    if (bitmap != nullptr && LiveBitmap(bitmap) == nullptr)
        return nullptr;
    BitmapHandle previous = c->bitmap;
    c->bitmap = bitmap;
    return previous;
}

BrushHandle UseBrush(DcHandle dc, BrushHandle brush)
{
    DrawContext* c = LiveContext(dc);
    // Null is not a live brush, so a context cannot be left without one; NullBrush is the way to
    // turn filling off.
    if (c == nullptr || LiveBrush(brush) == nullptr)
        return nullptr;
    BrushHandle previous = c->brush;
    c->brush = brush;
    return previous;
}

PenHandle UsePen(DcHandle dc, PenHandle pen)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || LivePen(pen) == nullptr)
        return nullptr;
    PenHandle previous = c->pen;
    c->pen = pen;
    return previous;
}

FontHandle UseFont(DcHandle dc, FontHandle font)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return nullptr;
    FontHandle previous = c->font;
    // Fonts are stored without a live check here, unlike brushes and pens, and null is accepted.
    c->font = font;
    return previous;
}

PaletteHandle UsePalette(DcHandle dc, PaletteHandle palette, bool background)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || LivePalette(palette) == nullptr)
        return nullptr;
    // The default palette is reported by its real handle and not as the stored null. A null result
    // therefore means failure, and the previous value can be passed straight back to restore it.
    PaletteHandle previous = c->palette != nullptr ? c->palette : DefaultPalette();
    // The default is stored as null, the same form DestroyPalette leaves behind.
    c->palette = palette == DefaultPalette() ? nullptr : palette;
    c->paletteBackground = background;
    return previous;
}

int ActivatePalette(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return 0;
    // Nothing in the context changes; the result is the number of entries in the palette it uses.
    return PaletteSize(c->palette != nullptr ? c->palette : DefaultPalette());
}

BitmapHandle ContextBitmap(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    return c != nullptr ? c->bitmap : nullptr;
}
BrushHandle ContextBrush(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    return c != nullptr ? c->brush : nullptr;
}
PenHandle ContextPen(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    return c != nullptr ? c->pen : nullptr;
}
FontHandle ContextFont(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    return c != nullptr ? c->font : nullptr;
}

// Returns the colour it replaces, so the caller can restore it. A dead context gives 0, which may
// equally be a real previous colour.
ColorRef SetContextTextColor(DcHandle dc, ColorRef color)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return 0;
    return std::exchange(c->textColor, color);
}

ColorRef SetContextBackColor(DcHandle dc, ColorRef color)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return 0;
    return std::exchange(c->backColor, color);
}

int SetContextBackMode(DcHandle dc, int mode)
{
    DrawContext* c = LiveContext(dc);
    // An unknown mode is refused and the current one stays in force.
    if (c == nullptr || (mode != kBackgroundTransparent && mode != kBackgroundOpaque))
        return 0;
    return std::exchange(c->backMode, mode);
}

// The answers describe the screen and are the same for window and memory contexts, even with an
// 8-bit bitmap selected. ContextTargetDepth gives the depth of the actual target.
int ContextCapability(DcHandle dc, ContextCap cap)
{
    if (LiveContext(dc) == nullptr)
        return 0;
    switch (cap) {
    case ContextCap::BitsPerPixel: return 32;
    case ContextCap::Planes: return 1;
    case ContextCap::ReservedColors: return kStaticColorCount;
    case ContextCap::PaletteSize: return kSystemPaletteSize;
    }
    return 0;
}

int ContextTargetDepth(DcHandle dc)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return 0;
    // Gives 0 when there is nothing to draw on, since an invalid view has depth 0.
    return TargetOf(*c).depth;
}

} // namespace plat

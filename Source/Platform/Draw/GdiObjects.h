#pragma once
// The drawing layer's objects and the pixel views its operations work on
// (private to the platform layer). Handles are the objects' addresses and
// are checked against the set of live objects of their kind before use.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Platform/Draw/Gdi.h"

namespace plat {

// Frees pixel storage taken with std::calloc.
struct PixelStorageFree {
    void operator()(uint8_t* p) const { std::free(p); }
};

struct BitmapObject {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    int bitCount = 0;             // 8 or 32
    bool mono = false;            // 1-bit: 8-bit storage holding 0 or 1
    int32_t rowBytes = 0;
    // Zeroed pixels from std::calloc: a large bitmap gets fresh zero pages
    // from the system, which need no clearing (a stage's ports are several
    // hundred kilobytes each).
    std::unique_ptr<uint8_t[], PixelStorageFree> storage;
    ColorQuad colors[256];
};

struct BrushObject {
    bool isNull = false;
    bool stock = false;
    ColorRef color = 0;
};

struct PenObject {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    bool stock = false;
    ColorRef color = 0;
};

struct PaletteObject {
    bool stock = false;
    std::vector<PaletteEntry> entries;
};

struct DrawContext {
    bool isWindow = false;
    WindowHandle requested = nullptr;   // window contexts: the window asked for
    WindowHandle window = nullptr;      // window contexts: the surface's window

    BitmapHandle bitmap = nullptr;
    BrushHandle brush = nullptr;
    PenHandle pen = nullptr;
    FontHandle font = nullptr;
    PaletteHandle palette = nullptr;    // null: the default palette
    bool paletteBackground = false;

    Point penPosition;
    ColorRef textColor = 0;
    ColorRef backColor = 0x00FFFFFF;
    int backMode = kBackgroundOpaque;

    // Window contexts: what was drawn into the surface since it was opened.
    std::vector<Rect> drawn;
    // Window contexts: rectangles whose pixels the blits also wrote into the
    // backend's direct client pixels with this serial, so that they are
    // shown without a copy (Backend::DirectClientPixels).
    std::vector<Rect> written;
    uint64_t writtenSerial = 0;
};

// Live-object checks: the object behind a handle, or null.
BitmapObject* LiveBitmap(BitmapHandle h);
BrushObject* LiveBrush(BrushHandle h);
PenObject* LivePen(PenHandle h);
PaletteObject* LivePalette(PaletteHandle h);
DrawContext* LiveContext(DcHandle h);

// A rectangle of pixels of one depth: row y starts at row0 + y * stride
// (stride is negative for bottom-up storage). 8-bit views carry a 256-entry
// colour table.
struct PixelView {
    uint8_t* row0 = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int depth = 0;                      // 8 or 32; 0: nothing to draw on
    bool mono = false;                  // a 1-bit bitmap (depth 8, values 0 and 1)
    const ColorQuad* colors = nullptr;

    uint8_t* Row(int32_t y) const { return row0 + y * stride; }
    bool Valid() const { return depth != 0 && width > 0 && height > 0; }
};

PixelView ViewOfBitmap(BitmapObject& b);

// What a context draws into (an invalid view when nothing).
PixelView TargetOf(DrawContext& dc);

// Records a rectangle drawn into a window context's surface (clipped by
// the caller); no effect for memory contexts or empty rectangles.
void MarkDrawn(DrawContext& dc, const Rect& r);

// Records a rectangle of a window context that the blit wrote both into
// the surface and into the backend's direct client pixels of `serial`.
// Rectangles written under an older serial, or too many of them, are
// handed to MarkDrawn instead: they are then copied when presented.
void MarkWritten(DrawContext& dc, const Rect& r, uint64_t serial);

// A colour value with its form resolved through the context's palette, as
// 0x00RRGGBB.
uint32_t ResolveColor(const DrawContext& dc, ColorRef color);

// The entry of a 256-entry table nearest to a 0x00RRGGBB colour (squared
// distance; the lowest index on a tie).
uint8_t NearestIndex(const ColorQuad* table, uint32_t rgb);

// The value a 0x00RRGGBB colour takes in a view (its nearest index on 8-bit).
uint32_t ValueInView(const PixelView& view, uint32_t rgb);

// The default palette's entries (20 static colours).
const std::vector<PaletteEntry>& DefaultPaletteEntries();

// Intersection of two rectangles (empty when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);
inline bool IsEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

} // namespace plat

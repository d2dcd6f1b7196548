#pragma once
// The software drawing layer: bitmaps, draw contexts, blits, fills and
// shapes, packed-pixel transfers, colours and palettes, and the 32-bit
// screen surface of each top-level window. Everything is drawn by our own
// code; the pixel rules are stated next to each operation and collected in
// docs/platform.md ("The drawing layer").
//
// Coordinates: x grows right, y grows down; rectangles are half-open (right
// and bottom lie outside). Every operation clips to its target: nothing is
// read or written outside a bitmap or a surface.
//
// Pixel formats:
// - 8-bit bitmaps: one byte per pixel, an index into the bitmap's own
//   256-entry colour table. Rows are bottom-up (the first row in memory is
//   the lowest row of the picture), each padded to a multiple of 4 bytes; the
//   byte of pixel (x, y) lies at (height - 1 - y) * rowBytes + x.
// - 32-bit bitmaps: one 32-bit value 0x00RRGGBB per pixel (in memory: blue,
//   green, red, 0), rows bottom-up, rowBytes = 4 * width.
// - The screen surface of a window: 0x00RRGGBB values, rows top-down.
// A bitmap made with a negative height in its header is top-down instead.
//
// Colour conversions:
// - 8 -> 32 through the source's colour table.
// - 32 -> 8 and colour values drawn on an 8-bit bitmap: the entry of the
//   bitmap's colour table nearest in squared RGB distance; on a tie the
//   lowest index wins.
// - 8 -> 8 copies indices unchanged (the two colour tables are not
//   consulted).
//
// Objects are owned by the layer and named by handles; a stale or foreign
// handle is refused (the call fails or does nothing), never followed. Main
// thread only.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

// ---------------------------------------------------------------------------
// Colours

// A colour value: 0x00BBGGRR, plus an optional form flag in the top byte:
// - 0x00: the colour itself;
// - 0x02 (palette-relative): the same red, green and blue (on an 8-bit
//   target it becomes the nearest colour-table entry, like any colour);
// - 0x01 (palette index): the low 16 bits index the palette in use in the
//   context (UsePalette), or the default palette when none; out of range
//   gives entry 0.
using ColorRef = uint32_t;

constexpr uint32_t kPaletteRelativeFlag = 0x02000000;
constexpr uint32_t kPaletteIndexFlag = 0x01000000;

constexpr ColorRef RgbColor(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr ColorRef PaletteRgbColor(uint8_t r, uint8_t g, uint8_t b)
{
    return kPaletteRelativeFlag | RgbColor(r, g, b);
}
constexpr ColorRef PaletteIndexColor(uint16_t index)
{
    return kPaletteIndexFlag | index;
}
constexpr uint8_t RedOf(ColorRef c) { return uint8_t(c); }
constexpr uint8_t GreenOf(ColorRef c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(ColorRef c) { return uint8_t(c >> 16); }

// A colour-table entry of a bitmap, in its stored byte order.
struct ColorQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

// The 32-bit pixel value (0x00RRGGBB) of a colour table entry.
constexpr uint32_t PixelOf(const ColorQuad& q)
{
    return (uint32_t(q.red) << 16) | (uint32_t(q.green) << 8) | q.blue;
}

// System colours: the fixed colour scheme of the program's windows. The
// index numbers are those the game's code uses.
namespace syscolor {
constexpr int ScrollBar = 0;            // (212, 208, 200)
constexpr int Background = 1;           // desktop (58, 110, 165)
constexpr int ActiveCaption = 2;        // (10, 36, 106)
constexpr int InactiveCaption = 3;      // (128, 128, 128)
constexpr int Menu = 4;                 // (212, 208, 200)
constexpr int Window = 5;               // (255, 255, 255)
constexpr int WindowFrame = 6;          // (0, 0, 0)
constexpr int MenuText = 7;             // (0, 0, 0)
constexpr int WindowText = 8;           // (0, 0, 0)
constexpr int CaptionText = 9;          // (255, 255, 255)
constexpr int ActiveBorder = 10;        // (212, 208, 200)
constexpr int InactiveBorder = 11;      // (212, 208, 200)
constexpr int AppWorkspace = 12;        // (128, 128, 128)
constexpr int Highlight = 13;           // (10, 36, 106)
constexpr int HighlightText = 14;       // (255, 255, 255)
constexpr int ButtonFace = 15;          // (212, 208, 200)
constexpr int ButtonShadow = 16;        // (128, 128, 128)
constexpr int GrayText = 17;            // (128, 128, 128)
constexpr int ButtonText = 18;          // (0, 0, 0)
constexpr int InactiveCaptionText = 19; // (212, 208, 200)
constexpr int ButtonHighlight = 20;     // (255, 255, 255)
constexpr int Count = 21;
} // namespace syscolor

// The colour of a system colour index (table above); 0 (black) for an index
// outside 0..20.
ColorRef SystemColor(int index);

// ---------------------------------------------------------------------------
// Palettes (bookkeeping: the display is 32-bit, so realising a palette
// changes no pixel; the palette-index colour form reads the context's one)

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

namespace palflag {
constexpr uint8_t Reserved = 0x01;
constexpr uint8_t Explicit = 0x02;
constexpr uint8_t NoCollapse = 0x04;
} // namespace palflag

// The system palette: 256 entries of which the 20 static colours are
// 0 (0,0,0), 1 (128,0,0), 2 (0,128,0), 3 (128,128,0), 4 (0,0,128),
// 5 (128,0,128), 6 (0,128,128), 7 (192,192,192), 8 (192,220,192),
// 9 (166,202,240), 246 (255,251,240), 247 (160,160,164), 248 (128,128,128),
// 249 (255,0,0), 250 (0,255,0), 251 (255,255,0), 252 (0,0,255),
// 253 (255,0,255), 254 (0,255,255), 255 (255,255,255); entries 10..245 are
// black. Flags are 0.
constexpr int kSystemPaletteSize = 256;
constexpr int kStaticColorCount = 20;

// Copies system palette entries [start, start + count) into out (clipped to
// 0..255); returns the number copied.
int SystemPaletteEntries(int start, int count, PaletteEntry* out);

// How the system palette is shared: always the static mode (20 reserved
// colours, 10 at each end).
constexpr int kSystemPaletteStatic = 1;
constexpr int kSystemPaletteNoStatic = 2;
int SystemPaletteMode();

// A palette of 1..256 entries; null for another count or a null array.
PaletteHandle MakePalette(const PaletteEntry* entries, int count);
// The stock default palette (the 20 static colours, in system order 0..9,
// 246..255); never destroyed.
PaletteHandle DefaultPalette();
// Entries [start, start + count) of a palette into out; returns the number
// copied (0 for a bad handle).
int PaletteEntries(PaletteHandle palette, int start, int count, PaletteEntry* out);
int PaletteSize(PaletteHandle palette);
// Frees a palette; a palette in use in a context is taken out of it first
// (the context falls back to the default palette). False for a bad handle;
// the default palette is kept and answers true.
bool DestroyPalette(PaletteHandle palette);

// ---------------------------------------------------------------------------
// Bitmaps

// The 40-byte bitmap information header, field for field. In memory it is
// a plain struct; to read or write it as bytes use the two functions below.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;        // positive: bottom-up rows; negative: top-down
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0: uncompressed; nothing else is supported
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};
constexpr uint32_t kBitmapInfoHeaderSize = 40;

// A header followed by a full colour table: the shared description from
// which 8-bit bitmaps are made.
struct BitmapInfo {
    BitmapInfoHeader header;
    ColorQuad colors[256];
};

// Little-endian byte form of the header (exactly 40 bytes). Reading fails
// (false) when fewer than 40 bytes are given; the size field is read as is.
bool ReadBitmapInfoHeader(const uint8_t* bytes, size_t length, BitmapInfoHeader& out);
void WriteBitmapInfoHeader(const BitmapInfoHeader& header, uint8_t* out40);

// Bytes per row of a packed image: width * bitCount bits rounded up to a
// multiple of 4 bytes; 0 for a width or bit count out of range.
uint32_t PackedRowBytes(int32_t width, int bitCount);

// Limits on bitmaps the layer makes: each side at most kMaxBitmapSide, and
// at most kMaxBitmapBytes of pixels.
constexpr int32_t kMaxBitmapSide = 32767;
constexpr size_t kMaxBitmapBytes = size_t(256) << 20;

// Makes a bitmap from a header: bit count 8 (with a 256-entry colour table
// from `colors`, `colorCount` entries of it given, the rest black) or 32
// (colours ignored). Width 1..kMaxBitmapSide, height non-zero (negative
// makes top-down rows). The pixels start zeroed; their address is stored in
// *bits when bits is not null. Null on any refusal or when memory runs out.
// The context argument may be null; it is not used.
BitmapHandle CreatePixelBitmap(DcHandle dc, const BitmapInfoHeader& header, const ColorQuad* colors,
                               int colorCount, uint8_t** bits);

// A 32-bit bitmap of the display's format (what the display-compatible
// bitmap of the game is), zeroed (black). Null for a size out of range.
BitmapHandle CreateDisplayBitmap(DcHandle dc, int32_t width, int32_t height);

struct BitmapFacts {
    int32_t width = 0;
    int32_t height = 0;        // always positive
    int bitCount = 0;          // 8 or 32
    bool mono = false;         // a 1-bit bitmap: bitCount 8, each byte 0 or 1
    bool topDown = false;
    int32_t rowBytes = 0;
    uint8_t* bits = nullptr;   // start of the pixel memory (first stored row)
};

// A 1-bit bitmap of width x height (height > 0), top-down. `bits` (may be
// null: all 0) holds its rows top-down, each padded to a multiple of 2
// bytes, the leftmost pixel in the highest bit. It is kept one byte per
// pixel (0 or 1) with the colour table black, white. Copied onto a bitmap
// of colour or a window, its 0 pixels take the destination context's text
// colour and its 1 pixels the background colour; colours copied into it
// become the nearer of black (0) and white (1); Invert flips its bits.
BitmapHandle CreateMonoBitmap(int32_t width, int32_t height, const uint8_t* bits);

// Facts of a bitmap; false for a bad handle.
bool QueryBitmap(BitmapHandle bitmap, BitmapFacts& out);

// Colour-table entries [start, start + count) of an 8-bit bitmap, read or
// written; returns the number moved (0 for a 32-bit bitmap or bad handle).
int ReadBitmapColors(BitmapHandle bitmap, int start, int count, ColorQuad* out);
int WriteBitmapColors(BitmapHandle bitmap, int start, int count, const ColorQuad* colors);

// Frees a bitmap; a bitmap in use in contexts is taken out of them first.
// False for a bad handle.
bool DestroyBitmap(BitmapHandle bitmap);

// ---------------------------------------------------------------------------
// Brushes and pens

// A solid brush of the colour; never null.
BrushHandle MakeSolidBrush(ColorRef color);

enum class PenStyle : int { Solid = 0, Null = 5 };

// A pen. Width 0 and 1 draw one pixel wide; wider pens are drawn one pixel
// wide too (the game uses no other). Never null.
PenHandle MakePen(PenStyle style, int width, ColorRef color);

// Stock objects: shared, never destroyed (destroying one answers true and
// keeps it).
BrushHandle NullBrush();
BrushHandle WhiteBrush();
BrushHandle BlackBrush();
PenHandle NullPen();
PenHandle BlackPen();
PenHandle WhitePen();

// Frees a brush or pen; one in use in contexts is replaced there by the
// stock white brush or black pen. False for a bad handle.
bool DestroyBrush(BrushHandle brush);
bool DestroyPen(PenHandle pen);

// ---------------------------------------------------------------------------
// Draw contexts

// A memory context: draws into the bitmap in use in it (none at first:
// drawing then does nothing). Starts with the stock white brush, black pen,
// no font, the default palette, pen position (0, 0), text colour black,
// background colour white, opaque background. The argument (a context it
// should be compatible with) may be null; every memory context is.
DcHandle OpenMemoryContext(DcHandle compatibleWith);

// Frees a memory context; the objects in use in it are not freed. False for
// a bad handle or a window context.
bool DestroyContext(DcHandle dc);

// The context of a window: draws into and reads from the window's screen
// surface (client coordinates). A null window means the whole screen, which
// is the surface of the main window (CreateMainWindow) when there is one,
// else a surface-less context (drawing into it does nothing, copies from it
// fail).
// Null for a window that is not live or has no surface.
DcHandle OpenWindowContext(WindowHandle window);

// Ends a window context: the rectangles drawn into the surface since it was
// opened are presented to the screen (Backend::Present) and the context is
// freed. False for a bad handle or a context of another window.
bool CloseWindowContext(WindowHandle window, DcHandle dc);

// Puts an object into use in a context and answers the one it replaces
// (null on a bad handle). UseBitmap accepts null (takes the bitmap out);
// UseBrush/UsePen with null leave the context unchanged and answer null. A
// bitmap may be in use in several contexts at once. Bitmaps cannot be put
// into window contexts (null).
BitmapHandle UseBitmap(DcHandle dc, BitmapHandle bitmap);
BrushHandle UseBrush(DcHandle dc, BrushHandle brush);
PenHandle UsePen(DcHandle dc, PenHandle pen);
FontHandle UseFont(DcHandle dc, FontHandle font);   // kept for text drawing
// `background` is recorded only; answers the previous palette (the
// default palette when none was chosen), null on a bad handle.
PaletteHandle UsePalette(DcHandle dc, PaletteHandle palette, bool background);
// Realises the context's palette: bookkeeping only; answers its entry count.
int ActivatePalette(DcHandle dc);

// Objects currently in use (null for a bad handle).
BitmapHandle ContextBitmap(DcHandle dc);
BrushHandle ContextBrush(DcHandle dc);
PenHandle ContextPen(DcHandle dc);
FontHandle ContextFont(DcHandle dc);

// Text state, kept for text drawing; each answers the previous value.
constexpr int kBackgroundTransparent = 1;
constexpr int kBackgroundOpaque = 2;
ColorRef SetContextTextColor(DcHandle dc, ColorRef color);
ColorRef SetContextBackColor(DcHandle dc, ColorRef color);
int SetContextBackMode(DcHandle dc, int mode);

// Device facts of a context.
enum class ContextCap : int {
    BitsPerPixel,    // 32 for every context: the display's depth
    Planes,          // 1
    ReservedColors,  // 20 (the static system colours)
    PaletteSize,     // 256
};
int ContextCapability(DcHandle dc, ContextCap cap);

// The pixel depth of what the context draws into: 8 or 32 for a memory
// context with a bitmap, 32 for a window context, 0 otherwise.
int ContextTargetDepth(DcHandle dc);

// ---------------------------------------------------------------------------
// Blits

// Raster operations: how source (S), brush pattern (P) and destination (D)
// combine. Applied to 8-bit indices on 8-bit targets and to 0x00RRGGBB
// values on 32-bit ones (after the source is converted to the target's
// format).
namespace rop {
constexpr uint32_t Copy = 0x00CC0020;        // S
constexpr uint32_t Or = 0x00EE0086;          // S | D
constexpr uint32_t And = 0x008800C6;         // S & D
constexpr uint32_t Xor = 0x00660046;         // S ^ D
constexpr uint32_t PatternCopy = 0x00F00021; // P
constexpr uint32_t PatternXor = 0x005A0049;  // P ^ D
constexpr uint32_t Invert = 0x00550009;      // ~D (all bits; 8-bit: 255 - D)
constexpr uint32_t Black = 0x00000042;       // 0, or the colour black
constexpr uint32_t White = 0x00FF0062;       // 255 / 0xFFFFFF, or the colour white
} // namespace rop

// Copies the source rectangle (sx, sy, w, h) of `src` to (dx, dy) of `dst`.
// Source and destination may be the same context (overlap is safe). Pixels
// outside either bitmap are skipped: the rectangles are clipped together.
// The pattern-only operations ignore the source. False for bad handles, an
// unknown operation, or a context with nothing to draw into or read from.
bool CopyPixels(DcHandle dst, int32_t dx, int32_t dy, int32_t w, int32_t h, DcHandle src, int32_t sx,
                int32_t sy, uint32_t op);

// As CopyPixels, stretching the source rectangle (sx, sy, sw, sh) onto the
// destination rectangle (dx, dy, dw, dh). Nearest pixel: destination column
// i (0 <= i < |dw|) takes source column floor((2i + 1) * |sw| / (2 * |dw|)),
// rows likewise (the source pixel under the centre of the destination
// pixel). A negative width or height on one side mirrors along that axis.
// Destination pixels whose source pixel lies outside the source bitmap are
// left unchanged. Equal sizes take the unscaled path.
bool StretchCopy(DcHandle dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, DcHandle src, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, uint32_t op);

// Paints the rectangle (x, y, w, h) with the context's brush under a
// pattern operation (PatternCopy, PatternXor, Invert, Black, White). A null
// brush leaves the destination unchanged for the pattern operations. False
// for other operations.
bool PaintPattern(DcHandle dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t op);

// The disabled look of a bitmap drawn at (x, y) (the state drawing of
// disabled pictures): its ink, every pixel that is not white (of a 1-bit
// bitmap: its 0 pixels), is drawn one pixel right and down in the
// button-highlight colour, then in place in the button-shadow colour; the
// rest of the target is left alone. False for a bad handle or a context
// with nothing to draw into.
bool DrawDisabledBitmap(DcHandle dc, int32_t x, int32_t y, BitmapHandle bitmap);

// ---------------------------------------------------------------------------
// Fills and shapes
//
// A colour drawn on an 8-bit target is the nearest entry of the bitmap's
// colour table (lowest index on a tie); on a 32-bit target it is the colour
// itself. Null brush: no fill; null pen: no outline.

// Fills the pixels of rect (right and bottom outside) with the brush. An
// empty rectangle draws nothing.
bool FillArea(DcHandle dc, const Rect& rect, BrushHandle brush);

// Paints a one-pixel frame just inside rect with the brush: row top, row
// bottom - 1, column left and column right - 1. Nothing when the rectangle
// is empty.
bool FrameArea(DcHandle dc, const Rect& rect, BrushHandle brush);

// Rectangle with the context's pen and brush, corners normalised first.
// With a pen: the frame of [left, right) x [top, bottom) in the pen's
// colour and its inside with the brush. With the null pen: the brush fills
// [left, right - 1) x [top, bottom - 1), so callers wanting exactly the
// pixels of (l, t, r, b) call it with (l, t, r + 1, b + 1).
bool DrawBox(DcHandle dc, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Polygon with the context's brush and pen, closed automatically. Fill:
// even-odd (alternate) rule on pixel centres: pixel (x, y) is filled when
// its centre (x + 0.5, y + 0.5) lies inside; a centre exactly on an edge
// belongs to the pixel run to the edge's right (left edges in, right edges
// out) and, for horizontal crossings, to the row below the edge (top edges
// in, bottom edges out). Outline: each edge drawn as DrawLineTo draws it
// (last pixel excluded), the closing edge included. Fewer than 2 points
// draw nothing (true).
bool DrawPoly(DcHandle dc, const Point* points, int count);

// Ellipse inscribed in the box, with the context's pen and brush. With a
// pen, the box is [left, right) x [top, bottom): the ellipse has centre
// ((left + right) / 2, (top + bottom) / 2) and half-axes (right - left) / 2
// and (bottom - top) / 2 in continuous coordinates; a pixel is in it when
// its centre is inside or on it. Its outline (pen) is the set of its pixels
// with a 4-neighbour outside it; the rest is filled with the brush. With the
// null pen the box shrinks to [left, right - 1) x [top, bottom - 1) and all
// of its pixels take the brush. Boxes wider or taller than 32768 draw
// nothing (false).
bool DrawOval(DcHandle dc, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sets the pen position; answers the previous one in *previous (may be null).
bool SetPenPosition(DcHandle dc, int32_t x, int32_t y, Point* previous);

// Draws a line with the pen from the pen position to (x, y), the last pixel
// excluded, and moves the pen position there. Steps one pixel at a time
// along the longer axis; at step i of n the shorter axis is offset by
// i * d / n rounded to nearest, halves away from the start.
bool DrawLineTo(DcHandle dc, int32_t x, int32_t y);

// ---------------------------------------------------------------------------
// Packed pixels (a header, a colour table, and rows of 1, 4, 8, 24 or 32
// bits per pixel, padded to 4 bytes; bottom-up unless the height is
// negative). 24-bit pixels are blue, green, red; 32-bit ones 0x00RRGGBB.

// Describes an image in packed form: its header, its colour table
// (`colorCount` entries; 8-bit and lower need at least the entries their
// pixels use, entries beyond the table read as black), its pixel bytes.
struct PackedImage {
    const BitmapInfoHeader* header = nullptr;
    const ColorQuad* colors = nullptr;
    int colorCount = 0;
    const uint8_t* bits = nullptr;
    size_t bitsLength = 0;     // bytes available at bits
};

// Reads pixels of a bitmap (in use in a context or not) into a packed
// buffer. `header` gives the output form: width and height must be those
// of the bitmap (the height's sign chooses bottom-up or top-down rows), bit
// count 8, 24 or 32. Lines are counted in output order from the first
// stored row: [firstLine, firstLine + lineCount) of the stored rows are
// written to `out` from its start.
// - out null: the header is completed instead (width, height of the
//   bitmap, planes 1, bit count (0 becomes the bitmap's own), compression 0,
//   size-image) and for 8-bit output `colors` (256 entries, may be null)
//   receives the bitmap's colour table (an 8-bit bitmap's, or the default
//   palette for a 32-bit one). Answers the bitmap's height.
// - 8-bit output of an 8-bit bitmap: its indices; `colors` (256 entries,
//   may be null) receives its table. Of a 32-bit bitmap: the nearest entry
//   of `colors` (256 entries, read, required).
// - 24- and 32-bit output: the pixels' colours.
// Padding bytes of each row are zero. Answers the lines written; 0 on any
// refusal, or when outLength is less than lineCount rows.
int ReadBitmapPixels(BitmapHandle bitmap, int firstLine, int lineCount, void* out, size_t outLength,
                     BitmapInfoHeader& header, ColorQuad* colors);

// Makes a 32-bit display bitmap of the image's size holding the image's
// pixels (converted through its colour table). The context may be null; it
// is not used. Null for an image that is not valid or whose bits are short.
BitmapHandle CreateBitmapFromPixels(DcHandle dc, const PackedImage& image);

// Copies part of a packed image to the context unscaled. The buffer holds
// only the stored lines [firstLine, firstLine + lineCount) of an image of
// the header's height (line 0 is the first stored row: the bottom row for a
// bottom-up image). The source rectangle (srcX, srcY, width, height) is in
// image coordinates with y measured from the image's bottom edge for a
// bottom-up image (so srcY 0 names the lowest rows) and from the top for a
// top-down one; it lands with its top-left corner at (destX, destY). Pixels
// outside the lines held or the image are not drawn. Answers lineCount
// clipped to the image's height from firstLine, or 0 on refusal.
int DrawPackedPixels(DcHandle dc, int32_t destX, int32_t destY, int32_t width, int32_t height, int32_t srcX,
                     int32_t srcY, int firstLine, int lineCount, const PackedImage& image);

// Stretches the source rectangle of a packed image (y measured as for
// DrawPackedPixels) onto the destination rectangle with the raster
// operation, by the nearest-pixel rule of StretchCopy. Answers the number of
// destination rows |destHeight|, or 0 on refusal.
int StretchPackedPixels(DcHandle dc, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                        int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, const PackedImage& image,
                        uint32_t op);

// ---------------------------------------------------------------------------
// The screen

// A vector's storage from malloc rather than the program's operator new,
// which clears every block it hands out: a vector still constructs (and so
// writes) every element it holds before anyone reads it, so that clearing
// only wrote the memory twice (a window's surface is megabytes, made anew
// at each size). Unlike the packs' allocator, growing still value-fills.
template <class T>
struct SurfaceAllocator {
    using value_type = T;
    SurfaceAllocator() = default;
    template <class U>
    SurfaceAllocator(const SurfaceAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = std::malloc(n == 0 ? 1 : n * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <class U>
    bool operator==(const SurfaceAllocator<U>&) const noexcept { return true; }
};

// The 32-bit surface of a top-level window: its client area, rows top-down,
// `pitch` pixels from one row to the next, values 0x00RRGGBB.
using SurfacePixels = std::vector<uint32_t, SurfaceAllocator<uint32_t>>;
struct ScreenSurface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    SurfacePixels pixels;
};

// The surface of a window; null for a window without one. The backends
// show it (NativeWindows.cpp, with the rest of what they see of a window).
ScreenSurface* WindowSurface(WindowHandle window);

// A checksum (FNV-1a, 32 bits) of the surface's pixels, row by row, the low
// 24 bits of each pixel as red, green, blue bytes. Headless golden images.
uint32_t SurfaceChecksum(const ScreenSurface& surface);

// The main window that holds a surface is made by CreateMainWindow
// (Window.h).

// What the desktop shows now, the whole screen in screen coordinates, as a
// 32-bit display bitmap (other programs' windows, and ours where they are
// shown). Taken while a window is about to cover the screen, it is the
// picture that window hides. Null when the backend cannot take one
// (headless: unless a test gave it a picture). The caller destroys it.
BitmapHandle CaptureDesktopBitmap();

} // namespace plat

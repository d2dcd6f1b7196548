#pragma once
// Packed device-independent bitmaps (DIBs): reading and writing BMP files,
// header operations, palettes and device bitmaps made from DIBs, colour
// remapping and blits of bitmaps and DIBs to a draw context.
//
// A packed DIB is one block of memory: a 40-byte information header, its
// colour table (4 bytes per colour: blue, green, red, 0) and the pixel rows,
// bottom-up, each padded to a multiple of 4 bytes. All fields are
// little-endian. Two kinds of holder exist: a platform memory handle (the
// functions without the X prefix) and an XMemory block (the X functions).
//
// BMP file layout: a 14-byte file header ("BM", file size u32, two reserved
// u16 words, pixel offset u32 from the start of the file), then the header
// of the packed DIB (40 bytes, or the 12-byte core form: size u32, width
// u16, height u16, planes u16, bit count u16, whose colour table has 3-byte
// entries blue, green, red), the colour table and, at the pixel offset, the
// rows. Readers also accept data that starts directly with the DIB header.
// In memory the core form is always widened to the 40-byte form.
//
// Every header that comes from outside is checked before it is used (see
// CheckDibHeader): only uncompressed, bottom-up pictures of 1, 4, 8, 24 or
// 32 bits with sane sizes are accepted; the size-image field is always
// recomputed from width, height and bit count; a colour table or pixel
// block that is shorter than the header claims is refused. Nothing here
// reads or writes outside a block.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Memory.h"

class XLibraryList;
class XMemory;

// Sizes of the fixed parts.
constexpr uint32_t cBmpFileHeaderSize = 14;
constexpr uint32_t cDibInfoHeaderSize = 40;
constexpr uint32_t cDibCoreHeaderSize = 12;
constexpr uint16_t cBmpFileType = 19778;  // "BM" read as a little-endian u16

// The largest packed DIB block accepted from a stream (XDib) or made by the
// readers: header, a full colour table and the biggest picture the drawing
// layer makes.
constexpr size_t cMaxDibBlockSize = cDibInfoHeaderSize + 256 * 4 + plat::kMaxBitmapBytes;

// The facts of a checked packed DIB.
struct DibLayout {
    plat::BitmapInfoHeader header;  // size-image recomputed, colours-used filled
    uint32_t colorCount = 0;        // entries in the colour table
    uint32_t rowBytes = 0;
    uint32_t pixelBytes = 0;        // rowBytes * height
    size_t pixelOffset = 0;         // from the start of the block
};

// Checks an information header as read from outside: size 40, planes 1,
// no compression, bit count 1, 4, 8, 24 or 32, width 1..32767, height
// 1..32767 (top-down pictures are refused), at most the drawing layer's
// pixel bytes, colours-used at most 2^bit count (256 for 24 and 32 bits).
// On success fills the layout: size-image recomputed, a zero colours-used
// filled with the number of colours.
bool CheckDibHeader(const plat::BitmapInfoHeader& header, DibLayout& out);

// Checks a packed DIB held in `size` bytes: a good header, and room for its
// colour table and every pixel row.
bool CheckPackedDib(const void* data, size_t size, DibLayout& out);

// ---- packed DIBs in platform memory blocks ----

// Reads a BMP file. Null when the file cannot be opened or is not a good
// picture. The caller frees the block.
plat::MemoryHandle OpenDIB(const char* path);

// Writes a BMP file of the block: the file header ("BM", block size + 14,
// pixel offset 14 + header + colour table), then the whole block. 1 when
// written; 0 for a null handle, a block that is not a good DIB, a file that
// does not open or a short write.
int WriteDIB(const char* path, plat::MemoryHandle dib);

// The block's header, size-image recomputed and a zero colours-used
// filled. 1, or 0 for a null handle or a block that does not start with a
// good header and its whole colour table (the pixels need not follow).
int DibInfo(plat::MemoryHandle dib, plat::BitmapInfoHeader& out);

// Reads the file header (when there is one), the DIB header and the colour
// table from the stream's position and leaves the stream at the pixels. The
// block holds the 40-byte header and 4 bytes per colour; null for data that
// is not a good picture header.
plat::MemoryHandle ReadDibInfo(FILE* file);

// Number of colours of a header (core or information form) at the start of
// `header`: the colours-used field when set (information form), else 2, 16
// or 256 for 1, 4 or 8 bits, else 0. The colour-table size is that times 4
// (times 3 for the core form).
uint16_t DibNumColors(const void* header);
uint16_t PaletteSize(const void* header);

// A palette of the colour table that follows the 40-byte header at `info`
// (which must hold the whole table); a 24-bit picture without a table gets
// a 256-entry colour cube. Null otherwise.
plat::PaletteHandle CreateBIPalette(const void* info);
plat::PaletteHandle CreateDibPalette(plat::MemoryHandle dib);

// A packed DIB of a bitmap's pixels; bit count 0 takes the bitmap's own;
// a null palette means the default palette (used for the colour table of
// an 8-bit DIB of a 32-bit bitmap). Only uncompressed output is made: any
// other compression gives null.
plat::MemoryHandle DibFromBitmap(plat::BitmapHandle bitmap, uint32_t compression, int bitCount,
    plat::PaletteHandle palette);

// A display bitmap of the DIB's pixels; null for a block that is not a good
// DIB. The wait pointer shows while it works; the pointer shown before (the
// arrow when none was set) comes back before it returns.
plat::BitmapHandle BitmapFromDib(plat::MemoryHandle dib, plat::PaletteHandle palette);

// Colour-table entry `to` becomes the game palette's entry `to` (only when
// the table has that entry), then every pixel byte equal to `from` becomes
// `to` (padding bytes included). For 8-bit DIBs; others are left alone.
void RemapDibColor(plat::MemoryHandle dib, int from, int to);

// BitmapFromDib of a remapped copy; the caller's DIB is unchanged.
plat::BitmapHandle BitmapFromDibWithRemap(plat::MemoryHandle dib, plat::PaletteHandle palette, int from, int to);

// A display bitmap of a bitmap resource (a packed DIB, or a BMP file whose
// pixels follow its colour table) of the module; null when the module lacks
// it or it is not a good picture. Shows the wait pointer as BitmapFromDib.
plat::BitmapHandle LoadBitmapWithPalette(plat::ModuleHandle module, plat::ResName name, plat::PaletteHandle palette);

// Blits the whole bitmap to (x, y); 0 for a null context or bitmap, else the
// blit's result.
int DrawBitmap(plat::DcHandle dc, int x, int y, plat::BitmapHandle bitmap, uint32_t rop);
// Stretches the whole bitmap into the rectangle.
int StretchBitmap(plat::DcHandle dc, int x, int y, int width, int height, plat::BitmapHandle bitmap, uint32_t rop);

// Draws part of the DIB at (x, y); without a DIB paints the rectangle with
// the raster operation. The source x is also passed as the first scan line
// (stored pictures are drawn this way). 1, or 0 when the block cannot be
// used.
int DibBlt(plat::DcHandle dc, int x, int y, int width, int height, plat::MemoryHandle dib, int sourceX,
    int sourceY, uint32_t rop);
// Stretches part of the DIB into the rectangle; answers the rows drawn.
int StretchDibBlt(plat::DcHandle dc, int x, int y, int width, int height, plat::MemoryHandle dib, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, uint32_t rop);

// Moves bytes in pieces of 32768; the byte count, or 0 when any piece comes
// up short.
uint32_t ChunkedRead(FILE* file, void* buffer, uint32_t count);
uint32_t ChunkedWrite(FILE* file, const void* buffer, uint32_t count);

// ---- packed DIBs in XMemory blocks ----

// Loads a BMP file (or the module resource standing for it, through the
// library list, which may be null) into a new block holding the packed DIB.
// A missing file raises error 14 when `throwWhenMissing` is set; anything
// that is not a good picture raises error 8 with the path.
std::unique_ptr<XMemory> XOpenDIB(const char* path, const XLibraryList* list, bool throwWhenMissing);

// ReadDibInfo over a block read as a file (from its read position, which is
// left at the pixels); null for a bad header.
std::unique_ptr<XMemory> XReadDibInfo(XMemory& file);

// The block's header as DibInfo gives it; false when there is none.
bool XDibInfo(XMemory& dib, plat::BitmapInfoHeader& out);

plat::BitmapHandle XBitmapFromDib(XMemory& dib, plat::PaletteHandle palette);
void XRemapDibColor(XMemory& dib, int from, int to);

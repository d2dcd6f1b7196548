#pragma once
// The abstract 8-bit drawing surface shared by draw ports, film strips and
// textures.
//
// Pixel layout of every surface: one byte per pixel, an index into the game
// palette; rows are stored bottom-up, each padded to a multiple of 4 bytes.
// The byte of pixel (x, y) of a surface of height h lies at
// (h - 1 - y) * row bytes + x from the start of the pixels.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Platform/Draw/Gdi.h"


// A bitmap information header followed by a full 256-entry colour table:
// the shared description from which every 8-bit bitmap is made, and the home
// of the game palette.
struct tagBIGBITMAPHEADER {
    plat::BitmapInfoHeader bmiHeader;
    plat::ColorQuad bmiColors[256];
};

class XAbstractDraw {
public:
    XAbstractDraw() = default;
    XAbstractDraw(const XAbstractDraw&) = default;
    XAbstractDraw& operator=(const XAbstractDraw&) = default;
    virtual ~XAbstractDraw();

    // The pixel buffer; may load or lock the pixels. Each call is matched by
    // one CloseBits.
    virtual unsigned char* GetBits() = 0;
    virtual void CloseBits() = 0;
    virtual XRect GetBounds() const = 0;
    virtual int GetRowBytes() const = 0;
    // The drawing origin; (0, 0) unless a surface keeps one.
    virtual XPoint GetOrigin() const;
    // Fills the rectangle with the palette index, in software: the index is
    // translated as drawing code translates every index, and only the part
    // of the rectangle inside the bounds is written.
    virtual void XFillRect(const XRect& rect, int colorIndex);

    int32_t GetLongRowBytes() const { return GetRowBytes(); }
    int32_t GetHeightBytes() const;

    static const tagBIGBITMAPHEADER* GetIdealBitmap() { return &theirIdealBitmap; }

    // Fills the game palette into theirIdealBitmap from the palette files
    // and the system colours, records the display depth in the shell
    // settings and answers the logical palette made from it (null when the
    // system palette state is not supported).
    static plat::PaletteHandle CreateFuzloPalette();

    // The game palette lives in the colour table; width, height and bit
    // count keep the values written for the last bitmap made.
    static tagBIGBITMAPHEADER theirIdealBitmap;
};

// The colour of a game palette index (of theirIdealBitmap), for the drawing
// layer's calls that take a colour.
plat::ColorRef PaletteColorOf(int index);

// The logical palette of the given entries around the system's static
// colours; null when the system palette state is not supported. Only the
// 256 game palette entries are ever passed.
plat::PaletteHandle CreateReservedPalette(const plat::ColorQuad* entries, int count);

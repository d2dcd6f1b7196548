// The disabled look of pictures (Gdi.h).

#include <algorithm>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/Draw/GdiObjects.h"

namespace plat {

namespace {

// Whether the pixel is ink: not white (1-bit: a 0 pixel).
bool IsInk(const PixelView& v, int32_t x, int32_t y)
{
    const uint8_t* row = v.Row(y);
    if (v.mono)
        return row[x] == 0;
    // A depth of 8 stores an index into the colour table in each byte; other depths here are read
    // as 32-bit pixels.
    const uint32_t rgb = v.depth == 8 ? PixelOf(v.colors[row[x]]) : reinterpret_cast<const uint32_t*>(row)[x];
    // The top byte is masked off, so 0x00FFFFFF and 0xFFFFFFFF both count as white.
    return (rgb & 0x00FFFFFF) != 0x00FFFFFF;
}

// Drops points outside the view. The coordinates are 64-bit so that a sum near INT32_MAX reaches
// the bounds check without wrapping. The value must already be in the view's own form, as
// ValueInView returns it.
void PutPixel(const PixelView& v, int64_t x, int64_t y, uint32_t value)
{
    if (x < 0 || y < 0 || x >= v.width || y >= v.height)
        return;
    uint8_t* row = v.Row(int32_t(y));
    if (v.depth == 8)
        row[x] = uint8_t(value);
    else
        reinterpret_cast<uint32_t*>(row)[x] = value;
}

} // namespace

bool DrawDisabledBitmap(DcHandle dc, int32_t x, int32_t y, BitmapHandle bitmap)
{
    DrawContext* c = LiveContext(dc);
    BitmapObject* b = LiveBitmap(bitmap);
    if (c == nullptr || b == nullptr)
        return false;
    const PixelView target = TargetOf(*c);
    if (!target.Valid())
        return false;
    const PixelView source = ViewOfBitmap(*b);
    // The ink is read first: the bitmap may be the one drawn into.
    std::vector<uint8_t> ink(size_t(source.width) * size_t(source.height));
    for (int32_t j = 0; j < source.height; ++j)
        for (int32_t i = 0; i < source.width; ++i)
            ink[size_t(j) * size_t(source.width) + size_t(i)] = IsInk(source, i, j) ? 1 : 0;
    const uint32_t light = ValueInView(target, ResolveColor(*c, SystemColor(syscolor::ButtonHighlight)));
    const uint32_t shade = ValueInView(target, ResolveColor(*c, SystemColor(syscolor::ButtonShadow)));
    // The highlight goes first, one pixel right and down, and the shadow then covers it where they
    // overlap. With x = 10 and y = 5, ink at (0,0) lights (11,6) and shades (10,5); ink at (1,1)
    // then shades (11,6). White source pixels leave the target as it was.
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t offset = pass == 0 ? 1 : 0;
        const uint32_t value = pass == 0 ? light : shade;
        for (int32_t j = 0; j < source.height; ++j)
            for (int32_t i = 0; i < source.width; ++i)
                if (ink[size_t(j) * size_t(source.width) + size_t(i)] != 0)
                    PutPixel(target, int64_t(x) + i + offset, int64_t(y) + j + offset, value);
    }
    // The extra 1 covers the shifted highlight: a 16-pixel-wide bitmap at x = 10 gives a right
    // edge of 27.
    const Rect drawn = Intersect(Rect{x, y, int32_t(std::min<int64_t>(int64_t(x) + source.width + 1, INT32_MAX)),
                                      int32_t(std::min<int64_t>(int64_t(y) + source.height + 1, INT32_MAX))},
                                 Rect{0, 0, target.width, target.height});
    MarkDrawn(*c, drawn);
    return true;
}

} // namespace plat

#include "Graphics/XAbstractDraw.h"

#include <algorithm>
#include <cstring>

#include "Graphics/XDrawPort.h"

tagBIGBITMAPHEADER XAbstractDraw::theirIdealBitmap = {
    plat::BitmapInfoHeader{40, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0}, {}};

XAbstractDraw::~XAbstractDraw() = default;

XPoint XAbstractDraw::GetOrigin() const
{
    return XPoint(0, 0);
}

int32_t XAbstractDraw::GetHeightBytes() const
{
    const XRect bounds = GetBounds();
    return GetRowBytes() * (bounds.bottom - bounds.top);
}

void XAbstractDraw::XFillRect(const XRect& rect, int colorIndex)
{
    const XRect bounds = GetBounds();
    XRect r;
    r.Intersect(rect, bounds);
    if (r.left >= r.right || r.top >= r.bottom)
        return;

    // The rectangle is clipped in its own coordinates and then moved by the
    // origin. Film strips and textures have no origin; for a surface that
    // has one, the moved rectangle is clipped once more so the fill never
    // leaves the buffer.
    const XPoint origin = GetOrigin();
    r.Offset(origin);
    r.Intersect(r, bounds);
    if (r.left >= r.right || r.top >= r.bottom)
        return;

    unsigned char* bits = GetBits();
    if (bits == nullptr)
        return;
    const int rowBytes = GetRowBytes();
    const int height = bounds.bottom - bounds.top;
    const unsigned char value = XDrawPort::ColorIndexTranslate(colorIndex);
    const size_t width = static_cast<size_t>(r.right - r.left);
    // Buffer rows run bottom-up: the rectangle's bottom row comes first.
    unsigned char* row = bits + static_cast<ptrdiff_t>(rowBytes) * (height - r.bottom) + r.left;
    for (int y = r.top; y < r.bottom; ++y, row += rowBytes)
        std::memset(row, value, width);
    CloseBits();
}

// Film strip drawing: frames copied into any drawing surface with clipping,
// a transparent colour and mirroring, scaled into a rectangle, or into a new
// picture; recolouring a strip's pixels and restoring them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Graphics/Filmstrip.h"
#include "Graphics/PixelRows.h"
#include "Graphics/XDrawPort.h"

namespace fmt = filmstrip_format;

namespace {

// Closes a surface's pixel access when the scope ends, when it was opened.
class BitsAccess {
public:
    explicit BitsAccess(XAbstractDraw& surface) : m_surface(surface), m_bits(surface.GetBits()) {}
    ~BitsAccess()
    {
        if (m_bits != nullptr)
            m_surface.CloseBits();
    }
    BitsAccess(const BitsAccess&) = delete;
    BitsAccess& operator=(const BitsAccess&) = delete;
    unsigned char* Bits() const { return m_bits; }

private:
    XAbstractDraw& m_surface;
    unsigned char* m_bits;
};

// The pixels of one frame, opened for a scope.
class FrameAccess {
public:
    FrameAccess(Filmstrip& strip, int frame) : m_strip(strip), m_bits(strip.GetBits(frame)) {}
    ~FrameAccess()
    {
        if (m_bits != nullptr)
            m_strip.CloseBits();
    }
    FrameAccess(const FrameAccess&) = delete;
    FrameAccess& operator=(const FrameAccess&) = delete;
    const unsigned char* Bits() const { return m_bits; }

private:
    Filmstrip& m_strip;
    const unsigned char* m_bits;
};

} // namespace

void Filmstrip::DrawFilmstripImage(int frame, XAbstractDraw* target, const XRect* dst, const XRect* clip,
    int transparentIndex, bool mirror)
{
    if (m_data == nullptr || target == nullptr || dst == nullptr)
        return;
    const bool transparent = transparentIndex >= 0;
    const unsigned char t = transparent ? XDrawPort::ColorIndexTranslate(transparentIndex) : 0;

    const XRect frameBounds = GetBounds(frame);
    const int w = frameBounds.right - frameBounds.left;
    const int h = frameBounds.bottom - frameBounds.top;

    // The area of the target to write, in the target's coordinates, and the
    // frame pixel (sx, sy), counted from the frame's top-left, it starts at.
    // Destination, clip and origin may lie anywhere in the int range, so the
    // rectangle arithmetic is done in 64 bits, where no sum or difference of
    // them can overflow; once clipped to the target everything fits an int.
    int64_t x0 = dst->left, y0 = dst->top, x1 = dst->right, y1 = dst->bottom;
    if (x1 - x0 > w)
        x1 = x0 + w;
    if (y1 - y0 > h)
        y1 = y0 + h;
    int64_t sx = 0, sy = 0;

    if (clip != nullptr && clip != dst) {
        if (x0 < clip->left)
            sx = clip->left - x0;
        if (y0 < clip->top)
            sy = clip->top - y0;
        if (x0 < clip->right && y0 < clip->bottom && clip->left < x1 && clip->top < y1) {
            x0 = std::max<int64_t>(x0, clip->left);
            y0 = std::max<int64_t>(y0, clip->top);
            x1 = std::min<int64_t>(x1, clip->right);
            y1 = std::min<int64_t>(y1, clip->bottom);
        } else {
            return;
        }
    }

    const XPoint origin = target->GetOrigin();
    const int64_t ox = origin.x, oy = origin.y;
    if (x0 + ox < 0) {
        sx += -(x0 + ox);
        x0 = -ox;
    }
    if (y0 + oy < 0) {
        sy += -(y0 + oy);
        y0 = -oy;
    }
    const XRect targetBounds = target->GetBounds();
    const int64_t targetW = int64_t(targetBounds.right) - targetBounds.left;
    const int64_t targetH = int64_t(targetBounds.bottom) - targetBounds.top;
    if (x1 + ox > targetW)
        x1 = targetW - ox;
    if (y1 + oy > targetH)
        y1 = targetH - oy;

    if (x0 >= x1 || y0 >= y1 || sx < 0 || sx > w - 1 || sy < 0 || sy > h - 1)
        return;
    // The area never reaches past the frame's pixels.
    const int cols = static_cast<int>(std::min<int64_t>(x1 - x0, w - sx));
    const int rows = static_cast<int>(std::min<int64_t>(y1 - y0, h - sy));

    FrameAccess source(*this, frame);
    if (source.Bits() == nullptr)
        return;
    BitsAccess destination(*target);
    if (destination.Bits() == nullptr)
        return;

    const int targetRowBytes = target->GetRowBytes();
    const int stride = fmt::RowBytes(w);
    // Both layouts are bottom-up: start at the lowest row of the area.
    unsigned char* out = destination.Bits() + ptrdiff_t(targetRowBytes) * (targetH - (y1 + oy)) + (x0 + ox);
    if (y1 - y0 > rows)
        out += ptrdiff_t(targetRowBytes) * ((y1 - y0) - rows);
    const unsigned char* in = source.Bits() + ptrdiff_t((h - rows) - sy) * stride;

    // A strip drawn into its own pixels, mirrored, is copied pixel by pixel
    // in order: the row copies below read a whole stretch before writing it.
    // Addresses are compared as numbers: the two may lie in different blocks.
    const auto address = [](const unsigned char* p) { return reinterpret_cast<uintptr_t>(p); };
    const uintptr_t outFirst = address(out);
    const uintptr_t outEnd = address(out + ptrdiff_t(targetRowBytes) * (rows - 1)) + uintptr_t(cols);
    const bool overlapping =
        mirror && outFirst < address(in) + uintptr_t(stride) * uintptr_t(rows) && address(in) < outEnd;

    for (int row = 0; row < rows; ++row, out += targetRowBytes, in += stride) {
        if (!mirror) {
            const unsigned char* s = in + sx;
            if (transparent)
                pixelrows::CopyTransparent(out, s, cols, t);
            else
                std::memcpy(out, s, size_t(cols));
        } else if (overlapping) {
            // Column x0 + k shows frame column w - 1 - (sx + k).
            const unsigned char* s = in + (w - 1 - sx);
            for (int k = 0; k < cols; ++k) {
                const unsigned char v = *(s - k);
                if (!transparent || v != t)
                    out[k] = v;
            }
        } else {
            const unsigned char* last = in + (w - 1 - sx);
            if (transparent)
                pixelrows::CopyTransparentMirrored(out, last, cols, t);
            else
                pixelrows::CopyMirrored(out, last, cols);
        }
    }
}

void Filmstrip::DrawFilmstripImageScaled(XAbstractDraw& target, const XRect& r, int frame)
{
    if (m_data == nullptr)
        return;
    const int index = frame < 0 ? m_curIndex : frame;
    const XRect b = GetBounds(index);
    const int fw = b.right - b.left;
    const int fh = b.bottom - b.top;
    const XRect s = GetScaledRect(r, index);
    // In 64 bits, as for the unscaled draw: s may lie anywhere.
    const int64_t outW = int64_t(s.right) - s.left;
    const int64_t outH = int64_t(s.bottom) - s.top;
    if (fw <= 0 || fh <= 0 || outW <= 0 || outH <= 0)
        return;

    // Output pixels outside the target are skipped: output column x lands
    // on target column left + x, output row y (counted from the lowest row
    // of s) on target row bottom - 1 - y.
    const XPoint origin = target.GetOrigin();
    const XRect targetBounds = target.GetBounds();
    const int64_t targetW = int64_t(targetBounds.right) - targetBounds.left;
    const int64_t targetH = int64_t(targetBounds.bottom) - targetBounds.top;
    const int64_t left = int64_t(s.left) + origin.x;
    const int64_t bottom = int64_t(s.bottom) + origin.y;
    const int64_t xFirst = std::max<int64_t>(0, -left);
    const int64_t xEnd = std::min(outW, targetW - left);
    const int64_t yFirst = std::max<int64_t>(0, bottom - targetH);
    const int64_t yEnd = std::min(outH, bottom);
    if (xFirst >= xEnd || yFirst >= yEnd)
        return;

    FrameAccess source(*this, index);
    if (source.Bits() == nullptr)
        return;
    BitsAccess destination(target);
    if (destination.Bits() == nullptr)
        return;
    const int targetRowBytes = target.GetRowBytes();
    const int stride = fmt::RowBytes(fw);

    for (int64_t y = yFirst; y < yEnd; ++y) {
        const int64_t targetRow = bottom - 1 - y;
        unsigned char* out
            = destination.Bits() + ptrdiff_t(targetRowBytes) * (targetH - 1 - targetRow) + (left + xFirst);
        const unsigned char* in = source.Bits() + ptrdiff_t(y * fh / outH) * stride;
        for (int64_t x = xFirst; x < xEnd; ++x)
            *out++ = in[x * fw / outW];
    }
}

void Filmstrip::RemapColor(int from, int to, int count)
{
    if (m_data == nullptr)
        return;
    RestoreColor();
    MakeFilmstripDataPrivate(m_data);

    // The pairs are applied in order, each seeing the earlier ones, so they
    // compose into one table applied once.
    unsigned char table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<unsigned char>(v);
    for (int i = 0; i < count; ++i) {
        const unsigned char a = XDrawPort::ColorIndexTranslate(from + i);
        const unsigned char b = XDrawPort::ColorIndexTranslate(to + i);
        for (unsigned char& v : table) {
            if (v == a)
                v = b;
        }
    }

    // Pixels are read on first use: a strip recoloured before it was ever
    // drawn reads them now, so the remap is not lost.
    if (m_data->m_pixels == nullptr)
        LoadPixels(*m_data);
    XMemory* pixels = m_data->m_pixels;
    if (pixels == nullptr)
        return;
    auto* p = static_cast<unsigned char*>(pixels->XLock());
    if (p == nullptr)
        return;
    m_data->m_colorsRemapped = true;
    for (int32_t n = 0; n < pixels->GetSize(); ++n)
        p[n] = table[p[n]];
    pixels->XUnlock();
}

void Filmstrip::RestoreColor()
{
    if (m_data == nullptr || !m_data->m_colorsRemapped)
        return;
    // The stored colours are read again; should that fail, the strip keeps
    // the pixels it has.
    LoadPixels(*m_data);
    m_data->m_colorsRemapped = false;
}

void* Filmstrip::MakeFuzloPix(int frame, int fill, int transparentIndex, bool mirror)
{
    if (m_data == nullptr)
        return nullptr;
    const XRect b = GetBounds(frame);
    const XRect r(0, 0, b.right - b.left, b.bottom - b.top);
    if (r.right <= 0 || r.bottom <= 0)
        return nullptr;
    XDrawPort port;
    port.XInitPort(&r, 8, false, true, false);
    if (fill >= 0)
        port.XFillRect(r, fill);
    DrawFilmstripImage(frame, &port, &r, nullptr, transparentIndex, mirror);
    return port.MakePictureFromBuffer(r);
}

void* Filmstrip::MakeFuzloPix(const char* fileName, int frame, int fill, int transparentIndex, bool mirror)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    Filmstrip strip(nullptr);
    strip.LoadFilmstrip(fileName);
    return strip.MakeFuzloPix(frame, fill, transparentIndex, mirror);
}

void* Filmstrip::MakeFuzloPix(const char* fileName, const char* group, int fill, int transparentIndex, bool mirror)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    Filmstrip strip(nullptr);
    strip.LoadFilmstrip(fileName);
    return strip.MakeFuzloPix(strip.GetCommentIndex(group), fill, transparentIndex, mirror);
}

void Filmstrip::XFillRect(const XRect& rect, int colorIndex)
{
    const XRect bounds = GetBounds(0);
    XRect r;
    r.Intersect(rect, bounds);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    unsigned char* bits = GetBits(0);
    if (bits == nullptr)
        return;
    const int rowBytes = GetRowBytes(0);
    const unsigned char value = XDrawPort::ColorIndexTranslate(colorIndex);
    unsigned char* row = bits + ptrdiff_t(rowBytes) * (bounds.bottom - r.bottom) + (r.left - bounds.left);
    for (int y = r.top; y < r.bottom; ++y, row += rowBytes)
        std::memset(row, value, size_t(r.right - r.left));
    CloseBits();
}

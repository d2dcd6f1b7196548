// Pixel copies between ports, the merge into the hi-colour twin, and the
// fills and outlines drawn through the drawing layer.
//
// Clipping of every copy: each rectangle is moved by its own port's origin;
// then, for each rectangle in turn (source, destination, mask), each side is
// clipped to its port's bounds and whatever is cut from a side is cut from
// the same side of the other rectangles. When any rectangle is then empty
// nothing is drawn. Equal-sized rectangles stay equal-sized; the software
// copies walk the smallest width and height among them, so rectangles of
// different sizes never lead a copy outside a port.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/PixelRows.h"
#include "Graphics/XDrawPort.h"
#include "Platform/WindowSystem/WindowState.h"

namespace {

struct ClipItem {
    XRect rect;
    const XDrawPort* port;
};

bool ClipTogether(ClipItem* items, int count)
{
    for (int i = 0; i < count; ++i)
        items[i].rect.Offset(items[i].port->GetOrigin());
    for (int i = 0; i < count; ++i) {
        const XRect bounds = items[i].port->GetBounds();
        const XRect& r = items[i].rect;
        const int cutLeft = bounds.left - r.left;
        const int cutTop = bounds.top - r.top;
        const int cutRight = r.right - bounds.right;
        const int cutBottom = r.bottom - bounds.bottom;
        for (int j = 0; j < count; ++j) {
            XRect& o = items[j].rect;
            if (cutLeft > 0)
                o.left += cutLeft;
            if (cutTop > 0)
                o.top += cutTop;
            if (cutRight > 0)
                o.right -= cutRight;
            if (cutBottom > 0)
                o.bottom -= cutBottom;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (items[i].rect.left >= items[i].rect.right || items[i].rect.top >= items[i].rect.bottom)
            return false;
    }
    return true;
}

// The smallest width and height among the clipped rectangles.
void WalkSize(const ClipItem* items, int count, int& width, int& height)
{
    width = items[0].rect.right - items[0].rect.left;
    height = items[0].rect.bottom - items[0].rect.top;
    for (int i = 1; i < count; ++i) {
        width = std::min(width, items[i].rect.right - items[i].rect.left);
        height = std::min(height, items[i].rect.bottom - items[i].rect.top);
    }
}

// The first byte of row y (picture coordinates) at column x of a port.
unsigned char* PixelAt(XDrawPort* port, int x, int y)
{
    const XRect bounds = port->GetBounds();
    return port->GetBits() + static_cast<ptrdiff_t>(port->GetRowBytes()) * (bounds.bottom - 1 - y) + x;
}

// The context a port draws on: the screen's while it is the screen port,
// otherwise the destination memory context with the port's bitmap in it.
// Brush, pen and bitmap are put back when it goes.
class PortDrawing {
public:
    explicit PortDrawing(XDrawPort& port, bool forceMemory = false)
    {
        if (port.IsScreenPort() && !forceMemory) {
            m_dc = XDrawPort::theirScreenDC;
        } else {
            m_dc = XDrawPort::theirDstWinGDC;
            if (m_dc != nullptr) {
                m_oldBitmap = plat::UseBitmap(m_dc, port.GetBitmap());
                m_restoreBitmap = true;
            }
        }
        if (m_dc != nullptr) {
            m_oldBrush = plat::ContextBrush(m_dc);
            m_oldPen = plat::ContextPen(m_dc);
        }
    }
    ~PortDrawing()
    {
        if (m_dc == nullptr)
            return;
        if (m_oldBrush != nullptr)
            plat::UseBrush(m_dc, m_oldBrush);
        if (m_oldPen != nullptr)
            plat::UsePen(m_dc, m_oldPen);
        if (m_restoreBitmap)
            plat::UseBitmap(m_dc, m_oldBitmap);
    }
    PortDrawing(const PortDrawing&) = delete;
    PortDrawing& operator=(const PortDrawing&) = delete;

    plat::DcHandle Dc() const { return m_dc; }

private:
    plat::DcHandle m_dc = nullptr;
    plat::BitmapHandle m_oldBitmap = nullptr;
    bool m_restoreBitmap = false;
    plat::BrushHandle m_oldBrush = nullptr;
    plat::PenHandle m_oldPen = nullptr;
};

// Brushes and pens made for one call, freed when it ends.
struct OwnedBrush {
    plat::BrushHandle handle = nullptr;
    ~OwnedBrush()
    {
        if (handle != nullptr)
            plat::DestroyBrush(handle);
    }
};

struct OwnedPen {
    plat::PenHandle handle = nullptr;
    ~OwnedPen()
    {
        if (handle != nullptr)
            plat::DestroyPen(handle);
    }
};

plat::BrushHandle SolidBrush(OwnedBrush& owner, plat::ColorRef color)
{
    owner.handle = plat::MakeSolidBrush(color);
    if (owner.handle == nullptr)
        RaiseEngineError(eErrGDI, "CreateSolidBrush");
    return owner.handle;
}

plat::PenHandle SolidPen(OwnedPen& owner, int width, plat::ColorRef color)
{
    owner.handle = plat::MakePen(plat::PenStyle::Solid, width, color);
    if (owner.handle == nullptr)
        RaiseEngineError(eErrGDI, "CreatePen");
    return owner.handle;
}

// Puts a bitmap into a context and takes it out again.
class UsingBitmap {
public:
    UsingBitmap(plat::DcHandle dc, plat::BitmapHandle bitmap) : m_dc(dc), m_old(plat::UseBitmap(dc, bitmap)) {}
    ~UsingBitmap() { plat::UseBitmap(m_dc, m_old); }
    UsingBitmap(const UsingBitmap&) = delete;
    UsingBitmap& operator=(const UsingBitmap&) = delete;

private:
    plat::DcHandle m_dc;
    plat::BitmapHandle m_old;
};

void Stretch(plat::DcHandle dst, const XRect& d, plat::DcHandle src, const XRect& s, uint32_t op)
{
    plat::StretchCopy(dst, d.left, d.top, d.right - d.left, d.bottom - d.top, src, s.left, s.top, s.right - s.left,
                      s.bottom - s.top, op);
}

} // namespace

// ---- copies through the drawing layer ----

void XDrawPort::XCopyBits(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                          BrushType brush)
{
    const uint32_t op = brush == eBrushType_Or ? plat::rop::Or : plat::rop::Copy;
    ClipItem items[2] = {{*sourceRect, this}, {*destinationRect, destination}};
    if (!ClipTogether(items, 2))
        return;
    const XRect& s = items[0].rect;
    const XRect& d = items[1].rect;

    if (!m_isScreen && !destination->m_isScreen) {
        if (destination == this) {
            UsingBitmap inDst(theirDstWinGDC, m_bitmap);
            Stretch(theirDstWinGDC, d, theirDstWinGDC, s, op);
            return;
        }
        plat::BitmapHandle srcBitmap = m_bitmap;
        plat::BitmapHandle dstBitmap = destination->m_bitmap;
        if (m_hiColorBitmap != nullptr && destination->m_hiColorBitmap != nullptr) {
            // Both have a twin: the copy goes twin to twin, and the
            // destination's 8-bit pixels become transparent there so that
            // only what is drawn over them later is merged into its twin.
            {
                UsingBitmap inDst(theirDstWinGDC, destination->m_bitmap);
                OwnedBrush transparent;
                const plat::Rect area{d.left, d.top, d.right, d.bottom};
                plat::FillArea(theirDstWinGDC, area, SolidBrush(transparent, PaletteColorOf(cTransparentIndex)));
            }
            srcBitmap = m_hiColorBitmap;
            dstBitmap = destination->m_hiColorBitmap;
            destination->m_mergeHiColor = true;
        }
        UsingBitmap inSrc(theirSrcWinGDC, srcBitmap);
        UsingBitmap inDst(theirDstWinGDC, dstBitmap);
        Stretch(theirDstWinGDC, d, theirSrcWinGDC, s, op);
        return;
    }

    if (m_isScreen && destination->m_isScreen) {
        Stretch(theirScreenDC, d, theirScreenDC, s, op);
        return;
    }

    if (m_isScreen) {
        // From the screen: the window while the screen port is open, else
        // the whole screen.
        UsingBitmap inSrc(theirSrcWinGDC, destination->m_bitmap);
        if (CopyDesktop(d, s))
            return;
        plat::DcHandle screen = theirScreenDC;
        const bool borrowed = screen == nullptr;
        if (borrowed)
            screen = plat::OpenWindowContext(nullptr);
        if (screen != nullptr)
            Stretch(theirSrcWinGDC, d, screen, s, plat::rop::Copy);
        if (borrowed && screen != nullptr)
            plat::CloseWindowContext(nullptr, screen);
        return;
    }

    // To the screen: the per-frame path.
    if (m_hiColorBitmap != nullptr && m_mergeHiColor) {
        Copy8BitToHiColorWithTransparency(s);
        UsingBitmap inDst(theirDstWinGDC, m_hiColorBitmap);
        Stretch(theirScreenDC, d, theirDstWinGDC, s, plat::rop::Copy);
        m_mergeHiColor = false;
    } else {
        UsingBitmap inSrc(theirSrcWinGDC, m_bitmap);
        Stretch(theirScreenDC, d, theirSrcWinGDC, s, plat::rop::Copy);
    }
}

// In full-screen mode the screen under the window is the desktop: the
// window's own pixels are the game's, so the desktop's picture, taken now
// while the window is about to cover it, is read instead. `s` is in the
// window's client coordinates; the copy lands in the bitmap in use in the
// source context.
bool XDrawPort::CopyDesktop(const XRect& d, const XRect& s)
{
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_shlMode != eShlModeFullScreen)
        return false;
    plat::BitmapHandle desktop = plat::CaptureDesktopBitmap();
    if (desktop == nullptr)
        return false;
    plat::Point origin{0, 0};
    if (g_ShlGlobals->mHwndCurrent != nullptr)
        plat::ClientToScreenPoint(g_ShlGlobals->mHwndCurrent, origin);
    XRect onScreen = s;
    onScreen.Offset(XPoint(origin.x, origin.y));
    {
        UsingBitmap inDst(theirDstWinGDC, desktop);
        Stretch(theirSrcWinGDC, d, theirDstWinGDC, onScreen, plat::rop::Copy);
    }
    plat::DestroyBitmap(desktop);
    return true;
}

void XDrawPort::Copy8BitToHiColorWithTransparency(const XRect& rect)
{
    if (m_bits == nullptr || m_hiColorBitmap == nullptr || m_hiColorBitmap == m_bitmap ||
        theirHiColorTable == nullptr)
        return;
    plat::BitmapFacts twin;
    if (!plat::QueryBitmap(m_hiColorBitmap, twin) || twin.bits == nullptr)
        return;
    const int depth = theirHiColorTableDepth;
    if (twin.bitCount != depth && !(depth == 24 && twin.bitCount == 32))
        return;
    // Kept inside both bitmaps whatever the caller passes.
    XRect r;
    r.Intersect(rect, XRect(0, 0, std::min(m_width, twin.width), std::min(m_height, twin.height)));
    if (r.left >= r.right || r.top >= r.bottom)
        return;

    const uint32_t* table = theirHiColorTable;
    // Bytes per twin pixel: 2 (5-5-5), 3 (blue, green, red) or 4 (0x00RRGGBB).
    const int pixelBytes = depth == 16 ? 2 : (twin.bitCount == 24 ? 3 : 4);
    for (int y = r.top; y < r.bottom; ++y) {
        const unsigned char* src = m_bits + static_cast<ptrdiff_t>(m_rowBytes) * (m_height - 1 - y);
        const int twinRow = twin.topDown ? y : twin.height - 1 - y;
        unsigned char* dst = twin.bits + static_cast<ptrdiff_t>(twin.rowBytes) * twinRow;
        if (pixelBytes == 4) {
            // A 32-bit value in memory is blue, green, red, 0 on this host.
            static_assert(std::endian::native == std::endian::little);
            for (int x = r.left; x < r.right; ++x) {
                const unsigned char p = src[x];
                if (p != cTransparentIndex)
                    std::memcpy(dst + 4 * x, &table[p], 4);
            }
            continue;
        }
        for (int x = r.left; x < r.right; ++x) {
            const unsigned char p = src[x];
            if (p == cTransparentIndex)
                continue;
            const uint32_t v = table[p];
            unsigned char* out = dst + pixelBytes * x;
            out[0] = static_cast<unsigned char>(v);
            out[1] = static_cast<unsigned char>(v >> 8);
            if (pixelBytes == 3)
                out[2] = static_cast<unsigned char>(v >> 16);
        }
    }
}

// ---- software copies ----
//
// Every caller passes 253 as the transparent index, and the copies test for
// 253 itself.

void XDrawPort::XCopyBitsTransparent(XDrawPort* destination, const XRect* sourceRect,
                                     const XRect* destinationRect, int)
{
    ClipItem items[2] = {{*sourceRect, this}, {*destinationRect, destination}};
    if (!ClipTogether(items, 2) || m_bits == nullptr || destination->m_bits == nullptr)
        return;
    int width, height;
    WalkSize(items, 2, width, height);
    const XRect& s = items[0].rect;
    const XRect& d = items[1].rect;
    for (int i = height - 1; i >= 0; --i) {
        const unsigned char* src = PixelAt(this, s.left, s.top + i);
        unsigned char* dst = PixelAt(destination, d.left, d.top + i);
        pixelrows::CopyTransparent(dst, src, width, static_cast<unsigned char>(cTransparentIndex));
    }
}

namespace {

// One line of an outline copy: `count` pixels from the first, each `step`
// bytes from the one before (along a row, or up a column).
struct OutlineLine {
    const unsigned char* src;
    unsigned char* dst;
    const unsigned char* mask;   // null: no mask
    ptrdiff_t srcStep;
    ptrdiff_t dstStep;
    ptrdiff_t maskStep;
    int count;
};

// A run starts (opaque after transparent) with the outline colour and ends
// (transparent after opaque) with the outline colour over the pixel before.
// `copy` also writes the inside of every run. With a mask, an outline pixel
// is written only where the mask pixel is transparent; where it is not, a
// copying pass writes the source pixel at a run's start instead.
void OutlinePass(const OutlineLine& line, bool copy)
{
    bool opaque = false;
    for (int i = 0; i < line.count; ++i) {
        const unsigned char p = line.src[i * line.srcStep];
        unsigned char* out = line.dst + i * line.dstStep;
        const bool maskOpen = line.mask == nullptr || line.mask[i * line.maskStep] == cTransparentIndex;
        if (p != cTransparentIndex) {
            if (!opaque) {
                if (maskOpen)
                    *out = static_cast<unsigned char>(cOutlineIndex);
                else if (copy)
                    *out = p;
            } else if (copy) {
                *out = p;
            }
            opaque = true;
        } else {
            if (opaque && maskOpen)
                *(out - line.dstStep) = static_cast<unsigned char>(cOutlineIndex);
            opaque = false;
        }
    }
}

void OutlineCopy(XDrawPort* source, XDrawPort* destination, XDrawPort* mask, const ClipItem* items, int horizontal,
                 int vertical)
{
    int width, height;
    WalkSize(items, mask != nullptr ? 3 : 2, width, height);
    const XRect& s = items[0].rect;
    const XRect& d = items[1].rect;
    const XRect m = mask != nullptr ? items[2].rect : XRect();
    // Rows are stored bottom-up: one row up is one row further on.
    const ptrdiff_t srcUp = source->GetRowBytes();
    const ptrdiff_t dstUp = destination->GetRowBytes();
    const ptrdiff_t maskUp = mask != nullptr ? mask->GetRowBytes() : 0;

    if (horizontal != 0) {
        for (int i = height - 1; i >= 0; --i) {
            const OutlineLine line{PixelAt(source, s.left, s.top + i), PixelAt(destination, d.left, d.top + i),
                                   mask != nullptr ? PixelAt(mask, m.left, m.top + i) : nullptr,
                                   1, 1, 1, width};
            OutlinePass(line, true);
        }
    }
    if (horizontal == 0 || vertical != 0) {
        const bool copy = horizontal == 0;
        for (int x = 0; x < width; ++x) {
            const int bottom = height - 1;
            const OutlineLine line{PixelAt(source, s.left + x, s.top + bottom),
                                   PixelAt(destination, d.left + x, d.top + bottom),
                                   mask != nullptr ? PixelAt(mask, m.left + x, m.top + bottom) : nullptr,
                                   srcUp, dstUp, maskUp, height};
            OutlinePass(line, copy);
        }
    }
}

} // namespace

void XDrawPort::XCopyBitsWithOutline(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                                     int, int horizontal, int vertical)
{
    ClipItem items[2] = {{*sourceRect, this}, {*destinationRect, destination}};
    if (!ClipTogether(items, 2) || m_bits == nullptr || destination->m_bits == nullptr)
        return;
    if (destination->m_writeBounds != nullptr)
        destination->NoteOutlineCopy(*destinationRect, horizontal, vertical);
    OutlineCopy(this, destination, nullptr, items, horizontal, vertical);
}

void XDrawPort::XCopyBitsWithOutlineAndMask(XDrawPort* destination, XDrawPort* mask, const XRect* sourceRect,
                                            const XRect* destinationRect, const XRect* maskRect, int,
                                            int horizontal, int vertical)
{
    ClipItem items[3] = {{*sourceRect, this}, {*destinationRect, destination}, {*maskRect, mask}};
    if (!ClipTogether(items, 3) || m_bits == nullptr || destination->m_bits == nullptr || mask->m_bits == nullptr)
        return;
    if (destination->m_writeBounds != nullptr)
        destination->NoteOutlineCopy(*destinationRect, horizontal, vertical);
    OutlineCopy(this, destination, mask, items, horizontal, vertical);
}

void XDrawPort::XCopyBitsMask(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                              XDrawPort* mask, const XRect* maskRect, bool mirror, bool)
{
    ClipItem items[3] = {{*sourceRect, this}, {*destinationRect, destination}, {*maskRect, mask}};
    if (!ClipTogether(items, 3) || m_bits == nullptr || destination->m_bits == nullptr || mask->m_bits == nullptr)
        return;
    int width, height;
    WalkSize(items, 3, width, height);
    const XRect& s = items[0].rect;
    const XRect& d = items[1].rect;
    const XRect& m = items[2].rect;
    for (int i = height - 1; i >= 0; --i) {
        const unsigned char* src = PixelAt(this, s.left, s.top + i);
        unsigned char* dst = PixelAt(destination, d.left, d.top + i);
        const unsigned char* msk = PixelAt(mask, m.left, m.top + i);
        if (!mirror) {
            pixelrows::CopyWhereMask(dst, src, msk, width, static_cast<unsigned char>(cTransparentIndex));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (msk[x] == cTransparentIndex)
                dst[x] = src[width - 1 - x];
        }
    }
}

// ---- fills and outlines through the drawing layer ----

void XDrawPort::XFillRect(const XRect& rect, int colorIndex)
{
    OwnedBrush brush;
    SolidBrush(brush, PaletteColorOf(colorIndex));
    XFillRectBRUSH(&rect, brush.handle);
}

void XDrawPort::XFillRect(const XRect* rect, plat::ColorRef color)
{
    OwnedBrush brush;
    SolidBrush(brush, color);
    XFillRectBRUSH(rect, brush.handle);
}

void XDrawPort::XFillRectBRUSH(const XRect* rect, plat::BrushHandle brush)
{
    PortDrawing drawing(*this);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    XRect r = *rect;
    r.Offset(GetOrigin());
    plat::UseBrush(dc, brush);
    plat::UsePen(dc, plat::NullPen());
    // With no pen the box fills up to one pixel short of its right and
    // bottom: one more on each gives exactly the rectangle's pixels.
    plat::DrawBox(dc, r.left, r.top, r.right + 1, r.bottom + 1);
}

void XDrawPort::XFrameRect(const XRect* rect, int colorIndex)
{
    XFrameRect(rect, PaletteColorOf(colorIndex));
}

void XDrawPort::XFrameRect(const XRect* rect, plat::ColorRef color)
{
    PortDrawing drawing(*this);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    OwnedBrush brush;
    brush.handle = plat::MakeSolidBrush(color);
    XRect r = *rect;
    r.Offset(GetOrigin());
    plat::FrameArea(dc, plat::Rect{r.left, r.top, r.right, r.bottom}, brush.handle);
}

namespace {

// Brush and pen of a system shape: the palette entries' colours, none for a
// negative index.
void ShapeTools(int fillIndex, int penIndex, OwnedBrush& brush, OwnedPen& pen, plat::BrushHandle& useBrush,
                plat::PenHandle& usePen)
{
    useBrush = fillIndex < 0 ? plat::NullBrush() : SolidBrush(brush, PaletteColorOf(fillIndex));
    usePen = penIndex < 0 ? plat::NullPen() : SolidPen(pen, 1, PaletteColorOf(penIndex));
}

} // namespace

void XDrawPort::XFill4SystemPoly(const XPoint points[4], int fillIndex, int penIndex)
{
    OwnedBrush brush;
    OwnedPen pen;
    plat::BrushHandle useBrush;
    plat::PenHandle usePen;
    ShapeTools(fillIndex, penIndex, brush, pen, useBrush, usePen);
    PortDrawing drawing(*this);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    plat::Point corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = plat::Point{points[i].x + m_originX, points[i].y + m_originY};
    plat::UseBrush(dc, useBrush);
    plat::UsePen(dc, usePen);
    plat::DrawPoly(dc, corners, 4);
}

void XDrawPort::XFillSystemCircle(const XRect* bounds, int fillIndex, int penIndex)
{
    OwnedBrush brush;
    OwnedPen pen;
    plat::BrushHandle useBrush;
    plat::PenHandle usePen;
    ShapeTools(fillIndex, penIndex, brush, pen, useBrush, usePen);
    PortDrawing drawing(*this);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    XRect r = *bounds;
    r.Offset(GetOrigin());
    plat::UseBrush(dc, useBrush);
    plat::UsePen(dc, usePen);
    plat::DrawOval(dc, r.left, r.top, r.right + 1, r.bottom + 1);
}

void XDrawPort::XLineTo(const XPoint* end, const XPoint* start, int colorIndex)
{
    OwnedPen pen;
    SolidPen(pen, 1, PaletteColorOf(colorIndex));
    // Lines always go through the memory context, the screen port's too
    // (which has no bitmap there, so nothing is drawn).
    PortDrawing drawing(*this, true);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    plat::UsePen(dc, pen.handle);
    plat::SetPenPosition(dc, start->x + m_originX, start->y + m_originY, nullptr);
    plat::DrawLineTo(dc, end->x + m_originX, end->y + m_originY);
}

void XDrawPort::XPolygon(const XRect* rect, int, plat::ColorRef background, plat::Point** shapes, int pointCount,
                         int shapeNumber, int shadow, int shadowOffset)
{
    XRect r = *rect;
    r.Offset(GetOrigin());
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;

    OwnedBrush backBrush;
    SolidBrush(backBrush, background);
    OwnedBrush shapeBrush;
    SolidBrush(shapeBrush, plat::SystemColor(plat::syscolor::Window));

    PortDrawing drawing(*this);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    plat::UseBrush(dc, backBrush.handle);
    plat::UsePen(dc, plat::NullPen());
    plat::DrawBox(dc, r.left, r.top, r.right + 1, r.bottom + 1);

    if (pointCount <= 0 || shapes == nullptr)
        return;
    const plat::Point* shape = shapes[shapeNumber];
    // Percentages scale to the rectangle less the shadow offset; products
    // are taken in double precision and truncated toward zero.
    const auto scale = [&](int32_t percent, int size) {
        return static_cast<int32_t>(static_cast<double>(percent) * (size - shadowOffset) / 100.0);
    };
    std::vector<plat::Point> points(static_cast<size_t>(pointCount));

    const plat::ColorRef frame = plat::SystemColor(plat::syscolor::WindowFrame);
    if (shadow != 0) {
        OwnedBrush shadowBrush;
        shadowBrush.handle = plat::MakeSolidBrush(frame);
        OwnedPen shadowPen;
        shadowPen.handle = plat::MakePen(plat::PenStyle::Solid, 0, frame);
        for (int i = 0; i < pointCount; ++i) {
            points[static_cast<size_t>(i)] = plat::Point{shadowOffset + r.left + scale(shape[i].x, width),
                                                         shadowOffset + r.top + scale(shape[i].y, height)};
        }
        plat::UseBrush(dc, shadowBrush.handle);
        plat::UsePen(dc, shadowPen.handle);
        plat::DrawPoly(dc, points.data(), pointCount);
        plat::UseBrush(dc, plat::NullBrush());
        plat::UsePen(dc, plat::NullPen());
    }

    OwnedPen framePen;
    framePen.handle = plat::MakePen(plat::PenStyle::Solid, 0, frame);
    for (int i = 0; i < pointCount; ++i) {
        points[static_cast<size_t>(i)] =
            plat::Point{r.left + scale(shape[i].x, width), r.top + scale(shape[i].y, height)};
    }
    plat::UseBrush(dc, shapeBrush.handle);
    plat::UsePen(dc, framePen.handle);
    plat::DrawPoly(dc, points.data(), pointCount);
}

// ---- reading a bitmap back as 8-bit pixels ----

int XDrawPort::MyGetDIBits(plat::DcHandle, plat::BitmapHandle bitmap, int, int lineCount, void* out,
                           tagBIGBITMAPHEADER* info, int)
{
    if (out == nullptr || info == nullptr || lineCount <= 0)
        return 0;
    const int32_t width = info->bmiHeader.width;
    if (width <= 0 || width > plat::kMaxBitmapSide)
        return 0;
    const size_t outRow = static_cast<size_t>((width + 3) & ~3);
    const size_t outLength = outRow * static_cast<size_t>(lineCount);

    if (theirScreenDrawPort != nullptr && theirScreenDrawPort->GetDepth() > 8 && sITable != nullptr) {
        // Read as 24-bit pixels and turn each into its nearest palette index.
        info->bmiHeader.bitCount = 24;
        const size_t wideRow = static_cast<size_t>((3 * width + 3) & ~3);
        const size_t wideLength = wideRow * static_cast<size_t>(lineCount);
        plat::MemoryHandle handle = plat::AllocateMemory(wideLength, 0);
        if (handle == nullptr)
            RaiseEngineErrorNumber(eErrOutOfMemory, static_cast<long>(wideLength));
        auto* wide = static_cast<unsigned char*>(plat::LockMemory(handle));
        if (wide != nullptr &&
            plat::ReadBitmapPixels(bitmap, 0, lineCount, wide, wideLength, info->bmiHeader, nullptr) > 0) {
            auto* pixels = static_cast<unsigned char*>(out);
            for (int line = 0; line < lineCount; ++line) {
                const unsigned char* src = wide + wideRow * static_cast<size_t>(line);
                unsigned char* dst = pixels + outRow * static_cast<size_t>(line);
                // Bytes past the width carry no picture; they are set to 0.
                for (size_t x = 0; x < outRow; ++x) {
                    if (x < static_cast<size_t>(width)) {
                        const unsigned char* p = src + 3 * x;
                        dst[x] = sITable[ColorKey(p[2], p[1], p[0])];
                    } else {
                        dst[x] = 0;
                    }
                }
            }
        }
        if (wide != nullptr)
            plat::UnlockMemory(handle);
        plat::FreeMemory(handle);
        return 0;
    }

    if (theirScreenDC != nullptr && theirPalette != nullptr) {
        plat::UsePalette(theirScreenDC, theirPalette, false);
        plat::ActivatePalette(theirScreenDC);
    }
    plat::ReadBitmapPixels(bitmap, 0, lineCount, out, outLength, info->bmiHeader, info->bmiColors);
    return 0;
}

plat::ColorRef PaletteColorOf(int index)
{
    const plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[index & 255];
    return plat::PaletteRgbColor(c.red, c.green, c.blue);
}

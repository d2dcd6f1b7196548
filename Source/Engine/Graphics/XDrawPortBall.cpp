// The ball rasteriser: one ball of a figure into a port's 8-bit pixels,
// flat or textured, plain, embossed, outlined, partly covered (eyelids), as
// a specular highlight, or clipped to the interior of another ball.
//
// A ball of diameter d is d rows, row 1 its bottom row on screen (the lowest
// row in the bottom-up buffer). Row i is W(d, i) pixels starting at box
// column I_k(d, i); a jittered table (fuzz k) moves rows up to four pixels
// past the box, so every span is clipped to the port's columns and rows:
// nothing is written outside the buffer whatever box and fuzz a caller gives.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Foundation/FuzloMath.h"
#include "Graphics/DrawnColor.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/SpanFill.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XTexture.h"

namespace {

constexpr int cMaxBallDiameter = 127;
constexpr int cMaxFuzz = 7;
constexpr unsigned char cSpecularBase = 244;
constexpr int cHighlightColors[7] = {27, 20, 19, 17, 14, 12, 10};

// ---- texel copies: the texel colour rule in its six variants ----

enum TexelMode { eTexelCopy, eTexelAddAll, eTexelAddLow };

using Texels16 = unsigned char __attribute__((vector_size(16)));

// Sixteen texels by the rule, in one vector.
template <bool Transparent, TexelMode Mode>
[[gnu::always_inline]] inline void CopyTexels16(unsigned char* dst, const unsigned char* src, Texels16 offset)
{
    Texels16 v;
    std::memcpy(&v, src, sizeof v);
    Texels16 out = v;
    if constexpr (Mode == eTexelAddAll)
        out = v + offset;
    else if constexpr (Mode == eTexelAddLow)
        out = v + (offset & reinterpret_cast<Texels16>(v < 10));
    if constexpr (Transparent) {
        Texels16 old;
        std::memcpy(&old, dst, sizeof old);
        const Texels16 keep = reinterpret_cast<Texels16>(v == cTransparentIndex);
        out = (old & keep) | (out & ~keep);
    }
    std::memcpy(dst, &out, sizeof out);
}

template <bool Transparent, TexelMode Mode>
void CopyTexels(unsigned char* dst, const unsigned char* src, int count, unsigned char offset)
{
    if (count >= 16) {
        // Whole vectors, the last one overlapping the one before: a texel
        // copied twice comes out the same (the texture and the port never
        // share memory).
        const Texels16 o = Texels16{} + offset;
        int i = 0;
        for (; i + 16 <= count; i += 16)
            CopyTexels16<Transparent, Mode>(dst + i, src + i, o);
        if (i < count)
            CopyTexels16<Transparent, Mode>(dst + count - 16, src + count - 16, o);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const unsigned char v = src[i];
        unsigned char out;
        if constexpr (Mode == eTexelCopy)
            out = v;
        else if constexpr (Mode == eTexelAddAll)
            out = static_cast<unsigned char>(v + offset);
        else
            out = v < 10 ? static_cast<unsigned char>(v + offset) : v;
        if constexpr (Transparent)
            dst[i] = v == cTransparentIndex ? dst[i] : out;
        else
            dst[i] = out;
    }
}

using TexelCopier = void (*)(unsigned char*, const unsigned char*, int, unsigned char);

// Chosen once per ball. An offset of 0 copies in both remap kinds.
TexelCopier ChooseCopier(const RenderBlock& block, bool transparent)
{
    const int offset = block.itsTextureOffset & 255;
    const TexelMode mode = offset == 0 ? eTexelCopy : block.itsComplexRemap ? eTexelAddLow : eTexelAddAll;
    static constexpr TexelCopier table[2][3] = {
        {CopyTexels<false, eTexelCopy>, CopyTexels<false, eTexelAddAll>, CopyTexels<false, eTexelAddLow>},
        {CopyTexels<true, eTexelCopy>, CopyTexels<true, eTexelAddAll>, CopyTexels<true, eTexelAddLow>},
    };
    return table[transparent ? 1 : 0][mode];
}

// ---- geometry of a ball in a port ----

struct PortPixels {
    unsigned char* bits;
    int32_t rowBytes;
    int width;
    int height;
    int originX;
    int originY;
};

// One ball's rows: its diameter, colours and the shared circle tables of
// its size and fuzz, plus the port columns and buffer rows its spans fall
// on. Nothing here is computed per row.
struct BallRows {
    int d = 0;
    int k = 0;
    unsigned char c = 0;
    unsigned char o = 0;
    const unsigned char* widths = nullptr;
    const signed char* insets = nullptr;
    int boxColumn = 0;  // port column of the box's left edge
    int firstRow = 0;   // buffer row of row 1

    int Width(int i) const { return widths[i - 1]; }
    int Inset(int i) const { return insets[i - 1]; }
    // Port column of span position 0 of row i.
    int SpanStart(int i) const { return boxColumn + insets[i - 1]; }
    int BufferRow(int i) const { return firstRow + i - 1; }
};

// One row's span on the port: positions [lo, hi) of the span lie inside
// the buffer; `row` points at span position 0's buffer row.
struct SpanView {
    unsigned char* row = nullptr;  // the buffer row
    int start = 0;                 // port column of position 0
    int lo = 0;
    int hi = 0;

    // Sets positions [p0, p1) to the colour, within the visible part.
    void Fill(int p0, int p1, unsigned char color) const
    {
        const int a = std::max(p0, lo);
        const int b = std::min(p1, hi);
        if (a < b)
            FillSpan(row + start + a, color, size_t(b - a));
    }

    // Sets position p to the colour when it is visible.
    void Put(int p, unsigned char color) const
    {
        if (p >= lo && p < hi)
            row[start + p] = color;
    }

    // Positions [p0, p1) take texels from `source`, which is the texel of
    // position 0 (shifted as the caller wants).
    void Texture(int p0, int p1, const unsigned char* source, TexelCopier copy, unsigned char offset) const
    {
        const int a = std::max(p0, lo);
        const int b = std::min(p1, hi);
        if (a < b)
            copy(row + start + a, source + a, b - a, offset);
    }
};

// The visible part of a span of `width` pixels starting at port column
// `start` on buffer row `bufferRow`; false when nothing of it is visible.
bool ViewSpan(const PortPixels& port, int bufferRow, int start, int width, SpanView& view)
{
    if (bufferRow < 0 || bufferRow >= port.height || width <= 0)
        return false;
    view.row = port.bits + int64_t{bufferRow} * port.rowBytes;
    view.start = start;
    view.lo = std::max(0, -start);
    view.hi = static_cast<int>(std::min<int64_t>(width, int64_t{port.width} - start));
    return view.lo < view.hi;
}

// Whether every row of the ball lies wholly inside the port, so its spans
// need no clipping. A jittered row starts at most cMaxFuzz columns before
// the box and ends at most cMaxFuzz columns after it.
bool RowsInside(const PortPixels& port, const BallRows& ball)
{
    return ball.firstRow >= 0 && int64_t{ball.firstRow} + ball.d <= port.height &&
           int64_t{ball.boxColumn} - cMaxFuzz >= 0 && int64_t{ball.boxColumn} + ball.d + cMaxFuzz <= port.width;
}

// Row i's span: clipped to the port, or as it is when the whole ball lies
// inside the port.
[[gnu::always_inline]] inline bool ViewRow(const PortPixels& port, const BallRows& ball, bool inside, int i, SpanView& view)
{
    if (!inside)
        return ViewSpan(port, ball.BufferRow(i), ball.SpanStart(i), ball.Width(i), view);
    view.row = port.bits + int64_t{ball.BufferRow(i)} * port.rowBytes;
    view.start = ball.SpanStart(i);
    view.lo = 0;
    view.hi = ball.Width(i);
    return view.hi > 0;
}

// The texture of a ball: its window (null for a flat ball), row bytes and
// copier. The texture's bits are held until Release.
struct BallTexture {
    XTexture* texture = nullptr;
    const unsigned char* window = nullptr;
    int32_t rowBytes = 0;
    TexelCopier copy = nullptr;
    unsigned char offset = 0;

    // Texel under span position 0 of row i.
    const unsigned char* Source(const BallRows& ball, int i) const
    {
        return window + int64_t{i - 1} * rowBytes + ball.Inset(i);
    }

    void Release()
    {
        if (window != nullptr)
            texture->CloseBits();
        window = nullptr;
    }
};

// The rows of a flat ball with one outline pixel at each end, the ball
// wholly inside the port, its bottom row's box-left pixel at `bottom`: each
// row filled whole with the inside colour, then its ends in the outline
// colour. Rows i and d + 1 - i are as wide (the width table is symmetric),
// so they are filled as a pair: one width and one size test for two rows.
void FillOutlinedRows(unsigned char* bottom, int32_t rowBytes, const BallRows& ball)
{
    const int d = ball.d;
    const SpanFiller fill(ball.c);
    const unsigned char o = ball.o;
    unsigned char* top = bottom + int64_t{d - 1} * rowBytes;
    const signed char* topInsets = ball.insets + d - 1;
    for (int i = 0; i < d / 2; ++i, bottom += rowBytes, top -= rowBytes) {
        const size_t w = ball.widths[i];
        if (w == 0)
            continue;
        unsigned char* low = bottom + ball.insets[i];
        unsigned char* high = top + topInsets[-i];
        fill.Two(low, high, w);
        low[0] = o;
        high[0] = o;
        low[w - 1] = o;
        high[w - 1] = o;
    }
    if (d % 2 != 0) {
        const int i = d / 2;
        const size_t w = ball.widths[i];
        if (w != 0) {
            unsigned char* span = bottom + ball.insets[i];
            fill(span, w);
            span[0] = o;
            span[w - 1] = o;
        }
    }
}

int ClampFuzz(int fuzz)
{
    return std::clamp(fuzz, 0, cMaxFuzz);
}

} // namespace

// -------------------------------------------------------- shared set-up

namespace {

// The port's own accessors, called directly: no class derives from
// XDrawPort, and a ball's set-up reads them once each.
PortPixels PixelsOf(XDrawPort& port)
{
    const XRect bounds = port.XDrawPort::GetBounds();
    const XPoint origin = port.XDrawPort::GetOrigin();
    return PortPixels{
        port.XDrawPort::GetBits(), port.XDrawPort::GetRowBytes(), bounds.right, bounds.bottom, origin.x, origin.y};
}

} // namespace

// The rows of a block (whose diameter and fuzz XFillCircleEx has brought in
// range) as this port lays them out.
[[gnu::always_inline]] static inline BallRows RowsOf(XDrawPort& port, const CircleRenderBlock& block)
{
    BallRows rows;
    rows.d = block.itsBounds.right - block.itsBounds.left - 1;
    rows.c = DrawnColor(block.itsColor);
    rows.widths = XDrawPort::sGetWidthTable(rows.d);
    rows.k = block.itsFuzz;
    rows.o = DrawnColor(block.itsOutlineColor);
    rows.insets = XDrawPort::sGetDeltaOffsetTable(rows.k, rows.d);
    const XPoint origin = port.XDrawPort::GetOrigin();
    rows.boxColumn = block.itsBounds.left + origin.x;
    rows.firstRow = port.XDrawPort::GetBounds().bottom - (block.itsBounds.top + rows.d + origin.y);
    return rows;
}

// Takes the texture window of a textured block; false when the block has a
// texture that cannot cover the ball (nothing is painted then).
[[gnu::always_inline]] static inline bool TextureOf(const XDrawPort& port, const CircleRenderBlock& block,
    const BallRows& rows, BallTexture& out)
{
    out = BallTexture{};
    if (block.itsTexture == nullptr)
        return true;
    int32_t skip = 0;
    out.window = port._initTextureDrawing(block, rows.d, skip);
    if (out.window == nullptr)
        return false;
    out.texture = block.itsTexture;
    out.rowBytes = block.itsTexture->GetRowBytes();
    out.copy = ChooseCopier(block, block.itsTexture->HasTransparentIndex());
    out.offset = static_cast<unsigned char>(block.itsTextureOffset & 255);
    return true;
}

unsigned char* XDrawPort::CopyTextureSpan(unsigned char* destination, const unsigned char* texture, int count,
    const RenderBlock& block, bool transparent)
{
    if (count <= 0)
        return destination;
    ChooseCopier(block, transparent)(destination, texture, count, static_cast<unsigned char>(block.itsTextureOffset));
    return destination + count;
}

// ------------------------------------------------------------ entry point

bool XDrawPort::XFillCircleEx(CircleRenderBlock* block)
{
    XRect& box = block->itsBounds;
    if (int64_t{box.right} - box.left < 2)
        return false;

    block->itsFuzz = ClampFuzz(block->itsFuzz);
    const int fuzz = block->itsFuzz;

    if (int64_t{box.right} - box.left - 1 + fuzz > cMaxBallDiameter) {
        // Redraw an oversized ball at the largest diameter around the same
        // centre.
        const int64_t cx = (int64_t{box.left} + box.right) / 2;
        const int64_t cy = (int64_t{box.top} + box.bottom) / 2;
        const int side = cMaxBallDiameter + 1 - fuzz;
        const XRect shrunk(0, 0, side, side);
        const int64_t dx = cx - side / 2;
        const int64_t dy = cy - side / 2;
        if (dx < INT32_MIN || dx > INT32_MAX - side || dy < INT32_MIN || dy > INT32_MAX - side)
            return false;
        box = shrunk;
        box.Offset(XPoint(static_cast<int>(dx), static_cast<int>(dy)));
    }

    if (m_writeBounds != nullptr) {
        // The fuzz jitters rows within the box; an outline may lie a pixel
        // outside it. Noted before the ball may be left out below, so that
        // a tracked rectangle on the port shows nothing was.
        const int64_t margin = fuzz + 8;
        NoteWrite(box.left - margin, box.top - margin, int64_t{box.right} + margin, int64_t{box.bottom} + margin);
    }
    if (block->itsClipCircle == nullptr) {
        if (box.left < -m_originX || box.right > m_width - m_originX || box.top < -m_originY ||
            box.bottom > m_height - m_originY)
            return false;
    }

    const DrawModeType mode = block->itsDrawMode;
    if (block->itsRenderMode == eRenderMode_Software && block->itsClipCircle == nullptr &&
        block->itsTexture == nullptr && (mode == 1 || mode < eDrawModeType_Rotated) &&
        XDrawPort::GetBits() != nullptr && sStaticCirclesInited && m_circleOffsetTables[0].GetSize() != 0) {
        // Most of a figure's balls: flat, one outline pixel at each row's
        // end, wholly inside the port. Painted here as XFillOutlineCircle
        // paints them, without the dispatch below.
        const BallRows ball = RowsOf(*this, *block);
        const PortPixels port = PixelsOf(*this);
        if (RowsInside(port, ball)) {
            FillOutlinedRows(port.bits + int64_t{ball.firstRow} * port.rowBytes + ball.boxColumn, port.rowBytes,
                ball);
            return true;
        }
    }

    switch (block->itsRenderMode) {
    case eRenderMode_System:
        XFillSystemCircle(&box, block->itsColor, block->itsOutlineColor);
        return true;
    case eRenderMode_SystemFrame:
        XFillSystemCircle(&box, -1, cOutlineIndex);
        return true;
    case eRenderMode_Software:
        break;
    default:
        return false;
    }

    // The rasteriser needs addressable pixels and the circle tables.
    if (XDrawPort::GetBits() == nullptr || m_circleOffsetTables[0].GetSize() == 0 || !sStaticCirclesInited)
        return false;

    const int d = box.right - box.left - 1;
    // Rotated covers, specular balls and balls that are all outline ring
    // draw no texture.
    const bool usesTexture = block->itsClipCircle != nullptr ||
                             (mode != eDrawModeType_Rotated && mode != eDrawModeType_Specular &&
                              !(mode >= 1 && 2 * (int64_t{mode} - 1) >= d));
    if (block->itsTexture != nullptr && usesTexture) {
        // A texture smaller than the ball (a zero-sized one included) cannot
        // cover it: the ball is not painted.
        const XRect tb = block->itsTexture->GetBounds();
        const int size = d + fuzz;
        if (tb.right - tb.left < size || tb.bottom - tb.top < size ||
            block->itsTexture->GetRowBytes() < tb.right - tb.left)
            return false;
    }

    bool result = true;
    if (block->itsClipCircle != nullptr) {
        result = XDrawClipCircle(*block);
    } else {
        switch (mode) {
        case eDrawModeType_Rotated:
            // Stored back: a second call with the same block turns it again.
            block->itsAngle = NormalizeAngleFunc(128 - block->itsAngle);
            result = XFillRotatedCircle(block);
            break;
        case eDrawModeType_Specular:
            XDrawHackSpecular(*block);
            break;
        case eDrawModeType_EmbossRight:
        case eDrawModeType_EmbossLeft:
            XFillEmbossCircle(block);
            break;
        case eDrawModeType_Normal:
            XFillNormalCircle(block);
            break;
        default:
            XFillOutlineCircle(block);
            break;
        }
    }
    XDrawPort::CloseBits();
    return result;
}

// ---------------------------------------------------------------- painters

void XDrawPort::XFillNormalCircle(const CircleRenderBlock* block)
{
    const BallRows ball = RowsOf(*this, *block);
    BallTexture tex;
    if (!TextureOf(*this, *block, ball, tex))
        return;
    const PortPixels port = PixelsOf(*this);
    if (RowsInside(port, ball)) {
        // The common case: whole rows, one after the other up the buffer.
        unsigned char* row = port.bits + int64_t{ball.firstRow} * port.rowBytes + ball.boxColumn;
        for (int i = 1; i <= ball.d; ++i, row += port.rowBytes) {
            if (tex.window != nullptr)
                tex.copy(row + ball.Inset(i), tex.Source(ball, i), ball.Width(i), tex.offset);
            else
                FillSpan(row + ball.Inset(i), ball.c, size_t(ball.Width(i)));
        }
        tex.Release();
        return;
    }
    for (int i = 1; i <= ball.d; ++i) {
        SpanView span;
        if (!ViewSpan(port, ball.BufferRow(i), ball.SpanStart(i), ball.Width(i), span))
            continue;
        if (tex.window != nullptr)
            span.Texture(0, ball.Width(i), tex.Source(ball, i), tex.copy, tex.offset);
        else
            span.Fill(0, ball.Width(i), ball.c);
    }
    tex.Release();
}

void XDrawPort::XFillEmbossCircle(const CircleRenderBlock* block)
{
    const BallRows ball = RowsOf(*this, *block);
    BallTexture tex;
    if (!TextureOf(*this, *block, ball, tex))
        return;
    const PortPixels port = PixelsOf(*this);
    const bool inside = RowsInside(port, ball);
    const bool left = block->itsDrawMode == eDrawModeType_EmbossLeft;
    for (int i = 1; i <= ball.d; ++i) {
        SpanView span;
        const int w = ball.Width(i);
        if (!ViewRow(port, ball, inside, i, span))
            continue;
        // The edge pixel, and the fill beside it; with a texture the left
        // emboss shifts the texture row one pixel right.
        const int edge = left ? 0 : w - 1;
        const int p0 = left ? 1 : 0;
        const int p1 = left ? w : w - 1;
        if (tex.window != nullptr)
            span.Texture(p0, p1, tex.Source(ball, i) - (left ? 1 : 0), tex.copy, tex.offset);
        else
            span.Fill(p0, p1, ball.c);
        span.Put(edge, ball.o);
    }
    tex.Release();
}

void XDrawPort::XFillOutlineCircle(const CircleRenderBlock* block)
{
    const BallRows ball = RowsOf(*this, *block);
    const PortPixels port = PixelsOf(*this);
    const bool inside = RowsInside(port, ball);
    const int64_t ring = int64_t{block->itsDrawMode} - 1;
    const int d = ball.d;

    if (2 * ring >= d) {
        // All ring: the texture is not used.
        for (int i = 1; i <= d; ++i) {
            SpanView span;
            if (ViewRow(port, ball, inside, i, span))
                span.Fill(0, ball.Width(i), ball.o);
        }
        return;
    }

    BallTexture tex;
    if (!TextureOf(*this, *block, ball, tex))
        return;
    auto fillInner = [&](const SpanView& span, int i, int p0, int p1) {
        if (tex.window != nullptr)
            span.Texture(p0, p1, tex.Source(ball, i), tex.copy, tex.offset);
        else
            span.Fill(p0, p1, ball.c);
    };

    if (ring < 1 && inside) {
        // The common case of a figure's balls: whole rows up the buffer, the
        // row's ends in the outline colour and the inside between them.
        unsigned char* row = port.bits + int64_t{ball.firstRow} * port.rowBytes + ball.boxColumn;
        if (tex.window == nullptr) {
            FillOutlinedRows(row, port.rowBytes, ball);
        } else {
            for (int i = 1; i <= d; ++i, row += port.rowBytes) {
                const int w = ball.Width(i);
                if (w <= 0)
                    continue;
                unsigned char* span = row + ball.Inset(i);
                if (w > 2)
                    tex.copy(span + 1, tex.Source(ball, i) + 1, w - 2, tex.offset);
                span[0] = ball.o;
                span[w - 1] = ball.o;
            }
        }
    } else if (ring < 1) {
        for (int i = 1; i <= d; ++i) {
            SpanView span;
            const int w = ball.Width(i);
            if (!ViewRow(port, ball, inside, i, span))
                continue;
            fillInner(span, i, 1, w - 1);
            span.Put(0, ball.o);
            span.Put(w - 1, ball.o);
        }
    } else {
        const int w = static_cast<int>(ring);
        const int e = d - 2 * w;
        const unsigned char* innerWidths = sGetWidthTable(e);
        const signed char* innerInsets = sGetDeltaOffsetTable(ball.k, e);
        for (int i = 1; i <= d; ++i) {
            SpanView span;
            const int wd = ball.Width(i);
            if (!ViewRow(port, ball, inside, i, span))
                continue;
            if (i <= w || i > d - w) {
                span.Fill(0, wd, ball.o);
                continue;
            }
            const int q = i - w;
            const int we = innerWidths[q - 1];
            const int l0 = innerInsets[q - 1] - ball.Inset(i) + w;
            const int l = l0 < 1 ? 1 : std::min(wd - we, l0);
            span.Fill(0, l, ball.o);
            fillInner(span, i, l, l + we);
            span.Fill(l + we, wd, ball.o);
        }
    }
    tex.Release();
}

bool XDrawPort::XFillRotatedCircle(const CircleRenderBlock* block)
{
    const BallRows ball = RowsOf(*this, *block);
    const PortPixels port = PixelsOf(*this);
    const bool inside = RowsInside(port, ball);
    const int d = ball.d;
    const int angle = block->itsAngle;
    int a = static_cast<int>(std::clamp<int64_t>(int64_t{block->itsCoverHeight} - 1, INT32_MIN, INT32_MAX));
    if (a < 1)
        return false;
    a = std::min(a, d);

    auto fillRows = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            SpanView span;
            if (ViewRow(port, ball, inside, i, span))
                span.Fill(0, ball.Width(i), ball.c);
        }
    };
    if (std::abs(angle) < 3 || a == d) {
        fillRows(1, a);
        return true;
    }
    if (std::abs(angle) > 125) {
        fillRows(d - a + 1, d);
        return true;
    }

    const double theta = NormalizeAngleFunc(angle + 64) * 2 * std::numbers::pi / 256;
    const double u = std::tan(theta);
    const double h = d / 2.0;
    double x = (std::sin(theta) * (h - a) - h) * (-u) + std::cos(theta) * (a - h) + h;
    const bool keepRight = angle > 0 && angle <= 128;
    for (int i = 1; i <= d; ++i, x += -u) {
        // Nearest whole column, halves away from zero.
        const double limited = std::clamp(x, -1e6, 1e6);
        int n = static_cast<int>(limited);
        const double dropped = limited - n;
        if (dropped >= 0.5)
            ++n;
        else if (dropped <= -0.5)
            --n;

        SpanView span;
        const int w = ball.Width(i);
        if (!ViewRow(port, ball, inside, i, span))
            continue;
        // Span position p is box column inset + p.
        const int inset = ball.Inset(i);
        if (keepRight) {
            if (n > d)
                continue;
            span.Fill(n < 0 ? 0 : n - inset, w, ball.c);
        } else {
            if (n < 0)
                continue;
            span.Fill(0, n > d ? w : n - inset, ball.c);
        }
    }
    return true;
}

void XDrawPort::XDrawHackSpecular(const CircleRenderBlock& block)
{
    CircleRenderBlock disc(eRenderMode_Software);
    disc.itsColor = cSpecularBase;
    disc.itsOutlineColor = cSpecularBase;
    disc.itsFuzz = 0;
    disc.itsTexture = nullptr;
    disc.itsDrawMode = eDrawModeType_Normal;
    disc.itsBounds = block.itsBounds;
    XFillCircleEx(&disc);

    XRect& r = disc.itsBounds;
    int i1 = -(r.right - r.left) / 10;
    int i2 = -(r.right - r.left) / 5;
    r.Offset(XPoint(i1, i1));
    r = XRect(r.left - i2, r.top - i2, r.right + i2, r.bottom + i2);
    for (int color : cHighlightColors) {
        i1 = -(r.right - r.left) / 12;
        r.Offset(XPoint(i1, i1));
        i2 = -(r.right - r.left) / 6;
        r = XRect(r.left - i2, r.top - i2, r.right + i2, r.bottom + i2);
        disc.itsColor = color;
        disc.itsOutlineColor = color;
        if (r.bottom - r.top > 1)
            XFillCircleEx(&disc);
    }
}

bool XDrawPort::XDrawClipCircle(const CircleRenderBlock& block)
{
    const CircleRenderBlock& host = *block.itsClipCircle;
    const XRect& b = block.itsBounds;
    const XRect& hb = host.itsBounds;
    const int64_t hostDiameter = int64_t{hb.right} - hb.left - 1;
    // The host must have been a drawable ball.
    if (hostDiameter < 1 || hostDiameter > cMaxCircleDiameter)
        return false;

    const BallRows ball = RowsOf(*this, block);
    const PortPixels port = PixelsOf(*this);
    const bool inside = RowsInside(port, ball);
    const int d = ball.d;
    const int dc = static_cast<int>(hostDiameter);
    const int kc = ClampFuzz(host.itsFuzz);
    const unsigned char* hostWidths = sGetWidthTable(dc);
    const signed char* hostInsets = sGetDeltaOffsetTable(kc, dc);
    const int q = static_cast<int>(std::clamp<int64_t>(int64_t{host.itsDrawMode} - 1, 0, dc));

    const XRect inner(hb.left + q, hb.top + q, hb.right - q, hb.bottom - q);
    const int nAbove = std::max(0, inner.top - b.top);
    const int nBelow = std::max(0, b.bottom - inner.bottom);
    if (nAbove >= d - nBelow)
        return false;
    if (!(b.left < inner.right && b.top < inner.bottom && inner.left < b.right && inner.top < b.bottom))
        return false;

    const unsigned char outline = block.itsOutlineColor < 0 ? ball.c : ball.o;
    BallTexture tex;
    if (!TextureOf(*this, block, ball, tex))
        return false;

    const int mode = block.itsDrawMode;
    const int64_t ring = int64_t{mode} - 1;
    const int e = ring >= 1 && 2 * ring < d ? d - 2 * static_cast<int>(ring) : 0;
    const unsigned char* innerWidths = e > 0 ? sGetWidthTable(e) : nullptr;
    const signed char* innerInsets = e > 0 ? sGetDeltaOffsetTable(ball.k, e) : nullptr;

    // The host's row on the same image row as the lowest painted row.
    int64_t hostRow = int64_t{hb.bottom} - b.bottom + nBelow + 1;
    for (int i = 1; i <= d; ++i) {
        const int t = d + 1 - i;
        if (t <= nAbove)
            break;
        if (t > d - nBelow)
            continue;
        const int64_t j = hostRow++;
        // Only a square host keeps its rows aligned; any other gives no row.
        if (j < 1 || j > dc)
            continue;

        const int wd = ball.Width(i);
        const int hostSpan = hostWidths[j - 1] - 2 * q;
        const int s = (hb.left + hostInsets[j - 1] + q) - (b.left + ball.Inset(i));
        int p0, p1;
        if (s < 1) {
            p0 = 0;
            p1 = std::min(wd, hostSpan + s);
        } else {
            p0 = s;
            p1 = s + std::min(wd - s, hostSpan);
        }
        if (p1 <= p0)
            continue;

        SpanView span;
        if (!ViewRow(port, ball, inside, i, span))
            continue;
        span.lo = std::max(span.lo, p0);
        span.hi = std::min(span.hi, p1);
        if (span.lo >= span.hi)
            continue;

        if (tex.window != nullptr) {
            span.Texture(0, wd, tex.Source(ball, i), tex.copy, tex.offset);
        } else if (mode == eDrawModeType_Normal || mode == eDrawModeType_Specular ||
                   mode == eDrawModeType_Rotated) {
            span.Fill(0, wd, ball.c);
        } else if (ring >= 1 && 2 * ring >= d) {
            span.Fill(0, wd, outline);
        } else if (e > 0) {
            const int w = static_cast<int>(ring);
            if (i <= w || i > d - w) {
                span.Fill(0, wd, outline);
                continue;
            }
            const int qi = i - w;
            const int we = innerWidths[qi - 1];
            const int l0 = innerInsets[qi - 1] - ball.Inset(i) + w;
            const int l = l0 < 1 ? 1 : std::min(wd - we, l0);
            span.Fill(0, l, outline);
            span.Fill(l, l + we, ball.c);
            span.Fill(l + we, wd, outline);
        } else if (mode == eDrawModeType_EmbossRight) {
            span.Fill(0, wd - 1, ball.c);
            span.Put(wd - 1, outline);
        } else {
            // Draw mode 1, values below -4 and the left emboss: an outline
            // pixel at the left end only.
            span.Put(0, outline);
            span.Fill(1, wd, ball.c);
        }
    }
    tex.Release();
    return true;
}

void XDrawPort::XFillPixel(const XPoint* center, int size, int colorIndex)
{
    const int h = size / 2;
    XFillRect(XRect(center->x - h, center->y - h, center->x + h, center->y + h), colorIndex);
}

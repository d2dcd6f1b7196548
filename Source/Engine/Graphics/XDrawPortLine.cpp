// The line rasteriser: thick lines and quadrilaterals (flat, textured,
// outlined, ragged), one-pixel lines, whiskers and the dotted curve.
//
// Thick lines become a Vertex4List whose spans are filled row by row. Every
// line walk is the one of Vertex4List.h. Drawing points are moved by the
// port's origin; pixel (X, Y) of the port lies at (height - 1 - Y) * row
// bytes + X in its bottom-up buffer.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/FuzloMath.h"
#include "Graphics/DrawnColor.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/SpanFill.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/WhiskerRenderBlock.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XTexture.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

namespace {

// Releases the pixels of a surface on every way out.
class BitsGuard {
public:
    explicit BitsGuard(XAbstractDraw& surface) : m_Surface(surface), m_Bits(surface.GetBits()) {}
    ~BitsGuard() { m_Surface.CloseBits(); }
    BitsGuard(const BitsGuard&) = delete;
    BitsGuard& operator=(const BitsGuard&) = delete;

    unsigned char* Get() const { return m_Bits; }

private:
    XAbstractDraw& m_Surface;
    unsigned char* m_Bits;
};

// One textured span by the texel colour rule. The variant is picked once per
// polygon, so the inner loops carry no per-pixel tests beyond the rule's own.
using TexelSpanFn = void (*)(unsigned char* d, const unsigned char* t, int n, unsigned char offset);

void TexelsStraight(unsigned char* d, const unsigned char* t, int n, unsigned char)
{
    std::memcpy(d, t, size_t(n));
}

template <bool kTransparent, bool kComplex, bool kOffset>
void TexelsByRule(unsigned char* d, const unsigned char* t, int n, unsigned char offset)
{
    // Written without branches (a transparent texel writes the pixel back
    // unchanged) so the compiler can turn the loop into vector blends.
    for (int i = 0; i < n; ++i) {
        const unsigned char texel = t[i];
        unsigned char out = texel;
        if (kOffset && kComplex)
            out = texel < cFirstRampIndex ? static_cast<unsigned char>(texel + offset) : texel;
        else if (kOffset)
            out = static_cast<unsigned char>(texel + offset);
        if (kTransparent)
            out = texel == cTransparentIndex ? d[i] : out;
        d[i] = out;
    }
}

TexelSpanFn PickTexelSpan(bool transparent, bool complex, int offset)
{
    if ((offset & 0xFF) == 0)
        return transparent ? TexelsByRule<true, false, false> : TexelsStraight;
    if (complex)
        return transparent ? TexelsByRule<true, true, true> : TexelsByRule<false, true, true>;
    return transparent ? TexelsByRule<true, false, true> : TexelsByRule<false, false, true>;
}

// The sideways move of a line's end: (width - 1) / 2 pixels across the line
// per unit of (u, v) / |(u, v)|, halves away from zero (as RoundToInt does;
// |component| / l <= 1 / 2 keeps the value within 2^30, never NaN). Taken
// without branches: the signs change from line to line.
int64_t Across(int64_t component, int width, double l)
{
    const double value = double(component) * (double(width) - 1.0) / l;
    const int64_t whole = static_cast<int64_t>(value);
    const double fraction = value - double(whole);
    return whole + int64_t(fraction >= 0.5) - int64_t(fraction <= -0.5);
}

// Pulls a coordinate into [low, high] (low <= high).
int ClampInto(int64_t value, int low, int high)
{
    return value < low ? low : (value > high ? high : int(value));
}

} // namespace

void XDrawPort::XDrawLine(LineRenderBlock* block)
{
    block->itsFuzz = std::clamp(block->itsFuzz, 0, Vertex4List::cMaxFuzz);
    const int f = block->itsFuzz;

    // Corners are worked out in 64 bits so that no end point, however far
    // out, can overflow before the clamping below.
    int64_t cx[4];
    int64_t cy[4];
    if (block->itsUseCorners) {
        for (int i = 0; i < 4; ++i) {
            cx[i] = block->itsCorners[i].x;
            cy[i] = block->itsCorners[i].y;
        }
    } else {
        const XPoint s = block->itsStart;
        const XPoint e = block->itsEnd;
        // A line without length has no direction to be thick across.
        if (s == e)
            return;
        const int64_t u = int64_t(e.y) - s.y;
        const int64_t v = int64_t(s.x) - e.x;
        const double l = 2.0 * std::sqrt(double(u) * double(u) + double(v) * double(v));
        const int64_t a0 = Across(v, block->itsStartWidth, l);
        const int64_t b0 = Across(u, block->itsStartWidth, l);
        const int64_t a1 = Across(v, block->itsEndWidth, l);
        const int64_t b1 = Across(u, block->itsEndWidth, l);
        cx[0] = s.x - b0;
        cy[0] = s.y - a0;
        cx[1] = s.x + b0;
        cy[1] = s.y + a0;
        cx[2] = e.x + b1;
        cy[2] = e.y + a1;
        cx[3] = e.x - b1;
        cy[3] = e.y - a1;
    }

    if (m_writeBounds != nullptr) {
        // Ragged rows and side lines reach a few pixels past the corners.
        const int64_t margin = f + 8;
        NoteWrite(*std::min_element(cx, cx + 4) - margin, *std::min_element(cy, cy + 4) - margin,
            *std::max_element(cx, cx + 4) + margin + 1, *std::max_element(cy, cy + 4) + margin + 1);
    }
    // Pull every corner into the port, leaving room at the sides for the
    // ragged rows. A port too small for the fuzz margins gets nothing. (The
    // port's own accessors are called directly: no class derives from
    // XDrawPort.)
    const XRect bounds = XDrawPort::GetBounds();
    const XPoint portOrigin = XDrawPort::GetOrigin();
    const int xLow = f / 2 - portOrigin.x;
    const int xHigh = (bounds.right - portOrigin.x - 1) - (f - f / 2);
    const int yLow = -portOrigin.y;
    const int yHigh = bounds.bottom - portOrigin.y - 1;
    if (xHigh < xLow || yHigh < yLow)
        return;
    XPoint corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = XPoint(ClampInto(cx[i], xLow, xHigh), ClampInto(cy[i], yLow, yHigh));

    Vertex4List list(corners[0], corners[1], corners[2], corners[3], f);
    if (!list.CalcBounds())
        return;

    if (block->itsRenderMode == eRenderMode_System) {
        XFill4SystemPoly(corners, block->itsColor, block->itsOutlineColor);
        return;
    }
    if (block->itsRenderMode == eRenderMode_SystemFrame) {
        XFill4SystemPoly(corners, -1, cOutlineIndex);
        return;
    }
    if (block->itsRenderMode != eRenderMode_Software)
        return;

    list.Normalize();
    XTexture* texture = block->itsTexture;
    const int w = list.GetW();
    const int h = list.GetH();
    if (texture != nullptr) {
        const XRect tb = texture->GetBounds();
        if (w > tb.right - tb.left || h > tb.bottom - tb.top) {
            CDxSound::dsprintf("Polygon too big for given texture");
            return;
        }
    }

    // A port's pixels need no closing (XDrawPort::CloseBits does nothing).
    unsigned char* const bits = XDrawPort::GetBits();
    const int rowBytes = XDrawPort::GetRowBytes();
    const int portHeight = bounds.bottom - bounds.top;
    const XPoint box = list.GetOrigin();
    const int boxX = box.x + portOrigin.x;
    const int boxY = box.y + portOrigin.y;
    // The clamping keeps the box inside the port; a port without pixels, or
    // one whose size changed under us, gets nothing.
    const bool boxInside = bits != nullptr && boxX >= 0 && boxY >= 0 && boxX + w <= bounds.right - bounds.left &&
                           boxY + h <= portHeight;

    const unsigned char fill = DrawnColor(block->itsColor);
    const unsigned char side1 = block->itsOutlineColor < 0 ? fill : DrawnColor(block->itsOutlineColor);
    const unsigned char side2 = block->itsSideColor < 0 ? fill : DrawnColor(block->itsSideColor);
    const int mode = block->itsOutlineMode;
    const bool rowEnds = mode == 0;
    const bool fillRows = boxInside && (mode == -1 || mode == 0 || mode == 1);

    // The buffer address of box row i, column 0.
    auto rowStart = [&](int i) { return bits + (portHeight - 1 - (boxY + i)) * rowBytes + boxX; };

    if (texture == nullptr) {
        // Flat rows are filled as the outline is stepped.
        if (fillRows)
            list.FillFlat({rowStart(0), -std::ptrdiff_t(rowBytes), fill, side1, side2, rowEnds});
        else
            list.CalcOffsetTable();  // draws the ragged shifts all the same
    } else {
        list.CalcOffsetTable();
        const Vertex4List::VertexInfo* spans = Vertex4List::GetTableBase();
        const bool transparent = texture->HasTransparentIndex();
        BitsGuard textureBits(*texture);
        const unsigned char* tex = textureBits.Get();
        if (tex != nullptr && fillRows) {
            const XRect tb = texture->GetBounds();
            const int texRowBytes = texture->GetRowBytes();
            // The box centred in the texture; an odd surplus leaves the
            // extra column at the right and the extra row at the top.
            const int xo = (tb.right - tb.left - w) / 2;
            const int ry = (tb.bottom - tb.top - h) / 2;
            const TexelSpanFn span = PickTexelSpan(transparent, block->itsComplexRemap, block->itsTextureOffset);
            const unsigned char offset = static_cast<unsigned char>(block->itsTextureOffset);
            for (int i = h - 1; i >= 0; --i) {
                const int left = spans[i].left;
                unsigned char* p = rowStart(i) + left;
                const unsigned char* t = tex + (ry + (h - 1 - i)) * texRowBytes + xo + left;
                const int n = spans[i].right - left + 1;
                if (rowEnds && n < 3) {
                    FillSpan(p, side1, size_t(n));
                } else if (rowEnds) {
                    p[0] = side1;
                    span(p + 1, t + 1, n - 2, offset);
                    p[n - 1] = side2;
                } else {
                    span(p, t, n, offset);
                }
            }
        }
    }

    if (mode == 1 && boxInside) {
        // The two long sides, along the clamped corners without the ragged
        // shifts.
        auto sideLine = [&](const XPoint& from, const XPoint& to, unsigned char color) {
            WalkLine(from.x, from.y, to.x, to.y, [&](int x, int y) {
                bits[(portHeight - 1 - (y + portOrigin.y)) * rowBytes + x + portOrigin.x] = color;
            });
        };
        sideLine(corners[0], corners[3], side1);
        sideLine(corners[1], corners[2], side2);
    }
}

void XDrawPort::XDrawLine(const XPoint& start, const XPoint& end, int color)
{
    const XRect bounds = GetBounds();
    const XPoint o = GetOrigin();
    auto inside = [&](const XPoint& p) {
        return p.x >= -o.x && p.x < bounds.right - o.x && p.y >= -o.y && p.y < bounds.bottom - o.y;
    };
    // Noted even when the line is left out, so that a tracked rectangle on
    // the port shows nothing was.
    if (m_writeBounds != nullptr)
        NoteWrite(std::min(start.x, end.x), std::min(start.y, end.y), int64_t{std::max(start.x, end.x)} + 1,
            int64_t{std::max(start.y, end.y)} + 1);
    if (!inside(start) || !inside(end))
        return;
    BitsGuard portBits(*this);
    unsigned char* const bits = portBits.Get();
    if (bits == nullptr)
        return;
    const int rowBytes = GetRowBytes();
    const int height = bounds.bottom;
    const unsigned char c = static_cast<unsigned char>(color);
    WalkLine(start.x, start.y, end.x, end.y,
        [&](int x, int y) { bits[(height - 1 - (y + o.y)) * rowBytes + x + o.x] = c; });
}

void XDrawPort::XDrawWhiskerLine(const WhiskerRenderBlock& block)
{
    if (block.itsStart == block.itsEnd)
        return;
    XPoint tip = block.itsEnd;
    if (block.itsFrame % 6 == 0) {
        // A sideways twitch of about j / 2 pixels, j from -3 to 2.
        const int j = ((plat::NextRandom() / 4) % 6) - 3;
        const int64_t u = int64_t(block.itsEnd.y) - block.itsStart.y;
        const int64_t v = int64_t(block.itsStart.x) - block.itsEnd.x;
        const double l = 2.0 * std::sqrt(double(u) * double(u) + double(v) * double(v));
        const int64_t x = tip.x + int64_t(RoundToInt(double(u) * j / l));
        const int64_t y = tip.y + int64_t(RoundToInt(double(v) * j / l));
        // A tip moved beyond the coordinate range lies outside any port.
        if (x != int(x) || y != int(y))
            return;
        tip = XPoint(int(x), int(y));
    }
    XDrawLine(block.itsStart, tip, block.itsColor);
}

void XDrawPort::XDrawCurveHack(const XPoint& p0, const XPoint& p1, int color)
{
    // A quarter ellipse centred on (p1.x, p0.y), walked from p1 down to p0
    // by the midpoint rule; every fourth step gets a 2 x 2 dot one row above
    // the curve point. Dots that would leave the buffer are skipped; a dot
    // beyond a row's end continues on the neighbouring row.
    const int64_t b = int64_t(p0.y) - p1.y;
    if (b <= 0)
        return;
    BitsGuard portBits(*this);
    unsigned char* const bits = portBits.Get();
    if (bits == nullptr)
        return;
    const unsigned char c = ColorIndexTranslate(color);
    const int64_t height = GetBounds().bottom - GetBounds().top;
    const int64_t rowBytes = GetRowBytes();
    const int64_t limit = rowBytes * (height - 1) - 1;
    const XPoint o = GetOrigin();

    const int64_t a = std::abs(int64_t(p1.x) - p0.x);
    const double a2 = double(a * a);
    const double b2 = double(b * b);
    const int side = p0.x < p1.x ? -1 : 1;
    int64_t x = 0;
    int64_t y = b;
    int64_t count = 0;

    auto plot = [&]() {
        const int64_t px = p1.x + side * x + o.x;
        const int64_t py = p0.y - y + o.y;
        const int64_t k = px + (height - py) * rowBytes;
        if (k < 0 || k >= limit)
            return;
        bits[k] = c;
        bits[k + 1] = c;
        bits[k + rowBytes] = c;
        bits[k + rowBytes + 1] = c;
    };

    double d = b2 - a2 * double(b) + double((a * a) / 4);
    while (b2 * double(x + 1) < (double(y) - 0.5) * a2) {
        if (d >= 0) {
            d += b2 * double(2 * x + 3) + a2 * double(2 - 2 * y);
            --y;
        } else {
            d += b2 * double(2 * x + 3);
        }
        ++x;
        if (++count % 4 == 0)
            plot();
    }

    const double xh = double(x) + 0.5;
    d = a2 * double(y - 1) * double(y - 1) + xh * xh * b2 - a2 * b2;
    while (y > 0) {
        if (d < 0) {
            d += a2 * double(3 - 2 * y) + b2 * double(2 * x + 2);
            ++x;
        } else {
            d += a2 * double(3 - 2 * y);
        }
        --y;
        if (++count % 4 == 0)
            plot();
    }
}

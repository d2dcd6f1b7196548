// Fills, frames, rectangles, polygons, ellipses and lines. The pixel rules
// are those stated in Gdi.h; every shape is reduced to horizontal runs or
// single pixels, clipped to the target before they are written.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Draw/GdiObjects.h"

namespace plat {

namespace {

// Needed where products of coordinates outgrow 64 bits, as in the edge formula of DrawPoly;
// __extension__ keeps pedantic builds from warning about the type.
__extension__ typedef __int128 Int128;

// Writes runs and pixels of one value into a target, clipped, and keeps the
// bounds of what it wrote for the window's present.
class Painter {
public:
    // The target is looked up once and used for the whole shape, so the surface or bitmap must
    // stay in place while the painter exists.
    explicit Painter(DrawContext& dc) : m_Dc(dc), m_View(TargetOf(dc)) {}
    // Reports the whole shape as one rectangle when the painter goes out of scope. If nothing was
    // written the bounds are empty and MarkDrawn ignores them.
    ~Painter() { MarkDrawn(m_Dc, m_Bounds); }
    // A copy would report its bounds a second time.
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool Valid() const { return m_View.Valid(); }
    int32_t Width() const { return m_View.width; }
    int32_t Height() const { return m_View.height; }

    // The value of a brush or a pen colour in this target; false for a
    // null brush or pen.
    bool BrushValue(BrushHandle h, uint32_t& value) const
    {
        const BrushObject* b = LiveBrush(h);
        if (b == nullptr || b->isNull)
            return false;
        // The colour goes through the context's palette first and then into the target's own form,
        // an index or 0x00RRGGBB. This happens once per shape, not per pixel.
        value = ValueInView(m_View, ResolveColor(m_Dc, b->color));
        return true;
    }
    bool PenValue(PenHandle h, uint32_t& value) const
    {
        const PenObject* p = LivePen(h);
        if (p == nullptr || p->style == PenStyle::Null)
            return false;
        value = ValueInView(m_View, ResolveColor(m_Dc, p->color));
        return true;
    }

    // Pixels [x0, x1) of row y.
    void Run(int64_t y, int64_t x0, int64_t x1, uint32_t value)
    {
        // The one place where pixels are written, so clipping here protects every shape.
        // Coordinates stay 64-bit until they are known to lie inside the target, after which
        // narrowing them is exact.
        if (y < 0 || y >= m_View.height)
            return;
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, m_View.width);
        if (x0 >= x1)
            return;
        uint8_t* row = m_View.Row(int32_t(y));
        if (m_View.depth == 8) {
            std::memset(row + x0, int(value), size_t(x1 - x0));
        } else {
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            std::fill(p + x0, p + x1, value);
        }
        Grow(Rect{int32_t(x0), int32_t(y), int32_t(x1), int32_t(y + 1)});
    }

    void Pixel(int64_t x, int64_t y, uint32_t value) { Run(y, x, x + 1, value); }

    void Box(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t value)
    {
        // Rows are clipped before the loop, so a huge rectangle costs no more than the target's
        // height.
        t = std::max<int64_t>(t, 0);
        b = std::min<int64_t>(b, m_View.height);
        for (int64_t y = t; y < b; ++y)
            Run(y, l, r, value);
    }

    // The one-pixel frame just inside [l, r) x [t, b).
    void Frame(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t value)
    {
        if (l >= r || t >= b)
            return;
        Run(t, l, r, value);
        // A frame one pixel high has the same top and bottom row, which is drawn once. The sides
        // leave out both corner rows, and a frame one pixel wide has one side.
        if (b - 1 > t)
            Run(b - 1, l, r, value);
        Box(l, t + 1, l + 1, b - 1, value);
        if (r - 1 > l)
            Box(r - 1, t + 1, r, b - 1, value);
    }

    // A line from (x0, y0) towards (x1, y1), the last pixel excluded.
    void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t value)
    {
        const int64_t dx = x1 - x0, dy = y1 - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        // The number of steps along the longer axis. Step n would be the end point and is left
        // out, so a line of no length draws nothing.
        const int64_t n = std::max(adx, ady);
        if (n == 0)
            return;
        const bool xMajor = adx >= ady;
        const int64_t major0 = xMajor ? x0 : y0;
        const int64_t minor0 = xMajor ? y0 : x0;
        const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
        const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
        const int64_t minorDelta = xMajor ? ady : adx;
        const int64_t majorLimit = xMajor ? m_View.width : m_View.height;
        // Only the steps whose major coordinate lies inside the target.
        int64_t first = 0, last = n;
        if (majorStep > 0) {
            // Moving forwards, steps before coordinate 0 are skipped. Moving backwards from 12 in
            // a target of 10, first becomes 3, which is coordinate 9, and last becomes 13, so step
            // 12 reaches coordinate 0.
            first = std::max<int64_t>(first, -major0);
            last = std::min<int64_t>(last, majorLimit - major0);
        } else {
            first = std::max<int64_t>(first, major0 - majorLimit + 1);
            last = std::min<int64_t>(last, major0 + 1);
        }
        for (int64_t i = first; i < last; ++i) {
            // Rounds i * minorDelta / n to the nearest whole, halves up. From (0, 0) to (4, 2) the
            // offsets are 0, 1, 1, 2. As i counts from the true start, clipping does not shift the
            // pixels that remain.
            const int64_t offset = int64_t((2 * Int128(i) * minorDelta + n) / (2 * Int128(n)));
            const int64_t major = major0 + majorStep * i;
            const int64_t minor = minor0 + minorStep * offset;
            if (xMajor)
                Pixel(major, minor, value);
            else
                Pixel(minor, major, value);
        }
    }

private:
    void Grow(const Rect& r)
    {
        // The first rectangle replaces the empty bounds; a union with them could take in an area
        // that was not drawn.
        if (IsEmpty(m_Bounds)) {
            m_Bounds = r;
            return;
        }
        m_Bounds.left = std::min(m_Bounds.left, r.left);
        m_Bounds.top = std::min(m_Bounds.top, r.top);
        m_Bounds.right = std::max(m_Bounds.right, r.right);
        m_Bounds.bottom = std::max(m_Bounds.bottom, r.bottom);
    }

    DrawContext& m_Dc;
    PixelView m_View;
    Rect m_Bounds;
};

// C++ division drops the fraction towards zero, so a negative quotient with a remainder needs one
// less: -7 / 2 gives -3, corrected to -4.
int64_t FloorDiv(Int128 n, Int128 d)
{
    Int128 q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    return int64_t(q);
}

int64_t CeilDiv(Int128 n, Int128 d)
{
    return -FloorDiv(-n, d);
}

// The ellipse inscribed in [l, r) x [t, b): pixel (x, y) is in it when
// u^2 B^2 + v^2 A^2 <= A^2 B^2, with u = 2x + 1 - (l + r), v = 2y + 1 - (t + b),
// A = r - l, B = b - t (its centre-relative position in half pixels).
struct Oval {
    int64_t l, t, r, b, A, B;

    // Exact in integers. DrawOval limits A and B to 32768, so for pixels within the box each
    // product stays within 2^60 and the sum fits. In a 4 by 4 oval at the origin, (0, 0) gives 288
    // against 256 and is outside; (1, 0) gives 160 and is inside.
    bool Inside(int64_t x, int64_t y) const
    {
        const int64_t u = 2 * x + 1 - (l + r), v = 2 * y + 1 - (t + b);
        return u * u * B * B + v * v * A * A <= A * A * B * B;
    }

    // The run [xs, xe] of row y; false when the row has none.
    bool Row(int64_t y, int64_t& xs, int64_t& xe) const
    {
        if (y < t || y >= b)
            return false;
        // The middle pixel, or the left of two. It is the last in a row to fall outside, so if it
        // is out the row is empty.
        const int64_t centre = FloorDiv(l + r - 1, 2);
        if (!Inside(centre, y))
            return false;
        const double v = double(2 * y + 1 - (t + b));
        const double half = double(A) * std::sqrt(std::max(0.0, 1.0 - (v * v) / (double(B) * double(B))));
        // A floating-point estimate of the left end, held between l and centre. Since centre is
        // inside, the search to the right below is sure to stop.
        int64_t x = std::min<int64_t>(centre, int64_t(std::floor((double(l + r - 1) - half) / 2.0)));
        x = std::max<int64_t>(x, l);
        // Corrects the estimate with the exact test, first rightwards, then leftwards. In row 0 of
        // the 4 by 4 oval the estimate is 0 and the exact start is 1.
        while (!Inside(x, y))
            ++x;
        while (x > l && Inside(x - 1, y))
            --x;
        xs = x;
        // The right end mirrors the left one: 0 + 4 - 1 - 1 = 2 in that row.
        xe = l + r - 1 - x;
        return true;
    }
};

} // namespace

bool FillArea(DcHandle dc, const Rect& rect, BrushHandle brush)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || LiveBrush(brush) == nullptr)
        return false;
    Painter p(*c);
    if (!p.Valid())
        return false;
    uint32_t value;
    // A null brush is a valid request that paints nothing, so the call still succeeds. A dead
    // brush was refused above.
    if (p.BrushValue(brush, value))
        p.Box(rect.left, rect.top, rect.right, rect.bottom, value);
    return true;
}

bool FrameArea(DcHandle dc, const Rect& rect, BrushHandle brush)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || LiveBrush(brush) == nullptr)
        return false;
    Painter p(*c);
    if (!p.Valid())
        return false;
    uint32_t value;
    if (p.BrushValue(brush, value))
        p.Frame(rect.left, rect.top, rect.right, rect.bottom, value);
    return true;
}

bool DrawBox(DcHandle dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return false;
    Painter p(*c);
    if (!p.Valid())
        return false;
    // The corners may come in any order.
    int64_t l = std::min(left, right), r = std::max(left, right);
    int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    uint32_t pen = 0, fill = 0;
    const bool hasPen = p.PenValue(c->pen, pen);
    const bool hasFill = p.BrushValue(c->brush, fill);
    if (hasPen) {
        // The fill stays one pixel inside the frame, so the two do not overlap.
        if (hasFill)
            p.Box(l + 1, t + 1, r - 1, b - 1, fill);
        p.Frame(l, t, r, b, pen);
    } else if (hasFill) {
        // Without a pen the box loses its last column and row: from 0 to 10 it fills 0 to 8.
        p.Box(l, t, r - 1, b - 1, fill);
    }
    return true;
}

bool DrawPoly(DcHandle dc, const Point* points, int count)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr || (points == nullptr && count > 0))
        return false;
    Painter p(*c);
    if (!p.Valid())
        return false;
    if (count < 2)
        return true;
    uint32_t pen = 0, fill = 0;
    if (p.BrushValue(c->brush, fill)) {
        int64_t ymin = points[0].y, ymax = points[0].y;
        for (int i = 1; i < count; ++i) {
            ymin = std::min<int64_t>(ymin, points[i].y);
            ymax = std::max<int64_t>(ymax, points[i].y);
        }
        ymin = std::max<int64_t>(ymin, 0);
        ymax = std::min<int64_t>(ymax, p.Height());
        std::vector<int64_t> crossings;
        for (int64_t y = ymin; y < ymax; ++y) {
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const Point& a = points[i];
                // The remainder joins the last point back to the first, so the polygon is closed
                // without repeating a point.
                const Point& q = points[(i + 1) % count];
                if (a.y == q.y)
                    continue;
                const Point& lo = a.y < q.y ? a : q;
                const Point& hi = a.y < q.y ? q : a;
                // The top end of an edge counts and the bottom end does not. A vertex where one
                // edge ends and the next goes on is therefore crossed once, and each row gets an
                // even number of crossings.
                if (y < lo.y || y >= hi.y)
                    continue;
                // First pixel whose centre lies at or right of the edge at
                // the row's centre line y + 0.5.
                const Int128 dy = Int128(hi.y) - lo.y;
                // Everything is scaled by 2 * dy to stay in integers. For the edge (0, 0) to (4,
                // 4) at y = 1, num is 3 * 4 - 4 = 8 and 8 / 8 gives pixel 1, whose centre lies
                // exactly on the edge.
                const Int128 num = 2 * Int128(lo.x) * dy + (2 * (Int128(y) - lo.y) + 1) * (Int128(hi.x) - lo.x) - dy;
                crossings.push_back(CeilDiv(num, 2 * dy));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings are taken in pairs, which is the even-odd rule: areas covered twice
            // stay unfilled.
            for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                p.Run(y, crossings[k], crossings[k + 1], fill);
        }
    }
    if (p.PenValue(c->pen, pen)) {
        for (int i = 0; i < count; ++i) {
            const Point& a = points[i];
            const Point& q = points[(i + 1) % count];
            // Each line leaves out its end point, which the next line draws as its start.
            p.Line(a.x, a.y, q.x, q.y, pen);
        }
    }
    return true;
}

bool DrawOval(DcHandle dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return false;
    Painter p(*c);
    if (!p.Valid())
        return false;
    uint32_t pen = 0, fill = 0;
    const bool hasPen = p.PenValue(c->pen, pen);
    const bool hasFill = p.BrushValue(c->brush, fill);
    Oval o;
    o.l = std::min(left, right);
    o.r = std::max(left, right);
    o.t = std::min(top, bottom);
    o.b = std::max(top, bottom);
    // Without a pen the oval shrinks by one on the right and bottom, as DrawBox does. This must
    // come before A and B are taken.
    if (!hasPen) {
        --o.r;
        --o.b;
    }
    o.A = o.r - o.l;
    o.B = o.b - o.t;
    if (o.A > 32768 || o.B > 32768)
        return false;
    if (o.A <= 0 || o.B <= 0 || (!hasPen && !hasFill))
        return true;
    const int64_t y0 = std::max<int64_t>(o.t, 0), y1 = std::min<int64_t>(o.b, p.Height());
    for (int64_t y = y0; y < y1; ++y) {
        int64_t xs, xe;
        if (!o.Row(y, xs, xe))
            continue;
        if (!hasPen) {
            p.Run(y, xs, xe + 1, fill);
            continue;
        }
        // The inside: pixels of the row whose four neighbours are all in
        // the ellipse; the rest of the row is outline.
        int64_t is = xs + 1, ie = xe - 1;
        int64_t as, ae, bs, be;
        // In row 1 of a 4 by 4 oval the run is 0 to 3 and row 0 has 1 to 2, so the inside is 1 to
        // 2 and the pen gets 0 and 3. A row lacking a neighbour above or below is all outline.
        if (o.Row(y - 1, as, ae) && o.Row(y + 1, bs, be)) {
            is = std::max({is, as, bs});
            ie = std::min({ie, ae, be});
        } else {
            is = xe + 1;
            ie = xe;
        }
        if (is > ie) {
            p.Run(y, xs, xe + 1, pen);
            continue;
        }
        if (hasFill)
            p.Run(y, is, ie + 1, fill);
        p.Run(y, xs, is, pen);
        p.Run(y, ie + 1, xe + 1, pen);
    }
    return true;
}

bool SetPenPosition(DcHandle dc, int32_t x, int32_t y, Point* previous)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return false;
    if (previous != nullptr)
        *previous = c->penPosition;
    c->penPosition = Point{x, y};
    return true;
}

bool DrawLineTo(DcHandle dc, int32_t x, int32_t y)
{
    DrawContext* c = LiveContext(dc);
    if (c == nullptr)
        return false;
    const Point from = c->penPosition;
    // The position moves before the target is checked, so it changes even when the call then fails
    // for want of a target, and also with a null pen.
    c->penPosition = Point{x, y};
    Painter p(*c);
    if (!p.Valid())
        return false;
    uint32_t pen;
    // The end pixel is left out, and a following call starts there and draws it; the last pixel of
    // a chain stays undrawn.
    if (p.PenValue(c->pen, pen))
        p.Line(from.x, from.y, x, y, pen);
    return true;
}

} // namespace plat

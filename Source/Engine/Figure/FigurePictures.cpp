// Kept pictures of a figure's drawings: see FigurePictures.h.

#include "Figure/FigurePictures.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Graphics/XDrawPort.h"

namespace {

// A port's rows by their number from the top (ports are stored bottom-up),
// the port's accessors asked once rather than on every row.
struct PortRows {
    unsigned char* bottomRow;
    int height;
    ptrdiff_t rowBytes;

    explicit PortRows(XDrawPort& port)
        : bottomRow(port.GetBits()), height(port.GetBounds().bottom), rowBytes(port.GetRowBytes())
    {
    }

    // Row y's pixel at column x.
    unsigned char* At(int x, int y) const { return bottomRow + static_cast<ptrdiff_t>(height - 1 - y) * rowBytes + x; }
};

int Width(const XRect& r)
{
    return r.right - r.left;
}

int Height(const XRect& r)
{
    return r.bottom - r.top;
}

bool IsEmpty(const XRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

bool Holds(const XRect& outer, const XRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The area's pixels, row after row.
void ReadPixels(XDrawPort& port, const XRect& area, std::vector<unsigned char>& out)
{
    const int w = Width(area);
    out.resize(static_cast<size_t>(w) * Height(area));
    const PortRows rows(port);
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y - area.top) * w, rows.At(area.left, y), w);
}

void WritePixels(XDrawPort& port, const XRect& area, const std::vector<unsigned char>& in)
{
    const int w = Width(area);
    const PortRows rows(port);
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(rows.At(area.left, y), in.data() + static_cast<size_t>(y - area.top) * w, w);
}

bool PixelsAre(XDrawPort& port, const XRect& area, const std::vector<unsigned char>& expected)
{
    const int w = Width(area);
    const PortRows rows(port);
    for (int y = area.top; y < area.bottom; ++y)
        if (std::memcmp(expected.data() + static_cast<size_t>(y - area.top) * w, rows.At(area.left, y), w) != 0)
            return false;
    return true;
}

using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 Load16(const unsigned char* p)
{
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store16(unsigned char* p, Bytes16 v)
{
    std::memcpy(p, &v, sizeof v);
}

// Copies n bytes (n >= 16) by 16-byte vectors, the last one overlapping.
void Copy16s(unsigned char* out, const unsigned char* in, size_t n)
{
    size_t i = 0;
    for (; i + 16 < n; i += 16)
        Store16(out + i, Load16(in + i));
    Store16(out + n - 16, Load16(in + n - 16));
}

// Each row's span of marked pixels, and whether the span is marked whole.
void FindRowSpans(const XRect& area, const std::vector<unsigned char>& mask,
    std::vector<FigurePictures::RowSpan>& rows)
{
    const int w = Width(area);
    const int h = Height(area);
    rows.assign(static_cast<size_t>(h), {});
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = mask.data() + static_cast<size_t>(y) * w;
        const unsigned char* first = std::find(row, row + w, 0xFF);
        if (first == row + w)
            continue;
        const unsigned char* last =
            std::find(std::make_reverse_iterator(row + w), std::make_reverse_iterator(first), 0xFF).base();
        rows[y].m_Lo = static_cast<int32_t>(first - row);
        rows[y].m_Hi = static_cast<int32_t>(last - row);
        rows[y].m_Whole = std::find(first, last, 0) == last;
    }
}

// Puts the pixels back where the mask (0xFF or 0 a pixel) says they were
// written; the others stay as they are.
void WriteMasked(XDrawPort& port, const XRect& area, const std::vector<unsigned char>& in,
    const std::vector<unsigned char>& mask, const std::vector<FigurePictures::RowSpan>& spans)
{
    const int w = Width(area);
    const PortRows rows(port);
    for (int y = area.top; y < area.bottom; ++y) {
        const FigurePictures::RowSpan& span = spans[static_cast<size_t>(y - area.top)];
        if (span.m_Lo >= span.m_Hi)
            continue;
        unsigned char* out = rows.At(area.left, y);
        const size_t at = static_cast<size_t>(y - area.top) * w;
        const unsigned char* pixels = in.data() + at;
        int x = span.m_Lo;
        const int end = span.m_Hi;
        if (span.m_Whole && end - x >= 16) {
            Copy16s(out + x, pixels + x, static_cast<size_t>(end - x));
            continue;
        }
        const unsigned char* m = mask.data() + at;
        for (; x + 16 <= end; x += 16) {
            const Bytes16 keep = Load16(m + x);
            Store16(out + x, (Load16(pixels + x) & keep) | (Load16(out + x) & ~keep));
        }
        for (; x < end; ++x)
            out[x] = static_cast<unsigned char>((pixels[x] & m[x]) | (out[x] & ~m[x]));
    }
}

// Every bit of the area's pixels turned over.
void WriteInverted(XDrawPort& port, const XRect& area, const std::vector<unsigned char>& in)
{
    const int w = Width(area);
    const PortRows rows(port);
    for (int y = area.top; y < area.bottom; ++y) {
        unsigned char* out = rows.At(area.left, y);
        const unsigned char* pixels = in.data() + static_cast<size_t>(y - area.top) * w;
        for (int x = 0; x < w; ++x)
            out[x] = static_cast<unsigned char>(~pixels[x]);
    }
}

// The smallest part of the area holding every pixel the mask marks (the
// rectangle a painting's writes are tracked by has margins for the
// fuzzier balls and lines).
XRect MarkedPart(const XRect& area, const std::vector<unsigned char>& mask)
{
    const int w = Width(area);
    const int h = Height(area);
    int top = h;
    int bottom = 0;
    int left = w;
    int right = 0;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = mask.data() + static_cast<size_t>(y) * w;
        const unsigned char* first = std::find(row, row + w, 0xFF);
        if (first == row + w)
            continue;
        const unsigned char* last = std::find(std::make_reverse_iterator(row + w), std::make_reverse_iterator(row), 0xFF).base();
        top = std::min(top, y);
        bottom = y + 1;
        left = std::min(left, static_cast<int>(first - row));
        right = std::max(right, static_cast<int>(last - row));
    }
    if (top >= bottom)
        return XRect();
    return XRect(area.left + left, area.top + top, area.left + right, area.top + bottom);
}

// Paints the figure, returning the rectangle its painting wrote (in the
// drawing's coordinates).
XRect PaintTracked(XOrbel& figure, XDrawPort& port, const XRect& rect, BallState& state, const BallFrameEx& frame)
{
    XRect written;
    // Stops the tracking however the painting ends.
    struct Tracking {
        XDrawPort& port;
        ~Tracking() { port.TrackWrites(nullptr); }
    } tracking{port};
    port.TrackWrites(&written);
    figure.PaintPreparedFrame(&port, rect, state, frame);
    return written;
}

// The painting's tracked rectangle in the port's pixel coordinates.
XRect WrittenOnPort(XRect written, const XPoint& origin, const XRect& portBounds)
{
    if (!IsEmpty(written)) {
        written.Offset(origin);
        written.Intersect(written, portBounds);
    }
    return written;
}

// The part `inner` of pixels kept for `outer`.
void CutPixels(const std::vector<unsigned char>& whole, const XRect& outer, const XRect& inner,
    std::vector<unsigned char>& out)
{
    const int w = Width(inner);
    out.resize(static_cast<size_t>(w) * Height(inner));
    for (int y = inner.top; y < inner.bottom; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y - inner.top) * w,
            whole.data() + static_cast<size_t>(y - outer.top) * Width(outer) + (inner.left - outer.left), w);
}

// Whether a painting whose writes were tracked to `written` with its
// rectangle at `from`, moved to a rectangle at `to`, has every coordinate
// at least zero and lies wholly on the port, so that the port clipped
// nothing (it notes what a primitive may write before it leaves any of it
// out): halves are rounded toward zero, and a ball or a one-pixel line
// that does not fit is left out, a thick line's corners pulled in.
bool PaintsMovable(const XRect& written, const XRect& from, const XRect& to, const XPoint& origin,
    const XRect& portBounds)
{
    if (IsEmpty(written))
        return false;
    const int64_t dx = int64_t{to.left} - from.left;
    const int64_t dy = int64_t{to.top} - from.top;
    const int64_t left = written.left + dx;
    const int64_t top = written.top + dy;
    return to.left >= 0 && to.top >= 0 && left >= 0 && top >= 0 && left + origin.x >= portBounds.left &&
           top + origin.y >= portBounds.top && written.right + dx + origin.x <= portBounds.right &&
           written.bottom + dy + origin.y <= portBounds.bottom;
}

} // namespace

bool FigurePictures::Picture::SameInputsButPlace(const Picture& other) const
{
    return m_Figure == other.m_Figure && m_Description == other.m_Description && m_Look == other.m_Look &&
           m_Translation == other.m_Translation && Width(m_Rect) == Width(other.m_Rect) &&
           Height(m_Rect) == Height(other.m_Rect) && m_Port == other.m_Port && m_Origin == other.m_Origin &&
           m_PortBounds == other.m_PortBounds && m_RowBytes == other.m_RowBytes &&
           std::memcmp(&m_Pose, &other.m_Pose, sizeof m_Pose) == 0 &&
           std::equal(std::begin(m_FrameBounds), std::end(m_FrameBounds), std::begin(other.m_FrameBounds)) &&
           m_Radii == other.m_Radii && m_Balls == other.m_Balls && m_Before.SameInputs(other.m_Before);
}

bool FigurePictures::Picture::MovesExactlyTo(const XRect& rect) const
{
    return m_Masked && PaintsMovable(m_Written, m_Rect, m_Rect, m_Origin, m_PortBounds) &&
           PaintsMovable(m_Written, m_Rect, rect, m_Origin, m_PortBounds);
}

void FigurePictures::Picture::MoveTo(const XRect& rect, uint64_t digest)
{
    const XPoint d(rect.left - m_Rect.left, rect.top - m_Rect.top);
    m_Rect = rect;
    m_Digest = digest;
    m_Written.Offset(d);
    m_Area.Offset(d);
    // A lid is this painting's only where it drew that eye; otherwise the
    // figure keeps an earlier drawing's, which a painting would not move.
    for (int side = 0; side < 2; ++side)
        if (m_After.m_LidDrawn[side])
            m_After.m_Lids[side].itsBounds.Offset(d);
}

void FigurePictures::TakeInputs(XOrbel& figure, XDrawPort& port, const XRect& rect, const BallState& state,
    const BallFrameEx& frame)
{
    Picture& p = m_Probe;
    p.m_Pose = state.GetPaintKey();
    p.m_Figure = &figure;
    p.m_Description = figure.GetFigureDescription();
    p.m_Look = figure.GetLookChangesButOrder();
    p.m_Translation = XDrawPort::sTranslationChanges;
    p.m_Rect = rect;
    p.m_Port = &port;
    p.m_Origin = port.GetOrigin();
    p.m_PortBounds = port.GetBounds();
    p.m_RowBytes = port.GetRowBytes();
    std::copy(std::begin(frame.m_Bounds), std::end(frame.m_Bounds), p.m_FrameBounds);
    const int n = std::clamp(figure.ActiveCount(), 0, std::min<int>(BallFrameEx::cMaxBalls, frame.m_Balls.GetSize()));
    p.m_Radii.assign(frame.m_Radii, frame.m_Radii + n);
    p.m_Balls.assign(frame.m_Balls.GetData(), frame.m_Balls.GetData() + n);
    figure.SavePaintCarry(p.m_Before);
}

uint64_t FigurePictures::ShapeDigest(const XOrbel& figure, const XRect& rect, const BallState& state)
{
    const BallStateKey pose = state.GetPaintKey();
    uint64_t h = reinterpret_cast<uintptr_t>(&figure);
    const auto mix = [&h](uint64_t word) { h = (h ^ word) * 0x100000001b3ULL; };
    unsigned char bytes[sizeof pose];
    std::memcpy(bytes, &pose, sizeof pose);
    size_t i = 0;
    for (; i + 8 <= sizeof bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        mix(word);
    }
    for (; i < sizeof bytes; ++i)
        mix(bytes[i]);
    mix((static_cast<uint64_t>(static_cast<uint32_t>(Width(rect))) << 32) | static_cast<uint32_t>(Height(rect)));
    return h;
}

uint64_t FigurePictures::PlaceDigest(uint64_t shape, const XRect& rect)
{
    const uint64_t place =
        (static_cast<uint64_t>(static_cast<uint32_t>(rect.left)) << 32) | static_cast<uint32_t>(rect.top);
    return (shape ^ place) * 0x100000001b3ULL;
}

bool FigurePictures::FindMask(XOrbel& figure, XDrawPort& port, const XRect& rect, BallState& state,
    const BallFrameEx& frame, const XRect& area, const std::vector<unsigned char>& under,
    std::vector<unsigned char>& mask)
{
    std::vector<unsigned char>& first = m_Scratch;
    std::vector<unsigned char>& again = m_Again;
    ReadPixels(port, area, first);
    figure.SavePaintCarry(m_FirstAfter);

    WriteInverted(port, area, under);
    figure.RestorePaintResults(m_Probe.m_Before);
    const XRect written = PaintTracked(figure, port, rect, state, frame);
    ReadPixels(port, area, again);
    WritePixels(port, area, first);
    figure.RestorePaintResults(m_FirstAfter);
    if (WrittenOnPort(written, port.GetOrigin(), port.GetBounds()) != area)
        return false;

    // A pixel is written when both paintings left the same value, kept
    // when each left the pixel under it; anything else read the pixels
    // under it some other way.
    const size_t n = first.size();
    mask.resize(n);
    Bytes16 neither = {};
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const Bytes16 a = Load16(first.data() + i);
        const Bytes16 b = Load16(again.data() + i);
        const Bytes16 u = Load16(under.data() + i);
        const Bytes16 same = reinterpret_cast<Bytes16>(a == b);
        const Bytes16 kept = reinterpret_cast<Bytes16>(a == u) & reinterpret_cast<Bytes16>(b == ~u);
        Store16(mask.data() + i, same);
        neither |= ~(same | kept);
    }
    bool keptOrWritten = true;
    for (int k = 0; k < 16; ++k)
        keptOrWritten &= neither[k] == 0;
    for (; i < n; ++i) {
        const unsigned char a = first[i];
        const unsigned char b = again[i];
        const unsigned char u = under[i];
        const bool same = a == b;
        mask[i] = same ? 0xFF : 0;
        keptOrWritten &= same | ((a == u) & (b == static_cast<unsigned char>(~u)));
    }
    return keptOrWritten;
}

void FigurePictures::Clear()
{
    for (Picture& p : m_Pictures)
        p.m_Valid = false;
    std::fill(std::begin(m_Recent), std::end(m_Recent), 0);
}

void FigurePictures::Draw(XOrbel& figure, XDrawPort& port, const XRect& rect, BallState& state)
{
    if (!s_Reuse || port.GetDepth() != 8 || port.GetBits() == nullptr || port.GetRowBytes() <= 0 ||
        figure.HasWhiskers()) {
        figure.DisplayOrbelFrame(&port, rect, state);
        return;
    }
    const BallFrameEx* frame = figure.PrepareDrawing(state, rect);
    if (frame == nullptr)
        return;
    const uint64_t shape = ShapeDigest(figure, rect, state);
    const uint64_t digest = PlaceDigest(shape, rect);
    bool repeated = false;
    for (const uint64_t recent : m_Recent)
        repeated = repeated || recent == digest;
    m_Recent[m_RecentNext] = digest;
    m_RecentNext = (m_RecentNext + 1) % cRecent;
    // A picture of this shape, here or at another place.
    bool candidate = false;
    for (const Picture& p : m_Pictures)
        candidate = candidate || (p.m_Valid && p.m_Shape == shape);
    // The whole probe is taken only when a picture may match or the
    // painting may be kept.
    if (candidate)
        TakeInputs(figure, port, rect, state, *frame);

    ++m_Uses;
    // A picture of these inputs that missed only for the pixels under it.
    Picture* overOther = nullptr;
    for (Picture& p : m_Pictures) {
        if (!candidate || !p.m_Valid || p.m_Digest != digest || !p.SameInputs(m_Probe))
            continue;
        if (p.m_Masked) {
            WriteMasked(port, p.m_Area, p.m_Over, p.m_Mask, p.m_Rows);
        } else if (PixelsAre(port, p.m_Area, p.m_Under)) {
            WritePixels(port, p.m_Area, p.m_Over);
        } else {
            overOther = &p;
            continue;
        }
        figure.RestorePaintResults(p.m_After);
        p.m_LastUse = m_Uses;
        ++m_Reuses;
        m_PaintedInARow = 0;
        return;
    }
    // A picture of these inputs at another place: put back moved when its
    // painting moves exactly, else painted and counted as a miss for the
    // pixels under it (a figure carried in one pose is masked next).
    bool moved = false;
    if (candidate && overOther == nullptr) {
        for (Picture& p : m_Pictures) {
            if (!p.m_Valid || p.m_Shape != shape || p.m_Rect == rect || !p.SameInputsButPlace(m_Probe))
                continue;
            if (p.MovesExactlyTo(rect)) {
                p.MoveTo(rect, digest);
                WriteMasked(port, p.m_Area, p.m_Over, p.m_Mask, p.m_Rows);
                figure.RestorePaintResults(p.m_After);
                p.m_LastUse = m_Uses;
                ++m_Reuses;
                ++m_MovedReuses;
                m_PaintedInARow = 0;
                return;
            }
            overOther = &p;
            moved = true;
            break;
        }
    }

    // A figure whose pose changes every drawing (a crawling baby) is kept,
    // once it has painted many in a row, only when its pose came back
    // lately, so that the copies cost nothing until it rests.
    ++m_PaintedInARow;
    if (m_PaintedInARow > cKeepAlways && !repeated && overOther == nullptr) {
        figure.PaintPreparedFrame(&port, rect, state, *frame);
        ++m_Paintings;
        return;
    }
    if (!candidate)
        TakeInputs(figure, port, rect, state, *frame);

    // Painted: the pixels under it are kept around the rectangle first,
    // then what the painting wrote is taken from the port.
    const XPoint origin = port.GetOrigin();
    const XRect portBounds = port.GetBounds();
    XRect around(rect.left + origin.x - m_Margin, rect.top + origin.y - m_Margin, rect.right + origin.x + m_Margin,
        rect.bottom + origin.y + m_Margin);
    around.Intersect(around, portBounds);
    std::vector<unsigned char>& under = m_Probe.m_Under;
    ReadPixels(port, around, under);

    const XRect tracked = PaintTracked(figure, port, rect, state, *frame);
    ++m_Paintings;

    const XRect written = WrittenOnPort(tracked, origin, portBounds);
    if (!IsEmpty(written) && !Holds(around, written)) {
        // Wrote past the pixels kept: keep more next time.
        const int past = std::max({around.left - written.left, around.top - written.top,
            written.right - around.right, written.bottom - around.bottom});
        m_Margin = std::min(m_Margin + past + 8, 512);
        return;
    }

    // The picture that missed for the pixels under it gives its place to
    // this one, which is masked when the painting only wrote or kept.
    Picture* slot = overOther;
    bool masked = false;
    int underMisses = overOther != nullptr ? overOther->m_UnderMisses + 1 : 0;
    // A mask made where the painting could not move would not be moved
    // again: not worth a second painting for a figure on the move.
    if (moved && !PaintsMovable(tracked, rect, rect, origin, portBounds))
        underMisses = 0;
    if (underMisses >= cMaskAfterMisses && !IsEmpty(written)) {
        CutPixels(under, around, written, m_Probe.m_Over);
        masked = FindMask(figure, port, rect, state, *frame, written, m_Probe.m_Over, m_Probe.m_Mask);
    }
    if (slot == nullptr) {
        slot = &m_Pictures[0];
        for (Picture& p : m_Pictures) {
            if (!p.m_Valid) {
                slot = &p;
                break;
            }
            if (p.m_LastUse < slot->m_LastUse)
                slot = &p;
        }
    }
    // The probe's inputs (and the pixels kept around the rectangle) become
    // the slot's; the slot's old buffers become the probe's scratch.
    std::swap(*slot, m_Probe);
    if (IsEmpty(written)) {
        slot->m_Area = XRect();
        slot->m_Under.clear();
        slot->m_Over.clear();
        slot->m_Masked = false;
    } else if (masked) {
        // The mask came with the probe, cut to the pixels it marks; the
        // pixels under are not needed.
        const XRect marked = MarkedPart(written, slot->m_Mask);
        slot->m_Area = marked;
        slot->m_Masked = true;
        slot->m_Under.clear();
        CutPixels(slot->m_Mask, written, marked, m_Probe.m_Mask);
        std::swap(slot->m_Mask, m_Probe.m_Mask);
        FindRowSpans(marked, slot->m_Mask, slot->m_Rows);
        ReadPixels(port, marked, slot->m_Over);
        ++m_MaskedPictures;
    } else {
        slot->m_Masked = false;
        // slot->m_Under holds `around`; keep only what was written.
        CutPixels(slot->m_Under, around, written, m_Probe.m_Under);
        std::swap(slot->m_Under, m_Probe.m_Under);
        slot->m_Area = written;
        ReadPixels(port, written, slot->m_Over);
    }
    figure.SavePaintCarry(slot->m_After);
    slot->m_UnderMisses = underMisses;
    slot->m_Written = tracked;
    slot->m_Shape = shape;
    slot->m_Digest = digest;
    slot->m_Valid = true;
    slot->m_LastUse = m_Uses;
}

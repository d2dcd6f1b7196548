// Kept pictures of a figure's drawings: see FigurePictures.h.

#include "Figure/FigurePictures.h"

#include <algorithm>
#include <cstring>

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

} // namespace

bool FigurePictures::Picture::SameInputs(const Picture& other) const
{
    return m_Figure == other.m_Figure && m_Description == other.m_Description && m_Look == other.m_Look && m_Translation == other.m_Translation && m_Rect == other.m_Rect &&
           m_Port == other.m_Port && m_Origin == other.m_Origin && m_PortBounds == other.m_PortBounds &&
           m_RowBytes == other.m_RowBytes && std::memcmp(&m_Pose, &other.m_Pose, sizeof m_Pose) == 0 &&
           std::equal(std::begin(m_FrameBounds), std::end(m_FrameBounds), std::begin(other.m_FrameBounds)) &&
           m_Radii == other.m_Radii && m_Balls == other.m_Balls && m_Before.SameInputs(other.m_Before);
}

void FigurePictures::TakeInputs(XOrbel& figure, XDrawPort& port, const XRect& rect, const BallState& state,
    const BallFrameEx& frame)
{
    Picture& p = m_Probe;
    p.m_Pose = state.GetKey();
    // The step count reaches only the whiskers, which are never kept.
    p.m_Pose.m_Step = 0;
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

uint64_t FigurePictures::DrawingDigest(const XOrbel& figure, const XRect& rect, const BallState& state)
{
    BallStateKey pose = state.GetKey();
    pose.m_Step = 0;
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
    mix((static_cast<uint64_t>(static_cast<uint32_t>(rect.left)) << 32) | static_cast<uint32_t>(rect.top));
    mix((static_cast<uint64_t>(static_cast<uint32_t>(rect.right)) << 32) | static_cast<uint32_t>(rect.bottom));
    return h;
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
    const uint64_t digest = DrawingDigest(figure, rect, state);
    bool repeated = false;
    for (const uint64_t recent : m_Recent)
        repeated = repeated || recent == digest;
    m_Recent[m_RecentNext] = digest;
    m_RecentNext = (m_RecentNext + 1) % cRecent;
    bool candidate = false;
    for (const Picture& p : m_Pictures)
        candidate = candidate || (p.m_Valid && p.m_Digest == digest);
    // The whole probe is taken only when a picture may match or the
    // painting may be kept.
    if (candidate)
        TakeInputs(figure, port, rect, state, *frame);

    ++m_Uses;
    for (Picture& p : m_Pictures) {
        if (!candidate || !p.m_Valid || p.m_Digest != digest || !p.SameInputs(m_Probe) ||
            !PixelsAre(port, p.m_Area, p.m_Under))
            continue;
        WritePixels(port, p.m_Area, p.m_Over);
        figure.RestorePaintResults(p.m_After);
        p.m_LastUse = m_Uses;
        ++m_Reuses;
        m_PaintedInARow = 0;
        return;
    }

    // A figure whose pose changes every drawing (a crawling baby) is kept,
    // once it has painted many in a row, only when its pose came back
    // lately, so that the copies cost nothing until it rests.
    ++m_PaintedInARow;
    if (m_PaintedInARow > cKeepAlways && !repeated) {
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

    XRect written;
    {
        // Stops the tracking however the painting ends.
        struct Tracking {
            XDrawPort& port;
            ~Tracking() { port.TrackWrites(nullptr); }
        } tracking{port};
        port.TrackWrites(&written);
        figure.PaintPreparedFrame(&port, rect, state, *frame);
    }
    ++m_Paintings;

    if (!IsEmpty(written)) {
        written.Offset(origin);
        written.Intersect(written, portBounds);
    }
    if (!IsEmpty(written) && !Holds(around, written)) {
        // Wrote past the pixels kept: keep more next time.
        const int past = std::max({around.left - written.left, around.top - written.top,
            written.right - around.right, written.bottom - around.bottom});
        m_Margin = std::min(m_Margin + past + 8, 512);
        return;
    }

    Picture* slot = &m_Pictures[0];
    for (Picture& p : m_Pictures) {
        if (!p.m_Valid) {
            slot = &p;
            break;
        }
        if (p.m_LastUse < slot->m_LastUse)
            slot = &p;
    }
    // The probe's inputs (and the pixels kept around the rectangle) become
    // the slot's; the slot's old buffers become the probe's scratch.
    std::swap(*slot, m_Probe);
    if (IsEmpty(written)) {
        slot->m_Area = XRect();
        slot->m_Under.clear();
        slot->m_Over.clear();
    } else {
        // slot->m_Under holds `around`; keep only what was written.
        CutPixels(slot->m_Under, around, written, m_Probe.m_Under);
        std::swap(slot->m_Under, m_Probe.m_Under);
        slot->m_Area = written;
        ReadPixels(port, written, slot->m_Over);
    }
    figure.SavePaintCarry(slot->m_After);
    slot->m_Digest = digest;
    slot->m_Valid = true;
    slot->m_LastUse = m_Uses;
}

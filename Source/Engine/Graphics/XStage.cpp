#include "Graphics/XStage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XSprite.h"
#include "Platform/Draw/DesktopCapture.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

XStage* g_Stage = nullptr;

namespace {

// A tile is repeated until the tile port exceeds this many pixels each way.
constexpr int cTileSpan = 256;

// Screens narrower or lower than these get the stage of the smallest
// supported display.
constexpr int cSmallScreenWidth = 801;
constexpr int cSmallScreenHeight = 601;
constexpr int cSmallStageWidth = 1024;
constexpr int cSmallStageHeight = 768;

// Frame colours of the profile's rectangles on the screen port.
constexpr int cProfileOldColor = 252;
constexpr int cProfileNewColor = 250;
constexpr int cProfileStillColor = 251;
constexpr int cProfileRegionColor = 249;

bool IsNull(const XRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The largest multiple of `step` (> 0) not greater than v.
int FloorToMultiple(int v, int step)
{
    const int q = v / step;
    return (q * step > v ? q - 1 : q) * step;
}

EShlMode ShellMode()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_shlMode : eShlModeWindow;
}

XRect ShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_shlRect : XRect();
}

// Appends every rectangle of the source to the target.
void AppendAll(XRegion& target, const XRegion& source)
{
    for (int i = 0; i < source.GetN(); ++i)
        target.RealAppend(source[i]);
}

// Puts the draw port's origin back to the stage margin when a picture is
// done, whichever way it ends.
class MarginOrigin {
public:
    explicit MarginOrigin(XDrawPort& port) : m_Port(port) {}
    ~MarginOrigin() { m_Port.SetOrigin(cStageMargin, cStageMargin); }
    MarginOrigin(const MarginOrigin&) = delete;
    MarginOrigin& operator=(const MarginOrigin&) = delete;

private:
    XDrawPort& m_Port;
};

bool Contains(const XRect& outer, const XRect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// The first pixel of row y (port coordinates) at column x of an 8-bit port.
unsigned char* PortPixels(XDrawPort& port, int x, int y)
{
    return port.GetBits() + ptrdiff_t(port.GetRowBytes()) * (port.GetBounds().bottom - 1 - y) + x;
}

// A dirt rectangle cut to the draw port, in stage coordinates.
XRect OnPort(XDrawPort& port, const XRect& rect)
{
    XRect bounds = port.GetBounds();
    const XPoint origin = port.GetOrigin();
    bounds.Offset(XPoint(-origin.x, -origin.y));
    XRect part;
    part.Intersect(rect, bounds);
    return part;
}

// The first byte at which two rows of n bytes differ (n when none does),
// and the end of the last one at which they do (the rows differ somewhere).
// Sixteen bytes a step, the rest eight and one at a time.
static_assert(std::endian::native == std::endian::little);
int FirstDifference(const unsigned char* a, const unsigned char* b, int n)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFFu)
            return i + std::countr_zero(~same);
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return i + std::countr_zero(x ^ y) / 8;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

int EndOfDifferences(const unsigned char* a, const unsigned char* b, int n)
{
    int end = n;
#if defined(__SSE2__)
    for (; end >= 16; end -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + end - 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + end - 16));
        const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
        if (differ != 0)
            return end - 16 + 32 - std::countl_zero(differ);
    }
#endif
    for (; end >= 8; end -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + end - 8, 8);
        std::memcpy(&y, b + end - 8, 8);
        if (x != y)
            return end - std::countl_zero(x ^ y) / 8;
    }
    while (a[end - 1] == b[end - 1])
        --end;
    return end;
}

// More places than this where the draw port may differ from the screen are
// kept as the one rectangle around them.
constexpr size_t cStaleLimit = 16;

// A random rectangle of the profile, within the shell less a 205-pixel
// border, 5 to 204 pixels each way.
XRect ProfileRect(int shellWidth, int shellHeight)
{
    auto next = [] { return plat::NextRandom() >> 2; };
    // A shell of 205 pixels or less leaves no room to place a rectangle; it
    // then sits at 0 rather than dividing by nothing.
    const int spanX = shellWidth - 205 > 0 ? shellWidth - 205 : 1;
    const int spanY = shellHeight - 205 > 0 ? shellHeight - 205 : 1;
    const int x = next() % spanX;
    const int y = next() % spanY;
    const int w = next() % 200 + 5;
    const int h = next() % 200 + 5;
    return XRect(x, y, x + w, y + h);
}

} // namespace

XStage::XStage() = default;

XStage::~XStage()
{
    DeletePort(m_DrawPort);
    DeletePort(m_SavePort);
    DeletePort(m_TilePort);
}

void XStage::DeletePort(XDrawPort*& port)
{
    delete port;
    port = nullptr;
}

XRect XStage::StageRect()
{
    XRect r = g_ShlGlobals != nullptr ? g_ShlGlobals->m_displayRect : XRect();
    r.left = 0;
    r.top = 0;
    if (r.right < cSmallScreenWidth || r.bottom < cSmallScreenHeight) {
        r.right = cSmallStageWidth;
        r.bottom = cSmallStageHeight;
    }
    return r;
}

void XStage::InitStage(bool makeSavePort, bool makeDrawPort)
{
    XRect r = StageRect();
    const EShlMode mode = ShellMode();

    DeletePort(m_SavePort);
    if (makeSavePort) {
        // Full-screen and other modes keep the background at the display's
        // depth.
        int depth = 8;
        if ((mode == eShlModeFullScreen || mode == eShlModeOther) && g_ShlGlobals->m_bitsPerPixel > 0)
            depth = g_ShlGlobals->m_bitsPerPixel;
        auto port = std::make_unique<XDrawPort>();
        port->XInitPort(&r, depth, false, mode != eShlModeOther, false);
        m_SavePort = port.release();
    }

    DeletePort(m_DrawPort);
    if (makeDrawPort) {
        r.left -= cStageMargin;
        r.top -= cStageMargin;
        r.right += cStageMargin;
        r.bottom += cStageMargin;
        auto port = std::make_unique<XDrawPort>();
        port->XInitPort(&r, 8, true, true, true);
        port->SetOrigin(cStageMargin, cStageMargin);
        m_DrawPort = port.release();
    }

    m_SaveAllDirty = true;
}

void XStage::RedoStage()
{
    InitStage(m_SavePort != nullptr, m_DrawPort != nullptr);
}

void XStage::FillStage(EShlMode mode)
{
    m_DrawAllDirty = true;
    if (mode == eShlModeFullScreen && m_SavePort != nullptr && XDrawPort::theirScreenDrawPort != nullptr &&
        g_ShlGlobals != nullptr) {
        const XRect screen = g_ShlGlobals->m_displayRect;
        plat::TakeDesktopCaptureFailed();
        XDrawPort::theirScreenDrawPort->XCopyBits(m_SavePort, &screen, &screen, eBrushType_Copy);
        // Without a desktop picture the save port would hold the window's
        // own old pixels: the stage goes solid instead.
        const bool failed = plat::TakeDesktopCaptureFailed();
        if (failed)
            CDxSound::dsprintf("The desktop picture could not be taken: the full-screen stage is solid");
        m_Solid = failed;
    }
}

void XStage::LoadTilePort(Filmstrip& strip, bool)
{
    KillTilePort();
    // Whatever happens below, the background layer is rebuilt: with the new
    // tiles, or with the colour when there are none.
    m_SaveAllDirty = true;
    if (!strip.GetFilmstripLoaded() || strip.GetNumFrames() <= 0)
        return;
    const XRect bounds = strip.GetBounds(static_cast<short>(0));
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    // A frame without area cannot be tiled.
    if (w <= 0 || h <= 0)
        return;

    const int width = (cTileSpan / w + 1) * w;
    const int height = (cTileSpan / h + 1) * h;
    auto port = std::make_unique<XDrawPort>();
    const XRect portRect(0, 0, width, height);
    port->XInitPort(&portRect, 8, false, true, false);
    for (int y = 0; y < height; y += h) {
        for (int x = 0; x < width; x += w) {
            const XRect cell(x, y, x + w, y + h);
            strip.DrawFilmstripImage(static_cast<short>(0), port.get(), &cell, nullptr, -1, false);
        }
    }
    m_TilePort = port.release();
}

void XStage::KillTilePort()
{
    DeletePort(m_TilePort);
}

const XRect& XStage::CopyTilePort(XDrawPort& target, const XRect& rect)
{
    if (m_TilePort == nullptr)
        return rect;
    const XRect tile = m_TilePort->GetBounds();
    const int w = tile.right - tile.left;
    const int h = tile.bottom - tile.top;
    if (w <= 0 || h <= 0)
        return rect;

    // A point of the room's art shows at that point less the play offset
    // the current room keeps (0, 0 unless it is shown shifted).
    const XPoint shift = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint(0, 0);
    const int x0 = FloorToMultiple(rect.left + shift.x, w) - shift.x;
    const int y0 = FloorToMultiple(rect.top + shift.y, h) - shift.y;
    for (int y = y0; y < rect.bottom; y += h) {
        for (int x = x0; x < rect.right; x += w) {
            XRect cell(x, y, x + w, y + h);
            XRect source(0, 0, w, h);
            if (cell.left < rect.left) {
                source.left += rect.left - cell.left;
                cell.left = rect.left;
            }
            if (cell.top < rect.top) {
                source.top += rect.top - cell.top;
                cell.top = rect.top;
            }
            if (cell.right > rect.right) {
                source.right -= cell.right - rect.right;
                cell.right = rect.right;
            }
            if (cell.bottom > rect.bottom) {
                source.bottom -= cell.bottom - rect.bottom;
                cell.bottom = rect.bottom;
            }
            m_TilePort->XCopyBits(&target, &source, &cell, eBrushType_Copy);
        }
    }
    return rect;
}

const XRect& XStage::CopySavePort(XDrawPort& target, const XRect& rect)
{
    if (&target == XDrawPort::theirScreenDrawPort)
        ScreenDrawnOutside(rect);
    if (m_Solid)
        target.XFillRect(rect, m_Color);
    else if (m_SavePort != nullptr)
        m_SavePort->XCopyBits(&target, &rect, &rect, eBrushType_Copy);
    return rect;
}

const XRect& XStage::FillSavePort(const XRect& rect)
{
    if (m_SavePort == nullptr)
        return rect;
    if (m_TilePort != nullptr && !m_Solid)
        CopyTilePort(*m_SavePort, rect);
    else if (ShellMode() != eShlModeFullScreen)
        m_SavePort->XFillRect(rect, m_Color);
    // In full-screen mode the save port keeps the desktop FillStage took.
    return rect;
}

const XRect& XStage::FillDrawPort(const XRect& rect)
{
    if (m_DrawPort == nullptr)
        return rect;
    if (m_SavePort != nullptr && !m_Solid)
        CopySavePort(*m_DrawPort, rect);
    else if (m_TilePort != nullptr && !m_Solid)
        CopyTilePort(*m_DrawPort, rect);
    else
        m_DrawPort->XFillRect(rect, m_Color);
    return rect;
}

void XStage::SetDirty(bool wholeSavePort)
{
    if (wholeSavePort)
        m_SaveAllDirty = true;
    else
        m_DrawAllDirty = true;
}

const XRect& XStage::SetDirty(const XRect& rect, bool savePort)
{
    (savePort ? m_SaveDirt : m_DrawDirt).RealAppend(rect);
    return rect;
}

const XRegion& XStage::SetDirty(const XRegion& region, bool savePort)
{
    AppendAll(savePort ? m_SaveDirt : m_DrawDirt, region);
    return region;
}

void XStage::Draw(XSprite* sprite, XDrawPort* port, XRegion& dirt)
{
    // The box: everything the sprite covers now, its rectangle and its dirt.
    const XRect& drawRect = sprite->m_DrawRect;
    XRect box;
    if (!IsNull(drawRect))
        box = drawRect;
    const XRect& dirtBounds = sprite->m_DrawDirt.GetBounds();
    if (!IsNull(dirtBounds)) {
        if (IsNull(box))
            box = dirtBounds;
        else
            box.Union(dirtBounds);
    }

    if (!sprite->m_BlitFull) {
        // Once per dirt rectangle that reaches it, clipped to that rectangle;
        // once whole when one rectangle covers it or it wants to be whole.
        // A character is drawn once whole: its figure is drawn whole
        // whatever the clip, so a draw for each rectangle would only repeat
        // the work (what lies outside the dirt never reaches the screen).
        const bool split = sprite->m_DrawFull == 0 && !sprite->GetIsChrz();
        for (int i = 0; i < dirt.GetN(); ++i) {
            XRect part;
            part.Intersect(box, dirt[i]);
            if (IsNull(part))
                continue;
            if (split && part != box) {
                sprite->Draw(&part, &drawRect, port, eStackDraw_Normal);
                continue;
            }
            sprite->Draw(&box, &drawRect, port, eStackDraw_Normal);
            if (port == m_DrawPort && part != box)
                DrewBeyondDirt(box, dirt);
            break;
        }
    } else {
        sprite->Draw(&box, &drawRect, port, eStackDraw_Normal);
        if (port == m_DrawPort)
            DrewBeyondDirt(box, dirt);
    }
    sprite->SetClean();
}

void XStage::DrawSprites(const zqvector<XSprite*>& sprites)
{
    if (m_DrawPort == nullptr)
        return;
    m_DrawPort->SetOrigin(cStageMargin, cStageMargin);
    const int count = sprites.GetSize();
    // Dirt handed to the stage since the last frame (by whatever reason).
    const bool handedIn = m_DrawDirt.GetN() > 0;
    auto at = [&sprites](int i) { return sprites[i]; };

    // The sprites' own dirt: where a moved sprite was, and the whole of a
    // sprite that is drawn whole.
    for (int i = 0; i < count; ++i) {
        XSprite* s = at(i);
        if (s->m_DirtMayBeMoot)
            s->SettleDirt();
        if (s->m_DrawRect != s->m_OldRect)
            s->m_OldDirt.RealAppend(s->m_OldRect);
        if (s->m_DrawFull != 0 || s->m_BlitFull)
            s->m_DrawDirt.RealAppend(s->m_DrawRect);
    }

    // The background layer's dirt.
    if (m_SaveAllDirty) {
        m_SaveAllDirty = false;
        m_DrawAllDirty = true;
        if (m_SavePort != nullptr) {
            const XRect all = m_SavePort->GetBounds();
            m_SaveDirt.SetNull();
            m_SaveDirt.RealAppend(all);
            m_RefillList.SetNull();
            m_RefillList.RealAppend(all);
        }
    } else {
        m_RefillList.SetNull();
        for (int i = 0; i < count; ++i) {
            XSprite* s = at(i);
            if (!s->m_Dirty || !s->m_DrawDead)
                continue;
            AppendAll(m_SaveDirt, s->m_OldDirt);
            AppendAll(m_SaveDirt, s->m_DrawDirt);
            if (s->m_CThrough) {
                AppendAll(m_RefillList, s->m_OldDirt);
                AppendAll(m_RefillList, s->m_DrawDirt);
            }
        }
    }

    if (m_SaveDirt.GetN() > 0 && m_SavePort != nullptr) {
        for (int i = 0; i < m_RefillList.GetN(); ++i)
            FillSavePort(m_RefillList[i]);
        for (int i = 0; i < count; ++i) {
            if (at(i)->m_DrawDead)
                Draw(at(i), m_SavePort, m_SaveDirt);
        }
    }

    // The window's dirt: the background layer's, what was handed to the
    // stage, and that of every dirty sprite.
    const bool wholeWindow = m_DrawAllDirty;
    if (m_DrawAllDirty) {
        m_DrawAllDirty = false;
        const XRect shell = ShellRect();
        m_DrawDirt.SetNull();
        m_DrawDirt.RealAppend(shell);
        m_RefillList.SetNull();
        m_RefillList.RealAppend(shell);
    } else {
        // When every dirty sprite shows the background through, the refill
        // list would take the very rectangles the dirt takes, in the same
        // order: the dirt is then gathered once and the list copied.
        bool refillIsDirt = true;
        for (int i = 0; i < count && refillIsDirt; ++i)
            refillIsDirt = !at(i)->m_Dirty || at(i)->m_CThrough;
        if (!refillIsDirt) {
            m_RefillList.CopyRects(m_DrawDirt);
            m_RefillCut.Start(m_RefillList);
            m_RefillCut.Add(m_SaveDirt);
        }
        m_DrawCut.Start(m_DrawDirt);
        m_DrawCut.Add(m_SaveDirt);
        for (int i = 0; i < count; ++i) {
            XSprite* s = at(i);
            if (!s->m_Dirty)
                continue;
            m_DrawCut.Add(s->m_OldDirt);
            m_DrawCut.Add(s->m_DrawDirt);
            if (s->m_CThrough && !refillIsDirt) {
                m_RefillCut.Add(s->m_OldDirt);
                m_RefillCut.Add(s->m_DrawDirt);
            }
        }
        m_DrawCut.Finish();
        if (refillIsDirt)
            m_RefillList.CopyRects(m_DrawDirt);
        else
            m_RefillCut.Finish();
    }

    if (m_DrawDirt.GetN() > 0) {
        bool onlyChanges = KeepPixelsBeforeDrawing(handedIn, wholeWindow);
        for (int i = 0; i < m_RefillList.GetN(); ++i)
            FillDrawPort(m_RefillList[i]);
        // Back to front: later sprites cover earlier ones.
        for (int i = 0; i < count; ++i) {
            if (!at(i)->m_DrawDead)
                Draw(at(i), m_DrawPort, m_DrawDirt);
        }
        // A copy that merges a twin's pixels first goes as it always did.
        onlyChanges = onlyChanges && !m_DrawPort->NeedsHiColorMerge();
        XDrawPort* screen = XDrawPort::theirScreenDrawPort;
        if (screen != nullptr) {
            m_Copies.clear();
            for (int i = 0; i < m_DrawDirt.GetN(); ++i) {
                if (onlyChanges)
                    AddChangedParts(i);
                else if (!IsNull(m_DrawDirt[i]))
                    m_Copies.push_back(m_DrawDirt[i]);
            }
            for (const XRect& copied : m_Copies)
                m_DrawPort->XCopyBits(screen, &copied, &copied, eBrushType_Copy);
        }
        CopiedDirt(wholeWindow);
    }

    m_SaveDirt.SetNull();
    m_DrawDirt.SetNull();
}

void XStage::SetCopyOnlyChanges(bool only)
{
    m_CopyOnlyChanges = only;
    m_AllStale = true;
    m_Stale.clear();
}

bool XStage::KeepPixelsBeforeDrawing(bool handedIn, bool wholeWindow)
{
    m_DrawnBeyond.clear();
    if (!m_CopyOnlyChanges || handedIn || wholeWindow || m_AllStale)
        return false;
    const XDrawPort* screen = XDrawPort::theirScreenDrawPort;
    // On a screen of palette indices the colours are the palette's, which
    // can change under the same indices.
    if (screen == nullptr || screen->GetDepth() <= 8 || m_DrawPort->GetDepth() != 8 ||
        m_DrawPort->GetBits() == nullptr)
        return false;
    plat::ColorQuad colors[256];
    if (plat::ReadBitmapColors(m_DrawPort->GetBitmap(), 0, 256, colors) != 256 ||
        m_CopiedColors.size() != sizeof colors || std::memcmp(m_CopiedColors.data(), colors, sizeof colors) != 0)
        return false;

    const XPoint origin = m_DrawPort->GetOrigin();
    m_Before.clear();
    m_BeforeAt.assign(size_t(m_DrawDirt.GetN()), -1);
    for (int i = 0; i < m_DrawDirt.GetN(); ++i) {
        const XRect r = OnPort(*m_DrawPort, m_DrawDirt[i]);
        if (IsNull(r))
            continue;
        const bool stale = std::any_of(m_Stale.begin(), m_Stale.end(), [&r](const XRect& place) {
            XRect common;
            return !IsNull(common.Intersect(r, place));
        });
        if (stale)
            continue;
        m_BeforeAt[size_t(i)] = int64_t(m_Before.size());
        const size_t width = size_t(r.right - r.left);
        for (int y = r.top; y < r.bottom; ++y) {
            const unsigned char* row = PortPixels(*m_DrawPort, r.left + origin.x, y + origin.y);
            m_Before.insert(m_Before.end(), row, row + width);
        }
    }
    return true;
}

void XStage::AddChangedParts(int i)
{
    const int64_t at = m_BeforeAt[size_t(i)];
    if (at < 0) {
        if (!IsNull(m_DrawDirt[i]))
            m_Copies.push_back(m_DrawDirt[i]);
        return;
    }
    const XRect r = OnPort(*m_DrawPort, m_DrawDirt[i]);
    const XPoint origin = m_DrawPort->GetOrigin();
    const int width = r.right - r.left;
    // The changed rows are gathered into bands: a row joins the band above
    // it while the band's box would copy no more than cBandWaste pixels that
    // did not change; past that a copy of its own costs less than the pixels.
    XRect band;
    int64_t changedInBand = 0;
    bool open = false;
    const uint8_t* before = m_Before.data() + at;
    for (int y = r.top; y < r.bottom; ++y, before += width) {
        const unsigned char* now = PortPixels(*m_DrawPort, r.left + origin.x, y + origin.y);
        const int first = FirstDifference(now, before, width);
        if (first == width)
            continue;
        const int last = EndOfDifferences(now, before, width);
        const XRect row(r.left + first, y, r.left + last, y + 1);
        if (open) {
            XRect merged = band;
            merged.Union(row);
            const int64_t area = int64_t(merged.right - merged.left) * (merged.bottom - merged.top);
            if (area - (changedInBand + (last - first)) <= cBandWaste) {
                band = merged;
                changedInBand += last - first;
                continue;
            }
            m_Copies.push_back(band);
        }
        band = row;
        changedInBand = last - first;
        open = true;
    }
    if (open)
        m_Copies.push_back(band);
}

void XStage::ScreenDrawnOutside(const XRect& rect)
{
    if (!m_CopyOnlyChanges || IsNull(rect))
        return;
    // A place already inside a stale one adds nothing (a sprite drawn whole
    // beyond the dirt frame after frame notes the same place each time).
    if (std::any_of(m_Stale.begin(), m_Stale.end(), [&rect](const XRect& place) { return Contains(place, rect); }))
        return;
    m_Stale.push_back(rect);
    if (m_Stale.size() > cStaleLimit) {
        XRect around = m_Stale.front();
        for (const XRect& place : m_Stale)
            around.Union(place);
        m_Stale.assign(1, around);
    }
}

void XStage::DrewBeyondDirt(const XRect& box, const XRegion& dirt)
{
    if (!m_CopyOnlyChanges || IsNull(box))
        return;
    // Within the dirt when the parts of the box in its rectangles, none of
    // them overlapping another, make up the whole box.
    int64_t covered = 0;
    for (int i = 0; i < dirt.GetN(); ++i) {
        XRect part;
        part.Intersect(box, dirt[i]);
        if (IsNull(part))
            continue;
        for (int j = 0; j < i; ++j) {
            XRect both;
            if (!IsNull(both.Intersect(part, dirt[j]))) {
                m_DrawnBeyond.push_back(box);
                return;
            }
        }
        covered += int64_t(part.right - part.left) * (part.bottom - part.top);
    }
    if (covered != int64_t(box.right - box.left) * (box.bottom - box.top))
        m_DrawnBeyond.push_back(box);
}

void XStage::CopiedDirt(bool wholeWindow)
{
    if (!m_CopyOnlyChanges) {
        m_AllStale = true;
        m_Stale.clear();
        return;
    }
    if (wholeWindow) {
        m_AllStale = false;
        m_Stale.clear();
    }
    // Each dirt rectangle now shows on the screen as in the draw port.
    std::erase_if(m_Stale, [this](const XRect& place) {
        for (int i = 0; i < m_DrawDirt.GetN(); ++i) {
            if (Contains(m_DrawDirt[i], place))
                return true;
        }
        return false;
    });
    for (const XRect& place : m_DrawnBeyond)
        ScreenDrawnOutside(place);
    m_DrawnBeyond.clear();
    plat::ColorQuad colors[256];
    if (m_DrawPort->GetDepth() == 8 && plat::ReadBitmapColors(m_DrawPort->GetBitmap(), 0, 256, colors) == 256) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(colors);
        m_CopiedColors.assign(bytes, bytes + sizeof colors);
    } else {
        m_CopiedColors.clear();
    }
}

void* XStage::DrawPicture(const zqvector<XSprite*>& sprites, const XRect& rect, const bool& fromScreen)
{
    if (fromScreen)
        return XDrawPort::MakePictureFromRect(rect);
    if (m_DrawPort == nullptr)
        return nullptr;
    // The picture is drawn in the draw port, which the screen then no
    // longer matches.
    m_AllStale = true;
    MarginOrigin restore(*m_DrawPort);
    m_DrawPort->SetOrigin(-rect.left, -rect.top);
    m_DrawPort->XFillRect(rect, cStagePictureColor);
    for (int i = 0; i < sprites.GetSize(); ++i) {
        XSprite* s = sprites[i];
        const XRect& r = s->GetDrawRect();
        s->Draw(&r, &r, m_DrawPort, eStackDraw_Normal);
    }
    return m_DrawPort->MakePictureFromBuffer(rect);
}

void XStage::DrawProfile(int moving, int still, int passes)
{
    if (m_DrawPort == nullptr || moving < 0 || still < 0 || passes < 0)
        return;
    m_AllStale = true;
    XDrawPort* screen = XDrawPort::theirScreenDrawPort;
    const XRect shell = ShellRect();
    const int shellWidth = shell.right - shell.left;
    const int shellHeight = shell.bottom - shell.top;

    zqvector<XRect> oldRects(moving);
    zqvector<XRect> newRects(moving);
    zqvector<XRect> stillRects(still);
    zqvector<uint32_t> elapsed(passes + 1);
    int32_t fills = 0;
    int64_t filledPixels = 0;
    auto fill = [&](const XRect& r) {
        FillDrawPort(r);
        ++fills;
        filledPixels += int64_t(r.right - r.left) * (r.bottom - r.top);
    };

    for (int pass = 0; pass <= passes; ++pass) {
        oldRects.SetSize(0);
        newRects.SetSize(0);
        stillRects.SetSize(0);
        for (int i = 0; i < moving; ++i) {
            oldRects.Append(ProfileRect(shellWidth, shellHeight));
            newRects.Append(ProfileRect(shellWidth, shellHeight));
        }
        for (int i = 0; i < still; ++i)
            stillRects.Append(ProfileRect(shellWidth, shellHeight));

        const uint32_t start = plat::Milliseconds();
        XRegion region;
        for (int i = 0; i < moving; ++i) {
            region.RealAppend(oldRects[i]);
            region.RealAppend(newRects[i]);
        }
        for (int i = 0; i < region.GetN(); ++i)
            fill(region[i]);
        for (int i = 0; i < moving; ++i)
            fill(newRects[i]);
        for (int s = 0; s < still; ++s) {
            for (int i = 0; i < region.GetN(); ++i) {
                XRect part;
                part.Intersect(stillRects[s], region[i]);
                if (!IsNull(part))
                    fill(part);
            }
        }
        if (screen != nullptr) {
            for (int i = 0; i < region.GetN(); ++i)
                m_DrawPort->XCopyBits(screen, &region[i], &region[i], eBrushType_Copy);
        }
        elapsed.Append(plat::Milliseconds() - start);

        if (screen != nullptr) {
            for (int i = 0; i < moving; ++i) {
                screen->XFrameRect(&oldRects[i], cProfileOldColor);
                screen->XFrameRect(&newRects[i], cProfileNewColor);
            }
            for (int i = 0; i < still; ++i)
                screen->XFrameRect(&stillRects[i], cProfileStillColor);
            for (int i = 0; i < region.GetN(); ++i)
                screen->XFrameRect(&region[i], cProfileRegionColor);
        }
    }

    uint64_t total = 0;
    for (int i = 0; i < passes; ++i)
        total += elapsed[i];
    const uint32_t average = passes > 0 ? static_cast<uint32_t>(total / uint64_t(passes)) : 0;
    CDxSound::dsprintf("Stage profile: %u ms per pass, %d fills, %lld pixels", average, fills,
                       static_cast<long long>(filledPixels));
}

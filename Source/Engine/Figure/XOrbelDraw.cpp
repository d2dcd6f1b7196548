// Frame drawing of the figure: balls in depth order with their lines,
// polygons, paint balls, eyes (iris, lids, lashes) and whiskers, stacked
// sprites, clipping behind a depth and the outline.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Figure/FigureAngles.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/WhiskerRenderBlock.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XSprite.h"
#include "Graphics/XTexture.h"
#include "Heredity/Traits.h"

namespace {

using figure::AngleOf;
using figure::Cos;
using figure::Sin;

// Nearest integer, halves toward zero.
int RoundHalfToZero(double v)
{
    // std::round takes halves away from zero, so exact halves are caught separately and cut
    // instead: 2.5 gives 2 and -2.5 gives -2, while 2.6 still gives 3.
    const double r = std::round(v);
    if (std::abs(v - std::trunc(v)) == 0.5)
        return static_cast<int>(std::trunc(v));
    return static_cast<int>(r);
}

// Off when there are no globals. When on, balls, lines, polygons and paint balls lose their
// textures, but the texture rotation is still carried forward, so it is up to date when the mode
// is switched off.
bool FastRender()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_fastRender;
}

// Off when there are no globals. When on, DrawAllLines and DrawAllPolygons return at once;
// whiskers are still drawn.
bool VeryFastRender()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_veryFastRender;
}

// The head's yaw and the figure's, folded into -128..128.
int HeadYaw(const BallState& state)
{
    // A sum of 160 becomes -96. Both 128 and -128 are left as they are, so the half turn has two
    // forms.
    int h = state.m_Rotation.m_Yaw + state.m_HeadTrack.m_Rotation;
    while (h > 128)
        h -= 256;
    while (h < -128)
        h += 256;
    return h;
}

// Pixels beyond the port's edge that the off-screen ports keep, so that the
// outline along the edge comes out as for a figure drawn whole.
constexpr int cOutlineMargin = 2;

} // namespace

void XOrbel::SetRemappedTexture(RenderBlock& block, XTexture* texture)
{
    // All three texture fields are cleared together, so a block that is used again does not keep
    // the offset or remap flag of an earlier texture.
    if (texture == nullptr || !IsRampColor(block.itsColor)) {
        block.itsTexture = nullptr;
        block.itsTextureOffset = 0;
        block.itsComplexRemap = false;
        return;
    }
    // The remap is set on the texture, which several balls or paint balls may share, and not on
    // the block. It is therefore set for this block's colour first, and the offset and flag are
    // read afterwards.
    texture->SetRemap(block.itsColor);
    block.itsTexture = texture;
    block.itsTextureOffset = texture->GetTextureOffset();
    block.itsComplexRemap = texture->IsComplexRemap();
}

// The size grows slowly from a yaw of 40 and faster past 50, whichever way the head is turned.
// Each part is cut to an integer by itself: 52 gives 4 + 1 = 5, and 64 gives 8 + 8 = 16.
int XOrbel::FarSideCoverSize(int h)
{
    const int a = std::abs(h);
    int size = static_cast<int>((a - 40) / 24.0 * 8);
    if (a > 50)
        size += static_cast<int>((a - 50) / 14.0 * 8);
    return size;
}

// Here a is the eyes' up direction and b their side direction, both already turned with the
// figure. The angle comes from a while the figure is upright and from b once a leans far into
// depth. The tilt k is then added. p is the lid's closing in percent and may be raised on return,
// so the caller has to take the lid height from it afterwards.
int XOrbel::CalcLidAngle(const int32_t a[3], const int32_t b[3], int k, int& p)
{
    const int len = RoundToInt(std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1]));
    const int t = AngleOf(a[2], len);
    const int m = std::abs(4 * t);
    const int front = -AngleOf(a[0], a[1]);
    const int side = AngleOf(b[1], b[0]);
    int angle;
    // m is four times the lean of a into depth. Up to 64 only front counts, from 192 only side,
    // and between them the two are weighted: at m 128 each gives half.
    if (m <= 64)
        angle = front;
    else if (m >= 192)
        angle = side;
    else
        angle = (front * (256 - m) + side * m) / 256;

    // The tilt fades as the lid closes: 12 at 50 percent becomes 6, and a closed lid at 100
    // percent has none.
    k = k * (100 - p) / 100;
    if (std::abs(k) <= 9) {
        const int lenB = RoundToInt(std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1]));
        const int u = AngleOf(b[2], lenB);
        const int v = k > 0 ? u : -u;
        // A small tilt is mixed with the lean u of the side direction. With k 6 and u 9, adj is 36
        // * 6 / 27 - 3 = 5. With k 0 the lid still turns by -u / 3.
        const int adj = ((v + 27) * k) / 27 - u / 3;
        angle += adj;
        if (adj > 0) {
            // A lid turned further this way also closes a little more, and less so the nearer it
            // is to closed. With adj 5 and p 50, g is about 0.059 and p becomes 53. The result is
            // not limited here; DrawEyeball clamps it.
            const float g = (static_cast<float>(std::abs(3 * adj)) * static_cast<float>((100 - p) * (100 - p))) /
                            128.0f / 5000.0f;
            p = RoundToInt(static_cast<double>((1.0f + g) * static_cast<float>(p)));
        }
    } else {
        angle += k;
    }
    return angle;
}

// ------------------------------------------------------------------- frame

bool XOrbel::PreparePassPorts(XDrawPort* port, const XRect& rect, const BallState& state)
{
    // The clip and outline ports hold the part of rect that lies on the
    // port (with a margin for the outline along its edge): a description can
    // make a figure far larger than anything it is drawn into. Each is
    // addressed in the port's coordinates, its top-left pixel at that part's
    // corner.
    const XPoint portOrigin = port->GetOrigin();
    const XRect portBounds = port->GetBounds();
    XRect area;
    area.Intersect(rect, XRect(portBounds.left - portOrigin.x - cOutlineMargin, portBounds.top - portOrigin.y -
        cOutlineMargin, portBounds.right - portOrigin.x + cOutlineMargin, portBounds.bottom - portOrigin.y +
        cOutlineMargin));
    // A figure that lies wholly off the port leaves nothing to hold, and the minimum of one pixel
    // keeps the port sizes valid then.
    const int w = std::max(area.right - area.left, 1);
    const int h = std::max(area.bottom - area.top, 1);
    if (state.m_Clip) {
        // The clip port only grows and is otherwise used again. If it is 100 by 80 and 60 by 120
        // is needed, the new one is 100 by 120, so figures of changing shape do not force a new
        // port each time.
        if (!itsClipDrawPort || itsClipDrawPort->GetSize().cx < w || itsClipDrawPort->GetSize().cy < h) {
            int nw = w;
            int nh = h;
            if (itsClipDrawPort) {
                nw = std::max<int>(itsClipDrawPort->GetSize().cx, w);
                nh = std::max<int>(itsClipDrawPort->GetSize().cy, h);
            }
            itsClipDrawPort = std::make_unique<XDrawPort>();
            const XRect size(0, 0, nw, nh);
            itsClipDrawPort->XInitPort(&size, 8, true, true, false);
        }
        // The origin depends on where this figure lies, so it is set for each drawing, also when
        // the port is kept. The copy must be made before the first ball is painted, because Clip
        // later puts exactly these pixels back.
        itsClipDrawPort->SetOrigin(-area.left, -area.top);
        port->XCopyBits(itsClipDrawPort.get(), &rect, &rect, eBrushType_Copy);
    }
    const bool outline = state.m_RowOutline != 0 || state.m_ColumnOutline != 0;
    if (outline) {
        // The two outline ports are made together at one size, so measuring the first is enough.
        // On growing, each side becomes at least 300: a 200 by 150 port that needs 220 by 100 is
        // replaced by one of 300 by 300.
        if (!itsOutlineDrawPort || !itsSecondOutlineDrawPort || itsOutlineDrawPort->GetSize().cx < w ||
            itsOutlineDrawPort->GetSize().cy < h) {
            int nw = w;
            int nh = h;
            if (itsOutlineDrawPort) {
                nw = std::max({static_cast<int>(itsOutlineDrawPort->GetSize().cx), w, 300});
                nh = std::max({static_cast<int>(itsOutlineDrawPort->GetSize().cy), h, 300});
            }
            const XRect size(0, 0, nw, nh);
            itsOutlineDrawPort = std::make_unique<XDrawPort>();
            itsOutlineDrawPort->XInitPort(&size, 8, true, true, false);
            itsSecondOutlineDrawPort = std::make_unique<XDrawPort>();
            itsSecondOutlineDrawPort->XInitPort(&size, 8, true, true, false);
        }
        // Both ports are emptied to the transparent index for each drawing. The later copies take
        // that index as not belonging to the figure, so leftovers would be framed along with it.
        for (XDrawPort* p : {itsOutlineDrawPort.get(), itsSecondOutlineDrawPort.get()}) {
            p->SetOrigin(-area.left, -area.top);
            p->XFillRect(rect, cTransparentIndex);
        }
    }
    return outline;
}

void XOrbel::DisplayOrbelFrame(XDrawPort* port, const XRect& rect, BallState& state)
{
    if (port == nullptr || !HasLinez())
        return;
    if (const BallFrameEx* f = PrepareDrawing(state, rect))
        PaintPreparedFrame(port, rect, state, *f);
}

// Orders the balls and returns the frame for PaintPreparedFrame, or null when there is nothing to
// paint. The result is more than the pointer: itsZOrder and the reset outline pass are left in the
// figure, and the painting relies on them.
const BallFrameEx* XOrbel::PrepareDrawing(BallState& state, const XRect& rect)
{
    if (!HasLinez())
        return nullptr;
    const BallFrameEx& f = GetCartesianCoordinates(state);
    itsOutlinePass = 0;
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return nullptr;
    // The balls in depth order (the exact order every few frames).
    BallFrameEx& mutableFrame = const_cast<BallFrameEx&>(f);
    // A pending exact ordering is used up only here. Since an empty rect returns above, the
    // request then waits for the next drawing that does paint. SettleDepthOrder passes the same 4
    // as the usual ordering, so the two must be changed together.
    if (itsZOrderExactNextFrame) {
        ZOrder(mutableFrame, 0);
        itsZOrderExactNextFrame = false;
    } else {
        ZOrder(mutableFrame, 4);
    }
    return &f;
}

// True means that the usual ordering would leave the balls as they are, either because that is
// known already or because the test here shows it. False changes neither flag, and the next
// PrepareDrawing does the ordering.
bool XOrbel::SettleDepthOrder(BallState& state)
{
    if (IsDepthOrderSettled())
        return true;
    // An exact ordering pending is left to the drawing, which takes it up.
    if (!HasLinez() || itsZOrderExactNextFrame)
        return false;
    BallFrameEx& f = const_cast<BallFrameEx&>(GetCartesianCoordinates(state));
    if (!SortByDepthLeavesOrder(f, 4, true))
        return false;
    // What PrepareDrawing's ordering leaves when it moves nothing.
    itsLastOrderExact = false;
    itsDepthOrderSettled = true;
    return true;
}

// f must be the frame that PrepareDrawing has just returned for this state and rect. Everything
// goes to current, which starts as the port itself or the first outline port and is replaced
// whenever a sprite is drawn between the balls.
void XOrbel::PaintPreparedFrame(XDrawPort* port, const XRect& rect, BallState& state, const BallFrameEx& f)
{
    Linez& l = L();
    CircleRenderBlock ball(static_cast<RenderMode>(l.m_CircleRenderMode));
    ball.itsDrawMode = eDrawModeType_Normal;
    XDrawPort* target = port;
    XDrawPort* current = port;
    // Index 0 is the left side and 1 the right in these arrays. The eyelid blocks themselves are
    // not cleared; m_LidDrawn tells whether a block belongs to this drawing.
    m_LashBallsMet[0] = m_LashBallsMet[1] = 0;
    m_LashDrawn[0] = m_LashDrawn[1] = false;
    m_LidDrawn[0] = m_LidDrawn[1] = false;
    m_EyeDirsReady = false;

    // Stage 1: the clip port keeps the background under rect (restored
    // around the clip rectangle later); an outlined figure is drawn into
    // the outline ports first and framed onto the target at the end.
    const bool outline = PreparePassPorts(port, rect, state);
    if (outline)
        current = itsOutlineDrawPort.get();

    // Stage 2: the balls in the order PrepareDrawing left.
    const XPoint o(rect.left - f.m_Bounds[0], rect.top - f.m_Bounds[1]);
    // Both arrays last for one drawing. A line is reached from more than one ball and from two
    // calls per ball, so lineDrawn keeps it from being drawn twice; cornerCounts tells when a
    // polygon's last corner is reached.
    bool lineDrawn[Linez::c_MaxLineRecords] = {};
    int cornerCounts[Linez::c_MaxLineRecords] = {};
    const int realBalls = RealCount();
    const int n = ActiveCount();
    // DrawAllLines reads these flags to see which ends are already painted, so none may remain
    // from the drawing before.
    std::fill(itsBallDrawn, itsBallDrawn + n, false);

    const auto& stacked = state.GetStackedSprites();
    XSprite* figureSprite = stacked.FigureSprite().Get();
    // Read once: the loop's calls could not be seen to leave them be.
    const bool ballSprites = stacked.GetSize() > 0;
    XSprite* const extraSprite = state.m_ExtraSprite;
    const int extraSpriteBall = state.m_ExtraSpriteBall;
    const bool fastRender = FastRender();
    const int headBalls = l.NumHeadBalls();
    int headCount = 0;
    bool clipped = false;
    const int rightEye = Eye(false);
    const int leftEye = Eye(true);
    const int rightIris = Iris(false);
    const int leftIris = Iris(true);
    const EyelashInfo& lashes = l.m_Eyelashes;

    // What hangs on each ball (lines, paint balls, whiskers, polygons, a
    // texture), gathered in one pass: the look-ups lie in large tables of
    // the description that the balls' fills push out of the cache, and one
    // pass over them waits for memory once rather than at every ball.
    enum : uint8_t { cHasLines = 1, cLinesAfter = 2, cHasPaint = 4, cHasWhiskers = 8, cHasPolygons = 16,
                     cHasTexture = 32 };
    const int textured = itsTextures.GetSize();
    uint8_t hangs[N];
    for (int b = 0; b < n; ++b) {
        const LinezLookup& lines = l.m_LinezLookup[b];
        hangs[b] = static_cast<uint8_t>((lines.m_Count > 0 ? cHasLines : 0) |
                                        (lines.m_Count > 0 && lines.m_AfterLinez ? cLinesAfter : 0) |
                                        (l.GetTextureInfo(b).m_PaintBalls.GetSize() > 0 ? cHasPaint : 0) |
                                        (l.m_WhiskerLookup[b].m_Count > 0 ? cHasWhiskers : 0) |
                                        (l.m_PolygonLookup[b].m_Count > 0 ? cHasPolygons : 0) |
                                        (b < textured && itsTextures[b].GetTexture() != nullptr ? cHasTexture : 0));
    }

    // The lambda reads current by reference, so lashes go to whichever port is in use at that
    // moment. With after set, the number of balls met no longer matters, so a side whose count was
    // never reached still gets its lashes at the end.
    auto drawLashesIfDue = [&](bool after) {
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            const int needed = left ? lashes.m_NumLeftBalls : lashes.m_NumRightBalls;
            // Lashes follow this drawing's lid: a side whose eye was not
            // drawn (hidden, shrunk away, off the port) has none, rather
            // than lashes where an earlier drawing left the lid.
            if (m_LashDrawn[side] || !m_LidDrawn[side] || (!after && m_LashBallsMet[side] < needed))
                continue;
            DrawEyelashes(left, left ? itsLeftEyelidBlock : itsRightEyelidBlock, current, state);
            m_LashDrawn[side] = true;
        }
    };

    // Stage 3: each ball from the back, with what hangs on it: its lines
    // (before or after it), paint balls, the eye, whiskers, polygons, the
    // sprites stacked on it and the eyelashes once their balls are all
    // drawn; the clip pass cuts in at the clip depth; the head's sprites go
    // before the first and after the last head ball.
    for (int i = 0; i < n; ++i) {
        const int b = itsZOrder[i];
        if (b < 0 || b >= n)
            continue;
        // The lash balls are counted before any of the skips that follow, so one that is omitted
        // or shrunk away does not hold the lashes back.
        if (lashes.m_LeftBalls[b])
            ++m_LashBallsMet[0];
        if (lashes.m_RightBalls[b])
            ++m_LashBallsMet[1];
        // Head balls are also counted before the skips, so an omitted one still moves the count
        // on. With a single head ball both sprite passes run at that ball.
        if (l.IsAHeadBall(b)) {
            ++headCount;
            if (headCount == 1 && figureSprite != nullptr)
                current = HandleOutlineDraw(state, figureSprite, 1, rect, target);
            if (headCount == headBalls && figureSprite != nullptr)
                current = HandleOutlineDraw(state, figureSprite, 2, rect, target);
        }
        // Balls from realBalls upward are the added ones, and their percentages are indexed from
        // zero.
        if (b >= realBalls && itsAddBallPercent[b - realBalls] <= 0)
            continue;
        // An iris is not painted in its own turn: DrawEyeball puts it inside the eye, below the
        // lids. Its place in the order serves only for a sprite stacked on it.
        if (b == rightIris || b == leftIris) {
            const auto* entry = ballSprites ? stacked.FindBallSprite(b) : nullptr;
            if (entry != nullptr && entry->Get() != nullptr)
                current = HandleOutlineDraw(state, entry->Get(), 0, rect, target);
            continue;
        }
        // A ball skipped here or just below keeps its drawn flag false and is not counted as a
        // polygon corner. Lines that wait for it and polygons that use it are therefore left out
        // as well.
        if (l.m_Omitted[b])
            continue;
        const int r = f.m_Radii[b];
        if (r <= 0 || l.GetBodyArea(b) == eBodyArea_Whisker)
            continue;
        // The order runs from the back with z falling, so the first ball below the limit is the
        // first one in front of it. With m_ClipDepth 10 and m_DepthReference 50 that is the first
        // z under 60. Clip then wipes what is painted so far outside the clip rectangle, and the
        // balls that follow stay whole.
        if (state.m_Clip && !clipped && f.m_Balls[b].z < state.m_ClipDepth + state.m_DepthReference) {
            Clip(state, rect, itsClipDrawPort.get(), current);
            clipped = true;
        }
        const XPoint c(o.x + f.m_Balls[b].x, o.y + f.m_Balls[b].y);
        ball.itsBounds = XRect(c.x - r, c.y - r, c.x + r, c.y + r);
        // Lines drawn now lie under the ball, which covers their ends. This ball's own drawn flag
        // is still false, so lines that wait for it are passed over until the second call.
        if (hangs[b] & cHasLines)
            DrawAllLines(current, state, f, lineDrawn, b, o);
        const bool isEye = b == rightEye || b == leftEye;
        // Only the bounds grow; r stays as it was. In DrawEyeball the lids take their height from
        // the larger bounds, while the limit on the gaze still uses r.
        if (isEye && state.m_EyeEnlargement != 0) {
            const int e = state.m_EyeEnlargement;
            ball.itsBounds = XRect(ball.itsBounds.left - e, ball.itsBounds.top - e, ball.itsBounds.right + e,
                ball.itsBounds.bottom + e);
        }
        // One block serves all the balls, so every field that a ball, its texture or its eye
        // depends on is set again here. Eyes keep their plain colour; other balls are shaded by
        // depth.
        ball.itsDrawMode = static_cast<DrawModeType>(l.m_OutlineType[b]);
        ball.itsColor = isEye ? l.m_Color[b] : GenerateZDepthColor(l.m_Color[b], itsZShade[b]);
        ball.itsOutlineColor = l.m_OutlineColor[b];
        ball.itsFuzz = l.m_Fuzz[b] + l.m_ExtraFuzz[b];
        ball.itsClipCircle = nullptr;
        ball.itsAngle = 0;
        ball.itsCoverHeight = 0;
        if (hangs[b] & cHasTexture) {
            SetBallTextureInfo(ball, state, f, b);
        } else {
            // As SetBallTextureInfo leaves a ball without a texture.
            ball.itsTexturePos = nullptr;
            ball.itsTexture = nullptr;
            ball.itsTextureOffset = 0;
            ball.itsComplexRemap = false;
        }
        if (fastRender)
            ball.itsTexture = nullptr;
        // Paint balls, eye and whiskers follow only if the circle was filled. They are drawn in
        // this order so that the lids cover the paint and the whiskers lie on top. If the fill
        // fails, no lid is recorded, and that side gets no lashes.
        if (current->XFillCircleEx(&ball)) {
            if (hangs[b] & cHasPaint)
                DrawPaintOrbel(current, b, ball, state, f);
            if (isEye)
                DrawEyeball(current, f, state, b, ball, r, c);
            if (hangs[b] & cHasWhiskers)
                DrawAllWhiskers(current, state, f, b, o);
        }
        // The flag is set even if the fill reported false, so lines and polygons that reach a ball
        // beyond the port's edge are not lost.
        itsBallDrawn[b] = true;
        if (hangs[b] & cHasPolygons)
            DrawAllPolygons(current, f, cornerCounts, b, o);
        const auto* entry = ballSprites ? stacked.FindBallSprite(b) : nullptr;
        // While an outline is on, a sprite ends one stretch of the figure and the next stretch
        // goes to another port. The returned port must therefore replace current every time.
        if (entry != nullptr && entry->Get() != nullptr)
            current = HandleOutlineDraw(state, entry->Get(), 0, rect, target);
        if (extraSprite != nullptr && extraSpriteBall == b)
            current = HandleOutlineDraw(state, extraSprite, 0, rect, target);
        // Now that this ball is marked as drawn, the lines that waited for it can pass. Those
        // drawn in the first call are held back by lineDrawn.
        if (hangs[b] & cLinesAfter)
            DrawAllLines(current, state, f, lineDrawn, b, o);
        drawLashesIfDue(false);
    }
    // Stage 4: what is still due: lashes, the clip, the outline onto the
    // target.
    drawLashesIfDue(true);
    // If no painted ball came in front of the clip depth, the whole figure lies behind it and is
    // clipped now.
    if (state.m_Clip && !clipped)
        Clip(state, rect, itsClipDrawPort.get(), current);
    // A null sprite asks for the last stretch to be framed onto the target. Without this call the
    // balls painted since the last sprite would stay in the outline port.
    if (outline)
        HandleOutlineDraw(state, nullptr, 0, rect, target);
}

// ------------------------------------------------------ painting carried

bool XOrbel::HasWhiskers() const
{
    if (!HasLinez())
        return false;
    const int n = std::min(ActiveCount(), int{N});
    for (int b = 0; b < n; ++b)
        if (L().m_WhiskerLookup[b].m_Count > 0)
            return true;
    return false;
}

// Only what a painting reads is compared: the speed modes, the order with its shades, the texture
// rotations and the paint angles. The lids and drawn flags are results and are left out. The
// comparison is by bytes, so values that are equal but stored differently count as different.
bool XOrbel::PaintCarry::SameInputs(const PaintCarry& other) const
{
    const auto sameBytes = [](const auto& a, const auto& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    };
    return m_Fast == other.m_Fast && m_VeryFast == other.m_VeryFast && m_Order == other.m_Order &&
           sameBytes(m_Textures, other.m_Textures) && sameBytes(m_PaintAngles, other.m_PaintAngles);
}

void XOrbel::SavePaintCarry(PaintCarry& carry) const
{
    const int n = std::clamp(ActiveCount(), 0, int{N});
    // The order and the shades share one list, n entries of each, so a single comparison covers
    // both.
    carry.m_Order.assign(itsZOrder, itsZOrder + n);
    carry.m_Order.insert(carry.m_Order.end(), itsZShade, itsZShade + n);
    carry.m_Fast = FastRender();
    carry.m_VeryFast = VeryFastRender();
    carry.m_Textures.clear();
    carry.m_PaintAngles.clear();
    if (HasLinez()) {
        // Asked once: the loop's writes could not be seen to leave them be.
        Linez& l = L();
        const int textured = std::min(n, static_cast<int>(itsTextures.GetSize()));
        for (int b = 0; b < n; ++b) {
            TextureInfo& info = l.GetTextureInfo(b);
            // Only balls whose texture rotates and is present are stored, one after another
            // without the ball's number. RestorePaintResults has to walk the balls in the same
            // order with the same conditions, or the entries would go to the wrong balls.
            if (b < textured && info.m_Rotates && itsTextures[b].GetTexture() != nullptr)
                carry.m_Textures.push_back(itsTextureRotation[b]);
            zqvector<PaintBallInfo>& paints = info.m_PaintBalls;
            for (int k = 0; k < paints.GetSize(); ++k)
                carry.m_PaintAngles.push_back(paints[k].TextureAngles());
        }
    }
    carry.m_Lids[0] = itsLeftEyelidBlock;
    carry.m_Lids[1] = itsRightEyelidBlock;
    carry.m_BallDrawn.assign(itsBallDrawn, itsBallDrawn + n);
    std::copy_n(m_LashBallsMet, 2, carry.m_LashBallsMet);
    std::copy_n(m_LashDrawn, 2, carry.m_LashDrawn);
    std::copy_n(m_LidDrawn, 2, carry.m_LidDrawn);
    carry.m_OutlinePass = itsOutlinePass;
}

// Puts the figure into the state that the saved painting left, without painting. The order and the
// shades are not written back, because SameInputs compares them as inputs.
void XOrbel::RestorePaintResults(const PaintCarry& carry)
{
    const int n = std::clamp(ActiveCount(), 0, int{N});
    if (HasLinez()) {
        size_t texture = 0;
        size_t paint = 0;
        for (int b = 0; b < n; ++b) {
            // The bounds on texture and paint stop the reading when the saved lists are shorter
            // than what the description now asks for; the remaining balls keep their values.
            if (b < itsTextures.GetSize() && itsTextures[b].GetTexture() != nullptr && L().GetTextureInfo(b).m_Rotates &&
                texture < carry.m_Textures.size())
                itsTextureRotation[b] = carry.m_Textures[texture++];
            zqvector<PaintBallInfo>& paints = L().GetTextureInfo(b).m_PaintBalls;
            for (int k = 0; k < paints.GetSize() && paint < carry.m_PaintAngles.size(); ++k)
                paints[k].TextureAngles() = carry.m_PaintAngles[paint++];
        }
    }
    // A lid is written only by a painting that drew its eye; otherwise the
    // figure keeps the one it had, as it would have after painting.
    if (carry.m_LidDrawn[0])
        itsLeftEyelidBlock = carry.m_Lids[0];
    if (carry.m_LidDrawn[1])
        itsRightEyelidBlock = carry.m_Lids[1];
    // If the saved list is shorter than the present number of balls, the flags beyond it stay as
    // they are.
    const int drawn = std::min(n, static_cast<int>(carry.m_BallDrawn.size()));
    std::copy_n(carry.m_BallDrawn.begin(), drawn, itsBallDrawn);
    std::copy_n(carry.m_LashBallsMet, 2, m_LashBallsMet);
    std::copy_n(carry.m_LashDrawn, 2, m_LashDrawn);
    std::copy_n(carry.m_LidDrawn, 2, m_LidDrawn);
    itsOutlinePass = carry.m_OutlinePass;
}

// ------------------------------------------------------- clip and outline

void XOrbel::Clip(const BallState& state, const XRect& rect, XDrawPort* clipPort, XDrawPort* port)
{
    if (clipPort == nullptr)
        return;
    // The four bands surround the clip rectangle without overlapping. With rect 0, 0, 100, 100 and
    // clip 20, 30, 60, 70 they are the full-width strips above 30 and below 70, and between those
    // the pieces left of 20 and right of 60.
    const XRect& c = state.m_ClipRect;
    const XRect bands[4] = {
        XRect(rect.left, rect.top, rect.right, c.top),
        XRect(rect.left, c.bottom, rect.right, rect.bottom),
        XRect(rect.left, c.top, c.left, c.bottom),
        XRect(c.right, c.top, rect.right, c.bottom),
    };
    // The clip port holds the background of rect only (it may be larger
    // from an earlier frame): a band reaching past rect restores no more.
    for (const XRect& whole : bands) {
        const XRect band(std::max(whole.left, rect.left), std::max(whole.top, rect.top),
            std::min(whole.right, rect.right), std::min(whole.bottom, rect.bottom));
        // A band is empty when the clip rectangle reaches to or past that side of rect, and then
        // there is nothing to restore.
        if (band.left < band.right && band.top < band.bottom)
            clipPort->XCopyBits(port, &band, &band, eBrushType_Copy);
    }
}

// Lets sprites stand between parts of an outlined figure. What has been painted so far is framed
// onto real, the sprite is drawn over it, and the port for the next balls is returned. The
// argument pass only tells the sprite which of its parts to draw; the progress of the outline is
// kept in itsOutlinePass.
XDrawPort* XOrbel::HandleOutlineDraw(BallState& state, XSprite* sprite, int pass, const XRect& rect, XDrawPort* real)
{
    const int horizontal = state.m_RowOutline;
    const int vertical = state.m_ColumnOutline;
    auto drawSprite = [&]() {
        if (sprite == state.m_ExtraSprite)
            sprite->DrawExtraHackedStacked(real);
        else
            sprite->DrawStacked(real, static_cast<EStackDraw>(pass));
    };
    // This is the closing call. If no sprite came between, the whole figure is in the first port
    // and is framed directly. Otherwise the last stretch is in the second port, and the first,
    // which holds earlier balls, serves as the mask. Nothing is painted afterwards, so no port is
    // returned.
    if (sprite == nullptr) {
        if (itsOutlinePass == 0)
            itsOutlineDrawPort->XCopyBitsWithOutline(real, &rect, &rect, cTransparentIndex, horizontal, vertical);
        else
            itsSecondOutlineDrawPort->XCopyBitsWithOutlineAndMask(real, itsOutlineDrawPort.get(), &rect, &rect,
                &rect, cTransparentIndex, horizontal, vertical);
        return nullptr;
    }
    // Without an outline the balls are already on the real port, so the sprite is simply drawn in
    // its turn and no pass is counted.
    if (horizontal == 0 && vertical == 0) {
        drawSprite();
        return real;
    }
    if (itsOutlinePass == 0) {
        itsOutlineDrawPort->XCopyBitsWithOutline(real, &rect, &rect, cTransparentIndex, horizontal, vertical);
    } else if (itsOutlinePass == 1) {
        // The new stretch is added to the first port before framing, so that the mask covers the
        // figure up to this point and not just the older part. The second port is then emptied, or
        // the same balls would be framed again with the next stretch.
        itsSecondOutlineDrawPort->XCopyBitsTransparent(itsOutlineDrawPort.get(), &rect, &rect, cTransparentIndex);
        itsSecondOutlineDrawPort->XCopyBitsWithOutlineAndMask(real, itsOutlineDrawPort.get(), &rect, &rect, &rect,
            cTransparentIndex, horizontal, vertical);
        itsSecondOutlineDrawPort->XFillRect(rect, cTransparentIndex);
    }
    drawSprite();
    ++itsOutlinePass;
    return itsSecondOutlineDrawPort.get();
}

// ---------------------------------------------------------- lines, polygons

void XOrbel::DrawAllLines(XDrawPort* port, const BallState&, const BallFrameEx& f, bool* drawn, int b, XPoint o)
{
    if (VeryFastRender())
        return;
    const Linez& l = L();
    const LinezLookup& lookup = l.m_LinezLookup[b];
    // The lines are taken from the last entry of the look-up to the first, so where two overlap,
    // the earlier entry ends up on top.
    for (int k = lookup.m_Count - 1; k >= 0; --k) {
        const int line = lookup[k];
        if (line >= l.m_NumLinez || drawn[line])
            continue;
        const LinezInfo& info = l.m_Linez[line];
        if (!IsBall(info.m_StartBall) || !IsBall(info.m_EndBall))
            continue;
        bool draw = false;
        // Take a line between balls 3 and 7 that waits for both, with ball 3 painted first. It is
        // refused at ball 3 and in the first call at ball 7, and passes in the second call there,
        // when both flags are set. A refused line is not marked and can be tried again.
        switch (info.m_AfterOrbel) {
        case eDrawLinez_WithBalls: draw = true; break;
        case eDrawLinez_AfterBoth: draw = itsBallDrawn[info.m_StartBall] && itsBallDrawn[info.m_EndBall]; break;
        case eDrawLinez_AfterStart: draw = itsBallDrawn[info.m_StartBall]; break;
        case eDrawLinez_AfterEnd: draw = itsBallDrawn[info.m_EndBall]; break;
        default: break;
        }
        if (draw) {
            DoDrawLine(port, f, line, o);
            // The mark is set even if DoDrawLine found nothing to draw, because its tests would
            // give the same answer at the other end.
            drawn[line] = true;
        }
    }
}

void XOrbel::DoDrawLine(XDrawPort* port, const BallFrameEx& f, int line, XPoint o)
{
    const Linez& l = L();
    const LinezInfo& info = l.m_Linez[line];
    const int a = info.m_StartBall;
    const int b = info.m_EndBall;
    const int n = ActiveCount();
    if (a >= n || b >= n)
        return;
    // Both ends must be visible balls; a line to a hidden or vanished ball is dropped whole, not
    // shortened.
    for (int end : {a, b})
        if (!TakesPart(end) || l.m_Omitted[end] || f.m_Radii[end] < 1)
            return;
    // The points lie one pixel up and left of the ball's centre. DoDrawPolygon shifts its corners
    // in the same way, so lines and polygons at one ball meet.
    const XPoint pa(f.m_Balls[a].x + o.x - 1, f.m_Balls[a].y + o.y - 1);
    const XPoint pb(f.m_Balls[b].x + o.x - 1, f.m_Balls[b].y + o.y - 1);
    if (pa == pb)
        return;
    auto width = [&](int ball, int thickness) {
        // The width is a percentage of the ball's diameter, which is capped at 127: radius 10
        // gives 19, and a thickness of 50 makes that 9.
        const int d = std::min(2 * f.m_Radii[ball] - 1, 127);
        return d * thickness / 100;
    };
    int wa = width(a, info.m_StartThickness);
    int wb = width(b, info.m_EndThickness);
    if (wa < 1 && wb < 1)
        return;
    // The line is dropped only if both ends are thinner than a pixel. If just one is, it is raised
    // to 1, which leaves a line that tapers to a point.
    wa = std::max(wa, 1);
    wb = std::max(wb, 1);
    LineRenderBlock block(static_cast<RenderMode>(l.m_LineRenderMode));
    const int shade = (itsZShade[a] + itsZShade[b]) / 2;
    // A line without a colour of its own takes one from a ball, together with that ball's texture:
    // -1 means the start ball, and in the other cases that get here it is the end ball. A
    // recoloured ball at either end also overrides the line's own colour.
    if (info.m_Color < 0 || itsColorChanged[a] || itsColorChanged[b]) {
        const int source = info.m_Color == -1 ? a : b;
        block.itsColor = GenerateZDepthColor(l.m_Color[source], shade);
        XTexture* texture = source < itsTextures.GetSize() ? itsTextures[source].GetTexture() : nullptr;
        SetRemappedTexture(block, texture);
        if (block.itsTexture != nullptr) {
            const int ramp = texture->GetRemapRamp();
            // This replaces the offset that SetRemappedTexture stored. Each ramp spans ten
            // entries: ramp 3 gives 30, or 40 for a complex remap.
            block.itsTextureOffset = texture->IsComplexRemap() ? ramp * 10 + 10 : ramp * 10;
        }
    } else {
        block.itsColor = GenerateZDepthColor(info.m_Color, shade);
    }
    block.itsStart = pa;
    block.itsEnd = pb;
    block.itsStartWidth = wa;
    block.itsEndWidth = wb;
    block.itsOutlineColor = info.m_LeftOutlineColor;
    block.itsSideColor = info.m_RightOutlineColor;
    block.itsOutlineMode = info.m_OutlineStyle;
    block.itsFuzz = info.m_Fuzz;
    if (FastRender())
        block.itsTexture = nullptr;
    port->XDrawLine(&block);
}

void XOrbel::DrawAllPolygons(XDrawPort* port, const BallFrameEx& f, int* counts, int b, XPoint o)
{
    if (VeryFastRender())
        return;
    const Linez& l = L();
    const PolygonLookup& lookup = l.m_PolygonLookup[b];
    for (int k = lookup.m_Count - 1; k >= 0; --k) {
        const int polygon = lookup[k];
        if (polygon >= l.m_NumPolygons)
            continue;
        // A polygon is drawn when its last distinct corner ball has been painted, so it lies over
        // all of them. One with a repeated corner has three distinct corners and comes at the
        // third ball. The test for equality lets it through only once.
        if (++counts[polygon] == l.m_Polygons[polygon].m_NumDistinctCorners)
            DoDrawPolygon(port, f, polygon, o);
    }
}

void XOrbel::DoDrawPolygon(XDrawPort* port, const BallFrameEx& f, int polygon, XPoint o)
{
    const Linez& l = L();
    const PolygonInfo& info = l.m_Polygons[polygon];
    const int n = ActiveCount();
    // One corner outside the active balls drops the whole polygon, and the look-ups below rely on
    // this check.
    for (int corner : info.m_Corners)
        if (corner < 0 || corner >= n)
            return;
    LineRenderBlock block(static_cast<RenderMode>(l.m_LineRenderMode));
    // Polygons go through the line drawing too; this flag makes it use the four corners instead of
    // a start and an end.
    block.itsUseCorners = true;
    block.itsStartWidth = block.itsEndWidth = 1;
    int shade = 0;
    for (int k = 0; k < 4; ++k) {
        const int c = info.m_Corners[k];
        block.itsCorners[k] = XPoint(f.m_Balls[c].x + o.x - 1, f.m_Balls[c].y + o.y - 1);
        shade += itsZShade[c];
    }
    // The shade is the mean of the four corners. A corner that is listed twice also counts twice.
    shade /= 4;
    // A negative colour means the colour of the first corner's ball, taken without depth shading.
    block.itsColor = info.m_Color < 0 ? l.m_Color[info.m_Corners[0]] : GenerateZDepthColor(info.m_Color, shade);
    block.itsOutlineColor = info.m_LeftOutlineColor;
    block.itsSideColor = info.m_RightOutlineColor;
    block.itsFuzz = info.m_Fuzz;
    block.itsOutlineMode = info.m_OutlineStyle;
    const zqvector<TextureLookup>& list = l.m_Textures;
    if (info.m_Texture >= 0 && info.m_Texture < list.GetSize() && list[info.m_Texture].GetTexture() != nullptr &&
        IsRampColor(block.itsColor)) {
        XTexture* texture = list[info.m_Texture].GetTexture();
        SetRemappedTexture(block, texture);
        const int ramp = texture->GetRemapRamp();
        block.itsTextureOffset = texture->IsComplexRemap() ? ramp * 10 + 10 : ramp * 10;
    }
    if (FastRender())
        block.itsTexture = nullptr;
    port->XDrawLine(&block);
}

void XOrbel::DrawAllWhiskers(XDrawPort* port, const BallState& state, const BallFrameEx& f, int b, XPoint o)
{
    const Linez& l = L();
    const WhiskerLookup& lookup = l.m_WhiskerLookup[b];
    const int n = ActiveCount();
    for (int k = lookup.m_Count - 1; k >= 0; --k) {
        const int index = lookup[k];
        if (index >= Linez::c_MaxWhiskers)
            continue;
        const WhiskerInfo& whisker = l.m_Whiskers[index];
        // The far end needs only a valid index and not a painted ball. Balls of the whisker area
        // are skipped by the painting and still serve as ends here.
        if (whisker.m_Ball2 < 0 || whisker.m_Ball2 >= n)
            continue;
        WhiskerRenderBlock block;
        block.itsFrame = state.m_Step;
        block.itsStart = XPoint(f.m_Balls[b].x + o.x, f.m_Balls[b].y + o.y);
        block.itsEnd = XPoint(f.m_Balls[whisker.m_Ball2].x + o.x, f.m_Balls[whisker.m_Ball2].y + o.y);
        block.itsColor = whisker.m_Color;
        port->XDrawWhiskerLine(block);
    }
}

// --------------------------------------------------- textures, paint balls

void XOrbel::SetBallTextureInfo(CircleRenderBlock& block, const BallState& state, const BallFrameEx& f, int b)
{
    XTexture* texture = b < itsTextures.GetSize() ? itsTextures[b].GetTexture() : nullptr;
    block.itsTexturePos = nullptr;
    SetRemappedTexture(block, texture);
    if (block.itsTexture == nullptr)
        return;
    // A texture that does not rotate stays fixed to the screen: its position remains null, and no
    // turn is recorded.
    if (!L().GetTextureInfo(b).m_Rotates)
        return;
    TextureOriginInfo& origin = itsTextureRotation[b];
    XIntRotation m;
    // m becomes the ball's present orientation, and d the turn from the stored orientation to this
    // one. The stored one must be replaced only after d is formed, or the turn would come out as
    // none.
    RotateBallPoint(m, state, b, f.m_Balls[b]);
    XIntRotation d;
    origin.m_Orientation.TransposeTimes(m, d);
    origin.m_Change[0] = AngleOf(d[2][0], d[2][2]);
    origin.m_Change[1] = AngleOf(d[2][1], d[2][2]);
    // The two angles of the turn are added to the running position, so the texture rolls along
    // with the ball. Every painting moves this state forward, which is why SavePaintCarry keeps
    // it. m_Change also stays behind for DrawPaintOrbel, which runs later for the same ball.
    origin.m_Angles.x += origin.m_Change[0];
    origin.m_Angles.y += origin.m_Change[1];
    origin.m_Orientation = m;
    block.itsTexturePos = &origin.m_Angles;
}

void XOrbel::DrawPaintOrbel(XDrawPort* port, int b, CircleRenderBlock& ballBlock, const BallState& state,
    const BallFrameEx& f)
{
    // Paint balls are left out on very small balls: radius 2 gives 3 and returns, radius 3 gives 5
    // and goes on.
    const int d = ballBlock.itsBounds.right - ballBlock.itsBounds.left - 1;
    if (d <= 3)
        return;
    Linez& l = L();
    zqvector<PaintBallInfo>& paints = l.GetTextureInfo(b).m_PaintBalls;
    for (int k = paints.GetSize() - 1; k >= 0; --k) {
        PaintBallInfo& paint = paints[k];
        if (paint.GetDiameterParam() < 0)
            continue;
        int32_t v[3];
        // Update fills v with the paint ball's direction and returns the block that belongs to it.
        // v has no value before that, so the rotation must come second.
        CircleRenderBlock& block = paint.Update(d, v);
        RotateBallPoint(v, state, b, f.m_Balls[b]);
        const int group = paint.GetColorArea();
        // A colour set for the whole group replaces the paint ball's own. This happens before the
        // depth shading so that the replacement is shaded as well.
        if (group >= 0 && group < cNumColorGroups && itsGroupColor[group] >= 0)
            block.itsColor = itsGroupColor[group];
        block.itsColor = GenerateZDepthColor(block.itsColor, itsZShade[b]);
        const int index = paint.GetTextureIndex();
        if (index >= 0) {
            XTexture* texture =
                index < l.m_Textures.GetSize() ? l.m_Textures[index].GetTexture() : nullptr;
            XPoint* scroll = block.itsTexturePos;
            SetRemappedTexture(block, texture);
            // A textured paint ball moves its texture by the same turn as the ball beneath it.
            // This applies only if that ball has a rotating texture, since m_Change is not brought
            // up to date otherwise.
            if (block.itsTexture != nullptr && ballBlock.itsTexturePos != nullptr && scroll != nullptr) {
                scroll->x += itsTextureRotation[b].m_Change[0];
                scroll->y += itsTextureRotation[b].m_Change[1];
            }
        }
        // The texture is dropped only after the scrolling, so the position keeps up in fast mode
        // too.
        if (FastRender())
            block.itsTexture = nullptr;
        paint.DrawIt(*port, v, ballBlock);
    }
}

// --------------------------------------------------------------- the eyes

void XOrbel::CalcEyeDir(int32_t v[3], const BallState& state, const BallFrameEx& f) const
{
    // The direction is turned by each eye that exists, and the results are averaged: (0, 256, 0)
    // and (40, 252, 0) give (20, 254, 0). With one eye its own result is used; with none v stays
    // unturned.
    const int eyes[2] = {Eye(true), Eye(false)};
    int32_t sum[3] = {0, 0, 0};
    int count = 0;
    for (int eye : eyes) {
        if (eye < 0 || eye >= ActiveCount())
            continue;
        int32_t w[3] = {v[0], v[1], v[2]};
        RotateBallPoint(w, state, eye, f.m_Balls[eye]);
        for (int a = 0; a < 3; ++a)
            sum[a] += w[a];
        ++count;
    }
    if (count == 0)
        return;
    for (int a = 0; a < 3; ++a)
        v[a] = sum[a] / count;
}

// Paints iris, lower cover, eyelid and far-side cover over an eyeball that is already filled, each
// covering the ones before it. The finished lid is kept in the figure, because the lashes are
// drawn from it later.
void XOrbel::DrawEyeball(XDrawPort* port, const BallFrameEx& f, const BallState& state, int e,
    CircleRenderBlock& eyeBlock, int radius, XPoint c)
{
    const Linez& l = L();
    const bool left = e == Eye(true);
    const int iris = Iris(left);
    int p = std::clamp(left ? state.m_LeftEyelidHeight : state.m_RightEyelidHeight, 0, 100);

    XPoint d(0, 0);
    if (iris >= 0 && iris < ActiveCount())
        d = XPoint(f.m_Balls[iris].x - f.m_Balls[e].x, f.m_Balls[iris].y - f.m_Balls[e].y);
    // Mode 1 adds the target to the iris's natural place, and mode 2 holds the iris in the centre
    // of the eye.
    if (state.m_EyeMode == 1)
        d = XPoint(d.x + state.m_EyeTargetX, d.y + state.m_EyeTargetY);
    else if (state.m_EyeMode == 2)
        d = XPoint(0, 0);
    if (d.x != 0 || d.y != 0) {
        const double s = std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
        // The iris's centre may lie at most half a radius from the eye's centre. With radius 20
        // and d (12, 16) the distance is 20, so k is 0.5 and d becomes (6, 8).
        if (radius / 2 < s) {
            const double k = radius / s / 2.0;
            d = XPoint(static_cast<int>(d.x * k), static_cast<int>(d.y * k));
        }
    }

    CircleRenderBlock irisBlock(static_cast<RenderMode>(l.m_CircleRenderMode));
    int irisRadius = 0;
    if (iris >= 0) {
        irisBlock.itsColor = l.m_Color[iris];
        irisBlock.itsOutlineColor = l.m_OutlineColor[iris];
        irisBlock.itsFuzz = l.m_Fuzz[iris];
        irisBlock.itsDrawMode = static_cast<DrawModeType>(l.m_OutlineType[iris]);
        // An iris outside the active balls gets radius 0, and the test before the drawing then
        // leaves it out.
        irisRadius = iris < ActiveCount() ? f.m_Radii[iris] : 0;
    }
    auto placeIris = [&]() {
        irisBlock.itsBounds =
            XRect(c.x + d.x - irisRadius, c.y + d.y - irisRadius, c.x + d.x + irisRadius, c.y + d.y + irisRadius);
    };
    placeIris();
    irisBlock.itsClipCircle = &eyeBlock;

    // Both eyes' directions, the same for either eye of a frame.
    if (!m_EyeDirsReady) {
        int32_t up[3] = {0, 256, 0};
        int32_t side[3] = {256, 0, 0};
        CalcEyeDir(up, state, f);
        CalcEyeDir(side, state, f);
        std::copy_n(up, 3, m_EyeUp);
        std::copy_n(side, 3, m_EyeSide);
        m_EyeDirsReady = true;
    }
    const int32_t* a = m_EyeUp;
    const int32_t* b = m_EyeSide;
    if (p == 0)
        p = 1;
    // The right eye's tilt is negated, so equal values lean the two lids as mirror images.
    const int k = left ? state.m_LeftEyelidTilt : -state.m_RightEyelidTilt;
    int angle = CalcLidAngle(a, b, k, p);
    // CalcLidAngle may have raised p past 100, so it is limited again before the lid height is
    // taken from it. An eye 40 high at 50 percent has a lid of 20.
    p = std::clamp(p, 1, 100);
    angle = NormalizeAngleFunc(angle);
    const int height = eyeBlock.itsBounds.bottom - eyeBlock.itsBounds.top;
    const int lid = (height * p) / 100;

    const double theta = angle * 2.0 * M_PI / 256.0;
    // q is how far the iris's centre lies clear of the lid's edge, measured across the edge. With
    // radius 20, lid 30, angle 0 and d (0, 0) it is -10: the centre is under the lid, and d moves
    // to (0, 10), right onto the edge. The iris is thus pushed ahead of a closing lid.
    const double q = -(std::sin(theta) * d.x - std::cos(theta) * d.y + lid - radius);
    if (q < 0) {
        d = XPoint(d.x + RoundToInt(std::sin(theta) * q), d.y + RoundToInt(-std::cos(theta) * q));
        placeIris();
    }
    if (iris >= 0 && irisRadius > 0)
        port->XFillCircleEx(&irisBlock);

    CircleRenderBlock block(static_cast<RenderMode>(l.m_CircleRenderMode));
    block.itsBounds = eyeBlock.itsBounds;
    block.itsOutlineColor = 244;
    block.itsFuzz = 0;
    block.itsDrawMode = eDrawModeType_Rotated;
    block.itsClipCircle = nullptr;
    const int head = KeyBallOf(eKeyBall_Head);
    const int headColor = head >= 0 ? l.m_Color[head] : 244;

    CircleRenderBlock lower = block;
    lower.itsColor = headColor;
    // The lower cover sits opposite the lid and follows half of its tilt, at most 18 from
    // straight: angle 20 gives 118, while 40 would give 108 and is held at 110. It has half the
    // lid's height and is at least 2 high.
    lower.itsAngle = angle > 0 ? std::max(128 - angle / 2, 110) : std::min(-128 - angle / 2, -110);
    lower.itsCoverHeight = std::max(lid / 2, 2);
    port->XFillCircleEx(&lower);

    block.itsColor = l.m_Eyelid.m_Color;
    block.itsAngle = angle;
    block.itsCoverHeight = lid;
    // The upper lid is painted from a copy, and the untouched block is kept for the lashes. Its
    // clip circle is null, so it holds no pointer to the caller's eye block, which ends with this
    // drawing.
    CircleRenderBlock upper = block;
    port->XFillCircleEx(&upper);
    (left ? itsLeftEyelidBlock : itsRightEyelidBlock) = block;
    m_LidDrawn[left ? 0 : 1] = true;

    const int h = HeadYaw(state);
    // As the head turns away, the far eye is narrowed by a strip in the head's colour, placed a
    // quarter turn to the side. This starts past a yaw of 40, for the left eye on one side and the
    // right eye on the other, and stops at 120.
    const bool cover = left ? h > 40 : h < -40;
    if (cover && std::abs(h) < 120) {
        CircleRenderBlock far = block;
        far.itsColor = headColor;
        far.itsCoverHeight = FarSideCoverSize(h);
        far.itsAngle = left ? 64 : -64;
        port->XFillCircleEx(&far);
    }
}

void XOrbel::DrawEyelashes(bool left, const CircleRenderBlock& lid, XDrawPort* port, const BallState& state)
{
    const EyelashInfo& info = L().m_Eyelashes;
    if (info.m_Color < 0)
        return;
    const int n = std::clamp(info.m_NumLashes, 0, EyelashInfo::c_MaxLashes);
    if (n == 0)
        return;
    const int h = HeadYaw(state);
    // Lashes show only while the eye faces forward. The ranges mirror each other: -45 to 60 for
    // the left eye and -60 to 45 for the right.
    if (left ? (h < -45 || h > 60) : (h < -60 || h > 45))
        return;
    const int w = lid.itsBounds.right - lid.itsBounds.left;
    const int height = lid.itsCoverHeight;
    const int a = lid.itsAngle;
    // arc is half the width over which the roots spread: an eye 40 wide with m_SpreadWidth 50
    // gives 10 to either side of the middle.
    const double arc = w * info.m_SpreadWidth / 200.0;
    const int s = info.m_SpreadAngle;
    const int cx = RoundHalfToZero((lid.itsBounds.left + lid.itsBounds.right) / 2.0) - 1;
    const int cy = RoundHalfToZero((lid.itsBounds.top + lid.itsBounds.bottom) / 2.0);
    // e is the distance from the eye's centre to the row of roots: width 40 and lid height 10 give
    // 13. As the lid closes it shrinks and then turns negative, which carries the roots across the
    // centre.
    const int e = w / 2 - height + 3;
    const int bx = cx + (e * Sin(a)) / 256;
    const int by = cy + (e * Cos(a)) / 256;
    int k = w == 0 ? 100 : (height * 200) / w;
    // k is the share of the length that is shown, in percent. Width 40 with lid height 10 gives
    // 128 - 50 = 78. At lid height 40 it is -72, and the lashes point to the other side, as on a
    // closed eye. An eye without width would divide by zero and uses 100 instead.
    k = std::clamp(128 - k, -100, 100);
    for (int i = 0; i < n; ++i) {
        // One lash stands in the middle of the lid, untilted.
        const int t = n == 1 ? 0 : (s * 2 * i) / (n - 1) - s;
        // The roots are spaced evenly: five lashes with arc 10 stand at -10, -5, 0, 5 and 10. The
        // single lash is handled apart because n - 1 would be zero.
        const double position = n == 1 ? 0.0 : -arc + (2.0 * arc * i) / (n - 1);
        // The lengths are read backwards for the left eye, so the two eyes mirror each other.
        const int length = info.m_Lengths[left ? n - 1 - i : i];
        const XPoint root(bx - RoundHalfToZero(Sin(a + 64) * position / 256.0),
            by - RoundHalfToZero(Cos(a + 64) * position / 256.0));
        const XPoint tip(root.x + (length * Cos(64 - a + t)) / 256, root.y + (length * Sin(64 - a + t)) / 256);
        // curl is the part of the lash that runs along the lid's edge, and (qx, qy) is the root
        // moved by that part. Scaling from this point shortens only what stands off the edge, so a
        // slanted lash keeps its sideways reach. An untilted lash has no such part and is scaled
        // from its root.
        const double curl = length * Cos(t + 64) / 256.0;
        const double qx = root.x - Cos(a - 127) * curl / 256.0;
        const double qy = root.y + Sin(a - 127) * curl / 256.0;
        const XPoint drawn(RoundHalfToZero((tip.x - qx) * k / 100.0 + qx), RoundHalfToZero((tip.y - qy) * k / 100.0 + qy));
        port->XDrawLine(root, drawn, info.m_Color);
    }
}

// -------------------------------------------------------------- head rect

void XOrbel::GetHeadRectBounds(const XRect& rect, XRect& out, BallState& state)
{
    // The empty rectangle is also the answer when no head ball is visible.
    out = XRect(0, 0, 0, 0);
    if (!HasLinez())
        return;
    const BallFrameEx& f = GetCartesianCoordinates(state);
    const int n = ActiveCount();
    // This places the frame's bounds at the corner of rect, as in the painting. With rect.left 100
    // and a left bound of -40 the shift is 140, and a ball at -40 lands on 100.
    const XPoint o(rect.left - f.m_Bounds[0], rect.top - f.m_Bounds[1]);
    // Stage 3: each ball from the back, with what hangs on it: its lines
    // (before or after it), paint balls, the eye, whiskers, polygons, the
    // sprites stacked on it and the eyelashes once their balls are all
    // drawn; the clip pass cuts in at the clip depth; the head's sprites go
    // before the first and after the last head ball.
    for (int i = 0; i < n; ++i) {
        // Nothing is sorted here: the list is used as it stands, and the union is the same in any
        // order.
        const int b = itsZOrder[i];
        if (b < 0 || b >= n || !TakesPart(b) || L().m_Omitted[b] || f.m_Radii[b] <= 0 || !L().IsAHeadBall(b))
            continue;
        const int r = f.m_Radii[b];
        const XRect square(f.m_Balls[b].x + o.x - r, f.m_Balls[b].y + o.y - r, f.m_Balls[b].x + o.x + r,
            f.m_Balls[b].y + o.y + r);
        if (square == XRect(0, 0, 0, 0))
            continue;
        // An all-zero rectangle stands for nothing yet. The first square is therefore taken over
        // as it is, since uniting it with a rectangle at the origin could stretch the result to
        // there.
        if (out == XRect(0, 0, 0, 0))
            out = square;
        else
            out.Union(square);
    }
}

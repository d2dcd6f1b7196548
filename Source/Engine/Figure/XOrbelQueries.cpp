// Ball queries of the figure: where its balls show and how far a point lies
// from them, answered from the expanded frame of a pose placed in a screen
// rectangle exactly as the frame is drawn. A frame placed in a rectangle
// puts a ball's frame position (x, y) at (left - frame min x + x,
// top - frame min y + y).

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "Figure/XOrbel.h"
#include "Figure/Linez.h"
#include "Foundation/FuzloMath.h"

const BallFrameEx& XOrbel::GetBallOffset(XPoint& out, BallState& state, const XRect& rect, int ball)
{
    const BallFrameEx& f = GetCartesianCoordinates(state);
    out = XPoint(0, 0);
    if (ball >= 0 && ball < ActiveCount())
        out = XPoint(rect.left - f.m_Bounds[0] + f.m_Balls[ball].x, rect.top - f.m_Bounds[1] + f.m_Balls[ball].y);
    return f;
}

int XOrbel::HitTestDistance(int ball, const XRect& rect, BallState& state, const XPoint& point)
{
    XPoint at;
    const BallFrameEx& f = GetBallOffset(at, state, rect, ball);
    if (ball < 0 || ball >= ActiveCount())
        return INT_MAX;
    // In double: screen points far apart must not overflow the squares.
    const double dx = static_cast<double>(at.x) - point.x;
    const double dy = static_cast<double>(at.y) - point.y;
    const double dz = f.m_Balls[ball].z;
    return RoundToInt(std::sqrt(dx * dx + dy * dy + dz * dz));
}

XPoint XOrbel::GetBallPoint(BallState& state, const XRect& rect, int ball)
{
    XPoint at;
    GetBallOffset(at, state, rect, ball);
    return at;
}

XPointRot3_16 XOrbel::GetBallRotation(BallState& state, int ball)
{
    const BallFrameEx& f = GetCartesianCoordinates(state);
    if (ball < 0 || ball >= ActiveCount())
        return XPointRot3_16{};
    return f.m_Balls[ball];
}

namespace {

// Strictly inside the square of radius r about c: a point on its edge is
// outside, and a square of radius 0 or less holds nothing.
bool SquareHolds(const XPoint& c, int r, const XPoint& p)
{
    return c.x - r < p.x && p.x < c.x + r && c.y - r < p.y && p.y < c.y + r;
}

} // namespace

// The hit scans walk the drawing order from its last entry (the front-most
// ball, drawn last) to its first, over the description's real and added
// balls. Entries past the balls that take part are never hit.

int XOrbel::HitTest(const XRect& rect, BallState& state, const XPoint& point)
{
    const BallFrameEx& f = GetCartesianCoordinates(state);
    if (!HasLinez())
        return -1;
    const XPoint o(rect.left - f.m_Bounds[0], rect.top - f.m_Bounds[1]);
    for (int j = std::min(TotalCount(), static_cast<int>(N)) - 1; j >= 0; --j) {
        const int b = itsZOrder[j];
        if (!CanBeHit(b))
            continue;
        if (SquareHolds(XPoint(o.x + f.m_Balls[b].x, o.y + f.m_Balls[b].y), f.m_Radii[b], point))
            return b;
    }
    return -1;
}

int XOrbel::HitTestForClothes(const XRect& rect, BallState& state, const XPoint& point, int margin)
{
    const BallFrameEx& f = GetCartesianCoordinates(state);
    if (!HasLinez())
        return -1;
    const XPoint o(rect.left - f.m_Bounds[0], rect.top - f.m_Bounds[1]);
    // The margin comes from callers' texts: keep radius + margin in range.
    const int m = std::clamp(margin, -0x10000, 0x10000);
    int result = -1;
    for (int j = std::min(TotalCount(), static_cast<int>(N)) - 1; j >= 0; --j) {
        const int b = itsZOrder[j];
        if (!CanBeHit(b))
            continue;
        const XPoint c(o.x + f.m_Balls[b].x, o.y + f.m_Balls[b].y);
        if (result < 0 && SquareHolds(c, f.m_Radii[b], point))
            result = b;
        if (L().IsAClothingBall(b) && SquareHolds(c, f.m_Radii[b] + m, point))
            return b;
    }
    return result;
}

int XOrbel::HitColorGroupTest(const XRect& rect, BallState& state, const XPoint& point)
{
    const int b = HitTest(rect, state, point);
    if (b < 0)
        return -1;
    XPoint c;
    const BallFrameEx& f = GetBallOffset(c, state, rect, b);
    const int r = f.m_Radii[b];
    const XRect square(c.x - r, c.y - r, c.x + r, c.y + r);
    zqvector<PaintBallInfo>& paints = L().GetTextureInfo(b).m_PaintBalls;
    for (int k = paints.GetSize() - 1; k >= 0; --k) {
        PaintBallInfo& paint = paints[k];
        int32_t v[3];
        const CircleRenderBlock& block = paint.Update(square.right - square.left - 1, v);
        RotateBallPoint(v, state, b, f.m_Balls[b]);
        if (!paint.CalcBounds(v, square))
            continue;
        const XRect& q = block.itsBounds;
        if (q.left <= point.x && point.x < q.right && q.top <= point.y && point.y < q.bottom)
            return paint.GetColorArea();
    }
    return L().m_ColorArea[b];
}

int XOrbel::GetPaintBallDiam(int paintBall) const
{
    const PaintBallInfo* paint = PaintBallAt(paintBall);
    return paint == nullptr ? 0 : paint->GetDiameterParam();
}

void XOrbel::SetPaintBallDiam(int paintBall, int size)
{
    ++itsLookChanges;
    PaintBallInfo* paint = PaintBallAt(paintBall);
    if (size != 0 && paint != nullptr)
        paint->SetDiameterParam(size);
}

PaintBallInfo* XOrbel::PaintBallAt(int paintBall) const
{
    if (!HasLinez() || paintBall < 0 || paintBall >= itsPaintBallBall.GetSize()
        || paintBall >= itsPaintBallIndex.GetSize())
        return nullptr;
    const int ball = itsPaintBallBall[paintBall];
    const int index = itsPaintBallIndex[paintBall];
    if (ball < 0 || ball >= N)
        return nullptr;
    zqvector<PaintBallInfo>& paints = L().GetTextureInfo(ball).m_PaintBalls;
    return index >= 0 && index < paints.GetSize() ? &paints[index] : nullptr;
}

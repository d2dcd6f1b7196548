// Ball queries of the figure: where its balls show and how far a point lies
// from them, answered from the expanded frame of a pose placed in a screen
// rectangle exactly as the frame is drawn. A frame placed in a rectangle
// puts a ball's frame position (x, y) at (left - frame min x + x,
// top - frame min y + y).

#include <climits>
#include <cmath>
#include <cstdint>

#include "Figure/XOrbel.h"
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

#pragma once
// Small numeric helpers of object physics: the one conversion of a double to
// a pixel count, saturating integer sums, and the two angle kinds kept apart.

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

// A physics angle: radians measured from +x toward +y (screen y grows down).
struct RadianAngle {
    double value = 0.0;
};

// An angle in 256ths of a turn, as the script and shelf code pass them.
struct TurnAngle256 {
    int value = 0;
};

constexpr RadianAngle ToRadians(TurnAngle256 a)
{
    return RadianAngle{a.value * 2.0 * std::numbers::pi / 256.0};
}

// Every double that becomes a pixel count goes through here: truncation
// toward zero, saturating at the int range, NaN giving 0.
inline int ToPixels(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// a + b saturated to the int range.
inline int SaturatingAdd(int a, int b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Object positions are kept within this many pixels of the origin, far
// beyond any window, so that sums of coordinates cannot overflow.
constexpr int cCoordLimit = 1 << 28;

// A coordinate kept within the limit.
inline int ClampCoord(int64_t v)
{
    return static_cast<int>(v < -cCoordLimit ? -cCoordLimit : v > cCoordLimit ? cCoordLimit : v);
}

// Moves every edge by the offsets, each edge kept within the coordinate
// limit.
template <class R>
void MoveRect(R& r, int64_t dx, int64_t dy)
{
    r.left = ClampCoord(r.left + dx);
    r.right = ClampCoord(r.right + dx);
    r.top = ClampCoord(r.top + dy);
    r.bottom = ClampCoord(r.bottom + dy);
}

// A physics angle brought into -pi..pi; a non-finite angle becomes 0.
inline double NormalisedRadians(double angle)
{
    constexpr double pi = std::numbers::pi;
    if (!std::isfinite(angle))
        return 0.0;
    if (std::fabs(angle) > 4 * pi)
        angle = std::remainder(angle, 2 * pi);
    while (angle > pi)
        angle -= 2 * pi;
    while (angle < -pi)
        angle += 2 * pi;
    return angle;
}

// The share of its speed an object keeps each frame: Friction counts as 0
// to 100 and unset (-1) as none, so no factor exceeds 1 (an object that
// speeds up forever) or turns negative.
inline double FrictionFactor(int friction)
{
    const int f = friction < 0 ? 0 : friction > 100 ? 100 : friction;
    return (100.0 - f) / 100.0;
}

// A point (a mouse position, say) moved within the coordinate limit.
template <class P>
P ClampPoint(const P& p)
{
    auto clamp = [](int v) { return v < -cCoordLimit ? -cCoordLimit : v > cCoordLimit ? cCoordLimit : v; };
    return P(clamp(p.x), clamp(p.y));
}

// Gravity in percent of normal when the settings hold no usable "gravity".
constexpr int32_t cDefaultGravity = 100;

// The settings value "gravity": a 4-byte number from 0 to 10000. Absent, of
// another size, or outside that range (with a debug note) it is the default.
int32_t ReadGravitySetting();

// Whether room physics keeps its settle searches that found nothing in a
// memo (HostXIndexMemo) and answers the same question from it while nothing
// it walked moved. Tests turn it off to show a room that walks every search
// anew ends each frame alike.
inline bool g_KeepSettleSearches = true;

// Whether room physics answers the pass of an object lying still on the
// floor or its ledge with the few tests that could move it (ZuraSprite::
// RestsUntouched) before the whole pass. Tests turn it off to show that a
// room ends each frame alike either way.
inline bool g_SkipRestingPhysics = true;

#pragma once
// The engine's integer rectangle and point. A rectangle includes its left and
// top edges and excludes its right and bottom edges; (0, 0, 0, 0) is the
// empty rectangle.

#include <algorithm>
#include <cstdint>

template <class T>
struct XTPoint {
    T x;
    T y;

    constexpr XTPoint() : x(0), y(0) {}
    constexpr XTPoint(T px, T py) : x(px), y(py) {}

    constexpr XTPoint operator-(const XTPoint& other) const
    {
        return XTPoint(x - other.x, y - other.y);
    }

    constexpr bool operator==(const XTPoint&) const = default;
};

// L is the wide integer type that goes with T in arithmetic on areas and
// products of coordinates.
template <class T, class L>
struct XTRect {
    using LongType = L;

    T left;
    T top;
    T right;
    T bottom;

    constexpr XTRect() : left(0), top(0), right(0), bottom(0) {}
    constexpr XTRect(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    // Moves the rectangle by the point taken as a vector.
    constexpr XTRect& Offset(const XTPoint<T>& by)
    {
        left += by.x;
        right += by.x;
        top += by.y;
        bottom += by.y;
        return *this;
    }

    // The smallest rectangle holding both. An empty rectangle is not
    // special: its corner (0, 0) is taken in like any other.
    constexpr XTRect& Union(const XTRect& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
        return *this;
    }

    // Becomes the common part of a and b, or the empty rectangle when they do
    // not overlap (rectangles that only touch along an edge do not). Either
    // argument may be this rectangle.
    constexpr XTRect& Intersect(const XTRect& a, const XTRect& b)
    {
        if (a.left < b.right && a.top < b.bottom && a.right > b.left && a.bottom > b.top) {
            const XTRect common(std::max(a.left, b.left), std::max(a.top, b.top),
                std::min(a.right, b.right), std::min(a.bottom, b.bottom));
            *this = common;
        } else {
            *this = XTRect();
        }
        return *this;
    }

    constexpr bool operator==(const XTRect&) const = default;
};

using XRect = XTRect<int, int32_t>;
using XPoint = XTPoint<int>;

namespace xrect {

// Left <= x < right and top <= y < bottom.
inline bool Inside(const XPoint& p, const XRect& r)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Every edge at 0 (the rectangle the game uses for "none").
inline bool AllZero(const XRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The middle point, halves truncated toward zero. The edges are summed wide:
// a rectangle near the ends of the coordinate range has its centre too.
inline XPoint Centre(const XRect& r)
{
    return XPoint(static_cast<int>((int64_t{r.left} + r.right) / 2),
                  static_cast<int>((int64_t{r.top} + r.bottom) / 2));
}

// Areas, and the sums and differences of a few of them, in 128 bits: a side
// spans up to 2^32 - 1, so one area alone can reach almost 2^64.
__extension__ typedef __int128 WideArea;

inline WideArea AreaOf(const XRect& r)
{
    return WideArea(int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top);
}

// The move that puts `r` inside `view`: right and bottom first, then left
// and top, so a rectangle larger than the view keeps its left and top edges
// in it. Worked out wide and clamped to the coordinate range.
inline XPoint MoveInto(const XRect& r, const XRect& view)
{
    int64_t dx = 0;
    int64_t dy = 0;
    if (r.right > view.right)
        dx = int64_t{view.right} - r.right;
    if (int64_t{r.left} + dx < view.left)
        dx = int64_t{view.left} - r.left;
    if (r.bottom > view.bottom)
        dy = int64_t{view.bottom} - r.bottom;
    if (int64_t{r.top} + dy < view.top)
        dy = int64_t{view.top} - r.top;
    const auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return XPoint(clamp(dx), clamp(dy));
}

} // namespace xrect

// A width and a height.
template <class T, class L>
struct XTSize {
    using LongType = L;

    T cx;
    T cy;

    constexpr XTSize() : cx(0), cy(0) {}
    constexpr XTSize(T w, T h) : cx(w), cy(h) {}

    constexpr bool operator==(const XTSize&) const = default;
};

using XSize = XTSize<int, int32_t>;

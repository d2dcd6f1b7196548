#pragma once
// How GoogleTest prints the engine's rectangles and points in failures.

#include <ostream>

#include "Foundation/XTRect.h"

inline void PrintTo(const XRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

inline void PrintTo(const XPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

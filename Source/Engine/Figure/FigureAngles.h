#pragma once
// The figure code's angles: 256 steps a turn, sines and cosines from the
// 8.8 fixed-point tables.

#include <cmath>

#include "Foundation/FuzloMath.h"

namespace figure {

inline int Sin(int a)
{
    return theSinTable[NormalizeAngleFunc(a) + 128];
}

inline int Cos(int a)
{
    return theCosTable[NormalizeAngleFunc(a) + 128];
}

// round(atan2(y, x) * 256 / 2 pi), halves away from zero; 0 when both are 0.
inline int AngleOf(double y, double x)
{
    if (y == 0 && x == 0)
        return 0;
    return RoundToInt(std::atan2(y, x) * 256.0 / (2.0 * M_PI));
}

} // namespace figure

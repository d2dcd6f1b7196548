#pragma once
// STAND-IN until the figure object exists: a figure is its own frame data
// base and keeps, per paint ball of its description, the ball that carries
// it and its index there, in the order the description reader met them.

#include <cstdint>

#include "Figure/XOrbelData.h"
#include "Foundation/zqvector.h"

class XOrbel : public XOrbelDataBase {
public:
    explicit XOrbel(const XLibraryList* list) : XOrbelDataBase(nullptr, list) {}

    zqvector<int32_t> itsPaintBallBall;
    zqvector<int32_t> itsPaintBallIndex;
};

#pragma once
// A window opening of a room: the frame, a flag, the outline points of the
// opening and the sill. Rooms keep a list of them; their number decides
// whether creatures from outside may come into an indoor room.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

struct WindowFrameAndSill {
    // The list starts empty; the rectangles and the flag are left for the
    // room to set.
    WindowFrameAndSill() = default;
    WindowFrameAndSill(const WindowFrameAndSill&) = default;
    WindowFrameAndSill& operator=(const WindowFrameAndSill&) = default;
    ~WindowFrameAndSill() = default;

    XRect m_Frame;
    uint8_t m_Flag = 0;
    zqvector<XPoint> m_Points;
    XRect m_Sill;
};

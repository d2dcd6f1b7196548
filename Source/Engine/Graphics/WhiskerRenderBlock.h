#pragma once
// The record by which the figure drawing hands one whisker or eyelash to
// XDrawPort::XDrawWhiskerLine: a one-pixel line whose tip twitches sideways
// on every sixth frame. A plain value; copied field by field.

#include <cstdint>

#include "Foundation/XTRect.h"

struct WhiskerRenderBlock {
    int32_t itsFrame = 0;  // the figure's frame; the tip twitches when it is a multiple of 6
    XPoint itsStart;       // root
    XPoint itsEnd;         // tip
    int32_t itsColor = 0;  // palette index, written untranslated
};

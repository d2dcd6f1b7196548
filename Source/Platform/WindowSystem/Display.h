#pragma once
// Facts about the display the game runs on.

#include <cstdint>

namespace plat {

struct DisplayInfo {
    int32_t width = 1024;       // horizontal resolution in pixels
    int32_t height = 768;       // vertical resolution in pixels
    int32_t bitsPerPixel = 32;  // the real backend always reports 32
    // The work area: the screen less task bars and docks (right and bottom
    // lie outside).
    int32_t workLeft = 0;
    int32_t workTop = 0;
    int32_t workRight = 1024;
    int32_t workBottom = 768;
};

// The current backend's display. Headless: 1024x768 at 32 bits, the whole
// screen as work area, unless a test sets otherwise.
DisplayInfo GetDisplayInfo();

} // namespace plat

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
    // The desktop's frame around a framed top-level window (title bar and
    // borders), once the desktop has framed one; 0 while it has not, without
    // a window manager and headless (unless a test sets it). A window's
    // rectangle is its inside: the frame lies around it.
    int32_t frameLeft = 0;
    int32_t frameTop = 0;
    int32_t frameRight = 0;
    int32_t frameBottom = 0;
};

// The current backend's display. Headless: 1024x768 at 32 bits, the whole
// screen as work area, unless a test sets otherwise.
DisplayInfo GetDisplayInfo();

} // namespace plat

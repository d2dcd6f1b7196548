#pragma once
// Windows of the platform's window system: the handful of operations the
// engine uses so far. The window system itself (creation, messages, input)
// grows here.

#include <cstdint>

#include "Platform/Handles.h"

namespace plat {

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;   // right and bottom lie outside
    int32_t bottom = 0;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// Marks a rectangle of the window's client area (null: all of it) for
// repainting. No effect on a null window.
void InvalidateWindowArea(WindowHandle window, const Rect* rect, bool erase);

// Paints what is marked at once. No effect on a null window.
void RepaintWindowNow(WindowHandle window);

// The window's rectangle in screen coordinates; false for a null window.
bool GetWindowScreenRect(WindowHandle window, Rect& rect);

// Converts a point from screen to the window's client coordinates.
bool ScreenToClientPoint(WindowHandle window, Point& point);

} // namespace plat

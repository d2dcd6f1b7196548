#pragma once
// Windows of the platform's window system: rectangles, points, painting and
// the main window. Classes and creation are in WindowClass.h, messages in
// WindowMessages.h and MessageQueue.h, state in WindowState.h.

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

// Left <= x < right and top <= y < bottom.
inline bool Inside(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Marks a rectangle of the window's client area (null: all of it) for
// repainting; `erase` asks for EraseBackground first. No effect on a null
// window.
void InvalidateWindowArea(WindowHandle window, const Rect* rect, bool erase);

// Paints what is marked at once: sends Paint when the window has an update
// area. No effect on a null window.
void RepaintWindowNow(WindowHandle window);

// The window's rectangle in screen coordinates; false for a null window.
bool GetWindowScreenRect(WindowHandle window, Rect& rect);

// Converts a point from screen to the window's client coordinates.
bool ScreenToClientPoint(WindowHandle window, Point& point);

// The program's main window: a top-level window whose client area is a
// width x height 32-bit screen surface (Gdi.h), black at first, shown by the
// backend (SDL: a real window with the title; headless: in memory). Its
// rectangle is (0, 0, width, height). Null when a side is outside
// 1..32767 or the backend cannot open it. Destroying it closes the
// backend's window and frees the surface; contexts still open on it draw
// nothing afterwards. False for a window that is not a live main window.
WindowHandle CreateMainWindow(const char* title, int32_t width, int32_t height);
bool DestroyMainWindow(WindowHandle window);

// The earliest main window still open, or null.
WindowHandle MainWindow();

} // namespace plat

#pragma once
// The platform's window objects (private to the platform layer). A handle is
// the address of its object; handles are checked against the set of live
// windows before use, so a stale handle is refused rather than followed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Dialog.h"
#include "Platform/Window.h"

namespace plat {

struct ScreenSurface;

struct WindowObject {
    WindowObject* parent = nullptr;
    std::vector<std::unique_ptr<WindowObject>> children;

    bool isDialog = false;
    int dialogId = 0;
    int id = 0;                       // control id
    ControlKind kind = ControlKind::Static;
    std::string text;
    // Top-level windows: the window rectangle in screen coordinates, caption
    // included. Controls: the rectangle in the parent's client coordinates.
    Rect rect;
    bool visible = true;
    bool checked = false;
    bool topMost = false;
    bool needsPaint = false;
    FontHandle font = nullptr;

    DialogProc proc = nullptr;
    bool ended = false;
    intptr_t result = 0;

    // Main windows: the client area's pixels (Gdi.h).
    bool isMainWindow = false;
    std::unique_ptr<ScreenSurface> surface;

    WindowObject();
    ~WindowObject();
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;
};

// The live object behind a handle, or null.
WindowObject* LiveWindow(WindowHandle handle);

} // namespace plat

#pragma once
// What the backends see of the window system, and what they tell it. A
// backend shows each top-level window as a native window (SDL) or keeps it
// in memory (headless); the window system owns every pixel and every state,
// and the backend reports what the user or the desktop did through the
// Native... functions below, which turn it into the messages the program
// expects. Tests call them too, to play the desktop. Main thread only.

#include <cstdint>
#include <string>

#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

struct ScreenSurface;

enum class NativeKind { Main, Dialog, PopupMenu, Popup };

// How a top-level window is to be shown.
struct NativeWindowFacts {
    NativeKind kind = NativeKind::Main;
    std::string title;
    Rect rect;                // screen coordinates; what the layer draws (non-client part and client area)
    int32_t nonClientHeight = 0; // the client surface starts this far below rect.top
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topMost = false;
    bool framed = false;      // the desktop gives it its own frame and title
    bool sizable = false;     // it has a sizing frame (GetNativeSizeLimits)
};

// False for a handle that is not a live top-level window.
bool GetNativeWindowFacts(WindowHandle window, NativeWindowFacts& facts);

// The smallest and largest sizes (of the rectangle NativeWindowFacts has)
// that the user may give a top-level window with a sizing frame, as its
// GetMinMaxInfo handling answers now. False for other windows: the desktop
// lets the user size them not at all.
bool GetNativeSizeLimits(WindowHandle window, Point& smallest, Point& largest);

// The part the layer draws above the client area (a dialog's caption, a
// menu bar); null when there is none.
ScreenSurface* NonClientSurface(WindowHandle window);

// The whole window as the layer draws it: the non-client part above the
// client area. False for a window that is not a live top-level window.
bool ComposeWindowImage(WindowHandle window, ScreenSurface& out);

// The user or the desktop moved or resized a window (the rectangle as
// NativeWindowFacts has it).
void NativeWindowMoved(WindowHandle window, int32_t x, int32_t y);
void NativeWindowResized(WindowHandle window, int32_t width, int32_t height);
// The desktop minimised or restored a window.
void NativeWindowMinimized(WindowHandle window, bool minimized);
// The user asked to close a window (the desktop's close button).
void NativeCloseRequested(WindowHandle window);
// Another client destroyed a top-level window's native window (the X
// server reported its destruction): the window goes as DestroyWindowObject
// takes it (its owned windows first, then Destroy to it and its children),
// and the backend no longer touches the native window. The program learns
// of it only through that Destroy, as it would of its own destruction.
void NativeWindowDestroyed(WindowHandle window);
// A window of the program gained the keyboard focus, or the program lost
// it (window null).
void NativeFocusChanged(WindowHandle window);
// The desktop needs a window's pixels again (they are shown again whole).
void NativeWindowExposed(WindowHandle window);
// The display's size or depth changed, or its work area (GetDisplayInfo
// already answers the new facts): DisplayChange, or SettingChange(47), is
// sent to every top-level window.
void NativeDisplayChanged();
void NativeWorkAreaChanged();

} // namespace plat

#pragma once
// The state of windows: show states and placement records, activation,
// keyboard focus, mouse capture, painting, the pointer's show count, the
// desktop's metrics. Every change notifies the windows concerned at once, in
// this order, which the game's window procedures rely on:
//
//   show or hide      ShowWindow, WindowPosChanging, WindowPosChanged
//                     (which the default procedure turns into Size, Move)
//   move or size      WindowPosChanging (whose default handling asks
//                     GetMinMaxInfo and keeps a window with a sizing frame
//                     to its tracking sizes), WindowPosChanged
//   minimise          WindowPosChanging, WindowPosChanged (Size with
//                     size::Minimized, 0 x 0), then the next window of the
//                     program is activated
//   maximise          GetMinMaxInfo, WindowPosChanging, WindowPosChanged
//                     (Size with size::Maximized)
//   activation        ActivateApp(1) when the program had no active window,
//                     Activate(0) to the old window, Activate(1) to the new,
//                     then KillFocus/SetFocus; ActivateApp(0) when the
//                     program loses its last active window
//   focus             KillFocus to the old window (wParam: the new), then
//                     SetFocus to the new (wParam: the old)
//
// Placement records use screen coordinates (the workspace offset is 0).
// Maximised windows cover the work area, limited by what GetMinMaxInfo
// answers. A minimised window keeps its client surface at its restored size
// but reports a 0 x 0 client area and lies at the minimised position
// (-32000, -32000 unless its placement record says otherwise).

#include <cstdint>

#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

// Show commands.
namespace show {
constexpr int Hide = 0;
constexpr int ShowNormal = 1;       // show, activate, restore from minimised or maximised
constexpr int ShowMinimized = 2;    // minimise and activate
constexpr int ShowMaximized = 3;    // maximise and activate
constexpr int ShowNoActivate = 4;   // show restored without activating
constexpr int Show = 5;             // show in the present state and activate
constexpr int Minimize = 6;         // minimise and activate the next window
constexpr int ShowMinNoActive = 7;  // minimise without activating
constexpr int ShowNA = 8;           // show in the present state without activating
constexpr int Restore = 9;          // as ShowNormal
constexpr int ShowDefault = 10;     // as ShowNormal
} // namespace show

// ShowOrHideWindow (Dialog.h) carries out every show command above and
// answers whether the window was visible before.

bool IsWindowMinimized(WindowHandle window);
bool IsWindowMaximized(WindowHandle window);

// The placement record of a top-level window.
struct WindowPlacement {
    uint32_t flags = 0;
    uint32_t showCommand = 0;   // show::Hide, ShowNormal, ShowMinimized or ShowMaximized
    Point minPosition{-1, -1};
    Point maxPosition{-1, -1};
    Rect normalRect;            // the restored rectangle, in screen coordinates
};

// Reads the record; false for a window that is not a live top-level window.
bool GetWindowPlacementRecord(WindowHandle window, WindowPlacement& placement);

// Applies a record: the restored rectangle is set (and the window moved to
// it when it is shown restored), then the show command is carried out. An
// empty or inverted normal rectangle is refused (false).
bool SetWindowPlacementRecord(WindowHandle window, const WindowPlacement& placement);

// Puts a top-level window above the others of its band (top-most windows
// stay above the rest) and activates it when it is visible.
bool BringWindowToFront(WindowHandle window);

// The program's active top-level window; null while another program is in
// front. Activating a window also brings it to the front (and the backend
// raises its native window). Answers the previous one.
WindowHandle SetActiveWindowHandle(WindowHandle window);
WindowHandle ActiveWindow();
// As SetActiveWindowHandle; false for a hidden or dead window.
bool SetForegroundWindowHandle(WindowHandle window);
WindowHandle ForegroundWindow();

// The keyboard focus: a window of the active window's family. Setting it
// activates the window's top-level window. Null takes the focus away.
// Answers the previous focus.
WindowHandle SetKeyboardFocus(WindowHandle window);
WindowHandle KeyboardFocus();

// Mouse capture: while a window holds it, every mouse message goes to that
// window (positions in its client coordinates, also outside it). Answers
// the previous holder; the one that loses it receives CaptureChanged.
WindowHandle SetMouseCapture(WindowHandle window);
bool ReleaseMouseCapture();
WindowHandle MouseCapture();

// Converts a point from the window's client coordinates to the screen.
bool ClientToScreenPoint(WindowHandle window, Point& point);

// The visible window under a screen point: the deepest child that takes
// input (top-level windows in z-order, then their controls); null when no
// window of the program is there.
WindowHandle WindowFromScreenPoint(Point point);

// Painting. A window's update area collects what InvalidateWindowArea marks
// (as one bounding rectangle); the queue hands out Paint while it is not
// empty. BeginWindowPaint opens a context on the window's client area,
// sends EraseBackground first when a marking asked for it, and answers the
// area to paint; EndWindowPaint validates it and closes the context (its
// drawing is presented). Null for a window without a client surface of its
// own (children paint into their top-level window's surface through it).
struct PaintInfo {
    DcHandle dc = nullptr;
    Rect area;          // client coordinates
    bool erased = false;
};
DcHandle BeginWindowPaint(WindowHandle window, PaintInfo& paint);
bool EndWindowPaint(WindowHandle window, const PaintInfo& paint);
// Takes a rectangle (null: all) out of the update area.
void ValidateWindowArea(WindowHandle window, const Rect* rect);
// The update area; false when there is none.
bool GetUpdateArea(WindowHandle window, Rect& area);
// Marks every top-level window of the program for repainting.
void InvalidateAllWindows(bool erase);

// The pointer's show count: starts at 0; each call adds 1 (show) or takes
// 1 away (hide) and answers the new count. The pointer is shown while the
// count is 0 or more.
int ShowPointer(bool show);

// Sounds the desktop's alert (the backend's beep).
void AlertBeep();

// Metrics of the layer's own decoration and of the desktop.
namespace sm {
constexpr int ScreenWidth = 0;
constexpr int ScreenHeight = 1;
constexpr int VScrollWidth = 2;
constexpr int HScrollHeight = 3;
constexpr int CaptionHeight = 4;   // 0: a main window's title belongs to the desktop
constexpr int BorderWidth = 5;
constexpr int BorderHeight = 6;
constexpr int MenuHeight = 15;     // kMenuBarHeight
constexpr int FrameWidth = 32;     // 0: a main window's frame belongs to the desktop
constexpr int FrameHeight = 33;
constexpr int DoubleClickWidth = 36;
constexpr int DoubleClickHeight = 37;
constexpr int MenuCheckWidth = 71;
constexpr int MenuCheckHeight = 72;
} // namespace sm
int SystemMetric(int index);

constexpr int32_t kMenuBarHeight = 20;
constexpr uint32_t kDoubleClickMilliseconds = 500;

// The work area of the display (right and bottom outside).
Rect WorkArea();
// Where a framed top-level window's rectangle may lie with the desktop's
// frame inside the work area: the work area less the frame (at least a
// pixel each way).
Rect FramedWorkArea();

} // namespace plat

#pragma once
// The platform's window objects (private to the platform layer). A handle is
// the address of its object; handles are checked against the set of live
// windows before use, so a stale handle is refused rather than followed.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

struct ScreenSurface;
struct ControlData;
struct WindowClassRecord;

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

    // The window system (WindowClass.h, WindowState.h).
    const WindowClassRecord* windowClass = nullptr;
    DialogProc windowProc = nullptr;  // the window procedure (dialogs: the dialog manager's)
    uint32_t style = 0;
    uint32_t exStyle = 0;
    WindowObject* owner = nullptr;    // top-level windows: the owner, if any
    intptr_t userData = 0;
    MenuHandle menu = nullptr;        // top-level windows: the menu bar
    bool enabled = true;
    bool minimized = false;
    bool maximized = false;
    bool restoreMaximized = false;    // minimised from maximised: a restore maximises again
    Rect normalRect;                  // top-level windows: the restored rectangle
    Point minPosition{-1, -1};
    Point maxPosition{-1, -1};
    Rect updateRect;                  // client coordinates; meaningful while needsPaint
    bool eraseNeeded = false;
    int paintDepth = 0;
    // Top-level windows: what lies above the client area (a dialog's
    // caption, a menu bar), drawn by the layer; null when nothing does.
    std::unique_ptr<ScreenSurface> nonClient;
    bool nonClientStale = false;      // the strip was not drawn while hidden (NonClientUpToDate)
    bool nativeOpen = false;          // the backend shows it
    bool retired = false;             // destroyed: no longer live, memory kept until the loop is idle
    uint64_t serial = 0;              // the order of making (NextWindowSerial)
    std::thread::id thread;           // the thread that made it; sends from others are queued
    bool modeless = false;            // dialogs: made by CreateModelessDialog
    int hotMenuTitle = -1;            // menu bar: the title shown open or selected, -1 none
    WindowObject* savedFocus = nullptr; // dialogs: the control that had the focus (checked before use)
    std::unique_ptr<ControlData> control; // controls: the widget's state

    WindowObject();
    ~WindowObject();
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;
};

// The live object behind a handle, or null.
WindowObject* LiveWindow(WindowHandle handle);

// Takes a window and its children out of the live set (their handles are
// refused from now on); the objects themselves are freed by their owner.
void RetireFromLiveSet(WindowObject* window);

// The window DesignateMainWindow named, while it lives.
WindowHandle DesignatedMainWindow();

} // namespace plat

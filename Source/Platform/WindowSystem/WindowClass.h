#pragma once
// Window classes and windows: a class names a window procedure and how the
// windows of the class look; a window is made of a class and receives its
// messages through that procedure (messages, WindowMessages.h; the queue
// and the loop, MessageQueue.h; placement and state, WindowState.h).
//
// Kinds of window:
// - Top-level windows (no Child style): each has a client surface of its
//   own (Gdi.h, OpenWindowContext) and is shown by the backend (SDL: a real
//   window; headless: in memory). Their rectangle is in screen coordinates
//   and includes what the layer draws above the client area: a menu bar
//   (kMenuBarHeight) when the window has a menu, a caption (kCaptionHeight)
//   for dialogs. The desktop's own frame and title of a main window, where
//   there is one, lie outside that rectangle.
// - Child windows (Child style): controls of dialogs and child windows of
//   programs. They draw into their top-level window's client surface and
//   have none of their own; their rectangle is in the parent's client
//   coordinates.
//
// Main thread only, except where said. Handles are checked: a destroyed
// window's handle is refused everywhere.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/Widgets/Dialog.h"

namespace plat {

// The window procedure: (window, message, first parameter, second
// parameter) -> result.
using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Window styles.
namespace ws {
constexpr uint32_t Popup = 0x80000000;
constexpr uint32_t Child = 0x40000000;
constexpr uint32_t Minimize = 0x20000000;
constexpr uint32_t Visible = 0x10000000;
constexpr uint32_t Disabled = 0x08000000;
constexpr uint32_t ClipChildren = 0x02000000;
constexpr uint32_t Maximize = 0x01000000;
constexpr uint32_t Caption = 0x00C00000;
constexpr uint32_t SysMenu = 0x00080000;
constexpr uint32_t ThickFrame = 0x00040000;
constexpr uint32_t MinimizeBox = 0x00020000;
constexpr uint32_t MaximizeBox = 0x00010000;
constexpr uint32_t OverlappedWindow = 0x00CF0000;
} // namespace ws

// Extended styles.
namespace wsx {
constexpr uint32_t TopMost = 0x00000008;
constexpr uint32_t ToolWindow = 0x00000080;
} // namespace wsx

// Class styles.
namespace cs {
constexpr uint32_t VerticalRedraw = 0x1;    // a change of height repaints the whole client area
constexpr uint32_t HorizontalRedraw = 0x2;  // a change of width likewise
constexpr uint32_t DoubleClicks = 0x8;      // the windows receive double-click messages
} // namespace cs

struct WindowClassDef {
    const char* name = nullptr;     // compared without regard to ASCII case
    uint32_t style = 0;             // cs::...
    WindowProc proc = nullptr;
    int background = -1;            // system colour index (Gdi.h syscolor) of the background; -1 none
    ModuleHandle module = nullptr;  // kept for the caller; not used
};

// Registers a class. False for a null name or procedure, or a name already
// registered.
bool RegisterWindowClass(const WindowClassDef& def);

// Unregisters a class. False when it is not registered or windows of it
// still exist.
bool UnregisterWindowClass(const char* name);

// Makes a window of a registered class. For top-level windows `parent` is
// the owner (may be null) and the rectangle is in screen coordinates; for
// children (ws::Child) the parent is required and the rectangle is in its
// client coordinates. A menu given to a top-level window becomes its menu
// bar. The window receives Create (lParam: CreateInfo with `param`; a
// result of -1 refuses the window, which is then destroyed and null
// returned), then Size and Move; with ws::Visible it is shown as by
// ShowOrHideWindow(show::Show). Null for an unknown class, a missing or dead
// parent, a side outside 0..32767, or a window the backend cannot open.
WindowHandle CreateWindowOf(const char* className, const char* title, uint32_t style, uint32_t exStyle, int32_t x,
                            int32_t y, int32_t width, int32_t height, WindowHandle parent, MenuHandle menu,
                            void* param);

// Destroys a window: it is hidden, its owned windows are destroyed first,
// then it receives Destroy, then its children are destroyed (each with its
// Destroy), its timers are killed and its waiting messages dropped; the
// focus, capture and activation leave it. False for a handle that is not a
// live window. A window may destroy itself from its own procedure.
bool DestroyWindowObject(WindowHandle window);

// Whether the handle names a live window (any thread).
bool IsLiveWindow(WindowHandle window);

// What a window does with a message its procedure leaves alone: Close
// destroys the window; EraseBackground fills the client area with the class
// background; Paint validates; WindowPosChanged sends Size and Move;
// SysCommand minimises, maximises, restores or closes; a click on the menu
// bar or Alt with a letter or F10 opens the menu bar; a drag on a dialog's
// caption moves it. Every other message answers 0.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Calls a window procedure directly (for a procedure that another replaced).
intptr_t CallWindowProcedure(WindowProc proc, WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);

// Style words; the setters answer the previous value (0 for a dead
// window). A changed style takes effect at the next placement change or
// show command; the Popup and Caption bits of a main window decide whether
// the backend gives it the desktop's frame.
uint32_t GetWindowStyle(WindowHandle window);
uint32_t SetWindowStyle(WindowHandle window, uint32_t style);
uint32_t GetWindowExStyle(WindowHandle window);
uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle);

// The window procedure; the setter answers the previous one (null for a
// dead window or a null procedure, which is refused).
WindowProc GetWindowProcedure(WindowHandle window);
WindowProc SetWindowProcedure(WindowHandle window, WindowProc proc);

// One value a program may keep with each window; the setter answers the
// previous value.
intptr_t GetWindowUserData(WindowHandle window);
intptr_t SetWindowUserData(WindowHandle window, intptr_t value);

// The class name of a window ("" for a dead window). Dialogs are of the
// class "#32770"; controls of "Button", "Static", "Edit", "ListBox" and
// "ScrollBar".
std::string GetWindowClassName(WindowHandle window);

// The first top-level window whose class and title match (null matches
// any; classes without regard to ASCII case, titles exactly), in z-order.
WindowHandle FindTopLevelWindow(const char* className, const char* title);

// A child's parent (null for top-level windows) and a top-level window's
// owner (null for children).
WindowHandle GetParentWindow(WindowHandle window);
WindowHandle GetOwnerWindow(WindowHandle window);
// Whether `window` is `ancestor` or lies below it.
bool IsWindowWithin(WindowHandle ancestor, WindowHandle window);

// The top-level windows, topmost first (hidden ones included).
std::vector<WindowHandle> TopLevelWindows();

// Enables or disables mouse and keyboard input to a window; answers whether
// it was disabled before. The window receives Enable; a disabled window
// loses the focus.
bool EnableWindowInput(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);

// Makes `window` the one MainWindow() answers and OpenWindowContext(null)
// draws into (the "whole screen"); null goes back to the earliest window
// made by CreateMainWindow.
void DesignateMainWindow(WindowHandle window);

} // namespace plat

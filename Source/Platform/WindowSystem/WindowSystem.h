#pragma once
// Internals shared by the window system's sources (private to the platform
// layer): the class registry, the top-level windows in z-order, geometry of
// the non-client part, surfaces, and the hooks between queue, state, menus
// and widgets.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowObject.h"

namespace plat {

struct MenuObject;

struct WindowClassRecord {
    std::string name;
    uint32_t style = 0;
    WindowProc proc = nullptr;
    int background = -1;
    int windows = 0;       // live windows of the class
    bool builtIn = false;  // the layer's own classes are never unregistered
};

namespace winsys {

// The window, while it is live and not yet destroyed; null otherwise.
WindowObject* Alive(WindowObject* w);

// The layer's own classes.
constexpr const char* kDialogClass = "#32770";
constexpr const char* kMenuPopupClass = "#32768";
constexpr const char* kMainClass = "CubbitMainWindow";
constexpr const char* kButtonClass = "Button";
constexpr const char* kStaticClass = "Static";
constexpr const char* kEditClass = "Edit";
constexpr const char* kListBoxClass = "ListBox";
constexpr const char* kScrollBarClass = "ScrollBar";

const WindowClassRecord* FindClass(const char* name);
// Registers the layer's classes on first use.
void EnsureBuiltInClasses();

// Makes a window object of a class with its surfaces (top-level) or under
// its parent (child); no message is sent and nothing is shown. Null on
// refusal (see CreateWindowOf).
WindowObject* MakeWindow(const WindowClassRecord* cls, const char* title, uint32_t style, uint32_t exStyle,
                         const Rect& rect, WindowObject* parent, MenuHandle menu);
// Opens the backend's window of a top-level window; false refuses it.
bool OpenNative(WindowObject* w);
// Takes away a window that was never shown, without messages.
void DiscardWindow(WindowObject* w);
// The sizes a window may take: the defaults (the work area, the display)
// as its GetMinMaxInfo handling leaves them.
MinMaxInfo SizeLimits(WindowObject* w);

// Top-level windows, topmost first.
std::vector<WindowObject*>& ZOrder();
void RaiseInZOrder(WindowObject* w);
bool IsTopLevel(const WindowObject* w);
WindowObject* TopLevelOf(WindowObject* w);

// Calls a window's procedure if the window is live; 0 otherwise.
intptr_t Call(WindowObject* w, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Sends a message to every live top-level window.
void Broadcast(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Geometry. The non-client part lies above the client area: a dialog's
// caption, then a menu bar.
int32_t CaptionHeightOf(const WindowObject* w);
int32_t MenuBarHeightOf(const WindowObject* w);
int32_t NonClientHeight(const WindowObject* w);
Point ClientOrigin(const WindowObject* w);          // screen coordinates
int32_t ClientWidth(const WindowObject* w);
int32_t ClientHeight(const WindowObject* w);        // 0 while minimised

// Reallocates a top-level window's surfaces to its rectangle (contents kept
// where they overlap), and marks what is new for painting.
void SurfacesFollowRect(WindowObject* w);
// Redraws the non-client part and shows it; a hidden window's is only
// marked stale, drawn when the window shows or the strip is read.
void RefreshNonClient(WindowObject* w);
// Draws the non-client part into its strip (not shown).
void DrawNonClient(WindowObject* w);
// The window's non-client strip, drawn first if it went stale while hidden;
// null when it has none. Whoever reads the strip's pixels goes through this.
ScreenSurface* NonClientUpToDate(WindowObject* w);
// Tells the backend the window's facts changed.
void SyncNative(WindowObject* w);
// Marks a window's client rectangle (client coordinates) for painting; for a
// child, its top-level window's area under it.
void Invalidate(WindowObject* w, const Rect* rect, bool erase);

// The window under a screen point and where (hit::...). `forInput` skips
// disabled or transparent children.
WindowObject* HitTest(Point screen, uintptr_t& where, bool forInput);

// Activation, focus and capture, as the public functions but taking the
// native side into account (a change the backend reported is not sent back
// to it).
void Activate(WindowObject* w, bool fromNative);
void ForgetWindow(WindowObject* w);   // a window going away lets go of all three
WindowObject* FocusWindow();
WindowObject* ActiveWindowObject();
WindowObject* CaptureWindow();

// Carries out a placement change with its notifications. Rect in the
// coordinates of the window's kind (screen or parent client).
bool ChangePlacement(WindowObject* w, const Rect& rect, uint32_t flags, WindowHandle insertAfter = nullptr);

// The queue's parts.
void DropMessagesFor(WindowObject* w);
void KillTimersOf(WindowObject* w);
// The next timer tick: due now (ready) or in `waitMs` (false when none).
bool NextTimerWait(uint32_t now, uint32_t& waitMs);
bool TakeTimer(WindowMessage& out, WindowObject* filter, bool remove);
// Retired windows are freed when no message is being dispatched, and, in a
// loop of its own, at each of the loop's fetches those made since the loop
// started (no frame outside the loop knows them).
void Retire(std::unique_ptr<WindowObject> w);
void FreeRetired();
int DispatchDepth();
// The number a window made now gets (rising).
uint64_t NextWindowSerial();
// Marks a loop of its own (a menu's, a drag's) for as long as it lives:
// windows made before it and destroyed meanwhile are not freed under it.
struct ModalScope {
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Menus (MenuBar.cpp).
void DrawMenuBar(WindowObject* w, ScreenSurface& strip, int32_t top);
int MenuBarTitleAt(WindowObject* w, Point screen);   // -1 none
void TrackMenuBar(WindowObject* w, int title, bool keyboard);
bool MenuKeyboardShortcut(WindowObject* w, uint32_t character);  // Alt+letter on the bar
MenuObject* LiveMenuObject(MenuHandle h);

// Dialogs and widgets (Widgets.cpp, Dialog.cpp).
void DrawCaption(WindowObject* w, ScreenSurface& strip);
void DrawControl(WindowObject* control, DcHandle dc);
bool TakesFocus(const WindowObject* control);
bool IsInputTransparent(const WindowObject* control);
void MoveWindowByDrag(WindowObject* w, Point start);
intptr_t DialogManagerProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t WidgetProc(WindowHandle control, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t MenuPopupProc(WindowHandle popup, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Drawing shared by widgets, captions, menus and message boxes
// (WidgetDrawing.cpp).
// Renders into a 32-bit bitmap of the given size through a context and
// copies the picture into `out` at row `top` (clipped to it).
void RenderInto(ScreenSurface& out, int32_t top, int32_t width, int32_t height, void (*draw)(DcHandle, void*),
                void* context);

// Fonts of the layer's widgets.
FontHandle WidgetFont();
FontHandle WidgetBoldFont();

// A solid brush of the colour, made once and kept.
BrushHandle BrushOf(ColorRef color);
void FillRectColor(DcHandle dc, const Rect& r, ColorRef color);
// One-pixel lines from x0 (y0) up to x1 (y1), not including it.
void HLine(DcHandle dc, int32_t x0, int32_t x1, int32_t y, ColorRef c);
void VLine(DcHandle dc, int32_t x, int32_t y0, int32_t y1, ColorRef c);
// The font's line height (the stock height when it cannot be measured).
int32_t FontHeightOf(FontHandle font);
// Text in the font and colour on a transparent background, by DrawTextInRect.
void DrawText1(DcHandle dc, FontHandle font, const std::string& text, const Rect& r, uint32_t format, ColorRef color);
void FillSysColor(DcHandle dc, const Rect& r, int sysColor);
void DrawEdge3D(DcHandle dc, const Rect& r, bool raised, bool thick);
void DrawFocusFrame(DcHandle dc, const Rect& r, int sysColor = syscolor::WindowText);
int32_t TextWidth(FontHandle font, const std::string& text);
// Draws one line with its "&" mnemonic underlined (when `mnemonics`).
void DrawLabel(DcHandle dc, FontHandle font, const std::string& text, const Rect& r, uint32_t format, ColorRef color,
               bool mnemonics);
// Breaks a text into lines no wider than `width` (at line feeds, then at
// blanks; a word wider than a line is broken inside).
std::vector<std::string> WrapText(FontHandle font, const std::string& text, int32_t width);
// The same rule with any measure of a line's width: drawing and measuring a
// wrapped text both break it here, so they always agree. An empty text has
// no lines; a line feed at the very end starts no further line.
std::vector<std::string> WrapText(const std::string& text, int64_t width,
                                  const std::function<int64_t(const std::string&)>& widthOf);
// The label without "&" marks, and the mnemonic letter (lower case, 0 none).
std::string StripMnemonic(const std::string& text, char* mnemonic);

} // namespace winsys
} // namespace plat

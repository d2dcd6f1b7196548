#pragma once
// The messages of the window system: their numbers (those of the message
// model the game is written against), their parameters and the records some
// of them point to. Numbers already given in Dialog.h (paint, close,
// set-font, init-dialog, command) and Input.h (keyboard 256..264, mouse
// 512..521) are not repeated here.
//
// Parameters: a message carries a first parameter (wParam, unsigned) and a
// second (lParam, signed), each wide enough for a pointer. Many messages
// pack two 16-bit halves into a parameter: LowHalf and HighHalf take them
// apart, MakeParam puts them together. Points in mouse messages are client
// coordinates in the two halves of lParam, each a signed 16-bit value.

#include <cstdint>

#include "Platform/Handles.h"
#include "Platform/Input/Input.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

namespace msg {
constexpr uint32_t Null = 0x0000;
constexpr uint32_t Create = 0x0001;           // lParam: CreateInfo*; -1 refuses the window
constexpr uint32_t Destroy = 0x0002;
constexpr uint32_t Move = 0x0003;             // lParam: client origin (x, y) in screen coordinates
constexpr uint32_t Size = 0x0005;             // wParam: size::...; lParam: client width, height
constexpr uint32_t Activate = 0x0006;         // wParam: 0 inactive, 1 active; lParam: the other window
constexpr uint32_t SetFocus = 0x0007;         // wParam: the window that lost the focus
constexpr uint32_t KillFocus = 0x0008;        // wParam: the window that receives the focus
constexpr uint32_t Enable = 0x000A;           // wParam: 1 enabled
constexpr uint32_t Quit = 0x0012;             // wParam: the exit code
constexpr uint32_t EraseBackground = 0x0014;  // wParam: DcHandle of the client area
constexpr uint32_t SysColorChange = 0x0015;
constexpr uint32_t ShowWindow = 0x0018;       // wParam: 1 shown, 0 hidden
constexpr uint32_t SettingChange = 0x001A;    // wParam: 47 when the work area changed
constexpr uint32_t ActivateApp = 0x001C;      // wParam: 1 the program became active, 0 inactive
constexpr uint32_t CancelMode = 0x001F;
constexpr uint32_t GetMinMaxInfo = 0x0024;    // lParam: MinMaxInfo*
constexpr uint32_t DrawItem = 0x002B;         // lParam: DrawItemInfo*
constexpr uint32_t MeasureItem = 0x002C;      // lParam: MeasureItemInfo*
constexpr uint32_t WindowPosChanging = 0x0046; // lParam: WindowPos* (may be changed)
constexpr uint32_t WindowPosChanged = 0x0047;  // lParam: const WindowPos*
constexpr uint32_t DisplayChange = 0x007E;    // wParam: bits per pixel; lParam: width, height
constexpr uint32_t NonClientLeftButtonDown = 0x00A1; // wParam: hit::...; lParam: screen point
constexpr uint32_t SysKeyDown = 0x0104;       // a key pressed with Alt held, or F10
constexpr uint32_t SysKeyUp = 0x0105;
constexpr uint32_t SysChar = 0x0106;
constexpr uint32_t SysCommand = 0x0112;       // wParam: sc::...
constexpr uint32_t Timer = 0x0113;            // wParam: timer id; lParam: TimerProc or 0
constexpr uint32_t HScroll = 0x0114;          // wParam: scroll code, position; lParam: the scroll bar
constexpr uint32_t VScroll = 0x0115;
constexpr uint32_t InitMenu = 0x0116;         // wParam: the menu bar
constexpr uint32_t InitMenuPopup = 0x0117;    // wParam: the popup; lParam: position, 1 when system menu
constexpr uint32_t MenuSelect = 0x011F;       // wParam: item id or position, flags; lParam: the menu
constexpr uint32_t EnterMenuLoop = 0x0211;    // wParam: 1 for a popup menu
constexpr uint32_t ExitMenuLoop = 0x0212;
constexpr uint32_t MouseWheel = 0x020A;       // wParam: keys, delta (signed, 120 a notch); lParam: screen point
// Text pasted into an edit box; lParam: the text (ends at its zero). The
// box takes it as typed: each character is sent to the box as Char, so a
// procedure that replaced the box's sees (and may refuse) every one.
constexpr uint32_t Paste = 0x0302;
constexpr uint32_t Sizing = 0x0214;           // wParam: the edge dragged; lParam: Rect* (may be changed)
constexpr uint32_t CaptureChanged = 0x0215;   // lParam: the window that takes the capture
constexpr uint32_t QueryNewPalette = 0x030F;
constexpr uint32_t PaletteChanged = 0x0311;   // wParam: the window that changed the palette
constexpr uint32_t User = 0x0400;             // first of the numbers a program gives its own meaning
// The program's private messages (0x857..0x865) travel like any other: the
// layer gives them no meaning of its own.
constexpr uint32_t PrivateFirst = 0x0857;
constexpr uint32_t PrivateLast = 0x0865;
} // namespace msg

// Size message types (first parameter).
namespace size {
constexpr uintptr_t Restored = 0;
constexpr uintptr_t Minimized = 1;
constexpr uintptr_t Maximized = 2;
} // namespace size

// System commands (first parameter of SysCommand).
namespace sc {
constexpr uintptr_t Minimize = 0xF020;
constexpr uintptr_t Maximize = 0xF030;
constexpr uintptr_t Close = 0xF060;
constexpr uintptr_t KeyMenu = 0xF100;      // lParam: a title's mnemonic letter, or 0
constexpr uintptr_t Restore = 0xF120;
constexpr uintptr_t ScreenSave = 0xF140;
} // namespace sc

// Where a point lies on a window (NonClientLeftButtonDown).
namespace hit {
constexpr uintptr_t Nowhere = 0;
constexpr uintptr_t Client = 1;
constexpr uintptr_t Caption = 2;
constexpr uintptr_t Menu = 5;
constexpr uintptr_t Close = 20;
} // namespace hit

// Key and button flags in the first parameter of mouse messages.
namespace mk {
constexpr uintptr_t LeftButton = 0x01;
constexpr uintptr_t RightButton = 0x02;
constexpr uintptr_t Shift = 0x04;
constexpr uintptr_t Control = 0x08;
constexpr uintptr_t MiddleButton = 0x10;
} // namespace mk

// Notification codes in the high half of a control's Command message.
namespace notify {
constexpr uint32_t Clicked = 0;          // buttons and check boxes
constexpr uint32_t SelectionChange = 1;  // list boxes
constexpr uint32_t DoubleClick = 2;      // list boxes
constexpr uint32_t EditChange = 0x300;   // edit boxes: the text changed
} // namespace notify

// Scroll codes in the low half of HScroll and VScroll.
namespace scroll {
constexpr uint32_t LineUp = 0;        // also line left
constexpr uint32_t LineDown = 1;      // also line right
constexpr uint32_t PageUp = 2;
constexpr uint32_t PageDown = 3;
constexpr uint32_t ThumbPosition = 4; // the thumb was let go at the position in the high half
constexpr uint32_t ThumbTrack = 5;    // the thumb is being dragged to the position in the high half
constexpr uint32_t Top = 6;
constexpr uint32_t Bottom = 7;
constexpr uint32_t EndScroll = 8;
} // namespace scroll

// Virtual-key codes the layer itself acts on (Keyboard.h lists the rest).
namespace vk {
constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int MiddleButton = 0x04;
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Alt = 0x12;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Delete = 0x2E;
constexpr int F10 = 0x79;
} // namespace vk

constexpr uint32_t LowHalf(uintptr_t value) { return static_cast<uint32_t>(value) & 0xFFFFu; }
constexpr uint32_t HighHalf(uintptr_t value) { return (static_cast<uint32_t>(value) >> 16) & 0xFFFFu; }
constexpr uintptr_t MakeParam(uint32_t low, uint32_t high)
{
    return static_cast<uintptr_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
// A point packed as two signed 16-bit halves, and back.
constexpr intptr_t PointParam(int32_t x, int32_t y)
{
    return static_cast<intptr_t>(MakeParam(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}
constexpr Point PointFromParam(intptr_t value)
{
    return Point{static_cast<int16_t>(LowHalf(static_cast<uintptr_t>(value))),
                 static_cast<int16_t>(HighHalf(static_cast<uintptr_t>(value)))};
}

// A message as the queue hands it out.
struct WindowMessage {
    WindowHandle window = nullptr;  // null: a message for the loop itself (quit, posts to no window)
    uint32_t message = msg::Null;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;              // the clock when it was posted or taken from the input
    Point point;                    // the pointer then, in screen coordinates
};

// What Create's second parameter points to.
struct CreateInfo {
    void* param = nullptr;          // the creator's value
    const char* className = "";
    const char* title = "";
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;                      // the window rectangle asked for
    WindowHandle parent = nullptr;  // parent of a child, owner of a top-level window
};

// Flags of a placement change (PlaceWindow, WindowPos).
namespace swp {
constexpr uint32_t NoRedraw = 0x8;
constexpr uint32_t FrameChanged = 0x20;
constexpr uint32_t ShowWindow = 0x40;
constexpr uint32_t HideWindow = 0x80;
constexpr uint32_t NoOwnerZOrder = 0x200;
// Set by the layer when a show command changes the window's state
// (minimised, maximised, restored): its size is not to be limited then.
constexpr uint32_t StateChanged = 0x8000;
} // namespace swp

// A window's new place, handed out by WindowPosChanging (the handler may
// change x, y, cx, cy and the flags) and WindowPosChanged.
struct WindowPos {
    WindowHandle window = nullptr;
    WindowHandle insertAfter = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    uint32_t flags = 0;
};

// Size limits asked of a window before it is sized or maximised. Filled
// with the defaults (the work area, no minimum) before it is sent.
struct MinMaxInfo {
    Point reserved;
    Point maxSize;       // the maximised window's size
    Point maxPosition;   // and its position
    Point minTrackSize;  // the smallest size a window may be given
    Point maxTrackSize;  // the largest
};

// Owner-drawn items.
namespace odt {
constexpr uint32_t Menu = 1;
constexpr uint32_t ListBox = 2;
constexpr uint32_t Button = 4;
} // namespace odt
namespace oda {
constexpr uint32_t DrawEntire = 1;
constexpr uint32_t Select = 2;
constexpr uint32_t Focus = 4;
} // namespace oda
namespace ods {
constexpr uint32_t Selected = 0x1;
constexpr uint32_t Grayed = 0x2;
constexpr uint32_t Disabled = 0x4;
constexpr uint32_t Checked = 0x8;
constexpr uint32_t Focus = 0x10;
} // namespace ods

struct MeasureItemInfo {
    uint32_t controlType = odt::Menu;
    uint32_t controlId = 0;
    uint32_t itemId = 0;
    uint32_t itemWidth = 0;
    uint32_t itemHeight = 0;
    uintptr_t itemData = 0;
};

struct DrawItemInfo {
    uint32_t controlType = odt::Menu;
    uint32_t controlId = 0;
    uint32_t itemId = 0;
    uint32_t itemAction = oda::DrawEntire;
    uint32_t itemState = 0;
    MenuHandle menu = nullptr;      // menus: the menu that holds the item
    WindowHandle control = nullptr; // controls: the control
    DcHandle dc = nullptr;          // draw here, in the coordinates of `rect`
    Rect rect;
    uintptr_t itemData = 0;
};

} // namespace plat

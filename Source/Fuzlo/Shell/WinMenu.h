#pragma once
// The shell's owner-drawn menus and its scrolling popup menu window.
//
// The main window's procedure hands the menu messages of items the game
// draws itself (draw item, measure item, menu select) and system-colour
// changes to `HandleEvents`. Three families of items are drawn here:
// - an area's own menu items (ids 3000..3999): a small icon, an optional
//   coloured indicator and, while selected, a larger picture below the text;
//   the item data carries the flags 1 (selection pattern), 2 (indicator on)
//   and 4 (has an indicator);
// - the paint can's colour items (ids 100..121): a strip of ten swatches of
//   one palette ramp;
// - the go-to-area items (ids 21000..21499, drawn by DoWMDrawItemGotoMenu).
//
// `ZQTrackPopupMenu` shows a menu in a window of its own, sized to the work
// area, that scrolls while the mouse rests at its top or bottom edge. It
// returns at once: the choice reaches the owner later as a Command message,
// or as the private message 0x861 (tag in wParam) when the menu closed
// without a choice. While the window shows, two message filters route the
// keyboard to it and cancel it on a click on the owner.
//
// One object for the program's run (Init at start-up, Destroy at clean-up);
// main thread only.

#include <cstdint>
#include <vector>

#include "Platform/Handles.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {
struct MeasureItemInfo;
struct DrawItemInfo;
struct WindowMessage;
} // namespace plat

class WinMenu {
public:
    // The class and title of the scrolling menu window.
    static constexpr const char* c_MenuClassName = "Zendrel dynaSize menu";
    static constexpr const char* c_MenuWindowTitle = "Zendrelish Expandable Menu";
    // The menu window's scroll timer and its period.
    static constexpr uintptr_t c_MenuTimerId = 4222;
    static constexpr uint32_t c_MenuTimerPeriod = 300;
    // Height of the scroll zones at the top and bottom of the menu window.
    static constexpr int32_t c_ScrollZone = 12;
    // How long the chosen item flashes before the window closes.
    static constexpr uint32_t c_FlashMilliseconds = 140;
    // Sent to the owner when the menu closes without a choice.
    static constexpr uint32_t c_MenuCancelled = 0x861;
    // The resource id of the selection pattern.
    static constexpr int c_SelectBitmapId = 507;
    // Go-to-area item ids: the range, the separators, the first fixed command.
    static constexpr uint32_t c_GotoFirstId = 21000;
    static constexpr uint32_t c_GotoLastId = 21499;
    static constexpr uint32_t c_GotoSeparatorId = 21003;
    static constexpr uint32_t c_GotoFixedFirstId = 21490;

    static void Init(plat::ModuleHandle instance);
    static void Destroy();
    static WinMenu* self() { return s_Self; }
    // DoHandleEvents on the object; 0 when there is none.
    static intptr_t HandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    ~WinMenu();
    WinMenu(const WinMenu&) = delete;
    WinMenu& operator=(const WinMenu&) = delete;

    // System-colour change (1), draw item (1), measure item (1), menu select
    // (DoWMMenuSelect's answer); 0 for every other message.
    intptr_t DoHandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The go-to-area popup menu; null until it is built.
    plat::MenuHandle GetMenu() const { return m_hGotoMenu; }
    // The scrolling menu window while it shows; null otherwise.
    plat::WindowHandle GetWindow() const { return m_hMenuWnd; }

    // wParam 0: measured for a system menu; not 0: the item is selected in
    // the scrolling window and grows to show its picture.
    void DoWMMeasureItem(plat::WindowHandle window, uintptr_t wParam, plat::MeasureItemInfo* info);
    void DoWMDrawItem(plat::WindowHandle window, uintptr_t wParam, const plat::DrawItemInfo* info);
    // 1 (nothing done) for an item that is not owner-drawn, else 0.
    intptr_t DoWMMenuSelect(plat::WindowHandle window, uintptr_t wParam, intptr_t lParam);

    // Draws a bitmap at (x, y), centred in `width` when it is not 0: in the
    // disabled look, or copied with the raster operation. 0 when the
    // bitmap's size cannot be read, else the drawing call's result.
    int BitmapBlt(plat::DcHandle dc, int32_t x, int32_t y, plat::BitmapHandle bitmap, uint32_t rop, int32_t width,
                  bool disabled);
    // A 1-bit checkerboard (rows alternate 0x55 and 0xAA); the width is
    // rounded up to a multiple of 8.
    static plat::BitmapHandle CreateMonoDitheredMask(int32_t width, int32_t height);

    // The scrolling menu window.
    void ZQEnablePopupMenu();
    // Shows the menu at the screen point for the owner and returns 1 at once,
    // also when it refuses (a menu window exists, or the menu is empty). The
    // flags, the reserved value and the rectangle are not used.
    int ZQTrackPopupMenu(plat::MenuHandle menu, uint32_t flags, int32_t x, int32_t y, int32_t reserved,
                         plat::WindowHandle owner, const plat::Rect* rect);
    // Closes the menu once and reports the result to the owner.
    void EndMenu(plat::WindowHandle menuWnd);
    // Lays the items out and sizes and places the window in the work area.
    void MeasureMenu(plat::WindowHandle menuWnd);
    // The mouse in the menu window's client coordinates.
    void GetMenuMouseLoc(plat::Point& point, plat::WindowHandle menuWnd, uint32_t message, intptr_t lParam);
    void FlashMenu(plat::WindowHandle menuWnd);
    // Paints the visible items off screen and copies them to the window.
    void PrepareMenuPaint(plat::DcHandle dc);
    intptr_t DoMenuWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The two message filters that stand for the menu's keyboard and
    // get-message hooks; true swallows the message.
    bool DoMenuKeyboardHookProc(plat::WindowMessage& message);
    bool DoMenuGetMessageHookProc(plat::WindowMessage& message);

    // The go-to-area menu.
    static void BuildGotoMenu();
    void KillMenuIfNeeded();
    void SetGotoMenuEnableState();
    void SetAreaByMenuText(uint32_t id);
    intptr_t DoWMDrawItemGotoMenu(plat::WindowHandle window, uintptr_t wParam, const plat::DrawItemInfo* info);

private:
    static WinMenu* s_Self;
    static bool s_bAwaitFirstMouse;
    static int32_t s_FirstMouseX;
    static int32_t s_FirstMouseY;
    static bool s_bSkipMouse;

    explicit WinMenu(plat::ModuleHandle instance);
    static intptr_t MenuWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    plat::BrushHandle m_hMenuBrush = nullptr;
    plat::BrushHandle m_hHighlightBrush = nullptr;
    plat::BrushHandle m_hOnBrush = nullptr;
    plat::BrushHandle m_hOffBrush = nullptr;
    plat::BitmapHandle m_hDitherMask = nullptr;
    plat::BitmapHandle m_hSelectBitmap = nullptr;
    int32_t m_bClassRegistered = 0;
    std::vector<plat::Rect> m_pItemRects;
    std::vector<plat::MenuEntryInfo> m_pItemInfos;
    int32_t m_nItems = 0;
    int32_t m_nFirstVisible = 0;
    int32_t m_nLastVisible = 0;
    int32_t m_nMenuWidth = 0;
    plat::WindowHandle m_hOwner = nullptr;
    plat::WindowHandle m_hMenuWnd = nullptr;
    int32_t m_bEnded = 0;
    int32_t m_nSelected = -1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_cxFrame = 0;
    int32_t m_cyFrame = 0;
    uintptr_t m_nTimer = 0;
    plat::MenuHandle m_hGotoMenu = nullptr;
    plat::MenuHandle m_hGotoMenuBar = nullptr;
    int32_t m_nGotoTextHeight = 0;
    int m_nGetMessageFilter = 0;
    int m_nKeyboardFilter = 0;
};

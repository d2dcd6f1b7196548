// The window procedure of the shell's class and its message handlers.

#include <algorithm>

#include "Dialogs/AdoptFonts.h"
#include "Characters/MMouseDriver.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/WarnErr.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/WindowSystem/Display.h"
#include "Shell/DirSpyTask.h"
#include "Shell/WinMenu.h"
#include "Sound/XSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XStage.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"

// Takes the messages sent to the shell's windows and turns them into program state, dialogs and
// repaints. FuzloWndProc passes a message to DoWndProc, where g_Oberon may claim it before the
// switch picks a handler. The handlers share g_ShlGlobals, g_DlgGlobals and the button flags of
// FuzloApp, and several wait for m_InitState to reach 2 before they touch sprites or the area.
// Painting and mouse input do little on the spot: they mark the stage dirty or set flags for a
// frame to use. An ErrorType that escapes a handler is stored in m_Error, asks the program to quit
// and answers the message with 0.
intptr_t FuzloWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // ErrorType is the one type caught here; an exception of another type would pass on to the
    // caller of the window procedure.
    try {
        return g_FuzloApp.DoWndProc(window, message, wParam, lParam);
    } catch (ErrorType error) {
        g_FuzloApp.m_Error = error;
        g_FuzloApp.SetWantToQuit();
        CDxSound::dsprintf("#### CAUGHT error %d in WndProc, attempting quit", static_cast<int>(error));
        return 0;
    }
}

intptr_t FuzloApp::TheDefWindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}

// A case that breaks goes on to TheDefWindowProc at the end, so the default handling runs after
// the handler's own work. A case that returns keeps the message from it. The handlers returning
// bool choose between the two: true means handled.
intptr_t FuzloApp::DoWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Messages can arrive while the globals do not exist. The handlers below use g_ShlGlobals
    // mostly without a check of their own, so this test has to come first.
    if (g_ShlGlobals == nullptr)
        return TheDefWindowProc(window, message, wParam, lParam);
    CShlGlobals& shl = *g_ShlGlobals;
    // A nonzero return means g_Oberon has consumed the message and filled in the answer. Once the
    // program wants to quit, g_Oberon is no longer asked and the switch alone decides.
    if (!m_WantToQuit) {
        intptr_t result = 0;
        if (g_Oberon.HandleWindozMessage(window, message, wParam, lParam, result) != 0)
            return result;
    }
    // The private messages act only with the program's tag, compared on the
    // whole parameter.
    const bool tagged = wParam == uintptr_t{c_FuzloMsgTag};
    switch (message) {
    case plat::msg::Create:
        DoWM_CREATE(window);
        break;
    case plat::msg::Destroy:
        DoWM_DESTROY(window);
        return 0;
    case plat::msg::Move:
        DoWM_MOVE(window);
        break;
    case plat::msg::Size:
        // The new client size is packed into lParam, width in the low half and height in the high
        // half: 0x01E00280 gives 640 by 480.
        DoWM_SIZE(window, wParam, static_cast<int32_t>(plat::LowHalf(static_cast<uintptr_t>(lParam))),
                  static_cast<int32_t>(plat::HighHalf(static_cast<uintptr_t>(lParam))));
        break;
    // For this message wParam is the window gaining the focus. If that is the menu's window, the
    // focus is taken straight back.
    case plat::msg::KillFocus:
        // The owner-drawn menu's window does not keep the focus.
        if (WinMenu::self() != nullptr && WinMenu::self()->GetWindow() != nullptr &&
            reinterpret_cast<plat::WindowHandle>(wParam) == WinMenu::self()->GetWindow())
            plat::SetKeyboardFocus(window);
        break;
    case plat::msg::Paint:
        if (DoWM_PAINT(window))
            return 0;
        break;
    case plat::msg::Close:
        if (DoWM_CLOSE(window))
            return 0;
        break;
    case plat::msg::EraseBackground:
        if (DoWM_ERASEBKGND(window, reinterpret_cast<plat::DcHandle>(wParam)))
            return 0;
        break;
    case plat::msg::SysColorChange:
    case plat::msg::DrawItem:
    case plat::msg::MeasureItem:
    case plat::msg::MenuSelect:
        return WinMenu::HandleEvents(window, message, wParam, lParam);
    case plat::msg::SettingChange:
        if (wParam == 47) {
            CDxSound::dsprintf("Got WM_SETTINGCHANGE - wParam was SPI_SETWORKAREA");
            shl.SetWorkspaceRect();
        }
        break;
    case plat::msg::ActivateApp:
        DoWM_ACTIVATEAPP(wParam);
        return 0;
    case plat::msg::DisplayChange:
        DoWM_DISPLAYCHANGE(lParam);
        break;
    case plat::msg::KeyDown:
        DoWM_KEYDOWN(window, wParam, lParam);
        return 0;
    case plat::msg::KeyUp:
        DoWM_KEYUP(window, wParam);
        return 0;
    case plat::msg::Command:
        if (DoWM_COMMAND(window, plat::LowHalf(wParam), lParam))
            return 0;
        break;
    case plat::msg::Timer:
        // Timers with another id go to the default procedure. The frame timer's message ends here
        // even when no frame runs, which is the case for a window other than the main one or while
        // the current window is hidden.
        if (wParam != c_FrameTimerID)
            break;
        if (window == shl.m_hMainWindow && plat::IsWindowShown(shl.mHwndCurrent))
            DoWM_TIMER();
        return 0;
    case plat::msg::InitMenuPopup: {
        bool handled = false;
        // Caught here because FuzloWndProc would answer the same error by quitting the program.
        // The error moves to lastClearedError, theirError is reset, and since handled is still
        // false the default procedure gets the message too.
        try {
            handled = DoWM_INITMENUPOPUP(reinterpret_cast<plat::MenuHandle>(wParam));
        } catch (ErrorType) {
            // The menu opens with whatever was prepared.
            XApex::lastClearedError = XApex::theirError;
            XApex::theirError = eErrNone;
        }
        if (handled)
            return 0;
        break;
    }
    case plat::msg::LeftButtonDown:
        DoWM_LBUTTONDOWN(window);
        return 0;
    case plat::msg::RightButtonDown:
        DoWM_RBUTTONDOWN(window);
        return 0;
    case plat::msg::LeftButtonUp:
        DoWM_LBUTTONUP(window);
        return 0;
    case plat::msg::RightButtonUp:
        DoWM_RBUTTONUP(window);
        return 0;
    case plat::msg::LeftButtonDoubleClick:
        DoWM_LBUTTONDBLCLK(window);
        return 0;
    case plat::msg::RightButtonDoubleClick:
        DoWM_RBUTTONDBLCLK(window);
        return 0;
    case plat::msg::Sizing:
        DoWM_SIZING(window, wParam, reinterpret_cast<plat::Rect*>(lParam));
        break;
    case plat::msg::QueryNewPalette:
        DoWM_QUERYNEWPALETTE();
        return 1;
    case plat::msg::PaletteChanged:
        DoWM_PALETTECHANGED(window, reinterpret_cast<plat::WindowHandle>(wParam));
        break;
    case WM_USER_DEADTHREAD:
        CDxSound::dsprintf("Got WM_USER_DEADTHREAD");
        return 0;
    case WM_USER_DIRCHANGE:
        if (!tagged)
            break;
        DirSpyTask::Handle_WM_USER_DIRCHANGE(static_cast<uint32_t>(lParam));
        return 0;
    case WM_USER_BRING2FRONT:
        if (!tagged)
            break;
        DoWM_USER_BRING2FRONT();
        return 0;
    case WM_USER_MENUCLOSED:
        if (!tagged)
            break;
        DirSpyTask::UnlockDownloadPersonalities();
        return 0;
    case WM_USER_IMPORTWARNING:
        // The range is tested on the full lParam, before the handler narrows it to int, so a large
        // value cannot be cut down to a valid warning number.
        if (!tagged || lParam < 1 || lParam > 3)
            break;
        DoWM_USER_IMPORTWARNING(lParam);
        return 0;
    case WM_USER_BIRTH:
        if (!tagged)
            break;
        DoBirthDialog(static_cast<int32_t>(lParam));
        return 0;
    case WM_USER_ONHISOWN:
        if (!tagged)
            break;
        DoOnHisOwnPetDialog(static_cast<int32_t>(lParam));
        return 0;
    default:
        break;
    }
    return TheDefWindowProc(window, message, wParam, lParam);
}

void FuzloApp::DoWM_CREATE(plat::WindowHandle)
{
    if (g_DlgGlobals != nullptr)
        g_DlgGlobals->m_SkipTimerMsg = 0;
}

void FuzloApp::DoWM_DESTROY(plat::WindowHandle window)
{
    // Other windows of the class may be destroyed without ending the program. For the main window
    // the handles are cleared before the quit request, so a late message no longer matches
    // m_hMainWindow.
    if (g_ShlGlobals == nullptr || window != g_ShlGlobals->m_hMainWindow)
        return;
    // The main menu goes with its window.
    g_ShlGlobals->m_hMainMenu = nullptr;
    g_ShlGlobals->m_hMainWindow = nullptr;
    plat::PostQuitRequest(0);
}

// Closes the main window and starts the quit; for another window it returns false and the default
// procedure decides. m_WantToQuit is set before the window is destroyed, so messages that arrive
// during the destruction bypass g_Oberon and DoWM_PAINT does no work for them.
bool FuzloApp::DoWM_CLOSE(plat::WindowHandle window)
{
    if (window != g_ShlGlobals->m_hMainWindow)
        return false;
    plat::ShowOrHideWindow(window, plat::show::Hide);
    plat::RepaintWindowNow(window);
    m_WantToQuit = true;
    plat::DestroyWindowObject(window);
    return true;
}

void FuzloApp::DoWM_MOVE(plat::WindowHandle)
{
}

void FuzloApp::DoWM_SIZE(plat::WindowHandle window, uintptr_t type, int32_t width, int32_t height)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // A minimized window reports a size of zero, which must not replace the shell rectangle.
    if (window == shl.mHwndCurrent && width > 0 && height > 0)
        shl.SetShlRect(plat::Rect{0, 0, width, height});
    Area* area = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    if (area != nullptr) {
        // AdjustClipping may change m_clipOffset, so it is read on both sides of the call and the
        // sprites are moved by the difference. If the offset goes from (0, 0) to (10, 0), each
        // sprite with auto offset moves by (-10, 0). The cursor sprite is left out.
        const XPoint before = shl.m_clipOffset;
        area->AdjustClipping(width, height);
        const XPoint after = shl.m_clipOffset;
        zqvector<ZuraSprite*> sprites;
        area->GetHostList(sprites, Match());
        for (int32_t i = 0; i < sprites.GetSize(); ++i) {
            ZuraSprite* sprite = sprites[i];
            if (sprite == g_CursorSprite)
                continue;
            if (sprite->get_auto_offset())
                sprite->MoveWithTheView(XPoint(before.x - after.x, before.y - after.y));
            // Called at every size message that finds an area, not just on minimizing, and
            // m_minimized still holds the former state at this point.
            sprite->on_window_minimized();
        }
    }
    // The old state is kept so that m_restoredAfterMinimize is set on the change from minimized to
    // visible and not on an ordinary resize.
    const bool wasMinimized = shl.m_minimized;
    shl.m_minimized = type == plat::size::Minimized;
    if (wasMinimized && !shl.m_minimized)
        shl.m_restoredAfterMinimize = true;
    XSound::XSoundPauseAll(shl.m_minimized);
    // Sprites are brought back into view once start-up is complete and the window has a visible
    // size; doing it while minimized would fit them to a window with no room.
    if (!shl.m_minimized && window == shl.mHwndCurrent && m_InitState == 2) {
        g_Oberon.FixSpritesOffscreen();
        g_Oberon.BringSpritesIntoView();
    }
}

// Corrects the proposed window rectangle in place while the user drags. With a minWidth of 320, a
// rectangle from 200 to 400 becomes 200 to 520 when the right edge is dragged, and 80 to 400 when
// the left edge is.
void FuzloApp::DoWM_SIZING(plat::WindowHandle, uintptr_t edge, plat::Rect* rect)
{
    if (rect == nullptr)
        return;
    // Edges: 1 left, 2 right, 3 top, 4 top left, 5 top right, 6 bottom,
    // 7 bottom left, 8 bottom right. The dragged side gives way. On a
    // screen too small for the smallest window with the desktop's frame
    // around it, the smallest is what the screen holds.
    const plat::Rect room = plat::FramedWorkArea();
    const int32_t minWidth = std::min(c_MinShellWindowWidth, room.right - room.left);
    const int32_t minHeight = std::min(c_MinShellWindowHeight, room.bottom - room.top);
    if (rect->right - rect->left < minWidth) {
        if (edge == 2 || edge == 5 || edge == 8)
            rect->right = rect->left + minWidth;
        else
            rect->left = rect->right - minWidth;
    }
    // Height is corrected independently of width, so a corner drag can change both. Edges 1 and 2
    // move neither top nor bottom; should the height still be too small, the top gives way.
    if (rect->bottom - rect->top < minHeight) {
        if (edge == 6 || edge == 7 || edge == 8)
            rect->bottom = rect->top + minHeight;
        else
            rect->top = rect->bottom - minHeight;
    }
}

bool FuzloApp::DoWM_PAINT(plat::WindowHandle window)
{
    // Returning false leaves the paint to the default procedure, which marks the region as
    // painted. Without that the system would keep sending paint messages.
    if (g_Stage == nullptr || m_WantToQuit)
        return false;
    plat::PaintInfo paint;
    plat::BeginWindowPaint(window, paint);
    // The next frame copies the areas to the screen.
    const XPoint& offset = g_ShlGlobals->m_stageOrigin;
    // The paint area is in client coordinates and the stage needs its own, so the stage origin is
    // subtracted. With an origin of (20, 10), a client point (120, 60) becomes (100, 50) on the
    // stage.
    g_Stage->SetDirty(XRect(paint.area.left - offset.x, paint.area.top - offset.y, paint.area.right - offset.x,
                            paint.area.bottom - offset.y),
                      false);
    plat::EndWindowPaint(window, paint);
    return true;
}

bool FuzloApp::DoWM_ERASEBKGND(plat::WindowHandle window, plat::DcHandle dc)
{
    // The temporary window is painted black. It counts as erased even without a device context or
    // client rectangle, in which case nothing is drawn.
    if (window == m_TempWnd) {
        plat::Rect client;
        if (dc != nullptr && plat::GetWindowClientRect(window, client))
            plat::FillArea(dc, client, plat::BlackBrush());
        return true;
    }
    // Before start-up is complete the default erases; afterwards the stage
    // paints everything.
    return m_InitState == 2;
}

namespace {

// The warnings of the adopted-babies rescan: 1 babies changed, 2 damaged
// older-format files moved, 3 files of a missing breed moved.
struct ImportWarning {
    // Set while a warning waits for the program to become active; DoWM_ACTIVATEAPP and
    // DoWM_USER_IMPORTWARNING clear it.
    bool* pending = nullptr;
    // Handed on as a pointer, so the warning function can change the stored setting as well as
    // read it.
    bool* show = nullptr;
    ErrorType error = eErrNone;
    int caption = 0;
    int prolog = 0;
};

// The record points into g_DlgGlobals, so writing through it changes the stored flags. A number
// outside 1 to 3 gives null pointers, and a caller that has not limited the number must test
// pending before using it. Warnings 2 and 3 share their caption and prolog and differ in the error
// code.
ImportWarning ImportWarningOf(int which)
{
    CDlgGlobals& dlg = *g_DlgGlobals;
    switch (which) {
    case 1: return {&dlg.m_pendingBabiesChanged, &dlg.m_showBabiesChanged, eErrAdoptedFolderChanged, 5532, 5533};
    case 2: return {&dlg.m_pendingDamagedFiles, &dlg.m_showDamagedFiles, eErrImportDamaged, 5512, 5554};
    case 3: return {&dlg.m_pendingMissingBreed, &dlg.m_showMissingBreed, eErrImportBreedMissing, 5512, 5554};
    default: return {};
    }
}

void ShowImportWarning(const ImportWarning& warning)
{
    WarnErr::WarningMessageWithShutoff(warning.error, warning.caption, warning.prolog, warning.show, 0, nullptr,
                                       nullptr, 0);
}

} // namespace

void FuzloApp::DoWM_ACTIVATEAPP(uintptr_t active)
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (shl.m_mouseDriver != nullptr) {
        if (active == 1)
            shl.m_mouseDriver->Activate();
        else
            shl.m_mouseDriver->Deactivate();
    }
    shl.m_appActive = active != 0;
    // Applies to users who want sound just in front: leaving the program mutes it and returning
    // unmutes it.
    if (shl.m_onlySoundInFront)
        XSound::XSoundMuteAll(active == 0);
    if (active != 0 && XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(0, false);
    if (active == 0)
        return;
    for (int which = 1; which <= 3; ++which) {
        ImportWarning warning = ImportWarningOf(which);
        // The flag is cleared before the warning shows, so another activation while it is up does
        // not show it a second time.
        if (*warning.pending) {
            *warning.pending = false;
            ShowImportWarning(warning);
        }
    }
}

void FuzloApp::DoWM_USER_IMPORTWARNING(intptr_t which)
{
    ImportWarning warning = ImportWarningOf(static_cast<int>(which));
    if (warning.pending == nullptr)
        return;
    *warning.pending = false;
    // The program has just copied a baby into the folder itself.
    if (which == 1 && XApex::lastClearedError == eErrConfirmCopy) {
        XApex::lastClearedError = eErrNone;
        return;
    }
    ShowImportWarning(warning);
}

void FuzloApp::DoWM_QUERYNEWPALETTE()
{
    CDxSound::dsprintf("&&&&&&&&&&\t\tQUERRIENG NEW PALETTE");
    plat::WindowHandle current = g_ShlGlobals->mHwndCurrent;
    plat::DcHandle dc = plat::OpenWindowContext(current);
    if (dc == nullptr)
        return;
    // Realising a palette is bookkeeping on a 32-bit display.
    plat::UsePalette(dc, XDrawPort::GetPalette(), false);
    plat::CloseWindowContext(current, dc);
}

void FuzloApp::DoWM_PALETTECHANGED(plat::WindowHandle, plat::WindowHandle changer)
{
    // Every window of this program runs on the main thread.
    g_ShlGlobals->m_ownPaletteChange = changer != nullptr && plat::IsLiveWindow(changer);
    if (g_Stage != nullptr)
        g_Stage->SetDirty(false);
}

void FuzloApp::DoWM_DISPLAYCHANGE(intptr_t lParam)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // A new resolution cannot be taken while running; a new depth can.
    const plat::DisplayInfo display = plat::GetDisplayInfo();
    // Right and bottom are compared directly with width and height, which relies on the display
    // rectangle starting at (0, 0).
    if (display.width != shl.m_displayRect.right || display.height != shl.m_displayRect.bottom)
        RaiseEngineError(eErrDisplayChanged);
    // The rectangle takes the new size from lParam before the workspace, stage and fonts are
    // refreshed, so those calls find the current display size.
    shl.m_displayRect.right = shl.m_displayRect.left + static_cast<int32_t>(plat::LowHalf(static_cast<uintptr_t>(lParam)));
    shl.m_displayRect.bottom = shl.m_displayRect.top + static_cast<int32_t>(plat::HighHalf(static_cast<uintptr_t>(lParam)));
    shl.SetWorkspaceRect();
    if (g_Stage != nullptr)
        g_Stage->RedoStage();
    if (g_AdoptFonts != nullptr)
        g_AdoptFonts->DisplayChanged();
    if (m_InitState == 2 && g_Oberon.HasHere())
        g_Oberon.GetHere().AdjustNormalOrigin();
}

void FuzloApp::DoWM_USER_BRING2FRONT()
{
    plat::WindowHandle current = g_ShlGlobals->mHwndCurrent;
    if (plat::IsWindowMinimized(current))
        plat::ShowOrHideWindow(current, plat::show::Restore);
    else
        plat::SetForegroundWindowHandle(current);
}

// Gives the client area in screen coordinates. A minimized window has no useful client area, so on
// request it is worked out from the restored window rectangle less border, frame, caption and one
// menu row. With border 1, frame 4, caption 19 and menu 19, a window of (100, 100, 740, 580) gives
// (105, 143, 735, 575).
void FuzloApp::GetClientRectGlobal(plat::WindowHandle window, plat::Rect& out, bool restoredWhenMinimized) const
{
    if (restoredWhenMinimized && plat::IsWindowMinimized(window)) {
        plat::WindowPlacement placement;
        plat::GetWindowPlacementRecord(window, placement);
        const int32_t dx = plat::SystemMetric(plat::sm::BorderWidth) + plat::SystemMetric(plat::sm::FrameWidth);
        const int32_t dy = plat::SystemMetric(plat::sm::BorderHeight) + plat::SystemMetric(plat::sm::FrameHeight);
        out = placement.normalRect;
        out.left += dx;
        out.right -= dx;
        out.top += dy + plat::SystemMetric(plat::sm::CaptionHeight) + plat::SystemMetric(plat::sm::MenuHeight);
        out.bottom -= dy;
        return;
    }
    out = GetScreenClientRect(window);
}

// Shifts the client rectangle by the screen position of its origin: 640 by 480 at (200, 150) gives
// (200, 150, 840, 630). If the client rectangle cannot be read, the result is a default rectangle.
plat::Rect FuzloApp::GetScreenClientRect(plat::WindowHandle window) const
{
    plat::Rect client;
    if (!plat::GetWindowClientRect(window, client))
        return plat::Rect{};
    plat::Point origin;
    plat::ClientToScreenPoint(window, origin);
    return plat::Rect{client.left + origin.x, client.top + origin.y, client.right + origin.x,
                      client.bottom + origin.y};
}

namespace {

// Gates releases and double clicks as well as presses. A release ignored here leaves its down flag
// set, and the next press of that button clears it.
bool MouseTakesClicks()
{
    return g_ShlGlobals->m_interfaceActive == 0 && !g_ShlGlobals->m_popupMenuShowing;
}

} // namespace

void FuzloApp::DoWM_LBUTTONDOWN(plat::WindowHandle window)
{
    if (!MouseTakesClicks())
        return;
    // A button still marked down means its release never arrived. The flags are cleared and a
    // frame is drawn with the button up, so the lost click and the new one do not run together.
    if (m_LButtonDown) {
        CDxSound::dsprintf("... never got WM_LBUTTONUP message");
        m_LButtonDown = false;
        m_LButtonPressed = false;
        DoDrawFrame();
    }
    m_LButtonDown = true;
    m_LButtonPressed = true;
    // With the mouse captured, the release reaches this window even if the pointer has left it by
    // then.
    plat::SetMouseCapture(window);
}

void FuzloApp::DoWM_RBUTTONDOWN(plat::WindowHandle window)
{
    if (!MouseTakesClicks())
        return;
    if (m_RButtonDown) {
        CDxSound::dsprintf("... never got WM_RBUTTONUP message");
        m_RButtonDown = false;
        m_RButtonPressed = false;
        DoDrawFrame();
    }
    m_RButtonDown = true;
    m_RButtonPressed = true;
    plat::SetMouseCapture(window);
}

void FuzloApp::DoWM_LBUTTONUP(plat::WindowHandle)
{
    if (!MouseTakesClicks())
        return;
    // m_LButtonPressed is left alone, so a press and release that both fall between two frames
    // still leave a trace.
    m_LButtonDown = false;
    // Both buttons share one capture. If left and right are down and left is let go, the capture
    // stays until right is released too.
    if (!m_RButtonDown)
        plat::ReleaseMouseCapture();
}

void FuzloApp::DoWM_RBUTTONUP(plat::WindowHandle)
{
    if (!MouseTakesClicks())
        return;
    m_RButtonDown = false;
    if (!m_LButtonDown)
        plat::ReleaseMouseCapture();
}

void FuzloApp::DoWM_LBUTTONDBLCLK(plat::WindowHandle)
{
    if (!MouseTakesClicks())
        return;
    // The system sends a double click in place of the second press. The down and pressed flags are
    // cleared so that it is not counted as a single click as well.
    m_LButtonDblClk = true;
    m_LButtonDown = false;
    m_LButtonPressed = false;
}

void FuzloApp::DoWM_RBUTTONDBLCLK(plat::WindowHandle)
{
    if (!MouseTakesClicks())
        return;
    m_RButtonDblClk = true;
    m_RButtonDown = false;
    m_RButtonPressed = false;
}

// The space bar takes a photo. With the photo dialog open and this window in front, it presses
// that dialog's shutter; otherwise it leaves a flag. Other keys do nothing here, and DoWndProc
// still ends their messages.
void FuzloApp::DoWM_KEYDOWN(plat::WindowHandle window, uintptr_t key, intptr_t)
{
    if (key != plat::vk::Space)
        return;
    const CDlgGlobals& dlg = *g_DlgGlobals;
    if (dlg.m_photoDialogOpen && window == plat::ForegroundWindow() && dlg.m_hModelessDialog != nullptr) {
        PressPhotoShutter();
        return;
    }
    // The next tick takes the photo.
    g_DlgGlobals->m_keyState = true;
}

void FuzloApp::DoWM_KEYUP(plat::WindowHandle, uintptr_t key)
{
    // Clears the flag whether the space bar or a photo request set it, as both use m_keyState.
    if (key == plat::vk::Space)
        g_DlgGlobals->m_keyState = false;
}

// The window procedure of the shell's class and its message handlers.

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XStage.h"
#include "Platform/Dialog.h"
#include "Platform/MessageQueue.h"
#include "Platform/WindowClass.h"
#include "Platform/WindowMessages.h"
#include "Platform/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"

intptr_t FuzloWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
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

intptr_t FuzloApp::DoWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (g_ShlGlobals == nullptr)
        return TheDefWindowProc(window, message, wParam, lParam);
    CShlGlobals& shl = *g_ShlGlobals;
    const bool tagged = static_cast<uint32_t>(wParam) == c_FuzloMsgTag;
    switch (message) {
    case plat::msg::Create:
        DoWM_CREATE(window);
        break;
    case plat::msg::Destroy:
        DoWM_DESTROY(window);
        return 0;
    case plat::msg::Size:
        DoWM_SIZE(window, wParam, static_cast<int32_t>(plat::LowHalf(static_cast<uintptr_t>(lParam))),
                  static_cast<int32_t>(plat::HighHalf(static_cast<uintptr_t>(lParam))));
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
    case plat::msg::Timer:
        if (wParam != c_FrameTimerID)
            break;
        if (window == shl.m_hMainWindow && plat::IsWindowShown(shl.mHwndCurrent))
            DoWM_TIMER();
        return 0;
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
        CDxSound::dsprintf("&&&&&&&&&&\t\tQUERRIENG NEW PALETTE");
        return 1;
    case plat::msg::PaletteChanged:
        shl.m_ownPaletteChange = reinterpret_cast<plat::WindowHandle>(wParam) == window;
        if (g_Stage != nullptr)
            g_Stage->SetDirty(false);
        break;
    case WM_USER_DEADTHREAD:
        CDxSound::dsprintf("Got WM_USER_DEADTHREAD");
        return 0;
    case WM_USER_DIRCHANGE:
    case WM_USER_MENUCLOSED:
    case WM_USER_BIRTH:
    case WM_USER_ONHISOWN:
        // Their handlers arrive with the folder watchers, menus and dialogs.
        if (tagged)
            return 0;
        break;
    case WM_USER_BRING2FRONT:
        if (tagged) {
            DoWM_USER_BRING2FRONT();
            return 0;
        }
        break;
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
    if (g_ShlGlobals == nullptr || window != g_ShlGlobals->m_hMainWindow)
        return;
    g_ShlGlobals->m_hMainMenu = nullptr; // destroyed with its window
    g_ShlGlobals->m_hMainWindow = nullptr;
    plat::PostQuitRequest(0);
}

bool FuzloApp::DoWM_CLOSE(plat::WindowHandle window)
{
    if (window != g_ShlGlobals->m_hMainWindow)
        return false;
    plat::ShowOrHideWindow(window, plat::show::Hide);
    m_WantToQuit = true;
    plat::DestroyWindowObject(window);
    return true;
}

void FuzloApp::DoWM_SIZE(plat::WindowHandle window, uintptr_t type, int32_t width, int32_t height)
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (window == shl.mHwndCurrent && width > 0 && height > 0)
        shl.SetShlRect(plat::Rect{0, 0, width, height});
    const bool wasMinimized = shl.m_minimized;
    shl.m_minimized = type == plat::size::Minimized;
    (void)wasMinimized; // the restored-after-minimise flag arrives with the world
}

void FuzloApp::DoWM_SIZING(plat::WindowHandle, uintptr_t edge, plat::Rect* rect)
{
    if (rect == nullptr)
        return;
    // Edges: 1 left, 2 right, 3 top, 4 top left, 5 top right, 6 bottom,
    // 7 bottom left, 8 bottom right.
    if (rect->right - rect->left < 800) {
        if (edge == 2 || edge == 5 || edge == 8)
            rect->right = rect->left + 800;
        else
            rect->left = rect->right - 800;
    }
    if (rect->bottom - rect->top < 600) {
        if (edge == 6 || edge == 7 || edge == 8)
            rect->bottom = rect->top + 600;
        else
            rect->top = rect->bottom - 600;
    }
}

bool FuzloApp::DoWM_PAINT(plat::WindowHandle window)
{
    if (g_Stage == nullptr || m_WantToQuit)
        return false;
    plat::PaintInfo paint;
    plat::BeginWindowPaint(window, paint);
    const XPoint& offset = g_ShlGlobals->m_stageOrigin;
    g_Stage->SetDirty(XRect(paint.area.left - offset.x, paint.area.top - offset.y, paint.area.right - offset.x,
                            paint.area.bottom - offset.y),
                      false);
    plat::EndWindowPaint(window, paint);
    return true;
}

bool FuzloApp::DoWM_ERASEBKGND(plat::WindowHandle window, plat::DcHandle)
{
    if (window == m_TempWnd)
        return false;
    return m_InitState == 2;
}

void FuzloApp::DoWM_ACTIVATEAPP(uintptr_t active)
{
    g_ShlGlobals->m_appActive = active != 0;
}

void FuzloApp::DoWM_DISPLAYCHANGE(intptr_t lParam)
{
    CShlGlobals& shl = *g_ShlGlobals;
    const int32_t width = static_cast<int32_t>(plat::LowHalf(static_cast<uintptr_t>(lParam)));
    const int32_t height = static_cast<int32_t>(plat::HighHalf(static_cast<uintptr_t>(lParam)));
    if (width != shl.m_displayRect.right || height != shl.m_displayRect.bottom)
        RaiseEngineError(eErrDisplayChanged);
    shl.SetWorkspaceRect();
    if (g_Stage != nullptr)
        g_Stage->RedoStage();
}

void FuzloApp::DoWM_USER_BRING2FRONT()
{
    plat::WindowHandle current = g_ShlGlobals->mHwndCurrent;
    if (plat::IsWindowMinimized(current))
        plat::ShowOrHideWindow(current, plat::show::Restore);
    else
        plat::SetForegroundWindowHandle(current);
}

namespace {

bool MouseTakesClicks()
{
    return g_ShlGlobals->m_interfaceActive == 0 && g_ShlGlobals->GetPopupMenu() == nullptr;
}

} // namespace

void FuzloApp::DoWM_LBUTTONDOWN(plat::WindowHandle window)
{
    if (!MouseTakesClicks())
        return;
    if (m_LButtonDown) {
        CDxSound::dsprintf("... never got WM_LBUTTONUP message");
        m_LButtonDown = false;
        DoDrawFrame();
    }
    m_LButtonDown = true;
    plat::SetMouseCapture(window);
}

void FuzloApp::DoWM_RBUTTONDOWN(plat::WindowHandle window)
{
    if (!MouseTakesClicks())
        return;
    if (m_RButtonDown) {
        CDxSound::dsprintf("... never got WM_RBUTTONUP message");
        m_RButtonDown = false;
        DoDrawFrame();
    }
    m_RButtonDown = true;
    plat::SetMouseCapture(window);
}

void FuzloApp::DoWM_LBUTTONUP(plat::WindowHandle)
{
    if (!MouseTakesClicks())
        return;
    m_LButtonDown = false;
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
    m_LButtonDblClk = true;
    m_LButtonDown = false;
}

void FuzloApp::DoWM_RBUTTONDBLCLK(plat::WindowHandle)
{
    if (!MouseTakesClicks())
        return;
    m_RButtonDblClk = true;
    m_RButtonDown = false;
}

void FuzloApp::DoWM_KEYDOWN(plat::WindowHandle, uintptr_t key, intptr_t)
{
    if (key == plat::vk::Space)
        g_DlgGlobals->m_keyState = true;
}

void FuzloApp::DoWM_KEYUP(plat::WindowHandle, uintptr_t key)
{
    if (key == plat::vk::Space)
        g_DlgGlobals->m_keyState = false;
}

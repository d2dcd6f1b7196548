#include "World/Area_Transitory.h"

#include "Objects/ZuraSprite.h"

#include <algorithm>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "World/Oberon.h"

namespace {

// The work area as a platform rectangle.
plat::Rect WorkAreaRect()
{
    const XRect work = Area::WorkRect();
    return plat::Rect{work.left, work.top, work.right, work.bottom};
}

// Where Escape leads out of full screen when the room the player came from
// is gone.
constexpr const char* cFullScreenWayOut = "Playroom";

// The time other programs get to paint before the desktop picture is taken.
constexpr uint32_t cRedrawWaitMs = 200;

} // namespace

Area_Transitory::Area_Transitory() : Area(false)
{
}

Area_Transitory::~Area_Transitory() = default;

void Area_Transitory::RealGoToArea()
{
    Area* last = g_Oberon.GetLast();
    if (last != m_PreviousArea.Get())
        m_PreviousArea = last;
    Area::RealGoToArea();
}

void Area_Transitory::GetMaxWindowSize(int32_t& width, int32_t& height) const
{
    CapAtWorkArea(width, height);
}

void Area_Transitory::SetUpMyWindow()
{
    CShlGlobals& shl = *g_ShlGlobals;
    plat::WindowHandle main = shl.m_hMainWindow;
    plat::ShowOrHideWindow(main, plat::show::Hide);
    plat::SetWindowStyle(main, plat::ws::Popup | plat::ws::ClipChildren);
    plat::SetWindowMenu(main, nullptr);
    const plat::Rect work = WorkAreaRect();
    plat::MoveWindowTo(main, work.left, work.top, work.right - work.left, work.bottom - work.top, true);
    shl.SetShlRect(work);
}

void Area_Transitory::RealExitArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    plat::WindowHandle main = shl.m_hMainWindow;
    plat::ShowOrHideWindow(main, plat::show::Hide);
    plat::SetWindowStyle(main, plat::ws::OverlappedWindow | plat::ws::ClipChildren);
    plat::SetWindowMenu(main, shl.m_hMainMenu);
    plat::InvalidateAllWindows(true);
    // A full screen without a desktop picture left the stage solid.
    if (g_Stage != nullptr)
        g_Stage->SetSolid(false);
    Area::RealExitArea();
}

void Area_Transitory::RedrawAllWindowsNow(plat::WindowHandle except)
{
    // The full-screen stage copies what the screen shows; every window is
    // painted before that.
    for (plat::WindowHandle window : plat::TopLevelWindows()) {
        if (window == except || !plat::IsWindowShown(window) || plat::IsWindowMinimized(window))
            continue;
        plat::InvalidateWindowArea(window, nullptr, false);
        plat::RepaintWindowNow(window);
    }
    plat::Sleep(cRedrawWaitMs);
}

void Area_Transitory::CloseNonModalDialogs()
{
    if (g_DlgGlobals == nullptr || g_DlgGlobals->m_hModelessDialog == nullptr)
        return;
    plat::DestroyWindowObject(g_DlgGlobals->m_hModelessDialog);
    g_DlgGlobals->m_hModelessDialog = nullptr;
}

void Area_Fullscreen::RealInitArea()
{
    SetAreaName("Fullscreen");
    m_RefreshPending = false;
    Area::RealInitArea();
}

void Area_Fullscreen::RealGoToArea()
{
    m_RefreshPending = false;
    CloseNonModalDialogs();
    SetUpMyWindow();
    plat::SetCurrentCursor(plat::LoadSystemCursor(plat::idc::Wait));
    RedrawAllWindowsNow(g_ShlGlobals->m_hMainWindow);
    // The screen port reads the desktop only in the full-screen mode, which
    // the common entry would set only after the picture.
    g_ShlGlobals->m_shlMode = GetShlMode();
    if (g_Stage != nullptr) {
        XDrawPort::ScreenPortScope port;
        g_Stage->FillStage(GetShlMode());
    }
    Area_Transitory::RealGoToArea();
    PushEventToAllChrz(eEvent_FullscreenEntered, g_EmptySprite, g_CursorSprite, nullptr);
}

void Area_Fullscreen::AdjustNormalOrigin()
{
    RaiseEngineError(eErrDisplayChanged);
}

int Area_Fullscreen::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t,
                                         intptr_t&)
{
    if (!g_Oberon.GetHere(*this) || window != g_ShlGlobals->m_hMainWindow)
        return 0;
    // The full-screen window has no menu and no frame, and a bare display
    // has no window manager to close it: Escape leads back to the room the
    // player came from (the playroom when that is gone or not a room), as
    // the go-to menu would.
    if (message == plat::msg::KeyDown && wParam == uintptr_t(plat::vk::Escape)) {
        LeaveForPreviousRoom();
        return 1;
    }
    // Hiding the window while the area sets it up takes the activation
    // away too; that is no reason to minimise it.
    if (message == plat::msg::ActivateApp && wParam == 0 && plat::IsWindowShown(window)) {
        const bool saved = s_WMWinPosNoUpdate;
        s_WMWinPosNoUpdate = true;
        plat::ShowOrHideWindow(window, plat::show::ShowMinNoActive);
        s_WMWinPosNoUpdate = saved;
        m_RefreshPending = true;
    } else if (message == plat::msg::WindowPosChanging && m_RefreshPending) {
        m_RefreshPending = false;
        if (g_Stage != nullptr) {
            XDrawPort::ScreenPortScope port;
            g_Stage->FillStage(GetShlMode());
        }
    }
    return 0;
}

void Area_Fullscreen::LeaveForPreviousRoom()
{
    Area* previous = m_PreviousArea.Get();
    if (previous != nullptr && previous != this && previous->get_is_game_playing_area() &&
        g_Oberon.GetArea(previous->GetAreaName()) == previous)
        g_Oberon.SetHere(*previous);
    else
        g_Oberon.SetHere(cFullScreenWayOut);
}

void Area_Fullscreen::DoPhysics(ZuraSprite* zura) const
{
    if (zura != nullptr)
        zura->Do2DPhysics();
}

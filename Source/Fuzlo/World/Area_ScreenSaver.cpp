#include "World/Area_ScreenSaver.h"

#include "Objects/ZuraSprite.h"

#include <cstdio>
#include <cstdlib>

#include "Dialogs/SplashScreen.h"
#include "Foundation/CSSvGlobals.h"
#include "Graphics/XCursor.h"
#include "Graphics/XStage.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "World/Oberon.h"

namespace {

bool IsPreview()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_preview;
}

bool LaunchedAsSaver()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
}

// The saver window's title: a blank and the program's name.
constexpr const char* c_SaverWindowTitle = " Cubbit";

} // namespace

Area_ScreenSaver::Area_ScreenSaver() = default;

void Area_ScreenSaver::RealInitArea()
{
    SetAreaName("Screen Saver");
    Area::RealInitArea();
}

bool Area_ScreenSaver::UsesBackground() const
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_ssvUseWallpaper;
}

Area_ScreenSaver::~Area_ScreenSaver()
{
    RestorePointer();
    if (m_SaverWindow != nullptr) {
        plat::WindowHandle window = m_SaverWindow;
        m_SaverWindow = nullptr;
        plat::DestroyWindowObject(window);
    }
}

bool Area_ScreenSaver::OpenPreviewWindow(std::string& reason)
{
    const uint32_t host = g_SSvGlobals->m_parentWindow;
    if (host == 0) {
        reason = "no host window was given";
        return false;
    }
    if (!plat::CanEmbedInForeignWindows()) {
        reason = "this display cannot show a window inside another program's window";
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!plat::GetForeignWindowSize(host, width, height) || width <= 0 || height <= 0) {
        reason = "there is no host window " + std::to_string(host);
        return false;
    }
    plat::WindowHandle window = plat::CreateWindowOf(c_ShellWindowClass, c_SaverWindowTitle, plat::ws::Popup, 0, 0,
                                                     0, width, height, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        reason = "the preview window could not be made";
        return false;
    }
    if (!plat::EmbedInForeignWindow(window, host)) {
        plat::DestroyWindowObject(window);
        reason = "host window " + std::to_string(host) + " did not take the preview";
        return false;
    }
    m_SaverWindow = window;
    m_SaverRect = XRect(0, 0, width, height);
    m_Embedded = true;
    return true;
}

void Area_ScreenSaver::RestorePointer()
{
    if (!m_PointerHidden)
        return;
    m_PointerHidden = false;
    while (plat::ShowPointer(true) < 0) {
    }
}

void Area_ScreenSaver::RealGoToArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (IsPreview()) {
        std::string reason;
        if (!OpenPreviewWindow(reason)) {
            std::fprintf(stderr, "Cubbit: cannot show a screen-saver preview here: %s\n", reason.c_str());
            g_FuzloApp.QuitAfterFailure();
            return;
        }
    }
    // A preview leaves the pointer alone: it belongs to the host's dialog.
    if (!shl.m_debugScreenSaver && !m_Embedded) {
        while (plat::ShowPointer(false) >= 0) {
        }
        m_PointerHidden = true;
    }
    int32_t x = 0;
    int32_t y = 0;
    plat::GetPointerPosition(x, y);
    m_StartPosition = XPoint(x, y);
    m_SavedShlRect = shl.m_shlRect;
    SetUpMyWindow();
    if (g_Stage != nullptr)
        g_Stage->SetSolid(g_SSvGlobals == nullptr || !g_SSvGlobals->m_ssvUseWallpaper);
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(cCursorArrow, true);
    Area_Transitory::RealGoToArea();
    shl.m_inScreenSaver = true;
    // Stays set while the saver runs: its window is not an area's placement.
    s_WMWinPosNoUpdate = true;
    ShowMyWindow();
    if (LaunchedAsSaver())
        DestroySplashScreen();
    if (!m_Embedded)
        plat::PostWindowMessage(m_SaverWindow, WM_USER_SSVCREATE, plat::MakeParam(0, c_SSvMsgTag), 0);
}

void Area_ScreenSaver::LoadBackground()
{
    // The saver shows the room the player was in (the playroom when it was
    // started as the saver): a solid colour alone, the Part's picture with
    // "SSV Use Wallpaper" off, is a blank screen until babies come out to
    // play on it, which they do not yet.
    Area* room = m_PreviousArea.Get();
    if (room == nullptr || room == this || !room->get_is_game_playing_area())
        room = g_Oberon.GetArea("Playroom");
    if (room == nullptr || g_Stage == nullptr)
        return;
    room->LoadBackground();
    g_Stage->SetSolid(false);
    g_Stage->SetDirty(true);
    g_Stage->SetDirty(false);
}

void Area_ScreenSaver::SetUpMyWindow()
{
    CShlGlobals& shl = *g_ShlGlobals;
    s_WMWinPosNoUpdate = true;
    m_Valid = false;
    if (m_SaverWindow == nullptr) {
        m_SaverRect = shl.m_displayRect;
        const XRect& r = m_SaverRect;
        m_SaverWindow = plat::CreateWindowOf(c_ShellWindowClass, c_SaverWindowTitle, plat::ws::Popup, 0, r.left,
                                             r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr);
        if (m_SaverWindow == nullptr) {
            s_WMWinPosNoUpdate = false;
            RaiseEngineError(eErrGDI, "CreateWindow");
        }
    }
    m_WindowSetUp = true;
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->m_ssvAreaState = !m_SSvStartedOverFullScreen && plat::IsWindowMinimized(shl.m_hMainWindow);
    SetDrawingWindow(m_SaverWindow);
    shl.SetShlRect(m_SaverRect);
    if (g_Stage != nullptr)
        g_Stage->FillStage(eShlModeScreenSaver);
    if (!m_Embedded) {
        plat::PlaceWindow(m_SaverWindow, shl.m_debugScreenSaver ? plat::kNotTopMost : plat::kTopMost, 0, 0, 0, 0,
                          plat::swp::NoMove | plat::swp::NoSize);
    }
    plat::ShowOrHideWindow(shl.m_hMainWindow, plat::show::Hide);
    s_WMWinPosNoUpdate = false;
}

void Area_ScreenSaver::ShowMyWindow()
{
    if (m_SaverWindow == nullptr)
        return;
    if (m_Embedded) {
        plat::ShowOrHideWindow(m_SaverWindow, plat::show::ShowNA);
        return;
    }
    plat::ShowOrHideWindow(m_SaverWindow, plat::show::Show);
    plat::BringWindowToFront(m_SaverWindow);
}

void Area_ScreenSaver::RealExitArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (m_WindowSetUp) {
        shl.SetShlRect(m_SavedShlRect);
        SetDrawingWindow(shl.m_hMainWindow);
        if (g_Stage != nullptr)
            g_Stage->SetSolid(false);
    }
    // The member is cleared first, so the window's Destroy is not taken for
    // the end of a running saver.
    plat::WindowHandle window = m_SaverWindow;
    m_SaverWindow = nullptr;
    if (window != nullptr)
        plat::DestroyWindowObject(window);
    shl.m_inScreenSaver = false;
    RestorePointer();
    Area_Transitory::RealExitArea();
    m_Last = shl.m_frameTick;
    m_Valid = true;
    m_WindowSetUp = false;
    m_Embedded = false;
    s_WMWinPosNoUpdate = false;
}

void Area_ScreenSaver::EndScreenSaver(plat::WindowHandle)
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (!shl.m_inScreenSaver)
        return;
    shl.m_inScreenSaver = false;
    RestorePointer();
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(0, true);
    if (LaunchedAsSaver()) {
        g_FuzloApp.SetWantToQuit();
        return;
    }
    Area* back = m_PreviousArea.Get();
    if (back == nullptr || back == this)
        g_Oberon.SetHere("Playroom");
    else
        g_Oberon.SetHere(*back);
}

int Area_ScreenSaver::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam, intptr_t& result)
{
    CShlGlobals& shl = *g_ShlGlobals;
    const bool tagged = plat::HighHalf(wParam) == c_SSvMsgTag;
    switch (message) {
    case WM_USER_SSVASKSTABLE:
        if (!tagged)
            return 0;
        result = m_Valid && shl.m_frameTick != m_Last ? 1 : 0;
        return 1;
    case WM_USER_SSVRELOAD:
        if (!tagged || g_SSvGlobals == nullptr)
            return 0;
        g_SSvGlobals->LoadGlobals();
        result = 0;
        return 1;
    case plat::msg::Close:
        // The host of a preview ends it so; on the screen, closing the
        // saver window is one more way to end the saver.
        if (window == nullptr || window != m_SaverWindow)
            break;
        EndScreenSaver(window);
        result = 0;
        return 1;
    case plat::msg::Destroy:
        if (window == nullptr || window != m_SaverWindow)
            break;
        m_SaverWindow = nullptr;
        result = 0;
        if (shl.m_inScreenSaver) {
            // Destroyed from outside while it runs: nothing is left to draw
            // into, and no frame runs without a shown window, so the way
            // back is taken at once.
            EndScreenSaver(window);
            if (!g_FuzloApp.m_WantToQuit)
                g_Oberon.RunTransitions();
        }
        return 1;
    default:
        break;
    }
    if (shl.m_inScreenSaver)
        return HandleScreenSaverMessage(window, message, wParam, lParam, result);
    return 0;
}

int Area_ScreenSaver::HandleScreenSaverMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam,
                                               intptr_t lParam, intptr_t& result)
{
    switch (message) {
    case plat::msg::MouseMove: {
        result = 0;
        if (m_Embedded)
            return 1;
        // Where the event says the pointer is: a pointer moved absolutely
        // (a tablet, a remote desktop) may not show in the global pointer
        // state yet.
        plat::Point at = plat::PointFromParam(lParam);
        if (!plat::ClientToScreenPoint(window, at))
            plat::GetPointerPosition(at.x, at.y);
        // One pixel of jitter does not end the saver.
        if (std::abs(at.x - m_StartPosition.x) > 1 || std::abs(at.y - m_StartPosition.y) > 1)
            EndScreenSaver(window);
        return 1;
    }
    case plat::msg::KeyDown:
    case plat::msg::SysKeyDown:
    case plat::msg::LeftButtonDown:
    case plat::msg::RightButtonDown:
    case plat::msg::MiddleButtonDown:
        // A preview takes no input: it belongs to the host's dialog.
        result = 0;
        if (!m_Embedded)
            EndScreenSaver(window);
        return 1;
    case plat::msg::SysCommand:
        if ((wParam & 0xFFF0u) != plat::sc::ScreenSave)
            return 0;
        // No second saver over this one.
        result = 0;
        return 1;
    case WM_USER_SSVCREATE:
        if (plat::HighHalf(wParam) != c_SSvMsgTag)
            return 0;
        plat::SetForegroundWindowHandle(window);
        result = 0;
        return 1;
    default:
        return 0;
    }
}

void Area_ScreenSaver::DoIDM_FILE_ACTIVATESSV()
{
    RecordStandInCall("Area_ScreenSaver::DoIDM_FILE_ACTIVATESSV");
    FuzloApp::AskForArea("Screen Saver");
}

void Area_ScreenSaver::DoIDM_OPTIONS_SCREENSAVER()
{
    RecordStandInCall("Area_ScreenSaver::DoIDM_OPTIONS_SCREENSAVER");
}

void Area_ScreenSaver::DoPhysics(ZuraSprite* zura) const
{
    if (zura != nullptr)
        zura->Do2DPhysics();
}

/*
 * Shows the world in a popup window of its own, across the display or inside a host's window, and
 * ends that state on input, Close or the window's destruction. A tagged activation message asks
 * g_Oberon for this area. RealGoToArea then prepares pointer, password routine, window and stage
 * before it sets m_inScreenSaver, which opens the way for input to reach HandleScreenSaverMessage.
 * EndScreenSaver clears that flag and asks for the way back or for the program's end, while
 * RealExitArea does the undoing. m_SaverWindow, m_Embedded, m_WindowSetUp and m_PointerHidden
 * record what has been done, so that leaving undoes just that.
 */
#include "World/Area_ScreenSaver.h"

#include "Objects/ZuraSprite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Dialogs/SplashScreen.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Clock.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

bool IsPreview()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_preview;
}

bool LaunchedAsSaver()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
}

// The saver window's title: a blank and the program's file name without
// its extension.
std::string SaverWindowTitle()
{
    char name[32] = {};
    GetFilenameWOExtension(name, "Cubbit.exe");
    return std::string(" ") + name;
}

// The menu commands' warnings: captions, headings and error texts.
constexpr int cSsvOptionsCaption = 5517; // "Error Opening Screen Saver Options"
constexpr int cSsvOptionsHeading = 5518;
constexpr int cSsvSelectCaption = 5508;  // "Please Select Screen Saver"
constexpr int cSsvSorryHeading = 5513;   // "Sorry:  "
constexpr const char* cSsvSettingsProgram = "rundll32.exe";

// A failed open reported as the saver's commands do: missing file, out of
// memory, or the code itself.
void ReportSaverOpenFailure(intptr_t code, const char* missing, int caption, int heading)
{
    if (code == plat::se::FileNotFound || code == plat::se::PathNotFound || code == plat::se::DllNotFound)
        WarnErr::WarningMessageString(eErrFileNotFound, missing, caption, heading);
    else if (code == plat::se::OutOfMemory)
        WarnErr::WarningMessageString(eErrOutOfMemory, "an unknown number of", caption, heading);
    else
        WarnErr::WarningMessageString(eErrUndefined, std::to_string(code).c_str(), caption, heading);
}

// The stub's window, when the handle it sent names a live one.
plat::WindowHandle LiveRequester(intptr_t value)
{
    // The number came in a message and may name a window that has closed since, so it is checked
    // at the time of use instead of once on arrival.
    auto window = reinterpret_cast<plat::WindowHandle>(value);
    return plat::IsLiveWindow(window) ? window : nullptr;
}

} // namespace

Area_ScreenSaver::Area_ScreenSaver() = default;

void Area_ScreenSaver::RealInitArea()
{
    SetAreaName("Screen Saver");
    Area::RealInitArea();
}

bool Area_ScreenSaver::UsesBackground() const
{
    // RealGoToArea reads the same setting the other way round for SetSolid: a solid stage goes
    // with no background.
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_ssvUseWallpaper;
}

Area_ScreenSaver::~Area_ScreenSaver()
{
    RestorePointer();
    // The member is cleared before the window is destroyed, so that a Destroy message no longer
    // matches m_SaverWindow in HandleWindozMessage and does not pass for the end of a running
    // saver.
    if (m_SaverWindow != nullptr) {
        plat::WindowHandle window = m_SaverWindow;
        m_SaverWindow = nullptr;
        plat::DestroyWindowObject(window);
    }
}

bool Area_ScreenSaver::OpenPreviewWindow(std::string& reason)
{
    // No null check here: IsPreview has already made sure that g_SSvGlobals exists, and a new
    // caller must do the same.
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
    plat::WindowHandle window = plat::CreateWindowOf(c_ShellWindowClass, SaverWindowTitle().c_str(), plat::ws::Popup,
                                                     0, 0, 0, width, height, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        reason = "the preview window could not be made";
        return false;
    }
    // A window the host does not take is destroyed at once. The members are set after this last
    // test, so a failure leaves m_SaverWindow null and m_Embedded false.
    if (!plat::EmbedInForeignWindow(window, host)) {
        plat::DestroyWindowObject(window);
        reason = "host window " + std::to_string(host) + " did not take the preview";
        return false;
    }
    // A window set here makes SetUpMyWindow skip making a full-screen one. m_Embedded then turns
    // off pointer hiding, top-most placement and ending by input.
    m_SaverWindow = window;
    m_SaverRect = XRect(0, 0, width, height);
    m_Embedded = true;
    return true;
}

void Area_ScreenSaver::HidePointer()
{
    if (g_ShlGlobals->m_debugScreenSaver || m_Embedded || m_PointerHidden)
        return;
    // One call may not be enough, because the platform counts shows and hides. If the calls return
    // 1, 0 and -1, the pointer is gone after the third.
    while (plat::ShowPointer(false) >= 0) {
    }
    m_PointerHidden = true;
}

void Area_ScreenSaver::RestorePointer()
{
    if (!m_PointerHidden)
        return;
    // The flag makes this harmless to call twice, as happens when EndScreenSaver and later
    // RealExitArea both restore the pointer. The loop stops at the first count that is not
    // negative.
    m_PointerHidden = false;
    while (plat::ShowPointer(true) < 0) {
    }
}

void Area_ScreenSaver::RepaintFromBackground()
{
    if (g_Stage == nullptr)
        return;
    XDrawPort::ScreenPortScope port;
    if (XDrawPort::theirScreenDrawPort != nullptr)
        g_Stage->CopySavePort(*XDrawPort::theirScreenDrawPort, g_ShlGlobals->m_shlRect);
}

void Area_ScreenSaver::TellRequester(uint32_t message, intptr_t lParam)
{
    if (g_SSvGlobals == nullptr)
        return;
    if (plat::WindowHandle requester = LiveRequester(g_SSvGlobals->m_requesterWindow))
        plat::PostWindowMessage(requester, message, plat::MakeParam(0, c_SSvMsgTag), lParam);
}

// The order matters: the shell rectangle is saved before SetUpMyWindow replaces it, and
// m_inScreenSaver is set after the transitory entry, so messages caused by the set-up cannot end
// the saver before it runs.
void Area_ScreenSaver::RealGoToArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (IsPreview()) {
        std::string reason;
        // Leaving here keeps m_WindowSetUp false, so RealExitArea will not put back a shell
        // rectangle that this entry did not save.
        if (!OpenPreviewWindow(reason)) {
            std::fprintf(stderr, "Cubbit: cannot show a screen-saver preview here: %s\n", reason.c_str());
            g_FuzloApp.QuitAfterFailure();
            return;
        }
    }
    // A preview leaves the pointer alone: it belongs to the host's dialog.
    HidePointer();
    int32_t x = 0;
    int32_t y = 0;
    plat::GetPointerPosition(x, y);
    // Mouse movement is measured from this point, in screen coordinates.
    m_StartPosition = XPoint(x, y);
    // The routine only when the end is to ask for the password.
    if (g_SSvGlobals == nullptr || !g_SSvGlobals->m_checkPassword) {
        m_PasswordRoutine = nullptr;
    } else if (!m_PasswordRoutine) {
        // The service is opened once and kept for later entries; the routine is looked up again
        // whenever it is empty. If either is missing, DoPasswordCheck lets the saver end.
        if (m_PasswordService == nullptr)
            m_PasswordService = plat::OpenSaverPasswordService();
        if (m_PasswordService != nullptr)
            m_PasswordRoutine = m_PasswordService->FindRoutine();
    }
    m_SavedShlRect = shl.m_shlRect;
    SetUpMyWindow();
    if (g_Stage != nullptr)
        g_Stage->SetSolid(g_SSvGlobals == nullptr || !g_SSvGlobals->m_ssvUseWallpaper);
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(cCursorArrow, true);
    // This call records the area the player came from in m_PreviousArea, which EndScreenSaver uses
    // for the way back.
    Area_Transitory::RealGoToArea();
    shl.m_inScreenSaver = true;
    shl.m_frameCountdown = 0;
    // Stays set while the saver runs: its window is not an area's placement.
    s_WMWinPosNoUpdate = true;
    ShowMyWindow();
    if (LaunchedAsSaver())
        DestroySplashScreen();
    if (!m_Embedded) {
        // Posted, so it is handled after this entry has finished; HandleScreenSaverMessage then
        // brings the window to the front. It gets there because m_inScreenSaver is already set.
        plat::PostWindowMessage(m_SaverWindow, WM_USER_SSVCREATE, plat::MakeParam(0, c_SSvMsgTag), 0);
        TellRequester(WM_USER_SSVWINDOW, reinterpret_cast<intptr_t>(m_SaverWindow));
    }
}

void Area_ScreenSaver::SetUpMyWindow()
{
    CShlGlobals& shl = *g_ShlGlobals;
    s_WMWinPosNoUpdate = true;
    // From here until RealExitArea, WM_USER_SSVASKSTABLE is answered with 0 unless the shell is
    // marked minimised.
    m_Valid = false;
    // A window that exists already is the preview's, made by OpenPreviewWindow together with its
    // rectangle.
    if (m_SaverWindow == nullptr) {
        m_SaverRect = shl.m_displayRect;
        const XRect& r = m_SaverRect;
        m_SaverWindow = plat::CreateWindowOf(c_ShellWindowClass, SaverWindowTitle().c_str(), plat::ws::Popup, 0,
                                             r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                             nullptr);
        if (m_SaverWindow == nullptr) {
            // Nothing changed yet: the main window still has its frame and
            // menu, and drawing stays in it.
            s_WMWinPosNoUpdate = false;
            // RealGoToArea hid the pointer before it called this method.
            RestorePointer();
            RaiseEngineError(eErrGDI, "CreateWindow");
        }
    }
    // From this point the shell rectangle and the drawing window change, and RealExitArea has to
    // put them back.
    m_WindowSetUp = true;
    // Read before the main window is hidden and m_minimized cleared below. A start over full
    // screen does not count as minimised, because Area_Fullscreen minimises its window itself when
    // another program becomes active; RealExitArea restores that case separately.
    if (g_SSvGlobals != nullptr)
        g_SSvGlobals->m_ssvAreaState = !m_SSvStartedOverFullScreen && plat::IsWindowMinimized(shl.m_hMainWindow);
    shl.m_minimized = false;
    SetDrawingWindow(m_SaverWindow);
    shl.SetShlRect(m_SaverRect);
    if (g_Stage != nullptr)
        g_Stage->FillStage(eShlModeScreenSaver);
    if (!m_Embedded) {
        // NoMove and NoSize make the four zeros meaningless: only the stacking changes. In debug
        // mode other windows can still be raised above the saver.
        plat::PlaceWindow(m_SaverWindow, shl.m_debugScreenSaver ? plat::kNotTopMost : plat::kTopMost, 0, 0, 0, 0,
                          plat::swp::NoMove | plat::swp::NoSize);
    }
    plat::ShowOrHideWindow(shl.m_hMainWindow, plat::show::Hide);
    // RealGoToArea sets the flag again before it shows the window, and RealExitArea clears it at
    // the end.
    s_WMWinPosNoUpdate = false;
}

void Area_ScreenSaver::ShowMyWindow()
{
    if (m_SaverWindow == nullptr)
        return;
    if (m_Embedded) {
        // Shown without being activated, so the host's dialog keeps the keyboard.
        plat::ShowOrHideWindow(m_SaverWindow, plat::show::ShowNA);
        return;
    }
    plat::ShowOrHideWindow(m_SaverWindow, plat::show::Show);
    plat::BringWindowToFront(m_SaverWindow);
}

void Area_ScreenSaver::RealExitArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    // Characters let go of what they hold; what was made for the saver only,
    // and every toy, goes.
    zqvector<XTSmartPtr<ZuraSprite*>> sprites;
    // Two passes are made: characters first let go of their things, and then a fresh list is taken
    // to find the toys. Sprites are marked for deletion, not deleted, while the list is walked.
    GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* zura = sprites[i].Get();
        if (zura == nullptr || !(zura->GetIsFuzlo() || zura->GetIsMice() || zura->GetIsBaby()))
            continue;
        if (auto* chrz = dynamic_cast<CharacterSprite*>(zura))
            chrz->DetachSprites(-1, 666);
        // Mice let go like the others but are not marked here. Fuzlos and babies without the
        // DontSave flag stay.
        if ((zura->GetIsFuzlo() || zura->GetIsBaby()) && (zura->GetLoadFlag() & eLoadFlag_DontSave) != 0)
            zura->SetShouldIBeDeleted(true);
    }
    sprites.RemoveAll();
    GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* zura = sprites[i].Get();
        // g_Case is left out by name, so it outlives the toys even if it answers GetIsVoda as they
        // do.
        if (zura != nullptr && zura != g_Case.Get() && zura->GetIsVoda())
            zura->SetShouldIBeDeleted(true);
    }
    if (g_SSvGlobals != nullptr && g_SSvGlobals->m_ssvUseWallpaper && shl.m_hMainWindow != nullptr) {
        if (plat::DcHandle dc = plat::OpenWindowContext(shl.m_hMainWindow)) {
            plat::Rect client;
            if (plat::GetWindowClientRect(shl.m_hMainWindow, client))
                plat::FillArea(dc, client, plat::WhiteBrush());
            plat::CloseWindowContext(shl.m_hMainWindow, dc);
        }
    }
    // Skipped when set-up did not get as far as changing these, for m_SavedShlRect may then hold
    // nothing from this entry.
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
    // EndScreenSaver has usually cleared this already, but the area can also be left without it,
    // by another move.
    shl.m_inScreenSaver = false;
    RestorePointer();
    // The base class gives the main window its frame and menu back and leaves it hidden, so the
    // minimised and full-screen cases below must come after it.
    Area_Transitory::RealExitArea();
    if (m_WindowSetUp && g_SSvGlobals != nullptr && g_SSvGlobals->m_ssvAreaState) {
        // Started over a minimised window: minimised it stays, and quiet.
        shl.m_minimized = true;
        if (g_Case.Get() != nullptr)
            ZuraSprite::s_Sound.XSoundStopAll();
    }
    // Brings back the window that Area_Fullscreen minimised when the stub became active. This case
    // and the one above exclude each other, since SetUpMyWindow leaves m_ssvAreaState false for a
    // full-screen start.
    if (m_SSvStartedOverFullScreen) {
        plat::ShowOrHideWindow(shl.m_hMainWindow, plat::show::Restore);
        m_SSvStartedOverFullScreen = false;
        shl.m_minimized = false;
    }
    // Lets a stub see that drawing has resumed: if the saver ends at frame 500, the answer to
    // WM_USER_SSVASKSTABLE is 0 while the frame number is still 500 and 1 from frame 501, unless
    // the shell is minimised.
    m_Last = shl.m_frameTick;
    m_Valid = true;
    m_WindowSetUp = false;
    m_Embedded = false;
    s_WMWinPosNoUpdate = false;
}

void Area_ScreenSaver::EndScreenSaver(plat::WindowHandle window)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // The area changes later than the input that ends it. The flag cleared below makes further
    // keys or movements in between do nothing.
    if (!shl.m_inScreenSaver)
        return;
    if (g_SSvGlobals != nullptr && g_SSvGlobals->m_checkPassword) {
        RestorePointer();
        // After a refusal the saver goes on. The start position is taken anew, since the pointer
        // may have moved during the dialog and the next small movement would otherwise count as a
        // large one.
        if (!DoPasswordCheck(window)) {
            HidePointer();
            int32_t x = 0;
            int32_t y = 0;
            plat::GetPointerPosition(x, y);
            m_StartPosition = XPoint(x, y);
            return;
        }
    }
    shl.m_inScreenSaver = false;
    RestorePointer();
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->JumpCutToCursor(0, true);
    // Started only as a saver, the program has no room to go back to, so it quits and the
    // requester gets no message.
    if (LaunchedAsSaver()) {
        g_FuzloApp.SetWantToQuit();
        return;
    }
    // The requester first learns that the main window is now the one to keep in front, and then
    // that the saver is done.
    TellRequester(WM_USER_SSVWINDOW, reinterpret_cast<intptr_t>(shl.m_hMainWindow));
    TellRequester(WM_USER_SSVDONE, 0);
    // The previous area may be gone, and going back to this area would start the saver again; both
    // cases lead to the playroom.
    Area* back = m_PreviousArea.Get();
    if (back == nullptr || back == this)
        g_Oberon.SetHere("Playroom");
    else
        g_Oberon.SetHere(*back);
}

// Refuses while a dialog is up and for 200 ms after the last one, so that input left over from the
// dialog does not open another. The unsigned difference survives the wrap of the clock: from
// 0xFFFFFFF0 to 0x10 it is 32, still within the gap.
bool Area_ScreenSaver::DoPasswordCheck(plat::WindowHandle window)
{
    if (m_CheckSSPassword)
        return false;
    if (!m_PasswordRoutine)
        return true;
    // Unsigned: the clock wraps.
    if (m_PasswordChecked && plat::Milliseconds() - m_LastPasswordCheck < cPasswordRetryMs)
        return false;
    // Set before the routine runs, because messages handled during the dialog can lead back here.
    // Paint also depends on it to redraw the window while frames are stopped.
    m_CheckSSPassword = true;
    // No frame runs while the dialog is up; a skip already pending (a modal
    // dialog beneath the saver) is put back afterwards.
    int32_t* skip = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_SkipTimerMsg : nullptr;
    const int32_t skipBefore = skip != nullptr ? *skip : 0;
    if (skip != nullptr)
        *skip = -1;
    plat::WindowMessage pending;
    // Takes out a timer message that was queued before the skip was set.
    plat::PeekWindowMessage(pending, window, plat::msg::Timer, plat::msg::Timer, plat::peek::Remove);
    RepaintFromBackground();
    const bool accepted = m_PasswordRoutine(window);
    if (skip != nullptr)
        *skip = skipBefore;
    m_CheckSSPassword = false;
    // Read after the routine returns, so the gap runs from the dialog's end, however long it was
    // open.
    m_LastPasswordCheck = plat::Milliseconds();
    m_PasswordChecked = true;
    return accepted;
}

void Area_ScreenSaver::DoWM_USER_SSVACTIVATE(plat::WindowHandle window, uintptr_t wParam, intptr_t lParam)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // The save stands between lock and unlock, so nothing may return early from between them. It
    // is done even if the saver then cannot start.
    DirSpyTask::LockAdoptedBabys();
    FuzloInfo::SaveAdoptedPets();
    DirSpyTask::UnlockAdoptedBabys(false);
    m_SSvStartedOverFullScreen = false;
    if (!shl.m_inScreenSaver && shl.m_started && g_SSvGlobals != nullptr) {
        // The low half of wParam asks for the password; the high half carries the tag that
        // HandleWindozMessage has checked. The menu sends a low half of 0 and so gets no password.
        g_SSvGlobals->m_checkPassword = plat::LowHalf(wParam) != 0;
        g_SSvGlobals->m_requesterWindow = lParam;
        // The stub's window just above ours: the saver starts over full
        // screen, which comes back at its end.
        const std::vector<plat::WindowHandle> order = plat::TopLevelWindows();
        // Starts at 1 because the entry before is looked at. With the order stub, main, the main
        // window is found at 1 and the stub at 0, which counts as full screen if that is the
        // current area. A main window at the top has nothing above it and does not match.
        for (size_t i = 1; i < order.size(); ++i) {
            if (order[i] != window)
                continue;
            if (lParam != 0 && reinterpret_cast<intptr_t>(order[i - 1]) == lParam && g_Oberon.HasHere() &&
                std::strcmp(g_Oberon.GetHere().GetAreaName(), "Fullscreen") == 0)
                m_SSvStartedOverFullScreen = true;
            break;
        }
        // No second request is made when the move to this area is already under way.
        if (g_Oberon.GetMove() != this)
            g_Oberon.SetHere(*this);
        return;
    }
    // A start that is refused, for instance because the saver already runs, is answered as done,
    // so that the requester does not go on waiting.
    if (plat::WindowHandle requester = LiveRequester(lParam))
        plat::PostWindowMessage(requester, WM_USER_SSVDONE, plat::MakeParam(0, c_SSvMsgTag), 0);
}

int Area_ScreenSaver::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam, intptr_t& result)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // Worked out for every message but used for the private ones alone. Without the tag they
    // return 0, which means not handled, and leave result untouched.
    const bool tagged = plat::HighHalf(wParam) == c_SSvMsgTag;
    switch (message) {
    case WM_USER_SSVASKSTABLE:
        if (!tagged)
            return 0;
        result = shl.m_minimized || (m_Valid && shl.m_frameTick != m_Last) ? 1 : 0;
        return 1;
    case WM_USER_SSVACTIVATE:
        if (!tagged)
            return 0;
        DoWM_USER_SSVACTIVATE(window, wParam, lParam);
        result = 0;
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
        // Cleared first, because the window is already going and RealExitArea must not destroy it
        // a second time.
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
    // Input matters only while the saver runs; at other times it is left to the usual handling.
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
        // The event gives client coordinates while m_StartPosition is on the screen, so they are
        // converted first, with the global pointer position as the fallback. From a start at (400,
        // 300), a move to (401, 299) is ignored and one to (402, 300) ends the saver.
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
        // The system uses the low four bits of a SysCommand for itself, so they are masked off:
        // 0xF142 and 0xF140 compare alike.
        if ((wParam & 0xFFF0u) != plat::sc::ScreenSave)
            return 0;
        // No second saver over this one.
        result = 0;
        return 1;
    case plat::msg::Paint: {
        // Outside the password dialog, painting is left to the usual handling. During it no frame
        // runs, so uncovered parts are filled here from the stage.
        if (!m_CheckSSPassword)
            return 0;
        plat::PaintInfo paint;
        plat::BeginWindowPaint(window, paint);
        RepaintFromBackground();
        plat::EndWindowPaint(window, paint);
        result = 0;
        return 1;
    }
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
    if (g_ShlGlobals == nullptr)
        return;
    // Goes the same way as a stub's activation. A zero lParam names no requester, which also rules
    // out the full-screen test in DoWM_USER_SSVACTIVATE.
    plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, WM_USER_SSVACTIVATE, plat::MakeParam(0, c_SSvMsgTag), 0);
}

void Area_ScreenSaver::DoIDM_OPTIONS_SCREENSAVER()
{
    // With the settings window already open, nothing is registered: the player is warned and that
    // window is brought to the front.
    if (plat::WindowHandle open = plat::FindDisplaySettingsWindow()) {
        WarnErr::WarningMessage(eErrDisplayPropertiesOpen, cSsvSelectCaption, cSsvSorryHeading);
        plat::SetForegroundWindowHandle(open);
        return;
    }
    plat::SystemSaverRegistration* registration = plat::SystemSaverRegistrationService();
    if (registration == nullptr) {
        ReportSaverOpenFailure(plat::se::FileNotFound, plat::kNoSaverRegistrationText, cSsvOptionsCaption,
                               cSsvOptionsHeading);
        return;
    }
    const std::string program = plat::ModuleFileName(plat::ProgramModule());
    registration->SetBootSaver(program);
    registration->SwitchSaverOn();
    const intptr_t opened =
        registration->OpenSaverSettings(g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr);
    // Follows the ShellExecute convention, in which values up to 32 are error codes and larger
    // ones mean success.
    if (opened <= 32)
        ReportSaverOpenFailure(opened, cSsvSettingsProgram, cSsvOptionsCaption, cSsvOptionsHeading);
}

void Area_ScreenSaver::DoPhysics(ZuraSprite* zura) const
{
    if (zura != nullptr)
        zura->Do2DPhysics();
}

#pragma once
// The screen saver, the area "Screen Saver" (shell mode 3). While it is
// current the world is drawn in a window of its own that covers the whole
// screen, the pointer is hidden, and the first key, mouse button or mouse
// movement of more than one pixel ends it: back to the area the player was
// in, or the end of the program when it was started only to be the screen
// saver.
//
// As a preview (started with "/sp<window number>") the saver window is shown
// inside the host's window instead, with the host window's size; input does
// not end it there, the host does (Close on the window or a termination
// request).
//
// A saver stub (any program that sends the private messages below) starts
// the saver with WM_USER_SSVACTIVATE, asking for the password at the end or
// not and naming its window; the menu's "Activate Screen Saver Now" posts
// the same activation to our own main window. The password comes from the
// desktop's password service (Platform/System/SaverServices.h), which this
// desktop lacks: the saver then ends at the first input.

#include <cstdint>
#include <string>

#include "Foundation/XTRect.h"
#include "Platform/System/SaverServices.h"
#include "World/Area_Transitory.h"

// The private messages of the screen saver. Each carries c_SSvMsgTag in the
// high half of its first parameter and is ignored without it.
constexpr uint32_t WM_USER_SSVACTIVATE = 0x857;  // a saver stub asks the saver to start
constexpr uint32_t WM_USER_SSVWINDOW = 0x858;    // to the stub: the window to keep in front
constexpr uint32_t WM_USER_SSVCREATE = 0x859;    // to the saver window: it is up, come to the front
constexpr uint32_t WM_USER_SSVDONE = 0x85A;      // to the stub: the saver has ended
constexpr uint32_t WM_USER_SSVASKSTABLE = 0x85B; // is the program running and drawing? (the answer)
constexpr uint32_t WM_USER_SSVRELOAD = 0x85C;    // read the screen-saver settings again
constexpr uint32_t c_SSvMsgTag = 0x5A53;

class Area_ScreenSaver : public Area_Transitory {
public:
    // The gap between the end of a password dialog and the next one.
    static constexpr uint32_t cPasswordRetryMs = 200;

    Area_ScreenSaver();
    ~Area_ScreenSaver() override;

    // Flat physics: the screen saver has no floor.
    void DoPhysics(ZuraSprite* zura) const override;
    // Names the area "Screen Saver", then the common set-up.
    void RealInitArea() override;
    // The plain host update: none of a room's own per-frame work.
    void RunUpdate() override { Host::RunUpdate(); }
    // The playpen wallpaper only while "SSV Use Wallpaper" is on.
    bool UsesBackground() const override;
    EShlMode GetShlMode() const override { return eShlModeScreenSaver; }
    // The toy chest, the button bar and the characters stay out of the
    // saver, and it has no go-to menu.
    bool GetMoveCase() const override { return false; }
    bool GetMoveBBar_X1() const override { return false; }
    bool GetMoveChrz() const override { return false; }
    bool GetFuzloMenuEnabled() const override { return false; }
    void HideChrz() override {}
    // The common entry code does not show the main window: the saver shows
    // its own window itself.
    bool GetShowWind() const override { return false; }
    void ShowMyWindow() override;
    void AdjustNormalOrigin() override {}
    using Area::AdjustNormalOrigin;
    // Pointer hidden (unless "Debug Screen Saver"), start position, password
    // routine by the check-password flag, the saver window up, the stage
    // solid unless "SSV Use Wallpaper", the transitory entry, running; then
    // the saver window is brought to the front and the requester told.
    void RealGoToArea() override;
    // Characters let go, toys and saver-only babies and pets deleted, the
    // drawing back in the main window, the saver window gone, the transitory
    // exit; minimised or full screen again as it was at the start.
    void RealExitArea() override;
    void SetUpMyWindow() override;
    // The private messages (with the tag only), the saver window's end, and
    // while running HandleScreenSaverMessage.
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result) override;
    // Input while the saver runs: what ends it.
    int HandleScreenSaverMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 intptr_t& result);
    // A stub's (or the menu's) activation: the babies saved, then the saver
    // asked for at the next frame; "done" to the requester when it cannot
    // start.
    void DoWM_USER_SSVACTIVATE(plat::WindowHandle window, uintptr_t wParam, intptr_t lParam);
    // Ends a running saver, after the password when one is asked for: the
    // program quits when it was started as the screen saver, else the world
    // goes back to the previous area (or "Playroom") at the next frame.
    void EndScreenSaver(plat::WindowHandle window);
    // Whether the saver may end: true without a password routine; false
    // while a check runs or within 200 ms of the last one.
    bool DoPasswordCheck(plat::WindowHandle window);

    // The menu's "Activate Screen Saver Now": posts the activation (no
    // password, no requester) to our own main window.
    static void DoIDM_FILE_ACTIVATESSV();
    // Makes the program the desktop's screen saver through the registration
    // service; without one (always here) a warning tells so.
    static void DoIDM_OPTIONS_SCREENSAVER();

    // True while the password routine runs.
    bool GetCheckSSPassword() const { return m_CheckSSPassword; }
    void SetCheckSSPassword(bool check) { m_CheckSSPassword = check; }

    plat::WindowHandle GetSaverWindow() const { return m_SaverWindow; }
    // Whether the saver window is shown inside a host's window.
    bool GetIsEmbedded() const { return m_Embedded; }
    const XPoint& GetStartPosition() const { return m_StartPosition; }
    bool GetStartedOverFullScreen() const { return m_SSvStartedOverFullScreen; }
    bool HasPasswordRoutine() const { return static_cast<bool>(m_PasswordRoutine); }

private:
    // Preview: makes the saver window with the size of the host's window
    // and shows it inside that window. False, with the reason, when it
    // cannot (no saver window is left then).
    bool OpenPreviewWindow(std::string& reason);
    // Hides or shows the pointer (not with "Debug Screen Saver", nor in a
    // preview).
    void HidePointer();
    void RestorePointer();
    // The whole screen painted from the stage's background layer.
    void RepaintFromBackground();
    // Posts a tagged message to the requester when it names a live window.
    static void TellRequester(uint32_t message, intptr_t lParam);

    bool m_CheckSSPassword = false;  // the password routine runs
    XPoint m_StartPosition;          // pointer position at the start or the last password
    plat::SaverPasswordService* m_PasswordService = nullptr; // opened when first needed
    plat::SaverPasswordRoutine m_PasswordRoutine;            // empty: none
    plat::WindowHandle m_SaverWindow = nullptr;
    XRect m_SavedShlRect;            // the shell rectangle before the saver took the screen
    int32_t m_Last = 0;              // frame number when the saver last ended
    bool m_Valid = false;            // the saver has ended once
    bool m_SSvStartedOverFullScreen = false;
    // The end of the last password dialog on the clock; none before the
    // first.
    uint32_t m_LastPasswordCheck = 0;
    bool m_PasswordChecked = false;
    XRect m_SaverRect;               // the saver window's client area (the screen, or the host's window)
    // Undo on leaving what entering did.
    bool m_WindowSetUp = false;
    bool m_PointerHidden = false;
    bool m_Embedded = false;
};

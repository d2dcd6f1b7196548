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
// No screen-saver password service exists on this platform: the saver never
// asks for a password, and the password-check flag stays off.

#include <cstdint>
#include <string>

#include "Foundation/XTRect.h"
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
    // Flat physics: the screen saver has no floor.
    void DoPhysics(ZuraSprite* zura) const override;
    Area_ScreenSaver();
    ~Area_ScreenSaver() override;

    // Names the area "Screen Saver", then the common set-up.
    void RealInitArea() override;
    // The plain host update: none of a room's own per-frame work.
    void RunUpdate() override { Host::RunUpdate(); }
    // The playpen wallpaper only while "SSV Use Wallpaper" is on.
    bool UsesBackground() const override;
    // The picture of the room the player came from (the playroom when there
    // is none), drawn under the saver's sprites in place of the solid colour.
    void LoadBackground() override;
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
    void RealGoToArea() override;
    void RealExitArea() override;
    void SetUpMyWindow() override;
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result) override;
    // Input while the saver runs: what ends it.
    int HandleScreenSaverMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 intptr_t& result);
    // Ends a running saver: the program quits when it was started as the
    // screen saver, else the world goes back to the previous area (or
    // "Playroom") at the next frame.
    void EndScreenSaver(plat::WindowHandle window);

    // The menu's "Activate Screen Saver Now": asks the world for the
    // "Screen Saver" area, where the saver's activation ends.
    static void DoIDM_FILE_ACTIVATESSV();
    // The screen-saver options. There is no system screen-saver
    // registration on this platform: the call is recorded.
    static void DoIDM_OPTIONS_SCREENSAVER();

    bool GetCheckSSPassword() const { return m_CheckSSPassword; }
    void SetCheckSSPassword(bool check) { m_CheckSSPassword = check; }

    plat::WindowHandle GetSaverWindow() const { return m_SaverWindow; }
    // Whether the saver window is shown inside a host's window.
    bool GetIsEmbedded() const { return m_Embedded; }
    const XPoint& GetStartPosition() const { return m_StartPosition; }

private:
    // Preview: makes the saver window with the size of the host's window
    // and shows it inside that window. False, with the reason, when it
    // cannot (no saver window is left then).
    bool OpenPreviewWindow(std::string& reason);
    // Shows the pointer again when the saver hid it.
    void RestorePointer();

    bool m_CheckSSPassword = false;  // never set: there is no password service
    XPoint m_StartPosition;          // pointer position when the saver started
    plat::WindowHandle m_SaverWindow = nullptr;
    XRect m_SavedShlRect;            // the shell rectangle before the saver took the screen
    XRect m_SaverRect;               // the saver window's client area (the screen, or the host's window)
    int32_t m_Last = 0;              // frame number when the saver last ended
    bool m_Valid = false;            // the saver has ended once
    bool m_SSvStartedOverFullScreen = false;
    // Undo on leaving what entering did.
    bool m_WindowSetUp = false;
    bool m_PointerHidden = false;
    bool m_Embedded = false;
};

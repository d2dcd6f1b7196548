#pragma once
// Areas that are modes of the program's window rather than rooms: while one
// is current the main window is a borderless pop-up over the whole work
// area; leaving gives the window its frame, menu and place back. A
// transitory area remembers the area the player came from.
//
// Area_Fullscreen ("Fullscreen", shell mode 2): the babies play over the
// desktop.

#include "Platform/WindowSystem/Window.h"
#include "World/Area.h"

class Area_Transitory : public Area {
public:
    // Not a play area; no area entered from yet.
    Area_Transitory();
    ~Area_Transitory() override;

    bool GetFuzloMenuEnabled() const override { return false; }
    // The whole work area: no cap of a room's window.
    void GetMaxWindowSize(int32_t& width, int32_t& height) const override;

    // Remembers the area just left, then the common entry.
    void RealGoToArea() override;
    // Frame and menu of the main window back, then the common exit; the next
    // area's entry places and shows the window.
    void RealExitArea() override;
    // Added after Area's slots: turns the main window into the pop-up over
    // the whole work area.
    virtual void SetUpMyWindow();

    // The area that was current before this one was entered; null until
    // then, and once that area is gone.
    Area* GetPreviousArea() const { return m_PreviousArea.Get(); }

    // Redraws at once every visible, not minimised top-level window of ours
    // but `except` (null: every one), then lets 200 ms pass on the clock so
    // that other programs finish painting (they cannot be asked to).
    static void RedrawAllWindowsNow(plat::WindowHandle except);
    // Destroys the modeless dialog that is open, if any.
    static void CloseNonModalDialogs();

protected:
    XTSmartPtr<Area*> m_PreviousArea;
};

class Area_Fullscreen : public Area_Transitory {
public:
    Area_Fullscreen() = default;

    // Names the area "Fullscreen" and clears the screenshot flag, then the
    // common set-up.
    void RealInitArea() override;
    EShlMode GetShlMode() const override { return eShlModeFullScreen; }
    // Flat physics: the desktop picture has no floor.
    void DoPhysics(ZuraSprite* zura) const override;
    // Refresh flag cleared, modeless dialog closed, window set up, the wait
    // cursor, other windows redrawn, the desktop picture taken, the
    // transitory entry, then event 40 to every character.
    void RealGoToArea() override;
    // The desktop picture cannot follow a change of display: the program
    // ends with error 72.
    void AdjustNormalOrigin() override;
    using Area::AdjustNormalOrigin;
    // Losing the activation minimises the window; the next window-position
    // change after that takes the desktop picture again. Escape asks for
    // the room the player came from (LeaveForPreviousRoom) and is handled
    // (1); no other message is.
    int HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                            intptr_t& result) override;

    // Whether the desktop picture is taken again at the next
    // window-position change.
    bool GetRefreshPending() const { return m_RefreshPending; }

    // Asks the world for the room the player came from; the playroom when
    // that is gone or is not a room.
    void LeaveForPreviousRoom();

private:
    bool m_RefreshPending = false; // the screenshot flag
};

#pragma once
// The attic: a room module's room ("Attic.env") with three ledges to lean
// on, a window that opens and shuts, the attic storage closet
// (g_attic_storage_closet) and the toys laid out the first time it is
// filled. The window and the closet exist only while the player is in the
// room and are made anew on every entry.
//
// The class is compiled into the program and into its room module; the
// module's copy runs for the room the module makes.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "World/DownloadArea.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Window.h"


class Area_Attic : public DownloadArea {
public:
    static constexpr const char* cWindowFilm = "Attic\\Attic_Window.flm";
    static constexpr const char* cWindowSounds = "\\Art\\Sprites\\Area\\Attic\\Sounds_Area_Attic_Window.txt";
    static constexpr int cClosetColumns = 3;
    static constexpr int cClosetRows = 3;
    static const int s_closet_left[cClosetColumns * cClosetRows];
    static const int s_closet_top[cClosetColumns * cClosetRows];
    static const int s_closet_right[cClosetColumns * cClosetRows];
    static const int s_closet_bottom[cClosetColumns * cClosetRows];

    Area_Attic();
    ~Area_Attic() override;

    // ---- overrides, in slot order ----

    void RunUpdate() override;
    void RealFillOnce() override;
    // The closet's rectangles laid out anew (the play offset changes with
    // the window's height); the window kept on the background.
    void correct_prop_offsets() override;
    void SetAdjRegion() override;
    // DownloadArea's, then the three ledges (to lean on, no pets).
    void RealInitArea() override;
    void InitTempZura() override;
    void KillTempZura() override;

    Sprite_Window* GetWindow() const { return m_Window.Get(); }
    int32_t GetWindowRecordIndex() const { return m_WindowRecord; }

private:
    XTSmartPtr<Sprite_Window*> m_Window; // owned
    // The window's record in the room's list, -1 before the first entry.
    int32_t m_WindowRecord = -1;
    // The closet this room made (the global holds it while the room is
    // current).
    XTSmartPtr<SpriteAtticStorageCloset*> m_Closet;
    // Between InitTempZura and KillTempZura.
    bool m_Entered = false;
};

#pragma once
// The playroom, where the game starts: a room module's room ("Playroom.env")
// with a window that opens and shuts, a still picture of the world outside,
// the playroom toy closet (g_playroom_toy_closet) and the toys laid out the
// first time it is filled. The decorations and the closet exist only while
// the player is in the room and are made anew on every entry.
//
// The class is compiled into the program and into its room module; the
// module's copy runs for the room the module makes.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "World/DownloadArea.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Dumb_Zura.h"
#include "World/Sprite_Window.h"


class Area_Playroom : public DownloadArea {
public:
    static constexpr const char* cWindowFilm = "Playroom\\Playroom_Wind.flm";
    static constexpr const char* cWindowSounds = "\\Art\\Sprites\\Area\\Playroom\\Sounds_Area_Playroom_Window.txt";
    static constexpr const char* cStaticName = "Static_Wind";
    static constexpr const char* cStaticFilm = "Playroom\\Playroom_Static_Window.flm";
    static constexpr int cClosetColumns = 3;
    static constexpr int cClosetRows = 4;
    static const int s_closet_left[cClosetColumns * cClosetRows];
    static const int s_closet_top[cClosetColumns * cClosetRows];
    static const int s_closet_right[cClosetColumns * cClosetRows];
    static const int s_closet_bottom[cClosetColumns * cClosetRows];

    Area_Playroom();
    ~Area_Playroom() override;

    // ---- overrides, in slot order ----

    void RunUpdate() override;
    void RealFillOnce() override;
    // The closet's rectangles laid out anew (the play offset changes with
    // the window's height); the window and the picture kept on the
    // background.
    void correct_prop_offsets() override;
    void SetAdjRegion() override;
    void RealInitArea() override;
    void InitTempZura() override;
    void KillTempZura() override;

    Sprite_Window* GetWindow() const { return m_Window.Get(); }
    Sprite_Dumb_Zura* GetStaticWindow() const { return m_StaticWindow.Get(); }
    int32_t GetWindowRecordIndex() const { return m_WindowRecord; }

private:
    XTSmartPtr<Sprite_Window*> m_Window;          // owned
    XTSmartPtr<Sprite_Dumb_Zura*> m_StaticWindow; // owned
    // The window's record in the room's list, -1 before the first entry.
    int32_t m_WindowRecord = -1;
    // The closet this room made (the global holds it while the room is
    // current).
    XTSmartPtr<SpritePlayroomToyCloset*> m_Closet;
    // Between InitTempZura and KillTempZura.
    bool m_Entered = false;
};

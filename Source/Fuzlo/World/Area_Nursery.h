#pragma once
// The nursery: a room module's room ("Nursery.env") with the baby's crib, a
// space mobile over it that spins when clicked, the book shelf
// (g_nursery_book_shelf), two windows, ledges and seats for the babies, and
// the toys laid out the first time it is filled. The decorations exist only
// while the player is in the room and are made anew on every entry. Leaving
// the room tells the hand whether an intercom stays behind in it.
//
// The class is compiled into the program and into its room module; the
// module's copy runs for the room the module makes.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "World/DownloadArea.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Crib.h"
#include "World/Sprite_Window.h"
#include "World/Sprite_Dumb_Zura.h"


// The mobile over the crib: a still decoration on its resting group that
// spins once (the groups "Spin", "Spin", "Normal") when the player clicks it
// below its top strip, unless it is still turning.
class Nursery_Mobile : public Sprite_Dumb_Zura {
public:
    static constexpr EAddY cMobileAddY = -20000;
    static constexpr int cTopStrip = 20;
    static constexpr EFoleySound cSpinFoley = 16;

    // The group the mobile rests on ("Normal" in the nursery).
    explicit Nursery_Mobile(const char* restingGroup);
    ~Nursery_Mobile() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void Init(int16_t sessionID, const XLibraryList* list, const char* filmName) override;
    void RunClicks() override;
    // Only the film strip advances: the mobile has no physics.
    void RunUpdate() override;

    // The spin, when the film has finished; else nothing.
    void on_mobile_clicked();
};

class Area_Nursery : public DownloadArea {
public:
    static constexpr const char* cMobileFilm = "Nursery\\Nursery_Space_Mobile.flm";
    static constexpr const char* cCribSounds = "\\Art\\Sprites\\Area\\Nursery\\Sounds_Area_Nursery_Crib.txt";
    static constexpr const char* cRightFilm = "Nursery\\Nursery_R_Wind.flm";
    static constexpr const char* cLeftFilm = "Nursery\\Nursery_L_Wind.flm";
    static constexpr const char* cWindowSounds = "\\Art\\Sprites\\Area\\Nursery\\Sounds_Area_Nursery_Window.txt";
    static constexpr int cShelfCells = 7;
    static const int s_shelf_left[cShelfCells];
    static const int s_shelf_top[cShelfCells];
    static const int s_shelf_right[cShelfCells];
    static const int s_shelf_bottom[cShelfCells];
    // The item type of the intercom.
    static constexpr int cIntercomVoda = 32;

    Area_Nursery();
    ~Area_Nursery() override;

    // ---- overrides, in slot order ----

    void RunUpdate() override;
    void RealFillOnce() override;
    // The shelf's rectangles laid out anew (the play offset changes with
    // the window's height); the mobile and the windows kept on the
    // background (not the crib).
    void correct_prop_offsets() override;
    void SetAdjRegion() override;
    // DownloadArea's, then two ledges and three tables with their seats.
    void RealInitArea() override;
    // The hand's intercom flag, then DownloadArea's leaving.
    void RealExitArea() override;
    void InitTempZura() override;
    void KillTempZura() override;

    Sprite_Crib* GetCrib() const { return m_Crib.Get(); }
    Nursery_Mobile* GetMobile() const { return m_Mobile.Get(); }
    Sprite_Window* GetRightWindow() const { return m_RightWindow.Get(); }
    Sprite_Window* GetLeftWindow() const { return m_LeftWindow.Get(); }

private:
    XTSmartPtr<Sprite_Crib*> m_Crib;          // owned
    XTSmartPtr<Nursery_Mobile*> m_Mobile;     // owned
    XTSmartPtr<Sprite_Window*> m_RightWindow; // owned
    XTSmartPtr<Sprite_Window*> m_LeftWindow;  // owned
    // The shelf this room made (the global holds it while the room is
    // current).
    XTSmartPtr<SpriteNurseryBookShelf*> m_Closet;
    // Between InitTempZura and KillTempZura.
    bool m_Entered = false;
};

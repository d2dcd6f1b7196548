#pragma once
// The dressing room ("Garbstow.env"): the one room in which clothes go on
// characters and come off babies. Each time it becomes the current room it
// builds, around itself, the program's six change-room closets (garments,
// bottoms, socks, the medicine cabinet, diapers and other things) with the
// paging buttons of the garment closet shared by the bottoms and socks
// closets, a mirror that shows what stands to its left, the medicine
// cabinet's doors and a diaper bin that swallows dirty diapers; it takes
// them all down again when the player leaves. A tub goes into the room
// once a run; the room never shifts its art: the play offset stays (0, 0).
//
// The class is compiled into the program and into its room module; the
// module's copy runs for the room the module makes.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "World/DownloadArea.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Dumb_Zura.h"

class ToySprite;

// A mirror on the wall: its frame, and inside the frame's glass (the
// frame's transparent pixels) the stage strip 215 pixels to its left,
// mirrored, taken by the world's reflection step each frame.
class Mirror : public Sprite_Dumb_Zura {
public:
    static constexpr int cReflectionShift = 215;
    static constexpr int cMirrorVoda = 26;

    explicit Mirror(const char* frameName);
    ~Mirror() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // The decoration, then its reflection and mask ports of its own size
    // (none for a frame of no size).
    void Init(int16_t sessionID, const XLibraryList* list, const char* filmName) override;

    XDrawPort* GetReflectPort() const { return m_ReflectPort; }
    XDrawPort* GetMaskPort() const { return m_ReflectMaskPort; }
    const XRect& GetReflectRect() const { return m_ReflectRect; }
};

// The diaper bin: shut ("Closed") or open ("Genie_State1"). A click toggles
// its lid; a dirty diaper held over it opens it once; a dirty diaper dropped
// in (below its picture, within its drop rectangle) is deleted and the lid
// shuts. Anything else dropped there lands.
class DiaperGenie : public Sprite_Bi_State_Zura {
public:
    static constexpr int cDropSides = 5;
    static constexpr int cDropBelow = 90;
    static constexpr int cOpenedBanner = 3;

    DiaperGenie();
    ~DiaperGenie() override;

    // The rectangle given serves as clip and rectangle.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // 2 for a dirty diaper whose draw point lies in the drop rectangle while
    // the bin lies directly in a room; 1 for anything else there; else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    // The base's, then the click rectangle: the picture four times as tall.
    void FixRects(bool force) override;
    // The base's, then the saved state's picture shown at once.
    void Init(int16_t sessionID, const XLibraryList* list, const char* filmName, const char* soundList) override;

    void RunClicks() override;
    // The film only.
    void RunUpdate() override;
    // The diaper is deleted after the frame; the lid shuts with its sound.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* source) override;

    XRect get_drop_rect() const;
    const XRect& GetClickRect() const { return m_ClickRect; }

private:
    void Open();
    void Shut();

    XRect m_ClickRect;
};

// The medicine cabinet's doors: drawn by the cabinet, which takes items only
// while they are open. A click anywhere opens them; only a click on their
// left or right seventh shuts them, so the middle reaches the shelves.
class Medicine_Cabinet_Doors : public Sprite_Bi_State_Zura {
public:
    static constexpr int cEdgeParts = 7;

    Medicine_Cabinet_Doors();
    ~Medicine_Cabinet_Doors() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;

    bool m_FirstRunDone = false;
};

class Area_Garbstow : public DownloadArea {
public:
    static constexpr const char* cSounds = "\\Art\\Sprites\\Area\\Garbstow\\Sounds_Area_Garbstow_Window.txt";
    static constexpr const char* cMirrorFilm = "Garbstow\\ChangeRoom_Mirror.flm";
    static constexpr const char* cGenieFilm = "Garbstow\\Changeroom_Diaper_Genie.flm";
    static constexpr const char* cDoorsFilm = "Garbstow\\ChangeRoom_MedCab.flm";
    static constexpr const char* cTubName = "Sudsvat";

    // The closets' slots in their own coordinates, row by row.
    static const int s_clothes_left[4], s_clothes_top[4], s_clothes_right[4], s_clothes_bottom[4];
    static const int s_bottom_left[4], s_bottom_top[4], s_bottom_right[4], s_bottom_bottom[4];
    static const int s_socks_left[4], s_socks_top[4], s_socks_right[4], s_socks_bottom[4];
    static const int s_medicine_left[3], s_medicine_top[3], s_medicine_right[3], s_medicine_bottom[3];
    static const int s_diaper_left[3], s_diaper_top[3], s_diaper_right[3], s_diaper_bottom[3];
    static const int s_misc_left[15], s_misc_top[15], s_misc_right[15], s_misc_bottom[15];

    Area_Garbstow();
    // The closets left are deleted before the room part.
    ~Area_Garbstow() override;

    // ---- overrides, in slot order ----
    void RealFillOnce() override;
    void correct_prop_offsets() override;
    void SetAdjRegion() override;
    // The play offset stays (0, 0) whatever the window's size.
    void AdjustClipping(int32_t width, int32_t height) override;
    void RealInitArea() override;
    void InitTempZura() override;
    void KillTempZura() override;

    DiaperGenie* GetDiaperGenie() const { return m_DiaperGenie; }
    Medicine_Cabinet_Doors* GetCabinetDoors() const { return m_CabinetDoors; }
    Mirror* GetMirror() const { return m_Mirror; }
    ToySprite* GetBathTub() const { return m_BathTub.Get(); }

    // ---- members, in order ----
    DiaperGenie* m_DiaperGenie;            // owned
    Medicine_Cabinet_Doors* m_CabinetDoors; // owned
    Mirror* m_Mirror;                      // owned
    // The tub made once a run; null until then, while its module is
    // missing (it is tried again at each entry) or once it is gone.
    XTSmartPtr<ToySprite*> m_BathTub;
};

#pragma once
// The adoption centre: a fixed picture with four buttons and a door. The two
// name tags each hold one candidate pet, chosen from a popup of the
// installed breeds; "Adopt Now" asks the shell for the naming-and-adoption
// dialogs (request 4, RunAdoptCertificate after the frame); the fourth button
// opens the go-to-area menu. The door (Sprite_Door) stands in the centre's
// one host slot and is drawn over it.
//
// At most one centre exists, held by g_Adpt. Nothing in the world's start-up
// makes one: its creator constructs it, calls InitAdpt and stores it there.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/XDib.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Handles.h"

class Filmstrip;
class PetSprite;
class Sprite_Door;

class Sprite_Adpt : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 200;
    static constexpr int cNumTags = 2;
    static constexpr int cNumButtons = 4;
    static constexpr int cAdoptNowButton = 2;
    static constexpr int cGoToButton = 3;
    // Popup commands of the breed popup: the first plus the catalogue index.
    static constexpr int cFirstBreedCommand = 3000;
    static constexpr int cLastBreedCommand = 3999;
    // Button states.
    static constexpr int cIdle = 0;
    static constexpr int cHeld = 1;
    static constexpr int cFired = 2;
    static constexpr const char* cFilmPath = "\\Art\\Sprites\\Adpt\\Adpt.flm";
    static constexpr const char* cSoundListPath = "\\Art\\Sprites\\Adpt\\Sounds_Adpt.txt";
    // The label of an empty name tag and its drawing.
    static constexpr const char* cPickAPet = "Pick A Pet";
    static constexpr int cLabelColor = 245;
    static constexpr int cLabelStyle = 1;
    static constexpr int cLabelSize = 1;
    // The pointer a press on a button asks for.
    static constexpr int32_t cPressCursor = 10;
    // The background colour of an adopted pet's head shot.
    static constexpr ColorTypes cHeadShotColor = eColorType_Highlight;

    Sprite_Adpt();
    // Frees the breed pictures and the icon strips; the door is a world
    // sprite of its own and stays.
    ~Sprite_Adpt() override;

    // ---- primary table, in slot order ----
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    void FixRects(bool force) override;
    // The pets of the area the world shows, the first two found, in two
    // entries (empty for none or for one marked for deletion).
    virtual void GetIconList(zqvector<XTSmartPtr<ZuraSprite*>>& list) const;

    // ---- host table ----
    void RunClicks() override;
    void RunUpdate() override;

    // Brings the centre into the world (film strip frame 2, icons, sounds, a
    // one-slot host) and makes its door.
    void InitAdpt(int16_t id);
    // The area holding the centre was entered: the door is shut at once.
    void AreaGoToCode();
    // Makes the first empty tag current; false when both hold a candidate.
    bool PickLoadFuzlo();
    // Makes `tag` current and asks for the breed popup.
    void PickFuzlo(int tag);
    // Makes the candidate of popup command `command` for the current tag.
    // A command outside the catalogue, or no current tag, does nothing.
    bool LoadFuzlo(int command, bool show, bool warn);
    // Marks both candidates for deletion and empties the tags.
    void KillFuzlo();
    // One picture per catalogue entry (null where none could be made).
    void LoadFuzloBMPs();
    void KillFuzloBMPs();
    // The adoption of the candidates, run by the shell after the frame.
    void RunAdoptCertificate();

    short GetButtIndex(int i) const;
    // i is 0 or 1; -1 otherwise.
    short GetIconIndex(int i) const;
    // The icon strips; null when one could not be loaded.
    Filmstrip* GetIconCatF() const { return m_IconCatF; }
    Filmstrip* GetIconCatM() const { return m_IconCatM; }
    Filmstrip* GetIconDogF() const { return m_IconDogF; }
    Filmstrip* GetIconDogM() const { return m_IconDogM; }

    int GetCurrentTag() const { return m_CurrentTag; }
    PetSprite* GetCandidate(int tag) const;
    const XRect& GetButtonRect(int i) const { return m_ButtonRect[i]; }
    int GetButtonState(int i) const { return m_ButtonState[i]; }
    int GetButtonDepth(int i) const { return m_ButtonDepth[i]; }
    const XRect& GetIconRect(int i) const { return m_IconRect[i]; }
    Sprite_Door* GetDoor() const { return m_Door; }
    int32_t GetNumBreedBMPs() const { return m_NumBreedBMPs; }
    plat::BitmapHandle GetBreedBMP(int32_t i) const;

private:
    // The breed picture of catalogue entry k; null when it cannot be made.
    static plat::BitmapHandle MakeBreedBMP(int32_t k);
    void PressButtons(const XPoint& mouse);
    void ReleaseButtons(const XPoint& mouse);
    void TrackHeldButtons(const XPoint& mouse);
    void ReleaseHeldButtonsSilently();
    void ActOnFiredButtons();
    void PlayClick();
    void DrawLabel(XDrawPort& port, const char* text, const XRect& area) const;

    // ---- fields, in order ----
    int m_CurrentTag = -1;
    XTSmartPtr<PetSprite*> m_Candidate[cNumTags];
    XRect m_ButtonRect[cNumButtons];
    int m_ButtonState[cNumButtons] = {};
    int m_ButtonDepth[cNumButtons] = {};
    bool m_ButtonOut[cNumButtons] = {};
    XRect m_IconRect[cNumTags];
    Filmstrip* m_IconCatF = nullptr;
    Filmstrip* m_IconCatM = nullptr;
    Filmstrip* m_IconDogF = nullptr;
    Filmstrip* m_IconDogM = nullptr;
    // One per catalogue entry as the catalogue stood when they were made;
    // the count is kept here, since the catalogue may be rescanned since.
    plat::BitmapHandle* m_BreedBMPs = nullptr;
    int32_t m_NumBreedBMPs = 0;
    Sprite_Door* m_Door = nullptr;
};

// The adoption centre; null while there is none.
extern XTSmartPtr<Sprite_Adpt*> g_Adpt;

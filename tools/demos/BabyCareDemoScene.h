#pragma once
// The baby care demo's scene: the starter baby in the dressing room
// ("Garbstow") in a striped shirt, socks, a cap and the house diaper. A
// left click on a garment takes it off through the baby's own click
// handling into the player's hand, and the garment is laid on the floor;
// a bare baby gets the house diaper back, and a dirty diaper comes off
// dirty (the diaper comes off on the changing table). The scene also sets a
// fever or a pox level (spots appear and fade, frozen under a shirt that
// covers them: a jumper), advances a day of play (the stages in the
// overlay), praises or scolds, carries the dirty diaper into the diaper
// bin, scrubs the baby in the tub-stay state with
// the brush or pours on its head with the watering can, and lifts it out
// in a bubble suit. An overlay lists the baby's state; the program draws it
// as text, the test reads it as data (its checksums carry no text).

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"

class BabySprite;
class BabyCareDemoOverlay;
class DiaperGenie;
class Sprite_Clot_More;
class DownloadArea;
class Ledge;
class PetSprite;
class Sprite_Brus;
class Sprite_Sudsvat_X1;
class Sprite_WCan;
class ToySprite;
class ZuraSprite;
class XDrawPort;
class XStage;

constexpr int cBabyCareDemoWidth = 1024;
constexpr int cBabyCareDemoHeight = 768;

// The start both care scenes share: the seeded run, the screen port and the
// stage, an empty world whose room shown is the room module's, the player's
// hand and the empty sprite. Throws std::runtime_error when the main window
// or the room is missing.
DownloadArea& StartBabyCareWorld(uint32_t seed, const char* roomModule, std::unique_ptr<XDrawPort>& screen,
    std::unique_ptr<XStage>& stage);

// Shows a piece of furniture in the room shown: `place` with the film
// strip's resting frame centred at `at`, fixed (not physical, not
// grabbable). Throws std::runtime_error when the strip does not read.
ToySprite& ShowCarePlace(ToySprite& place, const char* strip, XPoint at);

class BabyCareDemoScene {
public:
    using Segment = DemoScript<BabyCareDemoScene>::Segment;

    // The tools the player scrubs with.
    enum class Tool { None, Brush, Can };

    // Fills `program` with what the scene reads: the art, resources and
    // figures of `starter` (the program folder of the build, bin/) and the
    // pet demo's breed from its folder `demo` (demobreed::PrepareFolder).
    // Throws std::runtime_error naming a missing piece.
    static void PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& demo,
        const std::filesystem::path& program);

    // Needs the shell settings with the main window and the program folder
    // prepared as above. Throws std::runtime_error when a piece of the
    // content is missing.
    explicit BabyCareDemoScene(uint32_t seed = 80);
    ~BabyCareDemoScene();
    BabyCareDemoScene(const BabyCareDemoScene&) = delete;
    BabyCareDemoScene& operator=(const BabyCareDemoScene&) = delete;

    // One step of the script, then one frame of the baby.
    void Step();
    bool ShowFrame();

    // ---- what the script and the keys do ----
    // A left click at the point (a press and its release on the next frame).
    void Click(XPoint at);
    // A click on the first point whose ball, as the baby tests clicks, is
    // one of these.
    void ClickBalls(std::initializer_list<int> balls);
    void Soil();
    void ChangingTable();
    void Fever();
    void Pox(int level);
    void Day();
    void Praise();
    void Scold();
    // Into the tub-stay state, the tool held at the baby's head (None puts
    // it down again).
    void Scrub(Tool tool);
    void LiftOut();
    // The dirty diaper taken off, held over the diaper bin (which opens for
    // it), then let go into it.
    void CarryDirtyDiaperToBin();
    void DropIntoBin();
    // A Pawcap dropped on the dog and one on the cat: each goes on from the
    // garment's list for the pet's own species.
    void DressPets();
    void SetText(bool on);

    // ---- what the test looks at ----
    BabySprite& Baby() { return *m_Baby; }
    XStage& Stage() { return *m_Stage; }
    Sprite_Brus& Brush() { return *m_Brush; }
    Sprite_WCan& Can() { return *m_Can; }
    // The figure garment standing on its mannequin.
    Sprite_Clot_More& FigureGarment() { return *m_FigureGarment; }
    // The dog and the cat of the pet demo's breed standing left of the baby.
    PetSprite& Dog() { return *m_Dog; }
    PetSprite& Cat() { return *m_Cat; }
    // The room's diaper bin, null when its art is missing.
    DiaperGenie* Bin() const;
    // Whether the bin took the dirty diaper.
    bool Binned() const { return m_Binned; }
    // The garments taken off, newest last (null once deleted).
    std::vector<ZuraSprite*> Taken() const;
    std::vector<std::string> Overlay() const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    void RunFrame();
    void PutDownTaken();
    void PlacePets();
    void KeepToolPlaying(ZuraSprite& tool);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Room = nullptr;
    BabySprite* m_Baby = nullptr;
    std::vector<XTSmartPtr<ZuraSprite*>> m_Taken;
    Sprite_Brus* m_Brush = nullptr;
    Sprite_WCan* m_Can = nullptr;
    Sprite_Clot_More* m_FigureGarment = nullptr;
    PetSprite* m_Dog = nullptr;
    PetSprite* m_Cat = nullptr;
    XTSmartPtr<ZuraSprite*> m_Carried;
    bool m_Binned = false;
    // The changing table and the tub the baby stays in, made where the baby
    // is when it is put there (no art of their own yet).
    std::unique_ptr<Ledge> m_Table;
    std::unique_ptr<Sprite_Sudsvat_X1> m_Tub;
    BabyCareDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyCareDemoScene> m_Script;
    bool m_Released = true;
    std::string m_Last;
    int m_Frame = 0;
    uint32_t m_Seed = 0;
};

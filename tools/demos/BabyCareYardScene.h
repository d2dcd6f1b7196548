#pragma once
// The baby care demo's back yard: a room named "Back Yard" (the family
// room's picture, as the yard has no room module yet) with a tub and its
// two floating toys, a changing table, a pillow, a couch and the top of a
// slide, a starter baby dropped onto each. The script takes the diaper off
// the baby on the table and puts it on again, puts a baby on the pillow
// (`Sprite_Pill`) and soon pulls the pillow away, lets the slide's baby
// come down, then has the hands carry that baby off to grandma's house and
// carry a baby in again. An overlay lists each place's
// baby: its state and what it did there (the program draws it as text, the
// test reads it as data).
//
// The demo keeps no baby files: the leaving baby is taken out of the world
// as it passes the window's left edge, before the game would move its file
// (GrandmaTest covers the move), and the returning one is a new baby made
// while the game runs, which the hands carry in as the game does.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class BabyCareYardOverlay;
class BabySprite;
class DownloadArea;
class Ledge;
class Sprite_Pill;
class ToySprite;
class XDrawPort;
class XStage;
class YardBaby;
class YardTub;

class BabyCareYardScene {
public:
    using Segment = DemoScript<BabyCareYardScene>::Segment;

    // The places, and the baby dropped onto each.
    enum Place { Tub, Table, Pillow, Couch, Slide, PlaceCount };

    // Needs the shell settings with the main window and the starter content
    // in the program folder. Throws std::runtime_error when a piece of the
    // content is missing.
    explicit BabyCareYardScene(uint32_t seed = 81);
    ~BabyCareYardScene();
    BabyCareYardScene(const BabyCareYardScene&) = delete;
    BabyCareYardScene& operator=(const BabyCareYardScene&) = delete;

    void Step();
    bool ShowFrame();

    // ---- what the script does ----
    void DropAll();
    void DropOnPillow();
    void DiaperOff();
    void DiaperOn();
    void PullPillow();
    void SendToGrandma();
    void BringBack();
    void SetText(bool on);

    // ---- what the test looks at ----
    // The baby of a place; null once it has left.
    BabySprite* Baby(Place place) const;
    // The baby carried in from grandma's house (null before).
    BabySprite* Returned() const;
    XStage& Stage() { return *m_Stage; }
    DownloadArea& Room() { return *m_Room; }
    std::vector<std::string> Overlay() const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    YardBaby* MakeBaby(int16_t id, const char* name, bool entrance);
    void WatchGoing();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Room = nullptr;
    std::array<YardBaby*, PlaceCount> m_Babies{};
    YardBaby* m_Returned = nullptr;
    // Each place's picture and its seat: the tub is an item, the table,
    // the couch and the slide's top are ledges naming their goals.
    YardTub* m_Tub = nullptr;
    ToySprite* m_Table = nullptr;
    ToySprite* m_Couch = nullptr;
    Sprite_Pill* m_Pillow = nullptr;
    std::unique_ptr<Ledge> m_TableSeat;
    std::unique_ptr<Ledge> m_CouchSeat;
    std::unique_ptr<Ledge> m_SlideTop;
    // What happened, for the overlay.
    std::string m_Going = "-";
    int m_PeakSlideSpeed = 0;
    int m_LastSlideY = 0;
    bool m_Landed = false;
    BabyCareYardOverlay* m_Overlay = nullptr;
    DemoScript<BabyCareYardScene> m_Script;
    int m_Frame = 0;
    uint32_t m_Seed = 0;
};

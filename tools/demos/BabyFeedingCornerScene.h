#pragma once
// The baby feeding demo's kitchen corner, in the family room (no room sets
// out a kitchen yet): the feeding chair with a bowl on its tray, a tub, a
// pillow and a couch, and a starter baby let go over each as the hand lets
// go of one: into the chair and the tub (arrival 12: the tub undresses its
// baby, the garments flying to alternating sides), onto the pillow (13)
// and onto the couch's seat (14). Each glides into place and starts its
// stay. Then the seated baby, sick, is held the medicine dropper to its
// mouth and sucks the medicine, then a milk bottle, which it drinks, and
// last the spoon, dipped into the bowl on the tray and held to its lips
// spoonful after spoonful.
// An overlay lists each place's baby with the states it went through, and
// the dropper and the bottle (the program draws it as text, the test reads
// it as data).

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class BabyFeedingCornerOverlay;
class BabySprite;
class DownloadArea;
class Ledge;
class Sprite_Perchlet_X1;
class Sprite_Pill;
class Sprite_Spoon;
class Sprite_Sudsvat_X1;
class ToySprite;
class XDrawPort;
class XStage;
class ZuraSprite;

class BabyFeedingCornerScene {
public:
    using Segment = DemoScript<BabyFeedingCornerScene>::Segment;

    // The places, and the baby let go over each.
    enum Place { Chair, Tub, Pillow, Couch, PlaceCount };

    // Needs the shell settings with the main window and the starter content
    // in the program folder. Throws std::runtime_error when a piece of the
    // content is missing.
    explicit BabyFeedingCornerScene(uint32_t seed = 78);
    ~BabyFeedingCornerScene();
    BabyFeedingCornerScene(const BabyFeedingCornerScene&) = delete;
    BabyFeedingCornerScene& operator=(const BabyFeedingCornerScene&) = delete;

    void Step();
    bool ShowFrame();

    // ---- what the script does ----
    // Lets each baby go over its place.
    void LetGoOverPlaces();
    // The seated baby falls ill; the dropper, or the milk bottle, is held
    // to its mouth; what is held is let go of.
    void FallIll();
    void HoldDropperOut();
    void HoldBottleOut();
    void HoldSpoonOut();
    void LetGo();
    void SetText(bool on);

    // ---- what the test looks at ----
    BabySprite& Baby(Place place) const;
    // The states each place's baby has been in since it was let go.
    const std::set<int>& StatesSeen(Place place) const { return m_Seen[static_cast<size_t>(place)]; }
    ZuraSprite* Dropper() const { return m_Dropper; }
    ZuraSprite* Bottle() const { return m_Bottle; }
    Sprite_Spoon* Spoon() const { return m_Spoon; }
    int SpoonfulsEaten() const { return m_SpoonfulsEaten; }
    Sprite_Perchlet_X1& FeedingChair() const { return *m_Chair; }
    Ledge& CouchSeat() const { return *m_CouchSeat; }
    XStage& Stage() { return *m_Stage; }
    std::vector<std::string> Overlay() const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    ToySprite* MakeToy(const char* module, XPoint at);
    void HoldOut(ZuraSprite& item, int below);
    XPoint SpoonStep(const XPoint& mouth);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Room = nullptr;
    std::array<BabySprite*, PlaceCount> m_Babies{};
    std::array<std::set<int>, PlaceCount> m_Seen{};
    std::array<int, PlaceCount> m_Garments{};
    Sprite_Perchlet_X1* m_Chair = nullptr;
    Sprite_Sudsvat_X1* m_Tub = nullptr;
    Sprite_Pill* m_Pillow = nullptr;
    std::unique_ptr<Ledge> m_CouchSeat;
    ToySprite* m_Bowl = nullptr;
    ZuraSprite* m_Dropper = nullptr;
    ZuraSprite* m_Bottle = nullptr;
    Sprite_Spoon* m_Spoon = nullptr;
    int m_SpoonfulsEaten = 0;
    // Where the held item is kept: this far below the seated mouth.
    int m_HeldBelow = 0;
    bool m_PressFrame = false;
    // Drinks taken: the seated baby's entries into the sucking state.
    int m_Sucks = 0;
    int m_LastSeated = -1;
    BabyFeedingCornerOverlay* m_Overlay = nullptr;
    DemoScript<BabyFeedingCornerScene> m_Script;
    int m_Frame = 0;
    uint32_t m_Seed = 0;
};

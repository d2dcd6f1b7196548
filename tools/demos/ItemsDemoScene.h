#pragma once
// The items demo's scene: the starter playroom with the house's items made
// as its closets make them (through the catalogue's modules) and played by
// a scripted pointer, one topic after the other. Each topic is a function
// that adds its segments to the script (ItemsDemoBlocks.cpp,
// ItemsDemoMusic.cpp); a topic keeps what it shares between its segments
// in a part of its own. Whole world frames run the items: physics, drops,
// clicks, drawing. What the topics did is kept in the log for the test.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class BabySprite;
class ZuraSprite;
struct PushedEvent;
class DemoTextOverlay;
class ToySprite;
class XDrawPort;
class XStage;

constexpr int cItemsDemoWidth = 1024;
constexpr int cItemsDemoHeight = 768;

// What the topics did, for the test and the caption.
struct ItemsDemoLog {
    // Blocks: the blocks of the tower built, its host's members just after
    // the ball hit it, and whether every block's fall ended.
    int towerBlocks = 0;
    int membersAfterKnock = -1;
    bool fallsEnded = false;
    bool ballRolled = false; // a rolling group was on show
    // Books: one line per page leafed through ("Book p: concepts | reaction").
    std::vector<std::string> pages;
    // Records: one entry per record laid on the player: its song, its
    // style, whether the player took it and played it, and whether it was
    // silent after it was taken off.
    struct Played {
        std::string song;
        int style = 0;
        bool taken = false;
        bool playing = false;
        bool silentWhenOff = false;
    };
    std::vector<Played> records;
    bool restartedByRightClick = false;
    // Piano keys played under the pointer's slide and by the baby; drum
    // beats by the pointer and by the baby, and the drum taken from it.
    std::vector<int> slideKeys;
    std::vector<int> babyKeys;
    int pointerBeats = 0;
    int babyBeats = 0;
    bool drumTakenFromBaby = false;
    // Feeding: the spoonfuls taken from the jar and the stains left; a
    // spoonful clicked off the lying spoon into the hand and dropped back
    // into the bowl (gone, the spoon left empty); the blob
    // one baby threw at the other: the hit baby's record of thrower and
    // blob, the thrower told of its hit, the splat's frames; the dropper
    // handed to the item that takes medicine.
    int spoonfuls = 0;
    int stains = 0;
    bool blobClickedOff = false;
    bool blobBackInBowl = false;
    bool hitRecorded = false;
    bool throwerToldOfHit = false;
    int splatFrames = 0;
    bool dropperGiven = false;

    // Chair and bath: the baby seated, the toys on the tray, the bangs, the
    // chair dragged with its contents; the baby in the tub with its floating
    // toys, the drips seen; the blower's bubbles; the brush's uses.
    bool babySeated = false;
    int trayToys = 0;
    int bangs = 0;
    bool contentsCarried = false;
    bool babyInTub = false;
    int floatingToys = 0;
    bool dripSeen = false;
    int blowerBubbles = 0;
    bool brushUsed = false;

    // Containers: the toys dropped into the basket, the basket carried with
    // them, the toys the chest took from the shelved basket; the chest
    // kinds made, the toys the closed chests swallowed, the hippo's ear; the
    // chew toy's chews, the bone held, the dirty diaper refused.
    int toysInBasket = 0;
    bool basketCarried = false;
    int toysToChest = 0;
    std::vector<std::string> chestKinds;
    int chestSwallows = 0;
    bool hippoEar = false;
    int chews = 0;
    bool boneHeld = false;
    bool dirtyDiaperRefused = false;

    // House: the magnets stuck to the fridge, shown while its door was open
    // and once it was shut, one fallen off and one stuck back; the bird
    // stood in view, fled the pointer and was gone; the bunny hopped in,
    // watched the baby and fled; the intercom on and the plant set down.
    int magnetsStuck = 0;
    int magnetsShownWhileOpen = -1;
    int magnetsShownWhenShut = -1;
    bool magnetPushedOff = false;
    bool magnetStuckBack = false;
    bool birdLanded = false;
    bool birdFled = false;
    bool birdGone = false;
    int bunnyHoppedInTo = -1; // its x where it first sat watching
    bool bunnyWatched = false;
    bool bunnyFled = false;
    bool intercomOn = false;
    bool plantSetDown = false;
};

class ItemsDemoScene {
public:
    using Segment = DemoScript<ItemsDemoScene>::Segment;

    // Needs the shell settings with the main window and the starter
    // content in the program folder. Throws std::runtime_error when a piece
    // of the content is missing.
    explicit ItemsDemoScene(uint32_t seed = 108);
    ~ItemsDemoScene();
    ItemsDemoScene(const ItemsDemoScene&) = delete;
    ItemsDemoScene& operator=(const ItemsDemoScene&) = delete;

    // One step of the script, then one world frame.
    void Step();
    bool ShowFrame();
    // The caption over the room (the program shows it; tests leave it off).
    void SetText(bool on);

    // ---- what the topics use ----
    void AddSegment(std::unique_ptr<Segment> segment) { m_Script.Add(std::move(segment)); }
    // The pointer for the next frame: its point and both buttons.
    void Pointer(const XPoint& at, bool left, bool right = false);
    const XPoint& PointerAt() const { return m_Pointer; }
    // An item of the module made as a closet makes it and put in the room
    // at the point; throws when the module makes none.
    ToySprite* TakeOut(const char* module, const XPoint& at);
    // Lays the item still on the floor at the point (below the horizon).
    static void LayDown(ZuraSprite& item, const XPoint& at);
    // The demo's baby, sitting at the point (made on first use). It
    // chooses nothing itself: the topics drive what it plays.
    BabySprite& Baby(const XPoint& at);
    // A second baby of the same kind, for what two babies do to each other.
    BabySprite& OtherBaby(const XPoint& at);
    // The caption lines shown over the room while a topic wants them.
    std::vector<std::string>& Caption() { return m_Caption; }
    ItemsDemoLog& Log() { return m_Log; }
    // How many times the last frame told the characters `event` about the
    // object (the world's pushed events of that frame).
    int EventsOfLastFrame(const ZuraSprite* about, int event) const;
    // Everything the topic left in the room goes (at the topic's end).
    void ClearRoom();
    // Run when the scene ends, after its world: what a topic made for the
    // whole program (the record colour table) goes with the scene.
    void AtEnd(std::function<void()> end) { m_AtEnd.push_back(std::move(end)); }

    // ---- what the test looks at ----
    XStage& Stage() { return *m_Stage; }
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }

private:
    void RunFrame();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DemoTextOverlay* m_Overlay = nullptr;
    BabySprite* m_Baby = nullptr;
    BabySprite* m_OtherBaby = nullptr;
    DemoScript<ItemsDemoScene> m_Script;
    std::vector<std::string> m_Caption;
    std::vector<PushedEvent> m_LastEvents;
    std::vector<std::function<void()>> m_AtEnd;
    ItemsDemoLog m_Log;
    XPoint m_Pointer;
    bool m_Left = false;
    bool m_Right = false;
    int m_Frame = 0;
    int m_Steps = 0;
    uint32_t m_Seed = 0;
};

// A segment of a fixed number of frames, each handed to the function with
// the segment's frame (1 on the first); the generator starts the segment
// from the scene's seed.
class ItemsDemoSegment : public ItemsDemoScene::Segment {
public:
    using StepFunction = std::function<void(ItemsDemoScene&, int)>;
    ItemsDemoSegment(const char* name, int frames, StepFunction step)
        : m_Name(name), m_Frames(frames), m_Step(std::move(step))
    {
    }
    const char* Name() const override { return m_Name; }
    void Start(ItemsDemoScene& scene) override;
    bool Step(ItemsDemoScene& scene) override
    {
        const int f = scene.SegmentFrame();
        m_Step(scene, f);
        return f >= m_Frames;
    }

private:
    const char* m_Name;
    int m_Frames;
    StepFunction m_Step;
};

// The topics, in the order the demo shows them.
// Blocks: the bucket and the ball from the playroom's toy closet, a tower
// of three pulled from the bucket, the ball rolled into its foot.
void AddItemsDemoBlockScene(ItemsDemoScene& scene);
// Music: a picture book leafed through, records of each style and a wave
// and a MIDI song on the record player, the floor piano and the drum.
void AddItemsDemoMusicScene(ItemsDemoScene& scene);
// Feeding: a jar, a bowl and the spoon from the toy closet, the spoon dipped
// until the jar is empty, each spoonful flung at the wall or the floor; a
// spoonful clicked off the lying spoon and dropped back into the bowl; a
// blob one baby threw splatting on another; the dropper handed over.
void AddItemsDemoFeedingScene(ItemsDemoScene& scene);

// Chair and bath: the baby seated in the feeding chair banging its tray with
// toys and a jar on it, the chair dragged with its contents; the baby in the
// tub between two floating toys, sloshing, bubbles and a drip; the bubble
// blower blowing; the brush held over the baby's head.
void AddItemsDemoBathScene(ItemsDemoScene& scene);
// Containers: the basket filled by the pointer, carried and put on a shelf;
// the frog, hippo and red chests opened, closed and offered a toy; the chew
// toy chewed, the bone held, a dirty diaper refused.
void AddItemsDemoContainersScene(ItemsDemoScene& scene);
// House: letter magnets on a plain kitchen's fridge and freezer doors, a
// wild bird and a bunny the scene makes, the intercom and a potted plant.
void AddItemsDemoHouseScene(ItemsDemoScene& scene);

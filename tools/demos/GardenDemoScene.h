#pragma once
// The garden demo's scene: a room of our own built in code (dirt, grass and
// sand ground, a garden patch where seeds take root, and a window for the
// indoor turn) with the things that grow and move in it, played by a
// scripted pointer, one topic after the other. Each topic is a function
// that adds its segments to the script (the list at the end of this
// header); a topic keeps what it shares between its segments in a part of
// its own. Whole world frames run the items. What the topics did is kept in
// the log for the test.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class DownloadArea;
class ZuraSprite;
class ToySprite;
class XDrawPort;
class XStage;

constexpr int cGardenDemoWidth = 1024;
constexpr int cGardenDemoHeight = 768;

// What the topics did, for the test.
struct GardenDemoLog {
    // Seeds: the stages the seed went through after rooting, whether it was
    // rooted where it lay, eaten back and picked up (uprooted).
    bool seedRooted = false;
    std::vector<int> seedStages;
    int stageAfterEating = -1;
    bool seedPicked = false;
    bool boxRefilled = false;
    // Holes: the depths reached, whether a toy went in and came out, the
    // clumps that played their throw.
    int deepest = -1;
    bool toyBuried = false;
    bool toyTakenOut = false;
    int filledTo = -1;
    int clumps = 0;
    // Butterflies: arrivals, perching, lift-offs at the pointer, leaving.
    int butterflies = 0;
    bool perched = false;
    bool liftedAtPointer = false;
    bool left = false;
    // Toys in the hand: the dancing toy's pom-pom swung (its phase moved),
    // the toy dragged along by it and thrown (the throw told about the
    // pom-pom too); the doll held and resting again; the frames the rattle
    // moved far enough to rattle; the can pouring and the toy it wetted.
    bool pomSwung = false;
    bool dancerDragged = false;
    bool pomThrowTold = false;
    bool dollHeld = false;
    bool dollRested = false;
    int rattleShakes = 0;
    bool canPoured = false;
    bool toyWetted = false;
    // One line per event of note, in order.
    std::vector<std::string> events;
};

class GardenDemoScene {
public:
    using Segment = DemoScript<GardenDemoScene>::Segment;

    // Needs the shell settings with the main window and the starter
    // content in the program folder. Throws std::runtime_error when a piece
    // of the content is missing.
    explicit GardenDemoScene(uint32_t seed = 121);
    ~GardenDemoScene();
    GardenDemoScene(const GardenDemoScene&) = delete;
    GardenDemoScene& operator=(const GardenDemoScene&) = delete;

    // One step of the script, then one world frame.
    void Step();
    bool ShowFrame();

    // ---- what the topics use ----
    void AddSegment(std::unique_ptr<Segment> segment) { m_Script.Add(std::move(segment)); }
    // The pointer for the next frame: its point and the left button.
    void Pointer(const XPoint& at, bool left);
    // Item `index` of the module, made a new toy in the room at the point;
    // throws when the module makes none.
    ToySprite* Make(const char* module, int index, const XPoint& at);
    DownloadArea& Room() { return *m_Room; }
    // The room seen from inside (its window lets butterflies in) or as the
    // outdoors.
    void SetIndoor(bool indoor);
    GardenDemoLog& Log() { return m_Log; }
    void Note(const std::string& line) { m_Log.events.push_back(line); }
    // Everything the topic left in the room goes (at the topic's end).
    void ClearRoom();

    // ---- what the test looks at ----
    XStage& Stage() { return *m_Stage; }
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }

    // The garden patch (adjacency region 2) and the window's frame.
    static constexpr XRect cGarden{380, 520, 660, 700};
    static constexpr XRect cWindow{120, 80, 320, 260};

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Room = nullptr;
    DemoScript<GardenDemoScene> m_Script;
    GardenDemoLog m_Log;
    XPoint m_Pointer;
    bool m_Left = false;
    int m_Frame = 0;
    int m_Steps = 0;
    uint32_t m_Seed = 0;
};

// A segment of a fixed number of frames, each handed to the function with
// the segment's frame (1 on the first); the generator starts the segment
// from the scene's seed.
using GardenDemoSegment = SeededTimedSegment<GardenDemoScene>;

// ---- the topics, in the order the demo shows them ----
// Each is a function in its own file that adds its segments; a new topic is
// one more declaration here, its file, and its call in the scene's list
// (GardenDemoScene.cpp, AddGardenDemoTopics).

// Seeds: a seed rooting in the garden patch and growing, eaten back, picked
// (uprooted); the seed box refilled when emptied (GardenDemoSeeds.cpp).
void AddGardenDemoSeedScene(GardenDemoScene& scene);
// Holes: a hole dug to its depth with clumps thrown out, a toy buried and
// taken out, the hole filled (GardenDemoHoles.cpp).
void AddGardenDemoHoleScene(GardenDemoScene& scene);
// Butterflies: the Flowers bowl, butterflies arriving, perching, lifting off
// at the pointer and leaving (GardenDemoButterflies.cpp).
void AddGardenDemoButterflyScene(GardenDemoScene& scene);
// Toys in the hand: the dancing toy's pom-pom swung and the toy dragged and
// thrown, the doll grabbed and dropped, the rattle shaken, the watering can
// pouring on a toy (GardenDemoHandToys.cpp).
void AddGardenDemoHandToyScene(GardenDemoScene& scene);

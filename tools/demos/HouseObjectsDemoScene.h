#pragma once
// The house-objects demo's scene: a playroom of our own (a wall over a
// wooden floor) that the house's objects are shown in, one part after the
// other. The demo runs a list of segments; each drives the scene (objects,
// the scripted mouse) for some frames and says when it is done. The parts
// of the house add their segments from files of their own, each with one
// line in AddHouseObjectsSegments (HouseObjectsDemoScene.cpp). The demo
// program shows it in a window; a test runs it with the headless backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class Area;
class Filmstrip;
class XDrawPort;
class XStage;

constexpr int cHouseObjectsDemoWidth = 640;
constexpr int cHouseObjectsDemoHeight = 480;
// The first session identifier the demo's parts give the objects they make.
constexpr int16_t cHouseObjectsDemoFirstSessionID = 1000;

class HouseObjectsDemoScene {
public:
    // One part of the demo's script.
    using Segment = DemoScript<HouseObjectsDemoScene>::Segment;

    // The floor line: the wall above it, the floor below.
    static constexpr int cFloorLine = 330;
    // Where the mouse rests between segments.
    static constexpr int cRestX = 320, cRestY = 460;

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window and the shell rectangle 640 by 480, a settings store, and in
    // the program folder the palette and what the segments' objects read.
    // Seeds the project's generator with `seed` once the scene is built.
    explicit HouseObjectsDemoScene(uint32_t seed = 45);
    ~HouseObjectsDemoScene();
    HouseObjectsDemoScene(const HouseObjectsDemoScene&) = delete;
    HouseObjectsDemoScene& operator=(const HouseObjectsDemoScene&) = delete;

    // Appends a segment to the script.
    void AddSegment(std::unique_ptr<Segment> segment);

    // One step of the current segment, then one world frame with the
    // scripted mouse.
    void Step();
    // Draws the room's objects over the background through the stage. False
    // when the screen port could not be opened.
    bool ShowFrame();

    // The scripted mouse: where it is and whether the left button is down;
    // each Step enters it into the shell's mouse history, as the shell does.
    void SetMouse(const XPoint& at, bool left);
    XPoint GetMouse() const { return m_Mouse; }
    bool GetMouseLeft() const { return m_Left; }

    XStage& Stage() { return *m_Stage; }
    Area& Room() { return *m_Room; }
    int Frame() const { return m_Frame; }
    // The frames run in the current segment (0 before its first Step).
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    bool Done() const { return m_Script.Done(); }
    // The current segment, or null when the script is over.
    const Segment* Current() const { return m_Script.Current(); }
    // The segments' names, in order.
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    Area* m_Room = nullptr;
    DemoScript<HouseObjectsDemoScene> m_Script;
    int m_Frame = 0;
    XPoint m_Mouse{cRestX, cRestY};
    bool m_Left = false;
};

// Adds every part's segments to the scene, in the script's order.
void AddHouseObjectsSegments(HouseObjectsDemoScene& scene);

// The parts' segments, each from its own file.
// The cabinet with doors and the crib:
void AddFurnitureSegments(HouseObjectsDemoScene& scene);
// The adoption door and centre:
void AddAdoptionSegments(HouseObjectsDemoScene& scene);
// The record closet:
void AddRecordClosetSegments(HouseObjectsDemoScene& scene);
// The present, the pillows, the picture book and the toy cars:
void AddToySegments(HouseObjectsDemoScene& scene);
// Props, soap bubbles, the bubble suit and footprints:
void AddEffectSegments(HouseObjectsDemoScene& scene);

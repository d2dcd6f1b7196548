#pragma once
// The mouse demo's scene: a room of our own that allows mice and
// cockroaches, with two holes (lairs) in its skirting, a horizon, a piece of
// cheese (food), a jar and a ball; two mice and a cockroach made from the
// starter mouse files fill three of the world's five slots and start in
// their holes. The demo's shell globals are those of a world old enough for
// cockroaches (the frame counter and the first launch). A key brings in a
// dog; a press on a creature dangles it from the hand, letting go drops it.
// The demo program shows it in a window; a test runs it headless.

#include <cstdint>
#include <memory>

#include "Foundation/XTRect.h"

class Area;
class Filmstrip;
class MouseSprite;
class XDrawPort;
class XStage;
class ZuraSprite;

constexpr int cMouseDemoWidth = 640;
constexpr int cMouseDemoHeight = 400;

class MouseDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window and the shell rectangle set to the window's size, and in the
    // program folder the palette and the starter mouse files
    // (FzlFiles/Mouse). Seeds the project's generator with `seed`. A file
    // that fails to load throws the engine's error.
    explicit MouseDemoScene(uint32_t seed = 70);
    ~MouseDemoScene();
    MouseDemoScene(const MouseDemoScene&) = delete;
    MouseDemoScene& operator=(const MouseDemoScene&) = delete;

    // The pointer and the left button as the player moves them.
    void PointAt(const XPoint& p) { m_Mouse = p; }
    void Press(bool down) { m_Left = down; }
    // Brings the dog in at the room's right (once).
    void BringDog();
    // One world frame with the pointer and button as they stand.
    void Step();
    // Draws the room's objects over the background. False when the screen
    // port could not be opened.
    bool ShowFrame();

    XStage& Stage() { return *m_Stage; }
    Area& Room() { return *m_Room; }
    MouseSprite& Creature(int i) { return *m_Creatures[i]; }
    ZuraSprite& Cheese() { return *m_Cheese; }
    ZuraSprite* Dog() const { return m_Dog; }
    int Frame() const { return m_Frame; }

    static constexpr int cCreatures = 3;

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    Area* m_Room = nullptr;
    MouseSprite* m_Creatures[cCreatures] = {}; // the world's
    ZuraSprite* m_Cheese = nullptr;            // the world's
    ZuraSprite* m_Dog = nullptr;               // the world's
    XPoint m_Mouse;
    bool m_Left = false;
    int m_Frame = 0;
};

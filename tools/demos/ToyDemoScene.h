#pragma once
// The toy demo's scene: a room of our own with the starter toy Plinkbell,
// made from the catalogue through its add-on module, initialised and put in
// the room, with the banner strip cycling the starter tips along the bottom.
// A fixed script then picks the toy up with the mouse and puts it down, so
// its default groups play and its event banner cuts in on the strip; heats
// it until it steams; and cools it until the steam has gone. The demo
// program shows it in a window; a test runs it with the headless backend.

#include <cstdint>
#include <memory>

#include "Foundation/XTRect.h"

class Area;
class BannerSprite;
class Filmstrip;
class ToySprite;
class XDrawPort;
class XStage;

constexpr int cToyDemoWidth = 640;
constexpr int cToyDemoHeight = 360;

class ToyDemoScene {
public:
    enum Phase { ePhase_Resting, ePhase_Held, ePhase_Dropped, ePhase_Heating, ePhase_Cooling, ePhase_Done };

    // The frames at which the script picks the toy up (the left button
    // pressed over it), puts it down (released) and starts heating it.
    static constexpr int cGrabFrame = 10;
    static constexpr int cDropFrame = 30;
    static constexpr int cHeatFrame = 50;
    static constexpr int cHeating = 3;
    static constexpr int cCooling = -12;

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window and the shell rectangle set to the window's size, and in the
    // program folder the palette, the steam lines and their sound list, the
    // banner strip's art and tables, and the module
    // "Resource\Voda\Plinkbell.toy". Seeds the project's
    // generator with `seed`. Throws std::runtime_error when the toy cannot
    // be made.
    explicit ToyDemoScene(uint32_t seed = 40);
    ~ToyDemoScene();
    ToyDemoScene(const ToyDemoScene&) = delete;
    ToyDemoScene& operator=(const ToyDemoScene&) = delete;

    // One step of the script (the mouse it gives the shell), then one world
    // frame.
    void Step();
    // Draws the room's objects over the background through the stage. False
    // when the screen port could not be opened.
    bool ShowFrame();

    XStage& Stage() { return *m_Stage; }
    ToySprite& Toy() { return *m_Toy; }
    Area& Room() { return *m_Room; }
    BannerSprite& Strip() { return *m_Strip; }
    Phase GetPhase() const { return m_Phase; }
    int Frame() const { return m_Frame; }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    Area* m_Room = nullptr;
    ToySprite* m_Toy = nullptr; // the world's
    BannerSprite* m_Strip = nullptr; // the world's
    XPoint m_Mouse;
    bool m_Left = false;
    Phase m_Phase = ePhase_Resting;
    int m_Frame = 0;
};

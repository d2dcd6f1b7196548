#pragma once
// The house demo's scene: the button bar in a plain playroom, with a
// nursery beside it, driven by a fixed script of mouse input: the mouse
// rests on each button in turn, drags the bar through the four corners of
// the window, presses the house-map button, rests on the map's rooms and
// clicks the nursery, which the game then switches to; all the while a
// scripted speech level steps the bar's meter through its levels. The demo
// program shows it in a window; a test runs it with the headless backend.

#include <cstdint>
#include <memory>

#include "Foundation/XTRect.h"

class Area;
class Filmstrip;
class Sprite_BBar_X1;
class XDrawPort;
class XStage;

constexpr int cHouseDemoWidth = 1024;
constexpr int cHouseDemoHeight = 768;

class HouseDemoScene {
public:
    // Frames of the whole script; the demo repeats its last frame after.
    static constexpr int c_ScriptFrames = 240;

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size,
    // and the starter content in the program folder (palette, the bar's and
    // the map's film strips). Makes the palette, the screen port, the stage
    // (g_Stage) and the world (g_Oberon) with the bar and the map.
    HouseDemoScene();
    ~HouseDemoScene();
    HouseDemoScene(const HouseDemoScene&) = delete;
    HouseDemoScene& operator=(const HouseDemoScene&) = delete;

    // One game frame of the script: the mouse as the script has it, the
    // speech level, the pending room change and the world frame.
    void Step();
    // Draws the current room's objects over the background. False when the
    // screen port could not be opened.
    bool ShowFrame();

    int Frame() const { return m_Frame; }
    XStage& Stage() { return *m_Stage; }
    Sprite_BBar_X1& Bar() { return *m_Bar; }

private:
    // The mouse point and button of a frame of the script.
    void ScriptedMouse(int frame, XPoint& point, bool& down) const;

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    Sprite_BBar_X1* m_Bar = nullptr;
    int m_Frame = 0;
};

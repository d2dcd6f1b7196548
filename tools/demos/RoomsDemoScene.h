#pragma once
// The rooms demo's scene: the starter playroom and nursery from their room
// modules in the program folder, with the toy chest, the button bar, the
// hand, starter toys and a stand-in character (the starter baby's figure)
// in the playroom, and a window in its back wall. A fixed script opens and
// shuts the window with clicks, digs holes and drops dirt where it clicks
// (holes only in the sand box, sand or dirt by the ground), plays footsteps
// by a key, blows soap bubbles, moves and resizes the main window, and goes
// to the nursery, which opens at the same place and size: the toys and the
// first four bubbles stay behind (the others go), the chest, the bar and
// the character come along. It then goes back to the playroom, where the
// toys, holes and bubbles left are still found. The demo program shows it
// in a window; a test runs it with the headless backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class Area;
class DemoCharacter;
class DownloadArea;
class Linez;
class Sprite_Window;
class ToySprite;
class XDrawPort;
class XStage;

// The starter rooms' pictures are 1024 x 768: the stage and the window
// before the script resizes it.
constexpr int cRoomsDemoWidth = 1024;
constexpr int cRoomsDemoHeight = 768;

class RoomsDemoScene {
public:
    using Segment = DemoScript<RoomsDemoScene>::Segment;

    // Where the script moves and resizes the main window to: this far from
    // where it was, and this large.
    static constexpr int cMoveX = 60, cMoveY = 40;
    static constexpr int cMovedWidth = 1000, cMovedHeight = 740;
    // Soap bubbles blown before leaving; the first four stay behind.
    static constexpr int cBubbles = 7;
    // Where the script clicks to dig (the first three in the playroom's sand
    // box, the last on its carpet), and the window's middle.
    static constexpr int cDigCount = 4;
    static const XPoint cDigPoints[cDigCount];
    static const XPoint cWindowPoint;

    // Needs the shell settings (g_ShlGlobals) with the main window and
    // mHwndCurrent naming the window to draw in and the shell rectangle
    // 1024 by 768, a settings store, and the starter content in the program
    // folder (palette, the two room modules, the chests, toys and their
    // art, the button bar, the starter baby's figure, the window's strip).
    // Seeds the project's generator with `seed` before the scene is built,
    // once it is built, and again at the start of every segment of the
    // script.
    // Throws std::runtime_error when a piece of the content is missing.
    explicit RoomsDemoScene(uint32_t seed = 64);
    ~RoomsDemoScene();
    RoomsDemoScene(const RoomsDemoScene&) = delete;
    RoomsDemoScene& operator=(const RoomsDemoScene&) = delete;

    // One step of the script, then one world frame with the scripted mouse
    // (or the pending room change).
    void Step();
    // Draws the current room's objects over its picture. False when the
    // screen port could not be opened.
    bool ShowFrame();

    // ---- what the script does ----

    void SetMouse(const XPoint& at, bool left);
    // A click on the floor of the current room: a hole where the ground
    // lets one be dug, and a clump of dirt of that ground beside it.
    void Dig(const XPoint& at);
    // The footstep key: the current room plays a step (and maybe a second).
    void Footsteps();
    // Soap bubbles blown into the current room.
    void BlowBubbles();
    // Moves the main window one step of the way from where the scene found
    // it (`step` of `steps`) and tells the world, as the shell's window
    // procedure passes on the main window's moves.
    void MoveWindow(int step, int steps);
    // Asks for the named room; the next Step carries the change out.
    void GoTo(const char* room);

    // ---- what the test looks at ----

    XStage& Stage() { return *m_Stage; }
    DownloadArea& Playroom() { return *m_Playroom; }
    DownloadArea& Nursery() { return *m_Nursery; }
    Sprite_Window& Window() { return *m_Window; }
    DemoCharacter& Character() { return *m_Character; }
    const std::vector<ToySprite*>& Toys() const { return m_Toys; }
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    int FootstepKeys() const { return m_FootstepKeys; }
    // The main window's screen rectangle when the scene was made.
    const XRect& StartWindowRect() const { return m_StartWindow; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Linez> m_Figure;
    DownloadArea* m_Playroom = nullptr;
    DownloadArea* m_Nursery = nullptr;
    Sprite_Window* m_Window = nullptr;
    DemoCharacter* m_Character = nullptr;
    std::vector<ToySprite*> m_Toys;
    DemoScript<RoomsDemoScene> m_Script;
    XRect m_StartWindow;
    XPoint m_Mouse{cRoomsDemoWidth / 2, cRoomsDemoHeight - 40};
    bool m_Left = false;
    int m_Frame = 0;
    int m_FootstepKeys = 0;
    uint32_t m_Seed = 0;
};

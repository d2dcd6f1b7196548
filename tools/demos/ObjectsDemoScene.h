#pragma once
// The objects demo's scene: a room of the world (a host) with a floor line,
// a shelf and a table (ledges the room owns), starter toys (a ball, a star,
// blocks, a cup and a bowl) and a basket, a container that takes what is
// dropped into it and carries it along. The mouse picks objects up, carries
// them, drops them onto or into other objects and throws them; released
// objects fly, fall, bounce, roll, curve toward the back, land on the
// ledges, settle on objects in front of them, and come back when they come
// to rest off the screen. A caption along the top shows the host tree.
//
// The mouse is whatever SetMouse last gave: the demo program feeds it from
// the window's input, a test scripts it frame by frame. Each Step enters it
// into the shell's mouse history, as the shell does before every frame.

#include <memory>
#include <string>

#include "Foundation/XTRect.h"

class Area;
class Filmstrip;
class Ledge;
class Oberon;
class XDrawPort;
class XStage;
class ZuraSprite;

constexpr int cObjectsDemoWidth = 800;
constexpr int cObjectsDemoHeight = 600;
// The room's floor line: objects below it stand on the floor.
constexpr int cObjectsDemoFloorLine = 330;

class ObjectsDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size,
    // and the starter content in the program folder (palette, the strips
    // Ball, Star, Block, Cup, Bowl and Basket). Makes the palette, the
    // screen port, the stage (g_Stage) and the world (g_Oberon) with its
    // cursor sprite. Raises the engine's errors (a missing strip: error 14).
    ObjectsDemoScene();
    ~ObjectsDemoScene();
    ObjectsDemoScene(const ObjectsDemoScene&) = delete;
    ObjectsDemoScene& operator=(const ObjectsDemoScene&) = delete;

    // The mouse for the following frames, in window coordinates.
    void SetMouse(const XPoint& at, bool left, bool right = false);
    // One frame of the world: the mouse enters the shell's history, the
    // cursor sprite stands at it, and the room runs its passes (clicks,
    // physics) and its depth sort.
    void Step();
    // Draws the room's objects through the stage. False when the screen
    // port could not be opened.
    bool ShowFrame();

    Area& Room() { return *m_Room; }
    ZuraSprite& Basket() { return *m_Basket; }
    Ledge& Shelf() { return *m_Shelf; }
    Ledge& Table() { return *m_Table; }
    XStage& Stage() { return *m_Stage; }
    // The first object of that name in the room or inside what it holds;
    // null when there is none.
    ZuraSprite* Find(const char* name) const;
    // "Playroom[ball star ... basket[block] ...]" in back-to-front order.
    std::string HostTree() const;

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Backdrop;
    Oberon* m_World = nullptr;
    Area* m_Room = nullptr;
    Ledge* m_Shelf = nullptr;
    Ledge* m_Table = nullptr;
    ZuraSprite* m_Basket = nullptr;
    ZuraSprite* m_Caption = nullptr;
    XPoint m_Mouse;
    bool m_Left = false;
    bool m_Right = false;
};

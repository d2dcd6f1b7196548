#pragma once
// The objects demo's scene: a room of the world (a host) with a floor line,
// a shelf and a table (ledges the room owns), starter toys (a ball, a star,
// a cup and a bowl), the game's blocks and a basket, a container that takes
// what is dropped into it and carries it along. The mouse picks objects up,
// carries them, drops them onto or into other objects and throws them;
// released objects fly, fall, bounce, roll, curve toward the back, land on
// the ledges, settle on objects in front of them, and come back when they
// come to rest off the screen. A caption along the top shows the host tree.
//
// The mouse is whatever SetMouse last gave: the demo program feeds it from
// the window's input, a test scripts it frame by frame. Each Step enters it
// into the shell's mouse history, as the shell does before every frame.
//
// The objects make their foley through the sound facade (the global foley
// list and the starter sound module), the pointer is the animated hand of
// the cursor sprite, and flat physics (the full-screen areas' gliding over
// the window) can stand in for room physics. When the scene ends it saves
// what the room and the basket hold in the settings store, as the hosts'
// saved contents; the next scene builds the room again from them.

#include <memory>
#include <string>

#include "Foundation/XTRect.h"

class Area;
class DemoRoom;
class Filmstrip;
class Ledge;
class XCursor;
class XDrawPort;
class XStage;
class ZuraSprite;

constexpr int cObjectsDemoWidth = 800;
constexpr int cObjectsDemoHeight = 600;
// The room's floor line: objects below it stand on the floor.
constexpr int cObjectsDemoFloorLine = 330;
// The room's name, which also names its saved contents.
constexpr const char* cObjectsDemoRoom = "Demo Room";

class ObjectsDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size,
    // and the starter content in the program folder (palette, the strips
    // Ball, Star, Cup, Bowl and Basket, the Block module
    // "\Resource\Voda\Block.toy" that makes the blocks as the game does;
    // for sound the foley list "\Art\AutoBuild\Sounds_Global.txt" and the
    // module "\Resource\CubbitSnd.dll", without which the objects are
    // silent).
    // Makes the palette, the screen port, the stage (g_Stage), the pointer
    // (XCursor::theirCursor, unless one exists) and the world (g_Oberon)
    // with its cursor sprite. With `restore`, the room holds what the last
    // scene saved, when anything was saved; else the starting layout.
    // Raises the engine's errors (a missing strip: error 14);
    // std::runtime_error when the Block module makes no block.
    explicit ObjectsDemoScene(bool restore = true);
    // Saves the room and the basket (Save), then ends the world.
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

    // Flat physics (as in the full-screen areas) in place of room physics.
    void SetFlatPhysics(bool flat);
    bool GetFlatPhysics() const;
    // Writes what the room and every container in it hold to the settings
    // store ("Host <name>'s ListSize" and "...'s ZuraInfo").
    void Save();
    // Whether the room was built from saved contents.
    bool Restored() const { return m_Restored; }

    Area& Room();
    ZuraSprite& Basket() { return *m_Basket; }
    Ledge& Shelf() { return *m_Shelf; }
    Ledge& Table() { return *m_Table; }
    XStage& Stage() { return *m_Stage; }
    // The first object of that name in the room or inside what it holds;
    // null when there is none.
    ZuraSprite* Find(const char* name) const;
    // "Demo Room[ball star ... basket[Block] ...]" in back-to-front order;
    // a host that holds nothing shows no brackets.
    std::string HostTree() const;

private:
    void BuildStartingLayout();
    bool RestoreSaved();
    void UpdateCaption();
    // Ends the world and lets go of the stage and the pointer.
    void Close();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Backdrop;
    std::unique_ptr<XCursor> m_Pointer;
    DemoRoom* m_Room = nullptr;
    Ledge* m_Shelf = nullptr;
    Ledge* m_Table = nullptr;
    ZuraSprite* m_Basket = nullptr;
    ZuraSprite* m_Caption = nullptr;
    XPoint m_Mouse;
    bool m_Left = false;
    bool m_Right = false;
    bool m_Restored = false;
};

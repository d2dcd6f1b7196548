#pragma once
// The objects demo's scene: a room of the world (a host) holding starter
// toys that wander about (balls, stars and blocks), a basket that holds two
// blocks and carries them along, and a caption. Each frame the world manager
// runs the room's passes and its depth sort, so a toy that walks in front of
// another is drawn in front of it; the stage then draws the room's objects
// back to front. The caption shows the host tree and the first row of the
// global banner table. The demo program shows it in a window; a test runs
// it with the headless backend.

#include <memory>
#include <string>

#include "Foundation/XTRect.h"

class Area;
class Filmstrip;
class XDrawPort;
class XStage;
class ZuraSprite;

constexpr int cObjectsDemoWidth = 800;
constexpr int cObjectsDemoHeight = 600;

class ObjectsDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size,
    // and the starter content in the program folder (palette, the strips
    // Ball, Star, Block and Basket, "\Art\AutoBuild\BCycle_Global.txt").
    // Makes the palette, the screen port, the stage (g_Stage) and the world
    // (g_Oberon). Raises the engine's errors (a missing strip: error 14).
    ObjectsDemoScene();
    ~ObjectsDemoScene();
    ObjectsDemoScene(const ObjectsDemoScene&) = delete;
    ObjectsDemoScene& operator=(const ObjectsDemoScene&) = delete;

    // One frame of the world: the room's passes (every toy moves) and its
    // depth sort.
    void Step();
    // Draws the room's objects through the stage. False when the screen
    // port could not be opened.
    bool ShowFrame();

    Area& Room() { return *m_Room; }
    ZuraSprite& Basket() { return *m_Basket; }
    XStage& Stage() { return *m_Stage; }
    // "Room[ball star ... basket[block block] ...]" in back-to-front order.
    std::string HostTree() const;
    const std::string& BannerText() const { return m_Banner; }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Tile;
    Area* m_Room = nullptr;
    ZuraSprite* m_Basket = nullptr;
    ZuraSprite* m_Caption = nullptr;
    std::string m_Banner;
};

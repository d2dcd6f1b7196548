#pragma once
// The stage demo's scene: film-strip sprites (bouncing balls and turning
// stars from the starter content) moving over a tiled floor, composed by the
// stage, which redraws and shows only what changed from frame to frame. The
// demo program shows it in a window; a test runs it with the headless
// backend and checks the screen.

#include <memory>
#include <vector>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

class Filmstrip;
class XDrawPort;
class XStage;
class ZuraSprite;
class StageDemoSprite;

constexpr int cStageDemoWidth = 800;
constexpr int cStageDemoHeight = 600;

// The starter strips the scene plays, relative to the program folder.
constexpr const char* cStageDemoBallStrip = "\\Art\\Sprites\\Ball\\Ball.flm";
constexpr const char* cStageDemoStarStrip = "\\Art\\Sprites\\Star\\Star.flm";

class StageDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size.
    // Makes the game palette (from "\Art\palette.bmp" or "\Art\pal.out"),
    // the screen port, the stage (g_Stage) with its tiled floor, and the
    // sprites. Raises the engine's errors (a missing strip: error 14).
    StageDemoScene();
    ~StageDemoScene();
    StageDemoScene(const StageDemoScene&) = delete;
    StageDemoScene& operator=(const StageDemoScene&) = delete;

    // One step of the world: every sprite plays its next frame and moves,
    // bouncing off the edges of the window.
    void Step();

    // One frame: opens the screen port, lets the stage draw the sprites
    // (only the changed places reach the screen) and closes it. False when
    // the screen port could not be opened.
    bool ShowFrame();

    XStage& Stage() { return *m_stage; }
    int SpriteCount() const { return static_cast<int>(m_sprites.size()); }
    const XRect& SpriteRect(int i) const;

private:
    std::unique_ptr<XDrawPort> m_screen;
    std::unique_ptr<XStage> m_stage;
    std::unique_ptr<Filmstrip> m_tile;
    std::vector<std::unique_ptr<StageDemoSprite>> m_sprites;
    zqvector<ZuraSprite*> m_list;
};

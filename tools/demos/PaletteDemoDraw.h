#pragma once
// The palette demo's scene: the game palette shown through draw ports. The
// 22 ramps are filled in software, the fixed entries through the drawing
// layer, and a small sprite is laid over with a transparent copy and an
// outlined copy. The demo program shows it in a window; a test runs it with
// the headless backend and checks the screen.

#include <cstdint>
#include <memory>

class XDrawPort;

constexpr int cPaletteDemoWidth = 640;
constexpr int cPaletteDemoHeight = 400;

class PaletteDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size.
    // Makes the game palette (from "\Art\palette.bmp" or "\Art\pal.out"),
    // the screen port and the picture. Raises the engine's errors.
    PaletteDemoScene();
    ~PaletteDemoScene();
    PaletteDemoScene(const PaletteDemoScene&) = delete;
    PaletteDemoScene& operator=(const PaletteDemoScene&) = delete;

    // One frame: opens the screen port, copies the picture to it and closes
    // it (which shows it). False when the screen port could not be opened.
    bool ShowFrame();

    // The 8-bit picture.
    XDrawPort& Picture() { return *m_picture; }

private:
    std::unique_ptr<XDrawPort> m_screen;
    std::unique_ptr<XDrawPort> m_picture;
    std::unique_ptr<XDrawPort> m_sprite;
};

// Draws the scene's picture into an 8-bit port of the demo's size, using the
// sprite port (40 x 40) as scratch.
void DrawPaletteDemo(XDrawPort& picture, XDrawPort& sprite);

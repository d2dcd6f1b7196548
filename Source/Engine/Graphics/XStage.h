#pragma once
// The stage of the main window: composes each frame from a background and
// the sprites of the current area, and redraws only what changed.
//
// Three off-screen ports:
// - the tile port: the area's background picture repeated a whole number of
//   times (more than 256 pixels each way unless one picture is larger);
// - the save port: the background layer, the tiled or solid background plus
//   the sprites marked draw-dead;
// - the draw port: the composition, the save port with the moving sprites
//   over it. It reaches cStageMargin pixels beyond the stage on every side
//   and draws with its origin at (margin, margin), so stage coordinates down
//   to -margin address it directly.
//
// Each frame DrawSprites gathers the places that changed into two dirt
// regions (save dirt for the background layer, draw dirt for the window),
// refreshes the background layer where it changed, refills and redraws the
// draw port where anything changed, and copies exactly the draw dirt to the
// screen port. Stage coordinates are those of the shell rectangle: (0, 0) is
// the top left of the window's client area.
//
// With SetCopyOnlyChanges the copy takes, of each rectangle of the draw
// dirt, only the rows and columns whose draw-port pixels the frame changed:
// a figure redrawn in the pose it had, or breathing by a few rows, then
// copies little or nothing. That needs the screen to hold the draw port's
// pixels wherever the dirt lies before the frame; the stage keeps the places
// where it may not (a sprite drawn whole beyond the dirt, a picture drawn in
// the draw port) and copies any dirt rectangle that meets one whole, as it
// does every rectangle of a frame whose dirt was handed to it, that redraws
// the whole window or whose colours changed. The changed rows of a
// rectangle are copied in bands (see AddChangedParts).

#include <cstdint>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Graphics/DirtList.h"
#include "Graphics/XRegion.h"

class Filmstrip;
class XDrawPort;
class XSprite;
class ZuraSprite;

// Room the draw port has beyond the stage on every side.
constexpr int cStageMargin = 128;
// Palette index filled where no picture is (the drawing white).
constexpr int cStageDefaultColor = 244;
// Background of the pictures DrawPicture makes.
constexpr int cStagePictureColor = 245;

class XStage {
public:
    XStage();
    // Deletes the draw, save and tile ports, in that order.
    virtual ~XStage();
    // Two stages would share and both delete the same ports.
    XStage(const XStage&) = delete;
    XStage& operator=(const XStage&) = delete;

    // The stage's rectangle: the screen's, or (0, 0, 1024, 768) on a screen
    // under 801 x 601.
    static XRect StageRect();

    // (Re)creates the ports that are asked for and deletes the others; the
    // whole background layer is rebuilt at the next frame. Port failures
    // raise the engine's error 2.
    void InitStage(bool makeSavePort, bool makeDrawPort);
    // InitStage for the ports that exist (after a change of display mode).
    void RedoStage();
    // The whole window is redrawn at the next frame. In full-screen mode the
    // screen is first copied into the save port, so the desktop becomes the
    // background.
    void FillStage(EShlMode mode);

    // Builds the tile port from frame 0 of the strip; the flag has no
    // effect. A frame 0 without area (or a strip without frames) leaves no
    // tile port: the stage then fills with its colour.
    void LoadTilePort(Filmstrip& strip, bool unused);
    void KillTilePort();
    // Tiles the rectangle of the target with the tile port, laid from the
    // point that the shell's play offset puts at the window's corner.
    const XRect& CopyTilePort(XDrawPort& target, const XRect& rect);
    // Copies the save port's pixels of the rectangle to the same place of
    // the target (solid: fills it with the colour).
    const XRect& CopySavePort(XDrawPort& target, const XRect& rect);
    // Refill the background of the save port and of the draw port.
    const XRect& FillSavePort(const XRect& rect);
    const XRect& FillDrawPort(const XRect& rect);

    // true: the whole background layer is rebuilt at the next frame; false:
    // the whole window is redrawn.
    void SetDirty(bool wholeSavePort);
    // Adds to the save dirt (savePort true) or the draw dirt.
    const XRect& SetDirty(const XRect& rect, bool savePort);
    const XRegion& SetDirty(const XRegion& region, bool savePort);

    int SetColor(int color) { return m_Color = color; }
    bool SetSolid(bool solid) { return m_Solid = solid; }

    // One frame of the sprites, back to front. Copies to the screen port,
    // which the caller has opened. The world's list of its objects is taken
    // as their sprites (Objects/StageSprites.cpp, in the game, which knows
    // its objects are sprites).
    void DrawSprites(const zqvector<ZuraSprite*>& sprites);
    void DrawSprites(const zqvector<XSprite*>& sprites);
    // Copy only the changed part of each dirt rectangle (see above); off, as
    // a new stage is, every rectangle is copied whole. The screen shows the
    // same pixels either way.
    void SetCopyOnlyChanges(bool only);
    bool GetCopyOnlyChanges() const { return m_CopyOnlyChanges; }
    // Something drew on the screen port itself (not through a frame's
    // copy): there the screen no longer shows the draw port, and the next
    // dirt over it is copied whole.
    void ScreenDrawnOutside(const XRect& rect);
    // Draws one sprite into the port where the region touches it, then
    // cleans it (drawn or not).
    void Draw(XSprite* sprite, XDrawPort* port, XRegion& dirt);

    // A packed picture (see XCapture.h) of rectangle r: what the screen shows
    // there (fromScreen), or the sprites drawn whole on colour 245 without
    // the background. The caller owns it; null when it cannot be made.
    void* DrawPicture(const zqvector<ZuraSprite*>& sprites, const XRect& rect, const bool& fromScreen);
    void* DrawPicture(const zqvector<XSprite*>& sprites, const XRect& rect, const bool& fromScreen);

    // Measures the redraw path with random rectangles: `moving` sprites with
    // an old and a new place, `still` sprites with one; passes + 1 runs. The
    // average of the first `passes` runs goes to the debug print.
    void DrawProfile(int moving, int still, int passes);

    // ---- inspection ----

    XDrawPort* GetTilePort() const { return m_TilePort; }
    XDrawPort* GetSavePort() const { return m_SavePort; }
    XDrawPort* GetDrawPort() const { return m_DrawPort; }
    bool GetSaveAllDirty() const { return m_SaveAllDirty; }
    bool GetDrawAllDirty() const { return m_DrawAllDirty; }
    const XRegion& GetSaveDirt() const { return m_SaveDirt; }
    const XRegion& GetDrawDirt() const { return m_DrawDirt; }
    const XRegion& GetRefillList() const { return m_RefillList; }
    // The last frame's window dirt grew past the dirt list's bound and was
    // merged by the region.
    bool GetDirtMerged() const { return m_DrawCut.GetMerging(); }
    int GetColor() const { return m_Color; }
    bool GetSolid() const { return m_Solid; }

private:
    void DeletePort(XDrawPort*& port);
    // Whether this frame's copy may leave out what did not change; if so,
    // keeps the draw port's pixels of each dirt rectangle that meets no
    // stale place (m_BeforeAt: where in m_Before, or -1 to copy it whole:
    // the pixels of one that meets a stale place are not compared, as a
    // moving figure's mostly change and the compare costs more than it
    // spares).
    bool KeepPixelsBeforeDrawing(bool handedIn, bool wholeWindow);
    // Adds to m_Copies the parts of dirt rectangle i whose pixels differ
    // from those kept, in bands of rows (the whole rectangle when none were
    // kept).
    void AddChangedParts(int i);
    // Pixels that did not change a band of changed rows may copy before
    // the next rows go to a band of their own (a copy's own cost, in pixels,
    // is a few hundred).
    static constexpr int64_t cBandWaste = 1024;
    // Notes a place the draw port was drawn beyond the dirt.
    void DrewBeyondDirt(const XRect& box, const XRegion& dirt);
    // After the copy: the dirt shows on the screen as in the draw port.
    void CopiedDirt(bool wholeWindow);

    XDrawPort* m_TilePort = nullptr;
    XDrawPort* m_SavePort = nullptr;
    XDrawPort* m_DrawPort = nullptr;
    bool m_SaveAllDirty = true;
    bool m_DrawAllDirty = true;
    XRegion m_SaveDirt;
    XRegion m_DrawDirt;
    // Working region of a frame: the places whose background is refilled
    // before sprites are drawn over them. Kept until the next frame.
    XRegion m_RefillList;
    // Gather the window's dirt and the refill list of a frame (their lists
    // are kept from frame to frame, so a frame allocates nothing).
    DirtList m_DrawCut;
    DirtList m_RefillCut;
    int m_Color = cStageDefaultColor;
    bool m_Solid = false;

    bool m_CopyOnlyChanges = false;
    // The draw port may differ from the screen anywhere, until a frame
    // copies the whole window; or in the places of m_Stale.
    bool m_AllStale = true;
    std::vector<XRect> m_Stale;
    std::vector<XRect> m_DrawnBeyond;
    std::vector<uint8_t> m_Before;
    std::vector<int64_t> m_BeforeAt;
    // The rectangles a frame copies to the screen (kept to spare allocation).
    std::vector<XRect> m_Copies;
    // The draw port's colour table at the last copy (256 entries of 4 bytes).
    std::vector<uint8_t> m_CopiedColors;
    // The world's objects as sprites, for the frame being drawn (kept to
    // spare allocation).
    zqvector<XSprite*> m_Sprites;
};

// The one stage; made by the world's start-up after the screen port.
extern XStage* g_Stage;

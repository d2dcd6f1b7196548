#pragma once
// The figure-toy demo's scene: a playroom of our own with a shelf (a ledge)
// and a stand-in character drawn from the starter baby's figure. The demo
// runs a list of segments one after the other; each drives the scene
// (objects, the scripted mouse) for some frames and says when it is done.
// The figure toy's segments come from FigureToyDemoToys.cpp; other parts of
// the demo add their own segments from files of their own. The demo program
// shows it in a window; a test runs it with the headless backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTRect.h"

class Area;
class CharacterSprite;
class Filmstrip;
class Ledge;
class Linez;
class XDrawPort;
class XStage;

constexpr int cFigureToyDemoWidth = 480;
constexpr int cFigureToyDemoHeight = 320;

class FigureToyDemoScene {
public:
    // One part of the demo's script.
    using Segment = DemoScript<FigureToyDemoScene>::Segment;

    // The floor line, the shelf's top edge and the character's place.
    static constexpr int cFloorLine = 270;
    static constexpr int cShelfLeft = 300, cShelfTop = 150, cShelfRight = 440, cShelfBottom = 160;
    // Where the character's draw point stands.
    static constexpr int cCharacterX = 140, cCharacterY = 200;

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window and the shell rectangle set to the window's size, and in the
    // program folder the palette, the starter baby ("\FzlFiles\Baby\") and
    // the starter figure toy's module and figure. Seeds the project's
    // generator with `seed` once the scene is built. Throws std::runtime_error when the character or
    // a toy cannot be made.
    explicit FigureToyDemoScene(uint32_t seed = 44);
    ~FigureToyDemoScene();
    FigureToyDemoScene(const FigureToyDemoScene&) = delete;
    FigureToyDemoScene& operator=(const FigureToyDemoScene&) = delete;

    // Appends a segment to the script.
    void AddSegment(std::unique_ptr<Segment> segment);

    // One step of the current segment, then one world frame.
    void Step();
    // Draws the room's objects over the background through the stage. False
    // when the screen port could not be opened.
    bool ShowFrame();

    // The scripted mouse: where it is and whether the left button is down;
    // each Step enters it into the shell's mouse history, as the shell does.
    void SetMouse(const XPoint& at, bool left);
    XPoint GetMouse() const { return m_Mouse; }
    bool GetMouseLeft() const { return m_Left; }

    XStage& Stage() { return *m_Stage; }
    Area& Room() { return *m_Room; }
    Ledge& Shelf() { return *m_Shelf; }
    CharacterSprite& Character() { return *m_Character; }
    int Frame() const { return m_Frame; }
    // The frames run in the current segment (0 before its first Step).
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    bool Done() const { return m_Script.Done(); }
    // The current segment, or null when the script is over.
    const Segment* Current() const { return m_Script.Current(); }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    std::unique_ptr<Linez> m_CharacterFigure;
    Area* m_Room = nullptr;
    Ledge* m_Shelf = nullptr;                // the room's
    CharacterSprite* m_Character = nullptr; // the world's
    DemoScript<FigureToyDemoScene> m_Script;
    int m_Frame = 0;
    XPoint m_Mouse{0, 0};
    bool m_Left = false;
};

// The figure toy's segments: dropped and thrown (tumbles, rests, sits on the
// shelf), carried by the mouse (swings) to the character, which takes it to
// its mouth, and stretched between the mouth and the hand.
void AddFigureToySegments(FigureToyDemoScene& scene);

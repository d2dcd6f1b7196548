#pragma once
// The script demo's scene: the starter baby as a script sprite playing its
// animation scripts on a stage over a plain floor. Each step is one
// PopScript; whenever the step says the queued words have run out, the next
// action of a fixed programme (or the one action asked for) is queued with
// PushStoredAction, so the transitions between its neutral positions come
// from the search of the transition matrix. Now and then, while the baby
// sits, an arm movement is started on a layered track. A line of text
// names the action playing and the neutral position.
//
// The baby is a character in a room of the demo's own: clipping keeps its
// paws down on the room's horizon line (and it inside the window), and the
// room marks each footstep briefly on the floor. Sprite token 1 (the
// cursor) is a small sprite that follows the pointer, so lookAtSprite1
// turns the baby's head and eyes after it.
//
// The demo program shows it in a window; a test runs it with the headless
// backend from a seeded generator and checks what it played and drew.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/zqvector.h"

class FigureViewerFigure;
class ScriptSprite;
class XDrawPort;
class XStage;
class ZuraSprite;
class ScriptDemoActor;
class ScriptDemoLabel;
class ScriptDemoPointer;
class ScriptDemoFloor;
class ScriptDemoRoom;

constexpr int cScriptDemoWidth = 400;
constexpr int cScriptDemoHeight = 300;
// The y of the room's horizon, the back of its floor: no paw stands above
// it.
constexpr int cScriptDemoHorizon = 100;
// How many steps a footstep stays marked on the floor.
constexpr int cScriptDemoMarkSteps = 12;

// A footstep the room was told of: where, of which kind, at which step.
struct ScriptDemoFootstep {
    int32_t x, y;
    int kind;
    int step;
};

// The starter baby's actions and neutral positions by the names of its
// script text (content/scripts/baby), which the demo's test holds them to.
struct ScriptDemoName {
    const char* name;
    int32_t number;
};
const std::vector<ScriptDemoName>& ScriptDemoActions();
const std::vector<ScriptDemoName>& ScriptDemoPositions();
// An action's number from its name or its number as text; -1 when it names
// no action of the table.
int32_t ScriptDemoActionNumber(const std::string& text);
// The name of an action or a position, or its number as text.
std::string ScriptDemoActionName(int32_t action);
std::string ScriptDemoPositionName(int32_t position);

// The programme the demo plays when no action is asked for, in order and
// then again from the start.
const std::vector<int32_t>& ScriptDemoProgramme();

class ScriptDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with the program folder holding
    // the starter content (the baby in "\FzlFiles\Baby\", the palette in
    // "\Art\"), mHwndCurrent naming the window and the shell rectangle set
    // to its size. Seeds the generator with `seed`, builds the baby's
    // script sprite (init mode 0, both its script files) and the stage.
    // `action` -1 plays the programme, another number that action over and
    // over. Raises the engine's errors (a missing or damaged file).
    ScriptDemoScene(uint32_t seed, int32_t action);
    ~ScriptDemoScene();
    ScriptDemoScene(const ScriptDemoScene&) = delete;
    ScriptDemoScene& operator=(const ScriptDemoScene&) = delete;

    // One animation step: queue the next action when the words have run
    // out, maybe start the layered movement, then PopScript.
    void Step();
    // One frame: the stage draws what changed into the screen port. False
    // when the screen port could not be opened.
    bool ShowFrame();

    // The actions that started playing, in order, transitions and nested
    // actions included (one entry per actionStart1 read).
    const std::vector<int32_t>& PlayedActions() const { return m_Played; }
    // The steps at which the layered movement was started.
    const std::vector<int>& LayeredStarts() const { return m_LayeredStarts; }
    // The steps at which a layer frame was shown on the movement's track.
    int LayeredFramesShown() const { return m_LayeredFrames; }
    // "action sitIdle (0) - position sit", as the text line shows it.
    std::string StatusLine() const;

    // Moves the sprite that follows the pointer (window coordinates).
    void SetPointer(int32_t x, int32_t y);
    // The pointer sprite, which the baby's sprite token 1 names.
    ZuraSprite& Pointer();
    // Every footstep the room was told of, in order.
    const std::vector<ScriptDemoFootstep>& Footsteps() const;

    ScriptSprite& Sprite() { return *m_Sprite; }
    XStage& Stage() { return *m_Stage; }

private:
    void QueueNext();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<FigureViewerFigure> m_Description;
    std::unique_ptr<ScriptSprite> m_Sprite;
    std::unique_ptr<ScriptDemoActor> m_Actor;
    std::unique_ptr<ScriptDemoLabel> m_Label;
    std::unique_ptr<ScriptDemoPointer> m_Pointer;
    std::unique_ptr<ScriptDemoFloor> m_Floor;
    // The world whose current area is the demo's room (owned), and the
    // world manager it stands in for.
    ScriptDemoRoom* m_Room = nullptr;
    zqvector<ZuraSprite*> m_List;

    int32_t m_Action;
    size_t m_Next = 0;
    int m_StepCount = 0;
    // The last step's result; bit 0 set: the queued words have run out.
    int m_LastResult = 1;
    std::vector<int32_t> m_Played;
    std::vector<int> m_LayeredStarts;
    int m_LayeredFrames = 0;
};

#pragma once
// The baby demo's scene: the first baby, made and initialised as the game
// makes it (BabySprite with its InitBabySprite), in the starter playroom.
// Over the baby every ball of the universal-ball table is marked (a square
// where the figure has that ball; the table's one entry no baby figure has
// is left out); the program also labels them with their numbers, the test
// never (its checksums carry no text).
//
// A fixed script shows the three neutral poses (sitting, lying, on all
// fours) one after the other, each with its marks; then leans the baby
// (tilt and roll) and picks it up: the Held state keeps the lean; then puts it into another state, which levels the
// body over the state machine's few script updates; then leans it again
// and switches once more; then the baby plays on its own. Last comes the
// player's hand, the world running the baby's real frame (its clicks and
// update): a right press on the body picks the baby up (the two hands hold
// it), a drag carries it to the room's left edge (where it stops and the
// pointer is pushed back), a release over a large toy (the starter record,
// Size 100) drops it, and it glides down beside the toy; sent off screen it
// crawls back; put to sleep (Sleep0) with its energy at 84 it drifts
// off, sleeps and snores, and wakes. The window's log lists the pick-up,
// the drop, the states and each snoring request. Keys and the mouse in the
// program do the same by hand, and write the thumbnail as a BMP file. The
// demo program shows it in a window; a test runs it with the headless
// backend.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Baby/BabyBalls.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"

class BabySprite;
class BabyDemoMarks;
class DownloadArea;
class XDrawPort;
class XStage;
class ZuraSprite;

// The starter room's picture is 1024 x 768: the stage and the window.
constexpr int cBabyDemoWidth = 1024;
constexpr int cBabyDemoHeight = 768;

class BabyDemoScene {
public:
    using Segment = DemoScript<BabyDemoScene>::Segment;

    // The neutral poses, by the starter scripts' idle actions: sitting,
    // lying, on all fours.
    static constexpr int cPoses = 3;
    // Frames the script shows each pose for.
    static constexpr int cPoseFrames = 45;
    // How far one lean goes, in angle units.
    static constexpr int cTiltStep = 16;
    static constexpr int cRollStep = 12;
    // The state the script switches to after Held: any but Held levels.
    static constexpr int cOtherState = 43; // Sleep
    // How far the switch to Locomote sends the baby.
    static constexpr int cWalkLength = 300;

    // Needs the shell settings (g_ShlGlobals) with the main window and
    // mHwndCurrent naming the window to draw in, the shell rectangle 1024
    // by 768, a settings store, and the starter content in the program
    // folder (palette, the playroom module, the starter baby's figure and
    // scripts). Starts a seeded run (DemoSeed.h): the generator is seeded
    // with `seed` before the scene is built, once it is built, at the start
    // of every segment, and from the seed and the frame's number at every
    // frame.
    // Throws std::runtime_error when a piece of the content is missing.
    explicit BabyDemoScene(uint32_t seed = 72);
    ~BabyDemoScene();
    BabyDemoScene(const BabyDemoScene&) = delete;
    BabyDemoScene& operator=(const BabyDemoScene&) = delete;

    // One step of the script, then one frame of the baby: while a pose is
    // shown, its state machine and one script step (the pose's action
    // queued again when the words run out); while it plays, its own update.
    void Step();
    // Draws the room, the baby and the marks. False when the screen port
    // could not be opened.
    bool ShowFrame();

    // ---- what the script and the keys do ----

    // The baby keeps to the pose's idle action from now on.
    void ShowPose(int pose);
    // Aims the tilt and the roll further by the amounts over a few updates.
    void Lean(int tiltBy, int rollBy);
    // Picks the baby up: the Held state.
    void Hold();
    // Switches the baby's state (NewState).
    void Switch(int state);
    // The baby plays on its own: its per-frame update picks its actions.
    void Play();
    // Whether the marks carry their universal-ball numbers (text).
    void SetLabels(bool on);
    // A new baby in the old one's place, made as the game makes one, with
    // that body file (0 to 15, wrapping round) or figure variant (the load
    // record's last field: 2 "sh", 3 "cr", any other "cu"); it keeps the
    // pose shown, or plays on.
    void SetBody(int body);
    void SetVariant(int variant);
    // The baby's age (0 to 100, clamped): its figure grows to it.
    void SetAge(int age);

    // ---- the player's hand ----

    // The player's mouse (play-area point, buttons): from the next step on
    // the mouse histories follow it and the world runs the baby's frame.
    void SetMouse(const XPoint& at, bool left, bool right);
    // Step `step` (from 1) of carrying the held baby over the large toy, its
    // feet inside it, in cDragSteps steps; let go after them.
    static constexpr int cDragSteps = 12;
    void DragOverLargeToy(int step);
    // The baby put beyond the room's left edge, in the state that brings it
    // back on screen.
    void SendOffScreen();
    // The baby put to sleep: the Sleep state's cycle (Sleep0).
    void PutToSleep();
    // The baby's energy (0 to 100): near full, a sleep ends soon.
    void SetEnergy(int energy);
    // The thumbnail made anew (CreateHeadShot) and written as a BMP file;
    // false when there is no picture or the file cannot be written.
    bool WriteThumbnail(const std::string& path);

    // ---- what the test looks at ----

    BabySprite& Baby() { return *m_Baby; }
    XStage& Stage() { return *m_Stage; }
    // Where the last drawn frame marked each universal ball; (-1, -1) for
    // one the figure has no ball for.
    const std::array<XPoint, BabyBalls::c_NumUBalls>& Marks() const;
    int Pose() const { return m_Pose; }
    int Body() const { return m_Body; }
    int Variant() const { return m_Variant; }
    int Age() const;
    bool Playing() const { return m_Playing; }
    int Frame() const { return m_Frame; }
    // The large toy the baby is dropped beside, and the mouse.
    ZuraSprite* LargeToy() const { return m_LargeToy.Get(); }
    const XPoint& Mouse() const { return m_Mouse; }
    bool HandOn() const { return m_Hand; }
    // The window's log, oldest first (the last cLogLines lines are drawn
    // with the labels).
    static constexpr size_t cLogLines = 8;
    const std::vector<std::string>& Log() const { return m_Log; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }

private:
    // Replaces the baby (and its marks) by one of that body and variant.
    void Remake(int body, int variant);
    // The player's mouse into the shell's histories; the world's frame.
    void HandFrame();
    // New lines of the log: the state entered, the snoring requests.
    void WatchBaby();
    void AddLog(std::string line);

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Playroom = nullptr;
    BabySprite* m_Baby = nullptr;
    BabyDemoMarks* m_Marks = nullptr;
    DemoScript<BabyDemoScene> m_Script;
    int m_Pose = 0;
    int m_Body = 0;
    int m_Variant = 0;
    bool m_Playing = false;
    int m_Frame = 0;
    int m_Steps = 0;
    uint32_t m_Seed = 0;
    // The player's hand.
    XTSmartPtr<ZuraSprite*> m_LargeToy;
    bool m_Hand = false;
    XPoint m_Mouse{cBabyDemoWidth / 2, cBabyDemoHeight / 2};
    bool m_Left = false;
    bool m_Right = false;
    XPoint m_DragFrom;
    XPoint m_DragBy;
    std::vector<std::string> m_Log;
    int m_LoggedState = -1;
    size_t m_LoggedRequests = 0;
};

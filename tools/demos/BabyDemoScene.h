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
// and switches once more; last, the baby plays on its own. Keys in the
// program do the same by hand. The demo program shows it in a window; a
// test runs it with the headless backend.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "DemoScript.h"
#include "Baby/BabyBalls.h"
#include "Foundation/XTRect.h"

class BabySprite;
class BabyDemoMarks;
class DownloadArea;
class XDrawPort;
class XStage;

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
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }
    std::vector<const char*> SegmentNames() const { return m_Script.Names(); }

private:
    // Replaces the baby (and its marks) by one of that body and variant.
    void Remake(int body, int variant);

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
};

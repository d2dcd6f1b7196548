#pragma once
// The character demo's scene: a plain room of our own with three starter
// toys (Plinkbell, Chirpet and Nubbin, made from their modules) and the
// demo character, the starter baby's figure, whose mind comes from text
// sources (content/minds/): its genome (genometool's listing) gives its
// inherited attitudes, its learned memory (mindrec's matrix listing) what it
// has learned. A bar over each toy shows the character's attitude towards
// it, split into the inherited part (the similarity) and the learned part
// (the toy's association). The actions a key gives (reward or discipline a
// goal with the toy under the pointer, relax fears, forget the other baby,
// add and delete emotions) change the bars and the emotion list, which a
// watch window shows. Without keys a fixed script runs the same actions.
// The character also lives in time and chance: its mind's holder, a baby
// of the character's identity, blinks (the figure's eyelids follow it),
// hiccups, burps and makes closed-eye sounds by its biorhythms, which keys
// set; three brains (centering, sine, square) are drawn as traces; a second
// watch window lists the requested sounds, the named chances and the drama
// urgencies once a second, and keys roll a labelled chance and report an
// occurrence.
// The character cries while it turns its head from side to side: a tear per
// eye follows the eye, and none starts on the far side of the turned head.
// A key makes the player talk to it: it is the voice focus, shown over its
// head until the focus lapses. Holding a key holds the baby: the pointer is
// slowed through the cursor-speed driver and comes back to normal speed on
// release. Two territory marks of other characters, two holes, a feeding
// chair and a pillow lie in the room, drawn with what each query answers at
// the character's place.
// The demo program shows it in a window; a test runs it headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/XTRect.h"

class Area;
class BabySprite;
class CharacterSprite;
class Sprite_Tears;
class ZuraSprite;
class DemoCharacter;
class EmotionManager;
class Filmstrip;
class Linez;
class Personality;
class StochasticsManager;
class XBrain;
class ToySprite;
class WatchWindow;
class XDrawPort;
class XStage;

constexpr int cCharacterDemoWidth = 640;
constexpr int cCharacterDemoHeight = 400;

class CharacterDemoScene {
public:
    static constexpr int cToyCount = 3;
    // The frame of each scripted action, in order: reward with the first
    // toy, discipline with the second (twice), relax fears, add three
    // emotions, forget the other baby, delete the current emotion.
    static constexpr int cScriptFrames[] = {15, 30, 45, 60, 70, 80, 90, 100, 110};
    static constexpr int cScriptEnd = 120;
    // The bars: one row per toy from the top left, 2 pixels a point, the
    // inherited part in its colour.
    static constexpr int cBarLeft = 20;
    static constexpr int cBarTop = 14;
    static constexpr int cBarRow = 20;
    static constexpr int cBarHeight = 12;
    // The frame of each scripted body action, in order: unwell (before the
    // first blink), hiccups, roll the labelled chance, report an
    // occurrence, full, asleep.
    static constexpr int cBodyScriptFrames[] = {1, 5, 50, 55, 85, 105};
    // The brain traces: one row per brain under the bars, a sample a frame
    // from the left, a pixel per 3 points.
    static constexpr int cTraceTop = 80;
    static constexpr int cTraceRow = 40;
    static constexpr int cTraceCount = 3;
    static constexpr int cTraceLength = 200;
    // The labelled chance a key rolls, its default, and the drama variable
    // a key reports.
    static constexpr const char* cChanceLabel = "giggleAtToy";
    static constexpr int cChanceDefault = 40;
    static constexpr int cReportedDrama = 2;
    // The head turns this far either way (256ths of a turn), there and back
    // in this many frames.
    static constexpr int cHeadSwing = 72;
    static constexpr int cHeadPeriod = 48;
    // The slowing while the baby is held.
    static constexpr float cHeldScale = 0.4f;
    // The frames of the scripted talk and of holding the baby (from, to).
    static constexpr int cTalkFrame = 20;
    static constexpr int cHoldFrames[2] = {40, 60};

    // What the character's queries answer at its place.
    struct Places {
        bool marked = false;    // a mark of another character found
        XPoint mark;            // the strongest one's point
        ZuraSprite* bury = nullptr;
        ZuraSprite* dig = nullptr;
        ZuraSprite* chair = nullptr;
        ZuraSprite* pillow = nullptr;
    };

    // One toy's bar: the inherited part (0..100), the learned part
    // (-100..100) and the attitude (their sum clamped to 0..100).
    struct Bar {
        int inherited;
        int learned;
        int attitude;
    };

    // Needs the shell settings with mHwndCurrent naming the window and the
    // shell rectangle set to its size, and in the program folder the
    // palette, the starter baby ("FzlFiles\Baby") and the toy modules
    // "Resource\Voda\Plinkbell.toy", "Chirpet.toy" and "Nubbin.toy". The
    // mind's listings are read from `mindFolder` ("character-genome.txt",
    // "character-matrix.txt"). With `scripted` the fixed script runs. The
    // wall clock is the platform's (a test fixes it). Throws
    // std::runtime_error when a toy, the figure or a listing cannot be made.
    CharacterDemoScene(const std::string& mindFolder, bool scripted, uint32_t seed = 62);
    ~CharacterDemoScene();
    CharacterDemoScene(const CharacterDemoScene&) = delete;
    CharacterDemoScene& operator=(const CharacterDemoScene&) = delete;

    // One step of the script (when scripted), then one world frame.
    void Step();
    // The bars, then the room's objects over the background. False when
    // the screen port could not be opened.
    bool ShowFrame();

    // The actions of the keys.
    void PointAt(const XPoint& at) { m_Pointer = at; }
    // The toy under the pointer (its grab rectangle), or -1.
    int ToyUnderPointer() const;
    // A reward (or discipline) for playing with the toy under the pointer:
    // the goal "playWithSprite" with the toy as its object.
    void Reinforce(bool reward);
    void RelaxFears();
    void ForgetOtherBaby();
    void AddEmotion();
    void DeleteCurrentEmotion();
    // The body's keys: start hiccups, make the baby full or unwell (again:
    // back to normal), put it to sleep or wake it.
    void StartHiccups();
    void ToggleFull();
    void ToggleUnwell();
    void ToggleAsleep();
    // Rolls the labelled chance (registered with its default at the first
    // roll); the answer is also counted for the watch window.
    bool RollChance();
    // Reports an occurrence of the demo's drama variable now.
    void ReportOccurrence();
    // The player talks to the character: it becomes the voice focus.
    void Talk();
    // The baby is held (the pointer slowed) or let go (normal speed again).
    void HoldBaby(bool held);
    bool Holding() const { return m_Holding; }
    int HeadAngle() const { return m_HeadAngle; }
    Sprite_Tears& Tear(int side) { return *m_Tears[side]; }
    CharacterSprite& Character();
    Places QueryPlaces();
    // The places in the room: holes 0 and 1, the chair, the pillow.
    ZuraSprite& Place(int i) { return *m_Places[i]; }

    Bar GetBar(int toy) const;
    XStage& Stage() { return *m_Stage; }
    XDrawPort& Screen() { return *m_Screen; }
    // The palette index of the bars' inherited part.
    static int InheritedColour();
    ToySprite& Toy(int toy) { return *m_Toys[toy]; }
    Personality& Mind() { return *m_Personality; }
    EmotionManager& Emotions() { return *m_Emotions; }
    WatchWindow& Watch() { return *m_Watch; }
    // The window of the sounds, chances and urgencies.
    WatchWindow& ChanceWatch() { return *m_ChanceWatch; }
    // The baby the mind lives in, which blinks and asks for sounds.
    BabySprite& Body() { return *m_MindHolder; }
    StochasticsManager& Chances() { return *m_Chances; }
    XBrain& TraceBrain(int i);
    // The eyelid the figure shows (0 open, 100 closed).
    int ShownEyelid() const;
    int ChanceRolls() const { return m_Rolls; }
    int ChanceHits() const { return m_Hits; }
    int Frame() const { return m_Frame; }
    bool Done() const { return m_Frame >= cScriptEnd; }

private:
    void DrawBars();
    void DrawTraces();
    void StepBody();
    void WriteChanceLines();
    void MakePlaces();
    void StepTears();
    void DrawPlaces();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    std::unique_ptr<Linez> m_Figure;
    std::unique_ptr<StochasticsManager> m_Chances; // the holder's table
    std::unique_ptr<BabySprite> m_MindHolder; // holds the record the mind lives in
    std::unique_ptr<Personality> m_Personality;
    std::unique_ptr<EmotionManager> m_Emotions;
    std::unique_ptr<WatchWindow> m_Watch;
    std::unique_ptr<WatchWindow> m_ChanceWatch;
    std::vector<XBrain> m_TraceBrains;
    std::vector<int> m_Traces[cTraceCount]; // the last cTraceLength values
    Area* m_Room = nullptr;
    DemoCharacter* m_Character = nullptr; // the world's
    ToySprite* m_Toys[cToyCount] = {};     // the world's
    XPoint m_Pointer;
    bool m_Scripted = false;
    int m_Frame = 0;
    int m_NextEmotion = 0;
    bool m_Asleep = false;
    int m_Rolls = 0;
    int m_Hits = 0;
    Sprite_Tears* m_Tears[2] = {};     // the world's; left eye first
    ZuraSprite* m_Places[4] = {};      // the world's
    int m_HeadAngle = 0;
    bool m_Holding = false;
};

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
// The demo program shows it in a window; a test runs it headless.

#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/XTRect.h"

class Area;
class BabySprite;
class DemoCharacter;
class EmotionManager;
class Filmstrip;
class Linez;
class Personality;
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

    Bar GetBar(int toy) const;
    XStage& Stage() { return *m_Stage; }
    XDrawPort& Screen() { return *m_Screen; }
    // The palette index of the bars' inherited part.
    static int InheritedColour();
    ToySprite& Toy(int toy) { return *m_Toys[toy]; }
    Personality& Mind() { return *m_Personality; }
    EmotionManager& Emotions() { return *m_Emotions; }
    WatchWindow& Watch() { return *m_Watch; }
    int Frame() const { return m_Frame; }
    bool Done() const { return m_Frame >= cScriptEnd; }

private:
    void DrawBars();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    std::unique_ptr<Linez> m_Figure;
    std::unique_ptr<BabySprite> m_MindHolder; // holds the record the mind lives in
    std::unique_ptr<Personality> m_Personality;
    std::unique_ptr<EmotionManager> m_Emotions;
    std::unique_ptr<WatchWindow> m_Watch;
    Area* m_Room = nullptr;
    DemoCharacter* m_Character = nullptr; // the world's
    ToySprite* m_Toys[cToyCount] = {};     // the world's
    XPoint m_Pointer;
    bool m_Scripted = false;
    int m_Frame = 0;
    int m_NextEmotion = 0;
};

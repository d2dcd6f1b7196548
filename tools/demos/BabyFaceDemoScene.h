#pragma once
// The baby face demo's scene: the first baby of the program folder in the
// starter playroom, its face showing what it feels. A fixed script gives it
// each emotion at a low and a high strength, changes its mood, tires it,
// starts it crying about its diaper (whimper, cry, sobs with welling and
// falling tears; a tickle makes it cry harder), soothes it, and sends it
// crawling to a point of the floor and to the starter toy through the walk
// states, its head following. The keys and clicks of the program do the
// same by hand. Over the room the scene draws the screen-area band (the
// play area less half the body's width and height, where the baby counts
// as well inside) and the corner it would flee to from the toy; an overlay
// names the expression, the face channels' scripts and the crying phase
// (the program draws it as text, the test reads it as data: its checksums
// carry no text).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTSmartPtr.h"

class BabySprite;
class BabyFaceDemoOverlay;
class DownloadArea;
class ZuraSprite;
class XDrawPort;
class XStage;

constexpr int cBabyFaceDemoWidth = 1024;
constexpr int cBabyFaceDemoHeight = 768;

class BabyFaceDemoScene {
public:
    using Segment = DemoScript<BabyFaceDemoScene>::Segment;

    // The emotions shown (ids 0 to 6) at these two strengths.
    static constexpr int cLowStrength = 20;
    static constexpr int cHighStrength = 90;
    static constexpr int cEmotionFrames = 18;
    // What the baby cries about: its diaper (the word concept "poop").
    static constexpr int cCryingConcept = 33;

    // Needs the shell settings with the main window (as BabyDemoScene) and
    // the starter content in the program folder. Throws std::runtime_error
    // when a piece of the content is missing.
    explicit BabyFaceDemoScene(uint32_t seed = 76);
    ~BabyFaceDemoScene();
    BabyFaceDemoScene(const BabyFaceDemoScene&) = delete;
    BabyFaceDemoScene& operator=(const BabyFaceDemoScene&) = delete;

    // One step of the script, then one frame of the baby.
    void Step();
    bool ShowFrame();

    // ---- what the script, the keys and the clicks do ----
    // Emotion 0 to 6 at a strength; -1 takes the demo's emotion away.
    void Feel(int emotion, int strength);
    // The mood's value and kind (2: cross).
    void SetMood(int value, int kind);
    // Energy (0 to 100): below 25 the baby is tired.
    void SetEnergy(int energy);
    void Cry();
    void Tickle();
    void Soothe();
    // A click: on the toy, the baby crawls to the toy; elsewhere to the
    // point.
    void Click(int x, int y);
    void SetText(bool on);

    // ---- what the test looks at ----
    BabySprite& Baby() { return *m_Baby; }
    ZuraSprite* Toy() const { return m_Toy.Get(); }
    XStage& Stage() { return *m_Stage; }
    // The overlay's lines, as drawn.
    std::vector<std::string> Overlay() const;
    int Frame() const { return m_Frame; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Playroom = nullptr;
    BabySprite* m_Baby = nullptr;
    XTSmartPtr<ZuraSprite*> m_Toy;
    BabyFaceDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyFaceDemoScene> m_Script;
    int m_EmotionID = -1;
    int m_Frame = 0;
    int m_Steps = 0;
    uint32_t m_Seed = 0;
};

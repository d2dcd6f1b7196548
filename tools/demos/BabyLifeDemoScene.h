#pragma once
// The baby life demo's scene: two babies of the program folder in the
// starter playroom, living a day in a minute. Their bodies keep time (the
// needs pass, hunger, the diaper, fatness and age on the figure) and the
// starter toy is dropped, thrown, put away and deleted near them, each a
// world event both babies file and handle. Keys in the program feed, starve,
// soil, fatten, thin and age the babies and run time fast: many frames per
// drawn frame, the frame tick, the game tick and the wall clock stepped to
// match (under a window the game's clock runs ahead of the machine's). A
// run repeats under its seed (DemoSeed.h). An overlay lists each baby's
// goal slots, the last events its goal search was asked about, its
// tiredness and its relationship value to the other; the program draws it
// as text, the test reads it as data (its checksums carry no text).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTSmartPtr.h"

class BabySprite;
class BabyLifeDemoOverlay;
class DownloadArea;
class ZuraSprite;
class XDrawPort;
class XStage;

constexpr int cBabyLifeDemoWidth = 1024;
constexpr int cBabyLifeDemoHeight = 768;

class BabyLifeDemoScene {
public:
    using Segment = DemoScript<BabyLifeDemoScene>::Segment;

    // Frames run per drawn frame while time runs fast.
    static constexpr int cFastFrames = 600;
    // Game ticks (17 ms) and wall-clock seconds per frame (14 a second).
    static constexpr int cTicksPerFrame = 4;
    // Events kept per baby for the overlay.
    static constexpr size_t cEventsShown = 6;

    // Needs the shell settings with the main window (as BabyDemoScene) and
    // the starter content in the program folder. Starts a seeded run: the
    // generator seeded with `seed` before the scene is built, once it is
    // built, and from the seed and the step's number at every step. With `sliders` the first
    // baby opens its slider window ("Show Slider Brain"). Throws
    // std::runtime_error when a piece of the content is missing.
    explicit BabyLifeDemoScene(uint32_t seed = 75, bool sliders = false);
    ~BabyLifeDemoScene();
    BabyLifeDemoScene(const BabyLifeDemoScene&) = delete;
    BabyLifeDemoScene& operator=(const BabyLifeDemoScene&) = delete;

    // One step of the script, then one frame of both babies (cFastFrames
    // while fast).
    void Step();
    bool ShowFrame();

    // ---- what the script and the keys do ----
    void SetFast(bool on) { m_Fast = on; }
    bool Fast() const { return m_Fast; }
    void Feed(int baby);
    void Starve(int baby);
    void Soil(int baby);
    void Fatten(int baby, int by);
    void Age(int baby, int by);
    // The starter toy near the babies: dropped, thrown, put away (into
    // Limbo, told as "into the case"), deleted (and a new one made).
    void DropToy();
    void ThrowToy();
    void StoreToy();
    void DeleteToy();
    // Each baby notices the other (the first meeting, when it is one).
    void Meet();
    void SetText(bool on);

    // ---- what the test looks at ----
    BabySprite& Baby(int i) { return *m_Babies[static_cast<size_t>(i)]; }
    ZuraSprite* Toy() const { return m_Toy.Get(); }
    XStage& Stage() { return *m_Stage; }
    // The overlay's lines, as drawn.
    std::vector<std::string> Overlay() const;
    // The events of a baby's goal searches, newest last.
    const std::vector<int>& Events(int baby) const { return m_Events[static_cast<size_t>(baby)]; }
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    void MakeToy();
    void RunFrame();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Playroom = nullptr;
    std::vector<BabySprite*> m_Babies;
    std::vector<std::vector<int>> m_Events;
    XTSmartPtr<ZuraSprite*> m_Toy;
    BabyLifeDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyLifeDemoScene> m_Script;
    bool m_Fast = false;
    int m_Frame = 0;
    int m_Steps = 0;
    uint32_t m_Seed = 0;
};

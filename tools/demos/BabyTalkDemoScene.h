#pragma once
// The baby talk demo's scene: two babies of the program folder, Ava and
// Pip, in the starter playroom with the starter toy, which the scene names
// a ball. The scene fills the word dictionary (praise, "no", hushing, the
// ball's name with its baby-talk word "ba"), gives both babies their words
// and the talking stage 4, and switches the recogniser's microphone on.
// Phrases reach the babies as the game's voice poll hands them over: the
// recogniser's heard phrase and event 43 to every character. The babies
// notice each other (and meet), notice the toy the player holds out and
// turn their heads to it, react to their names, praise, scolding and
// hushing, and talk about the ball (the teaching stand-in). An overlay
// lists each baby's voice focus, diversion, favourites, word strength,
// relationship value and goals; the program draws it as text, the test
// reads it as data (its checksums carry no text).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "Foundation/XTSmartPtr.h"
#include "Speech/WordTokens.h"

class BabySprite;
class BabyTalkDemoOverlay;
class DownloadArea;
class VoiceRec;
class ZuraSprite;
class XDrawPort;
class XStage;

constexpr int cBabyTalkDemoWidth = 1024;
constexpr int cBabyTalkDemoHeight = 768;

class BabyTalkDemoScene {
public:
    using Segment = DemoScript<BabyTalkDemoScene>::Segment;

    // The phrases of the scene's dictionary, and what else it injects.
    static constexpr VoiceRecWordIndex cPraisePhrase = static_cast<VoiceRecWordIndex>(0);
    static constexpr VoiceRecWordIndex cScoldPhrase = static_cast<VoiceRecWordIndex>(1);
    static constexpr VoiceRecWordIndex cHushPhrase = static_cast<VoiceRecWordIndex>(2);
    static constexpr VoiceRecWordIndex cBallPhrase = static_cast<VoiceRecWordIndex>(10);
    static constexpr VoiceRecWordIndex cUnrecognisedPhrase = eVoiceRecWord_Unrecognised;
    // The ball's concept.
    static constexpr int32_t cBallConcept = 88;

    // Needs the shell settings with the main window and the starter content
    // in the program folder. Throws std::runtime_error when a piece of the
    // content is missing.
    explicit BabyTalkDemoScene(uint32_t seed = 79);
    ~BabyTalkDemoScene();
    BabyTalkDemoScene(const BabyTalkDemoScene&) = delete;
    BabyTalkDemoScene& operator=(const BabyTalkDemoScene&) = delete;

    // One step of the script, then one frame of both babies.
    void Step();
    bool ShowFrame();

    // ---- what the script and the keys do ----
    // The phrase heard in the next frame.
    void Hear(int32_t phrase);
    // The name of baby i (its adopted index).
    void SayName(int baby) { Hear(1000 + baby); }
    // The toy held out near the babies, or put down.
    void HoldToy(bool held);
    void SetText(bool on);

    // ---- what the test looks at ----
    BabySprite& Baby(int i) const { return *m_Babies[static_cast<size_t>(i)]; }
    ZuraSprite* Toy() const { return m_Toy.Get(); }
    XStage& Stage() { return *m_Stage; }
    std::vector<std::string> Overlay() const;
    // The ball's baby-talk word, and a baby's strength of it.
    BabyTalkWordIndex BallWord() const { return m_BallWord; }
    int WordStrength(int baby) const;
    int Frame() const { return m_Frame; }
    uint32_t Seed() const { return m_Seed; }
    bool Done() const { return m_Script.Done(); }
    const Segment* Current() const { return m_Script.Current(); }
    int SegmentFrame() const { return m_Script.SegmentFrame(); }

private:
    void RunFrame();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Playroom = nullptr;
    std::vector<BabySprite*> m_Babies;
    XTSmartPtr<ZuraSprite*> m_Toy;
    BabyTalkDemoOverlay* m_Overlay = nullptr;
    DemoScript<BabyTalkDemoScene> m_Script;
    // The recogniser's session the scene made (when the program had none).
    std::unique_ptr<VoiceRec> m_Session;
    int32_t m_Heard = -1;
    BabyTalkWordIndex m_BallWord = eBabyTalkWord_None;
    int m_Frame = 0;
    uint32_t m_Seed = 0;
};

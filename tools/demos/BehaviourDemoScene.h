#pragma once
// The behaviour demo's scene: a plain room of our own, three starter toys
// lying aside, and the demo character (the starter baby's figure) choosing
// and acting out goals of our own, registered as add-on behaviours with a
// caller tag of their own:
//   - "noticeDroppedToy" scores a toy put down or thrown near the character;
//     its plan "crawlToToy" crawls to the toy (the crawl action) and sits up
//     by it (the transition to sitting), then succeeds;
//   - "lookAbout" scores a little when nothing happens; its plan
//     "lookAround" turns onto all fours and back and ends, by chance, in
//     success or failure.
// The plans switch states that play actions of the starter script and end
// after a bounded number of game seconds. A watch window lists the goals.
// Dropping a toy (a key, or the fixed script) starts a goal search.
// The demo program shows it in a window; a test runs it headless.

#include <cstdint>
#include <memory>

#include "Foundation/XTRect.h"

class Area;
class DemoCharacter;
class Filmstrip;
class Linez;
class ToySprite;
class WatchWindow;
class XDrawPort;
class XStage;

constexpr int cBehaviourDemoWidth = 640;
constexpr int cBehaviourDemoHeight = 400;

class BehaviourDemoScene {
public:
    static constexpr int cToyCount = 3;
    // The caller tag of the demo's behaviours ("BHVD").
    static constexpr uint32_t cCallerTag = 0x42485644;
    // The frames of the scripted drops: the first toy near the character,
    // the second far away (ignored), the third near again.
    static constexpr int cScriptDrops[] = {10, 90, 150};
    static constexpr int cScriptEnd = 240;

    // Needs the shell settings with mHwndCurrent naming the window and the
    // shell rectangle set to its size, and in the program folder the
    // palette, the starter baby ("FzlFiles\Baby") and the toy modules
    // "Resource\Voda\Plinkbell.toy", "Chirpet.toy" and "Nubbin.toy". With
    // `scripted` the fixed script drops the toys. Throws std::runtime_error
    // when a toy or the figure cannot be made.
    explicit BehaviourDemoScene(bool scripted, uint32_t seed = 63);
    ~BehaviourDemoScene();
    BehaviourDemoScene(const BehaviourDemoScene&) = delete;
    BehaviourDemoScene& operator=(const BehaviourDemoScene&) = delete;

    // One step of the script (when scripted), then one world frame.
    void Step();
    // The room's objects over the background. False when the screen port
    // could not be opened.
    bool ShowFrame();

    // Drops the toy at `x` on the floor line: near the character it makes a
    // goal, far away it is only heard.
    void DropToy(int toy, int x);
    // Drops the toy beside the character.
    void DropToyNear(int toy);

    XStage& Stage() { return *m_Stage; }
    DemoCharacter& Character() { return *m_Character; }
    ToySprite& Toy(int toy) { return *m_Toys[toy]; }
    WatchWindow& Watch() { return *m_Watch; }
    int Frame() const { return m_Frame; }
    bool Done() const { return m_Frame >= cScriptEnd; }

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    std::unique_ptr<Linez> m_Figure;
    std::unique_ptr<WatchWindow> m_Watch;
    Area* m_Room = nullptr;
    DemoCharacter* m_Character = nullptr; // the world's
    ToySprite* m_Toys[cToyCount] = {};     // the world's
    bool m_Scripted = false;
    int m_Frame = 0;
};

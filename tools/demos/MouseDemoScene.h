#pragma once
// The mouse demo's scene: the demo room module (the pet demo's
// "LairRoom.env": the starter playroom's picture and floor, two holes in its
// skirting, mice and cockroaches allowed, a piece of cheese, a jar and an
// item of type 31 on its floor), with a ball the scene adds; two mice and a
// cockroach made from the starter mouse files fill three of the world's five
// slots and start in their holes. The demo's shell globals are those of a
// world old enough for cockroaches (the frame counter and the first launch).
// A key brings in a dog; a press on a creature dangles it from the hand,
// letting go drops it. The demo program shows it in a window; a test runs it
// headless. A run repeats under its seed, frame by frame (DemoSeed.h).

#include <cstdint>
#include <filesystem>
#include <memory>

#include "Foundation/XTRect.h"

class DownloadArea;
class MouseSprite;
class XDrawPort;
class XStage;
class ZuraSprite;

// The demo room's picture is 1024 x 768: the stage and the window.
constexpr int cMouseDemoWidth = 1024;
constexpr int cMouseDemoHeight = 768;

class MouseDemoScene {
public:
    // The program-folder path of the demo room's module.
    static constexpr const char* cRoomModule = "\\Resource\\Area\\LairRoom.env";

    // Fills `program` with what the scene reads: from `starter` (the
    // program folder of the build, bin/) the palette and the starter mouse
    // files, and from `demo` (the pet demo's plug-in folder) the room
    // module. Throws std::runtime_error naming a missing piece.
    static void PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& demo,
        const std::filesystem::path& program);

    // Needs the shell settings (g_ShlGlobals) with the main window and
    // mHwndCurrent naming the window, the shell rectangle 1024 by 768, and
    // the program folder prepared as above. Starts a seeded run with `seed`
    // (DemoSeed.h). Throws std::runtime_error when the room or a creature's
    // files do not load.
    explicit MouseDemoScene(uint32_t seed = 70);
    ~MouseDemoScene();
    MouseDemoScene(const MouseDemoScene&) = delete;
    MouseDemoScene& operator=(const MouseDemoScene&) = delete;

    // The pointer and the left button as the player moves them.
    void PointAt(const XPoint& p) { m_Mouse = p; }
    void Press(bool down) { m_Left = down; }
    // Brings the dog in at the room's right (once).
    void BringDog();
    // One world frame with the pointer and button as they stand, the
    // generator seeded for the frame.
    void Step();
    // Draws the room's objects over its picture. False when the screen port
    // could not be opened.
    bool ShowFrame();

    XStage& Stage() { return *m_Stage; }
    DownloadArea& Room() { return *m_Room; }
    MouseSprite& Creature(int i) { return *m_Creatures[i]; }
    // The room's cheese; null once it is gone (eaten in a hole).
    ZuraSprite* Cheese() const;
    ZuraSprite* Dog() const { return m_Dog; }
    int Frame() const { return m_Frame; }

    static constexpr int cCreatures = 3;

private:
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    DownloadArea* m_Room = nullptr;
    MouseSprite* m_Creatures[cCreatures] = {}; // the world's
    ZuraSprite* m_Dog = nullptr;               // the world's
    XPoint m_Mouse;
    bool m_Left = false;
    int m_Frame = 0;
    int m_Shown = 0;
    uint32_t m_Seed = 0;
};

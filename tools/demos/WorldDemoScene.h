#pragma once
// The world demo's scene: a playroom of our own whose background shows its
// surface map (a colour per surface type, the cells in a light check, and
// the floor line drawn dark), with starter toys walking along the floor
// line: each stands in one of three lanes that follow the line's shape, its
// feet on the line itself or a fixed depth in front of it, and turns at the
// room's sides. Now and then, by the seeded generator, one is marked for
// deletion and a new one walks in, so the deletion sweep and the depth order
// are seen. The demo program shows it in a window; a test runs it with the
// headless backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "Foundation/XTRect.h"

class Area;
class Filmstrip;
class SurfaceMap;
class XDrawPort;
class XStage;
class ZuraSprite;

constexpr int cWorldDemoWidth = 1024;
constexpr int cWorldDemoHeight = 768;

class WorldDemoScene {
public:
    // The depth in front of the floor line of each lane's feet.
    static constexpr int c_LaneDepth[3] = {0, 70, 150};
    // The number of walkers in the room at the end of every frame.
    static constexpr int c_Walkers = 8;

    // Needs the shell settings (g_ShlGlobals) with mHwndCurrent naming the
    // window to draw in and the shell rectangle set to the window's size,
    // and the starter content in the program folder (palette, the strips
    // Ball, Star and Cup, the Block module "\Resource\Voda\Block.toy"
    // whose blocks' looks the block walkers show, the playroom's surface map
    // "\Art\Sprites\Area\Playroom\Playroom.srf"). Seeds the project's
    // generator with `seed`, so a run repeats. Makes the palette, the screen
    // port, the stage (g_Stage) and the world (g_Oberon). Raises the
    // engine's errors (a missing strip: error 14), std::runtime_error when
    // the Block module makes no block with a look; a missing or damaged map
    // leaves the floor at the top of the room.
    explicit WorldDemoScene(uint32_t seed = 38);
    ~WorldDemoScene();
    WorldDemoScene(const WorldDemoScene&) = delete;
    WorldDemoScene& operator=(const WorldDemoScene&) = delete;

    // One world frame: the walkers step along the floor line, now and then
    // one is marked for deletion and a new one added; marked walkers are
    // gone at the end of it.
    void Step();
    // Draws the room's objects over the background through the stage. False
    // when the screen port could not be opened.
    bool ShowFrame();

    Area& Room() { return *m_Room; }
    const SurfaceMap& Map() const { return *m_Map; }
    XStage& Stage() { return *m_Stage; }
    // The walkers now in the room, in the room's (depth) order.
    std::vector<ZuraSprite*> Walkers() const;
    // The lane of a walker of this scene.
    static int LaneOf(const ZuraSprite& walker);
    int Added() const { return m_Added; }
    int Deleted() const { return m_Deleted; }

private:
    // A new walker of a random kind, lane, place and direction, in the room.
    void AddWalker();
    // Ends the world and lets go of the stage.
    void Close();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XStage> m_Stage;
    std::unique_ptr<Filmstrip> m_Background;
    Area* m_Room = nullptr;
    SurfaceMap* m_Map = nullptr; // the room's
    int m_Added = 0;
    int m_Deleted = 0;
};

#include "GardenDemoScene.h"

#include <stdexcept>
#include <string>

#include "DemoSeed.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

// The surface types of the ground.
constexpr int cDirt = 1;
constexpr int cGrass = 2;
constexpr int cSand = 11;
// Straight down the screen, in radians.
constexpr double cLayDownAngle = 1.5707963267948966;

// The demo's garden, built in code: dirt on the left, grass in the middle,
// sand on the right below the horizon; the garden patch (region 2); a
// window whose flag lets butterflies stay, with two perch points on its
// sill. Outdoors unless the scene turns it indoor.
class GardenRoom : public DownloadArea {
public:
    GardenRoom()
    {
        SetAreaName("Garden");
        m_AdjRegions.SetSize(cAreaAdjCount);
        m_AdjRegions[2].RealAppend(GardenDemoScene::cGarden);
        WindowFrameAndSill window;
        window.m_Frame = GardenDemoScene::cWindow;
        window.m_Flag = 1;
        window.m_Points.Append(XPoint(170, 250));
        window.m_Points.Append(XPoint(270, 250));
        window.m_Sill = XRect(120, 250, 320, 262);
        m_WindowFrames.Append(window);
    }

    bool GetIsIndoor() const override { return m_Indoor; }
    ESurface GetSurfaceAt(const XPoint& point) const override
    {
        if (point.y < 400)
            return ESurface(0);
        return ESurface(point.x < 340 ? cDirt : point.x < 680 ? cGrass : cSand);
    }
    int GetHorizonAt(const XPoint&) const override { return 400; }

    bool m_Indoor = false;
};

// The topics, in the order the demo shows them; each adds its segments.
void AddGardenDemoTopics(GardenDemoScene& scene)
{
    AddGardenDemoSeedScene(scene);
    AddGardenDemoHoleScene(scene);
    AddGardenDemoButterflyScene(scene);
    AddGardenDemoHandToyScene(scene);
}

} // namespace

GardenDemoScene::GardenDemoScene(uint32_t seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the garden demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 1000;

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    m_Room = new GardenRoom;
    m_Room->RealInitArea();
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();
    // The room's own butterflies wait: the topics let theirs in.
    m_Room->SetButterflyTimer(1 << 30);

    AddGardenDemoTopics(*this);
    m_Pointer = XPoint(cGardenDemoWidth / 2, 40);
    demoseed::ResetPointer(m_Pointer);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

GardenDemoScene::~GardenDemoScene()
{
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    g_Oberon.KillOberon();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

void GardenDemoSegment::Start(GardenDemoScene& scene)
{
    plat::SeedRandom(scene.Seed());
}

void GardenDemoScene::Pointer(const XPoint& at, bool left)
{
    m_Pointer = at;
    m_Left = left;
}

void GardenDemoScene::SetIndoor(bool indoor)
{
    static_cast<GardenRoom*>(m_Room)->m_Indoor = indoor;
}

ToySprite* GardenDemoScene::Make(const char* module, int index, const XPoint& at)
{
    ToySprite* toy = XDownload::NewVoda(module, index);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the module ") + module + " made no item " + std::to_string(index));
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(at);
    toy->SetSpeed(0.0);
    toy->SetAngle(cLayDownAngle);
    toy->FixRects(true);
    return toy;
}

void GardenDemoScene::ClearRoom()
{
    zqvector<ZuraSprite*> sprites;
    m_Room->GetHostList(sprites, VodaMatch(), 0);
    for (int i = 0; i < sprites.GetSize(); ++i)
        sprites[i]->SetShouldIBeDeleted(true);
    if (g_Stage != nullptr)
        g_Stage->SetDirty(true);
}

void GardenDemoScene::RunFrame()
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Pointer;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = false;
    if (auto* hand = static_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(m_Pointer);
    demoworld::RunFrame();
    ++shl.m_frameTick;
}

void GardenDemoScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Steps++);
    PushedEventLog().clear();
    m_Script.Step(*this);
    RunFrame();
    m_LastEvents.assign(PushedEventLog().begin(), PushedEventLog().end());
}

int GardenDemoScene::EventsOfLastFrame(const ZuraSprite* about, int event) const
{
    int n = 0;
    for (const PushedEvent& e : m_LastEvents)
        n += e.object == about && static_cast<int>(e.event) == event ? 1 : 0;
    return n;
}

bool GardenDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

#include "GardenDemoScene.h"

#include <stdexcept>
#include <string>

#include "DemoSeed.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/SurfaceMap.h"
#include "Foundation/PathUtil.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

// Straight down the screen, in radians.
constexpr double cLayDownAngle = 1.5707963267948966;

// The demo's garden: its surface map and picture (demos/garden/Garden.txt:
// dirt on the left, grass in the middle, sand on the right below the floor
// line), the garden patch (region 2), and a window whose flag lets
// butterflies stay, with two perch points on its sill. Outdoors unless the
// scene turns it indoor.
class GardenRoom : public DownloadArea {
public:
    GardenRoom()
    {
        SetAreaName("Garden");
        SafeStringCopy(m_BackgroundPath, "\\Art\\Sprites\\Area\\Garden\\Garden.bmp", sizeof m_BackgroundPath);
        SetSurfaceMap(new SurfaceMap("\\Art\\Sprites\\Area\\Garden\\Garden.srf", nullptr));
        m_AdjRegions.SetSize(cAreaAdjCount);
        m_AdjRegions[2].RealAppend(GardenDemoScene::cGarden);
        WindowFrameAndSill window;
        window.m_Frame = GardenDemoScene::cWindow;
        window.m_Flag = 1;
        window.m_Points.Append(XPoint(170, 258));
        window.m_Points.Append(XPoint(270, 258));
        window.m_Sill = XRect(120, 258, 320, 268);
        m_WindowFrames.Append(window);
    }

    bool GetIsIndoor() const override { return m_Indoor; }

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
    // Set down, not dropped: it shows its resting picture at once.
    if (Filmstrip* strip = toy->GetFilmstrip(); strip != nullptr && strip->GetCommentIndex("RestingA") >= 0) {
        strip->JumpCut("RestingA");
        toy->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    }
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

void GardenDemoScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Steps++);
    m_Script.Step(*this);
    demoworld::RunFrameWithMouse(m_Pointer, m_Left);
}

bool GardenDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

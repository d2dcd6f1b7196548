/*
 * Builds a small live world for the items topics and drives it one frame at a time. The
 * constructor sets up the screen, stage, playroom and caption overlay, then lets the topics add
 * their segments. Each Step runs the script and then one world frame, and ShowFrame draws the
 * room. What a segment sets through Pointer is only stored, and reaches the game's mouse state
 * when the frame runs. The destructor takes the world down before it runs the clean-up that topics
 * left for the end.
 */
#include "ItemsDemoScene.h"

#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "DemoSeed.h"
#include "DemoTextOverlay.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"
#include "Platform/System/Random.h"

namespace {

constexpr const char* cItemsDemoPlayroom = "\\Resource\\Area\\Playroom.env";
// Entry 9 of the ramp numbered 16, counting both from zero.
constexpr int cItemsDemoTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cItemsDemoLineHeight = 16;
// Straight down the screen, in radians.
constexpr double cLayDownAngle = 1.5707963267948966;

// The demo's baby: it chooses no goals and starts no play of its own, so
// what it plays is what the topic makes it play.
class ItemsDemoBaby : public BabySprite {
public:
    void GenerateNewGoal() override {}
    bool MaybeAddPauseGoal(int, ZuraSprite*) override { return false; }
    bool AmIOKToDoStuff() override { return false; }
    void EventBaby(EventToken&, int) override {}
};

} // namespace

ItemsDemoScene::ItemsDemoScene(uint32_t seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the items demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 1000;
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    auto* playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cItemsDemoPlayroom));
    if (playroom == nullptr)
        throw std::runtime_error(std::string("the room module ") + cItemsDemoPlayroom + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*playroom);
    g_Oberon.RunTransitions();
    // The room's own first fill is left out: the topics set out their items.
    ClearRoom();

    // The overlay asks for the caption through this scene, so a segment only has to change the
    // text, and the scene must outlive the overlay's last drawing.
    m_Overlay = new DemoTextOverlay([this] { return m_Caption; }, cItemsDemoWidth, cItemsDemoHeight,
        cItemsDemoTextColour, cItemsDemoLineHeight);
    m_Overlay->PutInRoom();

    // The order matters: segments join the script as they are added, and later ones use items that
    // earlier ones of their topic made.
    AddItemsDemoBlockScene(*this);
    AddItemsDemoMusicScene(*this);
    AddItemsDemoFeedingScene(*this);

    AddItemsDemoBathScene(*this);
    AddItemsDemoContainersScene(*this);
    AddItemsDemoHouseScene(*this);
    m_Pointer = XPoint(cItemsDemoWidth / 2, 40);
    demoseed::ResetPointer(m_Pointer);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    // Seeded again last, so the random numbers spent on the set-up do not shift the run.
    plat::SeedRandom(seed);
}

ItemsDemoScene::~ItemsDemoScene()
{
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    // The segments hold shared state with pointers to sprites and the kitchen, so they go while
    // the world still stands.
    m_Script.Clear();
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
    for (const std::function<void()>& end : m_AtEnd)
        end();
}

void ItemsDemoSegment::Start(ItemsDemoScene& scene)
{
    // Each segment starts from the same seed, whatever the segments before it drew.
    plat::SeedRandom(scene.Seed());
}

void ItemsDemoScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

// The state holds until the next call: a button left pressed stays pressed in the frames after.
void ItemsDemoScene::Pointer(const XPoint& at, bool left, bool right)
{
    m_Pointer = at;
    m_Left = left;
    m_Right = right;
}

// Never returns null: a module that makes nothing throws. Callers must drop the pointer once
// ClearRoom has marked the item.
ToySprite* ItemsDemoScene::TakeOut(const char* module, const XPoint& at)
{
    ToySprite* toy = XDownload::NewVoda(module, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the module ") + module + " made no item");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    LayDown(*toy, at);
    return toy;
}

void ItemsDemoScene::LayDown(ZuraSprite& item, const XPoint& at)
{
    // Still, heading down the floor: the physics keeps it on the floor
    // where it lies (below the room's horizon).
    item.SetDrawPoint(at);
    item.SetSpeed(0.0);
    item.SetAngle(cLayDownAngle);
    item.SetPhysicsMode(ePhysicsMode_Floor);
    item.FixRects(true);
}

namespace {

// Makes the baby on the first call, or the first after ClearRoom, and otherwise only moves it, so
// segments may call this every frame.
BabySprite& PlaceDemoBaby(BabySprite*& baby, const char* name, const XPoint& at)
{
    if (baby == nullptr) {
        baby = new ItemsDemoBaby;
        baby->InitBabySprite(LoadInfo(300, name), nullptr, nullptr, nullptr, false, true);
        if (!baby->HasFigure())
            throw std::runtime_error("the starter baby's figure or scripts could not be read");
        baby->m_obeyHorizon = true;
    }
    baby->SetDrawPoint(at);
    // The previous point moves too, so the jump does not look like a step the baby took.
    baby->m_previousDrawPoint = at;
    return *baby;
}

} // namespace

BabySprite& ItemsDemoScene::Baby(const XPoint& at)
{
    return PlaceDemoBaby(m_Baby, "Ava", at);
}

BabySprite& ItemsDemoScene::OtherBaby(const XPoint& at)
{
    return PlaceDemoBaby(m_OtherBaby, "Ben", at);
}

// Only marks the sprites for deletion, so pointers kept by segments have to be cleared by their
// owners.
void ItemsDemoScene::ClearRoom()
{
    zqvector<ZuraSprite*> sprites;
    g_Oberon.GetHere().GetHostList(sprites, VodaMatch(), 0);
    for (int i = 0; i < sprites.GetSize(); ++i)
        sprites[i]->SetShouldIBeDeleted(true);
    // Forgotten here as well, so the next call for a baby makes a new one.
    for (BabySprite** baby : {&m_Baby, &m_OtherBaby}) {
        if (*baby != nullptr)
            (*baby)->SetShouldIBeDeleted(true);
        *baby = nullptr;
    }
    if (g_Stage != nullptr)
        g_Stage->SetDirty(true);
}

void ItemsDemoScene::RunFrame()
{
    CShlGlobals& shl = *g_ShlGlobals;
    // Shifted before slot 0 is written, or the last frame's pointer and buttons would be lost and
    // a press could not be told from a held button.
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Pointer;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = m_Right;
    if (auto* hand = static_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(m_Pointer);
    demoworld::RunFrame();
    ++shl.m_frameTick;
    m_Overlay->SetDirty(true);
}

void ItemsDemoScene::Step()
{
    // Seeded from the run's seed and the step's number, counted from 0, so a step does not depend
    // on earlier draws.
    demoseed::SeedFrame(m_Seed, m_Steps++);
    // What the topic's step and the frame tell the characters, for the
    // topic's next step.
    PushedEventLog().clear();
    m_Script.Step(*this);
    RunFrame();
    m_LastEvents.assign(PushedEventLog().begin(), PushedEventLog().end());
}

// Counts one step late: a drum beaten in a segment's frame 4 is counted in frame 5. The sprite is
// only compared by address.
int ItemsDemoScene::EventsOfLastFrame(const ZuraSprite* about, int event) const
{
    int n = 0;
    for (const PushedEvent& e : m_LastEvents)
        n += e.object == about && static_cast<int>(e.event) == event ? 1 : 0;
    return n;
}

bool ItemsDemoScene::ShowFrame()
{
    // The first frame shown fills the whole stage before the room is drawn.
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

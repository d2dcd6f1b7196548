/*
 * Builds a world around one room module, adds a ball, two mice and a cockroach, and moves it on
 * one seeded frame at a time. The constructor readies the port, stage and shell globals, then
 * enters the room, because the sprites are placed into it through g_Oberon. Pointer and button are
 * just stored until Step hands them to the world, while ShowFrame draws without advancing the
 * frame count. The scene owns the port and the stage; room, creatures and dog are plain pointers
 * into the world.
 */
#include "MouseDemoScene.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "DemoSeed.h"
#include "DemoModuleRoom.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Food.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Clock.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/ScreenPort.h"

namespace fs = std::filesystem;

namespace {

// A palette index: shade 2 of ramp 2, counted from the first ramp's start.
constexpr int cMouseDemoBall = cFirstRampIndex + cShadesPerRamp * 2 + 2;
constexpr int cMouseDemoDog = cFirstRampIndex + cShadesPerRamp * 15 + 4;
// The ball the scene adds to the room's floor, and where the dog comes in.
const XRect cMouseDemoBallRect(410, 530, 430, 550);
const XRect cMouseDemoDogRect(904, 678, 984, 728);
// Where the pointer rests at the start: the room's top right.
const XPoint cMouseDemoPointerRest(cMouseDemoWidth - 10, 10);

// An object drawn as a filled rectangle of one colour.
template <class Base>
class MouseDemoBlock : public Base {
public:
    explicit MouseDemoBlock(int colour) : m_Colour(colour) {}
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        if (port == nullptr)
            return;
        XRect at = spriteRect != nullptr ? *spriteRect : this->GetDrawRect();
        if (clip != nullptr) {
            at = XRect(std::max(at.left, clip->left), std::max(at.top, clip->top), std::min(at.right, clip->right),
                std::min(at.bottom, clip->bottom));
        }
        // A clip that misses the block leaves an inverted rectangle: left 410 against a clip
        // ending at 400 gives right 400, so nothing is filled.
        if (at.left < at.right && at.top < at.bottom)
            port->XFillRect(at, m_Colour);
    }
    void InitFillOnce() override {}
    int m_Colour;
};

// The demo dog: a plain dog of the class library, drawn as a block.
class MouseDemoDog : public MouseDemoBlock<DogSprite> {
public:
    MouseDemoDog() : MouseDemoBlock<DogSprite>(cMouseDemoDog) {}
    void InitBreedSprite(const LoadInfo&, bool) override {}
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
};

// Needs a room already entered. The rectangle is set last, so it stands whatever the move did to
// the sprite's place. The world keeps the sprite; callers must not delete the returned pointer.
ZuraSprite* MouseDemoPlace(ZuraSprite* sprite, const XRect& rect)
{
    g_Oberon.AddZura(*sprite);
    g_Oberon.MoveZuraToHere(*sprite, -1);
    sprite->SetPhysical(false);
    sprite->SetDrawRect(rect);
    return sprite;
}

} // namespace

void MouseDemoScene::PrepareProgramFolder(const fs::path& starter, const fs::path& demo, const fs::path& program)
{
    for (const char* relative : {"Art/palette.bmp", "Art/pal.out", "FzlFiles/Mouse"})
        demoworld::CopyIntoProgramFolder(starter, relative, program);
    demoworld::CopyIntoProgramFolder(demo, "Resource/Area/LairRoom.env", program);
}

MouseDemoScene::MouseDemoScene(uint32_t seed) : m_Mouse(cMouseDemoPointerRest), m_Seed(seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();

    // Old enough a world for cockroaches; the holes open.
    g_ShlGlobals->m_frameTick = MouseSprite::cCockroachFrames;
    // Eight days back, 691200 seconds before now.
    g_ShlGlobals->m_timeFirstLaunched = static_cast<uint32_t>(plat::WallClockSeconds() - 8 * 86400);
    g_ShlGlobals->m_coverMouseHole = false;
    demoseed::ResetPointer(m_Mouse);

    m_Room = &demoworld::EnterModuleRoom(cRoomModule);
    g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    // A ball beside the room's cheese, jar and item.
    auto* ball = new MouseDemoBlock<ZuraSprite>(cMouseDemoBall);
    ball->SetAdjValue(eAdjType, 6);
    ball->SetAdjValue(eAdjSize, 20);
    MouseDemoPlace(ball, cMouseDemoBallRect);

    // Two mice and a cockroach, in their holes.
    if (g_MouseSprite.GetSize() < 5)
        g_MouseSprite.SetSize(5);
    for (int i = 0; i < cCreatures; ++i) {
        auto* creature = new MouseSprite;
        g_MouseSprite[i] = creature;
        try {
            creature->InitMouseSprite(GetNewSessionID(200));
        } catch (ErrorType code) {
            // The slot was filled before InitMouseSprite ran, so it is emptied before the delete;
            // otherwise the global array would keep a dangling pointer.
            g_MouseSprite[i] = nullptr;
            delete creature;
            XApex::ClearError();
            throw std::runtime_error("a creature's files did not load (error " +
                                     std::to_string(static_cast<int>(code)) + ")");
        }
        // Calm, so that they come out soon, with their food boost.
        creature->SetBrain(eMouseBiorhythm_Fear, 10);
        creature->SetFoodBoostUsed(false);
        creature->ResetCharacter();
        m_Creatures[i] = creature;
    }
    m_Room->FixZOrder(true);
}

MouseDemoScene::~MouseDemoScene()
{
    // The slots are cleared, not deleted, because the creatures belong to the world that
    // KillOberon ends next.
    for (int i = 0; i < g_MouseSprite.GetSize(); ++i)
        g_MouseSprite[i] = nullptr;
    g_Oberon.KillOberon();
    // Leaves the global alone if another stage has taken its place since.
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

ZuraSprite* MouseDemoScene::Cheese() const
{
    // Searched afresh on each call, so no pointer to eaten cheese is kept. The first food not
    // marked for deletion counts.
    const zqvector<ZuraSprite*>& sprites = g_Oberon.GetFastList();
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        if (dynamic_cast<Sprite_Food*>(sprites[i]) != nullptr && !sprites[i]->GetShouldIBeDeleted())
            return sprites[i];
    }
    return nullptr;
}

void MouseDemoScene::BringDog()
{
    // m_Dog is never reset, so later calls do nothing.
    if (m_Dog != nullptr)
        return;
    m_Dog = MouseDemoPlace(new MouseDemoDog, cMouseDemoDogRect);
}

void MouseDemoScene::Step()
{
    // Seeded by frame number before the count goes up: the first step uses 0, and Frame() then
    // returns 1.
    demoseed::SeedFrame(m_Seed, m_Frame);
    ++m_Frame;
    demoworld::RunFrameWithMouse(m_Mouse, m_Left);
}

bool MouseDemoScene::ShowFrame()
{
    // True on the first call only, as the old count is compared.
    if (m_Shown++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

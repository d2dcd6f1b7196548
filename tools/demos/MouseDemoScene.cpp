#include "MouseDemoScene.h"

#include <algorithm>

#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Food.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Lair.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cMouseDemoWall = cFirstRampIndex + cShadesPerRamp * 20 + 1;
constexpr int cMouseDemoFloor = cFirstRampIndex + cShadesPerRamp * 16 + 3;
constexpr int cMouseDemoHole = cFirstRampIndex + cShadesPerRamp * 16 + 7;
constexpr int cMouseDemoCheese = cFirstRampIndex + cShadesPerRamp * 6 + 1;
constexpr int cMouseDemoJar = cFirstRampIndex + cShadesPerRamp * 12 + 2;
constexpr int cMouseDemoBall = cFirstRampIndex + cShadesPerRamp * 2 + 2;
constexpr int cMouseDemoDog = cFirstRampIndex + cShadesPerRamp * 15 + 4;
// The floor starts at this share of the height, from the top.
constexpr int cMouseDemoHorizonPercent = 55;

// The room: mice and cockroaches welcome, the floor below the horizon.
class MouseDemoRoom : public DownloadArea {
public:
    bool GetHasMice() const override { return true; }
    bool GetHasCockroaches() const override { return true; }
    int GetHorizonAt(const XPoint&) const override { return m_Horizon; }
    int m_Horizon = 0;
};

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

ZuraSprite* MouseDemoPlace(ZuraSprite* sprite, const XRect& rect)
{
    g_Oberon.AddZura(*sprite);
    g_Oberon.MoveZuraToHere(*sprite, -1);
    sprite->SetPhysical(false);
    sprite->SetDrawRect(rect);
    return sprite;
}

void MouseDemoBackground(Filmstrip& picture, int width, int height, int horizon)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    // Rows bottom-up.
    for (int y = 0; y < height; ++y) {
        const int fromTop = height - 1 - y;
        const unsigned char colour = static_cast<unsigned char>(fromTop >= horizon ? cMouseDemoFloor : cMouseDemoWall);
        for (int x = 0; x < width; ++x)
            bits[y * rowBytes + x] = colour;
    }
    picture.CloseBits();
}

} // namespace

MouseDemoScene::MouseDemoScene(uint32_t seed)
{
    plat::SeedRandom(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    auto* room = new MouseDemoRoom;
    room->SetAreaName("Mouse Room");
    const XRect shell = g_ShlGlobals->GetShlRect();
    const int width = shell.right - shell.left;
    const int height = shell.bottom - shell.top;
    room->m_Horizon = shell.top + height * cMouseDemoHorizonPercent / 100;
    demoworld::EnterRoom(*room);
    m_Room = room;
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    m_Background = std::make_unique<Filmstrip>();
    MouseDemoBackground(*m_Background, width, height, room->m_Horizon - shell.top);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    // Old enough a world for cockroaches.
    g_ShlGlobals->m_frameTick = MouseSprite::cCockroachFrames;
    g_ShlGlobals->m_timeFirstLaunched = static_cast<uint32_t>(plat::WallClockSeconds() - 8 * 86400);
    g_ShlGlobals->m_coverMouseHole = false;

    // Two holes in the skirting, drawn as dark blocks.
    const int skirting = room->m_Horizon + 10;
    for (int i = 0; i < 2; ++i) {
        const int x = shell.left + (i == 0 ? width / 6 : width * 5 / 6);
        auto* lair = new MouseDemoBlock<Sprite_Lair>(cMouseDemoHole);
        lair->InitLair(GetNewSessionID(3000), nullptr, nullptr, XRect(x - 18, skirting - 12, x + 18, skirting + 6));
        room->AddLair(lair);
        g_Oberon.MoveZuraToHere(*lair, -1);
    }
    // The cheese, a jar and a ball.
    auto* cheese = new MouseDemoBlock<Sprite_Food>(cMouseDemoCheese);
    cheese->SetAdjValue(eAdjSize, 8);
    const int floorY = (room->m_Horizon + shell.bottom) / 2;
    m_Cheese = MouseDemoPlace(cheese, XRect(shell.left + width / 2 - 15, floorY - 12, shell.left + width / 2 + 15, floorY + 12));
    auto* jar = new MouseDemoBlock<ZuraSprite>(cMouseDemoJar);
    jar->SetAdjValue(eAdjFlavor, 0);
    MouseDemoPlace(jar, XRect(shell.left + width / 3 - 12, floorY + 20, shell.left + width / 3 + 12, floorY + 50));
    auto* ball = new MouseDemoBlock<ZuraSprite>(cMouseDemoBall);
    ball->SetAdjValue(eAdjType, 6);
    ball->SetAdjValue(eAdjSize, 20);
    MouseDemoPlace(ball, XRect(shell.left + width * 2 / 3 - 10, floorY - 30, shell.left + width * 2 / 3 + 10, floorY - 10));

    // Two mice and a cockroach, in their holes.
    if (g_MouseSprite.GetSize() < 5)
        g_MouseSprite.SetSize(5);
    for (int i = 0; i < cCreatures; ++i) {
        auto* creature = new MouseSprite;
        g_MouseSprite[i] = creature;
        try {
            creature->InitMouseSprite(GetNewSessionID(200));
        } catch (...) {
            g_MouseSprite[i] = nullptr;
            delete creature;
            throw;
        }
        // Calm, so that they come out soon, with their food boost. (Loading
        // a figure reseeds the generator from the clock, so the draws of
        // these two are set here for a seeded run.)
        creature->SetBrain(eMouseBiorhythm_Fear, 10);
        creature->SetFoodBoostUsed(false);
        creature->ResetCharacter();
        m_Creatures[i] = creature;
    }
    plat::SeedRandom(seed);
    m_Room->FixZOrder(true);
    m_Mouse = XPoint(shell.right - 10, shell.top + 10);
}

MouseDemoScene::~MouseDemoScene()
{
    for (int i = 0; i < g_MouseSprite.GetSize(); ++i)
        g_MouseSprite[i] = nullptr;
    g_Oberon.KillOberon();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void MouseDemoScene::BringDog()
{
    if (m_Dog != nullptr)
        return;
    const XRect shell = g_ShlGlobals->GetShlRect();
    auto* dog = new MouseDemoDog;
    m_Dog = MouseDemoPlace(dog, XRect(shell.right - 120, shell.bottom - 90, shell.right - 40, shell.bottom - 40));
}

void MouseDemoScene::Step()
{
    ++m_Frame;
    demoworld::RunFrameWithMouse(m_Mouse, m_Left);
}

bool MouseDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

#include "WorldDemoScene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "DemoBlocks.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/SurfaceMap.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cMapPath = "\\Art\\Sprites\\Area\\Playroom\\Playroom.srf";
// One frame in this many (on average) a walker leaves and another comes in.
constexpr int cChangeOdds = 20;

constexpr int Ramp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}

// The background colour of a surface type; the two shades check the cells.
int SurfaceColour(ESurface type, bool oddCell)
{
    const int shade = oddCell ? 1 : 0;
    switch (type) {
    case eSurfaceWall:
        return Ramp(20, 1 + shade);  // peach walls
    case eSurfaceHard:
        return Ramp(16, 3 + shade);  // brown wood
    case eSurfaceSoft:
        return Ramp(15, 2 + shade);  // a rose carpet
    case eSurfaceSand:
        return Ramp(17, 2 + shade);  // sand
    case eSurfaceGrass:
        return Ramp(9, 3 + shade);   // green
    default:
        return Ramp(0, 3 + shade);   // grey for any other type
    }
}

// The map drawn at its own size: every cell in its surface's colour, and
// each column's floor line as a dark band two pixels high, joined to the
// next column's by a dark upright.
void DrawMapBackground(Filmstrip& picture, const SurfaceMap& map, int width, int height)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    auto pixel = [&](int x, int y) -> unsigned char& { return bits[(height - 1 - y) * rowBytes + x]; };
    const int cell = std::max(map.GetCellSize(), 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int row = y / cell;
            const int column = x / cell;
            pixel(x, y) = static_cast<unsigned char>(SurfaceColour(map.GetCell(row, column), (row + column) % 2 != 0));
        }
    }
    const int line = Ramp(21, 8);
    for (int column = 0; column < map.GetColumns(); ++column) {
        const int y = map.GetColumnHorizon(column);
        const int next = column + 1 < map.GetColumns() ? map.GetColumnHorizon(column + 1) : y;
        const int left = column * cell;
        for (int x = left; x < std::min(left + cell, width); ++x)
            for (int dy = -1; dy <= 0; ++dy)
                if (y + dy >= 0 && y + dy < height)
                    pixel(x, y + dy) = static_cast<unsigned char>(line);
        const int joinX = std::min(left + cell - 1, width - 1);
        for (int yy = std::min(y, next) - 1; yy <= std::max(y, next) - 1; ++yy)
            if (yy >= 0 && yy < height)
                pixel(joinX, yy) = static_cast<unsigned char>(line);
    }
    picture.CloseBits();
}

struct WalkerKind {
    // The starter strip; null for a block, which shows a look of the Block
    // module's.
    const char* strip;
    const char* group;
    const char* name;
};
const WalkerKind cKinds[] = {
    {"\\Art\\Sprites\\Ball\\Ball.flm", "Bounce", "ball"},
    {"\\Art\\Sprites\\Star\\Star.flm", "Twinkle", "star"},
    // Tumbling forward over and over.
    {nullptr, "ShortRollF29", "block"},
    {"\\Art\\Sprites\\Cup\\Cup.flm", "UsedA", "cup"},
};
constexpr int cKindCount = static_cast<int>(sizeof cKinds / sizeof cKinds[0]);

// A block's film strip as the game's blocks get theirs: the Block module
// makes a block, which loads one of the module's looks (drawn at random)
// from the module's art; the strip is taken from it. A module that is
// missing, makes no block or gives it no look raises std::runtime_error.
Filmstrip* NewBlockStrip()
{
    std::unique_ptr<ToySprite> block(demoblocks::NewBlock());
    block->InitToyResources();
    Filmstrip* strip = block->GetFilmstrip();
    block->SetFilmstrip(nullptr);
    if (strip == nullptr || !strip->GetFilmstripLoaded()) {
        delete strip;
        throw std::runtime_error(std::string("the block of ") + demoblocks::cModule + " has no look");
    }
    return strip;
}

// A starter toy walking along the floor line in its lane, playing one group
// of its film strip over and over. Its feet (the bottom of its rectangle)
// stand on the room's horizon at its centre, plus the lane's depth.
class Walker : public ToySprite {
public:
    Walker(int kind, int lane, int x, int speed) : m_Lane(lane), m_Speed(speed), m_Kind(kind)
    {
        Filmstrip* strip = nullptr;
        if (cKinds[kind].strip != nullptr) {
            strip = new Filmstrip;
            SetFilmstrip(strip);
            strip->LoadFilmstrip(cKinds[kind].strip);
        } else {
            strip = SetFilmstrip(NewBlockStrip());
        }
        strip->JumpCut(cKinds[kind].group);
        const XRect r = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
        m_Width = r.right - r.left;
        m_Height = r.bottom - r.top;
        std::strcpy(GetLoadInfo().itsName, cKinds[kind].name);
        // The scene places its walkers; physics and the player leave them be.
        SetPhysical(false);
        SetGrabable(false);
        m_X = x;
    }

    int Lane() const { return m_Lane; }

    // Stands on the floor line at the walker's place.
    void Stand()
    {
        const XPoint centre(m_X + m_Width / 2, 0);
        const int foot = GetInHostArea() != nullptr ? static_cast<Area*>(GetInHostArea())->GetHorizonAt(centre) : 0;
        const int bottom = foot + WorldDemoScene::c_LaneDepth[m_Lane];
        SetDrawRect(XRect(m_X, bottom - m_Height, m_X + m_Width, bottom));
        SetZNow(true);
    }

    void RunUpdate() override
    {
        // The group starts again before the toy's update takes the frame's
        // film-strip step.
        Filmstrip* strip = GetFilmstrip();
        if (strip->GetDone())
            strip->PushGroup(cKinds[m_Kind].group, false);
        ToySprite::RunUpdate();
        // Walkers turn at the window's edges (the room's playable rectangle
        // reaches past them).
        const XRect room = g_ShlGlobals->GetShlRect();
        if ((m_X + m_Speed < room.left && m_Speed < 0) || (m_X + m_Width + m_Speed > room.right && m_Speed > 0))
            m_Speed = -m_Speed;
        m_X += m_Speed;
        Stand();
    }

private:
    int m_Lane;
    int m_Speed;
    int m_Kind;
    int m_X = 0;
    int m_Width = 0;
    int m_Height = 0;
};

// A random number from 0 to n - 1 of the project's generator.
int Pick(int n)
{
    return plat::NextRandom() % n;
}

} // namespace

WorldDemoScene::WorldDemoScene(uint32_t seed)
{
    plat::SeedRandom(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();

    // The playroom, a room of our own built in code: its floor answers come
    // from the starter map, which it owns.
    m_Map = new SurfaceMap(cMapPath, nullptr);
    m_Room = demoworld::EnterNewPlayroom(m_Map);

    const XRect shell = g_ShlGlobals->GetShlRect();
    m_Background = std::make_unique<Filmstrip>();
    DrawMapBackground(*m_Background, *m_Map, shell.right - shell.left, shell.bottom - shell.top);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    try {
        for (int i = 0; i < c_Walkers; ++i)
            AddWalker();
    } catch (...) {
        // A scene that could not be built leaves no world or stage of its
        // own behind.
        Close();
        throw;
    }
    m_Room->FixZOrder(true);
}

WorldDemoScene::~WorldDemoScene()
{
    Close();
}

void WorldDemoScene::Close()
{
    g_Oberon.KillOberon();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void WorldDemoScene::AddWalker()
{
    const int kind = Pick(cKindCount);
    const int lane = Pick(3);
    const XRect shell = g_ShlGlobals->GetShlRect();
    const int x = shell.left + 40 + Pick(std::max(shell.right - shell.left - 120, 1));
    const int speed = (Pick(2) == 0 ? -1 : 1) * (2 + Pick(4));
    auto* walker = new Walker(kind, lane, x, speed);
    walker->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*walker, -1);
    walker->Stand();
    ++m_Added;
}

std::vector<ZuraSprite*> WorldDemoScene::Walkers() const
{
    std::vector<ZuraSprite*> out;
    const zqvector<ZuraSprite*>& contents = m_Room->GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i)
        if (dynamic_cast<Walker*>(contents[i]) != nullptr)
            out.push_back(contents[i]);
    return out;
}

int WorldDemoScene::LaneOf(const ZuraSprite& walker)
{
    const auto* w = dynamic_cast<const Walker*>(&walker);
    return w != nullptr ? w->Lane() : -1;
}

void WorldDemoScene::Step()
{
    const std::vector<ZuraSprite*> walkers = Walkers();
    if (!walkers.empty() && Pick(cChangeOdds) == 0) {
        // Marked now, it leaves the room at once and is deleted at the end
        // of the frame; the newcomer is in this frame's passes.
        walkers[static_cast<size_t>(Pick(static_cast<int>(walkers.size())))]->SetShouldIBeDeleted(true);
        ++m_Deleted;
        AddWalker();
    }
    demoworld::RunFrame();
}

bool WorldDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

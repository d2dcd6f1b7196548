#include "HouseObjectsDemoScene.h"

#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Platform/System/Random.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

// A pale wall over a wooden floor, with a skirting board between them.
constexpr int cWallColour = cFirstRampIndex + cShadesPerRamp * 20 + 2;
constexpr int cFloorColour = cFirstRampIndex + cShadesPerRamp * 16 + 4;
constexpr int cSkirtingColour = cFirstRampIndex + cShadesPerRamp * 16 + 7;
constexpr int cSkirtingHeight = 6;

void DrawBackground(Filmstrip& picture, int width, int height)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    constexpr int floor = HouseObjectsDemoScene::cFloorLine;
    // Rows bottom-up.
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        int colour = cWallColour;
        if (y >= floor)
            colour = cFloorColour;
        else if (y >= floor - cSkirtingHeight)
            colour = cSkirtingColour;
        for (int x = 0; x < width; ++x)
            bits[row * rowBytes + x] = static_cast<unsigned char>(colour);
    }
    picture.CloseBits();
}

// The opening segment: the hand crosses the empty room, pressing once on
// the way, so every run starts from the same mouse history.
class CrossRoomSegment : public HouseObjectsDemoScene::Segment {
public:
    static constexpr int cFrames = 12;
    const char* Name() const override { return "room"; }
    bool Step(HouseObjectsDemoScene& scene) override
    {
        const int f = scene.SegmentFrame();
        const XPoint at(40 + (cHouseObjectsDemoWidth - 80) * f / cFrames, HouseObjectsDemoScene::cFloorLine + 40);
        scene.SetMouse(at, f == cFrames / 2);
        if (f < cFrames)
            return false;
        scene.SetMouse(XPoint(HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY), false);
        return true;
    }
};

} // namespace

void AddHouseObjectsSegments(HouseObjectsDemoScene& scene)
{
    scene.AddSegment(std::make_unique<CrossRoomSegment>());
    // Each part of the house adds its segments below its own line.
    // The cabinet with doors and the crib:
    AddFurnitureSegments(scene);

    // The adoption door and centre:
    AddAdoptionSegments(scene);

    // The record closet:
    AddRecordClosetSegments(scene);

    // Props, soap bubbles, the bubble suit and footprints:
    AddEffectSegments(scene);

    // The present, the pillows, the picture book and the toy cars:
    AddToySegments(scene);

}

HouseObjectsDemoScene::HouseObjectsDemoScene(uint32_t seed)
{
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    m_Room = demoworld::EnterNewPlayroom();
    m_Room->SetHorizon(cFloorLine);

    const XRect shell = g_ShlGlobals->GetShlRect();
    m_Background = std::make_unique<Filmstrip>();
    DrawBackground(*m_Background, shell.right - shell.left, shell.bottom - shell.top);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    // The hand lives in the room, where its update runs.
    testsupport::MakeHandAndEmptySprite();
    if (g_CursorSprite != nullptr)
        g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    AddHouseObjectsSegments(*this);
    m_Room->FixZOrder(true);
    // A run starts from the same frame tick and the same draws every time.
    g_ShlGlobals->m_frameTick = 0;
    plat::SeedRandom(seed);
}

HouseObjectsDemoScene::~HouseObjectsDemoScene()
{
    m_Script.Clear();
    g_Oberon.KillOberon();
    g_CursorSprite = nullptr;
    DownloadInfo::GetToyInfo().RemoveAll();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void HouseObjectsDemoScene::AddSegment(std::unique_ptr<Segment> segment)
{
    m_Script.Add(std::move(segment));
}

void HouseObjectsDemoScene::SetMouse(const XPoint& at, bool left)
{
    m_Mouse = at;
    m_Left = left;
}

void HouseObjectsDemoScene::Step()
{
    ++m_Frame;
    m_Script.Step(*this);
    demoworld::RunFrameWithMouse(m_Mouse, m_Left);
}

bool HouseObjectsDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

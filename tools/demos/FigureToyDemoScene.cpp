#include "FigureToyDemoScene.h"

#include "FigureToyDemoHands.h"

#include <stdexcept>

#include "Baby/BabyBalls.h"
#include "Characters/CharacterSprite.h"
#include "DemoCharacter.h"
#include "DemoWorld.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Random.h"
#include "World/Ledge.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

// A light wall over a wooden floor, and a darker shelf board.
constexpr int cWallColour = cFirstRampIndex + cShadesPerRamp * 20 + 1;
constexpr int cFloorColour = cFirstRampIndex + cShadesPerRamp * 16 + 3;
constexpr int cShelfColour = cFirstRampIndex + cShadesPerRamp * 16 + 6;

constexpr int cCharacterScalePercent = 44;

void DrawBackground(Filmstrip& picture, int width, int height)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    using S = FigureToyDemoScene;
    // Rows bottom-up.
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            int colour = y >= S::cFloorLine ? cFloorColour : cWallColour;
            if (y >= S::cShelfTop && y < S::cShelfBottom && x >= S::cShelfLeft && x < S::cShelfRight)
                colour = cShelfColour;
            bits[row * rowBytes + x] = static_cast<unsigned char>(colour);
        }
    }
    picture.CloseBits();
}

} // namespace

FigureToyDemoScene::FigureToyDemoScene(uint32_t seed)
{
    // The figures turn through the trigonometry tables, as start-up fills
    // them.
    InitMath();
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();

    m_Room = demoworld::EnterNewPlayroom();
    m_Shelf = m_Room->AddLedge(new Ledge(XRect(cShelfLeft, cShelfTop, cShelfRight, cShelfBottom)));
    m_Room->SetHorizon(cFloorLine);

    const XRect shell = g_ShlGlobals->GetShlRect();
    m_Background = std::make_unique<Filmstrip>();
    DrawBackground(*m_Background, shell.right - shell.left, shell.bottom - shell.top);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    // The hand lives in the room, where its update runs.
    testsupport::MakeHandAndEmptySprite();
    if (g_CursorSprite != nullptr)
        g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    // The character: the starter baby's description bound to its figure.
    m_CharacterFigure = std::make_unique<Linez>(nullptr);
    // Drawn larger than the baby's own size, so that it can hold the toy.
    DemoCharacter* character =
        DemoCharacter::MakeStarterBaby(*m_CharacterFigure, XPoint(cCharacterX, cCharacterY), cCharacterScalePercent);
    m_Character = character;

    AddFigureToySegments(*this);
    AddHandHartSegments(*this);
    m_Room->FixZOrder(true);
    // Every run draws from the demo's own seed: reading a description
    // reseeds the generator (from the clock once it is read), and the
    // ragged edges of the figures' lines take their shifts from the
    // generator the first time a process draws them, so those are forgotten
    // too. Two runs in one process, the first included, draw the same.
    Vertex4List::ForgetRaggedShifts();
    plat::SeedRandom(seed);
}

FigureToyDemoScene::~FigureToyDemoScene()
{
    m_Script.Clear();
    g_Oberon.KillOberon();
    DownloadInfo::GetToyInfo().RemoveAll();
    m_CharacterFigure.reset();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void FigureToyDemoScene::AddSegment(std::unique_ptr<Segment> segment)
{
    m_Script.Add(std::move(segment));
}

void FigureToyDemoScene::SetMouse(const XPoint& at, bool left)
{
    m_Mouse = at;
    m_Left = left;
}

void FigureToyDemoScene::Step()
{
    ++m_Frame;
    m_Script.Step(*this);
    demoworld::RunFrameWithMouse(m_Mouse, m_Left);
}

bool FigureToyDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

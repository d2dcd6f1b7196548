#include "FigureToyDemoScene.h"

#include "FigureToyDemoHands.h"

#include <stdexcept>

#include "Baby/BabyBalls.h"
#include "Characters/CharacterSprite.h"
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

constexpr const char* cBabyDescription = "\\FzlFiles\\Baby\\baby.lnz";
constexpr const char* cBabyFolder = "\\FzlFiles\\Baby\\";
constexpr const char* cBabyTag = "baby";
constexpr int cCharacterScalePercent = 220;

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

// The stand-in character: the starter baby's figure standing still, with
// the baby's universal balls. It is drawn as a figure, holds its place
// (no physics) and lives in the room as an object.
class DemoCharacter : public CharacterSprite {
public:
    int MapFromUBall(UBall ball) const override { return BabyBalls::MapFromUBall(ball); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect* clip, const XRect* rect, XDrawPort* port, EStackDraw pass) override
    {
        ScriptSprite::Draw(clip, rect, port, pass);
    }

private:
    zqvector<XBrain> m_Brains;
};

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
    auto* character = new DemoCharacter;
    try {
        m_CharacterFigure->LoadLinezFile(cBabyDescription, nullptr, 1);
        character->InitScriptSprite(
            cBabyFolder, *m_CharacterFigure, cBabyTag, static_cast<int32_t>(sizeof(DemoCharacter)), eInitModeFull);
    } catch (ErrorType) {
        delete character;
        throw std::runtime_error("the starter baby's figure could not be read");
    }
    character->SetSessionID(GetNewSessionID(1000));
    BallState& pose = character->GetNextBallState();
    // Drawn larger than the baby's own size, so that it can hold the toy.
    pose.m_Scale = m_CharacterFigure->m_DefaultScales[0] * cCharacterScalePercent / 100;
    pose.m_BallScale = m_CharacterFigure->m_DefaultScales[1] * cCharacterScalePercent / 100;
    character->SetPhysical(false);
    character->SetGrabable(false);
    g_Oberon.AddZura(*character);
    g_Oberon.MoveZuraToHere(*character, -1);
    character->SetDrawRect(XRect(cCharacterX, cCharacterY, cCharacterX, cCharacterY));
    character->PopScriptLight();
    character->SetDrawPoint(XPoint(cCharacterX, cCharacterY));
    character->SyncBallState();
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
    m_Segments.clear();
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
    m_Segments.push_back(std::move(segment));
}

void FigureToyDemoScene::SetMouse(const XPoint& at, bool left)
{
    m_Mouse = at;
    m_Left = left;
}

void FigureToyDemoScene::Step()
{
    ++m_Frame;
    if (!Done()) {
        Segment& segment = *m_Segments[m_Current];
        if (!m_Started) {
            m_Started = true;
            m_SegmentFrame = 0;
            segment.Start(*this);
        }
        ++m_SegmentFrame;
        if (segment.Step(*this)) {
            ++m_Current;
            m_Started = false;
        }
    }
    demoworld::RunFrameWithMouse(m_Mouse, m_Left);
}

bool FigureToyDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

/*
 * Builds a small world around one toy and drives it with a script of phases. The constructor makes
 * the stage, room, banner strip, hand, background and toy in that order, since later parts use
 * objects and globals set up earlier. Each Step raises the frame count, lets the current phase
 * change the mouse or the toy's heating, then runs one world frame with that mouse. ShowFrame only
 * draws the result. The destructor ends the world before it drops what the world was drawn with.
 */
#include "ToyDemoScene.h"

#include <stdexcept>

#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/SteamSprite.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "Objects/CursorSprite.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cToyModule = "\\Resource\\Voda\\Plinkbell.toy";
// A light wall over a wooden floor.
constexpr int cWallColour = cFirstRampIndex + cShadesPerRamp * 20 + 1;
constexpr int cFloorColour = cFirstRampIndex + cShadesPerRamp * 16 + 3;

void DrawBackground(Filmstrip& picture, int width, int height)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    // Rows bottom-up.
    for (int y = 0; y < height; ++y) {
        // Row 0 is the bottom one, so the floor fills the low third: at the demo's height of 360,
        // rows 0 to 119.
        const unsigned char colour = static_cast<unsigned char>(y < height / 3 ? cFloorColour : cWallColour);
        for (int x = 0; x < width; ++x)
            bits[y * rowBytes + x] = colour;
    }
    picture.CloseBits();
}

} // namespace

ToyDemoScene::ToyDemoScene(uint32_t seed)
{
    plat::SeedRandom(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();

    m_Room = demoworld::EnterNewPlayroom();
    // The strip as the world's start-up makes it; the room keeps it while
    // banner help is wanted.
    g_ShlGlobals->m_wantBannerHelp = true;
    m_Strip = new BannerSprite;
    g_BannerSprite = m_Strip;
    m_Strip->InitBannerSprite(GetNewSessionID(1000));
    // The hand that picks the toy up, in the room, where its update runs.
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.MoveZuraToHere(*g_CursorSprite, -1);

    const XRect shell = g_ShlGlobals->GetShlRect();
    m_Background = std::make_unique<Filmstrip>();
    DrawBackground(*m_Background, shell.right - shell.left, shell.bottom - shell.top);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    DownloadInfo::LoadAll();
    m_Toy = XDownload::NewVoda(cToyModule, 0);
    if (m_Toy == nullptr)
        throw std::runtime_error("the starter toy Plinkbell could not be made");
    m_Toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*m_Toy, -1);
    // The script places the toy; physics leaves it there.
    m_Toy->SetPhysical(false);
    m_Toy->SetDrawPoint(XPoint((shell.left + shell.right) / 2, (shell.top + shell.bottom) / 2 + 40));
    m_Room->FixZOrder(true);
    m_Mouse = XPoint(shell.left + 10, shell.top + 10);
}

ToyDemoScene::~ToyDemoScene()
{
    g_Oberon.KillOberon();
    DownloadInfo::GetToyInfo().RemoveAll();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    // The stage goes before the picture it shows; left to the members' own destruction,
    // m_Background, declared later, would go first.
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

// The count rises before the switch, so the first call is frame 1, and a call makes at most one
// phase change.
void ToyDemoScene::Step()
{
    ++m_Frame;
    switch (m_Phase) {
    case ePhase_Resting:
        if (m_Frame >= cGrabFrame) {
            // The left button pressed over the toy's middle.
            const XRect at = m_Toy->GetGrabRect();
            m_Mouse = XPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2);
            m_Left = true;
            m_Phase = ePhase_Held;
        }
        break;
    case ePhase_Held:
        // With the grab at 10 and the drop at 30, frames 11 to 19 move the mouse 9 pixels right
        // and frames 20 to 29 move it 10 left, so the button is released one pixel left of where
        // it was pressed.
        if (m_Frame >= cDropFrame) {
            m_Left = false;
            m_Phase = ePhase_Dropped;
        } else {
            // Carried a little to the right and back, slowly enough that
            // the release throws nothing.
            m_Mouse.x += m_Frame < (cGrabFrame + cDropFrame) / 2 ? 1 : -1;
        }
        break;
    case ePhase_Dropped:
        if (m_Frame >= cHeatFrame) {
            m_Toy->set_temperature_delta(cHeating);
            m_Phase = ePhase_Heating;
        }
        break;
    case ePhase_Heating:
        // Heating ends on the toy's own temperature, not on a frame number, so its length depends
        // on the world frames run below.
        if (m_Toy->get_temperature() >= ToySprite::cMaxTemperature) {
            m_Toy->set_temperature_delta(cCooling);
            m_Phase = ePhase_Cooling;
        }
        break;
    case ePhase_Cooling:
        // A temperature under the steam mark is not enough: the phase also waits until the toy has
        // no steam sprite left.
        if (m_Toy->get_temperature() < ToySprite::cSteamTemperature && m_Toy->get_steam_sprite() == nullptr)
            m_Phase = ePhase_Done;
        break;
    case ePhase_Done:
        break;
    }
    demoworld::RunFrameWithMouse(m_Mouse, m_Left);
}

bool ToyDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

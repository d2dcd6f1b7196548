#include "ToyDemoScene.h"

#include <stdexcept>

#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/SteamSprite.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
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
}

ToyDemoScene::~ToyDemoScene()
{
    g_Oberon.KillOberon();
    DownloadInfo::GetToyInfo().RemoveAll();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void ToyDemoScene::Step()
{
    ++m_Frame;
    switch (m_Phase) {
    case ePhase_Resting:
        if (m_Frame >= cGrabFrame) {
            m_Toy->RunClicksGrabbed(nullptr);
            m_Phase = ePhase_Held;
        }
        break;
    case ePhase_Held:
        if (m_Frame >= cDropFrame) {
            m_Toy->RunClicksDropped(nullptr, nullptr);
            m_Phase = ePhase_Dropped;
        }
        break;
    case ePhase_Dropped:
        if (m_Frame >= cHeatFrame) {
            m_Toy->set_temperature_delta(cHeating);
            m_Phase = ePhase_Heating;
        }
        break;
    case ePhase_Heating:
        if (m_Toy->get_temperature() >= ToySprite::cMaxTemperature) {
            m_Toy->set_temperature_delta(cCooling);
            m_Phase = ePhase_Cooling;
        }
        break;
    case ePhase_Cooling:
        if (m_Toy->get_temperature() < ToySprite::cSteamTemperature && m_Toy->get_steam_sprite() == nullptr)
            m_Phase = ePhase_Done;
        break;
    case ePhase_Done:
        break;
    }
    demoworld::RunFrame();
}

bool ToyDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

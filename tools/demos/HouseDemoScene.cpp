#include "HouseDemoScene.h"

#include <algorithm>
#include <cstring>

#include "DemoWorld.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/SessionID.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_House_Nav.h"
#include "support/ScreenPort.h"

namespace {

// Script: frames each button is hovered, the drag's speed, and the moments
// the map is opened and a room clicked.
constexpr int cHoverFrames = 8;
constexpr int cHoverEnd = cHoverFrames * Sprite_BBar_X1::cButtonCount;
constexpr int cDragStep = 24;
constexpr int cMapOpen = 170;
constexpr int cRoomHoverEnd = 215;
constexpr int cRoomClick = 216;
// The room the script clicks on the map, and the one it rests on first.
constexpr const char* cTargetRoom = "Nursery";

// The hand that holds what the player picks up.
class DemoHand : public ZuraSprite {
public:
    DemoHand()
    {
        SetGrabable(false);
        SetPhysical(false);
        SetSaveable(false);
    }
};

// The drag's waypoints, from the handle to each corner's quarter in turn.
const XPoint cCorners[] = {{900, 700}, {900, 80}, {120, 80}, {120, 700}};

// A plain background: a wall over a floor.
void DrawBackground(Filmstrip& picture, int width, int height)
{
    picture.LoadEmptyFilmstrip(XSize(width, height));
    unsigned char* bits = picture.GetBits(0);
    const int rowBytes = picture.GetRowBytes(0);
    for (int y = 0; y < height; ++y)
        std::memset(bits + (height - 1 - y) * rowBytes, y < height * 2 / 3 ? 201 : 172, size_t(width));
    picture.CloseBits();
}

XPoint Centre(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

XPoint Toward(const XPoint& from, const XPoint& to, int steps)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    int n = 0;
    while (n < steps && (n * cDragStep < (dx < 0 ? -dx : dx) || n * cDragStep < (dy < 0 ? -dy : dy)))
        ++n;
    const int total = std::max(1, std::max((dx < 0 ? -dx : dx), (dy < 0 ? -dy : dy)) / cDragStep + 1);
    if (n >= total)
        return to;
    return XPoint(from.x + dx * n / total, from.y + dy * n / total);
}

} // namespace

HouseDemoScene::HouseDemoScene()
{
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    // Where the bar would stand from an earlier run is not this script's.
    g_DataFile.DelInstData(Sprite_BBar_X1::cPositionKey);

    Area* playroom = demoworld::EnterNewPlayroom();
    auto* nursery = new DownloadArea;
    nursery->SetAreaName(cTargetRoom);
    nursery->RealInitArea();
    const XRect wide(-2000, -2000, 4000, 4000);
    playroom->SetWorldBoundary(wide);
    nursery->SetWorldBoundary(wide);

    const XRect shell = g_ShlGlobals->GetShlRect();
    m_Background = std::make_unique<Filmstrip>();
    DrawBackground(*m_Background, shell.right - shell.left, shell.bottom - shell.top);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    auto* hand = new DemoHand;
    g_Oberon.AddZura(*hand);
    g_CursorSprite = hand;

    // The bar as the world makes it at start-up.
    m_Bar = demoworld::MakeButtonBarHere();
}

HouseDemoScene::~HouseDemoScene()
{
    g_Oberon.KillOberon();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void HouseDemoScene::ScriptedMouse(int frame, XPoint& point, bool& down) const
{
    down = false;
    const XRect shell = g_ShlGlobals->GetShlRect();
    point = XPoint(shell.right / 2, shell.bottom / 2);
    if (frame < cHoverEnd) {
        point = Centre(m_Bar->GetButtonRect(frame / cHoverFrames));
        return;
    }
    int t = frame - cHoverEnd;
    if (t < 2) {
        // A press on the handle strip lifts the bar.
        point = Centre(m_Bar->GetGrabRect());
        down = t == 1;
        return;
    }
    t -= 2;
    XPoint from = g_ShlGlobals->m_mouseHistory[0];
    constexpr int cLeg = 24;
    if (t < cLeg * 4) {
        point = Toward(from, cCorners[t / cLeg], 1);
        down = t < cLeg * 4 - 1;
        return;
    }
    if (frame < cMapOpen) {
        point = XPoint(shell.right / 2, shell.bottom / 2);
        return;
    }
    if (frame <= cMapOpen + 1) {
        point = Centre(m_Bar->GetButtonRect(eBBarButton_Nav));
        down = frame == cMapOpen + 1;
        return;
    }
    const Sprite_House_Nav* map = g_house_nav.Get();
    if (map == nullptr)
        return;
    if (frame < cRoomHoverEnd) {
        const int room = (frame - cMapOpen - 2) / 6 % Sprite_House_Nav::cRoomCount;
        point = Centre(map->GetRoomRect(room));
        return;
    }
    for (int room = 0; room < Sprite_House_Nav::cRoomCount; ++room)
        if (std::strcmp(Sprite_House_Nav::cRooms[room].area, cTargetRoom) == 0)
            point = Centre(map->GetRoomRect(room));
    down = frame == cRoomClick;
}

void HouseDemoScene::Step()
{
    CShlGlobals& shl = *g_ShlGlobals;
    const int frame = m_Frame < c_ScriptFrames ? m_Frame : c_ScriptFrames - 1;
    XPoint point;
    bool down = false;
    ScriptedMouse(frame, point, down);
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = point;
    shl.m_leftButtonHistory[0] = down;
    if (g_CursorSprite != nullptr)
        g_CursorSprite->SetDrawPoint(point);
    // The speech level rises and falls through the meter's levels.
    const int phase = m_Frame % 20;
    VoiceRec::RealMicLevelCB(phase <= 10 ? phase : 20 - phase);
    if (!g_Oberon.RunTransitions())
        demoworld::RunFrame();
    ++m_Frame;
    ++shl.m_frameTick;
}

bool HouseDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

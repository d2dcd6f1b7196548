#include "FurnitureDemoScene.h"

#include <cstring>
#include <stdexcept>

#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XMemory.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Stain.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Random.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/SpriteCabinet.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Dumb_Zura.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cBackground = "\\Art\\Sprites\\Area\\Furniture\\FurnitureRoom.bmp";
constexpr const char* cDoorSounds = "\\Art\\Sprites\\Area\\Furniture\\Sounds_Door.txt";
constexpr const char* cCabinetFilm = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Cabinet.flm";
constexpr const char* cClosetFilm = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Closet.flm";
constexpr const char* cButtonsFilm = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Closet_Buttons.flm";
constexpr const char* cCaseSounds = "\\Art\\Sprites\\Case\\Sounds_Case.txt";

// Both pieces have three spots a row, 48 by 70, from their corners.
constexpr int cLeft[] = {8, 56, 104, 8, 56, 104};
constexpr int cTop[] = {10, 10, 10, 95, 95, 95};
constexpr int cRight[] = {56, 104, 152, 56, 104, 152};
constexpr int cBottom[] = {80, 80, 80, 165, 165, 165};
// The closet takes and lists every kind of the starter items.
constexpr int cClosetKinds = 0x7;
constexpr int cCabinetKinds = 0x7;
constexpr int cNoFill = -1;

// Where the script's mouse goes (window coordinates).
constexpr XPoint cRest(320, 450);
constexpr XPoint cDoor(60, 300);
constexpr XPoint cSash(200, 170);
constexpr XPoint cDrawer(150, 340);
constexpr XPoint cDownButton(597, 165);
constexpr XPoint cUpButton(597, 45);
// The closet's spots of the top row.
constexpr XPoint cClosetSpots[] = {XPoint(412, 65), XPoint(460, 65), XPoint(508, 65)};
constexpr XPoint cCabinetSpot5(558, 350);
// The hand holds an item up and to the left of the pointer: there the
// item's centre lies over the closet.
constexpr XPoint cOverCloset(560, 180);

Sprite_Bi_State_Zura* MakeDecoration(const char* name, const char* film, Sprite_Bi_State_Zura* leader, bool animated,
    int32_t transitionY, const char* openGroup = nullptr, const char* shutGroup = nullptr)
{
    const int32_t noX = 0;
    auto* d = new Sprite_Bi_State_Zura(name, nullptr, nullptr, leader, nullptr, animated, leader == nullptr, openGroup,
        nullptr, shutGroup, nullptr, true, noX, transitionY, leader != nullptr, false, nullptr, nullptr);
    d->Init(GetNewSessionID(1000), nullptr, film, cDoorSounds);
    g_Oberon.MoveZuraToHere(*d, -1);
    return d;
}

} // namespace

FurnitureDemoScene::FurnitureDemoScene(uint32_t seed)
{
    plat::SeedRandom(seed);
    // The screen port the frames are shown through.
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    auto* room = new DownloadArea;
    room->SetAreaName("Furniture Room");
    demoworld::EnterRoom(*room);
    m_Room = room;
    testsupport::MakeHandAndEmptySprite();

    XMemory probe(nullptr);
    if (probe.TestLoadFromFile(cBackground, "rb", 0) != 0)
        throw std::runtime_error("the furniture room's background is missing");
    m_Background = std::make_unique<Filmstrip>();
    m_Background->LoadBMPFilmstrip(cBackground, -1);
    demoworld::ShowBackground(*m_Stage, *m_Background);

    DownloadInfo::LoadAll();
    MakeFurniture();
    m_Stain = new Sprite_Stain;
    m_Stain->InitStain(GetNewSessionID(2000), XPoint(200, 330), true, 153, 0);
    // A dried stain: it stays where it lies and the hand passes over it.
    m_Stain->SetPhysical(false);
    m_Stain->SetGrabable(false);
    g_Oberon.MoveZuraToHere(*m_Stain, -1);
    m_Room->FixZOrder(true);
}

FurnitureDemoScene::~FurnitureDemoScene()
{
    g_Oberon.KillOberon();
    g_CursorSprite = nullptr;
    DownloadInfo::GetToyInfo().RemoveAll();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void FurnitureDemoScene::MakeFurniture()
{
    m_Door = MakeDecoration("Door", "Furniture\\Door.flm", nullptr, true, 0);
    m_Sash = MakeDecoration("Sash", "Furniture\\Window.flm", nullptr, false, 0);
    m_Pane = MakeDecoration("Pane", "Furniture\\Window.flm", m_Sash, false, 0, "PaneOpen", "PaneShut");
    m_Drawer = MakeDecoration("Drawer", "Furniture\\Drawer.flm", nullptr, false, 24);
    // A still clock on the wall and a mobile swinging from the ceiling.
    m_Clock = new Sprite_Dumb_Zura("Clock");
    m_Clock->Init(GetNewSessionID(1000), nullptr, "Furniture\\Clock.flm");
    g_Oberon.MoveZuraToHere(*m_Clock, -1);
    m_Mobile = new Sprite_Smart_Zura_Prop("Mobile", "MobilePlace");
    m_Mobile->Init(GetNewSessionID(1000), nullptr, "Furniture\\Mobile.flm", "MobileA");
    g_Oberon.MoveZuraToHere(*m_Mobile, -1);

    m_Cabinet = new SpriteCabinet(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, cCabinetKinds, false,
        nullptr, eSpriteContainerJustification_StandOnBottom, -1, nullptr);
    m_Cabinet->initialize_container(GetNewSessionID(1000), nullptr, cNoFill);
    g_Oberon.MoveZuraToHere(*m_Cabinet, -1);

    // One row of three spots over four items: the closet scrolls. It draws
    // its open picture behind them.
    m_Closet = new SpriteCloset(3, 1, cButtonsFilm, cClosetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom,
        cClosetKinds, false, nullptr, true, eSpriteContainerJustification_StandOnBottom, true, 0, -1, nullptr);
    m_Closet->initialize_container(GetNewSessionID(1000), nullptr);
    g_Oberon.MoveZuraToHere(*m_Closet, -1);
    m_Closet->initialize_buttons(nullptr, nullptr, 2, 2, 2, 2, 2, 2, 2, 2);
}

void FurnitureDemoScene::DestroyFurniture()
{
    m_PutBack += m_Closet->GetDeletedUniqueIDs().GetSize();
    for (ZuraSprite* piece : {static_cast<ZuraSprite*>(m_Closet), static_cast<ZuraSprite*>(m_Cabinet),
             static_cast<ZuraSprite*>(m_Pane), static_cast<ZuraSprite*>(m_Sash), static_cast<ZuraSprite*>(m_Door),
             static_cast<ZuraSprite*>(m_Drawer), static_cast<ZuraSprite*>(m_Clock),
             static_cast<ZuraSprite*>(m_Mobile)})
        delete piece;
    m_Closet = nullptr;
    m_Cabinet = nullptr;
    m_Door = m_Sash = m_Pane = m_Drawer = nullptr;
    m_Clock = nullptr;
    m_Mobile = nullptr;
}

int FurnitureDemoScene::CaseableSpot(int n) const
{
    // The starter bell is too big for the chest, and so for shelves and for
    // going back into the closet: the script carries the others.
    for (int spot = 0; spot < 3 && spot < m_Closet->GetListedCount(); ++spot) {
        if (std::strstr(m_Closet->GetListedItem(spot).itsDLLName, "Plinkbell") == nullptr && n-- == 0)
            return spot;
    }
    return 0;
}

void FurnitureDemoScene::Mouse(int x, int y, bool down)
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = XPoint(x, y);
    shl.m_leftButtonHistory[0] = down;
    static_cast<CursorSprite*>(g_CursorSprite)->SetDrawPointForSpriteOnly(XPoint(x, y));
    ++shl.m_frameTick;
}

void FurnitureDemoScene::Step()
{
    ++m_Frame;
    XPoint at = cRest;
    bool down = false;
    auto press = [&](int frame, XPoint where) {
        if (m_Frame == frame) {
            at = where;
            down = true;
        } else if (m_Frame == frame + 1) {
            at = where;
        }
    };
    press(5, cDoor);         // the door opens
    press(15, cDoor);        // and shuts
    press(25, cSash);        // the sash opens; the pane follows
    press(35, cDrawer);      // the drawer opens under the stain
    press(45, cDownButton);  // the closet scrolls down a row
    press(50, cUpButton);    // and back up
    // An item from the closet, carried to the cabinet's last spot and let
    // go there after the hand has come to rest.
    auto carry = [&](int from, XPoint start, XPoint end) {
        if (m_Frame >= from && m_Frame < from + 10) {
            const int step = m_Frame - from;
            const int t = step < 6 ? step : 6;
            at = XPoint(start.x + (end.x - start.x) * t / 6, start.y + (end.y - start.y) * t / 6);
            down = true;
        } else if (m_Frame == from + 10) {
            at = end;
        }
    };
    carry(60, cClosetSpots[CaseableSpot(0)], cCabinetSpot5);
    // Another, carried out of the closet and dropped back in.
    carry(80, cClosetSpots[CaseableSpot(1)], cOverCloset);
    if (m_Frame == 60)
        m_Shelved = m_Closet->GetListedItem(CaseableSpot(0)).itsDLLName;
    if (m_Frame == cReenterFrame) {
        // Leaving the room destroys its furniture (the cabinet saves its
        // shelves); entering again makes it anew.
        DestroyFurniture();
        g_Oberon.FixShouldIBeDeleted();
        MakeFurniture();
        m_Room->FixZOrder(true);
    }
    Mouse(at.x, at.y, down);
    demoworld::RunFrame();
}

bool FurnitureDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}

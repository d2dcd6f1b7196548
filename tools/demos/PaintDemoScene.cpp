#include "PaintDemoScene.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include "DemoBreed.h"
#include "DemoModuleRoom.h"
#include "DemoSeed.h"
#include "DemoWorld.h"
#include "PetDemoScene.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Cloc.h"
#include "Items/Sprite_PBru.h"
#include "Items/Sprite_PCan.h"
#include "Items/PaintItems.h"
#include "Items/Sprite_Pict.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Platform/System/Random.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "support/BmpBuilder.h"
#include "support/ScreenPort.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* cCanModule = "\\Resource\\Voda\\Dabpot.toy";
constexpr const char* cBrushModule = "\\Resource\\Voda\\Dabwand.toy";
constexpr const char* cFrameModule = "\\Resource\\Voda\\Glimframe.toy";
constexpr const char* cClockModule = "\\Resource\\Voda\\Tickface.toy";
constexpr const char* cPicture = "sun.bmp";
constexpr const char* cPhoto = "photo-24-bit.bmp";
constexpr uint32_t cSeed = 116;
// The colour groups the brush paints, and the colours it paints them.
constexpr int cGroupsPainted = 4;
constexpr int cBrushColors[cGroupsPainted] = {2, 12, 17, 20};
// The colour the mouse is painted, and where it sits.
constexpr int cMouseColor = 6;
constexpr XPoint cMousePoint(660, 705);
// The script's stages, by frame.
constexpr int cPickUpBrush = 8;
constexpr int cPaintingEnds = 190;
constexpr int cMousePaintingEnds = 220;
constexpr int cIntoCanEnds = 260;
constexpr int cTakeOut = 275;
constexpr int cPutDown = 305;
constexpr int cCanColour = 315;
constexpr int cCanColor = 12;
constexpr int cChoosePicture = 325;
constexpr int cRefusedPicture = 335;
// The pointer's steps toward its goal.
constexpr int cPointerStep = 8;
// Straight down the screen, in radians.
constexpr double cLayDownAngle = 1.5707963267948966;

XPoint Middle(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A point of the pet over one of its colour groups other than those in
// `skip`, and that group; -1 when there is none.
std::pair<XPoint, int> GroupPoint(PetSprite& pet, const std::vector<int>& skip)
{
    const XRect r = pet.GetDrawRect();
    XOrbel* figure = pet.GetOrbel();
    if (figure == nullptr)
        return {XPoint(-1, -1), -1};
    for (int y = r.top + 2; y < r.bottom; y += 3)
        for (int x = r.left + 2; x < r.right; x += 3) {
            const int g = figure->HitColorGroupTest(r, pet.GetCurBallState(), XPoint(x, y));
            if (g >= 0 && std::find(skip.begin(), skip.end(), g) == skip.end())
                return {XPoint(x, y), g};
        }
    return {XPoint(-1, -1), -1};
}

// The mouse of the mouse demo, sitting still where it is put: its states
// do not run, so the brush finds it where it was.
class StillMouse : public MouseSprite {
public:
    // Only the script's step, which lays out its figure and rectangle.
    void RunUpdate() override { PopScript(); }
    void RunClicks() override {}
};

} // namespace

void PaintDemoScene::PrepareProgramFolder(const fs::path& starter, const fs::path& demo, const fs::path& program)
{
    PetDemoScene::PrepareProgramFolder(starter, demo, program);
    for (const char* relative : {"Resource/Voda/Dabpot.toy", "Resource/Voda/Dabwand.toy",
             "Resource/Voda/Glimframe.toy", "Resource/Voda/Tickface.toy", "Art/AutoBuild", "FzlFiles/Mouse"})
        demoworld::CopyIntoProgramFolder(starter, relative, program);
}

PaintDemoScene::PaintDemoScene(bool warnOnRefusal) : m_WarnOnRefusal(warnOnRefusal)
{
    demoseed::StartRun(cSeed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    g_ShlGlobals->m_frameTick = 0;
    plat::SetWallClockForTesting(cClockTime);
    demoseed::ResetPointer(m_Pointer);
    demoworld::EnterModuleRoom(PetDemoScene::cRoomModule);

    // The two pictures the frame is given, in the game palette and in 24
    // bits, beside the program.
    const fs::path pix = fs::path(g_ShlGlobals->m_programFolder) / "BabyPix";
    fs::create_directories(pix);
    std::ofstream(pix / cPicture, std::ios::binary) << testsupport::GamePaletteBitmap(48, 36, [](int x, int y) {
        const int dx = x - 24, dy = y - 18;
        return static_cast<uint8_t>(dx * dx + dy * dy < 100 ? 165 : y < 24 ? 124 : 64);
    });
    testsupport::BmpBuilder photo;
    photo.width = 40;
    photo.height = 30;
    photo.bitCount = 24;
    photo.pixel = [](int x, int) { return static_cast<uint8_t>(x * 6); };
    std::ofstream(pix / cPhoto, std::ios::binary) << photo.Build();

    // The dog, as the adoption centre hands one over.
    m_Dog = &demobreed::MakePet(demobreed::eFemaleDog);
    // Grown, as the pet demo's mother: the figure at the record's full age.
    demobreed::SetAge(*m_Dog, PetDemoScene::cMotherAge);
    m_Dog->SetDrawPoint(PetDemoScene::cMotherPoint);

    // A mouse out of its hole, sitting on the floor; its slot among the
    // world's mice makes it a mouse (not a cockroach).
    auto* mouse = new StillMouse;
    if (g_MouseSprite.GetSize() < 1)
        g_MouseSprite.SetSize(1);
    g_MouseSprite[0] = mouse;
    try {
        mouse->InitMouseSprite(GetNewSessionID(200));
    } catch (ErrorType code) {
        g_MouseSprite[0] = nullptr;
        delete mouse;
        XApex::ClearError();
        throw std::runtime_error("the mouse's files did not load (error " + std::to_string(int(code)) + ")");
    }
    m_Mouse = mouse;
    g_Oberon.MoveZuraToHere(*m_Mouse, -1);
    m_Mouse->SetDrawPoint(cMousePoint);
    if (XOrbel* figure = m_Mouse->GetOrbel())
        m_Log.mouseColorBefore = figure->GetBallColor(paint::cMouseBall);

    m_Can = dynamic_cast<Sprite_PCan*>(TakeOut(cCanModule, XPoint(760, 640)));
    m_Brush = dynamic_cast<Sprite_PBru*>(TakeOut(cBrushModule, XPoint(640, 660)));
    m_Picture = dynamic_cast<Sprite_Pict*>(TakeOut(cFrameModule, XPoint(600, 200)));
    m_Clock = dynamic_cast<Sprite_Cloc*>(TakeOut(cClockModule, XPoint(760, 200)));
    if (m_Can == nullptr || m_Brush == nullptr || m_Picture == nullptr || m_Clock == nullptr)
        throw std::runtime_error("a decorating item's module made an item of another class");
    // The can and the brush lie on the floor; a new frame and a new clock
    // hang where they are put.
    for (ToySprite* item : {static_cast<ToySprite*>(m_Can), static_cast<ToySprite*>(m_Brush)}) {
        item->SetSpeed(0.0);
        item->SetAngle(cLayDownAngle);
        item->SetPhysicsMode(ePhysicsMode_Floor);
    }
    m_Log.frameHangs = !m_Picture->GetPhysical();
    m_Log.clockHangs = !m_Clock->GetPhysical();
    plat::SeedRandom(cSeed);
}

PaintDemoScene::~PaintDemoScene()
{
    if (g_MouseSprite.GetSize() > 0)
        g_MouseSprite[0] = nullptr;
    g_Oberon.KillOberon();
    Sprite_Case::ResetStatics();
    plat::ResetWallClockForTesting();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

ToySprite* PaintDemoScene::TakeOut(const char* module, const XPoint& at)
{
    ToySprite* toy = XDownload::NewVoda(module, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the module ") + module + " made no item");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(at);
    toy->FixRects(true);
    return toy;
}

void PaintDemoScene::Toward(const XPoint& held, const XPoint& to)
{
    m_Pointer.x += std::clamp(to.x - held.x, -cPointerStep, cPointerStep);
    m_Pointer.y += std::clamp(to.y - held.y, -cPointerStep, cPointerStep);
}

void PaintDemoScene::Script()
{
    const int f = m_Frame;
    if (f < cPickUpBrush) {
        // To the brush, and the left button pressed over it.
        Toward(m_Pointer, Middle(m_Brush->GetDrawRect()));
    } else if (f == cPickUpBrush) {
        m_Pointer = Middle(m_Brush->GetDrawRect());
        m_Left = true;
    } else if (f < cPaintingEnds) {
        // Across the dog, group by group, a colour for each.
        const int painted = int(m_Log.paintedGroups.size());
        if (painted >= cGroupsPainted)
            return;
        if (m_Group < 0) {
            const auto [point, group] = GroupPoint(*m_Dog, m_Log.paintedGroups);
            if (group < 0)
                return;
            m_Group = group;
            m_GroupPoint = point;
            m_Brush->SetColor(cBrushColors[painted]);
        }
        Toward(m_Brush->GetPaintPoint(), m_GroupPoint);
    } else if (f < cMousePaintingEnds) {
        // Then over the mouse, in a colour of its own.
        if (m_Log.mousePainted)
            return;
        if (m_Brush->GetColor() != cMouseColor)
            m_Brush->SetColor(cMouseColor);
        Toward(m_Brush->GetPaintPoint(), Middle(m_Mouse->GetDrawRect()));
    } else if (f < cIntoCanEnds) {
        // Over the can's opening, and let go there.
        const XRect opening = m_Can->GetOpening();
        const XPoint target(Middle(opening).x, opening.top + 4);
        const XPoint tip = Middle(m_Brush->GetDrawRect());
        Toward(tip, target);
        if (f == cIntoCanEnds - 1)
            m_Left = false;
    } else if (f == cIntoCanEnds) {
        m_Log.brushWentIntoCan = m_Brush->GetInHost() == static_cast<Host*>(m_Can);
    } else if (f < cTakeOut) {
        m_Pointer = Middle(m_Can->GetOpening());
    } else if (f == cTakeOut) {
        // A press into the opening takes the brush out.
        m_Left = true;
    } else if (f < cPutDown) {
        if (f == cTakeOut + 2)
            m_Log.brushTakenOut = m_Brush->GetGrabbing() == g_CursorSprite;
        Toward(m_Pointer, XPoint(560, 650));
    } else if (f == cPutDown) {
        m_Left = false;
    } else if (f == cCanColour) {
        // The menu's command for a colour gives the can that colour.
        m_Can->SetColor(cCanColor);
        m_Log.canColor = m_Can->GetColor();
    } else if (f == cChoosePicture) {
        const std::string path = (fs::path(g_ShlGlobals->m_programFolder) / "BabyPix" / cPicture).string();
        m_Picture->LoadPicture(path.c_str(), true);
        m_Log.picture = m_Picture->GetPictName();
    } else if (f == cRefusedPicture) {
        const std::string path = (fs::path(g_ShlGlobals->m_programFolder) / "BabyPix" / cPhoto).string();
        m_Picture->LoadPicture(path.c_str(), m_WarnOnRefusal);
        m_Log.refusedKeptPicture = !m_Log.picture.empty() && m_Picture->GetPictName() == m_Log.picture;
    }
}

void PaintDemoScene::Step()
{
    demoseed::SeedFrame(cSeed, m_Frame);
    Script();
    const int countdown = m_Brush->GetPaintCountdown();
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Pointer;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = false;
    if (auto* hand = static_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(m_Pointer);
    demoworld::RunFrame();
    ++shl.m_frameTick;
    // A painting over the mouse gives its ball 9's group the colour.
    if (!m_Log.mousePainted && m_Brush->GetPaintCountdown() > countdown &&
        xrect::Inside(m_Brush->GetPaintPoint(), m_Mouse->GetDrawRect())) {
        if (XOrbel* figure = m_Mouse->GetOrbel())
            m_Log.mouseColorAfter = figure->GetBallColor(paint::cMouseBall);
        m_Log.mousePainted = true;
    }
    // A painting starts the brush's countdown afresh: the group under its
    // point took the colour.
    if (m_Group >= 0 && m_Brush->GetPaintCountdown() > countdown) {
        const XRect r = m_Dog->GetDrawRect();
        const int group = m_Dog->GetOrbel()->HitColorGroupTest(r, m_Dog->GetCurBallState(), m_Brush->GetPaintPoint());
        if (group >= 0 && std::find(m_Log.paintedGroups.begin(), m_Log.paintedGroups.end(), group) ==
                              m_Log.paintedGroups.end()) {
            m_Log.paintedGroups.push_back(group);
            m_Log.paintedColors.push_back(m_Brush->GetColor());
        }
        m_Group = -1;
    }
    ++m_Frame;
}

bool PaintDemoScene::ShowFrame()
{
    if (m_Frame <= 1)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

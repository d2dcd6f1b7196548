#include "HouseRoomsDemoScene.h"

#include <stdexcept>
#include <string>

#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Platform/System/Random.h"
#include "World/Area_Attic.h"
#include "World/Area_Limbo.h"
#include "World/Area_Nursery.h"
#include "World/Area_Playroom.h"
#include "World/Oberon.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Tri_State_Button.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace fs = std::filesystem;

namespace {

constexpr XPoint cRoomsRest(512, 700);
// The playroom: its window's lower sash, the closet's first spot (its one
// item, the play cube), a place on the floor and a place over the closet.
constexpr XPoint cPlayroomWindow(975, 150);
constexpr XPoint cClosetSpot0(88, 160);
constexpr XPoint cPlayroomFloor(500, 600);
constexpr XPoint cOverPlayroomCloset(160, 300);
// The nursery: both windows and the mobile below its top strip.
constexpr XPoint cNurseryRight(932, 77);
constexpr XPoint cNurseryLeft(620, 77);
constexpr XPoint cMobile(777, 60);
// The attic: its window and its closet's buttons.
constexpr XPoint cAtticWindow(508, 100);

XPoint ButtonCentre(const Sprite_Tri_State_Button* button)
{
    if (button == nullptr)
        return cRoomsRest;
    const XRect r = button->GetDrawRect();
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The file of the demo's n-th tin (2 and up).
std::string TinFile(int n)
{
    return "Tinbox" + std::to_string(n) + ".toy";
}

void CopyInto(const fs::path& source, const fs::path& program, const fs::path& relative)
{
    if (!fs::exists(source / relative))
        throw std::runtime_error("the demo needs " + (source / relative).string());
    fs::create_directories((program / relative).parent_path());
    if (fs::is_directory(source / relative))
        fs::create_directories(program / relative);
    fs::copy(source / relative, program / relative,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

} // namespace

void HouseRoomsDemoScene::PrepareProgramFolder(const fs::path& source, const fs::path& program)
{
    for (const char* relative : {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Area/Playroom",
             "Art/Sprites/Area/Nursery", "Art/Sprites/Area/Attic", "Art/Sprites/Case",
             "Resource/Area/Playroom.env", "Resource/Area/Nursery.env", "Resource/Area/Attic.env",
             "Resource/Voda/Tumblecube.toy", "Resource/Voda/Leafbook.toy", "Resource/Voda/Tinbox.toy",
             "Resource/Voda/Plinkbell.toy"})
        CopyInto(source, program, relative);
    for (const auto& toy : cFillToys) {
        const fs::path from = source / "Resource" / "Voda" / (std::string(toy[0]) + ".toy");
        if (!fs::exists(from))
            throw std::runtime_error("the demo needs " + from.string());
        fs::copy_file(from, program / "Resource" / "Voda" / (std::string(toy[1]) + ".toy"),
            fs::copy_options::overwrite_existing);
    }
}

HouseRoomsDemoScene::HouseRoomsDemoScene(uint32_t seed)
{
    plat::SeedRandom(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    const fs::path voda = fs::path(g_ShlGlobals->m_programFolder) / "Resource" / "Voda";
    for (int i = 2; i <= cAtticTins; ++i) {
        std::error_code gone;
        fs::remove(voda / TinFile(i), gone);
    }
    DownloadInfo::LoadAll();
    // More tins for the attic's closet than its nine spots, so it scrolls:
    // copies of the tin's module, each catalogued under its own path (the
    // catalogue keeps one module of the same items).
    if (const LoadInfo* tin = DownloadInfo::FindLoadInfo(eLoadType_Voda, "\\Resource\\Voda\\Tinbox.toy", 0)) {
        const LoadInfo original = *tin;
        for (int i = 2; i <= cAtticTins; ++i) {
            std::error_code copied;
            fs::copy_file(voda / "Tinbox.toy", voda / TinFile(i), fs::copy_options::overwrite_existing, copied);
            LoadInfo copy = original;
            SafeStringCopy(copy.itsDLLName, ("\\Resource\\Voda\\" + TinFile(i)).c_str(), sizeof copy.itsDLLName);
            DownloadInfo::GetToyInfo().Append(copy);
        }
    }
    m_Playroom = dynamic_cast<Area_Playroom*>(XDownload::NewArea("\\Resource\\Area\\Playroom.env", 0));
    m_Nursery = dynamic_cast<Area_Nursery*>(XDownload::NewArea("\\Resource\\Area\\Nursery.env", 0));
    m_Attic = dynamic_cast<Area_Attic*>(XDownload::NewArea("\\Resource\\Area\\Attic.env", 0));
    if (m_Playroom == nullptr || m_Nursery == nullptr || m_Attic == nullptr)
        throw std::runtime_error("the starter rooms' modules made no playroom, nursery and attic");
    (new Area_Limbo)->InitArea();
    testsupport::MakeHandAndEmptySprite();
    GoTo(*m_Playroom);
}

HouseRoomsDemoScene::~HouseRoomsDemoScene()
{
    g_Oberon.KillOberon();
    g_CursorSprite = nullptr;
    DownloadInfo::GetToyInfo().RemoveAll();
    DownloadInfo::GetAreaInfo().RemoveAll();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

void HouseRoomsDemoScene::GoTo(Area& room)
{
    g_Oberon.SetHere(room);
    g_Oberon.RunTransitions();
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
}

void HouseRoomsDemoScene::Mouse(XPoint at, bool down)
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = at;
    shl.m_leftButtonHistory[0] = down;
    shl.m_rightButtonHistory[0] = false;
    static_cast<CursorSprite*>(g_CursorSprite)->SetDrawPointForSpriteOnly(at);
    ++shl.m_frameTick;
}

void HouseRoomsDemoScene::Step()
{
    ++m_Frame;
    XPoint at = cRoomsRest;
    bool down = false;
    auto press = [&](int frame, XPoint where) {
        if (m_Frame == frame) {
            at = where;
            down = true;
        } else if (m_Frame == frame + 1) {
            at = where;
        }
    };
    // Held from `start` to `end` over ten frames, let go at the end.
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

    // The playroom.
    press(5, cPlayroomWindow);  // the window opens
    press(15, cPlayroomWindow); // and shuts
    carry(25, cClosetSpot0, cPlayroomFloor);
    carry(45, cClosetSpot0, cOverPlayroomCloset);
    press(65, cPlayroomWindow); // open again when the player leaves
    if (m_Frame == 75 && g_playroom_toy_closet != nullptr)
        m_PutBack = g_playroom_toy_closet->GetDeletedUniqueIDs().GetSize();
    if (m_Frame == cNurseryFrame)
        GoTo(*m_Nursery);

    // The nursery.
    press(cNurseryFrame + 5, cNurseryRight);
    press(cNurseryFrame + 12, cNurseryLeft);
    press(cNurseryFrame + 20, cMobile);
    if (m_Frame == cNurseryFrame + 22 && m_Nursery->GetMobile() != nullptr)
        m_MobileSpun = !m_Nursery->GetMobile()->GetFilmstrip()->GetDone();
    press(cNurseryFrame + 24, cMobile); // while it turns: nothing
    if (m_Frame == cAtticFrame)
        GoTo(*m_Attic);

    // The attic.
    press(cAtticFrame + 5, cAtticWindow);
    if (g_attic_storage_closet != nullptr) {
        press(cAtticFrame + 15, ButtonCentre(g_attic_storage_closet->get_down_button()));
        if (m_Frame == cAtticFrame + 20)
            m_AtticScrolledRow = g_attic_storage_closet->GetFirstVisibleRow();
        press(cAtticFrame + 25, ButtonCentre(g_attic_storage_closet->get_up_button()));
    }
    press(cAtticFrame + 35, cAtticWindow);
    if (m_Frame == cBackFrame)
        GoTo(*m_Playroom);

    Mouse(at, down);
    demoworld::RunFrame();
}

bool HouseRoomsDemoScene::ShowFrame()
{
    if (!g_Oberon.HasHere())
        return false;
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

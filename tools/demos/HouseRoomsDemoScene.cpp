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
#include "Items/Sprite_Fridgeling.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "World/Area_Attic.h"
#include "World/Area_Kitchen.h"
#include "World/Area_Limbo.h"
#include "World/KitchenDoors.h"
#include "World/Kitchen_Microwave.h"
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
             "Art/Sprites/Area/Nursery", "Art/Sprites/Area/Attic", "Art/Sprites/Area/Kitchen", "Art/Sprites/Case",
             "Resource/Area/Playroom.env", "Resource/Area/Nursery.env", "Resource/Area/Attic.env",
             "Resource/Area/Kitchen.env", "Resource/Voda/Tumblecube.toy", "Resource/Voda/Leafbook.toy",
             "Resource/Voda/Tinbox.toy", "Resource/Voda/Plinkbell.toy", "Resource/Voda/Perchlet.toy",
             "Resource/Voda/Crumblet.toy"})
        CopyInto(source, program, relative);
    // The letter magnets and their art, when a package of them is installed.
    for (const char* relative : {"Resource/Voda/Fridgeling.toy", "Art/Sprites/Fridgeling"})
        if (fs::exists(source / relative))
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
    // The kitchen's compressor is checked on whole seconds of the frame
    // count: every run counts from the same frame.
    g_ShlGlobals->m_frameTick = 0;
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
    DownloadInfo& items = DownloadInfo::GetToyInfo();
    for (int32_t i = items.GetSize() - 1; i >= 0; --i) {
        const std::string path = items[i].itsDLLName;
        for (const char* kitchen : {"Perchlet.toy", "Crumblet.toy"})
            if (path == std::string("\\Resource\\Voda\\") + kitchen) {
                m_KitchenItems.push_back(items[i]);
                items.RemoveAt(i);
                break;
            }
    }
    m_Playroom = dynamic_cast<Area_Playroom*>(XDownload::NewArea("\\Resource\\Area\\Playroom.env", 0));
    m_Nursery = dynamic_cast<Area_Nursery*>(XDownload::NewArea("\\Resource\\Area\\Nursery.env", 0));
    m_Attic = dynamic_cast<Area_Attic*>(XDownload::NewArea("\\Resource\\Area\\Attic.env", 0));
    m_Kitchen = dynamic_cast<Area_Kitchen*>(XDownload::NewArea("\\Resource\\Area\\Kitchen.env", 0));
    if (m_Playroom == nullptr || m_Nursery == nullptr || m_Attic == nullptr || m_Kitchen == nullptr)
        throw std::runtime_error("the starter rooms' modules made no playroom, nursery, attic and kitchen");
    (new Area_Limbo)->InitArea();
    testsupport::MakeHandAndEmptySprite();
    GoTo(*m_Playroom);
}

HouseRoomsDemoScene::~HouseRoomsDemoScene()
{
    SetStageWidth(cHouseRoomsDemoWidth);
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
    if (m_Frame == cKitchenFrame) {
        for (const LoadInfo& item : m_KitchenItems)
            DownloadInfo::GetToyInfo().Append(item);
        m_KitchenItems.clear();
        GoTo(*m_Kitchen);
    }

    KitchenStep(at, down);
    if (m_Frame == cAwayFrame)
        GoTo(*m_Attic);
    if (m_Frame == cKitchenAgainFrame)
        GoTo(*m_Kitchen);
    if (m_Frame == cWideFrame)
        SetStageWidth(cHouseRoomsDemoWidth);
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

namespace {

// A click point of a kitchen door: the fridge and freezer open on their
// handle side (the right edge) and shut on their left strip; a cabinet opens
// anywhere on it and shuts on its side strips, so its left strip does both.
XPoint DoorPoint(const Sprite_Bi_State_Zura* door, bool handleRight)
{
    if (door == nullptr)
        return cRoomsRest;
    const XRect r = door->GetDrawRect();
    const int y = (r.top + r.bottom) / 2;
    if (handleRight && door->GetState() != e_bi_state_zura_non_default)
        return XPoint(r.right - 3, y);
    return XPoint(r.left + 3, y);
}

bool Open(const Sprite_Bi_State_Zura* door)
{
    return door != nullptr && door->GetState() == e_bi_state_zura_non_default;
}

// The kitchen's first feeding chair's place, or (-1, -1).
XPoint ChairPoint(const Area_Kitchen& kitchen)
{
    const ToySprite* chair = kitchen.m_FirstChair.Get();
    return chair != nullptr ? chair->GetDrawPoint() : XPoint(-1, -1);
}

constexpr XPoint cKitchenFloor(480, 620);

} // namespace

void HouseRoomsDemoScene::SetStageWidth(int width)
{
    g_ShlGlobals->SetShlRect(XRect(0, 0, width, cHouseRoomsDemoHeight));
    if (m_Kitchen != nullptr && g_Oberon.HasHere() && &g_Oberon.GetHere() == m_Kitchen)
        m_Kitchen->AdjustClipping(width, cHouseRoomsDemoHeight);
}

void HouseRoomsDemoScene::KitchenStep(XPoint& at, bool& down)
{
    if (m_Frame < cKitchenFrame || m_Frame >= cBackFrame || !g_Oberon.HasHere()
        || &g_Oberon.GetHere() != m_Kitchen)
        return;
    Area_Kitchen& k = *m_Kitchen;
    KitchenSeen& seen = m_KitchenSeen;
    const int t = m_Frame - cKitchenFrame;
    auto press = [&](int when, XPoint where) {
        if (t == when) {
            at = where;
            down = true;
        } else if (t == when + 1) {
            at = where;
        }
    };
    // A door clicked at `when`, counted two frames later as opened or shut.
    auto door = [&](int when, const Sprite_Bi_State_Zura* d) {
        if (t == when)
            m_DoorWasOpen = Open(d);
        press(when, DoorPoint(d, d == k.m_Fridge || d == k.m_Freezer));
        if (t == when + 2 && Open(d) != m_DoorWasOpen)
            ++(m_DoorWasOpen ? seen.doorsShutByClick : seen.doorsOpened);
    };

    if (m_Frame == cAwayFrame - 1)
        seen.toyAtFirstEntry = ChairPoint(k);
    if (m_Frame == cKitchenFrame + 2) {
        zqvector<ZuraSprite*> all;
        k.GetHostList(all, Match(), 0);
        for (int32_t i = 0; i < all.GetSize(); ++i)
            if (auto* magnet = dynamic_cast<Sprite_Fridgeling*>(all[i]); magnet != nullptr && k.m_Fridge != nullptr)
                seen.magnetsOnShutFridge += magnet->m_Stuck && !Open(k.m_Fridge)
                        && xrect::Inside(magnet->GetDrawPoint(), k.m_Fridge->GetDrawRect())
                    ? 1
                    : 0;
    }
    if (m_Frame >= cKitchenAgainFrame) {
        if (m_Frame == cKitchenAgainFrame + 2)
            seen.toyAtSecondEntry = ChairPoint(k);
        return;
    }

    // The doors: the middle cabinet opens and shuts; the fridge, the freezer
    // and the left cabinet stay open until the stage narrows.
    door(5, k.m_Fridge);
    door(17, k.m_Freezer);
    door(29, k.m_MiddleCabinetDoor);
    door(41, k.m_MiddleCabinetDoor);
    door(53, k.m_LeftCabinetDoor);

    // The microwave: opened by a click, a food put in through the open door,
    // a click beside the food shuts it and switches it on; when the cooking
    // is over it is opened and the food taken out by a click on it, carried
    // to the floor and let go, cooling.
    Kitchen_Microwave* oven = k.m_Microwave;
    if (oven != nullptr) {
        const XRect m = oven->GetDrawRect();
        press(65, XPoint(m.right - 5, m.bottom - 5));
        if (t == 70 && oven->GetDoorOpen()) {
            if (ToySprite* food = XDownload::NewVoda("\\Resource\\Voda\\Crumblet.toy", 0)) {
                food->InitToy(true, nullptr);
                food->SetAdjValue(eAdjEdible, 1);
                food->SetAdjValue(eAdjVoda, 0);
                g_Oberon.MoveZuraToHere(*food, -1);
                food->SetDrawPoint(xrect::Centre(m));
                if (oven->GetDropTest(*food) != 0 && oven->MoveZuraInside(*food, nullptr))
                    seen.foodTaken = true;
                else
                    food->SetShouldIBeDeleted(true);
            }
        }
        press(cMicrowaveOnFrame - cKitchenFrame, XPoint(m.right - 5, m.bottom - 5));
        if (t == 225)
            if (auto* food = dynamic_cast<ToySprite*>(oven->GetFood()))
                seen.foodHeated = food->m_TemperatureDelta > 0 && oven->GetState() == e_bi_state_zura_default;
        press(230, XPoint(m.right - 5, m.bottom - 5));
        const int out = cFoodOutFrame - cKitchenFrame;
        if (t == out) {
            Filmstrip* strip = nullptr;
            int frame = 0;
            XRect food;
            at = oven->FoodPicture(strip, frame, food) ? xrect::Centre(food) : xrect::Centre(m);
            down = true;
            m_Carried = oven->GetFood();
        } else if (t > out && t < out + 10) {
            const XPoint from = m_Carried.Get() != nullptr ? m_Carried->GetDrawPoint() : cKitchenFloor;
            at = XPoint(from.x + (cKitchenFloor.x - from.x) / 3, from.y + (cKitchenFloor.y - from.y) / 3);
            down = true;
            if (auto* food = dynamic_cast<ToySprite*>(m_Carried.Get()); food != nullptr && t == out + 2)
                seen.foodCooling = food->m_TemperatureDelta < 0 && food->GetGrabbing() != nullptr;
        } else if (t == out + 10) {
            at = cKitchenFloor;
        }
    }

    // The faucets: the left, the right, both shut again.
    press(256, xrect::Centre(k.m_LeftFaucet != nullptr ? k.m_LeftFaucet->GetDrawRect() : XRect()));
    press(268, xrect::Centre(k.m_RightFaucet != nullptr ? k.m_RightFaucet->GetDrawRect() : XRect()));
    if (t == 275)
        seen.bothFaucetsRan = Open(k.m_LeftFaucet) && Open(k.m_RightFaucet);
    press(280, xrect::Centre(k.m_LeftFaucet != nullptr ? k.m_LeftFaucet->GetDrawRect() : XRect()));
    press(292, xrect::Centre(k.m_RightFaucet != nullptr ? k.m_RightFaucet->GetDrawRect() : XRect()));

    // The stage narrowed: three doors shut themselves.
    if (m_Frame == cNarrowFrame)
        SetStageWidth(cNarrowWidth);
    if (m_Frame == cNarrowFrame + 3)
        for (const Sprite_Bi_State_Zura* d : {static_cast<const Sprite_Bi_State_Zura*>(k.m_Fridge),
                 static_cast<const Sprite_Bi_State_Zura*>(k.m_Freezer),
                 static_cast<const Sprite_Bi_State_Zura*>(k.m_LeftCabinetDoor)})
            seen.doorsShutByNarrowing += d != nullptr && !Open(d) ? 1 : 0;
}

#include "BabyCareDemoScene.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "Baby/BabySprite.h"
#include "Figure/Linez.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/PetSprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoBreed.h"
#include "DemoSeed.h"
#include "DemoTextOverlay.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Foundation/XDownload.h"
#include "Items/Sprite_Brus.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Items/Sprite_Clot_More.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Items/Sprite_WCan.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "World/Ledge.h"
#include "World/Area_Garbstow.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cCareDemoRoom = "\\Resource\\Area\\Garbstow.env";
constexpr int cCareDemoTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cCareDemoLineHeight = 16;
constexpr int cCareDemoTicksPerFrame = 4;
// Where the baby sits, and where garments taken off are laid.
constexpr XPoint cCareDemoBabyAt(512, 560);
constexpr int cCareDemoFloorY = 700;
// The starter baby's torso ball, where the hand scrubs. The script's
// clicks name the balls each garment covers (docs/content.md): the cap's
// four balls follow the figure's own balls.
constexpr int cCareDemoTorsoBall = 3;

using CareTimedSegment = SeededTimedSegment<BabyCareDemoScene>;

void AddBabyCareDemoSegments(DemoScript<BabyCareDemoScene>& script)
{
    script.Add(std::make_unique<CareTimedSegment>("dressed", 10, [](BabyCareDemoScene&, int) {}));
    script.Add(std::make_unique<CareTimedSegment>("pets dressed", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.DressPets();
    }));
    script.Add(std::make_unique<CareTimedSegment>("cap off", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1) {
            // The cap's four balls follow the figure's own (real and added).
            const int cap = scene.Baby().GetLinez().GetTotalNumBodyOrbel();
            scene.ClickBalls({cap, cap + 1, cap + 2, cap + 3});
        }
    }));
    script.Add(std::make_unique<CareTimedSegment>("socks off", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.ClickBalls({59, 60, 61, 62});
    }));
    script.Add(std::make_unique<CareTimedSegment>("pox", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.Pox(50);
    }));
    script.Add(std::make_unique<CareTimedSegment>("shirt off", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.ClickBalls({1, 2, 3, 4, 5, 6, 71, 72, 81, 87});
    }));
    script.Add(std::make_unique<CareTimedSegment>("fever and a day", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1) {
            scene.Fever();
            scene.Day();
            // Undressed: the spots are chosen and shown now.
            scene.Pox(50);
        }
    }));
    script.Add(std::make_unique<CareTimedSegment>("praised and scolded", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.Praise();
        if (f == 2 || f == 4 || f == 6)
            scene.Scold();
    }));
    script.Add(std::make_unique<CareTimedSegment>("dirty diaper off", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1) {
            scene.Soil();
            scene.ChangingTable();
        }
        if (f == 2)
            scene.ClickBalls({0, 32, 33, 34, 66, 67, 70, 106, 107});
    }));
    script.Add(std::make_unique<CareTimedSegment>("diaper to the bin", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.CarryDirtyDiaperToBin();
        if (f == 4)
            scene.DropIntoBin();
    }));
    script.Add(std::make_unique<CareTimedSegment>("scrubbed", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1)
            scene.Scrub(BabyCareDemoScene::Tool::Brush);
        if (f == 5)
            scene.Scrub(BabyCareDemoScene::Tool::Can);
    }));
    script.Add(std::make_unique<CareTimedSegment>("bubble suit", 10, [](BabyCareDemoScene& scene, int f) {
        if (f == 1) {
            scene.Scrub(BabyCareDemoScene::Tool::None);
            scene.LiftOut();
        }
    }));
}

// Where the brush and the can lie while the player does not hold them, and
// where the figure garment stands on its mannequin.
constexpr XPoint cCareDemoBrushRest(860, 640);
constexpr XPoint cCareDemoCanRest(940, 640);
constexpr XPoint cCareDemoFigureGarmentAt(760, 560);
// Where the dog and the cat stand, clear of the baby.
constexpr XPoint cCareDemoDogAt(190, 540);
constexpr XPoint cCareDemoCatAt(330, 580);

// The pets are grown.
constexpr int cCareDemoPetAge = 100;

int CareDemoValue(BabySprite& baby, BabyBiorhythm which)
{
    return baby.GetBabyBiorhythm2(&baby, which);
}

} // namespace

// The overlay: the scene's lines over the room's top left, as text.
class BabyCareDemoOverlay : public DemoTextOverlay {
public:
    explicit BabyCareDemoOverlay(BabyCareDemoScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cBabyCareDemoWidth, cBabyCareDemoHeight,
              cCareDemoTextColour, cCareDemoLineHeight)
    {
    }
};

DownloadArea& StartBabyCareWorld(uint32_t seed, const char* roomModule, std::unique_ptr<XDrawPort>& screen,
    std::unique_ptr<XStage>& stage)
{
    demoseed::StartRun(seed);
    screen = testsupport::MakeScreenPort();
    stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby care demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 1000;
    demoseed::ResetPointer(XPoint(0, 0));
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    auto* room = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(roomModule));
    if (room == nullptr)
        throw std::runtime_error(std::string("the room module ") + roomModule + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
    return *room;
}

ToySprite& ShowCarePlace(ToySprite& place, const char* strip, XPoint at)
{
    if (!roomart::ShowStrip(place, strip, "Rest", at))
        throw std::runtime_error(std::string("the film strip ") + strip + " could not be read");
    place.SetPhysical(false);
    place.SetGrabable(false);
    g_Oberon.AddZura(place);
    g_Oberon.MoveZuraToHere(place, -1);
    return place;
}

void BabyCareDemoScene::PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& demo,
    const std::filesystem::path& program)
{
    for (const char* folder : {"Art", "Resource", "FzlFiles"})
        demoworld::CopyIntoProgramFolder(starter, folder, program);
    demobreed::PrepareFolder(starter, demo, program);
}

BabyCareDemoScene::BabyCareDemoScene(uint32_t seed)
{
    m_Room = &StartBabyCareWorld(seed, cCareDemoRoom, m_Screen, m_Stage);

    m_Baby = new BabySprite;
    m_Baby->InitBabySprite(LoadInfo(300, "Ava"), nullptr, nullptr, nullptr, false, true);
    if (!m_Baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    m_Baby->SetDrawPoint(cCareDemoBabyAt);
    FuzloInfo& record = *m_Baby->GetFuzloInfo();
    // Loaded twice, so its pox spots may be chosen; dressed from bare.
    record.m_LoadCount = 2;
    zqvector<ClothingSpec> taken;
    record.GetClothing().RemoveAllClothingFromChrz(*m_Baby, taken);
    record.GetClothing().Init();
    for (const char* garment : {"Stripetee", "Toasties", "Bobblecap"})
        m_Baby->ForceFlatClothingOn(garment, false);
    SafeStringCopy(record.m_SocksWorn, "Toasties", sizeof record.m_SocksWorn);
    m_Baby->ForceADiaperOnIfNeeded();
    if (!record.GetClothing().IsBeingWorn(eClothType_Shirt, false) ||
        !record.GetClothing().IsBeingWorn(eClothType_Diaper, false))
        throw std::runtime_error("the starter clothes modules could not dress the baby");

    // The brush comes from its module, as the playroom's closet hands it out.
    m_Brush = dynamic_cast<Sprite_Brus*>(XDownload::NewVoda("\\Resource\\Voda\\Brush.toy", 0));
    if (m_Brush == nullptr)
        throw std::runtime_error("the brush module made no brush");
    m_Brush->InitToy(true, nullptr);
    m_Brush->SetPhysical(false);
    g_Oberon.MoveZuraToHere(*m_Brush, -1);
    if (Filmstrip* strip = m_Brush->GetFilmstrip(); strip != nullptr && strip->GetCommentIndex("RestingA") >= 0) {
        strip->JumpCut("RestingA");
        m_Brush->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    }
    m_Brush->SetDrawPoint(cCareDemoBrushRest);
    m_Can = new Sprite_WCan;
    if (!m_Can->ShowStarterStrip(cCareDemoCanRest))
        throw std::runtime_error("the watering-can film strip could not be read");
    m_Can->SetPhysical(false);
    g_Oberon.AddZura(*m_Can);
    g_Oberon.MoveZuraToHere(*m_Can, -1);

    // The figure garment, the Pawcap on its "Clothes" mannequin.
    m_FigureGarment = dynamic_cast<Sprite_Clot_More*>(BabySprite::MakeGarmentItem("Pawcap"));
    if (m_FigureGarment == nullptr)
        throw std::runtime_error("the Pawcap module made no figure garment");
    m_FigureGarment->InitToy(true, nullptr);
    if (m_FigureGarment->GetFigureDescription() == nullptr)
        throw std::runtime_error("the \"Clothes\" mannequin could not be read");
    m_FigureGarment->SetPhysical(false);
    g_Oberon.MoveZuraToHere(*m_FigureGarment, -1);
    m_FigureGarment->SetDrawPoint(cCareDemoFigureGarmentAt);

    // A dog and a cat of the pet demo's breed.
    m_Dog = &demobreed::MakePet(demobreed::eFemaleDog);
    m_Cat = &demobreed::MakePet(demobreed::eCat);
    for (PetSprite* pet : {m_Dog, m_Cat})
        demobreed::SetAge(*pet, cCareDemoPetAge);
    PlacePets();

    m_Overlay = new BabyCareDemoOverlay(*this);
    m_Overlay->PutInRoom();

    AddBabyCareDemoSegments(m_Script);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyCareDemoScene::~BabyCareDemoScene()
{
    ZuraSprite::s_UserGrab = nullptr;
    ZuraSprite::s_UserStop = nullptr;
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
}

void BabyCareDemoScene::Click(XPoint at)
{
    CShlGlobals& shl = *g_ShlGlobals;
    for (int i = cMouseHistory - 1; i > 0; --i) {
        shl.m_mouseHistory[i] = shl.m_mouseHistory[i - 1];
        shl.m_leftButtonHistory[i] = shl.m_leftButtonHistory[i - 1];
    }
    shl.m_mouseHistory[0] = at;
    shl.m_leftButtonHistory[0] = true;
    m_Released = false;
    ZuraSprite::s_UserStop = nullptr;
    m_Baby->RunClicks();
    PutDownTaken();
    // The game's diaper check: a bare baby gets the house diaper.
    m_Baby->ForceADiaperOnIfNeeded();
}

// A click where the baby's click test (its next ball state, the clothes
// tolerance) meets one of the balls: the grid of the draw rectangle is
// walked from the top left. Nothing when no point does.
void BabyCareDemoScene::ClickBalls(std::initializer_list<int> balls)
{
    XOrbel* figure = m_Baby->GetOrbel();
    if (figure == nullptr)
        return;
    const XRect rect = m_Baby->GetDrawRect();
    for (int y = rect.top; y < rect.bottom; y += 2) {
        for (int x = rect.left; x < rect.right; x += 2) {
            const int hit = figure->HitTestForClothes(rect, m_Baby->GetNextBallState(), XPoint(x, y), 10);
            for (int ball : balls) {
                if (hit == ball) {
                    Click(XPoint(x, y));
                    return;
                }
            }
        }
    }
}

// The garment in the player's hand is laid on the floor, in a row.
void BabyCareDemoScene::PutDownTaken()
{
    ZuraSprite* held = ZuraSprite::s_UserGrab.Get();
    if (held == nullptr || held == m_Brush || held == m_Can)
        return;
    ZuraSprite::s_UserGrab = nullptr;
    held->SetGrabbing(nullptr, nullptr);
    held->SetDrawPoint(XPoint(120 + 110 * static_cast<int>(m_Taken.size() % 8), cCareDemoFloorY));
    m_Taken.emplace_back(held);
    m_Last = held->GetSName() != nullptr ? held->GetSName() : "";
    if (auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(held))
        m_Last += diaper->is_dirty() ? " (dirty)" : " (clean)";
}

std::vector<ZuraSprite*> BabyCareDemoScene::Taken() const
{
    std::vector<ZuraSprite*> out;
    for (const XTSmartPtr<ZuraSprite*>& item : m_Taken)
        out.push_back(item.Get());
    return out;
}

// The pets' script steps move them: each is put back where it stands.
void BabyCareDemoScene::PlacePets()
{
    m_Dog->SetDrawPoint(cCareDemoDogAt);
    m_Cat->SetDrawPoint(cCareDemoCatAt);
}

void BabyCareDemoScene::DressPets()
{
    for (PetSprite* pet : {m_Dog, m_Cat}) {
        // As in the game, the item is gone once its cap is on: the pet
        // wears its own copy of the piece.
        std::unique_ptr<Sprite_Clot_More> cap(
            dynamic_cast<Sprite_Clot_More*>(BabySprite::MakeGarmentItem("Pawcap")));
        if (cap == nullptr)
            return;
        cap->InitToy(true, nullptr);
        const XRect rect = pet->GetDrawRect();
        cap->DropOnChrz(XPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    }
}

void BabyCareDemoScene::Soil()
{
    m_Baby->SetDiaperStatus(EDiaperStatus(1));
}

// The baby's seat ball, where the table's seat point and the tub's seat go.
namespace {
constexpr int cCareDemoSeatBall = 17;
constexpr int cCareDemoTableFacing = 60;
} // namespace

void BabyCareDemoScene::ChangingTable()
{
    const XPoint seat = m_Baby->GetBallPoint(m_Baby->MapFromUBall(static_cast<UBall>(cCareDemoSeatBall)));
    m_Table = std::make_unique<Ledge>(XRect(seat.x - 80, seat.y - 60, seat.x + 80, seat.y));
    m_Table->SetSeatValues(seat, cCareDemoTableFacing, 0, eBabyGoal_ChangingTable);
    m_Baby->m_ledge = m_Table.get();
    m_Baby->NewState(eBabyState_ChangingTable);
}

DiaperGenie* BabyCareDemoScene::Bin() const
{
    auto* room = dynamic_cast<Area_Garbstow*>(m_Room);
    return room != nullptr ? room->GetDiaperGenie() : nullptr;
}

// The dirty diaper taken off is picked up and held over the bin, whose lid
// opens by itself for it.
void BabyCareDemoScene::CarryDirtyDiaperToBin()
{
    DiaperGenie* bin = Bin();
    Sprite_Clot_Diaper* dirty = nullptr;
    for (const XTSmartPtr<ZuraSprite*>& item : m_Taken)
        if (auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(item.Get()); diaper != nullptr && diaper->is_dirty())
            dirty = diaper;
    if (bin == nullptr || dirty == nullptr)
        return;
    const XRect drop = bin->get_drop_rect();
    dirty->SetDrawPoint(XPoint((drop.left + drop.right) / 2, bin->GetDrawRect().bottom + 20));
    dirty->SetDirty(true);
    ZuraSprite::s_UserGrab = dirty;
    bin->RunClicks();
    m_Carried = dirty;
}

// Let go over the bin: it takes the dirty diaper, which is gone after the
// frame, and shuts.
void BabyCareDemoScene::DropIntoBin()
{
    DiaperGenie* bin = Bin();
    ZuraSprite* diaper = m_Carried.Get();
    ZuraSprite::s_UserGrab = nullptr;
    if (bin == nullptr || diaper == nullptr || bin->GetDropTest(*diaper) != 2)
        return;
    bin->MoveZuraInside(*diaper, nullptr);
    g_Oberon.FixShouldIBeDeleted();
    m_Binned = m_Carried.Get() == nullptr;
    if (m_Binned)
        m_Last = "the dirty diaper, into the bin";
}

void BabyCareDemoScene::Fever()
{
    FuzloInfo& record = *m_Baby->GetFuzloInfo();
    record.m_FeverRising = true;
    record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fever), 60);
    m_Baby->HandleSickness();
}

void BabyCareDemoScene::Pox(int level)
{
    m_Baby->SetChickenPoxLevel(level);
}

void BabyCareDemoScene::Day()
{
    ++m_Baby->GetFuzloInfo()->m_DevelopmentCount;
    m_Baby->AdvanceDevelopment();
}

void BabyCareDemoScene::Praise()
{
    m_Baby->HandleRewarded(g_CursorSprite, g_EmptySprite, false, true);
}

void BabyCareDemoScene::Scold()
{
    m_Baby->HandleDisciplined(g_CursorSprite, g_EmptySprite, false);
}

void BabyCareDemoScene::Scrub(Tool tool)
{
    // The tool not in use lies on the floor.
    if (tool != Tool::Brush) {
        if (Filmstrip* strip = m_Brush->GetFilmstrip(); strip != nullptr && strip->GetCommentIndex("RestingA") >= 0)
            strip->JumpCut("RestingA");
        if (Filmstrip* strip = m_Brush->GetFilmstrip(); strip != nullptr && strip->GetCommentIndex("RestingA") >= 0) {
        strip->JumpCut("RestingA");
        m_Brush->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    }
    m_Brush->SetDrawPoint(cCareDemoBrushRest);
        m_Brush->SetDirty(true);
    }
    if (tool != Tool::Can) {
        // Put down: it stops pouring.
        if (m_Can->GetGrabbing() != nullptr)
            m_Can->SetGrabbing(nullptr, nullptr);
        m_Can->m_FollowHoldPoint = true;
        if (Filmstrip* strip = m_Can->GetFilmstrip(); strip != nullptr && strip->GetCommentIndex("RestingA") >= 0)
            strip->JumpCut("RestingA");
        m_Can->SetDrawPoint(cCareDemoCanRest);
        m_Can->SetDirty(true);
    }
    if (tool == Tool::None) {
        ZuraSprite::s_UserGrab = nullptr;
        m_Baby->NewState(eBabyState_None);
        return;
    }
    const XRect body = m_Baby->GetDrawRect();
    if (tool == Tool::Brush) {
        // In the hand on the baby's chest.
        m_Brush->SetDrawPoint(XPoint((body.left + body.right) / 2, body.top + (body.bottom - body.top) * 2 / 5));
        m_Brush->SetDirty(true);
        ZuraSprite::s_UserGrab = m_Brush;
        KeepToolPlaying(*m_Brush);
    } else {
        // The can is held over the head, its spout (the lower left of its
        // picture) above the crown: its own frames pour on the baby. It stays
        // where it is held (the demo does not move the mouse with it).
        const XRect can = m_Can->GetDrawRect();
        m_Can->SetDrawPoint(XPoint((body.left + body.right) / 2 - 8 + (can.right - can.left) / 2,
            body.top + 12 - (can.bottom - can.top) / 2));
        m_Can->SetDirty(true);
        m_Can->m_FollowHoldPoint = false;
        m_Can->SetGrabbing(g_CursorSprite, nullptr);
        // The hand holds still: the held can follows no mouse movement.
        g_ShlGlobals->m_mouseHistory[1] = g_ShlGlobals->m_mouseHistory[0];
    }
    g_CursorSprite->SetDrawPoint(m_Baby->GetBallPoint(cCareDemoTorsoBall));
    if (m_Baby->GetCurState() != eBabyState_Sudsvat) {
        const XPoint seat = m_Baby->GetBallPoint(m_Baby->MapFromUBall(static_cast<UBall>(cCareDemoSeatBall)));
        if (!m_Tub)
            m_Tub = std::make_unique<Sprite_Sudsvat_X1>();
        m_Tub->SetAdjValue(eAdjVoda, Sprite_Sudsvat_X1::cItemType);
        m_Tub->SetDrawPoint(XPoint(seat.x, seat.y - 10));
        m_Baby->m_seatSprite = m_Tub.get();
        m_Baby->NewState(eBabyState_Sudsvat);
    }
}

// The tool in use, scrubbing or pouring, plays its "UsedA" over and over.
void BabyCareDemoScene::KeepToolPlaying(ZuraSprite& tool)
{
    Filmstrip* strip = tool.GetFilmstrip();
    if (strip != nullptr && strip->GetDone() && strip->GetCommentIndex("UsedA") >= 0)
        strip->PushGroup("UsedA", false);
}

void BabyCareDemoScene::LiftOut()
{
    m_Baby->CreateBubbleSuit();
}

void BabyCareDemoScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

std::vector<std::string> BabyCareDemoScene::Overlay() const
{
    BabySprite& baby = *m_Baby;
    const FuzloInfo& record = *baby.GetFuzloInfo();
    std::vector<std::string> lines;
    char line[160];
    std::snprintf(line, sizeof line, "fever %d%s, pox %d, sickness %d, spots shown %d",
        CareDemoValue(baby, BabyBiorhythm::Fever), record.m_FeverRising ? " rising" : "",
        CareDemoValue(baby, BabyBiorhythm::ChickenPox), CareDemoValue(baby, BabyBiorhythm::Sickness),
        [&] {
            int n = 0;
            for (int32_t i = 0; i < record.m_PoxSpotSizes.GetSize(); ++i)
                n += record.m_PoxSpotSizes[i] > 0 ? 1 : 0;
            return n;
        }());
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "days of play %d: moving %d, talking %d, music %d, hands %d",
        record.m_DevelopmentCount, record.m_DevelopmentStages[eDevelopment_Moving],
        record.m_DevelopmentStages[eDevelopment_Talking], record.m_DevelopmentStages[eDevelopment_Music],
        record.m_DevelopmentStages[eDevelopment_Hands]);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "praised %d, scolded %d, diaper %s, last off: %s", baby.m_rewardCount,
        baby.m_disciplineCount, baby.GetDiaperStatus() == EDiaperStatus(0) ? "clean" : "dirty",
        m_Last.empty() ? "-" : m_Last.c_str());
    lines.emplace_back(line);
    const auto capped = [](PetSprite* pet) {
        return pet->GetFuzloInfo()->GetClothing().IsBeingWorn(eClothType_Hat, false) ? "in a cap" : "bare-headed";
    };
    std::snprintf(line, sizeof line, "dog %s, cat %s", capped(m_Dog), capped(m_Cat));
    lines.emplace_back(line);
    return lines;
}

void BabyCareDemoScene::RunFrame()
{
    ++g_ShlGlobals->m_frameTick;
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(cCareDemoTicksPerFrame * plat::kMillisecondsPerGameTick);
    if (g_ShlGlobals->m_frameTick % 14 == 0)
        plat::SetWallClockForTesting(plat::WallClockSeconds() + 1);
    m_Baby->RunUpdate();
    m_Baby->HandleBubbleSuit();
    // The pets stand about.
    for (PetSprite* pet : {m_Dog, m_Cat})
        pet->RunUpdate();
    // The can plays its own pouring groups.
    if (ZuraSprite::s_UserGrab.Get() == m_Brush)
        KeepToolPlaying(*m_Brush);
    for (ToySprite* tool : {static_cast<ToySprite*>(m_Brush), static_cast<ToySprite*>(m_Can)}) {
        tool->RunAlways();
        tool->RunUpdate();
    }
}

void BabyCareDemoScene::Step()
{
    // A press lasts one frame: the button is released on the next.
    if (!m_Released) {
        g_ShlGlobals->m_leftButtonHistory[1] = true;
        g_ShlGlobals->m_leftButtonHistory[0] = false;
        m_Released = true;
    }
    demoseed::SeedFrame(m_Seed, m_Frame);
    // The baby is put back where it sits (its idle actions move it) before
    // its frame, so the ball positions its clicks are tested against are
    // those of the frame drawn.
    m_Baby->SetDrawPoint(cCareDemoBabyAt);
    PlacePets();
    RunFrame();
    m_Script.Step(*this);
    m_Overlay->SetDirty(true);
}

bool BabyCareDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

#include "BabyFeedingDemoScene.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoTextOverlay.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Figure/XOrbel.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Behaviours/BabyFeedingChairBehaviours.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_TBox.h"
#include "Objects/ToySprite3D.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cFeedingDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr const char* cFeedingDemoNursery = "\\Resource\\Area\\Nursery.env";
constexpr const char* cFeedingDemoKitchenRoom = "\\Resource\\Area\\Family Room.env";
constexpr const char* cFeedingDemoFood = "\\Resource\\Voda\\Crumblet.toy";
constexpr const char* cFeedingDemoChair = "\\Resource\\Voda\\Perchlet.toy";
constexpr const char* cFeedingDemoJar = "\\Resource\\Voda\\Carrot Food Jar.toy";
constexpr const char* cFeedingDemoBowl = "\\Resource\\Voda\\Veggies Food Bowl.toy";
constexpr const char* cFeedingDemoMilk = "\\Resource\\Voda\\Bottle.toy";
constexpr const char* cFeedingDemoMedicine = "\\Resource\\Voda\\Medicine Bottle.toy";
constexpr const char* cFeedingDemoCrackerBox = "\\Resource\\Voda\\Crunchbin.toy";
constexpr const char* cFeedingDemoCookieJar = "\\Resource\\Voda\\Biskpot.toy";
constexpr const char* cFeedingDemoPackageBottle = "\\Resource\\Voda\\Lactobot.toy";
constexpr const char* cFeedingDemoToys[] = {"\\Resource\\Voda\\Plinkbell.toy", "\\Resource\\Voda\\Shakelet.toy",
    "\\Resource\\Voda\\Wobbler.toy"};
constexpr const char* cFeedingDemoChestToys[] = {"\\Resource\\Voda\\Nubbin.toy", "\\Resource\\Voda\\Chirpet.toy"};
constexpr int cFeedingDemoTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cFeedingDemoMarkColour = cFirstRampIndex + cShadesPerRamp * 4 + 8;
constexpr int cFeedingDemoLineHeight = 16;
// Where the baby sits and the loose toys lie, on the playroom's floor.
constexpr int cFeedingDemoFloorY = 600;
constexpr int cFeedingDemoBabyX = 460;
constexpr int cFeedingDemoToyX[] = {360, 600, 760};
// The food starts this far from the mouth and comes nearer by a step a
// frame; it is offered this far below the mouth.
constexpr int cFeedingDemoStartDistance = 150;
constexpr int cFeedingDemoFoodStep = 6;
constexpr int cFeedingDemoOfferDistance = 40;
constexpr int cFeedingDemoThrowFrames = 20;
constexpr int cFeedingDemoTicksPerFrame = 4;
// The kitchen: the chair on the left (its tray 76 above its draw point),
// the bottles and the treat beside it, the bowl on the right with a baby on
// each side of it.
constexpr int cFeedingDemoKitchenFloorY = 620;
constexpr int cFeedingDemoChairX = 260;
constexpr int cFeedingDemoChairY = 540;
constexpr int cFeedingDemoTrayAbove = 76;
// The jar stands at the tray's left place, where the seated baby's hand reaches it.
constexpr int cFeedingDemoJarRight = -30;
constexpr int cFeedingDemoBowlX = 720;
constexpr int cFeedingDemoBowlBabyX[] = {620, 830};
constexpr int cFeedingDemoBottleX[] = {420, 470};
constexpr int cFeedingDemoTreatX = 520;
// The cracker box, the cookie jar and the package's bottle on the floor
// left of the chair.
constexpr int cFeedingDemoBoxX = 90;
constexpr int cFeedingDemoCookieJarX = 160;
constexpr int cFeedingDemoPackageBottleX = 370;
// The bottle is held this far below the mouth: its teat (36 above its
// middle) at the lips.
constexpr int cFeedingDemoBottleDistance = 14;
// The Crumblet's word.
constexpr WordConceptIndex cFeedingDemoCookie = static_cast<WordConceptIndex>(110);

using FeedingSegment = SeededTimedSegment<BabyFeedingDemoScene>;

// The demo's baby: it wants a cookie (so it reaches for one held out more
// often), hates the food once told to, and stays below the stage at which a
// baby throws its food, so an unwanted bite is spat.
class FeedingDemoBaby : public BabySprite {
public:
    bool IsThisWhatICurrentlyWant(WordConceptIndex word) override { return word == cFeedingDemoCookie; }
    bool DoIHateConcept(WordConceptIndex) override { return m_Hates; }
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill) override { return DevelopmentStage{}; }
    // The scene gives the baby its goals: it chooses none of its own and
    // pauses between none.
    void GenerateNewGoal() override {}
    bool MaybeAddPauseGoal(int, ZuraSprite*) override { return false; }
    // The demo shows the reach and the meal: its baby speaks only when a
    // behaviour asks it to, never on its own.
    bool GetFreeToAutoTalk() override { return false; }
    bool m_Hates = false;
};

FeedingDemoBaby& DemoBaby(BabySprite& baby)
{
    return static_cast<FeedingDemoBaby&>(baby);
}

void AddBabyFeedingDemoSegments(DemoScript<BabyFeedingDemoScene>& script)
{
    // The food held near the face until the baby reaches for it.
    script.Add(std::make_unique<FeedingSegment>("offered", 120, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.OfferFood();
        if (f == 120)
            scene.LetGo();
    }));
    // Fed by hand: the mouth opens, it bites, chews and swallows.
    script.Add(std::make_unique<FeedingSegment>("fed", 160, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1) {
            scene.OfferFood();
            scene.HandFeed(false);
        }
        scene.BringFoodNearer();
    }));
    // A second one that it comes to hate as it bites: spat out.
    // Fed again after each swallow until it spits.
    script.Add(std::make_unique<FeedingSegment>("spat", 400, [](BabyFeedingDemoScene& scene, int f) {
        const BabySprite& baby = scene.Baby();
        const bool idle = baby.m_chewCount <= 0 && baby.m_chewingSprite.Get() == nullptr && !baby.m_stateFlagD;
        if (f == 1 || (!scene.SawSpit() && scene.Food() == nullptr && idle)) {
            scene.OfferFood();
            scene.HandFeed(true);
        }
        scene.BringFoodNearer();
    }));
    script.Add(std::make_unique<FeedingSegment>("toys", 40, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.KnockToyOutOfChest();
        if (f == 15)
            scene.BumpToys();
        if (f == 30)
            scene.MarkPicks();
    }));
    script.Add(std::make_unique<FeedingSegment>("thrown", cFeedingDemoThrowFrames + 10,
        [](BabyFeedingDemoScene& scene, int f) {
            if (f == 1)
                scene.ThrowToy();
        }));
    script.Add(std::make_unique<FeedingSegment>("away and back", 40, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1 || f == 20)
            scene.ChangeRoom();
    }));
    // The kitchen set out; the babies at the bowl glide to it and fight.
    // The baby, come into the room after the player, is put into the chair.
    script.Add(std::make_unique<FeedingSegment>("kitchen", 60, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.SetUpKitchen();
        if (f == 30)
            scene.SeatBaby();
    }));
    // The treat held out to it: it is fed from the hand.
    script.Add(std::make_unique<FeedingSegment>("treat", 160, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.HoldTreatOut();
        scene.BringFoodNearer();
        if (f == 160)
            scene.LetGo();
    }));
    // The milk bottle held to its mouth: it drinks.
    script.Add(std::make_unique<FeedingSegment>("bottle", 120, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.HoldBottleOut();
        scene.BringFoodNearer();
        if (f == 120)
            scene.LetGo();
    }));
    // The boxed food set out; a click on the jar's upper half opens its lid.
    script.Add(std::make_unique<FeedingSegment>("lid", 40, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.SetOutBoxedFood();
        if (f == 10)
            scene.ClickJarLid();
    }));
    // A cracker taken from its box and held out: the seated baby eats it.
    script.Add(std::make_unique<FeedingSegment>("cracker", 160, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.HoldOutFromBox(scene.CrackerBox());
        scene.BringFoodNearer();
        if (f == 160)
            scene.LetGo();
    }));
    // Another cracker taken out and put back: the box keeps one.
    script.Add(std::make_unique<FeedingSegment>("put back", 20, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.PutCrackerBack();
    }));
    // The cookie taken from the open jar and held out.
    script.Add(std::make_unique<FeedingSegment>("cookie", 160, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.HoldOutFromBox(scene.CookieJar());
        scene.BringFoodNearer();
        if (f == 160)
            scene.LetGo();
    }));
    // The package's bottle held to its mouth: it drinks and tugs at it.
    script.Add(std::make_unique<FeedingSegment>("tugged", 120, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.HoldPackageBottleOut();
        scene.BringFoodNearer();
        if (f == 120)
            scene.LetGo();
    }));
    // Last it scoops from the jar on its tray and keeps the blob in its
    // hand.
    script.Add(std::make_unique<FeedingSegment>("jar", 120, [](BabyFeedingDemoScene& scene, int) {
        scene.ScoopFromJar();
    }));
    // The bowl the babies eat from runs down portion by portion to empty.
    script.Add(std::make_unique<FeedingSegment>("emptied", 150, [](BabyFeedingDemoScene& scene, int f) {
        if (f == 1)
            scene.EmptyBowlWhileEaten();
    }));
}

std::string FeedingDemoName(const ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return "none";
    if (sprite == g_CursorSprite)
        return "the hand";
    const char* name = sprite->GetLoadInfo().itsName;
    return name[0] != '\0' ? name : "a sprite";
}

std::string FeedingDemoHost(const ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return "-";
    const auto* area = dynamic_cast<const Area*>(sprite->GetInHost());
    return area != nullptr ? area->GetAreaName() : "a host";
}

} // namespace

// The overlay: the scene's lines over the room's top left, as text, and
// the marks as small squares.
class BabyFeedingDemoOverlay : public DemoTextOverlay {
public:
    explicit BabyFeedingDemoOverlay(BabyFeedingDemoScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cBabyFeedingDemoWidth, cBabyFeedingDemoHeight,
              cFeedingDemoTextColour, cFeedingDemoLineHeight),
          m_Scene(scene)
    {
    }
    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override
    {
        for (const BabyFeedingDemoScene::Mark& mark : m_Scene.Marks()) {
            const XRect box(mark.at.x - 4, mark.at.y - 4, mark.at.x + 4, mark.at.y + 4);
            port->XFillRect(box, cFeedingDemoMarkColour);
        }
        DrawLines(*port);
    }

private:
    BabyFeedingDemoScene& m_Scene;
};

BabyFeedingDemoScene::BabyFeedingDemoScene(uint32_t seed)
{
    InitMath();
    plat::SeedRandom(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby feeding demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 0;
    g_ShlGlobals->m_startTime = static_cast<uint32_t>(plat::WallClockSeconds());
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    m_Playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cFeedingDemoPlayroom));
    m_Nursery = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cFeedingDemoNursery));
    if (m_Playroom == nullptr || m_Nursery == nullptr)
        throw std::runtime_error("the playroom and nursery modules made no rooms");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Playroom);
    g_Oberon.RunTransitions();

    // The toy chest, open, with two toys inside; three toys on the floor.
    Sprite_Case::set_case_instance_type("Frog");
    for (int i = 0; i < 3 && g_Case.Get() == nullptr; ++i) {
        Sprite_Case::do_idle_case_processing();
        g_Oberon.FixShouldIBeDeleted();
    }
    Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr)
        throw std::runtime_error("the toy chest module made no chest");
    chest->SetSize(cCaseOpen);
    for (const char* module : cFeedingDemoChestToys)
        chest->MoveZuraInside(*MakeToy(module, XTPoint<int>(100, 100)), nullptr);
    for (size_t i = 0; i < std::size(cFeedingDemoToys); ++i)
        MakeToy(cFeedingDemoToys[i], XTPoint<int>(cFeedingDemoToyX[i], cFeedingDemoFloorY));

    auto* baby = new FeedingDemoBaby;
    m_Baby = baby;
    baby->InitBabySprite(LoadInfo(300, "Ava"), nullptr, nullptr, nullptr, false, true);
    if (!baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    baby->SetDrawPoint(XPoint(cFeedingDemoBabyX, cFeedingDemoFloorY));
    // The scene places and turns the baby itself.
    baby->SetIdleKeepsInView(false);
    baby->GetGoalManager()->SetGoalProcessing(true);

    m_Overlay = new BabyFeedingDemoOverlay(*this);
    m_Overlay->PutInRoom();

    AddBabyFeedingDemoSegments(m_Script);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyFeedingDemoScene::~BabyFeedingDemoScene()
{
    ZuraSprite::SetUserGrab(nullptr);
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
}

ZuraSprite* BabyFeedingDemoScene::MakeToy(const char* module, XTPoint<int> at)
{
    ToySprite* toy = XDownload::NewVoda(module, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the toy module ") + module + " made no toy");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(XPoint(at.x, at.y));
    return toy;
}

int BabyFeedingDemoScene::ToysInChest() const
{
    Sprite_Case* chest = g_Case.Get();
    return chest != nullptr ? chest->GetSlotCount() - chest->get_number_of_empty_slots() : 0;
}

void BabyFeedingDemoScene::OfferFood()
{
    if (m_Food.Get() == nullptr)
        m_Food = MakeToy(cFeedingDemoFood, XTPoint<int>(0, 0));
    ZuraSprite* food = m_Food.Get();
    food->SetPhysical(false);
    ZuraSprite::SetUserGrab(food);
    // The button goes down away from the baby (a press on it would tickle)
    // and stays down while the food is held.
    m_PressFrame = true;
    m_FoodDistance = cFeedingDemoOfferDistance;
    BringFoodNearer();
}

void BabyFeedingDemoScene::LetGo()
{
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    ZuraSprite::SetUserGrab(nullptr);
    // In the kitchen what was held goes back onto the floor where it lay.
    if (held != nullptr && m_Chair.Get() != nullptr) {
        held->SetGrabbing(nullptr, nullptr);
        held->SetPhysical(true);
        held->SetDrawPoint(XPoint(cFeedingDemoTreatX, cFeedingDemoKitchenFloorY));
        return;
    }
    if (ZuraSprite* food = m_Food.Get()) {
        food->SetPhysical(true);
        food->SetDrawPoint(XPoint(cFeedingDemoBabyX + 120, cFeedingDemoFloorY));
    }
}

void BabyFeedingDemoScene::HandFeed(bool hated)
{
    ZuraSprite* food = m_Food.Get();
    if (food == nullptr)
        return;
    FeedingDemoBaby& baby = DemoBaby(*m_Baby);
    baby.m_Hates = false;
    baby.m_stateFlagC = false;
    m_HateAfterBite = hated;
    // Not hungry: a hated bite is spat out with the larger chance.
    if (FuzloInfo* record = m_Baby->GetFuzloInfo(); hated && record != nullptr)
        record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness),
            std::max(60, m_Baby->GetBabyBiorhythm2(m_Baby, BabyBiorhythm::Fullness)));
    // The feeding is the scene's: no goal the events bring (playing with
    // the food held out) takes the baby away from it until the toys come.
    m_Baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    m_Baby->GetGoalManager()->SetGoalProcessing(false);
    m_Baby->m_offeredSprite = nullptr;
    m_FoodDistance = cFeedingDemoStartDistance;
    m_Baby->HandFed1(food);
    BringFoodNearer();
}

void BabyFeedingDemoScene::BringFoodNearer()
{
    // Whatever the player holds: the food, or in the kitchen a bottle.
    ZuraSprite* food = ZuraSprite::GetUserGrab();
    if (food == nullptr)
        return;
    // Food comes nearer only once the mouth is open, so the baby bites; a
    // bottle stays with its teat at the mouth.
    if (food == m_Food.Get() && (m_Baby->m_stateFlagA || m_FoodDistance > 60))
        m_FoodDistance = std::max(0, m_FoodDistance - cFeedingDemoFoodStep);
    const XPoint mouth = m_Baby->GetMouthPoint();
    // Below the mouth: in front of the face, which looks at the viewer.
    food->SetDrawPoint(XPoint(mouth.x, mouth.y + m_FoodDistance));
    // The mouse is where the hand holds it: the boxed treats are held away
    // from their draw point.
    m_FoodPoint = food->GetHoldPoint();
}

void BabyFeedingDemoScene::KnockToyOutOfChest()
{
    m_Baby->GetGoalManager()->SetGoalProcessing(true);
    m_Baby->KnockRandomToyOffShelf();
}

void BabyFeedingDemoScene::BumpToys()
{
    m_Baby->BumpNearbyToys();
}

void BabyFeedingDemoScene::MarkPicks()
{
    BabySprite& baby = *m_Baby;
    m_Marks.clear();
    m_Marks.push_back({baby.m_internals.m_haulToPoint, "hoard point"});
    const auto mark = [&](const char* what, ZuraSprite* pick) {
        if (pick != nullptr)
            m_Marks.push_back({baby.GetSpriteLocation1(pick), std::string(what) + " " + FeedingDemoName(pick)});
        else
            m_Marks.push_back({XTPoint<int>(-100, -100), std::string(what) + " none"});
    };
    mark("hoard", baby.GetHoardingSprite());
    mark("chew", baby.FindChewToy());
    mark("play", baby.FindPlayToy());
    mark("block", baby.FindBlockToy(nullptr, false));
    mark("sweet", baby.FindSweetKindToy());
    mark("child", baby.FindChildToy());
    mark("desktop", baby.FindSmallDesktopToy());
    mark("record player", baby.FindPlayingRecordPlayer());
    mark("partner", baby.FindPlayPartner());
    mark("food", baby.FindSomethingToEat());
    mark("close", baby.GetCloseToy(nullptr));
}

void BabyFeedingDemoScene::ThrowToy()
{
    ZuraSprite* toy = nullptr;
    zqvector<ZuraSprite*> sprites;
    g_Oberon.GetHere().GetHostList(sprites, Match(), 0);
    for (int32_t i = 0; i < sprites.GetSize() && toy == nullptr; ++i) {
        ZuraSprite* s = sprites[i];
        if (dynamic_cast<ToySprite*>(s) != nullptr && s != g_Case.Get() && s != m_Food.Get())
            toy = s;
    }
    if (toy == nullptr)
        return;
    BabySprite& baby = *m_Baby;
    const XPoint from = baby.GetMouthPoint();
    toy->SetPhysical(false);
    toy->SetDrawPoint(from);
    baby.m_thrownSprite = toy;
    baby.m_throwStartPoint = XTPoint<int>(from.x, from.y);
    baby.m_throwTargetPoint = XTPoint<int>(from.x + 320, cFeedingDemoFloorY + 20);
    baby.m_throwFrames = cFeedingDemoThrowFrames;
    baby.m_throwFrame = 0;
    m_Thrown = toy;
}

void BabyFeedingDemoScene::ChangeRoom()
{
    Area& to = &g_Oberon.GetHere() == m_Playroom ? static_cast<Area&>(*m_Nursery) : *m_Playroom;
    g_Oberon.SetHere(to);
    g_Oberon.RunTransitions();
    g_Oberon.MoveZuraToHere(*m_Overlay, -1);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
}

void BabyFeedingDemoScene::SetUpKitchen()
{
    if (m_Chair.Get() != nullptr)
        return;
    if (m_Kitchen == nullptr)
        m_Kitchen = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cFeedingDemoKitchenRoom));
    if (m_Kitchen == nullptr)
        throw std::runtime_error("the family room module made no room");
    ZuraSprite::SetUserGrab(nullptr);
    g_Oberon.SetHere(*m_Kitchen);
    g_Oberon.RunTransitions();
    g_Oberon.MoveZuraToHere(*m_Overlay, -1);
    m_Marks.clear();

    // The chair with the baby in it and the jar on its tray.
    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(MakeToy(cFeedingDemoChair, XTPoint<int>(cFeedingDemoChairX,
        cFeedingDemoChairY)));
    if (chair == nullptr)
        throw std::runtime_error("the feeding chair module made no feeding chair");
    chair->SetPhysical(false);
    m_Chair = chair;
    ZuraSprite* jar = MakeToy(cFeedingDemoJar,
        XTPoint<int>(cFeedingDemoChairX + cFeedingDemoJarRight, cFeedingDemoChairY - cFeedingDemoTrayAbove));
    jar->SetPhysical(false);
    // Onto the tray spot nearest where it was set down.
    chair->MoveZuraInside(*jar, nullptr);
    m_Jar = jar;
    // The bottles and the treat on the floor beside the chair.
    m_Milk = MakeToy(cFeedingDemoMilk, XTPoint<int>(cFeedingDemoBottleX[0], cFeedingDemoKitchenFloorY));
    m_Medicine = MakeToy(cFeedingDemoMedicine, XTPoint<int>(cFeedingDemoBottleX[1], cFeedingDemoKitchenFloorY));
    m_Treat = MakeToy(cFeedingDemoFood, XTPoint<int>(cFeedingDemoTreatX, cFeedingDemoKitchenFloorY));

    // The bowl, and a baby put down on each side of it.
    ZuraSprite* bowl = MakeToy(cFeedingDemoBowl, XTPoint<int>(cFeedingDemoBowlX, cFeedingDemoKitchenFloorY));
    m_Bowl = bowl;
    const char* names[] = {"Bo", "Cy"};
    for (size_t i = 0; i < std::size(cFeedingDemoBowlBabyX); ++i) {
        auto* other = new FeedingDemoBaby;
        other->InitBabySprite(LoadInfo(301 + static_cast<int>(i), names[i]), nullptr, nullptr, nullptr, false, true);
        if (!other->HasFigure())
            throw std::runtime_error("the starter baby's figure or scripts could not be read");
        g_Oberon.MoveZuraToHere(*other, -1);
        other->SetDrawPoint(XPoint(cFeedingDemoBowlBabyX[i], cFeedingDemoKitchenFloorY - 20));
        other->SetIdleKeepsInView(false);
        other->GetGoalManager()->SetGoalProcessing(false);
        other->m_dropTarget = bowl;
        other->NewState(eBabyState_DroppedAtFoodBowl);
        m_BowlBabies.push_back(other);
    }
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
}

void BabyFeedingDemoScene::SeatBaby()
{
    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(m_Chair.Get());
    if (chair == nullptr || m_Baby->m_seatSprite.Get() == chair)
        return;
    // Whatever it does on coming into the room gives way to the chair.
    BabySprite& baby = *m_Baby;
    GoalManager& goals = *baby.GetGoalManager();
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    baby.m_offeredSprite = nullptr;
    // In the kitchen it likes its food again.
    DemoBaby(baby).m_Hates = false;
    baby.m_stateFlagC = false;
    m_HateAfterBite = false;
    baby.m_seatSprite = chair;
    chair->MoveZuraInside(baby, nullptr);
    baby.SetDrawPoint(chair->GetSitAlignPoint());
    KeepBabyOnChair(baby);
    // The jar onto the tray spot nearest the seated baby's hand, which
    // reaches it from there.
    if (ZuraSprite* jar = m_Jar.Get(); jar != nullptr && jar->GetInHost() == static_cast<Host*>(chair)) {
        g_Oberon.MoveZuraToHere(*jar, -1);
        jar->SetDrawPoint(baby.GetBallPoint(baby.MapFromUBall(BabyStatePickFoodBlobInPerchlet::cHandBall)));
        chair->MoveZuraInside(*jar, nullptr);
    }
    goals.SetGoalProcessing(true);
    goals.AddGoal(GoalToken(eBabyGoal_Perchlet, 100, g_EmptySprite, chair, -1, -1, -1));

}

void BabyFeedingDemoScene::ScoopFromJar()
{
    // The seated baby, its hands empty, takes the jar as its next activity
    // (left to itself it picks a tray item by a small chance).
    BabySprite& baby = *m_Baby;
    ZuraSprite* jar = m_Jar.Get();
    if (jar == nullptr || baby.GetCurState() != eBabyState_Perchlet || baby.GetWhatThisSpriteIsHolding1(&baby) != nullptr)
        return;
    if (const auto* container = dynamic_cast<const Sprite_Food_Container*>(jar);
        container == nullptr || container->m_spoonfulsTaken > 0)
        return;
    BabyFields(baby).m_actionSubject = jar;
    baby.GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepSucceeded);
}

void BabyFeedingDemoScene::HoldOut(ZuraSprite& item, int distance)
{
    item.SetPhysical(false);
    ZuraSprite::SetUserGrab(&item);
    // Held by the hand, as a bottle the baby drinks from must be.
    item.SetGrabbing(g_CursorSprite, nullptr);
    m_PressFrame = true;
    m_FoodDistance = distance;
    // What the player holds near its face is what the seated baby is
    // offered.
    m_Baby->m_offeredSprite = &item;
    BringFoodNearer();
}

void BabyFeedingDemoScene::HoldTreatOut()
{
    if (ZuraSprite* treat = m_Treat.Get()) {
        m_Food = treat;
        HoldOut(*treat, cFeedingDemoOfferDistance);
    }
}

void BabyFeedingDemoScene::HoldBottleOut()
{
    if (ZuraSprite* bottle = m_Milk.Get())
        HoldOut(*bottle, cFeedingDemoBottleDistance);
}

void BabyFeedingDemoScene::SetOutBoxedFood()
{
    if (m_CrackerBox.Get() != nullptr)
        return;
    m_CrackerBox = MakeToy(cFeedingDemoCrackerBox, XTPoint<int>(cFeedingDemoBoxX, cFeedingDemoKitchenFloorY));
    m_CookieJar = MakeToy(cFeedingDemoCookieJar, XTPoint<int>(cFeedingDemoCookieJarX, cFeedingDemoKitchenFloorY));
    m_PackageBottle =
        MakeToy(cFeedingDemoPackageBottle, XTPoint<int>(cFeedingDemoPackageBottleX, cFeedingDemoKitchenFloorY));
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
}

void BabyFeedingDemoScene::ClickJarLid()
{
    if (ZuraSprite* jar = m_CookieJar.Get()) {
        const XRect r = jar->GetDrawRect();
        m_ClickPoint = XPoint((r.left + r.right) / 2, r.top + (r.bottom - r.top) / 4);
        m_ClickFrame = true;
    }
}

bool BabyFeedingDemoScene::JarOpen() const
{
    const auto* jar = dynamic_cast<const Sprite_TBox*>(m_CookieJar.Get());
    return jar != nullptr && jar->GetBoxRect().bottom != jar->GetBoxRect().top;
}

ZuraSprite* BabyFeedingDemoScene::InsideOf(const ZuraSprite* box)
{
    const auto* host = dynamic_cast<const Host*>(box);
    if (host == nullptr)
        return nullptr;
    zqvector<ZuraSprite*> inside;
    host->GetHostList(inside, Match(), 0);
    return inside.GetSize() > 0 ? inside[0] : nullptr;
}

ZuraSprite* BabyFeedingDemoScene::TakeFrom(ZuraSprite* box)
{
    ZuraSprite* treat = InsideOf(box);
    if (treat == nullptr)
        return nullptr;
    // Out into the room: the box makes its next one.
    g_Oberon.MoveZuraToHere(*treat, -1);
    ++m_TakenFromBoxes;
    return treat;
}

void BabyFeedingDemoScene::HoldOutFromBox(ZuraSprite* box)
{
    if (ZuraSprite* treat = TakeFrom(box)) {
        m_Food = treat;
        m_Baby->m_stateFlagC = false;
        // Fed and given milk already: hungry again for each of these.
        if (FuzloInfo* record = m_Baby->GetFuzloInfo())
            record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 20);
        HoldOut(*treat, cFeedingDemoOfferDistance);
    }
}

void BabyFeedingDemoScene::PutCrackerBack()
{
    auto* box = dynamic_cast<Sprite_TBox*>(m_CrackerBox.Get());
    if (ZuraSprite* cracker = TakeFrom(box)) {
        ZuraSprite::SetUserGrab(nullptr);
        box->MoveZuraInside(*cracker, g_CursorSprite);
        ++m_PutBack;
    }
}

void BabyFeedingDemoScene::HoldPackageBottleOut()
{
    if (ZuraSprite* bottle = m_PackageBottle.Get())
        HoldOut(*bottle, cFeedingDemoBottleDistance);
}

void BabyFeedingDemoScene::EmptyBowlWhileEaten()
{
    auto* bowl = dynamic_cast<Sprite_Food_Container*>(m_Bowl.Get());
    if (bowl == nullptr)
        return;
    // The bowl's timed emptying, paced for the demo: a rush of two quick
    // portions, then the rest at the slower pace.
    bowl->m_totalPortions = Sprite_Bowl::cMaxPortionsLeft;
    bowl->m_portionsLeft = Sprite_Bowl::cMaxPortionsLeft;
    bowl->m_rushBiteBase = 12;
    bowl->m_rushBiteRange = 6;
    bowl->m_biteBase = 24;
    bowl->m_biteRange = 8;
    bowl->m_rush = 2;
    bowl->m_biteTimer = 0;
    bowl->m_countdownActive = true;
}

void BabyFeedingDemoScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

std::vector<std::string> BabyFeedingDemoScene::Overlay() const
{
    BabySprite& baby = *m_Baby;
    std::vector<std::string> lines;
    char line[640];
    std::string goals = "goals:";
    const GoalManager& manager = *baby.GetGoalManager();
    for (int slot = 0; slot < GoalManager::cNumGoalSlots && manager.GetGoal(slot).m_Index != -1; ++slot) {
        const GoalToken& goal = manager.GetGoal(slot);
        goals += " " + std::string(SBehaviorRegistry::GetGoalStringName(goal.m_Index)) + " " +
                 std::to_string(goal.m_Priority);
    }
    std::snprintf(line, sizeof line, "state %d, offered %s; %s", baby.GetCurState(),
        FeedingDemoName(baby.m_offeredSprite.Get()).c_str(), goals.c_str());
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "mouth open %d, food in mouth %d, hates %d, spitting %d, chews %d, chewing %s in %s",
        baby.m_stateFlagA ? 1 : 0, baby.m_stateFlagB ? 1 : 0, baby.m_stateFlagC ? 1 : 0, baby.m_stateFlagD ? 1 : 0,
        baby.m_chewCount, FeedingDemoName(baby.m_chewingSprite.Get()).c_str(),
        FeedingDemoHost(baby.m_chewingSprite.Get()).c_str());
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "fullness %d, fatness %d, meals %d, spat %d",
        baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness), baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fatness),
        m_Meals, m_SawSpit ? 1 : 0);
    lines.emplace_back(line);
    std::string picks = "picks:";
    for (const Mark& mark : m_Marks)
        picks += " " + mark.what + ";";
    lines.push_back(picks);
    std::snprintf(line, sizeof line, "room %s, baby in %s, entry countdown %d, thrown %s at %d,%d",
        g_Oberon.GetHere().GetAreaName(), FeedingDemoHost(&baby).c_str(), baby.m_entryCountdown,
        FeedingDemoName(m_Thrown.Get()).c_str(), m_Thrown.Get() != nullptr ? m_Thrown->GetDrawPoint().x : 0,
        m_Thrown.Get() != nullptr ? m_Thrown->GetDrawPoint().y : 0);
    lines.emplace_back(line);
    std::string kitchen = "kitchen:";
    if (const auto* jar = dynamic_cast<const Sprite_Food_Container*>(m_Jar.Get()))
        kitchen += " jar " + std::to_string(jar->FoodLeft()) + " left;";
    if (const auto* bowl = dynamic_cast<const Sprite_Food_Container*>(m_Bowl.Get()))
        kitchen += " bowl " + std::to_string(bowl->FoodLeft()) + " left, portions " +
                   std::to_string(bowl->m_portionsLeft) + ";";
    for (BabySprite* other : m_BowlBabies)
        kitchen += " " + FeedingDemoName(other) + " state " + std::to_string(other->GetCurState()) + ";";
    kitchen += " food fight " + std::to_string(m_SawFoodFight ? 1 : 0);
    lines.push_back(kitchen);
    if (m_CrackerBox.Get() != nullptr) {
        std::snprintf(line, sizeof line,
            "boxed food: taken %d, put back %d, box holds %s, jar %s holds %s, last blob colour %d, tugged %d",
            m_TakenFromBoxes, m_PutBack, FeedingDemoName(InsideOf(m_CrackerBox.Get())).c_str(),
            JarOpen() ? "open" : "shut", FeedingDemoName(InsideOf(m_CookieJar.Get())).c_str(), m_BlobColour,
            m_SawTug ? 1 : 0);
        lines.emplace_back(line);
    }
    return lines;
}

// What the test and the overlay follow: the reach goal, the blob in
// "Limbo", meals, the spat blob in the room.
void BabyFeedingDemoScene::Watch()
{
    BabySprite& baby = *m_Baby;
    // The reach and play goals end as they start until they are built:
    // their start is in the goal history.
    GoalManager& manager = *baby.GetGoalManager();
    XTimestamp started;
    m_SawReach |= manager.GetGoalFromHistory(eBabyGoal_ReactToCursorHeldSprite, started) ||
                  manager.GetGoalFromHistory(eBabyGoal_PlayWithSprite, started);
    ZuraSprite* chewing = baby.m_chewingSprite.Get();
    if (chewing != nullptr && chewing->GetAdjValue(eAdjVoda) == Sprite_FoodBlob::cItemType) {
        // A new bite: the baby comes to hate it when told to.
        if (m_Blob.Get() != chewing && m_HateAfterBite) {
            DemoBaby(baby).m_Hates = true;
            baby.m_stateFlagC = true;
        }
        m_Blob = chewing;
        m_BlobColour = chewing->m_FoodColor;
        m_SawBlobInLimbo |= FeedingDemoHost(chewing) == "Limbo";
        m_BlobBalls = chewing->GetOrbel() != nullptr ? chewing->GetOrbel()->TotalCount() : 0;
    } else if (ZuraSprite* blob = m_Blob.Get()) {
        // Out of the mouth: spat into the room, or swallowed (gone, or
        // marked for deletion where it waited).
        if (blob->GetInHost() == &g_Oberon.GetHere())
            m_SawSpit = true;
        else
            ++m_Meals;
        m_Blob = nullptr;
    } else if (m_BlobWasChewed) {
        ++m_Meals;
    }
    m_BlobWasChewed = m_Blob.Get() != nullptr;
    WatchKitchen();
}

void BabyFeedingDemoScene::WatchKitchen()
{
    if (const auto* bottle = dynamic_cast<const ToySprite3D*>(m_PackageBottle.Get()))
        m_SawTug |= bottle->GetTugging() == m_Baby && bottle->GetGrabbing() == g_CursorSprite;
    for (BabySprite* other : m_BowlBabies) {
        const GoalToken* active = other->GetGoalManager()->GetActiveGoalToken();
        m_SawFoodFight |= active != nullptr && active->m_Index == eBabyGoal_FoodFight;
    }
}

void BabyFeedingDemoScene::RunFrame()
{
    // The game tick moves with the frames where the demo owns the clock.
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(cFeedingDemoTicksPerFrame * plat::kMillisecondsPerGameTick);
    if ((g_ShlGlobals->m_frameTick + 1) % 14 == 0)
        plat::SetWallClockForTesting(plat::WallClockSeconds() + 1);
    // The user's grab lasts while the button is down (the world drops it
    // otherwise): the mouse is at the held food, after a first press away
    // from the baby.
    const bool holding = ZuraSprite::GetUserGrab() != nullptr;
    const XPoint away(cFeedingDemoBabyX + 260, 200);
    if (m_ClickFrame)
        demoworld::RunFrameWithMouse(m_ClickPoint, true);
    else
        demoworld::RunFrameWithMouse(holding && !m_PressFrame ? m_FoodPoint : away, holding);
    m_PressFrame = false;
    m_ClickFrame = false;
    Watch();
    // A thrown toy that landed falls again.
    if (ZuraSprite* thrown = m_Thrown.Get(); thrown != nullptr && m_Baby->m_throwFrame < 0)
        thrown->SetPhysical(true);
}

void BabyFeedingDemoScene::Step()
{
    m_Script.Step(*this);
    RunFrame();
    m_Overlay->SetDirty(true);
}

bool BabyFeedingDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

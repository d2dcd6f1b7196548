#include "BabyFeedingCornerScene.h"

#include <algorithm>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "BabyCareDemoScene.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "DemoSeed.h"
#include "DemoTextOverlay.h"
#include "DemoWorld.h"
#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Pill.h"
#include "Items/Sprite_Spoon.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "World/DownloadArea.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cCornerRoom = "\\Resource\\Area\\Family Room.env";
constexpr const char* cCornerChair = "\\Resource\\Voda\\Perchlet.toy";
constexpr const char* cCornerBowl = "\\Resource\\Voda\\Veggies Food Bowl.toy";
constexpr const char* cCornerDropper = "\\Resource\\Voda\\Dropper.toy";
constexpr const char* cCornerBottle = "\\Resource\\Voda\\Bottle.toy";
constexpr const char* cCornerSpoon = "\\Resource\\Voda\\Spoon.toy";
constexpr const char* cCornerTubStrip = "\\Art\\Sprites\\Sudsvat\\Sudsvat.flm";
constexpr const char* cCornerCouchStrip = "\\Art\\Sprites\\Couch\\Couch.flm";
constexpr int cCornerWidth = 1024;
constexpr int cCornerHeight = 768;
constexpr int cCornerTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cCornerLineHeight = 16;
constexpr int cCornerTicksPerFrame = 4;

// The chair on the left with the bowl at its tray's right end (the tray 76
// above the chair's draw point), the couch, the pillow and the tub.
constexpr XPoint cChairAt(200, 540);
constexpr XPoint cBowlAt(272, 464);
constexpr XPoint cCouchAt(440, 497);
constexpr XPoint cCouchSeat(440, 500);
constexpr XPoint cPillowAt(660, 690);
constexpr XPoint cTubAt(880, 610);
// Where each baby is let go: just above its place.
constexpr XPoint cLetGoAt[] = {{200, 430}, {880, 560}, {660, 660}, {440, 470}};
// The dropper and the bottle lie on the floor beside the chair until held.
constexpr XPoint cDropperAt(90, 640);
constexpr XPoint cBottleAt(330, 640);
constexpr XPoint cSpoonAt(150, 660);
// The held spoon's tip moves at most this far a frame (well below the
// flick that flings a spoonful).
constexpr int cSpoonStep = 10;
// Each is held with its tip or teat at the seated baby's lips: this far
// below the mouth point.
constexpr int cDropperBelow = 0;
constexpr int cBottleBelow = 14;
// The seated baby's sickness before the dropper.
constexpr int cCornerSickness = 40;
constexpr int cCornerGoalPriority = 100;

using CornerSegment = SeededTimedSegment<BabyFeedingCornerScene>;

// A starter baby of the corner: the scene gives it its place, so it
// chooses no goal of its own and pauses for none; it speaks only when a
// state asks it to.
class CornerBaby : public BabySprite {
public:
    void GenerateNewGoal() override {}
    bool MaybeAddPauseGoal(int, ZuraSprite*) override { return false; }
    bool GetFreeToAutoTalk() override { return false; }
};

void AddCornerSegments(DemoScript<BabyFeedingCornerScene>& script)
{
    script.Add(std::make_unique<CornerSegment>("let go", 90, [](BabyFeedingCornerScene& scene, int f) {
        if (f == 1)
            scene.LetGoOverPlaces();
    }));
    script.Add(std::make_unique<CornerSegment>("dropper", 120, [](BabyFeedingCornerScene& scene, int f) {
        if (f == 1) {
            scene.FallIll();
            scene.HoldDropperOut();
        }
        if (f == 120)
            scene.LetGo();
    }));
    script.Add(std::make_unique<CornerSegment>("bottle", 150, [](BabyFeedingCornerScene& scene, int f) {
        if (f == 10)
            scene.HoldBottleOut();
        if (f == 150)
            scene.LetGo();
    }));
    script.Add(std::make_unique<CornerSegment>("spoon", 420, [](BabyFeedingCornerScene& scene, int f) {
        if (f == 10)
            scene.HoldSpoonOut();
        if (f == 420)
            scene.LetGo();
    }));
}

const char* CornerStateName(int state)
{
    switch (state) {
    case eBabyState_DroppedIntoChairTub:
    case eBabyState_DroppedOnPillow:
    case eBabyState_DroppedOntoTableCouch:
        return "arriving";
    case eBabyState_Perchlet:
        return "in the chair";
    case eBabyState_SuckleSprite:
        return "sucking";
    case eBabyState_HandFed:
        return "fed from the spoon";
    case eBabyState_Sudsvat:
        return "in the tub";
    case eBabyState_OnPillow:
        return "on the pillow";
    case eBabyState_SitOnCouch:
        return "on the couch";
    default:
        return "about";
    }
}

} // namespace

class BabyFeedingCornerOverlay : public DemoTextOverlay {
public:
    explicit BabyFeedingCornerOverlay(BabyFeedingCornerScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cCornerWidth, cCornerHeight, cCornerTextColour,
              cCornerLineHeight)
    {
    }
};

BabyFeedingCornerScene::BabyFeedingCornerScene(uint32_t seed)
{
    m_Room = &StartBabyCareWorld(seed, cCornerRoom, m_Screen, m_Stage);

    m_Chair = dynamic_cast<Sprite_Perchlet_X1*>(MakeToy(cCornerChair, cChairAt));
    if (m_Chair == nullptr)
        throw std::runtime_error("the feeding chair module made no feeding chair");
    m_Chair->SetPhysical(false);
    m_Bowl = MakeToy(cCornerBowl, cBowlAt);
    m_Bowl->SetPhysical(false);
    m_Chair->m_first = m_Bowl;
    ShowCarePlace(*new ToySprite, cCornerCouchStrip, cCouchAt);
    m_Tub = new Sprite_Sudsvat_X1;
    m_Tub->SetAdjValue(eAdjVoda, Sprite_Sudsvat_X1::cItemType);
    // It holds its bather and runs it, as a tub made by a room does.
    m_Tub->InitHost(eOpen_Full, false, 0);
    ShowCarePlace(*m_Tub, cCornerTubStrip, cTubAt);
    m_Pillow = new Sprite_Pill;
    if (!m_Pillow->ShowStarterStrip(cPillowAt))
        throw std::runtime_error(std::string("the film strip ") + Sprite_Pill::cPillowStrip + " could not be read");
    m_Pillow->SetPhysical(false);
    g_Oberon.AddZura(*m_Pillow);
    g_Oberon.MoveZuraToHere(*m_Pillow, -1);
    m_CouchSeat = std::make_unique<Ledge>(XRect(cCouchSeat.x - 90, cCouchSeat.y - 60, cCouchSeat.x + 90, cCouchSeat.y));
    m_CouchSeat->SetSeatValues(cCouchSeat, 0, 20, eBabyGoal_SitOnCouch);
    m_Dropper = MakeToy(cCornerDropper, cDropperAt);
    m_Bottle = MakeToy(cCornerBottle, cBottleAt);
    if (dynamic_cast<Sprite_Dropper*>(m_Dropper) == nullptr)
        throw std::runtime_error("the dropper module made no dropper");
    m_Spoon = dynamic_cast<Sprite_Spoon*>(MakeToy(cCornerSpoon, cSpoonAt));
    if (m_Spoon == nullptr)
        throw std::runtime_error("the spoon module made no spoon");

    static const char* const names[PlaceCount] = {"Ava", "Bea", "Cal", "Dot"};
    for (size_t place = 0; place < PlaceCount; ++place) {
        auto* baby = new CornerBaby;
        baby->InitBabySprite(LoadInfo(static_cast<int16_t>(300 + place), names[place]), nullptr, nullptr, nullptr,
            true, true);
        if (!baby->HasFigure())
            throw std::runtime_error("the starter baby's figure or scripts could not be read");
        g_Oberon.MoveZuraToHere(*baby, -1);
        baby->SetDrawPoint(XPoint(cLetGoAt[place].x, cLetGoAt[place].y + 80));
        baby->SetIdleKeepsInView(false);
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 80);
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 40);
        m_Babies[place] = baby;
    }

    m_Overlay = new BabyFeedingCornerOverlay(*this);
    m_Overlay->PutInRoom();
    AddCornerSegments(m_Script);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
}

BabyFeedingCornerScene::~BabyFeedingCornerScene()
{
    ZuraSprite::SetUserGrab(nullptr);
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    // The couch's baby loses its seat before the ledge goes.
    for (BabySprite* baby : m_Babies)
        if (baby != nullptr)
            baby->m_ledge = nullptr;
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
}

ToySprite* BabyFeedingCornerScene::MakeToy(const char* module, XPoint at)
{
    ToySprite* toy = XDownload::NewVoda(module, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the toy module ") + module + " made no toy");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(at);
    return toy;
}

// Each baby as the hand lets go of it over its place: the place set where
// the landing reads it, the goals waiting until the landing resumes them.
void BabyFeedingCornerScene::LetGoOverPlaces()
{
    for (size_t place = 0; place < PlaceCount; ++place) {
        BabySprite& baby = *m_Babies[place];
        baby.GetGoalManager()->SetGoalProcessingFlag(false);
        baby.SetDrawPoint(cLetGoAt[place]);
        int landing = eBabyState_DroppedIntoChairTub;
        switch (place) {
        case Chair:
            baby.m_seatSprite = m_Chair;
            break;
        case Tub:
            baby.m_seatSprite = m_Tub;
            m_Garments[place] = baby.GetFuzloInfo()->GetClothing().GetNumItems();
            break;
        case Pillow:
            baby.m_dropTarget = m_Pillow;
            landing = eBabyState_DroppedOnPillow;
            break;
        default:
            baby.m_ledge = m_CouchSeat.get();
            landing = eBabyState_DroppedOntoTableCouch;
            break;
        }
        baby.NewState(landing);
    }
}

void BabyFeedingCornerScene::FallIll()
{
    FuzloInfo* record = m_Babies[Chair]->GetFuzloInfo();
    record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Sickness), cCornerSickness);
    record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Medicined), 0);
}

// What the player holds near the seated baby's face is what it is offered,
// held by the hand; the button goes down away from the baby (a press on it
// would tickle).
void BabyFeedingCornerScene::HoldOut(ZuraSprite& item, int below)
{
    item.SetPhysical(false);
    ZuraSprite::SetUserGrab(&item);
    item.SetGrabbing(g_CursorSprite, nullptr);
    m_PressFrame = true;
    m_HeldBelow = below;
    m_Babies[Chair]->m_offeredSprite = &item;
}

void BabyFeedingCornerScene::HoldDropperOut()
{
    HoldOut(*m_Dropper, cDropperBelow);
}

void BabyFeedingCornerScene::HoldBottleOut()
{
    HoldOut(*m_Bottle, cBottleBelow);
}

// The spoon goes back and forth between the bowl on the tray and the
// seated baby's mouth: dipped while empty, held to the lips while full.
void BabyFeedingCornerScene::HoldSpoonOut()
{
    HoldOut(*m_Spoon, 0);
}

void BabyFeedingCornerScene::LetGo()
{
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    ZuraSprite::SetUserGrab(nullptr);
    m_Babies[Chair]->m_offeredSprite = nullptr;
    if (held != nullptr) {
        held->SetGrabbing(nullptr, nullptr);
        held->SetPhysical(true);
        held->SetDrawPoint(held == m_Dropper ? cDropperAt : held == m_Spoon ? cSpoonAt : cBottleAt);
    }
}

// The held spoon's next move: its tip a step towards the bowl's food while
// the spoon is empty, towards the seated baby's lips while it is full.
XPoint BabyFeedingCornerScene::SpoonStep(const XPoint& mouth)
{
    XPoint target = mouth;
    const auto* bowl = dynamic_cast<const Sprite_Food_Container*>(m_Bowl);
    if (!m_Spoon->GetFood() && bowl != nullptr) {
        const XRect food = bowl->GetFoodRect();
        target = XPoint((food.left + food.right) / 2, (food.top + food.bottom) / 2);
    }
    XPoint tip = m_Spoon->GetDrawPoint();
    if (XOrbel* figure = m_Spoon->GetOrbel(); figure != nullptr && IsFigureBallOf(*figure, Sprite_Spoon::cTipBall))
        tip = figure->GetBallPoint(m_Spoon->GetCurBallState(), m_Spoon->GetDrawRect(), Sprite_Spoon::cTipBall);
    return XPoint(std::clamp(target.x - tip.x, -cSpoonStep, cSpoonStep),
        std::clamp(target.y - tip.y, -cSpoonStep, cSpoonStep));
}

BabySprite& BabyFeedingCornerScene::Baby(Place place) const
{
    return *m_Babies[static_cast<size_t>(place)];
}

void BabyFeedingCornerScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

std::vector<std::string> BabyFeedingCornerScene::Overlay() const
{
    static const char* const places[PlaceCount] = {"chair", "tub", "pillow", "couch"};
    std::vector<std::string> lines;
    char line[240];
    for (size_t place = 0; place < PlaceCount; ++place) {
        BabySprite& baby = *m_Babies[place];
        std::string text = std::string(places[place]) + ": " + baby.GetLoadInfo().itsName + " " +
                           CornerStateName(baby.GetCurState()) + ", states";
        for (int state : m_Seen[place])
            text += " " + std::to_string(state);
        lines.push_back(text);
    }
    BabySprite& tub = *m_Babies[Tub];
    std::snprintf(line, sizeof line, "tub: garments %d before, %d now; couch seat %s",
        m_Garments[Tub], tub.GetFuzloInfo()->GetClothing().GetNumItems(),
        m_CouchSeat->GetOccupied() ? "taken" : "free");
    lines.emplace_back(line);
    BabySprite& seated = *m_Babies[Chair];
    const auto* dropper = dynamic_cast<const Sprite_Dropper*>(m_Dropper);
    const auto* bowl = dynamic_cast<const Sprite_Food_Container*>(m_Bowl);
    std::snprintf(line, sizeof line,
        "dropper %s; sickness %d, medicined %d, fullness %d; drinks %d; bowl on the tray %d left",
        dropper != nullptr && dropper->GetMedicine() ? "full" : "empty",
        seated.GetBabyBiorhythm2(&seated, BabyBiorhythm::Sickness),
        seated.GetBabyBiorhythm2(&seated, BabyBiorhythm::Medicined),
        seated.GetBabyBiorhythm2(&seated, BabyBiorhythm::Fullness), m_Sucks, bowl != nullptr ? bowl->FoodLeft() : 0);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "spoon %s; spoonfuls taken from the bowl %d, eaten from the spoon %d",
        m_Spoon->GetFood() ? "full" : "empty", bowl != nullptr ? bowl->m_spoonfulsTaken : 0, m_SpoonfulsEaten);
    lines.emplace_back(line);
    return lines;
}

void BabyFeedingCornerScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Frame);
    m_Script.Step(*this);
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(cCornerTicksPerFrame * plat::kMillisecondsPerGameTick);
    if (g_ShlGlobals->m_frameTick % 14 == 0)
        plat::SetWallClockForTesting(plat::WallClockSeconds() + 1);
    // The user's grab lasts while the button is down: the pointer holds the
    // item at the seated baby's lips, after a first press away from it.
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    BabySprite& seated = *m_Babies[Chair];
    const XPoint mouth = seated.GetMouthPoint();
    XPoint at(mouth.x, mouth.y + m_HeldBelow);
    if (held != nullptr && held == m_Spoon) {
        // The spoon is held by its grip: the pointer goes where the step
        // puts the grip.
        const XPoint step = SpoonStep(mouth);
        const XPoint draw = m_Spoon->GetDrawPoint();
        m_Spoon->SetDrawPoint(XPoint(draw.x + step.x, draw.y + step.y));
        at = m_Spoon->GetHoldPoint();
    } else if (held != nullptr) {
        held->SetDrawPoint(at);
    }
    const bool spoonFull = m_Spoon->GetFood();
    const XPoint away(cCornerWidth / 2, 120);
    demoworld::RunFrameWithMouse(held != nullptr && !m_PressFrame ? at : away, held != nullptr);
    m_PressFrame = false;
    for (size_t place = 0; place < PlaceCount; ++place) {
        const int state = m_Babies[place]->GetCurState();
        m_Seen[place].insert(state);
        if (place == Chair && state == eBabyState_SuckleSprite && m_LastSeated != state)
            ++m_Sucks;
    }
    m_LastSeated = seated.GetCurState();
    // A spoonful that leaves the held spoon at the lips went into the mouth.
    if (held == m_Spoon && spoonFull && !m_Spoon->GetFood() && seated.GetCurState() == eBabyState_HandFed)
        ++m_SpoonfulsEaten;
    m_Overlay->SetDirty(true);
}

bool BabyFeedingCornerScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

#include "BabyCareYardScene.h"

#include "BabyCareDemoScene.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/FurnitureStays.h"
#include "Characters/GoalManager.h"
#include "DemoSeed.h"
#include "DemoTextOverlay.h"
#include "DemoWorld.h"
#include "Figure/Clothing.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Pill.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "World/DownloadArea.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

// A starter baby that remembers the actions its states push, so the
// overlay can tell what it did.
class YardBaby : public BabySprite {
public:
    void PushScript(int action) override
    {
        if (action == BabyStateChangingTable::cDiaperReaction)
            ++m_DiaperReactions;
        if (action == cLanding || action == cOtherLanding)
            m_LandedOnce = true;
        BabySprite::PushScript(action);
    }
    using BabySprite::PushScript;

    static constexpr int cLanding = 611;
    static constexpr int cOtherLanding = 612;
    int m_DiaperReactions = 0;
    bool m_LandedOnce = false;
};

// The tub, counting its bather's kicks and splashes.
class YardTub : public Sprite_Sudsvat_X1 {
public:
    void PlayHandSplashSound() override
    {
        ++m_Splashes;
        Sprite_Sudsvat_X1::PlayHandSplashSound();
    }
    void PlaySplashSound() override
    {
        ++m_Splashes;
        Sprite_Sudsvat_X1::PlaySplashSound();
    }
    void PlayWaterMoveSound() override
    {
        ++m_Kicks;
        Sprite_Sudsvat_X1::PlayWaterMoveSound();
    }
    int m_Kicks = 0;
    int m_Splashes = 0;
};

namespace {

// The family room's picture stands in for the yard.
constexpr const char* cYardRoom = "\\Resource\\Area\\Family Room.env";
constexpr const char* cYardName = "Back Yard";
constexpr int cYardWidth = 1024;
constexpr int cYardHeight = 768;
constexpr int cYardTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cYardLineHeight = 16;
constexpr int cYardTicksPerFrame = 4;

// Where each place stands (the centre of its picture) and where a baby
// sits on it: on the changing table's mat, on the couch's cushions, in the
// tub's water.
constexpr XPoint cTableSeat(150, 440);
constexpr XPoint cTableAt(150, 515);
constexpr XPoint cCouchSeat(420, 500);
constexpr XPoint cCouchAt(420, 497);
constexpr XPoint cTubAt(860, 610);
constexpr XPoint cPillowAt(600, 680);
constexpr XPoint cSlideTop(500, 100);
// The slide's picture: its chute runs from the platform the top seat is on
// down the path a sliding baby takes.
constexpr XPoint cSlideAt(630, 410);
constexpr int cPillowPull = 80;
// The pillow is pulled away this many frames after its baby is put on it.
constexpr int cPillowPullFrame = 40;
// The floating toys on the tub's water.
constexpr XPoint cFloatAt1(cTubAt.x - 55, cTubAt.y - 18);
constexpr XPoint cFloatAt2(cTubAt.x + 60, cTubAt.y - 22);
constexpr const char* cFloatStrip1 = "\\Art\\Sprites\\Ball\\Ball.flm";
constexpr const char* cFloatStrip2 = "\\Art\\Sprites\\Star\\Star.flm";

constexpr const char* cTableStrip = "\\Art\\Sprites\\ChangingTable\\ChangingTable.flm";
constexpr const char* cCouchStrip = "\\Art\\Sprites\\Couch\\Couch.flm";
constexpr const char* cTubStrip = "\\Art\\Sprites\\Sudsvat\\Sudsvat.flm";
constexpr const char* cSlideStrip = "\\Art\\Sprites\\Slide\\Slide.flm";
// The leaving baby is taken this close to the window's left edge: the
// glide's step is 15 pixels, so the state's own end test has not run.
constexpr int cTakenBeforeEdge = 40;

using YardSegment = SeededTimedSegment<BabyCareYardScene>;

void AddYardSegments(DemoScript<BabyCareYardScene>& script)
{
    script.Add(std::make_unique<YardSegment>("dropped", 60, [](BabyCareYardScene& scene, int f) {
        if (f == 1)
            scene.DropAll();
    }));
    script.Add(std::make_unique<YardSegment>("diaper off", 20, [](BabyCareYardScene& scene, int f) {
        if (f == 1)
            scene.DiaperOff();
    }));
    script.Add(std::make_unique<YardSegment>("diaper on", 30, [](BabyCareYardScene& scene, int f) {
        if (f == 1)
            scene.DiaperOn();
    }));
    script.Add(std::make_unique<YardSegment>("pillow pulled", 60, [](BabyCareYardScene& scene, int f) {
        if (f == 1)
            scene.DropOnPillow();
        if (f == cPillowPullFrame)
            scene.PullPillow();
    }));
    script.Add(std::make_unique<YardSegment>("to grandma's", 110, [](BabyCareYardScene& scene, int f) {
        if (f == 1)
            scene.SendToGrandma();
    }));
    script.Add(std::make_unique<YardSegment>("back from grandma's", 120, [](BabyCareYardScene& scene, int f) {
        if (f == 1)
            scene.BringBack();
    }));
}

ToySprite* ShowPlace(const char* strip, XPoint at)
{
    return &ShowCarePlace(*new ToySprite, strip, at);
}

const char* YardStateName(int state)
{
    switch (state) {
    case eBabyState_Sudsvat:
        return "in the tub";
    case eBabyState_ChangingTable:
        return "on the table";
    case eBabyState_OnPillow:
        return "on the pillow";
    case eBabyState_SitOnCouch:
        return "on the couch";
    case eBabyState_SlideDownSlide:
        return "sliding";
    case eBabyState_GrandmaGo:
        return "carried off";
    case eBabyState_GrandmaReturn:
        return "carried in";
    case eBabyState_DroppedIntoChairTub:
    case eBabyState_DroppedOntoTableCouch:
    case eBabyState_DroppedOnPillow:
        return "landing";
    default:
        return "about";
    }
}

} // namespace

class BabyCareYardOverlay : public DemoTextOverlay {
public:
    explicit BabyCareYardOverlay(BabyCareYardScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cYardWidth, cYardHeight, cYardTextColour,
              cYardLineHeight)
    {
    }
};

BabyCareYardScene::BabyCareYardScene(uint32_t seed)
{
    m_Room = &StartBabyCareWorld(seed, cYardRoom, m_Screen, m_Stage);
    m_Room->SetAreaName(cYardName);
    for (Sprite_Hand** hand : {&g_HandL, &g_HandR}) {
        *hand = new Sprite_Hand;
        (*hand)->InitHand(GetNewSessionID(1000));
    }

    m_Table = ShowPlace(cTableStrip, cTableAt);
    m_Couch = ShowPlace(cCouchStrip, cCouchAt);
    ShowPlace(cSlideStrip, cSlideAt);
    m_Tub = new YardTub;
    m_Tub->SetAdjValue(eAdjVoda, Sprite_Sudsvat_X1::cItemType);
    // It holds its bather and runs it, as a tub made by a room does.
    m_Tub->InitHost(eOpen_Full, false, 0);
    ShowCarePlace(*m_Tub, cTubStrip, cTubAt);
    m_Tub->m_leftToy = ShowPlace(cFloatStrip1, cFloatAt1);
    m_Tub->m_rightToy = ShowPlace(cFloatStrip2, cFloatAt2);
    m_Pillow = new Sprite_Pill;
    if (!m_Pillow->ShowStarterStrip(cPillowAt))
        throw std::runtime_error(std::string("the film strip ") + Sprite_Pill::cPillowStrip + " could not be read");
    m_Pillow->SetPhysical(false);
    g_Oberon.AddZura(*m_Pillow);
    g_Oberon.MoveZuraToHere(*m_Pillow, -1);

    const auto seat = [](XPoint at, int goal) {
        auto ledge = std::make_unique<Ledge>(XRect(at.x - 90, at.y - 60, at.x + 90, at.y));
        ledge->SetSeatValues(at, 0, 20, goal);
        return ledge;
    };
    m_TableSeat = seat(cTableSeat, eBabyGoal_ChangingTable);
    m_CouchSeat = seat(cCouchSeat, eBabyGoal_SitOnCouch);
    m_SlideTop = seat(cSlideTop, eBabyGoal_SlideDownSlide);

    static const char* const names[PlaceCount] = {"Ava", "Bea", "Cal", "Dot", "Eli"};
    for (int place = 0; place < PlaceCount; ++place)
        m_Babies[static_cast<size_t>(place)] = MakeBaby(static_cast<int16_t>(300 + place), names[place], false);
    // The pillow's baby waits beside it.
    m_Babies[Pillow]->SetDrawPoint(XPoint(cPillowAt.x - 140, cPillowAt.y));

    m_Overlay = new BabyCareYardOverlay(*this);
    m_Overlay->PutInRoom();
    AddYardSegments(m_Script);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyCareYardScene::~BabyCareYardScene()
{
    ZuraSprite::s_UserGrab = nullptr;
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    // The babies lose their seats before the ledges go.
    for (YardBaby* baby : m_Babies)
        if (baby != nullptr)
            baby->m_ledge = nullptr;
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
}

// A starter baby in the yard. One made once the game runs, with both hands
// free, is carried in by them (`entrance`).
YardBaby* BabyCareYardScene::MakeBaby(int16_t id, const char* name, bool entrance)
{
    auto* baby = new YardBaby;
    baby->InitBabySprite(LoadInfo(id, name), nullptr, nullptr, nullptr, true, !entrance);
    if (!baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    g_Oberon.MoveZuraToHere(*baby, -1);
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 80);
    return baby;
}

// Each baby is put down on its place as the hand lets go of it there: the
// landing state adds the place's goal, whose plan moves it into the stay.
void BabyCareYardScene::DropAll()
{
    // As from the hand: the goals wait until the landing resumes them.
    // The pillow's baby comes later (DropOnPillow).
    const auto land = [](YardBaby& baby, XPoint at, int landing) {
        baby.GetGoalManager()->SetGoalProcessingFlag(false);
        baby.SetDrawPoint(at);
        baby.NewState(landing);
    };
    YardBaby& bather = *m_Babies[Tub];
    bather.m_seatSprite = m_Tub;
    land(bather, Sprite_Sudsvat_X1::SitAlignPointAt(m_Tub->GetDrawPoint()), eBabyState_DroppedIntoChairTub);
    for (auto [place, ledge] : {std::pair{Table, m_TableSeat.get()}, std::pair{Couch, m_CouchSeat.get()},
             std::pair{Slide, m_SlideTop.get()}}) {
        YardBaby& baby = *m_Babies[place];
        ledge->SetOccupied(true);
        baby.m_ledge = ledge;
        land(baby, ledge->GetSeatPoint(), eBabyState_DroppedOntoTableCouch);
    }
}

void BabyCareYardScene::DropOnPillow()
{
    YardBaby& baby = *m_Babies[Pillow];
    baby.GetGoalManager()->SetGoalProcessingFlag(false);
    baby.SetDrawPoint(cPillowAt);
    baby.m_dropTarget = m_Pillow;
    baby.NewState(eBabyState_DroppedOnPillow);
}

// The hand takes the diaper off the baby on the table (outside the dressing
// room a click does not undress): the baby lies bare until it is put on
// again.
void BabyCareYardScene::DiaperOff()
{
    BabySprite& baby = *m_Babies[Table];
    zqvector<ClothingSpec> taken;
    baby.GetFuzloInfo()->GetClothing().RemoveAllClothingFromChrz(baby, taken);
}

void BabyCareYardScene::DiaperOn()
{
    m_Babies[Table]->ForceADiaperOnIfNeeded();
}

void BabyCareYardScene::PullPillow()
{
    m_Pillow->SetDrawPoint(XPoint(cPillowAt.x + cPillowPull, cPillowAt.y));
}

// The baby that came down the slide is carried off by the hands.
void BabyCareYardScene::SendToGrandma()
{
    YardBaby* baby = m_Babies[Slide];
    if (baby == nullptr)
        return;
    baby->m_ledge = nullptr;
    m_SlideTop->SetOccupied(false);
    baby->FlyOffToGrandmasHouse();
    m_Going = "carried off";
}

void BabyCareYardScene::BringBack()
{
    if (m_Returned == nullptr)
        m_Returned = MakeBaby(305, "Eli", true);
}

// The leaving baby is taken out of the world at the window's left edge.
void BabyCareYardScene::WatchGoing()
{
    YardBaby*& baby = m_Babies[Slide];
    if (baby == nullptr || baby->GetCurState() != eBabyState_GrandmaGo)
        return;
    if (baby->GetDrawRect().right > g_ShlGlobals->GetShlRect().left + cTakenBeforeEdge)
        return;
    for (Sprite_Hand* hand : {g_HandL, g_HandR})
        if (hand != nullptr && hand->GetBabyHandIsWith() == baby)
            hand->HandEndHoldingBaby(true);
    delete baby;
    baby = nullptr;
    m_Going = "at grandma's";
}

BabySprite* BabyCareYardScene::Baby(Place place) const
{
    return m_Babies[static_cast<size_t>(place)];
}

BabySprite* BabyCareYardScene::Returned() const
{
    return m_Returned;
}

void BabyCareYardScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

std::vector<std::string> BabyCareYardScene::Overlay() const
{
    std::vector<std::string> lines;
    char line[200];
    const auto state = [this](Place place) {
        BabySprite* baby = m_Babies[static_cast<size_t>(place)];
        return baby == nullptr ? "gone" : YardStateName(baby->GetCurState());
    };
    YardBaby* bather = m_Babies[Tub];
    std::snprintf(line, sizeof line, "tub: %s, kicks %d, splashes %d, turned %d", state(Tub), m_Tub->m_Kicks,
        m_Tub->m_Splashes, bather != nullptr ? bather->GetFudger(rotation).GetCurVal() : 0);
    lines.emplace_back(line);
    YardBaby* table = m_Babies[Table];
    std::snprintf(line, sizeof line, "table: %s, diaper reactions %d, diaper %s", state(Table),
        table->m_DiaperReactions,
        table->GetFuzloInfo()->GetClothing().IsBeingWorn(eClothType_Diaper, false) ? "on" : "off");
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "pillow: %s, pillow %s", state(Pillow),
        m_Pillow->GetDrawPoint() == cPillowAt ? "in place" : "pulled away");
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "couch: %s", state(Couch));
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "slide: %s, fastest %d a frame, %s", state(Slide), m_PeakSlideSpeed,
        m_Landed ? "landed" : "not down yet");
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "grandma: %s; back: %s", m_Going.c_str(),
        m_Returned == nullptr ? "-" : YardStateName(m_Returned->GetCurState()));
    lines.emplace_back(line);
    return lines;
}

void BabyCareYardScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Frame);
    m_Script.Step(*this);
    WatchGoing();
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(cYardTicksPerFrame * plat::kMillisecondsPerGameTick);
    if (g_ShlGlobals->m_frameTick % 14 == 0)
        plat::SetWallClockForTesting(plat::WallClockSeconds() + 1);
    demoworld::RunFrame();
    ++g_ShlGlobals->m_frameTick;
    if (YardBaby* slider = m_Babies[Slide]) {
        const int y = slider->GetDrawPoint().y;
        if (slider->GetCurState() == eBabyState_SlideDownSlide && m_LastSlideY != 0)
            m_PeakSlideSpeed = std::max(m_PeakSlideSpeed, y - m_LastSlideY);
        m_LastSlideY = y;
        m_Landed = m_Landed || slider->m_LandedOnce;
    }
    m_Overlay->SetDirty(true);
}

bool BabyCareYardScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

/*
 * Builds a small world with one room, two babies and a toy, then runs it from a fixed script. Each
 * Step reseeds the random generator, lets the script act and then runs one frame, or many while
 * time is fast; ShowFrame only draws the result. Script segments and key handlers go through the
 * same public methods, which change a baby's record or move the toy and push an event about it.
 * Each baby's goal manager is swapped for one that logs the events it is asked about, and the
 * overlay reads that log along with the bodies' values.
 */
#include "BabyLifeDemoScene.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoSeed.h"
#include "DemoTextOverlay.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cLifeDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr const char* cLifeDemoToy = "\\Resource\\Voda\\Plinkbell.toy";
constexpr int cLifeDemoTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cLifeDemoLineHeight = 16;
// Where the babies sit and the toy lands, on the playroom's floor.
constexpr int cLifeDemoFloorY = 600;
constexpr int cLifeDemoBabyX[2] = {380, 660};
// Midway between the babies: (380 + 660) / 2 = 520.
constexpr int cLifeDemoToyX = 520;

using LifeTimedSegment = SeededTimedSegment<BabyLifeDemoScene>;

// Segments run in the order added, and the toy carries over between them: "put away" leaves it in
// Limbo until "deleted" replaces it with a new one in the room. The test for f == 1 makes an
// action happen once per segment, not on each of its frames.
void AddBabyLifeDemoSegments(DemoScript<BabyLifeDemoScene>& script)
{
    script.Add(std::make_unique<LifeTimedSegment>("meeting", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1)
            scene.Meet();
    }));
    script.Add(std::make_unique<LifeTimedSegment>("dropped", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1)
            scene.DropToy();
    }));
    script.Add(std::make_unique<LifeTimedSegment>("thrown", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1)
            scene.ThrowToy();
    }));
    script.Add(std::make_unique<LifeTimedSegment>("put away", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1)
            scene.StoreToy();
    }));
    script.Add(std::make_unique<LifeTimedSegment>("fed and starved", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1) {
            scene.Feed(0);
            // Pushes the two bodies apart: from equal fatness they end 90 points from each other,
            // unless the record limits the values.
            scene.Fatten(0, 45);
            scene.Starve(1);
            scene.Fatten(1, -45);
        }
    }));
    script.Add(std::make_unique<LifeTimedSegment>("soiled and grown", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1) {
            scene.Soil(1);
            scene.Age(0, 60);
        }
    }));
    script.Add(std::make_unique<LifeTimedSegment>("a day", 30, [](BabyLifeDemoScene& scene, int f) {
        // Set on every frame of the segment, so it overrides the key for fast time here. The flag
        // outlives the segment, so the frame where f reaches 30 has to turn it off; otherwise
        // "deleted" would run fast too.
        scene.SetFast(f < 30);
    }));
    script.Add(std::make_unique<LifeTimedSegment>("deleted", 20, [](BabyLifeDemoScene& scene, int f) {
        if (f == 1)
            scene.DeleteToy();
    }));
}

// The goal manager of a demo baby: it keeps the events of the goal
// searches it is asked for, for the overlay, a repeat of the last one once.
class LifeDemoGoals : public GoalManager {
public:
    // The list belongs to the scene and is only pointed at, so it must stay at its address for as
    // long as this manager may be asked for goals.
    explicit LifeDemoGoals(std::vector<int>* events) : m_Events(events) {}
    void SearchAndAddGoal(GoalSearchContext context, EventName event, ZuraSprite* subject, ZuraSprite* object,
        bool notable) override
    {
        // An event repeated frame after frame (a baby near that the busy
        // baby may not look at is noticed each frame) shows once.
        if (context == eSearch_Event && (m_Events->empty() || m_Events->back() != event)) {
            m_Events->push_back(event);
            // Drops the oldest entry once there are more than cEventsShown, so the newest stays
            // last.
            if (m_Events->size() > BabyLifeDemoScene::cEventsShown)
                m_Events->erase(m_Events->begin());
        }
        // Every request is passed on, logged or not, so the log does not change what the baby
        // decides.
        GoalManager::SearchAndAddGoal(context, event, subject, object, notable);
    }

private:
    std::vector<int>* m_Events;
};

int LifeDemoValue(BabySprite& baby, BabyBiorhythm which)
{
    return baby.GetBabyBiorhythm2(&baby, which);
}

// Changes a value relative to what the baby reports now, so repeated calls add up: two feedings
// ask for 200 more fullness. Nothing is clamped here, and a baby without a record is left alone.
void LifeDemoNudge(BabySprite& baby, BabyBiorhythm which, int by)
{
    if (FuzloInfo* record = baby.GetFuzloInfo())
        record->SetBiorhythmValue(static_cast<int>(which), LifeDemoValue(baby, which) + by);
}

} // namespace

// The overlay: the scene's lines over the room's top left, as text.
class BabyLifeDemoOverlay : public DemoTextOverlay {
public:
    // Keeps a reference to the scene and asks it for fresh lines through the callback, so the
    // scene must outlive the overlay's drawing.
    explicit BabyLifeDemoOverlay(BabyLifeDemoScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cBabyLifeDemoWidth, cBabyLifeDemoHeight,
              cLifeDemoTextColour, cLifeDemoLineHeight)
    {
    }
};

BabyLifeDemoScene::BabyLifeDemoScene(uint32_t seed, bool sliders)
{
    // Comes before anything is built, so random choices made during construction repeat under the
    // seed as well.
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby life demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 0;
    g_ShlGlobals->m_startTime = static_cast<uint32_t>(plat::WallClockSeconds());
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    m_Playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cLifeDemoPlayroom));
    if (m_Playroom == nullptr)
        throw std::runtime_error(std::string("the room module ") + cLifeDemoPlayroom + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Playroom);
    g_Oberon.RunTransitions();

    // Two babies of the program folder; the first one's slider window when
    // asked for.
    m_Events.resize(2);
    for (int i = 0; i < 2; ++i) {
        // A global switch, set before the baby is initialised and cleared after the loop, so that
        // at most the first baby gets the window.
        g_ShlGlobals->m_showSliderBrain = sliders && i == 0;
        auto* baby = new BabySprite;
        m_Babies.push_back(baby);
        baby->InitBabySprite(LoadInfo(static_cast<int16_t>(300 + i), i == 0 ? "Ava" : "Pip"), nullptr, nullptr,
            nullptr, false, true);
        if (!baby->HasFigure())
            throw std::runtime_error("the starter baby's figure or scripts could not be read");
        baby->SetDrawPoint(XPoint(cLifeDemoBabyX[i], cLifeDemoFloorY));
        // The logging manager takes the place of the baby's own, which is deleted first so it does
        // not leak. The new one starts blank, so it has to be tied to the baby and have goal
        // processing turned on again.
        delete baby->m_goalManager;
        baby->m_goalManager = new LifeDemoGoals(&m_Events[static_cast<size_t>(i)]);
        baby->m_goalManager->InitGoalManager(baby);
        baby->m_goalManager->SetGoalProcessing(true);
    }
    g_ShlGlobals->m_showSliderBrain = false;
    MakeToy();

    m_Overlay = new BabyLifeDemoOverlay(*this);
    m_Overlay->PutInRoom();

    AddBabyLifeDemoSegments(m_Script);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    // Seeds again because construction may have drawn any number of random values; what follows
    // starts from the same point regardless.
    plat::SeedRandom(seed);
}

// The script is cleared and the world ended while the scene's members still exist, since the
// overlay and the goal managers refer back to them. The screen port is released last.
BabyLifeDemoScene::~BabyLifeDemoScene()
{
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
}

void BabyLifeDemoScene::MakeToy()
{
    ToySprite* toy = XDownload::NewVoda(cLifeDemoToy, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the toy module ") + cLifeDemoToy + " made no toy");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    // A new toy starts 200 above the babies' floor line, at y 400; DropToy brings it down to 600.
    toy->SetDrawPoint(XPoint(cLifeDemoToyX, cLifeDemoFloorY - 200));
    m_Toy = toy;
}

void BabyLifeDemoScene::Feed(int baby)
{
    LifeDemoNudge(Baby(baby), BabyBiorhythm::Fullness, 100);
}

void BabyLifeDemoScene::Starve(int baby)
{
    LifeDemoNudge(Baby(baby), BabyBiorhythm::Fullness, -100);
}

void BabyLifeDemoScene::Soil(int baby)
{
    Baby(baby).SetDiaperStatus(EDiaperStatus(1));
}

void BabyLifeDemoScene::Fatten(int baby, int by)
{
    LifeDemoNudge(Baby(baby), BabyBiorhythm::Fatness, by);
}

void BabyLifeDemoScene::Age(int baby, int by)
{
    LifeDemoNudge(Baby(baby), BabyBiorhythm::Age, by);
}

void BabyLifeDemoScene::DropToy()
{
    if (ZuraSprite* toy = m_Toy.Get()) {
        // After StoreToy the toy is in Limbo, so it has to come back into the current room before
        // it can land there.
        if (toy->GetInHost() != &g_Oberon.GetHere())
            g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawPoint(XPoint(cLifeDemoToyX, cLifeDemoFloorY));
        PushEventToAllChrz(eEvent_PutDown, toy, g_CursorSprite, nullptr);
    }
}

void BabyLifeDemoScene::ThrowToy()
{
    if (ZuraSprite* toy = m_Toy.Get()) {
        // No flight is simulated: the toy is set at its landing point, x 520 + 120 = 640 and y 600
        // + 40 = 640, and only then is the throw announced.
        toy->SetDrawPoint(XPoint(cLifeDemoToyX + 120, cLifeDemoFloorY + 40));
        PushEventToAllChrz(eEvent_Thrown, toy, g_CursorSprite, nullptr);
    }
}

void BabyLifeDemoScene::StoreToy()
{
    if (ZuraSprite* toy = m_Toy.Get()) {
        // Relies on the Limbo area the constructor set up; the lookup's result is used without a
        // check.
        g_Oberon.MoveZuraToHost(*toy, *g_Oberon.GetArea("Limbo"), -1);
        PushEventToAllChrz(eEvent_IntoCase, toy, g_CursorSprite, nullptr);
    }
}

void BabyLifeDemoScene::DeleteToy()
{
    delete m_Toy.Get();
    MakeToy();
}

void BabyLifeDemoScene::Meet()
{
    m_Babies[0]->PushEvent(eEvent_Appeared, m_Babies[1], m_Babies[1]);
    m_Babies[1]->PushEvent(eEvent_Appeared, m_Babies[0], m_Babies[0]);
}

void BabyLifeDemoScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

std::vector<std::string> BabyLifeDemoScene::Overlay() const
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < m_Babies.size(); ++i) {
        BabySprite& baby = *m_Babies[i];
        // Picks the other baby by index, 1 - 0 = 1 and 1 - 1 = 0, which holds only for exactly two
        // babies.
        BabySprite& other = *m_Babies[1 - i];
        char line[160];
        std::snprintf(line, sizeof line, "%s: tired %d, fullness %d, fatness %d, age %d, likes the other %d",
            i == 0 ? "Ava" : "Pip", baby.GetTiredLevel(), LifeDemoValue(baby, BabyBiorhythm::Fullness),
            LifeDemoValue(baby, BabyBiorhythm::Fatness), LifeDemoValue(baby, BabyBiorhythm::Age),
            baby.GetRelationshipValueToOtherBaby(&other));
        lines.emplace_back(line);
        std::string goals = "  goals:";
        const GoalManager& manager = *baby.GetGoalManager();
        // Stops at the first slot whose index is -1, so a goal behind an empty slot would not be
        // listed.
        for (int slot = 0; slot < GoalManager::cNumGoalSlots && manager.GetGoal(slot).m_Index != -1; ++slot) {
            const GoalToken& goal = manager.GetGoal(slot);
            goals += " " + std::string(SBehaviorRegistry::GetGoalStringName(goal.m_Index)) + " " +
                     std::to_string(goal.m_Priority);
        }
        lines.push_back(goals);
        std::string events = "  events:";
        for (int event : m_Events[i])
            events += " " + std::to_string(event);
        lines.push_back(events);
    }
    return lines;
}

void BabyLifeDemoScene::RunFrame()
{
    ++g_ShlGlobals->m_frameTick;
    // The game tick moves with the frames: the headless clock is the
    // demo's to step; under a window the game's clock runs ahead of the
    // machine's.
    constexpr auto step = static_cast<uint32_t>(cTicksPerFrame * plat::kMillisecondsPerGameTick);
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(step);
    else
        plat::LeadClockBy(step);
    // With 4 ticks of 17 ms a frame is 68 ms of game time, so 14 frames make 952 ms, close to the
    // one second added here. A fast step of 600 frames moves the game clock 40.8 seconds and the
    // wall clock 42 or 43.
    if (g_ShlGlobals->m_frameTick % 14 == 0)
        plat::SetWallClockForTesting(plat::WallClockSeconds() + 1);
    for (BabySprite* baby : m_Babies)
        baby->RunUpdate();
}

void BabyLifeDemoScene::Step()
{
    // Reseeding by step number keeps a step's random values independent of how many the earlier
    // steps used. m_Steps counts script steps, apart from m_Frame, which counts drawn frames.
    demoseed::SeedFrame(m_Seed, m_Steps++);
    // The script goes first, so an event it pushes or a change to fast time already counts in this
    // step's frames.
    m_Script.Step(*this);
    const int frames = m_Fast ? cFastFrames : 1;
    for (int i = 0; i < frames; ++i)
        RunFrame();
    // The babies stay where they sit (the starter idle actions move them).
    for (size_t i = 0; i < m_Babies.size(); ++i)
        m_Babies[i]->SetDrawPoint(XPoint(cLifeDemoBabyX[i], cLifeDemoFloorY));
    // The values shown can change on any step, so the overlay is marked for redrawing each time.
    m_Overlay->SetDirty(true);
}

bool BabyLifeDemoScene::ShowFrame()
{
    // The first drawn frame repaints the whole stage before the room is shown; later ones skip
    // that.
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

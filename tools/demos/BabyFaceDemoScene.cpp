#include "BabyFaceDemoScene.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/Sprite_Tears.h"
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
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cFaceDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr const char* cFaceDemoToy = "\\Resource\\Voda\\Plinkbell.toy";
constexpr int FaceDemoRamp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}
constexpr int cFaceDemoTextColour = FaceDemoRamp(16, 9);
constexpr int cFaceDemoBandColour = FaceDemoRamp(8, 4);
constexpr int cFaceDemoCornerColour = FaceDemoRamp(5, 4);
constexpr int cFaceDemoLineHeight = 16;
// Where the baby sits, where the toy lands and the floor point of the walk.
// The baby sits far enough back for its crying figure to stay in the
// window; the floor point and the toy lie at opposite sides of the room,
// each well beyond the walks' 200-pixel arrival from where the baby's idles
// have shifted it by then, so each click starts a crawl.
constexpr XPoint cFaceDemoBabyAt(420, 500);
constexpr XPoint cFaceDemoToyAt(120, 560);
constexpr XPoint cFaceDemoFloorPoint(880, 560);
// How near the toy's draw point a click counts as on the toy.
constexpr int cFaceDemoToyReach = 24;
// Game ticks per frame (the frame tick runs 14 a second).
constexpr int cFaceDemoTicksPerFrame = 4;
constexpr const char* cFaceDemoEmotionNames[] = {"happy", "sad", "angry", "disgust", "curious", "naughty",
    "surprised"};

// A segment of a fixed number of frames with a name of its own.
// The clicked walks run without a plan: the end of the walk's step, which a
// plan would take up, hands the baby back to no state.
class FaceDemoGoals : public GoalManager {
public:
    explicit FaceDemoGoals(BabySprite& baby) : m_Baby(baby) {}
    void SetPlanStepStatus(PlanStatus status) override
    {
        GoalManager::SetPlanStepStatus(status);
        m_Baby.NewState(eBabyState_None);
    }

private:
    BabySprite& m_Baby;
};

class FaceDemoSegment : public DemoScript<BabyFaceDemoScene>::Segment {
public:
    using StepFunction = std::function<void(BabyFaceDemoScene&, int)>;
    FaceDemoSegment(std::string name, int frames, StepFunction step)
        : m_Name(std::move(name)), m_Frames(frames), m_Step(std::move(step))
    {
    }
    const char* Name() const override { return m_Name.c_str(); }
    bool Step(BabyFaceDemoScene& scene) override
    {
        const int f = scene.SegmentFrame();
        m_Step(scene, f);
        return f >= m_Frames;
    }

private:
    std::string m_Name;
    int m_Frames;
    StepFunction m_Step;
};

void AddFaceDemoSegment(DemoScript<BabyFaceDemoScene>& script, std::string name, int frames,
    FaceDemoSegment::StepFunction step)
{
    script.Add(std::make_unique<FaceDemoSegment>(std::move(name), frames, std::move(step)));
}

void AddBabyFaceDemoSegments(DemoScript<BabyFaceDemoScene>& script)
{
    AddFaceDemoSegment(script, "neutral", 20, [](BabyFaceDemoScene&, int) {});
    for (int emotion = 0; emotion < static_cast<int>(std::size(cFaceDemoEmotionNames)); ++emotion) {
        for (const int strength : {BabyFaceDemoScene::cLowStrength, BabyFaceDemoScene::cHighStrength}) {
            const std::string name = std::string(cFaceDemoEmotionNames[emotion]) +
                                     (strength == BabyFaceDemoScene::cLowStrength ? " low" : " high");
            AddFaceDemoSegment(script, name, BabyFaceDemoScene::cEmotionFrames,
                [emotion, strength](BabyFaceDemoScene& scene, int f) {
                    if (f == 1)
                        scene.Feel(emotion, strength);
                });
        }
    }
    AddFaceDemoSegment(script, "sad mood", 24, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1) {
            scene.Feel(-1, 0);
            scene.SetMood(-60, 0);
        }
    });
    AddFaceDemoSegment(script, "cross mood", 24, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1)
            scene.SetMood(-60, 2);
    });
    AddFaceDemoSegment(script, "happy mood", 24, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1)
            scene.SetMood(60, 0);
    });
    AddFaceDemoSegment(script, "tired", 36, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1) {
            scene.SetMood(EmotionManager::cBaseMoodLevel, 0);
            scene.SetEnergy(0);
        }
    });
    AddFaceDemoSegment(script, "crying", 200, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1) {
            scene.SetEnergy(100);
            scene.Cry();
        }
        // A tickle makes it cry harder: into the sobs.
        if (f == 80)
            scene.Tickle();
    });
    AddFaceDemoSegment(script, "soothed", 120, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1)
            scene.Soothe();
    });
    AddFaceDemoSegment(script, "crawl to the floor", 90, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1)
            scene.Click(cFaceDemoFloorPoint.x, cFaceDemoFloorPoint.y);
    });
    AddFaceDemoSegment(script, "crawl to the toy", 90, [](BabyFaceDemoScene& scene, int f) {
        if (f == 1 && scene.Toy() != nullptr) {
            const XPoint at = scene.Toy()->GetDrawPoint();
            scene.Click(at.x, at.y);
        }
    });
}

void FaceDemoFrame(XDrawPort& port, const XRect& r, int colour)
{
    port.XFillRect(XRect(r.left, r.top, r.right, r.top + 2), colour);
    port.XFillRect(XRect(r.left, r.bottom - 2, r.right, r.bottom), colour);
    port.XFillRect(XRect(r.left, r.top, r.left + 2, r.bottom), colour);
    port.XFillRect(XRect(r.right - 2, r.top, r.right, r.bottom), colour);
}

} // namespace

// Over the room: the screen-area band, the flee corner and, when on, the
// text lines.
class BabyFaceDemoOverlay : public DemoTextOverlay {
public:
    explicit BabyFaceDemoOverlay(BabyFaceDemoScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cBabyFaceDemoWidth, cBabyFaceDemoHeight,
              cFaceDemoTextColour, cFaceDemoLineHeight),
          m_Scene(scene)
    {
    }
    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override
    {
        BabySprite& baby = m_Scene.Baby();
        const XRect area = g_ShlGlobals->GetShlRect();
        const int w = baby.m_internals.m_bodyWidth / 2;
        const int h = baby.m_internals.m_bodyHeight / 2;
        FaceDemoFrame(*port, XRect(area.left + w, area.top + h, area.right - w, area.bottom - h), cFaceDemoBandColour);
        XTPoint<int> corner(0, 0);
        baby.TargetACornerToAvoidSprite(m_Scene.Toy(), &corner);
        port->XFillRect(XRect(corner.x - 12, corner.y - 2, corner.x + 13, corner.y + 3), cFaceDemoCornerColour);
        port->XFillRect(XRect(corner.x - 2, corner.y - 12, corner.x + 3, corner.y + 13), cFaceDemoCornerColour);
        DrawLines(*port);
    }

private:
    BabyFaceDemoScene& m_Scene;
};

BabyFaceDemoScene::BabyFaceDemoScene(uint32_t seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby face demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 0;
    g_ShlGlobals->m_startTime = static_cast<uint32_t>(plat::WallClockSeconds());
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    m_Playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cFaceDemoPlayroom));
    if (m_Playroom == nullptr)
        throw std::runtime_error(std::string("the room module ") + cFaceDemoPlayroom + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Playroom);
    g_Oberon.RunTransitions();

    m_Baby = new BabySprite;
    m_Baby->InitBabySprite(LoadInfo(300, "Baby"), nullptr, nullptr, nullptr, false, true);
    if (!m_Baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    m_Baby->SetDrawPoint(cFaceDemoBabyAt);
    // Old enough to crawl: its walks step and spin as a crawler's do.
    m_Baby->SetDevelopmentStageForSkill(eDevelopment_Moving, DevelopmentStage{1});
    // The scene places and turns the baby itself.
    m_Baby->SetIdleKeepsInView(false);
    // The face shows what the script gives: no goals of its own, no
    // emotion of its entry.
    delete m_Baby->m_goalManager;
    m_Baby->m_goalManager = new FaceDemoGoals(*m_Baby);
    m_Baby->m_goalManager->InitGoalManager(m_Baby);
    m_Baby->m_goalManager->SetGoalProcessing(false);
    if (EmotionManager* emotions = m_Baby->GetEmotionManager())
        emotions->InitEmotions(m_Baby);
    // Rested and fed: only the script makes it tired or unwell.
    SetEnergy(100);
    if (FuzloInfo* record = m_Baby->GetFuzloInfo())
        record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 80);

    ToySprite* toy = XDownload::NewVoda(cFaceDemoToy, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the toy module ") + cFaceDemoToy + " made no toy");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(cFaceDemoToyAt);
    m_Toy = toy;

    m_Overlay = new BabyFaceDemoOverlay(*this);
    m_Overlay->PutInRoom();

    AddBabyFaceDemoSegments(m_Script);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyFaceDemoScene::~BabyFaceDemoScene()
{
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    demoworld::EndBehaviourWorld(m_Stage);
    m_Screen.reset();
}

void BabyFaceDemoScene::Feel(int emotion, int strength)
{
    EmotionManager* emotions = m_Baby->GetEmotionManager();
    if (emotions == nullptr)
        return;
    if (m_EmotionID != -1)
        emotions->DeleteEmotionByID(m_EmotionID);
    m_EmotionID = -1;
    if (emotion < 0)
        return;
    // Until taken away: a priority below the crying's sadness.
    const XTSmartPtr<ZuraSprite*> none(g_EmptySprite);
    const EmotionToken token(emotion, none, none, 60, strength, 1, 2, false);
    m_EmotionID = emotions->AddEmotion(token);
}

void BabyFaceDemoScene::SetMood(int value, int kind)
{
    if (EmotionManager* emotions = m_Baby->GetEmotionManager())
        emotions->SetCurrentMood(MoodToken(value, kind));
}

void BabyFaceDemoScene::SetEnergy(int energy)
{
    if (FuzloInfo* record = m_Baby->GetFuzloInfo())
        record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), energy);
}

void BabyFaceDemoScene::Cry()
{
    m_Baby->SetCryingStage(0, static_cast<WordConceptIndex>(cCryingConcept));
}

void BabyFaceDemoScene::Tickle()
{
    m_Baby->m_lastTickledTick = g_ShlGlobals->m_frameTick;
}

void BabyFaceDemoScene::Soothe()
{
    m_Baby->IncrementSoothed(10);
}

void BabyFaceDemoScene::Click(int x, int y)
{
    m_Baby->ResetLocomoteVariables0();
    // The wider arrival: the baby need not face the point squarely.
    m_Baby->m_locomoteReachDistance = 200;
    // On the toy, or within a few pixels of where it stands.
    ZuraSprite* toy = m_Toy.Get();
    const XRect near = toy != nullptr ? toy->GetDrawRect() : XRect(0, 0, 0, 0);
    const XPoint at = toy != nullptr ? toy->GetDrawPoint() : XPoint(0, 0);
    const bool onToy = toy != nullptr && (xrect::Inside(XPoint(x, y), near) ||
                                             (std::abs(x - at.x) <= cFaceDemoToyReach && std::abs(y - at.y) <= cFaceDemoToyReach));
    if (onToy)
        m_Baby->LocomoteToSprite1(toy);
    else
        m_Baby->LocomoteToPoint2(x, y);
}

void BabyFaceDemoScene::SetText(bool on)
{
    m_Overlay->SetText(on);
}

std::vector<std::string> BabyFaceDemoScene::Overlay() const
{
    const BabySprite& baby = *m_Baby;
    std::vector<std::string> lines;
    char line[160];
    const Segment* segment = m_Script.Current();
    std::snprintf(line, sizeof line, "%s: expression %d at %d, tired %d", segment != nullptr ? segment->Name() : "",
        baby.m_facialExpression.m_expression, baby.m_facialExpression.m_intensity,
        const_cast<BabySprite&>(baby).GetTiredLevel());
    lines.emplace_back(line);
    for (int32_t channel = 1; channel < baby.m_layerTokens.GetSize(); ++channel) {
        const BabyLayerToken& token = baby.m_layerTokens[channel];
        std::snprintf(line, sizeof line, "channel %d: playing %d, wanted %d", static_cast<int>(channel),
            token.m_currentScript, token.m_targetScript);
        lines.emplace_back(line);
    }
    if (baby.m_cryingStage == -1)
        std::snprintf(line, sizeof line, "not crying");
    else
        std::snprintf(line, sizeof line, "crying: phase %d, sob %d, tears %d%s, soothed %d", baby.m_cryingPhase,
            baby.m_sobScript, baby.m_tearWellLevel, baby.m_tearsFalling ? " falling" : "", baby.m_soothedCount);
    lines.emplace_back(line);
    return lines;
}

void BabyFaceDemoScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Steps++);
    m_Script.Step(*this);
    ++g_ShlGlobals->m_frameTick;
    // The game tick moves with the frames where the demo owns the clock.
    if (auto* headless = dynamic_cast<plat::HeadlessBackend*>(&plat::CurrentBackend()))
        headless->AdvanceMilliseconds(cFaceDemoTicksPerFrame * plat::kMillisecondsPerGameTick);
    m_Baby->RunUpdate();
    // The falling tears play out and go back to "Limbo" in their own update.
    for (Sprite_Tears* tear : {m_Baby->m_tearSprite1, m_Baby->m_tearSprite2})
        if (tear != nullptr && tear->GetInHost() == &g_Oberon.GetHere())
            tear->RunUpdate();
    m_Overlay->SetDirty(true);
}

bool BabyFaceDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

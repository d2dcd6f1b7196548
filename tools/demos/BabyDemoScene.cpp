#include "BabyDemoScene.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoSeed.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Figure/XOrbel.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/Window.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cBabyDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr int cBabyDemoMarkHalf = 3;

constexpr int BabyDemoRamp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}
constexpr int cBabyDemoMarkColour = BabyDemoRamp(3, 8);
constexpr int cBabyDemoMarkEdge = BabyDemoRamp(16, 1);
constexpr int cBabyDemoLabelColour = BabyDemoRamp(16, 9);

using BabyTimedSegment = SeededTimedSegment<BabyDemoScene>;

void AddBabyDemoSegments(DemoScript<BabyDemoScene>& script)
{
    script.Add(std::make_unique<BabyTimedSegment>("sitting", BabyDemoScene::cPoseFrames, [](BabyDemoScene& scene, int f) {
        if (f == 1)
            scene.ShowPose(0);
    }));
    script.Add(std::make_unique<BabyTimedSegment>("lying", BabyDemoScene::cPoseFrames, [](BabyDemoScene& scene, int f) {
        if (f == 1)
            scene.ShowPose(1);
    }));
    script.Add(std::make_unique<BabyTimedSegment>("on all fours", BabyDemoScene::cPoseFrames,
        [](BabyDemoScene& scene, int f) {
            if (f == 1)
                scene.ShowPose(2);
        }));
    // Leaned, then picked up: the lean and the swing stay.
    script.Add(std::make_unique<BabyTimedSegment>("held", 30, [](BabyDemoScene& scene, int f) {
        if (f == 1) {
            scene.ShowPose(0);
            scene.Lean(BabyDemoScene::cTiltStep, BabyDemoScene::cRollStep);
        }
        if (f == 8)
            scene.Hold();
    }));
    // Another state: the body levels over a few frames.
    script.Add(std::make_unique<BabyTimedSegment>("levelled", 20, [](BabyDemoScene& scene, int f) {
        if (f == 1)
            scene.Switch(BabyDemoScene::cOtherState);
    }));
    // Leaned again and switched straight on: levelled again.
    script.Add(std::make_unique<BabyTimedSegment>("leaned again", 30, [](BabyDemoScene& scene, int f) {
        if (f == 1)
            scene.Lean(-BabyDemoScene::cTiltStep, 0);
        if (f == 10)
            scene.Switch(eBabyState_Locomote);
    }));
    script.Add(std::make_unique<BabyTimedSegment>("playing", 90, [](BabyDemoScene& scene, int f) {
        if (f == 1)
            scene.Play();
    }));
}

} // namespace

// The marks over the baby: a square on every ball of the universal-ball
// table the figure has, with its number when labels are on. Drawn through
// the stage after the baby, over the whole room.
class BabyDemoMarks : public ZuraSprite {
public:
    explicit BabyDemoMarks(BabySprite& baby) : m_Baby(baby)
    {
        SetDrawRect(XRect(0, 0, cBabyDemoWidth, cBabyDemoHeight));
        m_Points.fill(XPoint(-1, -1));
    }

    // Where the marks go in this frame.
    void Place()
    {
        for (int u = 0; u < BabyBalls::c_NumUBalls; ++u) {
            const int ball = m_Baby.MapFromUBall(u);
            m_Points[u] = ball >= 0 && m_Baby.HasFigure() && m_Baby.GetOrbel() != nullptr &&
                                     ball < m_Baby.GetOrbel()->ActiveCount() ? m_Baby.GetBallPoint(ball)
                                                                                       : XPoint(-1, -1);
        }
        SetDirty(true);
    }

    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override
    {
        for (int u = 0; u < BabyBalls::c_NumUBalls; ++u) {
            const XPoint p = m_Points[u];
            if (p.x < 0)
                continue;
            const int h = cBabyDemoMarkHalf;
            port->XFillRect(XRect(p.x - h - 1, p.y - h - 1, p.x + h + 2, p.y + h + 2), cBabyDemoMarkEdge);
            port->XFillRect(XRect(p.x - h, p.y - h, p.x + h + 1, p.y + h + 1), cBabyDemoMarkColour);
            if (!m_Labels)
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%d", u);
            const XRect r(p.x + h + 2, p.y - 8, p.x + h + 30, p.y + 8);
            port->XDrawText(text, sizeof text, &r, cBabyDemoLabelColour, -1, 0, 2, r.right - r.left);
        }
    }

    const std::array<XPoint, BabyBalls::c_NumUBalls>& Points() const { return m_Points; }
    bool Labels() const { return m_Labels; }
    void SetLabels(bool on)
    {
        m_Labels = on;
        SetDirty(true);
    }

private:
    BabySprite& m_Baby;
    std::array<XPoint, BabyBalls::c_NumUBalls> m_Points;
    bool m_Labels = false;
};

BabyDemoScene::BabyDemoScene(uint32_t seed)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 0;
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    m_Playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cBabyDemoPlayroom));
    if (m_Playroom == nullptr)
        throw std::runtime_error(std::string("the room module ") + cBabyDemoPlayroom + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Playroom);
    g_Oberon.RunTransitions();

    // The first baby, as the game makes it.
    m_Baby = new BabySprite;
    m_Baby->InitBabySprite(LoadInfo(300, "Baby"), nullptr, nullptr, nullptr, false, false);
    if (!m_Baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    m_Marks = new BabyDemoMarks(*m_Baby);
    m_Marks->SetPhysical(false);
    m_Marks->SetGrabable(false);
    // The world owns it from here, as it owns the baby.
    g_Oberon.AddZura(*m_Marks);
    g_Oberon.MoveZuraToHere(*m_Marks, -1);

    AddBabyDemoSegments(m_Script);
    m_Marks->Place();
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyDemoScene::~BabyDemoScene()
{
    // The player's saved window placement is not the demo's to change.
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    g_Oberon.KillOberon();
    SBehaviorRegistry::Finalize();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

const std::array<XPoint, BabyBalls::c_NumUBalls>& BabyDemoScene::Marks() const
{
    return m_Marks->Points();
}

void BabyDemoScene::ShowPose(int pose)
{
    m_Playing = false;
    m_Pose = pose;
    m_Baby->PushStoredAction(BabySprite::cStarterIdleActions[pose], -1, false);
}

void BabyDemoScene::Lean(int tiltBy, int rollBy)
{
    for (auto [type, by] : {std::pair{FudgerType::tilt, tiltBy}, std::pair{FudgerType::roll, rollBy}}) {
        if (by == 0)
            continue;
        Fudger& fudger = m_Baby->GetFudger(type);
        fudger.SetupAlign(fudger.GetCurVal() + by);
        fudger.AlignOverStepsGo(3);
    }
}

// The right button stays down while the baby is held: let go, the held
// state drops it.
void BabyDemoScene::Hold()
{
    g_ShlGlobals->m_rightButtonHistory[0] = true;
    m_Baby->NewState(eBabyState_Held);
}

void BabyDemoScene::Switch(int state)
{
    g_ShlGlobals->m_rightButtonHistory[0] = false;
    if (state != eBabyState_Locomote) {
        m_Baby->NewState(state);
        return;
    }
    // A walk goes somewhere: 300 pixels toward the middle of the room, on
    // the baby's own floor line.
    const XRect& area = g_ShlGlobals->GetShlRect();
    const XPoint at = m_Baby->GetSpriteLocation1(m_Baby);
    const int x = at.x < (area.left + area.right) / 2 ? at.x + cWalkLength : at.x - cWalkLength;
    m_Baby->ResetLocomoteVariables0();
    m_Baby->LocomoteToPoint2(x, at.y);
}

void BabyDemoScene::Play()
{
    m_Playing = true;
}

void BabyDemoScene::SetLabels(bool on)
{
    m_Marks->SetLabels(on);
}

void BabyDemoScene::SetBody(int body)
{
    Remake(((body % cBabyBodyLnzCount) + cBabyBodyLnzCount) % cBabyBodyLnzCount, m_Variant);
}

void BabyDemoScene::SetVariant(int variant)
{
    Remake(m_Body, variant);
}

void BabyDemoScene::SetAge(int age)
{
    FuzloInfo* record = m_Baby->GetFuzloInfo();
    if (record == nullptr)
        return;
    record->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, std::clamp(age, 0, 100));
    m_Baby->m_internals.m_lastAge = record->GetAge();
    m_Baby->UpdateLinezFileStuff();
}

int BabyDemoScene::Age() const
{
    const FuzloInfo* record = m_Baby->GetFuzloInfo();
    return record != nullptr ? record->GetAge() : 0;
}

void BabyDemoScene::Remake(int body, int variant)
{
    const XPoint at = m_Baby->GetDrawPoint();
    const bool labels = m_Marks->Labels();
    delete m_Marks;
    m_Marks = nullptr;
    delete m_Baby;
    LoadInfo info(300, "Baby");
    info.itsExtra = body;
    info.itsValue = variant;
    m_Baby = new BabySprite;
    try {
        m_Baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
    } catch (ErrorType) {
        // As the game's callers do: a baby that could not be made goes.
        delete m_Baby;
        m_Baby = nullptr;
        throw;
    }
    if (!m_Baby->HasFigure())
        throw std::runtime_error("the baby's body file " + std::to_string(body) + " could not be read");
    m_Body = body;
    m_Variant = variant;
    if (!m_Playing)
        ShowPose(m_Pose);
    // Laid out once in its pose, then centred where the old one was.
    m_Baby->PopScript();
    m_Baby->SetDrawPoint(at);
    m_Marks = new BabyDemoMarks(*m_Baby);
    m_Marks->SetPhysical(false);
    m_Marks->SetGrabable(false);
    m_Marks->SetLabels(labels);
    g_Oberon.AddZura(*m_Marks);
    g_Oberon.MoveZuraToHere(*m_Marks, -1);
    m_Marks->Place();
    // The old baby's place is drawn again with the rest.
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
}

void BabyDemoScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Steps++);
    m_Script.Step(*this);
    if (m_Playing) {
        m_Baby->RunUpdate();
    } else {
        // The pose's action again whenever its words run out.
        m_Baby->UpdateState();
        int flags = 0;
        if (!m_Baby->PopScript(&flags) && (flags & 1) != 0)
            m_Baby->PushStoredAction(BabySprite::cStarterIdleActions[m_Pose], -1, false);
    }
    m_Marks->Place();
    ++g_ShlGlobals->m_frameTick;
}

bool BabyDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

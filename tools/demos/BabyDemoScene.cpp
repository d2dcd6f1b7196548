#include "BabyDemoScene.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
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
#include "Foundation/XDownload.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDib.h"
#include "Figure/XOrbel.h"
#include "Items/Sprite_Record_X1.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/Window.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Hand.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

// The scene puts the baby into each pose and state itself: until it is put
// to sleep the baby chooses no goals of its own and pauses between none.
class BabyDemoBaby : public BabySprite {
public:
    void GenerateNewGoal() override
    {
        if (m_ChoosesGoals)
            BabySprite::GenerateNewGoal();
    }
    bool MaybeAddPauseGoal(int previous, ZuraSprite* subject) override
    {
        return m_ChoosesGoals && BabySprite::MaybeAddPauseGoal(previous, subject);
    }
    bool m_ChoosesGoals = false;
};

} // namespace

namespace {

constexpr const char* cBabyDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr int cBabyDemoMarkHalf = 3;

// The player's hand: the large toy (the starter record, Size 100) on the
// floor, clear of the room's drum and floor piano (a baby let go near an
// instrument lands there to play it), the chest's kind.
constexpr const char* cBabyDemoLargeToy = "\\Resource\\Voda\\Record.toy";
constexpr const char* cBabyDemoLargeToySong = "lullaby.mid";
constexpr int cBabyDemoLargeToyX = 450;
constexpr int cBabyDemoLargeToyY = 560;
constexpr const char* cBabyDemoChestKind = "Frog";
constexpr int cBabyDemoLogLineHeight = 16;

constexpr int BabyDemoRamp(int ramp, int shade)
{
    return cFirstRampIndex + cShadesPerRamp * ramp + shade;
}
constexpr int cBabyDemoMarkColour = BabyDemoRamp(3, 8);
constexpr int cBabyDemoMarkEdge = BabyDemoRamp(16, 1);
constexpr int cBabyDemoLabelColour = BabyDemoRamp(16, 9);

using BabyTimedSegment = SeededTimedSegment<BabyDemoScene>;

// A state's name for the log.
const char* BabyDemoStateName(int state)
{
    static const char* const names[] = {
        "None",
#define BABY_STATE(Name) #Name,
#include "Behaviours/BabyStateTable.def"
#undef BABY_STATE
    };
    return state >= 0 && state < static_cast<int>(std::size(names)) ? names[state] : "?";
}

// Where a right press picks the baby up: its body ball.
XPoint BabyDemoGrabPoint(BabySprite& baby)
{
    return baby.GetBallPoint(baby.MapFromUBall(2));
}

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
    // The player's hand: the pointer over the body, a right press.
    script.Add(std::make_unique<BabyTimedSegment>("picked up", 20, [](BabyDemoScene& scene, int f) {
        if (f == 1 || f == 4)
            scene.SetMouse(BabyDemoGrabPoint(scene.Baby()), false, f == 4);
    }));
    // Dragged left past the room's edge: the baby stops at it.
    script.Add(std::make_unique<BabyTimedSegment>("carried to the edge", 30, [](BabyDemoScene& scene, int) {
        scene.SetMouse(XPoint(scene.Mouse().x - 40, scene.Mouse().y), false, true);
    }));
    // Carried over the large toy, the feet inside it, and let go: the baby
    // glides down beside it.
    script.Add(std::make_unique<BabyTimedSegment>("dropped by the toy", 60, [](BabyDemoScene& scene, int f) {
        scene.DragOverLargeToy(f);
    }));
    // Sent off screen: it comes back.
    script.Add(std::make_unique<BabyTimedSegment>("off screen", 120, [](BabyDemoScene& scene, int f) {
        if (f == 1)
            scene.SendOffScreen();
    }));
    // Put to sleep with its energy at 50: drifts off, sleeps and snores,
    // wakes once its energy is back.
    script.Add(std::make_unique<BabyTimedSegment>("asleep", 600, [](BabyDemoScene& scene, int f) {
        if (f == 1) {
            scene.SetEnergy(50);
            scene.PutToSleep();
        }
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
        if (!m_Labels || m_Log == nullptr)
            return;
        const size_t first = m_Log->size() > BabyDemoScene::cLogLines ? m_Log->size() - BabyDemoScene::cLogLines : 0;
        int y = cBabyDemoHeight - 8 - cBabyDemoLogLineHeight * static_cast<int>(BabyDemoScene::cLogLines);
        for (size_t i = first; i < m_Log->size(); ++i, y += cBabyDemoLogLineHeight) {
            char text[96];
            std::snprintf(text, sizeof text, "%s", (*m_Log)[i].c_str());
            const XRect r(8, y, cBabyDemoWidth / 2, y + cBabyDemoLogLineHeight);
            port->XDrawText(text, sizeof text, &r, cBabyDemoLabelColour, -1, 0, 2, r.right - r.left);
        }
    }

    // The window's log, drawn with the labels at the room's bottom left.
    void SetLog(const std::vector<std::string>* log) { m_Log = log; }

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
    const std::vector<std::string>* m_Log = nullptr;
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
    demoseed::ResetPointer(m_Mouse);

    // The player's two hands, made as the world's start-up makes them, the
    // toy chest, and a large toy on the floor.
    for (Sprite_Hand** hand : {&g_HandL, &g_HandR}) {
        if (*hand == nullptr) {
            *hand = new Sprite_Hand;
            (*hand)->InitHand(GetNewSessionID(1000));
        }
    }
    Sprite_Case::set_case_instance_type(cBabyDemoChestKind);
    Sprite_Case::do_idle_case_processing();
    ToySprite* toy = XDownload::NewVoda(cBabyDemoLargeToy, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the toy module ") + cBabyDemoLargeToy + " made no toy");
    // A record keeps to the room only with its song, and is bound to a
    // sleeve colour as the record closet binds it.
    if (auto* record = dynamic_cast<Sprite_Record_X1*>(toy)) {
        record->set_song_file(cBabyDemoLargeToySong);
        record->GetRecordInfo().m_ColorIndex = 0;
    }
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(XPoint(cBabyDemoLargeToyX, cBabyDemoLargeToyY));
    m_LargeToy = toy;

    // The first baby, as the game makes it.
    m_Baby = new BabyDemoBaby;
    m_Baby->InitBabySprite(LoadInfo(300, "Baby"), nullptr, nullptr, nullptr, false, false);
    if (!m_Baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    m_Marks = new BabyDemoMarks(*m_Baby);
    m_Marks->SetPhysical(false);
    m_Marks->SetGrabable(false);
    // The world owns it from here, as it owns the baby.
    g_Oberon.AddZura(*m_Marks);
    g_Oberon.MoveZuraToHere(*m_Marks, -1);
    m_Marks->SetLog(&m_Log);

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
    Sprite_Case::ResetStatics();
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
    m_Baby = new BabyDemoBaby;
    try {
        // In the old one's place: not carried in by the hands.
        m_Baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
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
    m_Marks->SetLog(&m_Log);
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
    if (m_Hand) {
        HandFrame();
    } else if (m_Playing) {
        m_Baby->RunUpdate();
    } else {
        // The pose's action again whenever its words run out.
        m_Baby->UpdateState();
        int flags = 0;
        if (!m_Baby->PopScript(&flags) && (flags & 1) != 0)
            m_Baby->PushStoredAction(BabySprite::cStarterIdleActions[m_Pose], -1, false);
    }
    m_Marks->Place();
    WatchBaby();
    ++g_ShlGlobals->m_frameTick;
}

void BabyDemoScene::SetMouse(const XPoint& at, bool left, bool right)
{
    m_Hand = true;
    m_Playing = true;
    m_Mouse = at;
    m_Left = left;
    m_Right = right;
}

void BabyDemoScene::HandFrame()
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Mouse;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = m_Right;
    if (auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(m_Mouse);
    // The world's frame: the baby's clicks and update among the rest.
    demoworld::RunFrame();
    // The baby is held where the pointer was pushed back to: the point at
    // which the hand holds it, as the game puts the pointer there (the
    // demo has no pointer of the desktop to move).
    m_Mouse = m_Baby->m_heldHandSet ? m_Baby->m_heldHandPoint : shl.m_mouseHistory[0];
}

void BabyDemoScene::DragOverLargeToy(int step)
{
    if (step == 1 && m_LargeToy.Get() != nullptr) {
        const XRect body = m_Baby->GetDrawRect();
        const XRect toy = m_LargeToy->GetDrawRect();
        m_DragFrom = m_Mouse;
        m_DragBy = XPoint((toy.left + toy.right) / 2 - (body.left + body.right) / 2,
            (toy.top + toy.bottom) / 2 - body.bottom);
    }
    if (step <= cDragSteps)
        SetMouse(XPoint(m_DragFrom.x + m_DragBy.x * step / cDragSteps, m_DragFrom.y + m_DragBy.y * step / cDragSteps),
            false, true);
    else
        SetMouse(m_Mouse, false, false);
}

void BabyDemoScene::SendOffScreen()
{
    if (!m_Hand)
        SetMouse(m_Mouse, false, false);
    // Its right edge 20 pixels left of the room.
    const XRect body = m_Baby->GetDrawRect();
    const int by = body.right + 20;
    m_Baby->SetDrawRect(XRect(body.left - by, body.top, body.right - by, body.bottom));
    m_Baby->NewState(eBabyState_Metascript);
    AddLog("sent off screen");
}

void BabyDemoScene::PutToSleep()
{
    if (!m_Hand)
        SetMouse(m_Mouse, false, false);
    // From here the baby goes its own way: the sleep goal, and what it
    // chooses once awake.
    static_cast<BabyDemoBaby*>(m_Baby)->m_ChoosesGoals = true;
    if (GoalManager* goals = m_Baby->GetGoalManager()) {
        goals->SetGoalProcessing(true);
        goals->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 0, -1, -1));
    }
}

void BabyDemoScene::SetEnergy(int energy)
{
    if (FuzloInfo* record = m_Baby->GetFuzloInfo())
        record->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), std::clamp(energy, 0, 100));
}

bool BabyDemoScene::WriteThumbnail(const std::string& path)
{
    m_Baby->CreateHeadShot(eColorType_Highlight);
    const FuzloInfo* record = m_Baby->GetFuzloInfo();
    const bool written = record != nullptr && record->m_Thumbnail != nullptr &&
                         WriteDIB(path.c_str(), record->m_Thumbnail->GetDib()) == 1;
    AddLog(written ? "thumbnail written to " + path : "the thumbnail could not be written to " + path);
    return written;
}

void BabyDemoScene::WatchBaby()
{
    const int state = m_Baby->GetCurState();
    if (state != m_LoggedState) {
        m_LoggedState = state;
        AddLog(std::string("state ") + BabyDemoStateName(state));
    }
    const std::vector<BabyVocalizationRequest>& requests = m_Baby->GetVocalizationRequests();
    if (requests.size() < m_LoggedRequests)
        m_LoggedRequests = 0;
    for (; m_LoggedRequests < requests.size(); ++m_LoggedRequests) {
        const int sound = static_cast<int>(requests[m_LoggedRequests].sound);
        if (sound == 16 || sound == 17)
            AddLog(sound == 16 ? "snore: breathing in (sound 16)" : "snore: breathing out (sound 17)");
    }
}

void BabyDemoScene::AddLog(std::string line)
{
    std::printf("BabyDemo: %s\n", line.c_str());
    std::fflush(stdout);
    m_Log.push_back(std::move(line));
    m_Marks->SetDirty(true);
}

bool BabyDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

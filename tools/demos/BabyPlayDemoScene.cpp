#include "BabyPlayDemoScene.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/MMouseDriver.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoTextOverlay.h"
#include "DemoSeed.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Characters/GoalManager.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Foundation/XDownload.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "support/FixtureWorld.h"
#include "support/RecordPlayerEndedByCaller.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cPlayDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr const char* cPlayDemoBallStrip = "\\Art\\Sprites\\Ball\\Ball.flm";
// The table's and the box's feet, the walker's start above the table, the
// block player's seat with its bucket beside it.
// Everything stands well above the bottom edge, where dodging is off.
constexpr XPoint cPlayDemoTableAt(330, 520);
constexpr XPoint cPlayDemoBoxAt(150, 520);
constexpr XPoint cPlayDemoWalkFrom(330, 370);
constexpr XPoint cPlayDemoBuilderAt(720, 540);
constexpr XPoint cPlayDemoBucketAt(620, 580);
// Turned to its left, the builder's tower stands toward the bucket.
constexpr int cPlayDemoBuilderTurn = 60;
// The bucket's module, as the toy closet hands it out: the bucket makes its
// blocks from the Block module.
constexpr const char* cPlayDemoBucketModule = "\\Resource\\Voda\\BlockBucket.toy";
constexpr XPoint cPlayDemoBallAt(420, 600);
// The record player between the two babies, and the lively record on it.
const XRect cPlayDemoRecordPlayerAt(560, 530, 600, 560);
// Where the first baby is set down to listen, clear of the table.
constexpr XPoint cPlayDemoListenerAt(440, 560);
constexpr const char* cPlayDemoRecordModule = "\\Resource\\Voda\\Record.toy";
constexpr const char* cPlayDemoSong = "Pop Goes.mid";
// The block player's hands stage: towers of up to three blocks.
constexpr int cPlayDemoHandsStage = 4;

// The ball's item type: a toy.
constexpr int cPlayDemoToyType = 6;
// A half turn to a side, and an axis left alone.
constexpr int cPlayDemoTurn = 64;
constexpr int cPlayDemoKeepAxis = 1000;
// A baby whose hands are as developed as the demo says.
class PlayDemoBaby : public BabySprite {
public:
    explicit PlayDemoBaby(const BabyPlayStages& stages) : m_Stages(stages) {}
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill skill) override
    {
        const int set = skill == eDevelopment_Hands  ? m_Stages.hands
                        : skill == eDevelopment_Music ? m_Stages.music
                        : skill == eDevelopment_Moving ? m_Stages.locomotion
                                                           : -1;
        return set >= 0 ? static_cast<DevelopmentStage>(set) : BabySprite::GetDevelopmentStageForSkill(skill);
    }
    // A stage the demo set rises in the demo's own record.
    void SetDevelopmentStageForSkill(DevelopmentSkill skill, DevelopmentStage stage) override
    {
        int* set = skill == eDevelopment_Hands  ? &m_Stages.hands
                   : skill == eDevelopment_Music ? &m_Stages.music
                   : skill == eDevelopment_Moving ? &m_Stages.locomotion
                                                  : nullptr;
        if (set != nullptr && *set >= 0)
            *set = stage;
        else
            BabySprite::SetDevelopmentStageForSkill(skill, stage);
    }
    void SetStages(const BabyPlayStages& stages)
    {
        for (auto [to, from] : {std::pair{&m_Stages.hands, stages.hands}, std::pair{&m_Stages.music, stages.music},
                 std::pair{&m_Stages.locomotion, stages.locomotion}})
            if (from >= 0)
                *to = from;
    }
    // The scene plays each piece of play itself: the babies choose no goals
    // of their own and pause between none, and the toys and blocks the
    // events name start no play of their own (not up to doing stuff).
    void GenerateNewGoal() override {}
    bool MaybeAddPauseGoal(int, ZuraSprite*) override { return false; }
    bool AmIOKToDoStuff() override { return false; }
    // Nor do they invite each other to meetings.
    void EventBaby(EventToken&, int) override {}
    // Notes the laughs started on the voice track while tickled.
    void PushLayeredScript(int action, int repeats, int channel) override
    {
        if (channel == 0 && AmITickling() && (action == 21 || action == 22 || action == 24 || action == 26)) {
            ++m_Laughs;
            m_LastLaugh = action;
        }
        BabySprite::PushLayeredScript(action, repeats, channel);
    }
    int Laughs() const { return m_Laughs; }
    int LastLaugh() const { return m_LastLaugh; }

private:
    BabyPlayStages m_Stages;
    int m_Laughs = 0;
    int m_LastLaugh = -1;
};

// Shows the resting frame of a starter strip; false without the strip.
bool PlayDemoShowResting(ZuraSprite& sprite, const char* strip)
{
    Filmstrip* film = roomart::LoadStrip(sprite.GetLibraryList(), strip);
    if (film == nullptr)
        return false;
    sprite.SetFilmstrip(film);
    if (film->GetCommentIndex("Rest") >= 0)
        film->JumpCut("Rest");
    sprite.SetDrawRect(film->GetBounds(static_cast<int>(film->GetCurIndex())));
    return true;
}

using PlayTimedSegment = SeededTimedSegment<BabyPlayDemoScene>;

constexpr int cPlayDemoTextColour = cFirstRampIndex + cShadesPerRamp * 16 + 9;
constexpr int cPlayDemoLineHeight = 16;

void AddBabyPlayDemoSegments(DemoScript<BabyPlayDemoScene>& script)
{
    script.Add(std::make_unique<PlayTimedSegment>("walk to the table", 60, [](BabyPlayDemoScene& scene, int f) {
        if (f == 1) {
            scene.Walk();
            scene.PlayBlocks();
        }
    }));
    script.Add(std::make_unique<PlayTimedSegment>("tickled", 40, [](BabyPlayDemoScene& scene, int f) {
        // Pressed on the figure, then rubbed up and down, then let go.
        const XPoint at = scene.OnWalker();
        scene.Pointer(XPoint(at.x, at.y + (f % 8 < 4 ? f % 4 : 4 - f % 4) * 3), f > 1 && f < 30);
    }));
    script.Add(std::make_unique<PlayTimedSegment>("tries to stand", 40, [](BabyPlayDemoScene& scene, int f) {
        if (f == 1)
            scene.TryToStand();
    }));
    script.Add(std::make_unique<PlayTimedSegment>("throws", 40, [](BabyPlayDemoScene& scene, int f) {
        if (f == 1)
            scene.Throw();
    }));
    script.Add(std::make_unique<PlayTimedSegment>("dances", 120, [](BabyPlayDemoScene& scene, int f) {
        if (f == 1)
            scene.PlayRecord();
    }));
    script.Add(std::make_unique<PlayTimedSegment>("the music stops", 40, [](BabyPlayDemoScene& scene, int f) {
        if (f == 1)
            scene.EndSong();
    }));
}

} // namespace

// The overlay: the scene's lines over the room's top left, as text.
class BabyPlayDemoOverlay : public DemoTextOverlay {
public:
    explicit BabyPlayDemoOverlay(BabyPlayDemoScene& scene)
        : DemoTextOverlay([&scene] { return scene.Overlay(); }, cBabyPlayDemoWidth, cBabyPlayDemoHeight,
              cPlayDemoTextColour, cPlayDemoLineHeight)
    {
    }
};

BabyPlayFixture::BabyPlayFixture(const char* strip, bool pushable, const XPoint& at) 
{
    if (!PlayDemoShowResting(*this, strip))
        throw std::runtime_error(std::string("the play fixture's strip ") + strip + " is missing");
    SetGrabable(false);
    SetPhysical(false);
    m_Dodgeable = true;
    m_Bumpable = pushable;
    m_Bumpuseable = false;
    m_DodgeZFixable = pushable;
    SetDrawPoint(at);
}

BabyPlayDemoScene::BabyPlayDemoScene(uint32_t seed, BabyPlayTopic topic) : m_Topic(topic)
{
    demoseed::StartRun(seed);
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    if (window == nullptr)
        throw std::runtime_error("the baby play demo needs a main window");
    KeepDemoWindowInRooms(window);
    g_ShlGlobals->m_frameTick = 0;
    SBehaviorRegistry::Initialize();

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    auto* playroom = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(cPlayDemoPlayroom));
    if (playroom == nullptr)
        throw std::runtime_error(std::string("the room module ") + cPlayDemoPlayroom + " made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*playroom);
    g_Oberon.RunTransitions();

    // The cursor-speed driver opened as the game's start-up opens it, so a
    // tickle slows the pointer while the button is held.
    if (MMouseDriver* driver = g_ShlGlobals->m_mouseDriver; driver != nullptr && !driver->IsOpen())
        driver->Open(nullptr);
    m_Overlay = new BabyPlayDemoOverlay(*this);
    m_Overlay->PutInRoom();

    switch (topic) {
    case BabyPlayTopic::Room:
        SetUpRoom();
        AddBabyPlayDemoSegments(m_Script);
        break;
    case BabyPlayTopic::Music:
        AddBabyPlayMusicScene(*this);
        break;
    case BabyPlayTopic::Standing:
        AddBabyPlayStandingScene(*this);
        break;
    case BabyPlayTopic::Blocks:
        AddBabyPlayBlocksScene(*this);
        break;
    case BabyPlayTopic::Book:
        AddBabyPlayBookScene(*this);
        break;
    case BabyPlayTopic::Chase:
        AddBabyPlayChaseScene(*this);
        break;
    }
    m_Pointer = XPoint(cBabyPlayDemoWidth / 2, 40);
    demoseed::ResetPointer(m_Pointer);
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
    m_Seed = seed;
    plat::SeedRandom(seed);
}

BabyPlayDemoScene::~BabyPlayDemoScene()
{
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    for (BabySprite* baby : m_Babies)
        baby->m_utilSprite2 = nullptr;
    for (Sprite_Util* marker : m_Markers)
        delete marker;
    m_Hook = nullptr;
    m_Lines = nullptr;
    if (MMouseDriver* driver = g_ShlGlobals->m_mouseDriver)
        driver->Reset();
    g_Oberon.KillOberon();
    SBehaviorRegistry::Finalize();
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

void BabyPlayDemoScene::SetUpRoom()
{
    m_Table = new BabyPlayFixture(BabyPlayFixture::cTableStrip, true, cPlayDemoTableAt);
    m_SoftBox = new BabyPlayFixture(BabyPlayFixture::cSoftBoxStrip, false, cPlayDemoBoxAt);
    for (ZuraSprite* fixture : {static_cast<ZuraSprite*>(m_Table), static_cast<ZuraSprite*>(m_SoftBox)}) {
        g_Oberon.AddZura(*fixture);
        g_Oberon.MoveZuraToHere(*fixture, -1);
    }
    AddBucket(cPlayDemoBucketAt);
    MakeBall();

    AddBaby("Ava", cPlayDemoWalkFrom, {9, -1, -1});
    AddBaby("Pip", cPlayDemoBuilderAt, {cPlayDemoHandsStage, -1, -1});
    GiveBlockMarker(*m_Babies[1]);
}

BabySprite& BabyPlayDemoScene::AddBaby(const char* name, const XPoint& at, const BabyPlayStages& stages)
{
    auto* baby = new PlayDemoBaby(stages);
    baby->InitBabySprite(LoadInfo(static_cast<int16_t>(300 + m_Babies.size()), name), nullptr, nullptr, nullptr,
        false, true);
    if (!baby->HasFigure())
        throw std::runtime_error("the starter baby's figure or scripts could not be read");
    baby->m_obeyHorizon = true;
    baby->SetDrawPoint(at);
    baby->m_previousDrawPoint = at;
    // The babies know each other already: noticing each other starts no
    // first meeting that would take them from the scene's play.
    for (BabySprite* other : m_Babies) {
        other->SetRelationshipValueToOtherBaby(baby, 100);
        baby->SetRelationshipValueToOtherBaby(other, 100);
    }
    m_Babies.push_back(baby);
    return *baby;
}

Sprite_Block_Bucket_X1& BabyPlayDemoScene::AddBucket(const XPoint& at)
{
    // The bucket and its first block draw their adjectives from the
    // generator; the draws are given back, so the babies made after it
    // start from the scene's own sequence.
    const uint32_t draws = plat::RandomState();
    ToySprite* toy = XDownload::NewVoda(cPlayDemoBucketModule, 0);
    m_Bucket = dynamic_cast<Sprite_Block_Bucket_X1*>(toy);
    if (m_Bucket == nullptr) {
        delete toy;
        throw std::runtime_error(std::string("the module ") + cPlayDemoBucketModule + " made no block bucket");
    }
    // Its first block comes with it; it makes the next each time one is
    // taken out.
    m_Bucket->InitToy(true, nullptr);
    plat::SeedRandom(draws);
    g_Oberon.MoveZuraToHere(*m_Bucket, -1);
    m_Bucket->SetDrawPoint(at);
    m_Bucket->FixRects(true);
    return *m_Bucket;
}

void BabyPlayDemoScene::GiveBlockMarker(BabySprite& baby)
{
    auto* marker = new Sprite_Util;
    marker->InitUtil(GetNewSessionID(1000), "Block marker");
    m_Markers.push_back(marker);
    baby.m_utilSprite2 = marker;
}

void BabyPlayDemoScene::SetStages(BabySprite& baby, const BabyPlayStages& stages)
{
    if (auto* demo = dynamic_cast<PlayDemoBaby*>(&baby))
        demo->SetStages(stages);
}

ToySprite* BabyPlayDemoScene::SetOut(const char* module, const XPoint& at)
{
    ToySprite* toy = XDownload::NewVoda(module, 0);
    if (toy == nullptr)
        throw std::runtime_error(std::string("the module ") + module + " made no item");
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetPhysical(false);
    toy->SetDrawPoint(at);
    toy->FixRects(true);
    return toy;
}

void BabyPlayDemoScene::MakeBall()
{
    auto* ball = new ToySprite;
    ball->SetAdjValue(eAdjType, cPlayDemoToyType);
    g_Oberon.AddZura(*ball);
    g_Oberon.MoveZuraToHere(*ball, -1);
    PlayDemoShowResting(*ball, cPlayDemoBallStrip);
    ball->SetDrawPoint(cPlayDemoBallAt);
    m_Ball = ball;
}

void BabyPlayDemoScene::Pointer(const XPoint& at, bool left)
{
    m_Pointer = at;
    m_Left = left;
}

XPoint BabyPlayDemoScene::OnWalker() const
{
    const XRect r = m_Babies[0]->GetDrawRect();
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void BabyPlayDemoScene::Walk()
{
    m_Babies[0]->SetDrawPoint(cPlayDemoWalkFrom);
    m_Babies[0]->m_previousDrawPoint = cPlayDemoWalkFrom;
    m_Walking = true;
}

void BabyPlayDemoScene::PlayBlocks()
{
    SetDownAtBucket(*m_Babies[1]);
}

void BabyPlayDemoScene::SetDownAtBucket(BabySprite& builder)
{
    builder.m_blockBucket = m_Bucket;
    builder.m_blockBucketPoint = m_Bucket->GetDrawPoint();
    // Set down at the bucket: it settles side-on and asks to play blocks.
    // Its goals wait as they do while a baby is held, so that the landing's
    // resumption starts the play at the bucket.
    builder.GetGoalManager()->SetGoalProcessing(false);
    builder.m_dropTarget = m_Bucket;
    builder.NewState(eBabyState_DroppedAtBlocks);
}

void BabyPlayDemoScene::TryToStand()
{
    m_Walking = false;
    m_Babies[0]->TryToStand0();
}

void BabyPlayDemoScene::Throw()
{
    if (m_Ball.Get() == nullptr)
        MakeBall();
    BabySprite& thrower = *m_Babies[0];
    ToySprite* ball = m_Ball.Get();
    ball->SetDrawPoint(thrower.GetDrawPoint());
    // Turned toward the other baby, so the throw is aimed (out of range
    // leaves an axis as it is).
    const bool right = m_Babies[1]->GetDrawPoint().x > thrower.GetDrawPoint().x;
    thrower.SetXYZRotation(cPlayDemoKeepAxis, right ? -cPlayDemoTurn : cPlayDemoTurn, cPlayDemoKeepAxis, true);
    thrower.m_secondTargetSprite = m_Babies[1];
    thrower.ThrowSprite(ball, BabySprite::cNoThrowAngle);
}

void BabyPlayDemoScene::PlayRecord()
{
    m_Walking = false;
    m_Babies[0]->SetDrawPoint(cPlayDemoListenerAt);
    m_Babies[0]->m_previousDrawPoint = cPlayDemoListenerAt;
    PutOnRecord(cPlayDemoSong, cPlayDemoRecordPlayerAt);
}

void BabyPlayDemoScene::PutOnRecord(const char* song, const XRect& at)
{
    auto* player = dynamic_cast<testsupport::RecordPlayerEndedByCaller*>(m_RecordPlayer.Get());
    if (player == nullptr) {
        player = new testsupport::RecordPlayerEndedByCaller;
        player->InitToy(true, nullptr);
        player->SetDrawRect(at);
        g_Oberon.MoveZuraToHere(*player, -1);
        m_RecordPlayer = player;
    } else if (Sprite_Record_X1* last = player->GetRecordOnPlayer()) {
        // The last record is taken off and laid on the floor beside it.
        g_Oberon.MoveZuraToHere(*last, -1);
        last->SetDrawPoint(XPoint(at.right + 20 * (m_Records++ + 1), at.bottom + 20));
        last->FixRects(true);
    }
    auto* record = dynamic_cast<Sprite_Record_X1*>(XDownload::NewVoda(cPlayDemoRecordModule, 0));
    if (record == nullptr)
        throw std::runtime_error(std::string("the record module ") + cPlayDemoRecordModule + " made no record");
    // Bound to a song and a sleeve colour as the record closet binds it,
    // then dropped on the player, which takes it and starts the song.
    record->set_song_file(song);
    record->GetRecordInfo().m_ColorIndex = 0;
    record->InitToy(true, nullptr);
    player->MoveZuraInside(*record, nullptr);
    // The babies stop what they do and take up the music as the player's
    // start would make them (the scene's babies choose nothing themselves,
    // so the scene gives them the music again when the player's events
    // clear their goals; RunFrame).
    for (BabySprite* baby : m_Babies) {
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
    }
    m_Music = true;
    KeepToTheMusic();
}

void BabyPlayDemoScene::KeepToTheMusic()
{
    ZuraSprite* player = m_RecordPlayer.Get();
    if (!m_Music || player == nullptr)
        return;
    for (BabySprite* baby : m_Babies) {
        const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
        if (active == nullptr || active->m_Index != eBabyGoal_ReactToMusic)
            baby->GetGoalManager()->AddGoal(
                GoalToken(eBabyGoal_ReactToMusic, 99, player, g_EmptySprite, -1, -1, -1));
    }
}

void BabyPlayDemoScene::EndSong()
{
    m_Music = false;
    if (auto* player = dynamic_cast<testsupport::RecordPlayerEndedByCaller*>(m_RecordPlayer.Get()))
        player->EndSong();
}

Sprite_Record_Player_X1* BabyPlayDemoScene::RecordPlayer() const
{
    return dynamic_cast<Sprite_Record_Player_X1*>(m_RecordPlayer.Get());
}

int BabyPlayDemoScene::Blocks() const
{
    // The tallest structure: a structure host holds every member. Blocks
    // put down loose beside the bucket (it refills itself) are no tower.
    int most = 0;
    const zqvector<ZuraSprite*>& contents = g_Oberon.GetHere().GetHostContents();
    for (int i = 0; i < contents.GetSize(); ++i)
        if (auto* block = dynamic_cast<Sprite_Block_X1*>(contents[i])) {
            int count = 1;
            for (int j = 0; j < block->GetHostContents().GetSize(); ++j)
                count += dynamic_cast<Sprite_Block_X1*>(block->GetHostContents()[j]) != nullptr ? 1 : 0;
            most = std::max(most, count);
        }
    return most;
}

void BabyPlayDemoScene::RunFrame()
{
    CShlGlobals& shl = *g_ShlGlobals;
    ++shl.m_frameTick;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = m_Pointer;
    shl.m_leftButtonHistory[0] = m_Left;
    shl.m_rightButtonHistory[0] = false;
    // The walker is stepped down the screen as a walking state would; its
    // dodging puts it back where it was when the table's foot is in the way.
    BabySprite& walker = *m_Babies[0];
    if (m_Walking && walker.GetCurState() == eBabyState_None) {
        const XPoint at = walker.GetDrawPoint();
        walker.m_previousDrawPoint = at;
        walker.SetDrawPoint(XPoint(at.x, at.y + cWalkStep));
    }
    KeepToTheMusic();
    for (BabySprite* baby : m_Babies)
        baby->RunUpdate();
    if (auto* player = RecordPlayer())
        player->RunUpdate();
    if (m_Hook)
        m_Hook(*this);
    if (m_Topic != BabyPlayTopic::Room) {
        g_Oberon.GetHere().FixZOrder(false);
        return;
    }
    // The block player keeps its seat (the starter idle actions move it);
    // while it lands at the blocks and plays, the play pins it itself.
    switch (m_Babies[1]->GetCurState()) {
    case eBabyState_DroppedAtBlocks:
    case eBabyState_PlayBlocks:
    case eBabyState_PickUpBlock:
    case eBabyState_DropBlock:
        break;
    default:
        m_Babies[1]->SetDrawPoint(cPlayDemoBuilderAt);
        break;
    }
    // The room's drawing order, as the world frame sorts it: foot lines,
    // then the depth fixes (the walker behind or in front of the table).
    g_Oberon.GetHere().FixZOrder(false);
}

void BabyPlayDemoScene::Step()
{
    demoseed::SeedFrame(m_Seed, m_Steps++);
    m_Script.Step(*this);
    RunFrame();
    // Drawn anew only while it shows text: without it the overlay draws
    // nothing, and the figures' clean frames stay clean.
    if (m_Text)
        m_Overlay->SetDirty(true);
}

void BabyPlayDemoScene::SetText(bool on)
{
    m_Text = on;
    m_Overlay->SetText(on);
}

int BabyPlayDemoScene::Laughs() const
{
    return static_cast<const PlayDemoBaby*>(m_Babies[0])->Laughs();
}

std::vector<std::string> BabyPlayDemoScene::Overlay() const
{
    if (m_Lines)
        return m_Lines(*this);
    const auto* walker = static_cast<const PlayDemoBaby*>(m_Babies[0]);
    const MMouseDriver* driver = g_ShlGlobals->m_mouseDriver;
    char line[160];
    std::snprintf(line, sizeof line, "first baby: state %d%s, pointer scale %.2f, laughs %d (last %d)",
        static_cast<int>(m_Babies[0]->GetCurState()), m_Babies[0]->AmITickling() ? " (tickled)" : "",
        driver != nullptr ? static_cast<double>(driver->GetScale()) : 1.0, walker->Laughs(), walker->LastLaugh());
    return {line};
}

std::string BabyPlayStateLine(const char* name, BabySprite& baby)
{
    const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
    const auto named = [](const auto& names, int index) -> const char* {
        return index >= 0 && static_cast<size_t>(index) < std::size(names) ? names[index] : "none";
    };
    char line[200];
    std::snprintf(line, sizeof line, "%s: state %d, action %d, goal %s, plan %s", name,
        static_cast<int>(baby.GetCurState()), baby.GetCurAction(),
        named(c_babyGoalNames, active != nullptr ? active->m_Index : -1),
        named(c_babyPlanNames, active != nullptr ? active->m_PlanToken.m_Index : -1));
    return line;
}

bool BabyPlayDemoScene::ShowFrame()
{
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

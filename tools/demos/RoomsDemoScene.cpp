/*
 * Builds a small world of two rooms and plays a fixed script in it, one step per frame. The
 * constructor seeds the generator, makes the screen port and stage, loads the rooms, enters the
 * playroom and only then fills it, because new objects go into whichever room is current. Each
 * Step lets the script set the mouse or call an action, then either carries out a pending room
 * change or runs a world frame with that mouse; ShowFrame draws the result. The world, the stage
 * pointer and the shell settings are global, so the destructor takes the world down before it
 * releases the stage and the screen port.
 */
#include "RoomsDemoScene.h"

#include <stdexcept>
#include <string>

#include "DemoCharacter.h"
#include "DemoWindowPlacement.h"
#include "DemoWorld.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Bubble.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Window.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

const XPoint RoomsDemoScene::cDigPoints[cDigCount] = {{862, 662}, {900, 686}, {940, 708}, {420, 600}};
const XPoint RoomsDemoScene::cWindowPoint{512, 220};

namespace {


constexpr const char* cRoomsDemoPlayroom = "\\Resource\\Area\\Playroom.env";
constexpr const char* cRoomsDemoNursery = "\\Resource\\Area\\Nursery.env";
constexpr const char* cRoomsDemoWindowStrip = "Furniture\\RoomWindow.flm";
constexpr const char* cRoomsDemoWindowSounds = "\\Art\\Sprites\\Area\\Furniture\\Sounds_Door.txt";
constexpr int cRoomsDemoToyCount = 3;
constexpr const char* cRoomsDemoToys[cRoomsDemoToyCount] = {
    "\\Resource\\Voda\\Plinkbell.toy", "\\Resource\\Voda\\Chirpet.toy", "\\Resource\\Voda\\Nubbin.toy"};
const XPoint cRoomsDemoToyPoints[cRoomsDemoToyCount] = {{330, 600}, {470, 640}, {620, 610}};
const XPoint cRoomsDemoCharacterPoint{200, 640};
const XPoint cRoomsDemoRest{700, 520};

using RoomsTimedSegment = DemoTimedSegment<RoomsDemoScene>;

// A click at the point over frames `at` (resting), `at` + 1 (pressed) and
// `at` + 2 (let go); the mouse rests there otherwise.
void RoomsClickAt(RoomsDemoScene& scene, const XPoint& point, int f, int at)
{
    // The button is down for exactly one frame; on all others the mouse only hovers, so each click
    // has a clear press and release.
    scene.SetMouse(point, f == at + 1);
}

constexpr int cRoomsMoveSteps = 20;

// Frame numbers passed to the segments start at 1, hence the tests for f == 1 and the (f - 1)
// arithmetic. Every segment sets the mouse on each frame, so no press carries over from the one
// before.
void AddRoomsDemoSegments(DemoScript<RoomsDemoScene>& script)
{
    script.Add(std::make_unique<RoomsTimedSegment>("rest", 10,
        [](RoomsDemoScene& scene, int) { scene.SetMouse(cRoomsDemoRest, false); }));
    // A click opens the window, another shuts it again.
    script.Add(std::make_unique<RoomsTimedSegment>("window", 50, [](RoomsDemoScene& scene, int f) {
        // The presses fall on frames 3 and 31, which leaves the window time to finish opening
        // before it is clicked again.
        RoomsClickAt(scene, RoomsDemoScene::cWindowPoint, f, f < 25 ? 2 : 30);
    }));
    // Each click digs where it lands.
    script.Add(std::make_unique<RoomsTimedSegment>("dig", RoomsDemoScene::cDigCount * 8, [](RoomsDemoScene& scene, int f) {
        // Eight frames go to each point: frames 1 to 8 give i = 0 and frames 25 to 32 give i = 3,
        // the last valid index. The segment length must stay cDigCount * 8 or i would run past the
        // array.
        const int i = (f - 1) / 8;
        RoomsClickAt(scene, RoomsDemoScene::cDigPoints[i], (f - 1) % 8, 2);
        // Remainder 3 is the frame on which RoomsClickAt presses the button (2 + 1), so the hole
        // comes with the press: frames 4, 12, 20 and 28.
        if ((f - 1) % 8 == 3)
            scene.Dig(RoomsDemoScene::cDigPoints[i]);
    }));
    script.Add(std::make_unique<RoomsTimedSegment>("footsteps", 18, [](RoomsDemoScene& scene, int f) {
        scene.SetMouse(cRoomsDemoRest, false);
        // True on frames 1, 7 and 13, so three steps are asked for.
        if (f % 6 == 1)
            scene.Footsteps();
    }));
    script.Add(std::make_unique<RoomsTimedSegment>("bubbles", 12, [](RoomsDemoScene& scene, int f) {
        scene.SetMouse(cRoomsDemoRest, false);
        if (f == 1)
            scene.BlowBubbles();
    }));
    script.Add(std::make_unique<RoomsTimedSegment>("move window", cRoomsMoveSteps + 6, [](RoomsDemoScene& scene, int f) {
        scene.SetMouse(cRoomsDemoRest, false);
        // The window moves for 20 frames and then stays put for the 6 left over.
        if (f <= cRoomsMoveSteps)
            scene.MoveWindow(f, cRoomsMoveSteps);
    }));
    script.Add(std::make_unique<RoomsTimedSegment>("nursery", 40, [](RoomsDemoScene& scene, int f) {
        scene.SetMouse(cRoomsDemoRest, false);
        if (f == 1)
            scene.GoTo("Nursery");
    }));
    script.Add(std::make_unique<RoomsTimedSegment>("playroom", 40, [](RoomsDemoScene& scene, int f) {
        scene.SetMouse(cRoomsDemoRest, false);
        if (f == 1)
            scene.GoTo("Playroom");
    }));
}

DownloadArea& LoadRoomsDemoRoom(const char* path)
{
    // The cast also gives null when the module made an area of another kind, so both cases end in
    // the same exception.
    auto* room = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(path));
    if (room == nullptr)
        throw std::runtime_error(std::string("the room module ") + path + " made no room");
    return *room;
}

} // namespace

RoomsDemoScene::RoomsDemoScene(uint32_t seed)
{
    // The figure is read with the generator: a run repeats whatever ran
    // before it.
    plat::SeedRandom(seed);
    InitMath();
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    // The rooms place the main window where the demo made it (they would
    // otherwise take the placement the game saved).
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    plat::Rect placed;
    if (window == nullptr || !plat::GetWindowScreenRect(window, placed))
        throw std::runtime_error("the rooms demo needs a main window");
    m_StartWindow = XRect(placed.left, placed.top, placed.right, placed.bottom);
    KeepDemoWindowInRooms(window);
    // The bubbles' cap follows the frame rate: the demo runs at about 30.
    // The clock and the wind start as at a program's start, so that a run
    // repeats.
    g_ShlGlobals->m_frameRate = 300;
    g_ShlGlobals->m_frameTick = 0;
    Sprite_Bubble::s_WindSpeed = 0;
    Sprite_Bubble::s_WindAngle = 0;
    Sprite_Bubble::s_WindFixed = 0;

    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    try {
        m_Playroom = &LoadRoomsDemoRoom(cRoomsDemoPlayroom);
        m_Nursery = &LoadRoomsDemoRoom(cRoomsDemoNursery);
    } catch (ErrorType) {
        // A loader's ErrorType is turned into std::runtime_error, the one exception type the
        // header promises to callers.
        throw std::runtime_error("the starter room modules could not be loaded");
    }
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*m_Playroom);
    // SetHere only requests the change. It is carried out here because the chest, the bar, the
    // window and the toys below are put into the current room.
    g_Oberon.RunTransitions();

    // The chest and the bar, as the world makes them at start-up.
    Sprite_Case::set_case_instance_type("Frog");
    Sprite_Case::do_idle_case_processing();
    demoworld::MakeButtonBarHere();

    // The window in the back wall, with a frame record of its own.
    m_Playroom->GetWindowFrames().SetSize(1);
    m_Window = new Sprite_Window("Window", nullptr, nullptr, false, true, false);
    m_Window->Init(GetNewSessionID(1000), nullptr, cRoomsDemoWindowStrip, cRoomsDemoWindowSounds);
    // The list was just sized to one record, so 0 is its only valid index.
    m_Window->SetWindowRecordIndex(0);
    g_Oberon.MoveZuraToHere(*m_Window, -1);

    for (int i = 0; i < cRoomsDemoToyCount; ++i) {
        ToySprite* toy = XDownload::NewVoda(cRoomsDemoToys[i], 0);
        if (toy == nullptr)
            throw std::runtime_error(std::string("the starter toy ") + cRoomsDemoToys[i] + " could not be made");
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetPhysical(false);
        toy->SetDrawPoint(cRoomsDemoToyPoints[i]);
        m_Toys.push_back(toy);
    }
    // The character is built on this figure by reference. As a member, the figure is destroyed
    // after the destructor's body, so it outlasts KillOberon.
    m_Figure = std::make_unique<Linez>(nullptr);
    m_Character = DemoCharacter::MakeStarterBaby(*m_Figure, cRoomsDemoCharacterPoint, 100);

    AddRoomsDemoSegments(m_Script);
    m_Seed = seed;
    // Building the scene may draw random numbers; seeding again makes the script start from the
    // same point in the sequence however many were used.
    plat::SeedRandom(seed);
}

RoomsDemoScene::~RoomsDemoScene()
{
    // The player's saved window placement is not the demo's to change.
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    m_Script.Clear();
    g_Oberon.KillOberon();
    Sprite_Case::ResetStatics();
    // The global is cleared only while it still points to this scene's stage, so a stage installed
    // since by someone else is left alone.
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    m_Stage.reset();
    m_Screen.reset();
}

void RoomsDemoScene::SetMouse(const XPoint& at, bool left)
{
    m_Mouse = at;
    m_Left = left;
}

void RoomsDemoScene::Dig(const XPoint& at)
{
    // Works on the room that is current now, not on m_Playroom, and does nothing if that area is
    // not a DownloadArea.
    auto* room = dynamic_cast<DownloadArea*>(&g_Oberon.GetHere());
    if (room == nullptr)
        return;
    room->MakeHoleHere(at);
    // The dirt lands a little right of and below the hole: a dig at (862, 662) drops it at (888,
    // 666).
    room->MakeDirtHere(XPoint(at.x + 26, at.y + 4));
}

void RoomsDemoScene::Footsteps()
{
    // Counts the key presses, even when the current area cannot play a step.
    ++m_FootstepKeys;
    if (auto* room = dynamic_cast<DownloadArea*>(&g_Oberon.GetHere()))
        room->PlayFootstep(m_Mouse, false, eFootStep, true, false);
}

void RoomsDemoScene::BlowBubbles()
{
    // Stops early once no more bubbles are allowed, so fewer than cBubbles may appear.
    for (int i = 0; i < cBubbles && Sprite_Bubble::AnyLeft(); ++i) {
        auto* bubble = new Sprite_Bubble;
        bubble->InitBubble(GetNewSessionID(1000));
        // Bubbles are spaced 50 apart across and cycle through three heights: (560, 330), (610,
        // 360), (660, 390), then (710, 330).
        bubble->SetDrawPoint(XPoint(560 + 50 * i, 330 + 30 * (i % 3)));
        bubble->SetVelocity(XTPoint<int>(0, 0));
        g_Oberon.MoveZuraToHere(*bubble, -1);
    }
}

void RoomsDemoScene::MoveWindow(int step, int steps)
{
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    const XRect& from = m_StartWindow;
    const int width = from.right - from.left;
    const int height = from.bottom - from.top;
    plat::WindowPos pos;
    pos.window = window;
    // Each step is worked out from the starting rectangle, not from the last position, so integer
    // rounding never adds up and the final step lands exactly on the target. Step 10 of 20 is 30
    // right and 20 down; a 1024 wide window is then 1012 wide. `steps` must not be zero.
    pos.x = from.left + cMoveX * step / steps;
    pos.y = from.top + cMoveY * step / steps;
    pos.cx = width + (cMovedWidth - width) * step / steps;
    pos.cy = height + (cMovedHeight - height) * step / steps;
    plat::MoveWindowTo(window, pos.x, pos.y, pos.cx, pos.cy, true);
    intptr_t result = 0;
    // The world is told directly, after the window has moved. It gets the address of the local
    // `pos`, which is valid only during this call.
    g_Oberon.HandleWindozMessage(window, plat::msg::WindowPosChanged, 0, reinterpret_cast<intptr_t>(&pos), result);
}

void RoomsDemoScene::GoTo(const char* room)
{
    // When the script calls this, the change happens within the same Step, because Step runs the
    // script before the transitions.
    g_Oberon.SetHere(room);
}

void RoomsDemoScene::Step()
{
    m_Script.Step(*this);
    if (g_Oberon.RunTransitions()) {
        // The stage shows the new room's picture.
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    } else {
        demoworld::RunFrameWithMouse(m_Mouse, m_Left);
        return;
    }
    // Reached only after a room change, since the other branch returns first. No world frame ran
    // in this step, so the clock is moved on here.
    ++g_ShlGlobals->m_frameTick;
}

bool RoomsDemoScene::ShowFrame()
{
    // The room's picture is laid down before the first frame only; later Step refills the stage
    // when the room changes. The counter goes up even if the drawing below fails.
    if (m_Frame++ == 0)
        m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

// Clicks, holding and dropping, driven through the shell's mouse history
// and the world's frame.

#include "GrabFixture.h"

#include <filesystem>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToySprite.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "Script/Stack.h"

namespace fs = std::filesystem;

namespace {
// Feeds mouse positions and button states to the world one frame at a time and checks what happens
// to the objects under the pointer. A press grabs the top object, further frames with the button
// down carry it, and the release throws it or puts it down depending on its speed. Results are
// read from the object's state, the pushed events and the foley calls, some of which last only one
// frame. A press counts as new only after a frame with the button up, so tests call Rest before
// they press. Later tests cover use by a character, objects with filmstrips, and the starter toys.
const XRect cToyRect(100, 100, 140, 140);
// The middle of cToyRect: (100 + 140) / 2 = 120 on both axes.
const XPoint cOnToy(120, 120);
} // namespace

TEST_F(GrabTest, HoldingStatesStepThroughGrabHoldDropFree)
{
    PlayZura* toy = MakePlay("toy", cToyRect, m_Room);
    Rest(cOnToy);
    EXPECT_FALSE(toy->GetGrabbed());
    EXPECT_FALSE(toy->GetDropped());

    Frame(cOnToy, true); // press
    // GetGrabbing names the holder for as long as the object is held, while GetGrabbed is true
    // only for the frame of the press and is false again in the next one.
    EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
    EXPECT_TRUE(toy->GetGrabbed());
    EXPECT_EQ(ZuraSprite::GetUserGrab(), toy);
    // Being held raises AddY to 10000, and the release has to bring it back to 0.
    EXPECT_EQ(toy->GetAddY(), 10000);
    EXPECT_EQ(g_ShlGlobals->m_clickCountdown, 10);
    EXPECT_EQ(toy->m_Foley, (std::vector<EFoleySound>{0}));

    Frame(XPoint(130, 125), true); // held and carried
    EXPECT_FALSE(toy->GetGrabbed());
    EXPECT_FALSE(toy->GetDropped());
    EXPECT_EQ(toy->GetHoldPoint(), XPoint(130, 125));

    // The pointer stands where it stood in the last held frame, so the speed is 0 and the object
    // is put down, not thrown.
    Frame(XPoint(130, 125), false); // released without movement
    EXPECT_EQ(toy->GetGrabbing(), nullptr);
    EXPECT_TRUE(toy->GetDropped());
    EXPECT_EQ(toy->GetSpeed(), 0.0);
    EXPECT_EQ(toy->GetAddY(), 0);
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);

    Rest(XPoint(130, 125));
    // GetDropped, like GetGrabbed, lasts a single frame.
    EXPECT_FALSE(toy->GetDropped());
    using E = std::pair<EventName, ZuraSprite*>;
    EXPECT_EQ(Events(toy), (std::vector<E>{{eEvent_PickedUp, g_CursorSprite}, {eEvent_PutDown, g_CursorSprite}}));
    // Kind 0 sounds at the grab and kind 1 at the drop; carrying adds no sound.
    EXPECT_EQ(toy->m_Foley, (std::vector<EFoleySound>{0, 1}));
}

TEST_F(GrabTest, OnlyTheTopObjectUnderTheMouseReacts)
{
    PlayZura* below = MakePlay("below", cToyRect, m_Room);
    // Made later in the same room and with the same rectangle, so it lies above the other one.
    PlayZura* top = MakePlay("top", cToyRect, m_Room);
    Rest(cOnToy);
    Frame(cOnToy, false, true); // right press
    EXPECT_EQ(top->m_RightClicks, 1);
    EXPECT_EQ(below->m_RightClicks, 0);
    Rest(cOnToy);
    Frame(cOnToy, true);
    EXPECT_EQ(top->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(below->GetGrabbing(), nullptr);
    // The claim ends with the frame.
    EXPECT_EQ(ZuraSprite::GetUserStop(), nullptr);
}

TEST_F(GrabTest, PressOutsideAnExplicitGrabRectClaimsTheMouseOnly)
{
    PlayZura* below = MakePlay("below", cToyRect, m_Room);
    PlayZura* top = MakePlay("top", cToyRect, m_Room);
    // The grab rectangle ends at 110, so the press at (120, 120) is on the object but outside the
    // part it can be held by. The press is used up all the same and does not fall through to the
    // object below.
    top->SetGrabRect(XRect(100, 100, 110, 110));
    Rest(cOnToy);
    Frame(cOnToy, true);
    EXPECT_EQ(top->GetGrabbing(), nullptr);
    EXPECT_EQ(below->GetGrabbing(), nullptr);
    Rest(cOnToy);
    // (105, 105) lies inside the grab rectangle. The Rest before it makes this a new press.
    Frame(XPoint(105, 105), true);
    EXPECT_EQ(top->GetGrabbing(), g_CursorSprite);
}

TEST_F(GrabTest, StandaloneObjectMovesIntoTheRoomAPartStaysInItsHost)
{
    TestZura* box = MakeHost("box", XRect(0, 0, 300, 300), m_Room, eOpen_Full);
    PlayZura* part = MakePlay("part", cToyRect, box);
    // The part setting is what keeps the object in its box when grabbed; the loose object further
    // down lacks it and moves to the room.
    part->SetAdjValue(eAdjPart, 0);
    Rest(cOnToy);
    Frame(cOnToy, true);
    EXPECT_EQ(part->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(part->GetInHost(), box);
    Frame(cOnToy, false);

    // Placed clear of the part, whose rectangle ends at 140, so only this object and the box are
    // under the pointer at (220, 220).
    PlayZura* loose = MakePlay("loose", XRect(200, 200, 240, 240), box);
    Rest(XPoint(220, 220));
    Frame(XPoint(220, 220), true);
    EXPECT_EQ(loose->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(loose->GetInHost(), m_Room);
}

// One release: how far the pointer moves in the release frame, the speed that should result, and
// whether that counts as a throw.
struct ReleaseCase {
    XPoint move;
    double speed;
    bool thrown;
};

class ReleaseSpeedTest : public GrabTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseSpeedTest, SpeedDecidesThrowOrDrop)
{
    const ReleaseCase c = GetParam();
    // Fills the room beneath the toy and serves as a counter: a put-down asks it for a drop test
    // once, a throw does not ask at all.
    PlayZura* floorThing = MakePlay("under", XRect(0, 0, 640, 480), m_Room);
    PlayZura* toy = MakePlay("toy", cToyRect, m_Room);
    Rest(cOnToy);
    Frame(cOnToy, true);
    // A second held frame on the same spot, so that the movement of the release frame alone makes
    // up the speed.
    Frame(cOnToy, true);
    Frame(XPoint(cOnToy.x + c.move.x, cOnToy.y + c.move.y), false);
    EXPECT_NEAR(toy->GetSpeed(), c.speed, 1e-4);
    EXPECT_EQ(floorThing->m_DropTestsAsked, c.thrown ? 0 : 1);
    using E = std::pair<EventName, ZuraSprite*>;
    const std::vector<E> events = Events(toy);
    // Stops the test here if the count is wrong, since the next line reads events[1].
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], E(c.thrown ? eEvent_Thrown : eEvent_PutDown, g_CursorSprite));
    // The grab sound, then the drop sound unless thrown.
    const std::vector<EFoleySound> foley = c.thrown ? std::vector<EFoleySound>{0} : std::vector<EFoleySound>{0, 1};
    EXPECT_EQ(toy->m_Foley, foley);
}

// The speed is the length of the movement: (18, 24) gives the root of 324 + 576 = 900, so 30, and
// 30 already throws. Anything above 200 is cut to 200, as with 250. In the last case the position
// 2000000000 + 120 still fits 32 bits, but its square does not.
INSTANTIATE_TEST_SUITE_P(Releases, ReleaseSpeedTest,
    ::testing::Values(ReleaseCase{XPoint(0, 0), 0.0, false},     // no movement
        ReleaseCase{XPoint(29, 0), 29.0, false},                 // just below the threshold
        ReleaseCase{XPoint(18, 24), 30.0, true},                 // exactly the threshold
        ReleaseCase{XPoint(250, 0), 200.0, true},                // capped
        ReleaseCase{XPoint(-2000000000, 2000000000), 200.0, true})); // a pointer warp

TEST_F(GrabTest, DropTestsRunFromTheTopAndStopAtTheFirstTaker)
{
    PlayZura* bottom = MakePlay("bottom", XRect(0, 0, 640, 480), m_Room);
    // As the checks below show, 2 takes the object in, 1 ends the search with the object left in
    // the room, and 0 passes the question on to the next object down.
    bottom->m_DropAnswer = 2;
    PlayZura* middle = MakePlay("middle", XRect(0, 0, 640, 480), m_Room);
    middle->m_DropAnswer = 1;
    PlayZura* toy = MakePlay("toy", cToyRect, m_Room);
    Rest(cOnToy);
    Frame(cOnToy, true);
    Frame(cOnToy, false);
    EXPECT_EQ(middle->m_DropTestsAsked, 1);
    // Bottom would have taken the toy, so its count of 0 shows that the search ended at middle.
    EXPECT_EQ(bottom->m_DropTestsAsked, 0);
    EXPECT_EQ(toy->GetInHost(), m_Room);

    middle->m_DropAnswer = 0;
    // Bottom has to be a host before it can take the toy in.
    bottom->InitHost(eOpen_Full, false, 0);
    Rest(cOnToy);
    Frame(cOnToy, true);
    Frame(cOnToy, false);
    EXPECT_EQ(toy->GetInHost(), bottom);
    // The toy is also told where it went, through its own on_move_into_zura_sprite.
    EXPECT_EQ(toy->m_MovedInto, bottom);
}

TEST_F(GrabTest, DropTestNeverOffersTheObjectToWhatIsInsideIt)
{
    TestZura* bag = MakeHost("bag", cToyRect, m_Room, eOpen_Full);
    PlayZura* inside = MakePlay("inside", cToyRect, bag);
    // Would take the bag if it were asked, which would put the bag inside its own content.
    inside->m_DropAnswer = 2;
    Rest(cOnToy);
    // Held by the cursor, then let go in place.
    bag->SetGrabbing(g_CursorSprite, nullptr);
    Frame(cOnToy, false);
    EXPECT_EQ(inside->m_DropTestsAsked, 0);
    EXPECT_EQ(bag->GetInHost(), m_Room);
}

TEST_F(GrabTest, AgreedDropByACharacterIsReportedOnceAtTheNextClickPass)
{
    PlayZura* toy = MakePlay("toy", cToyRect, m_Room);
    // Has no host, so it is not in the room and cannot take part in the drop itself.
    PlayZura* kid = MakePlay("kid", XRect(400, 400, 410, 410), nullptr);
    // The first argument is the new holder, here none, and the second the character who agreed to
    // the change. It comes back as the other party of the event.
    toy->SetGrabbing(nullptr, kid);
    // Nothing is reported at the call itself. The next frame reports the drop, and the frame after
    // that clears it.
    EXPECT_FALSE(toy->GetDropped());
    Rest(XPoint(0, 0));
    EXPECT_TRUE(toy->GetDropped());
    Rest(XPoint(0, 0));
    EXPECT_FALSE(toy->GetDropped());
    using E = std::pair<EventName, ZuraSprite*>;
    EXPECT_EQ(Events(toy), (std::vector<E>{{eEvent_PutDown, kid}}));
}

TEST_F(GrabTest, EventsOnlyInFullyOpenHosts)
{
    TestZura* tray = MakeHost("tray", XRect(0, 0, 300, 300), m_Room, eOpen_Clicks);
    PlayZura* toy = MakePlay("toy", cToyRect, tray);
    // Without this the grab would move the toy out to the room, as it does with a loose object,
    // and the tray's openness would no longer matter.
    toy->SetAdjValue(eAdjPart, 0);
    Rest(cOnToy);
    Frame(cOnToy, true);
    // A host open for clicks still lets the toy be grabbed; only the events and the sounds are
    // left out.
    EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
    Frame(cOnToy, false);
    EXPECT_TRUE(Events(toy).empty());
    EXPECT_TRUE(toy->m_Foley.empty());
}

TEST_F(GrabTest, SetUsedInARoomReportsADropAndSoundsOnlyAtThrowSpeed)
{
    PlayZura* toy = MakePlay("toy", cToyRect, m_Room);
    PlayZura* kid = MakePlay("kid", XRect(), nullptr);
    // Below the throw speed of 30 a use in a room is silent; at exactly 30 it sounds, the same
    // limit that decides a throw.
    toy->SetSpeed(10);
    toy->SetUsed(kid);
    EXPECT_TRUE(toy->m_Foley.empty());
    toy->SetSpeed(30);
    toy->SetUsed(kid);
    EXPECT_EQ(toy->m_Foley, (std::vector<EFoleySound>{1}));
    Rest(XPoint(0, 0));
    // The drop is reported by the next frame, not by SetUsed itself.
    EXPECT_TRUE(toy->GetDropped());
    // Outside a room (held in another object) the drop sound always plays.
    kid->InitHost(eOpen_Full, false, 0);
    PlayZura* held = MakePlay("held", cToyRect, kid);
    held->SetUsed(kid);
    EXPECT_EQ(held->m_Foley, (std::vector<EFoleySound>{1}));
}

TEST_F(GrabTest, ToyChestEventsWhenAHeldObjectGoesInOrOut)
{
    auto* chest = new Zeduzozad_Frog;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    chest->InitHost(eOpen_Full, false, 0);
    // The case events depend on this global, so it has to name the chest before anything is moved.
    g_Case = chest;
    PlayZura* toy = MakePlay("toy", cToyRect, chest);
    PlayZura* kid = MakePlay("kid", XRect(), nullptr);
    // The character holds the toy while it leaves the chest, and so is the one named in the out
    // event.
    toy->SetGrabbing(kid, nullptr);
    toy->RemInHostExtraCode(*chest, nullptr, nullptr);
    toy->SetGrabbing(nullptr, kid);
    Rest(XPoint(0, 0)); // the previous holder is kid for this frame
    toy->AddInHostExtraCode(*chest);
    // The room is not g_Case, so this call must add no second into event.
    toy->AddInHostExtraCode(*m_Room);
    using E = std::pair<EventName, ZuraSprite*>;
    std::vector<E> chestEvents;
    for (const E& e : Events(toy)) {
        // Grabbing and letting go push events of their own, so only the two kinds for the case are
        // kept for the comparison.
        if (e.first == eEvent_OutOfCase || e.first == eEvent_IntoCase)
            chestEvents.push_back(e);
    }
    EXPECT_EQ(chestEvents, (std::vector<E>{{eEvent_OutOfCase, kid}, {eEvent_IntoCase, kid}}));
    // Cleared so that the pointer to this test's chest does not stay behind for later tests.
    g_Case = nullptr;
}

TEST_F(GrabTest, DrawRectLogKeepsEightFramesNewestFirst)
{
    TestZura* toy = Make("toy", XRect(0, 0, 10, 10), m_Room);
    // Twelve frames go through a log of eight. Entry k then holds 12 - k, so entry 0 has left =
    // 12, entry 7 has left = 5, and the frames 1 to 4 have dropped out.
    for (int i = 1; i <= 12; ++i) {
        toy->PlaceRect(XRect(i, 0, i + 10, 10));
        // The pointer rests far from the toy, so only PlaceRect moves it.
        Rest(XPoint(600, 470));
    }
    ASSERT_EQ(toy->GetDrawRectLog().GetSize(), ZuraSprite::cDrawRectLogSize);
    EXPECT_EQ(toy->GetDrawRectLog(0).left, 12);
    EXPECT_EQ(toy->GetDrawRectLog(7).left, 5);
}

TEST_F(GrabTest, WorldFrameEndsAStaleGrabOnceBothButtonsAreUp)
{
    // Lies in limbo and not in the room.
    PlayZura* toy = MakePlay("toy", cToyRect, m_Limbo);
    toy->SetGrabbing(g_CursorSprite, nullptr);
    Frame(cOnToy, true);
    EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
    // The left button is up, but the right one is down, and that alone keeps the grab alive.
    Frame(cOnToy, false, true);
    EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
    Frame(cOnToy, false, false);
    EXPECT_EQ(toy->GetGrabbing(), nullptr);
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
}

TEST_F(GrabTest, RelativeDragFollowsTheMouseMovement)
{
    PlayZura* toy = MakePlay("toy", cToyRect, m_Room);
    // Switched off, the toy is moved by the steps of the mouse instead of being hung at the
    // pointer. The pointer ends at (125, 95) while the draw point ends elsewhere, at (140, 110).
    toy->m_FollowHoldPoint = false;
    Rest(XPoint(105, 105));
    Frame(XPoint(105, 105), true);
    Frame(XPoint(115, 100), true);
    Frame(XPoint(125, 95), true);
    // The draw point moved by the movement after the first held frame.
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(140, 110));
}

// Adds objects with real filmstrips. The strips are loaded by paths relative to the program
// folder, so their files and the palette are first copied into the sandbox.
class UsedStripTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Cup/Cup.flm", "Art/Sprites/Cup/Cup.flh",
                 "Art/Sprites/Bowl/Bowl.flm", "Art/Sprites/Bowl/Bowl.flh"}) {
            // copy_file does not create folders, and create_directories accepts those that an
            // earlier name already made.
            fs::create_directories((m_Sandbox.Program() / name).parent_path());
            fs::copy_file(built / name, m_Sandbox.Program() / name);
        }
    }

    PlayZura* Cup(Host* host) { return WithStrip("cup", "\\Art\\Sprites\\Cup\\Cup.flm", host); }
    // A strip with DroppedA and RestingA but no UsedA.
    PlayZura* Bowl(Host* host) { return WithStrip("bowl", "\\Art\\Sprites\\Bowl\\Bowl.flm", host); }

    PlayZura* WithStrip(const char* name, const char* path, Host* host)
    {
        PlayZura* zura = MakePlay(name, cToyRect, host);
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(path);
        // Catches a failed load here, where the cause is clear, instead of in a later check on an
        // empty queue.
        EXPECT_TRUE(strip->GetFilmstripLoaded());
        zura->SetFilmstrip(strip);
        return zura;
    }

    // The frames waiting in the strip's playback queue, in order.
    static std::vector<int32_t> Queued(const Filmstrip& strip)
    {
        const Stack* stack = strip.GetPlaybackStack();
        // The entries in use run from the stack pointer up to the stack size, with the top one
        // first. With size 16 and pointer 13 these are slots 13, 14 and 15; with pointer 16 the
        // queue is empty.
        return std::vector<int32_t>(stack->GetStackMemPtr() + stack->GetStackPtr(),
            stack->GetStackMemPtr() + stack->GetStackSize());
    }
};

TEST_F(UsedStripTest, UseQueuesTheUsedGroupsOnceAndSounds)
{
    PlayZura* cup = Cup(m_Room);
    PlayZura* kid = MakePlay("kid", XRect(), nullptr);
    const Stack* stack = cup->GetFilmstrip()->GetPlaybackStack();
    ASSERT_NE(stack, nullptr);
    // Loading alone must queue nothing, or the check after SetUsed would prove nothing.
    EXPECT_TRUE(stack->IsStackEmpty());
    cup->SetUsed(kid);
    EXPECT_FALSE(stack->IsStackEmpty());
    EXPECT_EQ(cup->m_Foley, (std::vector<EFoleySound>{1}));
    // A used strip is not reported as dropped, even in a room.
    Rest(XPoint(0, 0));
    EXPECT_FALSE(cup->GetDropped());
}

TEST_F(UsedStripTest, UseOutsideARoomQueuesTheDroppedGroupsOnceAndAlwaysSounds)
{
    TestZura* box = MakeHost("box", XRect(0, 0, 300, 300), m_Room, eOpen_Full);
    PlayZura* bowl = Bowl(box);
    PlayZura* kid = MakePlay("kid", XRect(), nullptr);
    const Filmstrip& strip = *bowl->GetFilmstrip();
    // A negative index means that the strip has no such group. These checks make sure that
    // Bowl.flm still fits the case before its queue is compared.
    ASSERT_LT(strip.GetCommentIndex("UsedA"), 0);
    const int dropped = strip.GetCommentIndex("DroppedA");
    const int resting = strip.GetCommentIndex("RestingA");
    ASSERT_GE(dropped, 0);
    ASSERT_GE(resting, 0);

    bowl->SetUsed(kid);
    // Both frames of the dropped group, then the first frame of the resting group, in the order in
    // which they will play.
    EXPECT_EQ(Queued(strip), (std::vector<int32_t>{dropped, dropped + 1, resting}));
    EXPECT_EQ(bowl->m_Foley, (std::vector<EFoleySound>{1}));
    // While the queue still plays, a second use sounds but queues nothing.
    bowl->SetUsed(kid);
    EXPECT_EQ(Queued(strip).size(), 3u);
    EXPECT_EQ(bowl->m_Foley, (std::vector<EFoleySound>{1, 1}));
    // Not a drop by the user: the bowl never lay in a room.
    Rest(XPoint(0, 0));
    EXPECT_FALSE(bowl->GetDropped());

    // The same strip lying in the room is reported as dropped instead, with
    // no groups and no sound below throw speed.
    PlayZura* other = Bowl(m_Room);
    other->SetUsed(kid);
    EXPECT_TRUE(Queued(*other->GetFilmstrip()).empty());
    EXPECT_TRUE(other->m_Foley.empty());
}

// The starter toys from their modules in the program folder, picked up by
// the hand at a point of their picture and carried, in windows of several
// sizes: the hand holds each by its hold point, and the pointer stays over
// the toy's picture (its hold point inside the drawn frame) wherever it goes.
TEST_F(GrabTest, TheStarterToysHangFromThePointerByTheirHoldPoint)
{
    const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
    fs::create_directories(voda);
    const char* const toys[] = {"Plinkbell", "Chirpet", "Leafbook", "Nubbin", "Tinbox", "Tumblecube", "Wobbler"};
    for (const char* name : toys)
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / (std::string(name) + ".toy"),
                      voda / (std::string(name) + ".toy"));
    // Lists the modules, so it has to follow the copying.
    DownloadInfo::LoadAll();
    const XRect shells[] = {XRect(0, 0, 640, 480), XRect(0, 0, 800, 600), XRect(0, 0, 1024, 768)};
    for (const XRect& shell : shells) {
        g_ShlGlobals->SetShlRect(shell);
        m_Room->SetWorldBoundary(shell);
        // The second place follows the window's lower right corner: (540, 400) at 640 x 480 and
        // (924, 688) at 1024 x 768.
        const XPoint places[] = {XPoint(200, 200), XPoint(shell.right - 100, shell.bottom - 80)};
        for (const char* name : toys) {
            for (const XPoint& place : places) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(place.x) + "," + std::to_string(place.y) +
                             " in " + std::to_string(shell.right) + "x" + std::to_string(shell.bottom));
                const std::string path = std::string("\\Resource\\Voda\\") + name + ".toy";
                ToySprite* toy = XDownload::NewVoda(path.c_str(), 0);
                ASSERT_NE(toy, nullptr);
                toy->InitToy(true, nullptr);
                g_Oberon.MoveZuraToHere(*toy, -1);
                ASSERT_NE(toy->GetFilmstrip(), nullptr);
                // With physics off, only the hand moves the toy.
                toy->SetPhysical(false);
                toy->SetDrawPoint(place);
                // Pressed a little off its middle, then carried about.
                const XRect at = toy->GetDrawRect();
                // A third of the way in from the left and the top: edges at 100 and 160 give (200
                // + 160) / 3 = 120.
                const XPoint press((at.left * 2 + at.right) / 3, (at.top * 2 + at.bottom) / 3);
                Rest(press);
                Frame(press, true);
                ASSERT_EQ(toy->GetGrabbing(), g_CursorSprite);
                // First without any movement, then a small step, then a jump to a fixed point that
                // may be far away.
                for (const XPoint& to : {press, XPoint(press.x + 37, press.y - 21), XPoint(150, 160)}) {
                    Frame(to, true);
                    EXPECT_EQ(toy->GetHoldPoint(), to);
                    EXPECT_TRUE(xrect::Inside(to, toy->GetDrawRect()))
                        << "pointer " << to.x << "," << to.y << " toy " << toy->GetDrawRect().left << ","
                        << toy->GetDrawRect().top << "-" << toy->GetDrawRect().right << ","
                        << toy->GetDrawRect().bottom;
                }
                // Let go where it was last carried to, so the toy is put down and not thrown.
                Frame(XPoint(150, 160), false);
                Rest(XPoint(150, 160));
                // Marked here and followed by one run of the world, so that this toy is dealt with
                // before the next one is made and pressed.
                toy->SetShouldIBeDeleted(true);
                g_Oberon.Run();
            }
        }
    }
}

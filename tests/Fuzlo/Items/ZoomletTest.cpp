// The Zoomlet toy car: the speed ramp under the arrow keys and the rests
// after them, the turns by key at each heading, the edge answer self-driven
// and its absence under the keys, pushing small toys, the horn kept and its
// events, grab and drop, and falling by the smooth horizon.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Foundation/XSystem.h"
#include "Items/ToyValues.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sprite_Auto_R1.h"
#include "World/Area.h"
#include "ItemsFixture.h"

namespace items {
namespace {

// A car that logs the index of each sound it asks for, so tests can check which sounds were
// played, and how many, without listening.
class TestCar : public Sprite_Auto_R1 {
public:
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(index);
        // Calls the ZuraSprite version directly, after the index has been logged.
        return ZuraSprite::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    // Mutable because the overridden method is const and still has to add to the log.
    mutable std::vector<int> m_Sounds;
};

// A small toy the car may push.
class Pushed : public ToySprite {
public:
    Pushed(const XRect& rect, int size)
    {
        PlaceDrawRect(rect);
        SetAdjValue(eAdjSize, size);
        SetPhysical(false);
    }
    // Only notes who used the toy. A null m_UsedBy afterwards therefore means that the car did not
    // use it.
    void SetUsed(ZuraSprite* user) override { m_UsedBy = user; }
    ZuraSprite* m_UsedBy = nullptr;
};

// Builds a strip with the group names the car looks up: five for each of the four headings and
// eight turns, 28 rows in all. Every frame is 64 x 52, the size of the car's draw rectangle.
std::vector<StripRow> CarRows()
{
    std::vector<StripRow> rows;
    for (const char* h : {"SE", "SW", "NW", "NE"}) {
        for (const char* state : {"Grabbed", "Dropped", "Resting"})
            rows.push_back({std::string(state) + h, 1, XRect(0, 0, 64, 52)});
        rows.push_back({std::string("Driving") + h, 4, XRect(0, 0, 64, 52)});
        rows.push_back({std::string("Beeping") + h, 3, XRect(0, 0, 64, 52)});
    }
    // Each name joins the old heading and the new one. The first four are the right turns,
    // clockwise on the screen, and the last four the left turns.
    for (const char* t : {"SESW", "SWNW", "NWNE", "NESE", "SENE", "NENW", "NWSW", "SWSE"})
        rows.push_back({std::string("Turning") + t, 3, XRect(0, 0, 64, 52)});
    return rows;
}

class ZoomletTest : public ItemsTest {
protected:
    void SetUp() override
    {
        // The backend is installed before the base fixture sets itself up, and the car is made
        // last, when the room and its boundary are ready.
        m_Backend = &plat::InstallHeadlessBackend();
        ItemsTest::SetUp();
        // The edge tests rely on these numbers: the car is stopped at x = 840 on the right and at
        // x = -200 on the left.
        m_Room->SetWorldBoundary(XRect(-200, -300, 840, 680));
        m_Car = NewCar();
    }

    void TearDown() override
    {
        // Releases the four arrow keys, since some tests end with one held and the next test must
        // not start with it down.
        for (int key : {37, 38, 39, 40})
            m_Backend->SetKeyDown(key, false);
        ItemsTest::TearDown();
    }

    TestCar* NewCar()
    {
        auto* car = new TestCar;
        GiveStrip(*car, CarRows());
        car->InitToy(true, nullptr);
        car->InitToyExtraCode(true, nullptr);
        car->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*car, -1);
        car->SetDrawRect(XRect(288, 200, 352, 252));
        return car;
    }

    void Key(int key, bool down) { m_Backend->SetKeyDown(key, down); }

    // One frame of the car as the world runs it: the strip may step again.
    void Frame()
    {
        m_Car->RunAlways();
        m_Car->RunUpdate();
    }

    // The name is written to a local buffer; returning a std::string copies it before the buffer
    // goes away.
    std::string Group() const
    {
        char name[256] = {};
        return m_Car->GetFilmstrip()->GetCurrentGroup(name);
    }

    // Counts one kind of event in the shared log. The log is not cleared here, so a test clears it
    // before the step it measures.
    static int Events(EventName event)
    {
        int n = 0;
        for (const PushedEvent& e : PushedEventLog())
            n += e.event == event ? 1 : 0;
        return n;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    TestCar* m_Car = nullptr;
};

TEST_F(ZoomletTest, UpHeldRampsToTenAndDrivesThenItSlowsAndRestsBeforeDrivingItself)
{
    Key(Sprite_Auto_R1::cKeyUp, true);
    double last = 0;
    // Steps of 0.5 need 20 frames to reach 10, so 40 frames leave room for those in which the
    // speed stays the same.
    for (int i = 0; i < 40; ++i) {
        const XPoint before = m_Car->GetDrawPoint();
        Frame();
        const double s = m_Car->m_CarSpeed;
        EXPECT_TRUE(s == last || s == last + 0.5) << i << ": " << last << " -> " << s;
        last = s;
        // Heading south-west: s pixels left and down.
        const XPoint after = m_Car->GetDrawPoint();
        // The cast drops the half: at speed 2.5 the car moves 2 pixels left and 2 down.
        EXPECT_EQ(after.x - before.x, -static_cast<int>(s)) << i;
        EXPECT_EQ(after.y - before.y, static_cast<int>(s)) << i;
        // Puts the car back to the right before it nears the left edge, which would upset the
        // measured steps. This comes after the checks, so the jump is not measured.
        if (after.x < 100)
            m_Car->SetDrawRect(XRect(588, 100, 652, 152));
    }
    EXPECT_EQ(last, 10.0);
    // While the key is held the count stays at its full value; it runs down only after the
    // release.
    EXPECT_EQ(m_Car->m_KeyboardCount, Sprite_Auto_R1::cKeyboardRests);

    Key(Sprite_Auto_R1::cKeyUp, false);
    int rests = 0;
    for (int i = 0; i < 400 && m_Car->m_KeyboardCount > 0; ++i) {
        const int goal = m_Car->m_Goal;
        Frame();
        EXPECT_LE(m_Car->m_CarSpeed, last);
        last = m_Car->m_CarSpeed;
        // Counts the entries into a rest and not the frames spent in it, by comparing the goal
        // before and after the frame.
        rests += goal != eAutoGoal_Rest && m_Car->m_Goal == eAutoGoal_Rest ? 1 : 0;
    }
    EXPECT_EQ(m_Car->m_KeyboardCount, 0);
    EXPECT_EQ(m_Car->m_CarSpeed, 0.0);
    EXPECT_GE(rests, 1);
}

TEST_F(ZoomletTest, RightAndLeftTurnByTheTableAtEveryHeadingAndTellTheCharacters)
{
    // Headings run 0 SE, 1 SW, 2 NW, 3 NE. Right adds one and left takes one away, wrapping round:
    // right from 3 gives 0, left from 0 gives 3.
    struct Case {
        int heading, key, next;
        const char* group;
    } const cases[] = {
        {0, Sprite_Auto_R1::cKeyRight, 1, "TurningSESW"}, {0, Sprite_Auto_R1::cKeyLeft, 3, "TurningSENE"},
        {1, Sprite_Auto_R1::cKeyRight, 2, "TurningSWNW"}, {1, Sprite_Auto_R1::cKeyLeft, 0, "TurningSWSE"},
        {2, Sprite_Auto_R1::cKeyRight, 3, "TurningNWNE"}, {2, Sprite_Auto_R1::cKeyLeft, 1, "TurningNWSW"},
        {3, Sprite_Auto_R1::cKeyRight, 0, "TurningNESE"}, {3, Sprite_Auto_R1::cKeyLeft, 2, "TurningNENW"},
    };
    for (const Case& c : cases) {
        m_Car->m_Heading = c.heading;
        m_Car->m_CarSpeed = 10;
        // Asks for a new goal with an empty queue and a reset strip, so nothing of the previous
        // turn carries over and the key decides what comes next.
        m_Car->m_NeedGoal = true;
        m_Car->m_GoalQueue.RemoveAll();
        m_Car->GetFilmstrip()->Reset(false);
        PushedEventLog().clear();
        Key(c.key, true);
        std::string turning;
        for (int i = 0; i < 30 && turning.empty(); ++i) {
            Frame();
            // The group is read in the very frame in which the heading changes, while the turn is
            // still showing; the loop then ends.
            if (m_Car->m_Heading != c.heading)
                turning = Group();
        }
        Key(c.key, false);
        EXPECT_EQ(m_Car->m_Heading, c.next) << c.group;
        EXPECT_EQ(turning, c.group);
        EXPECT_EQ(Events(eEvent_Appeared), 1) << c.group;
        // Back to the start, so that the distance driven over eight cases does not bring the car
        // to an edge.
        m_Car->SetDrawRect(XRect(288, 200, 352, 252));
    }
}

TEST_F(ZoomletTest, SelfDrivenItAnswersAnEdgeAndUnderTheKeysItStaysPressedAgainstIt)
{
    // Heading south-east at 10, one step from the world's right edge.
    m_Car->m_Heading = 0;
    // Goal, speed and strip are set by hand so that the next frame is a driving step and no new
    // goal is chosen first.
    m_Car->m_Goal = eAutoGoal_Forward;
    m_Car->m_NeedGoal = false;
    m_Car->m_CarSpeed = 10;
    m_Car->GetFilmstrip()->PushGroup("DrivingSE", false);
    m_Car->SetDrawRect(XRect(770, 300, 834, 352));
    m_Car->m_Sounds.clear();
    Frame();
    // The right side is at 834 and a step of 10 would take it to 844, so the car is set back to
    // 840.
    EXPECT_EQ(m_Car->GetDrawRect().right, 840);
    EXPECT_EQ(m_Car->m_CarSpeed, 0.0);
    ASSERT_EQ(m_Car->m_GoalQueue.GetSize(), 3);
    // The current goal is dropped and the answer waits in the queue: brake, back away, then turn.
    EXPECT_EQ(m_Car->m_Goal, eAutoGoal_None);
    EXPECT_EQ(m_Car->m_GoalQueue[0], eAutoGoal_Brake);
    EXPECT_EQ(m_Car->m_GoalQueue[1], eAutoGoal_Reverse);
    EXPECT_EQ(m_Car->m_GoalQueue[2], eAutoGoal_Turn);
    int bumps = 0;
    // There are three bump sounds in a row from cSoundBump; whichever is chosen, exactly one must
    // play.
    for (int s : m_Car->m_Sounds)
        bumps += s >= Sprite_Auto_R1::cSoundBump && s < Sprite_Auto_R1::cSoundBump + 3 ? 1 : 0;
    EXPECT_EQ(bumps, 1);

    // Backing into an edge leads forward instead.
    m_Car->m_Goal = eAutoGoal_Reverse;
    m_Car->m_NeedGoal = false;
    m_Car->m_CarSpeed = -10;
    m_Car->m_SoundPause = 5;
    m_Car->GetFilmstrip()->PushGroup("DrivingSE", false);
    // Reversing while headed south-east moves the car left: -195 - 10 would be -205, so it is held
    // at -200.
    m_Car->SetDrawRect(XRect(-195, 300, -131, 352));
    m_Car->m_GoalQueue.RemoveAll();
    Frame();
    EXPECT_EQ(m_Car->GetDrawRect().left, -200);
    EXPECT_EQ(m_Car->m_GoalQueue[1], eAutoGoal_Forward);

    // Driven by the keys: pressed against the edge, silent, still at speed.
    m_Car->m_KeyboardCount = 20;
    m_Car->m_Goal = eAutoGoal_Forward;
    m_Car->m_NeedGoal = false;
    m_Car->m_CarSpeed = 10;
    m_Car->m_SoundPause = 5;
    m_Car->m_Sounds.clear();
    Key(Sprite_Auto_R1::cKeyUp, true);
    m_Car->GetFilmstrip()->PushGroup("DrivingSE", false);
    m_Car->SetDrawRect(XRect(770, 300, 834, 352));
    Frame();
    EXPECT_EQ(m_Car->GetDrawRect().right, 840);
    // The speed stays at 10, where the self-driven car above was stopped at 0.
    EXPECT_EQ(m_Car->m_CarSpeed, 10.0);
    EXPECT_TRUE(m_Car->m_Sounds.empty());
}

TEST_F(ZoomletTest, ItPushesASmallToyAlongItsWayAndABigOneTurnsItBackUnpushed)
{
    // A push is twice the car's speed, with its sign: 10 gives 20, -10 gives -20. Size 99 is still
    // pushed and size 100 is not.
    struct Case {
        double speed;
        int size;
        double pushed;  // signed length along the heading
    } const cases[] = {{10, 30, 20}, {20, 99, 40}, {-10, 30, -20}, {10, 100, 0}};
    for (const Case& c : cases) {
        auto* toy = new Pushed(XRect(300, 230, 330, 260), c.size);
        toy->InitToy(true, nullptr);
        // Set again after InitToy, so that the size of the case holds whatever the init call did
        // to it.
        toy->SetAdjValue(eAdjSize, c.size);
        g_Oberon.MoveZuraToHere(*toy, -1);
        m_Car->m_Heading = 0;
        m_Car->m_CarSpeed = c.speed;
        // No pause, or BumpLove() would skip its test; and no keyboard count, so the car is
        // self-driven.
        m_Car->m_BumpPause = 0;
        m_Car->m_KeyboardCount = 0;
        m_Car->m_Sounds.clear();
        m_Car->BumpLove();
        const XTPoint<double> v = toy->GetVelocity();
        const double length = std::hypot(v.x, v.y);
        EXPECT_NEAR(length, std::abs(c.pushed), 0.01) << c.size;
        if (c.pushed != 0) {
            // Along south-east (or against it), half a radian at most aside.
            const double along = (v.x + v.y) / std::sqrt(2.0) / c.pushed;
            EXPECT_GT(along, std::cos(0.5) * std::abs(c.pushed) / std::abs(c.pushed) - 0.01) << c.speed;
            EXPECT_EQ(toy->m_UsedBy, m_Car);
        } else {
            EXPECT_EQ(toy->m_UsedBy, nullptr);
        }
        EXPECT_EQ(m_Car->m_BumpPause, Sprite_Auto_R1::cBumpPause);
        // Big or small, the toy stops the car, costs one sound and starts the pause.
        EXPECT_EQ(m_Car->m_CarSpeed, 0.0) << "turned back";
        EXPECT_EQ(m_Car->m_Sounds.size(), 1u);
        Discard(*toy);
    }
    // The pause skips the test for the next 20 frames.
    m_Car->m_Sounds.clear();
    m_Car->BumpLove();
    EXPECT_TRUE(m_Car->m_Sounds.empty());
    EXPECT_EQ(m_Car->m_BumpPause, Sprite_Auto_R1::cBumpPause - 1);
}

TEST_F(ZoomletTest, TheHornIsKeptUnderItsKeyAndHonksWithItsEvent)
{
    // A horn of -1 in the table means that the stored number is refused and the car keeps the one
    // it drew: 11 is accepted, 12 and -1 are not.
    struct Case {
        int stored, horn;
    } const cases[] = {{7, 7}, {11, 11}, {12, -1}, {-1, -1}};
    for (const Case& c : cases) {
        TestCar* car = NewCar();
        // NewCar() has already drawn a horn as for a new toy. The later call with false reads the
        // stored one, so the two can be compared.
        const int drawn = car->m_Horn;
        int32_t stored = c.stored;
        toyvalues::Write(car->HornKey(), &stored, sizeof stored);
        car->InitToyExtraCode(false, nullptr);
        EXPECT_EQ(car->m_Horn, c.horn < 0 ? drawn : c.horn) << c.stored;
        // Removes the stored value so that it cannot reach a later case or test.
        toyvalues::Delete(car->HornKey());
    }
    for (int horn : {7, 11}) {
        m_Car->m_Horn = horn;
        m_Car->m_Sounds.clear();
        PushedEventLog().clear();
        // Jumps straight to the horn frame for heading 1, south-west, the way a new car faces, so
        // one frame is enough to honk.
        m_Car->GetFilmstrip()->JumpCut(m_Car->m_HornFrames[1]);
        m_Car->m_SoundPause = 5;
        m_Car->m_NeedGoal = false;
        m_Car->m_Goal = eAutoGoal_None;
        Frame();
        ASSERT_FALSE(m_Car->m_Sounds.empty());
        EXPECT_EQ(m_Car->m_Sounds[0], Sprite_Auto_R1::cSoundHorn + horn);
        // Horn 11 pushes the loud event; horn 7 pushes the ordinary one.
        EXPECT_EQ(Events(horn == 11 ? Sprite_Auto_R1::cLoudHornEvent : eEvent_Appeared), 1) << horn;
    }
}

TEST_F(ZoomletTest, GrabbedItStopsDroppedItBrakesAndItsSpeedIsAlwaysTen)
{
    m_Car->m_CarSpeed = 5;
    m_Car->m_GoalQueue.Append(eAutoGoal_Forward);
    m_Car->SetGrabbing(g_CursorSprite, nullptr);
    m_Car->RunClicksGrabbed("whatever");
    EXPECT_EQ(Group(), "GrabbedSW");
    EXPECT_EQ(m_Car->m_GoalQueue.GetSize(), 0);
    EXPECT_EQ(m_Car->m_CarSpeed, 0.0);
    // GetSpeed() is separate from m_CarSpeed: it answers 10 even though the car has just been
    // stopped.
    EXPECT_EQ(m_Car->GetSpeed(), 10.0);
    m_Car->SetGrabbing(nullptr, g_CursorSprite);
    m_Car->RunClicksDropped(nullptr, nullptr);
    // The grab emptied the queue, so the brake put there by the drop is its only entry.
    ASSERT_EQ(m_Car->m_GoalQueue.GetSize(), 1);
    EXPECT_EQ(m_Car->m_GoalQueue[0], eAutoGoal_Brake);
    EXPECT_TRUE(m_Car->m_NeedGoal);
    EXPECT_EQ(m_Car->GetSpeed(), 10.0);
}

TEST_F(ZoomletTest, DroppedAboveTheSmoothHorizonItFallsAndBelowItLiesStill)
{
    // The plain room's smooth horizon is its top line, 0.
    struct Case {
        XRect at;
        bool falls;
    } const cases[] = {{XRect(288, -80, 352, -28), true}, {XRect(288, 320, 352, 372), false}};
    for (const Case& c : cases) {
        m_Car->SetDrawRect(c.at);
        m_Car->SetSpeed(0);
        // Held a moment ago and not held now: this is how the car looks to DoPhysics() just after
        // a drop, when it decides whether to fall.
        m_Car->m_PrevGrabbing = g_CursorSprite;
        m_Car->DoPhysics();
        EXPECT_EQ(m_Car->m_CarFalling, c.falls) << c.at.top;
        // Cleared so that the landing check below is not taken for another drop.
        m_Car->m_PrevGrabbing = nullptr;
    }
    // Still, with its bottom past the horizon, it lands.
    m_Car->m_CarFalling = true;
    m_Car->SetSpeed(0);
    // The top at -20 is above the horizon and the bottom at 32 below it, so it is the bottom that
    // decides the landing.
    m_Car->SetDrawRect(XRect(288, -20, 352, 32));
    m_Car->DoPhysics();
    EXPECT_FALSE(m_Car->m_CarFalling);
}

} // namespace
} // namespace items

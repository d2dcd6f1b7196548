// Toys the player shakes, swings and pours: the dancing toy's pom-pom on its
// springy cord, the watering can over toys and babies, and the rattle.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Items/Sprite_Danc.h"
#include "Items/Sprite_PPom.h"
#include "Items/Sprite_Rattle.h"
#include "Items/Sprite_WCan.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "ItemsFixture.h"

namespace {

using items::ItemsTest;

// A character that may pass for a baby and records the events it gets.
class HandToyChrz : public CharacterSprite {
public:
    // BabyAt leaves `baby` at its default, so the characters these tests make pass for babies.
    explicit HandToyChrz(const XRect& rect, bool baby = true) : m_Baby(baby) { PlaceDrawRect(rect); }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool GetIsBaby() const override { return m_Baby; }
    // Keeps the event instead of handing it to CharacterSprite, so nothing reacts to it and the
    // tests read in m_Events exactly what was pushed, in order.
    void PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* other) override
    {
        m_Events.push_back({event, subject, other});
    }
    // The pointers are borrowed, not owned. They are good for identity checks while the sprites
    // live.
    struct Got {
        EventName event;
        ZuraSprite* subject;
        ZuraSprite* other;
    };
    bool m_Baby;
    std::vector<Got> m_Events;
    // GetBiorhythms returns a reference, so the list needs a home that lasts as long as the
    // character; it stays empty here.
    zqvector<XBrain> m_Brains;
};

// Notes each foley request in a list instead of playing it, so a test can count sounds and check
// their kinds. HandToysTest::Pom casts to this type and relies on TestDancer making it.
class TestPom : public Sprite_PPom {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    std::vector<EFoleySound> m_Foley;
};

class TestDancer : public Sprite_Danc {
public:
    // The hook through which the toy gets its pom-pom. Returning null gives a toy without one, a
    // state the toy has to live with in its update and its drawing.
    ToySprite* NewPPom() override { return m_MakesPom ? new TestPom : nullptr; }
    bool m_MakesPom = true;
};

// Collects the can's foley kinds without playing them: an empty list means that no pouring sound
// was asked for.
class TestCan : public Sprite_WCan {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    std::vector<EFoleySound> m_Foley;
};

// Collects the rattle's foley kinds in the same way, one entry for each sound asked for.
class TestRattle : public Sprite_Rattle {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    std::vector<EFoleySound> m_Foley;
};

// A plain toy lying in the room.
class PlainToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class HandToysTest : public ItemsTest {
protected:
    // The globals may still point at a chest or a held sprite of the test. They are cleared before
    // the base teardown so that neither pointer is carried into the next test.
    void TearDown() override
    {
        g_Case = nullptr;
        ZuraSprite::SetUserGrab(nullptr);
        ItemsTest::TearDown();
    }

    // A dancing toy of 40 x 40 with its draw point at (300, 300), lying in
    // the room; its pom-pom of 10 x 10.
    TestDancer* NewDancer(bool withPom = true)
    {
        auto* toy = new TestDancer;
        // Set between construction and InitToy, so that the choice is already made when the toy is
        // set up and asks NewPPom for its pom-pom.
        toy->m_MakesPom = withPom;
        toy->InitToy(true, nullptr);
        // With physics off, the toy's place changes in these tests through the pull on its cord or
        // an explicit SetDrawRect, which lets them compare exact points.
        toy->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawRect(XRect(280, 280, 320, 320));
        // Null when the dancer was made without a pom-pom, so the size is set only if there is
        // one.
        if (ZuraSprite* pom = toy->GetPPom())
            pom->SetDrawRect(XRect(0, 0, 10, 10));
        return toy;
    }

    // One frame of the sprite's own: its strip may step once.
    static void Frame(ZuraSprite& sprite)
    {
        // Tests that depend on a strip advancing need both calls in this order; those that watch
        // just positions call RunUpdate alone.
        sprite.RunAlways();
        sprite.RunUpdate();
    }

    // The cast is unchecked and the pointer is dereferenced at once, so the toy must still have
    // its pom-pom: not for NewDancer(false), nor after the pom-pom was deleted.
    static TestPom& Pom(TestDancer& toy) { return *static_cast<TestPom*>(toy.GetPPom()); }

    static void Mouse(const XPoint& at)
    {
        // The newest point moves back one slot before it is overwritten. In the other order both
        // slots would hold `at` and the movement between the two frames would be lost.
        g_ShlGlobals->m_mouseHistory[1] = g_ShlGlobals->m_mouseHistory[0];
        g_ShlGlobals->m_mouseHistory[0] = at;
    }

    // The events of the log about the sprite, in order.
    static std::vector<EventName> EventsAbout(const ZuraSprite* about)
    {
        // Filters the shared log by the sprite an event is about, not by the `other` one involved.
        // Events pushed during a test's setup count too unless the test clears the log first.
        std::vector<EventName> out;
        for (const PushedEvent& e : PushedEventLog())
            if (e.object == about)
                out.push_back(e.event);
        return out;
    }

    // The can held by the hand with its rectangle at `rect`; it stays where
    // it is held.
    TestCan* HeldCan(const XRect& rect)
    {
        auto* can = new TestCan;
        can->InitToy(true, nullptr);
        can->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*can, -1);
        // The strip's frames get the size of `rect` moved to the origin, so every row shows the
        // can equally large. A can at (100, 100, 180, 160) has frames of 80 x 60.
        const XRect frame(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        GiveStrip(*can, {{"RestingA", 1, frame}, {"PourA", 2, frame}, {"PourB", 2, frame}, {"PourC", 1, frame}});
        can->SetDrawRect(rect);
        can->m_FollowHoldPoint = false;
        // Being held is what allows the can to pour; the same can left on the floor does nothing
        // when updated.
        can->SetGrabbing(g_CursorSprite, nullptr);
        return can;
    }

    PlainToy* ToyAt(const XRect& rect)
    {
        auto* toy = new PlainToy;
        toy->InitToy(true, nullptr);
        toy->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawRect(rect);
        // Starts the toy dry, so that a liquid value of 1 later means exactly one wetting.
        toy->SetAdjValue(eAdjLiquid, 0);
        return toy;
    }

    HandToyChrz* BabyAt(const XRect& rect)
    {
        // A character goes through AddZura before it is moved into the room, where the toys above
        // go through InitToy. The world's list holds it afterwards; the caller keeps a plain
        // pointer.
        auto* baby = new HandToyChrz(rect);
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        return baby;
    }
};

// ---- the dancing toy ----

TEST_F(HandToysTest, APomPomLeftAloneSettlesAtTheRestPointOfItsPhase)
{
    TestDancer* toy = NewDancer();
    const double phase = toy->m_SwayPhase;
    // The starting phase is a whole number from 0 to 19, used as radians, so the rest point
    // differs from toy to toy and the test computes it from the phase it finds.
    EXPECT_EQ(phase, std::floor(phase));
    EXPECT_GE(phase, 0.0);
    EXPECT_LT(phase, 20.0);
    ASSERT_NE(toy->GetPPom(), nullptr);
    EXPECT_EQ(toy->GetPPom()->GetInHostZura(), toy) << "the pom-pom lives in the toy's own host";
    XPoint last;
    int still = 0;
    for (int frame = 0; frame < 200; ++frame) {
        toy->RunUpdate();
        const XPoint now = toy->GetPPom()->GetDrawPoint();
        // Counts unbroken frames without movement; a single moved pixel starts the count again.
        still = now == last ? still + 1 : 0;
        last = now;
    }
    EXPECT_EQ(toy->m_SwayPhase, phase) << "the phase moves only while the pom-pom is held";
    // The rest point lies on a small ellipse around the hanging point (300, 210), 60 wide and 10
    // high to each side. Phase 0 gives (360, 210), phase 3 about (240.6, 211.4).
    EXPECT_NEAR(toy->m_PPomX, 300 + 60 * std::cos(phase), 1.0);
    EXPECT_NEAR(toy->m_PPomY, 210 + 10 * std::sin(phase), 1.0);
    // Compared exactly: the speed has to be set to zero in the end, not just fade toward it.
    EXPECT_EQ(toy->m_PPomSpeed, 0.0);
    EXPECT_GT(still, 100) << "the drawn pom-pom stops once its speed falls below a quarter pixel";
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(300, 300));
}

TEST_F(HandToysTest, DraggingThePomPomInsideTheEllipseMovesOnlyThePomPom)
{
    TestDancer* toy = NewDancer();
    TestPom& pom = Pom(*toy);
    const double phase = toy->m_SwayPhase;
    pom.SetGrabbing(g_CursorSprite, nullptr);
    // The hanging point is (300, 210); the limit is 120 sideways, 40 up.
    const XPoint inside[] = {XPoint(419, 210), XPoint(300, 171), XPoint(200, 230)};
    // All three points are close to the limit but inside it. The sum of (dx / 120)² and (dy / 40)²
    // is about 0.98, 0.95 and 0.94, where 1 is the edge.
    double expected = phase;
    for (const XPoint& at : inside) {
        Mouse(at);
        toy->RunUpdate();
        // Each held update advances the phase by one step and wraps it to at most pi. A loop is
        // needed because the first phase can be several turns up: 19 comes down through 12.72 and
        // 6.43 to 0.15.
        expected += Sprite_Danc::cSwayStep;
        while (expected > std::numbers::pi)
            expected -= 2 * std::numbers::pi;
        EXPECT_EQ(toy->GetDrawPoint(), XPoint(300, 300)) << at.x << "," << at.y;
        EXPECT_EQ(pom.GetDrawPoint(), at);
        EXPECT_DOUBLE_EQ(toy->m_SwayPhase, expected);
    }
}

TEST_F(HandToysTest, DraggingBeyondTheEllipsePullsTheToyAndABabyHoldingItLetsGo)
{
    TestDancer* toy = NewDancer();
    TestPom& pom = Pom(*toy);
    pom.SetGrabbing(g_CursorSprite, nullptr);
    // 150 to the right of the hanging point (300, 210): 30 beyond the limit.
    Mouse(XPoint(450, 210));
    // The toy moves by the 30 pixels of excess, and its hanging point goes along to (330, 210).
    // The edge is then at 330 + 120 = 450, just where the pointer holds the pom-pom.
    toy->RunUpdate();
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(330, 300));
    EXPECT_NEAR(toy->GetSpeed(), 30.0, 0.01) << "the excess as speed toward the pom-pom";
    EXPECT_NEAR(toy->GetAngle(), 0.0, 1e-6);
    EXPECT_NEAR(toy->m_PPomX, 450.0, 0.01) << "the pom-pom stays on the edge where it is held";

    // A baby holding the toy lets go of it when the pull drags the toy.
    auto* baby = BabyAt(XRect(100, 250, 200, 400));
    // Makes the baby the toy's holder, which the toy reports through GetShifting. The assertion
    // below makes sure that there is a hold to lose.
    baby->SetControlSprite(toy, EShiftMode{}, EStackMode{}, 0, 0);
    ASSERT_EQ(toy->GetShifting(), baby);
    // Measured from the hanging point that the first pull left at x 330: 480 is 150 away, again 30
    // too far, so the toy goes on to 360.
    Mouse(XPoint(480, 210));
    toy->RunUpdate();
    EXPECT_EQ(toy->GetDrawPoint().x, 360);
    EXPECT_EQ(baby->GetControlSprite(), nullptr) << "the baby let go";
    EXPECT_EQ(toy->GetShifting(), nullptr);
}

TEST_F(HandToysTest, AHardThrowStopsAtTheEdgeAndSpringsBack)
{
    TestDancer* toy = NewDancer();
    // The throw is set up by hand: from the hanging point, direction 0 (to the right), 200 pixels
    // a frame. Unchecked, one update would carry the pom-pom to x 500; the edge is at 420.
    toy->m_PPomX = 300;
    toy->m_PPomY = 210;
    toy->m_PPomDirection = 0;
    toy->m_PPomSpeed = 200;
    toy->RunUpdate();
    EXPECT_EQ(Pom(*toy).GetDrawPoint(), XPoint(420, 210)) << "stopped on the edge of the ellipse";
    double furthest = toy->m_PPomX;
    double nearest = toy->m_PPomX;
    for (int frame = 0; frame < 40; ++frame) {
        toy->RunUpdate();
        furthest = std::max(furthest, toy->m_PPomX);
        nearest = std::min(nearest, toy->m_PPomX);
    }
    EXPECT_LE(furthest, 420.0 + 1e-6) << "never past the edge";
    // The rest point's x is 300 + 60 * cos(phase), at most 360, so a pom-pom on its way back
    // passes 370 whatever phase this toy drew.
    EXPECT_LT(nearest, 370.0) << "sprung back toward the rest point";
}

TEST_F(HandToysTest, TheCordStartsAtItsLowerEndAndALevelTieIsTakenOnePixelLower)
{
    TestDancer* toy = NewDancer();
    struct Case {
        double pomY;
        XPoint lower, upper;
    } const cases[] = {
        {210.7, XPoint(300, 300), XPoint(300, 210)}, // pom-pom above the toy
        {300.0, XPoint(300, 301), XPoint(300, 300)}, // level: the tie one lower
        {350.0, XPoint(300, 350), XPoint(300, 300)}, // pom-pom below the toy
    };
    for (const Case& c : cases) {
        // Set directly and without an update, so the simulation cannot move the pom-pom before the
        // ends are read. The 210.7 of the first case comes out as 210: the fraction is cut off,
        // not rounded.
        toy->m_PPomX = 300;
        toy->m_PPomY = c.pomY;
        XPoint lower;
        XPoint upper;
        // One end is the middle of the toy's rectangle, the other the pom-pom, sorted so that
        // `lower` has the larger y. On a tie the extra pixel keeps the cord from having no height.
        toy->GetCordEnds(toy->GetDrawRect(), lower, upper);
        EXPECT_EQ(lower, c.lower) << c.pomY;
        EXPECT_EQ(upper, c.upper) << c.pomY;
    }
}

TEST_F(HandToysTest, InAClosedContainerThePomPomSleepsAndOutOfItHangsAtTheHangingPoint)
{
    TestDancer* toy = NewDancer();
    TestZura* box = MakeHost("box", XRect(0, 0, 400, 400), m_Room, eOpen_Closed);
    g_Oberon.MoveZuraToHost(*toy, *box, -1);
    EXPECT_EQ(toy->GetHostOpen(), eOpen_Closed);
    const XPoint before = Pom(*toy).GetDrawPoint();
    // The update is given to the closed box, the toy's host, and must leave the pom-pom inside
    // where it was.
    box->RunUpdate();
    EXPECT_EQ(Pom(*toy).GetDrawPoint(), before);
    // The toy gets its new place while still in the box: draw point (100, 400), hanging point 90
    // above it at (100, 310). Coming out then puts the pom-pom there at once, with no update in
    // between.
    toy->SetDrawRect(XRect(80, 380, 120, 420));
    g_Oberon.MoveZuraToHere(*toy, -1);
    EXPECT_EQ(toy->GetHostOpen(), eOpen_Full);
    EXPECT_EQ(toy->m_PPomX, 100.0);
    EXPECT_EQ(toy->m_PPomY, 310.0);
    EXPECT_EQ(Pom(*toy).GetDrawPoint(), XPoint(100, 310));
}

TEST_F(HandToysTest, GrabsDropsThrowsAndChestTripsReachTheCharactersTwice)
{
    TestDancer* toy = NewDancer();
    ZuraSprite* pom = toy->GetPPom();
    // A full grab and release by the hand. Each SetGrabbing is followed by its clicks call, which
    // is what makes the toy take note of the change; without it the later events would not name
    // the cursor.
    toy->SetGrabbing(g_CursorSprite, nullptr);
    toy->RunClicksGrabbed(nullptr);
    toy->SetGrabbing(nullptr, g_CursorSprite);
    toy->RunClicks(); // the cursor becomes the one that let go
    // Drops the pick-up events of the setup, so that the log starts with the first drop.
    PushedEventLog().clear();
    // The speed at the moment of the drop decides the event: at 0 the toy is put down, at 40 it is
    // thrown.
    toy->SetSpeed(0);
    toy->RunClicksDropped(nullptr, nullptr);
    toy->SetSpeed(40);
    toy->RunClicksDropped(nullptr, nullptr);
    auto* chest = new Zeduzozad_Frog;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    chest->InitHost(eOpen_Full, false, 0);
    // The world must know this host as the chest before the toy is moved, since going in and out
    // is reported for the chest.
    g_Case = chest;
    g_Oberon.MoveZuraToHost(*toy, *chest, -1);
    toy->SetGrabbing(g_CursorSprite, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    const std::vector<EventName> expected = {eEvent_PutDown, eEvent_Thrown, eEvent_IntoCase, eEvent_OutOfCase};
    EXPECT_EQ(EventsAbout(toy), expected);
    // Each event is pushed once about the toy and once about its pom-pom, in the same order, so
    // both lists must match.
    EXPECT_EQ(EventsAbout(pom), expected);
    for (const PushedEvent& e : PushedEventLog())
        EXPECT_EQ(e.other, g_CursorSprite) << e.event;
}

TEST_F(HandToysTest, APickUpRelaysTheGrabAboutThePomPom)
{
    TestDancer* toy = NewDancer();
    toy->SetGrabbing(g_CursorSprite, nullptr);
    toy->RunClicksGrabbed(nullptr);
    // The log is not cleared beforehand, so this also shows that making the dancer pushes no event
    // about it or its pom-pom.
    EXPECT_EQ(EventsAbout(toy), std::vector<EventName>{eEvent_PickedUp});
    EXPECT_EQ(EventsAbout(toy->GetPPom()), std::vector<EventName>{eEvent_PickedUp});
}

TEST_F(HandToysTest, APomPomDeletedElsewhereLeavesAToyWithoutOne)
{
    TestDancer* toy = NewDancer();
    ZuraSprite* pom = toy->GetPPom();
    // Deletion takes two steps: the mark is set here and FixShouldIBeDeleted removes the sprite.
    // After that the local `pom` must not be used; the toy's own pointer has become null.
    pom->SetShouldIBeDeleted(true);
    g_Oberon.FixShouldIBeDeleted();
    EXPECT_EQ(toy->GetPPom(), nullptr);
    toy->RunUpdate();
    toy->Draw(nullptr, nullptr, nullptr, eStackDraw_Normal);
    PushedEventLog().clear();
    toy->SetGrabbing(g_CursorSprite, nullptr);
    toy->RunClicksGrabbed(nullptr);
    EXPECT_EQ(PushedEventLog().size(), 1U) << "only the toy's own event";
    // A toy that has already lost its pom-pom must also go through its own deletion.
    toy->SetShouldIBeDeleted(true);
    g_Oberon.FixShouldIBeDeleted();
}

TEST_F(HandToysTest, DeletingTheToyDeletesItsPomPomAndNeitherIsSaved)
{
    TestDancer* toy = NewDancer();
    // A smart pointer that becomes null when its sprite goes, so it can be asked after the
    // deletion, which a plain pointer could not.
    XTSmartPtr<ZuraSprite*> pom = toy->GetPPom();
    toy->SetShouldIBeDeleted(true);
    // The mark passes to the pom-pom at once, before the world removes anything, so both go in the
    // same sweep.
    EXPECT_TRUE(pom->GetShouldIBeDeleted());
    g_Oberon.FixShouldIBeDeleted();
    EXPECT_EQ(pom.Get(), nullptr);

    // A toy without a pom-pom simulates and draws nothing of one.
    TestDancer* bare = NewDancer(false);
    EXPECT_EQ(bare->GetPPom(), nullptr);
    bare->RunUpdate();
    EXPECT_EQ(bare->GetDrawPoint(), XPoint(300, 300));
}

TEST_F(HandToysTest, ASwingingPomPomReplaysUsedAndSometimesSounds)
{
    TestDancer* toy = NewDancer();
    TestPom& pom = Pom(*toy);
    GiveStrip(pom, {{"UsedA", 2, XRect(0, 0, 10, 10)}, {"GrabbedA", 1, XRect(0, 0, 10, 10)}});
    int replays = 0;
    for (int frame = 0; frame < 400; ++frame) {
        pom.SetUsed(nullptr);
        Frame(pom);
        // Used is set before every frame, so finding it cleared afterwards means that the pom-pom
        // took it up and began a replay in that frame.
        replays += pom.GetUsed() ? 0 : 1;
        EXPECT_FALSE(pom.m_PlayFrameGroups);
    }
    // Enough replays to make the shares below mean something. With 200 replays, 21 to 59 sounds
    // would pass.
    EXPECT_GT(replays, 100);
    const auto sounds = static_cast<int>(pom.m_Foley.size());
    EXPECT_GT(sounds, replays / 10);
    EXPECT_LT(sounds, replays * 3 / 10);
    for (EFoleySound kind : pom.m_Foley)
        EXPECT_EQ(kind, 1);
}

// ---- the watering can ----

TEST_F(HandToysTest, ACanOnTheFloorNeverPours)
{
    auto* can = new TestCan;
    can->InitToy(true, nullptr);
    can->SetPhysical(false);
    g_Oberon.MoveZuraToHere(*can, -1);
    can->SetDrawRect(XRect(100, 100, 180, 160));
    // Toy and baby both reach into the can's spout zone, (100, 130) to (120, 160), so the missing
    // hand is what keeps it from pouring.
    PlainToy* toy = ToyAt(XRect(90, 140, 130, 200));
    HandToyChrz* baby = BabyAt(XRect(90, 140, 200, 300));
    for (int frame = 0; frame < 5; ++frame)
        can->RunUpdate();
    EXPECT_FALSE(can->GetPouring());
    EXPECT_TRUE(can->m_Foley.empty());
    EXPECT_EQ(toy->GetAdjValue(eAdjLiquid), 0);
    EXPECT_TRUE(baby->m_Events.empty());
}

TEST_F(HandToysTest, OverAToyTheFirstFrameStartsPouringAndTheNextWetsIt)
{
    TestCan* can = HeldCan(XRect(100, 100, 180, 160));
    PlainToy* toy = ToyAt(XRect(90, 140, 115, 200));
    // The first frame finds the toy and begins the pour with its one sound; wetting starts with
    // the next frame, which adds 1 and does not repeat the sound.
    Frame(*can);
    EXPECT_TRUE(can->GetPouring());
    EXPECT_EQ(can->m_Foley, std::vector<EFoleySound>{7});
    EXPECT_EQ(toy->GetAdjValue(eAdjLiquid), 0) << "the start changes nothing else";
    Frame(*can);
    EXPECT_EQ(toy->GetAdjValue(eAdjLiquid), 1);
    EXPECT_EQ(can->m_Foley.size(), 1U);
    // The toy taken away: the pouring plays out and stops.
    toy->SetDrawRect(XRect(500, 400, 520, 420));
    // The pour ends when its strip has played out, not when the target goes. The limit of 10
    // frames keeps the loop from running on if it never ended.
    for (int frame = 0; frame < 10 && can->GetPouring(); ++frame)
        Frame(*can);
    EXPECT_FALSE(can->GetPouring());
    // Put into a container, it stops at once.
    can->SetDrawRect(XRect(100, 100, 180, 160));
    toy->SetDrawRect(XRect(90, 140, 115, 200));
    Frame(*can);
    ASSERT_TRUE(can->GetPouring());
    TestZura* box = MakeHost("box", XRect(0, 0, 400, 400), m_Room, eOpen_Closed);
    // No frame is run after the move: entering the container has to end the pour by itself.
    g_Oberon.MoveZuraToHost(*can, *box, -1);
    EXPECT_FALSE(can->GetPouring());
}

TEST_F(HandToysTest, PropsAndTheChestNeverStartThePouring)
{
    TestCan* can = HeldCan(XRect(100, 100, 180, 160));
    Make("prop", XRect(90, 140, 130, 200), m_Room);
    auto* chest = new Zeduzozad_Frog;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    // The chest, like the prop, overlaps the spout zone, so it is what they are, not where they
    // lie, that keeps the can from starting.
    chest->SetDrawRect(XRect(80, 150, 200, 250));
    g_Case = chest;
    can->RunUpdate();
    EXPECT_FALSE(can->GetPouring());
    EXPECT_TRUE(can->m_Foley.empty());
}

TEST_F(HandToysTest, ABabyUnderTheSpoutIsToldEveryFrameUnlessTheChestHidesIt)
{
    struct Case {
        const char* name;
        XRect baby;
        XRect chest; // empty: no chest
        bool told;
    } const cases[] = {
        {"in the open", XRect(90, 140, 190, 300), XRect(), true},
        // 49 wide, 10 of its 49 rows showing.
        {"its head showing over the chest", XRect(90, 140, 139, 189), XRect(0, 150, 400, 400), false},
        // 110 of its 160 rows showing.
        {"half of it behind the chest", XRect(90, 140, 190, 300), XRect(0, 250, 400, 400), true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world and hand, so that no baby, chest or can of the case before
        // is under the spout.
        BuildWorld();
        testsupport::MakeHandAndEmptySprite();
        HandToyChrz* baby = BabyAt(c.baby);
        if (c.chest.right > c.chest.left) {
            // In front of the baby.
            auto* chest = new Zeduzozad_Frog;
            g_Oberon.AddZura(*chest);
            g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
            chest->SetDrawRect(c.chest);
            g_Case = chest;
        }
        TestCan* can = HeldCan(XRect(100, 100, 180, 160));
        Frame(*can);
        EXPECT_TRUE(can->GetPouring()) << c.name << ": the can still pours";
        Frame(*can);
        Frame(*can);
        // Of the three frames the first starts the pour and the other two tell the baby, hence 2.
        // A baby hidden by the chest hears nothing, though the can goes on pouring.
        EXPECT_EQ(baby->m_Events.size(), c.told ? 2U : 0U) << c.name;
        EXPECT_EQ(can->IsOnTopOfHead(*baby), c.told) << c.name;
        for (const HandToyChrz::Got& got : baby->m_Events) {
            EXPECT_EQ(got.event, eEvent_Painted) << c.name;
            EXPECT_EQ(got.subject, can) << c.name;
            EXPECT_EQ(got.other, g_CursorSprite) << c.name;
        }
        // Another frame without the baby under the spout: no head.
        baby->SetDrawRect(XRect(500, 300, 600, 450));
        Frame(*can);
        EXPECT_FALSE(can->IsOnTopOfHead(*baby)) << c.name;
        // Lets go of the chest, the grab and the hand's sprites before the next case builds its
        // world, so that the globals do not point into the old one.
        g_Case = nullptr;
        ZuraSprite::SetUserGrab(nullptr);
        g_CursorSprite = nullptr;
        g_EmptySprite = nullptr;
    }
}

TEST_F(HandToysTest, TheSpoutZoneWidensOncePouring)
{
    const XRect can(100, 100, 180, 160);
    // For this can of 80 x 60 the zone is the lower 30 rows at the left, 20 wide at first and 40
    // while pouring. Something lying between x 120 and 140 can keep a pour going but not start
    // one.
    EXPECT_EQ(Sprite_WCan::SpoutZone(can, false), XRect(100, 130, 120, 160));
    EXPECT_EQ(Sprite_WCan::SpoutZone(can, true), XRect(100, 130, 140, 160));
}

// ---- the rattle ----

TEST_F(HandToysTest, TheRattleSoundsOnlyAboveTwentyFivePixelsAFrame)
{
    struct Case {
        int dx, dy;
        bool rattles;
    } const cases[] = {
        {0, 0, false}, {25, 0, false}, {25, 5, false}, {18, 18, false}, // 25.46 rounds to 25
        {26, 0, true}, {25, 6, true}, {-19, -18, true},                  // 26.17
    };
    for (const Case& c : cases) {
        TestRattle rattle;
        rattle.SetDrawRect(XRect(290, 190, 310, 210));
        // Without this, the jump from the constructed point (0, 0) to the middle of the rectangle
        // would count as a shake and every case would rattle.
        rattle.m_LastPoint = XPoint(300, 200);
        rattle.SetDrawPoint(XPoint(300 + c.dx, 200 + c.dy));
        rattle.RunUpdate();
        // The distance is rounded to whole pixels and must exceed 25: (25, 5) is 25.50, just below
        // the half, and stays silent, while (25, 6) is 25.71, becomes 26 and sounds.
        EXPECT_EQ(!rattle.m_Foley.empty(), c.rattles) << c.dx << "," << c.dy;
        for (EFoleySound kind : rattle.m_Foley)
            EXPECT_EQ(kind, Sprite_Rattle::cRattleFoley);
        // The last point is brought up to date whether or not it rattled, so slow moves do not add
        // up to a shake over several frames.
        EXPECT_EQ(rattle.GetLastPoint(), rattle.GetDrawPoint());
    }
}

TEST_F(HandToysTest, TheFirstUpdateMeasuresFromTheConstructedPoint)
{
    // Constructed with an empty rectangle: its last point is (0, 0).
    TestRattle rattle;
    EXPECT_EQ(rattle.GetLastPoint(), XPoint(0, 0));
    rattle.SetDrawRect(XRect(8, 8, 30, 30)); // draw point (19, 19): 26.9 away
    rattle.RunUpdate();
    EXPECT_EQ(rattle.m_Foley.size(), 1U);
    // The update before has stored the new point, so this one measures no distance.
    rattle.RunUpdate();
    EXPECT_EQ(rattle.m_Foley.size(), 1U) << "lying still it is silent";
}

TEST_F(HandToysTest, TheRattleAnswersItsAttachBalls)
{
    Sprite_Rattle rattle;
    struct Case {
        int kind, other, ball, offset;
    } const cases[] = {{1, 0, 1, 128}, {1, 2, 0, 0}, {1, -1, 0, 0}, {0, 0, 2, 64}, {2, 5, 2, 64}};
    for (const Case& c : cases) {
        // -9 is not among the expected answers, so an output left unwritten fails the check.
        int ball = -9;
        int offset = -9;
        rattle.GetFreeBallToAttachTo(c.kind, c.other, &ball, &offset);
        // For kind 1 the other number matters: 0 gives ball 1 at offset 128, while 2 and -1 give
        // ball 0 at offset 0. The cases of kind 0 and 2 get ball 2 at 64 whatever the other
        // number.
        EXPECT_EQ(ball, c.ball) << c.kind << "," << c.other;
        EXPECT_EQ(offset, c.offset) << c.kind << "," << c.other;
    }
    EXPECT_EQ(rattle.GetRestingX(false), 0);
    EXPECT_EQ(rattle.GetRestingY(false), 64);
    EXPECT_EQ(rattle.GetRestingZ(false), 0);
    EXPECT_TRUE(rattle.GetCaseable() && rattle.GetTubbable() && rattle.GetHoleable());
    EXPECT_EQ(rattle.GetGrabCurs(), 5);
}

TEST_F(HandToysTest, TheRollAimsAtTheSideTheRattleLeansTo)
{
    // Lying still: the roll aims at -64.
    TestRattle still;
    still.RunUpdate();
    EXPECT_EQ(still.GetFudger(roll).GetTarget(), -64);
    // Let go: it rocks over to the side it leans to, a roll of 0 to the left.
    struct Case {
        int roll, aim;
    } const cases[] = {{0, -64}, {-10, -64}, {1, 64}, {40, 64}};
    for (const Case& c : cases) {
        TestRattle rattle;
        // The drop has to be played through: one RunClicks sees the grab, the second sees the
        // release and marks the rattle as dropped. The roll is set after that, just before the
        // update that reads it.
        rattle.SetGrabbing(g_CursorSprite, nullptr);
        rattle.RunClicks();
        rattle.SetGrabbing(nullptr, g_CursorSprite);
        rattle.RunClicks();
        ASSERT_TRUE(rattle.GetDropped());
        rattle.GetFudger(roll).SetCurVal(c.roll);
        rattle.RunUpdate();
        // The sign decides the side, and 0 counts as left: a roll of 0 aims at -64, a roll of 1
        // already at 64.
        EXPECT_EQ(rattle.GetFudger(roll).GetTarget(), c.aim) << c.roll;
        EXPECT_DOUBLE_EQ(rattle.GetFudger(roll).GetMaxSpeed(), Sprite_Rattle::cRockAimRate / 100.0) << c.roll;
    }
}

} // namespace

// Soap bubbles: the cap and the player's option, the shared wind changing
// once per frame tick, drift kept in bounds, rising bubbles steered up and
// out of the wind, popping by age, by the mouse and by a character's touch,
// the event to the characters; and the bubble suit of a soapy baby, which
// lets bubbles rise, takes the suds off and bursts into a cloud.

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "DemoCharacter.h"
#include "DemoSuds.h"
#include "EffectSpritesFixture.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "World/Sprite_Bubble.h"
#include "World/Sprite_BubbleSuit.h"

namespace {

// The drift and wind angles run from -pi to pi. Screen y grows downwards, so straight up is -pi /
// 2 and the upward quarter lies between -3 * pi / 4 and -pi / 4.
constexpr double cPi = 3.14159265358979323846;

// Every group of the bubble film, two frames each, centred on the canvas.
std::string BubbleStrip(bool floating)
{
    std::string s = "canvas 40 40\ngroup RestingA\nframe\n  disc 20 20 8 120\nend\n";
    const char letters[] = "ABCD";
    for (int i = 0; i < 4; ++i) {
        // Without these groups a bubble has nothing to play while it floats, yet it keeps its
        // resting and pop groups, so it can still be sized and can still pop.
        if (floating)
            s += std::string("group Used") + letters[i] + "\nframe\n  disc 20 20 8 121\nend\nframe\n  disc 20 20 8 "
                                                          "122\nend\n";
        s += std::string("group Pop") + letters[i] + "\nframe\n  disc 20 20 4 123\nend\nframe\n  disc 20 20 2 "
                                                     "124\nend\n";
    }
    return s;
}

// A bubble that records the sounds it plays.
class RecordingBubble : public Sprite_Bubble {
public:
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
    {
        // Indices are kept in call order and no sound is started; a test counts pops by the length
        // of this list.
        m_Sounds.push_back(index);
        return DxSHandle();
    }
    // Mutable because the overridden PlaySoundIndex is const.
    mutable std::vector<int> m_Sounds;
};

class BubbleTest : public EffectSpritesTest {
protected:
    void SetUp() override
    {
        EffectSpritesTest::SetUp();
        // The count and the wind are static, shared by all bubbles and carried from test to test.
        // A bubble leaked earlier would shift every cap check, so it stops the test here.
        ASSERT_EQ(Sprite_Bubble::s_BublCount, 0);
        Sprite_Bubble::s_WindSpeed = 0;
        Sprite_Bubble::s_WindAngle = 0;
        // Holds the frame tick at which the wind last changed. No tick from 0 up equals -1, so the
        // first update of a test is free to change the wind.
        Sprite_Bubble::s_WindFixed = -1;
        WriteStrip("Bubble", "Bubble.flm", BubbleStrip(true));
    }

    void TearDown() override
    {
        // The base goes first because tests leave bubbles in the room; the count can come back to
        // zero only once those have been deleted.
        EffectSpritesTest::TearDown();
        EXPECT_EQ(Sprite_Bubble::s_BublCount, 0);
    }

    // A bubble at the point, in the room.
    template <class T = RecordingBubble>
    T* MakeBubble(XPoint at, bool rising = false)
    {
        // The caller gets a plain pointer to a bubble that the world holds: it goes when its pop
        // has played or with the room at teardown, so a test must not use it after that.
        auto* bubble = new T;
        bubble->InitBubble(GetNewSessionID(1000));
        bubble->m_Rising = rising;
        bubble->SetDrawPoint(at);
        g_Oberon.MoveZuraToHere(*bubble, -1);
        return bubble;
    }

    // The bubbles in the room.
    std::vector<Sprite_Bubble*> RoomBubbles() const
    {
        // Sprites of other kinds, such as a suit, are passed over; classes derived from
        // Sprite_Bubble are included.
        std::vector<Sprite_Bubble*> out;
        for (ZuraSprite* z : List(*m_Room, 0))
            if (auto* b = dynamic_cast<Sprite_Bubble*>(z))
                out.push_back(b);
        return out;
    }
};

TEST_F(BubbleTest, AnyLeftFollowsTheOptionAndTheCapOnEachSideOfTheRateThreshold)
{
    struct Case {
        bool off;
        uint32_t rate;
        int count;
        bool left;
    };
    // Below a frame rate of 150 there is room while fewer than 10 bubbles exist, from 150 on while
    // fewer than 40. So 9 at rate 149 leaves room and 10 does not, while 10 at rate 150 does. The
    // option switched off wins even with no bubbles at all.
    const Case cases[] = {
        {true, 300, 0, false}, {false, 149, 9, true},  {false, 149, 10, false}, {false, 0, 10, false},
        {false, 150, 10, true}, {false, 150, 39, true}, {false, 150, 40, false}, {false, 600, 41, false},
    };
    for (const Case& c : cases) {
        g_ShlGlobals->m_turnOffBubbles = c.off;
        g_ShlGlobals->m_frameRate = c.rate;
        // No bubbles are made; the static count is simply set. It has to go back to 0 below or
        // TearDown would report bubbles left over.
        Sprite_Bubble::s_BublCount = c.count;
        EXPECT_EQ(Sprite_Bubble::AnyLeft(), c.left) << c.off << " " << c.rate << " " << c.count;
    }
    Sprite_Bubble::s_BublCount = 0;
    g_ShlGlobals->m_turnOffBubbles = false;
}

TEST_F(BubbleTest, ABubbleIsCountedUntilDeletedAndTakesItsArtSizeAndAdjectives)
{
    // Declared outside the block so that the bubble can still be reached for deletion after the
    // plain pointer has gone out of scope.
    XTSmartPtr<ZuraSprite*> alive;
    {
        RecordingBubble* bubble = MakeBubble(XPoint(100, 100));
        alive = bubble;
        EXPECT_EQ(Sprite_Bubble::s_BublCount, 1);
        EXPECT_EQ(bubble->GetClassID(), 205);
        EXPECT_TRUE(bubble->GetDontBringToScreenSaver());
        EXPECT_DOUBLE_EQ(bubble->GetSpeed(), 1.0);
        EXPECT_TRUE(bubble->GetClipable());
        EXPECT_FALSE(bubble->GetGrabable());
        EXPECT_FALSE(bubble->GetSaveable());
        EXPECT_EQ(bubble->GetAddY(), 20000);
        // Life and size are drawn at random, so the checks give ranges: a life of 100 to 399
        // updates and a size of 0 to 3.
        EXPECT_GE(bubble->m_Life, 100);
        EXPECT_LT(bubble->m_Life, 400);
        EXPECT_GE(bubble->m_Size, 0);
        EXPECT_LE(bubble->m_Size, 3);
        EXPECT_EQ(bubble->GetAdjValue(static_cast<EAdj>(2)), 10);
        const int a8 = bubble->GetAdjValue(static_cast<EAdj>(8));
        // This adjective grows with the size: 0 to 10 for size 0, 15 to 25 for size 3.
        EXPECT_GE(a8, 5 * bubble->m_Size);
        EXPECT_LE(a8, 5 * bubble->m_Size + 10);
        EXPECT_EQ(bubble->GetAdjValue(static_cast<EAdj>(29)), 100);
        // The resting frame's size, centred where it was put.
        const XRect resting = bubble->GetFilmstrip()->GetBounds("RestingA");
        EXPECT_EQ(bubble->GetDrawRect().right - bubble->GetDrawRect().left, resting.right - resting.left);
        EXPECT_EQ(bubble->GetDrawPoint(), XPoint(100, 100));
    }
    delete alive.Get();
    EXPECT_EQ(Sprite_Bubble::s_BublCount, 0);
}

TEST_F(BubbleTest, TheWindChangesOncePerFrameTickHoweverManyBubblesUpdate)
{
    Sprite_Bubble* a = MakeBubble(XPoint(200, 200));
    Sprite_Bubble* b = MakeBubble(XPoint(300, 200));
    g_ShlGlobals->m_frameTick = 84;
    // The first update at tick 84 records the tick and turns the wind by 0.1 to either side of its
    // starting angle 0.
    a->RunUpdate();
    EXPECT_DOUBLE_EQ(Sprite_Bubble::s_WindFixed, 84);
    const double speed = Sprite_Bubble::s_WindSpeed;
    const double angle = Sprite_Bubble::s_WindAngle;
    EXPECT_NEAR(std::fabs(angle), 0.1, 1e-9);
    b->RunUpdate();
    a->RunUpdate();
    // Compared exactly, not nearly: further updates within the same tick must leave the wind
    // alone, whichever bubble runs them.
    EXPECT_EQ(Sprite_Bubble::s_WindSpeed, speed);
    EXPECT_EQ(Sprite_Bubble::s_WindAngle, angle);
    g_ShlGlobals->m_frameTick = 85;
    b->RunUpdate();
    EXPECT_NEAR(std::fabs(Sprite_Bubble::s_WindAngle - angle), 0.1, 1e-9);
}

TEST_F(BubbleTest, SpeedsAndAnglesStayInTheirBoundsOverALongDrift)
{
    // One floating and one rising bubble, since the two are steered differently but must keep the
    // same bounds.
    std::vector<Sprite_Bubble*> bubbles = {MakeBubble(XPoint(320, 240)), MakeBubble(XPoint(320, 240), true)};
    // A life far beyond the 2000 frames keeps both from popping of age, which would delete them
    // and leave the plain pointers in the list dangling.
    for (Sprite_Bubble* b : bubbles)
        b->m_Life = 100000;
    for (int i = 0; i < 2000; ++i) {
        Frame(cParked, false);
        for (Sprite_Bubble* b : bubbles) {
            ASSERT_GE(b->m_DriftSpeed, 0);
            ASSERT_LE(b->m_DriftSpeed, 5.0);
            ASSERT_GE(b->m_DriftAngle, -cPi);
            ASSERT_LE(b->m_DriftAngle, cPi);
        }
        ASSERT_GE(Sprite_Bubble::s_WindSpeed, 0);
        ASSERT_LE(Sprite_Bubble::s_WindSpeed, 3.0);
        ASSERT_GE(Sprite_Bubble::s_WindAngle, -cPi);
        ASSERT_LE(Sprite_Bubble::s_WindAngle, cPi);
    }
}

TEST_F(BubbleTest, ARisingBubbleIsSteeredUpAndNeverBlown)
{
    Sprite_Bubble* rising = MakeBubble(XPoint(320, 400), true);
    Sprite_Bubble* floating = MakeBubble(XPoint(320, 400));
    // 0.5 lies outside the upward quarter on the right and must fall to 0.4; -3.0, set further
    // down, lies outside it on the left and must rise to -2.9. Both steps go towards straight up.
    rising->m_DriftAngle = 0.5;
    rising->m_Life = floating->m_Life = 1000;
    // A steady strong wind to the right.
    Sprite_Bubble::s_WindSpeed = 3.0;
    Sprite_Bubble::s_WindAngle = 0;
    Frame(cParked, false);
    // Outside the upward quarter it turns back by 0.1 a frame.
    EXPECT_NEAR(rising->m_DriftAngle, 0.4, 1e-9);
    rising->m_DriftAngle = -3.0;
    Frame(cParked, false);
    EXPECT_NEAR(rising->m_DriftAngle, -2.9, 1e-9);

    rising->m_DriftAngle = -cPi / 2;
    // Both start without drift of their own, so that nearly all of the sideways difference comes
    // from the wind.
    rising->m_DriftSpeed = 0;
    floating->m_DriftSpeed = 0;
    const XPoint risingFrom = rising->GetDrawPoint();
    const XPoint floatingFrom = floating->GetDrawPoint();
    for (int i = 0; i < 10; ++i) {
        // Set again before every frame, because the frame's own update changes the wind.
        Sprite_Bubble::s_WindSpeed = 3.0;
        Sprite_Bubble::s_WindAngle = 0;
        Frame(cParked, false);
        // The slack of 0.2 allows two steps of 0.1 past the edge of the quarter before the
        // steering brings the angle back.
        EXPECT_GE(rising->m_DriftAngle, -3 * cPi / 4 - 0.2);
        EXPECT_LE(rising->m_DriftAngle, -cPi / 4 + 0.2);
    }
    // The floating one went with the wind; the rising one only drifted.
    EXPECT_GT(floating->GetDrawPoint().x - floatingFrom.x, 15);
    EXPECT_LT(std::abs(rising->GetDrawPoint().x - risingFrom.x), 10);
}

TEST_F(BubbleTest, ABubblePopsOneUpdateAfterItsLifeAtTheLatestAndIsDeletedWhenThePopHasPlayed)
{
    RecordingBubble* bubble = MakeBubble(XPoint(100, 100));
    XTSmartPtr<ZuraSprite*> alive(bubble);
    // Three frames use up the life without a pop; the fourth finds it at 0 and pops the bubble.
    bubble->m_Life = 3;
    Frames(3);
    EXPECT_FALSE(bubble->m_Popped);
    Frame(cParked, false);
    EXPECT_TRUE(bubble->m_Popped);
    ASSERT_EQ(bubble->m_Sounds.size(), 1u);
    // The choice of sounds depends on the size: indices below 6 for sizes 2 and 3, below 4 for the
    // smaller ones.
    EXPECT_LT(bubble->m_Sounds[0], bubble->m_Size >= 2 ? 6 : 4);
    // The pop group's two frames, then the sweep.
    Frames(3);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST_F(BubbleTest, TheMousePopsABubbleItPassesOverMostTimes)
{
    int popped = 0;
    for (int i = 0; i < 40; ++i) {
        RecordingBubble* bubble = MakeBubble(XPoint(100, 100));
        bubble->m_Life = 1000;
        // The pointer is put right on the bubble with the button up, so passing over is enough.
        // The pop is a matter of chance, hence forty trials and loose limits.
        Frame(bubble->GetDrawPoint(), false);
        popped += bubble->m_Popped ? 1 : 0;
        // Popped whatever the mouse did, so that a survivor is gone too before the next trial puts
        // its bubble in the same place.
        bubble->Pop();
        Frames(4);
    }
    EXPECT_GT(popped, 20);
    EXPECT_LT(popped, 40);
}

TEST_F(BubbleTest, WithoutItsFloatingGroupABubbleStillDriftsAgesAndPops)
{
    WriteStrip("Bubble", "Bubble.flm", BubbleStrip(false));
    RecordingBubble* bubble = MakeBubble(XPoint(300, 200));
    bubble->m_Life = 20;
    bubble->m_DriftSpeed = 2;
    const XPoint from = bubble->GetDrawPoint();
    const short frame = bubble->GetFilmstrip()->GetCurIndex();
    Frames(20);
    // There is no floating group to play, so the film stays on the frame it started with while the
    // position and the life go on changing.
    EXPECT_EQ(bubble->GetFilmstrip()->GetCurIndex(), frame);
    EXPECT_NE(bubble->GetDrawPoint(), from);
    EXPECT_EQ(bubble->m_Life, 0);
    Frame(cParked, false);
    EXPECT_TRUE(bubble->m_Popped);
}

TEST_F(BubbleTest, ARisingBubbleSurvivesMostTouchesAndAPoppedOnePopsAgain)
{
    int popped = 0;
    const int trials = 1000;
    for (int i = 0; i < trials; ++i) {
        auto bubble = std::make_unique<RecordingBubble>();
        bubble->m_Rising = true;
        // These bubbles are never initialised or put in a room; the touch alone decides, and each
        // is deleted at the end of its round.
        bubble->SetUsed(nullptr);
        popped += bubble->m_Popped ? 1 : 0;
    }
    // Between 51 and 149 pops in 1000 touches, around a chance of one in ten. The floating bubble
    // below pops at its first touch.
    EXPECT_GT(popped, trials / 20);
    EXPECT_LT(popped, trials * 3 / 20);

    RecordingBubble* floating = MakeBubble(XPoint(100, 100));
    floating->SetUsed(nullptr);
    EXPECT_TRUE(floating->m_Popped);
    Frame(cParked, false);
    // Popped again: the pop restarts with a sound.
    floating->SetUsed(nullptr);
    EXPECT_EQ(floating->m_Sounds.size(), 2u);
    EXPECT_FALSE(floating->GetFilmstrip()->GetDone());
    // This call pops the bubble as well, which the third sound shows.
    floating->UpdateGrabbedStuff();
    EXPECT_EQ(floating->m_Sounds.size(), 3u);
}

TEST_F(BubbleTest, CharactersHearOfABubbleOnScreenNowAndThen)
{
    RecordingBubble* inView = MakeBubble(XPoint(320, 240));
    RecordingBubble* outside = MakeBubble(XPoint(320, 240));
    for (RecordingBubble* b : {inView, outside})
        b->m_Life = 100000;
    // Let off the room's edges, above the window.
    outside->SetClipable(false);
    int heard = 0;
    for (int i = 0; i < 200; ++i) {
        g_ShlGlobals->m_frameTick = 42 * i;
        // Both are put back each round, since every update lets them drift and the outer one has
        // to stay above the window.
        inView->SetDrawPoint(XPoint(320, 240));
        outside->SetDrawPoint(XPoint(320, -200));
        inView->RunUpdate();
        outside->RunUpdate();
        // One tick later no event is due, so these updates may add nothing to the log.
        g_ShlGlobals->m_frameTick = 42 * i + 1;
        inView->RunUpdate();
    }
    for (const PushedEvent& e : PushedEventLog()) {
        EXPECT_EQ(e.event, 19);
        // The bubble above the window had as many chances as this one; an event from it would fail
        // here.
        EXPECT_EQ(e.object, inView);
        EXPECT_EQ(e.other, g_EmptySprite);
        EXPECT_EQ(e.excluded, nullptr);
        ++heard;
    }
    // One tick in 42 with a chance of one in ten.
    EXPECT_GT(heard, 5);
    EXPECT_LT(heard, 40);
}

// ---- the bubble suit ----

class BubbleSuitTest : public BubbleTest {
protected:
    void SetUp() override
    {
        BubbleTest::SetUp();
        // SplatFloor is 60 by 20 on a canvas of 80 by 40, next to a group of 4 by 4, so the suit's
        // size shows which group it was taken from.
        WriteStrip("Stain", "Stain_X1.flm", "canvas 80 40\ngroup Other\nframe\n  rect 0 0 4 4 40\nend\n"
                                            "group SplatFloor\nframe\n  rect 10 10 70 30 41\nend\n");
    }

    Sprite_BubbleSuit* MakeSuit(XPoint at)
    {
        auto* suit = new Sprite_BubbleSuit;
        suit->InitBubbleSuit(GetNewSessionID(1000));
        g_Oberon.MoveZuraToHere(*suit, -1);
        // Placed without a wearer; a test that wants the suit tied calls Animate again with one.
        suit->Animate(at, nullptr);
        return suit;
    }

    // The starter baby as a stand-in wearer, in the room.
    DemoCharacter* MakeBaby()
    {
        namespace fs = std::filesystem;
        const fs::path baby = m_Sandbox.Program() / "FzlFiles" / "Baby";
        fs::create_directories(baby);
        fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Baby", baby, fs::copy_options::recursive);
        InitMath();
        // Kept in the fixture because the character is built on it: the fixture's members outlive
        // TearDown, and with it the room.
        m_Figure = std::make_unique<Linez>(nullptr);
        return DemoCharacter::MakeStarterBaby(*m_Figure, XPoint(150, 200), 100);
    }

    static Clothing& ClothesOf(ZuraSprite& wearer) { return *wearer.GetLinez()->GetClothing(); }

    // Runs the suit's updates; the bubbles it made (each swept at once, so
    // the cap never bites).
    int BubblesFromUpdates(Sprite_BubbleSuit& suit, int updates)
    {
        int made = 0;
        for (int i = 0; i < updates; ++i) {
            // The difference across a single update counts the new bubbles, whatever number
            // existed before.
            const int before = Sprite_Bubble::s_BublCount;
            suit.RunUpdate();
            made += Sprite_Bubble::s_BublCount - before;
            for (Sprite_Bubble* b : RoomBubbles())
                b->SetShouldIBeDeleted(true);
            g_Oberon.FixShouldIBeDeleted();
        }
        return made;
    }

    std::unique_ptr<Linez> m_Figure;
};

TEST_F(BubbleSuitTest, TheSuitIsSizedBySplatFloorNeverDrawnAndLetsBubblesRiseAtItsChance)
{
    Sprite_BubbleSuit* suit = MakeSuit(XPoint(300, 300));
    EXPECT_EQ(suit->GetClassID(), 206);
    EXPECT_EQ(suit->GetDrawRect().right - suit->GetDrawRect().left, 60);
    EXPECT_EQ(suit->GetDrawRect().bottom - suit->GetDrawRect().top, 20);
    EXPECT_FALSE(suit->GetGrabable());
    EXPECT_FALSE(suit->GetClipable());

    // At one in twenty, 2000 updates give about 100 bubbles.
    const int made = BubblesFromUpdates(*suit, 2000);
    // One in twenty updates, on average.
    EXPECT_GT(made, 60);
    EXPECT_LT(made, 140);

    g_ShlGlobals->m_turnOffBubbles = true;
    EXPECT_EQ(BubblesFromUpdates(*suit, 400), 0);
    g_ShlGlobals->m_turnOffBubbles = false;
}

TEST_F(BubbleSuitTest, ABubbleOfTheSuitRisesNearIt)
{
    Sprite_BubbleSuit* suit = MakeSuit(XPoint(300, 300));
    // Called directly, so there is no chance involved and exactly one bubble must appear.
    suit->CreateBubble();
    const std::vector<Sprite_Bubble*> made = RoomBubbles();
    ASSERT_EQ(made.size(), 1u);
    Sprite_Bubble& bubble = *made[0];
    EXPECT_TRUE(bubble.m_Rising);
    EXPECT_LE(std::abs(bubble.GetDrawPoint().x - 300), 20);
    EXPECT_LE(std::abs(bubble.GetDrawPoint().y - 300), 20);
    const XTPoint<double> v = bubble.GetVelocity();
    // Upwards, 10 to 30 pixels a frame, at most 20 sideways.
    EXPECT_LE(v.y, -9.99);
    EXPECT_GE(v.y, -30.01);
    EXPECT_LE(std::fabs(v.x), 20.01);
}

TEST_F(BubbleSuitTest, GoingAwayBurstsIntoFourToEightBubblesWithinTheCapOrNoneWithoutTheBurst)
{
    Sprite_BubbleSuit* calm = MakeSuit(XPoint(300, 300));
    XTSmartPtr<ZuraSprite*> calmAlive(calm);
    calm->GoAway(nullptr, false);
    // Going away only marks the suit; the next frame's sweep deletes it.
    EXPECT_TRUE(calm->GetShouldIBeDeleted());
    EXPECT_EQ(Sprite_Bubble::s_BublCount, 0);
    Frame(cParked, false);
    EXPECT_EQ(calmAlive.Get(), nullptr);

    for (int i = 0; i < 10; ++i) {
        Sprite_BubbleSuit* suit = MakeSuit(XPoint(300, 300));
        suit->GoAway(nullptr, true);
        const int n = Sprite_Bubble::s_BublCount;
        EXPECT_GE(n, 4);
        EXPECT_LE(n, 8);
        for (Sprite_Bubble* b : RoomBubbles())
            b->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
    }

    // Two places left under the cap of 40.
    std::vector<std::unique_ptr<Sprite_Bubble>> others;
    // Bubbles outside any room count as well, since the constructor does the counting. From 38, a
    // burst of at least 4 has to stop at 40.
    while (Sprite_Bubble::s_BublCount < 38)
        others.push_back(std::make_unique<Sprite_Bubble>());
    MakeSuit(XPoint(300, 300))->GoAway(nullptr, true);
    EXPECT_EQ(Sprite_Bubble::s_BublCount, 40);
}

TEST_F(BubbleSuitTest, GoingAwayTakesTheSudsOffTheWearerAndLeavesTheRest)
{
    DemoCharacter* baby = MakeBaby();
    XOrbel* figure = baby->GetOrbel();
    ASSERT_NE(figure, nullptr);
    Clothing& clothes = ClothesOf(*baby);
    // The hat stands for ordinary clothing and must survive when the three suds slots are emptied.
    clothes.AddTo(MakeSudsItem(eClothType_Hat, 7, 14), figure);
    for (int32_t slot : {eClothType_Bubble1, eClothType_Bubble2, eClothType_Bubble3})
        clothes.AddTo(MakeSudsItem(slot, 87, 14), figure);
    ASSERT_EQ(clothes.GetNumItems(), 4);
    ASSERT_TRUE(clothes.IsBeingWorn(eClothType_Bubble2, false));

    Sprite_BubbleSuit* suit = MakeSuit(XPoint(150, 200));
    suit->Animate(XPoint(150, 180), baby);
    EXPECT_EQ(suit->GetZFixZura(), baby);
    EXPECT_EQ(suit->GetZFixType(), 2);
    // The suds come off even though no burst is asked for.
    suit->GoAway(baby, false);
    EXPECT_EQ(clothes.GetNumItems(), 1);
    EXPECT_TRUE(clothes.IsBeingWorn(eClothType_Hat, false));
    for (int32_t slot : {eClothType_Bubble1, eClothType_Bubble2, eClothType_Bubble3})
        EXPECT_FALSE(clothes.IsBeingWorn(slot, false)) << slot;
    EXPECT_TRUE(suit->GetShouldIBeDeleted());

    // A wearer without suds keeps what it wears; the suit still ends.
    Sprite_BubbleSuit* second = MakeSuit(XPoint(150, 200));
    second->GoAway(baby, false);
    EXPECT_EQ(clothes.GetNumItems(), 1);
    EXPECT_TRUE(second->GetShouldIBeDeleted());
}

TEST_F(BubbleSuitTest, AnimateWithoutAWearerUntiesTheSuit)
{
    DemoCharacter* baby = MakeBaby();
    Sprite_BubbleSuit* suit = MakeSuit(XPoint(150, 200));
    suit->Animate(XPoint(160, 210), baby);
    // Turned off first, so that finding it on again shows that Animate itself set it.
    suit->SetZNow(false);
    suit->Animate(XPoint(170, 220), nullptr);
    EXPECT_EQ(suit->GetZFixZura(), nullptr);
    EXPECT_EQ(suit->GetZFixType(), eZFix_None);
    EXPECT_TRUE(suit->GetZNow());
    EXPECT_EQ(suit->GetDrawPoint(), XPoint(170, 220));
}

} // namespace

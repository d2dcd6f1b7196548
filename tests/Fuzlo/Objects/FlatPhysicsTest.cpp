// Flat physics over the window, polar moves, the direction between points,
// and tossed objects bouncing off babies.

#include <cctype>
#include <climits>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "GrabFixture.h"

#include "Baby/BabySprite.h"
#include "Foundation/FuzloMath.h"
#include "Objects/PhysicsMath.h"
#include "Platform/System/Random.h"
#include "World/Area_Transitory.h"

namespace {

// Checks how objects glide, bounce and report hits when they are stepped one call at a time, with
// no game loop around them. A case builds an object with a known speed and angle, calls one
// physics or collision method directly, then compares velocity, rectangle and recorded noises with
// values worked out by hand. Angles for velocities are radians with y growing downwards, so pi / 2
// is down the screen. The random generator is seeded during set-up, which makes the bounces
// repeatable. The baby tests build on the same fixture and add a thrower and a target.
constexpr double kPi = std::numbers::pi;

// A baby standing in the room at a rectangle.
class TestBaby : public BabySprite {
public:
    // The name and the list are accepted but ignored; the rectangle alone decides where the baby
    // stands.
    TestBaby(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
};

} // namespace

class FlatPhysicsTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the seeding, so random numbers drawn during it cannot shift
        // the sequence a test sees.
        GrabTest::SetUp();
        plat::SeedRandom(4321);
    }

    // A gliding object, not kept inside the room by clipping, without
    // friction unless set.
    PlayZura* Glider(const XRect& rect, double speed, double angle)
    {
        // The friction is set to 0 explicitly, so one frame leaves the speed unchanged and the
        // expected numbers follow from speed and angle alone. A test that wants friction
        // overwrites the value afterwards.
        PlayZura* g = Make<PlayZura>("glider", rect, m_Room);
        g->SetClipable(false);
        g->SetAdjValue(eAdjFriction, 0);
        g->SetVelocity(speed, angle);
        return g;
    }

    static XTPoint<double> Velocity(const ZuraSprite& z) { return z.GetVelocity(); }
};

// ---- the edges ----

struct EdgeCase {
    const char* name;
    XRect rect;
    // Radians: 0 is right, pi / 2 down, pi left and -pi / 2 up.
    double angle;
    double speed;
    int flipsX; // -1 when vx reverses, else 1
    int flipsY;
    // One noise is expected for each edge that turns the object round, so a corner gives 2.
    size_t bounces;
};

class FlatEdgeTest : public FlatPhysicsTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FlatEdgeTest, AnEdgeReversesItsComponentWithOneBounceNoise)
{
    const EdgeCase& c = GetParam();
    PlayZura* g = Glider(c.rect, c.speed, c.angle);
    g->SetPhysicsMode(ePhysicsMode_Ledge);
    // The depth, the 2D rectangle and the ledge mode are given recognisable values beforehand, so
    // that the checks at the end would show a change to them.
    g->m_Depth = 7.0;
    g->Set2DRect(XRect(1, 2, 3, 4));
    const XTPoint<double> before = Velocity(*g);

    g->Do2DPhysics();

    const XTPoint<double> after = Velocity(*g);
    // The left case starts with vx = -5 and flipsX = -1, so 5 is expected, while vy stays near 0.
    // The tolerance absorbs the tiny sine and cosine errors, such as sin(pi) not being exactly 0.
    EXPECT_NEAR(after.x, c.flipsX * before.x, 1e-9);
    EXPECT_NEAR(after.y, c.flipsY * before.y, 1e-9);
    // The vector holds c.bounces copies of noise 4. With 0 bounces it is empty, so silence is
    // checked as well.
    EXPECT_EQ(g->m_Foley, std::vector<EFoleySound>(c.bounces, 4));
    // The object moves by the new velocity (whole pixels here).
    XRect moved = c.rect;
    // This is the object's first frame, so no remainder from an earlier move adds to it. In the
    // right case the new vx is -5, and the rectangle goes from 630..650 to 625..645.
    moved.Offset(XPoint(ToPixels(after.x), ToPixels(after.y)));
    EXPECT_EQ(g->GetDrawRect(), moved);
    // Nothing of room physics is touched.
    EXPECT_EQ(g->GetPhysicsMode(), ePhysicsMode_Ledge);
    EXPECT_EQ(g->m_Depth, 7.0);
    EXPECT_EQ(g->m_2DRect, XRect(1, 2, 3, 4));
}

// The window is (0, 0, 640, 480).
INSTANTIATE_TEST_SUITE_P(Edges, FlatEdgeTest,
    ::testing::Values(EdgeCase{"left", XRect(-6, 200, 14, 220), kPi, 5.0, -1, 1, 1},
        EdgeCase{"right", XRect(630, 200, 650, 220), 0.0, 5.0, -1, 1, 1},
        EdgeCase{"top", XRect(300, -6, 320, 14), -kPi / 2, 5.0, 1, -1, 1},
        EdgeCase{"bottom", XRect(300, 470, 320, 490), kPi / 2, 5.0, 1, -1, 1},
        EdgeCase{"corner", XRect(630, 470, 650, 490), kPi / 4, 8.0, -1, -1, 2},
        EdgeCase{"past the right edge, leaving", XRect(630, 200, 650, 220), kPi, 5.0, 1, 1, 0},
        EdgeCase{"past the top, leaving down", XRect(300, -6, 320, 14), kPi / 2, 5.0, 1, 1, 0},
        EdgeCase{"inside", XRect(300, 200, 320, 220), 1.0, 6.0, 1, 1, 0},
        EdgeCase{"at rest past the edge: silent", XRect(630, 200, 650, 220), 0.0, 0.0, 1, 1, 0}),
    [](const auto& param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so the
        // readable case names are converted. "past the top, leaving down" becomes
        // "past_the_top__leaving_down", with one underscore for the comma and one for the space.
        std::string name = param.param.name;
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// ---- friction and remainders ----

struct FlatFrictionCase {
    // Percent of the speed lost in a frame. Negative values count as no friction, and values above
    // 100 count as 100.
    int friction;
    double speed; // after one frame from 10
};

class FlatFrictionTest : public FlatPhysicsTest, public ::testing::WithParamInterface<FlatFrictionCase> {};

TEST_P(FlatFrictionTest, FrictionIsTakenAsZeroToHundredAndUnsetIsNone)
{
    // With friction 30 the speed goes from 10 to 10 * 0.7 = 7, and the left edge from 300 to 307.
    // With 250 the loss is capped at 100 percent, so the object stops and stays at 300 instead of
    // going backwards.
    PlayZura* g = Glider(XRect(300, 200, 320, 220), 10.0, 0.0);
    g->SetAdjValue(eAdjFriction, GetParam().friction);
    g->Do2DPhysics();
    EXPECT_DOUBLE_EQ(g->GetSpeed(), GetParam().speed);
    EXPECT_EQ(g->GetDrawRect().left, 300 + static_cast<int>(GetParam().speed));
}

INSTANTIATE_TEST_SUITE_P(Frictions, FlatFrictionTest,
    ::testing::Values(FlatFrictionCase{0, 10.0}, FlatFrictionCase{-1, 10.0}, FlatFrictionCase{INT_MIN, 10.0},
        FlatFrictionCase{30, 7.0}, FlatFrictionCase{100, 0.0}, FlatFrictionCase{250, 0.0}));

TEST_F(FlatPhysicsTest, FrictionZeroGlidesOnAtTheSameSpeed)
{
    PlayZura* g = Glider(XRect(100, 100, 120, 120), 3.0, 0.0);
    // 20 frames of 3 pixels are 60 pixels, from 100 to 160.
    for (int i = 0; i < 20; ++i)
        g->Do2DPhysics();
    EXPECT_DOUBLE_EQ(g->GetSpeed(), 3.0);
    EXPECT_EQ(g->GetDrawRect().left, 160);
}

TEST_F(FlatPhysicsTest, ASpeedFallingBelowOneStopsBeforeTheObjectMoves)
{
    PlayZura* g = Glider(XRect(100, 100, 120, 120), 1.8, 0.0);
    // Half of 1.8 is 0.9, which is below 1, so the speed becomes exactly 0. The unchanged
    // rectangle shows that the stop is applied before the move.
    g->SetAdjValue(eAdjFriction, 50);
    g->Do2DPhysics();
    EXPECT_EQ(g->GetSpeed(), 0.0);
    EXPECT_EQ(g->GetDrawRect(), XRect(100, 100, 120, 120));
}

TEST_F(FlatPhysicsTest, RemaindersAddUpToWholePixelsInEitherDirection)
{
    // 1.5 pixels a frame: one pixel, then two (the remainder's), and so on.
    const struct {
        // The direction in which each axis is expected to move; the axis with 0 is not measured.
        double angle;
        int dx;
        int dy;
    } cases[] = {{0.0, 1, 0}, {kPi, -1, 0}, {kPi / 2, 0, 1}, {-kPi / 2, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // A new object for each direction starts without a remainder left by the previous one.
        PlayZura* g = Glider(XRect(300, 200, 320, 220), 1.5, c.angle);
        std::vector<int> steps;
        for (int i = 0; i < 4; ++i) {
            const XPoint before = g->GetDrawPoint();
            g->Do2DPhysics();
            const XPoint now = g->GetDrawPoint();
            // Multiplying by the direction turns a step left or up into a positive count, so one
            // expected list serves all four directions. Frame one moves 1 and keeps 0.5; frame two
            // has 1.5 + 0.5 = 2 and keeps nothing.
            steps.push_back(c.dx != 0 ? (now.x - before.x) * c.dx : (now.y - before.y) * c.dy);
        }
        EXPECT_EQ(steps, (std::vector<int>{1, 2, 1, 2}));
    }
}

TEST_F(FlatPhysicsTest, ExtremeValuesStayFiniteAndInsideTheCoordinateLimit)
{
    const double values[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300};
    for (double speed : values) {
        for (double angle : values) {
            PlayZura* g = Glider(XRect(300, 200, 320, 220), speed, angle);
            // The remainder is spoiled too, so a bad value already stored in the object is tested
            // along with a bad speed and angle.
            g->m_Fraction[0] = angle;
            g->Do2DPhysics();
            // A second frame runs on whatever the first one left behind.
            g->Do2DPhysics();
            EXPECT_TRUE(std::isfinite(g->GetSpeed()));
            EXPECT_TRUE(std::isfinite(g->GetAngle()));
            EXPECT_TRUE(std::isfinite(g->m_Fraction[0]));
            const XRect r = g->GetDrawRect();
            // Widening to 64 bits comes before abs, because the absolute value of INT_MIN does not
            // fit in an int.
            EXPECT_LE(std::abs(static_cast<int64_t>(r.left)), cCoordLimit);
            EXPECT_LE(std::abs(static_cast<int64_t>(r.bottom)), cCoordLimit);
            g->SetShouldIBeDeleted(true);
        }
    }
}

TEST_F(FlatPhysicsTest, TheFullScreenAreaMovesItsObjectsByFlatPhysics)
{
    Area_Fullscreen fullscreen;
    // The bottom edge at 490 is already past the window's 480 and the object is heading down, so
    // the first frame has to turn it round.
    PlayZura* g = Glider(XRect(300, 470, 320, 490), 5.0, kPi / 2);
    fullscreen.DoPhysics(g);
    // No floor and no gravity: it bounces off the window's bottom.
    EXPECT_LT(Velocity(*g).y, 0.0);
    EXPECT_EQ(g->m_Foley, std::vector<EFoleySound>{4});
}

// ---- polar moves and directions ----

TEST_F(FlatPhysicsTest, TwoHalfPixelStepsMakeOnePixelAndTheGrabRectangleFollows)
{
    PlayZura* g = Glider(XRect(100, 100, 120, 120), 0.0, 0.0);
    // The grab rectangle is made smaller than the draw rectangle, to show that it moves by the
    // same pixel and keeps its own size.
    g->SetGrabRect(XRect(105, 105, 115, 115));
    // The first half pixel is kept as a remainder and nothing moves yet; the second completes a
    // whole pixel.
    g->SmoothPolarOffset(0.5, 0.0);
    EXPECT_EQ(g->GetDrawPoint(), XPoint(110, 110));
    g->SmoothPolarOffset(0.5, 0.0);
    EXPECT_EQ(g->GetDrawPoint(), XPoint(111, 110));
    EXPECT_EQ(g->GetGrabRect(), XRect(106, 105, 116, 115));

    // Backwards as well; an unset grab rectangle stays the draw rectangle.
    PlayZura* h = Glider(XRect(100, 100, 120, 120), 0.0, 0.0);
    // Four half pixels to the left are 2 pixels, from 110 to 108.
    for (int i = 0; i < 4; ++i)
        h->SmoothPolarOffset(0.5, kPi);
    EXPECT_EQ(h->GetDrawPoint(), XPoint(108, 110));
    EXPECT_EQ(h->GetGrabRect(), h->GetDrawRect());
    // A move that is no number moves nothing.
    h->SmoothPolarOffset(std::nan(""), 0.0);
    EXPECT_EQ(h->GetDrawPoint(), XPoint(108, 110));
}

TEST_F(FlatPhysicsTest, PointToPointAnglesPointUpAsZero)
{
    // The object serves only to call the method; the expected angles depend on the two points
    // passed in.
    PlayZura* g = Glider(XRect(), 0.0, 0.0);
    const struct {
        XTPoint<int> a;
        XTPoint<int> b;
        // A full turn is 256 units, clockwise from up, and the result is the direction of a seen
        // from b. Down and right is 64 + 32 = 96; left would be 192 and is given as 192 - 256 =
        // -64. In the last case the x difference is 2^32 - 1, which does not fit in an int.
        int angle;
    } cases[] = {
        {{50, 40}, {50, 50}, 0},                    // above
        {{60, 50}, {50, 50}, 64},                   // right
        {{50, 60}, {50, 50}, 128},                  // below
        {{40, 50}, {50, 50}, -64},                  // left (t = 128 folds over)
        {{60, 60}, {50, 50}, 96},                   // down and right
        {{50, 50}, {50, 50}, ZuraSprite::cNoAngle}, // the same point
        {{INT_MAX, 0}, {INT_MIN, 0}, 64},           // far apart
    };
    for (const auto& c : cases)
        EXPECT_EQ(g->PtToPtAngle(&c.a, &c.b), c.angle) << c.a.x << "," << c.a.y;
    // A missing point gives the same answer as two equal points.
    EXPECT_EQ(g->PtToPtAngle(nullptr, &cases[0].b), ZuraSprite::cNoAngle);
}

// ---- hits on babies ----

class BabyHitTest : public FlatPhysicsTest {
protected:
    void SetUp() override
    {
        FlatPhysicsTest::SetUp();
        // The bounce is projected through the sine tables (start-up fills
        // them and seeds the generator).
        InitMath();
        plat::SeedRandom(4321);
        // The gap from x = 200 to 300 between the babies lets a test drop a toy on no one.
        m_Thrower = Make<TestBaby>("thrower", XRect(100, 100, 200, 200), m_Room);
        m_Target = Make<TestBaby>("target", XRect(300, 100, 400, 200), m_Room);
    }

    // A toy a baby has tossed, its toss just ended, its draw point at p.
    PlayZura* Tossed(const XPoint& p)
    {
        // A 20 by 20 square centred on p, so that its draw point is p.
        PlayZura* toy = Make<PlayZura>("toy", XRect(p.x - 10, p.y - 10, p.x + 10, p.y + 10), m_Room);
        // The toy is left as it is when a toss ends: not physical, its thrower remembered and the
        // hit check still pending. HandleBabyCollisions is expected to use up that pending check.
        toy->SetPhysical(false);
        toy->m_Thrower = m_Thrower;
        toy->m_CheckBabyHits = true;
        toy->SetVelocity(3.0, 0.0);
        return toy;
    }

    TestBaby* m_Thrower = nullptr;
    TestBaby* m_Target = nullptr;
};

TEST_F(BabyHitTest, LandingOnTheThrowerOnlyMakesTheToyPhysicalAgain)
{
    for (const XPoint p : {XPoint(150, 150), XPoint(250, 150)}) { // the thrower, then no one
        PlayZura* toy = Tossed(p);
        EXPECT_FALSE(toy->HandleBabyCollisions());
        EXPECT_TRUE(toy->GetPhysical());
        EXPECT_FALSE(toy->m_CheckBabyHits);
        // The speed given by Tossed is kept, so no bounce took place.
        EXPECT_EQ(toy->GetSpeed(), 3.0);
        EXPECT_TRUE(toy->m_Foley.empty());
    }
    EXPECT_EQ(m_Thrower->m_hitObject.Get(), nullptr);
    EXPECT_FALSE(m_Thrower->m_throwHitBaby);
}

TEST_F(BabyHitTest, LandingOnAnotherBabyBouncesUpAndAsideAndKeepsTheBookkeeping)
{
    std::set<bool> sides;
    // The side of the bounce is random, so 16 tosses are made to see both. The fixed seed keeps
    // the outcome the same from run to run.
    for (int i = 0; i < 16; ++i) {
        // Cleared on each round, or the true left by the previous toss would satisfy the check
        // below.
        m_Thrower->m_throwHitBaby = false;
        PlayZura* toy = Tossed(XPoint(350, 150));
        ASSERT_TRUE(toy->HandleBabyCollisions());
        const XTPoint<double> v = toy->GetVelocity();
        EXPECT_NEAR(toy->GetSpeed(), 40.0, 2.0); // whole-pixel components
        // Steeply up: within the top quarter turn and a bit.
        EXPECT_LT(v.y, -30.0);
        // At a speed of 40, a sideways part of 22 still leaves about 33 upwards, which agrees with
        // the limit of -30 on y.
        EXPECT_LE(std::abs(v.x), 22.0);
        // The set holds at most true and false, so a final size of 2 means both sides came up.
        sides.insert(v.x > 0);
        EXPECT_TRUE(toy->GetPhysical());
        EXPECT_EQ(toy->m_Foley, std::vector<EFoleySound>{1});
        EXPECT_EQ(m_Target->m_hitThrower.Get(), m_Thrower);
        EXPECT_EQ(m_Target->m_hitObject.Get(), toy);
        EXPECT_TRUE(m_Thrower->m_throwHitBaby);
        EXPECT_FALSE(m_Target->m_throwHitBaby);
        toy->SetShouldIBeDeleted(true);
    }
    EXPECT_EQ(sides.size(), 2u);
}

TEST_F(BabyHitTest, AHeldToyOrABabyInAHostNotFullyOpenIsNotHit)
{
    // The point lies on the target, so being held is what prevents the hit. The pending check is
    // still used up and the toy is physical again.
    PlayZura* held = Tossed(XPoint(350, 150));
    held->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_FALSE(held->HandleBabyCollisions());
    EXPECT_TRUE(held->GetPhysical());
    EXPECT_FALSE(held->m_CheckBabyHits);
    EXPECT_TRUE(held->m_Foley.empty());

    // The baby fills its host and the toy lands in the middle of both, so the host's open state is
    // what decides that there is no hit.
    TestZura* crib = MakeHost("crib", XRect(500, 300, 600, 400), m_Room, eOpen_Clicks);
    Make<TestBaby>("asleep", XRect(500, 300, 600, 400), crib);
    PlayZura* toy = Tossed(XPoint(550, 350));
    EXPECT_FALSE(toy->HandleBabyCollisions());
    EXPECT_TRUE(toy->m_Foley.empty());
}

TEST_F(BabyHitTest, ThrowCountdownsRunDownToZeroEveryFrame)
{
    PlayZura* toy = Tossed(XPoint(250, 150));
    // With no check pending, the calls do nothing but run the countdowns.
    toy->m_CheckBabyHits = false;
    toy->m_ThrowTimerA = 2;
    // Counting down from INT_MIN would overflow; a negative countdown is expected to become 0
    // instead.
    toy->m_ThrowTimerB = INT_MIN;
    EXPECT_FALSE(toy->HandleBabyCollisions());
    EXPECT_EQ(toy->m_ThrowTimerA, 1);
    EXPECT_EQ(toy->m_ThrowTimerB, 0);
    // Two more calls take the first countdown from 1 to 0 and then leave it at 0.
    toy->HandleBabyCollisions();
    toy->HandleBabyCollisions();
    EXPECT_EQ(toy->m_ThrowTimerA, 0);
    // Without a toss that just ended the toy stays as it was.
    EXPECT_FALSE(toy->GetPhysical());
}

TEST_F(BabyHitTest, AThrowerThatIsNoBabyLeavesOnlyTheHitBabysBookkeeping)
{
    PlayZura* pitcher = Make<PlayZura>("pitcher", XRect(0, 0, 10, 10), m_Room);
    PlayZura* toy = Tossed(XPoint(350, 150));
    // This replaces the toy's own thrower; the fixture's m_Thrower is still the baby, whose flag
    // must stay false at the end.
    toy->m_Thrower = pitcher;
    ASSERT_TRUE(toy->HandleBabyCollisions());
    EXPECT_EQ(m_Target->m_hitThrower.Get(), pitcher);
    EXPECT_EQ(m_Target->m_hitObject.Get(), toy);
    EXPECT_FALSE(m_Thrower->m_throwHitBaby);
}

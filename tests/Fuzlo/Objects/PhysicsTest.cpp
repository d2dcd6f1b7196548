// Room physics and the velocity API.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "GrabFixture.h"

#include "Foundation/FuzloMath.h"
#include "Items/Zeduzozad_Frog.h"
#include "Objects/BannerSprite.h"
#include "World/Sprite_Case.h"
#include "Objects/HostXIndex.h"
#include "Objects/PhysicsMath.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Random.h"
#include "World/Ledge.h"
#include "support/RoomChecksum.h"

namespace {
constexpr double kPhysicsPi = std::numbers::pi;
constexpr int kFloor = 300;
} // namespace

class PhysicsTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        m_Room->SetHorizon(kFloor);
        plat::SeedRandom(1234);
    }

    // A physical object lying in the room, without friction unless set.
    PlayZura* Ball(const XRect& rect)
    {
        PlayZura* b = Make<PlayZura>("ball", rect, m_Room);
        b->SetAdjValue(eAdjFriction, 0);
        b->SetAdjValue(eAdjBounce, 50);
        return b;
    }

    // Objects of mixed sizes and materials spread over the room; every
    // `thrownEvery`-th one thrown.
    // Crowded rooms of the first `count` sizes of the table of crowded
    // rooms, one after the other, each checked against its checksum.
    void RunCrowdedRooms(size_t count, bool ownDepthOrder);
    // A crowd brought to rest and disturbed; the room's state every frame.
    std::vector<uint64_t> RunDisturbedRoom();

    std::vector<PlayZura*> Crowd(int count, int thrownEvery)
    {
        std::vector<PlayZura*> objects;
        for (int i = 0; i < count; ++i) {
            const int x = 20 + (i * 97) % 580;
            const int y = 40 + (i * 53) % 380;
            PlayZura* b = Ball(XRect(x, y, x + 14 + (i * 7) % 30, y + 14 + (i * 11) % 34));
            b->SetAdjValue(eAdjBounce, 10 + (i * 13) % 80);
            b->SetAdjValue(eAdjFriction, 5 + (i * 17) % 60);
            b->SetAdjValue(eAdjDensity, 30 + (i * 19) % 60);
            if (i % thrownEvery == 0)
                b->SpurtFromShelf(10 + i % 30, (i * 41) % 256);
            objects.push_back(b);
        }
        return objects;
    }
};

// ---- velocity ----

TEST_F(PhysicsTest, VelocityFormsAndTheirEdgeCases)
{
    PlayZura* b = Ball(XRect(0, 0, 10, 10));
    b->m_Fraction[0] = b->m_Fraction[1] = 0.5;
    b->SetVelocity(XTPoint<int>(0, 0));
    EXPECT_EQ(b->GetSpeed(), 0.0);
    EXPECT_EQ(b->GetAngle(), 0.0);
    EXPECT_EQ(b->m_Fraction[0], 0.0);

    // Vector forms round to single precision.
    b->SetVelocity(XTPoint<double>(0.1, 0.2));
    EXPECT_EQ(b->GetSpeed(), static_cast<double>(static_cast<float>(b->GetSpeed())));
    EXPECT_EQ(b->GetAngle(), static_cast<double>(static_cast<float>(std::atan2(0.2f, 0.1f))));

    // The polar form keeps the angle as given.
    const XTPoint<double> v = b->SetVelocity(2.0, 7.0);
    EXPECT_EQ(b->GetAngle(), 7.0);
    EXPECT_NEAR(v.x, 2.0 * std::cos(7.0), 1e-12);

    b->SetVelocity(XTPoint<int>(3, 4));
    b->m_Fraction[1] = 0.25;
    b->AddVelocity(0.0, 0.0);
    EXPECT_NEAR(b->GetSpeed(), 5.0, 1e-6);
    EXPECT_EQ(b->m_Fraction[1], 0.0);
    // At speed 0 the recomputed angle is 0, whatever it was.
    b->SetVelocity(0.0, 2.0);
    b->AddVelocity(XTPoint<double>(0, 0));
    EXPECT_EQ(b->GetSpeed(), 0.0);
    EXPECT_EQ(b->GetAngle(), 0.0);
    // Huge components stay finite.
    b->SetVelocity(XTPoint<double>(1e300, -1e300));
    EXPECT_TRUE(std::isfinite(b->GetSpeed()));
}

TEST_F(PhysicsTest, AddedVelocityReachesAnOverriddenSetter)
{
    struct Watch : PlayZura {
        using PlayZura::PlayZura;
        XTPoint<double> SetVelocity(XTPoint<double> v) override
        {
            ++m_Set;
            return ZuraSprite::SetVelocity(v);
        }
        using ZuraSprite::SetVelocity;
        int m_Set = 0;
    };
    Watch* w = Make<Watch>("w", XRect(), m_Room);
    w->AddVelocity(1.0, 0.0);
    w->AddVelocity(XTPoint<double>(1, 1));
    EXPECT_EQ(w->m_Set, 2);
}

TEST_F(PhysicsTest, SpurtTakesTurnsAndRestartsTheMotion)
{
    EXPECT_NEAR(ToRadians(TurnAngle256{64}).value, kPhysicsPi / 2, 1e-12);
    EXPECT_NEAR(ToRadians(TurnAngle256{-128}).value, -kPhysicsPi, 1e-12);
    PlayZura* b = Ball(XRect(100, 400, 120, 420));
    b->SetPhysicsMode(ePhysicsMode_Ledge);
    b->SpurtFromShelf(10, 0);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Floor);
    EXPECT_EQ(b->GetLedgeImOn(), nullptr);
    EXPECT_EQ(b->GetDrawRect().left, 110);
}

// ---- the start of a motion ----

struct DensityCase {
    int density;
    double speed;
};

class DensityTest : public PhysicsTest, public ::testing::WithParamInterface<DensityCase> {};

TEST_P(DensityTest, LightObjectsStartSlowerHeavyOnesKeepTheirSpeed)
{
    PlayZura* b = Ball(XRect(100, 400, 120, 420));
    b->SetAdjValue(eAdjDensity, GetParam().density);
    b->SetVelocity(40.0, 0.0);
    b->DoDefaultPhysics(true);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Floor);
    EXPECT_DOUBLE_EQ(b->GetSpeed(), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Densities, DensityTest,
    ::testing::Values(DensityCase{25, 20.0}, DensityCase{50, 40.0}, DensityCase{200, 40.0}, DensityCase{-7, 0.0}));

TEST_F(PhysicsTest, ToyChestIsCappedNeverLevitatesAndFallsOffLedges)
{
    auto* chest = new Zeduzozad_Frog;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    g_Case = chest;
    chest->SetAdjValue(eAdjFriction, 0);
    chest->SetDrawRect(XRect(100, 400, 150, 440));
    chest->SetVelocity(100.0, 0.0);
    chest->DoDefaultPhysics(true);
    EXPECT_DOUBLE_EQ(chest->GetSpeed(), 15.0);
    XRect all(0, 0, 640, 480);
    EXPECT_FALSE(chest->IsLevitatingOverCase(all));

    // At rest above the floor line on a ledge's bottom line: it falls.
    m_Room->AddLedge(new Ledge(XRect(50, 190, 300, 200)));
    chest->SetDrawRect(XRect(100, 160, 150, 200));
    chest->SetPhysicsMode(ePhysicsMode_Floor);
    chest->SetSpeed(0);
    chest->DoDefaultPhysics(false);
    EXPECT_EQ(chest->GetPhysicsMode(), ePhysicsMode_Airborne);
    g_Case = nullptr;

    // Any other object rests on that ledge.
    PlayZura* b = Ball(XRect(100, 160, 150, 200));
    b->DoDefaultPhysics(false);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Ledge);
}

// ---- airborne ----

TEST_F(PhysicsTest, ABallLetGoAboveTheFloorFallsPinnedAndLands)
{
    PlayZura* b = Ball(XRect(100, 200, 120, 220));
    b->SetVelocity(0.0, 0.0);
    b->DoDefaultPhysics(true);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Airborne);
    for (int i = 0; i < 200 && b->GetPhysicsMode() == ePhysicsMode_Airborne; ++i) {
        EXPECT_LE(b->m_2DRect.bottom, kFloor + 1);
        b->DoDefaultPhysics(false);
    }
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Floor);
    EXPECT_GE(b->GetDrawRect().bottom, kFloor);
}

struct BounceCase {
    int bounce;
    double surface;
    double factor;
};

class BounceTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceTest, AHardContactBouncesScaledByBouncinessAndSurface)
{
    const BounceCase c = GetParam();
    m_Room->SetBouncey(c.surface);
    PlayZura* b = Ball(XRect(100, 270, 120, 290));
    b->SetAdjValue(eAdjBounce, c.bounce);
    b->SetPhysicsMode(ePhysicsMode_Airborne);
    b->Set2DRect(b->GetDrawRect());
    b->m_Reset2DRect = false;
    b->m_DepthStep = 1;
    b->m_Depth = 0;
    b->SetVelocity(40.0, kPhysicsPi / 2); // straight down, fast
    // Depth 1 draws the ball 2 pixels lower: its bottom reaches the floor.
    b->m_Depth = -1;
    b->Set2DRect(XRect(100, 280, 120, 300));
    const double g = 100 * 6.5 / 100 * 50 / 50;
    b->DoDefaultPhysics(false);
    EXPECT_EQ(b->m_Bounces, 1);
    EXPECT_TRUE(b->GetBounced());
    EXPECT_NEAR(b->GetVelocity().y, c.factor * (-40.0 * 0.97 + g), 1e-6);
    EXPECT_TRUE(b->m_Foley.empty());
    b->DoDefaultPhysics(false);
    ASSERT_FALSE(b->m_Foley.empty());
    EXPECT_EQ(b->m_Foley.front(), 4);
}

INSTANTIATE_TEST_SUITE_P(Bounces, BounceTest,
    ::testing::Values(BounceCase{50, 0.0, 0.5},   // no surface factor counts as 1
        BounceCase{50, 0.5, 0.25},                // a soft surface
        BounceCase{500, 0.0, 1.0},                // above 100 counts as 100
        BounceCase{-20, 0.0, 0.0}));              // negative counts as 0

TEST_F(PhysicsTest, ThrownUpFromTheFloorFliesBackTurnsAndComesForward)
{
    PlayZura* b = Ball(XRect(300, 290, 320, 310));
    const double angle = -kPhysicsPi / 2 - 0.3;
    b->SetVelocity(40.0, angle);
    const double vx0 = std::cos(angle) * 40.0;
    b->DoDefaultPhysics(true);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Airborne);
    EXPECT_EQ(b->m_DepthStep, -1.0);
    EXPECT_NEAR(b->GetVelocity().x, 0.4 * vx0, 1e-9);
    bool turned = false;
    for (int i = 0; i < 200 && !turned; ++i) {
        b->DoDefaultPhysics(false);
        turned = b->m_DepthStep > 0;
    }
    ASSERT_TRUE(turned);
    const double depth = b->m_Depth;
    b->DoDefaultPhysics(false);
    if (b->GetPhysicsMode() == ePhysicsMode_Airborne) {
        EXPECT_GT(b->m_Depth, depth);
    }
}

// ---- floor ----

struct TipsCase {
    bool tips;
    bool rescued;
};

class TipsTest : public PhysicsTest, public ::testing::WithParamInterface<TipsCase> {};

TEST_P(TipsTest, TipsRaiseTheBottomWallAndTheLowestStripCountsAsOffScreen)
{
    g_ShlGlobals->m_wantBannerHelp = GetParam().tips;
    PlayZura* b = Ball(XRect(100, 450, 140, 470));
    b->DoDefaultPhysics(false);
    EXPECT_EQ(b->GetDrawRect().top, GetParam().rescued ? 445 : 450);
    EXPECT_EQ(b->GetSpeed() > 0, GetParam().rescued);

    // Moving down at 560 (inside 580, outside 545) turns only with tips.
    PlayZura* low = Ball(XRect(100, 540, 140, 560));
    low->SetClipable(false);
    low->SetVelocity(5.0, kPhysicsPi / 2);
    low->DoDefaultPhysics(false);
    EXPECT_EQ(low->GetAngle() < 0, GetParam().tips);
}

INSTANTIATE_TEST_SUITE_P(Tips, TipsTest, ::testing::Values(TipsCase{false, false}, TipsCase{true, true}));

struct RollCase {
    double speed;
    double rolled;
};

class RollTest : public PhysicsTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollTest, SoftLandingRollsAwayFromTheLastFarBouncePoint)
{
    PlayZura* b = Ball(XRect(200, 290, 220, 310));
    b->SetPhysicsMode(ePhysicsMode_Airborne);
    b->m_Reset2DRect = false;
    b->Set2DRect(b->GetDrawRect());
    b->m_RectHistory[0] = XRect(190, 290, 210, 310); // 10 pixels: too near
    b->m_RectHistory[1] = XRect(160, 290, 180, 310); // 40 pixels left
    b->SetVelocity(GetParam().speed, kPhysicsPi / 2);
    b->DoDefaultPhysics(false);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Floor);
    EXPECT_NEAR(b->GetAngle(), 0.0, 1e-12);
    EXPECT_NEAR(b->GetSpeed(), GetParam().rolled, 1e-12);
    EXPECT_EQ(b->m_PhysicsRestarts, 1);
}

INSTANTIATE_TEST_SUITE_P(Rolls, RollTest,
    ::testing::Values(RollCase{10.0, 7.5}, // (0.7 + 0.05) x 10
        RollCase{1.0, 2.0}));                  // at least 2

struct CurveCase {
    double angle;
    bool bendsRight;
};

class CurveTest : public PhysicsTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveTest, RollingUpTheFloorCurvesToTheNearerSide)
{
    PlayZura* b = Ball(XRect(300, 380, 320, 400));
    b->SetVelocity(10.0, GetParam().angle);
    b->DoDefaultPhysics(false);
    if (GetParam().bendsRight)
        EXPECT_GT(b->GetAngle(), GetParam().angle);
    else
        EXPECT_LT(b->GetAngle(), GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveTest,
    ::testing::Values(CurveCase{-kPhysicsPi / 2, true}, CurveCase{-kPhysicsPi / 2 + 0.3, true}, CurveCase{-kPhysicsPi / 2 - 0.3, false}));

TEST_F(PhysicsTest, WholeRemainderChangesTheComponentBeforeTruncation)
{
    PlayZura* b = Ball(XRect(300, 380, 320, 400));
    b->SetVelocity(1.6, 0.0);
    b->m_Fraction[0] = 0.5;
    b->DoDefaultPhysics(false);
    // 1.6 + 1.0 moves two pixels; the remainder keeps 0.1.
    EXPECT_EQ(b->GetDrawRect().left, 302);
    EXPECT_NEAR(b->m_Fraction[0], 0.1, 1e-12);
}

struct FrictionCase {
    int friction;
    double speed;
};

class FrictionTest : public PhysicsTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(FrictionTest, FrictionFactorStaysWithinZeroAndOne)
{
    PlayZura* b = Ball(XRect(300, 380, 320, 400));
    b->SetAdjValue(eAdjFriction, GetParam().friction);
    b->SetVelocity(10.0, 0.0);
    b->DoDefaultPhysics(false);
    EXPECT_DOUBLE_EQ(b->GetSpeed(), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Frictions, FrictionTest,
    ::testing::Values(FrictionCase{-1, 10.0}, // unset: no friction, never a gain
        FrictionCase{50, 5.0}, FrictionCase{150, 0.0}, FrictionCase{std::numeric_limits<int>::min(), 10.0}));

struct RescueCase {
    XRect rect;
    XRect placed;
    double speed;
};

class RescueTest : public PhysicsTest, public ::testing::WithParamInterface<RescueCase> {};

TEST_P(RescueTest, AnObjectAtRestOffScreenIsSentBack)
{
    PlayZura* b = Ball(GetParam().rect);
    b->SetClipable(false);
    b->DoDefaultPhysics(false);
    EXPECT_EQ(b->GetDrawRect(), GetParam().placed);
    EXPECT_DOUBLE_EQ(b->GetSpeed(), GetParam().speed);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Floor);
}

INSTANTIATE_TEST_SUITE_P(Rescues, RescueTest,
    ::testing::Values(RescueCase{XRect(-100, 350, -60, 390), XRect(-40, 350, 0, 390), 2.0},
        RescueCase{XRect(100, 500, 140, 540), XRect(100, 480, 140, 520), 4.0}));

class BannerRestTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// A toy rolling to rest with its bottom under the room's banner strip (the
// window's lowest 60 rows) is sent back up the floor; without the strip it
// stays where it stopped.
TEST_P(BannerRestTest, AToyComingToRestUnderTheBannerStripIsSentBack)
{
    if (GetParam()) {
        auto* banner = new BannerSprite;
        banner->SetDrawRect(XRect(0, 420, 640, 480));
        g_Oberon.AddZura(*banner);
        g_Oberon.MoveZuraToHost(*banner, *m_Room, -1);
        g_BannerSprite = banner;
    }
    PlayZura* b = Ball(XRect(100, 405, 140, 425));
    b->SetClipable(false);
    b->SetAdjValue(eAdjFriction, 150);
    b->SetPhysicsMode(ePhysicsMode_Floor);
    b->SetVelocity(3.0, kPhysicsPi / 2);
    b->DoDefaultPhysics(false);
    // Sent back as from off screen: the full speed of a toy that stops at
    // once, up the floor.
    EXPECT_DOUBLE_EQ(b->GetSpeed(), GetParam() ? 72.0 : 0.0);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Floor);
    if (GetParam()) {
        EXPECT_LT(b->GetAngle(), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Banner, BannerRestTest, ::testing::Bool());

// ---- queries ----

TEST_F(PhysicsTest, LevitatingNeedsRoomBelowAndAStackReachingLower)
{
    PlayZura* b = Ball(XRect(100, 300, 140, 340));
    XRect stack(90, 290, 150, 360);
    EXPECT_TRUE(b->IsLevitatingOverCase(stack));
    XRect shallow(90, 290, 150, 345);
    EXPECT_FALSE(b->IsLevitatingOverCase(shallow));
    XRect apart(200, 290, 250, 360);
    EXPECT_FALSE(b->IsLevitatingOverCase(apart));
    b->PlaceRect(XRect(100, 300, 140, 400)); // taller than the space below
    XRect all(0, 0, 640, 480);
    EXPECT_FALSE(b->IsLevitatingOverCase(all));
}

TEST_F(PhysicsTest, AddHeightOnlyWhileFlying)
{
    PlayZura* b = Ball(XRect(100, 200, 120, 250));
    b->Set2DRect(XRect(100, 200, 120, 250));
    EXPECT_EQ(b->GetAddH(), 0);
    b->SetPhysicsMode(ePhysicsMode_Ledge);
    EXPECT_EQ(b->GetAddH(), 0);
    b->SetPhysicsMode(ePhysicsMode_Airborne);
    EXPECT_EQ(b->GetAddH(), kFloor - 250);
    b->Set2DRect(XRect(100, 300, 120, 350));
    EXPECT_EQ(b->GetAddH(), 0);
}

// ---- ledges ----

TEST_F(PhysicsTest, OnALedgeTheObjectSlidesPastTheEnd)
{
    Ledge* shelf = m_Room->AddLedge(new Ledge(XRect(0, 200, 100, 210)));
    PlayZura* b = Ball(XRect(70, 180, 90, 200));
    b->SetVelocity(40.0, 0.0);
    b->DoDefaultPhysics(true);
    ASSERT_EQ(b->GetPhysicsMode(), ePhysicsMode_Ledge);
    EXPECT_EQ(b->GetLedgeImOn(), shelf);
    EXPECT_EQ(b->GetDrawRect(), XRect(110, 190, 130, 210));
    EXPECT_DOUBLE_EQ(b->GetSpeed(), 20.0);
}

TEST_F(PhysicsTest, AReleaseNearAShelfStartsOnIt)
{
    Ledge* shelf = m_Room->AddLedge(new Ledge(XRect(100, 200, 300, 210)));
    PlayZura* b = Ball(XRect(150, 160, 180, 190));
    b->SetVelocity(5.0, 0.0);
    b->DoDefaultPhysics(true);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Ledge);
    EXPECT_EQ(b->GetLedgeImOn(), shelf);
}

TEST_F(PhysicsTest, ASlowFallOntoAShelfStaysThere)
{
    Ledge* shelf = m_Room->AddLedge(new Ledge(XRect(100, 200, 300, 210)));
    PlayZura* b = Ball(XRect(150, 130, 180, 160));
    b->SetVelocity(0.0, 0.0);
    b->DoDefaultPhysics(true);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Airborne);
    for (int i = 0; i < 300; ++i)
        b->DoDefaultPhysics(false);
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Ledge);
    EXPECT_EQ(b->GetLedgeImOn(), shelf);
    EXPECT_EQ(b->GetDrawRect().bottom, 210);
}

// Where two shelves would both take the object, the first in the room's
// order does, whichever that is: when the object is let go beside them and
// when it falls onto them.
TEST_F(PhysicsTest, OverlappingShelvesTheFirstInTheRoomsOrderTakesTheObject)
{
    // Each order on its own stretch of the wall, so the shelves of the one do
    // not reach the objects of the other.
    for (const int x : {100, 350}) {
        const bool upperFirst = x == 350;
        SCOPED_TRACE(upperFirst ? "upper shelf first" : "lower shelf first");
        const XRect lower(x, 200, x + 200, 210);
        const XRect upper(x, 195, x + 200, 205);
        Ledge* first = m_Room->AddLedge(new Ledge(upperFirst ? upper : lower));
        m_Room->AddLedge(new Ledge(upperFirst ? lower : upper));

        PlayZura* let = Ball(XRect(x + 50, 160, x + 80, 190));
        let->SetVelocity(5.0, 0.0);
        let->DoDefaultPhysics(true);
        EXPECT_EQ(let->GetPhysicsMode(), ePhysicsMode_Ledge);
        EXPECT_EQ(let->GetLedgeImOn(), first);

        PlayZura* falling = Ball(XRect(x + 50, 100, x + 80, 130));
        falling->SetVelocity(0.0, 0.0);
        falling->DoDefaultPhysics(true);
        for (int i = 0; i < 300 && falling->GetPhysicsMode() != ePhysicsMode_Ledge; ++i)
            falling->DoDefaultPhysics(false);
        EXPECT_EQ(falling->GetPhysicsMode(), ePhysicsMode_Ledge);
        EXPECT_EQ(falling->GetLedgeImOn(), first);
    }
}

TEST_F(PhysicsTest, DegenerateLedgesStayWithinTheMinimumHeight)
{
    m_Room->AddLedge(new Ledge(XRect(100, 200, 300, 200)));  // flat
    m_Room->AddLedge(new Ledge(XRect(300, 210, 100, 190)));  // inverted
    PlayZura* b = Ball(XRect(150, 130, 180, 160));
    b->SetVelocity(0.0, 0.0);
    b->DoDefaultPhysics(true);
    for (int i = 0; i < 300; ++i) {
        b->DoDefaultPhysics(false);
        ASSERT_LE(b->m_PhysicsRestarts, 4);
    }
    EXPECT_EQ(b->GetPhysicsMode(), ePhysicsMode_Ledge);
    EXPECT_EQ(b->GetDrawRect().bottom, 204);
}

// ---- the gravity setting ----

TEST_F(PhysicsTest, GravitySettingIsUsedOnlyWhenItIsAFourByteNumberInRange)
{
    EXPECT_EQ(ReadGravitySetting(), cDefaultGravity);
    g_DataFile.SetInstZQInt("gravity", 50);
    EXPECT_EQ(ReadGravitySetting(), 50);
    for (int32_t bad : {-5, 20000, std::numeric_limits<int32_t>::min()}) {
        g_DataFile.SetInstZQInt("gravity", bad);
        EXPECT_EQ(ReadGravitySetting(), cDefaultGravity) << bad;
    }
    const unsigned char shortValue[2] = {50, 0};
    g_DataFile.SetInstData("gravity", shortValue, sizeof shortValue, cRegBinary);
    EXPECT_EQ(ReadGravitySetting(), cDefaultGravity);
    const unsigned char longValue[8] = {50};
    g_DataFile.SetInstData("gravity", longValue, sizeof longValue, cRegBinary);
    EXPECT_EQ(ReadGravitySetting(), cDefaultGravity);

    // Half gravity falls half as fast.
    g_DataFile.SetInstZQInt("gravity", 50);
    // Physics reads the setting once a frame: a new frame.
    g_ShlGlobals->m_frameTick = 987654;
    PlayZura* b = Ball(XRect(100, 100, 120, 120));
    b->SetVelocity(0.0, 0.0);
    b->DoDefaultPhysics(true);
    EXPECT_NEAR(b->GetVelocity().y, 6.5 / 2, 1e-9);
}

// The value read once a frame is read again when the store changes within
// the frame: written anew, or another store taken up by a new world at the
// same tick.
TEST_F(PhysicsTest, GravityChangedWithinAFrameIsReadAtOnce)
{
    g_ShlGlobals->m_frameTick = 4242;
    const auto firstStep = [this](int x) {
        PlayZura* b = Ball(XRect(x, 100, x + 20, 120));
        b->SetVelocity(0.0, 0.0);
        b->DoDefaultPhysics(true);
        return b->GetVelocity().y;
    };
    g_DataFile.SetInstZQInt("gravity", 50);
    EXPECT_NEAR(firstStep(100), 6.5 / 2, 1e-9);
    g_DataFile.SetInstZQInt("gravity", 100);
    EXPECT_NEAR(firstStep(200), 6.5, 1e-9);
    g_DataFile.SetInstZQInt("gravity", 25);
    EXPECT_NEAR(firstStep(300), 6.5 / 4, 1e-9);

    // A new world over another store, where the value is absent, at the
    // same tick.
    plat::SetSettingsFolderForTesting((m_Sandbox.Root() / "other-store").string());
    BuildWorld();
    m_Room->SetHorizon(kFloor);
    ASSERT_EQ(g_ShlGlobals->m_frameTick, 4242);
    EXPECT_NEAR(firstStep(400), 6.5, 1e-9);
    plat::SetSettingsFolderForTesting(m_Sandbox.Store().string());
}

// ---- a crowded room ----

// Sixty objects of mixed sizes and materials thrown about a room with
// ledges, settling over one another, for 400 frames: where they end (order,
// rectangles, speeds, modes) is what the room gave when every object still
// searched a fresh list of the room (the checksum below was taken then).
TEST_F(PhysicsTest, CrowdedRoomEndsWhereItDidBefore)
{
    m_Room->AddLedge(new Ledge(XRect(420, 150, 600, 164)));
    m_Room->AddLedge(new Ledge(XRect(60, 210, 260, 226)));
    std::vector<PlayZura*> objects = Crowd(60, 2);
    for (int frame = 0; frame < 400; ++frame) {
        ++g_ShlGlobals->m_frameTick;
        g_Oberon.Run();
        // Every tenth frame, one object is thrown again.
        if (frame % 10 == 9) {
            PlayZura* b = objects[static_cast<size_t>(frame / 10 * 7 % 60)];
            b->SpurtFromShelf(8 + frame % 40, (frame * 71) % 256);
        }
    }
    const uint64_t h = testsupport::RoomChecksum(*m_Room);
    EXPECT_EQ(h, 0x063c7a738b3e373aull) << std::hex << "0x" << h;
}

// The same room at several sizes, each run checked against the checksum
// taken while every object still walked the whole room for its stack
// rectangle: the index by place must give the same room frame after frame,
// whether it leaves out the objects in front by their z ordinals or (the
// depth order answered by an override of its own) offers them all. The
// checksums hold for the sizes in this order, in a fresh room.
namespace {
struct CrowdedRoomCase {
    int objects;
    int frames;
    uint64_t checksum;
};
constexpr CrowdedRoomCase cCrowdedRoomCases[] = {
    {12, 300, 0xa858d24d424721a4ull}, {150, 200, 0x683604199a9d5df6ull}, {400, 60, 0xdce1bbd218c0e675ull}};
} // namespace

void PhysicsTest::RunCrowdedRooms(size_t count, bool ownDepthOrder)
{
    m_Room->AddLedge(new Ledge(XRect(420, 150, 600, 164)));
    for (size_t k = 0; k < count; ++k) {
        const CrowdedRoomCase& c = cCrowdedRoomCases[k];
        SCOPED_TRACE(testing::Message() << c.objects << " objects" << (ownDepthOrder ? ", own depth order" : ""));
        std::vector<PlayZura*> objects = Crowd(c.objects, 3);
        for (PlayZura* b : objects)
            b->m_OwnDepthOrder = ownDepthOrder;
        for (int frame = 0; frame < c.frames; ++frame) {
            ++g_ShlGlobals->m_frameTick;
            g_Oberon.Run();
            if (frame % 5 == 4) {
                PlayZura* b = objects[static_cast<size_t>(frame * 7 % c.objects)];
                b->SpurtFromShelf(8 + frame % 40, (frame * 71) % 256);
            }
        }
        const uint64_t h = testsupport::RoomChecksum(*m_Room);
        EXPECT_EQ(h, c.checksum) << std::hex << "0x" << h;
        for (PlayZura* b : objects)
            delete b;
        ++g_ShlGlobals->m_frameTick;
        g_Oberon.Run();
    }
}

TEST_F(PhysicsTest, CrowdedRoomsOfEverySizeEndWhereTheyDidBefore)
{
    RunCrowdedRooms(std::size(cCrowdedRoomCases), false);
}

TEST_F(PhysicsTest, CrowdedRoomsWithTheirOwnDepthOrderEndWhereTheyDidBefore)
{
    RunCrowdedRooms(2, true);
}

// The room's index by place offers every object whose levitate rectangle
// overlaps a rectangle, whose z ordinal is below the query's limit and whose
// bottom edge is at or below the query's row, each once, and stops where
// it is told to, whatever moved the objects (the moving calls, a plain placement,
// clipping to the room, physics, a clone's state put back) or changed their
// ordinals (a frame, a new ordinal set), while objects come, leave and are
// marked for deletion, and for objects whose levitate rectangle is their
// own.
TEST_F(PhysicsTest, RoomIndexOffersEveryOverlappingObject)
{
    struct OwnLevitate : PlayZura {
        using PlayZura::PlayZura;
        XRect GetLevitateRect() const override
        {
            XRect r = GetDrawRect();
            r.Offset(XPoint(m_Shift, 0));
            return r;
        }
        int m_Shift = 150;
    };
    std::vector<ZuraSprite*> objects;
    for (int i = 0; i < 30; ++i) {
        const int x = rand2(0, 700), y = rand2(0, 400);
        objects.push_back(Ball(XRect(x, y, x + rand2(1, 90), y + rand2(1, 60))));
    }
    auto* own = Make<OwnLevitate>("own", XRect(10, 10, 50, 50), m_Room);
    objects.push_back(own);

    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        std::vector<XRect> queries;
        for (ZuraSprite* o : objects)
            queries.push_back(o->GetDrawRect());
        for (int i = 0; i < 20; ++i) {
            const int x = rand2(-100, 800), y = rand2(-100, 600);
            queries.push_back(XRect(x, y, x + rand2(1, 300), y + rand2(1, 200)));
        }
        for (size_t k = 0; k < queries.size(); ++k) {
            const XRect& q = queries[k];
            // Every other query has no limit; the rest one from -1 to past
            // the last ordinal.
            const int64_t below =
                k % 2 == 0 ? HostXIndex::cAnyOrdinal : int64_t{rand2(-1, int(objects.size()) + 1)};
            // A third of the queries also ask for bottom edges at or below a
            // row, from above the rectangle to below it.
            const int64_t bottomFrom = k % 3 == 1 ? int64_t{q.top} + rand2(-80, q.bottom - q.top + 80) : INT64_MIN;
            std::vector<ZuraSprite*> offered;
            const bool stopped = m_Room->GetHostXIndex().FindNear(q, below, bottomFrom, [&](ZuraSprite* o) {
                offered.push_back(o);
                return false;
            });
            ASSERT_FALSE(stopped);
            std::vector<ZuraSprite*> sorted = offered;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "an object offered twice";
            const zqvector<ZuraSprite*>& contents = m_Room->GetHostContents();
            for (int32_t i = 0; i < contents.GetSize(); ++i) {
                ZuraSprite* o = contents[i];
                if (o == nullptr)
                    continue;
                const XRect lev = o->GetLevitateRect();
                if (lev.left < q.right && lev.top < q.bottom && lev.right > q.left && lev.bottom > q.top &&
                    o->GetZOrdinal() < below && int64_t{lev.bottom} >= bottomFrom) {
                    ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), o))
                        << "not offered: " << lev.left << "," << lev.top << " for " << q.left << "," << q.top;
                }
            }
            // An answer of true ends the walk at that object.
            if (!offered.empty()) {
                ZuraSprite* wanted = offered[offered.size() / 2];
                size_t asked = 0;
                ASSERT_TRUE(m_Room->GetHostXIndex().FindNear(q, below, bottomFrom, [&](ZuraSprite* o) {
                    ++asked;
                    return o == wanted;
                }));
                ASSERT_EQ(asked, offered.size() / 2 + 1);
            }
        }
    };
    check("built");
    for (int round = 0; round < 120; ++round) {
        ZuraSprite* o = objects[static_cast<size_t>(rand2(0, int(objects.size()) - 1))];
        const int x = rand2(-50, 780), y = rand2(-50, 560);
        switch (round % 8) {
        case 0:
            o->SetDrawRect(XRect(x, y, x + rand2(1, 120), y + rand2(1, 80)));
            break;
        case 1:
            o->SetDrawPoint(XPoint(x, y));
            break;
        case 2:
            o->SetHoldPoint(XPoint(x, y));
            break;
        case 3:
            // Far to the left, and far above or below the rows the index
            // had when it was built.
            static_cast<PlayZura*>(o)->PlaceRect(XRect(x - 400, y * 12 - 3000, x - 380, y * 12 - 2970));
            break;
        case 4:
            own->m_Shift = rand2(-200, 200);
            o->SetZOrdinal(rand2(-1, int(objects.size())));
            break;
        case 5: {
            // A clone's drawing state put back.
            PlayZura* other = Ball(XRect(x, y, x + 40, y + 40));
            static_cast<XSprite*>(o)->CloneCopy(*other);
            delete other;
            break;
        }
        case 6:
            if (round % 16 == 6) {
                objects.push_back(Ball(XRect(x, y, x + 30, y + 30)));
            } else if (o != own) {
                objects.erase(std::find(objects.begin(), objects.end(), o));
                delete o;
                // Moves before the next query, past the place of the one
                // gone, reach an index that still lists it.
                for (ZuraSprite* other : objects)
                    other->SetDrawPoint(XPoint(rand2(0, 800), rand2(0, 600)));
            }
            break;
        default:
            // Marked for deletion: still offered until the frame's sweep
            // takes it away.
            if (round % 16 == 7 && o != own) {
                o->SetShouldIBeDeleted(true);
                check("marked");
                objects.erase(std::find(objects.begin(), objects.end(), o));
            }
            ++g_ShlGlobals->m_frameTick;
            g_Oberon.Run();
            break;
        }
        check(("round " + std::to_string(round)).c_str());
        if (HasFatalFailure())
            return;
    }
}

// A search kept in a memo answers as a fresh walk of the index would, for
// the same questions asked again and again while objects move into and out
// of their windows, grow (the index's tallest and widest), change their z
// ordinals one by one or in a frame's depth sort, come and leave: every
// object the fresh walk offers, the kept one offers too, and a kept one
// never offers what the fresh walk does not.
TEST_F(PhysicsTest, RoomIndexSearchesKeptInMemosAnswerAsFreshOnes)
{
    std::vector<ZuraSprite*> objects;
    for (int i = 0; i < 40; ++i) {
        const int x = rand2(0, 300), y = rand2(100, 300);
        objects.push_back(Ball(XRect(x, y, x + rand2(5, 40), y + rand2(5, 40))));
    }
    // Questions that stay the same from round to round: rectangles in the
    // crowd, each with a limit on the ordinal and a row for the bottom edge.
    struct Question {
        XRect r;
        int64_t below;
        int64_t bottomFrom;
        HostXIndexMemo memo;
    };
    std::vector<Question> questions;
    for (int i = 0; i < 60; ++i) {
        const int x = rand2(-20, 320), y = rand2(80, 320);
        const XRect r(x, y, x + rand2(1, 60), y + rand2(1, 60));
        questions.push_back(Question{r, int64_t{rand2(0, 45)}, int64_t{r.bottom} + rand2(-5, 15), {}});
    }
    int kept = 0;
    auto check = [&](int round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (Question& q : questions) {
            const HostXIndex& index = m_Room->GetHostXIndex();
            std::vector<ZuraSprite*> fresh, fromMemo;
            index.FindNear(q.r, q.below, q.bottomFrom, [&](ZuraSprite* o) {
                fresh.push_back(o);
                return false;
            });
            const bool wasKept = q.memo.index != nullptr;
            index.FindNear(
                q.r, q.below, q.bottomFrom,
                [&](ZuraSprite* o) {
                    fromMemo.push_back(o);
                    return false;
                },
                &q.memo);
            ASSERT_EQ(fromMemo, fresh) << q.r.left << "," << q.r.top << " below " << q.below;
            kept += wasKept && fresh.empty();
        }
    };
    check(-1);
    for (int round = 0; round < 400; ++round) {
        ZuraSprite* o = objects[static_cast<size_t>(rand2(0, int(objects.size()) - 1))];
        const int x = rand2(-20, 320), y = rand2(80, 320);
        switch (round % 7) {
        case 0:
            // Into (or out of) some windows, a step at a time.
            o->SetDrawPoint(XPoint(o->GetDrawPoint().x + rand2(-20, 20), o->GetDrawPoint().y + rand2(-20, 20)));
            break;
        case 1:
            o->SetZOrdinal(rand2(-1, 45));
            break;
        case 2:
            // Taller and wider than any before it, now and then.
            o->SetDrawRect(XRect(x, y, x + rand2(5, round % 21 == 2 ? 120 : 40), y + rand2(5, 40)));
            break;
        case 3:
            if (round % 14 == 3) {
                objects.push_back(Ball(XRect(x, y, x + 20, y + 20)));
            } else if (objects.size() > 10) {
                objects.erase(std::find(objects.begin(), objects.end(), o));
                delete o;
            }
            break;
        case 4:
            // Two objects trade ordinals: the order of the crowd changes
            // where nothing moved.
            if (ZuraSprite* other = objects[static_cast<size_t>(rand2(0, int(objects.size()) - 1))]; other != o) {
                const int32_t n = o->GetZOrdinal();
                o->SetZOrdinal(other->GetZOrdinal());
                other->SetZOrdinal(n);
            }
            break;
        default:
            ++g_ShlGlobals->m_frameTick;
            g_Oberon.Run();
            break;
        }
        check(round);
        if (HasFatalFailure())
            return;
    }
    // Memos were in hand for many of the searches that found nothing.
    EXPECT_GT(kept, 1000);
}

// ---- a seeded sweep ----

TEST_F(PhysicsTest, SeededSweepStaysFiniteAndRestartsLittle)
{
    const int extremes[] = {std::numeric_limits<int>::min(), -1000, -1, 0, 1, 50, 100, 101, 100000,
        std::numeric_limits<int>::max()};
    auto pick = [&](int low, int high) { return rand2(low, high); };
    auto adjective = [&]() {
        return pick(0, 1) == 0 ? extremes[pick(0, 9)] : pick(-200, 300);
    };
    PlayZura* stackA = Ball(XRect());
    PlayZura* b = Ball(XRect());
    PlayZura* stackB = Ball(XRect());
    stackA->SetPhysical(false);
    stackB->SetPhysical(false);
    int worst = 0;
    for (int round = 0; round < 2000; ++round) {
        plat::SeedRandom(static_cast<uint32_t>(round) * 7919u + 1u);
        m_Room->SetHorizon(pick(-100, 600));
        m_Room->SetBouncey(pick(0, 3) * 0.25);
        g_ShlGlobals->m_wantBannerHelp = pick(0, 1) == 1;
        if (round % 50 == 0) {
            m_Room->AddLedge(new Ledge(XRect(pick(-50, 600), pick(0, 470), pick(-50, 700), pick(0, 480))));
        }
        for (PlayZura* s : {stackA, stackB}) {
            const int x = pick(-100, 700);
            const int y = pick(-100, 560);
            s->PlaceRect(XRect(x, y, x + pick(0, 200), y + pick(0, 200)));
        }
        const int x = pick(-300, 900);
        const int y = pick(-300, 800);
        b->PlaceRect(XRect(x, y, x + pick(1, 120), y + pick(1, 120)));
        b->SetAdjValue(eAdjDensity, adjective());
        b->SetAdjValue(eAdjThickness, adjective());
        b->SetAdjValue(eAdjBounce, adjective());
        b->SetAdjValue(eAdjFriction, adjective());
        b->SetBounceable(pick(0, 5) != 0);
        b->m_CatchesLedges = pick(0, 3) != 0;
        b->m_NoLevitateFrames = pick(0, 3) == 0 ? 2 : 0;
        b->SetPhysicsMode(static_cast<PhysicsMode>(pick(0, 3)));
        b->SetVelocity(pick(0, 4) == 0 ? 1e6 : pick(0, 300) / 3.0, pick(-1000, 1000) / 100.0);
        b->DoDefaultPhysics(pick(0, 1) == 1);
        for (int frame = 0; frame < 60; ++frame) {
            b->DoDefaultPhysics(false);
            worst = std::max(worst, b->m_PhysicsRestarts);
            ASSERT_TRUE(std::isfinite(b->GetSpeed()) && std::isfinite(b->GetAngle()) && std::isfinite(b->m_Depth) &&
                        std::isfinite(b->m_Fraction[0]) && std::isfinite(b->m_Fraction[1]))
                << "round " << round << " frame " << frame;
        }
    }
    EXPECT_LE(worst, 4);
}

// ---- objects at rest ----

namespace {

// Every object's state the room's physics keeps, in the room's order: the
// rectangles, the speed, the angle and the remainders bit for bit, the mode,
// the falling flag, the depth and the ledge it lies on.
uint64_t RoomPhysicsState(const Host& host)
{
    uint64_t h = testsupport::RoomChecksum(host);
    const auto mix = [&h](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        const ZuraSprite* z = contents[i];
        const XRect rects[2] = {z->m_2DRect, z->m_LedgeRect};
        for (const XRect& r : rects) {
            const int32_t edges[4] = {r.left, r.top, r.right, r.bottom};
            mix(edges, sizeof edges);
        }
        const double values[4] = {z->m_Angle, z->m_Fraction[0], z->m_Fraction[1], z->m_Depth};
        mix(values, sizeof values);
        const int32_t flags[3] = {z->m_Falling, z->m_BounceSoundDue, z->GetPhysicsMode()};
        mix(flags, sizeof flags);
    }
    return h;
}

} // namespace

// A crowd comes to rest on the floor, on the room's ledge and over one another, and
// is then disturbed the ways a room is in play: a toy dragged by the mouse
// and dropped onto others, the bottom of a stack taken away and another
// moved from under what lies over it, a throw, a resting toy turned, made
// thicker and its neighbour deleted, the floor line moved, the window made
// smaller and larger, the banner strip shown. The room that answers its
// resting objects with the short pass ends every frame where the room that
// runs the whole pass for each does.
std::vector<uint64_t> PhysicsTest::RunDisturbedRoom()
{
    plat::SeedRandom(77);
    m_Room->SetHorizon(kFloor);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
    g_ShlGlobals->m_wantBannerHelp = false;
    std::vector<PlayZura*> objects = Crowd(48, 3);
    // A small stack: a box on the floor and one over it.
    PlayZura* base = Ball(XRect(300, 380, 360, 440));
    PlayZura* top = Ball(XRect(310, 350, 350, 382));
    objects.push_back(base);
    objects.push_back(top);
    std::vector<uint64_t> frames;
    PlayZura* dragged = nullptr;
    XPoint mouse(600, 20);
    for (int frame = 0; frame < 420; ++frame) {
        switch (frame) {
        case 150: {
            // The mouse takes a resting object and carries it over the
            // middle of the crowd.
            dragged = objects[5];
            const XRect& r = dragged->GetDrawRect();
            mouse = XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            break;
        }
        case 185:
            // The bottom of the stack taken away; another object moved out
            // from under what may lie over it.
            delete base;
            objects.erase(std::find(objects.begin(), objects.end(), base));
            objects[11]->SetDrawPoint(XPoint(40, 460));
            break;
        case 215:
            objects[20]->SpurtFromShelf(25, 200);
            objects[21]->SetVelocity(0.0, -1.2);
            objects[22]->SetAdjValue(eAdjThickness, 30);
            delete objects[23];
            objects.erase(objects.begin() + 23);
            break;
        case 250:
            m_Room->SetHorizon(kFloor + 60);
            break;
        case 275:
            m_Room->SetHorizon(kFloor - 40);
            break;
        case 300:
            g_ShlGlobals->SetShlRect(XRect(0, 0, 420, 330));
            break;
        case 340:
            g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
            g_ShlGlobals->m_wantBannerHelp = true;
            break;
        default:
            break;
        }
        // The drag: pressed at 150, moved over the crowd, let go at 175.
        const bool held = frame >= 150 && frame < 175;
        if (held && frame > 151)
            mouse = XPoint(mouse.x + (mouse.x < 330 ? 8 : -8), std::max(300, mouse.y - 6));
        Frame(mouse, held);
        frames.push_back(RoomPhysicsState(*m_Room));
    }
    EXPECT_NE(dragged, nullptr);
    for (PlayZura* b : objects)
        delete b;
    g_ShlGlobals->m_wantBannerHelp = false;
    g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
    ++g_ShlGlobals->m_frameTick;
    g_Oberon.Run();
    return frames;
}

TEST_F(PhysicsTest, ObjectsAtRestEndEveryFrameAsTheWholePassLeavesThem)
{
    struct Reset {
        ~Reset() { g_SkipRestingPhysics = true; }
    } reset;
    m_Room->AddLedge(new Ledge(XRect(380, 180, 560, 194)));
    g_SkipRestingPhysics = false;
    const std::vector<uint64_t> whole = RunDisturbedRoom();
    g_SkipRestingPhysics = true;
    const std::vector<uint64_t> skipping = RunDisturbedRoom();
    ASSERT_EQ(whole.size(), skipping.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(whole[i], skipping[i]) << "frame " << i;
}

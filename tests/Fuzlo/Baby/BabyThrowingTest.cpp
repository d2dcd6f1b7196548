// Throwing: the flight's length, the aimed arc at the second target the baby
// faces, flings, babies chosen to throw at (forced and unforced), and food
// thrown at the walls.
#include <cmath>

#include "BabyPlayFixture.h"

#include "Platform/System/Random.h"

namespace babyplay {
namespace {

class BabyThrowingTest : public BabyPlayTest {
protected:
    void SetUp() override
    {
        BabyPlayTest::SetUp();
        m_Ball = Thing(Around(XPoint(330, 290), 5), false);
    }

    WorldBaby* OtherBaby(XPoint at)
    {
        return Make<WorldBaby>("other", Around(at, 40), m_Room);
    }

    ZuraSprite* FoodBlob(XPoint at)
    {
        PlayThing* blob = Thing(Around(at, 5), false);
        blob->SetAdjValue(eAdjVoda, 28);
        return blob;
    }

    PlayThing* m_Ball = nullptr;
};

TEST_F(BabyThrowingTest, AFlightLastsTheRoundedDistanceOverFiftyAtLeastTwoFrames)
{
    struct Case {
        XPoint end;
        int frames;
    };
    const Case cases[] = {{{0, 0}, 2}, {{99, 0}, 2}, {{149, 0}, 2}, {{150, 0}, 3}, {{0, 199}, 3},
        {{0, 200}, 4}, {{250, 0}, 5}, {{-180, 240}, 6}, {{141, 141}, 3}, {{177, 177}, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(BabySprite::ThrowFlightFrames(XPoint(0, 0), c.end), c.frames) << c.end.x << "," << c.end.y;
}

TEST_F(BabyThrowingTest, AnAimedThrowFliesToTheTargetItFacesAndArmsTheHit)
{
    WorldBaby* other = OtherBaby(XPoint(100, 300));
    m_Baby->m_secondTargetSprite = other;
    m_Baby->ThrowSprite(m_Ball, BabySprite::cNoThrowAngle);
    ASSERT_EQ(m_Baby->m_throwFrame, 0);
    EXPECT_EQ(m_Baby->m_thrownSprite.Get(), m_Ball);
    EXPECT_EQ(m_Baby->m_throwTargetSprite.Get(), other);
    EXPECT_EQ(m_Baby->m_throwTargetPoint, other->GetDrawPoint());
    EXPECT_EQ(m_Baby->m_throwStartPoint, XPoint(330, 290));
    EXPECT_EQ(m_Baby->m_throwFrames, 4);
    EXPECT_EQ(m_Ball->m_ThrowTimerA, 4);
    EXPECT_EQ(m_Ball->m_ThrowTimerB, 7);
    EXPECT_EQ(m_Ball->m_Thrower.Get(), m_Baby);
    EXPECT_FALSE(m_Ball->GetPhysical());
    for (int i = 0; i < 4; ++i)
        m_Baby->HandleMiscEnvironment();
    EXPECT_EQ(m_Ball->GetDrawPoint(), other->GetDrawPoint());
    EXPECT_TRUE(m_Ball->m_CheckBabyHits);
    EXPECT_EQ(m_Baby->m_throwFrame, -1);
}

TEST_F(BabyThrowingTest, FacingAwayFromTheTargetOrNoTargetFlings)
{
    // The target on the left, the baby turned right (r = -20): flung right
    // and up.
    WorldBaby* other = OtherBaby(XPoint(100, 300));
    m_Baby->Turn(-20);
    int rightward = 0;
    for (int i = 0; i < 50; ++i) {
        m_Baby->m_secondTargetSprite = other;
        m_Ball->SetVelocity(XTPoint<int>(0, 0));
        m_Baby->ThrowSprite(m_Ball, BabySprite::cNoThrowAngle);
        ASSERT_EQ(m_Baby->m_throwFrame, -1);
        // 96 to 128 units to the right: up and right, at 128 straight up.
        const XPoint v = Velocity(*m_Ball);
        ASSERT_GE(v.x, 0);
        ASSERT_LE(v.y, 0);
        rightward += v.x > 0 ? 1 : 0;
        ASSERT_GE(m_Ball->m_ThrowTimerA, 4);
        ASSERT_LE(m_Ball->m_ThrowTimerA, 15);
    }
    EXPECT_GT(rightward, 40);
    // Angle 0: straight down the screen.
    m_Baby->m_secondTargetSprite = nullptr;
    m_Baby->ThrowSprite(m_Ball, 0);
    const XPoint down = Velocity(*m_Ball);
    EXPECT_EQ(down.x, 0);
    EXPECT_GE(down.y, 60);
    EXPECT_LE(down.y, 100);
    // Nothing for no sprite.
    m_Baby->ThrowSprite(nullptr, 0);
    EXPECT_EQ(m_Baby->m_throwFrame, -1);
    // A sprite that is no toy is never aimed at a target.
    m_Ball->SetAdjValue(eAdjType, 0);
    m_Baby->Turn(0);
    m_Baby->m_secondTargetSprite = other;
    m_Baby->ThrowSprite(m_Ball, BabySprite::cNoThrowAngle);
    EXPECT_EQ(m_Baby->m_throwFrame, -1);
}

TEST_F(BabyThrowingTest, ForcedTakesTheLastQualifyingBabyAndNearOnesNever)
{
    WorldBaby* left = OtherBaby(XPoint(100, 300));
    OtherBaby(XPoint(250, 300)); // 70 to the left
    OtherBaby(XPoint(400, 300)); // 80 to the right
    WorldBaby* right = OtherBaby(XPoint(560, 300));
    XTSmartPtr<ZuraSprite*> target;
    EXPECT_TRUE(m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, true));
    EXPECT_EQ(target.Get(), right);
    EXPECT_EQ(m_Baby->m_throwTargetSprite.Get(), right);
    // Turned right: the left baby is behind.
    m_Baby->Turn(-30);
    EXPECT_TRUE(m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, true));
    EXPECT_EQ(target.Get(), right);
    // Turned left: only the left one.
    m_Baby->Turn(30);
    EXPECT_TRUE(m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, true));
    EXPECT_EQ(target.Get(), left);
    // Not a toy: nothing changes.
    m_Ball->SetAdjValue(eAdjType, 0);
    EXPECT_FALSE(m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, true));
    EXPECT_EQ(target.Get(), left);
    EXPECT_FALSE(m_Baby->FindABabyOrWallToThrowAt(nullptr, target, true));
}

TEST_F(BabyThrowingTest, UnforcedEachBabyRollsItsOwnDie)
{
    WorldBaby* first = OtherBaby(XPoint(100, 300));
    WorldBaby* second = OtherBaby(XPoint(560, 300));
    int firsts = 0;
    int seconds = 0;
    int none = 0;
    for (int i = 0; i < 800; ++i) {
        XTSmartPtr<ZuraSprite*> target;
        const bool found = m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, false);
        EXPECT_EQ(found, target.Get() != nullptr);
        firsts += target.Get() == first ? 1 : 0;
        seconds += target.Get() == second ? 1 : 0;
        none += target.Get() == nullptr ? 1 : 0;
    }
    // The second is taken whenever its own roll succeeds: about half.
    EXPECT_GT(seconds, 330);
    EXPECT_LT(seconds, 470);
    EXPECT_GT(firsts, 130);
    EXPECT_LT(firsts, 270);
    EXPECT_GT(none, 130);
    EXPECT_LT(none, 270);
}

TEST_F(BabyThrowingTest, OnlyFoodIsThrownAtTheWallsWithAtMostTenTries)
{
    m_Walled->m_Walls.Append(XRect(0, 0, 100, 200));
    ZuraSprite* blob = FoodBlob(XPoint(330, 290));
    const XPoint clip = g_ShlGlobals->m_clipOffset;
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        XTSmartPtr<ZuraSprite*> target(m_Baby);
        m_Baby->m_throwFrame = -1;
        if (!m_Baby->FindABabyOrWallToThrowAt(blob, target, false))
            continue;
        ++hits;
        ASSERT_EQ(target.Get(), nullptr);
        ASSERT_EQ(m_Baby->m_throwTargetSprite.Get(), nullptr);
        ASSERT_EQ(blob->m_Thrower.Get(), nullptr);
        // The x may lie right of the wall's own right edge. The wall lies in
        // the room's art, the target in the window (the room shown shifted
        // by the play offset).
        ASSERT_GE(m_Baby->m_throwTargetPoint.x, 0 - clip.x);
        ASSERT_LE(m_Baby->m_throwTargetPoint.x, 170 - clip.x);
        ASSERT_GE(m_Baby->m_throwTargetPoint.y, 0 - clip.y);
        ASSERT_LE(m_Baby->m_throwTargetPoint.y, 200 - clip.y);
    }
    EXPECT_GT(hits, 140);
    EXPECT_LT(hits, 260);
    // A toy that is no food gets no wall throw; forced never tries walls.
    XTSmartPtr<ZuraSprite*> target;
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, false));
        EXPECT_FALSE(m_Baby->FindABabyOrWallToThrowAt(blob, target, true));
    }

    // Walls that never give an x (one within 150 either side, one
    // inverted): one die and then ten tries at most.
    m_Walled->m_Walls = XRegion();
    m_Walled->m_Walls.JustAppend(XRect(200, 0, 400, 100));
    m_Walled->m_Walls.JustAppend(XRect(300, 300, 100, 100));
    for (uint32_t seed = 1; seed < 40; ++seed) {
        plat::SeedRandom(seed);
        ASSERT_FALSE(m_Baby->FindABabyOrWallToThrowAt(blob, target, false));
        const int next = plat::NextRandom();
        plat::SeedRandom(seed);
        int draws = 0;
        while (draws < 20 && plat::NextRandom() != next)
            ++draws;
        EXPECT_TRUE(draws == 1 || draws == 11) << "seed " << seed << ": " << draws << " draws";
    }
}

TEST_F(BabyThrowingTest, ASpriteDeletedInFlightEndsTheFlightQuietly)
{
    WorldBaby* other = OtherBaby(XPoint(100, 300));
    XTSmartPtr<ZuraSprite*> target;
    ASSERT_TRUE(m_Baby->FindABabyOrWallToThrowAt(m_Ball, target, true));
    delete m_Ball;
    m_Ball = nullptr;
    EXPECT_EQ(m_Baby->m_thrownSprite.Get(), nullptr);
    for (int i = 0; i < 10 && m_Baby->m_throwFrame >= 0; ++i)
        m_Baby->HandleMiscEnvironment();
    EXPECT_EQ(m_Baby->m_throwFrame, -1);
    EXPECT_EQ(target.Get(), other);
}

} // namespace
} // namespace babyplay

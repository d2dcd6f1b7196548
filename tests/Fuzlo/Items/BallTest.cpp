// The ball's rolling groups: the band table, the cut on a bounce, the stop.

#include <numbers>

#include "ItemsFixture.h"

namespace {

using items::ItemsTest;
using items::TestBall;

constexpr double cPi = std::numbers::pi;

TEST_F(ItemsTest, TheRollingGroupFollowsTheBandsInOrderAndTheTwoSpeeds)
{
    struct Case {
        double angle, speed;
        const char* group;
    };
    // Each band includes its upper bound: exactly pi/2 belongs to C and D, exactly 0 to E and F,
    // and -pi/2 to G and H. The second letter of a pair needs a speed above 5.0, so at pi/2 a
    // speed of 5.0 gives "UsedC" and 5.0001 gives "UsedD".
    const Case cases[] = {
        {cPi * 0.75, 8.0, "UsedB"}, {cPi * 0.75, 4.0, "UsedA"}, {cPi / 2 + 1e-9, 5.0, "UsedA"},
        {cPi / 2, 5.0, "UsedC"}, {cPi / 2, 5.0001, "UsedD"}, {1e-9, 1.0, "UsedC"}, {0.0, 1.0, "UsedE"},
        {0.0, 9.0, "UsedF"}, {-cPi / 2 + 1e-9, 1.0, "UsedE"}, {-cPi / 2, 1.0, "UsedG"}, {-cPi, 6.0, "UsedH"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Sprite_Ball::RollingGroup(c.angle, c.speed), c.group) << c.angle << " " << c.speed;
}

class BallTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        m_Ball = new TestBall;
        m_Ball->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*m_Ball, -1);
        m_Ball->SetDrawRect(XRect(100, 100, 130, 130));
        m_Ball->SetPhysical(false);
        // Each rolling group has four frames, enough for a group to be still playing after one or
        // two updates.
        std::vector<items::StripRow> rows = {{"RestingA", 1, XRect(0, 0, 30, 30)}};
        for (const char* g : {"UsedA", "UsedB", "UsedC", "UsedD", "UsedE", "UsedF", "UsedG", "UsedH"})
            rows.push_back({g, 4, XRect(0, 0, 30, 30)});
        GiveStrip(*m_Ball, rows);
    }

    // One update with the motion given.
    void Update(double speed, double angle, bool bounced = false)
    {
        // Speed, angle and bounce are all set again on each call, so a bounce lasts for one update
        // only unless it is passed again.
        m_Ball->SetSpeed(speed);
        m_Ball->SetAngle(angle);
        m_Ball->SetBounced(bounced);
        m_Ball->m_FilmstripStepDue = true;
        m_Ball->RunUpdate();
    }

    // True while the filmstrip still has frames to play.
    bool Queued() const { return !m_Ball->GetFilmstrip()->GetDone(); }
    short GroupStart(const char* g) const { return m_Ball->GetFilmstrip()->GetCommentIndex(g); }

    TestBall* m_Ball = nullptr;
};

TEST_F(BallTest, ARollingBallPlaysItsBandsGroupWithOneRollingSoundEach)
{
    Update(8.0, cPi * 0.75);
    EXPECT_EQ(m_Ball->GetFilmstrip()->GetCurIndex(), GroupStart("UsedB"));
    // The sound list is never cleared in this test, so the sizes below are running totals: 1,
    // still 1, then 2 after the cut.
    EXPECT_EQ(m_Ball->m_Foley, std::vector<EFoleySound>{Sprite_Ball::cFoleyRoll});
    // While the group plays, no new group and no sound.
    Update(8.0, cPi * 0.75);
    EXPECT_EQ(m_Ball->m_Foley.size(), 1u);
    // A bounce above 3.0 cuts the group and the new heading's starts now.
    Update(8.0, -cPi * 0.75, true);
    // UsedB has played only part of its four frames, so standing at the start of UsedH shows a
    // cut, not a group that ran out.
    EXPECT_EQ(m_Ball->GetFilmstrip()->GetCurIndex(), GroupStart("UsedH"));
    EXPECT_EQ(m_Ball->m_Foley.size(), 2u);
    // A bounce at exactly 3.0 does not.
    Update(3.0, 0.0, true);
    // Heading 0.0 would choose UsedE. The strip is instead past the first frame of UsedH, so the
    // old group simply went on.
    EXPECT_TRUE(Queued());
    EXPECT_GT(m_Ball->GetFilmstrip()->GetCurIndex(), GroupStart("UsedH"));
    EXPECT_EQ(m_Ball->m_Foley.size(), 2u);
}

TEST_F(BallTest, ABallComingToRestDropsItsGroupOnceTheGraceIsGone)
{
    // Starts UsedE with four frames. Only three updates run in this test, so the group cannot end
    // by itself and an empty queue at the end means it was dropped.
    Update(4.0, 0.0);
    ASSERT_TRUE(Queued());
    // The first frame with frames queued only clears the grace.
    Update(0.0, 0.0);
    EXPECT_FALSE(m_Ball->m_StopGrace);
    EXPECT_TRUE(Queued());
    Update(0.0, 0.0);
    EXPECT_FALSE(Queued());
}

TEST_F(BallTest, HeldOrContainedBallsStartNoGroupAndAMissingGroupStillSounds)
{
    // Speed 8.0 at angle 1.0 would start UsedD on a free ball, so being held, and later being
    // inside the basket, is what prevents it.
    m_Ball->SetGrabbing(g_CursorSprite, nullptr);
    Update(8.0, 1.0);
    EXPECT_FALSE(Queued());
    m_Ball->SetGrabbing(nullptr, nullptr);
    TestZura* basket = MakeHost("basket", XRect(0, 0, 50, 50), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*m_Ball, *basket, -1);
    Update(8.0, 1.0);
    EXPECT_FALSE(Queued());
    EXPECT_TRUE(m_Ball->m_Foley.empty());

    g_Oberon.MoveZuraToHere(*m_Ball, -1);
    // This strip has no rolling groups. Nothing can be queued, yet the rolling sound is still
    // played once, the first in this test.
    GiveStrip(*m_Ball, {{"RestingA", 1, XRect(0, 0, 30, 30)}});
    Update(8.0, 1.0);
    EXPECT_FALSE(Queued());
    EXPECT_EQ(m_Ball->m_Foley, std::vector<EFoleySound>{Sprite_Ball::cFoleyRoll});
}

} // namespace

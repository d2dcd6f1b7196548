// Where the starter baby's balls show in a screen rectangle and how far a
// point lies from them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"

namespace {

constexpr int cQueryHead = 7;
constexpr int cLeftFoot = 59;

class OrbelQueriesTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbelqueries"};

    void SetUp() override { fixture::InstallStarterBaby(sandbox); }
    void TearDown() override { DeleteGlobals(); }
};

} // namespace

TEST_F(OrbelQueriesTest, ABallShowsWhereItsFrameIsPlaced)
{
    FigureViewerFigure baby(FigureViewerBaby());
    BallState state = baby.StateOf(FigureViewerPose{1, 40, 0, 0, 256, 0});
    const XRect rect(100, 50, 300, 250);
    XPoint at;
    const BallFrameEx& f = baby.Figure().GetBallOffset(at, state, rect, cQueryHead);
    EXPECT_EQ(at.x, rect.left - f.m_Bounds[0] + f.m_Balls[cQueryHead].x);
    EXPECT_EQ(at.y, rect.top - f.m_Bounds[1] + f.m_Balls[cQueryHead].y);

    // Moving the rectangle moves the ball with it; its size does not count.
    XPoint moved;
    baby.Figure().GetBallOffset(moved, state, XRect(140, 25, 150, 30), cQueryHead);
    EXPECT_EQ(moved.x, at.x + 40);
    EXPECT_EQ(moved.y, at.y - 25);

    // The head is above the feet in a sitting pose.
    XPoint foot;
    baby.Figure().GetBallOffset(foot, state, rect, cLeftFoot);
    EXPECT_LT(at.y, foot.y);

    for (int ball : {-1, 10000}) {
        XPoint none(5, 5);
        baby.Figure().GetBallOffset(none, state, rect, ball);
        EXPECT_EQ(none, XPoint(0, 0)) << ball;
    }
}

TEST_F(OrbelQueriesTest, DistanceCountsTheBallsDepth)
{
    FigureViewerFigure baby(FigureViewerBaby());
    BallState state = baby.StateOf(FigureViewerPose{0, 60, 0, 0, 256, 0});
    const XRect rect(0, 0, 200, 200);
    XPoint head;
    const int z = baby.Figure().GetBallOffset(head, state, rect, cQueryHead).m_Balls[cQueryHead].z;
    ASSERT_NE(z, 0) << "the pose should turn the head out of the screen plane";
    struct Case {
        int dx;
        int dy;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 4}, Case{-30, 7}, Case{0, -1000}}) {
        const double expected = std::sqrt(double(c.dx) * c.dx + double(c.dy) * c.dy + double(z) * z);
        EXPECT_EQ(baby.Figure().HitTestDistance(cQueryHead, rect, state, XPoint(head.x + c.dx, head.y + c.dy)),
            RoundToInt(expected))
            << c.dx << ", " << c.dy;
    }
    // Nearer the head than the foot; a ball outside the figure is never
    // the nearer.
    EXPECT_LT(baby.Figure().HitTestDistance(cQueryHead, rect, state, head),
        baby.Figure().HitTestDistance(cLeftFoot, rect, state, head));
    for (int ball : {-1, 10000})
        EXPECT_EQ(baby.Figure().HitTestDistance(ball, rect, state, head), INT_MAX) << ball;
}

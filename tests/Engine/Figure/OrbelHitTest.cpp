// Which ball of a figure lies under a screen point: the front-most ball
// whose square strictly holds it, clothing first when undressing, the
// colour group of a paint ball or ball under a brush; and the paint-ball
// sizes by their figure-wide numbers.
#include <gtest/gtest.h>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XOrbel.h"
#include "Engine/Figure/LinezTestSupport.h"

using namespace fixture;

namespace {

XPointRot3_16 At(int x, int y, int z)
{
    XPointRot3_16 b;
    b.x = static_cast<int16_t>(x);
    b.y = static_cast<int16_t>(y);
    b.z = static_cast<int16_t>(z);
    return b;
}

// Three balls: 0 large at the origin, 1 small just in front of 0's centre
// (a smaller z is nearer), 2 large and apart from both.
Data Layout(int16_t frontSize = 16, int frontZ = -20)
{
    Data d;
    d.balls = 3;
    d.sizes = {40, frontSize, 40};
    Frame frame;
    frame.balls = {At(0, 0, 0), At(4, 0, frontZ), At(100, 0, 0)};
    d.groups = {{frame}};
    return d;
}

class OrbelHitTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbelhit"};
    TestLinez* linez = new TestLinez;
    std::unique_ptr<Linez> owner{linez};
    XTRefCountSmartPtr<XOrbelDataBase*> ref;
    XOrbel* figure = nullptr;
    BallState state;
    const XRect rect{50, 40, 400, 300};

    void SetUp() override
    {
        FillTrigTables();
        state.m_Scale = 256;
        state.m_BallScale = 256;
        state.m_AfterTiltFixed = true;
    }

    void Build(const Data& data = Layout())
    {
        WriteAll(sandbox, "fig", data);
        figure = new XOrbel;
        ref = figure;
        figure->InitOrbel(cFolder, linez, "fig");
    }

    XPoint Centre(int ball) { return figure->GetBallPoint(state, rect, ball); }
    int Radius(int ball) { return figure->GetCartesianCoordinates(state).m_Radii[ball]; }
    // The balls in the order a drawn frame leaves them, then the hit test.
    int Hit(const XPoint& p)
    {
        figure->GetZDepthBall(state, 0);
        return figure->HitTest(rect, state, p);
    }
};

} // namespace

TEST_F(OrbelHitTest, OnlyPointsStrictlyInsideABallsSquareHitIt)
{
    Build();
    const XPoint c = Centre(2);
    const int r = Radius(2);
    ASSERT_GT(r, 2);
    struct Case {
        int dx, dy, expected;
    };
    const Case cases[] = {
        {0, 0, 2}, {r - 1, r - 1, 2}, {-(r - 1), -(r - 1), 2}, // corners just inside
        {r, 0, -1}, {-r, 0, -1}, {0, r, -1}, {0, -r, -1},      // on the edges
        {r + 5, 0, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Hit(XPoint(c.x + k.dx, c.y + k.dy)), k.expected) << k.dx << ", " << k.dy;
}

TEST_F(OrbelHitTest, FrontMostBallWinsUnlessItCannotBeHit)
{
    struct Case {
        const char* what;
        int16_t size;
        int z;
        bool omit;
        int expected;
    };
    const Case cases[] = {
        {"in front", 16, -20, false, 1},
        {"behind", 16, 20, false, 0},
        {"omitted", 16, -20, true, 0},
        {"radius 0", 0, -20, false, 0},
    };
    // Ball 1 against the large ball 0 about the same point.
    for (const Case& k : cases) {
        linez->m_Omitted[1] = k.omit;
        Build(Layout(k.size, k.z));
        // The point lies inside both squares.
        EXPECT_EQ(Hit(Centre(1)), k.expected) << k.what;
    }
}

TEST_F(OrbelHitTest, AddedBallIsHitOnlyWhileItTakesPart)
{
    linez->m_NumAddedOrbel = 1;
    BallAdd& added = linez->m_AddBalls[0];
    added.m_BaseBall = 2;
    added.m_Offset[2] = -30; // in front of its base ball
    added.m_Size = 20;
    added.m_SizeSource = -1;
    added.m_MorphGroup = 3;
    linez->m_NumMorphGroups = 4;
    Build();
    const XPoint c = Centre(2);
    EXPECT_EQ(Hit(c), 2);
    // The same pose after a morph: frames computed before it are not kept.
    figure->MorphAddedOrbel(3, 100, false);
    EXPECT_EQ(Hit(c), 3);
    figure->MorphAddedOrbel(3, 0, false);
    EXPECT_EQ(Hit(c), 2);
}

TEST_F(OrbelHitTest, ClothingBallWinsOverAPlainBallInFrontOfIt)
{
    linez->SetBodyArea(0) = eBodyArea_Extra;
    Build();
    const XPoint front = Centre(1);
    EXPECT_EQ(Hit(front), 1);
    EXPECT_EQ(figure->HitTestForClothes(rect, state, front, 0), 0);
    // Without the garment mark the plain ball in front answers.
    linez->SetBodyArea(0) = eBodyArea_None;
    EXPECT_EQ(figure->HitTestForClothes(rect, state, front, 0), 1);
    linez->SetBodyArea(0) = eBodyArea_Extra;

    // Just outside the garment's square: found only within the margin.
    const XPoint beside(Centre(0).x, Centre(0).y - Radius(0) - 2);
    EXPECT_EQ(Hit(beside), -1);
    EXPECT_EQ(figure->HitTestForClothes(rect, state, beside, 0), -1);
    EXPECT_EQ(figure->HitTestForClothes(rect, state, beside, 3), 0);
    // A plain ball answers when no garment is near; huge margins are safe.
    EXPECT_EQ(figure->HitTestForClothes(rect, state, Centre(2), 0), 2);
    EXPECT_EQ(figure->HitTestForClothes(rect, state, Centre(2), INT32_MIN), 2);
    EXPECT_EQ(figure->HitTestForClothes(rect, state, XPoint(-5000, -5000), INT32_MAX), 0);
}

TEST_F(OrbelHitTest, ColourGroupIsThePaintBallsWhereOneFacesTheViewerUnderThePoint)
{
    linez->m_ColorArea[2] = 4;
    // Paint balls: diameter percent, direction x y z, colour, outline
    // colour, fuzz, outline type, colour group, texture.
    auto& paints = linez->GetTextureInfo(2).m_PaintBalls;
    paints.Append(ParsedPaintBall("50 0 0 1 40 -1 0 0 9 -1")); // facing away
    Build();
    const XPoint c = Centre(2);
    const int r = Radius(2);
    EXPECT_EQ(figure->HitColorGroupTest(rect, state, c), 4);

    paints.Append(ParsedPaintBall("50 0 0 -1 40 -1 0 0 7 -1")); // facing the viewer
    EXPECT_EQ(figure->HitColorGroupTest(rect, state, c), 7);
    // Inside the ball but outside the paint ball (half the ball's width).
    EXPECT_EQ(figure->HitColorGroupTest(rect, state, XPoint(c.x + r - 1, c.y)), 4);
    EXPECT_EQ(figure->HitColorGroupTest(rect, state, XPoint(c.x + 3 * r, c.y)), -1);
    // A ball without paint balls or a group.
    linez->m_ColorArea[0] = -1;
    EXPECT_EQ(figure->HitColorGroupTest(rect, state, XPoint(Centre(0).x - 4, Centre(0).y)), -1);
}

TEST_F(OrbelHitTest, PaintBallSizesByFigureWideNumber)
{
    auto& paints = linez->GetTextureInfo(2).m_PaintBalls;
    paints.Append(ParsedPaintBall("50 0 0 -1 40 -1 0 0 7 -1"));
    paints.Append(ParsedPaintBall("30 0 1 -1 40 -1 0 0 7 -1"));
    Build();
    figure->itsPaintBallBall.RemoveAll();
    figure->itsPaintBallIndex.RemoveAll();
    for (int k : {0, 1, 2}) { // the third names a paint ball the ball lacks
        figure->itsPaintBallBall.Append(2);
        figure->itsPaintBallIndex.Append(k);
    }
    EXPECT_EQ(figure->GetPaintBallDiam(0), 50);
    EXPECT_EQ(figure->GetPaintBallDiam(1), 30);
    for (int k : {-1, 2, 3, 1 << 30})
        EXPECT_EQ(figure->GetPaintBallDiam(k), 0) << k;

    figure->SetPaintBallDiam(1, 0);
    EXPECT_EQ(figure->GetPaintBallDiam(1), 30);
    figure->SetPaintBallDiam(1, 80);
    EXPECT_EQ(figure->GetPaintBallDiam(1), 80);
    for (int k : {-1, 2, 3})
        figure->SetPaintBallDiam(k, 80); // nothing to change, nothing read
    EXPECT_EQ(figure->GetPaintBallDiam(0), 50);
}

TEST_F(OrbelHitTest, BallsOutsideTheFigureGetNeutralAnswers)
{
    Build();
    const BallFrameEx& f = figure->GetCartesianCoordinates(state);
    EXPECT_EQ(figure->GetBallRotation(state, 1), f.m_Balls[1]);
    EXPECT_EQ(Centre(1), XPoint(rect.left - f.m_Bounds[0] + f.m_Balls[1].x, rect.top - f.m_Bounds[1] + f.m_Balls[1].y));
    for (int ball : {-1, 3, 645, 1 << 30}) {
        EXPECT_EQ(Centre(ball), XPoint(0, 0)) << ball;
        EXPECT_EQ(figure->GetBallRotation(state, ball), XPointRot3_16{}) << ball;
    }
}

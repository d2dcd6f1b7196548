// The figure object's frame geometry: worked values of shading and tilt, the
// expanded-frame cache, morph groups and fatness.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XOrbel.h"

using namespace fixture;

namespace {

// A figure over fixture frame data and a description the test sets up.
class OrbelGeometryTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbelgeometry"};
    TestLinez* linez = new TestLinez;
    std::unique_ptr<Linez> owner{linez};
    XTRefCountSmartPtr<XOrbelDataBase*> ref;
    XOrbel* figure = nullptr;

    void SetUp() override { FillTrigTables(); }

    void Build(const Data& data)
    {
        WriteAll(sandbox, "fig", data);
        figure = new XOrbel;
        ref = figure;
        figure->InitOrbel(cFolder, linez, "fig");
    }

    static BallState Pose(int frame)
    {
        BallState s;
        s.m_Frame = frame;
        s.m_Scale = 256;
        s.m_BallScale = 256;
        s.m_AfterTiltFixed = true;
        return s;
    }
};

} // namespace

TEST(OrbelWorkedValuesTest, DepthColourStaysInItsRamp)
{
    struct Case {
        int color, shade, expected;
    };
    for (const Case& c : {Case{15, 7, 19}, Case{15, -9, 10}, Case{5, 3, 5}, Case{229, 1, 229}, Case{244, -6, 244}})
        EXPECT_EQ(XOrbel::GenerateZDepthColor(c.color, c.shade), c.expected) << c.color << " " << c.shade;
}

TEST(OrbelWorkedValuesTest, AfterTiltOfSideAndFrontViews)
{
    fixture::FillTrigTables();
    XTRefCountSmartPtr<XOrbelDataBase*> ref(new XOrbel);
    XOrbel& figure = static_cast<XOrbel&>(*ref.Get());
    EXPECT_EQ(figure.GetAfterTilt(), -7);
    EXPECT_EQ(figure.GetInvSinAfterTilt(), 6);
    EXPECT_EQ(figure.CalcAfterTilt(64, nullptr), -7);
    EXPECT_EQ(figure.CalcAfterTilt(-64, nullptr), -7);
    EXPECT_EQ(figure.CalcAfterTilt(0, nullptr), -13);
}

TEST(OrbelWorkedValuesTest, FarSideCoverAndHalfWidths)
{
    EXPECT_EQ(XOrbel::FarSideCoverSize(60), 11);
    EXPECT_EQ(XOrbel::FarSideCoverSize(-60), 11);
    EXPECT_EQ(XOrbel::CalcHalfWidth(256, 1, true), 1);
    EXPECT_EQ(XOrbel::CalcHalfWidth(256, 1, false), 0);
    EXPECT_EQ(XOrbel::CalcHalfWidth(256, 0, true), 0);
    EXPECT_EQ(XOrbel::CalcHalfWidth(256, 20, false), 10);
}

TEST(OrbelWorkedValuesTest, LidTiltOfTenSkipsTheCurlAdjustment)
{
    fixture::FillTrigTables();
    const int32_t a[3] = {0, 256, 0};
    const int32_t b[3] = {256, 0, 0};
    int p = 50;
    // Facing the viewer: the lid lies flat; a tilt beyond 9 is added as is.
    EXPECT_EQ(XOrbel::CalcLidAngle(a, b, 20, p), 10);
    EXPECT_EQ(p, 50);
    p = 50;
    // Within 9 the curl adjustment applies: ((0 + 27) * 4) / 27 - 0 = 4,
    // and the closure grows by (1 + 12 * 2500 / 128 / 5000).
    EXPECT_EQ(XOrbel::CalcLidAngle(a, b, 8, p), 4);
    EXPECT_EQ(p, 52);
}

TEST_F(OrbelGeometryTest, SameStateTwiceIsACacheHit)
{
    Build(NumberedData(3, {2}));
    BallState s = Pose(1);
    const BallFrameEx& first = figure->GetCartesianCoordinates(s);
    const int slot = figure->GetLastCacheHit();
    EXPECT_EQ(first.m_Balls[2].x, 102);
    EXPECT_EQ(first.m_Balls[2].y, 20);
    // Size 12 at ball scale 256: radius 6.
    EXPECT_EQ(first.m_Radii[2], 6);
    const XRect bounds = s.m_Bounds;

    BallState again = Pose(1);
    const BallFrameEx& second = figure->GetCartesianCoordinates(again);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(figure->GetLastCacheHit(), slot);
    EXPECT_EQ(again.m_Bounds, bounds);

    BallState other = Pose(0);
    const BallFrameEx& third = figure->GetCartesianCoordinates(other);
    EXPECT_NE(&third, &first);
    EXPECT_EQ(third.m_Balls[2].x, 2);

    figure->InvalidateCache();
    figure->GetCartesianCoordinates(again);
    EXPECT_NE(figure->GetLastCacheHit(), slot);
}

TEST_F(OrbelGeometryTest, AStateDifferingInWhatNoBallIsMadeFromCopiesTheEntryOthersAreComputed)
{
    Build(NumberedData(3, {2}));
    struct Case {
        const char* change;
        void (*apply)(BallState&);
        bool copied;
    };
    const Case cases[] = {
        {"the step", [](BallState& s) { s.SetForNextFrame(); }, true},
        {"the eyes' aim", [](BallState& s) { s.m_EyeMode = 1, s.m_EyeTargetX = 4, s.m_EyeTargetY = -3; }, true},
        {"the lids", [](BallState& s) { s.m_LeftEyelidHeight = 40, s.m_RightEyelidTilt = 9; }, true},
        {"the outline and anchor", [](BallState& s) { s.m_RowOutline = 1, s.m_AnchorBall = 1; }, true},
        {"the head's turn", [](BallState& s) { s.m_HeadTrack.m_Rotation = 20; }, false},
        {"an eye's size", [](BallState& s) { s.m_LeftEyeSizeChange = 3; }, false},
        {"the frame", [](BallState& s) { s.m_Frame = 0; }, false},
        {"the after tilt left to the figure", [](BallState& s) { s.m_AfterTiltFixed = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        figure->InvalidateCache();
        BallState first = Pose(1);
        first.m_AfterTiltFixed = true;
        figure->GetCartesianCoordinates(first);
        BallState changed = first;
        c.apply(changed);
        const int64_t computed = figure->GetComputedFrameCount();
        const BallFrameEx& got = figure->GetCartesianCoordinates(changed);
        EXPECT_EQ(figure->GetComputedFrameCount(), computed + (c.copied ? 0 : 1));
        std::vector<int> seen;
        for (int b = 0; b < figure->ActiveCount(); ++b)
            seen.insert(seen.end(), {got.m_Balls[b].x, got.m_Balls[b].y, got.m_Balls[b].z, got.m_Radii[b]});
        const XRect bounds = changed.m_Bounds;

        // The same state computed ball by ball.
        figure->InvalidateCache();
        XOrbel::s_CopySameGeometry = false;
        BallState alone = first;
        c.apply(alone);
        const BallFrameEx& made = figure->GetCartesianCoordinates(alone);
        XOrbel::s_CopySameGeometry = true;
        std::vector<int> expected;
        for (int b = 0; b < figure->ActiveCount(); ++b)
            expected.insert(expected.end(), {made.m_Balls[b].x, made.m_Balls[b].y, made.m_Balls[b].z, made.m_Radii[b]});
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(bounds, alone.m_Bounds);
    }
}

TEST_F(OrbelGeometryTest, AStateTurnedOrScaledFromAnEntryStartsFromItsBallsAsComputingAloneShows)
{
    Build(NumberedData(3, {2}));
    // A pose with a difference layer and a turned head: its balls before the
    // figure's scale and turn are worth keeping.
    BallState first = Pose(1);
    first.m_LayerFrameA[0] = 0;
    first.m_LayerFrameB[0] = 2;
    first.m_HeadTrack.m_Rotation = 12;
    first.m_Rotation.m_Yaw = 30;
    struct Case {
        const char* change;
        void (*apply)(BallState&);
        bool reused;
    };
    const Case cases[] = {
        {"the yaw", [](BallState& s) { s.m_Rotation.m_Yaw = -50; }, true},
        {"the pitch and roll", [](BallState& s) { s.m_Rotation.m_Pitch = 9, s.m_Rotation.m_Roll = -14; }, true},
        {"the tilt", [](BallState& s) { s.m_Rotation.m_Tilt = 20; }, true},
        {"the pre-turn", [](BallState& s) { s.m_PreRotation.m_Yaw = 64, s.m_PreRotation.m_Pitch = 3; }, true},
        {"the scales", [](BallState& s) { s.m_Scale = 200, s.m_YScale = 40, s.m_ZScale = -16; }, true},
        {"the ball scale", [](BallState& s) { s.m_BallScale = 300; }, true},
        {"an eye's size", [](BallState& s) { s.m_LeftEyeSizeChange = 3; }, true},
        {"the after tilt left to the figure", [](BallState& s) { s.m_AfterTiltFixed = false; }, true},
        // Not of the same unturned balls: made from the frame data.
        {"the head's turn", [](BallState& s) { s.m_HeadTrack.m_Rotation = -20; }, false},
        {"the layer", [](BallState& s) { s.m_LayerFrameB[0] = 1; }, false},
    };
    struct Reset {
        ~Reset() { XOrbel::s_ReuseUnturnedBalls = true; }
    } reset;
    const auto made = [&](const Case& c, bool reuse, int64_t* reuses = nullptr) {
        XOrbel::s_ReuseUnturnedBalls = reuse;
        figure->InvalidateCache();
        BallState before = first;
        figure->GetCartesianCoordinates(before);
        BallState changed = first;
        c.apply(changed);
        const int64_t reusedBefore = figure->GetUnturnedReuseCount();
        const BallFrameEx& got = figure->GetCartesianCoordinates(changed);
        if (reuses != nullptr)
            *reuses = figure->GetUnturnedReuseCount() - reusedBefore;
        std::vector<int> seen;
        for (int b = 0; b < figure->ActiveCount(); ++b)
            seen.insert(seen.end(), {got.m_Balls[b].x, got.m_Balls[b].y, got.m_Balls[b].z, got.m_Radii[b]});
        const XRect r = changed.m_Bounds;
        seen.insert(seen.end(), {r.left, r.top, r.right, r.bottom, changed.m_DepthMinimum, changed.m_DepthMaximum,
                                    changed.m_Rotation.m_Tilt, got.m_Rotation.m_Tilt});
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        int64_t reuses = 0;
        const std::vector<int> reused = made(c, true, &reuses);
        EXPECT_EQ(reuses, c.reused ? 1 : 0);
        EXPECT_EQ(reused, made(c, false));
    }
}

TEST_F(OrbelGeometryTest, AStateOneStepOnIsAnsweredByTheEntryTurnedAsItsBallsWould)
{
    Build(NumberedData(3, {2}));
    // A full cache of poses told apart by their turns: each one step on is
    // its own entry, with nothing computed.
    std::vector<BallState> poses;
    std::vector<const BallFrameEx*> entries;
    for (int i = 0; i < XOrbel::cCacheSize; ++i) {
        poses.push_back(Pose(i % 2));
        poses.back().m_Rotation.m_Roll = i * 7;
        entries.push_back(&figure->GetCartesianCoordinates(poses.back()));
    }
    const int64_t computed = figure->GetComputedFrameCount();
    for (int i = XOrbel::cCacheSize - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        BallState next = poses[i];
        next.SetForNextFrame();
        EXPECT_EQ(&figure->GetCartesianCoordinates(next), entries[i]);
        EXPECT_EQ(next.m_Bounds, poses[i].m_Bounds);
    }
    EXPECT_EQ(figure->GetComputedFrameCount(), computed);

    // A state that leaves its after tilt to the figure and still holds the
    // tilt it had before its entry was made: one step on, the entry (turned
    // by the tilt worked out) is not its pose; the tilt is worked out again.
    figure->InvalidateCache();
    BallState loose = Pose(1);
    loose.m_AfterTiltFixed = false;
    BallState stale = loose;
    figure->GetCartesianCoordinates(loose);
    ASSERT_NE(loose.m_Rotation.m_Tilt, stale.m_Rotation.m_Tilt);
    stale.SetForNextFrame();
    figure->GetCartesianCoordinates(stale);
    EXPECT_EQ(stale.m_Rotation.m_Tilt, loose.m_Rotation.m_Tilt);
}

TEST_F(OrbelGeometryTest, BoundsPadTheBallsAndRotationTurnsThem)
{
    Build(NumberedData(3, {1}));
    BallState s = Pose(0);
    s.m_AfterTiltFixed = true;
    figure->GetCartesianCoordinates(s);
    // Ball 0 at (0, 0) radius 5, ball 2 at (2, 20) radius 6; 5 of padding.
    EXPECT_EQ(s.m_Bounds, XRect(-10, -10, 13, 31));

    BallState turned = Pose(0);
    turned.m_AfterTiltFixed = true;
    turned.m_Rotation.m_Roll = 64;
    const BallFrameEx& f = figure->GetCartesianCoordinates(turned);
    // A quarter roll: x' = y, y' = -x.
    EXPECT_EQ(f.m_Balls[2].x, 20);
    EXPECT_EQ(f.m_Balls[2].y, -2);
}

TEST_F(OrbelGeometryTest, BlendAtFiftyLiesHalfway)
{
    Build(NumberedData(3, {2}));
    BallState s = Pose(0);
    s.m_AfterTiltFixed = true;
    s.m_BlendFrame = 1;
    s.m_BlendPercent = 50;
    const BallFrameEx& f = figure->GetCartesianCoordinates(s);
    // Frame 0 puts ball 1 at x 1, frame 1 at 101.
    EXPECT_EQ(f.m_Balls[1].x, 51);
}

TEST_F(OrbelGeometryTest, DepthSortKeepsOrderWithinTheThreshold)
{
    Data data = NumberedData(3, {1});
    data.groups[0][0].balls[0].z = 0;
    data.groups[0][0].balls[1].z = 4;
    data.groups[0][0].balls[2].z = 9;
    Build(data);
    BallState s = Pose(0);
    s.m_AfterTiltFixed = true;
    BallFrameEx& f = const_cast<BallFrameEx&>(figure->GetCartesianCoordinates(s));
    figure->ZOrder(f, 4);
    // 1 is only 4 behind 0 and keeps its place; 2 is 5 behind 1 and moves.
    EXPECT_EQ(figure->GetZOrder(0), 2);
    EXPECT_EQ(figure->GetZOrder(1), 0);
    EXPECT_EQ(figure->GetZOrder(2), 1);
    figure->ZOrderExact(f);
    EXPECT_EQ(figure->GetZOrder(0), 2);
    EXPECT_EQ(figure->GetZOrder(1), 1);
    EXPECT_EQ(figure->GetZOrder(2), 0);
}

TEST_F(OrbelGeometryTest, DepthSortMatchesAdjacentSwapsFromLastOrder)
{
    // The reference: swap neighbours while a later ball lies more than the
    // threshold in front, until no pair moves. Depths drawn from a narrow
    // range give many equal and near-equal depths; each round starts from
    // the order the previous one left.
    constexpr int cBalls = 40;
    Build(NumberedData(cBalls, {1}));
    BallState s = Pose(0);
    BallFrameEx& f = const_cast<BallFrameEx&>(figure->GetCartesianCoordinates(s));
    ASSERT_EQ(figure->ActiveCount(), cBalls);
    uint32_t seed = 99;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int round = 0; round < 400; ++round) {
        const int spread = round % 3 == 0 ? 4 : round % 3 == 1 ? 30 : 2000;
        for (int b = 0; b < cBalls; ++b)
            f.m_Balls[b].z = static_cast<int16_t>(next(spread) - spread / 2);
        const int threshold = round % 2 == 0 ? 4 : 0;

        std::vector<int> expected;
        for (int j = 0; j < cBalls; ++j)
            expected.push_back(figure->GetZOrder(j));
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (int j = 1; j < cBalls; ++j) {
                if (f.m_Balls[expected[size_t(j)]].z - f.m_Balls[expected[size_t(j) - 1]].z > threshold) {
                    std::swap(expected[size_t(j)], expected[size_t(j) - 1]);
                    swapped = true;
                }
            }
        }

        figure->ZOrder(f, threshold);
        std::vector<int> got;
        for (int j = 0; j < cBalls; ++j)
            got.push_back(figure->GetZOrder(j));
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

TEST_F(OrbelGeometryTest, DepthSortKeepsEqualDepthsInTheirOrder)
{
    Build(NumberedData(6, {1}));
    BallState s = Pose(0);
    BallFrameEx& f = const_cast<BallFrameEx&>(figure->GetCartesianCoordinates(s));
    const int16_t depths[6] = {5, 9, 5, 9, 5, 9};
    for (int b = 0; b < 6; ++b)
        f.m_Balls[b].z = depths[b];
    figure->ZOrderExact(f);
    const int expected[6] = {1, 3, 5, 0, 2, 4};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(figure->GetZOrder(j), expected[j]) << j;
}

TEST_F(OrbelGeometryTest, MorphScalesAddedBallsAndRejectsBadGroups)
{
    linez->m_NumAddedOrbel = 1;
    linez->m_AddBalls[0].m_BaseBall = 1;
    linez->m_AddBalls[0].m_Offset[0] = 7;
    linez->m_AddBalls[0].m_Offset[1] = -7;
    linez->m_AddBalls[0].m_Size = 10;
    linez->m_AddBalls[0].m_MorphGroup = 3;
    linez->m_AddBalls[0].m_SizeSource = -1;
    linez->m_NumMorphGroups = 4;
    Build(NumberedData(3, {1}));
    EXPECT_EQ(figure->GetMorphPercent(3), 0);
    EXPECT_EQ(figure->GetNumActiveAddBalls(), 0);

    figure->MorphAddedOrbel(3, 50, false);
    EXPECT_EQ(figure->GetAddBallOffset(0)[0], 4);
    EXPECT_EQ(figure->GetAddBallOffset(0)[1], -4);
    EXPECT_EQ(figure->GetBallSizeEntry(3), 5);
    EXPECT_EQ(figure->GetNumActiveAddBalls(), 1);

    BallState s = Pose(0);
    s.m_AfterTiltFixed = true;
    const BallFrameEx& f = figure->GetCartesianCoordinates(s);
    EXPECT_EQ(f.m_Balls[3].x, 1 + 4);
    EXPECT_EQ(f.m_Balls[3].y, 10 - 4);

    // Groups outside 0..15 and unused groups are ignored.
    for (int g : {-1, 16, 64, 5})
        figure->MorphAddedOrbel(g, 100, true);
    EXPECT_EQ(figure->GetMorphPercent(5), -1);
    EXPECT_EQ(figure->GetMorphPercent(64), -1);
    EXPECT_EQ(figure->GetAddBallOffset(0)[0], 4);
}

TEST_F(OrbelGeometryTest, FatnessAddsThinAndFatShares)
{
    linez->m_Thin[0] = 6;
    linez->m_Fat[0] = 8;
    linez->m_SizeDiff[0] = 1;
    Build(NumberedData(3, {1}));
    EXPECT_EQ(figure->GetSizeAdjust(0), 1);
    figure->SetFatness(0, false);
    EXPECT_EQ(figure->GetSizeAdjust(0), 7);
    figure->SetFatness(25, false);
    EXPECT_EQ(figure->GetSizeAdjust(0), 4);
    figure->SetFatness(100, false);
    EXPECT_EQ(figure->GetSizeAdjust(0), 9);

    // A pose computed before a change of fatness is computed anew.
    BallState s = Pose(0);
    const int fat = figure->GetCartesianCoordinates(s).m_Radii[0];
    figure->SetFatness(0, false);
    EXPECT_LT(figure->GetCartesianCoordinates(s).m_Radii[0], fat);
}

TEST_F(OrbelGeometryTest, AnchoredStateKeepsItsBallWhereItWasOnScreen)
{
    // Frame 1 is frame 0 moved 100 to the right, with ball 2 a further 30
    // out and ball 0 10 nearer the viewer.
    Data data = NumberedData(3, {2});
    data.groups[0][1].balls[2].x += 30;
    data.groups[0][1].balls[0].z -= 10;
    Build(data);
    BallState old = Pose(0);
    figure->GetCartesianCoordinates(old);
    const XRect start(50, 60, 50 + old.m_Bounds.right - old.m_Bounds.left,
        60 + old.m_Bounds.bottom - old.m_Bounds.top);

    // No anchor: the corner follows the bounds, 100 to the right.
    BallState free = Pose(1);
    XRect rect = start;
    figure->MoveFrameRect(rect, free, old);
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 60);

    // Anchored and clipping: the anchor ball shows where it showed.
    for (int anchor : {0, 2}) {
        SCOPED_TRACE(anchor);
        BallState anchored = Pose(1);
        anchored.m_AnchorBall = anchor;
        anchored.m_Clip = true;
        XPoint before;
        figure->GetBallOffset(before, old, start, anchor);
        rect = start;
        figure->MoveFrameRect(rect, anchored, old);
        XPoint after;
        const BallFrameEx& f = figure->GetBallOffset(after, anchored, rect, anchor);
        EXPECT_EQ(after, before);
        EXPECT_EQ(rect.right - rect.left, f.m_Bounds[3] - f.m_Bounds[0]);
        EXPECT_EQ(rect.bottom - rect.top, f.m_Bounds[4] - f.m_Bounds[1]);
        // The depth reference follows the anchor's change of depth.
        EXPECT_EQ(anchored.m_DepthReference, anchor == 0 ? 10 : 0);
    }
    // In the frame ball 2 moved 130 and the bounds' corner 100: anchored
    // on ball 2, the rectangle moves 30 to the left on the screen; on ball 0
    // (which moved with the corner) it stays.
    BallState onTwo = Pose(1);
    onTwo.m_AnchorBall = 2;
    rect = start;
    figure->MoveFrameRect(rect, onTwo, old);
    EXPECT_EQ(rect.left, 50 - 30);
    BallState onZero = Pose(1);
    onZero.m_AnchorBall = 0;
    rect = start;
    figure->MoveFrameRect(rect, onZero, old);
    EXPECT_EQ(rect.left, 50);

    // The same state moves nothing; an anchor outside the figure keeps the
    // corner's rule.
    rect = start;
    BallState same = Pose(0);
    same.m_AnchorBall = 1;
    figure->MoveFrameRectBall(rect, same, old, 1);
    EXPECT_EQ(rect, start);
    BallState outside = Pose(1);
    outside.m_AnchorBall = 99;
    figure->MoveFrameRect(rect, outside, old);
    EXPECT_EQ(rect.left, 150);
}

TEST_F(OrbelGeometryTest, MoveFrameRectComputesOneFrameAStep)
{
    // The states leave the after tilt to the figure, as a script's do: the
    // old frame turned the new way (its tilt fixed) is then a new cache key
    // each step, though its balls are those of a frame already computed.
    Data data = NumberedData(3, {2});
    data.groups[0][1].balls[2].x += 30;
    Build(data);
    BallState old = Pose(0);
    old.m_AfterTiltFixed = false;
    figure->GetCartesianCoordinates(old);
    const XRect start(50, 60, 50 + old.m_Bounds.right - old.m_Bounds.left,
        60 + old.m_Bounds.bottom - old.m_Bounds.top);

    // A new frame: only it is computed, the old one is last step's.
    BallState next = old;
    next.m_Frame = 1;
    int64_t computed = figure->GetComputedFrameCount();
    XRect rect = start;
    figure->MoveFrameRect(rect, next, old);
    EXPECT_EQ(figure->GetComputedFrameCount(), computed + 1);
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(old.m_Rotation.m_Tilt, next.m_Rotation.m_Tilt);

    // The same frame a step later: its balls are those of last step's
    // entry (the after tilt left to the figure in both), so nothing is
    // computed and the rectangle is kept.
    old = next;
    next.SetForNextFrame();
    computed = figure->GetComputedFrameCount();
    const XRect before = rect;
    figure->MoveFrameRect(rect, next, old);
    EXPECT_EQ(figure->GetComputedFrameCount(), computed);
    EXPECT_EQ(rect, before);

    // Back to frame 0 with a ball hidden since: the entries of frame 1 were
    // made before the change, so both frames are computed, and the
    // rectangle takes the new bounds.
    figure->ShowOrHideBall(2, false);
    old = next;
    next.SetForNextFrame();
    next.m_Frame = 0;
    computed = figure->GetComputedFrameCount();
    figure->MoveFrameRect(rect, next, old);
    EXPECT_EQ(figure->GetComputedFrameCount(), computed + 2);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.right - rect.left, next.m_Bounds.right - next.m_Bounds.left);
    EXPECT_LT(rect.right - rect.left, before.right - before.left);
}

TEST_F(OrbelGeometryTest, MoveFrameRectOfAStepAloneKeepsTheCornerAndTakesTheFramesSize)
{
    // The old state the new one but for the step (a figure at rest), with
    // the rectangle of another size and the old state's bounds stale: the
    // corner stays, the size and the old state's bounds are the frame's,
    // nothing is computed. After a ball is hidden the same holds with the
    // frame's new size.
    Data data = NumberedData(3, {2});
    data.groups[0][1].balls[2].x += 30;
    Build(data);
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        BallState old = Pose(1);
        figure->GetCartesianCoordinates(old);
        const XRect wide = old.m_Bounds;
        if (hide)
            figure->ShowOrHideBall(2, false);
        BallState next = old;
        next.SetForNextFrame();
        old.m_Bounds = XRect(0, 0, 1, 1);
        old.m_DepthRange = -1;
        const int64_t computed = figure->GetComputedFrameCount();
        XRect rect(50, 60, 55, 65);
        figure->MoveFrameRect(rect, next, old);
        EXPECT_EQ(figure->GetComputedFrameCount(), computed + (hide ? 1 : 0));
        EXPECT_EQ(rect.left, 50);
        EXPECT_EQ(rect.top, 60);
        EXPECT_EQ(rect.right - rect.left, next.m_Bounds.right - next.m_Bounds.left);
        EXPECT_EQ(rect.bottom - rect.top, next.m_Bounds.bottom - next.m_Bounds.top);
        EXPECT_EQ(old.m_Bounds, next.m_Bounds);
        EXPECT_EQ(old.m_DepthRange, next.m_DepthRange);
        if (hide) {
            EXPECT_LT(next.m_Bounds.right - next.m_Bounds.left, wide.right - wide.left);
        }
    }
}

TEST_F(OrbelGeometryTest, RawFramesAreEquivalentWhenTheyDifferByAPlaceOnly)
{
    // Frame 1 is frame 0 moved 100 to the right; frame 2 also has ball 2
    // 3 further.
    Data data = NumberedData(3, {3});
    data.groups[0][1] = NumberedFrame(3, 1);
    data.groups[0][2] = NumberedFrame(3, 1);
    data.groups[0][2].balls[2].x += 3;
    Build(data);
    EXPECT_TRUE(figure->AreRawFramesEquivalent(1, 1, 0));
    // Without a centre ball the frames are not laid over each other.
    EXPECT_FALSE(figure->AreRawFramesEquivalent(0, 1, 50));
    linez->SetKeyBall(eKeyBall_Center, 1);
    EXPECT_TRUE(figure->AreRawFramesEquivalent(0, 1, 0));
    EXPECT_FALSE(figure->AreRawFramesEquivalent(0, 2, 2));
    EXPECT_TRUE(figure->AreRawFramesEquivalent(0, 2, 3));
    // An omitted ball does not count.
    linez->m_Omitted[2] = true;
    EXPECT_TRUE(figure->AreRawFramesEquivalent(0, 2, 0));
}

TEST_F(OrbelGeometryTest, RawOffsetTurnsTheSecondFrameToTheFirstsHeading)
{
    linez->SetSpecies(eSpecies_Baby);
    // Heading 0 (ball 4 right of ball 81) and -64 (ball 4 nearer).
    Frame ahead = NumberedFrame(120, 0);
    Frame facing = NumberedFrame(120, 0);
    for (Frame* frame : {&ahead, &facing})
        for (XPointRot3_16& ball : frame->balls)
            ball = XPointRot3_16{};
    ahead.balls[4].x = 60;
    facing.balls[81].z = 40;
    ahead.balls[7].x = 10;
    ahead.balls[7].y = 20;
    ahead.balls[7].z = 30;
    facing.balls[7].x = 1;
    facing.balls[7].y = 2;
    facing.balls[7].z = 3;
    Data data;
    data.balls = 120;
    data.sizes.assign(120, 20);
    data.groups.push_back({ahead, facing});
    Build(data);
    ASSERT_EQ(figure->CheckAlignment(0, 1), 64);
    // A quarter turn takes (1, 2, 3) to (3, 2, -1).
    EXPECT_EQ(figure->GetRawOffset(0, 1, 7), XLongVector3(10 - 3, 20 - 2, 30 + 1));
    EXPECT_EQ(figure->GetRawOffset(1, 1, 7), XLongVector3(0, 0, 0));
    EXPECT_EQ(figure->GetRawOffset(0, 1, 120), XLongVector3(0, 0, 0));
}

// Raw frame modifications: headings, moves, projections and ball-size
// scaling applied to each group as it loads.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XBallGroup.h"
#include "Figure/XOrbelData.h"
#include "Platform/System/Memory.h"

using namespace fixture;

namespace {

// Headings count 256 to a full turn, with 0 along +x and 64 along +z, and run from -96 to 128 in
// these cases. For (22, 4) the angle is about 10.3 degrees, and 10.3 * 256 / 360 = 7.3 gives 7.
// The last case lies a hair short of half a turn, about 127.999, so cutting off the fraction
// instead of rounding would give 127.
TEST(AlignmentTest, HeadingFollowsTheWorkedExamples)
{
    struct Case {
        int dx, dz, expected;
    };
    const Case cases[] = {
        {0, 0, XOrbelData::cAlignmentNone},
        {22, 0, XOrbelData::cAlignmentNone}, // square 484: too short
        {22, 4, 7},                          // square 500: a heading
        {-100, 0, 128},
        {0, 100, 64},
        {0, -100, -64},
        {100, 100, 32},
        {-100, -100, -96},
        {1000, 2, 0},
        {-32768, 1, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XOrbelData::CalcAlignment(c.dx, c.dz), c.expected) << c.dx << ", " << c.dz;
}

// Each square here is 100, well under the 484 that the cases above already reject.
TEST(AlignmentTest, DirectionExamplesOfLengthTenAreTooShortForAHeading)
{
    // Their directions are those of the examples above (128, 64, -64), but
    // a vector of length 10 is below the reliable length.
    EXPECT_EQ(XOrbelData::CalcAlignment(-10, 0), XOrbelData::cAlignmentNone);
    EXPECT_EQ(XOrbelData::CalcAlignment(0, 10), XOrbelData::cAlignmentNone);
    EXPECT_EQ(XOrbelData::CalcAlignment(0, -10), XOrbelData::cAlignmentNone);
}

// The description belongs to the fixture because the data base goes on reading it after MakeBase:
// one test edits it and initialises again. A test's local data base is gone before the fixture's
// members are.
class RawFrameModsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"framemods"};
    std::unique_ptr<TestLinez> linez = std::make_unique<TestLinez>();

    void SetUp() override { FillTrigTables(); }

    // A figure of `balls` balls, one group of the given frames.
    XTRefCountSmartPtr<XOrbelDataBase*> Load(int balls, std::vector<Frame> frames)
    {
        // Every ball gets size 20, the figure that the enlargement test's expected sizes are
        // worked from. Each frame passed in should hold `balls` balls, as Still(balls) does.
        Data data;
        data.balls = balls;
        data.sizes.assign(static_cast<size_t>(balls), 20);
        data.groups.push_back(std::move(frames));
        WriteAll(sandbox, "fig", data);
        auto base = MakeBase("fig", linez.get());
        base->DoInitOrbel();
        return base;
    }

    // All balls sit at the origin with no rotation, so a coordinate read back after loading is
    // just what the test set plus what the modifications added.
    static Frame Still(int balls)
    {
        Frame frame;
        frame.balls.resize(static_cast<size_t>(balls));
        return frame;
    }

    static XPointRot3_16 BallOf(XOrbelDataBase& base, int frame, int ball)
    {
        // Copied before the release, since an unlocked group may be discarded. The release also
        // matters to the purge test, which needs the group unlocked to have something to discard.
        XPointRot3_16 record = base.GetRawFramePtr(frame)->GetBall(ball);
        base.ReleaseRawFramePtr(frame);
        return record;
    }
};

TEST_F(RawFrameModsTest, FigureWithoutSpeciesKeepsItsAlignmentsUnknown)
{
    // Balls 4 and 81 both exist here and lie 100 apart in x, long enough for a heading, so only
    // the missing species keeps it unknown.
    Frame frame = Still(100);
    frame.balls[4].x = 100;
    auto base = Load(100, {frame, frame});
    EXPECT_EQ(base->GetAlignment(0), XOrbelData::cAlignmentUnknown);
    EXPECT_EQ(base->CheckAlignment(0, 1), 0);
}

TEST_F(RawFrameModsTest, BabyRecordsEachFramesHeadingWhenItsGroupLoads)
{
    // The heading is that of the vector from ball 81 to ball 4 in x and z: (60, 0) gives 0, (0,
    // -40) gives -64, and a difference in y alone leaves (0, 0), which has none.
    linez->SetSpecies(eSpecies_Baby);
    Frame ahead = Still(120); // ball 4 (front) right of ball 81 (back)
    ahead.balls[4].x = 60;
    Frame facing = Still(120); // ball 4 nearer the viewer
    facing.balls[81].z = 40;
    Frame on = Still(120); // ball 4 on ball 81 in the x-z plane
    on.balls[4].y = -50;
    auto base = Load(120, {ahead, facing, on});

    // Must come before GetAlignment: the stored value is read without loading, while GetAlignment
    // loads the group and so fills in the headings of all three frames.
    EXPECT_EQ(base->GetStoredAlignment(0), XOrbelData::cAlignmentUnknown);
    EXPECT_EQ(base->GetAlignment(0), 0);
    EXPECT_EQ(base->GetStoredAlignment(1), -64);
    EXPECT_EQ(base->GetStoredAlignment(2), XOrbelData::cAlignmentNone);
    EXPECT_EQ(base->GetAlignment(2), 0);
    // First heading minus second: 0 - (-64) = 64. A frame without a heading makes the difference
    // 0, whatever the other frame's is.
    EXPECT_EQ(base->CheckAlignment(0, 1), 64);
    EXPECT_EQ(base->CheckAlignment(2, 1), 0);

    BallState a;
    BallState b;
    // b keeps its default frame 0, so the result is -64 - 0.
    a.m_Frame = 1;
    EXPECT_EQ(base->CheckAlignment(a, b), -64);
}

TEST_F(RawFrameModsTest, BabyFramesWithoutTheHeadingBallsHaveNoHeading)
{
    linez->SetSpecies(eSpecies_Baby);
    // Ball 4 exists among 50 balls but ball 81 does not. The stored value becomes none rather than
    // unknown, which tells a loaded frame from one not looked at yet.
    auto base = Load(50, {Still(50)});
    EXPECT_EQ(base->GetAlignment(0), 0);
    EXPECT_EQ(base->GetStoredAlignment(0), XOrbelData::cAlignmentNone);
}

TEST_F(RawFrameModsTest, MovesAddUpAndTurnWithTheReferenceBall)
{
    Frame frame = Still(4);
    frame.balls[1].x = 50;
    frame.balls[2].yaw = 64; // a quarter turn in the x-z plane
    linez->AddMove(1, 3, 4, 5, 0);
    linez->AddMove(1, 1, 1, 1, 0);
    // Ball 2's quarter turn carries the move (10, 0, 0) to (0, 0, -10). The moves of ball 1 refer
    // to ball 0, which is not turned, so they simply add up: 50 + 3 + 1 = 54 in x.
    linez->AddMove(3, 10, 0, 0, 2);
    auto base = Load(4, {frame});

    const XPointRot3_16 one = BallOf(*base, 0, 1);
    EXPECT_EQ(one.x, 54);
    EXPECT_EQ(one.y, 5);
    EXPECT_EQ(one.z, 6);
    const XPointRot3_16 three = BallOf(*base, 0, 3);
    EXPECT_EQ(three.x, 0);
    EXPECT_EQ(three.z, -10);
}

TEST_F(RawFrameModsTest, MovesNamingNoBallOfTheFrameAreSkipped)
{
    // Valid balls are 0 to 3. The three moves name a ball just past the end, a missing reference
    // ball and a negative ball.
    linez->AddMove(4, 5, 5, 5, 0);
    linez->AddMove(0, 5, 5, 5, 9);
    linez->AddMove(-1, 5, 5, 5, 0);
    auto base = Load(4, {Still(4)});
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(BallOf(*base, 0, b), XPointRot3_16{}) << b;
}

TEST_F(RawFrameModsTest, ProjectionsScaleTheDistanceFromTheFromBall)
{
    Frame frame = Still(5);
    frame.balls[0] = XPointRot3_16{10, 20, 30};
    for (int b = 1; b < 5; ++b)
        frame.balls[static_cast<size_t>(b)] = XPointRot3_16{20, 0, -10};
    // The last argument is a percentage of the offset from ball 0, here (10, -20, -40). At 150 it
    // becomes (15, -30, -60), which added to (10, 20, 30) gives (25, -10, -30); at 0 the ball
    // lands on ball 0.
    linez->AddProjection(0, 1, 100);
    linez->AddProjection(0, 2, 0);
    linez->AddProjection(0, 3, 200);
    linez->AddProjection(0, 4, 150);
    linez->AddProjection(0, 9, 50); // an added ball: left to the drawn frame
    auto base = Load(5, {frame});

    EXPECT_EQ(BallOf(*base, 0, 1), (XPointRot3_16{20, 0, -10}));
    EXPECT_EQ(BallOf(*base, 0, 2), (XPointRot3_16{10, 20, 30}));
    EXPECT_EQ(BallOf(*base, 0, 3), (XPointRot3_16{30, -20, -50}));
    EXPECT_EQ(BallOf(*base, 0, 4), (XPointRot3_16{25, -10, -30}));
}

TEST_F(RawFrameModsTest, GroupIsReshapedOncePerLoadFromTheFreshFile)
{
    linez->SetSpecies(eSpecies_Baby);
    // A move adds to what is in memory, so reshaping a group twice would show as 14 instead of 7.
    linez->AddMove(0, 7, 0, 0, 0);
    auto base = Load(120, {Still(120), Still(120)});
    EXPECT_EQ(BallOf(*base, 0, 0).x, 7);
    EXPECT_EQ(BallOf(*base, 1, 0).x, 7);
    // Discarded by the system: the reload reshapes the file's frames again.
    EXPECT_GE(plat::PurgeUnlockedDiscardableBlocks(), 1);
    EXPECT_EQ(BallOf(*base, 1, 0).x, 7);
    // Freed through the data base.
    base->PurgeAllBallData();
    // Checked before the next BallOf, which loads the group again.
    EXPECT_FALSE(base->GetGroup(0)->IsAllocated());
    EXPECT_EQ(BallOf(*base, 0, 0).x, 7);
}

TEST_F(RawFrameModsTest, FramesSharingARecordAreReshapedOnce)
{
    linez->AddMove(0, 7, 0, 0, 0);
    Data data;
    data.balls = 2;
    data.sizes = {10, 10};
    data.groups.push_back({Still(2), Still(2)});
    WriteAll(sandbox, "fig", data);
    std::string header = Header(data);
    // Points the second frame's offset at the first frame's record, right behind the group header.
    // Applying the move once per frame instead of once per record would give 14. The files are
    // written by hand here because Load has no step for patching the header.
    Put32(header, BallDataFile::cOffFrameOffsets + 4, BallDataFile::cGroupHeaderSize);
    WriteFile(sandbox, "fig.bhd", header);
    auto base = MakeBase("fig", linez.get());
    base->DoInitOrbel();
    EXPECT_EQ(BallOf(*base, 1, 0).x, 7);
}

TEST_F(RawFrameModsTest, ReloadedDescriptionReshapesEveryGroupAnew)
{
    linez->SetSpecies(eSpecies_Baby);
    linez->AddMove(0, 7, 0, 0, 0);
    auto base = Load(120, {Still(120)});
    EXPECT_EQ(BallOf(*base, 0, 0).x, 7);
    // Makes sure a heading result was stored, so that the unknown after the reload proves a reset.
    EXPECT_NE(base->GetStoredAlignment(0), XOrbelData::cAlignmentUnknown);

    auto changed = std::make_unique<TestLinez>();
    changed->SetSpecies(eSpecies_Baby);
    changed->AddMove(0, -3, 0, 0, 0);
    base->DoReloadLinezFile(changed.get());
    EXPECT_EQ(base->GetStoredAlignment(0), XOrbelData::cAlignmentUnknown);
    EXPECT_EQ(changed->GetOrbelDataBase(), base.Get());
    // -3 and not 7 - 3 = 4: the new move starts from the file's positions, not from the ones
    // already reshaped.
    EXPECT_EQ(BallOf(*base, 0, 0).x, -3);
}

TEST_F(RawFrameModsTest, HeadAndFeetEnlargementScaleBallSizesOnce)
{
    linez->SetSpecies(eSpecies_Baby);
    // The two entries add up to a percentage of the file's size: 150 + 50 = 200 turns 20 into 40.
    // For the baby the feet's value also covers the hands.
    linez->m_HeadEnlargement[0] = 110;
    linez->m_HeadEnlargement[1] = -10; // sum 100: head sizes stay
    linez->m_FeetEnlargement[0] = 150;
    linez->m_FeetEnlargement[1] = 50; // sum 200
    auto base = Load(120, {Still(120)});
    EXPECT_EQ(base->GetRealBallSize(7), 20);   // head
    EXPECT_EQ(base->GetRealBallSize(48), 40);  // right hand
    EXPECT_EQ(base->GetRealBallSize(47), 40);  // left hand
    EXPECT_EQ(base->GetRealBallSize(0), 20);   // body

    // Edited in place, then picked up by a second initialisation: 110 + 40 = 150 gives 20 * 150 /
    // 100 = 30. Ball 0 counts as neither head nor feet and stays at 20.
    linez->m_HeadEnlargement[1] = 40; // 150
    base->DoInitOrbel();
    EXPECT_EQ(base->GetRealBallSize(7), 30);
    EXPECT_EQ(base->GetRealBallSize(0), 20);
}

} // namespace

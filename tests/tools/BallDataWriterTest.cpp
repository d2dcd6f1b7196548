// The ball animation data writer: its text, its checks, and files that the
// engine loads back to the poses the text gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XOrbelData.h"
#include "balldata/BallDataWriter.h"

using namespace fixture;

namespace {

const char* const cTwoGroups = R"(# a small figure
tag small
balls 4
first 20
stand 1
size 0-3 8
size 2 12

pose base
  0 1 2 3
  1 -10 0 0 5 -6 7
  2,3 at 1 0 20 0
end

pose bent from base
  move 3 0 0 -5
  turn 0 1 2 3
  rotate xy 1 1
end

group still
  frame base
  frame base flags 7 grow 2 -3 grow 0 4
group moving
  frame bent move 0,2 1 1 1
)";

XPointRot3_16 Ball(int x, int y, int z, int pitch = 0, int yaw = 0, int roll = 0)
{
    XPointRot3_16 b;
    b.x = static_cast<int16_t>(x);
    b.y = static_cast<int16_t>(y);
    b.z = static_cast<int16_t>(z);
    b.pitch = static_cast<int8_t>(pitch);
    b.yaw = static_cast<int8_t>(yaw);
    b.roll = static_cast<int8_t>(roll);
    return b;
}

class BallDataWriterTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"balldata"};

    void Write(const balldata::Animation& animation)
    {
        balldata::WriteAnimation(animation, sandbox.Program() / "Fig");
    }
};

TEST_F(BallDataWriterTest, WrittenFilesLoadBackToThePosesGiven)
{
    const balldata::Animation animation = balldata::ParseAnimation(cTwoGroups);
    Write(animation);
    EXPECT_TRUE(std::filesystem::exists(sandbox.Program() / "Fig" / "small1.bdt"));
    auto base = MakeBase("small");
    base->DoInitOrbel();
    ASSERT_EQ(base->GetNumOrbel(), 4);
    ASSERT_EQ(base->GetNumFrames(), 3);
    EXPECT_EQ(base->GetNumGroups(), 2);
    EXPECT_EQ(base->GetStartFrame(), 20);
    EXPECT_EQ(base->GetStandFrame(), 21);
    EXPECT_EQ(base->GetRealBallSize(1), 8);
    EXPECT_EQ(base->GetRealBallSize(2), 12);

    const XPointRot3_16 basePose[4] = {Ball(1, 2, 3), Ball(-10, 0, 0, 5, -6, 7), Ball(-10, 20, 0), Ball(-10, 20, 0)};
    for (int f = 20; f <= 21; ++f) {
        BallFrame* frame = base->GetRawFramePtr(f);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(frame->GetBall(b), basePose[b]) << "frame " << f << " ball " << b;
        base->ReleaseRawFramePtr(f);
    }

    BallFrame* flagged = base->GetRawFramePtr(21);
    EXPECT_EQ(flagged->GetFlags(), 7);
    ASSERT_EQ(flagged->GetSizeChangeCount(4), 2);
    int ball = 0;
    int change = 0;
    flagged->GetSizeChange(4, 0, ball, change);
    EXPECT_EQ(ball, 2);
    EXPECT_EQ(change, -3);
    flagged->GetSizeChange(4, 1, ball, change);
    EXPECT_EQ(ball, 0);
    EXPECT_EQ(change, 4);
    base->ReleaseRawFramePtr(21);

    // bent: ball 3 moved back, ball 0 turned, ball 1 a quarter turn in
    // x-y ((-10, 0) to (0, -10)); the frame shifts balls 0 and 2.
    const XPointRot3_16 bent[4] = {Ball(2, 3, 4, 1, 2, 3), Ball(0, -10, 0, 5, -6, 7), Ball(-9, 21, 1),
        Ball(-10, 20, -5)};
    BallFrame* moving = base->GetRawFramePtr(22);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(moving->GetBall(b), bent[b]) << "ball " << b;
    EXPECT_EQ(moving->GetSizeChangeCount(4), 0);
    base->ReleaseRawFramePtr(22);
}

TEST_F(BallDataWriterTest, StarterBabyAnimationsLoadWithTheirHeadings)
{
    const auto source = std::filesystem::path(CUBBIT_CONTENT_DIR) / "animations" / "baby" / "baby.txt";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write(balldata::ParseAnimation(text));

    auto linez = std::make_unique<TestLinez>();
    linez->SetSpecies(eSpecies_Baby);
    auto base = MakeBase("baby", linez.get());
    base->DoInitOrbel();
    EXPECT_EQ(base->GetNumOrbel(), 120);
    // Sitting, lying, crawling, the in-between poses of the transitions
    // (reclining, kneeling), the face layers' frames, the dances and the
    // reaches to the floor.
    EXPECT_EQ(base->GetNumGroups(), 8);
    EXPECT_EQ(linez->GetNumRealOrbel(), 120);
    for (int32_t f = 0; f < base->GetNumFrames(); ++f) {
        base->GetRawFramePtr(f);
        base->ReleaseRawFramePtr(f);
    }
    // Sitting and crawling, the baby faces the viewer (a crawl advances the
    // way the rotation faces); lying, the heading runs along the body from
    // the chest's back to the lower belly.
    EXPECT_EQ(base->GetStoredAlignment(0), -64);
    EXPECT_EQ(base->GetStoredAlignment(base->GroupStart(1)), 0);
    EXPECT_EQ(base->GetStoredAlignment(base->GroupStart(2)), -64);
    for (int32_t f = 0; f < base->GetNumFrames(); ++f)
        EXPECT_NE(base->GetStoredAlignment(f), XOrbelData::cAlignmentNone) << "frame " << f;
    EXPECT_EQ(base->GetStandFrame(), 0);
}

struct BadText {
    const char* name;
    const char* text;
    const char* message; // part of the error text
};

void PrintTo(const BadText& c, std::ostream* os)
{
    *os << c.name;
}

class BallDataTextErrorTest : public ::testing::TestWithParam<BadText> {
};

TEST_P(BallDataTextErrorTest, IsRefusedNamingTheFault)
{
    try {
        balldata::ParseAnimation(GetParam().text);
        FAIL() << "accepted";
    } catch (const balldata::BallDataError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, BallDataTextErrorTest,
    ::testing::Values(BadText{"UnknownStatement", "tag a\nballs 2\nwobble 3\n", "line 3: unknown statement"},
        BadText{"BallsMissing", "tag a\nsize 0 3\n", "line 2: \"balls\" must come first"},
        BadText{"TooManyBalls", "tag a\nballs 201\n", "line 2: ball count 201"},
        BadText{"BallOutsideTheFrame", "tag a\nballs 2\npose p\n 2 0 0 0\nend\n", "line 4: ball 2"},
        BadText{"RangeBackwards", "tag a\nballs 5\nsize 3-1 4\n", "runs backwards"},
        BadText{"CoordinateOverflow", "tag a\nballs 2\npose p\n 0 40000 0 0\nend\n", "does not fit 16 bits"},
        BadText{"MoveOverflows", "tag a\nballs 2\npose p\n 0 32767 0 0\n move 0 1 0 0\nend\n",
            "line 5: coordinate 32768"},
        BadText{"AngleOutOfRange", "tag a\nballs 2\npose p\n turn 0 128 0 0\nend\n", "angle 128"},
        BadText{"PoseWithoutEnd", "tag a\nballs 2\npose p\n 0 1 1 1\n", "without \"end\""},
        BadText{"FrameWithoutGroup", "tag a\nballs 2\npose p\nend\nframe p\n", "line 5: a frame needs a group"},
        BadText{"UnknownPose", "tag a\nballs 2\ngroup\nframe q\n", "no pose \"q\""},
        BadText{"NotANumber", "tag a\nballs two\n", "not a number"},
        BadText{"NoTag", "balls 2\npose p\nend\ngroup\nframe p\n", "tag"},
        BadText{"NoFrames", "tag a\nballs 2\ngroup\n", "frames"},
        BadText{"StandPastTheLastFrame", "tag a\nballs 2\nstand 1\npose p\nend\ngroup\nframe p\n", "stand frame"},
        BadText{"GrowNamesNoBall", "tag a\nballs 2\npose p\nend\ngroup\nframe p grow 2 1\n", "ball 2"},
        BadText{"BadRotationPlane", "tag a\nballs 2\npose p\n rotate xx 1 0\nend\n", "plane"},
        BadText{"LongTag", "tag abcdefghijabcdefghijabcdefghijab\n", "tag"}),
    [](const ::testing::TestParamInfo<BadText>& param) { return std::string(param.param.name); });

TEST(BallDataWriterCheckTest, MoreThan200SizeChangesAreRefused)
{
    std::string text = "tag a\nballs 2\npose p\nend\ngroup\nframe p";
    for (int i = 0; i < 201; ++i)
        text += " grow 1 1";
    EXPECT_THROW(balldata::ParseAnimation(text), balldata::BallDataError);
    text.resize(text.size() - 9);
    EXPECT_EQ(balldata::ParseAnimation(text).groups[0].frames[0].sizeChanges.size(), 200u);
}

} // namespace

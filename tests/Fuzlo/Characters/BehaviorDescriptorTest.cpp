// Behaviour descriptors: similarity (neutral cases, category bits, unset
// magnitudes, weight types, one-sided weights), the descriptor of an item,
// and the record (round trip, damaged records, odd lengths).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Characters/BehaviorDescriptor.h"
#include "Characters/BehaviorTokens.h"
#include "Foundation/StreamIO.h"
#include "Heredity/ChromosomeNames.h"
#include "MindFixture.h"

namespace {

using mindtest::MindItem;

DataValue DescriptorWeighted(int center, int range, int weight, uint8_t weightType = 1)
{
    DataValue value(center, range);
    value.SetWeight(weight);
    value.SetWeightType(weightType);
    return value;
}

DataValue DescriptorStates(std::initializer_list<int> states)
{
    DataValue value(true);
    for (int s : states)
        value.AddState(s);
    return value;
}

TEST(BehaviorDescriptorTest, NeutralWhenNothingCounts)
{
    GoalDescriptor attitudes;
    for (int i = 0; i < attitudes.GetSize(); ++i)
        attitudes[i] = DataValue(80, 5);
    // A goal descriptor made from a token is all don't-care.
    EXPECT_EQ(attitudes.Similarity(GoalDescriptor(GoalToken())), 50);
    EXPECT_EQ(GoalDescriptor().Similarity(attitudes), 50);
    GoalDescriptor weightless(attitudes);
    for (int i = 0; i < weightless.GetSize(); ++i)
        weightless[i].SetWeight(0);
    EXPECT_EQ(weightless.Similarity(attitudes), 50);
    EXPECT_EQ(BehaviorDescriptor().Similarity(attitudes), 50);
    // Weights that add up below 1.
    GoalDescriptor negative(attitudes);
    negative[0] = DescriptorWeighted(0, 0, -50);
    for (int i = 1; i < negative.GetSize(); ++i)
        negative[i] = DataValue();
    EXPECT_EQ(negative.Similarity(attitudes), 50);
}

TEST(BehaviorDescriptorTest, CategoriesOverlapBySharedBitsAndUnsetMagnitudesTakeNoPart)
{
    MindItem bowl(40);
    bowl.SetAdjValue(eAdjVoda, 8);
    bowl.SetAdjValue(eAdjSize, 30);
    const SpriteDescriptor item{XTSmartPtr<ZuraSprite*>(&bowl)};
    EXPECT_EQ(item[eAdjVoda].GetStates(), 1u << 8);
    EXPECT_TRUE(item[eAdjVoda].IsMultiState());
    EXPECT_TRUE(item[eAdjMass].DontCare());
    EXPECT_TRUE(item[eAdjType].DontCare());
    EXPECT_EQ(item[eAdjSize].Center(), 30);
    EXPECT_EQ(item[eAdjSize].Range(), 0);
    for (int i = eNumAdj; i < SpriteDescriptor::c_NumValues; ++i)
        EXPECT_TRUE(item[i].DontCare()) << i;

    SpriteDescriptor likes;
    likes[eAdjVoda] = DescriptorStates({8, 30});
    EXPECT_EQ(likes.Similarity(item), 100);
    likes[eAdjVoda] = DescriptorStates({30});
    EXPECT_EQ(likes[eAdjVoda].Overlap(item[eAdjVoda]), 0);
    // Overlap 0 adjusts the weight to 0: nothing counted, neutral.
    EXPECT_EQ(likes.Similarity(item), 50);
    // Mass is unset on the item: a Mass attitude takes no part.
    likes[eAdjMass] = DescriptorWeighted(90, 0, 400);
    EXPECT_EQ(likes.Similarity(item), 50);
    // Size 30 against 40 +- 10: 100 - 10 x 100 / 11 = 10 (weight 100 x 10 /
    // 100 = 10) together with the category (weight 0 at overlap 0).
    likes[eAdjSize] = DataValue(40, 10);
    EXPECT_EQ(likes.Similarity(item), 10);

    // An adjective above 31 sets its bit modulo 32.
    bowl.SetAdjValue(eAdjVoda, 39);
    EXPECT_EQ(SpriteDescriptor(XTSmartPtr<ZuraSprite*>(&bowl))[eAdjVoda].GetStates(), 1u << 7);
}

TEST(BehaviorDescriptorTest, WeightTypeTwoCountsTheComplementAndOnlyThisSideWeighs)
{
    GoalDescriptor mine;
    GoalDescriptor theirs;
    for (int i = 0; i < 10; ++i) {
        mine[i] = DataValue();
        theirs[i] = DataValue();
    }
    // Overlap 100 at weight 100 (w 100) and overlap 0 at weight 300 mode 2
    // (w 300): (100 x 100 + 300 x 0) / 400 = 25.
    mine[0] = DescriptorWeighted(50, 0, 100);
    mine[1] = DescriptorWeighted(0, 0, 300, 2);
    theirs[0] = DescriptorWeighted(50, 0, 1);
    theirs[1] = DescriptorWeighted(100, 0, 1);
    EXPECT_EQ(mine.Similarity(theirs), 25);
    // The other way round only theirs' weights count: 1 at overlap 100,
    // and 0 at overlap 0.
    EXPECT_EQ(theirs.Similarity(mine), 100);
    // Huge weights do not overflow the sums.
    mine[0] = DescriptorWeighted(50, 0, 2147483647);
    mine[1] = DescriptorWeighted(100, 0, 2147483647);
    EXPECT_EQ(mine.Similarity(theirs), 100);
    // A negative weight cannot push the result past 100: (200 x 100 - 75 x
    // 50) / 125 = 130.
    mine[0] = DescriptorWeighted(50, 0, 200);
    mine[1] = DescriptorWeighted(100, 99, -150);
    theirs[1] = DescriptorWeighted(50, 0, 1);
    EXPECT_EQ(mine.Similarity(theirs), 100);
}

TEST(BehaviorDescriptorTest, StreamRoundTripBringsOffsetsUpToDate)
{
    plat::SetWallClockForTesting(1000);
    GoalDescriptor goals;
    for (int i = 0; i < 10; ++i)
        goals[i] = DescriptorWeighted(i * 10, i, 100 + i, static_cast<uint8_t>(1 + i % 2));
    goals[3].Offset(7);
    SpriteDescriptor sprites;
    sprites[2] = DescriptorStates({1, 31});
    std::ostringstream out;
    goals.StreamOut(out);
    sprites.StreamOut(out);
    EXPECT_EQ(out.str().size(), 2 * 4 + (10 + 43) * 23u);

    GoalDescriptor goalsIn;
    SpriteDescriptor spritesIn;
    std::istringstream in(out.str());
    goalsIn.StreamIn(in);
    spritesIn.StreamIn(in);
    ASSERT_FALSE(in.fail());
    EXPECT_TRUE(goalsIn == goals);
    EXPECT_TRUE(spritesIn == sprites);
    EXPECT_EQ(goalsIn[3].GetOffset(), goals[3].GetOffset());
    EXPECT_EQ(spritesIn[2].GetStates(), (1u << 1) | (1u << 31));
    std::ostringstream again;
    goalsIn.StreamOut(again);
    spritesIn.StreamOut(again);
    EXPECT_EQ(again.str(), out.str());
}

std::string DescriptorCount(int32_t n)
{
    std::ostringstream out;
    StreamWriteI32(out, n);
    return out.str();
}

TEST(BehaviorDescriptorTest, DamagedRecordsFailAndOddLengthsCompareSafely)
{
    GoalDescriptor sound;
    sound[0] = DataValue(40, 3);
    std::ostringstream good;
    sound.StreamOut(good);
    std::string badFlag = good.str();
    badFlag[4 + 8] = '\2'; // the first value's multi-state byte
    const std::string cases[] = {
        DescriptorCount(-1), DescriptorCount(0x7FFFFFFF), DescriptorCount(1025), DescriptorCount(11) + good.str().substr(4), badFlag,
        good.str().substr(0, 3), good.str().substr(0, good.str().size() - 1),
    };
    for (const std::string& bytes : cases) {
        GoalDescriptor descriptor;
        descriptor[1] = DataValue(77, 1);
        std::istringstream in(bytes);
        descriptor.StreamIn(in);
        EXPECT_TRUE(in.fail()) << bytes.size();
        EXPECT_EQ(descriptor.GetSize(), 10);
        EXPECT_EQ(descriptor[1].Center(), 77);
    }

    // Descriptors of 0, 9 and 44 values load and compare safely both ways.
    const SpriteDescriptor full;
    GoalDescriptor goals;
    goals[6] = DataValue(60, 0);
    for (int n : {0, 9, 44}) {
        BehaviorDescriptor odd(n);
        for (int i = 0; i < n; ++i)
            odd[i] = DataValue(50, 10);
        std::ostringstream out;
        odd.StreamOut(out);
        BehaviorDescriptor loaded;
        std::istringstream in(out.str());
        loaded.StreamIn(in);
        ASSERT_FALSE(in.fail()) << n;
        EXPECT_EQ(loaded.GetSize(), n);
        EXPECT_GE(loaded.Similarity(full), 0);
        EXPECT_EQ(full.Similarity(loaded), 50);
        // Position 6: 60 against 50 +- 10 overlaps at 10.
        EXPECT_EQ(goals.Similarity(loaded), n > 6 ? 10 : 50) << n;
        (void)loaded.Similarity(goals);
        EXPECT_EQ(loaded == goals, n == 0);
        EXPECT_FALSE(goals == loaded);
    }
}

} // namespace

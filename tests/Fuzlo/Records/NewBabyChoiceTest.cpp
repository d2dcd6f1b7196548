// A new baby's choice drawn from the generator profile: weights steer the
// body and the outfit kind, indices stay inside their lists, and twins
// follow the frequency.

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "Records/PhotoGeneratorData.h"
#include "World/NewBabyChoice.h"

namespace {

// A profile whose only body is `body` and whose sets dress by `kind`.
struct ProfileFixture {
    // The given body has the only weight above 0, so each draw must return it. The large default
    // for twins suits the tests that don't look at twins.
    explicit ProfileFixture(int body, int kind, int32_t twins = 1000000)
    {
        data.m_BodyWeights[body] = 5;
        data.m_TwinsFrequency = twins;
        // Both sets get the same content, so the results don't depend on which of them a body
        // uses. Tests that care change one set afterwards.
        for (CPhotoClothingSet** slot : {&data.m_BoyClothing, &data.m_GirlClothing}) {
            auto* set = new CPhotoClothingSet;
            *slot = set;
            set->m_NoOutfit = kind == 0 ? 1 : 0;
            set->m_FullOutfit = kind == 1 ? 1 : 0;
            set->m_MixAndMatchOutfit = kind == 2 ? 1 : 0;
            // The list lengths set the index ranges checked below: 0 to 2 for three full outfits,
            // 0 or 1 for two socks and just 0 for one hat. The second outfit has two names, so
            // outfits and names can't be confused in a count.
            set->m_FullOutfits = {{"A"}, {"B", "C"}, {"D"}};
            set->m_Groups[CPhotoClothingSet::eSocks].m_Names = {"S1", "S2"};
            set->m_Groups[CPhotoClothingSet::eHats].m_Names = {"H"};
        }
    }
    CPhotoGeneratorData data;
};

TEST(NewBabyChoiceTest, FollowsTheWeightsAndStaysInsideTheLists)
{
    for (int kind : {0, 1, 2}) {
        // One body of each sex: ClothingNamesOfAChoice below has 5 dress from the boys' set and 6
        // from the girls'.
        for (int body : {5, 6}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " body " << body);
            ProfileFixture profile(body, kind);
            for (int i = 0; i < 50; ++i) {
                const NewBabyChoice choice = DrawNewBabyChoice(profile.data);
                EXPECT_EQ(choice.bodyIndex, body);
                EXPECT_EQ(choice.outfitKind, kind);
                EXPECT_EQ(choice.stat2Start, c_NewBabyStat2Start);
                if (kind == 0) {
                    EXPECT_TRUE(choice.itemIndices.empty());
                }
                if (kind == 1) {
                    ASSERT_EQ(choice.itemIndices.size(), 1u);
                    EXPECT_GE(choice.itemIndices[0], 0);
                    EXPECT_LT(choice.itemIndices[0], 3);
                }
                if (kind == 2) {
                    // Mix and match gives one index per clothing group, socks first and hats
                    // second. A group without names gives -1 and keeps its place, so the positions
                    // stay fixed.
                    ASSERT_EQ(choice.itemIndices.size(), 5u);
                    EXPECT_GE(choice.itemIndices[0], 0);
                    EXPECT_LT(choice.itemIndices[0], 2);
                    EXPECT_EQ(choice.itemIndices[1], 0);
                    for (int g = 2; g < 5; ++g)
                        EXPECT_EQ(choice.itemIndices[static_cast<size_t>(g)], -1);
                }
            }
        }
    }
}

TEST(NewBabyChoiceTest, EdgeProfiles)
{
    // Twins frequency 1: always twins.
    ProfileFixture always(0, 0, 1);
    EXPECT_TRUE(DrawNewBabyChoice(always.data).twins);

    // No outfits to choose from: no clothes instead of an index past the end.
    ProfileFixture bare(0, 1);
    // Body 0 dresses from the boys' set, so emptying that one is enough. The drawn kind is still
    // the full outfit and has to turn into no outfit.
    bare.data.m_BoyClothing->m_FullOutfits.clear();
    const NewBabyChoice none = DrawNewBabyChoice(bare.data);
    EXPECT_EQ(none.outfitKind, NewBabyChoice::eNoOutfit);
    EXPECT_TRUE(none.itemIndices.empty());

    // A new (unloaded) profile: all weights 0, so every body can come; no
    // clothing sets, so no clothes.
    CPhotoGeneratorData empty;
    std::set<int> bodies;
    // With 16 equally likely bodies, the chance that 2000 draws miss one is about 16 *
    // (15/16)^2000, which is practically nil.
    for (int i = 0; i < 2000; ++i) {
        const NewBabyChoice choice = DrawNewBabyChoice(empty);
        EXPECT_EQ(choice.outfitKind, NewBabyChoice::eNoOutfit);
        bodies.insert(choice.bodyIndex);
    }
    EXPECT_EQ(bodies.size(), 16u);
    EXPECT_EQ(*bodies.begin(), 0);
    EXPECT_EQ(*bodies.rbegin(), 15);
}

TEST(NewBabyChoiceTest, DrawsCoverWideRangesAndIgnoreNegativeWeights)
{
    const int64_t wide = int64_t{1} << 40;
    bool high = false;
    for (int i = 0; i < 200; ++i) {
        const int64_t v = DrawBelow(wide);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, wide);
        // A draw over the whole range falls below 2^26 only once in 2^14 times, so 200 draws
        // without a higher value would mean that the upper part is out of reach.
        high = high || v >= (int64_t{1} << 26);
    }
    EXPECT_TRUE(high);

    // Negative weights count as 0, neither lowering the sum nor being chosen, so the entry with
    // the largest 32-bit weight wins each time. An empty list has nothing to choose and gives -1.
    const int32_t weights[4] = {-100, 0, INT32_MAX, -5};
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(DrawWeighted(weights, 4), 2);
    EXPECT_EQ(DrawWeighted(weights, 0), -1);
}

} // namespace

namespace {

TEST(NewBabyChoiceTest, ClothingNamesOfAChoice)
{
    ProfileFixture profile(0, 1);
    profile.data.m_GirlClothing->m_FullOutfits = {{"G1", "G2"}};
    profile.data.m_BoyClothing->m_Groups[CPhotoClothingSet::ePants].m_Names = {"P0", "P1"};
    using V = std::vector<std::string>;
    struct Case {
        int body;
        int kind;
        std::vector<int> indices;
        V expected;
    };
    // The choices are written by hand because a draw never gives indices outside the lists. Such
    // an index, or -1, drops its own item and leaves the others: {0, 0, 0, 0, 2} still yields S1
    // and H, though the two pants end at index 1.
    const Case cases[] = {
        {5, NewBabyChoice::eFullOutfit, {1}, V{"B", "C"}},           // boy set, list order
        {6, NewBabyChoice::eFullOutfit, {0}, V{"G1", "G2"}},         // girl set
        {0, NewBabyChoice::eFullOutfit, {3}, V{}},                   // past the end
        {0, NewBabyChoice::eFullOutfit, {-1}, V{}},
        {0, NewBabyChoice::eMixAndMatch, {1, -1, -1, -1, 1}, V{"S2", "P1"}}, // no hat
        {0, NewBabyChoice::eMixAndMatch, {0, 0, 0, 0, 2}, V{"S1", "H"}},     // empty groups, pants past the end
        {0, NewBabyChoice::eNoOutfit, {0}, V{}},
        {0, 7, {0, 0, 0, 0, 0}, V{}},                                // unknown kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "body " << c.body << " kind " << c.kind);
        NewBabyChoice choice;
        choice.bodyIndex = c.body;
        choice.outfitKind = c.kind;
        choice.itemIndices = c.indices;
        EXPECT_EQ(ChoiceClothingNames(profile.data, choice), c.expected);
    }
}

} // namespace

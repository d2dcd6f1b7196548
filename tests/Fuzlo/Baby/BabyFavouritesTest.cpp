// Favourite toys, foods and words, and the concepts a baby hates.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "BabySocialFixture.h"
#include "Platform/System/Clock.h"

namespace babysocial {
namespace {

class BabyFavouritesTest : public BabySocialTest {
protected:
    void SetUp() override
    {
        BabySocialTest::SetUp();
        // Stops the clock at a known second, so the times stored with a pick can be compared
        // exactly.
        plat::SetWallClockForTesting(1700000000);
    }
    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        BabySocialTest::TearDown();
    }
    FuzloInfo& Record() { return *m_Baby->GetFuzloInfo(); }
};

TEST_F(BabyFavouritesTest, PicksAreUniformAndFoodIsNeverVeggie)
{
    std::map<int, int> toys;
    std::map<int, int> foods;
    // The call with false drops the current favourite and the one with true picks anew. Without
    // the drop the first pick would be kept for all 4000 rounds.
    for (int i = 0; i < 4000; ++i) {
        m_Baby->PickNewFavoriteCurrentToy(false);
        m_Baby->PickNewFavoriteCurrentToy(true);
        ++toys[Record().m_favoriteToy];
        m_Baby->PickNewFavoriteCurrentFood(false);
        m_Baby->PickNewFavoriteCurrentFood(true);
        ++foods[Record().m_favoriteFood];
    }
    // Twenty distinct values with 88 lowest and 107 highest leave no gap between them. The
    // expected count is 4000 / 20 = 200 for a toy and 4000 / 8 = 500 for a food; the tolerances
    // are a little over four standard deviations.
    ASSERT_EQ(toys.size(), 20u);
    EXPECT_EQ(toys.begin()->first, 88);
    EXPECT_EQ(toys.rbegin()->first, 107);
    for (const auto& [wordConcept, n] : toys)
        EXPECT_NEAR(n, 200, 60) << wordConcept;
    ASSERT_EQ(foods.size(), 8u);
    EXPECT_EQ(foods.begin()->first, 108);
    EXPECT_EQ(foods.rbegin()->first, 115);
    for (const auto& [wordConcept, n] : foods)
        EXPECT_NEAR(n, 500, 90) << wordConcept;
    EXPECT_EQ(Record().m_favoriteToyTime, 1700000000);
    EXPECT_EQ(Record().m_favoriteFoodTime, 1700000000);
    // A set favourite is picked again as itself; a hated one is not picked.
    m_Baby->PickNewFavoriteCurrentToy(true);
    const int favourite = Record().m_favoriteToy;
    for (int i = 0; i < 20; ++i) {
        m_Baby->PickNewFavoriteCurrentToy(true);
        EXPECT_EQ(Record().m_favoriteToy, favourite);
    }
    // Once the favourite is hated, the pick ends with none (-1) and doesn't choose another toy in
    // the same call.
    Record().m_hatedToyList.Append(favourite);
    m_Baby->PickNewFavoriteCurrentToy(true);
    EXPECT_EQ(Record().m_favoriteToy, -1);
}

TEST_F(BabyFavouritesTest, AFavouriteToyMakesEveryOtherToyHated)
{
    Record().m_favoriteToy = 88;
    // Runs past both ends of the toy range, so negative indices and food concepts are shown not to
    // be hated.
    for (int c = -2; c <= 170; ++c) {
        const bool otherToy = c >= 89 && c <= 107;
        EXPECT_EQ(m_Baby->DoIHateConcept(static_cast<WordConceptIndex>(c)), otherToy) << c;
    }
    // The hated lists hold anything a file held.
    Record().m_favoriteToy = -1;
    // With no favourite toy the list alone decides: 90 is hated and 91 is not. INT_MAX and -1 are
    // listed too, yet are not reported as hated.
    for (const int32_t odd : {INT_MIN, -1, 5000, INT_MAX, 90})
        Record().m_hatedToyList.Append(odd);
    Record().m_hatedFoodList.Append(-7);
    Record().m_favoriteFoodList.Append(INT_MAX);
    EXPECT_TRUE(m_Baby->DoIHateConcept(static_cast<WordConceptIndex>(90)));
    EXPECT_FALSE(m_Baby->DoIHateConcept(static_cast<WordConceptIndex>(91)));
    EXPECT_FALSE(m_Baby->DoIHateConcept(static_cast<WordConceptIndex>(INT_MAX)));
    EXPECT_FALSE(m_Baby->DoIHateConcept(static_cast<WordConceptIndex>(-1)));
    // The first argument chooses toys (true) or foods (false), the second limits the choice to
    // what is at hand. Here the odd list entry is the one candidate and comes back unchanged.
    EXPECT_EQ(m_Baby->GetAFavoriteConcept(false, false), INT_MAX);
    // A toy with concept -1 must not match the favourite toy, which is -1 for none.
    SocialToy* plain = MakeToy(XPoint(400, 300), -1);
    EXPECT_FALSE(m_Baby->IsThisSpriteAFavorite(plain));
    EXPECT_FALSE(m_Baby->IsThisSpriteAFavorite(nullptr));
}

TEST_F(BabyFavouritesTest, AtHandAConceptWithTwoToysComesTwiceAsOften)
{
    Record().m_favoriteToy = 88;
    Record().m_favoriteToyList.Append(89);
    MakeToy(XPoint(400, 300), 88);
    MakeToy(XPoint(420, 300), 88);
    SocialToy* teddy = MakeToy(XPoint(440, 300), 89);
    MakeToy(XPoint(460, 300), 95);
    int balls = 0;
    int teddies = 0;
    for (int i = 0; i < 3000; ++i) {
        // The draw is over toys, not concepts: two of 88 and one of 89 make three candidates, so
        // 88 should come up 3000 * 2 / 3 = 2000 times. The toy of concept 95 is at hand but no
        // favourite, and the sum below shows it is not picked.
        const int got = m_Baby->GetAFavoriteConcept(true, true);
        balls += got == 88 ? 1 : 0;
        teddies += got == 89 ? 1 : 0;
    }
    EXPECT_EQ(balls + teddies, 3000);
    EXPECT_NEAR(balls, 2000, 110);
    EXPECT_TRUE(m_Baby->IsThisSpriteAFavorite(teddy));
    // The sprite pick answers one of the toys of the chosen concept.
    for (int i = 0; i < 20; ++i) {
        ZuraSprite* sprite = m_Baby->GetAFavoriteSprite(true);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->GetWordConceptIndex() == 88 || sprite->GetWordConceptIndex() == 89);
    }
    // Nothing of the favourites at hand: none.
    Record().m_favoriteToy = 100;
    // The list must be emptied as well, or the toy of concept 89 would still be found. Concept 100
    // has no toy in the room.
    Record().m_favoriteToyList.RemoveAll();
    EXPECT_EQ(m_Baby->GetAFavoriteConcept(true, true), -1);
    EXPECT_EQ(m_Baby->GetAFavoriteSprite(true), nullptr);
}

TEST_F(BabyFavouritesTest, NoFoodFavouritesGiveNone)
{
    EXPECT_EQ(m_Baby->GetAFavoriteConcept(false, false), -1);
    EXPECT_EQ(m_Baby->GetAFavoriteConcept(false, true), -1);
    Record().m_favoriteFood = 110;
    EXPECT_EQ(m_Baby->GetAFavoriteConcept(false, false), 110);
}

TEST_F(BabyFavouritesTest, AWordPickWithoutLearnedWordsChangesNothing)
{
    // Recognisable values, so that a pick which touched either the word or its time would show.
    Record().m_favoriteWord = 12;
    Record().m_favoriteWordTime = 77;
    m_Baby->PickNewFavoriteCurrentWord(true);
    EXPECT_EQ(Record().m_favoriteWord, 12);
    EXPECT_EQ(Record().m_favoriteWordTime, 77);
    // The old favourite 12 is not among the learned words, so it isn't kept as a set toy would be,
    // and 31 is the one word left to pick.
    Record().m_learnedWords.AddWord(BabyTalkWordToken(static_cast<BabyTalkWordIndex>(31), {eBabyTalkPhoneme_ma}, 10));
    m_Baby->PickNewFavoriteCurrentWord(true);
    EXPECT_EQ(Record().m_favoriteWord, 31);
    EXPECT_EQ(Record().m_favoriteWordTime, 1700000000);
    m_Baby->PickNewFavoriteCurrentWord(false);
    EXPECT_EQ(Record().m_favoriteWord, -1);
}

} // namespace
} // namespace babysocial

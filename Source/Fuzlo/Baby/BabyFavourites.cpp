// The baby's favourite toy, food and word, kept in its record: picking new
// ones, which concept or which sprite at hand is a favourite, and which
// concepts the baby hates. While a favourite toy (food) is set every other
// toy (food) counts as hated, so a pick keeps a set favourite.
//
// The lists come from saved files: their values are only compared and
// copied, never used as indexes.
#include <algorithm>
#include <vector>

#include "Baby/BabySprite.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Speech/WordConceptNames.h"

namespace {

// Favourite foods are picked from the foods before veggie.
constexpr WordConceptIndex cFavouritesLastPickedFood = eWordConceptIndex_applesauce;

// A plain linear scan, so an empty list holds nothing and an out-of-range value from a saved file
// can do no more than fail to match.
bool FavouritesListHolds(const zqvector<int32_t>& list, int32_t wordConcept)
{
    for (int32_t i = 0; i < list.GetSize(); ++i)
        if (list[i] == wordConcept)
            return true;
    return false;
}

// Keeps duplicates and adds to what is already in the vector; a repeated entry later takes up more
// slots in the draw.
void FavouritesAppendList(std::vector<int32_t>& out, const zqvector<int32_t>& list)
{
    for (int32_t i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
}

// Narrowed to 32 bits because the time fields FavouritesPick writes through its reference are
// int32_t.
int32_t FavouritesNow()
{
    return static_cast<int32_t>(plat::WallClockSeconds());
}

// Both ends count, and the test relies on the toy concepts being numbered without a gap between
// ball and purrixPlush.
bool FavouritesIsToy(int32_t wordConcept)
{
    return wordConcept >= eWordConceptIndex_ball && wordConcept <= eWordConceptIndex_purrixPlush;
}

bool FavouritesIsFood(int32_t wordConcept)
{
    return wordConcept >= eWordConceptIndex_lactobot && wordConcept <= eWordConceptIndex_veggie;
}

// A pick among the concepts first..last the baby does not hate (in
// increasing order), or none; stamped now.
void FavouritesPick(BabySprite& baby, bool pick, int32_t first, int32_t last, int32_t& favourite, int32_t& time)
{
    std::vector<int32_t> candidates;
    // The references point into the record that DoIHateConcept reads, so the old favourite must
    // stay in place until this loop ends. With ball set and not on the hated list, ball is the
    // only candidate and is picked again.
    for (int32_t c = first; c <= last; ++c)
        if (!baby.DoIHateConcept(static_cast<WordConceptIndex>(c)))
            candidates.push_back(c);
    const int count = static_cast<int>(candidates.size());
    // No candidates gives -1, and the count is tested first so that rand2 is not asked for the
    // range 0 to -1. A set favourite that is itself on the hated list, or lies outside
    // first..last, is cleared this way.
    favourite = pick && count > 0 ? candidates[static_cast<size_t>(rand2(0, count - 1))] : -1;
    // Stamped even when the result is -1, so the time also marks a clearing.
    time = FavouritesNow();
}

} // namespace

// A set favourite makes every other concept of its kind hated, but does not shield itself: if it
// is also on the hated list, it counts as hated. Concepts that are neither toy nor food, and a
// baby without a record, give false.
bool BabySprite::DoIHateConcept(WordConceptIndex wordConcept)
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return false;
    if (FavouritesIsToy(wordConcept))
        return (record->m_favoriteToy != -1 && record->m_favoriteToy != wordConcept) ||
               FavouritesListHolds(record->m_hatedToyList, wordConcept);
    if (FavouritesIsFood(wordConcept))
        return (record->m_favoriteFood != -1 && record->m_favoriteFood != wordConcept) ||
               FavouritesListHolds(record->m_hatedFoodList, wordConcept);
    return false;
}

void BabySprite::PickNewFavoriteCurrentToy(bool pick)
{
    if (FuzloInfo* record = m_fuzloInfo.Get())
        FavouritesPick(*this, pick, eWordConceptIndex_ball, eWordConceptIndex_purrixPlush, record->m_favoriteToy,
            record->m_favoriteToyTime);
}

void BabySprite::PickNewFavoriteCurrentFood(bool pick)
{
    if (FuzloInfo* record = m_fuzloInfo.Get())
        FavouritesPick(*this, pick, eWordConceptIndex_lactobot, cFavouritesLastPickedFood, record->m_favoriteFood,
            record->m_favoriteFoodTime);
}

void BabySprite::PickNewFavoriteCurrentWord(bool pick)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    if (!pick) {
        record->m_favoriteWord = -1;
        record->m_favoriteWordTime = FavouritesNow();
        return;
    }
    const int count = record->m_learnedWords.GetCount();
    // With nothing learned, the old word and its time stay as they are, unlike the toy and food
    // picks, which fall back to -1.
    if (count == 0)
        return;
    record->m_favoriteWord = record->m_learnedWords.GetIndex(rand2(0, count - 1));
    record->m_favoriteWordTime = FavouritesNow();
}

// Gathers candidates from the saved list, the current favourite and, for toys, the associated
// sprite's concept, then draws one. Duplicates are kept: a list of A and B with A as current
// favourite gives A, B, A, so A fills two of three slots.
WordConceptIndex BabySprite::GetAFavoriteConcept(bool toy, bool atHand)
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return eWordConcept_None;
    // 1.
    std::vector<int32_t> candidates;
    if (toy) {
        FavouritesAppendList(candidates, record->m_favoriteToyList);
        if (record->m_favoriteToy != -1)
            candidates.push_back(record->m_favoriteToy);
        ZuraSprite* associated = GetFavoriteAssociation();
        if (associated != nullptr && associated->GetIsVoda() && associated->GetWordConceptIndex() != -1)
            candidates.push_back(associated->GetWordConceptIndex());
    } else {
        FavouritesAppendList(candidates, record->m_favoriteFoodList);
        if (record->m_favoriteFood != -1)
            candidates.push_back(record->m_favoriteFood);
    }
    // 2., 3.
    if (candidates.empty())
        return eWordConcept_None;
    if (!atHand)
        return static_cast<WordConceptIndex>(
            candidates[static_cast<size_t>(rand2(0, static_cast<int>(candidates.size()) - 1))]);
    // 4.
    zqvector<XTSmartPtr<ZuraSprite*>> present;
    // This one call serves foods as well as toys; the comparison with the candidates below does
    // the sorting out.
    if (GetAllToys(true, nullptr, present, true, false) == 0)
        return eWordConcept_None;
    std::vector<int32_t> found;
    for (int32_t i = 0; i < present.GetSize(); ++i) {
        const ZuraSprite* sprite = present[i].Get();
        const int32_t wordConcept = sprite != nullptr ? sprite->GetWordConceptIndex() : -1;
        // The test for -1 keeps a sprite without a concept from matching a -1 in a saved list.
        // Each matching sprite adds an entry, so two sprites of one concept count twice in the
        // draw.
        if (wordConcept != -1 && std::find(candidates.begin(), candidates.end(), wordConcept) != candidates.end())
            found.push_back(wordConcept);
    }
    if (found.empty())
        return eWordConcept_None;
    return static_cast<WordConceptIndex>(found[static_cast<size_t>(rand2(0, static_cast<int>(found.size()) - 1))]);
}

// Draws in two steps: first a concept that has a sprite at hand, then one of the sprites carrying
// it. The sprites are gathered afresh because GetAFavoriteConcept returns only the concept, and
// both empty cases are tested again before the draw.
ZuraSprite* BabySprite::GetAFavoriteSprite(bool toy)
{
    const WordConceptIndex wordConcept = GetAFavoriteConcept(toy, true);
    if (wordConcept == eWordConcept_None)
        return nullptr;
    zqvector<XTSmartPtr<ZuraSprite*>> present;
    if (GetAllToys(true, nullptr, present, true, false) == 0)
        return nullptr;
    std::vector<ZuraSprite*> matches;
    for (int32_t i = 0; i < present.GetSize(); ++i) {
        ZuraSprite* sprite = present[i].Get();
        if (sprite != nullptr && sprite->GetWordConceptIndex() == wordConcept)
            matches.push_back(sprite);
    }
    if (matches.empty())
        return nullptr;
    return matches[static_cast<size_t>(rand2(0, static_cast<int>(matches.size()) - 1))];
}

bool BabySprite::IsThisSpriteAFavorite(ZuraSprite* sprite)
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    if (sprite == nullptr || record == nullptr)
        return false;
    const int32_t wordConcept = sprite->GetWordConceptIndex();
    // An unset favourite is -1, so it is ruled out before comparing; otherwise a sprite whose
    // concept is -1 would match it.
    if ((record->m_favoriteToy != -1 && wordConcept == record->m_favoriteToy) ||
        (record->m_favoriteFood != -1 && wordConcept == record->m_favoriteFood) ||
        FavouritesListHolds(record->m_favoriteToyList, wordConcept) ||
        FavouritesListHolds(record->m_favoriteFoodList, wordConcept))
        return true;
    // The association is compared as a sprite, not by concept, so another sprite of the same
    // concept does not count here. The null test above keeps a missing association from matching.
    return sprite == GetFavoriteAssociation();
}

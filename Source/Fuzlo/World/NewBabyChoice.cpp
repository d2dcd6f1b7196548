/*
 * Draws a new baby's looks as positions in the profile's lists, then turns those positions into
 * clothing names. DrawNewBabyChoice takes the body first, because the body index selects the
 * clothing set that the outfit draws depend on. ChoiceClothingNames looks up the same set again,
 * so it needs the profile the choice was drawn from.
 */
#include "World/NewBabyChoice.h"

#include <algorithm>

#include "Foundation/FuzloMath.h"
#include "Records/PhotoGeneratorData.h"

namespace {
// One generator draw gives 0..c_DrawSpan-1.
constexpr int64_t c_DrawSpan = 8192;
} // namespace

int64_t DrawBelow(int64_t count)
{
    if (count < 2)
        return 0;
    int64_t value = 0;
    int64_t span = 1;
    // Each pass adds one base-8192 digit until the span covers the count: 8192 needs one draw,
    // 20000 needs two, giving a value below 67108864 before the remainder is taken.
    while (span < count) {
        value = value * c_DrawSpan + rand2(0, static_cast<int>(c_DrawSpan - 1));
        span *= c_DrawSpan;
    }
    return value % count;
}

int DrawWeighted(const int32_t* weights, int count)
{
    if (weights == nullptr || count <= 0)
        return -1;
    // Summed in 64 bits, since several large 32-bit weights could overflow an int32_t.
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += weights[i] > 0 ? weights[i] : 0;
    if (total == 0)
        return static_cast<int>(DrawBelow(count));
    int64_t r = DrawBelow(total);
    // Walks the weights, taking each from r until r falls inside one. For weights 2, -5, 3 the
    // total is 5; r = 3 becomes 1 after the first, skips the second as 0, and picks index 2.
    for (int i = 0; i < count; ++i) {
        const int64_t w = weights[i] > 0 ? weights[i] : 0;
        if (r < w)
            return i;
        r -= w;
    }
    return count - 1;
}

NewBabyChoice DrawNewBabyChoice(const CPhotoGeneratorData& profile)
{
    NewBabyChoice choice;
    choice.bodyIndex = DrawWeighted(profile.m_BodyWeights, CPhotoGeneratorData::c_BodyFileCount);
    // DrawBelow also gives 0 for a frequency of 0 or less, so the second test keeps such a profile
    // from always making twins; a frequency of 1 always does.
    choice.twins = DrawBelow(profile.m_TwinsFrequency) == 0 && profile.m_TwinsFrequency >= 1;
    const CPhotoClothingSet* set = profile.GetClothingSet(choice.bodyIndex);
    if (set == nullptr)
        return choice;
    const int32_t kindWeights[3] = {set->m_NoOutfit, set->m_FullOutfit, set->m_MixAndMatchOutfit};
    choice.outfitKind = DrawWeighted(kindWeights, 3);
    if (choice.outfitKind == NewBabyChoice::eFullOutfit) {
        // Without an outfit to pick, the kind falls back to none and itemIndices stays empty.
        if (set->m_FullOutfits.empty())
            choice.outfitKind = NewBabyChoice::eNoOutfit;
        else
            choice.itemIndices.push_back(static_cast<int>(DrawBelow(static_cast<int64_t>(set->m_FullOutfits.size()))));
    } else if (choice.outfitKind == NewBabyChoice::eMixAndMatch) {
        for (const CPhotoMixAndMatch& group : set->m_Groups) {
            // An empty group still pushes an entry, because ChoiceClothingNames matches positions
            // to groups by index.
            choice.itemIndices.push_back(
                group.m_Names.empty() ? -1 : static_cast<int>(DrawBelow(static_cast<int64_t>(group.m_Names.size()))));
        }
    }
    return choice;
}

std::vector<std::string> ChoiceClothingNames(const CPhotoGeneratorData& profile, const NewBabyChoice& choice)
{
    std::vector<std::string> names;
    const CPhotoClothingSet* set = profile.GetClothingSet(choice.bodyIndex);
    // The empty check also guards the front() call below.
    if (set == nullptr || choice.itemIndices.empty())
        return names;
    if (choice.outfitKind == NewBabyChoice::eFullOutfit) {
        const int at = choice.itemIndices.front();
        if (at >= 0 && static_cast<size_t>(at) < set->m_FullOutfits.size())
            names = set->m_FullOutfits[static_cast<size_t>(at)];
    } else if (choice.outfitKind == NewBabyChoice::eMixAndMatch) {
        const size_t groups = std::min<size_t>(choice.itemIndices.size(), CPhotoClothingSet::eGroupCount);
        for (size_t g = 0; g < groups; ++g) {
            const int at = choice.itemIndices[g];
            const std::vector<std::string>& list = set->m_Groups[g].m_Names;
            if (at >= 0 && static_cast<size_t>(at) < list.size())
                names.push_back(list[static_cast<size_t>(at)]);
        }
    }
    return names;
}

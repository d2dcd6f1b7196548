#pragma once
// What a new baby looks like: its body file, its clothes and whether a twin
// comes with it, drawn from the generator profile with the project
// generator. The rule (also in docs/babies.md):
// - body index: by the sixteen body-file weights;
// - outfit kind: by the clothing set's NoOutfit / FullOutfit /
//   MixAndMatchOutfit weights (0 none, 1 full outfit, 2 mix and match);
// - full outfit: one outfit of the set, uniformly; mix and match: for each of
//   the five groups one name uniformly, -1 for an empty group;
// - twins: one chance in the twins frequency;
// - the fatness (biorhythm 2) starts at c_NewBabyStat2Start.
// Negative weights count as 0; when every weight of a draw is 0 the draw is
// uniform.

#include <cstdint>
#include <string>
#include <vector>

class CPhotoGeneratorData;

// The starting fatness (biorhythm 2, and the birth fatness) of a new baby.
constexpr int32_t c_NewBabyStat2Start = 50;

struct NewBabyChoice {
    enum OutfitKind : int { eNoOutfit = 0, eFullOutfit = 1, eMixAndMatch = 2 };

    int bodyIndex = 0;
    int outfitKind = eNoOutfit;
    // Full outfit: the outfit's position; mix and match: five positions
    // (socks, hats, overalls, sweaters, pants), -1 for none.
    std::vector<int> itemIndices;
    int32_t stat2Start = c_NewBabyStat2Start;
    bool twins = false;
};

// A uniform draw in 0..count-1 from the project generator (0 for a count
// below 2); wide counts take several draws.
int64_t DrawBelow(int64_t count);
// An index drawn by the weights (negative ones as 0); uniform when all are
// 0; -1 for no weights.
int DrawWeighted(const int32_t* weights, int count);

// Draws a new baby's choice from a loaded profile. A profile without
// clothing sets gives a baby without clothes.
NewBabyChoice DrawNewBabyChoice(const CPhotoGeneratorData& profile);

// The clothing names a choice dresses, in the order they go on: the set of
// the body index; a full outfit's names in list order, or for mix and match
// one name per group (socks, hats, overalls, sweaters, pants) whose index is
// not -1. An index outside its list dresses nothing from it; any other kind
// dresses nothing. Names without a table entry are kept: dressing skips them.
std::vector<std::string> ChoiceClothingNames(const CPhotoGeneratorData& profile, const NewBabyChoice& choice);

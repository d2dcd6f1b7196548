#pragma once
// The names of the chromosome positions: the 39 adjectives of an interactive
// object (the sprite chromosome's positions 0 to 38) and the 10 behaviour
// traits (the behaviour chromosome's positions).

#include <cstdint>

// The adjectives of an interactive object; -1 means not set. The first eight
// are categories (held as state sets), the others magnitudes.
enum EAdj : int32_t {
    eAdjNone = -1,
    eAdjType = 0,
    eAdjChrz,
    eAdjVoda,
    eAdjProp,
    eAdjPart,
    eAdj3D,
    eAdjColor,
    eAdjFlavor,
    eAdjSize,
    eAdjMass,
    eAdjFriction,
    eAdjTasty,
    eAdjEdible,
    eAdjFatty,
    eAdjLiquid,
    eAdjDrug,
    eAdjMedicine,
    eAdjAphrodisiac,
    eAdjDiscipline,
    eAdjChew,
    eAdjTug,
    eAdjDensity,
    eAdjThickness,
    eAdjSoft,
    eAdjFuzzy,
    eAdjRound,
    eAdjBounce,
    eAdjSwatty,
    eAdjPretty,
    eAdjComforting,
    eAdjVain,
    eAdjPaint,
    eAdjGroom,
    eAdjBadNoisy,
    eAdjNiceNoisy,
    eAdjFlies,
    eAdjRideable,
    eAdjMouselike,
    eAdjReflective,
    eNumAdj
};
// The categorical adjectives, eAdjType to eAdjFlavor.
constexpr int32_t c_NumCategoryAdj = 8;

// The item trait names: the adjectives in EAdj order, then the three
// attitude words "Negative", "Neutral" and "Positive". The class library
// exports it, so add-on modules read the same table.
constexpr int32_t c_NumToyTraitStrings = eNumAdj + 3;
extern const char* const ToyTraitStrings[c_NumToyTraitStrings];

enum BehaviorTrait : int32_t {
    eLiveliness = 0,
    ePlayfulness,
    eIndependence,
    eNaughtiness,
    eNurturing,
    eFinickiness,
    eIntelligence,
    eMessiness,
    eQuirkiness,
    eMetabolism,
    eNumBehaviorTraits
};

// In BehaviorTrait order.
extern const char* const BehaviorTraitStrings[eNumBehaviorTraits];

// The display names of an affinity's type (0 Negative, 1 Neutral, 2
// Positive) and of its modifier, in value order; exported beside the trait
// tables.
constexpr int32_t c_NumAffinityStrings = 3;
extern const char* const AffinityStrings[c_NumAffinityStrings];
constexpr int32_t c_NumAffinityModifierStrings = 7;
extern const char* const AffinityModifierStrings[c_NumAffinityModifierStrings];

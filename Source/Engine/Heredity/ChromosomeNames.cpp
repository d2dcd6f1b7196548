/*
 * Defines the constant name tables, each indexed directly by the value it names, so the order of
 * entries must follow the enums.
 */
#include "Heredity/ChromosomeNames.h"

// Reflective is entry 38, and the attitude words follow at 39 to 41. One initializer too few would
// still compile and leave a null pointer at the end.
const char* const ToyTraitStrings[c_NumToyTraitStrings] = {
    "Type", "Chrz", "Voda", "Prop", "Part", "3D", "Color", "Flavor", "Size", "Mass",
    "Friction", "Tasty", "Edible", "Fatty", "Liquid", "Drug", "Medicine", "Aphrodisiac", "Discipline", "Chew",
    "Tug", "Density", "Thickness", "Soft", "Fuzzy", "Round", "Bounce", "Swatty", "Pretty", "Comforting",
    "Vain", "Paint", "Groom", "BadNoisy", "NiceNoisy", "Flies", "Rideable", "Mouselike", "Reflective",
    "Negative", "Neutral", "Positive"};

const char* const BehaviorTraitStrings[eNumBehaviorTraits] = {
    "Liveliness", "Playfulness", "Independence", "Naughtiness", "Nurturing",
    "Finickiness", "Intelligence", "Messiness", "Quirkiness", "Metabolism"};

const char* const AffinityStrings[c_NumAffinityStrings] = {"Negative", "Neutral", "Positive"};

const char* const AffinityModifierStrings[c_NumAffinityModifierStrings] = {
    "None", "FirstBase", "SecondBase", "ThirdBase", "HomeRun", "Terrified", "Aggressive"};

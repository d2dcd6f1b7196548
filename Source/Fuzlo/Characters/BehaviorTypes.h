#pragma once
// Numbers and tags shared by the behaviour framework.

#include <cstdint>

// The caller identifier of built-in behaviours and of the characters that
// use them (the characters "DEF "). Add-on behaviours carry their own.
constexpr uint32_t c_BuiltInCallerID = 0x44454620;

// Registry indexes as the registry hands them out. Plain integer types, so
// the numbers of add-on behaviours (beyond the built-in lists) fit; the
// baby's enumerations (Behaviours/) name the built-in ones.
using PetGoalName = int32_t;
using PetPlanName = int32_t;
using PetState = int32_t;

// Why a goal search runs: 0 an event, 1 a biorhythm changed, 2 another baby
// near, 3 nothing to do or the surroundings changed.
enum GoalSearchContext : int32_t {
    eSearch_Event = 0,
    eSearch_Biorhythm = 1,
    eSearch_OtherBaby = 2,
    eSearch_Idle = 3
};

// The level a genome recipe gives a gene (the characters' EZSetGene...
// operations): a fixed value or a die.
enum TraitLevel : int32_t {
    eTraitLevel_Zero = 0,   // 0
    eTraitLevel_Low = 1,    // rand2(0, 20)
    eTraitLevel_Medium = 2, // rand2(30, 70)
    eTraitLevel_High = 3,   // rand2(80, 100)
    eTraitLevel_Half = 4,   // 50
    eTraitLevel_Full = 5,   // 100
    eTraitLevel_Any = 6     // rand2(0, 100)
};

// A gene's value drawn for the level; 0 for a level outside the list.
int32_t DrawTraitLevelValue(TraitLevel level);

// The shell's frame counter (14 frames a second); 0 before the shell
// globals exist. Behaviour timing counts in it.
int32_t CurrentFrameTick();

#pragma once
// STAND-IN bodies of the furniture states (BabyFurnitureStandIns.cpp,
// docs/stand-ins.md).

#include "Behaviours/BabyBehaviourNames.h"

class BabySprite;

namespace BabyFurnitureStandIns {
// The starter script's furniture poses (content/scripts/baby/places.txt).
constexpr int cPillowLying = 577;
constexpr int cTableLying = 590;
constexpr int cCouchSitting = 591;
} // namespace BabyFurnitureStandIns

// Runs the state's stand-in body; false for a state that has none here.
bool RunBabyFurnitureStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving);

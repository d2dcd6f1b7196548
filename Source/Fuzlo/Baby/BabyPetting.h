#pragma once
// The petting vocabulary of tickling: the kind of petting at a step, the
// region of the body under the cursor, and the baby's reactions.

#include <cstdint>

// The kind of petting at a tickling step: 2 the region under the cursor
// changed (set when tickling starts); 3, 4 and 5 set by the tickling states.
enum PettingMode : int32_t {
    ePettingMode_None = 0,
    ePettingMode_RegionSwitch = 2,
    ePettingMode_3 = 3,
    ePettingMode_4 = 4,
    ePettingMode_5 = 5
};

// The region of the baby's body under the cursor ("Touch" in
// docs/content.md).
enum PettingRegion : int32_t {
    ePettingRegion_None = 0,
    ePettingRegion_Face = 1,
    ePettingRegion_Body = 3,
    ePettingRegion_Rest = 6,
    ePettingRegion_Bottom = 7
};

// The baby's two bad reactions to petting.
enum PetReaction : int32_t {
    ePetReaction_Bad1 = 3,
    ePetReaction_Bad2 = 4
};

namespace babypetting {

// The history of petting modes the baby keeps, newest first.
constexpr int cModeHistory = 40;

// The region of a figure ball: -1 (no ball) gives none, a ball beyond the
// table the limbs' region.
PettingRegion RegionOfBall(int ball);

} // namespace babypetting
